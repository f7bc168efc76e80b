/*
 * Drives the MIDI configuration toolbar: a menu to pick, save, delete, import and export
 * configurations, and a controller selector. The manager owns the configurations; the toolbar
 * sends the current one's assignments, one record at a time, through its data parameter. Switching
 * has a fixed order: clear the old assignments, change the manager's selection, publish the new
 * ones. Work that would lose unsaved edits first goes through a popup and runs as a callback.
 * Menus, dialogs and queued callbacks can outlive the toolbar, so they hold a SafePointer and test
 * it before use.
 */
#include "midi_widgets/KestavoToolbarMidiConfig.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Midi/MidiControllerModels.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMidi = "midi";
// Bounds of the scans over the manager's assignments: cc 0 to 129 on channels 0 to 15, which is
// 2080 lookups for each pass.
constexpr int32_t kToolbarControllerCount = 130;
constexpr int32_t kToolbarChannelCount = 16;

// The rows of the controller model list the controller selector must offer, in row order.
constexpr std::array<size_t, 10> kExpectedModelRows = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// A null parent, a missing child and a child of another type all give nullptr, so callers need a
// single test.
template <class T> T* ChildAs(DeclarativeUI::SmartComponent* parent, const char* name, bool deep)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<T*>(parent->FindChildByName(name, deep));
}
} // namespace

// Files the action under the id given to JUCE, so ShowConfigMenu can look up the returned id. JUCE
// returns 0 for a dismissed menu, so 0 must not become an item's id. Headers and separators take
// no id.
void KestavoToolbarMidiConfig::ConfigMenu::AddItem(const std::string& text, bool enabled,
                                                   bool ticked, std::function<void()> action)
{
    const int id = mNextId++;
    mMenu.addItem(id, ToJuceString(text), enabled, ticked);
    mActions[id] = std::move(action);
}

// Registers the signals by raw pointer while the members keep ownership. A null manager is
// accepted here and merely skips the listening, although Create refuses one.
KestavoToolbarMidiConfig::KestavoToolbarMidiConfig(
    const std::string& name, IMidiAssignmentManager* manager,
    DeclarativeUI::IParameterControllerGenerator* generator, int32_t assignmentParamId,
    std::string extension)
    : SmartComponent(name)
    , IViewControlled(generator, assignmentParamId, this)
    , ISmartComponentListener(name + "_Listener")
    , mExtension(std::move(extension))
    , mManager(manager)
    , mShowHideFader(std::make_unique<BoolSignal>())
    , mShowHideMidiAssign(std::make_unique<VoidSignal>())
{
    RegisterSignal("ShowHideFader", mShowHideFader.get());
    RegisterSignal("ShowHideMidiAssign", mShowHideMidiAssign.get());
    if (mManager != nullptr)
    {
        mManager->AddListener(this);
    }
}

// The manager and the components hold plain pointers to this object as a listener, so it is
// withdrawn from them before its members go. The timers stop first, so no callback runs during the
// teardown.
KestavoToolbarMidiConfig::~KestavoToolbarMidiConfig()
{
    stopTimer(kEditTimer);
    stopTimer(kMenuTimer);
    if (mManager != nullptr)
    {
        mManager->RemoveListener(this);
    }
    StopListening();
}

// Builds the toolbar from its XML node. The parameter it publishes on is the one the manager
// names, which is why a null manager throws before anything is built.
std::unique_ptr<KestavoToolbarMidiConfig>
KestavoToolbarMidiConfig::Create(const XmlNode* node, const std::string& name,
                                 IMidiAssignmentManager* manager, DeclarativeUI::SShared& shared)
{
    if (manager == nullptr)
    {
        KESTAVO_THROW("toolbar_midiconfig " + name + " needs a MIDI configuration manager");
    }
    std::string extension = ReadAttributeOrDefault("extension", node, nullptr, "");
    // The attribute may name a constant instead of holding the extension itself. An empty value is
    // not looked up and stays empty, which FilePattern turns into a pattern for any file.
    if (!extension.empty())
    {
        extension = shared.ResolveConstant(extension);
    }
    return std::make_unique<KestavoToolbarMidiConfig>(
        name, manager, shared.GetParameterControllerGenerator(),
        manager->GetMidiAssignmentParameterId(), std::move(extension));
}

