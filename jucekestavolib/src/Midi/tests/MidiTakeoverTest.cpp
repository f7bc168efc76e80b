/*
 * Tables of controller movements are fed to the takeover logic, and both the decision to send and
 * the resulting value are checked. MidiTakeover::Apply is tested on sequences, where the state
 * carries over from step to step and the parameter follows what was sent. ApplyIncomingValue is
 * tested on single messages with a fresh state, covering range scaling, relative movement and the
 * only-if-changed rule. In both calls the last argument goes in as the parameter's current value
 * and comes out as the new one.
 */
#include "Midi/MidiTakeover.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// Marks a step that must send nothing; it cannot clash with a real value, since those lie between
// 0 and 1.
constexpr float kNotSent = -1.0f;

// The vectors incoming and sent run in parallel, one entry per controller message, and must have
// equal length.
struct TakeoverCase
{
    const char* name;
    int32_t mode;
    int32_t globalMode;
    float storedValue;
    std::vector<float> incoming;
    std::vector<float> sent;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TakeoverCase. Without it, a failing row would be printed as raw bytes.
void PrintTo(const TakeoverCase& row, std::ostream* out)
{
    *out << row.name;
}

class MidiTakeoverModeTest : public ::testing::TestWithParam<TakeoverCase>
{
};

TEST_P(MidiTakeoverModeTest, SentValuesFollowTheMode)
{
    const TakeoverCase& row = GetParam();
    // One state serves the whole row, because modes such as Hook compare a message with the one
    // before it.
    TakeoverState state;
    float parameter = row.storedValue;
    ASSERT_EQ(row.incoming.size(), row.sent.size());
    for (size_t i = 0; i < row.incoming.size(); ++i)
    {
        float value = parameter;
        const bool sent =
            MidiTakeover::Apply(state, row.mode, row.globalMode, row.incoming[i], value);
        if (row.sent[i] == kNotSent)
        {
            EXPECT_FALSE(sent) << "step " << i;
            // A refused message must leave the value exactly as it was, hence the comparison
            // without tolerance.
            EXPECT_EQ(value, parameter) << "step " << i;
            continue;
        }
        ASSERT_TRUE(sent) << "step " << i;
        EXPECT_NEAR(value, row.sent[i], 1e-5f) << "step " << i;
        // The parameter takes the value sent, so the next step starts from there; after a refused
        // step it stays where it was.
        parameter = value;
    }
}

const TakeoverCase kTakeoverCases[] = {
    {"none", kTakeoverNone, kTakeoverHook, 0.5f, {0.2f, 0.9f}, {0.2f, 0.9f}},
    {"knob", kTakeoverKnob, kTakeoverHook, 0.5f, {0.2f, 0.9f}, {0.2f, 0.9f}},
    {"hookCrossesFromBelow",
     kTakeoverHook,
     kTakeoverNone,
     0.5f,
     {0.2f, 0.3f, 0.6f, 0.7f},
     {kNotSent, kNotSent, 0.6f, 0.7f}},
    {"hookCrossesFromAbove",
     kTakeoverHook,
     kTakeoverNone,
     0.5f,
     {0.9f, 0.8f, 0.4f},
     {kNotSent, kNotSent, 0.4f}},
    {"hookPicksUpWithinAStep", kTakeoverHook, kTakeoverNone, 0.5f, {0.505f}, {0.505f}},
    {"hookHardwareDidNotMove",
     kTakeoverHook,
     kTakeoverNone,
     0.5f,
     {0.2f, 0.2f},
     {kNotSent, kNotSent}},
    {"globalIsTheManagersMode",
     kTakeoverGlobal,
     kTakeoverHook,
     0.5f,
     {0.2f, 0.3f, 0.6f},
     {kNotSent, kNotSent, 0.6f}},
    {"scaleConverges",
     kTakeoverScale,
     kTakeoverNone,
     0.8f,
     {0.2f, 0.3f},
     {kNotSent, 0.8f + 0.1f * 0.2f / 0.7f * 0.8f}},
    // Far more room for the parameter than for the hardware: a big step, which meets it.
    {"scaleCatchesTheHardware",
     kTakeoverScale,
     kTakeoverNone,
     0.5f,
     {0.9f, 0.95f},
     {kNotSent, 0.95f}},
    {"legacyRelative",
     kTakeoverLegacyRelative,
     kTakeoverNone,
     0.3f,
     {1.0f / 127.0f, 1.0f, 64.0f / 127.0f},
     {65.0f / 127.0f, 1.0f / 127.0f, 64.0f / 127.0f}},
    {"unknownModeNeverSends", 9, kTakeoverNone, 0.5f, {0.2f, 0.9f}, {kNotSent, kNotSent}},
};

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, MidiTakeoverModeTest, ::testing::ValuesIn(kTakeoverCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(MidiTakeoverTest, PickUpIsLostWhenTheParameterMovesElsewhere)
{
    TakeoverState state;
    float value = 0.5f;
    ASSERT_TRUE(MidiTakeover::Apply(state, kTakeoverHook, kTakeoverNone, 0.5f, value));
    EXPECT_EQ(state.pickedUp, 1);
    // The parameter still holds the value sent last, so the pick-up stays valid and 0.6 passes.
    value = 0.5f;
    ASSERT_TRUE(MidiTakeover::Apply(state, kTakeoverHook, kTakeoverNone, 0.6f, value));
    EXPECT_EQ(value, 0.6f);

    value = 0.2f; // moved with the mouse
    // The parameter is now at 0.2, not at the 0.6 sent last, and moving from 0.6 to 0.65 does not
    // cross it, so the knob has to pick it up again.
    EXPECT_FALSE(MidiTakeover::Apply(state, kTakeoverHook, kTakeoverNone, 0.65f, value));
    EXPECT_EQ(value, 0.2f);
    EXPECT_EQ(state.pickedUp, 0);
}

// The field expected is the value after the call; in rows that send nothing it equals current.
struct IncomingCase
{
    const char* name;
    MidiAssignmentInfo info;
    float current;
    float x;
    bool checkOnlyIfChanged;
    bool sent;
    float expected;
};

void PrintTo(const IncomingCase& row, std::ostream* out)
{
    *out << row.name;
}

class MidiIncomingValueTest : public ::testing::TestWithParam<IncomingCase>
{
};

TEST_P(MidiIncomingValueTest, Rule)
{
    const IncomingCase& row = GetParam();
    TakeoverState state;
    float value = row.current;
    EXPECT_EQ(MidiTakeover::ApplyIncomingValue(state, row.info, kTakeoverNone, row.x,
                                               row.checkOnlyIfChanged, value),
              row.sent);
    EXPECT_NEAR(value, row.expected, 1e-6f);
}

// Setting found and a parameter id makes the result look like a successful lookup, so a row only
// varies the fields that shape the value.
MidiAssignmentInfo Info(float min, float max, int32_t takeover, bool relative,
                        bool onlyIfChanged = false)
{
    MidiAssignmentInfo info;
    info.paramId = 1;
    info.found = true;
    info.min = min;
    info.max = max;
    info.takeover = takeover;
    info.relative = relative;
    info.onlyIfChanged = onlyIfChanged;
    return info;
}

// The range row maps 0.5 into 0.25 to 0.75: 0.25 + 0.5 * 0.5 = 0.5. In relative mode 64 is the
// centre, so 65 adds 1/127, 63 subtracts it, and 64 is sent without a change; 127 at the top stays
// at 1. Only-if-changed holds back an equal value only when the caller also asks for the check. An
// input of 1.5 is refused, not limited to 1.
const IncomingCase kIncomingCases[] = {
    {"rangeScalesTheValue", Info(0.25f, 0.75f, kTakeoverNone, false), 0.0f, 0.5f, false, true,
     0.5f},
    {"relativeUp", Info(0, 1, kTakeoverNone, true), 0.5f, 65.0f / 127.0f, false, true,
     0.5f + 1.0f / 127.0f},
    {"relativeDown", Info(0, 1, kTakeoverNone, true), 0.5f, 63.0f / 127.0f, false, true,
     0.5f - 1.0f / 127.0f},
    {"relativeCentreKeeps", Info(0, 1, kTakeoverNone, true), 0.5f, 64.0f / 127.0f, false, true,
     0.5f},
    {"relativeStaysInRange", Info(0, 1, kTakeoverNone, true), 1.0f, 1.0f, false, true, 1.0f},
    {"legacyRelativeSetsItsValue", Info(0, 1, kTakeoverLegacyRelative, false), 0.1f, 1.0f / 127.0f,
     false, true, 65.0f / 127.0f},
    {"onlyIfChangedOnTheEditControllerRoad", Info(0, 1, kTakeoverNone, false, true), 0.5f, 0.5f,
     true, false, 0.5f},
    {"onlyIfChangedIgnoredOnTheAudioRoad", Info(0, 1, kTakeoverNone, false, true), 0.5f, 0.5f,
     false, true, 0.5f},
    {"valueOutsideMidiRangeRefused", Info(0, 1, kTakeoverNone, false), 0.5f, 1.5f, false, false,
     0.5f},
};

INSTANTIATE_TEST_SUITE_P(Rows, MidiIncomingValueTest, ::testing::ValuesIn(kIncomingCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });
} // namespace
