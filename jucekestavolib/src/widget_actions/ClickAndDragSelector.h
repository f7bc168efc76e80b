#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ISlider;
class Slider;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "click_and_drag_selector": one press on a registered child and a drag across its neighbours
 * set them alike. Buttons passed over take the state the pressed control had right after the
 * press (a slider's value above 0 means on); sliders passed over jump to the pointer, so a curve
 * can be drawn across a row of faders. The pointer is located in the parent ("parent-name") and
 * only registered children (or what lies inside one) are targets.
 *
 * Every child must send its clicked notification on the press (the trigger-on-mouse-down flag)
 * and its unbounded drag is switched off: a hidden pointer would never reach the neighbours.
 * Components are not owned; a deleted child empties the registry and forgets the parent, and is
 * never sent another event. @thread message
 */
class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    /**
     * Reads "parent-name" (required, found in the component table) and each "children" node's
     * "component" (required, found inside the parent, recursively). Throws CException:
     * "Parentcomponent <as written> not found for ClickAndDragSelector <name>", "Child component
     * <name> not found for ClickAndDragSelector <name>", and AddChild's refusal.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    ClickAndDragSelector(const std::string& name, DeclarativeUI::SmartComponent* parent);
    ~ClickAndDragSelector() override;

    /** Registers one child and listens to it. Throws "Button <name> should be
        istrigonmousedown="1" to be used on ClickAndDragSelector" for a child without the
        trigger-on-mouse-down flag, whatever its type. */
    void AddChild(DeclarativeUI::SmartComponent* component);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* source,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* source,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* source,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    DeclarativeUI::SmartComponent* GetParent() const { return mParent.getComponent(); }

    const std::vector<DeclarativeUI::SmartComponent*>& GetChildren() const { return mChildren; }

    /** The press's value: a button's state (0 or 1), a slider's normalized value, or -1. */
    float GetDragValue() const { return mDragValue; }

    bool HasMoved() const { return mMoved; }

    /** The sliders other than the pressed one that this gesture reached, in order. */
    size_t GetTouchedSliderCount() const { return mTouchedSliders.size(); }

    size_t GetTouchedISliderCount() const { return mTouchedISliders.size(); }

private:
    /** The registered child at the point of the parent (the child itself or one that holds the
        component found there); null outside the parent or off every child. */
    DeclarativeUI::SmartComponent* ChildAt(juce::Point<int> point) const;
    void ButtonPass(DeclarativeUI::SmartComponent* source, DeclarativeUI::SmartComponent* hit);
    void SliderPass(Slider& source, DeclarativeUI::SmartComponent* hit,
                    const juce::MouseEvent& event);
    void ISliderPass(ISlider& source, DeclarativeUI::SmartComponent* hit,
                     const juce::MouseEvent& event);

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    std::vector<DeclarativeUI::SmartComponent*> mChildren;
    bool mMoved = false;
    float mDragValue = -1.0f;
    bool mInMouseUp = false;
    juce::Component::SafePointer<Slider> mLastSlider;
    std::vector<juce::Component::SafePointer<Slider>> mTouchedSliders;
    juce::Component::SafePointer<ISlider> mLastISlider;
    std::vector<juce::Component::SafePointer<ISlider>> mTouchedISliders;
};
} // namespace Kestavo::JuceKestavoLib
