/*
 * Drives the preset result list through its right-click menu, the delete confirmation, dragging
 * and the titles read by screen readers, on a page built afresh by each test that needs one. A
 * test right-clicks a row through a helper that installs a menu chooser, reads the menu as flat
 * path strings and may answer with one item. The outcome is then checked where it lands: in the
 * model, the catalogue, the files on disk or the signals sent. Rows are looked up by preset name
 * after the page is built, because row numbers belong to the results shown at that moment. The
 * last test builds the list outside the page, with a manager that has no browser controller.
 */
#include "PageTestSupport.h"
#include "PresetBrowser/page/BrowserPageWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::PageTest;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// Menus are read as one flat vector of entries. An item in a submenu has the submenu's name and a
// slash before its own, as in "Copy To Bank/Keys", and the submenu itself is an entry ending in
// the slash.
class PresetsResultListMenuTest : public PageFixture
{
protected:
    /** Right-clicks the row, reading the menu shown and answering the item of that path (none:
        dismissed). */
    std::vector<MenuEntry> RightClick(PresetsResultList& list, int32_t row,
                                      const std::string& choose = "")
    {
        // Filled by the chooser while the click below is handled. It stays empty when the list
        // shows no menu at all, and tests rely on that to tell "no menu" from "item missing".
        std::vector<MenuEntry> entries;
        list.SetMenuChooser(
            [&entries, choose](const juce::PopupMenu& menu)
            {
                ReadMenu(menu, "", entries);
                // The first entry with the wanted path wins, and its id is returned as the user's
                // choice. A path that matches nothing falls through to 0, JUCE's result for a
                // dismissed menu, so a misspelt path runs no action and reports nothing here.
                for (const MenuEntry& entry : entries)
                    if (!choose.empty() && entry.mPath == choose)
                        return entry.mId;
                return 0;
            });
        // The chooser has to be installed before this click. The menu is read and answered within
        // the call, so the entries are complete when they are returned.
        ClickAt(list, row, 200.0f, juce::ModifierKeys::rightButtonModifier);
        return entries;
    }

    // The result points into the given vector, or is null when no path is equal. With a temporary
    // vector, as in Find(RightClick(...), ...), it may only be compared within the same
    // expression.
    static const MenuEntry* Find(const std::vector<MenuEntry>& entries, const std::string& path)
    {
        for (const MenuEntry& entry : entries)
            if (entry.mPath == path)
                return &entry;
        return nullptr;
    }

    // Keeps the menu's order and cuts the prefix off: with "Copy To Bank/", the entry "Copy To
    // Bank/Keys" gives "Keys". The submenu's own entry equals the prefix and is skipped, while
    // separators inside the submenu are kept as "---".
    static std::vector<std::string> PathsUnder(const std::vector<MenuEntry>& entries,
                                               const std::string& prefix)
    {
        std::vector<std::string> paths;
        for (const MenuEntry& entry : entries)
            if (entry.mPath.rfind(prefix, 0) == 0 && entry.mPath != prefix)
                paths.push_back(entry.mPath.substr(prefix.size()));
        return paths;
    }

    JuceKestavoLib::MessagePopup& Popup()
    {
        return mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    }

    std::string TextOf(SmartComponent* component) { return component->GetText(); }
};

