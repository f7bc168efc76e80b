/*
 * Connects a destination component with the source editor that shows its modulations.
 * InitSourceEditorRef has to run once the component tree is complete; it finds the editor and the
 * slider displays and hands the editor this destination. After that the pointer drives the
 * editor's show and hide timers, while a drag works on the editor's state directly: entering may
 * create a pending modulation, leaving takes it back and dropping lets it stay. Without an editor
 * the drag handlers do nothing.
 */
#include "widgets/modulation/ModulationDragDest.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/modulation/IDragSource.h"
#include "widgets/modulation/ModulationCommon.h"
#include "widgets/modulation/SourceEditorBase.h"
#include "widgets/sliders/features/WithModulationDisplay.h"

#include <functional>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMouseIsOverGroup = "MouseIsOverGroup";

using ModulationCommon::DragSourceOf;
} // namespace

ModulationDragDest::ModulationDragDest(DeclarativeUI::SmartComponent* owner, const XmlNode* node,
                                       DeclarativeUI::SShared& shared)
    : MouseEnterGroup(owner)
    , mOwner(owner)
{
    if (owner == nullptr)
    {
        throw CException("[ModulationDragDest] The owner is not allowed to be null",
                         "Kestavo::JuceKestavoLib::ModulationDragDest::ModulationDragDest",
                         __LINE__);
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mDestIndex = ReadOptionalNumberAttribute<uint32_t>("dest-index", node, style, 0,
                                                       std::numeric_limits<uint32_t>::max(),
                                                       &shared.GetDoubleConstants());
    mSourceEditorName = shared.GetRequiredAttribute("source-editor-name", node, style, {});
}

ModulationDragDest::~ModulationDragDest() = default;

SourceEditorBase* ModulationDragDest::GetSourceEditor() const
{
    // The editor belongs to the component tree and may be deleted before this destination, so
    // callers test the result for null each time.
    return mSourceEditor.getComponent();
}

void ModulationDragDest::InitSourceEditorRef(DeclarativeUI::SShared& shared)
{
    DeclarativeUI::SmartComponent* found = shared.FindComponent(mSourceEditorName);
    if (found == nullptr)
    {
        CLog::Log("gui", LogLevel::Warning,
                  "Kestavo::JuceKestavoLib::ModulationDragDest::InitSourceEditorRef: "
                  "[ModulationDragDest] Source Editor Component not found in the map");
    }
    mSourceEditor = dynamic_cast<SourceEditorBase*>(found);
    // Emptying the list first keeps a repeated call from collecting the same displays twice.
    mTargets.clear();
    // The lambda calls itself, so it needs a named std::function type; with auto it could not
    // capture its own name.
    const std::function<void(juce::Component&)> collect = [this, &collect](juce::Component& parent)
    {
        for (int i = 0; i < parent.getNumChildComponents(); ++i)
        {
            juce::Component* child = parent.getChildComponent(i);
            if (auto* target = dynamic_cast<WithModulationDisplay*>(child))
            {
                mTargets.push_back(target);
            }
            // The walk also goes below a child that matched, so displays nested in other displays
            // are found.
            collect(*child);
        }
    };
    collect(*mOwner);
    for (WithModulationDisplay* target : mTargets)
    {
        target->SetDestIndex(mDestIndex);
    }
    // A destination without displays has nothing to show and is left out of the editor's
    // registrations.
    if (SourceEditorBase* editor = GetSourceEditor(); editor != nullptr && !mTargets.empty())
    {
        editor->RegisterDragDestination(mDestIndex, this);
    }
}

void ModulationDragDest::ShowTargets(int32_t amountParam, std::optional<int32_t> activationParam,
                                     juce::Colour colour, bool bipolar)
{
    for (WithModulationDisplay* target : mTargets)
    {
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(target))
        {
            // A negative index stands for a display without such a parameter, and nothing is
            // rebound. Otherwise the index selects which entry of the view's own parameter list
            // now follows amountParam.
            if (target->GetAmountParamIndex() >= 0)
            {
                view->RebindParameter(static_cast<size_t>(target->GetAmountParamIndex()),
                                      amountParam);
            }
            if (activationParam && target->GetActivatedParamIndex() >= 0)
            {
                view->RebindParameter(static_cast<size_t>(target->GetActivatedParamIndex()),
                                      *activationParam);
            }
        }
        // Colour, polarity and assignability are set even on a display that is not an
        // IViewControlled; just the rebinding depends on that cast.
        target->SetModColour(colour);
        target->SetAmountBipolar(bipolar);
        target->SetAssignable(true);
    }
}

void ModulationDragDest::HideTargets()
{
    for (WithModulationDisplay* target : mTargets)
    {
        target->SetAssignable(false);
    }
}

juce::Rectangle<int> ModulationDragDest::GetBounds()
{
    SourceEditorBase* editor = GetSourceEditor();
    juce::Component* target = editor != nullptr ? editor->getParentComponent() : nullptr;
    juce::Component* parent = mOwner->getParentComponent();
    if (target == nullptr || parent == nullptr)
    {
        // Without an editor or a parent there is no common space to convert to, so the result
        // stays in the coordinates of the owner's parent.
        return mOwner->getBounds();
    }
    return target->getLocalArea(parent, mOwner->getBounds());
}

