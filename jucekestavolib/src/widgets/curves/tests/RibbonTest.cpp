/*
 * Tests a horizontal strip whose thumb bends a parameter around 0.5 and springs back on release.
 * The tests build the strip from XML, call its mouse handlers directly through Press, DragTo and
 * Release, then read the parameter, the recorded edit calls and the drawn pixels. With the centre
 * c set by the press, a drag to x gives 0.5 + (x - c) / (2 x (width - 1)), limited to 0 .. 1, and
 * the expected numbers follow from that. The thumb stays visible after a release until a timer
 * fires, so some tests call timerCallback themselves instead of waiting.
 */
#include "widgets/curves/Ribbon.h"

#include "BoundCurvesFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::Ribbon;

namespace
{
// Fully opaque, so Drawn finds it by its alpha and a drawn pixel can be compared with it exactly.
const juce::Colour kThumb(0xFFE04020u);

// The default width of 201 gives a travel of 200 pixels, which keeps the expected values round:
// one pixel of drag is 1/400 of the parameter's range.
std::string Strip(int width = 201, const std::string& attributes = R"(image="thumb.png")",
                  const std::string& params = R"(param="E0")")
{
    return R"(<ribbon title="C" x="0" y="0" w=")" + std::to_string(width) + R"(" h="20" )" +
           attributes + " " + params + "/>";
}

class RibbonTest : public BoundCurvesFixture
{
protected:
    RibbonTest()
    {
        // The image has to exist before a test builds its ribbon, since a missing one makes the
        // build fail.
        WriteImage("thumb.png", kThumb, 20, 20);
        Value(0) = 0.5f;
    }

    static void Press(Ribbon& ribbon, float x) { ribbon.mouseDown(MouseAt(ribbon, x, 10.0f)); }

    // The from argument is the press point and goes into the event as its mouse-down position, so
    // pass the same x as to Press.
    static void DragTo(Ribbon& ribbon, float from, float x)
    {
        ribbon.mouseDrag(
            MouseAt(ribbon, x, 10.0f, juce::ModifierKeys::leftButtonModifier, {from, 10.0f}));
    }

    static void Release(Ribbon& ribbon, float from, float x)
    {
        ribbon.mouseUp(MouseAt(ribbon, x, 10.0f, {}, {from, 10.0f}));
    }

    /** The left and right edges of what is drawn; none when nothing is. */
    static std::optional<juce::Range<int>> Drawn(Ribbon& ribbon)
    {
        const juce::Image picture = Snapshot(ribbon);
        std::optional<juce::Range<int>> drawn;
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            for (int y = 0; y < picture.getHeight(); ++y)
            {
                if (picture.getPixelAt(x, y).getAlpha() != 0)
                {
                    // A juce::Range excludes its end, so a thumb over columns 180 to 199 comes out
                    // as 180 .. 200. The union also spans gaps: two separate patches would yield
                    // one range.
                    drawn = drawn ? drawn->getUnionWith(juce::Range<int>(x, x + 1))
                                  : juce::Range<int>(x, x + 1);
                }
            }
        }
        return drawn;
    }
};

TEST_F(RibbonTest, ADragToTheRightEdgeBendsToThreeQuartersAndTheReleaseSpringsBack)
{
    auto& ribbon = Build<Ribbon>(Strip());
    EXPECT_FALSE(Drawn(ribbon));
    Press(ribbon, 100.0f);
    // The last drags go past the end of the travel and count as 200: 0.5 + (200 - 100) / 400 =
    // 0.75, and the thumb stops at trunc(200 - 20 x 200 / 200) = 180.
    for (float x = 110.0f; x <= 240.0f; x += 10.0f)
    {
        DragTo(ribbon, 100.0f, x);
    }
    EXPECT_FLOAT_EQ(Value(0), 0.75f);
    EXPECT_EQ(ribbon.GetThumbLeft(), 180);
    const juce::Image picture = Snapshot(ribbon);
    KeepShot(picture, "ribbon-dragged.png");
    EXPECT_EQ(picture.getPixelAt(185, 10), kThumb);
    EXPECT_EQ(Drawn(ribbon), juce::Range<int>(180, 200));
    Release(ribbon, 100.0f, 240.0f);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    const std::vector<std::string> calls = TakeCalls();
    // Ends the test if calls are missing, because the index size - 3 below would wrap around.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "BeginEdit 10");
    // Covers the drags only. The last two calls are the return to 0.5, which carries no notify
    // mark, and the end of the edit.
    for (size_t i = 1; i + 2 < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].rfind("SetValue 10 ", 0), 0u) << calls[i];
        EXPECT_NE(calls[i].find(" notify"), std::string::npos) << calls[i];
    }
    EXPECT_EQ(calls[calls.size() - 3], "SetValue 10 0.750000 notify");
    EXPECT_EQ(calls[calls.size() - 2], "SetValue 10 0.500000");
    EXPECT_EQ(calls.back(), "EndEdit 10");
    // After the release the thumb stays at the press point until the timer.
    EXPECT_TRUE(ribbon.isTimerRunning());
    EXPECT_EQ(ribbon.GetThumbLeft(), 90); // trunc(100 - 20 x 100 / 200)
    ribbon.timerCallback();
    EXPECT_FALSE(ribbon.isTimerRunning());
    EXPECT_FALSE(Drawn(ribbon));
}