TEST_F(PresetsResultListMenuTest, ARightClickSelectsTheRowAndOffersTagsPlaylistsAndBanks)
{
    // The two playlists differ in their second argument, "12" and "7". The submenu checked below
    // lists Gig and not the other one.
    mPage.Model().InsertPlaylist("Gig", "12", 0);
    mPage.Model().InsertPlaylist("Other instrument", "7", 0);
    // The third argument gives the page its text-input popup, without which the "+ New Bank" item
    // is not offered.
    PresetBrowserResultList& list = BuildPage("", "", true);
    const int32_t pad1 = Row("Pad 1");
    ASSERT_TRUE(list.ToggleTag("Orange", list.GetTagsOfRows({pad1})));
    // Another row is selected first, so the right-click on Pad 1 has to replace the selection and
    // cannot pass by finding it already right.
    list.SetSelection({Row("Key 2")}, false);
    const std::vector<MenuEntry> menu = RightClick(list, pad1);
    EXPECT_EQ(list.GetSelection(), (Rows{pad1})) << "selected first";

    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ(menu[0].mPath, "Delete Preset");
    EXPECT_EQ(menu[1].mPath, "---");
    EXPECT_EQ(menu[2].mPath, "Tags...");
    // The ids run on from this disabled heading: it takes 1 and the seven tags take 2 to 8.
    EXPECT_EQ(menu[2].mId, 1);
    EXPECT_FALSE(menu[2].mEnabled);
    const char* tags[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
    // Tag i sits at entry 3 + i, after the delete item, the separator and the heading. Orange is i
    // = 1, so it is entry 4 with id 3, and it alone is ticked because Pad 1 was given that tag
    // above.
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(tags[i]);
        ASSERT_EQ(menu[3 + i].mPath, tags[i]);
        EXPECT_EQ(menu[3 + i].mId, 2 + i);
        EXPECT_EQ(menu[3 + i].mTicked, i == 1);
        EXPECT_TRUE(menu[3 + i].mHasImage) << "its colour swatch";
    }
    EXPECT_EQ(PathsUnder(menu, "Add To Playlist/"),
              (std::vector<std::string>{"Gig", "---", "+ New Playlist"}));
    EXPECT_EQ(PathsUnder(menu, "Copy To Bank/"),
              (std::vector<std::string>{"Keys", "Pads", "+ New Bank"}));
}

TEST_F(PresetsResultListMenuTest, TheChosenItemsRunTheirActions)
{
    PresetBrowserResultList& list = BuildPage("", "", true);
    const int32_t pad2 = Row("Pad 2");
    const std::string path = mPage.Model().mResultRows[static_cast<size_t>(pad2)].path;

    // Choosing the same tag twice adds it and then removes it. The menu is opened anew each time,
    // so the second choice works on the tag state the first one left.
    RightClick(list, pad2, "Yellow");
    EXPECT_EQ(mPage.Model().GetPresetTagNames(path), (std::vector<std::string>{"Yellow"}));
    RightClick(list, pad2, "Yellow");
    EXPECT_TRUE(mPage.Model().GetPresetTagNames(path).empty());

    // Only the signal is checked for this item: the list reports the wish for a new playlist, and
    // no playlist is expected here.
    TestSupport::SignalRecorder signals;
    signals.Connect(list, {"CreateNewPlaylist"}, {});
    RightClick(list, pad2, "Add To Playlist/+ New Playlist");
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"CreateNewPlaylist"}));

    // A copy of the preset in a first song of the playlist.
    mPage.Model().InsertPlaylist("Gig", "12", 0);
    // Gig was inserted after the page was built, so the submenu has to take its playlists from the
    // model when the menu opens.
    RightClick(list, pad2, "Add To Playlist/Gig");
    const std::filesystem::path song = mPage.Library().PathOf("Veltrane V2/Playlists/Gig/Song 1");
    ASSERT_TRUE(std::filesystem::is_directory(song));
    // Exactly one entry is required before the iterator is dereferenced below, since the first
    // position of an empty folder must not be read. The entry's own name is left open; what counts
    // is that it holds Pad 2.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(song),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::directory_iterator(song)->path() / "Pad 2"));

    RightClick(list, pad2, "Copy To Bank/Keys");
    EXPECT_TRUE(std::filesystem::exists(mPage.Library().PathOf("Veltrane V2/User/Keys/Pad 2")));

    // The popup stands in for the user: mShows counts how often it was opened, and Confirm answers
    // with the bank's name, after which the copy is made in a bank that did not exist before.
    auto& input = mPage.Get<TestSupport::TestTextInputPopup>("TextInputPopup");
    RightClick(list, pad2, "Copy To Bank/+ New Bank");
    EXPECT_EQ(input.mShows, 1);
    EXPECT_TRUE(input.Confirm("Fresh"));
    EXPECT_TRUE(std::filesystem::exists(mPage.Library().PathOf("Veltrane V2/User/Fresh/Pad 2")));
}

