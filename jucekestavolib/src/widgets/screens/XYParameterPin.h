#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
class XYParameterPin;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** Steps the animation of one pin every 20 ms until it lands. @thread message */
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin& pin)
        : mPin(pin)
    {
    }

    void timerCallback() override;

private:
    XYParameterPin& mPin;
};

/**
 * "xyparameterpin": a draggable marker that two parameters place inside its parent, X from the
 * parent's left edge (0) to its right (1), Y from the bottom (0) to the top (1). The role names
 * are the titles of its own "multiple_params" entries: the first is X, the second Y. Dragging
 * writes both; changes from elsewhere move it, animated over "time-ms" when given; a double
 * click resets both to their defaults, and with "reset-from-parent" so does a double click on
 * the parent. Several pins may share one parent. The parent is watched, never owned: once it is
 * gone the pin has none.
 * @thread message
 */
class XYParameterPin : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlledWithParamList,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kAnimationIntervalMs = 20;

    XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~XYParameterPin() override;

    /**
     * "xyparameterpin": at least two titled "multiple_params" entries (X and Y); "time-ms"
     * (decimal integer, ms; 0 or below: no animation) and "reset-from-parent" (decimal
     * integer, non-zero on), on the node or its predefined style.
     */
    static std::unique_ptr<XYParameterPin> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared,
                                                  IMidiAssignmentManager* midi);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Remembers where the pin was. */
    void mouseDown(const juce::MouseEvent& event) override;
    /** The remembered position moved by the drag, as values clamped to 0 .. 1 (not notified)
        inside one gesture per parameter; a parent no larger than the pin on an axis maps that
        axis to 0. */
    void mouseDrag(const juce::MouseEvent& event) override;
    /** Ends the drag's gestures. */
    void mouseUp(const juce::MouseEvent& event) override;
    /** Nothing at all while an assignment mode takes the pin; else, when the X parameter may be
        reset, both parameters back to their defaults (not notified). */
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    /** The pin stays at its values' place when the parent is resized. */
    void parentSizeChanged() override;
    /** Resolves the parent and, with "reset-from-parent", listens to its double clicks. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** The declared layout, then the pin at its values' place at once. */
    void LayoutChildren() override;
    /** Right of the pin in the top-level component's unscaled coordinates; the own position
        without a parent. */
    std::pair<int32_t, int32_t> GetPopupPosition() override;

    /** Any parameter: the pin moves there, animated when "time-ms" is set. */
    void UpdateViewFromModel(int32_t id) override;
    /** One entry: the X parameter's id and title and "X:%.3f, Y:%.3f" of the pin's values. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override;

    /** A double click on the parent: the pin's own double click. */
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    /** The parent going: the pin has none from then on, and stops listening to it. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /**
     * Places the pin at (trunc((PW - w) X), PH - trunc((PH - h) Y) - h) in its parent, (0, 0)
     * without one: at once when not animating, the first time, or without "time-ms"; else from
     * where it is over the animation time (AnimationClock).
     */
    void UpdatePosition(bool animate);
    /** One animation step: the pin at the elapsed fraction of the way; at the end the target,
        and the timer stops. */
    void OnAnimationTick();

    /** Creates the timer for an animation time above 0. */
    void SetAnimationTime(int32_t milliseconds);

    void SetResetFromParent(bool reset) { mResetFromParent = reset; }

    int32_t GetAnimationTime() const { return mAnimationTime; }

    bool IsResetFromParent() const { return mResetFromParent; }

    bool IsListeningToParent() const { return mListeningToParent; }

    bool IsPositioned() const { return mPositioned; }

    XYParameterPinTimer* GetTimer() const { return mTimer.get(); }

    DeclarativeUI::SmartComponent* GetParentPad() const { return mParent.getComponent(); }

    juce::Point<int> GetTargetPosition() const { return mTargetPosition; }

    float GetX() const { return mX; }

    float GetY() const { return mY; }

private:
    int32_t XId() const { return GetParamList()[0]; }

    int32_t YId() const { return GetParamList()[1]; }

    void ResolveParent();

    float mX = 0.0f;
    float mY = 0.0f;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    std::unique_ptr<XYParameterPinTimer> mTimer;
    int32_t mAnimationTime = 0; // ms
    juce::Point<int> mStartPosition;
    juce::Point<int> mTargetPosition;
    int64_t mStartTime = 0; // AnimationClock ns
    bool mPositioned = false;
    juce::Point<int> mPositionAtMouseDown;
    bool mResetFromParent = false;
    bool mListeningToParent = false;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
