/*
 * Checks the settings and preset info menus of the browser toolbar by building a page, putting the
 * preset manager, model or toolbar into some state, and reading the menu back as a flat list of
 * slash-separated paths. Tests that act on an entry pass its path to OpenSettings or
 * OpenPresetInfo and then look at recorded signals, stored tags, written files, opened windows or
 * a running rebuild timer. Menu content is worked out anew at each opening, so a state change is
 * followed by another opening before it is checked. Several tests lend the page a local view,
 * provider or base view and take it back before the local ends.
 */
#include "Preset/PresetFolders.h"
#include "RecordingBrowserViews.h"
#include "Resources.h"
#include "ToolbarPageTestSupport.h"
#include "rootview/BaseView.h"
#include "rootview/ProductInformation.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>

namespace Kestavo::ToolbarTest
{
namespace
{
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using TestSupport::SignalRecorder;

/** The top level of a menu: its entries without the submenus' contents. */
Texts TopLevel(const std::vector<ReadEntry>& entries)
{
    // A submenu's own entry has no slash and stays, while its contents are dropped: "Export" is
    // kept, "Export/Export Bank/Leads" is not. Separators appear as "---" and are kept too, so
    // order and grouping are compared as well.
    Texts top;
    for (const ReadEntry& entry : entries)
        if (entry.mPath.find('/') == std::string::npos)
            top.push_back(entry.mPath);
    return top;
}

/** A developer mode file in the per-user data root, removed again at the end. */
class ScopedModeFile
{
public:
    // The word is the front part of the file name: "debug" gives Kestavo/debugmode.txt under the
    // data root. The menu shows the matching entry while the file exists, whatever it contains.
    explicit ScopedModeFile(const std::string& word)
    {
        const char* root = std::getenv("VELTRANE_DATA_ROOT");
        mPath = fs::path(root != nullptr ? root : "") / "Kestavo" / (word + "mode.txt");
        // An output stream creates the file but not its folders, so they must exist first.
        fs::create_directories(mPath.parent_path());
        // The temporary stream creates an empty file and closes it at the end of this statement,
        // so nothing holds it open when the destructor removes it.
        std::ofstream{mPath};
    }

    ~ScopedModeFile()
    {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test run.
        std::error_code error;
        fs::remove(mPath, error);
    }

private:
    fs::path mPath;
};

// Product information that answers for a single item. The JSON is a public field so that a test
// can change the links between two clicks without attaching another provider.
class LinksInformation : public JuceKestavoLib::DeclarativeUI::IProductInformationProvider
{
public:
    std::string GetJsonInfo(int32_t itemId) const override
    {
        return itemId == kLinksItem ? mJson : std::string();
    }