// Each block builds its own page, so flags set on one list do not reach the next and no reference
// to an earlier list is used after a rebuild.
TEST_F(PresetsResultListMenuTest, WhatTheMenuLeavesOut)
{
    {
        PresetBrowserResultList& list = BuildPage();
        const std::vector<MenuEntry> menu = RightClick(list, Row("Violin"));
        EXPECT_EQ(Find(menu, "Delete Preset"), nullptr) << "a factory preset shown in the browser";
        EXPECT_NE(Find(menu, "Tags..."), nullptr);
        EXPECT_EQ(PathsUnder(menu, "Copy To Bank/"), (std::vector<std::string>{"Keys", "Pads"}))
            << "no text-input popup: no new bank";
        // A factory row in a multiple selection hides it as well.
        list.SetSelection({Row("Pad 1"), Row("Cello")}, false);
        // Pad 1 is part of the selection, so the right-click keeps both rows selected and Cello
        // still counts. Were the selection reduced to the clicked row, the delete item could come
        // back.
        EXPECT_EQ(Find(RightClick(list, Row("Pad 1")), "Delete Preset"), nullptr);
        // Sound design mode brings the item back for the same two rows. It is switched off again
        // so that the next check depends on mDeletionAllowed and not on the mode.
        mPage.Manager().SetSoundDesignMode(true);
        EXPECT_NE(Find(RightClick(list, Row("Pad 1")), "Delete Preset"), nullptr);
        mPage.Manager().SetSoundDesignMode(false);
        list.mDeletionAllowed = false;
        EXPECT_EQ(Find(RightClick(list, Row("Key 3")), "Delete Preset"), nullptr);
    }
    {
        PresetBrowserResultList& list = BuildPage();
        list.mPlaylistsEnabled = false;
        // The path with the trailing slash is the submenu's own entry, so the whole submenu is
        // gone and not just its items.
        EXPECT_EQ(Find(RightClick(list, Row("Key 3")), "Add To Playlist/"), nullptr);
        list.mEffectProduct = true;
        EXPECT_TRUE(RightClick(list, Row("Key 3")).empty()) << "an effect shows no menu";
    }
}

TEST_F(PresetsResultListMenuTest, DeletionAsksFirstAndOkDeletesFilesAndRows)
{
    PresetBrowserResultList& list = BuildPage();
    // Rows and paths are both taken before anything is deleted. Afterwards the results are queried
    // again and the row numbers no longer name the same presets, while the paths still do.
    const int32_t key1 = Row("Key 1");
    const int32_t key2 = Row("Key 2");
    const std::string path1 = mPage.Model().mResultRows[static_cast<size_t>(key1)].path;
    const std::string path2 = mPage.Model().mResultRows[static_cast<size_t>(key2)].path;
    // Counts the catalogue's records for a path. The count comes back as text, hence the
    // comparisons with "1" and "0".
    const auto rowsOf = [this](const std::string& path)
    {
        return mPage.Catalogue().Scalar("SELECT COUNT(*) FROM Preset_Id WHERE file_path = '" +
                                        path + "'");
    };

    list.SetSelection({key1, key2}, false);
    RightClick(list, key1, "Delete Preset");
    // One popup serves every question in this test, so the reference stays usable while its title
    // and message change.
    JuceKestavoLib::MessagePopup& popup = Popup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(TextOf(popup.GetTitle()), "Delete Presets");
    EXPECT_EQ(TextOf(popup.GetMessage()), "Are you sure you want to delete 2 presets?");
    // The slots hold the buttons under another type, so each is cast to read its text. Both casts
    // are asserted because the pointers are passed on as the clicked button below.
    auto* ok = dynamic_cast<SmartComponent*>(popup.GetButtonSlot(0).mButton);
    auto* cancel = dynamic_cast<SmartComponent*>(popup.GetButtonSlot(1).mButton);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->GetText(), "Ok");
    EXPECT_EQ(cancel->GetText(), "Cancel");

    // Cancel must close the popup and leave both the file and its catalogue record in place.
    popup.HandleButtonClick(cancel);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(std::filesystem::exists(path1));
    EXPECT_EQ(rowsOf(path1), "1");

    // Meanwhile the model's selection is elsewhere: Ok deletes the presets it asked about.
    RightClick(list, key1, "Delete Preset");
    // Key 1 was still in the selection of two, so the question again covers both presets. Changing
    // the model's selection now shows that Ok works from the paths held since the question was
    // asked, and Pad 3 survives.
    mPage.Model().mSelectedRows = {Row("Pad 3")};
    popup.HandleButtonClick(ok);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(std::filesystem::exists(path1));
    EXPECT_FALSE(std::filesystem::exists(path2));
    EXPECT_EQ(rowsOf(path1), "0");
    EXPECT_EQ(rowsOf(path2), "0");
    EXPECT_TRUE(std::filesystem::exists(mPage.Library().PathOf("Veltrane V2/User/Pads/Pad 3")));
    // The page starts with 12 presets; 12 - 2 = 10.
    EXPECT_EQ(mPage.Model().mResultRows.size(), 10u) << "the results were queried again";

    // Asked directly with a single path to get the singular wording. The question is left
    // unanswered, so this preset is not deleted.
    list.ShowDeleteConfirmation({mPage.Model().mResultRows[0].path});
    EXPECT_EQ(TextOf(popup.GetTitle()), "Delete Preset");
    EXPECT_EQ(TextOf(popup.GetMessage()), "Are you sure you want to delete 1 preset?");
}

