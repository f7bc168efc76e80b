/*
 * Drives a stepped transition on one target component from a timer. Create checks the parameters
 * and the constructor hooks the object to the target as a listener; a visibility vote, the
 * TrigAnimation slot or a button's state change then starts a run. timerCallback draws step mStep,
 * advances it and sets the timer again until mStep reaches mNbStep, where Finish cleans up and may
 * loop. mShown holds the visibility the last run stands for and decides later votes. Slots of the
 * three signals may delete the animation or its target, so mAlive and mComponent are checked after
 * an emission.
 */
#include "widget_actions/Animation.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kContext = "animation";
constexpr int64_t kNanosPerMs = 1'000'000;
} // namespace

AnimationParams AnimationParams::Read(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](std::string_view name, bool defaultValue)
    { return ReadBoolAttribute(name, node, nullptr, defaultValue, constants); };
    const auto alpha = [&](std::string_view name, float defaultValue)
    {
        return ReadOptionalNumberAttribute<float>(name, node, nullptr, defaultValue,
                                                  std::numeric_limits<float>::max(), &constants);
    };

    AnimationParams params;
    params.timeMs = ReadRequiredNumberAttribute<int32_t>(
        "time-ms", node, nullptr, kContext, std::numeric_limits<int32_t>::max(), &constants);
    params.nbStep = ReadRequiredNumberAttribute<int32_t>(
        "nb-step", node, nullptr, kContext, std::numeric_limits<int32_t>::max(), &constants);
    params.type = ReadRequiredAttribute("type", node, nullptr, kContext);
    params.imgPath =
        shared.SubstituteConstants(ReadAttributeOrDefault("img-path", node, nullptr, ""));
    if (!params.imgPath.empty())
    {
        params.imgExt =
            shared.SubstituteConstants(ReadAttributeOrDefault("img-ext", node, nullptr, ".png"));
        // An extension written without its dot gets one: png becomes .png. The empty test guards
        // front(), which needs at least one character.
        if (!params.imgExt.empty() && params.imgExt.front() != '.')
        {
            params.imgExt.insert(params.imgExt.begin(), '.');
        }
    }
    params.reverse = flag("reverse", false);
    params.alphaFading = flag("alpha-fading", false);
    params.drawAsImage = flag("draw-as-image", false);
    // alpha-fading only supplies defaults: 0 to 1 for show, 1 to 0 for the other types. An
    // explicit alpha-begin or alpha-end read afterwards wins, so fading with show and alpha-begin
    // 0.3 runs from 0.3 to 1. The type must have been read before this.
    if (params.alphaFading)
    {
        const bool show = params.type == "show";
        params.alphaBegin = show ? 0.0f : 1.0f;
        params.alphaEnd = show ? 1.0f : 0.0f;
    }
    params.alphaBegin = alpha("alpha-begin", params.alphaBegin);
    params.alphaEnd = alpha("alpha-end", params.alphaEnd);
    params.trigOnSignal = flag("trig-on-signal", false);
    params.trigEvenOnFirstTime = flag("trig-even-on-first-time", false);
    params.easing = ParseEasingFunction(ReadAttributeOrDefault("easing", node, nullptr, "Linear"));
    params.loop = flag("loop", false);
    params.realTime = flag("real-time", false);
    params.resetStepAtEnd = flag("reset-step-at-end", true);
    params.preloadImages = flag("preload-images", true);
    return params;
}

std::unique_ptr<Animation> Animation::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SmartComponent* component,
                                             DeclarativeUI::SShared& shared)
{
    if (component == nullptr)
    {
        KESTAVO_THROW("No component for animation " + name);
    }
    const AnimationParams params = AnimationParams::Read(node, shared);
    if (params.type == "on" || params.type == "off")
    {
        if (dynamic_cast<Button*>(component) == nullptr)
        {
            KESTAVO_THROW(name + " should be a button to have access to type on or off");
        }
    }
    else if (params.type != "show" && params.type != "hide")
    {
        KESTAVO_THROW("Type not known for animation " + name + ". Enabled are show or hide");
    }
    // The alpha fraction and the step period divide by nb-step - 1, real time by time-ms.
    if (params.nbStep < 2 || params.timeMs < 1)
    {
        KESTAVO_THROW("Invalid nb-step or time-ms for animation " + name);
    }
    auto animation = std::make_unique<Animation>(name, component, params);
    animation->SetDrawAsImage(params.drawAsImage);
    return animation;
}

