#include "debug/DebugController.h"

#include "CLog.h"
#include "debug/DebugButton.h"
#include "debug/LogLevelEditor.h"
#include "debug/SmartComponentMover.h"
#include "debug/SmartComponentParamEditor.h"
#include "debug/WidgetEditor.h"
#include "debug/WidgetEditorAdvancedPanel.h"
#include "debug/WidgetEditorWindow.h"
#include "debug/WidgetPreviewer.h"
#include "rootview/BaseView.h"
#include "rootview/ViewComp.h"
#include "widgets/frame/buttons/Button.h"

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr int kMoverHeight = 250;
constexpr int kParamEditorTop = 250;
constexpr int kParamEditorHeight = 180;
constexpr int kLogLevelTop = 430;
constexpr int kLogLevelHeight = 180;
constexpr int kButtonsTop = 630;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 35;
constexpr float kButtonTextSize = 12.0f;
} // namespace

DebugController::DebugController(IPresetManager* presetManager, bool widgetEditor)
    : IDebugTool(kListenerName)
    , SmartComponent(kComponentName)
    , mPresetManager(presetManager)
{
    mRebuildButton = CreateDebugButton(*this, this, "Rebuild_Button", "Rebuild");
    mRepaintButton = CreateDebugButton(*this, this, "Debug Repaint", "Show Repaint Zones");
    mWidgetEditorButton = CreateDebugButton(*this, this, "Widget Editor", "Widget Editor");
    mRepaintButton->SetToggle(true);
    mMover = std::make_unique<SmartComponentMover>("Component Mover");
    mParamEditor = std::make_unique<SmartComponentParamEditor>("Component Param Editor");
    mLogLevelEditor = std::make_unique<LogLevelEditor>("Log Level Editor");
    addAndMakeVisible(*mMover);
    addAndMakeVisible(*mParamEditor);
    addAndMakeVisible(*mLogLevelEditor);
    if (widgetEditor)
    {
        OpenWidgetEditor();
    }
}

DebugController::~DebugController()
{
    stopTimer();
    Deselect();
    mRebuildTarget = nullptr;
    mWidgetEditorWindow.reset();
    for (Button* button : {mRebuildButton.get(), mRepaintButton.get(), mWidgetEditorButton.get()})
    {
        button->RemoveListener(this);
    }
    mRebuildButton.reset();
    mRepaintButton.reset();
    mWidgetEditorButton.reset();
    mLogLevelEditor.reset();
    mParamEditor.reset();
    mMover.reset();
}

void DebugController::SetRebuildTarget(DeclarativeUI::BaseView* view)
{
    mRebuildTarget = view;
    DeclarativeUI::ViewComp* root = view != nullptr ? view->GetRoot() : nullptr;
    if (root != nullptr && mRepaintButton->GetToggleState() != root->GetShowRepaints())
    {
        mRepaintButton->SetToggleState(root->GetShowRepaints());
    }
}

void DebugController::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget == nullptr)
    {
        return;
    }
    if (widget == mRebuildButton.get())
    {
        if (mRebuildTarget != nullptr)
        {
            // The rebuild deletes this window from its timer, after this click.
            mRebuildTarget->StartRebuild();
        }
        return;
    }
    if (widget == mRepaintButton.get())
    {
        SwitchRepaintZones();
        return;
    }
    if (widget == mWidgetEditorButton.get())
    {
        OpenWidgetEditor();
        return;
    }
    if (!event.mods.isAltDown())
    {
        return;
    }
    if (widget == mSelected)
    {
        // Cleared from the timer, outside the mouse event.
        startTimer(kDeselectDelayMs);
        return;
    }
    Select(*widget);
}

void DebugController::Select(SmartComponent& widget)
{
    Deselect();
    mSelected = &widget;
    widget.SetDebugSelected(true);
    widget.SetHighlighted(true);
    setWantsKeyboardFocus(true);
    if (isShowing())
    {
        grabKeyboardFocus();
    }
    mParamEditor->SetComponent(&widget);
    mMover->SetComponent(&widget);
    if (mWidgetEditorWindow != nullptr)
    {
        ShowSelectionInWidgetEditor(widget);
    }
}