    // A valid object without keys, so a link entry chosen before the test sets anything finds no
    // address.
    std::string mJson = "{}";
};

// Adds nothing to the base fixture; it gives the tests here a suite name of their own.
class ToolbarMenusTest : public ToolbarPageTest
{
};

// Runs a table of toolbar attributes, standalone flag and host kind against the expected top
// level. The opening preset entry is missing when standalone and for host kind 7; the zoom
// shortcuts show when standalone and for host kind 1. The two rules are independent, which is why
// the table holds both host kinds.
TEST_F(ToolbarMenusTest, TheSettingsMenuFollowsSaveStandaloneAndTheHost)
{
    struct Case
    {
        const char* mAttributes;
        bool mStandalone;
        int32_t mHostKind;
        Texts mTop;
        // The full path expected for zooming out, shortcut included if there is one. The zoom in
        // text is derived from it below.
        const char* mZoomOut;
    };

    // These entries go as one block, closing separator included: with enable-save="0" the menu
    // starts directly at "Resize Window".
    const Texts saving = {
        "Save Preset", "Save Preset As...", "Save as Opening Preset", "Import...", "Export", "---"};
    const Texts rest = {"Resize Window", "---", "Help", "About"};
    const auto join = [](Texts a, const Texts& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Texts withoutOpening = saving;
    // Index 2 is "Save as Opening Preset"; the order of the list above matters here.
    withoutOpening.erase(withoutOpening.begin() + 2);
    const std::vector<Case> cases = {
        {"", false, 0, join(saving, rest), "Resize Window/Zoom Out"},
        {R"(enable-save="0")", false, 0, rest, "Resize Window/Zoom Out"},
        {"", true, 0, join(withoutOpening, rest), "Resize Window/Zoom Out (Ctrl -)"},
        {"", false, 1, join(saving, rest), "Resize Window/Zoom Out (Ctrl -)"},
        {"", false, 7, join(withoutOpening, rest), "Resize Window/Zoom Out"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.mAttributes) + " " + std::to_string(test.mStandalone) + " " +
                     std::to_string(test.mHostKind));
        // The attributes are part of the page being built, so each case needs a fresh page; the
        // flag and the host kind are plain members set afterwards, before the menu opens.
        BuildPage(test.mAttributes);
        MakeCurrent("Pad 1");
        mToolbar->mStandalone = test.mStandalone;
        mToolbar->mHostKind = test.mHostKind;
        const std::vector<ReadEntry> menu = OpenSettings();
        EXPECT_EQ(TopLevel(menu), test.mTop);
        EXPECT_TRUE(Has(menu, test.mZoomOut));
        // Both zoom entries carry their shortcut or neither does, so one "Ctrl" in the expected
        // zoom out text decides the other.
        const std::string zoomIn = std::string(test.mZoomOut).find("Ctrl") != std::string::npos
                                       ? "Resize Window/Zoom In (Ctrl +)"
                                       : "Resize Window/Zoom In";
        EXPECT_TRUE(Has(menu, zoomIn));
        // No template ships: no "New Preset"; one theme: no "Theme".
        EXPECT_FALSE(Has(menu, "New Preset"));
        EXPECT_FALSE(Has(menu, "Theme"));
    }
}

// Follows the save and export entries through three states: a user preset that is current, two
// rows selected, and a factory preset with sound-design mode off and then on.
TEST_F(ToolbarMenusTest, SaveEntriesFollowTheSelectionAndTheSoundDesignMode)
{
    BuildPage();
    MakeCurrent("Pad 1");
    std::vector<ReadEntry> menu = OpenSettings();
    EXPECT_TRUE(Find(menu, "Save Preset")->mEnabled);
    EXPECT_TRUE(Find(menu, "Save Preset As...")->mEnabled);
    EXPECT_TRUE(Find(menu, "Save as Opening Preset")->mEnabled);
    EXPECT_THAT(Paths(menu), ::testing::IsSupersetOf(
                                 {"Export/Export Bank/Leads", "Export/Export Bank/Strings"}));
    EXPECT_FALSE(Has(menu, "Export/Export Bank/Orchestra"));

    TestSupport::RecordingBrowserView view;
    // With more than one row selected there is no single preset to save under a new name or as the
    // opening one, so both entries stay in the menu but are disabled.
    view.mSelectedRows = {0, 1};
    mPage.Controller().mBrowserView = &view;
    menu = OpenSettings();
    EXPECT_FALSE(Find(menu, "Save Preset As...")->mEnabled);
    EXPECT_FALSE(Find(menu, "Save as Opening Preset")->mEnabled);
    // The controller holds only a pointer to the local view. Clearing it also returns the menu to
    // following the current preset for the steps below.
    mPage.Controller().mBrowserView = nullptr;

    // A factory preset cannot be saved in place, except in sound-design mode.
    MakeCurrent("Violin");
    EXPECT_FALSE(Find(OpenSettings(), "Save Preset")->mEnabled);
    mPage.Manager().SetSoundDesignMode(true);
    menu = OpenSettings();
    ASSERT_TRUE(Has(menu, "Save (SD)"));
    EXPECT_TRUE(Find(menu, "Save (SD)")->mEnabled);
    EXPECT_FALSE(Has(menu, "Save Preset"));
    // Factory banks join the bank export in sound-design mode.
    EXPECT_TRUE(Has(menu, "Export/Export Bank/Orchestra"));

    SignalRecorder signals;
    // Names in the second list are signals with an argument, which the recorder appends: the
    // expected text is "Save(1)", not "Save".
    signals.Connect(*mToolbar, {}, {"Save"});
    OpenSettings("Save (SD)");
    EXPECT_EQ(signals.mFired, Texts{"Save(1)"});
}

TEST_F(ToolbarMenusTest, ZoomAboutAndTutorialsEmitTheirSignals)
{
    BuildPage();
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"ZoomIn", "ZoomOut", "OpenAbout"}, {});
    OpenSettings("Resize Window/Zoom In");
    OpenSettings("Resize Window/Zoom Out");
    OpenSettings("About");
    EXPECT_EQ(signals.mFired, (Texts{"ZoomIn", "ZoomOut", "OpenAbout"}));
    // "Tutorials" waits for a connection that answers it.
    EXPECT_FALSE(Has(OpenSettings(), "Tutorials"));
    // Drops the three signals recorded above so that the next comparison sees only the new one.
    signals.mFired.clear();
    signals.Connect(*mToolbar, {"TutoClicked"}, {});
    OpenSettings("Tutorials");
    EXPECT_EQ(signals.mFired, Texts{"TutoClicked"});
    // The audio settings entry follows its slot.
    TestSupport::SlotOf<void(int32_t)>(*mToolbar, "SetAudioSettingsEnabled")(1);
    signals.Connect(*mToolbar, {"OpenAudioSettings"}, {});
    signals.mFired.clear();
    OpenSettings("Audio Midi Settings");
    EXPECT_EQ(signals.mFired, Texts{"OpenAudioSettings"});
}

