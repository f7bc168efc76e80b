#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "histogram": a bar graph over a row of parameters, one bar per parameter, numbered as
 * harmonics from 1 at the left. The mouse draws the bars with one of five tools (slot
 * "SwitchTool": 0 draw, 1 line, 2 reset, 3 scale, 4 chosen per event by the right button,
 * Shift or Alt), a restriction (slot "SwitchRestriction": 1 odd, 2 even, 3 octaves, 4 fifths)
 * locks the bars outside a harmonic series, and slots fill the bars with the spectra of the
 * classic waveforms or animate them in from the neutral value (0, or 0.5 when "signed").
 *
 * Values are normalized heights (0 bottom, 1 top). "shift" turns bar values by an offset modulo
 * 1 on their way to the parameters and back; a discrete bar rotates its items by half their
 * count. The histogram writes through IViewControlled::SetValue; a mouse gesture opens a
 * parameter edit on each bar parameter at its first write and the release closes them.
 * @thread message (the animation timer calls back on it)
 */
class Histogram : public DeclarativeUI::SmartComponent,
                  public DeclarativeUI::IViewControlled,
                  public juce::Timer
{
public:
    using VoidSignal = boost::signals2::signal<void()>;

    static constexpr int32_t kDefaultBarCount = 16;
    static constexpr int32_t kAnimationPeriodMs = 50;
    static constexpr int32_t kToolDraw = 0;
    static constexpr int32_t kToolLine = 1;
    static constexpr int32_t kToolReset = 2;
    static constexpr int32_t kToolScale = 3;
    static constexpr int32_t kToolByModifiers = 4;

    /** The bar under a point and the height there. */
    struct BarPosition
    {
        /** -1 without bars. */
        int32_t mBar = -1;
        float mValue = 0.0f;
    };

    /** Throws CException "Histogram: The number of bars is different from the number of
        parameters" when barCount is not the number of ids. */
    Histogram(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<int32_t>& ids, int32_t barCount, bool isSigned, float shift,
              bool feedbackMode);
    ~Histogram() override;

    /**
     * The element alone (no style, no constants): "param" / "multiple_params", "signed" and
     * "feedback-mode" (on for a text whose leading integer is 1), "shift" (the leading number;
     * CException naming "shift" when there is none or it is no finite float), "bars-count"
     * (leading integer, 16 by default) and "tooltip-text". The builder's text tooltip manager,
     * when there is one, watches the histogram: its tip is made on every move.
     */
    static std::unique_ptr<Histogram> Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);

    /** The bar and height under a point of the component. */
    BarPosition PixelToBar(int32_t x, int32_t y) const;
    /** What the mouse tools do to a bar: nothing when it is restricted; else writes its
        parameter (rotated when discrete, shifted) and shows the value. */
    void SetBarValue(int32_t bar, float value);
    /** 1 odd harmonics only, 2 even only, 3 octaves (1, 2, 4 ...), 4 fifths (3, 6, 12 ...);
        any other value frees every bar. */
    void SetRestriction(int32_t restriction);
    /** The component's tooltip text for the bar under x. */
    void UpdateTooltip(int32_t x);

    void SetTooltipLabel(const std::string& label) { mTooltipLabel = label; }

    // Slots.
    void SwitchTool(int32_t tool) { mTool = tool; }

    void Reset();
    void Animate();
    void SineHarmonics();
    void SawtoothHarmonics();
    void TriangleHarmonics();
    void SquareHarmonics();
    void TrianglePhases();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;
    /** One step of the animation's ease. */
    void timerCallback() override;

    int32_t GetBarCount() const { return mBarCount; }

    bool IsSigned() const { return mSigned; }

    float GetShift() const { return mShift; }

    bool IsFeedbackMode() const { return mFeedbackMode; }

    float GetNeutral() const { return mNeutral; }

    int32_t GetTool() const { return mTool; }

    int32_t GetRestriction() const { return mRestriction; }

    const std::vector<float>& GetValues() const { return mValues; }

    const std::vector<float>& GetReferenceValues() const { return mReferenceValues; }

    const std::vector<float>& GetTargets() const { return mTargets; }

    bool IsRestricted(int32_t bar) const;

    int32_t GetAnimationStep() const { return mAnimationStep; }

    const std::string& GetTooltipLabel() const { return mTooltipLabel; }

private:
    void ApplyTool(const juce::MouseEvent& event);
    /** Writes every bar's value to its parameter with notification, then repaints. */
    void SendAllValues();
    /** Opens the edit of the bar's parameter once per mouse gesture. */
    void BeginGestureOnce(int32_t paramId);
    void EndGestures();
    bool ReactsToMouse() const;

    std::vector<int32_t> mBarParams;
    std::vector<float> mValues;
    std::vector<float> mReferenceValues;
    std::vector<bool> mRestricted;
    int32_t mBarCount;
    bool mSigned;
    float mShift;
    bool mPressed = false;
    bool mDragged = false;
    int32_t mDownBar = -1;
    int32_t mCurrentBar = -1;
    float mDownValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mLastY = 0.0f;
    int32_t mTool = kToolDraw;
    int32_t mRestriction = 0;
    float mNeutral;
    std::vector<float> mTargets;
    int32_t mAnimationStep = 0;
    bool mFeedbackMode;
    std::string mTooltipLabel;
    VoidSignal mAnimationTriggered;
    /** The parameters whose edit the current mouse gesture opened, in opening order. */
    std::vector<int32_t> mOpenGestures;
};
} // namespace Kestavo::JuceKestavoLib
