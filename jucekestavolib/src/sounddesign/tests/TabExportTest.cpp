// The Export tab inside the "Sound Design Manager" window the preset toolbar opens, on the
// suite's Xvfb: its layout, each button clicked with a scripted file dialog and bank menu, the
// tasks they start over a real library, catalogue and bundles, and the export folder's choice.
#include "sounddesign/TabExport.h"

#include "Catalogue/PresetResultRow.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Preset/PresetBundle.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "RecordingBrowserViews.h"
#include "Samples/SampleHelper.h"
#include "ScopedEnvironment.h"
#include "ScriptedFileChooser.h"
#include "SoundDesignTestSupport.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "sounddesign/Tab.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::SoundDesignManager::SoundDesignerWindow;
using JuceKestavoLib::SoundDesignManager::TabExport;
using Request = TestSupport::ScriptedFileChooser::Request;

// Kept at namespace scope because SetModulePathSource is given a plain function, which has no
// fixture to read from. The fixture's constructor rewrites it for each test.
std::string gTabExportModulePath;

std::string TabExportModulePath()
{
    return gTabExportModulePath;
}

/** The menu's items as "id text". */
std::vector<std::string> MenuItems(const juce::PopupMenu& menu)
{
    std::vector<std::string> items;
    // The iterator starts before the first item, so next() must succeed before getItem() is read.
    // It stays on the top level and does not walk into submenus.
    juce::PopupMenu::MenuItemIterator it(menu);
    while (it.next())
        items.push_back(std::to_string(it.getItem().itemID) + " " +
                        it.getItem().text.toStdString());
    return items;
}

