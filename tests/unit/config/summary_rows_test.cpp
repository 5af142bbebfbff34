// The configuration summary as data: which parameter, caption and value each family's rows show,
// which rows the family hides, and "?" for what was not read.

#include "config/summary_rows.h"

#include <gtest/gtest.h>

#include "summary_fixture.h"

#include <array>
#include <string>

namespace orvo::config {
namespace {

using model::Family;

using testing::everyValue;

// Every parameter is filled by everyValue, so a "?" in a case can only mean a row the family's
// layout leaves unused; the last check ties rowParameter's one-based row numbers to the zero-based
// rows array.
TEST(SummaryRows, EachFamilyShowsItsFileLinesInOrder) {
    struct Case {
        const char* name;
        Family family;
        std::array<const char*, kSummaryRows> captions;  // nullptr: hidden row
        std::array<const char*, kSummaryRows> values;
        bool timeoutItemShown;
    };
    const Case cases[] = {
        {"SSI",
         Family::Ssi,
         {"TxtBaudRate", "TxtConfigRegister", "TxtSsiClockNumber", "TxtSsiTimeout",
          "TxtInfoPerTurn", "TxtNumberOfTurns", "TxtPresetValue", "TxtDeltaUser", "TxtDeltaPos"},
         {"9600", "32", "25", "2", "8192", "4096", "77", "131072", "7200"},
         true},
        {"analog",
         Family::Analog,
         {"TxtBaudRate", "TxtConfigRegister", "TxtDacControl", "TxtPresetValue", "TxtNumberOfTurns",
          "TxtDeltaUser", nullptr, nullptr, nullptr},
         {"9600", "32", "4101", "77", "4096", "131072", "?", "?", "?"},
         false},
        {"parallel",
         Family::Parallel,
         {"TxtBaudRate", "TxtConfigRegister", "TxtInfoPerTurn", "TxtNumberOfTurns",
          "TxtPresetValue", "TxtDeltaUser", "TxtDeltaPos", "TxtOptions", nullptr},
         {"9600", "32", "8192", "4096", "77", "131072", "7200", "3", "?"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SummaryRows rows = summaryRows(c.family, everyValue());
        for (std::size_t i = 0; i < kSummaryRows; ++i) {
            const SummaryRow& row = rows.rows[i];
            // A hidden row must have an empty caption key, which is why a nullptr caption is
            // compared as an empty string.
            EXPECT_EQ(row.visible, c.captions[i] != nullptr) << "row " << i + 1;
            EXPECT_EQ(row.captionKey, c.captions[i] ? c.captions[i] : "") << "row " << i + 1;
            EXPECT_EQ(row.value, c.values[i]) << "row " << i + 1;
            EXPECT_EQ(rowParameter(c.family, static_cast<int>(i) + 1), row.parameter);
        }
        // Every family gets the same time-out code, yet only the SSI case expects the time-out
        // item to be shown.
        EXPECT_EQ(rows.timeoutItemVisible, c.timeoutItemShown);
    }
}

// Only Configuration is set, and to 0, so row 2 shows "0" in every family, None included: a zero
// is shown as a value, not taken as unread. Every other row and the time-out item show "?".
TEST(SummaryRows, WhatWasNotReadShowsAQuestionMark) {
    model::SummaryValues v;
    v[Parameter::Configuration] = testing::readValue(0);
    for (const Family family : {Family::Ssi, Family::Analog, Family::Parallel, Family::None}) {
        const SummaryRows rows = summaryRows(family, v);
        EXPECT_EQ(rows.rows[1].value, "0");
        for (std::size_t i = 0; i < kSummaryRows; ++i) {
            if (i != 1) {
                EXPECT_EQ(rows.rows[i].value, "?") << "row " << i + 1;
            }
        }
        EXPECT_EQ(rows.timeoutItem, "?");
    }
}

// Codes 0 to 3 name list items; 4, 12 and an unset code give "?". Each code goes in as file text,
// so fileValue makes "12" into 1 * 10 + 2 = 12, one number past the list.
TEST(SummaryRows, TheTimeoutItemNamesTheListItemOfTheCode) {
    const struct {
        std::optional<std::string> code;
        std::string item;
    } cases[] = {
        {"0", "(12\u00B5s)"}, {"1", "(25\u00B5s)"}, {"2", "(64\u00B5s)"}, {"3", "(100\u00B5s)"},
        {"4", "?"},           {"12", "?"},          {std::nullopt, "?"},
    };
    for (const auto& c : cases) {
        model::SummaryValues v;
        if (c.code) {
            v[Parameter::TimeoutCode] = testing::fileValue(*c.code);
        }
        EXPECT_EQ(summaryRows(Family::Ssi, v).timeoutItem, c.item) << c.code.value_or("none");
    }
}

TEST(SummaryRows, RowsOutsideTheSummaryHoldNothing) {
    // Row numbers run from 1 to kSummaryRows, so 0 and kSummaryRows + 1 fall outside; analog row 7
    // is one of the rows its layout leaves unused.
    EXPECT_EQ(rowParameter(Family::Ssi, 0), Parameter::None);
    EXPECT_EQ(rowParameter(Family::Ssi, kSummaryRows + 1), Parameter::None);
    EXPECT_EQ(rowParameter(Family::Analog, 7), Parameter::None);
    // Even with every value filled, Parameter::None holds nothing, so an unused row's parameter
    // never finds a value.
    EXPECT_EQ(everyValue()[Parameter::None], std::nullopt);
}

}  // namespace
}  // namespace orvo::config
