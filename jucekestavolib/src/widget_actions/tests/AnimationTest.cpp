// The "animation" action built from GUI XML by the actions' test builder, over labels and
// buttons, with the clock set by the tests and the timer stepped by hand.

#include "widget_actions/Animation.h"

#include "actions/tests/UiActionsFixture.h"
#include "easing/Easing.h"
#include "graphics/KestavoImageManager.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/any.hpp>
#include <cmath>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// The time the animation clock reports, in nanoseconds: adding 55'000'000 moves it on by 55 ms. It
// changes only when a test writes to it.
int64_t gNow = 0;

// Must stay at 12 or below: at 13 the colour formula gives a red of 260 and a green of -10, which
// no longer fit a byte.
constexpr int kAnimationFrames = 10;

// Opaque and different for every frame.
juce::Colour AnimationFrameColour(int frame)
{
    // Frame 3 gives red 60, green 190 and blue 21. FrameShown finds a frame again by this colour
    // alone, so two frames may never share one.
    return juce::Colour(static_cast<uint8_t>(frame * 20), static_cast<uint8_t>(250 - frame * 20),
                        static_cast<uint8_t>(frame * 7), static_cast<uint8_t>(255));
}

// Builds one target with one animation on it, records the animation's three signals in order, and
// lets the tests call timerCallback themselves, so that no message loop or real waiting is needed.
class AnimationTest : public UiActionsFixture
{
protected:
    AnimationTest()
    {
        // The source reads gNow at each call, so a test moves time by changing the variable.
        AnimationClock::SetSource([] { return gNow; });
        gNow = 1'000'000'000;
        // Starts from a fresh image manager, so that images an earlier test loaded are not carried
        // into this one.
        KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/img/");
        for (int frame = 1; frame <= kAnimationFrames; ++frame)
        {
            // The frames have the size of the target that BuildOn creates, 20 by 20.
            juce::Image image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
            image.clear(image.getBounds(), AnimationFrameColour(frame));
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream(image, out);
            mTemp.Write(
                "img/strip" + std::to_string(frame) + ".png",
                std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
        }
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterBasicWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    ~AnimationTest() override
    {
        // The builder holds the animation and the root holds its target, so the animation goes
        // first. The clock source is static and would otherwise stay set for tests outside this
        // fixture.
        mBuilder.reset();
        mRoot.reset();
        KestavoImageManager::ReleaseInstance();
        AnimationClock::SetSource(nullptr);
    }

    // A label "P" and the animation "A" on it with these attributes.
    bool BuildOn(const std::string& attributes, const std::string& target = "label")
    {
        if (!Build("<" + target + R"( title="P" x="0" y="0" w="20" h="20"/>)",
                   R"(<animation title="A" component="P" )" + attributes + "/>"))
        {
            return false;
        }
        // A plain pointer into the builder's actions: it is valid only until the next Build or a
        // reset of the builder.
        mAnimation = ActionAs<Animation>("A");
        if (mAnimation == nullptr)
        {
            return false;
        }
        for (const char* name : {"AnimationStarted", "AnimationLastStep", "AnimationEnded"})
        {
            RegistryEntry entry;
            if (!mAnimation->GetSignal(name, entry))
            {
                return false;
            }
            // The captured name points to a string literal, so it stays valid after the loop. The
            // recorder only touches the fixture, which outlives the animation.
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
                ->connect([this, name] { mSignals.emplace_back(name); });
        }
        return true;
    }

    // The argument types must match the slot's signature exactly, because any_cast throws for any
    // other function type: SetRelativeSpeed takes 2.0, not 2, and a slot with a reference
    // parameter needs its type spelled out. A failed assertion here leaves only this helper, and
    // the test runs on.
    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(mAnimation->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    // Needs a successful BuildOn, since the lookup's result is dereferenced without a test.
    SmartComponent& Target() const { return *mBuilder->FindRegisteredComponent("P"); }

    // Runs the timer's steps until the animation stops (at most max steps).
    void RunToEnd(int max = 100)
    {
        // The limit ends the loop for an animation that never stops, such as one with loop set.
        for (int i = 0; i < max && mAnimation->isTimerRunning(); ++i)
        {
            mAnimation->timerCallback();
        }
    }

    // JUCE stores a component's alpha in 8 bits, so the tests compare whole numbers from 0 to 255.
    int Alpha() const { return juce::roundToInt(Target().getAlpha() * 255.0f); }

    // The frame drawn as the target's background, 1 to kAnimationFrames, or 0 for none.
    int FrameShown() const
    {
        // An exact colour match works because the frames are opaque, PNG is lossless and the
        // snapshot is taken at the component's own size.
        const juce::Image shot = Target().createComponentSnapshot({0, 0, 20, 20}, false);
        const juce::Colour pixel = shot.getPixelAt(1, 1);
        for (int frame = 1; frame <= kAnimationFrames; ++frame)
        {
            if (pixel == AnimationFrameColour(frame))
            {
                return frame;
            }
        }
        return 0;
    }

    // Empties the record as it returns it, so each check sees only the signals since the previous
    // one.
    Strings TakeSignals() { return std::exchange(mSignals, {}); }

    Animation* mAnimation = nullptr;
    Strings mSignals;
};

TEST_F(AnimationTest, HideWaitsForTheLastStepShowPassesAtOnce)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="hide")")) << Error();
    SmartComponent& target = Target();
    target.setVisible(true); // the first vote passes
    ASSERT_TRUE(target.isVisible());
    target.setVisible(false);
    // The request is refused for now; the animation hides the target itself when its run ends.
    EXPECT_TRUE(target.isVisible());
    EXPECT_TRUE(mAnimation->isTimerRunning());
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
    // The first step is taken at the start and not on the first timer tick.
    EXPECT_EQ(mAnimation->GetStep(), 1);
    // Nine ticks lead from step 1 to step 10, the last one, and the target must still be visible
    // there. The tenth tick ends the run and hides it.
    for (int i = 0; i < 9; ++i)
    {
        mAnimation->timerCallback();
        EXPECT_TRUE(target.isVisible());
    }
    EXPECT_EQ(TakeSignals(), Strings{"AnimationLastStep"});
    mAnimation->timerCallback();
    EXPECT_EQ(TakeSignals(), Strings{"AnimationEnded"});
    EXPECT_FALSE(target.isVisible());
    EXPECT_FALSE(mAnimation->isTimerRunning());

    target.setVisible(true);
    EXPECT_TRUE(target.isVisible());
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_EQ(TakeSignals(), Strings{});
    // A vote for what the animation already stands for is refused.
    EXPECT_FALSE(mAnimation->canSmartComponentChangeVisibility(&target, true));
}

TEST_F(AnimationTest, FirstVotePassesWithoutAnimationUnlessAsked)
{
    for (const char* type : {"show", "hide"})
    {
        for (const bool visible : {true, false})
        {
            // Built anew for each case, because an animation has only one first vote.
            ASSERT_TRUE(BuildOn(std::string(R"(time-ms="90" nb-step="10" type=")") + type + "\""))
                << Error();
            EXPECT_TRUE(mAnimation->canSmartComponentChangeVisibility(&Target(), visible));
            EXPECT_FALSE(mAnimation->isTimerRunning()) << type;
            EXPECT_EQ(TakeSignals(), Strings{});
        }
    }
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" trig-even-on-first-time="1")"))
        << Error();
    // The vote is refused because the animation starts and takes over the change.
    EXPECT_FALSE(mAnimation->canSmartComponentChangeVisibility(&Target(), true));
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
}