Animation::Animation(const std::string& name, DeclarativeUI::SmartComponent* component,
                     const AnimationParams& params)
    : ISmartComponentListener(name)
    , mComponent(component)
    , mTimeMs(params.timeMs)
    , mNbStep(params.nbStep)
    , mEasing(params.easing)
    , mReverse(params.reverse)
    , mDrawAsImage(params.drawAsImage)
    , mType(params.type)
    , mImgPath(params.imgPath)
    , mImgExt(params.imgExt)
    , mAlphaBegin(params.alphaBegin)
    , mAlphaEnd(params.alphaEnd)
    , mTrigOnSignal(params.trigOnSignal)
    , mTrigEvenOnFirstTime(params.trigEvenOnFirstTime)
    , mLoop(params.loop)
    , mRealTime(params.realTime)
    , mResetStepAtEnd(params.resetStepAtEnd)
    , mPreloadImages(params.preloadImages)
{
    mComponent->AddListener(this);
    if (!mImgPath.empty() && !mComponent->SetImageFromFile(kStrip, mImgPath + mImgExt))
    {
        // A throwing constructor runs no destructor, so the listener must be taken off here or the
        // target would keep a dangling pointer.
        mComponent->RemoveListener(this);
        KESTAVO_THROW("Can't find image strip " + mImgPath + " for slider " + TargetName());
    }
    RegisterSignal("AnimationStarted", &mStarted);
    RegisterSignal("AnimationLastStep", &mLastStep);
    RegisterSignal("AnimationEnded", &mEnded);
    RegisterSlot<void()>("TrigAnimation",
                         [this]
                         {
                             if (mTrigOnSignal)
                             {
                                 Trigger(mPendingShown);
                             }
                         });
    RegisterSlot<void(const std::string&)>("SetImgPath",
                                           [this](const std::string& path) { SetImgPath(path); });
    // Cancelling does not stop a running transition: the flag makes the next enabled Trigger
    // return without playing, and is then cleared.
    RegisterSlot<void()>("CancelAnimation", [this] { mCancelled = true; });
    RegisterSlot<void()>("ResetAnimationCancelled", [this] { mCancelled = false; });
    RegisterSlot<void(double)>("SetRelativeSpeed",
                               [this](double speed) { SetRelativeSpeed(speed); });
    RegisterSlot<void(int)>("SetReversed", [this](int value) { SetReversed(value); });
    RegisterSlot<void(int)>("SetEnabled", [this](int value) { mEnabled = value != 0; });
}

Animation::~Animation()
{
    stopTimer();
    if (mComponent != nullptr)
    {
        mComponent->RemoveListener(this);
    }
}

std::string Animation::TargetName() const
{
    return mComponent != nullptr ? mComponent->getName().toStdString() : std::string();
}

