/*
 * Scrolls a time ruler while a point is dragged beyond the visible range, and separately reports
 * the furthest last point among several envelopes. A drag event runs a step and starts a timer,
 * which repeats the step while the pointer rests. Each step first replays the stored drag event to
 * account for the previous scroll, then computes and applies the next one; the offset is carried
 * between steps in a member. Mouse up or the deletion of the dragged component stops the timer.
 * The envelope part works on request: a slot call is answered through a signal.
 */
#include "actions/widget_actions/MouseBoundsScroll.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "actions/IMouseBoundsScrollComp.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "widgets/screens/TimeRuler.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Looks on the node and in its style, and throws when the attribute is absent. String constants
// are replaced, so a layout can build component names from them.
std::string RequiredName(const XmlNode* node, std::string_view attribute,
                         DeclarativeUI::SShared& shared)
{
    const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, nullptr);
    if (found == nullptr)
    {
        ThrowRequiredAttribute(attribute, "");
    }
    return SubstituteConstantsInString(AttributeText(found), shared.GetStringConstants());
}
} // namespace

MouseBoundsScroll::MouseBoundsScroll(const std::string& name, TimeRuler* ruler,
                                     DeclarativeUI::SmartComponent* dragged)
    : ISmartComponentListener(name)
    , mRuler(ruler)
    , mDragged(dragged)
{
    if (dragged == nullptr)
    {
        KESTAVO_THROW("Dragged Comp  is NULL ");
    }
    if (ruler == nullptr)
    {
        KESTAVO_THROW("TimeRuler is NULL " + name);
    }
    mScroll = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (mScroll == nullptr)
    {
        const std::string component = dragged->getName().toStdString();
        KESTAVO_THROW(component.empty()
                          ? std::string("Component dragged is not a IMouseDragAutoComp ")
                          : "Dragged Comp " + component + " is not a IMouseDragAutoComp ");
    }
    // Registered last: if a check above throws, the destructor does not run, and the component
    // would be left with a listener that is gone.
    dragged->AddListener(this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    stopTimer();
    // Null once the component has reported its deletion, in which case there is nothing left to
    // unregister from.
    if (mDragged != nullptr)
    {
        mDragged->RemoveListener(this);
    }
}

std::unique_ptr<MouseBoundsScroll> MouseBoundsScroll::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const std::string draggedName = RequiredName(node, "dragged-comp", shared);
    DeclarativeUI::SmartComponent* dragged = shared.FindComponent(draggedName);
    if (dragged == nullptr)
    {
        KESTAVO_THROW("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + name);
    }
    // The constructor tests for this as well, but here the message can give the name used in the
    // layout.
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged) == nullptr)
    {
        KESTAVO_THROW("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ");
    }
    const std::string rulerName = RequiredName(node, "time-ruler", shared);
    DeclarativeUI::SmartComponent* found = shared.FindComponent(rulerName);
    if (found == nullptr)
    {
        KESTAVO_THROW("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + name);
    }
    auto* ruler = dynamic_cast<TimeRuler*>(found);
    if (ruler == nullptr)
    {
        KESTAVO_THROW("TimerRuler " + rulerName + " is not a TimeRuler ");
    }
    return std::make_unique<MouseBoundsScroll>(name, ruler, dragged);
}

// Gives the distance the ruler has to move to bring the dragged point back into view, 0 if it is
// inside. With visible 400, width 1000, ruler at -100, drag at 520 and margin 5, p is 420 and the
// result 395 - 420 = -25.
int MouseBoundsScroll::ComputeDelta() const
{
    if (mScroll == nullptr || mRuler == nullptr)
    {
        return 0;
    }
    int margin = 0;
    if (const DraggablePoint* point = mScroll->GetPoint(mScroll->mDraggedIndex))
    {
        // Half the point's size, cut to whole pixels, so that the entire point stays visible: a
        // size of 15 gives 7. Without a point the margin is 0.
        margin = static_cast<int>(std::trunc(0.5f * point->GetSize()));
    }
    const int x = mRuler->getX();
    const int width = mRuler->getWidth();
    const int visible = mRuler->mBaseWidth;
    const int p = mScroll->mLastDragX + x;
    int delta = 0;
    if (p < margin)
    {
        delta = margin - p;
    }
    else if (p > visible - margin)
    {
        delta = visible - margin - p;
    }
    // The last two cases stop at the ends. A ruler at -10 asked to move by 15 moves by 10 to reach
    // 0; with visible 400 and width 1000, one at -590 asked to move by -25 moves by -10 to reach
    // -600.
    if (x + delta > 0)
    {
        return -x;
    }
    if (x + delta < visible - width)
    {
        return visible - width - x;
    }
    return delta;
}

