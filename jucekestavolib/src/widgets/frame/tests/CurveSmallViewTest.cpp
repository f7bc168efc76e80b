/*
 * Checks how a CurveSmallView turns parameter data into paths and pixels: the curve itself, its
 * quantized steps, the dots and fading trails of the voices, and the brightness that follows a
 * tracked position. Most tests store data in the shared parameters, build the view from XML and
 * read back its paths, counters or a snapshot. Later changes reach the view only when a test calls
 * UpdateViewFromModel for that parameter. With 48 points in a view of 96 x 100, point i lies at x
 * = 2i, and the values 1, 0 and -1 lie at y = 0, 50 and 100.
 */
#include "CException.h"
#include "CurveTestSupport.h"
#include "LogCapture.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <set>

using namespace Kestavo;
using namespace Kestavo::CurveTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
// 48 points rising from -1 to +1.
std::vector<float> Rising(size_t count)
{
    // The count must be at least 2, because a single point would divide 0 by 0. With 48 points
    // neighbours differ by 2 / 47, about 0.043, so no two points share a height unless the view
    // quantizes them.
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
    {
        values[i] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(count - 1);
    }
    return values;
}

// 32 voices of `steps` positions each; voice 0 gets `first`, the others no position.
std::vector<float> Remanence(size_t steps, const std::vector<float>& first)
{
    // Position s of voice v is at index v * steps + s, newest first, and 0 means no position.
    // `first` may run on into the next voices but must not be longer than 32 * steps, or the copy
    // would write past the end.
    std::vector<float> values(32 * steps, 0.0f);
    std::copy(first.begin(), first.end(), values.begin());
    return values;
}

// RoleChildren turns the letters into the parameter children. The tests use "c" for the curve and
// add "q", "r", "t" or "a" for quantization, remanence, tracking and active.
std::string View(const std::string& roles, const std::string& attributes = "")
{
    return R"(<curve-small-view title="C" x="0" y="0" w="96" h="100" )" + attributes + ">" +
           RoleChildren(roles) + "</curve-small-view>";
}

/** The strongest alpha in a column and the row where it is. */
std::pair<int, int> Strongest(const juce::Image& image, int x)
{
    // A column without any paint returns row -1 and alpha 0. Among equally strong rows the topmost
    // wins, since only a greater alpha replaces the best one.
    int bestRow = -1;
    int bestAlpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const int alpha = image.getPixelAt(x, y).getAlpha();
        if (alpha > bestAlpha)
        {
            bestAlpha = alpha;
            bestRow = y;
        }
    }
    return {bestRow, bestAlpha};
}

void ExpectBounds(const juce::Path& path, juce::Rectangle<float> expected)
{
    const juce::Rectangle<float> bounds = path.getBounds();
    EXPECT_NEAR(bounds.getX(), expected.getX(), 0.01f);
    EXPECT_NEAR(bounds.getY(), expected.getY(), 0.01f);
    EXPECT_NEAR(bounds.getWidth(), expected.getWidth(), 0.01f);
    EXPECT_NEAR(bounds.getHeight(), expected.getHeight(), 0.01f);
}

// Colours read back from a premultiplied image: the channels within 2 of the opaque colour.
::testing::AssertionResult NearColour(juce::Colour pixel, juce::Colour expected)
{
    // Alpha is left out on purpose of the comparison; callers check it on its own.
    const int channels[][2] = {{pixel.getRed(), expected.getRed()},
                               {pixel.getGreen(), expected.getGreen()},
                               {pixel.getBlue(), expected.getBlue()}};
    for (const auto& [got, want] : channels)
    {
        if (std::abs(got - want) > 2)
        {
            // Returning a result instead of a bool lets a failing EXPECT_TRUE print both colours.
            return ::testing::AssertionFailure() << pixel.toDisplayString(true) << " is not near "
                                                 << expected.toDisplayString(true);
        }
    }
    return ::testing::AssertionSuccess();
}

class CurveSmallViewTest : public CurveWidgetTest
{
};

