/*
 * Lets one press-and-drag act on several buttons and sliders of a parent as the pointer crosses
 * them. The press stores the pressed control's value in mDragValue; a drag event then finds the
 * registered child under the pointer, gives a button the on or off state of that value, or sends a
 * slider a mouse press. mLastSlider, mLastISlider, mMoved and the touched lists carry the gesture
 * from one drag event to the next, and the mouse-up is passed to the touched sliders and resets
 * this state. Calls into controls may delete them, hence the SafePointers rechecked between steps.
 */
#include "widget_actions/ClickAndDragSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/Slider.h"
#include "widgets/basic/WidgetLog.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
std::string NameOf(const juce::Component& component)
{
    return component.getName().toStdString();
}

/** The event with the target as its event component and every position unchanged (relative to
    the pressed control): composed sliders take only the events addressed to them. */
juce::MouseEvent AddressedTo(const juce::MouseEvent& event, juce::Component* target)
{
    return juce::MouseEvent(event.source, event.position, event.mods, event.pressure,
                            event.orientation, event.rotation, event.tiltX, event.tiltY, target,
                            event.originalComponent, event.eventTime, event.mouseDownPosition,
                            event.mouseDownTime, event.getNumberOfClicks(),
                            event.mouseWasDraggedSinceMouseDown());
}

/** Appends the target unless it is already listed; drops the entries of deleted components. */
template <class T> void Touch(std::vector<juce::Component::SafePointer<T>>& touched, T* target)
{
    touched.erase(std::remove_if(touched.begin(), touched.end(),
                                 [](const juce::Component::SafePointer<T>& entry)
                                 { return entry.getComponent() == nullptr; }),
                  touched.end());
    // A slider crossed twice must stay listed once, or the release would send it two mouse-ups.
    if (std::none_of(touched.begin(), touched.end(),
                     [target](const juce::Component::SafePointer<T>& entry)
                     { return entry.getComponent() == target; }))
    {
        touched.emplace_back(target);
    }
}

/** Where the pointer's press and its current position lie in the parent, rounded as JUCE
    rounds: the current point is the rounded press plus the rounded distance dragged. */
struct ProjectedPoints
{
    juce::Point<int> mDown;
    juce::Point<int> mCurrent;
};

ProjectedPoints ProjectInto(const juce::Component& parent, SmartComponent& source,
                            const juce::MouseEvent& event)
{
    const juce::Component* origin =
        event.eventComponent != nullptr ? event.eventComponent : &source;
    const juce::Point<float> down = parent.getLocalPoint(origin, event.mouseDownPosition);
    const juce::Point<float> now = parent.getLocalPoint(origin, event.position);
    ProjectedPoints points;
    points.mDown = {juce::roundToInt(down.x), juce::roundToInt(down.y)};
    // Rounding the distance separately matters: a press at 10.4 and a pointer at 12.6 give 10 + 2
    // = 12, where rounding 12.6 alone would give 13.
    points.mCurrent = points.mDown + juce::Point<int>(juce::roundToInt(now.x - down.x),
                                                      juce::roundToInt(now.y - down.y));
    return points;
}
} // namespace

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ClickAndDragSelector::Create(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared)
{
    const std::string parentName = shared.GetRequiredAttribute("parent-name", node, nullptr, {});
    SmartComponent* parent = shared.FindComponent(parentName);
    if (parent == nullptr)
    {
        // The message quotes the attribute as it stands on the node, or the name looked up if the
        // node itself has none.
        const XmlAttribute* written = FindAttribute(node, "parent-name");
        KESTAVO_THROW("Parentcomponent " +
                      (written != nullptr ? std::string(AttributeText(written)) : parentName) +
                      " not found for ClickAndDragSelector " + name);
    }
    auto selector = std::make_unique<ClickAndDragSelector>(name, parent);
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            if (std::string_view(child->name(), child->name_size()) != "children")
            {
                return;
            }
            const std::string childName =
                shared.GetRequiredAttribute("component", child, nullptr, {});
            SmartComponent* component = parent->FindChildByName(childName, true);
            if (component == nullptr)
            {
                KESTAVO_THROW("Child component " + childName +
                              " not found for ClickAndDragSelector " + name);
            }
            selector->AddChild(component);
        },
        0);
    return selector;
}

