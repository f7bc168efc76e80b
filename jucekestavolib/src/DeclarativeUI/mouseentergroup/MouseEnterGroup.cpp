/*
 * Mouse callbacks just store the latest inside flag and event, then trigger an async update, which
 * ends in Deliver comparing that flag with the last reported one.
 */
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"

namespace Kestavo::JuceKestavoLib
{
MouseEnterGroup::MouseEnterGroup(juce::Component* owner)
    : mOwner(owner)
{
    mHelper = std::make_unique<Helper>(*this);
    if (mOwner != nullptr)
    {
        // With true, events of nested children arrive here too.
        mOwner->addMouseListener(mHelper.get(), true);
    }
}

MouseEnterGroup::~MouseEnterGroup()
{
    mHelper.reset();
}

void MouseEnterGroup::Deliver()
{
    // Reported true, then exit and enter before the update: mInside is true again, so nothing is
    // sent.
    if (mInside == mReportedInside || mLastEvent == nullptr)
    {
        return;
    }
    mReportedInside = mInside;
    // A copy: the derived class may cause new events while it reacts.
    const juce::MouseEvent event = *mLastEvent;
    if (mReportedInside)
    {
        OnMouseEnterGroup(event);
    }
    else
    {
        OnMouseExitGroup(event);
    }
}

MouseEnterGroup::Helper::Helper(MouseEnterGroup& group)
    : mGroup(group)
{
}

MouseEnterGroup::Helper::~Helper()
{
    // A pending update would otherwise call into a group being destroyed.
    cancelPendingUpdate();
    if (mGroup.mOwner != nullptr)
    {
        mGroup.mOwner->removeMouseListener(this);
    }
}

void MouseEnterGroup::Helper::Record(const juce::MouseEvent& event, bool inside)
{
    mGroup.mInside = inside;
    // A child's event carries the child's coordinates, hence the conversion.
    mGroup.mLastEvent = std::make_unique<juce::MouseEvent>(
        mGroup.mOwner != nullptr ? event.getEventRelativeTo(mGroup.mOwner) : event);
    // Triggers before delivery coalesce into one call.
    triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& event)
{
    Record(event, true);
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& event)
{
    Record(event, false);
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    mGroup.Deliver();
}
} // namespace Kestavo::JuceKestavoLib