// Withdraws from whichever components are known and leaves the pointers as they are. The null
// tests let it run after a partial setup, or after one component has been dropped.
void KestavoToolbarMidiConfig::StopListening()
{
    if (mMenuButton != nullptr)
    {
        mMenuButton->RemoveListener(this);
    }
    for (Button* button : {mOkButton, mCancelButton, mDiscardButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
    // The editor has two registrations, one on the inner JUCE editor for the Return and Escape
    // keys and one on the widget for its deletion; both have to go.
    if (mNameEditor != nullptr)
    {
        mNameEditor->GetEditor().removeListener(this);
        mNameEditor->RemoveListener(this);
    }
    if (mControllerSelector != nullptr)
    {
        mControllerSelector->RemoveListener(this);
    }
}

// Listening ends before the pointers are cleared, since StopListening reaches the components
// through them.
void KestavoToolbarMidiConfig::ForgetComponents()
{
    StopListening();
    mMenuButton = nullptr;
    mOkButton = nullptr;
    mCancelButton = nullptr;
    mDiscardButton = nullptr;
    mTitle = nullptr;
    mLabel = nullptr;
    mNameEditor = nullptr;
    mControllerSelector = nullptr;
}

// Finds the parts inside the toolbar itself. The popups and the controller selector live elsewhere
// in the GUI and have to wait for InitAfterAllGUILoaded.
void KestavoToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    mMenuButton = ChildAs<Button>(this, kMenuButton, true);
    if (mMenuButton != nullptr)
    {
        mMenuButton->AddListener(this);
    }
    mNameDisplay = FindChildByName(kConfigName, true);
}

// Connects the toolbar to components outside its own subtree, so the whole GUI must exist by now.
// The save popup and the message popup are required; the editor, buttons, label, title and
// selector may be absent, and later code tests them for null. It ends by sending the initial
// state.
void KestavoToolbarMidiConfig::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    const std::string context;
    mSavePopup = &shared.GetRequiredComponent(kSavePopup, context, std::string());

    mNameEditor = ChildAs<TextBox>(mSavePopup, kNameEditor, true);
    if (mNameEditor != nullptr)
    {
        mNameEditor->AddListener(this);
        mNameEditor->GetEditor().addListener(this);
    }
    mOkButton = ChildAs<Button>(mSavePopup, kOkButton, true);
    mCancelButton = ChildAs<Button>(mSavePopup, kCancelButton, true);
    mDiscardButton = ChildAs<Button>(mSavePopup, kDiscardButton, true);
    for (Button* button : {mOkButton, mCancelButton, mDiscardButton})
    {
        if (button != nullptr)
        {
            button->AddListener(this);
        }
    }
    mLabel = mSavePopup->FindChildByName(kSaveLabel, true);
    if (mLabel != nullptr)
    {
        // Kept because ConfirmSaveAs overwrites the label with an error text; ShowSaveAsPopup puts
        // this one back.
        mDefaultLabelText = mLabel->GetText();
        mLabel->setVisible(!mDefaultLabelText.empty());
    }
    // Looks among the popup's direct children only, unlike the searches above.
    mTitle = mSavePopup->FindChildByName(kSaveTitle, false);
    if (mTitle != nullptr)
    {
        mDefaultTitleText = mTitle->GetText();
    }

    mControllerSelector = dynamic_cast<Combobox*>(shared.FindComponent(kControllerSelector));
    if (mControllerSelector != nullptr)
    {
        mControllerSelector->AddListener(this);
        // The click handler opens the selector's menu itself, after the question about unsaved
        // changes, so the widget must not open it on its own.
        mControllerSelector->SetShowPopup(false);
        const std::vector<std::string> items = mControllerSelector->GetTextArray();
        // With fewer than two items there is nothing to reorder, and the check of the expected
        // names is skipped as well.
        if (items.size() >= 2)
        {
            // Holds item positions in the order they are to be shown. If the first expected model
            // name stands at item 3, order starts with 3.
            std::vector<int32_t> order;
            const auto& models = MidiControllerModels::GetModelNames();
            for (const size_t row : kExpectedModelRows)
            {
                // The names must match exactly: a model missing from the selector stops the setup
                // with an exception instead of leaving a gap in the list.
                const std::string expected(models[row]);
                const auto found = std::find(items.begin(), items.end(), expected);
                if (found == items.end())
                {
                    KESTAVO_THROW("The MIDI Controller expected name " + expected +
                                  " defined in MidiAssignmentManager has not been found on "
                                  "controllers.pref.xml");
                }
                order.push_back(static_cast<int32_t>(found - items.begin()));
            }
            // Items outside the expected models follow in their own order, so no item disappears
            // from the selector.
            for (int32_t item = 0; item < static_cast<int32_t>(items.size()); ++item)
            {
                if (std::find(order.begin(), order.end(), item) == order.end())
                {
                    order.push_back(item);
                }
            }
            mControllerSelector->SetDisplayOrder(order);
        }
    }

    mMessagePopup =
        &shared.GetRequiredComponentAs<MessagePopup>(kMessagePopup, context, std::string());

    // Nothing has been published by this object yet, so the assignments go out without a clearing
    // pass. The fader state is sent by calling the listener method directly.
    RefreshConfigName();
    PublishAssignments();
    OnFallbackMidiConfigChanged();
}

