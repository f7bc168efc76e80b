// The feedback tracer built from GUI XML through the test builder, fed through the test model's
// data parameters: the compressed history read back run by run, the geometry of the curve, the
// software grid from a component snapshot, the slots and the refusals.
#include "FeedbackTracerFixture.h"
#include "widgets/screens/FeedbackTracerTestAccess.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::FeedbackRun;
using JuceKestavoLib::FeedbackTracer;
using JuceKestavoLib::FeedbackTracerTestAccess;

// Adds nothing to the fixture; it gives the plain tests a suite of their own beside the two
// parameterised ones.
class FeedbackTracerTest : public FeedbackTracerFixture
{
};

// Compares counts exactly and values within 1e-5, because values come out of float arithmetic. A
// fatal failure in here ends this helper only, not the calling test.
void ExpectRuns(const FeedbackTracer& tracer, const std::vector<FeedbackRun>& expected)
{
    const auto& history = FeedbackTracerTestAccess::GetHistory(tracer);
    // The sizes must agree before the loop, which indexes both lists by the expected length.
    ASSERT_EQ(history.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].mCount, expected[i].mCount);
        EXPECT_NEAR(history[i].mValue, expected[i].mValue, 1e-5f);
    }
}

TEST_F(FeedbackTracerTest, ARampBecomesAStartMarkerAndRunsOfEight)
{
    FeedbackTracer& tracer = BuildTracer(R"(feedback-history-size="64")");
    const std::vector<float> ramp = Ramp(20);
    PushFloats(tracer, ramp);
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 20u);
    // A run holds the number of samples it covers and the value of its last one. The zero-count
    // marker gives the starting value, sample 0 stands alone, samples 1 to 8 end at ramp[8], 9 to
    // 16 at ramp[16], and the last three at ramp[19]: 1 + 8 + 8 + 3 = 20.
    ExpectRuns(tracer, {{0, ramp[0]}, {1, ramp[0]}, {8, ramp[8]}, {8, ramp[16]}, {3, ramp[19]}});
    // The -1 means that no constant level has been recorded, as the input was sloped.
    EXPECT_EQ(FeedbackTracerTestAccess::GetLastConstantValue(tracer), -1.0f);
    // One update asks for one redraw, however many runs it creates.
    EXPECT_EQ(FeedbackTracerTestAccess::GetRedrawRequests(tracer), 1u);
}

TEST_F(FeedbackTracerTest, AFlatFullHistoryStopsAskingForRedraws)
{
    FeedbackTracer& tracer = BuildTracer(R"(feedback-history-size="16")");
    const std::vector<float> flat(16, 0.6f);
    // Four updates bring 64 samples into a history of 16, so most of them have to be dropped again
    // while the level stays the same.
    for (int update = 0; update < 4; ++update)
    {
        PushFloats(tracer, flat);
    }
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 16u);
    // Starts at 1 because entry 0 is the start marker. Flat input could be one endless run, but a
    // run stops at eight samples.
    for (size_t i = 1; i < FeedbackTracerTestAccess::GetHistory(tracer).size(); ++i)
    {
        EXPECT_LE(FeedbackTracerTestAccess::GetHistory(tracer)[i].mCount, 8.0f) << i;
    }
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistory(tracer).back().mCount, 8.0f);
    // The trimming keeps the runs' total equal to the history size, with neither a gap nor a
    // surplus.
    EXPECT_EQ(CoveredSamples(tracer), 16.0f);
    EXPECT_FLOAT_EQ(FeedbackTracerTestAccess::GetLastConstantValue(tracer), 0.6f);
    // The count is taken only now, when the history is full and flat. The updates before that did
    // have something new to show.
    const uint64_t asked = FeedbackTracerTestAccess::GetRedrawRequests(tracer);
    for (int update = 0; update < 3; ++update)
    {
        PushFloats(tracer, flat);
    }
    EXPECT_EQ(FeedbackTracerTestAccess::GetRedrawRequests(tracer), asked)
        << "full, flat and unchanged";
    // A different level must wake the drawing up again, with exactly one request for the update.
    PushFloats(tracer, std::vector<float>(16, 0.7f));
    EXPECT_EQ(FeedbackTracerTestAccess::GetRedrawRequests(tracer), asked + 1) << "a new level";

    // A constant input runs in eights from the start.
    FeedbackTracer& fresh = BuildTracer(R"(feedback-history-size="64")");
    PushFloats(fresh, std::vector<float>(64, 0.3f));
    // Unlike the ramp, constant input has no run of one after the marker: 64 samples give the
    // marker and eight runs of eight.
    std::vector<FeedbackRun> eights{{0, 0.3f}};
    eights.insert(eights.end(), 8, FeedbackRun{8, 0.3f});
    ExpectRuns(fresh, eights);
}

