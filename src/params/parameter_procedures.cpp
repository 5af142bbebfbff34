/*
 * Runs the encoder read-backs and writes over the link and keeps the shared encoder state in step
 * with them. Each single read decodes its reply into state_ and emits a signal with what it read.
 * It then hands a ParametersRead holding only its own part to recordInSummary, which merges it
 * into the summary through fillSummary. The composite procedures chain these reads.
 * commitConfiguration writes, reads back and stores. applyProgrammingMode and readGroups repeat a
 * failed read-back once. Order matters because later steps use earlier results: the tree shift
 * uses the clock count just read, and the preset is scaled by the programmed counts.
 */
#include "params/parameter_procedures.h"

#include "link/commands.h"
#include "params/configuration_register.h"
#include "params/resolution.h"

namespace orvo::params {

using link::TrafficLog;
using model::Family;
namespace cmd = link::cmd;

using model::FileParameter;

// Only parameters that the read carries are written. A single read can therefore pass a
// ParametersRead with every other part empty without disturbing the other summary entries.
void fillSummary(model::SummaryValues& summary, const ParametersRead& read,
                 const model::EncoderState& state) {
    const model::FamilyProfile& profile = model::profileOf(state.family);
    // Without a known family, the resolution values, the programmed strokes and the non-analog
    // preset are left out, since the state has nothing decoded for them.
    const bool known = state.family != Family::None;
    auto put = [&summary](FileParameter parameter, std::uint64_t number) {
        model::SummaryValue value;
        value.number = number;
        summary[parameter] = value;
    };

    if (read.configuration) {
        put(FileParameter::Configuration, *read.configuration);
    }

    const InterfaceRead& i = read.interface;
    if (i.ssiFormat.value) {
        // The summary keeps the clock count alone; the protocol bits of the format byte are not
        // stored.
        put(FileParameter::ClockCount, decodeSsiFormat(*i.ssiFormat.value).clockCount);
    }
    // A time-out code the list has no item for leaves the summary as it was.
    if (i.ssiTimeout.value && *i.ssiTimeout.value < kSsiTimeoutItems) {
        put(FileParameter::TimeoutCode, *i.ssiTimeout.value);
    }
    if (i.dacControl.value) {
        put(FileParameter::DacControl, *i.dacControl.value);
    }
    if (i.preset.value) {
        // The analog summary keeps the preset as the encoder holds it; the others show it as the
        // position page does, which the read has just worked out.
        if (profile.analogOutput) {
            put(FileParameter::Preset, *i.preset.value);
        } else if (known) {
            put(FileParameter::Preset, state.resolution.presetValue);
        }
    }
    if (i.options.value) {
        put(FileParameter::Options, *i.options.value);
    }

    if (known && read.scaling.infoTurn.value) {
        put(FileParameter::InfoTurn, *read.scaling.infoTurn.value);
    }
    if (known && read.scaling.numTurns.value) {
        put(FileParameter::NumTurns, *read.scaling.numTurns.value);
    }

    if (known && read.programmed) {
        if (const std::optional<std::uint32_t>& raw = read.programmed->deltaUser.value) {
            // The file keeps a stroke of half counts as the encoder counts it: the word as read
            // (an odd one too, which the page's halved copy would round down), and a zero stroke
            // as twice the full one.
            const std::uint64_t counts =
                resolution::programmedCountsFromRaw(*raw, profile.halfCounts);
            // With half counts, a zero word is stored as twice the converted count and any other
            // word as read. Without half counts, the converted count is stored.
            put(FileParameter::DeltaUser,
                profile.halfCounts ? (*raw == 0 ? 2 * counts : *raw) : counts);
        }
        if (const std::optional<std::uint32_t>& raw = read.programmed->deltaPos.value) {
            // DeltaPos goes through the same strokeCounts conversion that ReadProgrammedResolution
            // applies to totalCounts.
            put(FileParameter::DeltaPos, resolution::strokeCounts(*raw));
        }
    }
}

ParameterProcedures::ParameterProcedures(link::Link& link, model::EncoderState& state,
                                         QObject* parent)
    : QObject(parent), link_(link), state_(state) {}

// The exchange asks up to readAttempts_ times. Any unanswered reply becomes nullopt, so callers
// test one optional.
std::optional<std::uint32_t> ParameterProcedures::readWord(std::uint8_t command, TrafficLog log) {
    const link::Reply reply =
        link::exchangeRead(link_, state_.nodeId, command, 0, readAttempts_, log);
    if (!reply.ok()) {
        return std::nullopt;
    }
    return reply.data();
}

std::optional<std::uint8_t> ParameterProcedures::RefreshConfiguration() {
    const std::optional<std::uint32_t> word = readWord(cmd::kReadConfiguration);
    if (!word) {
        return std::nullopt;
    }
    // Only the low byte carries the register; the upper bits of the reply word are dropped.
    const auto reg = static_cast<std::uint8_t>(*word & 0xFF);
    // The decoded copy is updated before the signal, so slots that read state_ see the new
    // register.
    state_.configuration = decodeConfiguration(reg);
    emit configurationRead(reg);
    ParametersRead taken;
    taken.configuration = reg;
    recordInSummary(taken);
    return reg;
}

bool ParameterProcedures::WriteConfiguration() {
    return link_
        .exchange(state_.nodeId, cmd::kWriteConfiguration,
                  encodeConfiguration(state_.configuration), TrafficLog::Never)
        .ok();
}

bool ParameterProcedures::SaveParameters() {
    // The store command writes the encoder's memory; the command table gives it the longer wait.
    return link_
        .exchange(state_.nodeId, cmd::kMemoryAction, link::memory::kSaveParameters,
                  TrafficLog::OnReply)
        .ok();
}

// A family register is read only when the profile lists its parameter. A failure clears ok, but
// reading goes on, so one lost reply does not stop the reads after it.
InterfaceRead ParameterProcedures::RefreshInterface() {
    InterfaceRead read;
    const model::FamilyProfile& profile = model::profileOf(state_.family);
    // Keeps nullopt for a failed read and otherwise keeps the low byte of the word.
    auto low = [](std::optional<std::uint32_t> word) -> std::optional<std::uint8_t> {
        if (!word) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(*word & 0xFF);
    };

    if (hasParameter(profile, model::FileParameter::ClockCount)) {
        read.ssiFormat.answer(low(readWord(cmd::kReadSsiFormat)));
        if (read.ssiFormat.value) {
            const SsiFormat f = decodeSsiFormat(*read.ssiFormat.value);
            state_.ssi.clockCount = f.clockCount;
            state_.ssi.protocol = f.protocol;
        } else {
            read.ok = false;
        }

        // After a failed format read the protocol held before decides.
        if (state_.ssi.protocol == model::SsiProtocol::Tree) {
            read.treeShift.answer(low(readWord(cmd::kReadTreeShift)));
            if (read.treeShift.value) {
                // Example: a tree shift byte of 10 with 25 clocks gives 10 + 25 − 32 = 3 shifted
                // bits.
                state_.ssi.shiftedBits = shiftedBits(*read.treeShift.value, state_.ssi.clockCount);
            } else {
                read.ok = false;
            }
        }

        read.ssiTimeout.answer(low(readWord(cmd::kReadSsiTimeout)));
        if (read.ssiTimeout.value) {
            // A code the list has no item for leaves the copy as it is.
            if (const std::uint8_t code = *read.ssiTimeout.value; code < kSsiTimeoutItems) {
                state_.ssi.timeoutCode = code;
            }
        } else {
            read.ok = false;
        }
    }

    // readDacControl clears the analog state before asking, so a failure here leaves kind Unknown
    // and range -1.
    if (hasParameter(profile, model::FileParameter::DacControl) && !readDacControl(read)) {
        read.ok = false;
    }

    // The preset is scaled by the programmed counts, so they must be current first.
    if (state_.configuration.programmedResolution && !ReadProgrammedResolution().ok) {
        ReadProgrammedResolution();
    }

    // The preset is asked of every family, so its failure always clears ok.
    readPreset(read);
    if (!read.preset.value) {
        read.ok = false;
    }

    if (hasParameter(profile, model::FileParameter::Options)) {
        read.options.answer(low(readWord(cmd::kReadOptions, TrafficLog::Never)));
        if (read.options.value) {
            state_.parallelOptions = *read.options.value;
        } else {
            read.ok = false;
        }
    }

    // The signal and the summary get the read even when ok is false; they carry whatever did
    // answer.
    emit interfaceRead(read);
    ParametersRead taken;
    taken.interface = read;
    recordInSummary(taken);
    return read;
}

InterfaceRead ParameterProcedures::ReadDacControl() {
    InterfaceRead read;
    // Here ok reflects the DAC read alone, since nothing else is asked.
    read.ok = readDacControl(read);
    emit interfaceRead(read);
    ParametersRead taken;
    taken.interface = read;
    recordInSummary(taken);
    return read;
}

bool ParameterProcedures::readDacControl(InterfaceRead& read) {
    state_.analog.kind = model::AnalogKind::Unknown;
    state_.analog.range = -1;
    const link::Reply reply =
        link::exchangeRead(link_, state_.nodeId, cmd::kReadAnalog, link::analog_select::kDacControl,
                           readAttempts_, TrafficLog::OnReply);
    if (!reply.ok()) {
        read.dacControl.answer(std::nullopt);
        return false;
    }
    read.dacControl.answer(reply.data());
    state_.analog = decodeDacControl(reply.data());
    return true;
}

void ParameterProcedures::readPreset(InterfaceRead& read) {
    read.preset.answer(readWord(cmd::kReadPreset));
    if (!read.preset.value) {
        return;
    }
    const std::uint32_t deviceValue = *read.preset.value;
    model::ResolutionState& r = state_.resolution;
    if (model::profileOf(state_.family).analogOutput) {
        // The position strip subtracts the offset in device units, as they were read, and the
        // summary keeps it so.
        r.presetValue = deviceValue;
        // The reverse conversion of a typed preset needs the span the output is set against.
        r.totalCounts = analogSpan(state_.configuration.programmedResolution, r);
        return;
    }
    // presetDisplayValue scales by the resolution state, which is why RefreshInterface reads the
    // programmed resolution before calling this.
    r.presetValue = presetDisplayValue(deviceValue, state_.configuration.programmedResolution, r);
}

ScalingRead ParameterProcedures::ReadScalingResolution() {
    ScalingRead read;
    model::ResolutionState& r = state_.resolution;
    const model::FamilyProfile& profile = model::profileOf(state_.family);

    // Each value is cleared before its read, so a read without reply leaves 0 behind, and 0 in
    // every product made from it.
    if (profile.fixedCountsPerTurn) {
        r.infoTurn = profile.defaultCountsPerTurn;
    } else {
        r.infoTurn = 0;
        read.infoTurn.answer(readWord(cmd::kReadInfoTurn));
        if (read.infoTurn.value) {
            r.infoTurn = *read.infoTurn.value;
        }
    }

    r.numTurns = 0;
    read.numTurns.answer(readWord(cmd::kReadNumTurns));
    if (read.numTurns.value) {
        r.numTurns = *read.numTurns.value;
    }
    r.totalCounts = resolution::totalCounts(r.infoTurn, r.numTurns);

    r.maxInfoTurn = 0;
    read.maxInfoTurn.answer(readWord(cmd::kReadMaxInfoTurn));
    if (read.maxInfoTurn.value) {
        // An encoder that counts half counts has half the word as its own maximum.
        r.maxInfoTurn = profile.halfCounts ? *read.maxInfoTurn.value >> 1 : *read.maxInfoTurn.value;
    }

    r.maxTurns = 0;
    read.maxTurns.answer(readWord(cmd::kReadMaxTurns));
    if (read.maxTurns.value) {
        r.maxTurns = *read.maxTurns.value;
    }

    r.maxTotalCounts = resolution::maxTotalCounts(r.maxInfoTurn, r.maxTurns);
    // This preliminary value, made from the maximum counts per turn, is replaced from DeltaUser
    // when ReadProgrammedResolution runs.
    r.programmedCounts = resolution::totalCounts(r.maxInfoTurn, r.numTurns);

    emit scalingResolutionRead(read);
    ParametersRead taken;
    taken.scaling = read;
    recordInSummary(taken);
    return read;
}

ProgrammedRead ParameterProcedures::ReadProgrammedResolution() {
    ProgrammedRead read;
    model::ResolutionState& r = state_.resolution;
    const model::FamilyProfile& profile = model::profileOf(state_.family);

    read.deltaUser.answer(readWord(cmd::kReadDeltaUser));
    if (read.deltaUser.value) {
        r.programmedCounts =
            resolution::programmedCountsFromRaw(*read.deltaUser.value, profile.halfCounts);
    } else {
        read.ok = false;
    }

    // Analog encoders have no DeltaPos; for them, readPreset sets totalCounts from analogSpan
    // instead.
    if (!profile.analogOutput) {
        read.deltaPos.answer(readWord(cmd::kReadDeltaPos));
        if (read.deltaPos.value) {
            r.totalCounts = resolution::strokeCounts(*read.deltaPos.value);
            // The maximum counts per turn come from the last ReadScalingResolution, so that read
            // must have run for this to be current.
            r.effectiveCountsPerTurn = resolution::effectiveCountsPerTurn(
                r.maxInfoTurn, r.totalCounts, r.programmedCounts);
        } else {
            read.ok = false;
        }
    }

    emit programmedResolutionRead(read);
    ParametersRead taken;
    taken.programmed = read;
    recordInSummary(taken);
    return read;
}

// Each step runs only when the one before succeeded, so the store happens only after the read-back
// has answered. The first failure gives false.
bool ParameterProcedures::commitConfiguration() {
    bool ok = WriteConfiguration();
    if (ok) {
        ok = RefreshConfiguration().has_value();
    }
    if (ok) {
        ok = SaveParameters();
    }
    return ok;
}

// The results of the write and the store are not checked. The read-backs run regardless and show
// what the encoder now holds; the configuration and interface reads are repeated once on failure.
void ParameterProcedures::applyProgrammingMode() {
    if (WriteConfiguration()) {
        SaveParameters();
    }
    if (!RefreshConfiguration()) {
        RefreshConfiguration();
    }
    ReadScalingResolution();
    if (!RefreshInterface().ok) {
        RefreshInterface();
    }
}

// ReadScalingResolution first sets totalCounts to counts per turn times turns. In a programmed
// mode, the programmed read then replaces it with the stroke's counts. Example: 16 output bits and
// 40000 counts fail, because 15 bits hold 32768 positions.
bool ParameterProcedures::parityFitsResolution(unsigned outputBits) {
    ReadScalingResolution();
    // Checking DeltaPos in Scaling would let a parity bit push the position out of its bits.
    if (state_.configuration.programmedResolution && !ReadProgrammedResolution().ok) {
        ReadProgrammedResolution();
    }
    return parityFits(outputBits, state_.resolution.totalCounts);
}

// Groups run in a fixed order, and only those asked for. The Scaling read is never repeated; the
// others are tried once more on failure, and only the last try is returned.
ParametersRead ParameterProcedures::readGroups(const ReadGroups& groups) {
    ParametersRead read;
    if (groups.configuration) {
        read.configuration = RefreshConfiguration();
        if (!read.configuration) {
            read.configuration = RefreshConfiguration();
        }
    }
    if (groups.scaling) {
        read.scaling = ReadScalingResolution();
    }
    if (groups.interface) {
        read.interface = RefreshInterface();
        if (!read.interface.ok) {
            read.interface = RefreshInterface();
        }
    }
    // programmed is set only when that group is asked for, which is how fillSummary tells the
    // file's read-backs apart.
    if (groups.programmed) {
        read.programmed = ReadProgrammedResolution();
        if (!read.programmed->ok) {
            read.programmed = ReadProgrammedResolution();
        }
    }
    return read;
}

ParametersRead ParameterProcedures::readParameters() {
    return readGroups({.configuration = true, .scaling = true, .interface = true});
}

ParametersRead ParameterProcedures::readSummaryParameters() {
    return readGroups(
        {.configuration = true, .scaling = true, .interface = true, .programmed = true});
}

void ParameterProcedures::defaultCountsPerTurn() {
    // Only a zero is replaced; a count that the encoder reported is kept.
    if (state_.resolution.infoTurn == 0) {
        state_.resolution.infoTurn = model::profileOf(state_.family).defaultCountsPerTurn;
    }
}

void ParameterProcedures::recordInSummary(const ParametersRead& read) {
    fillSummary(state_.summary, read, state_);
    emit summaryChanged();
}

void ParameterProcedures::clearSummary() {
    state_.summary = model::SummaryValues{};
    emit summaryChanged();
}

void ParameterProcedures::setSummary(const model::SummaryValues& values) {
    state_.summary = values;
    emit summaryChanged();
}

void ParameterProcedures::setSummaryBaudRate(const std::string& text) {
    // The box holds a number; any other text is shown as it stands.
    model::SummaryValue value;
    // The length limit of nine digits keeps the number well inside the range of stoull, and the
    // digit check keeps it from throwing.
    const bool digits = !text.empty() && text.size() < 10 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        value.number = std::stoull(text);
    }
    // When the value's own text differs from the box, for example for text that is not all digits,
    // fileText keeps the box text as it stands.
    if (value.text() != text) {
        value.fileText = text;
    }
    state_.summary[FileParameter::BaudRate] = value;
    emit summaryChanged();
}

}  // namespace orvo::params