// Fixture for the tab. The constructor prepares a temporary tree and the settings, a test may
// still adjust them, and Open then builds the window. mWindow and anything read through it, such
// as TheController, is usable after Open has returned.
class TabExportTest : public ::testing::Test
{
protected:
    // Leaves the window unopened on purpose: what the tab reads while it is built, such as the
    // stored export folder or the product table, can still be changed by a test before it calls
    // Open.
    TabExportTest()
    {
        // Installs the window as the toolbar's.
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
        // The path lies inside the test's temporary folder, so anything looked up relative to the
        // module stays there too. The constructor sets the text of the path and creates no such
        // file.
        gTabExportModulePath =
            (mFiles.Path() / "tree/bundle/Contents/x86_64-linux/module.so").string();
        JuceKestavoLib::SetModulePathSource(&TabExportModulePath);
        fs::create_directories(mExportFolder);
        // Stores the folder under the same setting and slot 0 that the tests read back later, so a
        // new tab starts with a known export folder.
        mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, mExportFolder.string(),
                                       false);
    }

    // The order matters. The slot hook and the browser view can point at locals of a test body
    // that has already returned, so both are cleared first. The toolbar, which owns the window,
    // then goes explicitly: members are destroyed in reverse order, so mMenus and mChooser would
    // otherwise vanish while the window's callbacks still refer to them.
    ~TabExportTest() override
    {
        mLibrary.mManager.mAfterSlotRead = nullptr;
        mLibrary.mBrowser->mBrowserView = nullptr;
        mToolbar.reset();
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
        JuceKestavoLib::SetModulePathSource(nullptr);
    }

    /** The window as the toolbar's menu entry opens it, on its Export tab, with the scripted
        dialog and menu installed. */
    TabExport& Open()
    {
        mWindow = &OpenThroughToolbar(mToolbar, &mLibrary.mManager);
        // Tabs count from zero, so index 2 is the third tab.
        mWindow->GetTabs()->setCurrentTabIndex(2);
        auto* tab = dynamic_cast<TabExport*>(mWindow->GetTabs()->getTabContentComponent(2));
        // Throws instead of using ASSERT, because a fatal gtest assertion needs a function
        // returning void and this one returns a reference.
        if (tab == nullptr)
            throw std::runtime_error("the third tab is no Export tab");
        tab->SetFileChooserRunner(mChooser.Runner());
        tab->SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                // Records the items before answering, so a test can inspect a menu that it
                // dismisses. mMenuAnswer is read when the menu is shown, so it may be set after
                // Open; 0 stands for a dismissed menu, other values for an item's id.
                mMenus.push_back(MenuItems(menu));
                return mMenuAnswer;
            });
        return *tab;
    }

    /** Clicks the button the way a click reaches it (a posted message) and pumps until its
        listeners have run. */
    static void Click(juce::Button& button)
    {
        bool done = false;
        // JUCE calls a button's listeners before its onClick, so once done is set the tab's own
        // handler has returned. A task which that handler started may still be running. The button
        // must survive its click, since onClick is cleared on it afterwards.
        button.onClick = [&done] { done = true; };
        button.triggerClick();
        EXPECT_TRUE(SoundDesignLibrary::WaitFor([&] { return done; }));
        button.onClick = nullptr;
    }

    Controller& TheController() const { return *mWindow->GetController(); }

    /** Pumps until the controller's task has finished and the bar told it. */
    bool WaitForTask() const
    {
        // Being idle also satisfies this when no task was started at all, so callers check a file,
        // a preset or the status as well.
        return SoundDesignLibrary::WaitFor(
            [&] { return TheController().GetTaskState() == Controller::kIdle; });
    }

    /** A task that holds the controller busy until Release. */
    void StartLongTask()
    {
        // Set before the task starts; otherwise the task could see false on its first check and
        // end at once.
        mHold = true;
        TheController().RunTask(
            [this]
            {
                // The loop ends through Release and nothing else, so a test must reach Release
                // before it returns. That is why checks made while the task runs use EXPECT, which
                // carries on after a failure, and not ASSERT.
                while (mHold.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            true);
    }

    void Release()
    {
        // The flag is lowered before waiting; the other way round the wait could not succeed.
        mHold = false;
        EXPECT_TRUE(WaitForTask());
    }

    // Writes a real bundle file holding the named presets and returns its path. The presets are
    // made with "Imported" and false, which differ from the bank name and factory flag the import
    // test expects, so those values must come from the import.
    std::string Bundle(const std::string& name, const std::vector<std::string>& presets) const
    {
        std::vector<PresetData> contents;
        for (const std::string& preset : presets)
            contents.push_back(
                TestSupport::PresetsRootBuilder::MakePreset(preset, "Imported", false));
        const fs::path path = mFiles.Path() / name;
        if (!JuceKestavoLib::Export(path, contents, nullptr).success)
            throw std::runtime_error("bundle not written");
        return path.string();
    }

    fs::path PresetsRoot() const { return mLibrary.mCatalogue.PresetsRoot(); }

    TestSupport::TempFolder mFiles;
    // Initialised from mFiles, so it has to stay declared after it.
    fs::path mExportFolder = mFiles.Path() / "exports";
    SoundDesignLibrary mLibrary{BankLibrary()};
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
    SoundDesignerWindow* mWindow = nullptr;
    TestSupport::ScriptedFileChooser mChooser;
    std::vector<std::vector<std::string>> mMenus;
    int mMenuAnswer = 0;
    // Atomic because the message thread writes it while the task's thread polls it.
    std::atomic<bool> mHold{false};
};

// Checks position, visibility, texts and colours. The two hidden buttons are checked for their
// bounds as well, because they keep their places in the row.
TEST_F(TabExportTest, TheLayoutShowsTenButtonsAndTwoLabels)
{
    TabExport& tab = Open();
    // The width of 900 gives round numbers: two halves of 450 for the top row and six columns of
    // 150 for the buttons.
    tab.setBounds(0, 0, 900, 640);

    struct Placed
    {
        juce::Component* mComponent;
        juce::Rectangle<int> mBounds;
        bool mVisible;
    };

    // In the row at y 120 the column at x 300 has no entry: the buttons stand at 0, 150 and 450.
    const Placed placed[] = {
        {&tab.GetFolderLabel(), {0, 0, 450, 20}, true},
        {&tab.GetSelectFolderButton(), {450, 0, 450, 20}, true},
        {&tab.GetExportToYamlButton(), {0, 40, 150, 40}, false},
        {&tab.GetExportToInAppButton(), {150, 40, 150, 40}, false},
        {&tab.GetExportToCsvButton(), {300, 40, 150, 40}, true},
        {&tab.GetExportCommentsButton(), {450, 40, 150, 40}, true},
        {&tab.GetExportArtistsButton(), {600, 40, 150, 40}, true},
        {&tab.GetSpellIssuesButton(), {750, 40, 150, 40}, true},
        {&tab.GetImportAsDefaultButton(), {0, 120, 150, 40}, true},
        {&tab.GetImportAsFactoryButton(), {150, 120, 150, 40}, true},
        {&tab.GetImportCommentsButton(), {450, 120, 150, 40}, true},
        {&tab.GetCaption(), {0, 170, 450, 20}, true},
        {&tab.GetExportAllParamsButton(), {0, 200, 150, 40}, true},
        {&tab.GetExportDiffButton(), {150, 200, 150, 40}, true},
    };
    int shown = 0;
    for (const Placed& p : placed)
    {
        EXPECT_EQ(p.mComponent->getBounds(), p.mBounds) << p.mComponent->getName();
        EXPECT_EQ(p.mComponent->isVisible(), p.mVisible) << p.mComponent->getName();
        EXPECT_EQ(p.mComponent->getParentComponent(), &tab);
        shown += p.mComponent->isVisible() ? 1 : 0;
    }
    // Fourteen entries less the two hidden ones leave 12, which are ten buttons and two labels.
    EXPECT_EQ(shown, 12);
    // Counts hidden children too, so a component added to the tab without an entry in the table
    // makes this fail.
    EXPECT_EQ(tab.getNumChildComponents(), 14);

    EXPECT_EQ(tab.GetExportAllParamsButton().getButtonText(), "Export all params\nto .CSV");
    EXPECT_EQ(tab.GetExportDiffButton().getButtonText(), "Export diff between\npresets to .CSV");
    EXPECT_EQ(tab.GetCaption().getText(), "Actions on presets selected in the result list:");
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(),
              "Export Folder: " + mExportFolder.string());
    EXPECT_EQ(tab.GetFolderLabel().getJustificationType(), juce::Justification::centred);
    juce::TextButton& button = tab.GetImportCommentsButton();
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId).getARGB(),
              TabExport::kButtonColour);
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId).getARGB(), 0xFFFFFFFFu);
    // getLookAndFeel falls back to the parents' one when a component has none of its own, so this
    // checks the look that is in effect, wherever it was set.
    EXPECT_NE(
        dynamic_cast<JuceKestavoLib::SoundDesignManager::SDLookAndFeel*>(&button.getLookAndFeel()),
        nullptr);

    // The tab's own colour fills it.
    const juce::Image picture = tab.createComponentSnapshot({300, 300, 10, 10});
    // The snapshot starts at (300, 300), so its pixel (5, 5) is the tab's (305, 305). That is
    // below the last row of buttons, which ends at y 240, so the bare background is what shows.
    EXPECT_EQ(picture.getPixelAt(5, 5).getARGB(), TabExport::kBackground);
}

