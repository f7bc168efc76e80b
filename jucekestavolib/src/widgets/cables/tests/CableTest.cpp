/*
 * Drives patch cables with made-up clock times and checks the rope nodes, the fade, the rounded
 * points and the painted pixels. Step moves the nodes and sets the alpha, CopyCurveToStyle hands
 * the nodes to the CableStyle, and that turns them into whole-pixel points, bounds and a path.
 * Several tests change the settings after building the cable, to move the finger between steps,
 * and expect the next Step to follow. Times are arguments, so nothing waits for a real clock. The
 * stroke and ramp tests use a CableStyle alone.
 */
#include "widgets/cables/Cable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>

using namespace Kestavo::JuceKestavoLib;

namespace
{
/** A time far beyond the 24 days a 32-bit millisecond count holds. */
constexpr int64_t kLongUptimeMs = 5'000'000'000;

// JUCE's GUI is set up as a member, so it exists before a test body creates its first component
// and goes away only after the body's locals are destroyed. The settings live here for the same
// reason: they outlast the cables built from them.
class CableTest : public ::testing::Test
{
protected:
    // Without gravity a straight rope has no reason to move, so tests can compare exact positions
    // and add just the force they are about.
    CableTest() { mSettings.mGravity = 0.0; }

    // Velocities are checked too, because a bad velocity would reach the position one step later.
    static bool AllFinite(const Cable& cable)
    {
        for (const CableNode& node : cable.GetNodes())
        {
            if (!std::isfinite(node.mX) || !std::isfinite(node.mY) ||
                !std::isfinite(node.mVelocityX) || !std::isfinite(node.mVelocityY))
            {
                return false;
            }
        }
        return true;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    CableSettings mSettings;
};

struct StrokeRow
{
    int32_t mThickness;
    std::vector<std::pair<float, int32_t>> mStrokes; // width, ramp index
};

class CableStrokesTest : public CableTest, public ::testing::WithParamInterface<StrokeRow>
{
};

// Thickness 8 runs i = 0 to 3: the widths are 16/3 - i and the indices trunc(i x 512 / 6) = 0, 85,
// 170 and 256, the last cut to 255. Thickness 5 divides by 3, so i = 2 gives 341, cut to 255 as
// well.
const StrokeRow kStrokeRows[] = {
    {5, {{10.0f / 3.0f, 0}, {7.0f / 3.0f, 170}, {4.0f / 3.0f, 255}}},
    {8, {{16.0f / 3.0f, 0}, {13.0f / 3.0f, 85}, {10.0f / 3.0f, 170}, {7.0f / 3.0f, 255}}},
    {3, {{2.0f, 0}, {1.0f, 255}}},
    // w - 2 is 0 or negative: every stroke takes the darkest shade.
    {2, {{4.0f / 3.0f, 0}}},
    {1, {{2.0f / 3.0f, 0}}},
    {0, {}},
};
} // namespace

TEST_P(CableStrokesTest, TheTubeIsDrawnWidestAndDarkestFirst)
{
    const StrokeRow& row = GetParam();
    CableStyle style("cable");
    style.SetCableColour(juce::Colour(0xFF2060C0u));
    style.SetWidth(row.mThickness);
    EXPECT_EQ(style.GetThickness(), row.mThickness);
    const std::vector<CableStyle::Stroke> strokes = style.GetStrokes();
    // Must stop the test on a mismatch: the loop below indexes the expected row with the actual
    // size.
    ASSERT_EQ(strokes.size(), row.mStrokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        EXPECT_FLOAT_EQ(strokes[i].mWidth, row.mStrokes[i].first) << i;
        EXPECT_EQ(strokes[i].mRampIndex, row.mStrokes[i].second) << i;
        const juce::Colour shade = style.GetRamp()[size_t(strokes[i].mRampIndex)];
        EXPECT_EQ(strokes[i].mColour, i == 0 ? shade.withAlpha(uint8_t(128)) : shade) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, CableStrokesTest, ::testing::ValuesIn(kStrokeRows));

TEST_F(CableTest, TheRampRunsFromTheDarkShadeToThePaleOne)
{
    CableStyle style("cable");
    style.SetCableColour(juce::Colour(0xFFFF0000u));
    const auto& ramp = style.GetRamp();
    // One step of tolerance per colour channel absorbs the rounding from hue, saturation and
    // brightness to 8 bits; alpha has to match exactly.
    const auto near = [](juce::Colour actual, uint32_t expected)
    {
        const juce::Colour e(expected);
        return std::abs(actual.getRed() - e.getRed()) <= 1 &&
               std::abs(actual.getGreen() - e.getGreen()) <= 1 &&
               std::abs(actual.getBlue() - e.getBlue()) <= 1 && actual.getAlpha() == e.getAlpha();
    };
    // Red at full brightness: dark is half as bright, pale half as saturated.
    EXPECT_TRUE(near(ramp[0], 0xFF800000u)) << ramp[0].toString();
    EXPECT_TRUE(near(ramp[255], 0xFFFF8080u)) << ramp[255].toString();
    EXPECT_EQ(ramp[256], juce::Colour(0xFFFF8080u)) << "half-way to white";
    // Stops at 255 because entry 256 is derived from the base colour and does not continue the
    // ramp.
    for (size_t i = 1; i < 256; ++i)
    {
        EXPECT_GE(ramp[i].getPerceivedBrightness(), ramp[i - 1].getPerceivedBrightness()) << i;
    }

    style.SetCableColour(juce::Colour(0x80204060u));
    for (const juce::Colour& shade : style.GetRamp())
    {
        EXPECT_EQ(shade.getAlpha(), 0x80);
    }
    const juce::Colour light = style.GetRamp()[256];
    EXPECT_EQ(light.getAlpha(), 0x80);
    // Integer arithmetic: 32 + 223 x 128 / 255 = 32 + 111 = 143, the fraction dropped.
    EXPECT_EQ(light.getRed(), 0x20 + (0xFF - 0x20) * 128 / 255);
    EXPECT_EQ(light.getGreen(), 0x40 + (0xFF - 0x40) * 128 / 255);
    EXPECT_EQ(light.getBlue(), 0x60 + (0xFF - 0x60) * 128 / 255);
}

TEST_F(CableTest, ComputeCurveLaysTheRopeOutBetweenItsEnds)
{
    mSettings.mMass = 0.02;
    // 40 nodes leave 39 gaps and the ends are 39 pixels apart on both axes, so node i lies exactly
    // i pixels right of and below the start.
    Cable cable("cable", 10.0, 20.0, 49.0, 59.0, mSettings);
    const auto& nodes = cable.GetNodes();
    ASSERT_EQ(nodes.size(), size_t(Cable::kNodeCount));
    EXPECT_DOUBLE_EQ(cable.GetRestLength(), std::hypot(39.0, 39.0));
    EXPECT_EQ(nodes.front().mDepth, 0.0);
    EXPECT_EQ(nodes.back().mDepth, 0.0);
    EXPECT_GT(nodes[19].mDepth, 49.9);
    EXPECT_FALSE(nodes.front().mMovable);
    EXPECT_FALSE(nodes.back().mMovable);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(nodes[i].mX, 10.0 + double(i)) << i;
        EXPECT_DOUBLE_EQ(nodes[i].mY, 20.0 + double(i)) << i;
        // 1 / 0.02. The end nodes carry the same inverse mass, so it is mMovable that tells them
        // apart from the rest.
        EXPECT_DOUBLE_EQ(nodes[i].mInverseMass, 50.0) << i;
        if (i > 0 && i + 1 < nodes.size())
        {
            EXPECT_TRUE(nodes[i].mMovable);
            // The links point into the vector itself, so its storage must not move once the nodes
            // are linked.
            EXPECT_EQ(nodes[i].mPrevious, &nodes[i - 1]);
            EXPECT_EQ(nodes[i].mNext, &nodes[i + 1]);
        }
    }
    EXPECT_EQ(nodes.front().mPrevious, nullptr);
    EXPECT_EQ(nodes.back().mNext, nullptr);
    EXPECT_FALSE(cable.GetStyle().isVisible()) << "hidden and without a parent until placed";
    EXPECT_EQ(cable.GetStyle().getParentComponent(), nullptr);
    EXPECT_EQ(cable.GetStyle().GetThickness(), 5);
}

TEST_F(CableTest, StepRunsOneSubstepPer10MsWithin1To100)
{
    // Elapsed time / 10, cut to the range: 2000 ms would be 200 and gives 100, 25 gives 2, while
    // 3, 0 and a clock running backwards by 50 are raised to 1.
    const std::pair<int64_t, int32_t> cases[] = {
        {2000, 100}, {3, 1}, {10, 1}, {25, 2}, {999, 99}, {0, 1}, {-50, 1},
    };
    Cable cable("cable", 0.0, 0.0, 100.0, 0.0, mSettings);
    int64_t now = kLongUptimeMs;
    // Sets the time from which the first case is measured; its own result depends on no case and
    // is not checked.
    cable.Step(now);
    for (const auto& [elapsed, substeps] : cases)
    {
        now += elapsed;
        EXPECT_EQ(cable.Step(now), substeps) << elapsed << " ms after the last step";
    }
}

TEST_F(CableTest, TheEndsNeverMoveWhileTheRopeSags)
{
    mSettings.mGravity = 500.0;
    // Far from the rope, so that gravity alone shapes it.
    mSettings.mFingerX = -1000.0;
    mSettings.mFingerY = -1000.0;
    Cable cable("cable", 0.0, 0.0, 200.0, 0.0, mSettings);
    for (int64_t t = 0; t <= 3000; t += 25)
    {
        cable.Step(t);
    }
    const auto& nodes = cable.GetNodes();
    EXPECT_EQ(nodes.front().mX, 0.0);
    EXPECT_EQ(nodes.front().mY, 0.0);
    EXPECT_EQ(nodes.back().mX, 200.0);
    EXPECT_EQ(nodes.back().mY, 0.0);
    EXPECT_GT(nodes[20].mY, 5.0) << "gravity pulls the middle down";
    EXPECT_TRUE(AllFinite(cable));
}

TEST_F(CableTest, RestingOnTheMiddleFadesTheCableAfter300Ms)
{
    // An active finger would keep the cable from fading, as the next test shows.
    mSettings.mFingerActive = false;
    Cable cable("cable", 0.0, 100.0, 400.0, 100.0, mSettings);
    CableStyle& style = cable.GetStyle();
    const auto alphaIs = [&style](float expected)
    { return std::abs(style.getAlpha() - expected) <= 1.0f / 255.0f; };

    mSettings.mFingerX = -1000.0;
    mSettings.mFingerY = -1000.0;
    // The last step with the finger away, from which the 300 ms count: 1300 is exactly 300 later
    // and still unchanged, 1325 is the first step to fade.
    cable.Step(1000);
    EXPECT_TRUE(alphaIs(0.8f)) << style.getAlpha();

    mSettings.mFingerX = 200.0;
    mSettings.mFingerY = 110.0;
    for (const int64_t t : {1100, 1200, 1300})
    {
        cable.Step(t);
        EXPECT_TRUE(alphaIs(0.8f)) << "no change for 300 ms: " << t;
    }
    // The alpha is kept in 255ths: each step moves the kept value by 0.1.
    for (int64_t t = 1325; t <= 1600; t += 25)
    {
        const float before = style.getAlpha();
        cable.Step(t);
        EXPECT_TRUE(alphaIs(std::max(0.2f, before - 0.1f))) << t << ": " << style.getAlpha();
    }
    EXPECT_TRUE(alphaIs(0.2f));

    // Near an end the finger does not count as resting on the cable.
    mSettings.mFingerX = 15.0;
    mSettings.mFingerY = 100.0;
    // Recovery starts with the first step, without the 300 ms wait, and again takes six of the
    // eight steps.
    for (int64_t t = 1625; t <= 1800; t += 25)
    {
        const float before = style.getAlpha();
        cable.Step(t);
        EXPECT_TRUE(alphaIs(std::min(0.8f, before + 0.1f))) << t << ": " << style.getAlpha();
    }
    EXPECT_TRUE(alphaIs(0.8f));
}

TEST_F(CableTest, TheCurrentCableAndAnActiveFingerNeverFade)
{
    mSettings.mFingerActive = false;
    mSettings.mFingerX = 200.0;
    mSettings.mFingerY = 100.0;
    Cable current("current", 0.0, 100.0, 400.0, 100.0, mSettings);
    // The finger rests on the middle for two seconds, far beyond the wait, so only the current
    // state can keep the alpha at 1.
    current.SetCurrent(true);
    for (int64_t t = 0; t <= 2000; t += 25)
    {
        current.Step(t);
    }
    EXPECT_EQ(current.GetStyle().getAlpha(), 1.0f);

    // The second cable is not current; here the active finger alone has to prevent the fade.
    mSettings.mFingerActive = true;
    Cable pushed("pushed", 0.0, 100.0, 400.0, 100.0, mSettings);
    for (int64_t t = 0; t <= 2000; t += 25)
    {
        pushed.Step(t);
    }
    EXPECT_EQ(pushed.GetStyle().getAlpha(), 1.0f);
    EXPECT_TRUE(AllFinite(pushed));
}

TEST_F(CableTest, CopyCurveToStyleUpdatesOnlyAfterEnoughMovement)
{
    Cable cable("cable", 20.0, 30.0, 59.0, 30.0, mSettings);
    CableStyle& style = cable.GetStyle();
    std::vector<CableNode>& nodes = cable.GetNodes();

    cable.CopyCurveToStyle();
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        EXPECT_EQ(style.GetPoints()[i], juce::Point<int>(20 + int(i), 30)) << i;
    }
    // The rope spans x 20 to 59 at y 30; 10 pixels on every side give a 59 x 20 box at (10, 20),
    // and in that box the path starts at (10, 10).
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(10, 20, 59, 20));
    EXPECT_EQ(style.GetPath().getBounds(), juce::Rectangle<float>(10.0f, 10.0f, 39.0f, 0.0f));

    // Ten nodes one pixel off sum to 10: not enough.
    for (size_t i = 1; i <= 10; ++i)
    {
        nodes[i].mY = 31.0;
    }
    cable.CopyCurveToStyle();
    EXPECT_EQ(style.GetPoints()[5].y, 30);
    nodes[11].mY = 30.5; // rounds half up
    // The half pixel lifts the total above 10. The ten nodes refused before still count, because
    // movement is measured against the points last taken, and now they are all updated together.
    cable.CopyCurveToStyle();
    EXPECT_EQ(style.GetPoints()[5].y, 31);
    EXPECT_EQ(style.GetPoints()[11].y, 31);
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(10, 20, 59, 20))
        << "sides within 5 pixels stay";

    // The far end moves 5 pixels: the right side is 5 off and stays; 6 moves the component.
    nodes.back().mX = 64.0;
    // Called directly to bypass the movement threshold of CopyCurveToStyle and test the bounds
    // rule alone.
    style.UpdatePath(nodes);
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(10, 20, 59, 20));
    nodes.back().mX = 65.0;
    nodes.front().mX = -3.5;
    style.UpdatePath(nodes);
    // Halves round upwards, so -3.5 becomes -3. The left side is then -3 - 10 = -13 and the width
    // 65 + 3 + 20 = 88.
    EXPECT_EQ(style.GetPoints().front().x, -3);
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(-13, 20, 65 + 3 + 20, 21));
}

