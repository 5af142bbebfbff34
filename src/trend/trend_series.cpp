/*
 * Keeps position readings as samples timed in seconds from the first reading after a clear. Each
 * addition and each change of span trims from the front whatever falls more than the span before
 * the newest sample, and added_ counts additions so that dropped() can be worked out.
 */
#include "trend/trend_series.h"

#include <algorithm>

namespace orvo::trend {

namespace {
constexpr double kMsPerSecond = 1000.0;
}

std::optional<double> TrendSample::valueOf(Quantity quantity) const {
    if (!values) {
        return std::nullopt;
    }
    return quantity == Quantity::Turns ? values->turns() : values->value();
}

void TrendSeries::add(const connection::PositionReading& reading) {
    if (!startMs_) {
        startMs_ = reading.timeMs;
    }
    // The clock is monotonic; a reading taken at the same millisecond as the start is at 0.
    const std::uint64_t sinceStart = reading.timeMs >= *startMs_ ? reading.timeMs - *startMs_ : 0;
    samples_.push_back({static_cast<double>(sinceStart) / kMsPerSecond, reading.values});
    ++added_;
    trim();
}

void TrendSeries::clear() {
    samples_.clear();
    startMs_.reset();
    added_ = 0;
}

void TrendSeries::setSpanSeconds(int seconds) {
    span_ = std::clamp(seconds, kMinSpanSeconds, kMaxSpanSeconds);
    trim();
}

// With a 60-second span and the newest sample at 100 s, samples before 40 s are dropped and one at
// exactly 40 s is kept. The newest never falls before its own limit, so the loop cannot empty the
// deque.
void TrendSeries::trim() {
    if (samples_.empty()) {
        return;
    }
    const double oldest = samples_.back().seconds - static_cast<double>(span_);
    while (samples_.front().seconds < oldest) {
        samples_.pop_front();
    }
}

}  // namespace orvo::trend