TEST_F(AnimationTest, TrigOnSignalHoldsTheMatchingRequest)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="hide" trig-on-signal="true")"))
        << Error();
    SmartComponent& target = Target();
    target.setVisible(true);
    target.setVisible(false);
    // The hide request is held without starting anything until the slot is called.
    EXPECT_TRUE(target.isVisible());
    EXPECT_EQ(TakeSignals(), Strings{});
    CallSlot("TrigAnimation");
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
    RunToEnd();
    EXPECT_FALSE(target.isVisible());
    // The opposite request passes at once.
    target.setVisible(true);
    EXPECT_TRUE(target.isVisible());
    // AnimationStarted was already taken above, so only the two later signals are left.
    EXPECT_EQ(TakeSignals(), (Strings{"AnimationLastStep", "AnimationEnded"}));
}

TEST_F(AnimationTest, CancelSwallowsOneTrigger)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show")")) << Error();
    CallSlot("CancelAnimation");
    // Trigger returns false here and also below, where it does start the animation, so only the
    // signals tell the two cases apart.
    EXPECT_FALSE(mAnimation->Trigger(true));
    EXPECT_EQ(TakeSignals(), Strings{});
    EXPECT_FALSE(mAnimation->Trigger(true));
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
    CallSlot("CancelAnimation");
    // Withdraws the pending cancel, so the next trigger is not swallowed.
    CallSlot("ResetAnimationCancelled");
    mAnimation->Trigger(true);
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
}