void DebugController::SwitchRepaintZones()
{
    DeclarativeUI::ViewComp* root = mRebuildTarget != nullptr ? mRebuildTarget->GetRoot() : nullptr;
    if (root != nullptr)
    {
        root->SetShowRepaints(mRepaintButton->GetToggleState());
    }
}

void DebugController::onSmartComponentDeleted(SmartComponent* widget)
{
    OnComponentDeleted(widget);
}

void DebugController::OnComponentDeleted(SmartComponent* widget)
{
    if (widget == nullptr || widget != mSelected)
    {
        return;
    }
    for (DebugComponentEditor* editor : {static_cast<DebugComponentEditor*>(mParamEditor.get()),
                                         static_cast<DebugComponentEditor*>(mMover.get())})
    {
        if (editor->GetTarget() != nullptr)
        {
            editor->SetComponent(nullptr);
        }
    }
    mSelected = nullptr;
    stopTimer();
}

void DebugController::Deselect()
{
    if (mSelected != nullptr)
    {
        mSelected->SetDebugSelected(false);
        mSelected->SetHighlighted(false);
    }
    for (DebugComponentEditor* editor : {static_cast<DebugComponentEditor*>(mParamEditor.get()),
                                         static_cast<DebugComponentEditor*>(mMover.get())})
    {
        if (editor != nullptr && editor->GetTarget() != nullptr)
        {
            editor->SetComponent(nullptr);
        }
    }
    mSelected = nullptr;
}

void DebugController::timerCallback()
{
    Deselect();
    stopTimer();
}

void DebugController::OpenWidgetEditor()
{
    if (mWidgetEditorWindow != nullptr)
    {
        return;
    }
    auto window = std::make_unique<WidgetEditorWindow>(true, mPresetManager);
    if (!window->IsBuilt())
    {
        return;
    }
    window->setUsingNativeTitleBar(true);
    mWidgetEditorWindow = std::move(window);
    mWidgetEditorWindow->SetCloseCallback([this] { mWidgetEditorWindow.reset(); });
}

WidgetEditorWindow* DebugController::GetWidgetEditorWindow() const
{
    return mWidgetEditorWindow.get();
}

void DebugController::ShowSelectionInWidgetEditor(SmartComponent& widget)
{
    WidgetEditor* editor = mWidgetEditorWindow->GetEditor();
    WidgetEditorAdvancedPanel* panel = editor != nullptr ? editor->GetAdvancedPanel() : nullptr;
    if (panel == nullptr)
    {
        return;
    }
    panel->Clear();
    panel->LoadComponent(widget.getName().toStdString(), &widget);
    panel->ShowLoaded();
    panel->PreviewLoaded();
    panel->GetPanelComponent().repaint();
}

void DebugController::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    mMover->setBounds(0, 0, w, kMoverHeight);
    mParamEditor->setBounds(0, kParamEditorTop, w, kParamEditorHeight);
    mLogLevelEditor->setBounds(0, kLogLevelTop, w, kLogLevelHeight);
    const int xs[] = {w / 5 - kButtonWidth / 2, w / 2 - kButtonWidth / 2,
                      4 * w / 5 - kButtonWidth / 2};
    Button* buttons[] = {mRebuildButton.get(), mRepaintButton.get(), mWidgetEditorButton.get()};
    for (size_t i = 0; i < std::size(buttons); ++i)
    {
        buttons[i]->setBounds(xs[i], kButtonsTop, kButtonWidth, kButtonHeight);
        buttons[i]->GetTextPart().SetFontSize(kButtonTextSize);
    }
    // The editors' own layout (title and rows), the param editor's rows shown again.
    mMover->LayoutChildren();
    for (const std::unique_ptr<ComponentAttributeEditor>& row : mParamEditor->GetRows())
    {
        mParamEditor->addAndMakeVisible(*row);
    }
    mParamEditor->LayoutChildren();
    mMover->repaint();
    mParamEditor->repaint();
}
} // namespace Kestavo::JuceKestavoLib::Debug