TEST_F(RibbonTest, OneSecondAfterTheReleaseTheThumbIsGone)
{
    auto& ribbon = Build<Ribbon>(Strip());
    Press(ribbon, 100.0f);
    DragTo(ribbon, 100.0f, 150.0f);
    Release(ribbon, 100.0f, 150.0f);
    EXPECT_TRUE(ribbon.IsTouched());
    // Runs the real message loop, since a juce::Timer delivers its callback from there.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    EXPECT_TRUE(ribbon.IsTouched()) << "not before the second";
    // Polls in short slices, so a slow machine gets about two more seconds and a quick one leaves
    // early.
    for (int waited = 0; waited < 2000 && ribbon.IsTouched(); waited += 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_FALSE(ribbon.IsTouched());
    EXPECT_EQ(ribbon.GetPressX(), -1);
    EXPECT_FALSE(Drawn(ribbon));
}

struct SnapCase
{
    const char* mName;
    float mPress;
    float mDragTo;
    // The centre the ribbon should keep, which may differ from the press: rounded to a whole
    // pixel, or 0 or 201 when snapped.
    int32_t mCentre;
    float mValue;
};

class RibbonSnapTest : public RibbonTest, public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P(RibbonSnapTest, APressWithinTheOuterTwoPercentTakesTheEdgeAsCentre)
{
    const SnapCase& row = GetParam();
    auto& ribbon = Build<Ribbon>(Strip());
    Press(ribbon, row.mPress);
    EXPECT_EQ(ribbon.GetPressX(), row.mCentre);
    DragTo(ribbon, row.mPress, row.mDragTo);
    EXPECT_NEAR(Value(0), row.mValue, 1e-6f);
    Release(ribbon, row.mPress, row.mDragTo);
}

// Two percent of 201 is about 4, so 2 snaps to 0 while 5 stays, and 197 snaps to 201 while 196
// stays. A centre of 201 lies one pixel beyond the travel, so 0.5 - 201 / 400 falls just below
// zero and is limited to 0. RoundedPress counts from 101: 0.5 + 49 / 400 = 0.6225.
INSTANTIATE_TEST_SUITE_P(Cases, RibbonSnapTest,
                         ::testing::Values(SnapCase{"LeftEdgeToRight", 2.0f, 200.0f, 0, 1.0f},
                                           SnapCase{"RightEdgeToLeft", 199.0f, 0.0f, 201, 0.0f},
                                           SnapCase{"JustInsideLeft", 5.0f, 200.0f, 5, 0.9875f},
                                           SnapCase{"JustInsideRight", 196.0f, 0.0f, 196, 0.01f},
                                           SnapCase{"RightSnapPastTheLeftEdge", 197.0f, -50.0f, 201,
                                                    0.0f},
                                           SnapCase{"MiddleToLeft", 100.0f, 0.0f, 100, 0.25f},
                                           SnapCase{"RoundedPress", 100.6f, 150.0f, 101, 0.6225f}),
                         [](const ::testing::TestParamInfo<SnapCase>& row)
                         { return row.param.mName; });

TEST_F(RibbonTest, APressAndReleaseWithoutDragLeaveTheValueUntilTheRelease)
{
    Value(0) = 0.3f;
    auto& ribbon = Build<Ribbon>(Strip());
    Press(ribbon, 60.0f);
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    EXPECT_EQ(ribbon.GetThumbLeft(), 54); // trunc(60 - 20 x 60 / 200)
    Release(ribbon, 60.0f, 60.0f);
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 10", "SetValue 10 0.500000", "EndEdit 10"}));
}

TEST_F(RibbonTest, AutomationShowsTheThumbAtTheValueAndTheCentreHidesItLater)
{
    auto& ribbon = Build<Ribbon>(Strip());
    Value(0) = 0.3f;
    // Setting the value changes only the model; this call tells the ribbon. 0.3 of the travel is
    // 60, and trunc(60 - 20 x 60 / 200) = 54.
    ribbon.UpdateViewFromModel(IdOf(0));
    EXPECT_EQ(ribbon.GetThumbLeft(), 54);
    const juce::Image picture = Snapshot(ribbon);
    KeepShot(picture, "ribbon-automation.png");
    EXPECT_EQ(Drawn(ribbon), juce::Range<int>(54, 74));
    // Away from 0.5 the thumb has to stay, so no timer may be running.
    EXPECT_FALSE(ribbon.isTimerRunning());

    Value(0) = 0.5f;
    ribbon.UpdateViewFromModel(IdOf(0));
    EXPECT_TRUE(ribbon.isTimerRunning());
    EXPECT_TRUE(Drawn(ribbon)) << "shown until the timer";
    ribbon.timerCallback();
    EXPECT_FALSE(Drawn(ribbon));

    // While pressed a change only repaints, and the timer keeps the thumb.
    Press(ribbon, 100.0f);
    ribbon.UpdateViewFromModel(IdOf(0));
    EXPECT_FALSE(ribbon.isTimerRunning());
    ribbon.timerCallback();
    EXPECT_TRUE(ribbon.IsTouched());
    Release(ribbon, 100.0f, 100.0f);
}

TEST_F(RibbonTest, ADisabledRibbonStillFollowsTheMouseWithoutTheBaseHandlers)
{
    auto& ribbon = Build<Ribbon>(Strip());
    MouseCounter counter;
    ribbon.AddListener(&counter);
    ribbon.setEnabled(false);
    Press(ribbon, 100.0f);
    DragTo(ribbon, 100.0f, 200.0f);
    EXPECT_FLOAT_EQ(Value(0), 0.75f);
    Release(ribbon, 100.0f, 200.0f);
    ribbon.setEnabled(true);
    Press(ribbon, 100.0f);
    Release(ribbon, 100.0f, 100.0f);
    // The count includes the press made while enabled, so the silence does not come from
    // setEnabled(false).
    EXPECT_EQ(counter.mDowns + counter.mDrags + counter.mUps, 0);
    // The counter dies with this function, so it must leave the listener list first.
    ribbon.RemoveListener(&counter);
}

TEST_F(RibbonTest, AStripOnePixelWideWritesNothingAndAWideThumbIsClipped)
{
    // A width of 1 leaves a travel of 0, and the value formula divides by the travel. The drag
    // must therefore write nothing, and only the BeginEdit of the press is recorded.
    auto& narrow = Build<Ribbon>(Strip(1));
    Press(narrow, 0.0f);
    DragTo(narrow, 0.0f, 1.0f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"BeginEdit 10"});
    EXPECT_EQ(narrow.GetThumbLeft(), 0);
    Snapshot(narrow);
    Release(narrow, 0.0f, 1.0f);

    // A thumb 60 wide on a travel of 40: at e = 20 it starts at trunc(20 - 60 x 20 / 40) = -10,
    // its 20 x 20 square drawn clipped at the left edge.
    WriteImage("wide.png", kThumb, 60, 20);
    auto& wide = Build<Ribbon>(
        R"(<ribbon title="W" x="0" y="0" w="41" h="20" image="wide.png" param="E1"/>)", "W");
    Press(wide, 20.0f);
    DragTo(wide, 20.0f, 20.0f);
    EXPECT_EQ(wide.GetThumbLeft(), -10);
    const juce::Image picture = Snapshot(wide);
    EXPECT_EQ(picture.getPixelAt(0, 10), kThumb);
    EXPECT_EQ(picture.getPixelAt(9, 10), kThumb);
    EXPECT_EQ(picture.getPixelAt(10, 10).getAlpha(), 0);
    EXPECT_FALSE(mLog.Contains("failed"));
    Release(wide, 20.0f, 20.0f);
}