void MouseBoundsScroll::Step()
{
    if (mScroll == nullptr || mRuler == nullptr)
    {
        return;
    }
    // The replayed drag can come back through the drag listener. This flag keeps that call from
    // starting a step inside the step.
    mInStep = true;
    if (mStepDelta != 0 && mScroll->mDraggedIndex != -1 && mScroll->mLastDragEvent != nullptr)
    {
        if (DraggablePoint* point = mScroll->GetPoint(mScroll->mDraggedIndex))
        {
            // Takes the previous scroll out of the drag start before replaying, so a scroll of -25
            // raises it by 25.
            point->mDragStart.x -= mStepDelta;
            // The copy outlives the replay even when the point replaces the stored event.
            const juce::MouseEvent event = *mScroll->mLastDragEvent;
            point->mouseDrag(event);
        }
    }
    // The replay may have deleted the editor.
    if (mScroll != nullptr)
    {
        // Computed after the replay, which may have changed the drag position or the point.
        mStepDelta = ComputeDelta();
        if (mStepDelta != 0)
        {
            const int visible = mRuler->mBaseWidth;
            const int width = mRuler->getWidth();
            // Keeps the ruler between visible - width and 0, so no empty space shows at either
            // end: -600 to 0 for a width of 1000 and 400 visible.
            const int x = std::max(visible - width, std::min(mRuler->getX() + mStepDelta, 0));
            mRuler->setBounds(x, mRuler->getY(), width, mRuler->getHeight());
            mRuler->mAnchorX += mStepDelta;
        }
    }
    mInStep = false;
}

void MouseBoundsScroll::timerCallback()
{
    Step();
}

// The timer is started once per drag; later events only run a step. The second null test is needed
// because the replay inside the step may have deleted the dragged component.
void MouseBoundsScroll::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent*,
                                                  const juce::MouseEvent&)
{
    if (mScroll == nullptr || mRuler == nullptr)
    {
        return;
    }
    if (!mInStep)
    {
        Step();
    }
    if (isTimerRunning() || mScroll == nullptr)
    {
        return;
    }
    mStepDelta = ComputeDelta();
    startTimer(kStepMs);
}

void MouseBoundsScroll::onSmartComponentMouseUp(DeclarativeUI::SmartComponent*,
                                                const juce::MouseEvent&)
{
    stopTimer();
}

void MouseBoundsScroll::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mDragged)
    {
        // The timer stops before the pointers are cleared, and the null tests in the other methods
        // turn later calls into no-ops.
        stopTimer();
        mDragged = nullptr;
        mScroll = nullptr;
    }
}

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& name)
    : ISmartComponentListener(name)
{
    RegisterSignal("SendLastPtPosition", &mLastPointSignal);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
}

std::unique_ptr<MultiEnvAutoZoom> MultiEnvAutoZoom::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(name);
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comments between the children are skipped. Any other element that is not a
        // "comp" with a name is an error.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag(child->name(), child->name_size());
        const XmlAttribute* nameAttribute = child->first_attribute("name");
        if (tag != "comp" || nameAttribute == nullptr)
        {
            KESTAVO_THROW("[MultiEnvAutoZoom] Unknown node " + tag + ", or missing name attribute");
        }
        const std::string componentName = AttributeText(nameAttribute);
        DeclarativeUI::SmartComponent* component = shared.FindComponent(componentName);
        if (component == nullptr)
        {
            KESTAVO_THROW("The component " + componentName + " has not been found.");
        }
        auto* owner = dynamic_cast<DraggablePoint::Owner*>(component);
        if (owner == nullptr)
        {
            KESTAVO_THROW("[MultiEnvAutoZoom] Node " + tag + " is not a DraggablePoint::Owner");
        }
        // A pointer that is not owned; the component has to exist before this action is built.
        zoom->mEnvelopes.push_back(owner);
    }
    return zoom;
}

void MultiEnvAutoZoom::SendLastPointPosition()
{
    float value = 0.0f;
    for (DraggablePoint::Owner* owner : mEnvelopes)
    {
        if (dynamic_cast<DeclarativeUI::SmartComponent*>(owner) != nullptr)
        {
            const float position = owner->GetLastPointPosition();
            if (position > value)
            {
                value = position;
            }
        }
    }
    mLastPointSignal(static_cast<double>(value));
}
} // namespace Kestavo::JuceKestavoLib