// The menu is opened once by a click and once through the slot, and the chooser counts both.
TEST_F(ToolbarMenusTest, TheSettingsButtonAndItsSlotOpenTheMenuToggledOnWhileItShows)
{
    BuildPage();
    auto& button = mPage.Get<JuceKestavoLib::Button>("Toolbar_Settings_Button");
    EXPECT_TRUE(button.isVisible());
    bool toggledWhileShown = false;
    int opened = 0;
    // Stands in for showing the menu. The toggle state has to be read in here, because the button
    // is already off again once the click returns. The result 0 is JUCE's value for a menu
    // dismissed without a choice.
    mToolbar->mMenuChooser = [&](const juce::PopupMenu&)
    {
        ++opened;
        toggledWhileShown = button.GetToggleState();
        return 0;
    };
    SaveTest::Click(button);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(toggledWhileShown);
    EXPECT_FALSE(button.GetToggleState());
    TestSupport::SlotOf<void()>(*mToolbar, "OpenSettingsMenu")();
    EXPECT_EQ(opened, 2);
}

TEST_F(ToolbarMenusTest, HelpLinksOpenOnlyHttpAddressesOfTheProductInformation)
{
    BuildPage();
    std::vector<std::string> opened;
    // Collects the addresses instead of handing them to the system, and reports success.
    mToolbar->mUrlOpener = [&opened](const std::string& url)
    {
        opened.push_back(url);
        return true;
    };
    LinksInformation information;
    mPage.Builder().SetInformationProvider(&information);
    OpenSettings("Help/User Manual");
    EXPECT_TRUE(opened.empty()) << "no ResourcesUrl: nothing";
    information.mJson =
        R"({"ResourcesUrl": "https://example.org/manual", "FAQUrl": "file:///etc/passwd"})";
    OpenSettings("Help/User Manual");
    // The FAQ address has the file scheme, so it must not reach the opener; the list below still
    // holds just the manual's https address.
    OpenSettings("Help/FAQ");
    EXPECT_EQ(opened, Texts{"https://example.org/manual"});
    // The builder keeps a pointer to the local provider, so it is detached before the provider is
    // destroyed.
    mPage.Builder().SetInformationProvider(nullptr);
}

