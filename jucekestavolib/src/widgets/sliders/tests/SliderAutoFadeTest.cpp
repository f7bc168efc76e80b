// The auto fade and auto fold features on a set clock: the test sets the time and fires the
// timers' callbacks itself, so nothing waits.

#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithAutoFade.h"
#include "widgets/sliders/features/WithAutoFoldFader.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The time in nanoseconds that the animations see. It is shared by the tests in this program part,
// so the fixture sets it again for each one.
int64_t gNowNs = 0;

// A plain function, because the clock takes its source as a function pointer; hence the global it
// reads.
int64_t SetClock()
{
    return gNowNs;
}

// JUCE keeps a component's alpha in eight bits, so 0.5 reads back as a neighbouring multiple of
// 1/255. Comparisons of partial alphas allow for one such step, while 0 and 1 are exact.
constexpr float kAlphaStep = 1.0f / 255.0f;

// Puts the animation clock under the test's control before a slider is built, and takes it away
// again at the end so that later tests do not read a frozen time.
class SliderAutoFadeTest : public ::testing::Test
{
protected:
    SliderAutoFadeTest()
    {
        gNowNs = 1000 * kMs;
        AnimationClock::SetSource(&SetClock);
    }

    ~SliderAutoFadeTest() override { AnimationClock::SetSource(nullptr); }

    static constexpr int64_t kMs = 1000000;

    // Times in the tests count from the 1000 ms that the constructor sets: At(17) puts the clock
    // at 1017 ms. Moving the clock runs nothing by itself; a timer callback has to be called after
    // it.
    static void At(int64_t ms) { gNowNs = (1000 + ms) * kMs; }

    // The attributes are pasted into the element as they are. The slider covers x 0 to 20 and y 0
    // to 100 of the root, which the pointer test relies on.
    ISlider& Make(const std::string& attributes, const std::string& type = "autofade")
    {
        ISlider* slider =
            mBench.Build(R"(<slider title="F" type=")" + type +
                         R"(" param="Cutoff" x="0" y="0" w="20" h="100" )" + attributes + "/>");
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // The cast to a reference throws std::bad_cast when the slider was built without the auto
    // fade.
    static WithAutoFade::FadeTimer& FadeOf(ISlider& slider)
    {
        return *dynamic_cast<WithAutoFade&>(slider).GetFadeTimer();
    }

    /** The main parameter takes the value and tells the slider. */
    void Change(ISlider& slider, float value)
    {
        // The model must hold the new value before the slider is told, since the notification
        // carries only the parameter's id.
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = value;
        slider.UpdateViewFromModel(SliderFeatureBench::kMain);
    }

    SliderFeatureBench mBench;
};

TEST_F(SliderAutoFadeTest, ANewSliderStaysTransparentUntilItsValueChanges)
{
    ISlider& slider = Make(R"(fade-in-time-ms="0" idle-time-ms="100")");
    EXPECT_EQ(slider.getAlpha(), 0.0f);
    EXPECT_FALSE(FadeOf(slider).isTimerRunning());
    slider.UpdateViewFromModel(SliderFeatureBench::kMain);
    EXPECT_FALSE(FadeOf(slider).isTimerRunning()) << "no change, no fade";

    At(0);
    Change(slider, 0.7f);
    ASSERT_TRUE(FadeOf(slider).isTimerRunning());
    // While fading, the timer steps every 17 ms, close to 60 steps a second.
    EXPECT_EQ(FadeOf(slider).getTimerInterval(), 17);
    At(17);
    FadeOf(slider).timerCallback();
    EXPECT_EQ(slider.getAlpha(), 1.0f) << "a fade-in of no length is over at its first step";
    // Once fully visible, the timer no longer steps but waits for the idle time.
    EXPECT_EQ(FadeOf(slider).getTimerInterval(), 100);
}

TEST_F(SliderAutoFadeTest, TheIdleTimeDefaultsToTheFadeInTime)
{
    ISlider& slider = Make(R"(fade-in-time-ms="300")");
    At(0);
    Change(slider, 0.7f);
    At(150);
    FadeOf(slider).timerCallback();
    // Half of the 300 ms fade-in has passed, so 150 / 300 = 0.5.
    EXPECT_NEAR(slider.getAlpha(), 0.5f, kAlphaStep);
    At(301);
    FadeOf(slider).timerCallback();
    EXPECT_EQ(slider.getAlpha(), 1.0f);
    EXPECT_EQ(FadeOf(slider).getTimerInterval(), 300);
}

