#pragma once

// The parameters a configuration file can hold, one per line after the family line. The family
// profiles list which of them each family's file has, in what order; the configuration file's
// parameter table says how each is written, checked and sent.

#include <cstddef>

namespace orvo::model {

enum class FileParameter {
    None,
    BaudRate,
    Configuration,
    ClockCount,
    TimeoutCode,
    DacControl,
    InfoTurn,
    NumTurns,
    Preset,
    DeltaUser,
    DeltaPos,
    Options,
};

// One past the last parameter: the size of a table indexed by parameter.
inline constexpr std::size_t kFileParameterSlots =
    static_cast<std::size_t>(FileParameter::Options) + 1;

}  // namespace orvo::model