// Switches each condition on and off in turn and compares the complete set of developer entries,
// so an entry that shows up under the wrong condition fails the test too.
TEST_F(ToolbarMenusTest, DeveloperEntriesFollowTheMarkersAndTheModes)
{
    BuildPage();
    JuceKestavoLib::BasicPresetManager& manager = mPage.Manager();
    // Opens the menu afresh on each call and keeps only the developer entries, in menu order. The
    // comparison is exact, and four of the five names end in a space...
    const auto developer = [this]
    {
        Texts found;
        for (const std::string& path : Paths(OpenSettings()))
            if (path == "Sound Designer Mode " || path == "Open Sound Design Window " ||
                path == "Open Tuto Editor Window " || path == "NKS2 Viewer " ||
                path == "Open Debug Window ")
                found.push_back(path);
        return found;
    };
    EXPECT_TRUE(developer().empty());
    manager.mSoundDesignMarker = true;
    EXPECT_EQ(developer(), Texts{"Sound Designer Mode "});
    // The marker only offers the entry; the mode itself is still off, so there is no tick until
    // the entry has been picked.
    EXPECT_FALSE(Find(OpenSettings(), "Sound Designer Mode ")->mTicked);
    OpenSettings("Sound Designer Mode ");
    EXPECT_TRUE(manager.IsSoundDesignMode());
    EXPECT_TRUE(Find(OpenSettings(), "Sound Designer Mode ")->mTicked);
    EXPECT_EQ(developer(), (Texts{"Sound Designer Mode ", "Open Sound Design Window "}));
    manager.SetSoundDesignMode(false);
    manager.mSoundDesignMarker = false;
    manager.mValidatorMode = true;
    // Validator mode alone offers the sound design window but not the entry that switches the
    // mode.
    EXPECT_EQ(developer(), Texts{"Open Sound Design Window "});
    manager.mValidatorMode = false;
    {
        ScopedModeFile tutorials("tutoeditor");
        ScopedModeFile nks("nks2");
        ScopedModeFile debug("debug");
        EXPECT_EQ(developer(),
                  (Texts{"Open Tuto Editor Window ", "NKS2 Viewer ", "Open Debug Window "}));
    }
    EXPECT_TRUE(developer().empty());
}

// Picking the mode entry must start the rebuild timer and not rebuild at once, while the menu's
// own choice is still being handled.
TEST_F(ToolbarMenusTest, TheSoundDesignerToggleRebuildsTheGuiLater)
{
    BuildPage();
    mPage.Manager().mSoundDesignMarker = true;
    JuceKestavoLib::DeclarativeUI::BaseView view(&mPage.Builder(), nullptr, true);
    mPage.Builder().SetBaseView(&view);
    OpenSettings("Sound Designer Mode ");
    EXPECT_TRUE(view.GetRebuildHelper().isTimerRunning());
    EXPECT_EQ(view.GetRebuildHelper().getTimerInterval(),
              JuceKestavoLib::DeclarativeUI::BaseView::kRebuildDelayMs);
    // Stopped before the view is detached, so no rebuild fires on a view that is about to be
    // destroyed.
    view.GetRebuildHelper().stopTimer();
    mPage.Builder().SetBaseView(nullptr);
}