TEST_F(TabExportTest, EachUpperExportButtonWritesItsFile)
{
    TabExport& tab = Open();
    // The chosen pack supplies the start of three file names, as in "Alpha_COMMENTS.csv". The
    // spelling report has a fixed name.
    ASSERT_TRUE(TheController().SelectPack("Alpha"));

    const struct
    {
        juce::TextButton* mButton;
        const char* mFile;
    } steps[] = {{&tab.GetExportToCsvButton(), "Alpha.csv"},
                 {&tab.GetExportCommentsButton(), "Alpha_COMMENTS.csv"},
                 {&tab.GetExportArtistsButton(), "Alpha_ARTISTS.csv"},
                 {&tab.GetSpellIssuesButton(), "preset_spell_issues.txt"}};

    for (const auto& step : steps)
    {
        Click(*step.mButton);
        // The result is left unchecked here because the EXPECT below judges the file and names it
        // on failure.
        SoundDesignLibrary::WaitFor([&] { return fs::exists(mExportFolder / step.mFile); });
        // Each step must finish before the next click, since the controller refuses a second task
        // while one is running.
        ASSERT_TRUE(WaitForTask());
        EXPECT_TRUE(fs::is_regular_file(mExportFolder / step.mFile)) << step.mFile;
    }
    EXPECT_TRUE(mChooser.Requests().empty()) << "the table exports ask for nothing";
    const std::string table = TestSupport::TempFolder::Read(mExportFolder / "Alpha.csv");
    EXPECT_NE(table.find("Soft Pad"), std::string::npos);
    EXPECT_NE(table.find("Warm Pad"), std::string::npos);
}

