#pragma once

// The names `get` and `set` take: every key of a configuration file, and a readable name for
// each field of a register a page shows as a list of its own. One table holds them, with the
// values a field takes, in the order of the page's list; the parser, the help text, the shell
// completion and the runner all read it. Pure: nothing here talks to an encoder.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/encoder_state.h"
#include "model/family_profile.h"

namespace orvo::cli {

// What a name stands for: a whole value as a configuration file holds it, or one field of a
// register.
enum class Field {
    FileValue,
    OutputCode,
    Direction,
    PresetEnable,
    PresetSelect,
    ParityEnable,
    ParityKind,
    SsiProtocol,
    AnalogOutput,
    AnalogType,
    AnalogRange,
    ParallelLatch,
    ParallelLogic,
    ResolutionMode,
};

// The register a field is read from, as the raw value shows it.
enum class Register { None, Configuration, SsiFormat, DacControl, Options };

inline constexpr std::size_t kMostChoices = 7;

struct ParameterName {
    std::string_view name{};
    Field field = Field::FileValue;
    // The value of the file the name belongs to: a family has the name when its file has this
    // value (and, for a field of a page list, when its page shows that list).
    model::FileParameter source = model::FileParameter::None;
    model::FieldList list = model::FieldList::None;
    Register reg = Register::None;
    // The register bits the field occupies, for the raw value.
    std::uint32_t bits = 0;
    // The values a field takes, in the order of its page list; none for a number.
    std::array<std::string_view, kMostChoices> choices{};
    // Only the families whose output is a count (not analog).
    bool countedOutputOnly = false;
    std::string_view help{};
};

// Every name, the file's keys first in file order, then the fields.
const std::vector<ParameterName>& parameterNames();

// The row of a name, exactly as typed; nothing for any other text.
const ParameterName* findParameter(std::string_view name);

// Whether the family's encoder has the value behind the name.
bool familyHas(const ParameterName& parameter, model::Family family);

// The families that have the name, by their command-line keys ("ssi, parallel").
std::string familiesWith(const ParameterName& parameter);

// The number of choices of a field; 0 for a number.
std::size_t choiceCount(const ParameterName& parameter);

// One NAME=VALUE of `set`, checked as far as it can be without the encoder: the name is in the
// table, a field's value is one of its choices, and a number is decimal digits within what the
// file may hold for it.
struct Assignment {
    const ParameterName* parameter = nullptr;
    std::string text;          // the value as typed
    int choice = -1;           // a field: the position of the value among its choices
    std::uint64_t number = 0;  // a file value
};
struct AssignmentError {
    std::string message;  // one line
};
std::variant<Assignment, AssignmentError> parseAssignment(std::string_view word);

// The position of a field's value among its choices, as the encoder state holds it; -1 when the
// state holds none of them (an output code or an analog range not known). Not for file values.
int choiceInState(const ParameterName& parameter, const model::EncoderState& state);

// The text of a field's choice as the state holds it; "?" for none.
std::string_view choiceText(const ParameterName& parameter, const model::EncoderState& state);

// The names, one per line, for the shell completion; with a name, that field's values.
std::string completionWords(std::optional<std::string_view> name);

// The help text's table of names: one line each, with the families and values.
std::string parameterHelp();

}  // namespace orvo::cli