// Tags are toggled for a selection of two presets and checked in three places: the menu tick, the
// tag names the model reads for each path, and the rows in the catalogue.
TEST_F(ToolbarMenusTest, ThePresetInfoMenuTagsTheSelectionOrTheCurrentPreset)
{
    BuildPage();
    MakeCurrent("Pad 1");
    std::vector<ReadEntry> menu = OpenPresetInfo();
    const auto tags = mPage.Model().GetTags(false);
    ASSERT_FALSE(tags.empty());
    const std::string tag = tags.front().displayName;
    ASSERT_TRUE(Has(menu, tag));
    EXPECT_FALSE(Find(menu, tag)->mTicked);
    EXPECT_TRUE(Find(menu, tag)->mHasImage);
    EXPECT_TRUE(Has(menu, "Delete Preset"));
    // Without playlists the submenu holds only the new playlist entry.
    Texts playlistEntries;
    for (const std::string& path : Paths(menu))
        if (path.rfind("Add To Playlist/", 0) == 0)
            playlistEntries.push_back(path);
    EXPECT_EQ(playlistEntries, Texts{"Add To Playlist/+ New Playlist"});

    // Two selected rows: the tag goes to both presets, in their tag file and rows.
    TestSupport::RecordingBrowserView view;
    const int32_t first = mPage.RowOf("Pad 1");
    const int32_t second = mPage.RowOf("Lead 1");
    view.mSelectedRows = {first, second};
    mPage.Controller().mBrowserView = &view;
    const std::vector<std::string> both = {
        mPage.Model().mResultRows[static_cast<size_t>(first)].path,
        mPage.Model().mResultRows[static_cast<size_t>(second)].path};
    // The current preset is "Pad 1", yet both paths come back: a selection takes precedence over
    // the current preset passed in.
    EXPECT_EQ(mToolbar->SelectedPresetPaths(mPage.Manager().GetCurrentPreset()->id), both);
    OpenPresetInfo(tag);
    // The menu lists a tag by its display name, while the model stores and looks it up by its
    // name.
    const std::string tagName = tags.front().name;
    for (const std::string& path : both)
        EXPECT_EQ(mPage.Model().GetPresetTagNames(path), Texts{tagName}) << path;
    const std::string tagKey = mPage.Model().GetTagKey(tagName);
    EXPECT_EQ(
        mPage.Catalogue().Scalar("SELECT COUNT(*) FROM Preset_Tags_V2 WHERE tag_key = " + tagKey),
        "2");
    // Ticked while one of them carries it; picking it again removes it from both.
    menu = OpenPresetInfo(tag);
    EXPECT_TRUE(Find(menu, tag)->mTicked);
    for (const std::string& path : both)
        EXPECT_TRUE(mPage.Model().GetPresetTagNames(path).empty()) << path;
    mPage.Controller().mBrowserView = nullptr;
}

// A playlist preset gets a shorter menu and its own delete signal; an ordinary user preset and a
// factory preset follow for comparison.
TEST_F(ToolbarMenusTest, APlaylistPresetHasNoTagsNorPlaylistsAndDeletesAsAPlaylistPreset)
{
    BuildPage();
    MakeCurrent("Pad 2");
    // Works on a copy: the flag is changed there and the copy is made current again under the same
    // path, so only the playlist flag differs.
    PresetData preset = *mPage.Manager().GetCurrentPreset();
    preset.id.playlistPreset = 1;
    mPage.Manager().SetCurrentPreset(preset, mPage.Manager().GetCurrentPresetPath(), 0);
    SignalRecorder signals;
    signals.Connect(*mToolbar, {"DeletePreset", "DeletePlaylistPreset"}, {});
    const std::vector<ReadEntry> menu = OpenPresetInfo("Delete Preset");
    EXPECT_EQ(TopLevel(menu), (Texts{"Save Preset", "Save Preset As...", "Delete Preset"}));
    EXPECT_EQ(signals.mFired, Texts{"DeletePlaylistPreset"});

    MakeCurrent("Pad 1");
    signals.mFired.clear();
    OpenPresetInfo("Delete Preset");
    EXPECT_EQ(signals.mFired, Texts{"DeletePreset"});
    // A factory preset outside sound-design mode cannot be deleted.
    MakeCurrent("Violin");
    EXPECT_FALSE(Has(OpenPresetInfo(), "Delete Preset"));
    // "+ New Playlist" asks for one.
    signals.Connect(*mToolbar, {"CreateNewPlaylist"}, {});
    signals.mFired.clear();
    OpenPresetInfo("Add To Playlist/+ New Playlist");
    EXPECT_EQ(signals.mFired, Texts{"CreateNewPlaylist"});
}