TEST_F(AnimationTest, FramesFollowTheStepsAndReverseMirrorsThem)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" img-path="strip")")) << Error();
    mAnimation->Trigger(true);
    EXPECT_EQ(FrameShown(), 1);
    mAnimation->timerCallback();
    mAnimation->timerCallback();
    EXPECT_EQ(FrameShown(), 3); // index 2
    ASSERT_EQ(mAnimation->GetStep(), 3);
    CallSlot("SetReversed", 1);
    // Step 3 of 10 mirrors to 9 - 3 = 6. A reversed run shows index 9 - step, so steps 6 to 9 show
    // indices 3, 2, 1 and 0, which are frames 4 to 1.
    EXPECT_EQ(mAnimation->GetStep(), 6);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i)
    {
        mAnimation->timerCallback();
        frames.push_back(FrameShown());
    }
    // Index 3 next, then back towards index 0.
    EXPECT_EQ(frames, (std::vector<int>{4, 3, 2, 1}));
    RunToEnd();
    EXPECT_EQ(FrameShown(), 0) << "the frame is taken away at the end";
}

TEST_F(AnimationTest, ResetStepAtEndFalseKeepsTheLastFrame)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" img-path="strip" )"
                        R"(img-ext="png" reset-step-at-end="0")"))
        << Error();
    mAnimation->Trigger(true);
    RunToEnd();
    EXPECT_EQ(TakeSignals(), (Strings{"AnimationStarted", "AnimationLastStep", "AnimationEnded"}));
    // Without the attribute the frame is removed at the end, as the test before this one checks;
    // here both the frame and the step stay at 10.
    EXPECT_EQ(FrameShown(), kAnimationFrames);
    EXPECT_EQ(mAnimation->GetStep(), kAnimationFrames);
}

TEST_F(AnimationTest, LoopReplaysAtOnce)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" loop="1")")) << Error();
    mAnimation->Trigger(true);
    // Nine ticks reach the last step; the tenth ends the run and starts the next one within the
    // same call. RunToEnd would only stop at its limit here.
    for (int i = 0; i < 10; ++i)
    {
        mAnimation->timerCallback();
    }
    EXPECT_EQ(TakeSignals(), (Strings{"AnimationStarted", "AnimationLastStep", "AnimationEnded",
                                      "AnimationStarted"}));
    EXPECT_TRUE(mAnimation->isTimerRunning());
    EXPECT_EQ(mAnimation->GetStep(), 1);
}

TEST_F(AnimationTest, AlphaFadingStepsFollowTheCurve)
{
    for (const char* easing : {"Linear", "InQuad"})
    {
        ASSERT_TRUE(BuildOn(std::string(R"(time-ms="90" nb-step="10" type="show" )") +
                            R"(alpha-fading="1" easing=")" + easing + "\""))
            << Error();
        const uint32_t curve = ParseEasingFunction(easing);
        std::vector<int> seen;
        std::vector<int> expected;
        mAnimation->Trigger(true);
        for (int k = 0; k < 10; ++k)
        {
            // Read before the tick, because Trigger has already applied the value for k = 0.
            seen.push_back(Alpha());
            // Ten steps span nine intervals, so k / 9 runs from exactly 0 to exactly 1 and both
            // ends of the curve are reached.
            expected.push_back(static_cast<int>(
                std::lround(ApplyEasing(static_cast<float>(k) / 9.0f, curve) * 255.0f)));
            mAnimation->timerCallback();
        }
        EXPECT_EQ(seen, expected) << easing;
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 255);
    }
    // Linear: 255 k / 9 to the nearest integer.
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" alpha-fading="1")"));
    mAnimation->Trigger(true);
    mAnimation->timerCallback();
    // 255 / 9 is 28.33, which rounds to 28.
    EXPECT_EQ(Alpha(), 28);
    // Explicit alphas win over the fading's defaults, which run down for "hide".
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="hide" alpha-fading="1" )"
                        R"(alpha-end="0.5")"));
    // The first vote passes without an animation, so it is the hide request after it that starts
    // the run.
    Target().setVisible(true);
    Target().setVisible(false);
    RunToEnd();
    // The qualified call skips any override of setVisible, so the animation gets no vote and
    // cannot start another run before the alpha is read.
    Target().juce::Component::setVisible(true);
    // 0.5 * 255 is 127.5, stored as 128.
    EXPECT_EQ(Alpha(), 128);
}

