#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A drop target ("dropcomponentmousegroup") whose signals tell whether a drag-and-drop operation
 * is over it: "ItemDragEnterVoid", "ItemDragExitVoid" and "ItemDragIsOverGroup" (1 over,
 * 0 not over). Only an exit handed the position (0, 0) counts as leaving (the toolkit reports a
 * drag moving between the target's children as an exit elsewhere); a drop leaves the state over.
 * @thread message
 */
class DropComponentMouseGroup : public SmartComponent, public juce::DragAndDropTarget
{
public:
    explicit DropComponentMouseGroup(const std::string& name);
    ~DropComponentMouseGroup() override;

    bool CreateSignalOnDemand(const std::string& name) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

    void InitAfterAllGUILoaded(SShared& shared) override;

    bool IsDragOver() const { return mDragOver; }

    /** Enters (true) or leaves the drag-hover state and raises the signals of the change, as the
        group's own drag handlers do; nothing when already in that state. A drop target inside
        the group calls it for the drags the toolkit gives to the target alone. */
    void SetDragOver(bool over);

private:
    bool mDragOver = false;
    std::unique_ptr<VoidSignal> mItemDragEnterVoid;
    std::unique_ptr<VoidSignal> mItemDragExitVoid;
    std::unique_ptr<IntSignal> mItemDragIsOverGroup;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
