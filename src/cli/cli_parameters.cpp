/*
 * Builds the table of names that get and set accept, once, and answers questions over it. It looks
 * up a name exactly, tells which families have a name, parses one NAME=VALUE word and finds the
 * choice a field holds in a read encoder state. It also builds the help and shell-completion text.
 * Every function reads the same static vector that parameterNames returns, so a row's pointer
 * stays valid for the whole run. File rows have no choices and parse as bounded numbers. Field
 * rows hold up to kMostChoices texts, and their positions must match the positions choiceInState
 * returns.
 */
#include "cli/cli_parameters.h"

#include <algorithm>

#include "config/file_parameters.h"
#include "connection/position_math.h"
#include "link/commands.h"
#include "params/configuration_register.h"
#include "params/resolution.h"

namespace orvo::cli {

namespace {

using model::FieldList;
using model::FileParameter;
namespace bits = link::config_bits;

// Only two slots are filled, and the other five stay empty views that choiceCount skips. A row's
// choices must therefore fill the front of the array with no gap.
constexpr std::array<std::string_view, kMostChoices> kOnOff = {"on", "off"};

// File keys come first, in config::kFileParameters order, and the fields follow in the order
// below. Help and completion print the rows in exactly this order.
std::vector<ParameterName> makeNames() {
    std::vector<ParameterName> names;
    // The file's keys, as a file names them; the baud rate is shown by a file and never sent.
    for (const config::FileParameterRow& row : config::kFileParameters) {
        // Only rows with a write command become names. Such a row gets Field::FileValue and no
        // choices, which makes it a number.
        if (row.writeCommand) {
            names.push_back({.name = row.name, .field = Field::FileValue, .source = row.parameter});
        }
    }
    // Each field row gives, in order: name, field, the file value that decides whether a family
    // has it, the page list it also needs, the register, its bits, its choices in page-list order,
    // whether it is for counted outputs only, and its help line.
    const std::vector<ParameterName> fields = {
        {"output-code",
         Field::OutputCode,
         FileParameter::Configuration,
         FieldList::OutputCode,
         Register::Configuration,
         bits::kBcd | bits::kBinary,
         {"binary", "gray", "bcd"},
         false,
         "the code of the transmitted position"},
        {"direction",
         Field::Direction,
         FileParameter::Configuration,
         FieldList::Direction,
         Register::Configuration,
         bits::kCounterClockwise,
         {"cw", "ccw"},
         false,
         "the direction the count rises in, seen facing the shaft"},
        {"preset-enable", Field::PresetEnable, FileParameter::Configuration,
         FieldList::PresetEnable, Register::Configuration, bits::kPresetDisabled, kOnOff, false,
         "the preset or offset function"},
        {"preset-select",
         Field::PresetSelect,
         FileParameter::Configuration,
         FieldList::PresetOrOffset,
         Register::Configuration,
         bits::kOffset,
         {"preset", "offset"},
         false,
         "what the preset value does: set the position, or shift it"},
        {"parity-enable", Field::ParityEnable, FileParameter::Configuration,
         FieldList::ParityEnable, Register::Configuration, bits::kParityEnabled, kOnOff, false,
         "a parity bit after the position; it takes one of the output bits"},
        {"parity-kind",
         Field::ParityKind,
         FileParameter::Configuration,
         FieldList::ParityKind,
         Register::Configuration,
         bits::kParityOdd,
         {"even", "odd"},
         false,
         "the parity's kind"},
        {"ssi-protocol",
         Field::SsiProtocol,
         FileParameter::ClockCount,
         FieldList::None,
         Register::SsiFormat,
         link::ssi_format::kTree | link::ssi_format::kLeftAligned,
         {"right", "tree", "left"},
         false,
         "the alignment of the SSI word"},
        {"analog-output", Field::AnalogOutput, FileParameter::DacControl, FieldList::None,
         Register::DacControl, link::dac_bits::kOutputEnabled, kOnOff, false, "the analog output"},
        {"analog-type",
         Field::AnalogType,
         FileParameter::DacControl,
         FieldList::None,
         Register::DacControl,
         link::dac_bits::kCurrent,
         {"voltage", "current"},
         false,
         "voltage or current output; a change starts at the type's first range"},
        {"analog-range",
         Field::AnalogRange,
         FileParameter::DacControl,
         FieldList::None,
         Register::DacControl,
         link::dac_bits::kCurrent | link::dac_bits::kRangeMask,
         {"0-5V", "0-10V", "+-5V", "+-10V", "4-20mA", "0-20mA", "0-24mA"},
         false,
         "the output range, one of the output type's"},
        {"parallel-latch", Field::ParallelLatch, FileParameter::Options, FieldList::LatchEnable,
         Register::Options, link::options_bits::kLatchEnable, kOnOff, false,
         "the latch input of the parallel output"},
        {"parallel-logic",
         Field::ParallelLogic,
         FileParameter::Options,
         FieldList::LogicType,
         Register::Options,
         link::options_bits::kLogicType,
         {"positive", "negative"},
         false,
         "the logic of the parallel output"},
        {"resolution-mode",
         Field::ResolutionMode,
         FileParameter::Configuration,
         FieldList::None,
         Register::Configuration,
         bits::kProgrammed,
         {"scaling", "programmed"},
         true,
         "counts per turn times turns (scaling), or a programmed stroke"},
    };
    names.insert(names.end(), fields.begin(), fields.end());
    return names;
}

// True when either the family's register lists or its option lists hold a row for the list.
bool showsList(const model::FamilyProfile& profile, FieldList list) {
    const auto has = [list](const model::FieldListRow& row) { return row.field == list; };
    return std::any_of(profile.registerLists.begin(), profile.registerLists.end(), has) ||
           std::any_of(profile.optionLists.begin(), profile.optionLists.end(), has);
}

// The largest number a file may hold for the value, whatever the family.
std::uint64_t largestNumber(FileParameter parameter) {
    // A value stored in half counts has its limit doubled, so a limit of 4096 accepts up to 8192.
    const config::FileParameterRow& row = config::fileParameter(parameter);
    return row.doubledForHalfCounts ? row.limit * 2 : row.limit;
}

}  // namespace

// The table is built on the first call and kept for the program's life, and the local static is
// initialised only once.
const std::vector<ParameterName>& parameterNames() {
    static const std::vector<ParameterName> names = makeNames();
    return names;
}

// The scan compares exactly and is case-sensitive, so 'Direction' is not found.
const ParameterName* findParameter(std::string_view name) {
    for (const ParameterName& row : parameterNames()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

bool familyHas(const ParameterName& parameter, model::Family family) {
    const model::FamilyProfile& profile = model::profileOf(family);
    // A family without a profile, or whose file lacks the source value, has no such name.
    if (profile.family == model::Family::None || !model::hasParameter(profile, parameter.source)) {
        return false;
    }
    // Analog-output families lose names marked for counted outputs only, such as resolution-mode.
    if (parameter.countedOutputOnly && profile.analogOutput) {
        return false;
    }
    // A number or a field without a page list needs nothing more. A field tied to a page list also
    // needs that list on one of the family's pages.
    return parameter.list == FieldList::None || showsList(profile, parameter.list);
}

std::string familiesWith(const ParameterName& parameter) {
    std::string families;
    // Families follow kFamilyProfiles order. The result is empty when no family has the name.
    for (const model::FamilyProfile& profile : model::kFamilyProfiles) {
        if (familyHas(parameter, profile.family)) {
            families += (families.empty() ? "" : ", ") + std::string(profile.key);
        }
    }
    return families;
}

// Counts the non-empty slots: 'direction' gives 2, 'analog-range' gives 7 and every file key gives
// 0.
std::size_t choiceCount(const ParameterName& parameter) {
    return static_cast<std::size_t>(
        std::count_if(parameter.choices.begin(), parameter.choices.end(),
                      [](std::string_view choice) { return !choice.empty(); }));
}

namespace {

// 'text', built by appending: MinGW's GCC 12 warns, wrongly, of an overlapping copy in
// "'" + std::string(...).
std::string quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '\'';
    q += text;
    q += '\'';
    return q;
}

}  // namespace

std::variant<Assignment, AssignmentError> parseAssignment(std::string_view word) {
    // The split is at the first '=', so 'output-code=a=b' gives the value 'a=b', which then fails
    // as a choice. An empty name, as in '=5', is reported as not a parameter.
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) {
        return AssignmentError{quoted(word) + " is not NAME=VALUE"};
    }
    const std::string_view name = word.substr(0, eq);
    const std::string_view value = word.substr(eq + 1);
    const ParameterName* parameter = findParameter(name);
    if (!parameter) {
        return AssignmentError{quoted(name) + " is not a parameter"};
    }
    Assignment assignment{parameter, std::string(value)};
    const std::size_t choices = choiceCount(*parameter);
    if (choices > 0) {
        // Matching is exact, so 'direction=ccw' gives choice 1 while 'CCW' is rejected.
        for (std::size_t i = 0; i < choices; ++i) {
            if (parameter->choices[i] == value) {
                assignment.choice = static_cast<int>(i);
                return assignment;
            }
        }
        // The error lists the accepted values, for example "direction takes cw, ccw, not 'left'".
        std::string list;
        for (std::size_t i = 0; i < choices; ++i) {
            list += (i ? ", " : "") + std::string(parameter->choices[i]);
        }
        return AssignmentError{std::string(name) + " takes " + list + ", not '" +
                               std::string(value) + "'"};
    }
    // The bound is the largest value any family's file may hold. A value too big for one
    // particular family still passes here.
    const std::uint64_t largest = largestNumber(parameter->source);
    const std::optional<std::uint64_t> number = params::resolution::parseCount(value, largest);
    if (!number) {
        return AssignmentError{std::string(name) + " takes a number from 0 to " +
                               std::to_string(largest) + ", not '" + std::string(value) + "'"};
    }
    assignment.number = *number;
    return assignment;
}

// The result indexes the row's choices, so each case must give positions in the same order as the
// table's choices.
int choiceInState(const ParameterName& parameter, const model::EncoderState& state) {
    const model::ConfigurationState& c = state.configuration;
    switch (parameter.field) {
        case Field::OutputCode:
        case Field::Direction:
        case Field::PresetEnable:
        case Field::PresetSelect:
        case Field::ParityEnable:
        case Field::ParityKind:
        case Field::ParallelLatch:
        case Field::ParallelLogic:
            // These fields have page lists, so their position is the one the page list shows,
            // taken from the configuration and the parallel options.
            return params::fieldListPosition(parameter.list, c, state.parallelOptions);
        case Field::SsiProtocol:
            return params::protocolPosition(state.ssi.protocol);
        case Field::AnalogOutput:
            // Passes whether the output-enable bit of the DAC control register is clear.
            return params::positionOf((state.analog.dacControl & link::dac_bits::kOutputEnabled) ==
                                      0);
        case Field::AnalogType:
            switch (state.analog.kind) {
                case model::AnalogKind::Voltage:
                    return 0;
                case model::AnalogKind::Current:
                    return 1;
                // An unknown kind falls through to -1, which choiceText shows as '?'.
                case model::AnalogKind::Unknown:
                    break;
            }
            return -1;
        case Field::AnalogRange: {
            // The choices are the voltage ranges, then the current ones, each in list order.
            using R = connection::AnalogRange;
            const R range = connection::analogRange(state.analog);
            // kOrder repeats the order of the analog-range choices, so an index here is a choice
            // position. A 4-20 mA range is index 4, shown as '4-20mA', and a range not in the list
            // gives -1.
            constexpr std::array kOrder = {R::Volt0To5,        R::Volt0To10,     R::VoltPlusMinus5,
                                           R::VoltPlusMinus10, R::MilliAmp4To20, R::MilliAmp0To20,
                                           R::MilliAmp0To24};
            const auto* at = std::find(kOrder.begin(), kOrder.end(), range);
            return at == kOrder.end() ? -1 : static_cast<int>(at - kOrder.begin());
        }
        case Field::ResolutionMode:
            return params::positionOf(c.programmedResolution);
        case Field::FileValue:
            break;
    }
    return -1;
}

std::string_view choiceText(const ParameterName& parameter, const model::EncoderState& state) {
    const int choice = choiceInState(parameter, state);
    // Rejects -1 and any position past the filled choices, so an empty slot is never returned.
    if (choice < 0 || static_cast<std::size_t>(choice) >= choiceCount(parameter)) {
        return "?";
    }
    return parameter.choices[static_cast<std::size_t>(choice)];
}

std::string completionWords(std::optional<std::string_view> name) {
    std::string words;
    // Without a name, every table name is listed. With a name, only that field's choices are
    // listed, and an unknown name or a number gives an empty string.
    if (!name) {
        for (const ParameterName& row : parameterNames()) {
            words += std::string(row.name) + '\n';
        }
        return words;
    }
    if (const ParameterName* row = findParameter(*name)) {
        for (std::size_t i = 0; i < choiceCount(*row); ++i) {
            words += std::string(row->choices[i]) + '\n';
        }
    }
    return words;
}

std::string parameterHelp() {
    // The widest name decides the column where the values start.
    std::size_t width = 0;
    for (const ParameterName& row : parameterNames()) {
        width = std::max(width, row.name.size());
    }
    std::string text;
    for (const ParameterName& row : parameterNames()) {
        std::string line = "  " + std::string(row.name);
        // Values start at column width + 6. With a widest name of 15, 'direction' gets 10 spaces
        // after its indent and its nine letters.
        line.append(width + 4 - row.name.size(), ' ');
        const std::size_t choices = choiceCount(row);
        if (choices == 0) {
            line += "number";
        }
        for (std::size_t i = 0; i < choices; ++i) {
            if (i > 0) {
                line += '|';
            }
            line += row.choices[i];
        }
        // A name that no family has shows empty parentheses.
        line += "  (" + familiesWith(row) + ")";
        text += line + '\n';
        if (!row.help.empty()) {
            // Indented by width + 6 so the help sits under the values.
            text += std::string(width + 6, ' ') + std::string(row.help) + '\n';
        }
    }
    return text;
}

}  // namespace orvo::cli