TEST_F(AnimationTest, SpeedZeroPausesAndResumesAtOnce)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show")")) << Error();
    CallSlot("SetRelativeSpeed", 0.0);
    mAnimation->Trigger(true);
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
    // At speed 0 the start is announced, but no step is taken and no timer runs.
    EXPECT_EQ(mAnimation->GetStep(), 0);
    EXPECT_FALSE(mAnimation->isTimerRunning());
    CallSlot("SetRelativeSpeed", 2.0);
    // Leaving speed 0 takes the first step at once instead of waiting for a tick.
    EXPECT_EQ(mAnimation->GetStep(), 1);
    EXPECT_EQ(mAnimation->getTimerInterval(), 5); // 90 / (9 x 2)
    // Negative, huge, tiny and not-a-number speeds would give intervals that are negative, zero,
    // too large for an int or undefined. The interval must stay at 1 ms or more, both right after
    // the change and after a tick.
    for (const double speed : {-3.0, 1e30, 1e-30, std::nan("")})
    {
        CallSlot("SetRelativeSpeed", speed);
        EXPECT_GE(mAnimation->getTimerInterval(), 1) << speed;
        mAnimation->timerCallback();
        EXPECT_GE(mAnimation->getTimerInterval(), 1) << speed;
    }
}

TEST_F(AnimationTest, SetReversedWhileIdleStartsAShow)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show")")) << Error();
    // Hides the target without a vote, so the animation is still idle and has seen no request.
    Target().juce::Component::setVisible(false);
    CallSlot("SetReversed", 1);
    EXPECT_TRUE(Target().isVisible());
    EXPECT_TRUE(mAnimation->IsShown());
    EXPECT_EQ(TakeSignals(), Strings{"AnimationStarted"});
    CallSlot("SetReversed", 1);
    // Setting the value it already has starts nothing.
    EXPECT_EQ(TakeSignals(), Strings{});
    // Disabled: triggers do nothing and visibility changes pass.
    CallSlot("SetEnabled", 0);
    EXPECT_FALSE(mAnimation->Trigger(true));
    EXPECT_TRUE(mAnimation->canSmartComponentChangeVisibility(&Target(), false));
    EXPECT_EQ(TakeSignals(), Strings{});
}

TEST_F(AnimationTest, RealTimeStepsFollowTheClock)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="100" nb-step="10" type="show" real-time="1")")) << Error();
    mAnimation->Trigger(true);
    EXPECT_EQ(mAnimation->GetStep(), 1);
    CallSlot("SetRelativeSpeed", 2.0);
    gNow += 55'000'000;
    mAnimation->timerCallback();
    // 55 ms of 100 is step 6 even at speed 2, where a run of half the length would already be
    // over.
    EXPECT_EQ(mAnimation->GetStep(), 6);
    gNow += 10'000'000;
    mAnimation->timerCallback();
    EXPECT_EQ(mAnimation->GetStep(), 7) << "the start is kept after a speed change";
    gNow += 40'000'000;
    mAnimation->timerCallback();
    // The clock is now at 105 ms, past the end, so the run jumps from step 7 to its end and
    // AnimationLastStep is never sent.
    EXPECT_EQ(TakeSignals(), (Strings{"AnimationStarted", "AnimationEnded"}));
}

TEST_F(AnimationTest, ButtonTypeOnPlaysWhenTurnedOn)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="on")", "button")) << Error();
    auto* button = dynamic_cast<Button*>(&Target());
    ASSERT_NE(button, nullptr);
    button->SetToggleState(true);
    EXPECT_TRUE(mAnimation->isTimerRunning());
    EXPECT_EQ(mAnimation->GetStep(), 1);
    RunToEnd();
    TakeSignals();
    // With type "on" only turning the button on plays; turning it off leaves the timer stopped and
    // the step back at 0.
    button->SetToggleState(false);
    EXPECT_FALSE(mAnimation->isTimerRunning());
    EXPECT_EQ(mAnimation->GetStep(), 0);
}

