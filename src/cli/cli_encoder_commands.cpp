/*
 * Runs get, set, preset, restore-factory, watch and node against an encoder the session has
 * already found and identified, and turns each into an exit code and a one-line summary. A
 * Commands object wraps the session's link, state, procedures and streams. run sends it to one
 * method per command. Reads ask the encoder only for the groups of registers the names need, and
 * printValues writes the values either as aligned text or as one JSON object. set goes in three
 * passes: it checks every value against a projection of what the encoder will hold, then writes
 * them in order, then reads them back. Results go to the session's out stream and errors to its
 * err stream, each error line prefixed "orvo-cli: ".
 */
#include "cli/cli_encoder_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli_parameters.h"
#include "config/file_parameters.h"
#include "connection/connection_procedures.h"
#include "connection/position_math.h"
#include "connection/position_procedures.h"
#include "factory/factory_tools.h"
#include "link/commands.h"
#include "params/configuration_register.h"
#include "params/register_writes.h"
#include "params/resolution.h"
#include "params/resolution_writes.h"
#include "platform/clock.h"

namespace orvo::cli {

namespace {

using params::Step;
using params::StepResult;
namespace dac = link::dac_bits;
namespace resolution = params::resolution;

// The pages' refusals, by their catalogue keys.
constexpr std::string_view kAboveHardware = "MsgAboveHwResolution";
constexpr std::string_view kDisplayAboveHardware = "MsgDisplayAboveHw";
constexpr std::string_view kRangeAboveMaxTotal = "MsgRangeAboveMaxTotal";
// The analog stroke goes out doubled, in half counts, in one 32-bit word.
constexpr std::uint64_t kLargestAnalogStroke = resolution::kLargestWord / 2;
// The first current range: the range bits a change to current starts with.
constexpr std::uint32_t kCurrentFirstRange = dac::kCurrent | 0x01u;
// The voltage ranges come first among the analog-range choices.
constexpr int kVoltageRanges = 4;

// Builds the QString from the pointer and the length, so the view does not need a terminating
// null.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Prints one compact object per line and flushes it, so a program reading a pipe gets each object,
// such as each watch reading, when it is printed.
void printJson(std::ostream& out, const QJsonObject& object) {
    out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
    out.flush();
}

// Prints at least two uppercase digits: 0x3 gives "0x03", 0x1F00 gives "0x1F00". The buffer holds
// "0x", eight digits and the terminator.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The register names get prints next to a field. None gives an empty string, which the printing
// never uses because it checks reg != None first.
std::string_view registerName(Register reg) {
    switch (reg) {
        case Register::Configuration:
            return "Config";
        case Register::SsiFormat:
            return "SSI format";
        case Register::DacControl:
            return "DAC_control";
        case Register::Options:
            return "Options";
        case Register::None:
            break;
    }
    return "";
}

// The word a read returned for a register, or nothing when it was not answered.
std::optional<std::uint32_t> registerWord(Register reg, const params::ParametersRead& read) {
    // The configuration word and the three interface words each come from their own part of the
    // read, and are empty when that part was not answered.
    switch (reg) {
        case Register::Configuration:
            return read.configuration;
        case Register::SsiFormat:
            return read.interface.ssiFormat.value;
        case Register::DacControl:
            return read.interface.dacControl.value;
        case Register::Options:
            return read.interface.options.value;
        case Register::None:
            break;
    }
    return std::nullopt;
}

// One value as get prints it.
struct ValueLine {
    // Points at a row of the parameter table that describes the name, its field, its register and
    // its bits.
    const ParameterName* parameter = nullptr;
    std::optional<std::string> value;  // nothing when it was not read
    std::optional<std::uint32_t> raw;  // a field: its register's word
};

// Carries out one encoder command on a session. The two writers are built from the same link,
// state and procedures as the session, so what they write updates the state that the checks and
// the printing read.
class Commands {
public:
    explicit Commands(EncoderSession& s)
        : s_(s),
          registers_(s.link, s.state, s.procedures),
          resolutionWrites_(s.link, s.state, s.procedures) {}

    // The file and port commands are not handled here and give kExitFailure.
    CommandOutcome run() {
        switch (s_.options.command) {
            case Command::Get:
                return get();
            case Command::Set:
                return set();
            case Command::Preset:
                return preset();
            case Command::RestoreFactory:
                return restoreFactory();
            case Command::Watch:
                return watch();
            case Command::Node:
                return node();
            default:
                break;
        }
        return {kExitFailure, "not a command on an encoder"};
    }

private:
    // The family found when the encoder was identified. It decides the profile, the names allowed
    // and the rules used by checks and writes.
    model::Family family() const { return s_.state.family; }
    const model::FamilyProfile& profile() const { return model::profileOf(family()); }
    std::string familyCaption() const { return std::string(profile().fileName); }
    bool json() const { return s_.options.json; }

    // Flushed at once so the error line stays in step with the output on the other stream.
    void errorLine(const std::string& line) {
        s_.err << "orvo-cli: " << line << '\n';
        s_.err.flush();
    }
    // A message of the window as one line.
    std::string text(std::string_view key) const {
        // simplified() turns line breaks and runs of spaces into single spaces, so a message the
        // window shows on several lines prints as one.
        return s_.catalogue.text(key).simplified().toStdString();
    }

