#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Midi/MidiConfigManager.h"
#include "midi_widgets/AssignmentDataRecord.h"
#include "xml_tools.h"

#include <functional>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI
class Button;
class Combobox;
class IMidiAssignmentManager;
class MessagePopup;
class TextBox;

/**
 * The MIDI configuration toolbar ("toolbar_midiconfig"): names the current main configuration
 * ("*" when it holds unsaved edits) and offers, from its menu button, choosing a factory or user
 * configuration, saving it under its name or a new one, deleting it, the controller model's
 * default, import and export. It also opens the controller selector's menu. Every choice that
 * would throw away edits asks first in the shared "MessagePopup".
 *
 * Whenever it changes the current configuration it publishes every assignment as an
 * AssignmentDataRecord on the controller's MIDI assignment data parameter, from which each
 * widget's MIDI-learn state follows.
 *
 * Children and shared components are found by fixed names once built and are not owned; the
 * shared "MidiSavePopup" and "MessagePopup" are required. Menus and file dialogs run modally
 * through replaceable steps (tests answer them). @thread message
 */
class KestavoToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public juce::MultiTimer
{
public:
    static constexpr const char* kMenuButton = "Toolbar_MidiConfig_MidiMenu";
    static constexpr const char* kConfigName = "Toolbar_MidiConfig_ConfigName";
    static constexpr const char* kSavePopup = "MidiSavePopup";
    static constexpr const char* kNameEditor = "Save MidiConfig Name Editor";
    static constexpr const char* kOkButton = "MidiConfig Save Buttons Ok";
    static constexpr const char* kCancelButton = "MidiConfig Save Buttons Cancel";
    static constexpr const char* kDiscardButton = "MidiConfig Save Buttons Discard";
    static constexpr const char* kSaveTitle = "MidiConfig_Save Title";
    static constexpr const char* kSaveLabel = "Save MidiConfig Name Label";
    static constexpr const char* kControllerSelector = "Midi_Settings_Select_MidiController";
    static constexpr const char* kMessagePopup = "MessagePopup";

    /** Timer 0 puts the name editor into editing; timer 1 ends the menu button's hover look. */
    static constexpr int kEditTimer = 0;
    static constexpr int kMenuTimer = 1;
    static constexpr int kOpenEditDelayMs = 500;
    static constexpr int kRetryEditDelayMs = 200;
    static constexpr int kMenuHoverDelayMs = 200;

    static constexpr const char* kUnsavedChangesMessage =
        "Unsaved changes on the current MIDI config will be lost. Would you like to save your "
        "current MIDI config?";

    /** The menu the toolbar shows: its entries, and the action of each entry by id. */
    struct ConfigMenu
    {
        juce::PopupMenu mMenu;
        std::map<int, std::function<void()>> mActions;
        int mNextId = 1;

        void AddItem(const std::string& text, bool enabled, bool ticked,
                     std::function<void()> action);
    };

    KestavoToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             int32_t assignmentParamId, std::string extension);
    ~KestavoToolbarMidiConfig() override;

    /** Reads the optional "extension" (constants resolved) and binds the toolbar to the
        manager's MIDI assignment data parameter with the build's controller generator. */
    static std::unique_ptr<KestavoToolbarMidiConfig> Create(const XmlNode* node,
                                                            const std::string& name,
                                                            IMidiAssignmentManager* manager,
                                                            DeclarativeUI::SShared& shared);

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    // IViewControlled: the toolbar shows no parameter.
    void UpdateViewFromModel(int32_t /*id*/) override {}

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // MidiConfigManager::IListener.
    void OnMidiConfigChanged() override { RefreshConfigName(); }

    void OnFallbackMidiConfigChanged() override;

    /** A MIDI-learn edit: the star follows the working copy's modified flag. */
    void OnMidiAssignmentChanged(int32_t /*paramId*/, int32_t /*cc*/, int32_t /*channel*/,
                                 float /*min*/, float /*max*/, bool fallbackSet) override
    {
        if (!fallbackSet)
        {
            RefreshConfigName();
        }
    }

    // juce::TextEditor::Listener.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;

    void timerCallback(int timerId) override;

    void RefreshConfigName();
    void ClearPublishedAssignments();
    void PublishAssignments();
    /** An empty name selects the configuration remembered for the connected controller. */
    void SelectConfig(const std::string& name, bool factory);
    void ShowConfigMenu();
    ConfigMenu BuildConfigMenu();
    void AddConfigSection(ConfigMenu& menu, bool factory);
    void ShowSaveAsPopup();
    void ConfirmSaveAs();
    void SaveCurrentConfigAs();
    void ShowUnsavedChangesPopup(std::function<void()> action);
    void ShowDeletePopup();
    bool DeleteCurrentConfig();
    void ImportConfig();
    void ExportCurrentConfig();

    /** Replaces the menu's show step (tests read the built menu); ShowMenuModally at the menu
        button by default. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    /** Replaces the file dialog's run step; RunFileChooserModally by default. */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    const std::string& GetExtension() const { return mExtension; }

    Button* GetMenuButton() const { return mMenuButton; }

    DeclarativeUI::SmartComponent* GetNameDisplay() const { return mNameDisplay; }

    DeclarativeUI::SmartComponent* GetSavePopup() const { return mSavePopup; }

    TextBox* GetNameEditor() const { return mNameEditor; }

    Combobox* GetControllerSelector() const { return mControllerSelector; }

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }

    const juce::String& GetLastExportFolder() const { return mLastExportFolder; }

private:
    using BoolSignal = boost::signals2::signal<void(int32_t)>;
    using VoidSignal = boost::signals2::signal<void()>;

    /** The manager's main working copy. */
    MidiAssignmentConfig& Current();
    /** Gives the record to every controller of the toolbar, notified. */
    void Send(const AssignmentDataRecord& record);
    /** The message popup reset to `type` with title (empty: the type's) and message. */
    bool PrepareMessagePopup(int32_t type, const std::string& title, const std::string& message);
    void SetMessageButton(size_t index, const std::string& text, std::function<bool()> action);
    std::string NameEditorText() const;
    std::string FilePattern() const;
    void ForgetComponents();
    void StopListening();

    std::string mExtension;
    IMidiAssignmentManager* mManager;
    Button* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mNameDisplay = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    Button* mDiscardButton = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    std::string mDefaultTitleText;
    DeclarativeUI::SmartComponent* mLabel = nullptr;
    std::string mDefaultLabelText;
    TextBox* mNameEditor = nullptr;
    std::function<void()> mPendingSaveAction = [] {};
    Combobox* mControllerSelector = nullptr;
    juce::String mLastExportFolder;
    MessagePopup* mMessagePopup = nullptr;
    std::unique_ptr<BoolSignal> mShowHideFader;
    std::unique_ptr<VoidSignal> mShowHideMidiAssign;
    DeclarativeUI::MenuChooser mMenuChooser;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
};
} // namespace Kestavo::JuceKestavoLib