// The number of samples pushed into a history that already holds its full 16.
struct TrimCase
{
    size_t mBlock;
};

class FeedbackTracerTrimTest : public FeedbackTracerFixture,
                               public ::testing::WithParamInterface<TrimCase>
{
};

// The second ramp starts at index 16 and so continues the same line. Each expected value then
// follows from a sample's index times the slope, whatever the division into runs.
TEST_P(FeedbackTracerTrimTest, ABlockIntoAFullHistoryDropsTheOldestSamples)
{
    const size_t block = GetParam().mBlock;
    FeedbackTracer& tracer = BuildTracer(R"(feedback-history-size="16")");
    const float slope = 0.01f;
    PushFloats(tracer, Ramp(16, 0.0f, slope));
    ASSERT_EQ(CoveredSamples(tracer), 16.0f);
    PushFloats(tracer, Ramp(block, 0.0f, slope, 16));
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 16u);
    EXPECT_EQ(CoveredSamples(tracer), 16.0f) << "the runs of the dropped samples went";
    // The cut falls after sample block - 1: the start marker holds the line's value there.
    const FeedbackRun& head = FeedbackTracerTestAccess::GetHistory(tracer).front();
    EXPECT_EQ(head.mCount, 0.0f);
    // With a block of 10, samples 0 to 9 go. The marker takes sample 9, which is 0.09, and the
    // newest sample is number 25 with 0.25.
    EXPECT_NEAR(head.mValue, slope * static_cast<float>(block - 1), 1e-5f);
    EXPECT_NEAR(FeedbackTracerTestAccess::GetHistory(tracer).back().mValue,
                slope * static_cast<float>(15 + block), 1e-5f);
}

// The first update leaves runs of 1, 8 and 7. A block of 1 removes just the single sample, 3 and 8
// cut inside the run of eight, and 10 and 15 cut inside the last run. All are smaller than the
// history.
INSTANTIATE_TEST_SUITE_P(Blocks, FeedbackTracerTrimTest,
                         ::testing::Values(TrimCase{1}, TrimCase{3}, TrimCase{8}, TrimCase{10},
                                           TrimCase{15}));

TEST_F(FeedbackTracerTest, TheCutInsideARunLeavesItsStraightLineValue)
{
    FeedbackTracer& tracer = BuildTracer(R"(feedback-history-size="16")");
    PushFloats(tracer, Ramp(16, 0.0f, 0.01f));
    ExpectRuns(tracer, {{0, 0.0f}, {1, 0.0f}, {8, 0.08f}, {7, 0.15f}});
    // The new samples are at 0.5, far off the old line, so they cannot prolong the old run and its
    // shortened rest can be checked by itself.
    PushFloats(tracer, std::vector<float>(10, 0.5f));
    // Ten samples dropped: the marker, the run of one, the run of eight and one sample of the
    // last run; the marker takes that run's value at the cut.
    const auto& history = FeedbackTracerTestAccess::GetHistory(tracer);
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[0].mCount, 0.0f);
    // The last run climbs from 0.08 to 0.15 over seven samples, 0.01 for each. Cutting one off
    // puts the marker at 0.09 and leaves six that still end at 0.15.
    EXPECT_NEAR(history[0].mValue, 0.09f, 1e-6f);
    EXPECT_EQ(history[1].mCount, 6.0f);
    EXPECT_NEAR(history[1].mValue, 0.15f, 1e-6f);
}