TEST_F(CableTest, DegenerateSettingsNeverProduceNaN)
{
    const auto run = [](CableSettings settings, double fingerX, double fingerY)
    {
        settings.mFingerX = fingerX;
        settings.mFingerY = fingerY;
        Cable cable("cable", 0.0, 0.0, 39.0, 0.0, settings);
        for (int64_t t = 0; t <= 1000; t += 25)
        {
            cable.Step(t);
            cable.CopyCurveToStyle();
        }
        // NaN compares unequal to everything, so a non-finite node fails the comparisons with 0.0
        // below.
        return AllFinite(cable) ? cable.GetNodes()[20].mY : std::nan("");
    };
    CableSettings massless;
    massless.mMass = 0.0;
    EXPECT_EQ(run(massless, 20.0, 0.0), 0.0) << "no mass: forces move nothing";
    CableSettings frozen;
    frozen.mDeltaTime = 0.0;
    EXPECT_EQ(run(frozen, 20.0, 0.0), 0.0) << "no time step: nothing moves";
    // The rope has one node per pixel here, so node 20 sits at x = 20 and its distance to the
    // finger is zero: there is no direction to push in.
    CableSettings onANode;
    onANode.mGravity = 0.0;
    EXPECT_EQ(run(onANode, 20.0, 0.0), 0.0) << "a finger exactly on a node pushes nowhere";

    // Forces large enough to overflow a double within a few steps, checked after each of them.
    CableSettings runaway;
    runaway.mSpringStrength = 1.0e200;
    runaway.mGravity = 1.0e300;
    Cable cable("cable", 0.0, 0.0, 39.0, 0.0, runaway);
    for (int64_t t = 0; t <= 500; t += 25)
    {
        cable.Step(t);
        ASSERT_TRUE(AllFinite(cable)) << t;
    }
    cable.CopyCurveToStyle();
    // Holds whether a copy was taken or refused, since points that were never set are zero.
    for (const juce::Point<int>& point : cable.GetStyle().GetPoints())
    {
        EXPECT_GE(point.x, 0);
        EXPECT_LE(point.x, 39);
    }
}