TEST_F(PresetsResultListMenuTest, DragsSignalTheirCountAndHandThePresetsOver)
{
    DragWindow window;
    window.setBounds(0, 0, 600, 500);
    window.addAndMakeVisible(mPage.Root());
    PresetBrowserResultList& list = BuildPage();
    TestSupport::SignalRecorder signals;
    // The recorder takes three lists of names, by the signals' argument: none, a number, a text.
    // An argument is recorded in brackets after the name, as in "StartDraggingPresetList(2)".
    signals.Connect(list, {"StartDraggingPreset", "StartDraggingPresetRestricted", "PresetDropped"},
                    {"StartDraggingPresetList"});
    const int32_t rh = list.GetRowHeight();
    const int32_t pad3 = Row("Pad 3");
    const int32_t pad1 = Row("Pad 1");
    // Plays a drag without a preceding mouse-down: the press lies at half the row's height and the
    // pointer 8 pixels below it. With a row height of 20, row 3 is pressed at y = 70 and the
    // pointer is at y = 78.
    const auto drag = [&](int32_t row)
    {
        const juce::Point<float> press{200.0f, static_cast<float>(row * rh + rh / 2)};
        list.mouseDrag(MouseAt(list, press + juce::Point<float>(0.0f, 8.0f), {}, 0, press));
    };

    // With two presets only the list signal is sent. The two signals for a single preset stay
    // silent, in contrast to the drag of Key 4 further down.
    list.SetSelection({pad3, pad1}, false);
    drag(pad3);
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"StartDraggingPresetList(2)"}));
    EXPECT_EQ(list.GetDraggedPresetCount(), 2);
    const std::vector<JuceKestavoLib::DraggedPreset> presets = list.GetDraggedPresets();
    ASSERT_EQ(presets.size(), 2u);
    // The presets come in row order, whatever the order of selection: pad3 was selected first, but
    // the lower row number is expected at index 0. The single dragged path is that of this first
    // preset.
    EXPECT_EQ(presets[0].mPreset.id.name, RowName(std::min(pad1, pad3)));
    EXPECT_EQ(presets[1].mPreset.id.name, RowName(std::max(pad1, pad3)));
    EXPECT_EQ(presets[0].mPath,
              mPage.Model().mResultRows[static_cast<size_t>(std::min(pad1, pad3))].path);
    EXPECT_EQ(list.GetDraggedPresetPath(), presets[0].mPath);
    EXPECT_FALSE(list.mDraggedEntriesFilled);

    // A file gone since the listing is left out and logged.
    std::filesystem::remove(presets[0].mPath);
    {
        TestSupport::LogCapture capture;
        // The files are read again on each call, which is why the removal shows although the drag
        // was started earlier.
        const std::vector<JuceKestavoLib::DraggedPreset> left = list.GetDraggedPresets();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].mPath, presets[1].mPath);
        EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                     "Preset " + presets[0].mPath + " could not be read"));
    }

    int drops = 0;
    // The callback is posted to the message loop, not called from within the click. It therefore
    // has to wait for the loop to run, and it is cleared once it has been used.
    list.mDropCallback = [&drops] { ++drops; };
    signals.mFired.clear();
    ClickAt(list, 0, 200.0f);
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"PresetDropped"}));
    EXPECT_EQ(drops, 0) << "posted";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(list.mDropCallback);
    EXPECT_FALSE(list.IsDragInProgress());

    signals.mFired.clear();
    // Dragging with nothing selected still takes the row under the press, giving a count of 1, and
    // only then are the two single-preset signals sent as well.
    list.SetSelection({}, false);
    drag(Row("Key 4"));
    EXPECT_EQ(signals.mFired,
              (std::vector<std::string>{"StartDraggingPresetList(1)", "StartDraggingPreset",
                                        "StartDraggingPresetRestricted"}));
    ClickAt(list, 0, 200.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(drops, 1) << "the callback ran once";
    // The window is local while the page's root belongs to the fixture, so the root is taken out
    // before the window is destroyed.
    window.removeChildComponent(&mPage.Root());
}