TEST_F(TabExportTest, ImportCommentsAppliesTheChosenFile)
{
    TabExport& tab = Open();
    // Spaces, quotes and a two-byte UTF-8 character show that the path reaches the import
    // unchanged.
    const fs::path comments = mFiles.Path() / "my comments \"new\" \xC3\xA9.csv";
    // One line is the preset's path below the presets root, a semicolon and the new comment. The
    // stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the click.
    std::ofstream(comments, std::ios::binary) << "Veltrane V2/User/Alpha/Soft Pad;Brand new\n";
    // fromUTF8 is needed because juce::String's plain char constructor expects ASCII.
    mChooser.Answer({juce::File(juce::String::fromUTF8(comments.string().c_str()))});

    Click(tab.GetImportCommentsButton());
    ASSERT_TRUE(WaitForTask());

    ASSERT_EQ(mChooser.Requests().size(), 1u);
    const Request& request = mChooser.Requests()[0];
    EXPECT_EQ(request.title, "Choose the comments file...");
    EXPECT_EQ(request.filter, "*");
    EXPECT_EQ(request.start, juce::File::getCurrentWorkingDirectory());
    EXPECT_TRUE(request.flags & juce::FileBrowserComponent::openMode);
    EXPECT_TRUE(request.flags & juce::FileBrowserComponent::canSelectFiles);
    EXPECT_EQ(TheController().GetImportFile(), comments.string()) << "the path as it was chosen";
    PresetData written;
    // Reads the preset back from disk, so the comment must have been saved and not just changed in
    // memory.
    ASSERT_TRUE(PresetData::ReadPresetFile(PresetsRoot() / "Veltrane V2/User/Alpha/Soft Pad",
                                           written, PresetData::eRead_None));
    EXPECT_EQ(written.id.comment, "Brand new");
}

TEST_F(TabExportTest, AClickWhileATaskRunsStillAsksThenReportsTheBusyTask)
{
    TabExport& tab = Open();
    const fs::path comments = mFiles.Path() / "comments.csv";
    std::ofstream(comments, std::ios::binary) << "Veltrane V2/User/Alpha/Soft Pad;Busy\n";
    StartLongTask();
    mChooser.Answer({juce::File(comments.string())});

    // Click returns once the handler has run and does not wait for tasks, so the status is read
    // while the long task is still holding the controller.
    Click(tab.GetImportCommentsButton());
    EXPECT_EQ(mChooser.Requests().size(), 1u) << "the dialog opened";
    EXPECT_EQ(TheController().GetStatus().mKind, Controller::kWarning);
    EXPECT_EQ(TheController().GetStatus().mMessage, "A task is running. Wait or cancel it");
    Release();
    PresetData unchanged;
    ASSERT_TRUE(PresetData::ReadPresetFile(PresetsRoot() / "Veltrane V2/User/Alpha/Soft Pad",
                                           unchanged, PresetData::eRead_None));
    // Checked after Release, which shows that the refused import was not queued to run once the
    // controller became free.
    EXPECT_NE(unchanged.id.comment, "Busy");
}