TEST_F(FeedbackTracerTest, TheHistorySizeComesFromTheAttributeOrTheParametersBytes)
{
    // The 64 bytes carry only 16 floats per update, so with float data it takes four updates to
    // fill this default history.
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistorySize(BuildTracer("")), 64u)
        << "the length in bytes, floats or not";
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistorySize(
                  BuildTracer(R"(feedback-data-type="byte")", "BYTES")),
              16u);
    EXPECT_EQ(
        FeedbackTracerTestAccess::GetHistorySize(BuildTracer(R"(feedback-history-size="300")")),
        300u);
    // Without a data parameter there is no length to take the size from, and the history has room
    // for nothing.
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistorySize(BuildTracer("", "PLAIN")), 0u)
        << "not a data parameter";
    // An explicit 0 acts like a left-out attribute: the size comes from the parameter's bytes
    // again.
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistorySize(
                  BuildTracer(R"(feedback-data-type="byte" feedback-history-size="0")")),
              64u)
        << "a history size of 0 on 64 bytes";
}

TEST_F(FeedbackTracerTest, BytesAndFloatsBecomeValuesAndPlaces)
{
    FeedbackTracer& tracer = BuildTracer(
        R"(feedback-data-type="byte" line-thickness="4" line-thickness-relative-to-width="0")",
        "BYTES");
    PushBytes(tracer, {255, 255, 255, 255});
    // Bytes are scaled to the range 0 to 1, so the largest byte gives exactly 1.
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistory(tracer).back().mValue, 1.0f);
    const float u = tracer.GetLineWidth();
    EXPECT_EQ(u, 4.0f);
    // The unipolar view shows only 0.5 to 1 and keeps a margin of one line width at both edges: y
    // = u + (value - 0.5) * 2 * (200 - 2u). For 0.75 and u = 4 this is 4 + 0.5 * 192 = 100.
    EXPECT_EQ(tracer.ValueToY(1.0f), 200.0f - u) << "the byte 255 at the top";
    EXPECT_EQ(tracer.ValueToY(0.75f), 100.0f) << "mid height";
    // Values under 0.5 are not clamped. For 0.25 the result is 4 - 96 = -92, outside the
    // component.
    EXPECT_LT(tracer.ValueToY(0.25f), 0.0f) << "below the bottom edge";
    // The lower end of the visible range lies on the margin, not on the edge itself.
    EXPECT_EQ(tracer.ValueToY(0.5f), u);
    // Not yet full: 4 of 16 samples start three quarters across.
    EXPECT_EQ(tracer.GetStartX(), std::floor(12.0f * 500.0f / 16.0f));
    const size_t count = tracer.BuildVertices();
    // BuildVertices returns the number of points in use, one more than the runs. The check is
    // fatal because count - 1 is used as an index below.
    ASSERT_EQ(count, FeedbackTracerTestAccess::GetHistory(tracer).size() + 1);
    EXPECT_FLOAT_EQ(FeedbackTracerTestAccess::GetVertices(tracer)[count - 1].x, 500.0f)
        << "the newest at the right edge";
    EXPECT_EQ(FeedbackTracerTestAccess::GetVertices(tracer)[0].x, 375.0f);
    EXPECT_EQ(FeedbackTracerTestAccess::GetVertices(tracer)[0].y, 200.0f - u);
    // The vector is longer than the returned count, so the count must be used for the curve and
    // not the vector's size.
    EXPECT_EQ(FeedbackTracerTestAccess::GetVertices(tracer).size(),
              count + FeedbackTracer::kVertexPadding);
    // The padding has to be zero after each build; old points left there would be stale
    // coordinates behind the curve.
    for (size_t i = count; i < FeedbackTracerTestAccess::GetVertices(tracer).size(); ++i)
    {
        EXPECT_EQ(FeedbackTracerTestAccess::GetVertices(tracer)[i].x, 0.0f);
        EXPECT_EQ(FeedbackTracerTestAccess::GetVertices(tracer)[i].y, 0.0f);
    }
    // Bipolar spreads the whole range 0 to 1 over the same height, so 0.5 moves from the lower
    // margin to the middle and 0 takes its place there.
    CallTracerSlot<void(int)>(tracer, "SetBipolar", 1);
    EXPECT_EQ(tracer.ValueToY(0.5f), 100.0f) << "bipolar: the middle";
    EXPECT_EQ(tracer.ValueToY(0.0f), u);

    // A thickness relative to the width is a fraction of it: the default is one pixel.
    FeedbackTracer& relative = BuildTracer("");
    // The stored thickness is a fraction of the width here: 1/500 times 500 gives the one pixel
    // checked next. In absolute mode above, the 4 is used as it is.
    EXPECT_FLOAT_EQ(FeedbackTracerTestAccess::GetLineThickness(relative), 1.0f / 500.0f);
    EXPECT_FLOAT_EQ(relative.GetLineWidth(), 1.0f);
}