// Gives the manager's own object, not a copy: writing to it changes the live configuration. Code
// that needs the old values across LoadAllMIDIConfigs copies them first.
MidiAssignmentConfig& KestavoToolbarMidiConfig::Current()
{
    return mManager->GetCurrentConfig(false);
}

// Tells the clicked component apart by pointer. The buttons of the save popup stop the edit timer
// first, so it cannot pull the focus back to the editor after the popup has been dealt with.
void KestavoToolbarMidiConfig::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                       const juce::MouseEvent&)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mMenuButton)
    {
        ShowConfigMenu();
    }
    else if (component == mCancelButton)
    {
        stopTimer(kEditTimer);
        if (mNameEditor != nullptr)
        {
            mNameEditor->SetText("");
        }
        if (mSavePopup != nullptr)
        {
            mSavePopup->HideComponent();
        }
    }
    else if (component == mOkButton)
    {
        stopTimer(kEditTimer);
        ConfirmSaveAs();
    }
    else if (component == mDiscardButton)
    {
        stopTimer(kEditTimer);
        if (mSavePopup != nullptr)
        {
            mSavePopup->HideComponent();
        }
        // Works on a copy because the action could lead back to ShowSaveAsPopup, which assigns
        // this member while it is being run. The function must hold something callable, as an
        // empty std::function throws.
        const std::function<void()> pending = mPendingSaveAction;
        pending();
    }
    else if (component == mControllerSelector)
    {
        // The action may run later from the message popup, and it opens a menu that keeps
        // processing events. Toolbar and selector can both vanish meanwhile, so each gets its own
        // guard, tested again once the menu returns.
        const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
        auto action = [self]
        {
            if (self == nullptr || self->mControllerSelector == nullptr)
            {
                return;
            }
            Combobox* selector = self->mControllerSelector;
            const juce::Component::SafePointer<Combobox> guard(selector);
            const int chosen = selector->ShowPopupMenu();
            // Zero or less means the menu was dismissed. A positive result only says that
            // something was picked.
            if (self == nullptr || guard == nullptr || chosen <= 0)
            {
                return;
            }
            const std::vector<std::string> items = selector->GetTextArray();
            const int32_t item = selector->GetParamIdxDisplayed();
            // Covers a negative index as well as one past the end of the list.
            if (item >= 0 && static_cast<size_t>(item) < items.size())
            {
                self->mManager->SelectConfigForController(items[static_cast<size_t>(item)]);
            }
        };
        // With unsaved edits the menu opens only if the user chooses Discard; otherwise it opens
        // at once.
        if (Current().mModified)
        {
            ShowUnsavedChangesPopup(std::move(action));
        }
        else
        {
            action();
        }
    }
    else
    {
        CLog::Assert("false", __LINE__, "KestavoToolbarMidiConfig.cpp onSmartComponentClicked");
    }
}

// When one watched component goes, the toolbar lets go of them all. The dying one's pointer is
// cleared first, so the StopListening inside ForgetComponents does not call into it while still
// unhooking the rest. The title and label need no branch, as StopListening does not touch them.
void KestavoToolbarMidiConfig::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    if (component == mMenuButton || component == mOkButton || component == mCancelButton ||
        component == mDiscardButton || component == mTitle || component == mLabel ||
        component == mNameEditor || component == mControllerSelector)
    {
        // The one deleted stops listening by itself; the others are told here.
        if (component == mMenuButton)
        {
            mMenuButton = nullptr;
        }
        else if (component == mOkButton)
        {
            mOkButton = nullptr;
        }
        else if (component == mCancelButton)
        {
            mCancelButton = nullptr;
        }
        else if (component == mDiscardButton)
        {
            mDiscardButton = nullptr;
        }
        else if (component == mNameEditor)
        {
            mNameEditor = nullptr;
        }
        else if (component == mControllerSelector)
        {
            mControllerSelector = nullptr;
        }
        ForgetComponents();
    }
}

// Emits 0 for the two controller names listed and 1 for any other, including an empty name. It
// also serves as the initial update at the end of InitAfterAllGUILoaded.
void KestavoToolbarMidiConfig::OnFallbackMidiConfigChanged()
{
    const std::string name = mManager->GetCurrentFallbackMidiConfigName();
    CLog::Log(kMidi, LogLevel::Notice, "FallbackConfigLoaded ", name);
    const bool shown = name != "Pellino" && name != "Pellino mkII";
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "ShowHideFader", mShowHideFader,
                                         shown ? 1 : 0);
}

void KestavoToolbarMidiConfig::textEditorReturnKeyPressed(juce::TextEditor&)
{
    ConfirmSaveAs();
}

