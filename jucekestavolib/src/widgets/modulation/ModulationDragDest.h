#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "widgets/modulation/IModulationEditor.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SourceEditorBase;
class WithModulationDisplay;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A modulation destination ("dest-index") that sources are dragged onto: a drag entering it
 * makes the source editor named by "source-editor-name" create the modulation at once and show it
 * as a pending knob; dropping keeps it, leaving removes it. The pointer resting on it shows the
 * source editor over it. Its targets are the sliders' modulation displays under the owner
 * component. Only drags from IDragSource components reach it. The owner is not owned and must
 * outlive it. @thread message
 */
class ModulationDragDest : public juce::DragAndDropTarget,
                           public MouseEnterGroup,
                           public IModulationEditor::OwnerComp
{
public:
    /** Throws CException for a null owner and a missing "source-editor-name". */
    ModulationDragDest(DeclarativeUI::SmartComponent* owner, const XmlNode* node,
                       DeclarativeUI::SShared& shared);
    ~ModulationDragDest() override;

    /** Finds the source editor and the targets, and registers with the editor when both
        exist. */
    void InitSourceEditorRef(DeclarativeUI::SShared& shared);

    /** Every target shows the modulation of the amount (and activation) parameter in the colour,
        bipolar or not. */
    void ShowTargets(int32_t amountParam, std::optional<int32_t> activationParam,
                     juce::Colour colour, bool bipolar);
    virtual void HideTargets();

    bool IsMouseOver() override { return mMouseOverGroup; }

    int32_t GetIndex() override { return static_cast<int32_t>(mDestIndex); }

    /** The owner's bounds in the coordinates of the source editor's parent. */
    juce::Rectangle<int> GetBounds() override;

    juce::Component* GetComponent() override { return mOwner; }

    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool shouldDrawDragImageWhenOver() override { return true; }

    /** Null when none was found, it is of another kind, or it was deleted. */
    SourceEditorBase* GetSourceEditor() const;

    const std::vector<WithModulationDisplay*>& GetTargets() const { return mTargets; }

    uint32_t GetDestIndex() const { return mDestIndex; }

protected:
    /** The pointer entered (true) or left the owner's mouse group. */
    virtual void OnMouseOverGroupChanged(bool /*over*/) {}

private:
    std::string mSourceEditorName;
    juce::Component::SafePointer<SourceEditorBase> mSourceEditor;
    DeclarativeUI::SmartComponent* mOwner;
    uint32_t mDestIndex = 0;
    bool mMouseOverGroup = false;
    std::vector<WithModulationDisplay*> mTargets;
};

/** "modulation_drag_dest": a component that is its own drag destination, with the signal
    "MouseIsOverGroup" (int) created on demand (a later request replaces it). */
class ModulationDragDestComponent : public DeclarativeUI::SmartComponent, public ModulationDragDest
{
public:
    ModulationDragDestComponent(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);
    ~ModulationDragDestComponent() override;

    static std::unique_ptr<ModulationDragDestComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;

protected:
    void OnMouseOverGroupChanged(bool over) override;

private:
    std::unique_ptr<boost::signals2::signal<void(int)>> mMouseIsOverGroup;
};
} // namespace Kestavo::JuceKestavoLib
