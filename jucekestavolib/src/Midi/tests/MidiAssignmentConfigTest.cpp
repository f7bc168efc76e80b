/*
 * Checks the configuration container by itself, without files or a manager: how keys are built,
 * how ranges are rounded, and which entries give way when a parameter gets another controller.
 * Most tests fill a fresh configuration through the Add and Set calls and read it back through the
 * getters. Some also look at the stored steps or at the reverse map from parameter to controllers,
 * which must stay in agreement with the forward table.
 */
#include "Midi/MidiAssignmentConfig.h"

#include <gtest/gtest.h>
#include <set>

using Kestavo::JuceKestavoLib::ControllerKind;
using Kestavo::JuceKestavoLib::MidiAssignmentConfig;

namespace
{
TEST(MidiAssignmentConfigTest, KeysOfRealControllersAndSlotsNeverCollide)
{
    EXPECT_EQ(MidiAssignmentConfig::CCKey(74, 0), 74);
    // The highest real controller: 129 + 130 x 15 = 2079, the last of the 2080 assignable indices.
    EXPECT_EQ(MidiAssignmentConfig::CCKey(129, 15), 2079);
    EXPECT_FALSE(MidiAssignmentConfig::CCKey(130, 0).has_value());
    EXPECT_FALSE(MidiAssignmentConfig::CCKey(-2, 0).has_value());
    EXPECT_FALSE(MidiAssignmentConfig::CCKey(0, 16).has_value());
    EXPECT_FALSE(MidiAssignmentConfig::RPNKey(16384, 0).has_value());

    // Every accepted (cc, channel), slots included, has a key of its own that decodes back.
    std::set<int32_t> keys;
    // Channel -1 and controller -1 are accepted as placeholders, so the loops start there and
    // cover 17 x 131 = 2227 keys.
    for (int32_t channel = -1; channel < 16; ++channel)
    {
        for (int32_t cc = -1; cc < 130; ++cc)
        {
            const int32_t key = *MidiAssignmentConfig::CCKey(cc, channel);
            // insert reports false for a key already in the set, which is how a collision shows
            // up.
            EXPECT_TRUE(keys.insert(key).second) << cc << " " << channel;
            int32_t decodedCc = 0;
            int32_t decodedChannel = 0;
            MidiAssignmentConfig::DecodeCCKey(key, decodedCc, decodedChannel);
            EXPECT_EQ(decodedCc, cc);
            EXPECT_EQ(decodedChannel, channel);
        }
    }
    // 16383 is the largest 14-bit number, so an overlap between number and channel would show here
    // first.
    for (const int32_t channel : {-1, 0, 15})
    {
        int32_t number = 0;
        int32_t decodedChannel = 0;
        MidiAssignmentConfig::DecodeRPNKey(*MidiAssignmentConfig::RPNKey(16383, channel), number,
                                           decodedChannel);
        EXPECT_EQ(number, 16383);
        EXPECT_EQ(decodedChannel, channel);
    }
}

// With a plain cc + 130 x channel, the empty slot (-1, 1) would get 129, the key of pitch bend on
// channel 0, and the second Add would overwrite the first.
TEST(MidiAssignmentConfigTest, SlotWithoutControllerIsNotThePitchBendOfTheChannelBelow)
{
    MidiAssignmentConfig config;
    config.AddCCAssignment(129, 0, 7, false, false); // pitch bend, channel 0
    config.AddCCAssignment(-1, 1, 8, false, false);  // an empty slot of channel 1
    EXPECT_EQ(config.GetParamIdForCC(129, 0), 7);
    EXPECT_EQ(config.GetParamIdForCC(-1, 1), 8);
}

TEST(MidiAssignmentConfigTest, RangesAreStoredInStepsAndAbsentEntriesHaveDefaults)
{
    MidiAssignmentConfig config;
    // Reading an absent entry yields the full range and parameter -1 instead of failing, so
    // callers need no check beforehand.
    EXPECT_EQ(config.GetCCMin(1, 0), 0.0f);
    EXPECT_EQ(config.GetCCMax(1, 0), 1.0f);
    EXPECT_EQ(config.GetParamIdForCC(1, 0), -1);
    const auto absent = config.GetAssignmentInfo(1, 0);
    EXPECT_FALSE(absent.found);
    EXPECT_EQ(absent.max, 1.0f);

    config.AddCCAssignment(1, 0, 5, false, false);
    config.SetCCMinMax(1, 0, 0.5f, 1.0f);
    // 0.5 x 127 = 63.5 is rounded to step 64, so the value read back is 64/127, slightly above the
    // 0.5 that was set.
    EXPECT_EQ(config.GetCCAssignments().at(1).min, 64);
    EXPECT_FLOAT_EQ(config.GetCCMin(1, 0), 64.0f / 127.0f);
    EXPECT_EQ(config.GetCCMax(1, 0), 1.0f);

    // Values outside 0..1 are clamped, never wrapped around in 8 bits.
    config.SetCCMinMax(1, 0, -0.5f, 3.0f);
    EXPECT_EQ(config.GetCCMin(1, 0), 0.0f);
    EXPECT_EQ(config.GetCCMax(1, 0), 1.0f);

    config.AddRPNAssignment(10, 2, 6, false, true);
    config.SetRPNMinMax(10, 2, 0.25f, 0.75f, true);
    const auto [min, max] = config.GetRPNMinMax(10, 2, true);
    // RPN ranges use 14-bit steps: 0.25 x 16383 = 4095.75 is stored as 4096, and 0.75 x 16383 =
    // 12287.25 as 12287.
    EXPECT_NEAR(min, 4096.0f / 16383.0f, 1e-7f);
    EXPECT_NEAR(max, 12287.0f / 16383.0f, 1e-7f);
    // The same number and channel in the RPN table still has the default range, as the entry was
    // added to the NRPN table only.
    EXPECT_EQ(config.GetRPNMinMax(10, 2, false), (std::pair<float, float>{0.0f, 1.0f}));
}

// One way to mark the first controller of a parameter, and what must be left of it once a second
// controller takes that parameter.
struct ExclusivityCase
{
    const char* name;
    bool firstNonExclusive;
    bool firstEditable;
    bool firstKept;
    // Parameter id read from the first controller afterwards; -1 means it no longer drives one.
    int32_t firstParamAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ExclusivityCase& row, std::ostream* out)
{
    *out << row.name;
}

class MidiAssignmentExclusivityTest : public ::testing::TestWithParam<ExclusivityCase>
{
};

TEST_P(MidiAssignmentExclusivityTest, SecondControllerOfAParameter)
{
    const ExclusivityCase& row = GetParam();
    MidiAssignmentConfig config;
    config.AddCCAssignment(10, 0, 42, false, false);
    // The flags have to be set before the second Add, since that call decides the fate of
    // controller 10.
    config.SetCCNonExclusive(10, 0, row.firstNonExclusive);
    config.SetCCEditable(10, 0, row.firstEditable);
    config.AddCCAssignment(11, 0, 42, false, false);

    EXPECT_EQ(config.GetParamIdForCC(11, 0), 42);
    EXPECT_EQ(config.HasCCAssignment(10, 0), row.firstKept);
    EXPECT_EQ(config.GetParamIdForCC(10, 0), row.firstParamAfter);
    // Controller 11 accounts for one reverse reference; the second exists only while controller 10
    // still drives parameter 42.
    EXPECT_EQ(config.GetControllersByParam().count(42), row.firstParamAfter == 42 ? 2u : 1u);
}

// An editable slot is part of a keyboard layout, so it keeps its entry and loses just its
// parameter, whereas a plain entry is removed altogether.
const ExclusivityCase kExclusivityCases[] = {
    {"exclusive", false, false, false, -1},
    {"nonExclusive", true, false, true, 42},
    {"editableSlotStays", false, true, true, -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, MidiAssignmentExclusivityTest,
                         ::testing::ValuesIn(kExclusivityCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(MidiAssignmentConfigTest, IgnoredEntriesAndSlotReferencesSurvive)
{
    MidiAssignmentConfig config;
    config.AddCCAssignment(20, 0, 1, true, false);
    // The entry was added with its fourth argument true, which makes it outlast the removal.
    config.RemoveCCAssignment(20, 0);
    EXPECT_EQ(config.GetParamIdForCC(20, 0), 1);

    // A reference without a controller is left alone while the parameter takes a controller.
    config.AddCCAssignment(-1, 3, 9, false, false);
    config.AddCCAssignment(21, 3, 9, false, false);
    EXPECT_EQ(config.GetParamIdForCC(-1, 3), 9);
    EXPECT_EQ(config.GetControllersByParam().count(9), 2u);

    // Taking a controller away from its parameter removes the reverse reference too.
    config.AddCCAssignment(21, 3, 10, false, false);
    // Parameter 9 had two references, the placeholder and controller 21; moving the controller to
    // parameter 10 leaves the placeholder alone.
    EXPECT_EQ(config.GetControllersByParam().count(9), 1u);
    EXPECT_EQ(config.GetControllersByParam().find(10)->second.kind, ControllerKind::CC);
}

TEST(MidiAssignmentConfigTest, CopiesShareNothing)
{
    MidiAssignmentConfig source;
    source.SetName("Source");
    source.AddCCAssignment(7, 0, 3, false, false);
    MidiAssignmentConfig copy = source;
    copy.AddCCAssignment(7, 0, 4, false, false);
    copy.SetName("Copy");
    EXPECT_EQ(source.GetParamIdForCC(7, 0), 3);
    EXPECT_EQ(source.GetName(), "Source");
    // The reverse map must be copied as deeply as the forward table, or the copy's parameter 4
    // would appear here.
    EXPECT_EQ(source.GetControllersByParam().count(4), 0u);
}

TEST(MidiAssignmentConfigTest, NamesAreCutWithoutSplittingACharacter)
{
    // The limit of 127 counts bytes, not characters.
    EXPECT_EQ(MidiAssignmentConfig::CutName(std::string(200, 'a')).size(), 127u);
    // 126 ASCII bytes then a two-byte character: the character does not fit and is dropped.
    const std::string name = std::string(126, 'a') + "\xc3\xa9" + "b";
    // The accented character would take bytes 127 and 128; cutting at 127 would leave half of it
    // and invalid UTF-8.
    EXPECT_EQ(MidiAssignmentConfig::CutName(name), std::string(126, 'a'));
}

// Stored controller 1 and RPN 100 are editable and take the edited values; controller 2 is not and
// keeps parameter 5 although the edits give it 34.
TEST(MidiAssignmentConfigTest, MergeRefreshesOnlyEditableSlots)
{
    MidiAssignmentConfig stored;
    stored.AddCCAssignment(1, 0, -1, false, false);
    stored.SetCCEditable(1, 0, true);
    stored.SetCCTakeover(1, 0, 4);
    stored.AddCCAssignment(2, 0, 5, false, false);
    stored.AddRPNAssignment(100, 0, -1, false, false);
    stored.SetRPNEditable(100, 0, true, false);

    MidiAssignmentConfig edits;
    edits.AddCCAssignment(1, 0, 33, false, false);
    edits.SetCCMinMax(1, 0, 0.5f, 1.0f);
    edits.SetCCRelative(1, 0, 1);
    edits.AddCCAssignment(2, 0, 34, false, false);
    edits.AddRPNAssignment(100, 0, 35, false, false);

    stored.MergeEditableValuesFrom(edits);
    EXPECT_EQ(stored.GetParamIdForCC(1, 0), 33);
    EXPECT_TRUE(stored.IsCCRelative(1, 0));
    EXPECT_EQ(stored.GetCCAssignments().at(1).min, 64);
    // The edits set no takeover mode, and the stored mode 4 survives the merge.
    EXPECT_EQ(stored.GetCCAssignments().at(1).takeover, 4);
    EXPECT_EQ(stored.GetParamIdForCC(2, 0), 5);
    int32_t paramId = 0;
    ASSERT_TRUE(stored.GetParamIdForRPN(100, 0, paramId));
    EXPECT_EQ(paramId, 35);
}
} // namespace
