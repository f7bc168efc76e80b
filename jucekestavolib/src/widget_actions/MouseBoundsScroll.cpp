/*
 * Scrolls a time ruler while a point is dragged near the edge of its window, and reports the
 * largest last-point position of several envelopes. Drag events and the timer both end in
 * ScrollStep, which shifts and replays the stored drag by mStepDelta, then computes a new delta
 * and scrolls by it. mStepDelta carries the shift from one step to the next, and mInStep keeps a
 * replayed drag from starting a nested step. Once the dragged component is deleted, its pointers
 * are null and later steps do nothing.
 */
#include "widget_actions/MouseBoundsScroll.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/curves/points/IMouseBoundsScrollComp.h"
#include "widgets/screens/TimeRuler.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string RequiredName(const XmlNode* node, std::string_view attribute,
                         DeclarativeUI::SShared& shared)
{
    return shared.GetRequiredAttribute(attribute, node, nullptr, {});
}
} // namespace

MouseBoundsScroll::MouseBoundsScroll(const std::string& name, TimeRuler* ruler,
                                     DeclarativeUI::SmartComponent* dragged)
    : ISmartComponentListener(name)
    , mTimeRuler(ruler)
    , mDragged(dragged)
{
    // Create refuses the same cases earlier, with messages that carry the names from the XML;
    // these checks cover direct construction.
    if (dragged == nullptr)
    {
        KESTAVO_THROW(std::string("Dragged Comp  is NULL "));
    }
    if (ruler == nullptr)
    {
        KESTAVO_THROW("TimeRuler is NULL " + name);
    }
    mScrollComp = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (mScrollComp == nullptr)
    {
        const std::string component = dragged->getName().toStdString();
        KESTAVO_THROW(component.empty()
                          ? std::string("Component dragged is not a IMouseDragAutoComp ")
                          : "Dragged Comp " + component + " is not a IMouseDragAutoComp ");
    }
    // Registered last, after every check that throws: a constructor that throws never runs the
    // destructor, so the component would keep a dangling listener.
    dragged->AddListener(this);
}

MouseBoundsScroll::~MouseBoundsScroll()
{
    // Null once onSmartComponentDeleted has run, so a component that went first is not touched.
    if (mDragged != nullptr)
    {
        mDragged->RemoveListener(this);
    }
    stopTimer();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MouseBoundsScroll::Create(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
{
    const std::string draggedName = RequiredName(node, "dragged-comp", shared);
    DeclarativeUI::SmartComponent* dragged = shared.FindComponent(draggedName);
    if (dragged == nullptr)
    {
        KESTAVO_THROW("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + name);
    }
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged) == nullptr)
    {
        KESTAVO_THROW("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ");
    }
    const std::string rulerName = RequiredName(node, "time-ruler", shared);
    DeclarativeUI::SmartComponent* rulerComponent = shared.FindComponent(rulerName);
    if (rulerComponent == nullptr)
    {
        KESTAVO_THROW("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + name);
    }
    auto* ruler = dynamic_cast<TimeRuler*>(rulerComponent);
    if (ruler == nullptr)
    {
        KESTAVO_THROW("TimerRuler " + rulerName + " is not a TimeRuler ");
    }
    return std::make_unique<MouseBoundsScroll>(name, ruler, dragged);
}

// With the ruler at x -100, width 1000, a window of 400 and a margin of 5, a drag at 510 is at 410
// in the window, past 395, and gives -15; a drag at 98 is at -2 and gives 7. Without a point at
// the dragged index the margin is 0.
int MouseBoundsScroll::ComputeDelta() const
{
    int margin = 0;
    if (DraggablePoint* point = mScrollComp->GetPoint(mScrollComp->mDraggedIndex))
    {
        // Half the point's size at rest, the part of it that must stay in the window.
        const float size = static_cast<float>(point->getHeight()) /
                           static_cast<float>(DraggablePoint::kBaseSize) *
                           DraggablePoint::kRestSize;
        margin = static_cast<int>(0.5f * size);
    }
    const int x = mTimeRuler->getX();
    const int width = mTimeRuler->getWidth();
    const int visible = mTimeRuler->mBaseWidth;
    const int position = mScrollComp->mLastDragX + x;
    int delta = 0;
    if (position < margin)
    {
        delta = margin - position;
    }
    else if (position > visible - margin)
    {
        delta = (visible - margin) - position;
    }
    // A ruler narrower than its window is moved to V - W, right of 0: the second test then holds
    // for every delta.
    if (x + delta > 0)
    {
        // Keeps the ruler's left end from passing the window's left edge: at x -3 a delta of 5 is
        // cut to 3.
        return -x;
    }
    if (x + delta < visible - width)
    {
        // Keeps the right end from leaving a gap: with a window of 400, width 1000 and x -595, a
        // delta of -15 becomes -5.
        return visible - width - x;
    }
    return delta;
}

void MouseBoundsScroll::ScrollStep()
{
    if (mScrollComp == nullptr || mTimeRuler == nullptr)
    {
        return;
    }
    mInStep = true;
    if (mStepDelta != 0 && mScrollComp->mDraggedIndex != -1 &&
        mScrollComp->mLastDragEvent != nullptr)
    {
        DraggablePoint* point = mScrollComp->GetPoint(mScrollComp->mDraggedIndex);
        // The copy names the component it was sent to: replayed only on that same live point,
        // never on one the editor has rebuilt since.
        if (point != nullptr && mScrollComp->mLastDragEvent->eventComponent == point)
        {
            point->mDragStart.x -= mStepDelta;
            // A copy, so the event handed to mouseDrag does not depend on mLastDragEvent staying
            // unchanged during the call.
            const juce::MouseEvent event = *mScrollComp->mLastDragEvent;
            point->mouseDrag(event);
        }
    }
    // Tested again: if the replayed drag deletes the component, onSmartComponentDeleted has set
    // this to null.
    if (mScrollComp != nullptr)
    {
        mStepDelta = ComputeDelta();
        if (mStepDelta != 0)
        {
            mTimeRuler->ScrollBy(mStepDelta);
        }
    }
    mInStep = false;
}

void MouseBoundsScroll::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mDragged)
    {
        // Both pointers lead to the same object and must be cleared together, since ScrollStep
        // tests one and the destructor the other.
        mDragged = nullptr;
        mScrollComp = nullptr;
        stopTimer();
    }
}

