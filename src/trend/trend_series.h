#pragma once

// The readings the trend window keeps: those of the last span of time, each with its time from
// the first reading kept, in the order the polling took them. A failed reading is kept too, as a
// gap in the line. Pure: no I/O, no Qt.

#include <cstdint>
#include <deque>
#include <optional>

#include "connection/position_reading.h"

namespace orvo::trend {

// What the trend draws of a reading.
enum class Quantity {
    Position,  // counts; for an analog encoder the output in volts or milliamperes
    Turns,     // turns with the counts within the turn as their fraction
};

struct TrendSample {
    // Seconds since the first reading kept after a clear.
    double seconds = 0;
    // Nothing for a reading that failed.
    std::optional<connection::PositionValues> values;

    // The value drawn for the quantity; nothing is a gap.
    std::optional<double> valueOf(Quantity quantity) const;
};

class TrendSeries {
public:
    static constexpr int kDefaultSpanSeconds = 60;
    static constexpr int kMinSpanSeconds = 10;
    static constexpr int kMaxSpanSeconds = 600;

    // Keeps the reading and drops those older than the span before it.
    void add(const connection::PositionReading& reading);
    // Forgets every reading; the next one starts the time again at 0.
    void clear();
    // Clamped to the limits; a shorter span drops the readings that fall out of it.
    void setSpanSeconds(int seconds);
    int spanSeconds() const { return span_; }

    const std::deque<TrendSample>& samples() const { return samples_; }
    // Readings added since the last clear, including those dropped by the span.
    std::uint64_t added() const { return added_; }
    // Readings dropped from the front since the last clear.
    std::uint64_t dropped() const { return added_ - samples_.size(); }

private:
    void trim();

    std::deque<TrendSample> samples_;
    std::optional<std::uint64_t> startMs_;
    int span_ = kDefaultSpanSeconds;
    std::uint64_t added_ = 0;
};

}  // namespace orvo::trend
