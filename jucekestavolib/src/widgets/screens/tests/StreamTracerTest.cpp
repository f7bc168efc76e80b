// The stream tracers built from GUI XML through the test builder, fed through real feedback
// streams: histories, pulls in whole columns, column values, the software grid, the envelope
// follower's threshold and the circular bands' geometry. The OpenGL frames are in
// StreamTracerGLTest.cpp.
#include "StreamTracerFixture.h"
#include "widgets/screens/StreamFeedbackTracerTestAccess.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::CircularBandsViewer;
using JuceKestavoLib::EnvFollowerVisualizer;
using JuceKestavoLib::StreamFeedbackTracer;
using JuceKestavoLib::StreamFeedbackTracerTestAccess;

// Adds nothing to the fixture. GoogleTest names a suite after its fixture class, so the plain
// tests get one of their own, while the value, grid and refusal cases need classes that also carry
// a parameter.
class StreamTracerTest : public StreamTracerFixture
{
};

// Pins the sizing rule: a history holds seconds shown times sample rate, here 3 x 48000 = 144000
// samples. It is full from the start, so code that reads it by column never has to deal with a
// partly filled buffer.
TEST_F(StreamTracerTest, HistoriesHoldTheSecondsShownAtTheStreamRateFilledWithTheDefault)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(600,
                    R"(nb-seconds-shown="3" nb-audio-streams="1" nb-val-streams="1" )"
                    R"(AudioStream0-default="0.25" ValStream0-default="-0.5")",
                    Entry("AudioStream0", "STREAM") + Entry("ValStream0", "STREAM2"));
    ASSERT_EQ(StreamFeedbackTracerTestAccess::GetRate(tracer), 48000.0f);
    for (size_t s = 0; s < 2; ++s)
    {
        const auto& history = StreamFeedbackTracerTestAccess::GetStream(tracer, s).mHistory;
        ASSERT_EQ(history.capacity(), 144000u);
        ASSERT_TRUE(history.full());
        // Stream 0 is the audio stream and stream 1 the value stream. Two different defaults show
        // that each history is filled from its own attribute.
        const float expected = s == 0 ? 0.25f : -0.5f;
        EXPECT_TRUE(std::all_of(history.begin(), history.end(),
                                [expected](float v) { return v == expected; }))
            << s;
    }
    // A new rate rebuilds them at the next poll; a rate of 0 leaves them as they are.
    mStreams[0].SetSampleRate(96000.0f);
    mStreams[1].SetSampleRate(96000.0f);
    // The timer callback is called directly, so the poll happens here and now and the test needs
    // no running message loop. The new capacity is 3 x 96000 = 288000.
    tracer.timerCallback();
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetRate(tracer), 96000.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory.capacity(), 288000u);
    // Sizing by a rate of 0 would give histories without any samples, so such a call must change
    // neither the stored rate nor the capacity.
    tracer.RebuildHistories(0.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetRate(tracer), 96000.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mHistory.capacity(), 288000u);
}

// The tracer keeps one rate for all its streams. With one second shown, the history of the stream
// without a rate is 1 x 48000 samples long, sized by the tracer's rate and not by its own.
TEST_F(StreamTracerTest, AStreamWithoutARateKeepsTheHistoriesItHas)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(600, R"(nb-seconds-shown="1" nb-val-streams="2")",
                    Entry("ValStream0", "STREAM") + Entry("ValStream1", "NORATE"));
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetRate(tracer), 48000.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mHistory.capacity(), 48000u);
}

// A pull moves only whole columns, and the same number for each stream, so the histories stay
// aligned in time. Samples that do not fill a column remain in the feedback stream for the next
// pull.
TEST_F(StreamTracerTest, APullTakesWholeColumnsAndTheSlowestStreamDecides)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(600, R"(nb-seconds-shown="3" nb-audio-streams="2")",
                    Entry("AudioStream0", "STREAM") + Entry("AudioStream1", "STREAM2"));
    // 3 s x 48000 = 144000 samples over 600 columns make 240 samples a column. The counts further
    // down all build on this number.
    ASSERT_EQ(StreamFeedbackTracerTestAccess::GetSamplesPerColumn(tracer), 240u);
    // Working out the geometry uses up the pending columns. Starting from 0 makes the later counts
    // come from the pulls alone.
    tracer.UpdateColumnGeometry();
    ASSERT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 0u);

    // 1000 samples hold four whole columns of 240, that is 960, and leave 40 behind.
    Push(tracer, mStreams[0], Constant(0.5f, 1000));
    Push(tracer, mStreams[1], Constant(0.5f, 1000));
    ASSERT_TRUE(tracer.Pull());
    EXPECT_EQ(mStreams[0].GetAvailable(), 40u) << "960 consumed";
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 4u);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory.back(), 0.5f);
    // New samples enter at the back, so the 960 just pulled start at index 144000 - 960. The
    // sample before them is still the default of 0, which shows that nothing beyond the whole
    // columns was written.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory[144000 - 960], 0.5f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory[144000 - 961], 0.0f);

    // 1040 against 540: both streams give 480.
    Push(tracer, mStreams[0], Constant(0.5f, 1000));
    Push(tracer, mStreams[1], Constant(0.5f, 500));
    // The shorter stream has 540 samples, enough for two columns of 240, although the other could
    // give four. Both lose 480, leaving 1040 - 480 = 560 and 540 - 480 = 60.
    ASSERT_TRUE(tracer.Pull());
    EXPECT_EQ(mStreams[0].GetAvailable(), 560u);
    EXPECT_EQ(mStreams[1].GetAvailable(), 60u);
    // No geometry update ran between the pulls, so their columns add up: 4 + 2 = 6.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 6u);
}