TEST_F(FeedbackTracerTest, FloatBlocksAreReadAsWholeFiniteFloats)
{
    FeedbackTracer& tracer = BuildTracer("");
    const float values[] = {0.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 0.25f};
    // Two bytes more than the four floats, so the second update below also ends with an incomplete
    // float.
    std::vector<uint8_t> bytes(sizeof(values) + 2, 0xFF);
    std::memcpy(bytes.data(), values, sizeof(values));
    // Ten bytes are two floats of four bytes and a rest of two that is ignored. The samples read
    // are 0.5 and the NaN.
    tracer.SetValueFromData(kFeedback, bytes.data(), 10, true);
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 2u) << "10 bytes hold two floats";
    for (const FeedbackRun& run : FeedbackTracerTestAccess::GetHistory(tracer))
    {
        // The NaN must be stored as 0. Left in, it would spread to the run values and coordinates
        // calculated from it.
        EXPECT_TRUE(run.mValue == 0.5f || run.mValue == 0.0f) << run.mValue;
    }
    tracer.SetValueFromData(kFeedback, bytes.data(), bytes.size(), true);
    // Two samples from the first update and four from the second. The infinity and the NaN still
    // count as samples, so the timing of the curve is kept.
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 6u);
    for (const FeedbackRun& run : FeedbackTracerTestAccess::GetHistory(tracer))
    {
        EXPECT_TRUE(std::isfinite(run.mValue));
    }
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistory(tracer).back().mValue, 0.25f);
}

struct TracerGridCase
{
    uint64_t mCount;
    // The alpha factor of each vertical line 0 .. N.
    float (*mFactor)(uint64_t i);
};

class FeedbackTracerGridTest : public FeedbackTracerFixture,
                               public ::testing::WithParamInterface<TracerGridCase>
{
};

