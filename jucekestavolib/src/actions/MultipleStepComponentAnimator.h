#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/** A rectangle in pixels of the root's coordinates (width and height may be 0 or negative). */
struct AnimatorRectangle
{
    double mX = 0.0;
    double mY = 0.0;
    double mWidth = 0.0;
    double mHeight = 0.0;

    bool operator==(const AnimatorRectangle&) const = default;
};

/**
 * One step of a component's sequence: a forward step moves the component from its initial to its
 * final rectangle. x and widths are fractions of the root's width, y and heights of its height.
 */
struct AnimatorStep
{
    double mInitialX = 0.0;
    double mInitialY = 0.0;
    double mInitialWidth = 0.0;
    double mInitialHeight = 0.0;
    double mFinalX = 0.0;
    double mFinalY = 0.0;
    double mFinalWidth = 0.0;
    double mFinalHeight = 0.0;
    /** Milliseconds. */
    double mDuration = 0.0;
    /** Easing index (ApplyEasing). */
    int32_t mEasing = 0;
    /** Only the first step's value counts: the whole sequence is painted from one snapshot. */
    bool mDrawAsImage = true;
    bool mToFront = false;
    /** Starts from where the component is shown instead of its own start rectangle. */
    bool mNoStart = false;
};

/** One component's step in progress (or, with mRunning clear, its finished sequence). */
struct AnimatorStepState
{
    int32_t mStepIndex = 0;
    /** 1 forward, 0 backward. */
    int32_t mDirection = 1;
    AnimatorRectangle mStart;
    AnimatorRectangle mEnd;
    /** Milliseconds. */
    double mDuration = 0.0;
    int32_t mEasing = 0;
    /** Steady-clock nanoseconds of the last tick; 0 before the first. */
    int64_t mLastTickTime = 0;
    /** Milliseconds the step has run. */
    double mElapsed = 0.0;
    bool mRunning = false;

    /** The eased value between from and to at the elapsed time; an overshoot past `to` is cut
        there, a swing back before `from` is kept. */
    double Interpolate(double from, double to) const;
};

/**
 * An "ms-component-animator" of the actions section: plays, for each of its components, an
 * ordered sequence of steps that scale and move the component between rectangles given as
 * fractions of a root component's size. Forward plays the steps first to last, each from its
 * initial to its final rectangle; backward plays them last to first, final to initial. The
 * components are placed through their transform: their bounds, children and layout stay.
 *
 * Requests: the slots "animate" (int: above 0 forward), "animateVoid" (forward) and
 * "interuptVoid", and the position parameter (0.5 and above forward, once the GUI is built).
 * While the disable parameter is above 0 a request shows the end state at once. Signals:
 * "mscompanim_isrunning" (int), "mscompanim_ended" () and "mscompanim_direction" (int). Time
 * comes from AnimationClock; the ticks from this object's 40 ms timer.
 * @thread message
 */
