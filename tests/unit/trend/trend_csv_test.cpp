// The trend's CSV: one line per reading with the position, the turns and counts, an analog
// encoder's output value and the unit; a failed reading keeps only its time. The file is
// replaced only by a complete new one.

#include "trend/trend_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/sim_process.h"

namespace orvo::trend {
namespace {

using connection::PositionValues;
using connection::ReadingUnit;
using connection::TurnSplit;

// Sets only position, split and counts per turn; the expected lines show that a reading built here
// writes an empty output column and the unit "counts".
PositionValues counts(std::uint32_t position, std::optional<TurnSplit> split, double perTurn) {
    PositionValues v;
    v.position = position;
    v.split = split;
    v.countsPerTurn = perTurn;
    return v;
}

// The split is fixed at 7 turns and 50 counts, so only the raw position, signal and unit vary. The
// rows show the signal written in thousandths: 7500 in volts gives "7.500", and 1200 in
// milliamperes gives "12.00".
PositionValues analog(std::uint32_t raw, float signal, ReadingUnit unit) {
    PositionValues v;
    v.position = raw;
    v.split = TurnSplit{7, 50};
    v.countsPerTurn = 100;
    v.analogSignal = signal;
    v.unit = unit;
    return v;
}

// line is the expected data line alone, without the header or its newline; name labels a failing
// row.
struct LineRow {
    const char* name;
    TrendSample sample;
    const char* line;
};

TEST(TrendCsv, OneLinePerReadingAfterTheHeader) {
    const LineRow rows[] = {
        {"counts", {1.5, counts(9216, TurnSplit{2, 1024}, 4096)}, "1.500,9216,2,1024,,counts"},
        {"no split", {0.0, counts(500, std::nullopt, 0)}, "0.000,500,,,,counts"},
        {"negative turns", {2.25, counts(5, TurnSplit{-1, 4000}, 4096)}, "2.250,5,-1,4000,,counts"},
        {"volts", {3.125, analog(1500, 7500.0F, ReadingUnit::Volts)}, "3.125,1500,7,50,7.500,V"},
        {"milliamperes",
         {4.0, analog(1000, 1200.0F, ReadingUnit::Milliamperes)},
         "4.000,1000,7,50,12.00,mA"},
        {"analog kind unknown",
         {5.0, analog(1000, 1000.0F, ReadingUnit::Unknown)},
         "5.000,1000,7,50,,"},
        {"failed", {6.5, std::nullopt}, "6.500,,,,,"},
    };
    // Each row is written as its own one-sample export, so any mismatch points to a single
    // reading.
    for (const LineRow& row : rows) {
        std::ostringstream out;
        ASSERT_TRUE(writeTrendCsv(out, {row.sample})) << row.name;
        // Every line ends in "\n", the last one included, and the header comes first exactly once.
        EXPECT_EQ(out.str(), std::string(kCsvHeader) + "\n" + row.line + "\n") << row.name;
    }
}

TEST(TrendCsv, NoReadingsMakeTheHeaderAlone) {
    std::ostringstream out;
    ASSERT_TRUE(writeTrendCsv(out, {}));
    // The header is spelled out here, so the test also fixes the column names and their order.
    EXPECT_EQ(out.str(), "time_s,position,turns,counts,output,unit\n");
}

TEST(TrendCsv, AnExportThatCannotBeMadeLeavesNothingBehind) {
    testing::TempFolder folder;
    const auto kept = folder.path() / "kept.csv";
    testing::writeFile(kept, "earlier");
    const std::deque<TrendSample> samples = {{0.0, counts(1, std::nullopt, 0)}};

    // The folder "missing" does not exist, so the export must fail without creating it.
    EXPECT_FALSE(exportTrendCsv((folder.path() / "missing" / "t.csv").string(), samples));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));

    // kept already holds "earlier"; after success only the new CSV may remain, with nothing of the
    // old text.
    ASSERT_TRUE(exportTrendCsv(kept.string(), samples));
    EXPECT_EQ(testing::contentsOf(kept), std::string(kCsvHeader) + "\n0.000,1,,,,counts\n");
}

}  // namespace
}  // namespace orvo::trend
