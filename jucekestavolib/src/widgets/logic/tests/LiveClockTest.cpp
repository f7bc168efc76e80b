/*
 * Builds a clock widget from markup, feeds it values through the model, paints it to an image and
 * probes single pixels, so drawing is checked by colour and history through GetAngles. Each test
 * calls BuildClock, then Show, and only then At, because At reads the image that Show stored.
 * Expected sweep colours are computed by blending the hand colour over the face, the same way for
 * each probe.
 */
#include "widgets/logic/LiveClock.h"

#include "LogicBuildFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;

// The face and hand colours must match bg-color and fg-color in BuildClock's markup, or the pixel
// checks compare against the wrong values.
const juce::Colour kFace(0xFF404040u);
const juce::Colour kHand(0xFFFFFF00u);
const juce::Colour kOutside(0xFF000000u);

// The face under a swept area that was filled with these alphas in turn.
juce::Colour Swept(std::initializer_list<int> alphas)
{
    juce::Colour colour = kFace;
    for (const int alpha : alphas)
    {
        // Each alpha blends over the result so far. For red, {170} gives 64 + 191 * 2/3, about
        // 191, while {85, 170} gives about 213, far enough apart for the tolerance of 2 to tell
        // the segments apart.
        colour = colour.overlaidWith(kHand.withAlpha(static_cast<juce::uint8>(alpha)));
    }
    return colour;
}

// PHASE (10): the bound value.
class LiveClockTest : public LogicBuildFixture
{
protected:
    // Registered before any test body runs, as the markup refers to the parameter by name and Show
    // by its id.
    LiveClockTest() { mModel.AddParameter(10, "PHASE"); }

    LiveClock& BuildClock(int w, int h)
    {
        Build(R"(<liveclock title="L" x="0" y="0" w=")" + std::to_string(w) + R"(" h=")" +
              std::to_string(h) + R"(" param="PHASE" bg-color="#FF404040" fg-color="#FFFFFF00"/>)");
        return Find<LiveClock>("L");
    }

    // History builds up over successive calls on the same clock; an empty list just paints the
    // current state.
    void Show(LiveClock& clock, std::initializer_list<float> values)
    {
        for (const float value : values)
        {
            // The update call carries only the id, so the value has to be in the model first.
            mModel.Parameter(10).mValue = value;
            clock.UpdateViewFromModel(10);
        }
        mImage = Paint(clock);
    }

    // The painted colour at a turn (0 .. 1 clockwise from twelve o'clock) and a radius.
    juce::Colour At(float turn, float radius) const
    {
        // Image y grows downwards, hence the minus before the cosine. On a 100 x 100 image, turn
        // 0.25 and radius 20 give pixel (70, 50). Negative turns work too: -0.07 is the same spot
        // as 0.93.
        const float a = turn * LiveClock::kTurn;
        const float cx = static_cast<float>(mImage.getWidth()) / 2.0f;
        const float cy = static_cast<float>(mImage.getHeight()) / 2.0f;
        return mImage.getPixelAt(static_cast<int>(std::lround(cx + std::sin(a) * radius)),
                                 static_cast<int>(std::lround(cy - std::cos(a) * radius)));
    }

    juce::Image mImage;
};

void ExpectColour(juce::Colour actual, juce::Colour expected, const char* where)
{
    SCOPED_TRACE(where);
    // Colour channels get a tolerance for rounding in the blends; alpha must match exactly.
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ(actual.getAlpha(), expected.getAlpha());
}

TEST_F(LiveClockTest, BeforeTheFirstChangeOnlyTheFaceAndTheReferenceMarkArePainted)
{
    LiveClock& clock = BuildClock(100, 100);
    Show(clock, {});
    EXPECT_TRUE(clock.GetAngles().empty());
    // The mark: the face with red, green and blue times 0.71428573, truncated (0x40 -> 0x2D).
    ExpectColour(mImage.getPixelAt(50, 20), juce::Colour(0xFF2D2D2Du), "mark");
    for (const float turn : {0.25f, 0.5f, 0.75f, 0.1f})
    {
        ExpectColour(At(turn, 30.0f), kFace, "face");
    }
    ExpectColour(mImage.getPixelAt(2, 2), kOutside, "corner");
}

TEST_F(LiveClockTest, AFirstValueOfAQuarterPointsTheHandToThreeOClockWithoutSweptArea)
{
    LiveClock& clock = BuildClock(100, 100);
    Show(clock, {0.25f});
    ASSERT_EQ(clock.GetAngles().size(), 1u);
    ExpectColour(At(0.25f, 20.0f), kHand, "hand");
    // The reach here is 50 - 10 = 40, so radius 38 lies on the hand and 43 past it.
    ExpectColour(At(0.25f, 38.0f), kHand, "hand tip");
    ExpectColour(At(0.25f, 43.0f), kFace, "beyond the tip");
    ExpectColour(At(0.2f, 30.0f), kFace, "no sweep");
    ExpectColour(At(0.5f, 30.0f), kFace, "no sweep");
}