// Drops the typed name and closes the popup without storing anything or running the pending
// action.
void KestavoToolbarMidiConfig::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (mNameEditor != nullptr)
    {
        mNameEditor->SetText("");
    }
    if (mSavePopup != nullptr)
    {
        mSavePopup->HideComponent();
    }
}

// JUCE timers repeat until stopped, so both are stopped on their first tick and act as single
// delays.
void KestavoToolbarMidiConfig::timerCallback(int timerId)
{
    if (timerId == kEditTimer)
    {
        stopTimer(kEditTimer);
        if (mNameEditor != nullptr)
        {
            // The focus is taken after a delay so that the popup is already showing; the proposed
            // name is then selected and typing replaces it.
            mNameEditor->SetActive(true);
            mNameEditor->GrabFocusAndSelectAll();
        }
    }
    else if (timerId == kMenuTimer)
    {
        stopTimer(kMenuTimer);
        if (mMenuButton != nullptr)
        {
            // While the modal menu was up the button may have received no exit event, so one is
            // made up to end its hover state.
            mMenuButton->mouseExit(DeclarativeUI::MakeSyntheticMouseEvent(*mMenuButton));
        }
    }
}

// Shows the current name with an asterisk for unsaved edits: "Live" becomes "Live*". The mark
// exists in the display alone and is not part of the name the manager knows.
void KestavoToolbarMidiConfig::RefreshConfigName()
{
    if (mNameDisplay == nullptr || mManager == nullptr)
    {
        return;
    }
    std::string text = mManager->GetCurrentMidiConfigName();
    if (Current().mModified)
    {
        text += "*";
    }
    mNameDisplay->SetText(text);
    mNameDisplay->repaint();
}

void KestavoToolbarMidiConfig::Send(const AssignmentDataRecord& record)
{
    const std::array<uint8_t, AssignmentDataRecord::kSize> bytes = record.ToBytes();
    // The call receives a pointer into bytes, so the array is kept in a local for as long as it
    // runs.
    SetAllValuesFromData(bytes.data(), bytes.size(), true);
}

// Withdraws what was published by walking the manager's current configuration. It must run before
// the manager switches, or it would look up the new configuration and leave the old parameters
// assigned.
void KestavoToolbarMidiConfig::ClearPublishedAssignments()
{
    for (int32_t cc = 0; cc < kToolbarControllerCount; ++cc)
    {
        for (int32_t channel = 0; channel < kToolbarChannelCount; ++channel)
        {
            const MidiAssignmentInfo info = mManager->GetAssignment(cc, channel, false);
            if (info.found && info.paramId != -1)
            {
                // The cc and channel keep their default of -1, which clears. Parameter 12 on cc 7,
                // channel 0 is sent as paramId 12, cc -1, channel -1. A parameter with two
                // controllers is sent twice.
                AssignmentDataRecord record;
                record.paramId = info.paramId;
                Send(record);
            }
        }
    }
    // A default record has paramId -1 and closes the clearing pass.
    Send(AssignmentDataRecord{});
}

// Sends one full record for each assignment found in the current configuration. It clears nothing,
// so a change of configuration needs ClearPublishedAssignments before it.
void KestavoToolbarMidiConfig::PublishAssignments()
{
    for (int32_t cc = 0; cc < kToolbarControllerCount; ++cc)
    {
        for (int32_t channel = 0; channel < kToolbarChannelCount; ++channel)
        {
            const MidiAssignmentInfo info = mManager->GetAssignment(cc, channel, false);
            if (info.found && info.paramId != -1)
            {
                // Parameter 12 on cc 7, channel 0 with the range 0.25 to 0.75 becomes paramId 12,
                // cc 7, channel 0, min 0.25, max 0.75, relative 0.
                AssignmentDataRecord record;
                record.paramId = info.paramId;
                record.cc = cc;
                record.channel = channel;
                record.min = info.min;
                record.max = info.max;
                record.relative = info.relative ? 1 : 0;
                Send(record);
            }
        }
    }
    // Comes after the last record, so listeners are told once the whole configuration has been
    // sent.
    mManager->NotifyMidiConfigChanged();
}

// Changes the configuration in the order clear, switch, publish. An empty name stands for the
// choice the manager makes for the current controller, which DeleteCurrentConfig relies on.
void KestavoToolbarMidiConfig::SelectConfig(const std::string& name, bool factory)
{
    ClearPublishedAssignments();
    if (!name.empty())
    {
        mManager->SetCurrentMidiConfigName({name, factory});
    }
    else
    {
        mManager->SelectConfigForController(mManager->GetCurrentFallbackMidiConfigName());
    }
    RefreshConfigName();
    PublishAssignments();
}