TEST_F(TabExportTest, ImportAsFactoryAsksTheBankThenTheFile)
{
    TabExport& tab = Open();
    const std::string bundle = Bundle("bank.vtb", {"First", "Second"});

    // A dismissed menu asks for no file.
    mMenuAnswer = 0;
    Click(tab.GetImportAsFactoryButton());
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0], (std::vector<std::string>{"1 Factory", "2 Dezoviv Ezirizi"}));
    EXPECT_TRUE(mChooser.Requests().empty());

    // A bank, then a cancelled dialog: nothing is chosen or started.
    mMenuAnswer = 2;
    mChooser.AnswerCancel();
    // The bank picked in the menu is kept back until a file has been chosen too, so cancelling the
    // dialog leaves GetImportBank empty.
    Click(tab.GetImportAsFactoryButton());
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    EXPECT_EQ(mChooser.Requests()[0].title, "Choose an exported file...");
    EXPECT_TRUE(TheController().GetImportBank().empty());
    EXPECT_EQ(TheController().GetTaskState(), Controller::kIdle);

    mChooser.Answer({juce::File(bundle)});
    Click(tab.GetImportAsFactoryButton());
    // The bank and file are set during the click itself, so they can be checked before the task is
    // waited for.
    EXPECT_EQ(TheController().GetImportBank(), "Dezoviv Ezirizi");
    EXPECT_EQ(TheController().GetImportFile(), bundle);
    ASSERT_TRUE(WaitForTask());
    EXPECT_EQ(TheController().GetStatus().mMessage, "Successfully imported as Factory");
    for (const char* name : {"First", "Second"})
    {
        PresetData written;
        // The bank's name becomes the folder below Factory, and each preset in the bundle becomes
        // a file with its own name.
        ASSERT_TRUE(
            PresetData::ReadPresetFile(PresetsRoot() / "Veltrane V2/Factory/Dezoviv Ezirizi" / name,
                                       written, PresetData::eRead_None))
            << name;
        EXPECT_EQ(written.id.pack, "Dezoviv Ezirizi");
        EXPECT_TRUE(written.id.isFactory);
    }
}

TEST_F(TabExportTest, AnEffectProductOffersItsOwnFactoryBanks)
{
    // Copies the built-in rows in id order, so a row's index equals its id and the instrument's
    // row can be addressed by kInstrumentId.
    std::vector<JuceKestavoLib::ProductRow> rows;
    for (std::uint32_t id = 0; id < JuceKestavoLib::ProductTable::kRowCount; ++id)
        rows.push_back(*JuceKestavoLib::ProductTable::Builtin().Find(id));
    rows[Controller::kInstrumentId].category = JuceKestavoLib::ProductTable::kEffectCategory;
    const JuceKestavoLib::ProductTable table(
        rows, JuceKestavoLib::ProductTable::Builtin().GetShortNames());
    // Must be in place before the menu is built and refers to a table that has to outlive it;
    // locals are destroyed in reverse order, so declaring the table first ensures that.
    const JuceKestavoLib::ProductTable::ScopedOverride effect(table);

    TabExport& tab = Open();
    // mMenuAnswer is still 0, so the menu is recorded and dismissed, and no file dialog follows.
    Click(tab.GetImportAsFactoryButton());
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0],
              (std::vector<std::string>{"1 Factory", "2 Mono", "3 Stereo", "4 MonoToStereo"}));
}

TEST_F(TabExportTest, ImportsOfAFifoAreRefusedWithoutBlocking)
{
    TabExport& tab = Open();
    const fs::path fifo = mFiles.Path() / "pipe.vtb";
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. An import that simply opened the path would hang its task.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Item 1, "Factory", takes the factory import past its menu to the file dialog. The other two
    // imports do not depend on this answer.
    mMenuAnswer = 1;

    const struct
    {
        juce::TextButton* mButton;
        const char* mTitle;
    } imports[] = {{&tab.GetImportAsDefaultButton(), "Choose a exported file..."},
                   {&tab.GetImportAsFactoryButton(), "Choose an exported file..."},
                   {&tab.GetImportCommentsButton(), "Choose the comments file..."}};

    for (const auto& import : imports)
    {
        mChooser.Answer({juce::File(fifo.string())});
        Click(*import.mButton);
        EXPECT_EQ(mChooser.Requests().back().title, import.mTitle);
        EXPECT_TRUE(mChooser.Requests().back().flags & juce::FileBrowserComponent::openMode);
        // This is the check for blocking: a task stuck on the FIFO would not become idle, and the
        // wait would fail.
        ASSERT_TRUE(WaitForTask()) << import.mTitle;
        EXPECT_EQ(TheController().GetStatus().mKind, Controller::kError) << import.mTitle;
    }
    EXPECT_EQ(mChooser.Requests().size(), 3u);
}