TEST_F(StreamTracerTest, AVanishedStreamStopsThePullsAndTheHistoriesKeepWhatTheyHold)
{
    StreamFeedbackTracer& tracer = BuildTracer(100, R"(nb-seconds-shown="0.1" nb-val-streams="1")",
                                               Entry("ValStream0", "STREAM"));
    // 0.1 s at 48000 is 4800 samples, or 48 for each of the 100 columns. These 480 samples are ten
    // whole columns, so the pull empties the stream.
    Push(tracer, mStreams[0], Constant(0.75f, 480));
    ASSERT_TRUE(tracer.Pull());
    // Only the parameter's pointer is cleared. The stream object itself lives on in the fixture,
    // so it can still be filled, and its count can show afterwards that nobody read from it.
    mModel.Parameter(5).mStream = nullptr;
    Push(tracer, mStreams[0], Constant(0.25f, 480));
    // The poll has to cope with the missing stream as well as the direct pull below. Neither may
    // touch the history, whose newest sample stays 0.75, and the timer has to be at its idle
    // period.
    tracer.timerCallback();
    EXPECT_FALSE(tracer.Pull());
    EXPECT_EQ(mStreams[0].GetAvailable(), 480u) << "nothing read";
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory.back(), 0.75f);
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kIdlePeriodMs);
}

/** One column-value case: a tracer of 100 columns over 4800 samples (48 per column). */
struct ValueCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits only.
    const char* mName;
    // Appended to the attribute for 0.1 s shown. It has to declare exactly one stream, of the kind
    // that mBottomY implies, because the test supplies a single entry.
    const char* mAttributes;
    // Fills all the samples pushed, so the minimum, maximum and mean of a column are the same and
    // only the mapping to y is under test. NAN here is a real input, unlike NAN in mBottomY.
    float mSample;
    // Expected y of the last column, from the bottom edge (200 high).
    float mY;
    // For audio streams, the bottom point's y; NAN for a value stream.
    float mBottomY;
};

class StreamTracerValueTest : public StreamTracerFixture,
                              public ::testing::WithParamInterface<ValueCase>
{
};