// Checks the same factor twice: in the colour the tracer calculates and in the pixels it paints,
// so an error in either one shows up.
TEST_P(FeedbackTracerGridTest, VerticalLinesTakeTheirAlphaFromTheirPlace)
{
    const TracerGridCase& row = GetParam();
    SCOPED_TRACE(row.mCount);
    // 482 x 202: the lines lie on whole pixels (W' = 480, H' = 200).
    FeedbackTracer& tracer =
        BuildTracer(R"(grid-color="#C8FFFFFF" vertical-grid="4" horizontal-grid=")" +
                        std::to_string(row.mCount) + "\"",
                    "FEEDBACK", 482, 202);
    // A component snapshot uses software painting, so this test needs no window or GL context.
    const juce::Image snapshot = tracer.createComponentSnapshot(tracer.getLocalBounds());
    // The grid colour's own alpha is 0xC8 = 200, so the factors 1, 0.675 and 0.35 become 200, 135
    // and 70.
    const auto alpha = [](float factor)
    { return static_cast<int>(std::min(255.0f, std::round(200.0f * factor))); };
    for (uint64_t i = 0; i <= row.mCount; ++i)
    {
        SCOPED_TRACE(i);
        const float factor = row.mFactor(i);
        EXPECT_EQ(tracer.GridLineColour(i).getAlpha(), alpha(factor));
        const int x = static_cast<int>(i * 480 / row.mCount) + 1;
        EXPECT_EQ(snapshot.getPixelAt(x, 30).getAlpha(), alpha(factor));
        // A line is two pixels wide, but the last one begins at column 481, the final column of
        // the snapshot, and has no neighbour to read.
        if (i < row.mCount)
        {
            EXPECT_EQ(snapshot.getPixelAt(x + 1, 30).getAlpha(), alpha(factor));
            EXPECT_EQ(snapshot.getPixelAt(x + 4, 30).getAlpha(), 0) << "between lines";
        }
    }
    // The horizontal lines of the vertical grid at 0.35; the borders in the last line's colour.
    const int between = static_cast<int>(480 / row.mCount / 2) + 2;
    for (const int y : {51, 101, 151})
    {
        EXPECT_EQ(snapshot.getPixelAt(between, y).getAlpha(), alpha(0.35f)) << y;
    }
    const int last = alpha(row.mFactor(row.mCount));
    EXPECT_EQ(snapshot.getPixelAt(between, 1).getAlpha(), last);
    EXPECT_EQ(snapshot.getPixelAt(between, 2).getAlpha(), last);
    EXPECT_EQ(snapshot.getPixelAt(between, 201).getAlpha(), last);
    EXPECT_EQ(snapshot.getPixelAt(between, 40).getAlpha(), 0);
}

// The strong lines depend on the count: each third for 12, each fourth for 16, each eighth for 32
// and 20. Only 32 has a middle step, 0.675, halfway between 0.35 and 1. With 8 or 1 all lines are
// strong.
INSTANTIATE_TEST_SUITE_P(
    Counts, FeedbackTracerGridTest,
    ::testing::Values(TracerGridCase{12, [](uint64_t i) { return i % 3 == 0 ? 1.0f : 0.35f; }},
                      TracerGridCase{16, [](uint64_t i) { return i % 4 == 0 ? 1.0f : 0.35f; }},
                      TracerGridCase{32, [](uint64_t i)
                                     { return i % 8 == 0 ? 1.0f : (i % 4 == 0 ? 0.675f : 0.35f); }},
                      TracerGridCase{8, [](uint64_t) { return 1.0f; }},
                      TracerGridCase{1, [](uint64_t) { return 1.0f; }},
                      TracerGridCase{20, [](uint64_t i) { return i % 8 == 0 ? 1.0f : 0.35f; }}));

