// The readings the trend keeps: the last span of time, failed readings as gaps, a clear that
// starts the time again, and the span's limits.

#include "trend/trend_series.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvo::trend {
namespace {

using connection::PositionReading;
using connection::PositionValues;

PositionReading good(std::uint64_t ms, std::uint32_t position) {
    PositionValues values;
    values.position = position;
    return {ms, values, false};
}

PositionReading failed(std::uint64_t ms) {
    return {ms, std::nullopt, false};
}

std::vector<double> times(const TrendSeries& series) {
    std::vector<double> seconds;
    for (const TrendSample& sample : series.samples()) {
        seconds.push_back(sample.seconds);
    }
    return seconds;
}

TEST(TrendSeries, KeepsTheLastSpanCountedFromTheFirstReading) {
    TrendSeries series;
    series.setSpanSeconds(12);
    for (std::uint64_t ms : {5000u, 9000u, 15000u, 16000u}) {
        series.add(good(ms, 1));
    }
    // 15 s after the first reading, the span reaches back to 3 s: the first falls out.
    series.add(good(20000, 1));
    EXPECT_EQ(times(series), (std::vector<double>{4.0, 10.0, 11.0, 15.0}));
    EXPECT_EQ(series.added(), 5u);
    EXPECT_EQ(series.dropped(), 1u);

    // A shorter span drops at once what falls out of it; a longer one brings nothing back.
    series.setSpanSeconds(TrendSeries::kMinSpanSeconds);
    EXPECT_EQ(times(series), (std::vector<double>{10.0, 11.0, 15.0}));
    series.setSpanSeconds(TrendSeries::kMaxSpanSeconds);
    EXPECT_EQ(times(series), (std::vector<double>{10.0, 11.0, 15.0}));
}

TEST(TrendSeries, TheSpanStaysWithinItsLimits) {
    struct Row {
        int asked;
        int kept;
    };
    for (const Row row : {Row{0, 10}, Row{9, 10}, Row{10, 10}, Row{60, 60}, Row{600, 600},
                          Row{601, 600}, Row{-5, 10}}) {
        TrendSeries series;
        series.setSpanSeconds(row.asked);
        EXPECT_EQ(series.spanSeconds(), row.kept) << row.asked;
    }
    EXPECT_EQ(TrendSeries().spanSeconds(), 60);
}

TEST(TrendSeries, AFailedReadingIsAGapNotAZero) {
    TrendSeries series;
    series.add(good(1000, 700));
    series.add(failed(1200));
    series.add(good(1400, 900));
    ASSERT_EQ(series.samples().size(), 3u);
    EXPECT_EQ(series.samples()[0].valueOf(Quantity::Position), 700.0);
    EXPECT_EQ(series.samples()[1].valueOf(Quantity::Position), std::nullopt);
    EXPECT_EQ(series.samples()[1].valueOf(Quantity::Turns), std::nullopt);
    EXPECT_DOUBLE_EQ(series.samples()[1].seconds, 0.2);
    EXPECT_EQ(series.samples()[2].valueOf(Quantity::Position), 900.0);
}

TEST(TrendSeries, AClearStartsTheTimeAgain) {
    TrendSeries series;
    series.add(good(1000, 1));
    series.add(good(3000, 2));
    series.clear();
    EXPECT_TRUE(series.samples().empty());
    EXPECT_EQ(series.added(), 0u);
    series.add(good(8000, 3));
    series.add(good(8500, 4));
    EXPECT_EQ(times(series), (std::vector<double>{0.0, 0.5}));
}

}  // namespace
}  // namespace orvo::trend