// Feeds ten columns of one constant value and reads the newest one. Value streams have one point
// per column. Audio streams have a top and a bottom point, stored as one closed path round the
// filled area.
TEST_P(StreamTracerValueTest, TheLastColumnStandsWhereTheMappingPutsIt)
{
    const ValueCase& row = GetParam();
    // mBottomY also chooses the kind of stream: a number means audio, NAN means a value stream. An
    // audio case without an expected bottom would therefore be built as a value stream.
    const bool audio = !std::isnan(row.mBottomY);
    StreamFeedbackTracer& tracer =
        BuildTracer(100, std::string(R"(nb-seconds-shown="0.1" )") + row.mAttributes,
                    Entry(audio ? "AudioStream0" : "ValStream0", "STREAM"));
    Push(tracer, mStreams[0], Constant(row.mSample, 480));
    ASSERT_TRUE(tracer.Pull());
    tracer.UpdateColumnGeometry();
    const auto& points = StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mPoints;
    // For audio, points 0 to 99 are the tops from left to right and 100 to 199 the bottoms from
    // right to left, so the bottom of column c is at index 199 - c.
    ASSERT_EQ(points.size(), audio ? 200u : 100u);
    EXPECT_FLOAT_EQ(points[99].x, 99.0f);
    EXPECT_NEAR(points[99].y, row.mY, 1e-3f);
    if (audio)
    {
        EXPECT_FLOAT_EQ(points[100].x, 99.0f) << "the bottom runs back from the right";
        EXPECT_NEAR(points[100].y, row.mBottomY, 1e-3f);
        EXPECT_FLOAT_EQ(points[199].x, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mappings, StreamTracerValueTest,
    ::testing::Values(
        ValueCase{"InvertDrawsOneMinusTheValue",
                  R"(nb-val-streams="1" y-relative-padding="0" ValStream0-invert="1")", 0.25f,
                  150.0f, NAN},
        // Padding 10, D 180: the drawable area's top is 190 from the bottom.
        ValueCase{"BipolarClampsAboveOne", R"(nb-val-streams="1" bipolar="1")", 2.0f, 190.0f, NAN},
        ValueCase{"UnipolarValueFromTheBottomEdge", R"(nb-val-streams="1")", 0.5f, 90.0f, NAN},
        ValueCase{"NotFiniteCountsAsZero", R"(nb-val-streams="1")", NAN, 0.0f, NAN},
        ValueCase{"BipolarAudioReachesTheCentre", R"(nb-audio-streams="1" bipolar="1")", 0.5f,
                  145.0f, 100.0f},
        ValueCase{"UnipolarAudioReachesTheBottom", R"(nb-audio-streams="1")", 0.5f, 90.0f, 0.0f},
        // A silent column keeps the thickness between top and bottom.
        ValueCase{"SilentBipolarAudioKeepsTheLineThickness",
                  R"(nb-audio-streams="1" bipolar="1" AudioStream0-line-thickness="3")", 0.0f,
                  100.0f, 97.0f}),
    [](const ::testing::TestParamInfo<ValueCase>& row) { return row.param.mName; });

// Three streams receive the same samples and differ only in how a column is reduced to one value,
// so any difference in y comes from the value-computing-type attribute.
TEST_F(StreamTracerTest, TheThreeValueTypesTakeTheColumnsMinimumMaximumAndMean)
{
    StreamFeedbackTracer& tracer = BuildTracer(
        100,
        R"(nb-seconds-shown="0.1" nb-val-streams="3" y-relative-padding="0" )"
        R"(ValStream0-value-computing-type="min" ValStream1-value-computing-type="max" )"
        R"(ValStream2-value-computing-type="middle")",
        Entry("ValStream0", "STREAM") + Entry("ValStream1", "STREAM2") +
            Entry("ValStream2", "STREAM3"));
    // The last column: 48 samples from 0.2 to 0.6.
    std::vector<float> column(48);
    for (size_t i = 0; i < column.size(); ++i)
    {
        // Dividing by 47 makes the last of the 48 samples exactly the upper end: i = 0 gives 0.2
        // and i = 47 gives 0.6.
        column[i] = 0.2f + 0.4f * static_cast<float>(i) / 47.0f;
    }
    // All the tracer's streams need the column, because the stream with the fewest samples limits
    // the pull.
    for (auto& stream : mStreams)
    {
        Push(tracer, stream, column);
    }
    ASSERT_TRUE(tracer.Pull());
    tracer.UpdateColumnGeometry();
    // In order of the streams: minimum, maximum and mean. The mean of an even ramp is the middle
    // of its ends, (0.2 + 0.6) / 2 = 0.4. With padding 0 the full 200 px stand for 1, hence the
    // factor below.
    const float expected[] = {0.2f, 0.6f, 0.4f};
    for (size_t s = 0; s < 3; ++s)
    {
        EXPECT_NEAR(StreamFeedbackTracerTestAccess::GetStream(tracer, s).mPoints[99].y,
                    expected[s] * 200.0f, 1e-3f)
            << s;
    }
}

TEST_F(StreamTracerTest, FewerSamplesThanColumnsInterpolateBetweenThem)
{
    // 50 samples on 100 columns: each pull step takes one sample and every column moves.
    StreamFeedbackTracer& tracer =
        BuildTracer(100, R"(nb-seconds-shown="50/48000" nb-val-streams="1" y-relative-padding="0")",
                    Entry("ValStream0", "STREAM"));
    // The attribute is worked out as an expression: 50/48000 s at 48000 samples a second is a
    // history of 50 samples.
    ASSERT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory.capacity(), 50u);
    // 50 samples over 100 columns would be half a sample a column. The step is held at 1, since a
    // step of 0 could never move the history on.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetSamplesPerColumn(tracer), 1u);
    std::vector<float> samples(50, 0.0f);
    samples[26] = 1.0f; // a spike: the interpolation is not linear
    // Brings the pending count to 0, so that the 100 expected below is the work of the pull and
    // not left over from the build.
    tracer.UpdateColumnGeometry();
    Push(tracer, mStreams[0], samples);
    ASSERT_TRUE(tracer.Pull());
    // The count is the full width and not the 50 samples pulled: a column's value depends on
    // neighbouring samples, so the whole curve has to be worked out again.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 100u);
    tracer.UpdateColumnGeometry();
    const auto& points = StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mPoints;
    // Column 52 is sample 26; column 51 is halfway from sample 25 to 26, with samples 24 and 27
    // at 0: c1 = c2 = 0.5, c3 = 4.5, c4 = -7.5, c5 = 3 give 0.5625 at f = 0.5.
    EXPECT_NEAR(points[52].y, 200.0f, 1e-3f);
    EXPECT_NEAR(points[51].y, 0.5625f * 200.0f, 1e-3f);
    EXPECT_NEAR(points[53].y, 0.5625f * 200.0f, 1e-3f) << "symmetric after the spike";
    // Column 10 stands on sample 5, far from the spike. The interpolation uses only the nearby
    // samples, so the curve is flat here.
    EXPECT_NEAR(points[10].y, 0.0f, 1e-3f);
}

// Old columns are moved and only the pending ones computed. Two pulls with different levels show
// where each block ends up after the second update.
TEST_F(StreamTracerTest, ColumnsScrollLeftByThePendingCount)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(100, R"(nb-seconds-shown="0.1" nb-audio-streams="1" y-relative-padding="0")",
                    Entry("AudioStream0", "STREAM"));
    Push(tracer, mStreams[0], Constant(0.5f, 48 * 3));
    ASSERT_TRUE(tracer.Pull());
    // This update must come between the pulls. It uses up the three pending columns, so the next
    // pull leaves exactly two to scroll by, where leaving it out would give five.
    tracer.UpdateColumnGeometry();
    Push(tracer, mStreams[0], Constant(0.25f, 48 * 2));
    ASSERT_TRUE(tracer.Pull());
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 2u);
    tracer.UpdateColumnGeometry();
    const auto& points = StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mPoints;
    for (size_t c = 0; c < 100; ++c)
    {
        // The newest two columns hold 0.25 x 200 = 50. The three of the first pull, once at 97 to
        // 99, have moved to 95 to 97 with 0.5 x 200 = 100. Everything further left is still the
        // default of 0.
        const float top = c >= 98 ? 50.0f : (c >= 95 ? 100.0f : 0.0f);
        // Scrolling moves only the y values. The x of a point stays tied to its column, for the
        // tops and for the mirrored bottoms.
        ASSERT_FLOAT_EQ(points[c].x, static_cast<float>(c));
        ASSERT_NEAR(points[c].y, top, 1e-3f) << c;
        ASSERT_FLOAT_EQ(points[199 - c].x, static_cast<float>(c));
    }
    // The fill polygon closes on its first point; no outline without a line colour.
    const auto& curve = StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mCurve;
    // The curve is a flat list of x and y pairs: 200 points and one that closes the polygon make
    // 201 pairs. Index 400 is therefore the x of the closing point.
    ASSERT_EQ(curve.size(), 2u * 201u);
    EXPECT_EQ(curve[400], curve[0]);
    EXPECT_TRUE(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mOutline.empty());
}