ClickAndDragSelector::ClickAndDragSelector(const std::string& name, SmartComponent* parent)
    : ISmartComponentListener(name)
    , mParent(parent)
{
}

ClickAndDragSelector::~ClickAndDragSelector() = default;

// Null is ignored. A control without press-click is rejected, because the drag needs the value
// that the press has produced before the pointer moves on.
void ClickAndDragSelector::AddChild(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    if (!component->GetPressClick())
    {
        KESTAVO_THROW("Button " + NameOf(*component) +
                      " should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector");
    }
    // Unbounded dragging is switched off for both slider families, as the selector works from
    // where the pointer is over the parent.
    if (auto* slider = dynamic_cast<Slider*>(component))
    {
        slider->SetUnboundedDrag(false);
    }
    if (auto* slider = dynamic_cast<ISlider*>(component))
    {
        slider->mUnboundedDrag = false;
    }
    mChildren.push_back(component);
    component->AddListener(this);
}

// The point is in the parent's coordinates. JUCE returns the deepest visible component there, so
// the walk goes up until it meets a registered child: a hit on a label inside a button yields the
// button. The parent itself, a spot without a registered child or a point outside gives null.
SmartComponent* ClickAndDragSelector::ChildAt(juce::Point<int> point) const
{
    SmartComponent* parent = mParent.getComponent();
    if (parent == nullptr || !parent->getLocalBounds().contains(point))
    {
        return nullptr;
    }
    for (juce::Component* hit = parent->getComponentAt(point); hit != nullptr && hit != parent;
         hit = hit->getParentComponent())
    {
        auto* smart = dynamic_cast<SmartComponent*>(hit);
        if (smart != nullptr &&
            std::find(mChildren.begin(), mChildren.end(), smart) != mChildren.end())
        {
            return smart;
        }
    }
    return nullptr;
}

// Starts the gesture: mDragValue is what ButtonPass compares with 0, so a press on a slider
// standing at 0 later turns buttons off and a higher value turns them on.
void ClickAndDragSelector::onSmartComponentClicked(SmartComponent* source,
                                                   const juce::MouseEvent& /*event*/)
{
    if (auto* button = dynamic_cast<Button*>(source))
    {
        // A trigger-on-mouse-down button has toggled already: this is its state after the press.
        mDragValue = button->GetToggleState() ? 1.0f : 0.0f;
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Debug, "Click on button ", NameOf(*source),
                           " on the ClickAndDragSelector : ", mDragValue);
    }
    else if (auto* slider = dynamic_cast<Slider*>(source))
    {
        slider->SetDragIgnore(false);
        slider->SetHandleOnlyJump(true);
        mDragValue = slider->SnapToDiscreteSteps(slider->GetController(-1).GetValue());
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Debug, "Click on slider ", NameOf(*source),
                           " on the ClickAndDragSelector : ", mDragValue);
    }
    else if (auto* composed = dynamic_cast<ISlider*>(source))
    {
        composed->SetDragBlocked(false);
        const float value = composed->GetController(-1).GetValue();
        // A reversed slider stores the mirrored value: 0.25 becomes 0.75.
        mDragValue = composed->mReverse ? 1.0f - value : value;
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Debug, "Click on slider ", NameOf(*source),
                           " on the ClickAndDragSelector : ", mDragValue);
    }
}

void ClickAndDragSelector::onSmartComponentMouseDrag(SmartComponent* source,
                                                     const juce::MouseEvent& event)
{
    SmartComponent* parent = mParent.getComponent();
    if (source == nullptr || parent == nullptr)
    {
        return;
    }
    // The event position is taken as relative to the pressed control, which keeps receiving the
    // drag outside its bounds. For a direct child of the parent at (40, 10), an event at (55, 5)
    // gives (95, 15), which may lie on a neighbour.
    const juce::Point<int> point =
        parent->getLocalPoint(source->getParentComponent(), source->getPosition()) +
        event.getPosition();
    juce::Component::SafePointer<SmartComponent> hit(ChildAt(point));
    const juce::Component::SafePointer<SmartComponent> pressed(source);
    // Buttons are handled whatever was pressed; the slider passes below need a slider of the same
    // family as the source.
    ButtonPass(source, hit.getComponent());
    // Toggling may have deleted the pressed control or the parent, and the passes below
    // dereference both.
    if (pressed == nullptr || mParent == nullptr)
    {
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(source))
    {
        SliderPass(*slider, hit.getComponent(), event);
    }
    else if (auto* composed = dynamic_cast<ISlider*>(source))
    {
        ISliderPass(*composed, hit.getComponent(), event);
    }
}