TEST_F(SliderAutoFadeTest, TheFadeOutWaitsForTheIdleTimeAfterTheLastChangeAndATimerStep)
{
    ISlider& slider = Make(R"(fade-in-time-ms="0" idle-time-ms="100")");
    At(0);
    Change(slider, 0.6f);
    At(17);
    FadeOf(slider).timerCallback();
    At(50);
    Change(slider, 0.7f);
    // At 117 the slider has been visible for 100 ms, but the change at 50 restarted the wait and
    // only 67 ms have passed since. At 150 exactly 100 ms have passed, which is not yet enough; at
    // 160 it is.
    for (const int64_t ms : {117, 150})
    {
        At(ms);
        FadeOf(slider).timerCallback();
        EXPECT_FALSE(FadeOf(slider).IsFadingOut()) << ms;
        EXPECT_EQ(slider.getAlpha(), 1.0f);
    }
    At(160);
    EXPECT_FALSE(FadeOf(slider).IsFadingOut()) << "only a timer step starts it";
    FadeOf(slider).timerCallback();
    EXPECT_TRUE(FadeOf(slider).IsFadingOut());
    EXPECT_EQ(FadeOf(slider).getTimerInterval(), 17);
}

TEST_F(SliderAutoFadeTest, AChangeDuringTheFadeOutFadesBackInFromTheCurrentAlpha)
{
    ISlider& slider = Make(R"(fade-in-time-ms="100" idle-time-ms="100" fade-out-time-ms="200")");
    At(0);
    Change(slider, 0.6f);
    At(101);
    FadeOf(slider).timerCallback();
    At(300);
    FadeOf(slider).timerCallback();
    ASSERT_TRUE(FadeOf(slider).IsFadingOut());
    // The fade-out began with the step at 300, so 100 of its 200 ms are over and the alpha is 0.5.
    At(400);
    FadeOf(slider).timerCallback();
    EXPECT_NEAR(slider.getAlpha(), 0.5f, kAlphaStep);

    Change(slider, 0.7f);
    EXPECT_TRUE(FadeOf(slider).IsFadingIn());
    FadeOf(slider).timerCallback();
    EXPECT_NEAR(slider.getAlpha(), 0.5f, kAlphaStep);
    // The fade-in resumes at 0.5 and needs only the remaining half of its 100 ms, so it is
    // complete 50 ms after the change at 400.
    At(450);
    FadeOf(slider).timerCallback();
    EXPECT_EQ(slider.getAlpha(), 1.0f);
}

TEST_F(SliderAutoFadeTest, TheFirstNotificationOfAnotherParameterDoesNotWake)
{
    ISlider& slider = Make("");
    // After this notification from 99, the first one from the main parameter does not start the
    // timer although its value moved to 0.7. The second, with 0.8, does.
    slider.UpdateViewFromModel(99);
    Change(slider, 0.7f);
    EXPECT_FALSE(FadeOf(slider).isTimerRunning());
    Change(slider, 0.8f);
    EXPECT_TRUE(FadeOf(slider).isTimerRunning());
}

TEST_F(SliderAutoFadeTest, AForcedFadeInHoldsTheSliderUntilReleased)
{
    ISlider& slider = Make(R"(fade-in-time-ms="0" idle-time-ms="100")");
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetForceFadeIn", entry));
    // The type must match the stored one exactly, or boost::any_cast throws.
    const auto force = boost::any_cast<std::function<void(int)>>(entry.value);
    At(0);
    force(1);
    At(17);
    FadeOf(slider).timerCallback();
    EXPECT_EQ(slider.getAlpha(), 1.0f);
    At(5000);
    FadeOf(slider).timerCallback();
    EXPECT_FALSE(FadeOf(slider).IsFadingOut());
    // The release starts no new idle wait: the clock still stands at 5000, far beyond the 100 ms,
    // so the very next step begins the fade-out.
    force(0);
    FadeOf(slider).timerCallback();
    EXPECT_TRUE(FadeOf(slider).IsFadingOut());
}

TEST_F(SliderAutoFadeTest, ATransparentSliderIsHiddenWhenAsked)
{
    ISlider& slider = Make(
        R"(fade-in-time-ms="0" idle-time-ms="100" fade-out-time-ms="0" hide-when-transparent="1")");
    At(0);
    Change(slider, 0.6f);
    EXPECT_TRUE(slider.isVisible());
    At(17);
    FadeOf(slider).timerCallback();
    At(200);
    FadeOf(slider).timerCallback();
    ASSERT_TRUE(FadeOf(slider).IsFadingOut());
    // A fade-out of 0 ms is over at the first step after the one that started it. That step also
    // hides the slider and stops the timer.
    At(217);
    FadeOf(slider).timerCallback();
    EXPECT_EQ(slider.getAlpha(), 0.0f);
    EXPECT_FALSE(slider.isVisible());
    EXPECT_FALSE(FadeOf(slider).isTimerRunning());
    Change(slider, 0.7f);
    // Shown by the change itself, before a timer step has run.
    EXPECT_TRUE(slider.isVisible());
}