// nb-step steps have nb-step - 1 gaps between them: 500 ms and 11 steps give 50 ms at speed 1 and
// 25 ms at speed 2, and with 20 ms of that already spent, 5 ms remain. The fraction is cut off.
int Animation::TickPeriod(double spentMs) const
{
    const double period = static_cast<double>(mTimeMs) / (static_cast<double>(mNbStep - 1) *
                                                          static_cast<double>(mRelativeSpeed)) -
                          spentMs;
    // A negative, huge or not finite period (speeds near 0 or below) becomes one the timer takes.
    if (!(period >= 1.0))
    {
        // The test is written negated so that NaN, which fails such a comparison, lands here too.
        return 1;
    }
    if (period >= static_cast<double>(std::numeric_limits<int>::max()))
    {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(period);
}

void Animation::ShowFrame()
{
    if (mComponent == nullptr)
    {
        return;
    }
    // Strip images count from 1. With 10 steps, step 0 shows image 1, or image 10 when reversed.
    // After the last step mStep equals mNbStep, so a reversed index would be -1; the clamp makes
    // that image 1.
    const int32_t index = mReverse ? mNbStep - mStep - 1 : mStep;
    mComponent->SetBackgroundImage(
        mComponent->GetImage(kStrip, static_cast<uint32_t>(std::max(index, 0)) + 1), false);
    mComponent->repaint();
}

// The result answers a visibility vote. A refusal does not mean that nothing happened: a started
// show has already made the target visible itself, and a started hide makes it invisible in
// Finish.
bool Animation::Trigger(bool show)
{
    if (!mEnabled)
    {
        return false;
    }
    // Without a target there is nothing to hold back.
    if (mComponent == nullptr)
    {
        return true;
    }
    if (mCancelled)
    {
        // mShown is left as it was, so asking for the same visibility again is not taken for a
        // repeat and can play.
        mCancelled = false;
        return false;
    }
    mShown = show;
    CLog::Log(kGui, LogLevel::Notice, "I'm visible ", show ? "1" : "0", " :", TargetName(),
              " for animation ", GetListenerName());
    mStep = 0;
    mStartTime = AnimationClock::Now();
    stopTimer();
    if (show)
    {
        // The plain visibility change: no listener is asked.
        mComponent->juce::Component::setVisible(true);
        if (mType != "show")
        {
            return mType == "hide";
        }
    }
    else if (mType != "hide")
    {
        return true;
    }
    if (mPreloadImages && !mImgPath.empty())
    {
        for (int32_t frame = 1; frame <= mNbStep; ++frame)
        {
            mComponent->GetImage(kStrip, static_cast<uint32_t>(frame));
        }
    }
    if (mDrawAsImage)
    {
        mComponent->SetFrozen(true);
    }
    // A slot of AnimationStarted may delete this object; the local weak pointer stays readable
    // after that, members do not.
    const std::weak_ptr<char> alive = mAlive;
    mStarted();
    if (alive.expired())
    {
        return false;
    }
    if (mComponent != nullptr && mRelativeSpeed != 0.0f)
    {
        // Draws the first step at once and starts the timer. At speed 0 the run waits until
        // SetRelativeSpeed gives another speed.
        timerCallback();
    }
    return false;
}

bool Animation::canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent*, bool show)
{
    if (!mEnabled)
    {
        return true;
    }
    if (!mFirstVoteDone)
    {
        // The first vote passes unanimated by default and just sets mShown, so the initial
        // visibility does not play.
        mFirstVoteDone = true;
        if (!mTrigEvenOnFirstTime)
        {
            mShown = show;
            return true;
        }
    }
    // Already there or on the way: during a hide, a second request to hide is refused, which keeps
    // the target visible until Finish.
    if (show == mShown)
    {
        return false;
    }
    if (!mTrigOnSignal)
    {
        return Trigger(show);
    }
    mPendingShown = show;
    // For show and hide types, the direction that is animated is held back for TrigAnimation; the
    // opposite one passes at once, such as showing with type hide.
    if ((mType == "hide" && show) || (mType == "show" && !show))
    {
        mShown = show;
        return true;
    }
    return false;
}

void Animation::onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
    {
        return;
    }
    const bool on = button->GetToggleState();
    if ((on && mType == "on") || (!on && mType == "off"))
    {
        mStep = 0;
        stopTimer();
        timerCallback();
    }
}

void Animation::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mComponent)
    {
        // The pointer is cleared below so that neither the destructor nor a later slot touches the
        // dead component.
        stopTimer();
        mComponent = nullptr;
    }
}

