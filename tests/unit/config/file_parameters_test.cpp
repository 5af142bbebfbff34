// The file-parameter table and what is built from it: every row's texts exist, a family's rows
// are found from either side, and the summary hints name texts the window really shows.

#include "config/file_parameters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/summary_rows.h"
#include "summary_fixture.h"
#include "text/catalogue.h"
#include "text/control_texts.h"

namespace orvo::config {
namespace {

using model::Family;
using enum model::FileParameter;

TEST(FileParameters, EveryRowHasItsOwnNameAndACaptionOfTheCatalogue) {
    std::set<std::string_view> names;
    for (const FileParameterRow& row : kFileParameters) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_EQ(parameterNamed(row.name), row.parameter);
        EXPECT_EQ(&fileParameter(row.parameter), &row);
        EXPECT_TRUE(text::catalogueIndex(row.captionKey).has_value());
        // Only the baud rate is shown and never sent.
        EXPECT_EQ(row.writeCommand.has_value(), row.parameter != BaudRate);
    }
    EXPECT_TRUE(fileParameter(None).name.empty());
    EXPECT_EQ(parameterNamed("Baudrate "), None);
}

TEST(FileParameters, AFamilysRowsAreFoundFromEitherSide) {
    for (const model::FamilyProfile& profile : model::kFamilyProfiles) {
        for (int row = 1; row <= kSummaryRows; ++row) {
            const Parameter p = rowParameter(profile.family, row);
            if (p != None) {
                EXPECT_EQ(rowOf(profile.family, p), row) << profile.key;
            }
        }
    }
    EXPECT_EQ(rowOf(Family::Analog, InfoTurn), 0);
    EXPECT_EQ(rowOf(Family::Ssi, None), 0);
    EXPECT_TRUE(mayBeUnused(DeltaUser, Family::Analog));
    EXPECT_FALSE(mayBeUnused(DeltaUser, Family::Ssi));
    EXPECT_FALSE(mayBeUnused(Preset, Family::Analog));
}

// Each line of a hint is a caption and an item of the catalogue, so a list or label renamed in
// the window without its row here would show as an empty line.
TEST(SummaryHints, EveryLineNamesACaptionAndAnItemOfTheCatalogue) {
    for (const model::FamilyProfile& profile : model::kFamilyProfiles) {
        for (const std::uint64_t reg : {0x00u, 0x5Eu, 0xFFu}) {
            model::SummaryValues values;
            values[Configuration] = testing::readValue(reg);
            values[Options] = testing::readValue(reg & 0x03);
            const auto lines = summaryHint(profile.family, Configuration, values);
            std::size_t lists = 0;
            for (const model::FieldListRow& row : profile.registerLists) {
                lists += row.field != model::FieldList::None ? 1 : 0;
            }
            EXPECT_EQ(lines.size(), lists) << profile.key;
            const bool options = hasParameter(profile, Options);
            EXPECT_EQ(summaryHint(profile.family, Options, values).size(), options ? 2u : 0u);
            for (const Parameter p : {Configuration, Options}) {
                for (const HintLine& line : summaryHint(profile.family, p, values)) {
                    EXPECT_TRUE(text::catalogueIndex(line.captionKey).has_value()) << profile.key;
                    // Only an output code the register does not name selects no item.
                    if (!line.itemKey.empty()) {
                        EXPECT_TRUE(text::catalogueIndex(line.itemKey).has_value());
                    }
                }
            }
        }
    }
}

TEST(SummaryHints, NoHintForAValueNotReadOrWithoutLists) {
    model::SummaryValues values = testing::everyValue();
    EXPECT_TRUE(summaryHint(Family::Ssi, NumTurns, values).empty());
    EXPECT_TRUE(summaryHint(Family::None, Configuration, values).empty());
    values[Configuration].reset();
    EXPECT_TRUE(summaryHint(Family::Ssi, Configuration, values).empty());
}

}  // namespace
}  // namespace orvo::config
