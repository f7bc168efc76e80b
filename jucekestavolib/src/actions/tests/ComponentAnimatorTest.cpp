// The "component-animator" built from GUI XML by the actions' test builder over labels in a
// container of 400 x 100, with the animations' clock set by the tests and the timer stepped by
// hand.

#include "actions/ComponentAnimator.h"

#include "actions/tests/UiActionsFixture.h"
#include "easing/Easing.h"

#include <boost/any.hpp>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::HasSubstr;

// Counts nanoseconds, since Tick adds a million per millisecond. It is at namespace scope because
// the clock source is a lambda without captures.
int64_t gComponentAnimatorNow = 0;

class ComponentAnimatorTest : public UiActionsFixture
{
protected:
    ComponentAnimatorTest()
    {
        AnimationClock::SetSource([] { return gComponentAnimatorNow; });
        gComponentAnimatorNow = 1'000'000'000;
    }

    ~ComponentAnimatorTest() override
    {
        // The builder goes first, as its animator works on components under the root; the test
        // clock is taken out last, once neither of them can ask for the time.
        mBuilder.reset();
        mRoot.reset();
        AnimationClock::SetSource(nullptr);
    }

    // The animator "X" over label P at (px, py) and label M at mx, with P's child attributes.
    bool BuildAnimator(const std::string& positions, int px = 40, int py = 0, int mx = 300)
    {
        const std::string components =
            R"(<smartcomponent title="L" x="0" y="0" w="400" h="100" bg-color="#FF000000">)"
            R"(<label title="P" x=")" +
            std::to_string(px) + R"(" y=")" + std::to_string(py) +
            R"(" w="50" h="20" bg-color="#FFC03030"/><label title="M" x=")" + std::to_string(mx) +
            R"(" y="50" w="30" h="20" bg-color="#FF3030C0"/></smartcomponent>)";
        // The positions go into P's element alone, so M is the item placed by stacking. They are
        // fractions of L's size, so L has to stay 400 wide for the expected pixels to hold.
        if (!Build(components, R"(<component-animator title="X" component="L" horizontal="1"
                                     fixed-width="1"><smartcomponent title="P" )" +
                                   positions + R"(/><smartcomponent title="M"/>
                                   </component-animator>)"))
        {
            return false;
        }
        mAnimator = ActionAs<ComponentAnimator>("X");
        return mAnimator != nullptr;
    }

    SmartComponent& C(const std::string& name) const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    void Animate()
    {
        // The slot's value has to be exactly a std::function<void()>, or any_cast throws. A failed
        // ASSERT leaves just this helper, and the calling test goes on.
        RegistryEntry entry;
        ASSERT_TRUE(mAnimator->GetSlot("animate", entry));
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    void Tick(int64_t milliseconds)
    {
        gComponentAnimatorNow += milliseconds * 1'000'000;
        mAnimator->timerCallback();
    }

    // Ticks until the timer stops (at most max ticks of step milliseconds).
    void RunOut(int64_t step = 50, int max = 100)
    {
        // With the default step the cap is five seconds of test time, ten times the 500 ms glide,
        // so a timer that does not stop leads to a failed check and not to an endless loop.
        for (int i = 0; i < max && mAnimator->isTimerRunning(); ++i)
        {
            Tick(step);
        }
    }

    ComponentAnimator* mAnimator = nullptr;
};

// On the 400 wide container 0.1 is x 40 and 0.6 is x 240, so the glide covers 200 pixels in 500 ms
// and is at x 140 after 250 ms.
constexpr const char* kPositions =
    R"(initial-pos-x="0.1" final-pos-x="0.6" time-ms="500" nb-step="10")";