TEST_F(LiveClockTest, ThreeValuesPaintTwoSegmentsTheNewestLastOverTheOlder)
{
    LiveClock& clock = BuildClock(100, 100);
    Show(clock, {0.1f, 0.2f, 0.3f});
    ASSERT_EQ(clock.GetAngles().size(), 3u);
    // n = 3: the path is filled at 85 (the older segment), then whole at 170.
    ExpectColour(At(0.15f, 30.0f), Swept({85, 170}), "older segment");
    ExpectColour(At(0.25f, 30.0f), Swept({170}), "newer segment");
    ExpectColour(At(0.05f, 30.0f), kFace, "before the sweep");
    ExpectColour(At(0.4f, 30.0f), kFace, "after the hand");
    ExpectColour(At(0.3f, 20.0f), kHand, "hand");
}

TEST_F(LiveClockTest, ADecreaseIsAWrapAndTheSweptAreaRunsOnPastTwelve)
{
    LiveClock& clock = BuildClock(100, 100);
    Show(clock, {0.9f, 0.1f});
    ASSERT_EQ(clock.GetAngles().size(), 2u);
    EXPECT_FLOAT_EQ(clock.GetAngles()[0], 0.1f * LiveClock::kTurn);
    // Angles are newest first. The older 0.9 is moved back a turn to -0.1, so the sweep runs from
    // -0.1 to 0.1 through twelve.
    EXPECT_FLOAT_EQ(clock.GetAngles()[1], 0.9f * LiveClock::kTurn - LiveClock::kTurn);
    ExpectColour(At(-0.07f, 35.0f), Swept({128}), "before twelve");
    ExpectColour(At(0.07f, 35.0f), Swept({128}), "after twelve");
    ExpectColour(At(0.5f, 30.0f), kFace, "opposite");

    // 0.5 then 0.4 is taken as a wrap too: everything but the tenth between them is swept.
    LiveClock& fresh = BuildClock(100, 100);
    Show(fresh, {0.5f, 0.4f});
    ASSERT_EQ(fresh.GetAngles().size(), 2u);
    EXPECT_FLOAT_EQ(fresh.GetAngles()[0], 0.4f * LiveClock::kTurn);
    EXPECT_FLOAT_EQ(fresh.GetAngles()[1], 0.5f * LiveClock::kTurn - LiveClock::kTurn);
    // The sweep covers -0.5 to 0.4, which leaves only 0.4 to 0.5 bare.
    ExpectColour(At(0.45f, 30.0f), kFace, "the tenth between");
    ExpectColour(At(0.75f, 30.0f), Swept({128}), "nine o'clock");
    ExpectColour(At(0.25f, 30.0f), Swept({128}), "three o'clock");
}

TEST_F(LiveClockTest, TheHistoryKeepsTheSixteenNewestAngles)
{
    LiveClock& clock = BuildClock(100, 100);
    // One value more than the history holds, rising throughout so that no wrap shifts the angles;
    // 0.01 drops out and 0.02 becomes the oldest.
    for (int k = 1; k <= 17; ++k)
    {
        Show(clock, {0.01f * static_cast<float>(k)});
    }
    ASSERT_EQ(clock.GetAngles().size(), LiveClock::kMaxHistory);
    EXPECT_FLOAT_EQ(clock.GetAngles().front(), 0.17f * LiveClock::kTurn);
    EXPECT_FLOAT_EQ(clock.GetAngles().back(), 0.02f * LiveClock::kTurn);
}

TEST_F(LiveClockTest, ANonSquareClockIsAnEllipseAndTheHandsMarginIsATenthOfTheWidth)
{
    LiveClock& clock = BuildClock(200, 100);
    Show(clock, {0.25f});
    ExpectColour(mImage.getPixelAt(5, 50), kFace, "left of the ellipse");
    ExpectColour(mImage.getPixelAt(5, 5), kOutside, "corner");
    // Horizontal reach W/2 - 0.1 W = 80: the tip at x = 180.
    ExpectColour(mImage.getPixelAt(177, 50), kHand, "tip");
    ExpectColour(mImage.getPixelAt(183, 50), kFace, "beyond the tip");
    // Vertical reach H/2 - 0.1 W = 30: the tip at y = 80.
    Show(clock, {0.5f});
    ExpectColour(mImage.getPixelAt(100, 77), kHand, "tip");
    // A margin of a tenth of the height would put the tip at y = 90 and colour this pixel as hand.
    ExpectColour(mImage.getPixelAt(100, 83), kFace, "beyond the tip");
}

TEST_F(LiveClockTest, AClockWithoutParameterIsRefused)
{
    EXPECT_EQ(BuildError(R"(<liveclock title="L" x="0" y="0" w="10" h="10"/>)"),
              "L: Attribute (param) required not defined");
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
