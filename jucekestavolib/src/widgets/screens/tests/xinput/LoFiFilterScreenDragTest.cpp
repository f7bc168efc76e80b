// The lo-fi screen's drags: the release puts the display's pointer back at the press point, so
// they run one at a time with the other tests that move the pointer.
#include "../LoFiFilterScreenFixture.h"
#include "widgets/screens/LoFiFilterScreenTestAccess.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <algorithm>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::LoFiFilterScreen;
using JuceKestavoLib::LoFiFilterScreenTestAccess;
using JuceKestavoLib::SpectrumTestAccess;

using LoFiFilterScreenDragTest = LoFiFilterScreenFixture;

// Feeds mouse events straight to the screen at offsets from one press point and follows the axis
// lock through two drags. Both parameters start at 0.5, and 750 pixels make up their full range.
TEST_F(LoFiFilterScreenDragTest, DragsEditFreqContAndJitterAndKeepTheirAxisLock)
{
    LoFiFilterScreen& screen = BuildLoFi(R"(db-auto-scale="1")");
    const juce::Point<float> down(250.0f, 100.0f);
    const auto drag = [&](float dx, float dy)
    { screen.mouseDrag(EventOn(screen, down + juce::Point<float>(dx, dy), down)); };
    // Gives the spectrum a dB minimum first, so that its reset to kNoDb shows that the press also
    // reached the spectrum's handling.
    screen.SetDbScale(-100, 0);
    ASSERT_NE(SpectrumTestAccess::GetMinDb(screen), JuceKestavoLib::Spectrum::kNoDb);
    mModel.mCalls.clear();
    screen.mouseDown(EventOn(screen, down, down));
    EXPECT_EQ(SpectrumTestAccess::GetMinDb(screen), JuceKestavoLib::Spectrum::kNoDb)
        << "the spectrum's press";

    drag(10.0f, 3.0f);
    EXPECT_EQ(mModel.Parameter(kFreqCont).mValue, 0.5f) << "below the threshold";
    EXPECT_FALSE(LoFiFilterScreenTestAccess::IsHorizontalLocked(screen));
    // The event that sets the lock moves nothing. Movement counts from here, so the next drag, to
    // 19, adds 19 - 16 = 3 pixels, or 3 / 750 = 0.004.
    drag(16.0f, 3.0f);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsHorizontalLocked(screen));
    EXPECT_FLOAT_EQ(mModel.Parameter(kFreqCont).mValue, 0.5f) << "locked, not moved";
    drag(19.0f, 3.0f);
    EXPECT_NEAR(mModel.Parameter(kFreqCont).mValue, 0.5f + 3.0f / 750.0f, 1e-6f);
    EXPECT_EQ(mModel.Parameter(kJitter).mValue, 0.5f);
    screen.mouseUp(EventOn(screen, down + juce::Point<float>(19.0f, 3.0f), down));
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "BeginEdit 61"), 1);
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "EndEdit 61"), 1);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsHorizontalLocked(screen)) << "the lock stays";

    // A second drag that starts vertically stays on "freq-cont" until the vertical movement
    // exceeds the horizontal one by 2 pixels.
    const float freqCont = mModel.Parameter(kFreqCont).mValue;
    screen.mouseDown(EventOn(screen, down, down));
    drag(1.0f, -2.0f);
    EXPECT_NEAR(mModel.Parameter(kFreqCont).mValue, freqCont + 1.0f / 750.0f, 1e-6f);
    EXPECT_EQ(mModel.Parameter(kJitter).mValue, 0.5f);
    // The change of axis takes effect within the same event: jitter rises by the pixels since the
    // last one, 5 - 2 = 3.
    drag(2.0f, -5.0f);
    EXPECT_TRUE(LoFiFilterScreenTestAccess::IsVerticalLocked(screen));
    EXPECT_NEAR(mModel.Parameter(kJitter).mValue, 0.5f + 3.0f / 750.0f, 1e-6f) << "upwards";
    // Jitter is at 0.504 and needs 0.496 * 750 = 372 more pixels to reach 1, so 400 single steps
    // run well past the limit.
    for (int i = 1; i <= 400; ++i)
    {
        drag(2.0f, -5.0f - static_cast<float>(i));
    }
    EXPECT_EQ(mModel.Parameter(kJitter).mValue, 1.0f) << "clamped";
    screen.mouseUp(EventOn(screen, down, down));
    // The counts include the first drag. The second one opened an edit for each parameter, as it
    // changed axis midway, and equal begins and ends show that none stays open.
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "BeginEdit 61"), 2);
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "EndEdit 61"), 2);
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "BeginEdit 62"), 1);
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "EndEdit 62"), 1);
}
} // namespace
} // namespace Kestavo::ScreensTest
