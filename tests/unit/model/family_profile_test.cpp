/*
 * Checks the family profile table as data. Each of the three families must have exactly one row,
 * and Family::None must have a blank fallback row. Within the table, the output-type bits, key,
 * file name, caption and configuration panel of every row must be distinct, and the catalogue
 * texts each row names must resolve. Each row's summary layout must start with the baud rate and
 * configuration and list every parameter at most once, with unused rows last. The lookups are also
 * checked in static_asserts, so they must stay usable in constant expressions.
 */
#include "model/family_profile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "link/commands.h"
#include "text/catalogue.h"

namespace orvo::model {
namespace {

// The families a row is expected for; Family::None is left out because it gets a fallback row from
// profileOf, not an entry in kFamilyProfiles.
constexpr Family kEveryFamily[] = {Family::Ssi, Family::Analog, Family::Parallel};

// The lookups are usable where a constant is needed.
static_assert(profileOf(Family::Parallel).transmittedBits.fixedWidth == 28);
static_assert(profileOfOutputType(0x83).family == Family::Ssi);

TEST(FamilyProfile, EveryFamilyHasOneRowAndEveryRowAFamily) {
    // Equal sizes together with the duplicate check below mean the table holds one row per family
    // and no other row.
    EXPECT_EQ(kFamilyProfiles.size(), std::size(kEveryFamily));
    for (const Family family : kEveryFamily) {
        EXPECT_EQ(profileOf(family).family, family) << static_cast<int>(family);
    }
    std::set<Family> seen;
    for (const FamilyProfile& profile : kFamilyProfiles) {
        EXPECT_NE(profile.family, Family::None);
        EXPECT_TRUE(seen.insert(profile.family).second) << profile.key;
    }
}

TEST(FamilyProfile, NoTwoFamiliesShareBitsNamesOrPage) {
    std::set<std::uint8_t> bits;
    std::set<std::string_view> keys, fileNames, captions, panels;
    for (const FamilyProfile& p : kFamilyProfiles) {
        SCOPED_TRACE(std::string(p.key));
        EXPECT_TRUE(bits.insert(p.outputType).second);
        EXPECT_TRUE(keys.insert(p.key).second);
        EXPECT_TRUE(fileNames.insert(p.fileName).second);
        EXPECT_TRUE(captions.insert(p.captionKey).second);
        EXPECT_TRUE(panels.insert(p.configurationPanel).second);
        for (std::string_view name : {p.key, p.fileName, p.captionKey, p.configurationPanel}) {
            EXPECT_FALSE(name.empty());
        }
    }
}

TEST(FamilyProfile, EveryOutputTypeByteFindsTheFamilyOfItsHighNibble) {
    // The bits the encoder answers with, as the command table names them.
    EXPECT_EQ(profileOf(Family::Ssi).outputType, link::output_type::kSsi);
    EXPECT_EQ(profileOf(Family::Analog).outputType, link::output_type::kAnalog);
    EXPECT_EQ(profileOf(Family::Parallel).outputType, link::output_type::kParallel);
    // All 256 bytes are tried: any byte that resolves to a family must equal that family's
    // outputType once masked, so bits outside kOutputTypeFamilyMask never decide the family.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const auto outputType = static_cast<std::uint8_t>(byte);
        const FamilyProfile& found = profileOfOutputType(outputType);
        if (found.family != Family::None) {
            EXPECT_EQ(found.outputType, outputType & kOutputTypeFamilyMask) << byte;
        }
    }
    for (const FamilyProfile& p : kFamilyProfiles) {
        // A row's own outputType may carry no bits outside the mask; then OR-ing in 0x0F must
        // still find the same family.
        EXPECT_EQ(p.outputType & ~kOutputTypeFamilyMask, 0) << p.key;
        EXPECT_EQ(profileOfOutputType(p.outputType | 0x0F).family, p.family) << p.key;
    }
    // These bytes match no family's bits and must fall to the None row.
    for (const std::uint8_t unknown : {0x00, 0x40, 0xA0, 0xF0}) {
        EXPECT_EQ(profileOfOutputType(unknown).family, Family::None) << int(unknown);
    }
}

TEST(FamilyProfile, NamesRoundTripAndOnlyExactly) {
    for (const FamilyProfile& p : kFamilyProfiles) {
        EXPECT_EQ(profileOfKey(p.key).family, p.family) << p.key;
    }
    // Key lookup is exact: a different case, a trailing space, an empty text or another word all
    // miss.
    for (const std::string_view other : {"", "SSI", "ssi ", "Analog", "none", "serial"}) {
        EXPECT_EQ(profileOfKey(other).family, Family::None) << other;
    }
}

TEST(FamilyProfile, NoFamilyIsASafeRowOfNothing) {
    // The out-of-range value 99 must get the same blank row as Family::None.
    for (const Family none : {Family::None, static_cast<Family>(99)}) {
        const FamilyProfile& p = profileOf(none);
        EXPECT_EQ(p.family, Family::None);
        EXPECT_TRUE(p.key.empty());
        EXPECT_TRUE(p.fileName.empty());
        EXPECT_TRUE(p.captionKey.empty());
        EXPECT_TRUE(p.productId.empty());
        EXPECT_TRUE(p.configurationPanel.empty());
        // Before a family is known the summary keeps the two values every family has.
        EXPECT_EQ(p.summaryRows[0], FileParameter::BaudRate);
        EXPECT_EQ(p.summaryRows[1], FileParameter::Configuration);
        // The None row lists no InfoTurn, so hasParameter answers false for it.
        EXPECT_FALSE(hasParameter(p, FileParameter::InfoTurn));
    }
}

TEST(FamilyProfile, EachFileLayoutStartsAlikeAndHoldsEveryParameterOnce) {
    for (const FamilyProfile& p : kFamilyProfiles) {
        SCOPED_TRACE(std::string(p.key));
        EXPECT_EQ(p.summaryRows[0], FileParameter::BaudRate);
        EXPECT_EQ(p.summaryRows[1], FileParameter::Configuration);
        std::set<FileParameter> seen;
        // ended is set at the first None and stays set, so any parameter after it fails; with
        // seen, this means each layout is a run of distinct parameters followed only by unused
        // rows.
        bool ended = false;
        for (const FileParameter row : p.summaryRows) {
            if (row == FileParameter::None) {
                // The unused rows come last.
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "a parameter after an unused row";
            EXPECT_TRUE(seen.insert(row).second) << static_cast<int>(row);
        }
    }
}

TEST(FamilyProfile, TextsTheTableNamesAreInTheCatalogue) {
    for (const FamilyProfile& p : kFamilyProfiles) {
        EXPECT_TRUE(text::catalogueIndex(p.captionKey).has_value()) << p.captionKey;
        EXPECT_TRUE(text::catalogueIndex(p.transmittedBits.tooFewKey).has_value()) << p.key;
        // Either the clock count bounds the output or a fixed width that a word can carry.
        const TransmittedBits& bits = p.transmittedBits;
        // A fixed width must be 1 to 32 bits unless the width follows the clock count; the
        // Parallel width of 28 checked by the static_assert meets this.
        EXPECT_TRUE(bits.followClockCount || (bits.fixedWidth > 0 && bits.fixedWidth <= 32))
            << p.key;
        // Every family, not only those that read counts per turn, must carry a positive default.
        EXPECT_GT(p.defaultCountsPerTurn, 0u) << p.key;
    }
}

}  // namespace
}  // namespace orvo::model
