/*
 * Animates the fader's paddings between a folded and an unfolded size as the pointer leaves and
 * enters the slider. SetAttributes takes both sizes, folds the fader and connects the callbacks.
 * Enter and exit then call StartFold, which sets start and target, and the timer calls StepFold
 * until the target is reached. Progress comes from AnimationClock, so the tick rate affects
 * smoothness, not duration.
 */
#include "widgets/sliders/features/WithAutoFoldFader.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kFoldStepMs = 10;
} // namespace

WithAutoFoldFader::~WithAutoFoldFader()
{
    mFoldTimer.mCallback = nullptr;
    mFoldTimer.stopTimer();
    // The slider (the composition's view) is still alive while its features go, but GetSlider
    // no longer answers here: the listened component was kept.
    if (mListened != nullptr)
    {
        mListened->removeMouseListener(&mMouseListener);
    }
}

void WithAutoFoldFader::AddAttributes(AttributeList& list)
{
    WithFader::AddAttributes(list);
    AddFeatureAttribute(list, "fader-padding-fold-height", &WithAutoFoldFader::mFoldedHeight,
                        AttributeType::Double, 0.0);
    AddFeatureAttribute(list, "fader-padding-fold-width", &WithAutoFoldFader::mFoldedWidth,
                        AttributeType::Double, 0.0);
    AddFeatureAttribute(list, "fold-animation-duration-ms", &WithAutoFoldFader::mFoldDurationMs,
                        AttributeType::UInt, uint64_t{500});
}

void WithAutoFoldFader::SetAttributes(const XmlNode* node, const std::string& componentName,
                                      DeclarativeUI::SShared& shared)
{
    WithFader::SetAttributes(node, componentName, shared);
    // The base class has just read the normal paddings, which serve as the unfolded size. They
    // must be saved before SetPaddings below overwrites them with the folded ones.
    mUnfoldedHeight = static_cast<float>(GetPaddingHeight());
    mUnfoldedWidth = static_cast<float>(GetPaddingWidth());

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap* constants = &shared.GetDoubleConstants();
    constexpr float kMaxFloat = std::numeric_limits<float>::max();
    mFoldedHeight = ReadOptionalNumberAttribute<float>("fader-padding-fold-height", node, style,
                                                       mFoldedHeight, kMaxFloat, constants);
    mFoldedWidth = ReadOptionalNumberAttribute<float>("fader-padding-fold-width", node, style,
                                                      mFoldedWidth, kMaxFloat, constants);
    mFoldDurationMs = ReadOptionalNumberAttribute<uint64_t>(
        "fold-animation-duration-ms", node, style, mFoldDurationMs,
        std::numeric_limits<uint64_t>::max() / 1000000, constants);
    // The fader starts folded, without animation. Paddings are whole numbers, so a fold width of
    // 12.8 becomes 12.
    SetPaddings(static_cast<int32_t>(mFoldedWidth), static_cast<int32_t>(mFoldedHeight));

    mFoldTimer.mCallback = [this] { StepFold(); };
    mMouseListener.mOnEnter = [this](const juce::MouseEvent&) { StartFold(true); };
    mMouseListener.mOnExit = [this](const juce::MouseEvent&) { StartFold(false); };
    if (mListened == nullptr)
    {
        mListened = GetSlider();
        // The true also delivers events from nested child components, so the pointer entering or
        // leaving a child starts a fold too. The null test keeps this to one registration, which
        // the destructor undoes.
        mListened->addMouseListener(&mMouseListener, true);
    }
}

void WithAutoFoldFader::StartFold(bool unfold)
{
    // Starting from the current paddings lets a reversal in mid-animation go on without a jump. If
    // the pointer leaves when the width is 10 on its way to 40, the fold runs from 10, again over
    // the full duration.
    mFromHeight = static_cast<float>(GetPaddingHeight());
    mFromWidth = static_cast<float>(GetPaddingWidth());
    mTargetHeight = unfold ? mUnfoldedHeight : mFoldedHeight;
    mTargetWidth = unfold ? mUnfoldedWidth : mFoldedWidth;
    mFoldStart = AnimationClock::Now();
    mFoldTimer.startTimer(kFoldStepMs);
}

void WithAutoFoldFader::StepFold()
{
    const int64_t now = AnimationClock::Now();
    const int64_t duration = static_cast<int64_t>(mFoldDurationMs) * 1000000;
    // A zero duration ends the animation at once.
    if (duration == 0 || now > mFoldStart + duration)
    {
        // Sets the exact target, so rounding in the steps leaves no remainder.
        SetPaddings(static_cast<int32_t>(mTargetWidth), static_cast<int32_t>(mTargetHeight));
        mFoldTimer.stopTimer();
    }
    else
    {
        const double t =
            static_cast<double>(now - mFoldStart) * 0.000001 / static_cast<double>(mFoldDurationMs);
        // Eases in and out with two parabolas that meet at 0.5. For t = 0.25 the result is 0.125,
        // for 0.75 it is 0.875; a width going from 0 to 40 is then 5 and 35.
        const double eased = t < 0.5 ? 2.0 * t * t : (4.0 - 2.0 * t) * t - 1.0;
        const auto step = [eased](float from, float to)
        { return static_cast<int32_t>(from + (to - from) * static_cast<float>(eased)); };
        SetPaddings(step(mFromWidth, mTargetWidth), step(mFromHeight, mTargetHeight));
    }
    // Runs after the final step as well, so the target size gets painted.
    GetSlider()->repaint();
}
} // namespace Kestavo::JuceKestavoLib
