/*
 * Drives a slider's transparency from changes of its painted value. SetAttributes has to run
 * first, as it builds the FadeTimer; UpdateViewFromModel then starts or prolongs the fade. The
 * timer goes through fade-in, waiting, fade-out and stopped: with neither fading flag set, it is
 * waiting while it runs and the slider is transparent once it has stopped. Alpha is computed from
 * clock readings, not from counted ticks, so late ticks do not stretch a fade.
 */
#include "widgets/sliders/features/WithAutoFade.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kFadeStepMs = 17;
constexpr int64_t kNanosPerMs = 1000000;
} // namespace

WithAutoFade::FadeTimer::FadeTimer(int64_t fadeInMs, int64_t idleMs, int64_t fadeOutMs,
                                   bool hideWhenTransparent, ISlider& slider)
    : mFadeInMs(fadeInMs)
    , mIdleMs(idleMs)
    , mFadeOutMs(fadeOutMs)
    , mHideWhenTransparent(hideWhenTransparent)
    , mSlider(slider)
{
}

WithAutoFade::FadeTimer::~FadeTimer()
{
    // Stops before the base destructor runs, so that no tick arrives once the timerCallback
    // override is gone.
    stopTimer();
}

void WithAutoFade::FadeTimer::SetSliderAlpha(float alpha)
{
    mSlider.SetAlpha(alpha, false);
}

void WithAutoFade::FadeTimer::StartFadeIn()
{
    // Expects a stopped timer: mFadingOut is not cleared here, but the only place that stops a
    // live timer has cleared it already.
    mFadeInStart = AnimationClock::Now();
    mFadingIn = true;
    startTimer(kFadeStepMs);
    if (mHideWhenTransparent)
    {
        mSlider.setVisible(true);
    }
}

void WithAutoFade::FadeTimer::Wake()
{
    if (!isTimerRunning())
    {
        StartFadeIn();
        return;
    }
    // While fading in or waiting there is nothing to restart; the activity time or the force flag
    // alone prolongs the stay.
    if (!mFadingOut)
    {
        return;
    }
    const int64_t now = AnimationClock::Now();
    // A fade-out of no length has already reached transparency.
    const double alpha = mFadeOutMs > 0 ? 1.0 - static_cast<double>(now - mFadeOutStart) /
                                                    kNanosPerMs / static_cast<double>(mFadeOutMs)
                                        : 0.0;
    mFadingIn = true;
    mFadingOut = false;
    // Backdates the fade-in so that it continues at the alpha reached. With a 200 ms fade-out left
    // after 50 ms, alpha is 0.75; a 100 ms fade-in then counts as begun 75 ms ago. The timer
    // already ticks at the fade step.
    mFadeInStart = now - static_cast<int64_t>(alpha * static_cast<double>(mFadeInMs) *
                                              static_cast<double>(kNanosPerMs));
}

void WithAutoFade::FadeTimer::timerCallback()
{
    const int64_t now = AnimationClock::Now();
    if (mFadingIn)
    {
        const int64_t elapsed = (now - mFadeInStart) / kNanosPerMs;
        // A zero duration ends its phase at once.
        if (mFadeInMs > 0 && elapsed <= mFadeInMs)
        {
            SetSliderAlpha(static_cast<float>(elapsed) / static_cast<float>(mFadeInMs));
            return;
        }
        mFadingIn = false;
        SetSliderAlpha(1.0f);
        // Switches from fade steps to one tick per idle period. An idle time of 0 still waits for
        // a tick of 1 ms.
        startTimer(static_cast<int>(std::max<int64_t>(1, mIdleMs)));
        return;
    }
    if (mFadingOut)
    {
        const int64_t elapsed = (now - mFadeOutStart) / kNanosPerMs;
        if (mFadeOutMs > 0 && elapsed <= mFadeOutMs)
        {
            SetSliderAlpha(1.0f - static_cast<float>(elapsed) / static_cast<float>(mFadeOutMs));
            return;
        }
        mFadingOut = false;
        SetSliderAlpha(0.0f);
        if (mHideWhenTransparent)
        {
            mSlider.setVisible(false);
        }
        stopTimer();
        return;
    }
    // Activity is checked only on idle ticks, so the wait can last almost two periods. With 100 ms
    // idle and a change 50 ms after the fade-in ended, the tick at 100 sees 50 and stays; the tick
    // at 200 sees 150 and starts the fade-out.
    if (now - mLastActivity <= mIdleMs * kNanosPerMs || mForceFadeIn)
    {
        return;
    }
    mFadingOut = true;
    mFadeOutStart = now;
    startTimer(kFadeStepMs);
}