// Goes through the confirmation popup three times: cancelled, confirmed, and confirmed while the
// target cannot be written.
TEST_F(ToolbarMenusTest, TheOpeningPresetIsWrittenWithItsPresentValuesAfterAsking)
{
    BuildPage();
    MakeCurrent("Pad 2");
    OpenSettings("Save as Opening Preset");
    ASSERT_TRUE(mMessage->isVisible());
    EXPECT_EQ(Title(), "Default Preset");
    EXPECT_EQ(Message(), "Are you sure you want to change the opening preset?");
    EXPECT_EQ(MessageButtonText(0), "Overwrite");
    EXPECT_EQ(MessageButtonText(1), "Cancel");
    EXPECT_FALSE(MessageButtonShown(2));
    KeepShot("toolbar_opening_preset.png");

    const fs::path path = JuceKestavoLib::GetDefaultPresetPath("");
    // Remembered so that the clean-up at the end removes the folder only if this test brought it
    // into being.
    const bool folderExisted = fs::exists(path.parent_path());
    std::error_code error;
    // Clears the target so that its absence after "Cancel" proves nothing was written. The error
    // code keeps a failure from throwing.
    fs::remove_all(path, error);
    ClickMessageButton(1);
    EXPECT_FALSE(mMessage->isVisible());
    EXPECT_FALSE(fs::exists(path));

    OpenSettings("Save as Opening Preset");
    ClickMessageButton(0);
    EXPECT_FALSE(mMessage->isVisible());
    PresetData written;
    // Read back from disk and compared with the manager's full data, so the parameters saved are
    // the values in force now.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
    const PresetData present = mPage.Manager().GetFullPresetData();
    EXPECT_EQ(written.id.name, "Pad 2");
    EXPECT_EQ(written.id.name, present.id.name);
    EXPECT_EQ(written.parameters, present.parameters);

    // A write that fails keeps the popup open and the previous opening preset.
    fs::remove(path);
    // A folder in the file's place makes the write fail, since a folder cannot be opened as a file
    // for writing.
    fs::create_directories(path);
    OpenSettings("Save as Opening Preset");
    ClickMessageButton(0);
    EXPECT_TRUE(mMessage->isVisible());
    // The popup stays open after the failure, so the test closes it itself.
    mMessage->CloseComponent();
    fs::remove_all(path);
    if (!folderExisted)
        fs::remove(path.parent_path(), error);
}

// Covers placement, replacement, closing and ownership of the two tool windows. They differ on
// reopening: the sound design window is replaced by a new one, the tutorial editor is kept.
TEST_F(ToolbarMenusTest, ToolWindowsArePlacedOnTheMainDisplayAndOwnedByTheToolbar)
{
    // The window is centred across the width, (1920 - 720) / 2 = 600, and leaves the same gap
    // above and below, 65 + 910 + 65 = 1040.
    EXPECT_EQ(BrowserToolbarPreset::SoundDesignWindowBounds(1920, 1040),
              juce::Rectangle<int>(600, 65, 720, 910));
    // Three quarters of the width, 1440, centred with 240 on either side. The height is four
    // fifths of 1040, 832, but the top stays at 65 and is not centred.
    EXPECT_EQ(BrowserToolbarPreset::TutorialEditorWindowBounds(1920, 1040),
              juce::Rectangle<int>(240, 65, 1440, 832));

    BuildPage();
    const juce::Rectangle<int> area =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    mToolbar->OpenSoundDesignWindow();
    ASSERT_NE(mToolbar->mSoundDesignWindow, nullptr);
    // A safe pointer turns null when its component is deleted, so it can show that the old window
    // is really gone and not merely no longer referenced by the toolbar.
    juce::Component::SafePointer<juce::Component> first(mToolbar->mSoundDesignWindow.get());
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_EQ(first->getBounds(),
              BrowserToolbarPreset::SoundDesignWindowBounds(area.getWidth(), area.getHeight()));
    EXPECT_TRUE(first->isOnDesktop());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(mToolbar->mSoundDesignWindow->getBackgroundColour(), juce::Colour(0xFFF0F0F0));
    EXPECT_EQ(mToolbar->mSoundDesignWindow->getDesktopWindowStyleFlags() &
                  juce::ComponentPeer::windowHasCloseButton,
              juce::ComponentPeer::windowHasCloseButton);
    // A second one replaces the first.
    mToolbar->OpenSoundDesignWindow();
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(mToolbar->mSoundDesignWindow, nullptr);

    mToolbar->OpenTutorialEditorWindow();
    ASSERT_NE(mToolbar->mTutorialEditorWindow, nullptr);
    JuceKestavoLib::ToolbarToolWindow* tutorial = mToolbar->mTutorialEditorWindow.get();
    EXPECT_EQ(tutorial->getName(), "Tutorial Editor");
    EXPECT_EQ(tutorial->getBounds(),
              BrowserToolbarPreset::TutorialEditorWindowBounds(area.getWidth(), area.getHeight()));
    EXPECT_TRUE(tutorial->isResizable());
    // One tutorial editor at a time.
    mToolbar->OpenTutorialEditorWindow();
    EXPECT_EQ(mToolbar->mTutorialEditorWindow.get(), tutorial);

    // Closing deletes the window and clears the member.
    juce::Component::SafePointer<juce::Component> watched(tutorial);
    tutorial->closeButtonPressed();
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(mToolbar->mTutorialEditorWindow, nullptr);
    // The editor was just closed, so it is opened again to have both windows alive when the
    // toolbar goes.
    mToolbar->OpenTutorialEditorWindow();
    juce::Component::SafePointer<juce::Component> soundDesign(mToolbar->mSoundDesignWindow.get());
    juce::Component::SafePointer<juce::Component> editor(mToolbar->mTutorialEditorWindow.get());
    ASSERT_NE(editor, nullptr);
    // The toolbar takes both with it.
    mPage.Root().DeleteAllSmartChildren();
    EXPECT_EQ(soundDesign, nullptr);
    EXPECT_EQ(editor, nullptr);
}