TEST_F(ComponentAnimatorTest, AnimateSendsTheComponentToItsFinalPlaceAndBack)
{
    ASSERT_TRUE(BuildAnimator(kPositions)) << Error();
    EXPECT_EQ(C("L").getWidth(), 400);
    EXPECT_EQ(C("P").GetResizeMode(), SmartComponent::kResizeProportional);
    EXPECT_FALSE(mAnimator->isTimerRunning());
    Animate();
    ASSERT_TRUE(mAnimator->isTimerRunning());
    Tick(0);
    EXPECT_EQ(C("P").getX(), 40);
    Tick(250);
    EXPECT_EQ(C("P").getX(), 140);
    Tick(250);
    EXPECT_EQ(C("P").getX(), 240);
    // The label has arrived at 500 ms; one more millisecond takes the elapsed time past the
    // duration, and the timer must be off by then.
    Tick(1);
    EXPECT_FALSE(mAnimator->isTimerRunning());

    // Seen: the label at its final place.
    mRoot->setVisible(true);
    const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    // P is 50 wide, so at x 240 it covers 260, while 60 lies in the place it left and shows the
    // background.
    EXPECT_EQ(shot.getPixelAt(260, 10).getARGB(), 0xFFC03030u);
    EXPECT_EQ(shot.getPixelAt(60, 10).getARGB(), 0xFF000000u);

    gComponentAnimatorNow += 2'000'000'000;
    Animate();
    RunOut();
    EXPECT_EQ(C("P").getX(), 40);
    EXPECT_EQ(C("P").getY(), 0);
}

TEST_F(ComponentAnimatorTest, ASecondCallHalfwayReversesTheGlide)
{
    ASSERT_TRUE(BuildAnimator(kPositions)) << Error();
    Animate();
    Tick(0);
    Tick(250);
    ASSERT_EQ(C("P").getX(), 140);
    // Both glides turn back (M's too): no move is added.
    Animate();
    EXPECT_EQ(mAnimator->GetMoves().size(), 2u);
    Tick(0);
    // Turning back starts from where the label is and keeps its speed: the 100 pixels from 140 to
    // 40 take the 250 ms already spent, so 125 ms give x 90.
    EXPECT_EQ(C("P").getX(), 140);
    Tick(125);
    EXPECT_EQ(C("P").getX(), 90);
    Tick(125);
    EXPECT_EQ(C("P").getX(), 40);
    Tick(1);
    EXPECT_FALSE(mAnimator->isTimerRunning());
}

struct NearCase
{
    int mX;
    int mY;
    int mFirstTickX;
    int mEndX;
};

// Within 10 pixels of the initial place, both limits included, on both axes.
const NearCase kNearCases[] = {
    {50, 0, 40, 240}, {30, 0, 40, 240}, {40, 10, 40, 240},
    {51, 0, 240, 40}, {29, 0, 240, 40}, {40, 11, 240, 40},
};

class ComponentAnimatorNearTest : public ComponentAnimatorTest,
                                  public ::testing::WithParamInterface<NearCase>
{
};

TEST_P(ComponentAnimatorNearTest, NearTheInitialPlaceCountsAsThere)
{
    const NearCase& row = GetParam();
    ASSERT_TRUE(BuildAnimator(kPositions, row.mX, row.mY)) << Error();
    Animate();
    Tick(0);
    // The glide starts from a recorded place, not from where the label stands. From x 50 it counts
    // as there, jumps to 40 and goes to 240; from x 51 it counts as away, jumps to 240 and goes to
    // 40.
    EXPECT_EQ(C("P").getX(), row.mFirstTickX);
    RunOut();
    EXPECT_EQ(C("P").getX(), row.mEndX);
}

INSTANTIATE_TEST_SUITE_P(Places, ComponentAnimatorNearTest, ::testing::ValuesIn(kNearCases));

TEST_F(ComponentAnimatorTest, AComponentWithoutPositionsGlidesToItsStackedPlace)
{
    ASSERT_TRUE(BuildAnimator(kPositions)) << Error();
    Animate();
    RunOut();
    // After P (50 wide): x 50, its own y.
    EXPECT_EQ(C("M").getPosition(), juce::Point<int>(50, 50));
    EXPECT_EQ(C("P").getX(), 240);

    // M now starts at its stacked x 50 and needs no move. Its width still counts in the logged 80,
    // which is P's 50 plus M's 30.
    ASSERT_TRUE(BuildAnimator(kPositions, 40, 0, 50)) << Error();
    TestSupport::LogCapture capture;
    Animate();
    EXPECT_EQ(mAnimator->GetMoves().size(), 1u) << "only P moves";
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "update width of layout 80 by adding component M"));
}