TEST_F(StreamTracerTest, SlotsClearTheHistoriesAndHideAStream)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(100,
                    R"(nb-seconds-shown="0.1" nb-audio-streams="1" nb-val-streams="1" )"
                    R"(AudioStream0-default="0.1" ValStream0-default="0.2")",
                    Entry("AudioStream0", "STREAM") + Entry("ValStream0", "STREAM2"));
    Push(tracer, mStreams[0], Constant(0.5f, 480));
    Push(tracer, mStreams[1], Constant(0.5f, 480));
    ASSERT_TRUE(tracer.Pull());
    tracer.UpdateColumnGeometry();
    // Slots are reached by name, with the signature given as the template argument. The index runs
    // over audio streams first and value streams after them, so 1 is ValStream0 here.
    CallSlot<void(int, int)>(tracer, "ShowStream", 1, 0);
    EXPECT_FALSE(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mVisible);
    EXPECT_TRUE(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mVisible);
    // With two streams, index 5 is out of range. The slot reports it in the log and the test goes
    // on.
    CallSlot<void(int, int)>(tracer, "ShowStream", 5, 0);
    EXPECT_TRUE(mLog.Contains("ShowStream index 5")) << mLog.Dump();

    // Clearing refills the histories with their own defaults and does not empty them: the size
    // stays 4800. All 100 columns become pending, because the whole picture has changed. The
    // update above had brought that count to 0, so the 100 comes from the slot.
    CallSlot<void()>(tracer, "ClearDisplayBuffers");
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPendingColumns(tracer), 100u);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mHistory.back(), 0.1f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mHistory.back(), 0.2f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mHistory.size(), 4800u);
}

/** One grid case: the painted rows or columns in the grid colour. */
struct StreamGridCase
{
    const char* mName;
    const char* mAttributes;
    // True looks for the upright lines of x-grid-lines along one pixel row, false for the level
    // lines of y-grid-lines down one pixel column.
    bool mVertical;
    // Pixel positions in rising order, as the scan finds them. A thick line lists each pixel it
    // covers: a thickness of 2.6 rounds to 3 and gives 100, 101, 102, while 0.4 rounds to 0 and
    // leaves nothing.
    std::vector<int> mLines;
};

