#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/modulation/IDragSource.h"
#include "widgets/modulation/IModulationEditor.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class DestinationEditorBase;
class DraggableModulationContainer;
class ModulationDragSource;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** "modulation_drag_source_display": what is dragged in place of its source; its IDragSource
    operations are its source's (none before the source links it). @thread message */
class ModulationDragSourceDisplay : public DeclarativeUI::SmartComponent, public IDragSource
{
public:
    explicit ModulationDragSourceDisplay(const std::string& name);
    ~ModulationDragSourceDisplay() override;

    void SetOwner(ModulationDragSource* owner);

    ModulationDragSource* GetOwner() const { return mOwner.getComponent(); }

    void OnDragEnded() override;
    uint8_t GetSourceIndex() override;
    bool IsDragOver(juce::Component* component) override;

private:
    juce::Component::SafePointer<ModulationDragSource> mOwner;
};

/**
 * "modulation_drag_source": a button standing for modulation source "source-index" (required, at
 * most 255). Pressing it and moving the pointer for 150 ms drags it (or its display) through the
 * enclosing DraggableModulationContainer; resting on it shows the destination editor named by
 * "destination-editor-name" under it. With "show-display-comp-on-hover" its display shows while
 * the pointer is over it. Signals created on demand: "IsDraggedOverByASource" (another source
 * held over it 300 ms), "IsDragging" (int), "StartDragging", "StopDragging". @thread message
 */
class ModulationDragSource : public Button,
                             public MouseEnterGroup,
                             public juce::MultiTimer,
                             public IDragSource,
                             public IModulationEditor::OwnerComp,
                             public juce::DragAndDropTarget
{
public:
    static constexpr int kDragTimer = 0;
    static constexpr int kDraggedOverTimer = 1;
    static constexpr int kDragDelayMs = 150;
    static constexpr int kDraggedOverDelayMs = 300;

    explicit ModulationDragSource(const std::string& name);
    ~ModulationDragSource() override;

    static std::unique_ptr<ModulationDragSource>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void SetContainer(DraggableModulationContainer* container);

    DraggableModulationContainer* GetContainer() const;

    ModulationDragSourceDisplay* GetDisplay() const { return mDisplay.getComponent(); }

    DestinationEditorBase* GetDestinationEditor() const;

    bool IsDragging() const { return mDragging; }

    juce::Point<int> GetLastDragPosition() const { return mLastDragPosition; }

    bool ShowsDisplayOnHover() const { return mShowDisplayOnHover; }

    // IDragSource.
    void OnDragEnded() override;

    uint8_t GetSourceIndex() override { return mSourceIndex; }

    bool IsDragOver(juce::Component* component) override;

    // IModulationEditor::OwnerComp.
    bool IsMouseOver() override { return mMouseOverGroup; }

    int32_t GetIndex() override { return mSourceIndex; }

    juce::Rectangle<int> GetBounds() override;

    juce::Component* GetComponent() override { return this; }

    // SmartComponent and Button.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;
    void timerCallback(int timerId) override;

    // juce::DragAndDropTarget.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;

    void itemDragMove(const SourceDetails& /*details*/) override {}

    void itemDragExit(const SourceDetails& details) override;

    void itemDropped(const SourceDetails& /*details*/) override {}

    bool shouldDrawDragImageWhenOver() override { return true; }

private:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;

    void StartDrag();
    void EmitFocused(int source);

    uint8_t mSourceIndex = 0;
    bool mDragging = false;
    juce::Point<int> mLastDragPosition;
    juce::Component::SafePointer<ModulationDragSourceDisplay> mDisplay;
    juce::Component::SafePointer<DraggableModulationContainer> mContainer;
    std::string mDestinationEditorName;
    juce::Component::SafePointer<DestinationEditorBase> mDestinationEditor;
    bool mMouseOverGroup = false;
    bool mShowDisplayOnHover = false;
    std::unique_ptr<VoidSignal> mDraggedOver;
    std::unique_ptr<IntSignal> mIsDragging;
    std::unique_ptr<VoidSignal> mStartDragging;
    std::unique_ptr<VoidSignal> mStopDragging;
};

/**
 * "draggable_modulation_container": hosts the drags of the modulation sources inside it (linked
 * once its children are built) and tells the dragged source when a drag ends. Signal
 * "FocusedSrc" (int): the source the pointer is on, -1 when none. @thread message
 */
class DraggableModulationContainer : public DeclarativeUI::SmartComponent,
                                     public juce::DragAndDropContainer
{
public:
    explicit DraggableModulationContainer(const std::string& name);
    ~DraggableModulationContainer() override;

    static std::unique_ptr<DraggableModulationContainer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;

    void EmitFocusedSource(int source);

protected:
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    boost::signals2::signal<void(int)> mFocusedSrc;
};
} // namespace Kestavo::JuceKestavoLib