void MouseBoundsScroll::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* /*component*/,
                                                const juce::MouseEvent& /*event*/)
{
    stopTimer();
}

void MouseBoundsScroll::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* /*component*/,
                                                  const juce::MouseEvent& /*event*/)
{
    if (mScrollComp == nullptr || mTimeRuler == nullptr)
    {
        return;
    }
    // If the mouseDrag call in ScrollStep is reported back here, the flag stops it from recursing.
    if (!mInStep)
    {
        ScrollStep();
    }
    // A running timer keeps its period instead of being restarted by each drag event. The pointer
    // is tested again because the step above may have lost the component.
    if (isTimerRunning() || mScrollComp == nullptr)
    {
        return;
    }
    mStepDelta = ComputeDelta();
    startTimer(kStepPeriodMs);
}

void MouseBoundsScroll::timerCallback()
{
    ScrollStep();
}

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& name)
    : ISmartComponentListener(name)
{
    RegisterSignal("SendLastPtPosition", &mSendLastPointPosition);
    // The slot captures this and the signal is registered by address, so neither may be used once
    // the object is gone.
    RegisterSlot<void()>("LastPtPositionAsked", [this] { LastPointPositionAsked(); });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MultiEnvAutoZoom::Create(const XmlNode* node, const std::string& name,
                         DeclarativeUI::SShared& shared)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(name);
    // An unexpected child is refused, not skipped. An element without children is accepted and
    // yields an action that answers 0.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string tag(child->name(), child->name_size());
        const XmlAttribute* title = FindAttribute(child, "name");
        if (tag != "comp" || title == nullptr)
        {
            KESTAVO_THROW("[MultiEnvAutoZoom] Unknown node " + tag + ", or missing name attribute");
        }
        const std::string componentName = AttributeText(title);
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
        zoom->AddEnvelope(owner);
    }
    return zoom;
}

void MultiEnvAutoZoom::LastPointPositionAsked()
{
    // Starting from 0 also gives the answer for an empty list; positions 0.4, 0.9 and 0.7 send
    // 0.9.
    float value = 0.0f;
    for (DraggablePoint::Owner* envelope : mEnvelopes)
    {
        if (dynamic_cast<DeclarativeUI::SmartComponent*>(envelope) != nullptr)
        {
            value = std::max(value, envelope->GetLastPointPosition());
        }
    }
    mSendLastPointPosition(static_cast<double>(value));
}
} // namespace Kestavo::JuceKestavoLib