// Opens the windows through the menu instead of the methods: the first entry needs sound-design
// mode, the second needs its mode file to exist while the menu is being opened.
TEST_F(ToolbarMenusTest, MenuEntriesOpenTheToolWindows)
{
    BuildPage();
    mPage.Manager().SetSoundDesignMode(true);
    OpenSettings("Open Sound Design Window ");
    EXPECT_NE(mToolbar->mSoundDesignWindow, nullptr);
    ScopedModeFile tutorials("tutoeditor");
    OpenSettings("Open Tuto Editor Window ");
    EXPECT_NE(mToolbar->mTutorialEditorWindow, nullptr);
    mToolbar->mSoundDesignWindow->closeButtonPressed();
    EXPECT_EQ(mToolbar->mSoundDesignWindow, nullptr);
}
} // namespace
} // namespace Kestavo::ToolbarTest

namespace Kestavo::ToolbarTest
{
namespace
{
// Picks a theme by its menu text and checks that the skin's key is stored and a delayed rebuild is
// scheduled.
TEST_F(ToolbarMenusTest, AnotherThemeIsStoredAndTheGuiRebuildsLater)
{
    BuildPage();
    EXPECT_FALSE(Has(OpenSettings(), "Theme")) << "no skins: no theme menu";
    TestSupport::TempFolder resources;
    // The file name without its extension is the key, and the display name is the menu text. This
    // skin is shown as "Dark Night" but stored as "dark"; the next one has no display name and is
    // listed by its key, "light".
    resources.Write("gui_xml/skins/dark.xml",
                    R"(<skin_root><skin display-name="Dark Night"/></skin_root>)");
    resources.Write("gui_xml/skins/light.xml", "<skin_root/>");
    Resources::GetInstance().AddNewResourcesPath(resources.Path().string());
    // Skins are read only on request, so this has to come after the new resource path is added.
    mPage.Builder().LoadSkins();
    ASSERT_EQ(mPage.Builder().GetSkins().size(), 2u);
    JuceKestavoLib::DeclarativeUI::BaseView view(&mPage.Builder(), nullptr, true);
    mPage.Builder().SetBaseView(&view);
    const std::vector<ReadEntry> menu = OpenSettings("Theme/Dark Night");
    EXPECT_TRUE(Has(menu, "Theme/light"));
    const auto& constants = mPage.Builder().GetShared().GetStringConstants();
    ASSERT_TRUE(constants.contains("__SKIN__"));
    EXPECT_EQ(constants.at("__SKIN__"), "dark");
    EXPECT_TRUE(view.GetRebuildHelper().isTimerRunning());
    EXPECT_EQ(view.GetRebuildHelper().getTimerInterval(), 200);
    // As with the other rebuild test, the timer is stopped and the view detached while the local
    // view still exists.
    view.GetRebuildHelper().stopTimer();
    mPage.Builder().SetBaseView(nullptr);
    mPage.Builder().LoadSkins();
}
} // namespace
} // namespace Kestavo::ToolbarTest