TEST_F(PresetsResultListMenuTest, AccessibleTitlesCountOrNameTheSelection)
{
    PresetBrowserResultList& list = BuildPage();
    // The help text is set first because the update moves it: it ends up as the description and
    // the help text itself is emptied.
    list.setHelpText("Presets of the browser");
    list.UpdateAccessibilityText("", false);
    EXPECT_EQ(list.getTitle(), "12 presets found");
    EXPECT_EQ(list.getDescription(), "Presets of the browser");
    EXPECT_EQ(list.getHelpText(), "");
    list.UpdateAccessibilityText("Strings", false);
    EXPECT_EQ(list.getTitle(), "Strings presets, 12 presets found");

    // With two rows selected the title still names just one, and ", liked" comes from that row's
    // own mLiked flag.
    list.SetSelection({Row("Key 5"), Row("Cello")}, false);
    list.mRows[static_cast<size_t>(Row("Cello"))].mLiked = true;
    list.UpdateAccessibilityText("", true);
    EXPECT_EQ(list.getTitle(), "Cello, liked");
    list.SetSelection({Row("Key 5")}, false);
    list.UpdateAccessibilityText("", false);
    EXPECT_EQ(list.getTitle(), "Key 5");

    // Focus: the browsed tag's display name, then the count.
    TestSupport::SignalRecorder signals;
    signals.Connect(list, {}, {}, {"NbPresetsChanged"});
    list.SetSelection({}, false);
    mPage.Controller().mTagMenu->SetSelectedTagName("Liked");
    list.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(list.getTitle(), "Liked presets, 12 presets found");
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"NbPresetsChanged(12 presets)"}));
    // A name that no tag has gives an empty display name, not the name itself.
    mPage.Controller().mTagMenu->SetSelectedTagName("Gone");
    EXPECT_EQ(mPage.Controller().mTagMenu->GetSelectedTagDisplayName(), "");
    mPage.Controller().mTagMenu->SetSelectedTagName("Blue");
    EXPECT_EQ(mPage.Controller().mTagMenu->GetSelectedTagDisplayName(), "Blue");
}

/** A preset manager without a browser controller. */
class NoBrowserListManager : public JuceKestavoLib::PresetManagerBase
{
public:
    NoBrowserListManager()
        : PresetManagerBase(nullptr)
    {
    }
};

TEST_F(PresetsResultListMenuTest, WithoutBrowserControllerTheListIsNotBuilt)
{
    NoBrowserListManager manager;
    SmartComponent root("R");
    TestSupport::TestUiBuilder builder(root, nullptr, &manager);
    // The element has to be known to this builder, which is set up by hand here, for the build to
    // get as far as creating the list.
    JuceKestavoLib::RegisterBrowserPageWidgets(builder.GetCreatorCatalogue());
    // Declared outside the try block so that a build that throws nothing leaves it empty and fails
    // the comparison below.
    std::string error;
    try
    {
        builder.Build(std::string(R"(<gui><presetbrowserresultlist title="L" x="0" y="0" )"
                                  R"(w="100" h="100" )") +
                      TestSupport::PresetBrowserFixture::kStyleAttributes + "/></gui>");
    }
    catch (const std::exception& thrown)
    {
        error = thrown.what();
    }
    EXPECT_EQ(error, "The preset Browser Controller hasn't been created yet");
    // The failed build must leave nothing behind: the list is neither found by its title nor
    // attached to the root.
    EXPECT_EQ(builder.Find("L"), nullptr);
    EXPECT_EQ(root.getNumChildComponents(), 0);
}
} // namespace
