#include "widgets/curves/ModulationCurve.h"

#include "BoundCurvesFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::ModulationCurve;

namespace
{
constexpr int kCurveWidth = 220;
constexpr int kCurveHeight = 200;

std::string CurveXml(const std::string& attributes = R"(line-color="#FFFFFFFF")",
                     size_t entries = 4, const std::vector<size_t>& unresolved = {})
{
    return R"(<modulation-curve title="C" x="0" y="0" w="220" h="200" )" + attributes + ">" +
           Entries(entries, unresolved) + "</modulation-curve>";
}

class ModulationCurveTest : public BoundCurvesFixture
{
protected:
    void SetCurve(float start, juce::Point<float> middle, float end)
    {
        Value(0) = start;
        Value(1) = middle.x;
        Value(2) = middle.y;
        Value(3) = end;
    }

    /** The pointer (pixels) of a point in curve units. */
    static juce::Point<float> PointerOf(float x, float y)
    {
        return {(x - ModulationCurve::kLeft) / ModulationCurve::kSpanX * kCurveWidth,
                (ModulationCurve::kTop - y) / ModulationCurve::kSpanY * kCurveHeight};
    }

    static void Press(ModulationCurve& curve, juce::Point<float> at)
    {
        curve.mouseDown(MouseAt(curve, at.x, at.y));
    }

    static void DragTo(ModulationCurve& curve, juce::Point<float> from, juce::Point<float> to)
    {
        curve.mouseDrag(MouseAt(curve, to.x, to.y, juce::ModifierKeys::leftButtonModifier, from));
    }

    static void Release(ModulationCurve& curve, juce::Point<float> from, juce::Point<float> to)
    {
        curve.mouseUp(MouseAt(curve, to.x, to.y, {}, from));
    }
};

TEST_F(ModulationCurveTest, APressAboveTheStartHandleWritesItsUnclampedValueAndTheDragClamps)
{
    SetCurve(1.0f, {0.5f, 0.5f}, 0.0f);
    auto& curve = Build<ModulationCurve>(CurveXml());
    const juce::Point<float> at = PointerOf(0.0f, 1.05f);
    Press(curve, at);
    ASSERT_EQ(curve.GetGrabbedHandle(), 1);
    EXPECT_NEAR(Value(0), 1.05f, 1e-4f);
    DragTo(curve, at, at);
    EXPECT_FLOAT_EQ(Value(0), 1.0f);
    Release(curve, at, at);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BeginEdit 10", "SetValue 10 1.050000",
                                                     "SetValue 10 1.000000", "EndEdit 10"}));
}

struct HandleCase
{
    const char* mName;
    int32_t mHandle;
    juce::Point<float> mBy; // in curve units
    std::vector<size_t> mWritten;
};

class ModulationHandleTest : public ModulationCurveTest,
                             public ::testing::WithParamInterface<HandleCase>
{
};