TEST_F(ComponentAnimatorTest, AMissingInitialYIsTheTopEdge)
{
    ASSERT_TRUE(BuildAnimator(
        R"(initial-pos-x="0.1" final-pos-x="0.6" final-pos-y="0.5" time-ms="100" nb-step="2")"))
        << Error();
    EXPECT_EQ(mAnimator->GetDuration(), 100);
    Animate();
    RunOut(20);
    // The final y is 0.5 of the height 100. No initial y was given, so the way back ends at y 0.
    EXPECT_EQ(C("P").getPosition(), juce::Point<int>(240, 50));
    Animate();
    RunOut(20);
    EXPECT_EQ(C("P").getPosition(), juce::Point<int>(40, 0));
}

TEST_F(ComponentAnimatorTest, WhatTheChildrenMayHold)
{
    // Without "nb-step" nothing is recorded: P is stacked like M.
    ASSERT_TRUE(BuildAnimator(R"(initial-pos-x="0.1" final-pos-x="0.6" time-ms="200")")) << Error();
    // A time without a step count is dropped too: the duration stays 500, not 200. P, being first
    // in the stack, then goes to x 0.
    EXPECT_TRUE(mAnimator->GetPositions().empty());
    EXPECT_EQ(mAnimator->GetDuration(), 500);
    Animate();
    RunOut();
    EXPECT_EQ(C("P").getX(), 0);

    ASSERT_TRUE(BuildAnimator(R"(initial-pos-x="2 * 0.05" time-ms="300" nb-step="3")")) << Error();
    ASSERT_EQ(mAnimator->GetPositions().count("P"), 1u);
    EXPECT_FLOAT_EQ(mAnimator->GetPositions().at("P").mInitialX, 0.1f);
    EXPECT_EQ(mAnimator->GetStepCount(), 3);

    EXPECT_FALSE(BuildAnimator(R"(final-pos-x="0.6 +" time-ms="300" nb-step="3")"));
    EXPECT_THAT(Error(), HasSubstr("in expression:"));

    EXPECT_FALSE(Build(R"(<smartcomponent title="L" x="0" y="0" w="400" h="100"/>)",
                       R"(<component-animator title="X" component="L"><label/>
                          </component-animator>)"));
    EXPECT_EQ(Error(), "[ComponentAnimator] Unknown node label");
}

TEST_F(ComponentAnimatorTest, NoDurationEndsAtTheFirstTick)
{
    ASSERT_TRUE(BuildAnimator(R"(initial-pos-x="0.1" final-pos-x="0.6" time-ms="0" nb-step="3")"))
        << Error();
    Animate();
    // The clock does not move here, so the end has to come from the duration of 0 and not from
    // elapsed time.
    Tick(0);
    EXPECT_EQ(C("P").getX(), 240);
    EXPECT_FALSE(mAnimator->isTimerRunning());
}

TEST_F(ComponentAnimatorTest, DeletingAnItemOrTheAnimatorMidGlideStopsTheTimer)
{
    ASSERT_TRUE(BuildAnimator(kPositions)) << Error();
    Animate();
    Tick(0);
    Tick(100);
    // M is gliding too, from x 300 to 50, yet deleting P ends the whole run. The tick that follows
    // checks the callback with an item gone.
    C("L").DeleteSmartChild(&C("P"));
    EXPECT_FALSE(mAnimator->isTimerRunning());
    Tick(100);

    ASSERT_TRUE(BuildAnimator(kPositions)) << Error();
    Animate();
    Tick(0);
    ASSERT_TRUE(mAnimator->isTimerRunning());
    mBuilder.reset();
    mRoot.reset();
}
} // namespace
} // namespace Kestavo::UiActionsTest
