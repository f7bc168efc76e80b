/*
 * Turns drag-and-drop callbacks into signals that tell whether a drag is over the group. Signals
 * are made only when asked for by name. The enter and exit handlers both go through SetDragOver,
 * which holds the state and fires on changes only, so repeated callbacks do not repeat signals.
 */
#include "DeclarativeUI/components/DropComponentMouseGroup.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
DropComponentMouseGroup::DropComponentMouseGroup(const std::string& name)
    : SmartComponent(name)
{
}

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    mItemDragIsOverGroup.reset();
    mItemDragExitVoid.reset();
    mItemDragEnterVoid.reset();
}

bool DropComponentMouseGroup::CreateSignalOnDemand(const std::string& name)
{
    // Generic because the members hold two signal types; element_type picks the right one from the
    // unique_ptr. A second request for a name registers the existing object again instead of
    // replacing it, so pointers handed out earlier stay valid.
    const auto create = [&](auto& signal)
    {
        if (signal == nullptr)
        {
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        }
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "ItemDragEnterVoid")
    {
        return create(mItemDragEnterVoid);
    }
    if (name == "ItemDragExitVoid")
    {
        return create(mItemDragExitVoid);
    }
    if (name == "ItemDragIsOverGroup")
    {
        return create(mItemDragIsOverGroup);
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool DropComponentMouseGroup::isInterestedInDragSource(const SourceDetails&)
{
    return true;
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    SetDragOver(true);
}

void DropComponentMouseGroup::itemDragMove(const SourceDetails&)
{
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails& details)
{
    if (details.localPosition != juce::Point<int>(0, 0))
    {
        return;
    }
    SetDragOver(false);
}

void DropComponentMouseGroup::SetDragOver(bool over)
{
    if (mDragOver == over)
    {
        return;
    }
    // Stored before the signals fire, so a handler that asks IsDragOver sees the new state, and
    // one that calls SetDragOver with the same value returns at once.
    mDragOver = over;
    GuardCallback(over ? "itemDragEnter" : "itemDragExit",
                  [this, over]
                  {
                      // The enter or exit signal goes first; the 1 or 0 follows only if that
                      // FireSignal call returned true.
                      if (FireSignal(over ? mItemDragEnterVoid : mItemDragExitVoid))
                      {
                          FireSignal(mItemDragIsOverGroup, over ? 1 : 0);
                      }
                  });
}

void DropComponentMouseGroup::itemDropped(const SourceDetails&)
{
}

bool DropComponentMouseGroup::shouldDrawDragImageWhenOver()
{
    return true;
}

void DropComponentMouseGroup::InitAfterAllGUILoaded(SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // Sends a starting 0 once the base class has finished, so listeners have a value before the
    // first drag.
    FireSignal(mItemDragIsOverGroup, 0);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