TEST_P(ModulationHandleTest, EndHandlesMoveOnlyVerticallyAndTheMiddleOneBothWays)
{
    const HandleCase& row = GetParam();
    SetCurve(0.2f, {0.4f, 0.6f}, 0.8f);
    auto& curve = Build<ModulationCurve>(CurveXml());
    const juce::Point<float> handle = curve.GetHandle(row.mHandle);
    const juce::Point<float> from = PointerOf(handle.x, handle.y);
    const juce::Point<float> to = PointerOf(handle.x + row.mBy.x, handle.y + row.mBy.y);
    Press(curve, from);
    ASSERT_EQ(curve.GetGrabbedHandle(), row.mHandle);
    DragTo(curve, from, to);
    Release(curve, from, to);
    const juce::Point<float> moved = curve.GetHandle(row.mHandle);
    if (row.mHandle == 2)
    {
        EXPECT_NEAR(moved.x, juce::jlimit(0.0f, 1.0f, handle.x + row.mBy.x), 1e-3f);
    }
    else
    {
        EXPECT_FLOAT_EQ(moved.x, handle.x);
    }
    EXPECT_NEAR(moved.y, juce::jlimit(0.0f, 1.0f, handle.y + row.mBy.y), 1e-3f);
    std::vector<std::string> expected;
    for (const size_t entry : row.mWritten)
    {
        expected.push_back("BeginEdit " + std::to_string(IdOf(entry)));
    }
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
    for (const std::string& call : calls)
    {
        bool ours = false;
        for (const size_t entry : row.mWritten)
        {
            ours = ours || call.find(" " + std::to_string(IdOf(entry))) != std::string::npos;
        }
        EXPECT_TRUE(ours) << call;
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
    EXPECT_EQ(calls.back(), "EndEdit " + std::to_string(IdOf(row.mWritten.back())));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModulationHandleTest,
                         ::testing::Values(HandleCase{"Start", 1, {0.3f, 0.1f}, {0}},
                                           HandleCase{"End", 3, {-0.3f, -0.1f}, {3}},
                                           HandleCase{"Middle", 2, {0.2f, -0.3f}, {1, 2}},
                                           HandleCase{"MiddleOut", 2, {0.9f, 0.9f}, {1, 2}}),
                         [](const ::testing::TestParamInfo<HandleCase>& row)
                         { return row.param.mName; });

TEST_F(ModulationCurveTest, AMiddlePointOnTheLineBetweenTheEndsDrawsAStraightLine)
{
    SetCurve(0.2f, {0.5f, 0.5f}, 0.8f);
    auto& curve = Build<ModulationCurve>(CurveXml());
    const juce::Image picture = Snapshot(curve);
    KeepShot(picture, "modulation-curve-straight.png");
    const juce::Point<float> a = curve.ToPixel(0.0f, 0.2f).toFloat();
    const juce::Point<float> b = curve.ToPixel(1.0f, 0.8f).toFloat();
    const juce::Point<float> m = curve.ToPixel(0.5f, 0.5f).toFloat();
    const float dot = 0.04f * kCurveHeight;
    const juce::Line<float> line(a, b);
    int onLine = 0;
    for (int y = 0; y < kCurveHeight; ++y)
    {
        for (int x = 0; x < kCurveWidth; ++x)
        {
            if (picture.getPixelAt(x, y).getAlpha() == 0)
            {
                continue;
            }
            const juce::Point<float> centre(static_cast<float>(x) + 0.5f,
                                            static_cast<float>(y) + 0.5f);
            if (centre.getDistanceFrom(a) <= dot || centre.getDistanceFrom(b) <= dot ||
                centre.getDistanceFrom(m) <= dot)
            {
                continue;
            }
            ++onLine;
            // Half the stroke (1 pixel) plus the pixel's own half diagonal.
            juce::Point<float> nearest;
            EXPECT_LE(line.getDistanceFromPoint(centre, nearest), 1.0f + 0.71f) << x << ", " << y;
        }
    }
    EXPECT_GT(onLine, 150);
}

TEST_F(ModulationCurveTest, TheCurveIsDrawnOverTheBackgroundAndTheArrows)
{
    SetCurve(0.1f, {0.9f, 0.1f}, 0.9f);
    auto& curve = Build<ModulationCurve>(
        CurveXml(R"(line-color="#FFFFC040" background-color="#FF202830" arrow-color="#FF8090A0")"));
    const juce::Image picture = Snapshot(curve);
    KeepShot(picture, "modulation-curve.png");
    EXPECT_EQ(picture.getPixelAt(200, 190), juce::Colour(0xFF202830u));
    // The vertical arrow's shaft at x = px(0), half-way up; the horizontal one at y = py(0.5).
    const juce::Point<int> origin = curve.ToPixel(0.0f, 0.0f);
    const juce::Point<int> middle = curve.ToPixel(0.5f, 0.5f);
    EXPECT_EQ(picture.getPixelAt(origin.x, curve.ToPixel(0.0f, 0.3f).y), juce::Colour(0xFF8090A0u));
    EXPECT_EQ(picture.getPixelAt(curve.ToPixel(0.7f, 0.0f).x, middle.y), juce::Colour(0xFF8090A0u));
    // The three handles in the line colour.
    for (const int32_t handle : {1, 2, 3})
    {
        const juce::Point<float> at = curve.GetHandle(handle);
        const juce::Point<int> pixel = curve.ToPixel(at.x, at.y);
        const juce::Colour colour = picture.getPixelAt(pixel.x, pixel.y);
        EXPECT_EQ(colour.getAlpha(), 255) << handle;
        EXPECT_NEAR(colour.getRed(), 0xFF, 2) << handle;
        EXPECT_NEAR(colour.getGreen(), 0xC0, 2) << handle;
        EXPECT_NEAR(colour.getBlue(), 0x40, 2) << handle;
    }
}

TEST_F(ModulationCurveTest, ShortListsAreRefusedAndUnresolvedEntriesReadZeroAndStayUnwritten)
{
    EXPECT_EQ(BuildError(CurveXml(R"(line-color="#FFFFFFFF")", 3)),
              "C: 3 parameters bound, 4 needed");
    SetCurve(0.2f, {0.4f, 0.6f}, 0.8f);
    auto& curve = Build<ModulationCurve>(CurveXml(R"(line-color="#FFFFFFFF")", 4, {2}));
    EXPECT_FLOAT_EQ(curve.GetHandle(2).y, 0.0f);
    const juce::Point<float> from = PointerOf(0.4f, 0.0f);
    const juce::Point<float> to = PointerOf(0.5f, 0.2f);
    Press(curve, from);
    ASSERT_EQ(curve.GetGrabbedHandle(), 2);
    DragTo(curve, from, to);
    Release(curve, from, to);
    for (const std::string& call : TakeCalls())
    {
        EXPECT_NE(call.find(" 11"), std::string::npos) << "only entry 1: " << call;
    }
    EXPECT_FLOAT_EQ(Value(0), 0.2f);
    EXPECT_NEAR(Value(1), 0.5f, 1e-3f);
}

TEST_F(ModulationCurveTest, ADisabledCurveIgnoresTheMouse)
{
    SetCurve(0.2f, {0.4f, 0.6f}, 0.8f);
    auto& curve = Build<ModulationCurve>(CurveXml());
    curve.setEnabled(false);
    const juce::Point<float> at = PointerOf(0.0f, 0.2f);
    Press(curve, at);
    DragTo(curve, at, at + juce::Point<float>(0.0f, 30.0f));
    Release(curve, at, at);
    EXPECT_EQ(curve.GetGrabbedHandle(), -1);
    EXPECT_TRUE(TakeCalls().empty());
}
} // namespace
