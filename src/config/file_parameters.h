#pragma once

// Everything the tool knows of a configuration file's parameter, one row each: the key its line
// starts with, the caption of its summary row, the command that writes it into the encoder, the
// largest value a file may hold for it, and what else its line may carry. Which families have a
// parameter, and on which row, is their profile's file layout (rowOf, familiesWith).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/commands.h"
#include "model/family.h"
#include "model/family_profile.h"
#include "model/file_parameter.h"

namespace orvo::config {

// The parameters a configuration file can hold.
using Parameter = model::FileParameter;

// Between a parameter's key and its value ("NumTurns = 4096;").
inline constexpr std::string_view kKeySeparator = " = ";

// A zero stroke as the summary shows it: 2^32 counts, and for an encoder of half counts twice
// that.
inline constexpr std::uint64_t kZeroStroke = std::uint64_t{1} << 32;
inline constexpr std::uint64_t kZeroHalfCountStroke = std::uint64_t{1} << 33;

struct FileParameterRow {
    Parameter parameter = Parameter::None;
    std::string_view name{};        // the line's key ("NumTurns")
    std::string_view captionKey{};  // catalogue key of its summary row's caption
    // The command that writes it into the encoder; nothing for the baud rate, which a file shows
    // and never sends.
    std::optional<std::uint8_t> writeCommand{};
    // The largest value a file may hold for it.
    std::uint64_t limit = 0;
    // An encoder of half counts may hold twice the limit (its zero stroke).
    bool doubledForHalfCounts = false;
    // A family that uses either its turns or its stroke marks the other line "-".
    bool mayBeUnused = false;
    // What the line carries after its ";".
    std::string_view comment{};
};

namespace parameter_detail {

using enum model::FileParameter;
namespace cmd = link::cmd;

inline constexpr std::uint64_t kWord = 0xFFFFFFFFu;
inline constexpr std::uint64_t kRegister = 0xFF;

inline constexpr std::array<FileParameterRow, 11> kFileParameters = {{
    {BaudRate, "Baudrate", "TxtBaudRate", std::nullopt, kWord},
    {Configuration, "Config", "TxtConfigRegister", cmd::kWriteConfiguration, kRegister},
    {ClockCount, "NclockSSI", "TxtSsiClockNumber", cmd::kWriteSsiFormat,
     link::ssi_format::kClockMask},
    {TimeoutCode, "TimeoutSSI", "TxtSsiTimeout", cmd::kWriteSsiTimeout,
     link::kSsiTimeoutMicros.size() - 1, false, false, "//index of ComboBox"},
    {DacControl, "DAC_control", "TxtDacControl", cmd::kWriteDacControl, kWord},
    {InfoTurn, "InfoTurn", "TxtInfoPerTurn", cmd::kWriteInfoTurn, kWord},
    {NumTurns, "NumTurns", "TxtNumberOfTurns", cmd::kWriteNumTurns, kWord, false, true},
    {Preset, "Preset", "TxtPresetValue", cmd::kWritePreset, kWord},
    {DeltaUser, "DeltaUser", "TxtDeltaUser", cmd::kWriteDeltaUser, kZeroStroke, true, true},
    {DeltaPos, "DeltaPos", "TxtDeltaPos", cmd::kWriteDeltaPos, kZeroStroke},
    {Options, "Options", "TxtOptions", cmd::kWriteOptions, kRegister},
}};

inline constexpr FileParameterRow kNoParameter{};

}  // namespace parameter_detail

using parameter_detail::kFileParameters;

// The parameter's row; an empty row (no name, nothing written) for Parameter::None.
constexpr const FileParameterRow& fileParameter(Parameter parameter) {
    for (const FileParameterRow& row : kFileParameters) {
        if (row.parameter == parameter) {
            return row;
        }
    }
    return parameter_detail::kNoParameter;
}

// The parameter whose line starts with this key; Parameter::None for any other text.
constexpr Parameter parameterNamed(std::string_view name) {
    for (const FileParameterRow& row : kFileParameters) {
        if (row.name == name) {
            return row.parameter;
        }
    }
    return Parameter::None;
}

// The summary row (1..9) of the parameter in the family's file; 0 when the family has none.
constexpr int rowOf(model::Family family, Parameter parameter) {
    if (parameter == Parameter::None) {
        return 0;
    }
    const model::SummaryLayout& rows = model::profileOf(family).summaryRows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == parameter) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Whether a family's file may hold "-" for the parameter.
constexpr bool mayBeUnused(Parameter parameter, model::Family family) {
    return model::profileOf(family).turnsOrStrokeUnused && fileParameter(parameter).mayBeUnused;
}

}  // namespace orvo::config
