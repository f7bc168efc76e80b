// The MIDI configuration toolbar of the shipped settings window, built by the controller from the
// bundle's GUI XML with the real controller as configuration manager, in a data folder of the
// test's own: the configurations the start reads, the name and its star, the menu, the
// unsaved-changes, save, delete, import and export roads with scripted menus and file dialogs.
#include "ControllerFixture.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "GUI/JucedUIBuilder.h"
#include "Midi/MidiControllerModels.h"
#include "PathTools.h"
#include "Resources.h"
#include "ScriptedFileChooser.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "VST3/JucedViewComp.h"
#include "lookandfeel/JuceText.h"
#include "midi_widgets/AssignmentDataRecord.h"
#include "midi_widgets/KestavoToolbarMidiConfig.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::AssignmentDataRecord;
using JuceKestavoLib::KestavoToolbarMidiConfig;
using JuceKestavoLib::MessagePopup;

/** One entry of a shown menu as the user reads it. */
struct MenuEntry
{
    std::string text;
    bool enabled = false;
    bool ticked = false;
    // The number a menu chooser returns to pick this entry. 0 stands for a dismissed menu, and a
    // section header carries no id of its own.
    int id = 0;
};

// Flattens a menu into a plain list in the order shown, so tests can look entries up by text
// without caring about submenus.
std::vector<MenuEntry> ReadMenu(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The true makes the iterator go down into submenus as well.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            continue;
        }
        entries.push_back({item.text.toStdString(), item.isEnabled, item.isTicked, item.itemID});
    }
    return entries;
}