// Builds the menu from the manager's present state, so the enabled flags and ticks hold for one
// showing. The actions run after the menu has closed and therefore reach the toolbar through self.
KestavoToolbarMidiConfig::ConfigMenu KestavoToolbarMidiConfig::BuildConfigMenu()
{
    ConfigMenu menu;
    const MidiAssignmentConfig& current = Current();
    const bool factory = current.mFactory;
    const std::string currentName = mManager->GetCurrentMidiConfigName();
    // A user configuration whose name the manager does not list, so there is no stored entry to
    // overwrite, delete or make the default.
    const bool unstored = !factory && !mManager->HasConfig({currentName, false});
    const int32_t model =
        MidiControllerModels::GetControllerModelIndex(mManager->GetCurrentFallbackMidiConfigName());
    const std::string remembered = mManager->GetControllerConfigName(model);
    // True for a user configuration that the manager lists. A factory one is neither stored nor
    // unstored, which keeps Save, Delete and Set As Default greyed out for it.
    const bool stored = !factory && !unstored;
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);

    menu.mMenu.addSectionHeader("MIDI Controller Configs");
    menu.AddItem("Save Current Config As... ", true, false,
                 [self]
                 {
                     if (self != nullptr)
                     {
                         self->ShowSaveAsPopup();
                     }
                 });
    menu.AddItem("Save Current Config", current.mModified && stored, false,
                 [self]
                 {
                     if (self == nullptr)
                     {
                         return;
                     }
                     // Current() refers into the manager that the next call updates, so a copy is
                     // passed.
                     MidiAssignmentConfig copy = self->Current();
                     self->mManager->AddMidiConfigAndSave(copy, false);
                     self->RefreshConfigName();
                 });
    menu.AddItem("Delete Current Config", mManager->GetConfigCount() >= 1 && stored, false,
                 [self]
                 {
                     if (self != nullptr)
                     {
                         self->ShowDeletePopup();
                     }
                 });
    menu.mMenu.addSeparator();
    // Greyed out when the current name is already the one remembered for this controller model.
    menu.AddItem("Set User Config As Default", stored && currentName != remembered, false,
                 [self, model]
                 {
                     if (self == nullptr)
                     {
                         return;
                     }
                     // The model index was captured when the menu was built, while the name is
                     // read at the time of the click.
                     self->mManager->SetControllerConfigName(
                         model, self->mManager->GetCurrentMidiConfigName());
                     self->mManager->SaveAllMIDIConfigs();
                 });
    menu.AddItem("Reset Factory Default Config", !remembered.empty(), false,
                 [self, model]
                 {
                     if (self == nullptr)
                     {
                         return;
                     }
                     // An empty name means that none is remembered. AddConfigSection then marks
                     // the factory layout as the default; the current selection does not change
                     // here.
                     self->mManager->SetControllerConfigName(model, std::string());
                     self->mManager->SaveAllMIDIConfigs();
                 });
    menu.mMenu.addSeparator();
    menu.AddItem("Import Config", true, false,
                 [self]
                 {
                     if (self == nullptr)
                     {
                         return;
                     }
                     // Importing ends by selecting the imported configuration, so unsaved edits
                     // are asked about before the file dialog opens.
                     if (self->Current().mModified)
                     {
                         self->ShowUnsavedChangesPopup(
                             [self]
                             {
                                 if (self != nullptr)
                                 {
                                     self->ImportConfig();
                                 }
                             });
                     }
                     else
                     {
                         self->ImportConfig();
                     }
                 });
    menu.AddItem("Export Current Config", mManager->GetConfigCount() > 0, false,
                 [self]
                 {
                     if (self != nullptr)
                     {
                         self->ExportCurrentConfig();
                     }
                 });
    menu.mMenu.addSeparator();
    AddConfigSection(menu, true);
    AddConfigSection(menu, false);
    return menu;
}

