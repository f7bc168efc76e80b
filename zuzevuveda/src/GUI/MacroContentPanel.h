#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Macros/IMacroPanel.h"
#include "Macros/ParamMappingMgr.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class ISlider;
class TextBoxControlled;
class BasicMultiPointEnvelopEditor;
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
// The widgets of one destination of the edited macro (not owned; all found once built).
struct MacroDestinationRow
{
    JuceKestavoLib::Button* mButton = nullptr;
    JuceKestavoLib::ISlider* mMinSlider = nullptr;
    JuceKestavoLib::ISlider* mMaxSlider = nullptr;
    JuceKestavoLib::ISlider* mMacroViewSlider = nullptr;
    JuceKestavoLib::BasicMultiPointEnvelopEditor* mMacroEnv = nullptr;
    // The editor listens to the panel's mouse events until one of the two goes.
    juce::Component::SafePointer<juce::Component> mEnvWatch;
};

// The widgets of one macro of the slot (not owned; each may be null).
struct MacroControlSet
{
    JuceKestavoLib::ISlider* mMacroKnob = nullptr;
    JuceKestavoLib::TextBoxControlled* mMacroName = nullptr;
    JuceKestavoLib::ISlider* mToolbarSlider = nullptr;
    JuceKestavoLib::ISlider* mInfoKnob = nullptr;
};

/**
 * "macro-content-panel": the destinations of the macro being edited in the current mapping slot.
 * It owns no widgets: the rows, knobs and the add-destination toggle are components of the GUI
 * XML, found by name once the whole GUI is built. Clicks select rows (Shift for a range, Ctrl to
 * add), the right button offers "Delete", Delete and Backspace clear the selection, Ctrl+A
 * selects or deselects every row; dragging a point of a row's envelope is one edit gesture on the
 * row's minimum parameter.
 *
 * "OpenEditViewPanel" (the mapping slot) goes out when assign mode starts and "CloseEditViewPanel"
 * when it ends, whichever way: the GUI XML moves what would hide the controls to touch.
 *
 * The panel is the mapping manager's macro panel from construction on (the last one built wins);
 * the manager is not owned. @thread message
 */
class MacroContentPanel : public JuceKestavoLib::DeclarativeUI::SmartComponent, public IMacroPanel
{
public:
    static constexpr int kDeleteItemId = 1;
    // The edit source of the panel's gestures.
    static constexpr int32_t kGestureSource = 11;

    MacroContentPanel(const std::string& name, ParamMappingMgr& manager);
    ~MacroContentPanel() override;

    MacroContentPanel(const MacroContentPanel&) = delete;
    MacroContentPanel& operator=(const MacroContentPanel&) = delete;

    /** Told of the part assign mode starts in; may be null. */
    void SetPresetManager(JuceKestavoLib::IPresetManager* presets) { mPresetManager = presets; }

    /** Where the right button's menu is shown; the default shows it modally at the button. */
    void SetMenuChooser(JuceKestavoLib::DeclarativeUI::MenuChooser chooser)
    {
        mMenuChooser = std::move(chooser);
    }

    /** The right button's menu: the single item "Delete" (kDeleteItemId). */
    static juce::PopupMenu BuildMenu();
    /** What the chosen id does for the row of the clicked button (0: dismissed, nothing). */
    void ActOnChoice(int chosen, size_t row);

    void DeleteDestination(ParamId source, size_t index);
    void BeginAssignMode();
    void QuitAssignMode();

    bool IsInitialised() const { return mInitialised; }

    const std::vector<MacroDestinationRow>& GetRows() const { return mRows; }

    const std::vector<MacroControlSet>& GetControlSets() const { return mMacroControlSets; }

    JuceKestavoLib::Button* GetAddDestination() const { return mAddDestination; }

    // IMacroPanel.
    void RefreshDestinations() override;
    void UpdateMacroControls() override;
    void OnSlotUnloaded(uint32_t slot) override;

    void Refresh() override { RefreshDestinations(); }

    bool IsAddDestinationOn() const override;
    void SetAddDestination(bool on) override;
    void RepaintAddDestination() override;
    void EmitOpenEditViewPanel(int32_t part) override;
    /** Assign mode ended: the add-destination toggle goes off and "CloseEditViewPanel" is
        emitted. */
    void OnMapAssignModeChanged(bool on) override;
    void EmitOpenMacroPanel() override;
    void EmitCloseMacroPanel() override;

    // SmartComponent and JUCE hooks.
    void InitAfterAllGUILoaded(JuceKestavoLib::DeclarativeUI::SShared& shared) override;
    void NotifyShowingChanged(bool showing) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    class Listener : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
    {
    public:
        Listener(const std::string& name, MacroContentPanel& panel)
            : ISmartComponentListener(name)
            , mPanel(panel)
        {
        }

        void onSmartComponentClicked(JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                                     const juce::MouseEvent& event) override
        {
            mPanel.OnClicked(component, event);
        }

        void onSmartComponentDeleted(JuceKestavoLib::DeclarativeUI::SmartComponent* c) override
        {
            mPanel.OnWatchedDeleted(c);
        }

    private:
        MacroContentPanel& mPanel;
    };

    void Initialise(JuceKestavoLib::DeclarativeUI::SShared& shared);
    // The edited macro's family in the slot, or null.
    const MappingFamily* EditedFamily(uint32_t slot) const;
    void BindRows(const MappingFamily& family, size_t count);
    void LeaveAssignMode();
    void OnClicked(JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                   const juce::MouseEvent& event);
    void OnWatchedDeleted(JuceKestavoLib::DeclarativeUI::SmartComponent* component);
    void ClickRow(size_t row, const MappingFamily& family, size_t count,
                  const juce::ModifierKeys& modifiers);
    void DeleteSelected(const MappingFamily& family, size_t count);
    void Gesture(const juce::MouseEvent& event, bool begin);
    void ForgetWidgets();
    bool IsRowSelected(size_t row) const;

    ParamMappingMgr& mMappingMgr;
    std::weak_ptr<const void> mManagerLifetime;
    bool mInitialised = false;
    bool mDeleting = false;
    JuceKestavoLib::Button* mAddDestination = nullptr;
    int32_t mAnchorRow = -1;
    std::vector<MacroDestinationRow> mRows;
    std::vector<MacroControlSet> mMacroControlSets;
    std::unique_ptr<VoidSignal> mOpenMacroPanel = std::make_unique<VoidSignal>();
    std::unique_ptr<VoidSignal> mCloseMacroPanel = std::make_unique<VoidSignal>();
    std::unique_ptr<IntSignal> mOpenEditViewPanel = std::make_unique<IntSignal>();
    std::unique_ptr<VoidSignal> mCloseEditViewPanel = std::make_unique<VoidSignal>();
    std::unique_ptr<Listener> mListener;
    JuceKestavoLib::DeclarativeUI::MenuChooser mMenuChooser;
    JuceKestavoLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Kestavo::ZuzevuvEda