TEST_F(TabExportTest, SelectFolderStoresTheFolderForTheNextExports)
{
    TabExport& tab = Open();
    const fs::path chosen = mFiles.Path() / "new \"folder\" \xC3\xA9";
    fs::create_directories(chosen);
    mChooser.AnswerCancel();
    Click(tab.GetSelectFolderButton());
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(),
              "Export Folder: " + mExportFolder.string())
        << "a cancelled dialog changes nothing";

    mChooser.Answer({juce::File(juce::String::fromUTF8(chosen.string().c_str()))});
    Click(tab.GetSelectFolderButton());
    // The cancelled dialog was recorded as well, so the one that was answered is request 1.
    ASSERT_EQ(mChooser.Requests().size(), 2u);
    const Request& request = mChooser.Requests()[1];
    EXPECT_EQ(request.title, "Choose a directory...");
    EXPECT_TRUE(request.flags & juce::FileBrowserComponent::canSelectDirectories);
    // The label starts with "Export Folder: " when the tab opens and with "Export path: " once a
    // folder has been chosen.
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(), "Export path: " + chosen.string());
    EXPECT_EQ(mLibrary.mManager.GetSlotValue(Controller::kExportFolderSetting, 0), chosen.string());
    EXPECT_EQ(TheController().GetStatus().mKind, Controller::kSuccess);
    EXPECT_EQ(TheController().GetStatus().mMessage, "New path : " + chosen.string());
    // The controller's status is set by now, but the bar's label follows through the message loop,
    // so the test pumps until it catches up.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&]
        {
            return mWindow->GetInfoBar()->GetLabel().getText().toStdString() ==
                   "New path : " + chosen.string();
        }));

    // The next comparisons propose their files there.
    Click(tab.GetExportAllParamsButton());
    // No answers are queued for these two dialogs, so both end as cancelled. They become requests
    // 2 and 3, after the two folder dialogs.
    Click(tab.GetExportDiffButton());
    ASSERT_EQ(mChooser.Requests().size(), 4u);
    for (const auto& [index, name] : {std::pair<int, const char*>{2, "presets.csv"},
                                      std::pair<int, const char*>{3, "presets_diff.csv"}})
    {
        const Request& save = mChooser.Requests()[static_cast<std::size_t>(index)];
        EXPECT_EQ(save.title, "Export params to...");
        EXPECT_EQ(save.filter, "*.csv");
        EXPECT_EQ(save.start.getFullPathName().toStdString(), (chosen / name).string());
        EXPECT_TRUE(save.flags & juce::FileBrowserComponent::saveMode);
        EXPECT_TRUE(save.flags & juce::FileBrowserComponent::warnAboutOverwriting);
    }
    EXPECT_EQ(TheController().GetTaskState(), Controller::kIdle) << "both were cancelled";

    // A chosen folder that has gone is handed on as it is: the export says it failed.
    fs::remove(chosen);
    ASSERT_TRUE(TheController().SelectPack("Alpha"));
    Click(tab.GetExportToCsvButton());
    ASSERT_TRUE(WaitForTask());
    EXPECT_EQ(TheController().GetStatus().mKind, Controller::kError);
    EXPECT_EQ(TheController().GetStatus().mMessage, "Error when trying to open file");
    // The failed export must not bring the missing folder back.
    EXPECT_FALSE(fs::exists(chosen));
}

TEST_F(TabExportTest, WithoutAStoredFolderTheComparisonIsProposedOnTheDesktop)
{
    const fs::path config = mFiles.Path() / "config";
    const fs::path desktop = mFiles.Path() / "My Desktop";
    fs::create_directories(config);
    fs::create_directories(desktop);
    // user-dirs.dirs is where XDG desktops record the user's folders, and XDG_CONFIG_HOME tells
    // where to look for it. Pointing both into the temporary tree keeps the real desktop out of
    // the test.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << desktop.string() << "\"\n";
    TestSupport::ScopedEnvironment environment("XDG_CONFIG_HOME", config.string());
    // Drops the folder stored by the constructor. It has to happen before Open, because the label
    // shows the folder as soon as the tab exists.
    mLibrary.mManager.mSlotValues.clear();

    TabExport& tab = Open();
    EXPECT_EQ(tab.GetFolderLabel().getText().toStdString(), "Export Folder: " + desktop.string());
    Click(tab.GetExportAllParamsButton());
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    EXPECT_EQ(mChooser.Requests()[0].start.getFullPathName().toStdString(),
              (desktop / "presets.csv").string());
}