class StreamTracerGridTest : public StreamTracerFixture,
                             public ::testing::WithParamInterface<StreamGridCase>
{
};

// Paints in software into an image and reads the pixels back, so no OpenGL context is needed. 300
// px for 3 s make 100 px a second: a line at 0.5 * 3 = 1.5 s stands at x = 150.
TEST_P(StreamTracerGridTest, TheGridIsPaintedWhereTheLayoutPutsIt)
{
    const StreamGridCase& row = GetParam();
    StreamFeedbackTracer& tracer =
        BuildTracer(300,
                    std::string(R"(nb-seconds-shown="3" nb-val-streams="1" )"
                                R"(grid-lines-color="#FF00FF00" )") +
                        row.mAttributes,
                    Entry("ValStream0", "STREAM"));
    // The image starts out cleared, so green can come only from the painting. The inner scope ends
    // the graphics context before any pixel is read.
    juce::Image picture(juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g(picture);
        tracer.PaintSmartComponent(g);
    }
    const auto green = [&](int x, int y) { return picture.getPixelAt(x, y).getGreen() > 200; };
    std::vector<int> lines;
    const int count = row.mVertical ? 300 : 200;
    for (int i = 0; i < count; ++i)
    {
        // The scan runs through the middle of the picture. A case should set only one kind of grid
        // line: a unipolar y line at 0.5 lies on row 100 itself and would make every column look
        // like an upright line.
        if (row.mVertical ? green(i, 100) : green(150, i))
        {
            lines.push_back(i);
        }
    }
    // The whole list is compared, so a line too many fails as well. An empty list demands that
    // nothing green was found.
    EXPECT_EQ(lines, row.mLines);
    if (!row.mLines.empty() && row.mVertical)
    {
        EXPECT_TRUE(green(row.mLines.front(), 0) && green(row.mLines.front(), 199))
            << "full height";
    }
}

// Height 200, padding 10, D 180. Unipolar: 0.5 at 10 + 90 = 100 from the top, the curve of 0.5
// at 200 - 90 = 110 (padding px lower). Bipolar: 0.5 at 10 + 180 - 1.5 x 90 = 55 from the top,
// where the curve of 0.5 is (100 + 45 from the bottom).
INSTANTIATE_TEST_SUITE_P(
    Lines, StreamTracerGridTest,
    ::testing::Values(
        StreamGridCase{"SecondsOnThreeHundredPixels", R"(x-grid-lines="1,2")", true, {100, 200}},
        StreamGridCase{"ConstantsInTheList", R"(x-grid-lines="0.5 * 3, 1 + 1")", true, {150, 200}},
        StreamGridCase{"ThickLinesRound",
                       R"(x-grid-lines="1" grid-lines-thickness="2.6")",
                       true,
                       {100, 101, 102}},
        StreamGridCase{
            "ThinLinesVanish", R"(x-grid-lines="1" grid-lines-thickness="0.4")", true, {}},
        StreamGridCase{"UnipolarValue", R"(y-grid-lines="0.5")", false, {100}},
        StreamGridCase{"BipolarValue", R"(y-grid-lines="0.5" bipolar="1")", false, {55}},
        StreamGridCase{"NoGrid", "", true, {}}),
    [](const ::testing::TestParamInfo<StreamGridCase>& row) { return row.param.mName; });

TEST_F(StreamTracerTest, TheUnipolarCurveOfAGridValueStandsPaddingBelowItsLine)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(300, R"(nb-seconds-shown="3" nb-val-streams="1" y-grid-lines="0.5")",
                    Entry("ValStream0", "STREAM"));
    // 144000 samples over 300 columns are 480 a column, so this fills exactly the last one, index
    // 299.
    Push(tracer, mStreams[0], Constant(0.5f, 480));
    ASSERT_TRUE(tracer.Pull());
    tracer.UpdateColumnGeometry();
    // Points count y upwards from the bottom edge, while the grid is painted from the top, so the
    // curve has to be turned over before the two are compared.
    const float curveFromTop =
        200.0f - StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mPoints[299].y;
    // The line for 0.5 counts the padding from the top, 10 + 0.5 x 180 = 100. The curve starts at
    // the bottom edge without padding, 200 - 0.5 x 180 = 110. The gap between them is the padding
    // of 10.
    EXPECT_FLOAT_EQ(curveFromTop - 100.0f, StreamFeedbackTracerTestAccess::GetPaddingPx(tracer));
}

/** One refused build and the start of its message (without the source). */
struct StreamRefusalCase
{
    const char* mName;
    // The complete XML element to build. Most cases get it from Tracer() or Bands(), and the
    // envelope cases spell it out.
    std::string mElement;
    std::string mError;
};

