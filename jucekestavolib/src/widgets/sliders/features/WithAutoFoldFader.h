#pragma once

#include "easing/Easing.h"
#include "widgets/sliders/features/SliderCallbacks.h"
#include "widgets/sliders/features/WithFader.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * A fader whose paddings fold ("fader-padding-fold-width", "-height") while the pointer is away
 * from the slider and its children, and unfold to the fader's own paddings, eased over
 * "fold-animation-duration-ms", while it is over them. Times come from AnimationClock.
 * @thread message
 */
class WithAutoFoldFader : public WithFader
{
public:
    static void AddAttributes(AttributeList& list);
    /** The fader's reading, then the fold attributes; starts folded and listens to the slider
        and its children. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);

    /** Animation towards the unfolded (entered) or folded paddings from the current ones. */
    void StartFold(bool unfold);
    /** One animation step (the timer's callback). */
    void StepFold();

    const Timer& GetFoldTimer() const { return mFoldTimer; }

protected:
    WithAutoFoldFader() = default;
    ~WithAutoFoldFader();

private:
    MouseListener mMouseListener;
    Timer mFoldTimer;
    int64_t mFoldStart = 0;
    float mFoldedHeight = 0.0f;
    float mFoldedWidth = 0.0f;
    float mUnfoldedHeight = 0.0f;
    float mUnfoldedWidth = 0.0f;
    float mTargetHeight = 0.0f;
    float mTargetWidth = 0.0f;
    float mFromHeight = 0.0f;
    float mFromWidth = 0.0f;
    uint64_t mFoldDurationMs = 500;
    /** The slider listened to, kept for the destructor. */
    juce::Component* mListened = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
