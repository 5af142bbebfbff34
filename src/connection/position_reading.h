#pragma once

// One reading of the position polling as numbers: what the position strip shows in its fields,
// before it is turned into text. The strip shows it; the trend window draws and exports it. Pure:
// no I/O and no widgets.

#include <cstdint>
#include <optional>

#include "connection/position_math.h"
#include "connection/records.h"

namespace orvo::connection {

// The unit of a reading's output value.
enum class ReadingUnit {
    Counts,        // SSI and parallel: the position is the value
    Volts,         // analog voltage output
    Milliamperes,  // analog current output
    Unknown,       // analog, with the output kind not known: there is no value to show
};

struct PositionValues {
    // The decoded position (SSI, parallel) or the raw word (analog).
    std::uint32_t position = 0;
    // Whole turns and the counts within the turn; nothing with no counts per turn to split by.
    std::optional<TurnSplit> split;
    // The counts one turn spans, as the split divides by (0 with no split).
    double countsPerTurn = 0;
    // Analog: the output signal in millivolts or hundredths of a milliampere, as analogValue
    // gives it; nothing for the other families or with no span.
    std::optional<float> analogSignal;
    ReadingUnit unit = ReadingUnit::Counts;

    // The turns with the counts within the turn as their fraction; nothing with no split.
    std::optional<double> turns() const;
    // The value in its unit: counts, volts or milliamperes; nothing when it cannot be told.
    std::optional<double> value() const;
};

// The numbers the position strip shows for a raw position word of the connected encoder.
PositionValues positionValues(std::uint32_t raw, const EncoderState& state);

// One step of the polling that took a reply, or found none.
struct PositionReading {
    // The monotonic clock when the reply was taken.
    std::uint64_t timeMs = 0;
    // Nothing when the encoder did not answer: the strip shows "?".
    std::optional<PositionValues> values;
    // The strip shows hexadecimal numbers.
    bool hex = false;
};

}  // namespace orvo::connection