// One set of voice positions of the remanence data (6 steps per voice, voice 0 only) and what it
// must draw.
struct RemanenceCase
{
    const char* mName;
    // The size of the stored data in bytes. 768 is 32 voices x 6 steps x 4 bytes, so each voice
    // has 6 positions.
    size_t mBytes;
    // Positions of voice 0 as point indices, newest first.
    std::vector<float> mVoice;
    bool mDot;
    // Entry l stands for the trail between positions l - 1 and l, so entry 0 is false in each row.
    // Its length is also the expected number of steps.
    std::vector<bool> mTrailDrawn;
};

// A trail is drawn when the newer position is the greater of the two: 40 then 36 draws, 10 then 40
// is taken for a wrap and stays empty. One bad position spoils the two trails that touch it, while
// a newest position that is 0, negative or past point 47 removes the dot and all trails of the
// voice.
const RemanenceCase kRemanenceCases[] = {
    {"a falling run draws a dot and every step",
     768,
     {40, 36, 32, 28, 24, 20},
     true,
     {false, true, true, true, true, true}},
    {"shorter than 128 bytes: no steps", 100, {40, 36, 32}, false, {}},
    {"newest position 0: neither dot nor trail",
     768,
     {0, 36, 32, 28, 24, 20},
     false,
     {false, false, false, false, false, false}},
    {"newest position -1: neither dot nor trail",
     768,
     {-1, 36, 32, 28, 24, 20},
     false,
     {false, false, false, false, false, false}},
    {"a wrapped step stays empty, the next is drawn",
     768,
     {10, 40, 32, 28, 24, 20},
     true,
     {false, false, true, true, true, true}},
    {"a step to the same point draws nothing visible",
     768,
     {10, 10, 8, 8, 6, 6},
     true,
     {false, false, true, false, true, false}},
    {"indices outside the curve and not finite are skipped",
     768,
     {40, 200, std::numeric_limits<float>::quiet_NaN(), 28, -7, 20},
     true,
     {false, false, false, false, false, false}},
    {"a newest index outside the curve has no dot",
     768,
     {48, 36, 32, 28, 24, 20},
     false,
     {false, false, false, false, false, false}},
};

class RemanenceTest : public CurveWidgetTest, public ::testing::WithParamInterface<RemanenceCase>
{
};
} // namespace

