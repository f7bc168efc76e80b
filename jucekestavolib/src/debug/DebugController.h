#pragma once

#include "DeclarativeUI/builder/IDebugTool.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
class Button;
class IPresetManager;

namespace Debug
{
class LogLevelEditor;
class SmartComponentMover;
class SmartComponentParamEditor;
class ToolWindow;

/**
 * The content and listener of the "Debug Tool Window" (RegisterDebugWidgets gives the builder
 * its maker). It watches every registered widget of the editor (UIBuilder::SetDebugListener):
 * an Alt+click selects a widget (its debug-selection and highlight flags), shows it in the mover
 * and the param editor, and an Alt+click on the selected one clears the selection 20 ms later.
 * Its buttons rebuild the editor ("Rebuild_Button", through BaseView::StartRebuild), switch the
 * root's repaint zones ("Debug Repaint", a toggle that starts from the root's flag) and open the
 * widget editor ("Widget Editor", once).
 *
 * The widget editor: OpenWidgetEditor makes its window (CreateWidgetEditorWindow, the one place
 * that chooses the window's class) and owns it until its close button deletes it; while it is
 * open every new selection is handed to it (ShowSelectionInWidgetEditor, the one place that
 * knows what the window does with it). The window is a plain "Widget Editor" window for now,
 * which takes no selection; the widget editor's window and its advanced panel fill these two
 * places.
 *
 * Layout (LayoutChildren), w the width: the mover at (0, 0, w, 250), the param editor at (0,
 * 250, w, 180), the log level editor at (0, 430, w, 180), the buttons 140 x 35 at y 630 and x
 * w/5 - 70, w/2 - 70, 4w/5 - 70.
 * @thread message
 */
class DebugController : public DeclarativeUI::IDebugTool,
                        public DeclarativeUI::SmartComponent,
                        private juce::Timer
{
public:
    static constexpr const char* kListenerName = "Debug Tool Listener";
    static constexpr const char* kComponentName = "Debug Tool";
    static constexpr const char* kWidgetEditorTitle = "Widget Editor";
    static constexpr uint32_t kWidgetEditorBackgroundArgb = 0xFF1B1B20u;
    static constexpr int kDeselectDelayMs = 20;

    /** The preset manager is not owned (handed to the widget editor); with `widgetEditor` the
        widget editor opens at once. */
    DebugController(IPresetManager* presetManager, bool widgetEditor);
    ~DebugController() override;

    // IDebugTool.
    juce::Component& GetComponent() override { return *this; }

    DeclarativeUI::SmartComponent* GetSelection() const override { return mSelected; }

    /** The view the "Rebuild" button rebuilds and whose root's repaint zones the toggle switches;
        the toggle takes the root's flag. */
    void SetRebuildTarget(DeclarativeUI::BaseView* view) override;

    DeclarativeUI::BaseView* GetRebuildTarget() const override { return mRebuildTarget; }

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    /** The watched widget goes: when it is the selection, both editors lose it and the selection
        is empty (the widget's flags are left). */
    void OnComponentDeleted(DeclarativeUI::SmartComponent* widget);

    /** Clears the selection: its flags and highlight, then both editors' target. */
    void Deselect();

    /** Opens the widget editor's window unless it is open. */
    void OpenWidgetEditor();

    /** Null while closed. */
    juce::DocumentWindow* GetWidgetEditorWindow() const;

    void LayoutChildren() override;

    SmartComponentMover& GetMover() { return *mMover; }

    SmartComponentParamEditor& GetParamEditor() { return *mParamEditor; }

    LogLevelEditor& GetLogLevelEditor() { return *mLogLevelEditor; }

    Button& GetRebuildButton() { return *mRebuildButton; }

    Button& GetRepaintButton() { return *mRepaintButton; }

    Button& GetWidgetEditorButton() { return *mWidgetEditorButton; }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

private:
    void timerCallback() override;
    void Select(DeclarativeUI::SmartComponent& widget);
    void SwitchRepaintZones();
    /** The widget editor's window, shown. */
    std::unique_ptr<ToolWindow> CreateWidgetEditorWindow();
    /** Hands the new selection to the widget editor; the plain window takes none. */
    void ShowSelectionInWidgetEditor(DeclarativeUI::SmartComponent& widget);

    IPresetManager* mPresetManager;
    DeclarativeUI::SmartComponent* mSelected = nullptr;
    DeclarativeUI::BaseView* mRebuildTarget = nullptr;
    std::unique_ptr<Button> mRebuildButton;
    std::unique_ptr<Button> mRepaintButton;
    std::unique_ptr<Button> mWidgetEditorButton;
    std::unique_ptr<SmartComponentMover> mMover;
    std::unique_ptr<SmartComponentParamEditor> mParamEditor;
    std::unique_ptr<LogLevelEditor> mLogLevelEditor;
    std::unique_ptr<ToolWindow> mWidgetEditorWindow;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