// Adds the entries of one list. Factory names are limited to the controller's own layout,
// "Generic" and "Empty"; user names are all shown. An empty list gets no header.
void KestavoToolbarMidiConfig::AddConfigSection(ConfigMenu& menu, bool factory)
{
    const std::vector<std::string> names = mManager->GetConfigNames(factory);
    if (names.empty())
    {
        return;
    }
    menu.mMenu.addSectionHeader(factory ? "Factory" : "User");
    const std::string fallback = mManager->GetCurrentFallbackMidiConfigName();
    const auto& layouts = MidiControllerModels::GetLayoutNames();
    const int32_t layoutIndex = MidiControllerModels::GetControllerLayoutIndex(fallback);
    const std::string layout(layouts[static_cast<size_t>(layoutIndex)]);
    const std::string remembered =
        mManager->GetControllerConfigName(MidiControllerModels::GetControllerModelIndex(fallback));
    const std::string currentName = mManager->GetCurrentMidiConfigName();
    const bool currentFactory = Current().mFactory;
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    for (const std::string& name : names)
    {
        if (factory && name != layout && name != "Generic" && name != "Empty")
        {
            continue;
        }
        // With nothing remembered, the factory entry named like the layout is the default. With
        // "Stage" remembered, the user entry "Stage" gets the mark and no factory entry does.
        const bool isDefault =
            factory ? (remembered.empty() && name == layout) : name == remembered;
        // A factory and a user configuration can share a name, so the name alone would tick both.
        const bool ticked = name == currentName && factory == currentFactory;
        menu.AddItem(name + (isDefault ? " (default)" : ""), true, ticked,
                     [self, name, factory]
                     {
                         if (self == nullptr)
                         {
                             return;
                         }
                         if (self->Current().mModified)
                         {
                             self->ShowUnsavedChangesPopup(
                                 [self, name, factory]
                                 {
                                     if (self != nullptr)
                                     {
                                         self->SelectConfig(name, factory);
                                     }
                                 });
                         }
                         else
                         {
                             self->SelectConfig(name, factory);
                         }
                     });
    }
}

// Logs the current assignments, shows a newly built menu and runs the chosen action. The menu
// object stays alive until the action returns, because it owns the function being run.
void KestavoToolbarMidiConfig::ShowConfigMenu()
{
    for (int32_t cc = 0; cc < kToolbarControllerCount; ++cc)
    {
        for (int32_t channel = 0; channel < kToolbarChannelCount; ++channel)
        {
            const MidiAssignmentInfo info = mManager->GetAssignment(cc, channel, false);
            if (info.found && info.paramId != -1)
            {
                CLog::Log(kMidi, LogLevel::Notice, "[Current midi config] CC", cc, "-Ch", channel,
                          ":", mManager->GetParameterName(info.paramId));
            }
        }
    }
    const ConfigMenu menu = BuildConfigMenu();
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    // A chooser that has been set replaces the modal menu and gets the same JUCE menu to pick an
    // id from.
    const int chosen = mMenuChooser ? mMenuChooser(menu.mMenu)
                                    : DeclarativeUI::ShowMenuModally(menu.mMenu, mMenuButton);
    if (self == nullptr)
    {
        return;
    }
    // A dismissed menu gives 0, which has no entry in the map, so nothing runs.
    const auto found = menu.mActions.find(chosen);
    if (found != menu.mActions.end())
    {
        found->second();
    }
    // Tested a second time because the action itself may have led to the toolbar's deletion.
    if (self != nullptr)
    {
        startTimer(kMenuTimer, kMenuHoverDelayMs);
    }
}

// Resets the popup before showing it: default title and label, no Discard button and a pending
// action that does nothing. Texts changed by an earlier failed attempt would otherwise still be
// there.
void KestavoToolbarMidiConfig::ShowSaveAsPopup()
{
    if (mSavePopup == nullptr || mNameEditor == nullptr)
    {
        return;
    }
    if (mTitle != nullptr)
    {
        mTitle->SetText(mDefaultTitleText);
    }
    if (mLabel != nullptr)
    {
        mLabel->setVisible(!mDefaultLabelText.empty());
        mLabel->SetText(mDefaultLabelText);
    }
    mNameEditor->SetText("");
    if (mDiscardButton != nullptr)
    {
        mDiscardButton->setVisible(false);
    }
    // A callable that does nothing, since ConfirmSaveAs and the Discard button call the member
    // without testing it.
    mPendingSaveAction = [] {};
    mSavePopup->ShowComponent();
    // Proposes the current name; the timer then gives the editor the focus and selects the text.
    mNameEditor->SetText(mManager->GetCurrentMidiConfigName());
    startTimer(kEditTimer, kOpenEditDelayMs);
}

// Reads the inner JUCE editor, so it returns what is typed at this moment. A missing editor gives
// an empty string, which ConfirmSaveAs treats as no name.
std::string KestavoToolbarMidiConfig::NameEditorText() const
{
    return mNameEditor != nullptr ? mNameEditor->GetEditor().getText().toStdString()
                                  : std::string();
}