TEST_F(CurveSmallViewTest, RolesColoursAndTheBuildersRows)
{
    // Must exist before the build, because the error about the unknown title "Speed" is logged
    // while the view is being built. The view is still created and usable.
    LogCapture capture;
    SetData(kCurve, Rising(48));
    auto& view = Build<CurveSmallView>(R"(<curve-small-view title="C" x="0" y="0" w="96"
        h="100" color="0xFF204060"><multiple_params title="Curve" param="1"/>
        <multiple_params title="Speed" param="2"/></curve-small-view>)");
    EXPECT_EQ(view.GetColour().getARGB(), 0xFF204060u);
    // The lighter shade derived from the view's colour; the trails are painted with it.
    EXPECT_EQ(view.GetLightColour().getARGB(), 0xFF5F768Du);
    EXPECT_EQ(view.GetPointCount(), 48);
    EXPECT_TRUE(
        capture.Contains("parameters", LogLevel::Error, "Invalid param name for curve view"))
        << capture.Dump();

    // Without "color" the curve is opaque white; a lone "param" is the curve.
    SmartComponent root{"Other"};
    root.setBounds(0, 0, 200, 200);
    TestSupport::TestUiBuilder builder{root};
    JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
    builder.SetParameterControllerGenerator(&mParameters);
    builder.Build(R"(<gui>
        <curve-small-view title="White" x="0" y="0" w="96" h="50" param="1"/>
        <curve-editor title="Editor" x="0" y="60" w="96" h="50" param="1"/></gui>)");
    auto* white = dynamic_cast<CurveSmallView*>(builder.Find("White"));
    ASSERT_NE(white, nullptr);
    // The dynamic_cast above would accept a derived class too, so this makes sure the tag creates
    // exactly a CurveSmallView.
    EXPECT_EQ(typeid(*white), typeid(CurveSmallView));
    EXPECT_EQ(white->GetColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(white->GetCurveParamId(), kCurve);
    auto* editor = dynamic_cast<CurveEditor*>(builder.Find("Editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPointCount(), 48);
    EXPECT_FLOAT_EQ(editor->GetGlowSize(), 1.0f);
    EXPECT_FLOAT_EQ(editor->GetAlphaValue(), 1.0f);
}

// The roles hold tracking but no curve, which makes the build throw. If nothing were thrown, the
// error text would stay empty and the search below would fail the test.
TEST_F(CurveSmallViewTest, WithoutACurveTheLoadFailsWithTheComponentsName)
{
    std::string error;
    try
    {
        Build<CurveSmallView>(View("t"));
    }
    catch (const CException& failure)
    {
        error = failure.what();
    }
    EXPECT_NE(error.find("Not curve param id for curve-small-view C"), std::string::npos) << error;
}

TEST_F(CurveSmallViewTest, MissingOrResizedDataIsLoggedAndNothingIsRepainted)
{
    SetData(kCurve, Rising(48));
    auto& view = Build<CurveSmallView>(View("c"));
    ASSERT_TRUE(Draws(view.GetCurvePath()));
    // Taken after the build, so that only repaints caused by the updates below are counted.
    const int32_t repaints = view.GetRepaintCount();

    LogCapture capture;
    // One point fewer than the view was built with. The point count is fixed at the build, so the
    // data is refused: the path is emptied and no repaint is requested.
    SetData(kCurve, Rising(47));
    view.UpdateViewFromModel(kCurve);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "Data number incorrectShape Curve"))
        << capture.Dump();
    EXPECT_TRUE(view.GetCurvePath().isEmpty());
    EXPECT_EQ(view.GetRepaintCount(), repaints);

    // Empty data is reported with its own message, different from the one for a wrong size.
    SetData(kCurve, {});
    view.UpdateViewFromModel(kCurve);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "Data not found for parameter"));
    EXPECT_EQ(view.GetRepaintCount(), repaints);

    SetData(kCurve, Rising(48));
    view.UpdateViewFromModel(kCurve);
    // Valid data brings the view back with a single repaint, so the earlier failures left nothing
    // behind that blocks it.
    EXPECT_EQ(view.GetRepaintCount(), repaints + 1);
}

TEST_F(CurveSmallViewTest, QuantizationItemThreeDrawsEightFlatStepsOfSixPoints)
{
    SetData(kCurve, Rising(48));
    // 3.5 / 8 is the middle of the fourth of eight equal ranges, so rounding cannot push the value
    // into a neighbouring item.
    mParameters.Parameter(kQuantization).mValue = 3.5f / 8.0f; // item 3
    auto& view = Build<CurveSmallView>(View("cq"));
    EXPECT_EQ(view.GetQuantization(), 8);

    // The path: one vertex per point after the start, x scaled by W / n = 2.
    const std::vector<juce::Point<float>> vertices = Vertices(view.GetCurvePath());
    // Vertex 0 is the start of the path, so point k is vertex k + 1 and 48 points give 49
    // vertices.
    ASSERT_EQ(vertices.size(), 49u);
    for (size_t k = 0; k < 48; ++k)
    {
        const juce::Point<float> point = vertices[k + 1];
        EXPECT_FLOAT_EQ(point.x, 2.0f * static_cast<float>(k));
        // Integer division finds the first point of the step: for k = 8 it is (8 / 6) * 6 = 6,
        // which is vertex 7.
        EXPECT_FLOAT_EQ(point.y, vertices[(k / 6) * 6 + 1].y) << "point " << k;
    }

    // The pixels: within each step the line sits on one row; the 8 steps on 8 rows.
    const juce::Image picture = ScaledSnapshot(view, 1);
    std::set<int> rows;
    for (int step = 0; step < 8; ++step)
    {
        // Both columns lie inside the flat part of the step. Step 1 covers points 6 to 11, x 12 to
        // 22, and is read at x = 14 and x = 21; the slope to the next step begins at x = 22.
        const int first = Strongest(picture, 2 * (6 * step) + 2).first;
        const int last = Strongest(picture, 2 * (6 * step + 4) + 1).first;
        EXPECT_EQ(first, last) << "step " << step;
        EXPECT_GT(Strongest(picture, 2 * (6 * step) + 2).second, 100) << "step " << step;
        rows.insert(first);
    }
    // A set drops duplicates, so 8 entries prove that no two steps share a row.
    EXPECT_EQ(rows.size(), 8u);

    // Without quantization every point has its own height.
    mParameters.Parameter(kQuantization).mValue = 0.0f;
    view.UpdateViewFromModel(kQuantization);
    EXPECT_EQ(view.GetQuantization(), 0);
    const std::vector<juce::Point<float>> plain = Vertices(view.GetCurvePath());
    // These vertices are points 1 and 2, which had the same height while they belonged to the
    // first quantized step.
    EXPECT_NE(plain[2].y, plain[3].y);
}