TEST_F(FeedbackTracerTest, AGridCountOfZeroDrawsNoLinesButTheBorders)
{
    FeedbackTracer& tracer = BuildTracer(
        R"(grid-color="#C8FFFFFF" horizontal-grid="0" vertical-grid="0")", "FEEDBACK", 482, 202);
    const juce::Image snapshot = tracer.createComponentSnapshot(tracer.getLocalBounds());
    // Row 100 is read over the full width, because with a count of zero even the lines at the left
    // and right edges must be absent. The check is fatal so that a failure stops at the first
    // column.
    for (int x = 0; x < 482; ++x)
    {
        ASSERT_EQ(snapshot.getPixelAt(x, 100).getAlpha(), 0) << x;
    }
    // The borders do not depend on the counts and keep the grid colour's full alpha of 200.
    EXPECT_EQ(snapshot.getPixelAt(240, 1).getAlpha(), 200);
    EXPECT_EQ(snapshot.getPixelAt(240, 201).getAlpha(), 200);
}

TEST_F(FeedbackTracerTest, HidingEmptiesIgnoresDataAndFadesTheGraduations)
{
    // u = 8: the top graduation covers rows 6 .. 9, the unipolar centre line rows 190 .. 193.
    FeedbackTracer& tracer =
        BuildTracer(R"(graduation-color="#C8FFFFFF" center-color="#C800FF00" grid-color="#00000000"
                       line-thickness="8" line-thickness-relative-to-width="0")");
    PushFloats(tracer, Ramp(8));
    ASSERT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 8u);
    // Takes a new snapshot at each call, so it shows the state after the slot calls made so far.
    // Only the row matters, as these lines run across the width.
    const auto look = [&tracer](int y)
    { return tracer.createComponentSnapshot(tracer.getLocalBounds()).getPixelAt(250, y); };
    EXPECT_EQ(look(7).getAlpha(), 200);
    EXPECT_EQ(look(191).getAlpha(), 200);
    EXPECT_GE(look(191).getGreen(), 250);
    EXPECT_EQ(look(50).getAlpha(), 0);

    CallTracerSlot<void(int)>(tracer, "ShowFeedback", 0);
    EXPECT_FALSE(FeedbackTracerTestAccess::IsShown(tracer));
    // Hiding drops the samples at once instead of keeping them, so the curve starts afresh when it
    // is shown again.
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 0u);
    EXPECT_TRUE(FeedbackTracerTestAccess::GetHistory(tracer).empty());
    PushFloats(tracer, Ramp(8));
    EXPECT_TRUE(FeedbackTracerTestAccess::GetHistory(tracer).empty())
        << "data is ignored while hidden";
    // From the full alpha of 200: 200 * 0.1 = 20 for the graduations and 200 * 0.5 = 100 for the
    // centre line.
    EXPECT_EQ(look(7).getAlpha(), 20) << "graduations x 0.1";
    EXPECT_EQ(look(191).getAlpha(), 100) << "the centre line x 0.5";

    CallTracerSlot<void(int)>(tracer, "ShowFeedback", 1);
    PushFloats(tracer, Ramp(8));
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 8u);
    // Setting the state it already has must not empty the history as a real change does.
    CallTracerSlot<void(int)>(tracer, "ShowFeedback", 1);
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 8u) << "unchanged: nothing happens";

    // Bipolar graduations at 0, 0.25, 0.75 and 1 (Hu = 184): the 0.25 one at rows 144 .. 147,
    // the centre line at rows 98 .. 101.
    CallTracerSlot<void(int)>(tracer, "SetUnipolar", 0);
    EXPECT_TRUE(FeedbackTracerTestAccess::IsBipolar(tracer));
    // The value 0.25 lies at 8 + 0.25 * 184 = 54 from the bottom, which is 146 from the top and
    // falls in the middle of the four rows.
    EXPECT_EQ(look(145).getAlpha(), 200);
    EXPECT_EQ(look(99).getAlpha(), 200);
    EXPECT_GE(look(99).getGreen(), 250);
    CallTracerSlot<void(int)>(tracer, "SetUnipolar", 1);
    EXPECT_FALSE(FeedbackTracerTestAccess::IsBipolar(tracer));
    CallTracerSlot<void(int)>(tracer, "SetBipolar", 1);
    EXPECT_TRUE(FeedbackTracerTestAccess::IsBipolar(tracer));
}

TEST_F(FeedbackTracerTest, TheColourSlotTakesHexadecimalTextOnly)
{
    FeedbackTracer& tracer = BuildTracer("");
    // Opaque red is the default when no colour attribute is given. The slot then takes eight
    // digits with alpha first and no "#", although the attribute is written with one.
    EXPECT_EQ(FeedbackTracerTestAccess::GetFeedbackColour(tracer), juce::Colour(0xFFFF0000u));
    CallTracerSlot<void(const std::string&)>(tracer, "SetFeedbackColor", std::string("ff00ff00"));
    EXPECT_EQ(FeedbackTracerTestAccess::GetFeedbackColour(tracer), juce::Colour(0xFF00FF00u));
    // Cleared after the accepted call, so the count below covers only the refused texts.
    mLog.Clear();
    // The texts cover nothing at all, letters that are no digits, the attribute's "#" form and a
    // leading space, which common number parsers would skip. A refusal must leave the last good
    // colour, here green.
    for (const char* refused : {"", "zz00ff00", "#ff0000ff", " ff0000ff"})
    {
        SCOPED_TRACE(refused);
        CallTracerSlot<void(const std::string&)>(tracer, "SetFeedbackColor", std::string(refused));
        EXPECT_EQ(FeedbackTracerTestAccess::GetFeedbackColour(tracer), juce::Colour(0xFF00FF00u));
    }
    size_t refusals = 0;
    for (const TestSupport::LogLine& line : mLog.Lines())
    {
        refusals += line.mText.find("SetFeedbackColor needs a hexadecimal") != std::string::npos;
    }
    // One message per refused text, so none of them is dropped silently.
    EXPECT_EQ(refusals, 4u);
    // Other names are the component's own slots.
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_TRUE(tracer.GetSlot("SetBackgroundColor", entry));
}