// Reached from the OK button and the Return key. An empty name is refused, a name in use leads to
// the overwrite question, and a free name is stored at once.
void KestavoToolbarMidiConfig::ConfirmSaveAs()
{
    const std::string name = NameEditorText();
    if (mLabel != nullptr && name.empty())
    {
        mLabel->setVisible(true);
        mLabel->SetText("Please enter a name for this config");
        mLabel->repaint();
        if (mNameEditor != nullptr)
        {
            mNameEditor->GetEditor().grabKeyboardFocus();
        }
        // The timer focuses the editor and selects its text again after the message has been
        // shown.
        startTimer(kEditTimer, kRetryEditDelayMs);
        return;
    }
    if (name.empty())
    {
        // Without the label there is nowhere to say why: an empty name is never stored.
        return;
    }
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    // Looks among the user configurations only, so a factory configuration of the same name raises
    // no question.
    if (mManager->HasConfig({name, false}))
    {
        if (!PrepareMessagePopup(IMessagePopup::kTypeSave, "Save Current Config As... ",
                                 "This config name is already in use. Overwrite ?"))
        {
            return;
        }
        SetMessageButton(0, "Overwrite",
                         [self]
                         {
                             if (self == nullptr)
                             {
                                 return true;
                             }
                             if (self->mSavePopup != nullptr)
                             {
                                 self->mSavePopup->HideComponent();
                             }
                             // Same order as for a free name below: close the popup, run the
                             // pending action, then save.
                             const std::function<void()> pending = self->mPendingSaveAction;
                             pending();
                             self->SaveCurrentConfigAs();
                             return true;
                         });
        SetMessageButton(1, "Cancel",
                         [self]
                         {
                             if (self != nullptr)
                             {
                                 if (self->mNameEditor != nullptr)
                                 {
                                     self->mNameEditor->GetEditor().grabKeyboardFocus();
                                 }
                                 // The save popup was left open under the question, so Cancel
                                 // returns to the name that was typed.
                                 self->startTimer(kEditTimer, kRetryEditDelayMs);
                             }
                             return true;
                         });
        mMessagePopup->OpenComponent();
        return;
    }
    if (mSavePopup != nullptr)
    {
        mSavePopup->HideComponent();
    }
    const std::function<void()> pending = mPendingSaveAction;
    pending();
    SaveCurrentConfigAs();
}

// Stores the current configuration, edits included, as a user configuration under the typed name
// and selects it. The name is read from the editor again, so the popup's text must not be cleared
// before this call.
void KestavoToolbarMidiConfig::SaveCurrentConfigAs()
{
    // Both values are taken before the reload below, which can replace the manager's selection
    // and, with it, the object Current() refers to.
    const std::string fallback = mManager->GetCurrentFallbackMidiConfigName();
    MidiAssignmentConfig copy = Current();
    mManager->LoadAllMIDIConfigs(false);
    const std::string name = MidiAssignmentConfig::CutName(NameEditorText());
    copy.mName = name;
    // Saving from a factory configuration therefore yields a user one, and the factory original
    // stays as it is.
    copy.mFactory = false;
    mManager->AddOrReplaceConfig({name, false}, copy, false);
    mManager->SetCurrentMidiConfigName({name, false});
    // Loading and selecting can change the controller the manager holds, so the earlier one is put
    // back before the file is written.
    mManager->SetCurrentFallbackMidiConfigName(fallback);
    // A failed write is logged; the new configuration stays selected in memory.
    if (!mManager->SaveAllMIDIConfigs())
    {
        CLog::Log(kGui, LogLevel::Error, "Cannot save MIDI configs");
    }
    RefreshConfigName();
}

// First step of each question: fill the message popup, then add buttons with SetMessageButton,
// then open it. False means there is no popup, and callers give up without doing the work they
// wanted confirmed.
bool KestavoToolbarMidiConfig::PrepareMessagePopup(int32_t type, const std::string& title,
                                                   const std::string& message)
{
    if (mMessagePopup == nullptr)
    {
        return false;
    }
    mMessagePopup->Prepare(type, title, message);
    return true;
}

// Gives one slot its text and callback and makes its button visible. An index out of range or a
// slot without a button is skipped, so that choice is then simply not offered.
void KestavoToolbarMidiConfig::SetMessageButton(size_t index, const std::string& text,
                                                std::function<bool()> action)
{
    if (mMessagePopup == nullptr || index >= IMessagePopup::kButtonCount)
    {
        return;
    }
    IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(index);
    if (slot.mButton == nullptr)
    {
        return;
    }
    slot.mButton->SetText(text);
    slot.mButton->ShowComponent();
    slot.mButton->setVisible(true);
    slot.mCallback = std::move(action);
    slot.mCloses = true;
}

// Asks before unsaved edits are lost. Only Discard runs the action; Cancel drops it, and Save As
// opens the save popup without coming back to it. If the message popup is missing, the action does
// not run.
void KestavoToolbarMidiConfig::ShowUnsavedChangesPopup(std::function<void()> action)
{
    if (!PrepareMessagePopup(IMessagePopup::kTypeWarning, std::string(), kUnsavedChangesMessage))
    {
        return;
    }
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    SetMessageButton(2, "Cancel", [] { return true; });
    SetMessageButton(1, "Discard",
                     [self, action]
                     {
                         if (self == nullptr)
                         {
                             return true;
                         }
                         self->mMessagePopup->CloseComponent();
                         // Runs after the current event, and only while the toolbar still
                         // exists: the editor may close before the queue gets there.
                         juce::MessageManager::callAsync(
                             [self, action]
                             {
                                 if (self != nullptr)
                                 {
                                     action();
                                 }
                             });
                         return true;
                     });
    SetMessageButton(0, "Save As",
                     [self]
                     {
                         if (self != nullptr)
                         {
                             self->mMessagePopup->CloseComponent();
                             self->ShowSaveAsPopup();
                         }
                         return true;
                     });
    mMessagePopup->OpenComponent();
}