// Infinity counts as not a number here and goes to the middle, y = 50, while a huge but finite
// value such as 1e30 is limited to the edge.
TEST_F(CurveSmallViewTest, PointsThatAreNoNumbersSitOnTheMiddleLine)
{
    std::vector<float> values(48, 1.0f);
    values[5] = std::numeric_limits<float>::quiet_NaN();
    values[6] = std::numeric_limits<float>::infinity();
    values[7] = -std::numeric_limits<float>::infinity();
    values[8] = 1e30f;
    values[9] = -1e30f;
    SetData(kCurve, values);
    auto& view = Build<CurveSmallView>(View("c"));
    const std::vector<juce::Point<float>> vertices = Vertices(view.GetCurvePath());
    ASSERT_EQ(vertices.size(), 49u);
    // An ordinary neighbour with the value 1, to show that the bad points do not disturb the rest.
    EXPECT_FLOAT_EQ(vertices[1 + 4].y, 0.0f);
    EXPECT_FLOAT_EQ(vertices[1 + 5].y, 50.0f);
    EXPECT_FLOAT_EQ(vertices[1 + 6].y, 50.0f);
    EXPECT_FLOAT_EQ(vertices[1 + 7].y, 50.0f);
    EXPECT_FLOAT_EQ(vertices[1 + 8].y, 0.0f) << "above the top: limited to it";
    EXPECT_FLOAT_EQ(vertices[1 + 9].y, 100.0f) << "below the bottom: limited to it";
}