class StreamTracerRefusalTest : public StreamTracerFixture,
                                public ::testing::WithParamInterface<StreamRefusalCase>
{
};

TEST_P(StreamTracerRefusalTest, TheBuildFailsWithTheMessage)
{
    const std::string error = BuildError(GetParam().mElement);
    // The expected text may stand anywhere in the message, so a case can leave out the part in
    // front, as several do.
    EXPECT_NE(error.find(GetParam().mError), std::string::npos) << error;
    // Searching for an empty text succeeds in any message, so this separate check is what proves
    // that the build was refused at all.
    EXPECT_FALSE(error.empty());
}

// Makes a tracer element titled T, the name that several messages start with. The default entry
// suits nb-val-streams="1", so a case that changes only attributes is refused for its attribute
// and not for a missing entry.
std::string Tracer(const std::string& attributes,
                   const std::string& entries = R"(<multiple_params title="ValStream0" )"
                                                R"(param="STREAM"/>)")
{
    return R"(<streamfeedbacktracer title="T" x="0" y="0" w="100" h="100" )" + attributes + ">" +
           entries + "</streamfeedbacktracer>";
}

// Always writes the four entries Band0 to Band3, whatever the count says. A count of 5 therefore
// lacks one entry, while 3 and 257 are refused for the count itself, before the entries come into
// it.
std::string Bands(const std::string& count)
{
    std::string entries;
    for (int band = 0; band < 4; ++band)
    {
        entries += R"(<multiple_params title="Band)" + std::to_string(band) + R"(" param="BAND)" +
                   std::to_string(band) + R"("/>)";
    }
    return R"(<circular-bands-view title="B" x="0" y="0" w="100" h="100" nb-bands=")" + count +
           R"(">)" + entries + "</circular-bands-view>";
}

// The upper limits are mostly tried one step above what is allowed: 61 s, 33 audio streams, 257
// bands. The case of 100000000 value streams has a single entry and still has to report the limit,
// so the count is checked before the entries are looked up. An empty item in a grid list is an
// error and is not skipped.
INSTANTIATE_TEST_SUITE_P(
    Errors, StreamTracerRefusalTest,
    ::testing::Values(
        StreamRefusalCase{"NoStream", Tracer(""), "T: You must specify at least one stream"},
        StreamRefusalCase{
            "HalfPadding", Tracer(R"(nb-val-streams="1" y-relative-padding="0.5")"),
            "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < "
            "0.5, but is 0.500000"},
        StreamRefusalCase{"NegativePadding",
                          Tracer(R"(nb-val-streams="1" y-relative-padding="-0.1")"),
                          "attribute's value must be 0 <= x < 0.5"},
        StreamRefusalCase{"Average",
                          Tracer(R"(nb-val-streams="1" ValStream0-value-computing-type="average")"),
                          "StreamFeedbackTracer: Attribute ValStream0-value-computing-type - value "
                          "'average' not expected."},
        StreamRefusalCase{"NoData",
                          Tracer(R"(nb-val-streams="1")",
                                 R"(<multiple_params title="ValStream0" param="PLAIN"/>)"),
                          "StreamFeedbackTracer : PLAIN param must be a stream data."},
        StreamRefusalCase{"MissingEntry", Tracer(R"(nb-audio-streams="1" nb-val-streams="1")"),
                          "T: Missing required parameter"},
        StreamRefusalCase{"UnknownEntry",
                          Tracer(R"(nb-val-streams="1")",
                                 R"(<multiple_params title="ValStream0" param="STREAM"/>)"
                                 R"(<multiple_params title="ValStream1" param="STREAM2"/>)"),
                          "T : unsupported parameter ValStream1"},
        StreamRefusalCase{"NoSeconds", Tracer(R"(nb-val-streams="1" nb-seconds-shown="0")"),
                          "T: attribute nb-seconds-shown must be above 0"},
        StreamRefusalCase{"NegativeSeconds", Tracer(R"(nb-val-streams="1" nb-seconds-shown="-2")"),
                          "T: attribute nb-seconds-shown must be above 0"},
        StreamRefusalCase{"MoreThanAMinute", Tracer(R"(nb-val-streams="1" nb-seconds-shown="61")"),
                          "attribute nb-seconds-shown too big: 61.000000 (max 60.000000)"},
        StreamRefusalCase{"TooManyAudioStreams", Tracer(R"(nb-audio-streams="33")"),
                          "attribute nb-audio-streams too big: 33 (max 32)"},
        StreamRefusalCase{"TooManyValueStreams", Tracer(R"(nb-val-streams="100000000")"),
                          "attribute nb-val-streams too big: 100000000 (max 32)"},
        StreamRefusalCase{"GridWord", Tracer(R"(nb-val-streams="1" x-grid-lines="1,abc")"),
                          "StreamFeedbackTracer: attribute x-grid-lines: 'abc' is not a number"},
        StreamRefusalCase{"GridHole", Tracer(R"(nb-val-streams="1" y-grid-lines="0.5,,1")"),
                          "StreamFeedbackTracer: attribute y-grid-lines: '' is not a number"},
        StreamRefusalCase{"ThreeBands", Bands("3"), "B: You must have at least 4 bands"},
        StreamRefusalCase{"TooManyBands", Bands("257"),
                          "attribute nb-bands too big: 257 (max 256)"},
        StreamRefusalCase{"MissingBand", Bands("5"), "B: Missing required parameter"},
        StreamRefusalCase{"EnvelopeWithoutThreshold",
                          R"(<env-follower-visualizer title="E" x="0" y="0" w="100" h="100">)"
                          R"(<multiple_params title="audio-in" param="STREAM"/>)"
                          R"(<multiple_params title="env-follower-out" param="STREAM2"/>)"
                          R"(</env-follower-visualizer>)",
                          "E: Missing required parameter"},
        StreamRefusalCase{"EnvelopeOnANumber",
                          R"(<env-follower-visualizer title="E" x="0" y="0" w="100" h="100">)"
                          R"(<multiple_params title="audio-in" param="PLAIN"/>)"
                          R"(<multiple_params title="env-follower-out" param="STREAM2"/>)"
                          R"(<multiple_params title="threshold" param="THRESH"/>)"
                          R"(</env-follower-visualizer>)",
                          "StreamFeedbackTracer : PLAIN param must be a stream data."}),
    [](const ::testing::TestParamInfo<StreamRefusalCase>& row) { return row.param.mName; });