TEST_F(AnimationTest, CreationErrors)
{
    struct Refusal
    {
        const char* mAttributes;
        const char* mError;
    };

    // All are built on a label, which is why type "on" is refused. One step is refused as well:
    // the time is shared out over the intervals between steps, and a single step has none.
    const Refusal refusals[] = {
        {R"(time-ms="90" nb-step="10" type="on")",
         "A should be a button to have access to type on or off"},
        {R"(time-ms="90" nb-step="10" type="fade")",
         "Type not known for animation A. Enabled are show or hide"},
        {R"(time-ms="90" nb-step="10" type="show" img-path="nothere")",
         "Can't find image strip nothere for slider P"},
        {R"(nb-step="10" type="show")", "animation: Attribute (time-ms) required not defined"},
        {R"(time-ms="90" nb-step="1" type="show")", "Invalid nb-step or time-ms for animation A"},
        {R"(time-ms="0" nb-step="10" type="show")", "Invalid nb-step or time-ms for animation A"},
    };
    for (const Refusal& refusal : refusals)
    {
        EXPECT_FALSE(BuildOn(refusal.mAttributes)) << refusal.mAttributes;
        // Only a part of the message is compared, so text added around it does not fail the test.
        EXPECT_THAT(Error(), ::testing::HasSubstr(refusal.mError)) << refusal.mAttributes;
    }
    // The flags in the other tests are written as 0, 1 or true; "yes" must fail the build.
    EXPECT_FALSE(BuildOn(R"(time-ms="90" nb-step="10" type="show" loop="yes")"));
}

TEST_F(AnimationTest, MissingStripAtRunTimeIsOnlyLogged)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show" img-path="strip")")) << Error();
    TestSupport::LogCapture log;
    // The type is spelled out because deduction from "gone" would look for a slot taking const
    // char*, and any_cast would throw.
    CallSlot<const std::string&>("SetImgPath", "gone");
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "Can't find image strip gone for slider P"))
        << log.Dump();
    // Unlike at creation, where a missing strip fails the build, the run still goes through all of
    // its signals.
    mAnimation->Trigger(true);
    RunToEnd();
    EXPECT_EQ(TakeSignals(), (Strings{"AnimationStarted", "AnimationLastStep", "AnimationEnded"}));
}

TEST_F(AnimationTest, ASlotThatDeletesTheAnimationEndsTheRunThere)
{
    // A GUI rebuilt from a slot of each of the three signals: the animation and its target go
    // during the emission, and nothing of either is touched afterwards (AddressSanitizer reports
    // any read of the freed animation).
    for (const char* signal : {"AnimationStarted", "AnimationLastStep", "AnimationEnded"})
    {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="3" type="show" draw-as-image="1")"))
            << Error();
        RegistryEntry entry;
        ASSERT_TRUE(mAnimation->GetSignal(signal, entry));
        bool deleted = false;
        // Connected after the recorder of BuildOn, so the signal is recorded before this slot
        // deletes its sender. Boost.Signals2 keeps its own state alive for the emission in
        // progress, which lets a slot destroy the signal.
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect(
                [this, &deleted]
                {
                    deleted = true;
                    // Cleared before the reset, so that the loop below stops instead of calling
                    // the deleted animation.
                    mAnimation = nullptr;
                    mBuilder.reset();
                    mRoot.reset();
                });
        mAnimation->Trigger(true);
        // For AnimationStarted the animation is already gone when Trigger returns, so the pointer
        // is tested before every use.
        for (int i = 0; i < 10 && mAnimation != nullptr && mAnimation->isTimerRunning(); ++i)
        {
            mAnimation->timerCallback();
        }
        EXPECT_TRUE(deleted);
        EXPECT_EQ(mAnimation, nullptr);
        // The record belongs to the fixture and outlives the deleted GUI; it is emptied for the
        // next signal's pass.
        TakeSignals();
    }
}

TEST_F(AnimationTest, DestroyingMidRunLeavesNothingBehind)
{
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show")")) << Error();
    mAnimation->Trigger(true);
    ASSERT_TRUE(mAnimation->isTimerRunning());
    // The target first: the animation forgets it and stops.
    mRoot.reset();
    EXPECT_FALSE(mAnimation->isTimerRunning());
    // A tick that comes after the target has gone must do nothing; the builder still keeps the
    // animation alive here.
    mAnimation->timerCallback();
    mBuilder.reset();
    // The animation first.
    ASSERT_TRUE(BuildOn(R"(time-ms="90" nb-step="10" type="show")")) << Error();
    mAnimation->Trigger(true);
    mBuilder.reset();
    // The target is still in the tree and is used once more, now without its animation.
    mRoot->repaint();
}
} // namespace
} // namespace Kestavo::UiActionsTest