void Animation::timerCallback()
{
    if (mComponent == nullptr)
    {
        return;
    }
    const int64_t now = AnimationClock::Now();
    if (mRealTime)
    {
        // The step follows the clock instead of counting ticks, so late ticks skip steps: 250 ms
        // into 1000 ms with 20 steps gives step 5, and 1000 ms gives 20, the end.
        const int64_t elapsedMs = (now - mStartTime) / kNanosPerMs;
        const float position = static_cast<float>(elapsedMs) / static_cast<float>(mTimeMs) *
                               static_cast<float>(mNbStep);
        // Beyond the last step is the end: clamped before the conversion.
        mStep = static_cast<int32_t>(std::clamp(position, 0.0f, static_cast<float>(mNbStep)));
    }
    // Steps 0 to mNbStep - 1 are drawn and the tick after them ends the run, so without real time
    // the last step also stays up for a period.
    if (mStep >= mNbStep)
    {
        Finish();
        return;
    }
    if (mStep == mNbStep - 1)
    {
        const std::weak_ptr<char> alive = mAlive;
        mLastStep();
        if (alive.expired() || mComponent == nullptr)
        {
            return;
        }
    }
    if (mAlphaBegin >= 0.0f && mAlphaEnd >= 0.0f)
    {
        // Create refuses fewer than 2 steps, which keeps this divisor above zero. Easing is
        // applied to the interpolated alpha, not to the fraction. From 0 to 1 in 5 steps, step 2
        // gives 0.5 before easing; if easing leaves it unchanged, 0.5 * 255 rounds to 128 and the
        // alpha set is 128 / 255.
        const float fraction = static_cast<float>(mStep) / static_cast<float>(mNbStep - 1);
        const float alpha =
            ApplyEasing(fraction * (mAlphaEnd - mAlphaBegin) + mAlphaBegin, mEasing);
        const int level = std::clamp(static_cast<int>(std::lround(alpha * 255.0f)), 0, 255);
        mComponent->SetAlpha(static_cast<float>(level) / 255.0f, false);
    }
    if (!mImgPath.empty() && !mDrawAsImage)
    {
        ShowFrame();
    }
    mComponent->repaint();
    ++mStep;
    // Real-time steps are measured from the transition's start, whatever the speed.
    if (mSpeedWasSet && !mRealTime)
    {
        mStartTime = now;
    }
    if (mRelativeSpeed == 0.0f)
    {
        // Speed 0 is a pause: mStep is kept, and SetRelativeSpeed resumes from it.
        stopTimer();
        return;
    }
    startTimer(TickPeriod());
}

void Animation::Finish()
{
    const std::weak_ptr<char> alive = mAlive;
    mEnded();
    if (alive.expired() || mComponent == nullptr)
    {
        return;
    }
    if (mResetStepAtEnd)
    {
        mStep = 0;
    }
    if (mDrawAsImage)
    {
        mComponent->SetFrozen(false);
    }
    stopTimer();
    // A button's on or off transition leaves its visibility alone.
    if (!mShown && (mType == "show" || mType == "hide"))
    {
        // Through the base class, since a vote would be refused: mShown is already false.
        mComponent->juce::Component::setVisible(false);
    }
    if (mLoop)
    {
        // Returns right after, since Trigger emits AnimationStarted and its slot may delete this
        // object.
        Trigger(mShown);
        return;
    }
    // Only a strip's frame is taken away: the target's own background image stays.
    if (mResetStepAtEnd && !mImgPath.empty())
    {
        mComponent->SetBackgroundImage(juce::Image(), false);
        mComponent->repaint();
    }
}

void Animation::SetImgPath(const std::string& path)
{
    mImgPath = path;
    if (mComponent == nullptr)
    {
        return;
    }
    if (mImgPath.empty() || !mComponent->SetImageFromFile(kStrip, mImgPath + mImgExt))
    {
        CLog::Log(kGui, LogLevel::Error, "Can't find image strip ", mImgPath, " for slider ",
                  TargetName());
    }
    if (!mImgPath.empty() && !mDrawAsImage)
    {
        ShowFrame();
    }
}

void Animation::SetRelativeSpeed(double speed)
{
    mSpeedWasSet = true;
    if (speed == 0.0)
    {
        stopTimer();
        mRelativeSpeed = 0.0f;
        return;
    }
    const float old = mRelativeSpeed;
    mRelativeSpeed = static_cast<float>(speed);
    if (old == 0.0f)
    {
        // Resumes from the pause by drawing the kept step now; that call starts the timer again.
        timerCallback();
        return;
    }
    // An idle animation stays idle: only a running transition changes its pace.
    if (isTimerRunning())
    {
        const double spentMs =
            static_cast<double>((AnimationClock::Now() - mStartTime) / kNanosPerMs);
        startTimer(TickPeriod(spentMs));
    }
}

void Animation::SetReversed(int value)
{
    const bool reverse = value > 0;
    if (reverse == mReverse)
    {
        return;
    }
    mReverse = reverse;
    if (!isTimerRunning())
    {
        Trigger(true);
    }
    else
    {
        // mStep is mirrored so that the strip goes on from the same image: with 10 steps and mStep
        // 3, it becomes 6, and ShowFrame's reversed index is 10 - 6 - 1 = 3, then 2, 1 and 0.
        mStep = mNbStep - mStep - 1;
    }
}
} // namespace Kestavo::JuceKestavoLib