TEST_P(RemanenceTest, StepsBecomeTrailsAndTheNewestPositionADot)
{
    const RemanenceCase& row = GetParam();
    SetData(kCurve, std::vector<float>(48, 0.0f));
    std::vector<float> remanence = Remanence(6, row.mVoice);
    // Shortens the data for the row with 100 bytes, which leaves 25 floats. For 768 bytes the size
    // is already 192 and nothing changes.
    remanence.resize(row.mBytes / sizeof(float));
    SetData(kRemanence, remanence);
    auto& view = Build<CurveSmallView>(View("cr"));
    // One step for all voices takes 32 x 4 = 128 bytes. 768 bytes give 6 steps and 100 bytes give
    // 0, and then there are no trail paths at all.
    EXPECT_EQ(view.GetRemanenceSteps(), static_cast<int32_t>(row.mBytes / 128));
    EXPECT_EQ(Draws(view.GetDotPath()), row.mDot);
    ASSERT_EQ(view.GetTrailPaths().size(), row.mTrailDrawn.size());
    for (size_t l = 0; l < row.mTrailDrawn.size(); ++l)
    {
        // The curve is flat: a drawn step is a horizontal line (a step between two equal
        // positions is one point long: nothing to see).
        const juce::Path& trail = view.GetTrailPaths()[l];
        // Draws alone is not enough, because a step between equal positions may still hold a path
        // of zero width.
        EXPECT_EQ(Draws(trail) && trail.getBounds().getWidth() > 0.0f, row.mTrailDrawn[l])
            << "trail " << l;
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, RemanenceTest, ::testing::ValuesIn(kRemanenceCases),
                         [](const auto& tested)
                         {
                             // Test names may hold only letters, digits and underscores, so each
                             // other character becomes an underscore: "a falling run" turns into
                             // "a_falling_run". Two rows must not end up with the same name.
                             std::string name = tested.param.mName;
                             for (char& c : name)
                             {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have, hence the cast.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(CurveSmallViewTest, ADotIsSixteenPixelsAtTheNewestPositionScaledWithTheHeight)
{
    SetData(kCurve, std::vector<float>(48, 0.0f));
    SetData(kRemanence, Remanence(4, {40, 30, 20, 10}));
    auto& view = Build<CurveSmallView>(View("cr"));
    // Position 40 lies at x = 80 on the middle line, and the dot reaches 8 px to each side.
    ExpectBounds(view.GetDotPath(), {80 - 8, 50 - 8, 16, 16});
    // Resizing alone must rebuild the path, since no update follows. Twice the height doubles the
    // dot to 32 px and moves its centre to y = 100, while x stays at 80 because the width is the
    // same.
    view.setSize(96, 200);
    ExpectBounds(view.GetDotPath(), {80 - 16, 100 - 16, 32, 32});
}

TEST_F(CurveSmallViewTest, RemanenceDataThatShrankIsReadOnlyAsFarAsItGoes)
{
    SetData(kCurve, std::vector<float>(48, 0.0f));
    std::vector<float> remanence = Remanence(4, {40, 30, 20, 10});
    // Voice 9 has a position too.
    remanence[9 * 4] = 12;
    // Voice 9 starts at index 9 x 4 = 36. Its dot at point 12 lies left of that of voice 0, so the
    // left edge of the whole dot path shows whether voice 9 is included.
    remanence[9 * 4 + 1] = 8;
    SetData(kRemanence, remanence);
    auto& view = Build<CurveSmallView>(View("cr"));
    EXPECT_NEAR(view.GetDotPath().getBounds().getX(), 2.0f * 12 - 8, 0.01f);

    // 130 bytes: voices 0 to 7 whole, voice 8 cut after half a step; voice 9 is gone.
    std::vector<uint8_t>& bytes = mParameters.Parameter(kRemanence).mData;
    // Cuts the stored bytes directly. A voice takes 4 x 4 = 16 bytes, so 130 bytes hold 8 whole
    // voices and 2 bytes over.
    bytes.resize(130);
    // Asks for the spare capacity to be given up, so that reading past the new end is more likely
    // to be noticed than to find the old values.
    bytes.shrink_to_fit();
    view.UpdateViewFromModel(kRemanence);
    // The number of steps stays as it was at the build; worked out again from 130 bytes it would
    // be 1, and the positions would be read with the wrong layout.
    EXPECT_EQ(view.GetRemanenceSteps(), 4);
    ExpectBounds(view.GetDotPath(), {80 - 8, 50 - 8, 16, 16});
    // Voice 0 is still complete, so its last trail, from 20 to 10, is drawn as before.
    EXPECT_TRUE(Draws(view.GetTrailPaths()[3]));

    // Fewer bytes than one float, so not even the newest position of voice 0 can be read.
    bytes.resize(3);
    bytes.shrink_to_fit();
    view.UpdateViewFromModel(kRemanence);
    EXPECT_FALSE(Draws(view.GetDotPath()));
}

TEST_F(CurveSmallViewTest, TrailsAreStrokedInTheLightColourFadingAndTheCurveWaitsForActive)
{
    // A flat curve at the middle, the voice moving down 4 points per step; tracking bound with
    // Active at 0: the curve is not drawn, the trails are.
    SetData(kCurve, std::vector<float>(48, 0.0f));
    SetData(kRemanence, Remanence(6, {40, 36, 32, 28, 24, 20}));
    // Set before the build, so the view starts inactive. The trails can then be measured without
    // the curve, which would lie on the same row.
    mParameters.Parameter(kActive).mValue = 0.0f;
    auto& view =
        Build<CurveSmallView>(View("ctra", R"(color="0xFF204060")") /* light 0xFF5F768D */);
    EXPECT_FALSE(view.IsActive());

    // Four times the size: the 1.5 px stroke covers 6 whole rows around row 200.
    const juce::Image picture = ScaledSnapshot(view, 4);
    // Each trail has about 0.8 times the alpha of the one before: 204, 163, 130, 104, 83.
    const int expectedAlphas[] = {204, 163, 130, 104, 83};
    for (int l = 1; l <= 5; ++l)
    {
        // 4 is the scale and 2 the pixels per point. Trail 1 runs from point 40 to 36, so its
        // middle is point 38 at x = 304.
        const int x = 4 * 2 * (40 - 4 * l + 2); // the middle of trail l
        const juce::Colour pixel = picture.getPixelAt(x, 200);
        EXPECT_EQ(pixel.getAlpha(), expectedAlphas[l - 1]) << "trail " << l;
        EXPECT_TRUE(NearColour(pixel, juce::Colour(0xFF5F768Du))) << "trail " << l;
        int covered = 0;
        for (int y = 190; y < 210; ++y)
        {
            // Counts only rows with the full alpha of the trail, so a stroke that was misplaced or
            // blurred across rows would give fewer than 6.
            covered += picture.getPixelAt(x, y).getAlpha() == expectedAlphas[l - 1] ? 1 : 0;
        }
        EXPECT_EQ(covered, 6) << "trail " << l << ": 1.5 px";
    }
    // The curve itself (the whole width at row 200, alone left of x = 40) is not drawn.
    EXPECT_EQ(picture.getPixelAt(4 * 10, 200).getAlpha(), 0);

    // Switched on, the curve is drawn (tracking stopped: fully opaque).
    mParameters.Parameter(kActive).mValue = 1.0f;
    view.UpdateViewFromModel(kActive);
    EXPECT_TRUE(view.IsActive());
    EXPECT_EQ(ScaledSnapshot(view, 4).getPixelAt(4 * 10, 200).getAlpha(), 255);
}

// Five updates at `from` put the ages at 5 everywhere but its position; one update at `to`
// then clears exactly `cleared`.
struct TrackingCase
{
    // Turned into a test name below, so the names must still differ after the replacement of
    // spaces and signs.
    const char* mName;
    // The value carries direction and position together. Near 100 it means forward at value - 100,
    // near -100 backward at value + 100, and between -1 and 1 stopped. So 99.5 is forward at -0.5,
    // a quarter of the way along: 0.25 x 47 = 11.75, which is point 12; 100.5 is point 35.
    float mFrom;
    float mTo;
    CurveSmallView::Direction mDirection;
    std::vector<std::pair<int, int>> mCleared;
};

// The ranges are inclusive and list every point whose age must be 0. In the two wrapping moves
// between points 12 and 35, point 12 itself is not cleared: it is the start of the backward move
// and the goal of the forward one. A stopped value clears the whole curve, and NaN leaves position
// and ages alone, so only point 12 is still 0.
const TrackingCase kTrackingCases[] = {
    {"forward", 99.5f, 100.5f, CurveSmallView::Direction::Forward, {{12, 35}}},
    {"backward wrapping past the start",
     99.5f,
     -99.5f,
     CurveSmallView::Direction::Backward,
     {{0, 11}, {35, 47}}},
    {"backward", 100.5f, -100.5f, CurveSmallView::Direction::Backward, {{12, 35}}},
    {"forward wrapping past the end",
     100.5f,
     99.5f,
     CurveSmallView::Direction::Forward,
     {{35, 47}, {0, 11}}},
    {"standing on one point", 100.5f, 100.5f, CurveSmallView::Direction::Forward, {{35, 35}}},
    {"stopped", 100.5f, 0.3f, CurveSmallView::Direction::Stopped, {{0, 47}}},
    {"150 is past the last point: limited to it",
     99.5f,
     150.0f,
     CurveSmallView::Direction::Forward,
     {{12, 47}}},
    {"-150 is before the first point: limited to it",
     100.5f,
     -150.0f,
     CurveSmallView::Direction::Backward,
     {{0, 35}}},
    {"not a number changes nothing",
     99.5f,
     std::numeric_limits<float>::quiet_NaN(),
     CurveSmallView::Direction::Forward,
     {{12, 12}}},
};

class TrackingTest : public CurveWidgetTest, public ::testing::WithParamInterface<TrackingCase>
{
};

TEST_P(TrackingTest, AgesClearAlongThePathTravelled)
{
    const TrackingCase& row = GetParam();
    SetData(kCurve, Rising(48));
    mParameters.Parameter(kTracking).mValue = row.mFrom;
    auto& view = Build<CurveSmallView>(View("ct"));
    // Repeating the same value ages each point except the one it stands on, so a 0 found later
    // must come from the move being tested.
    for (int i = 0; i < 5; ++i)
    {
        view.UpdateViewFromModel(kTracking);
    }
    mParameters.Parameter(kTracking).mValue = row.mTo;
    view.UpdateViewFromModel(kTracking);
    EXPECT_EQ(view.GetDirection(), row.mDirection);
    const std::vector<int32_t>& ages = view.GetTrackingAges();
    ASSERT_EQ(ages.size(), 48u);
    for (int i = 0; i < 48; ++i)
    {
        bool cleared = false;
        // A point counts as cleared if it lies in at least one range; a wrapping move needs two.
        for (const auto& [first, last] : row.mCleared)
        {
            cleared = cleared || (i >= first && i <= last);
        }
        // Compares in both directions: a point on the path must be 0 and a point off the path must
        // not be.
        EXPECT_EQ(ages[static_cast<size_t>(i)] == 0, cleared) << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, TrackingTest, ::testing::ValuesIn(kTrackingCases),
                         [](const auto& tested)
                         {
                             // The same replacement as for the remanence cases. The minus sign
                             // becomes an underscore too, which keeps "150 is past" and "-150 is
                             // before" apart.
                             std::string name = tested.param.mName;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(CurveSmallViewTest, TheTrackedPathStaysBrightWhileTheRestFades)
{
    SetData(kCurve, std::vector<float>(48, 0.0f));
    mParameters.Parameter(kTracking).mValue = -1.0f; // stopped at the first point
    auto& view = Build<CurveSmallView>(View("ct"));

    // Stopped (0.3): the whole curve is opaque.
    mParameters.Parameter(kTracking).mValue = 0.3f;
    // A stopped value clears all ages, so the moves below start from a fully opaque curve.
    view.UpdateViewFromModel(kTracking);
    EXPECT_EQ(view.GetDirection(), CurveSmallView::Direction::Stopped);
    juce::Image picture = ScaledSnapshot(view, 4);
    for (const int x : {8, 100, 200, 300, 360})
    {
        EXPECT_EQ(picture.getPixelAt(x, 200).getAlpha(), 255) << x;
    }

    // Moving forward and then standing at point 12 (99.5) for 100 updates: everything else
    // reaches age 100 and vanishes; around point 12 the curve stays opaque.
    mParameters.Parameter(kTracking).mValue = 99.5f;
    // The first update makes the move and the other 100 stand still, which is enough for age 100.
    for (int i = 0; i < 101; ++i)
    {
        view.UpdateViewFromModel(kTracking);
    }
    EXPECT_EQ(view.GetTrackingAges()[12], 0);
    EXPECT_EQ(view.GetTrackingAges()[30], 100);
    picture = ScaledSnapshot(view, 4);
    // The columns are scale x 2 x point: point 12 is read at x = 96, point 30 at 240 and point 2
    // at 16.
    EXPECT_GT(picture.getPixelAt(4 * 24, 200).getAlpha(), 200) << "at point 12";
    EXPECT_EQ(picture.getPixelAt(4 * 60, 200).getAlpha(), 0) << "at point 30";
    EXPECT_EQ(picture.getPixelAt(4 * 4, 200).getAlpha(), 0) << "at point 2";

    // Backward to point 35 (-99.5: backward at 0.5), wrapping past the start, then standing.
    mParameters.Parameter(kTracking).mValue = -99.5f;
    // The move goes from 12 down to 0 and on from 47 to 35, which brightens these points once
    // more. The 100 updates that follow let them fade again, including point 12 where the voice
    // stood before.
    for (int i = 0; i < 101; ++i)
    {
        view.UpdateViewFromModel(kTracking);
    }
    EXPECT_EQ(view.GetDirection(), CurveSmallView::Direction::Backward);
    picture = ScaledSnapshot(view, 4);
    EXPECT_GT(picture.getPixelAt(4 * 70, 200).getAlpha(), 200) << "at point 35";
    EXPECT_EQ(picture.getPixelAt(4 * 24, 200).getAlpha(), 0) << "at point 12";
    EXPECT_EQ(picture.getPixelAt(4 * 90, 200).getAlpha(), 0) << "at point 45";
}
