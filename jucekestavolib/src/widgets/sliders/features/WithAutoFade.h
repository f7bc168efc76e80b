#pragma once

#include "Utils/AttributeList.h"
#include "easing/Easing.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/features/SliderCallbacks.h"
#include "xml_tools.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A slider that is transparent until its painted value changes: it fades in, stays while changes
 * keep coming (or "SetForceFadeIn" holds it), and fades out after an idle time; with
 * "hide-when-transparent" it is hidden while transparent. Times come from AnimationClock.
 * @thread message
 */
class WithAutoFade : public SliderFeature
{
public:
    /** The animation of one slider's alpha. Stopped when destroyed. */
    class FadeTimer : public juce::Timer
    {
    public:
        FadeTimer(int64_t fadeInMs, int64_t idleMs, int64_t fadeOutMs, bool hideWhenTransparent,
                  ISlider& slider);
        ~FadeTimer() override;

        void timerCallback() override;

        /** Starts a fade-in now (17 ms steps); shows a slider hidden while transparent. */
        void StartFadeIn();
        /** Not running: StartFadeIn. During a fade-out: a fade-in from the current alpha. */
        void Wake();

        /** A change or forced fade-in happened now. */
        void Touch() { mLastActivity = AnimationClock::Now(); }

        void SetForceFadeIn(bool force) { mForceFadeIn = force; }

        bool IsFadingIn() const { return mFadingIn; }

        bool IsFadingOut() const { return mFadingOut; }

    private:
        void SetSliderAlpha(float alpha);

        int64_t mFadeOutStart = 0;
        int64_t mLastActivity = 0;
        int64_t mFadeInStart = 0;
        int64_t mFadeInMs;
        int64_t mIdleMs;
        int64_t mFadeOutMs;
        bool mFadingIn = false;
        bool mFadingOut = false;
        bool mForceFadeIn = false;
        bool mHideWhenTransparent;
        ISlider& mSlider;
    };

    static void AddAttributes(AttributeList& list);
    /** Reads the times and the hide flag, makes a new fade timer, registers "SetForceFadeIn"
        and makes the slider transparent. */
    void SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);
    /** Wakes the fade when the painted value changed since a notification of the same id. */
    void UpdateViewFromModel(int32_t id);

    FadeTimer* GetFadeTimer() const { return mFadeTimer.get(); }

protected:
    WithAutoFade() = default;
    ~WithAutoFade() = default;

private:
    uint32_t mFadeInTimeMs = 100;
    uint32_t mIdleTimeMs = 100;
    uint32_t mFadeOutTimeMs = 100;
    bool mHideWhenTransparent = false;
    int32_t mLastParamId = -1;
    float mLastValue = std::numeric_limits<float>::infinity();
    std::unique_ptr<FadeTimer> mFadeTimer;
};
} // namespace Kestavo::JuceKestavoLib