void ClickAndDragSelector::ButtonPass(SmartComponent* source, SmartComponent* hit)
{
    auto* button = dynamic_cast<Button*>(hit);
    const bool wanted = mDragValue > 0.0f;
    // A button already in the wanted state is left alone, so resting on it does not set it again.
    if (button == nullptr || button->GetToggleState() == wanted)
    {
        return;
    }
    CLog::Log(kGui, LogLevel::Info, "Drag on button ", NameOf(*source), "->", NameOf(*hit),
              " on the ClickAndDragSelector : ", mDragValue);
    const juce::Component::SafePointer<Button> target(button);
    button->SetToggleState(wanted);
    if (auto* controlled = dynamic_cast<ButtonControlled*>(target.getComponent()))
    {
        controlled->WriteValueFromState();
    }
}

void ClickAndDragSelector::SliderPass(Slider& source, SmartComponent* hit,
                                      const juce::MouseEvent& event)
{
    auto* hitSlider = dynamic_cast<Slider*>(hit);
    Slider* chosen = nullptr;
    if (event.mods.isShiftDown())
    {
        // Shift locks the drag to the last slider, wherever the pointer goes; before there is one,
        // the slider under the pointer is taken.
        chosen = mLastSlider != nullptr ? mLastSlider.getComponent() : hitSlider;
    }
    else if (hitSlider != nullptr)
    {
        chosen = hitSlider;
    }
    else
    {
        // The pointer is off the sliders, so its position along the travel is ignored and the
        // press position used instead: for a vertical slider pressed at (20, 100) with the pointer
        // at (60, 250), the probe is (60, 100), which finds the slider of that column. Horizontal
        // ones keep the x of the press.
        const ProjectedPoints points = ProjectInto(*mParent.getComponent(), source, event);
        juce::Point<int> probe(0, 0);
        switch (source.GetStyle())
        {
            case kVerticalFader:
            case kVerticalBar:
            case kVerticalFaderAndBar:
            case kDraggableIcon:
                probe = {points.mCurrent.x, points.mDown.y};
                break;
            case kHorizontalFader:
            case kHorizontalBar:
            case kHorizontalFaderAndBar:
                probe = {points.mDown.x, points.mCurrent.y};
                break;
            default:
                break;
        }
        chosen = dynamic_cast<Slider*>(ChildAt(probe));
        if (chosen == nullptr)
        {
            // A button or nothing at the probe leaves the last slider in charge.
            chosen = mLastSlider.getComponent();
        }
    }
    if (chosen == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<Slider> target(chosen);
    const bool other = chosen != &source;
    if (other)
    {
        // mMoved stays set until the release, so coming back to the pressed slider sends it
        // presses as well. Before the first crossing the pressed slider gets none from here and
        // follows its own drag.
        mMoved = true;
        // The pressed slider still receives the drag events, so it must ignore them once another
        // one follows the pointer.
        source.SetDragIgnore(true);
        source.SetShowParamOnHover(false);
        source.mouseExit(event);
    }
    if (mMoved && target != nullptr)
    {
        target->SetDragIgnore(true);
        target->SetHandleOnlyJump(false);
        // The position is sent as a new press at each drag event after a crossing; the two flags
        // have to be set before it.
        target->mouseDown(event);
    }
    if (target == nullptr)
    {
        return;
    }
    // The pressed slider is not listed because its own mouse-up arrives anyway; the last slider,
    // if another one, is listed already.
    if (other && chosen != mLastSlider.getComponent())
    {
        Touch(mTouchedSliders, chosen);
    }
    mLastSlider = chosen;
}

// The counterpart of SliderPass for composed sliders, choosing the target in the same order:
// Shift, hit, probe, last one.
void ClickAndDragSelector::ISliderPass(ISlider& source, SmartComponent* hit,
                                       const juce::MouseEvent& event)
{
    auto* hitSlider = dynamic_cast<ISlider*>(hit);
    ISlider* chosen = nullptr;
    if (event.mods.isShiftDown())
    {
        chosen = mLastISlider != nullptr ? mLastISlider.getComponent() : hitSlider;
    }
    else if (hitSlider != nullptr)
    {
        chosen = hitSlider;
    }
    else
    {
        const ProjectedPoints points = ProjectInto(*mParent.getComponent(), source, event);
        const juce::Point<int> probe = source.IsHorizontal()
                                           ? juce::Point<int>(points.mDown.x, points.mCurrent.y)
                                           : juce::Point<int>(points.mCurrent.x, points.mDown.y);
        chosen = dynamic_cast<ISlider*>(ChildAt(probe));
        if (chosen == nullptr)
        {
            chosen = mLastISlider.getComponent();
        }
    }
    if (chosen == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<ISlider> pressed(&source);
    const juce::Component::SafePointer<ISlider> target(chosen);
    const bool other = chosen != &source;
    if (other)
    {
        mMoved = true;
        source.SetDragBlocked(true);
        source.SetShowParamOnHover(false);
        source.mouseExit(event);
        if (target != nullptr)
        {
            target->SetShowParamOnHover(false);
        }
    }
    if (mMoved && target != nullptr)
    {
        if (pressed != nullptr)
        {
            // Repeated here because the branch above is skipped when the pointer is back on the
            // pressed slider.
            pressed->SetDragBlocked(true);
        }
        target->mouseDown(AddressedTo(event, target.getComponent()));
        if (target != nullptr)
        {
            target->SetShowParamOnHover(false);
        }
    }
    if (target == nullptr)
    {
        return;
    }
    if (other && chosen != mLastISlider.getComponent())
    {
        Touch(mTouchedISliders, chosen);
    }
    mLastISlider = chosen;
}

void ClickAndDragSelector::onSmartComponentMouseUp(SmartComponent* source,
                                                   const juce::MouseEvent& event)
{
    // The touched sliders' own mouse-ups come back here.
    if (mInMouseUp)
    {
        return;
    }
    mInMouseUp = true;
    const juce::Component::SafePointer<SmartComponent> released(source);
    // The list is moved out before the loop, so a mouse-up handler that leads to a change of the
    // member, as onSmartComponentDeleted makes, cannot invalidate the iteration.
    for (const juce::Component::SafePointer<Slider>& slider : std::exchange(mTouchedSliders, {}))
    {
        if (slider != nullptr)
        {
            slider->mouseUp(event);
        }
    }
    for (const juce::Component::SafePointer<ISlider>& slider : std::exchange(mTouchedISliders, {}))
    {
        if (slider != nullptr)
        {
            slider->mouseUp(AddressedTo(event, slider.getComponent()));
        }
        if (slider != nullptr)
        {
            slider->SetShowParamOnHover(true);
        }
    }
    // The next gesture starts without a slider for Shift to lock to, and without a crossing.
    mLastSlider = nullptr;
    mLastISlider = nullptr;
    mInMouseUp = false;
    mDragValue = -1.0f;
    mMoved = false;
    // Turns back on what the passes switched off on the pressed control; the cast gives null if it
    // was deleted meanwhile.
    if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(released.getComponent()))
    {
        view->SetShowParamOnHover(true);
    }
}

void ClickAndDragSelector::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    // The loss of one registered control retires the whole selector: without parent and children,
    // ChildAt finds nothing and drags return early. Sliders already touched still get their
    // mouse-up if they live.
    mChildren.clear();
    mParent = nullptr;
    // The deleted control's derived part is gone already, so its entries read as null here: they
    // go, and it is never sent another event.
    const auto gone = [](const auto& entry) { return entry.getComponent() == nullptr; };
    mTouchedSliders.erase(std::remove_if(mTouchedSliders.begin(), mTouchedSliders.end(), gone),
                          mTouchedSliders.end());
    mTouchedISliders.erase(std::remove_if(mTouchedISliders.begin(), mTouchedISliders.end(), gone),
                           mTouchedISliders.end());
    if (mLastSlider.getComponent() == nullptr)
    {
        mLastSlider = nullptr;
    }
    if (mLastISlider.getComponent() == nullptr)
    {
        mLastISlider = nullptr;
    }
}
} // namespace Kestavo::JuceKestavoLib