void ModulationDragDest::OnMouseEnterGroup(const juce::MouseEvent& /*event*/)
{
    if (SourceEditorBase* editor = GetSourceEditor())
    {
        // SetOwner just arms a timer, so mMouseOverGroup is already true when timerCallback asks
        // IsMouseOver 50 ms later.
        editor->SetOwner(this);
    }
    mMouseOverGroup = true;
    OnMouseOverGroupChanged(true);
}

void ModulationDragDest::OnMouseExitGroup(const juce::MouseEvent& /*event*/)
{
    if (SourceEditorBase* editor = GetSourceEditor())
    {
        // A show still pending is dropped, so a pointer that merely crosses the destination opens
        // no popup. The delay before hiding gives it time to reach the popup, whose mHovered then
        // prevents the hide.
        editor->stopTimer(IModulationEditor::kShowTimer);
        editor->startTimer(IModulationEditor::kHideTimer, IModulationEditor::kPopupDelayMs);
    }
    mMouseOverGroup = false;
    OnMouseOverGroupChanged(false);
}

bool ModulationDragDest::isInterestedInDragSource(const SourceDetails& details)
{
    return DragSourceOf(details) != nullptr;
}

void ModulationDragDest::itemDragEnter(const SourceDetails& details)
{
    IDragSource* source = DragSourceOf(details);
    SourceEditorBase* editor = GetSourceEditor();
    if (source == nullptr || editor == nullptr)
    {
        return;
    }
    const uint8_t dragged = source->GetSourceIndex();
    // AttachOwner is used because SetOwner would hide the popup and start the show timer, while
    // here Refresh is called directly.
    editor->AttachOwner(this);
    editor->mDragOverOwner = true;
    editor->mDraggedSource = dragged;
    // The editor's modulations are brought up to date before IsSourceFree is asked about the
    // dragged source.
    editor->RefreshModulations();
    if (editor->IsSourceFree(dragged))
    {
        // The result is kept in the editor, because itemDragExit needs it to remove exactly this
        // modulation. If the source is not free, nothing is created and the popup is just
        // refreshed.
        editor->mPendingModulation = editor->CreateModulation(dragged, mDestIndex);
        if (!editor->mPendingModulation && !editor->ListsMatch())
        {
            return;
        }
    }
    editor->Refresh();
}

void ModulationDragDest::itemDragExit(const SourceDetails& details)
{
    IDragSource* source = DragSourceOf(details);
    SourceEditorBase* editor = GetSourceEditor();
    if (source == nullptr || editor == nullptr)
    {
        return;
    }
    // This is worked out before the removal and the Refresh below, as both can change the lists
    // and the popup that the test looks at.
    const bool moved = editor->ListsMatch() && source->IsDragOver(editor);
    if (editor->mPendingModulation)
    {
        editor->RemoveModulation(*editor->mPendingModulation);
        editor->mPendingModulation.reset();
    }
    // The flag is set ahead of Refresh, so the rebuilt popup can already take it into account.
    editor->mDragMovedIntoEditor = moved;
    editor->Refresh();
    // When the drag went from the destination into the popup, popup and targets stay visible so
    // that the drag can go on there.
    if (!moved)
    {
        HideTargets();
        editor->HideComponent();
    }
}

void ModulationDragDest::itemDropped(const SourceDetails& details)
{
    SourceEditorBase* editor = GetSourceEditor();
    if (DragSourceOf(details) == nullptr || editor == nullptr)
    {
        return;
    }
    editor->mDragOverOwner = false;
    editor->mDragMovedIntoEditor = false;
    // Forgetting the pending modulation without calling RemoveModulation is what makes it
    // permanent. The flags and this value are cleared before Refresh, so the popup is rebuilt in
    // its state after the drag.
    editor->mPendingModulation.reset();
    editor->Refresh();
    HideTargets();
}

// The SmartComponent base is built before ModulationDragDest, so the pointer passed as owner
// already refers to a constructed component.
ModulationDragDestComponent::ModulationDragDestComponent(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
    : SmartComponent(name)
    , ModulationDragDest(this, node, shared)
{
}

ModulationDragDestComponent::~ModulationDragDestComponent() = default;

std::unique_ptr<ModulationDragDestComponent>
ModulationDragDestComponent::Create(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    return std::make_unique<ModulationDragDestComponent>(node, name, shared);
}

void ModulationDragDestComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // The editor may stand anywhere in the tree, so it is looked up once the whole interface is
    // loaded and not while this component is built.
    InitSourceEditorRef(shared);
}

bool ModulationDragDestComponent::CreateSignalOnDemand(const std::string& name)
{
    if (name == kMouseIsOverGroup)
    {
        // The old signal is about to be destroyed, so its registration under this name has to go
        // first.
        UnregisterSignal(name);
        mMouseIsOverGroup = std::make_unique<boost::signals2::signal<void(int)>>();
        RegisterSignal(name, mMouseIsOverGroup.get());
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

void ModulationDragDestComponent::OnMouseOverGroupChanged(bool over)
{
    // The signal carries an int, so entering is sent as 1 and leaving as 0.
    Signals::EmitCatching(getName().toStdString(), kMouseIsOverGroup, mMouseIsOverGroup,
                          over ? 1 : 0);
}
} // namespace Kestavo::JuceKestavoLib