TEST_F(CableTest, APaintedCableIsLighterInItsMiddleThanAtItsEdge)
{
    Cable cable("cable", 10.0, 50.0, 10.0 + 39.0 * 5.0, 50.0, mSettings);
    CableStyle& style = cable.GetStyle();
    style.SetCableColour(juce::Colour(0xFF2060C0u));
    // The widest stroke is 12 x 2/3 = 8 pixels, so the tube reaches 4 pixels to either side of its
    // centre line.
    style.SetWidth(12);
    cable.CopyCurveToStyle();
    style.setVisible(true);

    // Cleared to transparent, so an alpha of 0 later means that no stroke touched the pixel.
    juce::Image image(juce::Image::ARGB, style.getWidth(), style.getHeight(), true,
                      juce::SoftwareImageType());
    {
        // The inner scope ends the drawing context before the pixels are read.
        juce::Graphics g(image);
        style.paintEntireComponent(g, true);
    }
    const int centreY = 50 - style.getY();
    const juce::Colour middle = image.getPixelAt(60, centreY);
    // Three pixels out, only the outer, darker strokes still cover the row.
    const juce::Colour edge = image.getPixelAt(60, centreY + 3);
    EXPECT_GT(middle.getAlpha(), 200);
    EXPECT_GT(edge.getAlpha(), 0);
    EXPECT_GT(middle.getPerceivedBrightness(), edge.getPerceivedBrightness() + 0.05f)
        << middle.toString() << " " << edge.toString();
    EXPECT_EQ(image.getPixelAt(60, centreY + 8).getAlpha(), 0) << "beyond the widest stroke";
}