// The accepted side of the refusals above: a padding of 0 is in range and leaves the full height
// of 200 for drawing. The remaining checks pin the values that apply when no attribute is given.
TEST_F(StreamTracerTest, PaddingZeroAndOneStreamOfEachKindBuild)
{
    StreamFeedbackTracer& tracer =
        BuildTracer(100, R"(nb-audio-streams="1" nb-val-streams="1" y-relative-padding="0")",
                    Entry("AudioStream0", "STREAM") + Entry("ValStream0", "STREAM2"));
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetPaddingPx(tracer), 0.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetDrawableHeight(tracer), 200.0f);
    // The ids of the parameters STREAM and STREAM2 in the test model, with the audio stream ahead
    // of the value stream.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStreamIds(tracer), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(tracer.getTimerInterval(), StreamFeedbackTracer::kIdlePeriodMs);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 0).mColour,
              juce::Colour(0xFFFFE4C4u));
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mColour,
              juce::Colour(0xFFFF0000u));
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(tracer, 1).mGradientAlpha, 0.7f);
}

TEST_F(StreamTracerTest, TheEnvelopeFollowerFollowsItsThresholdParameterInDecibels)
{
    // Set before the build, so that the first threshold read from the model is already 1 and the
    // unchanged update below has nothing to do.
    mModel.Parameter(9).mValue = 1.0f; // 0 dB
    EnvFollowerVisualizer& visualiser = BuildEnvelope(R"(threshold-color="#FF00FF00")");
    // None of this is in the XML: the envelope view itself asks for 4 s, one audio stream and one
    // value stream. 4 x 48000 gives the 192000 samples checked below.
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetSecondsShown(visualiser), 4.0f);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetAudioStreamCount(visualiser), 1u);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetValueStreamCount(visualiser), 1u);
    EXPECT_EQ(StreamFeedbackTracerTestAccess::GetStream(visualiser, 0).mHistory.capacity(),
              192000u);
    EXPECT_EQ(visualiser.GetThresholdColour(), juce::Colour(0xFF00FF00u));
    EXPECT_FLOAT_EQ(visualiser.GetThreshold(), 1.0f);

    // Requests are compared with a count taken here, because building the view may already have
    // asked for redraws.
    const int requests = visualiser.GetThresholdRedrawRequests();
    visualiser.UpdateViewFromModel(9);
    EXPECT_EQ(visualiser.GetThresholdRedrawRequests(), requests) << "unchanged: no redraw";
    mModel.Parameter(9).mValue = 0.9f; // -6 dB
    visualiser.UpdateViewFromModel(9);
    // The parameter's range ends at 0 dB and 0.1 of it is 6 dB, so 0.9 means -6 dB. The threshold
    // is kept as a linear gain: 10^(-6 / 20) = 0.501187.
    EXPECT_NEAR(visualiser.GetThreshold(), 0.501187f, 1e-5f);
    EXPECT_EQ(visualiser.GetThresholdRedrawRequests(), requests + 1);

    CallSlot<void(int)>(visualiser, "DisplayEnvFollowerThreshold", 0);
    EXPECT_FALSE(visualiser.IsThresholdShown());
    // Hidden, a change is kept without a redraw.
    mModel.Parameter(9).mValue = 0.5f;
    // Counted after the slot call, so that a redraw asked for by the hiding itself is not taken
    // for one caused by the new value.
    const int hidden = visualiser.GetThresholdRedrawRequests();
    visualiser.UpdateViewFromModel(9);
    EXPECT_EQ(visualiser.GetThresholdRedrawRequests(), hidden);
    // The value has to be followed even while hidden, or the line would come back at an old
    // height. 0.5 means -30 dB, and 10^(-30 / 20) = 0.031623.
    EXPECT_NEAR(visualiser.GetThreshold(), 0.031623f, 1e-5f);
    CallSlot<void(int)>(visualiser, "DisplayEnvFollowerThreshold", 1);
    EXPECT_TRUE(visualiser.IsThresholdShown());

    // The same name serves as an attribute for the state at the start and as a slot for later
    // changes.
    EnvFollowerVisualizer& off = BuildEnvelope(R"(DisplayEnvFollowerThreshold="0")");
    EXPECT_FALSE(off.IsThresholdShown());
}