TEST_F(TabExportTest, ExportDiffWritesTheComparisonOfTheSelection)
{
    TabExport& tab = Open();
    TestSupport::RecordingBrowserView view;
    // The view is a local of this test; the fixture's destructor takes the pointer away again
    // before the toolbar is torn down.
    mLibrary.mBrowser->mBrowserView = &view;
    auto& rows = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows;
    // Emptied so that the selected indices 0 and 1 below mean exactly the two rows added here.
    rows.clear();
    for (const char* name : {"Soft Pad", "Warm Pad"})
    {
        JuceKestavoLib::PresetResultRow row;
        row.path = (PresetsRoot() / "Veltrane V2/User/Alpha" / name).string();
        rows.push_back(row);
    }
    view.mSelectedRows = {0, 1};
    const fs::path target = mFiles.Path() / "diff.csv";
    mChooser.Answer({juce::File(target.string())});

    Click(tab.GetExportDiffButton());
    ASSERT_TRUE(WaitForTask());
    EXPECT_EQ(TheController().GetStatus().mMessage, "Export done");
    // The two fixture presets differ in their names alone, which are no row.
    EXPECT_EQ(TestSupport::TempFolder::Read(target), "Preset,\"Soft Pad\",\"Warm Pad\"\n"
                                                     "\nInfo\n"
                                                     "\nMetadata\n"
                                                     "\nModified Parameters\n"
                                                     "\nAdded Parameters\n"
                                                     "\nModified Data Parameters\n"
                                                     "\nAdded Data Parameters\n");
}

TEST_F(TabExportTest, AFolderChosenWhileAnExportRunsLeavesThatExportsFolder)
{
    TabExport& tab = Open();
    ASSERT_TRUE(TheController().SelectPack("Alpha"));
    const fs::path other = mFiles.Path() / "other";
    fs::create_directories(other);
    mChooser.Answer({juce::File(other.string())});
    // Right after the export read its folder, and before it wrote anything, the user chooses
    // another one: the click is posted while the task holds the message-manager lock, before
    // the export asks for the lock again, so the message thread handles it first.
    std::atomic<bool> chose{false};
    mLibrary.mManager.mAfterSlotRead = [&]
    {
        // The hook runs on whichever thread reads a slot. Reads on the message thread are passed
        // over, so the first one from the task triggers the click, and the flag keeps later reads
        // from posting another.
        if (chose.load() || juce::MessageManager::existsAndIsCurrentThread())
            return;
        chose = true;
        tab.GetSelectFolderButton().triggerClick();
    };

    Click(tab.GetExportToCsvButton());
    ASSERT_TRUE(WaitForTask());
    // Shows that the hook really fired; without it the file checks below would pass even if no
    // folder had been chosen during the export.
    EXPECT_TRUE(chose);
    EXPECT_TRUE(fs::is_regular_file(mExportFolder / "Alpha.csv"));
    EXPECT_FALSE(fs::exists(other / "Alpha.csv"));
    // The new folder is stored all the same, so it applies from the next export on.
    EXPECT_EQ(mLibrary.mManager.GetSlotValue(Controller::kExportFolderSetting, 0), other.string());
}

TEST_F(TabExportTest, ADialogAnsweredAfterTheWindowClosedIsDropped)
{
    TabExport& tab = Open();
    const fs::path chosen = mFiles.Path() / "late";
    fs::create_directories(chosen);
    // Replaces the runner installed by Open with one that destroys the window, and the tab with
    // it, before it returns its answer.
    tab.SetFileChooserRunner(
        [this, chosen](const Request&)
        {
            // The window goes while its dialog is open.
            mToolbar->mSoundDesignWindow.reset();
            // Returns a real folder, not a cancel, so an unchanged setting at the end shows that
            // the answer was dropped.
            return juce::Array<juce::File>{juce::File(chosen.string())};
        });
    // Uses triggerClick directly because Click would touch the button again after the window had
    // destroyed it. From here on the tab reference is not used either; the checks go through the
    // toolbar and the library.
    tab.GetSelectFolderButton().triggerClick();
    ASSERT_TRUE(
        SoundDesignLibrary::WaitFor([&] { return mToolbar->mSoundDesignWindow == nullptr; }));
    EXPECT_EQ(mLibrary.mManager.GetSlotValue(Controller::kExportFolderSetting, 0),
              mExportFolder.string());
}
} // namespace
} // namespace Kestavo::SoundDesignTest