    // Every JSON object starts with these fields. The node is added only when identification found
    // one.
    QJsonObject header() const {
        QJsonObject object{{"port", qt(s_.port)}, {"family", qt(profile().key)}};
        if (s_.identity.node) {
            object["node"] = *s_.identity.node;
        }
        return object;
    }

    // A name the family lacks is refused, naming the family.
    std::optional<CommandOutcome> checkFamily(const ParameterName& parameter) {
        // A refusal is both printed and returned as a usage outcome. It names the family and the
        // families that do have the parameter, as in "'x' is not a parameter of the F family (it
        // is of: ...)".
        if (familyHas(parameter, family())) {
            return std::nullopt;
        }
        const std::string line = "'" + std::string(parameter.name) +
                                 "' is not a parameter of the " + familyCaption() +
                                 " family (it is of: " + familiesWith(parameter) + ")";
        errorLine(line);
        return CommandOutcome{kExitUsage, "refused: " + std::string(parameter.name)};
    }

    // ---- get ----

    std::vector<ValueLine> values(const std::vector<const ParameterName*>& names,
                                  const params::ParametersRead& read) const {
        // A file value is taken as text from the state's summary. A register field keeps the word
        // read for its raw value, and it gets its decoded choice from the state only when that
        // word was read.
        std::vector<ValueLine> lines;
        for (const ParameterName* parameter : names) {
            ValueLine line{parameter, std::nullopt, std::nullopt};
            if (parameter->field == Field::FileValue) {
                line.value = s_.state.summary.textOf(parameter->source);
            } else {
                line.raw = registerWord(parameter->reg, read);
                if (line.raw) {
                    line.value = std::string(choiceText(*parameter, s_.state));
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Prints the values; false when one was not read.
    bool printValues(const std::vector<ValueLine>& lines, QJsonObject object, int exitCode,
                     const std::string& result) {
        // The widest name sets the first column. One value not read makes the whole result a
        // failure.
        bool allRead = true;
        std::size_t width = 0;
        for (const ValueLine& line : lines) {
            width = std::max(width, line.parameter->name.size());
            allRead = allRead && line.value.has_value();
        }
        // A failure exit code passed in is kept. Only an ok code is lowered to kExitEncoderFailed.
        if (!allRead && exitCode == kExitOk) {
            exitCode = kExitEncoderFailed;
        }
        QJsonArray parameters;
        for (const ValueLine& line : lines) {
            const ParameterName& p = *line.parameter;
            const std::string value = line.value.value_or("?");
            if (json()) {
                QJsonObject entry{{"name", qt(p.name)}};
                if (!line.value) {
                    entry["value"] = QJsonValue::Null;
                } else if (p.field == Field::FileValue && *line.value != "-") {
                    entry["value"] = static_cast<qint64>(std::stoull(*line.value));
                } else {
                    entry["value"] = qt(*line.value);
                }
                if (p.reg != Register::None) {
                    entry["register"] = qt(registerName(p.reg));
                    entry["raw"] = line.raw ? QJsonValue(static_cast<qint64>(*line.raw))
                                            : QJsonValue(QJsonValue::Null);
                    entry["bits"] = static_cast<qint64>(p.bits);
                }
                parameters.append(entry);
                continue;
            }
            std::string text = std::string(p.name);
            // The name column is the widest name plus two. With a width of 10, "dir" gets 9 spaces
            // after it.
            text.append(width + 2 - p.name.size(), ' ');
            text += value;
            if (p.reg != Register::None) {
                // The value column is padded to 10 characters with at least one space: "cw" gets 8
                // spaces, and a 12-character value gets 1.
                text.append(value.size() < 10 ? 10 - value.size() : 1, ' ');
                // Appended piece by piece: MinGW's GCC 12 warns of an overlap, wrongly, in
                // a chain of operator+ on a temporary.
                text += '(';
                text += registerName(p.reg);
                text += " = ";
                // For example, raw 37 with bits 0x04 prints "(Config = 37, bits 0x04 = 0x04)",
                // since 37 & 0x04 is 4.
                if (line.raw) {
                    text += std::to_string(*line.raw);
                    text += ", bits ";
                    text += hex(p.bits);
                    text += " = ";
                    text += hex(*line.raw & p.bits);
                } else {
                    text += '?';
                }
                text += ')';
            }
            s_.out << text << '\n';
        }
        // In JSON every value goes into a single object, whose result says when a value was
        // missing. In text each line is already out, and only a flush is left.
        if (json()) {
            object["parameters"] = parameters;
            object["result"] = qt(allRead ? result : result + ": a value was not read");
            object["status"] = exitCode;
            printJson(s_.out, object);
        } else {
            s_.out.flush();
        }
        if (!allRead) {
            errorLine("a value was not read: the encoder did not answer");
        }
        return allRead;
    }

    // Every row of the table that the encoder's family has, in the table's order.
    std::vector<const ParameterName*> familyNames() const {
        std::vector<const ParameterName*> names;
        for (const ParameterName& row : parameterNames()) {
            if (familyHas(row, family())) {
                names.push_back(&row);
            }
        }
        return names;
    }

    // The read-backs the names need; all of them for every name.
    params::ParametersRead readFor(const std::vector<const ParameterName*>& names) {
        // Reads only the groups the names need, so a get of one field does not read every
        // register.
        return s_.procedures.readGroups(groupsFor(names));
    }

    // Maps each file parameter to the groups of registers its value and its decoding come from.
    // Several names can set the same group, and a group is read once.
    params::ReadGroups groupsFor(const std::vector<const ParameterName*>& names) const {
        params::ReadGroups groups;
        for (const ParameterName* p : names) {
            switch (p->source) {
                case model::FileParameter::Configuration:
                    groups.configuration = true;
                    break;
                case model::FileParameter::InfoTurn:
                case model::FileParameter::NumTurns:
                    groups.scaling = true;
                    break;
                case model::FileParameter::DeltaUser:
                case model::FileParameter::DeltaPos:
                    groups.programmed = true;
                    break;
                case model::FileParameter::Preset:
                    // Shown as the position page shows it, from the mode and the resolution in
                    // force.
                    groups.interface = true;
                    // A digital encoder's preset also needs the configuration and scaling groups,
                    // for the mode and the resolution.
                    groups.configuration = groups.configuration || !profile().analogOutput;
                    groups.scaling = groups.scaling || !profile().analogOutput;
                    break;
                default:
                    // Every other parameter lives in the interface registers.
                    groups.interface = true;
                    break;
            }
        }
        return groups;
    }

    CommandOutcome get() {
        std::vector<const ParameterName*> names;
        for (const std::string& name : s_.options.names) {
            // Unknown names were already refused by parseArguments, so the row is dereferenced
            // without a check.
            const ParameterName* parameter = findParameter(name);
            if (auto refused = checkFamily(*parameter)) {
                return *refused;
            }
            names.push_back(parameter);
        }
        if (names.empty()) {
            // Without names, get prints every parameter of the family.
            names = familyNames();
        }
        const params::ParametersRead read = readFor(names);
        const bool ok = printValues(values(names, read), header(), kExitOk, "ok");
        return ok ? CommandOutcome{kExitOk, "ok"}
                  : CommandOutcome{kExitEncoderFailed, "a value was not read"};
    }

    // ---- set ----

    // A value the rules refuse: the reason, in the language asked for.
    struct Refusal {
        std::string reason;
    };

    // The refusal reads as the window's message for the key, in the chosen language, on one line.
    std::optional<Refusal> refuseKey(std::string_view key) const { return Refusal{text(key)}; }

    // What the rules weigh, as the encoder will hold it once the values before the one checked
    // are written: NumTurns and parity-enable in one command judge the parity against the new
    // turns, not the old.
    struct Projection {
        // The analog output type, which a later analog-range is checked against.
        model::AnalogKind kind = model::AnalogKind::Unknown;
        std::uint32_t infoTurn = 0;
        std::uint32_t numTurns = 0;
        // Empty when the programmed group was not read, which makes totalCounts 0 in programmed
        // mode.
        std::optional<std::uint32_t> deltaPos;  // the programmed stroke, when read
        unsigned clockCount = 0;
        bool programmed = false;

        // The counts the resolution in force gives, as the read-backs make them.
        std::uint64_t totalCounts() const {
            // In programmed mode the counts come from the programmed stroke, and otherwise from
            // the Scaling info-turn and turns.
            if (programmed) {
                return deltaPos ? resolution::strokeCounts(*deltaPos) : 0;
            }
            return resolution::totalCounts(infoTurn, numTurns);
        }
    };

    Projection projectionNow(const params::ParametersRead& read) const {
        // Starts from the encoder's state as just read, before any value of the command is
        // applied.
        Projection p;
        p.kind = s_.state.analog.kind;
        p.infoTurn = s_.state.resolution.infoTurn;
        p.numTurns = s_.state.resolution.numTurns;
        if (read.programmed) {
            p.deltaPos = read.programmed->deltaPos.value;
        }
        p.clockCount = s_.state.ssi.clockCount;
        p.programmed = s_.state.configuration.programmedResolution;
        return p;
    }

    // A value checked and taken into the projection, for the rules of the values after it.
    static void project(const Assignment& a, Projection& p) {
        // Only the values that later rules weigh are projected, each cut to a 32-bit word.
        // Resolution mode choice 1 means programmed.
        const auto word = static_cast<std::uint32_t>(a.number);
        switch (a.parameter->field) {
            case Field::FileValue:
                switch (a.parameter->source) {
                    case model::FileParameter::InfoTurn:
                        p.infoTurn = word;
                        break;
                    case model::FileParameter::NumTurns:
                        p.numTurns = word;
                        break;
                    case model::FileParameter::DeltaPos:
                        p.deltaPos = word;
                        break;
                    case model::FileParameter::ClockCount:
                        p.clockCount = word;
                        break;
                    default:
                        break;
                }
                break;
            case Field::ResolutionMode:
                p.programmed = a.choice == 1;
                break;
            default:
                break;
        }
    }

    // The pages' rules for one value, against the projection of what the encoder holds; `kind`
    // is the analog output type in force once the values before this one are written.
    std::optional<Refusal> check(const Assignment& a, Projection& projected) {
        const model::ResolutionState& r = s_.state.resolution;
        // check runs before project for the same value, so each value sees only the effect of the
        // values written before it.
        const std::uint64_t totalCounts = projected.totalCounts();
        model::AnalogKind& kind = projected.kind;
        const ParameterName& p = *a.parameter;
        const bool analog = profile().analogOutput;
        switch (p.field) {
            case Field::FileValue:
                switch (p.source) {
                    case model::FileParameter::InfoTurn:
                        // Each value is measured against the hardware maximum the encoder
                        // reported.
                        if (resolution::aboveHardwareLimit(a.number, r.maxInfoTurn)) {
                            return refuseKey(kAboveHardware);
                        }
                        break;
                    case model::FileParameter::NumTurns:
                        if (resolution::aboveHardwareLimit(a.number, r.maxTurns)) {
                            return refuseKey(kAboveHardware);
                        }
                        break;
                    case model::FileParameter::DeltaUser:
                        if (analog) {
                            // The file's stroke is in half counts; the page takes counts.
                            if (a.number % 2 != 0) {
                                return Refusal{
                                    "DeltaUser of an analog encoder is in half counts: "
                                    "an even number"};
                            }
                            const std::uint64_t counts = a.number / 2;
                            if (counts > kLargestAnalogStroke ||
                                static_cast<double>(counts) > r.maxTotalCounts) {
                                return refuseKey(kRangeAboveMaxTotal);
                            }
                        } else if (a.number > resolution::kFullStroke) {
                            return refuseKey(kAboveHardware);
                        } else if (resolution::displayAboveHardware(totalCounts, a.number)) {
                            return refuseKey(kDisplayAboveHardware);
                        }
                        break;
                    case model::FileParameter::DeltaPos:
                        if (a.number > resolution::kFullStroke) {
                            return refuseKey(kAboveHardware);
                        }
                        break;
                    case model::FileParameter::ClockCount:
                        // Too few clocks for the resolution is the user's call, as on the page.
                        if (params::clocksTooFew(static_cast<unsigned>(a.number), totalCounts)) {
                            errorLine("warning: " + text("MsgClocksTooFew"));
                        }
                        break;
                    case model::FileParameter::DacControl:
                        // A raw DacControl word sets the output type that a later analog-range is
                        // checked against.
                        kind = params::decodeDacControl(static_cast<std::uint32_t>(a.number)).kind;
                        break;
                    default:
                        break;
                }
                break;
            case Field::ParityEnable:
                // Choice 0 enables parity, as write sets it. The bits checked are the clock count
                // when the family follows it, otherwise the family's fixed width.
                if (a.choice == 0) {
                    const model::TransmittedBits& bits = profile().transmittedBits;
                    const unsigned outputBits =
                        bits.followClockCount ? projected.clockCount : bits.fixedWidth;
                    // Checking DeltaPos in Scaling would let a parity bit push the position out
                    // of its bits: the resolution in force decides.
                    if (!params::parityFits(outputBits, totalCounts)) {
                        return refuseKey(bits.followClockCount ? "MsgParityClocksTooFew"
                                                               : "MsgParityBitsTooFew");
                    }
                }
                break;
            case Field::AnalogType:
                // Choice 1 is current, any other choice is voltage.
                kind = a.choice == 1 ? model::AnalogKind::Current : model::AnalogKind::Voltage;
                break;
            case Field::AnalogRange: {
                // Choices 0 to 3 are voltage ranges and 4 onward are current ones. For example,
                // choice 5 while the type is voltage, or while the type is unknown, is refused.
                const bool current = a.choice >= kVoltageRanges;
                if (kind == model::AnalogKind::Unknown ||
                    current != (kind == model::AnalogKind::Current)) {
                    return Refusal{
                        "analog-range " + a.text + " is a " + (current ? "current" : "voltage") +
                        " range: set analog-type=" + (current ? "current" : "voltage") + " first"};
                }
                break;
            }
            default:
                break;
        }
        return std::nullopt;
    }

    // A change of the configuration register the way the family's page makes it.
    StepResult commitConfiguration() {
        // The analog family writes, then stores, then reads the register back. The result reflects
        // only the write and the store, so the read-back does not affect it.
        params::ParameterProcedures& procedures = s_.procedures;
        if (profile().analogOutput) {
            // The analog page stores before it reads back.
            bool ok = procedures.WriteConfiguration();
            if (ok) {
                ok = procedures.SaveParameters();
            }
            // One failed read-back is tried once more, and the retry's result is not checked.
            if (!procedures.RefreshConfiguration()) {
                procedures.RefreshConfiguration();
            }
            return ok ? StepResult{} : StepResult::at(Step::Write);
        }
        return procedures.commitConfiguration() ? StepResult{} : StepResult::at(Step::Write);
    }

    StepResult fileWrite(model::FileParameter parameter, std::uint64_t value) {
        // Sends the parameter's file write command with the value cut to 32 bits. This is the same
        // command a file load uses.
        const std::uint8_t command = *config::fileParameter(parameter).writeCommand;
        return s_.files.WriteFileValue(command, static_cast<std::uint32_t>(value))
                   ? StepResult{}
                   : StepResult::at(Step::Write);
    }

    StepResult write(const Assignment& a) {
        model::ConfigurationState& c = s_.state.configuration;
        const bool analog = profile().analogOutput;
        const int choice = a.choice;
        switch (a.parameter->field) {
            case Field::FileValue:
                switch (a.parameter->source) {
                    case model::FileParameter::ClockCount:
                        // The clock count and the timeout code go out as single bytes.
                        return registers_.writeClockCount(static_cast<std::uint8_t>(a.number));
                    case model::FileParameter::TimeoutCode:
                        return registers_.writeTimeout(static_cast<std::uint8_t>(a.number));
                    case model::FileParameter::InfoTurn: {
                        const StepResult r =
                            resolutionWrites_.writeInfoTurn(static_cast<std::uint32_t>(a.number));
                        // A store is sent only after the write succeeded. A failed write returns
                        // its own failed step.
                        return r.ok() ? resolutionWrites_.store() : r;
                    }
                    case model::FileParameter::NumTurns: {
                        const auto turns = static_cast<std::uint32_t>(a.number);
                        if (analog) {
                            return resolutionWrites_.writeAnalogTurns(turns);
                        }
                        const StepResult r = resolutionWrites_.writeNumTurns(turns);
                        return r.ok() ? resolutionWrites_.store() : r;
                    }
                    case model::FileParameter::DeltaUser: {
                        if (analog) {
                            // The value is in half counts and the writer takes counts: 2000
                            // becomes 1000.
                            return resolutionWrites_.writeAnalogStroke(a.number / 2);
                        }
                        const StepResult r = resolutionWrites_.writeDeltaUser(a.number);
                        return r.ok() ? resolutionWrites_.storeProgrammed() : r;
                    }
                    case model::FileParameter::DeltaPos: {
                        const StepResult r = resolutionWrites_.writeDeltaPos(a.number);
                        return r.ok() ? resolutionWrites_.storeProgrammed() : r;
                    }
                    case model::FileParameter::DacControl:
                        // An all-ones mask replaces the whole DacControl word with the given
                        // value.
                        return registers_.writeDacControl(0xFFFFFFFFu,
                                                          static_cast<std::uint32_t>(a.number));
                    default:
                        // The configuration register, the options and the preset word go as a
                        // load of a file sends them: written, then stored.
                        return fileWrite(a.parameter->source, a.number);
                }
            case Field::OutputCode:
                // Choice 1 in the enabling fields means off: PresetEnable and ParityEnable are on
                // at 0, while direction, preset-select and parity-kind mean their second meaning
                // at 1.
                c.outputCode = *params::outputCodeAtPosition(choice);
                return commitConfiguration();
            case Field::Direction:
                c.counterClockwise = choice == 1;
                return commitConfiguration();
            case Field::PresetEnable:
                c.presetEnabled = choice == 0;
                return commitConfiguration();
            case Field::PresetSelect:
                c.offset = choice == 1;
                return commitConfiguration();
            case Field::ParityEnable:
                c.parityEnabled = choice == 0;
                return commitConfiguration();
            case Field::ParityKind:
                c.parityOdd = choice == 1;
                return commitConfiguration();
            case Field::ResolutionMode: {
                // The Scaling resolution is read before the mode is applied.
                s_.procedures.ReadScalingResolution();
                c.programmedResolution = choice == 1;
                s_.procedures.applyProgrammingMode();
                // The mode's write is judged by what the encoder holds afterwards.
                return c.programmedResolution == (choice == 1) ? StepResult{}
                                                               : StepResult::at(Step::Write);
            }
            case Field::SsiProtocol:
                return registers_.writeProtocol(params::protocolAtPosition(choice)).result;
            case Field::AnalogOutput:
                // Only the output-enable bit changes: choice 0 sets it, any other choice clears
                // it.
                return registers_.writeDacControl(dac::kOutputEnabled,
                                                  choice == 0 ? dac::kOutputEnabled : 0);
            case Field::AnalogType: {
                // Current sets the current bit and the first current range. Voltage clears the
                // current bit and every range bit. The interface is read again afterwards so the
                // state shows the new type.
                const StepResult r =
                    choice == 1 ? registers_.writeDacControl(kCurrentFirstRange, kCurrentFirstRange)
                                : registers_.writeDacControl(dac::kCurrent | dac::kRangeMask, 0);
                s_.procedures.RefreshInterface();
                return r;
            }
            case Field::AnalogRange: {
                // Voltage choices 0 to 3 go out as range 0 to 3, and current choices start again
                // at 1: choice 5 gives 5 - 4 + 1 = 2.
                const int position =
                    choice >= kVoltageRanges ? choice - kVoltageRanges + 1 : choice;
                return registers_.writeDacControl(dac::kRangeMask,
                                                  static_cast<std::uint32_t>(position));
            }
            case Field::ParallelLatch:
                // Latch choice 0 enables it, and logic choice 1 sets the logic-type bit.
                return registers_.writeOption(link::options_bits::kLatchEnable, choice == 0);
            case Field::ParallelLogic:
                return registers_.writeOption(link::options_bits::kLogicType, choice == 1);
        }
        // A field that no case covers gives a failure at the Entry step.
        return StepResult::at(Step::Entry);
    }

    CommandOutcome set() {
        std::vector<Assignment> assignments;
        for (const std::string& word : s_.options.assignments) {
            // The parser already accepted every assignment, so std::get does not throw here.
            assignments.push_back(std::get<Assignment>(parseAssignment(word)));
            if (auto refused = checkFamily(*assignments.back().parameter)) {
                return *refused;
            }
        }
        // Every value is checked against what the encoder holds before the first is sent: what
        // the values themselves are read from, and what their rules take besides.
        std::vector<const ParameterName*> names;
        for (const Assignment& a : assignments) {
            names.push_back(a.parameter);
        }
        // The groups the values themselves need, widened below by those their rules weigh.
        params::ReadGroups groups = groupsFor(names);
        for (const Assignment& a : assignments) {
            const model::FileParameter source = a.parameter->source;
            // The clock warning, the displayed counts and the parity weigh the resolution in
            // force: the mode, the Scaling totals and maxima, and the programmed stroke.
            if (source == model::FileParameter::ClockCount ||
                source == model::FileParameter::DeltaUser ||
                a.parameter->field == Field::ParityEnable) {
                groups.configuration = true;
                groups.scaling = true;
                // Only a digital encoder needs the programmed stroke for these rules.
                groups.programmed = groups.programmed || !profile().analogOutput;
            }
            // A parity bit takes one of the SSI clocks.
            if (a.parameter->field == Field::ParityEnable) {
                groups.interface = true;
            }
        }
        // One read before any check. The projection starts from it, and nothing has been sent yet.
        const params::ParametersRead before = s_.procedures.readGroups(groups);
        Projection projected = projectionNow(before);
        for (const Assignment& a : assignments) {
            const std::optional<Refusal> refused = check(a, projected);
            // The value is projected even when refused. The command returns at once in that case,
            // so no later value is checked.
            project(a, projected);
            if (refused) {
                errorLine(std::string(a.parameter->name) + "=" + a.text +
                          " refused: " + refused->reason + "; nothing was sent");
                if (json()) {
                    QJsonObject object = header();
                    object["result"] = qt("refused: " + std::string(a.parameter->name));
                    object["reason"] = qt(refused->reason);
                    object["status"] = kExitUsage;
                    printJson(s_.out, object);
                }
                return {kExitUsage, "refused: " + std::string(a.parameter->name)};
            }
        }
        // Values are written in command-line order, and the first failure stops the command.
        // Values already written stay written.
        for (const Assignment& a : assignments) {
            const StepResult result = write(a);
            if (!result.ok()) {
                const std::string failed = std::string(a.parameter->name) + " not taken (" +
                                           std::string(params::stepName(result.failed)) + ")";
                errorLine(failed);
                if (json()) {
                    QJsonObject object = header();
                    object["result"] = qt(failed);
                    object["status"] = kExitEncoderFailed;
                    printJson(s_.out, object);
                }
                return {kExitEncoderFailed, failed};
            }
        }
        // What the encoder holds now, read back.
        const params::ParametersRead read = readFor(names);
        const bool ok = printValues(values(names, read), header(), kExitOk, "ok");
        return ok ? CommandOutcome{kExitOk, "ok"}
                  : CommandOutcome{kExitEncoderFailed, "set, but not read back"};
    }

    // ---- preset ----

    CommandOutcome preset() {
        // What the position page reads when it opens, and in a programmed mode the stroke the
        // resolution group shows.
        connection::PositionProcedures position(s_.link, s_.state, s_.procedures);
        // A programmed mode needs its stroke for the limits. A failed read of it is tried once
        // more, and the retry's result is not checked.
        position.readBeforePolling();
        if (s_.state.configuration.programmedResolution &&
            !s_.procedures.ReadProgrammedResolution().ok) {
            s_.procedures.ReadProgrammedResolution();
        }
        const model::EncoderState& state = s_.state;
        // A comma decimal is accepted: "-1,5" becomes "-1.5" before it is read as a number.
        const std::string typed = connection::commasToPoints(s_.options.presetValue);
        const std::optional<double> v = connection::readNumber(typed);
        std::optional<connection::Preset> preset;
        std::string refusal;
        if (!v) {
            refusal = "'" + s_.options.presetValue + "' is not a number";
        } else if (profile().analogOutput) {
            // The analog value in V or mA becomes counts through the resolution and the range, and
            // the same counts serve as both fields of the preset. An unknown range leaves no
            // preset.
            const std::optional<std::uint32_t> counts = connection::analogPresetCounts(
                *v, state.resolution.totalCounts, connection::analogRange(state.analog));
            if (counts) {
                preset = connection::Preset{*counts, *counts};
            } else {
                refusal = "the encoder's output range is not known";
            }
        } else {
            // A digital preset is checked against the mode, the resolution in force and the
            // largest position the family's output can carry for the clock count.
            connection::PresetLimits limits;
            limits.offset = state.configuration.offset;
            limits.programmed = state.configuration.programmedResolution;
            limits.totalCounts = state.resolution.totalCounts;
            limits.programmedCounts = state.resolution.programmedCounts;
            limits.largestPosition =
                connection::largestTransmittedPosition(family(), state.ssi.clockCount);
            const connection::PresetOutcome outcome = connection::checkPreset(*v, limits);
            if (outcome.accepted()) {
                preset = connection::Preset{*outcome.counts, outcome.presetValue};
            } else {
                // A refusal without a catalogue key falls back to a generic text.
                refusal = outcome.messageKey.empty() ? "not a preset the encoder can take"
                                                     : text(outcome.messageKey);
            }
        }
        QJsonObject object = header();
        object["preset"] = qt(s_.options.presetValue);
        if (!preset) {
            errorLine("preset " + s_.options.presetValue + " refused: " + refusal +
                      "; nothing was sent");
            if (json()) {
                object["result"] = qt("refused");
                object["reason"] = qt(refusal);
                object["status"] = kExitUsage;
                printJson(s_.out, object);
            }
            return {kExitUsage, "preset refused"};
        }
        // The preset is sent only after it passed the checks, and the exit code depends only on
        // whether the encoder took it.
        const StepResult result = position.activatePreset(*preset);
        const std::string summary =
            result.ok() ? "ok" : "not taken (" + std::string(params::stepName(result.failed)) + ")";
        const int exitCode = result.ok() ? kExitOk : kExitEncoderFailed;
        if (json()) {
            object["counts"] = static_cast<qint64>(preset->counts);
            object["result"] = qt(summary);
            object["status"] = exitCode;
            printJson(s_.out, object);
        } else {
            s_.out << "preset " << s_.options.presetValue << " (counts " << preset->counts
                   << "): " << summary << '\n';
            s_.out.flush();
        }
        return {exitCode, "preset " + summary};
    }

    // ---- restore-factory ----

    CommandOutcome restoreFactory() {
        connection::ConnectionProcedures connection(s_.link, s_.state, s_.procedures);
        // Any failed step of the restore counts as no answer, and nothing is read back.
        const StepResult restored = connection.restoreFactorySettings();
        if (!restored.ok()) {
            const std::string failed = "the encoder did not answer the factory restore";
            errorLine(failed);
            if (json()) {
                QJsonObject object = header();
                object["result"] = qt(failed);
                object["status"] = kExitEncoderFailed;
                printJson(s_.out, object);
            }
            return {kExitEncoderFailed, "factory restore not answered"};
        }
        // Every parameter of the family is read and printed, showing the factory values the
        // encoder now holds.
        const params::ParametersRead read = s_.procedures.readSummaryParameters();
        const bool ok = printValues(values(familyNames(), read), header(), kExitOk,
                                    "factory settings restored");
        return ok ? CommandOutcome{kExitOk, "factory settings restored"}
                  : CommandOutcome{kExitEncoderFailed, "restored, but not read back"};
    }

    // ---- watch ----

    void printReading(const std::string& time, std::optional<std::uint32_t> raw) {
        const model::EncoderState& state = s_.state;
        const bool analog = profile().analogOutput;
        const WatchFormat format = s_.options.json  ? WatchFormat::Json
                                   : s_.options.csv ? WatchFormat::Csv
                                                    : WatchFormat::Text;
        std::optional<std::string> position;  // counts, or the output's value
        std::optional<connection::TurnSplit> split;
        // The unit is mA only for a current output and V for anything else, including an unknown
        // type.
        const std::string unit = state.analog.kind == model::AnalogKind::Current ? "mA" : "V";
        if (raw) {
            // Turns and counts are split from the position relative to the preset when an offset
            // is in force.
            const bool offset = connection::offsetInForce(state.configuration);
            if (analog) {
                const std::optional<float> value = connection::analogValue(
                    *raw, state.resolution.totalCounts, connection::analogRange(state.analog));
                // When the range is unknown the value stays "?", but turns and counts are still
                // split from the raw word.
                position = value ? connection::analogDecimalText(*value, state.analog.kind, ".")
                                 : std::nullopt;
                split = connection::splitAnalogTurns(
                    connection::splitBase(*raw, state.resolution.presetValue, offset),
                    state.resolution.infoTurn);
            } else {
                const std::uint32_t decoded =
                    connection::decodePosition(*raw, state.configuration.outputCode);
                position = std::to_string(decoded);
                split = connection::splitTurns(
                    connection::splitBase(decoded, state.resolution.presetValue, offset),
                    connection::countsPerTurn(state.configuration, state.resolution));
            }
        }
        // A reading without an answer leaves every field as "?" in text and CSV, and null in JSON.
        const std::string turns = split ? std::to_string(split->turns) : "?";
        const std::string counts = split ? std::to_string(split->countsInTurn) : "?";
        const std::string shown = position.value_or("?");
        switch (format) {
            case WatchFormat::Json: {
                QJsonObject object{{"time", qt(time)}};
                const auto number = [](const std::optional<std::string>& v) {
                    // The printed decimal is parsed back so JSON carries a number, not a string.
                    return v ? QJsonValue(std::stod(*v)) : QJsonValue(QJsonValue::Null);
                };
                if (analog) {
                    object["output"] = number(position);
                    object["unit"] = qt(unit);
                } else {
                    object["position"] =
                        position ? QJsonValue(static_cast<qint64>(std::stoull(*position)))
                                 : QJsonValue(QJsonValue::Null);
                }
                object["turns"] = split ? QJsonValue(split->turns) : QJsonValue(QJsonValue::Null);
                object["counts"] =
                    split ? QJsonValue(split->countsInTurn) : QJsonValue(QJsonValue::Null);
                printJson(s_.out, object);
                return;
            }
            case WatchFormat::Csv:
                // The columns match the header watch prints: the analog family has an extra unit
                // column.
                s_.out << time << ',' << shown << (analog ? "," + unit : std::string()) << ','
                       << turns << ',' << counts << '\n';
                break;
            case WatchFormat::Text:
                s_.out << time
                       << (analog ? "  output " + shown + " " + unit : "  position " + shown)
                       << "  turns " << turns << "  counts " << counts << '\n';
                break;
        }
        s_.out.flush();
    }

    // The pause between two readings, cut short by Ctrl-C.
    void pause() {
        // Sleeps in steps of kPollStepMs up to kPollPauseMs, checking for Ctrl-C before each step,
        // so an interrupt ends the pause within one step.
        for (int waited = 0; waited < connection::kPollPauseMs && !s_.interrupted();
             waited += connection::kPollStepMs) {
            platform::sleepMs(connection::kPollStepMs);
        }
    }

    CommandOutcome watch() {
        connection::PositionProcedures position(s_.link, s_.state, s_.procedures);
        // Reads what the position page reads before it starts polling, so each reading can be
        // decoded and split.
        position.readBeforePolling();
        if (s_.options.csv) {
            s_.out << (profile().analogOutput ? "time,output,unit,turns,counts"
                                              : "time,position,turns,counts")
                   << '\n';
        }
        std::uint64_t taken = 0;
        std::uint64_t answered = 0;
        // Without --count it runs until Ctrl-C. With --count N it stops after N readings, answered
        // or not.
        while (!s_.interrupted() && (!s_.options.count || taken < *s_.options.count)) {
            // There is no pause before the first reading, and Ctrl-C during a pause ends the loop
            // before a new request.
            if (taken > 0) {
                pause();
                if (s_.interrupted()) {
                    break;
                }
            }
            position.requestPosition();
            // The answer is collected one step after the request. A late answer counts as
            // unanswered.
            platform::sleepMs(connection::kPollStepMs);
            const std::optional<std::uint32_t> raw = position.takePosition();
            printReading(s_.clock(), raw);
            ++taken;
            answered += raw ? 1 : 0;
        }
        // Only readings that were all unanswered are a failure. Ctrl-C before the first reading
        // exits 0 with "0 of 0".
        if (taken > 0 && answered == 0) {
            errorLine("no reading was answered");
            return {kExitEncoderFailed, "no reading answered"};
        }
        return {kExitOk,
                std::to_string(answered) + " of " + std::to_string(taken) + " readings answered"};
    }

    // ---- node ----

    CommandOutcome node() {
        factory::FactoryTools tools(s_.link, s_.state, s_.procedures);
        const int wanted = s_.options.node;
        // The node was already checked against 1..254 by the parser. Whether the encoder took it
        // is writeNode's result.
        const bool ok = tools.writeNode(s_.options.node);
        const std::string summary = ok ? "ok" : "not taken";
        const int exitCode = ok ? kExitOk : kExitEncoderFailed;
        if (json()) {
            QJsonObject object = header();
            object["newNode"] = wanted;
            object["result"] = qt(summary);
            object["status"] = exitCode;
            printJson(s_.out, object);
        } else {
            s_.out << "node " << wanted << ": " << summary << '\n';
            s_.out.flush();
        }
        if (!ok) {
            errorLine("the encoder did not take node " + std::to_string(wanted));
        }
        return {exitCode, "node " + std::to_string(wanted) + " " + summary};
    }

    EncoderSession& s_;
    params::RegisterWrites registers_;
    params::ResolutionWrites resolutionWrites_;
};

}  // namespace

// True for the commands run() handles. The file and port commands give false.
bool isEncoderCommand(Command command) {
    switch (command) {
        case Command::Get:
        case Command::Set:
        case Command::Preset:
        case Command::RestoreFactory:
        case Command::Watch:
        case Command::Node:
            return true;
        case Command::Ports:
        case Command::Identify:
        case Command::Save:
        case Command::Load:
        case Command::Verify:
            break;
    }
    return false;
}

// A new Commands object for each call, working on the caller's session.
CommandOutcome runEncoderCommand(EncoderSession& session) {
    return Commands(session).run();
}

}  // namespace orvo::cli