TEST_F(StreamTracerTest, BandCountsTruncateAndAnglesStartHalfABandAround)
{
    // 4.9 becomes 4 and is not rounded to 5, which would also ask for a fifth band entry.
    CircularBandsViewer& viewer = BuildBands(R"(nb-bands="4.9" curve-color="#FF00FF00")");
    ASSERT_EQ(viewer.GetBandCount(), 4u);
    EXPECT_EQ(viewer.GetCurveColour(), juce::Colour(0xFF00FF00u));
    const float pi = 3.14159265f;
    for (size_t j = 0; j < 4; ++j)
    {
        // Four bands are pi / 2 wide each, and a point stands in the middle of its band: band 0 at
        // pi / 4, band 1 at 3 pi / 4.
        EXPECT_NEAR(viewer.GetBandAngles()[j], pi / 2.0f * static_cast<float>(j) + pi / 4.0f,
                    1e-6f);
    }
    EXPECT_TRUE(viewer.IsDirty()) << "the layout asks for geometry";
}

TEST_F(StreamTracerTest, BandLevelsPlaceThePointsAndSetTheAlphas)
{
    // One level given to all four bands, with the geometry and colours expected from it. The
    // radius grows evenly from 7 to 92, so 0.5 gives 7 + 0.5 x 85 = 49.5. The level does not: 0.5
    // already gives 0.875.
    struct Row
    {
        float mValue;
        float mRadius; // of the 200 x 200 viewer
        float mLevel;
        // Follows the level directly: 0.875 x 255 = 223, after rounding. The rim and centre alphas
        // end at 204 and 26 and are almost there at 0.5.
        int mOutlineAlpha;
        int mRimAlpha;
        int mCentreAlpha;
    };

    for (const Row& row : {Row{0.0f, 7.0f, 0.0f, 0, 0, 0}, Row{1.0f, 92.0f, 1.0f, 255, 204, 26},
                           Row{0.5f, 49.5f, 0.875f, 223, 202, 25}})
    {
        // The same checks run for three rows, so a failure message needs the value to tell them
        // apart.
        SCOPED_TRACE(row.mValue);
        for (int band = 0; band < 4; ++band)
        {
            // Written before the viewer is built. A new viewer is made for each row, so nothing
            // carries over from the row before.
            mModel.Parameter(11 + band).mValue = row.mValue;
        }
        CircularBandsViewer& viewer = BuildBands(R"(nb-bands="4")");
        viewer.BuildGeometry();
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& p = viewer.GetBandPoints()[i];
            EXPECT_NEAR(std::hypot(p.x - 100.0f, p.y - 100.0f), row.mRadius, 1e-3f) << i;
        }
        // Band 0 at pi / 4: right of the centre and below it (y upwards).
        EXPECT_GT(viewer.GetBandPoints()[0].x, 100.0f);
        EXPECT_LT(viewer.GetBandPoints()[0].y, 100.0f);
        // 4 bands x 20 steps make 80 points, and one more repeats the first to close the curve.
        EXPECT_EQ(viewer.GetCurve().size(), 81u);
        EXPECT_EQ(viewer.GetCurve().front(), viewer.GetCurve().back()) << "closed";
        EXPECT_NEAR(viewer.GetLevel(), row.mLevel, 1e-6f);
        EXPECT_EQ(viewer.GetOutlineColour().getAlpha(), row.mOutlineAlpha);
        EXPECT_EQ(viewer.GetGlowRimColour().getAlpha(), row.mRimAlpha);
        EXPECT_EQ(viewer.GetGlowCentreColour().getAlpha(), row.mCentreAlpha);
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