TEST_F(RibbonTest, APointerThatIsNoNumberWritesNoSuchValue)
{
    auto& ribbon = Build<Ribbon>(Strip());
    // Ordering comparisons with NaN are false, so a plain limit could let it through to the
    // parameter. As a drag point and as a press point it counts as 0: 0.5 - 100 / 400 = 0.25, then
    // 0.5 + 200 / 400 = 1.
    const float nan = std::nanf("");
    Press(ribbon, 100.0f);
    DragTo(ribbon, 100.0f, nan);
    EXPECT_FLOAT_EQ(Value(0), 0.25f) << "taken as the left edge";
    Release(ribbon, 100.0f, nan);
    Press(ribbon, nan);
    EXPECT_EQ(ribbon.GetPressX(), 0);
    DragTo(ribbon, nan, 200.0f);
    EXPECT_FLOAT_EQ(Value(0), 1.0f);
    Release(ribbon, nan, 200.0f);
}

struct RibbonFailure
{
    const char* mName;
    // An owned string, because Strip returns a temporary that a const char* would outlive.
    std::string mElement;
    std::string mError;
};

class RibbonFailureTest : public RibbonTest, public ::testing::WithParamInterface<RibbonFailure>
{
};

TEST_P(RibbonFailureTest, TheBuildIsRefusedWithTheRightText)
{
    // Added for every row, though only ImageOnlyInTheStyle refers to it. That row shows that an
    // image given by a style does not count as the required attribute.
    AddStyle(R"(<style title="ThumbStyle" image="thumb.png"/>)");
    EXPECT_EQ(BuildError(GetParam().mElement), GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RibbonFailureTest,
    ::testing::Values(
        RibbonFailure{"NoImage", Strip(201, ""), "Attribute (image) required not defined"},
        RibbonFailure{"ImageOnlyInTheStyle", Strip(201, R"(predefined-style="ThumbStyle")"),
                      "Attribute (image) required not defined"},
        RibbonFailure{"MissingImage", Strip(201, R"(image="nothere.png")"),
                      "Can't find image nothere.png for ribbon C"},
        RibbonFailure{"NoParameter", Strip(201, R"(image="thumb.png")", ""),
                      "C: 0 parameters bound, 1 needed"}),
    [](const ::testing::TestParamInfo<RibbonFailure>& row) { return row.param.mName; });
} // namespace