class MultipleStepComponentAnimator : public DeclarativeUI::ISmartComponentListener,
                                      public DeclarativeUI::Slots,
                                      public DeclarativeUI::Signals,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    static constexpr int kTimerPeriodMs = 40;

    /**
     * The factory entry. owner: the component of the actions section, the root without a
     * "component" attribute. Failures are CExceptions: "The Animator root component " + name +
     * " has not been found.", "[MultipleStepComponentAnimator] Unknown component " + name, and
     * those of the attribute readers and the expression evaluator.
     */
    static std::unique_ptr<MultipleStepComponentAnimator>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           DeclarativeUI::SmartComponent* owner);

    /** Bound to one parameter, the disable parameter (-1: none). */
    MultipleStepComponentAnimator(const std::string& name, DeclarativeUI::SmartComponent* root,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  int32_t parameterId);
    /** Bound to a list: the last id whose name holds "Disable" is the disable parameter, else the
        last whose name holds "Position" the position parameter. names may be shorter than ids
        (untitled entries take no role). */
    MultipleStepComponentAnimator(const std::string& name, DeclarativeUI::SmartComponent* root,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& ids,
                                  const std::vector<std::string>& names);
    ~MultipleStepComponentAnimator() override;

    /** Appends a step to the component's sequence (and listens to the component). */
    void AddStep(DeclarativeUI::SmartComponent* component, const AnimatorStep& step);
    /** The step whose initial rectangle the component takes when the GUI is built. */
    void SetInitialStep(DeclarativeUI::SmartComponent* component, uint32_t index);

    void SetOneWay(bool oneWay) { mOneWay = oneWay; }

    /** While set (a tutorial runs), every request shows its end state at once, without easing,
        as while the disable parameter is on; clearing it lets requests animate again. Setting
        it during a sequence ends that sequence where it was going. */
    void SetImmediateMode(bool immediate);

    bool IsImmediateMode() const { return mImmediate; }

    /** Starts every sequence in direction d (above 0 forward) and runs the first tick. */
    void AnimateAll(int32_t d);
    /** Stops where everything is: only "mscompanim_isrunning"(0), and only when it ran. */
    void Interrupt();
    /** Shows the component on the initial (end false) or final rectangle of step i. */
    void PlaceAtStep(DeclarativeUI::SmartComponent* component, uint32_t index, int32_t end);

    void UpdateViewFromModel(int32_t id) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
    /** One tick of every running sequence. */
    void timerCallback() override;

    DeclarativeUI::SmartComponent* GetRoot() const { return mRoot; }

    int32_t GetDisableParamId() const { return mDisableParamId; }

    int32_t GetPositionParamId() const { return mPositionParamId; }

    bool IsDisabled() const { return mDisabled; }

    bool IsOneWay() const { return mOneWay; }

    /** 1 forward, 0 backward: the last requested direction. */
    uint8_t GetDirection() const { return mDirection; }

    const std::map<DeclarativeUI::SmartComponent*, std::vector<AnimatorStep>>& GetSteps() const
    {
        return mSteps;
    }

    const std::map<DeclarativeUI::SmartComponent*, uint32_t>& GetInitialSteps() const
    {
        return mInitialSteps;
    }

    const std::map<DeclarativeUI::SmartComponent*, uint32_t>& GetCurrentSteps() const
    {
        return mCurrentSteps;
    }

    const std::map<DeclarativeUI::SmartComponent*, AnimatorStepState>& GetRunning() const
    {
        return mRunning;
    }

private:
    void Init();
    void AnimateComponent(DeclarativeUI::SmartComponent* component, int32_t d);
    void StartStep(DeclarativeUI::SmartComponent* component, int32_t d, int64_t index);
    void AdvanceComponent(DeclarativeUI::SmartComponent* component, AnimatorStepState& state,
                          int64_t now);
    AnimatorRectangle InitialRectangle(const AnimatorStep& step) const;
    AnimatorRectangle FinalRectangle(const AnimatorStep& step) const;
    void SetTransformFor(DeclarativeUI::SmartComponent* component,
                         const AnimatorRectangle& rectangle) const;
    void StopAndReport();

    // Not owned: the components belong to the component tree. Forgotten, all of them, when one
    // of them is deleted.
    DeclarativeUI::SmartComponent* mRoot;
    int32_t mDisableParamId = -1;
    int32_t mPositionParamId = -1;
    bool mDisabled = false;
    bool mGuiLoaded = false;
    bool mOneWay = false;
    bool mImmediate = false;
    uint8_t mDirection = 0;
    mutable bool mReportedNotFinite = false;
    // Ordered by pointer: every loop visits the components in that order.
    std::map<DeclarativeUI::SmartComponent*, std::vector<AnimatorStep>> mSteps;
    std::map<DeclarativeUI::SmartComponent*, uint32_t> mInitialSteps;
    std::map<DeclarativeUI::SmartComponent*, uint32_t> mCurrentSteps;
    std::map<DeclarativeUI::SmartComponent*, AnimatorStepState> mRunning;

    boost::signals2::signal<void(int)> mIsRunning;
    boost::signals2::signal<void()> mEnded;
    boost::signals2::signal<void(int)> mDirectionSignal;
};
} // namespace Kestavo::JuceKestavoLib
