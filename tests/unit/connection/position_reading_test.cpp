// A polling reading as numbers: the same decoding, split and analog conversion the position strip
// shows, with the turns and their fraction and the output value in its unit.

#include "connection/position_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvo::connection {
namespace {

EncoderState ssiState(std::uint32_t infoTurn) {
    EncoderState state;
    state.family = Family::Ssi;
    state.configuration.outputCode = OutputCode::Binary;
    state.resolution.infoTurn = infoTurn;
    return state;
}

EncoderState analogState(AnalogKind kind, int range, std::uint64_t totalCounts,
                         std::uint32_t infoTurn) {
    EncoderState state;
    state.family = Family::Analog;
    state.analog.kind = kind;
    state.analog.range = range;
    state.resolution.totalCounts = totalCounts;
    state.resolution.infoTurn = infoTurn;
    return state;
}

struct ValuesRow {
    std::string name;
    EncoderState state;
    std::uint32_t raw;
    std::uint32_t position;
    std::optional<TurnSplit> split;
    std::optional<double> turns;
    std::optional<double> value;
    ReadingUnit unit;
};

TEST(PositionValues, FollowTheStripsDecodingSplitAndConversion) {
    EncoderState gray = ssiState(4096);
    gray.configuration.outputCode = OutputCode::Gray;
    EncoderState offset = ssiState(4096);
    offset.configuration.offset = true;
    offset.resolution.presetValue = 1024;
    const ValuesRow rows[] = {
        {"binary counts", ssiState(4096), 9216, 9216, TurnSplit{2, 1024}, 2.25, 9216.0,
         ReadingUnit::Counts},
        // Gray 0b1100 is binary 0b1000.
        {"gray decoded", gray, 12, 8, TurnSplit{0, 8}, 8.0 / 4096, 8.0, ReadingUnit::Counts},
        // The offset shifts the split, not the position.
        {"offset split", offset, 9216, 9216, TurnSplit{2, 0}, 2.0, 9216.0, ReadingUnit::Counts},
        {"no counts per turn", ssiState(0), 500, 500, std::nullopt, std::nullopt, 500.0,
         ReadingUnit::Counts},
        // 0-10 V over 2 x 1000 half counts: 1500 is 7.5 V; a turn spans 2 x 100 half counts,
        // and the counts within it are whole counts.
        {"volts", analogState(AnalogKind::Voltage, 1, 1000, 100), 1500, 1500, TurnSplit{7, 50}, 7.5,
         7.5, ReadingUnit::Volts},
        // 4-20 mA: 1000 of 2000 is 12 mA.
        {"milliamperes", analogState(AnalogKind::Current, 0, 1000, 100), 1000, 1000,
         TurnSplit{5, 0}, 5.0, 12.0, ReadingUnit::Milliamperes},
        {"analog kind unknown", analogState(AnalogKind::Unknown, -1, 1000, 100), 1000, 1000,
         TurnSplit{5, 0}, 5.0, std::nullopt, ReadingUnit::Unknown},
        {"analog with no span", analogState(AnalogKind::Voltage, 1, 0, 100), 1000, 1000,
         TurnSplit{5, 0}, 5.0, std::nullopt, ReadingUnit::Volts},
    };
    for (const ValuesRow& row : rows) {
        SCOPED_TRACE(row.name);
        const PositionValues v = positionValues(row.raw, row.state);
        EXPECT_EQ(v.position, row.position);
        EXPECT_EQ(v.split, row.split);
        EXPECT_EQ(v.unit, row.unit);
        ASSERT_EQ(v.turns().has_value(), row.turns.has_value());
        if (row.turns) {
            EXPECT_DOUBLE_EQ(*v.turns(), *row.turns);
        }
        ASSERT_EQ(v.value().has_value(), row.value.has_value());
        if (row.value) {
            EXPECT_NEAR(*v.value(), *row.value, 1e-6);
        }
    }
}

}  // namespace
}  // namespace orvo::connection