// Reads the whole file as text. A file that cannot be opened gives an empty string rather than an
// error.
std::string ReadUserFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test against the real controller and the toolbar found in its GUI. Menus and file
// dialogs are replaced by scripted answers, and the data root points to a temporary folder for the
// length of the test.
class MidiConfigToolbarTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        // The old value is copied before the variable is set, because setenv may invalidate the
        // pointer from getenv. The optional keeps "not set" apart from "set to an empty text",
        // which TearDown needs to restore the right state.
        if (const char* previous = std::getenv(kDataRootVariable))
        {
            mSavedDataRoot = previous;
        }
        ::setenv(kDataRootVariable, mData.Path().c_str(), 1);
        // The per-user folder outlives one test: every test starts without user configurations.
        std::error_code error;
        // This must come before the base SetUp, which starts the controller: user configurations
        // are read at the start. The error_code form does not throw when there is nothing to
        // remove.
        fs::remove_all(UserFile(), error);
        ControllerFixture::SetUp();
        // A fatal failure inside the base SetUp only leaves that function. Without this check the
        // code below would go on with a controller that may not be usable.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        JucedUIBuilder& builder = mController->GetUIBuilder(0);
        ASSERT_EQ(builder.GetErrorText(), "");
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        // A component counts as showing only if its top parent is on the desktop and visible. The
        // isShowing checks of the tests depend on these two lines.
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        // The cast gives null both when the name is not registered and when it belongs to another
        // type, so the one check below covers both.
        mToolbar = dynamic_cast<KestavoToolbarMidiConfig*>(
            builder.FindRegisteredComponent("Toolbar_MidiConfig"));
        ASSERT_NE(mToolbar, nullptr);
        // From here on a menu asks Choose for its answer and a file dialog asks mFiles, so nothing
        // waits for a user. A toolbar from a later GUI build does not have these hooks.
        mToolbar->SetMenuChooser([this](const juce::PopupMenu& menu) { return Choose(menu); });
        mToolbar->SetFileChooserRunner(mFiles.Runner());
    }

    void TearDown() override
    {
        // A test that built the GUI again has a new root.
        if (JucedViewComp* root = mController->GetRootViewComp())
        {
            // The root is asked from the controller and not taken from mRoot, which points to a
            // deleted component once a test has built the GUI again.
            root->removeFromDesktop();
        }
        // The toolbar belongs to the GUI, so the pointer is dropped before the base class tears
        // things down.
        mToolbar = nullptr;
        ControllerFixture::TearDown();
        std::error_code error;
        // Cleans up for the tests that follow. remove_all also copes with a folder of this name,
        // which one of the tests creates.
        fs::remove_all(UserFile(), error);
        if (mSavedDataRoot.has_value())
        {
            ::setenv(kDataRootVariable, mSavedDataRoot->c_str(), 1);
        }
        else
        {
            ::unsetenv(kDataRootVariable);
        }
    }

    // The file that holds the user configurations. The path is worked out on each call, so it
    // follows the folder that Resources reports at that moment.
    fs::path UserFile() const
    {
        return fs::path(Resources::GetInstance().GetUserDataFolder()) / "tmp" /
               JuceKestavoLib::MidiConfigManager::kMainConfigFileName;
    }

    /** The menu chooser: records the menu and picks the entry of mPick (nothing when empty). */
    int Choose(const juce::PopupMenu& menu)
    {
        // The record is replaced with each menu, so Entry answers for the latest one.
        mShown = ReadMenu(menu);
        // The pick is used up before the search. If the same action opens a second menu, that one
        // is dismissed instead of getting the old answer.
        const std::string pick = mPick;
        mPick.clear();
        for (const MenuEntry& entry : mShown)
        {
            if (!pick.empty() && entry.text == pick)
            {
                // Picking a disabled entry fails the test, because a user could not choose it. The
                // id is still returned, so the test goes on to its later checks.
                EXPECT_TRUE(entry.enabled) << pick;
                return entry.id;
            }
        }
        // Reached when no entry matched. That is fine for an empty pick, which dismisses the menu
        // with 0, but a named entry that is missing is a failure.
        EXPECT_TRUE(pick.empty()) << "no entry " << pick;
        return 0;
    }

    /** Opens the configuration menu and chooses `entry` ("" dismisses it). */
    void ChooseFromMenu(const std::string& entry)
    {
        // The menu runs to its end inside ShowConfigMenu, so both the recorded entries and the
        // effects of the choice can be checked as soon as this returns, apart from work that is
        // posted for later.
        mPick = entry;
        mToolbar->ShowConfigMenu();
    }

    // Finds an entry of the latest menu by its exact text, null if there is none. The pointer goes
    // into mShown and is valid until the next menu is shown.
    const MenuEntry* Entry(const std::string& text) const
    {
        for (const MenuEntry& entry : mShown)
        {
            if (entry.text == text)
            {
                return &entry;
            }
        }
        return nullptr;
    }

    // The text includes the star that marks unsaved changes, unlike the name the controller
    // reports.
    std::string NameShown() const { return mToolbar->GetNameDisplay()->GetText(); }

    /** A MIDI-learn assignment of CC `cc` on channel 1 to the parameter. */
    void Learn(const std::string& parameter, int32_t cc)
    {
        // The order matters: learn mode has to be on and a parameter selected before a moved
        // controller can be learned. Leaving learn mode afterwards keeps later controller moves
        // from assigning anything.
        mController->SetMidiLearnModeActive(true);
        mController->SetSelectedParameterId(static_cast<int32_t>(Id(parameter)), false);
        // The second argument is the channel counted from 0, so 0 is channel 1.
        ASSERT_TRUE(mController->LearnMovedController(cc, 0));
        mController->SetMidiLearnModeActive(false);
    }

    MessagePopup& Popup() { return *mToolbar->GetMessagePopup(); }

    std::string PopupTitle() { return Popup().GetTitle()->GetText(); }

    std::string PopupMessage() { return Popup().GetMessage()->GetText(); }

    /** Clicks the message popup's button that shows `text`. */
    void ClickPopupButton(const std::string& text)
    {
        // Goes through the fixed button slots and takes the first visible button with this text. A
        // slot without a button gives null from the cast and is passed over.
        for (size_t i = 0; i < JuceKestavoLib::IMessagePopup::kButtonCount; ++i)
        {
            JuceKestavoLib::IMessagePopup::ButtonSlot& slot = Popup().GetButtonSlot(i);
            auto* button = dynamic_cast<JuceKestavoLib::IButton*>(slot.mButton);
            // Visibility is part of the test because a hidden button cannot be clicked, whatever
            // text it holds.
            if (button != nullptr && button->isVisible() && button->GetText() == text)
            {
                Popup().HandleButtonClick(button);
                return;
            }
        }
        // Records a failure but does not stop the test, so the checks after the missing click
        // still run and report.
        ADD_FAILURE() << "no popup button " << text;
    }

    /** Types the name in the save popup and presses Return. */
    void SaveAs(const std::string& name)
    {
        // The space after the dots is part of the menu text. The entry is compared exactly and
        // would not be found without it.
        ChooseFromMenu("Save Current Config As... ");
        ASSERT_TRUE(mToolbar->GetSavePopup()->isVisible());
        mToolbar->GetNameEditor()->GetEditor().setText(JuceKestavoLib::ToJuceString(name));
        // Calls the Return handler directly, so no keyboard focus is needed. The popup may still
        // be open afterwards, if the name is empty or already in use.
        mToolbar->textEditorReturnKeyPressed(mToolbar->GetNameEditor()->GetEditor());
    }

    /** Lets the message thread run posted work until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done)
    {
        // The test normally holds the access to the message thread, which keeps posted work from
        // running. Letting go of it here gives that work its chance.
        mAccess.reset();
        bool answered = false;
        // At most 600 tries with 5 ms between them, so a condition that is never met gives false
        // after about 3 seconds.
        for (int i = 0; i < 600 && !answered; ++i)
        {
            {
                // Access is taken just for the question and given back at the end of the block,
                // before the sleep. Held through the sleep, it would block the very work being
                // waited for.
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            if (!answered)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // The access is taken again before returning, so the caller can go on using components as
        // before.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    // Serves as the data root during the test, and as the place for layout files and export
    // targets.
    Kestavo::TestSupport::TempFolder mData;
    Kestavo::TestSupport::ScriptedFileChooser mFiles;
    // The data root found at the start; empty if the variable was not set.
    std::optional<std::string> mSavedDataRoot;
    // Not owned. This pointer and mToolbar refer to the GUI built in SetUp and must not be used
    // once LoadGUIDescription has run again.
    JucedViewComp* mRoot = nullptr;
    KestavoToolbarMidiConfig* mToolbar = nullptr;
    // Entries of the latest menu, filled by Choose and searched by Entry.
    std::vector<MenuEntry> mShown;
    // The answer for the next menu only; Choose empties it.
    std::string mPick;
};

TEST_F(MidiConfigToolbarTest, TheStartReadsTheFactoryConfigurationsAndShowsTheLayouts)
{
    // The flag picks the kind of configuration: true lists the factory ones, false the user's.
    EXPECT_EQ(mController->GetConfigNames(true),
              (std::vector<std::string>{"Generic", "Pellino 3", "Tessaro", "Empty"}));
    EXPECT_TRUE(mController->IsMainConfigFirst());
    EXPECT_EQ(NameShown(), "Generic");
    // The extension is kept without a dot. The file dialogs put "*." in front of it to form their
    // filter.
    EXPECT_EQ(mToolbar->GetExtension(), "prefmidi");
}

TEST_F(MidiConfigToolbarTest, AnEditStarsTheNameAndSaveAsStoresItAsAUserConfiguration)
{
    // "Generic" is a factory configuration. The edit marks it as changed but cannot be saved under
    // that name, which is why the plain save entry is disabled below.
    Learn("VcfCutoff", 30);
    EXPECT_EQ(NameShown(), "Generic*");
    // Opens the menu just to record it; the empty pick dismisses it without changing anything.
    ChooseFromMenu("");
    ASSERT_NE(Entry("Save Current Config"), nullptr);
    // A user copy not yet stored.
    EXPECT_FALSE(Entry("Save Current Config")->enabled);

    SaveAs("Mine");
    EXPECT_FALSE(mToolbar->GetSavePopup()->isVisible());
    EXPECT_EQ(NameShown(), "Mine");
    EXPECT_TRUE(mController->HasConfig({"Mine", false}));
    // The file is read right after saving, which shows that the configuration reaches the disk at
    // once and not when the controller ends.
    EXPECT_THAT(ReadUserFile(UserFile()), ::testing::HasSubstr("\"Mine\""));

    // The same edit on a stored user configuration makes the plain save possible. Choose fails the
    // test if the entry is disabled, so the choice below also checks that it is enabled.
    Learn("VcfRes", 31);
    EXPECT_EQ(NameShown(), "Mine*");
    ChooseFromMenu("Save Current Config");
    EXPECT_EQ(NameShown(), "Mine");
}

// Rows: (current configuration, remembered default) -> what the menu enables, shows and ticks.
struct MenuCase
{
    // The name alone does not say which configuration is meant, so currentFactory goes with it. An
    // empty remembered name means that no default has been set for the controller.
    const char* current;
    bool currentFactory;
    const char* remembered;
    // True when the current configuration belongs to the user and so may be deleted or made the
    // default.
    bool userEntriesEnabled;
    const char* genericText;
};

class MidiConfigMenuTest : public MidiConfigToolbarTest,
                           public ::testing::WithParamInterface<MenuCase>
{
};

// Each row selects a configuration, remembers a default, then compares the whole state of the
// menu. Expected values that follow from the row are worked out here instead of being stored in
// it.
TEST_P(MidiConfigMenuTest, TheMenuFollowsTheCurrentConfigurationAndTheDefault)
{
    const MenuCase& row = GetParam();
    // A stored user configuration to choose and remember.
    Learn("VcfCutoff", 30);
    // "Mine" has to exist before a row can select it or remember it. It is made in each row, so
    // the menu lists it even when "Generic" is current.
    SaveAs("Mine");
    mToolbar->SelectConfig(row.current, row.currentFactory);
    // Controller 0 is the one whose default the menu reads here. The name is stored after
    // SelectConfig, so the selection does not depend on it.
    mController->SetControllerConfigName(0, row.remembered);

    ChooseFromMenu("");
    // Existence is asserted first, because the checks below follow the pointer that Entry returns.
    for (const char* text : {"Save Current Config", "Delete Current Config"})
    {
        ASSERT_NE(Entry(text), nullptr) << text;
    }
    EXPECT_FALSE(Entry("Save Current Config")->enabled); // nothing modified
    EXPECT_EQ(Entry("Delete Current Config")->enabled, row.userEntriesEnabled);
    // A configuration that is already the default cannot be set again. With "Mine" current and
    // nothing remembered the entry is enabled; with "Mine" remembered as well it is disabled.
    EXPECT_EQ(Entry("Set User Config As Default")->enabled,
              row.userEntriesEnabled && std::string(row.remembered) != row.current);
    // There is something to reset only if a name is remembered.
    EXPECT_EQ(Entry("Reset Factory Default Config")->enabled, std::string(row.remembered) != "");
    // The connected layout's configuration, "Generic" and "Empty" only.
    EXPECT_EQ(Entry("Pellino 3"), nullptr);
    EXPECT_EQ(Entry("Tessaro"), nullptr);
    ASSERT_NE(Entry(row.genericText), nullptr);
    ASSERT_NE(Entry("Empty"), nullptr);
    // The "(default)" mark moves with the remembered name: with "Mine" remembered it stands behind
    // "Mine" and "Generic" is plain, with nothing remembered it stands behind "Generic".
    const std::string mine =
        std::string("Mine") + (std::string(row.remembered) == "Mine" ? " (default)" : "");
    ASSERT_NE(Entry(mine), nullptr);
    // The tick follows the current configuration and not the default, so the second row ticks
    // "Generic" while "Mine" carries the mark.
    EXPECT_EQ(Entry(row.genericText)->ticked,
              std::string(row.current) == "Generic" && row.currentFactory);
    EXPECT_EQ(Entry(mine)->ticked, std::string(row.current) == "Mine");
    EXPECT_TRUE(Entry("Save Current Config As... ")->enabled);
    EXPECT_TRUE(Entry("Import Config")->enabled);
}

// The four pairs of current configuration, "Generic" or "Mine", and remembered default, none or
// "Mine".
INSTANTIATE_TEST_SUITE_P(Rows, MidiConfigMenuTest,
                         ::testing::Values(MenuCase{"Generic", true, "", false,
                                                    "Generic (default)"},
                                           MenuCase{"Generic", true, "Mine", false, "Generic"},
                                           MenuCase{"Mine", false, "", true, "Generic (default)"},
                                           MenuCase{"Mine", false, "Mine", true, "Generic"}));

// Each button of the warning is tried in turn on the same state: an edited "Generic" with "Empty"
// chosen from the menu.
TEST_F(MidiConfigToolbarTest, AChoiceOverUnsavedChangesAsksFirst)
{
    struct Step
    {
        const char* button;
        bool selected;
        bool saveShown;
    };

    for (const Step& step :
         {Step{"Cancel", false, false}, Step{"Save As", false, true}, Step{"Discard", true, false}})
    {
        SCOPED_TRACE(step.button);
        // Brings every round back to an unedited "Generic", since the rounds before leave an
        // unsaved edit behind.
        mToolbar->SelectConfig("Generic", true);
        Learn("VcfCutoff", 30);
        ChooseFromMenu("Empty");
        EXPECT_TRUE(Popup().isVisible());
        EXPECT_EQ(PopupTitle(), "Warning");
        EXPECT_EQ(PopupMessage(), "Unsaved changes on the current MIDI config will be lost. Would "
                                  "you like to save your current MIDI config?");
        ClickPopupButton(step.button);
        EXPECT_FALSE(Popup().isVisible());
        EXPECT_EQ(mToolbar->GetSavePopup()->isVisible(), step.saveShown);
        // "Save As" leaves this popup open; it is closed by hand so the next round does not start
        // with it.
        mToolbar->GetSavePopup()->setVisible(false);
        // A discarded choice runs after the current event.
        EXPECT_EQ(mController->GetCurrentMidiConfigName(), "Generic");
        if (step.selected)
        {
            // Lets the posted choice run. The name display is compared afterwards, because it
            // follows the controller's change.
            EXPECT_TRUE(RunMessageThread(
                [this] { return mController->GetCurrentMidiConfigName() == "Empty"; }));
            EXPECT_EQ(NameShown(), "Empty");
        }
    }
}

TEST_F(MidiConfigToolbarTest, ADiscardedChoiceIsDroppedWhenTheToolbarIsGone)
{
    Learn("VcfCutoff", 30);
    ChooseFromMenu("Empty");
    // The choice of "Empty" is now posted but cannot run yet, as the test still holds the message
    // thread.
    ClickPopupButton("Discard");
    // The editor's GUI is built anew (the toolbar goes) before the posted choice runs.
    const juce::Component::SafePointer<KestavoToolbarMidiConfig> old(mToolbar);
    // Building the GUI again deletes the toolbar, so the raw pointer is dropped first and the
    // SafePointer is left to watch the deletion.
    mToolbar = nullptr;
    ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
    ASSERT_EQ(old, nullptr);
    int turns = 0;
    // There is no event to wait for, so the test just gives posted work time: the condition turns
    // true at the 21st question, after 20 pauses of 5 ms, or about 100 ms. The answer is of no
    // interest here.
    RunMessageThread([&turns] { return ++turns > 20; });
    // If the posted choice had still run, the current configuration would now be "Empty".
    EXPECT_EQ(mController->GetCurrentMidiConfigName(), "Generic");
}

TEST_F(MidiConfigToolbarTest, SaveAsRefusesEmptyNamesAsksBeforeOverwritingAndCutsLongOnes)
{
    Learn("VcfCutoff", 30);
    SaveAs("Mine");
    ASSERT_TRUE(mController->HasConfig({"Mine", false}));

    // An existing name: "Cancel" goes back to the name with the save popup open.
    Learn("VcfRes", 31);
    // The name is taken, so Return opens a question instead of saving, and SaveAs comes back with
    // both popups open.
    SaveAs("Mine");
    EXPECT_EQ(PopupMessage(), "This config name is already in use. Overwrite ?");
    ClickPopupButton("Cancel");
    EXPECT_TRUE(mToolbar->GetSavePopup()->isVisible());
    // The star shows that the cancelled overwrite saved nothing.
    EXPECT_EQ(NameShown(), "Mine*");
    // The name is still in the editor, so pressing Return again is enough to get the same question
    // a second time.
    mToolbar->textEditorReturnKeyPressed(mToolbar->GetNameEditor()->GetEditor());
    ClickPopupButton("Overwrite");
    EXPECT_FALSE(mToolbar->GetSavePopup()->isVisible());
    EXPECT_EQ(NameShown(), "Mine");

    // An empty name saves nothing and says why.
    const size_t count = mController->GetConfigNames(false).size();
    SaveAs("");
    EXPECT_TRUE(mToolbar->GetSavePopup()->isVisible());
    // The label is searched by name below the save popup, at any depth. It is the place where the
    // popup explains its refusal.
    auto* label = mToolbar->GetSavePopup()->FindChildByName("Save MidiConfig Name Label", true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Please enter a name for this config");
    EXPECT_EQ(mController->GetConfigNames(false).size(), count);

    // Escape empties the name and closes the popup.
    mToolbar->textEditorEscapeKeyPressed(mToolbar->GetNameEditor()->GetEditor());
    EXPECT_FALSE(mToolbar->GetSavePopup()->isVisible());
    // Emptying the editor means that a refused or abandoned name does not come back when the popup
    // is opened the next time.
    EXPECT_EQ(mToolbar->GetNameEditor()->GetEditor().getText(), "");

    // A name of 200 characters is kept as its first 127.
    SaveAs(std::string(200, 'n'));
    // The cut name is checked both as the current one and in the stored list, so the two cannot
    // differ in length.
    EXPECT_EQ(mController->GetCurrentMidiConfigName(), std::string(127, 'n'));
    EXPECT_TRUE(mController->HasConfig({std::string(127, 'n'), false}));
}

TEST_F(MidiConfigToolbarTest, DeleteAsksThenSelectsTheControllersConfiguration)
{
    Learn("VcfCutoff", 30);
    SaveAs("Mine");
    ChooseFromMenu("Delete Current Config");
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete this config?");
    // Up to this click nothing has been deleted; the menu entry only opens the question.
    ClickPopupButton("Ok");
    EXPECT_FALSE(mController->HasConfig({"Mine", false}));
    // The configuration must leave the file as well as the memory, or it would be back at the next
    // start.
    EXPECT_THAT(ReadUserFile(UserFile()), ::testing::Not(::testing::HasSubstr("\"Mine\"")));
    // With its current configuration gone, the controller falls back to the one that belongs to
    // the selected MIDI controller, here "Generic".
    EXPECT_EQ(mController->GetCurrentMidiConfigName(), "Generic");
    EXPECT_EQ(NameShown(), "Generic");
}

TEST_F(MidiConfigToolbarTest, ImportAndExportFilterTheExtensionAndProposeTheName)
{
    Learn("VcfCutoff", 30);
    SaveAs("Mine");
    const juce::File target(juce::String(mData.Path()) + "/out/Mine.prefmidi");
    // The "out" folder does not exist in the fresh data folder, and the file placed next needs it.
    target.getParentDirectory().createDirectory();
    // An existing file is replaced, never deleted first.
    ASSERT_TRUE(target.replaceWithText("old"));
    // Answers are queued before the menu is opened, because the dialog asks for its answer while
    // the menu choice is running.
    mFiles.Answer({target});
    ChooseFromMenu("Export Current Config");
    ASSERT_EQ(mFiles.Requests().size(), 1u);
    EXPECT_EQ(mFiles.Requests()[0].title, "Export MIDI Configuration");
    EXPECT_EQ(mFiles.Requests()[0].filter, "*.prefmidi");
    // The proposed file name is the configuration's name with the toolbar's extension.
    EXPECT_EQ(mFiles.Requests()[0].start.getFileName(), "Mine.prefmidi");
    // The old content was "old", so finding the name proves that the export wrote to the file.
    EXPECT_THAT(target.loadFileAsString().toStdString(), ::testing::HasSubstr("Mine"));
    // This folder is what the next export starts from. The start path checked below is the folder
    // joined with the proposed name, which equals the target again.
    EXPECT_EQ(mToolbar->GetLastExportFolder(), target.getParentDirectory().getFullPathName());

    // The next export proposes the last folder.
    mFiles.AnswerCancel();
    ChooseFromMenu("Export Current Config");
    EXPECT_EQ(mFiles.Requests()[1].start, target);

    // A cancelled import changes nothing; a file with one configuration selects it.
    mToolbar->SelectConfig("Generic", true);
    mFiles.AnswerCancel();
    ChooseFromMenu("Import Config");
    EXPECT_EQ(mFiles.Requests()[2].title, "Import MIDI Configuration File ");
    EXPECT_EQ(mFiles.Requests()[2].filter, "*.prefmidi");
    // "Generic" was selected just before, so the name would have changed if the cancelled dialog
    // had imported anything.
    EXPECT_EQ(mController->GetCurrentMidiConfigName(), "Generic");
    mFiles.Answer({target});
    ChooseFromMenu("Import Config");
    EXPECT_NE(mController->GetCurrentMidiConfigName(), "Generic");
    // "Mine" already exists at this point, so the test asks only that the imported name begins
    // with it and leaves the rest open.
    EXPECT_THAT(mController->GetCurrentMidiConfigName(), ::testing::StartsWith("Mine"));
    EXPECT_EQ(NameShown(), mController->GetCurrentMidiConfigName());
}

TEST_F(MidiConfigToolbarTest, TheFaderSignalFollowsTheFallbackConfiguration)
{
    const std::string layouts =
        mData.Write("layouts.xml", R"(<rootnode><midiconfig name="Pellino" factory="1"/>
        <midiconfig name="Pellino mkII" factory="1"/><midiconfig name="Tessaro" factory="1"/>
        </rootnode>)");
    ASSERT_TRUE(mController->LoadFallbackMIDIConfigs(layouts, {}, false));
    Kestavo::TestSupport::SignalRecorder recorder;
    // The recorder is connected after the layouts are loaded, and the log is cleared as well, so
    // just the three selections below are seen.
    recorder.Connect(*mToolbar, {}, {"ShowHideFader"});
    mCapture.Clear();
    for (const char* name : {"Pellino", "Pellino mkII", "Tessaro"})
    {
        mController->SetCurrentFallbackMidiConfigName(name);
    }
    // The signal is sent for each selection, even when its value stays the same: the first two
    // layouts both give 0. Only the third one gives 1.
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"ShowHideFader(0)", "ShowHideFader(0)",
                                                         "ShowHideFader(1)"}));
    EXPECT_THAT(mCapture.Dump(), ::testing::HasSubstr("FallbackConfigLoaded Tessaro"));
}

TEST_F(MidiConfigToolbarTest, TheRecordIsTwentyFourBytesWithItsLastTwoZero)
{
    AssignmentDataRecord record;
    record.paramId = 7;
    record.cc = 74;
    record.channel = 2;
    record.relative = 1;
    // The values are small enough to fit in one byte, so each shows up in the first byte of its
    // field: the id at 0, the controller at 4, the channel at 8 and the relative flag at 20.
    const auto bytes = record.ToBytes();
    EXPECT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[4], 74);
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[20], 1);
    // The last two bytes belong to no field that was set, and must be zero so that equal records
    // give equal bytes.
    EXPECT_EQ(bytes[22], 0);
    EXPECT_EQ(bytes[23], 0);
}

TEST_F(MidiConfigToolbarTest, ASecondInstanceReadsTheUserConfigurationsAtStart)
{
    Learn("VcfCutoff", 30);
    SaveAs("Mine");
    ASSERT_TRUE(fs::exists(UserFile()));
    // The controller is reference counted, so it is made with new and given up through release,
    // never with delete.
    auto* second = new TestSupport::TestController();
    TestSupport::FakeHost host;
    // initialize is where the second controller reads the user file. No GUI is needed for that, so
    // none is built.
    ASSERT_EQ(second->initialize(host.AsContext()), Steinberg::kResultOk);
    const std::vector<std::string> users = second->GetConfigNames(false);
    EXPECT_NE(std::find(users.begin(), users.end(), "Mine"), users.end());
    // terminate has to come before the last release, and both happen while the host object is
    // still alive.
    second->terminate();
    second->release();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Rows: the controller selector's items -> the build's error ("" builds) and the order shown.
struct SelectorCase
{
    // The model to leave out of the selector's items; an empty text leaves out none.
    const char* left;
    // Part of the expected error text, or empty if the build must succeed.
    const char* error;
};

// Replaces the items of the controller parameter and builds the GUI again. A missing known model
// must stop the build with an error that names it, while a different order of items must not
// matter.
TEST_F(MidiConfigToolbarTest, TheControllerSelectorMustOfferTheKnownModels)
{
    const auto& models = JuceKestavoLib::MidiControllerModels::GetModelNames();
    for (const SelectorCase& row :
         {SelectorCase{"", ""},
          SelectorCase{"Ruvelo", "The MIDI Controller expected name Ruvelo defined in "
                                 "MidiAssignmentManager has not been found on "
                                 "controllers.pref.xml"},
          SelectorCase{"Generic MIDI Controller",
                       "The MIDI Controller expected name Generic MIDI Controller defined"}})
    {
        SCOPED_TRACE(row.left);
        // Kept for the process: parameter views made while it was in place may outlive the
        // change.
        static std::vector<ParamItemList> kept;
        // Room for all lists is reserved up front. The parameter keeps a pointer to its list, and
        // a growing vector would move the lists of earlier rounds.
        kept.reserve(8);
        ParamItemList& items = kept.emplace_back();
        // The models in reverse order, one left out.
        for (auto it = models.rbegin(); it != models.rend(); ++it)
        {
            if (std::string(*it) != row.left)
            {
                // Reversed items make the item index differ from the position in the model list. A
                // selector that simply showed items in their own order would fail the checks
                // below.
                items.mTexts.emplace_back(*it);
            }
        }
        {
            // The changed description is bound to this block, so each round and the build after
            // the loop start from the shipped one.
            TestSupport::DescriptorChange change(Id("MIDI Controller"));
            change->mItemList = &items;
            change.Commit();
            const bool built = mController->LoadGUIDescription(false);
            JucedUIBuilder& builder = mController->GetUIBuilder(0);
            if (std::string(row.error).empty())
            {
                ASSERT_TRUE(built) << builder.GetErrorText();
                auto* toolbar = dynamic_cast<KestavoToolbarMidiConfig*>(
                    builder.FindRegisteredComponent("Toolbar_MidiConfig"));
                ASSERT_NE(toolbar, nullptr);
                ASSERT_NE(toolbar->GetControllerSelector(), nullptr);
                // Maps a position in the selector to an item index of the parameter, which is why
                // the names are fetched through it below.
                const std::vector<int32_t>& shown =
                    toolbar->GetControllerSelector()->GetDisplayToParam();
                // No item may be dropped or doubled by the reordering. It also has to hold before
                // the fixed positions below are read.
                ASSERT_EQ(shown.size(), items.mTexts.size());
                std::vector<std::string> names;
                for (const int32_t item : shown)
                {
                    names.push_back(items.mTexts[static_cast<size_t>(item)]);
                }
                // These names stand at fixed places although the items were given in reverse, so
                // the order comes from the selector and not from the parameter.
                EXPECT_EQ(names[0], "Generic MIDI Controller");
                EXPECT_EQ(names[1], "Tessaro mk3");
                EXPECT_EQ(names[9], "Ruvelo");
                EXPECT_EQ(names[10], "Quenmark");
                EXPECT_EQ(names[11], "Dorvane");
            }
            else
            {
                // A failed build is reported twice: by the return value and by the text the
                // builder keeps.
                EXPECT_FALSE(built);
                EXPECT_THAT(builder.GetErrorText(), ::testing::HasSubstr(row.error));
            }
        }
        // Each build replaces the GUI, so the toolbar found in SetUp no longer exists after the
        // first round.
        mToolbar = nullptr;
    }
    // The description as shipped builds again.
    ASSERT_TRUE(mController->LoadGUIDescription(false));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::MidiAssignable;

TEST_F(MidiConfigToolbarTest, ChoosingAConfigurationRepaintsTheLearnOverlays)
{
    // Looks the knob up and reads the colour anew at each call, so the checks compare the state at
    // that moment. A missing knob fails the test and gives 0, so the null pointer is never
    // followed.
    const auto overlay = [this](const std::string& knob)
    {
        auto* view = dynamic_cast<JuceKestavoLib::DeclarativeUI::IViewControlled*>(
            mController->GetUIBuilder(0).FindRegisteredComponent(knob));
        EXPECT_NE(view, nullptr) << knob;
        return view != nullptr ? view->GetEntry(0).mMidiAssignable.GetLearnOverlayColour().getARGB()
                               : 0u;
    };
    // Learn mode stays on during the whole test, so the overlays have to follow the change of
    // configuration by themselves and not a restart of learn mode.
    mController->SetMidiLearnModeActive(true);
    // "Generic" moves the cutoff with CC 74 and leaves the envelope amount alone.
    EXPECT_EQ(overlay("Knob_VcfCutoff"), MidiAssignable::kAssignedOverlay);
    EXPECT_EQ(overlay("Knob_VcfEnv"), MidiAssignable::kUnassignedOverlay);
    // Nothing has been edited, so the choice is made at once without the warning about unsaved
    // changes.
    ChooseFromMenu("Empty");
    EXPECT_EQ(NameShown(), "Empty");
    // The cutoff loses its assignment with "Empty" and must change colour; the envelope amount had
    // none before and stays as it was.
    EXPECT_EQ(overlay("Knob_VcfCutoff"), MidiAssignable::kUnassignedOverlay);
    EXPECT_EQ(overlay("Knob_VcfEnv"), MidiAssignable::kUnassignedOverlay);
    // The text carries the mark because no other default is remembered. Going back shows that the
    // overlay changes in both directions.
    ChooseFromMenu("Generic (default)");
    EXPECT_EQ(overlay("Knob_VcfCutoff"), MidiAssignable::kAssignedOverlay);
    mController->SetMidiLearnModeActive(false);
}

TEST_F(MidiConfigToolbarTest, AMainAssignmentWinsOverTheKeyboardsOwn)
{
    // A keyboard layout that gives CC 74 of channel 1 to the resonance.
    const std::string layouts =
        mData.Write("layouts.xml", R"(<rootnode><midiconfig name="Tessaro" factory="1">
        <assignment controller="74" paramid="21" channel="0"/>
        <assignment controller="40" paramid="21" channel="0"/></midiconfig></rootnode>)");
    ASSERT_TRUE(mController->LoadFallbackMIDIConfigs(layouts, {}, false));
    mController->SetCurrentFallbackMidiConfigName("Tessaro");
    ASSERT_EQ(mController->GetCurrentFallbackMidiConfigName(), "Tessaro");
    // With true as the last argument the keyboard layout is looked at too. Both have controller
    // 74, and the main configuration's cutoff wins.
    EXPECT_EQ(mController->GetAssignment(74, 0, true).paramId,
              static_cast<int32_t>(Id("VcfCutoff")));
    // Controller 40 is found only in the layout. This shows that the layout is really in use, so
    // the result for 74 is a matter of precedence.
    EXPECT_EQ(mController->GetAssignment(40, 0, true).paramId, static_cast<int32_t>(Id("VcfRes")));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
TEST_F(MidiConfigToolbarTest, TheSettingsWindowShowsTheControllerAndTheConfiguration)
{
    auto* settings = mController->GetUIBuilder(0).FindRegisteredComponent("Settings");
    ASSERT_NE(settings, nullptr);
    // The toolbar sits in the settings window, so isShowing would be false for it and its children
    // while that window is hidden.
    settings->ShowComponent();
    Learn("VcfCutoff", 30);
    EXPECT_TRUE(mToolbar->isShowing());
    EXPECT_TRUE(mToolbar->GetMenuButton()->isShowing());
    EXPECT_TRUE(mToolbar->GetControllerSelector()->isShowing());
    EXPECT_EQ(NameShown(), "Generic*");
    // Taken before the save popup opens. The second picture further down shows the same window
    // with the popup over it.
    const juce::Image window = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    EXPECT_GT(window.getWidth(), 0);
    // The save popup opens over the window.
    ChooseFromMenu("Save Current Config As... ");
    EXPECT_TRUE(mToolbar->GetSavePopup()->isShowing());
    const juce::Image saving = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
    // The files are written only if the variable gives a folder for them; the checks above run
    // either way.
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        for (const auto& [name, picture] :
             {std::pair{"midi_settings.png", window}, std::pair{"midi_settings_save.png", saving}})
        {
            juce::File file(juce::String(pictures) + "/" + name);
            // An existing file has to go first, because the stream would otherwise write behind
            // its old content.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Follows the selector through its three cases: edits kept with "Cancel", edits dropped with
// "Discard", and no edits at all. The menu counter tells when the menu really opens.
TEST_F(MidiConfigToolbarTest, TheControllerSelectorAsksBeforeThrowingEditsAway)
{
    JuceKestavoLib::Combobox* selector = mToolbar->GetControllerSelector();
    ASSERT_NE(selector, nullptr);
    // The toolbar opens the selector's menu itself.
    EXPECT_FALSE(selector->GetShowPopup());
    int menus = 0;
    // Stands in for the selector's real menu. It counts each opening and picks the first entry
    // with an id above 0, which skips the header.
    selector->SetPopupRunner(
        [&menus](juce::PopupMenu& menu, const juce::PopupMenu::Options&)
        {
            ++menus;
            // The first item (the header has no id).
            for (const MenuEntry& entry : ReadMenu(menu))
            {
                if (entry.id > 0)
                {
                    return entry.id;
                }
            }
            // Reached only if the menu offers nothing to choose; 0 dismisses it.
            return 0;
        });
    const juce::MouseEvent click =
        JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(*selector);

    Learn("VcfCutoff", 30);
    // The click goes to the toolbar's handler and not to the selector, because the toolbar decides
    // whether to ask before it opens the menu.
    mToolbar->onSmartComponentClicked(selector, click);
    EXPECT_EQ(PopupTitle(), "Warning");
    ClickPopupButton("Cancel");
    // "Cancel" keeps both the edit, seen from the star, and the menu closed.
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(NameShown(), "Generic*");

    mToolbar->onSmartComponentClicked(selector, click);
    ClickPopupButton("Discard");
    // Still 0 right after the click: the menu is posted and does not open from inside the popup's
    // button handler.
    EXPECT_EQ(menus, 0);
    // The menu opens after the current event; its choice selects the controller's configuration.
    EXPECT_TRUE(RunMessageThread([&menus] { return menus == 1; }));
    // The star is gone, so the choice really threw the edit away.
    EXPECT_EQ(NameShown(), "Generic");

    // Without edits the menu opens at once.
    mToolbar->onSmartComponentClicked(selector, click);
    // The count goes from 1 to 2 without running the message thread, which shows that this time
    // nothing was posted.
    EXPECT_EQ(menus, 2);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Makes the user file impossible to write and checks both actions that store it. Each must log the
// error and still carry out its change in memory.
TEST_F(MidiConfigToolbarTest, AFailedSaveIsLoggedWhetherSavingOrDeleting)
{
    Learn("VcfCutoff", 30);
    SaveAs("Mine");
    // Makes sure that the file is really stored at this path; if not, the folder created below
    // would block nothing.
    ASSERT_TRUE(fs::is_regular_file(UserFile()));
    // A folder where the user file goes: nothing can be written there.
    fs::remove(UserFile());
    // A folder cannot be opened as a file for writing, whatever rights the user running the test
    // has, so this fails more reliably than taking write permission away.
    fs::create_directory(UserFile());
    mCapture.Clear();
    // A new edit and a new name are used, so that SaveAs goes straight to saving without the
    // overwrite question.
    Learn("VcfRes", 31);
    SaveAs("Other");
    // The new configuration becomes current even though it did not reach the disk.
    EXPECT_EQ(NameShown(), "Other");
    EXPECT_THAT(mCapture.Dump(), ::testing::HasSubstr("gui | error | Cannot save MIDI configs"));

    // The log is cleared again, or the message of the failed save would also satisfy the check
    // after the delete.
    mCapture.Clear();
    ChooseFromMenu("Delete Current Config");
    ClickPopupButton("Ok");
    EXPECT_FALSE(mController->HasConfig({"Other", false}));
    EXPECT_THAT(mCapture.Dump(), ::testing::HasSubstr("gui | error | Cannot save MIDI configs"));
    // The folder is removed here so that it does not stand in the way of later saves; remove_all
    // takes it with anything inside.
    fs::remove_all(UserFile());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