void WithAutoFade::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "fade-in-time-ms", &WithAutoFade::mFadeInTimeMs, AttributeType::UInt,
                        uint64_t{100});
    AddFeatureAttribute(list, "idle-time-ms", &WithAutoFade::mIdleTimeMs, AttributeType::UInt,
                        uint64_t{100});
    AddFeatureAttribute(list, "fade-out-time-ms", &WithAutoFade::mFadeOutTimeMs,
                        AttributeType::UInt, uint64_t{100});
    AddFeatureAttribute(list, "hide-when-transparent", &WithAutoFade::mHideWhenTransparent,
                        AttributeType::Bool, false);
}

void WithAutoFade::SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap* constants = &shared.GetDoubleConstants();
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    mFadeInTimeMs = ReadOptionalNumberAttribute<uint32_t>("fade-in-time-ms", node, style,
                                                          mFadeInTimeMs, kMax, constants);
    mIdleTimeMs = ReadOptionalNumberAttribute<uint32_t>("idle-time-ms", node, style, mFadeInTimeMs,
                                                        kMax, constants);
    mFadeOutTimeMs = ReadOptionalNumberAttribute<uint32_t>("fade-out-time-ms", node, style,
                                                           mFadeOutTimeMs, kMax, constants);
    mHideWhenTransparent =
        ReadOptionalNumberAttribute<uint32_t>("hide-when-transparent", node, style,
                                              mHideWhenTransparent ? 1u : 0u, kMax, constants) != 0;

    ISlider& slider = *GetSlider();
    mFadeTimer = std::make_unique<FadeTimer>(mFadeInTimeMs, mIdleTimeMs, mFadeOutTimeMs,
                                             mHideWhenTransparent, slider);
    slider.RegisterSlot<void(int)>("SetForceFadeIn",
                                   [this](int force)
                                   {
                                       if (force == 0)
                                       {
                                           // Only lifts the hold; the next idle tick decides
                                           // whether to fade out, measured from the last activity.
                                           mFadeTimer->SetForceFadeIn(false);
                                           return;
                                       }
                                       mFadeTimer->Touch();
                                       mFadeTimer->SetForceFadeIn(true);
                                       // The force flag is looked at only while waiting, so a
                                       // stopped timer or a running fade-out needs this call to
                                       // turn towards visible.
                                       mFadeTimer->Wake();
                                   });
    slider.SetAlpha(0.0f, false);
}

// Wakes only if the previous notification carried the painted id. With 5 painted, the first call
// for id 5 finds -1 and just records; a changed value on the next call wakes. After a call for id
// 7, the next one for 5 records again without waking.
void WithAutoFade::UpdateViewFromModel(int32_t id)
{
    ISlider& slider = *GetSlider();
    if (slider.GetEntryCount() == 0)
    {
        return;
    }
    const int32_t painted = slider.GetPaintedParamId();
    const float value = slider.GetViewValue(painted);
    // The first notification after another parameter's only records the new id.
    const bool wake = value != mLastValue && painted == mLastParamId;
    mLastParamId = id;
    if (wake && mFadeTimer != nullptr)
    {
        if (!mFadeTimer->isTimerRunning())
        {
            mFadeTimer->StartFadeIn();
        }
        else
        {
            mFadeTimer->Touch();
            if (mFadeTimer->IsFadingOut())
            {
                mFadeTimer->Wake();
            }
        }
    }
    // Stored even when nothing woke, so a change passed over above is not made up for by a later
    // notification with the same value.
    mLastValue = value;
}
} // namespace Kestavo::JuceKestavoLib