class SliderAutoFoldTest : public SliderAutoFadeTest
{
protected:
    // A slider whose padding is 0 by 0 when folded and 80 by 40 when unfolded, so the height is
    // half the width throughout an animation.
    WithAutoFoldFader& Fold(const std::string& attributes = "")
    {
        return dynamic_cast<WithAutoFoldFader&>(
            Make(R"(fader-size="10" fader-padding-width="80" fader-padding-height="40" )"
                 R"(fader-padding-fold-width="0" fader-padding-fold-height="0" )" +
                     attributes,
                 "autofold"));
    }
};

TEST_F(SliderAutoFoldTest, StartsFoldedAndUnfoldsEased)
{
    WithAutoFoldFader& fold = Fold();
    EXPECT_EQ(fold.GetPaddingWidth(), 0);
    EXPECT_EQ(fold.GetPaddingHeight(), 0);
    At(0);
    fold.StartFold(true);
    EXPECT_TRUE(fold.GetFoldTimer().isTimerRunning());
    // The default duration is 500 ms and the easing is quadratic at both ends. A quarter of the
    // way gives 2 * 0.25 * 0.25 = 0.125, so 10 of 80; half gives 40; three quarters gives 1 -
    // 0.125 = 0.875, so 70.
    for (const auto& [ms, width] : {std::pair{125, 10}, std::pair{250, 40}, std::pair{375, 70}})
    {
        At(ms);
        fold.StepFold();
        EXPECT_EQ(fold.GetPaddingWidth(), width) << ms;
        EXPECT_EQ(fold.GetPaddingHeight(), width / 2) << ms;
    }
    At(501);
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 80);
    EXPECT_FALSE(fold.GetFoldTimer().isTimerRunning());
}

TEST_F(SliderAutoFoldTest, AnExitMidWayFoldsFromWhereTheAnimationWas)
{
    WithAutoFoldFader& fold = Fold();
    At(0);
    fold.StartFold(true);
    At(250);
    fold.StepFold();
    ASSERT_EQ(fold.GetPaddingWidth(), 40);
    // Folding starts from the current 40 and takes the full 500 ms: 250 ms later half of it, 20,
    // is left.
    fold.StartFold(false);
    At(500);
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 20);
    At(751);
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 0);
}

TEST_F(SliderAutoFoldTest, AZeroDurationEndsAtOnce)
{
    WithAutoFoldFader& fold = Fold(R"(fold-animation-duration-ms="0")");
    At(0);
    fold.StartFold(true);
    // The clock has not moved since the start, so zero elapsed time out of a zero duration must
    // count as finished.
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 80);
}

TEST_F(SliderAutoFoldTest, ThePointerCrossingTheSliderUnfoldsAndFoldsIt)
{
    WithAutoFoldFader& fold = Fold();
    // The root on the display, the pointer moved through its window's peer (the screen's pointer
    // stays where it is).
    DeclarativeUI::SmartComponent& root = *mBench.mRoot;
    // Being on the desktop gives the root a peer, through which the mouse events below are
    // delivered.
    root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    root.setVisible(true);
    juce::ComponentPeer* peer = root.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto moveTo = [peer](float x, float y)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, {},
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    };
    // Starts outside the slider, so that the next move is a real entry.
    moveTo(200.0f, 200.0f);
    At(0);
    moveTo(10.0f, 50.0f);
    EXPECT_TRUE(fold.GetFoldTimer().isTimerRunning()) << "entering starts the unfolding";
    At(501);
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 80);
    At(1000);
    moveTo(200.0f, 200.0f);
    At(1501);
    fold.StepFold();
    EXPECT_EQ(fold.GetPaddingWidth(), 0) << "leaving folds it again";
    root.removeFromDesktop();
}

TEST_F(SliderAutoFoldTest, DestroyedWhileAnimatingLeavesNoTimerBehind)
{
    // This reference dies with the slider at the second build and must not be used after it.
    WithAutoFoldFader& fold = Fold();
    At(0);
    fold.StartFold(true);
    ASSERT_TRUE(fold.GetFoldTimer().isTimerRunning());
    // A new build destroys the slider; its timer must not fire afterwards.
    ASSERT_NE(mBench.Build(R"(<slider title="G" param="Cutoff" x="0" y="0" w="20" h="100"/>)", "G"),
              nullptr);
    // The condition is never true, so messages are dispatched until the limit of 50 runs out,
    // which gives a leftover timer the time to fire.
    TestSupport::SliderFixture::DispatchUntil([] { return false; }, 50);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