void KestavoToolbarMidiConfig::ShowDeletePopup()
{
    if (!PrepareMessagePopup(IMessagePopup::kTypeDelete, "Delete Current Config",
                             "Are you sure you want to delete this config?"))
    {
        return;
    }
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    // The short circuit returns true when the toolbar is gone, without touching it.
    SetMessageButton(0, "Ok", [self] { return self == nullptr || self->DeleteCurrentConfig(); });
    SetMessageButton(1, "Cancel", [] { return true; });
    mMessagePopup->OpenComponent();
}

// Clears before deleting, while the manager can still list the assignments to withdraw. The empty
// name passed to SelectConfig then picks the configuration for the current controller and
// publishes it. A failed write is logged and does not stop the switch.
bool KestavoToolbarMidiConfig::DeleteCurrentConfig()
{
    ClearPublishedAssignments();
    mManager->DeleteMidiConfig({mManager->GetCurrentMidiConfigName(), false});
    if (!mManager->SaveAllMIDIConfigs())
    {
        CLog::Log(kGui, LogLevel::Error, "Cannot save MIDI configs");
    }
    SelectConfig(std::string(), false);
    return true;
}

// The extension "abc" gives "*.abc"; an empty one gives "*", which matches any file.
std::string KestavoToolbarMidiConfig::FilePattern() const
{
    return mExtension.empty() ? std::string("*") : "*." + mExtension;
}

void KestavoToolbarMidiConfig::ImportConfig()
{
    // Reading the user file again applies its stored default selection; the current
    // configuration and its unsaved edits stay as they were.
    const MidiConfigKey before{mManager->GetCurrentMidiConfigName(), Current().mFactory};
    // A copy, because the reload below may change the object Current() refers to.
    const MidiAssignmentConfig working = Current();
    mManager->LoadAllMIDIConfigs(false);
    if (mManager->GetCurrentMidiConfigName() != before.name)
    {
        mManager->SetCurrentMidiConfigName(before);
        // Must follow the reselection: before it, Current() would be another configuration and the
        // edits would overwrite that one.
        Current() = working;
        // The assignment above writes straight into the manager's object, so the audio side has to
        // be given the restored state explicitly.
        mManager->PublishAudioSnapshot();
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = "Import MIDI Configuration File ";
    request.filter = ToJuceString(FilePattern());
    request.flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    // Without a runner the list is empty, which is handled like a cancelled dialog.
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    if (self == nullptr || chosen.isEmpty())
    {
        return;
    }
    std::string name;
    mManager->ImportMIDIConfigFromFile(chosen.getFirst().getFullPathName().toStdString(), name);
    // The import fills in the name of what it read. An empty name leaves the current selection
    // alone.
    if (!name.empty())
    {
        SelectConfig(name, false);
    }
}

// Proposes a file named after the current configuration and lets the manager write it. The first
// export starts in the user's documents folder, later ones in the folder used last.
void KestavoToolbarMidiConfig::ExportCurrentConfig()
{
    DeclarativeUI::FileChooserRequest request;
    request.title = "Export MIDI Configuration";
    request.filter = ToJuceString(FilePattern());
    const juce::File folder =
        mLastExportFolder.isEmpty()
            ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
            : juce::File(mLastExportFolder);
    // Configuration "Live" with the extension "abc" is proposed as "Live.abc".
    request.start =
        folder.getChildFile(ToJuceString(mManager->GetCurrentMidiConfigName() + "." + mExtension));
    request.flags = juce::FileBrowserComponent::saveMode |
                    juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> self(this);
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    if (self == nullptr || chosen.isEmpty())
    {
        return;
    }
    // The manager writes through a temporary file and a rename: an existing file is replaced
    // only once the new one is complete, so it is not deleted first.
    const juce::File file = chosen.getFirst();
    // The second argument is the chosen file name without its extension: picking "Stage.abc"
    // passes "Stage", whatever the current configuration is called.
    mManager->ExportCurrentMIDIConfigOnFile(file.getFullPathName().toStdString(),
                                            file.getFileNameWithoutExtension().toStdString());
    mLastExportFolder = file.getParentDirectory().getFullPathName();
}
} // namespace Kestavo::JuceKestavoLib