TEST_F(FeedbackTracerTest, ANewParameterAtIndexZeroEmptiesTheHistory)
{
    FeedbackTracer& tracer = BuildTracer("");
    PushFloats(tracer, Ramp(8));
    ASSERT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 8u);
    // The old samples belong to the previous parameter and would be wrong beside the new one's.
    // The signature has to match the registered slot exactly, because boost::any_cast throws on a
    // different function type.
    CallTracerSlot<void(int, int)>(tracer, "SetParamIdForIndex", 0, static_cast<int>(kEmpty));
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(tracer), 0u);
    EXPECT_TRUE(FeedbackTracerTestAccess::GetHistory(tracer).empty());
}

TEST_F(FeedbackTracerTest, AttributesAndTheirRefusals)
{
    FeedbackTracer& tracer = BuildTracer(
        R"(feedback-color="#FF112233" graduation-color="#80FFFFFF" bipolar="1" pretty="0")");
    EXPECT_EQ(FeedbackTracerTestAccess::GetFeedbackColour(tracer), juce::Colour(0xFF112233u));
    EXPECT_EQ(tracer.GridLineColour(0), juce::Colour(0x80FFFFFFu)) << "the graduation colour";
    EXPECT_TRUE(FeedbackTracerTestAccess::IsBipolar(tracer));
    EXPECT_GE(FeedbackTracerTestAccess::GetPhase(tracer), 0.0f);
    EXPECT_LE(FeedbackTracerTestAccess::GetPhase(tracer), 0.99f);
    // The phase is a whole number of hundredths from 0 to 0.99. Hundredths are not exact in
    // binary, so the distance to the nearest whole number is given a small tolerance.
    EXPECT_NEAR(FeedbackTracerTestAccess::GetPhase(tracer) * 100.0f,
                std::round(FeedbackTracerTestAccess::GetPhase(tracer) * 100.0f), 1e-3f);

    // The element is left open, so each case adds its attribute and the closing part.
    const std::string element = R"(<feedbacktracer title="F" x="0" y="0" w="100" h="50" )"
                                R"(param="FEEDBACK" )";
    using ::testing::StartsWith;
    // Only the start of the message is compared, so text that follows the reason does not matter.
    EXPECT_THAT(BuildError(element + R"(feedback-data-type="double"/>)"),
                StartsWith("F: feedback-data-type unknown: double"));
    // The limit belongs to the allowed range: 1048576 builds and one more is refused.
    EXPECT_THAT(BuildError(element + R"(feedback-history-size="1048577"/>)"),
                StartsWith("attribute feedback-history-size too big: 1048577 (max 1048576)"));
    EXPECT_EQ(BuildError(element + R"(feedback-history-size="1048576"/>)"), "");
    EXPECT_THAT(BuildError(element + R"(horizontal-grid="255"/>)"),
                StartsWith("attribute horizontal-grid too big: 255 (max 254)"));
    EXPECT_THAT(BuildError(element + R"(vertical-grid="300"/>)"),
                StartsWith("attribute vertical-grid too big: 300 (max 254)"));
    // Both grid counts are accepted together at their maximum of 254, while 255 is already refused
    // above.
    EXPECT_EQ(BuildError(element + R"(horizontal-grid="254" vertical-grid="254"/>)"), "");
}
} // namespace
} // namespace Kestavo::ScreensTest
