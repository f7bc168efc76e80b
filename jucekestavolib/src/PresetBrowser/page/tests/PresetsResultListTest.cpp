/*
 * Exercises what the preset result list does with clicks, keys and tags once a page has been
 * built: row counts and columns, liking, stepping through a playlist, tagging with Ctrl and a
 * digit, and deletion requests. Input goes in through simulated clicks and key presses or direct
 * calls, and the results are read from the list's rows, the listeners' recorder and the
 * announcements. Tagging is followed further, into both the tag's JSON file and the catalogue,
 * which have to agree. Refused operations are expected to leave those untouched and, for tag
 * files, to tell the user in a popup. The final test works on the tag menu itself and follows its
 * effect on the browse categories and the results.
 */
#include "BrowserTestCatalogue.h"
#include "PageTestSupport.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include "Json/JsonFileText.h"
#include "Json/TagFile.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

using namespace Kestavo;
using namespace Kestavo::PageTest;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
using Catalogue = TestSupport::CatalogueFixture;

// Adds nothing to the shared page fixture; it only gives these tests a suite name of their own.
class PresetsResultListTest : public PageFixture
{
};

TEST_F(PresetsResultListTest, TheCountTextFollowsTheRows)
{
    PresetBrowserResultList& list = BuildPage();
    TestSupport::SignalRecorder signals;
    // The signal carries a text, so its name goes into the third list and is recorded with the
    // text in brackets.
    signals.Connect(list, {}, {}, {"NbPresetsChanged"});
    ASSERT_EQ(list.GetNumRows(), 12);
    EXPECT_EQ(list.GetCountText(), "12 presets");
    // The rows are resized directly, so RowsChanged has to be called for the list to send the new
    // count and adapt its height. Zero takes the singular "preset", as one does.
    for (int n : {0, 1, 2})
    {
        list.mRows.resize(static_cast<size_t>(n));
        list.RowsChanged();
    }
    EXPECT_EQ(signals.mFired,
              (std::vector<std::string>{"NbPresetsChanged(0 preset)", "NbPresetsChanged(1 preset)",
                                        "NbPresetsChanged(2 presets)"}));
    EXPECT_EQ(list.getHeight(), 3 * list.GetRowHeight()) << "two rows and the extra row";
}

TEST_F(PresetsResultListTest, DisplayModesSetTheColumns)
{
    // One display mode: the attributes that ask for it, the number of columns expected and the
    // justification of the first column.
    struct Case
    {
        const char* mAttributes;
        size_t mColumns;
        int32_t mJustification;
    };

    for (const Case& c : {Case{R"(display-only-preset-name="1")", 1, 36},
                          Case{R"(display-only-two-columns="true")", 2, 33}, Case{"", 3, 33}})
    {
        SCOPED_TRACE(c.mAttributes);
        // Each pass builds the page again, and the reference is local to the pass so that no list
        // of an earlier page is used.
        PresetBrowserResultList& list = BuildPage(c.mAttributes);
        ASSERT_EQ(list.mColumns.size(), c.mColumns);
        EXPECT_EQ(list.mColumns[0].mJustification, c.mJustification);
        // The mode is one less than the number of columns: one column is mode 0, two are mode 1
        // and three are mode 2.
        EXPECT_EQ(list.GetDisplayMode(), static_cast<int32_t>(c.mColumns) - 1);
        const int32_t inner = list.getWidth() - 2 * list.GetInsetX();
        if (c.mColumns == 2)
        {
            // The second column starts at 64 percent of the width inside the insets, cut to whole
            // pixels. With a width of 520 and insets of 10, the inner width is 500 and the column
            // starts at 10 + 320 = 330.
            EXPECT_EQ(list.mColumns[1].mX, list.GetInsetX() + static_cast<int32_t>(0.64 * inner));
        }
        EXPECT_EQ(list.GetColumnTextWidth(0), list.mColumns[0].mInnerWidth - list.GetRowHeight())
            << "room for the icons";
        EXPECT_EQ(list.mFeaturedIconOffset, 40);
        EXPECT_TRUE(list.mPlaylistsEnabled);
        EXPECT_FALSE(list.mShowRecommendations) << "no recommendations in this instrument";
        EXPECT_TRUE(list.mDragEnabled);
        EXPECT_TRUE(list.mSecondaryClickEnabled);
    }
    // Without the attribute the offset is 40, as checked in the loop; the attribute replaces it.
    PresetBrowserResultList& list = BuildPage(R"(featured-icon-middle-offset-x="55")");
    EXPECT_EQ(list.mFeaturedIconOffset, 55);
}

TEST_F(PresetsResultListTest, AClickOnTheHeartOfASelectedRowLikesTheWholeSelection)
{
    PresetBrowserResultList& list = BuildPage();
    list.SetSelection({1, 3, 5}, false);
    // The clicked row is not liked while row 1 already is. All three must end up liked, so the
    // clicked row sets the state for the whole selection and rows are not flipped one by one.
    list.mRows[3].mLiked = false;
    list.mRows[1].mLiked = true;
    // Cleared so that only selection changes caused by the click itself would be recorded.
    mRecorder.mSelections.clear();
    ClickAt(list, 3, HeartX(list));
    for (int32_t row : {1, 3, 5})
    {
        EXPECT_TRUE(list.mRows[static_cast<size_t>(row)].mLiked) << row;
    }
    // The whole selection is reported in a single call, as a map from row number to row. Key 5 is
    // therefore a row number and not a position among the three.
    ASSERT_EQ(mRecorder.mLiked.size(), 1u);
    EXPECT_EQ(mRecorder.mLiked[0].size(), 3u);
    EXPECT_TRUE(mRecorder.mLiked[0].at(5).mLiked);
    EXPECT_EQ(mRecorder.mLiked[0].at(5).mName, list.mRows[5].mName);
    EXPECT_EQ(list.GetSelection(), (Rows{1, 3, 5}));
    EXPECT_TRUE(mRecorder.mSelections.empty()) << "the selection did not change";
    EXPECT_FALSE(list.mSelectionLocked);

    // The heart of a row outside the selection likes that row alone.
    ClickAt(list, 7, HeartX(list));
    // Row 7 is not in the selection of 1, 3 and 5: it is liked alone, and the selection stays as
    // it was.
    EXPECT_TRUE(list.mRows[7].mLiked);
    EXPECT_EQ(mRecorder.mLiked.back().size(), 1u);
    EXPECT_EQ(list.GetSelection(), (Rows{1, 3, 5}));

    // A click beside the heart selects as any click.
    ClickAt(list, 8, HeartX(list) + list.GetRowHeight());
    EXPECT_EQ(list.GetSelection(), (Rows{8}));
    EXPECT_FALSE(list.mRows[8].mLiked);

    // Keys select with x = 0: they never like (the heart of the name-only mode sits there).
    PresetBrowserResultList& nameOnly = BuildPage(R"(display-only-preset-name="1")");
    // Confirms first that x = 0 falls on the heart in this mode; otherwise the key press below
    // would prove nothing.
    ASSERT_TRUE(nameOnly.IsInLikedArea(0));
    nameOnly.SetSelection({2}, false);
    nameOnly.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(nameOnly.GetSelection(), (Rows{3}));
    EXPECT_FALSE(nameOnly.mRows[3].mLiked);
}

TEST_F(PresetsResultListTest, CursorKeysStepThePlaylistInPlaylistMode)
{
    PresetBrowserResultList& list = BuildPage();
    JuceKestavoLib::PlaylistController& playlists =
        TestSupport::InstallPlaylistController(mPage.Controller());
    TestSupport::RecordingPlaylistsMenu menu;
    // Entries: 0 Song 1, 1 S1P1, 2 Song 2, 3 S2P1, 4 S2P2; each a preset file of the page.
    TestSupport::FillPlaylistInMemory(playlists, {1, 2}, &menu);
    // The presets get real files of the page so that they can be loaded. Entries 0 and 2 are song
    // headers and have no preset to fill in.
    for (const std::size_t entry : {1u, 3u, 4u})
        playlists.entries[entry].preset.filePath = mPage.Model().mResultRows[entry].path;
    list.SetSelection({2}, false);

    // The first press goes to entry 1, as entry 0 is a header. The second passes header 2 and
    // lands on 3, and the key up passes it again on the way back to 1.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(playlists.current, 1);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(playlists.current, 3) << "the song header is passed";
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(playlists.current, 1);
    EXPECT_EQ(list.GetSelection(), (Rows{2})) << "the results do not move meanwhile";

    // Outside playlist mode the keys move the results again.
    playlists.menuShowsCurrent = false;
    // With the playlist no longer shown as current, the same key moves the results from row 2 to
    // row 3 and the playlist stays at entry 1.
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetSelection(), (Rows{3}));
    EXPECT_EQ(playlists.current, 1);
    // The controller was filled with the address of the local menu, while the page lives on in the
    // fixture. It is dropped here before the menu goes out of scope.
    mPage.Controller().mPlaylistController.reset();
}

TEST_F(PresetsResultListTest, CtrlLFlipsTheSelectionByItsFirstRow)
{
    PresetBrowserResultList& list = BuildPage();
    // The order matters: row 4 is given first and decides for both. It is liked, so the first
    // Ctrl+L unlikes rows 4 and 2; had row 2 decided, both would have become liked.
    list.SetSelection({4, 2}, false);
    list.mRows[4].mLiked = true;
    list.mRows[2].mLiked = false;
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 'l')));
    EXPECT_FALSE(list.mRows[4].mLiked);
    EXPECT_FALSE(list.mRows[2].mLiked);
    // The capital letter is taken like the small one. Row 4 is now not liked, so both rows become
    // liked.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('L', juce::ModifierKeys::ctrlModifier, 'L')));
    EXPECT_TRUE(list.mRows[4].mLiked);
    EXPECT_TRUE(list.mRows[2].mLiked);
    ASSERT_EQ(mRecorder.mLiked.size(), 2u);

    // With alt, or without a selection, the key is not taken.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(
        'l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 'l')));
    list.SetSelection({}, false);
    EXPECT_FALSE(list.keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 'l')));
    // Still the two reports from before: neither of the refused key presses told the listeners
    // anything.
    EXPECT_EQ(mRecorder.mLiked.size(), 2u);

    // Escape without modifiers is told on, then handled as by any list.
    TestSupport::SignalRecorder signals;
    signals.Connect(list, {"EscapePressed"}, {});
    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    list.keyPressed(
        juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    // Two Escape presses but one signal, as the one with shift is not passed on.
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"EscapePressed"}));
}

TEST_F(PresetsResultListTest, CtrlDigitsTagAndUntagTheSelectionInFilesAndCatalogue)
{
    PresetBrowserResultList& list = BuildPage();
    // The third tag of the catalogue, renamed by the user.
    {
        // Only the display name changes. The catalogue and the file name go on using "Yellow",
        // while the announcements below speak of "Warm".
        JuceKestavoLib::TagFile yellow("Yellow", &mPage.Controller());
        yellow.SetDisplayName("Warm");
        yellow.Save(false);
    }
    const int32_t pad1 = Row("Pad 1");
    const int32_t pad2 = Row("Pad 2");
    const std::string path1 = mPage.Model().mResultRows[static_cast<size_t>(pad1)].path;
    const std::string path2 = mPage.Model().mResultRows[static_cast<size_t>(pad2)].path;
    list.SetSelection({pad1, pad2}, false);
    // Reads and parses the file from disk on each call, so every check sees what was last written
    // and not an earlier state.
    const auto tagFile = [&]
    {
        return nlohmann::json::parse(TestSupport::TempFolder::Read(
            (mPage.Catalogue().PresetsRoot() / "Shared" / "Tags" / "Yellow.json").string()));
    };

    // The digit counts from one in the tag order Red, Orange, Yellow, so 3 is the tag with index
    // 2.
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('3', juce::ModifierKeys::ctrlModifier, '3')));
    EXPECT_EQ(TagRows(path1), (Catalogue::Rows{{"Yellow"}}));
    EXPECT_EQ(TagRows(path2), (Catalogue::Rows{{"Yellow"}}));
    ASSERT_EQ(tagFile()["presets"].size(), 2u);
    // The file stores the path from below the presets root, with a leading slash, not the full
    // path held by the result row.
    EXPECT_EQ(tagFile()["presets"][0]["path"], "/Veltrane V2/User/Pads/Pad 1");
    EXPECT_TRUE(tagFile()["show_in_menu"].get<bool>());
    EXPECT_EQ(mAnnouncements.back(), "Preset Pad 1, Pad 2 added to tag Warm");

    // One of them untagged: the next Ctrl+3 removes the tag from all.
    list.SetSelection({pad1}, false);
    ASSERT_TRUE(list.keyPressed(juce::KeyPress('3', juce::ModifierKeys::ctrlModifier, '3')));
    EXPECT_EQ(mAnnouncements.back(), "Preset Pad 1 removed from tag Warm");
    EXPECT_TRUE(TagRows(path1).empty());
    list.SetSelection({pad1, pad2}, false);
    ASSERT_TRUE(list.keyPressed(
        juce::KeyPress(juce::KeyPress::numberPad3, juce::ModifierKeys::ctrlModifier, '3')));
    EXPECT_EQ(mAnnouncements.back(), "Preset Pad 1, Pad 2 removed from tag Warm");
    EXPECT_TRUE(TagRows(path2).empty());
    EXPECT_TRUE(tagFile()["presets"].empty());

    // A digit beyond the seven tags is taken and does nothing.
    const size_t said = mAnnouncements.size();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress('9', juce::ModifierKeys::ctrlModifier, '9')));
    EXPECT_EQ(mAnnouncements.size(), said);
}

TEST_F(PresetsResultListTest, DeleteWhileBrowsingATagUntagsElseAsksToDelete)
{
    PresetBrowserResultList& list = BuildPage();
    const int32_t key = Row("Key 1");
    const std::string path = mPage.Model().mResultRows[static_cast<size_t>(key)].path;
    list.SetSelection({key}, false);
    ASSERT_TRUE(list.ToggleTag("Red", list.GetTagsOfRows({key})));
    ASSERT_EQ(TagRows(path), (Catalogue::Rows{{"Red"}}));

    // Browsing a tag changes what the delete key means: the tag is taken from the selected presets
    // and no deletion is asked for.
    mPage.Controller().mTagMenu->SetSelectedTagName("Red");
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(TagRows(path).empty());
    EXPECT_TRUE(mRecorder.mDeleted.empty());
    EXPECT_EQ(mAnnouncements.back(), "Preset Key 1 removed from tag Red");

    // Neither an empty name nor "Liked" is a tag that could be taken away, so in both cases the
    // key passes the row to the listeners as a deletion request.
    for (const char* browsing : {"", "Liked"})
    {
        mPage.Controller().mTagMenu->SetSelectedTagName(browsing);
        EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    }
    // One request per pass, each with the same row. The list deletes nothing by itself.
    EXPECT_EQ(mRecorder.mDeleted, (std::vector<Rows>{{key}, {key}}));
    EXPECT_TRUE(std::filesystem::exists(path)) << "the listeners decide";
}

TEST_F(PresetsResultListTest, ATagOfTwentyThousandPresetsRefusesOneMoreAndKeepsItsFile)
{
    PresetBrowserResultList& list = BuildPage();
    // "Red" already holds the cap: 20000 presets, one of them a real row of the page.
    const std::filesystem::path root = mPage.Catalogue().PresetsRoot();
    std::string text = R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[)";
    // Writes exactly as many entries as a file may hold, with a comma before each but the first.
    // The paths are numbered so that no two are equal, and none of them is that of Key 1, which
    // makes Key 1 one entry too many.
    for (std::size_t index = 0; index < JuceKestavoLib::kMaxJsonFileEntries; ++index)
        text += std::string(index > 0 ? "," : "") +
                R"({"date_added":1,"name":"P","path":"/Other/P)" + std::to_string(index) + R"("})";
    text += R"(],"show_in_menu":true,"version":1})";
    const std::filesystem::path tagFile = root / "Shared" / "Tags" / "Red.json";
    std::filesystem::create_directories(tagFile.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the list reads the file.
    std::ofstream(tagFile) << text;

    const int32_t key = Row("Key 1");
    ASSERT_GE(key, 0);
    EXPECT_FALSE(list.ToggleTag("Red", list.GetTagsOfRows({key})));
    auto& popup = mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
    ASSERT_TRUE(popup.isVisible()) << "the user is told";
    // The message has to name the limit, so this text depends on the value of the cap as well as
    // on the popup being shown.
    EXPECT_NE(popup.GetMessage()->GetText().find("20000"), std::string::npos)
        << popup.GetMessage()->GetText();
    // The file is compared character by character with what was written, which also rules out a
    // rewrite with the same presets in another format.
    std::ifstream read(tagFile);
    const std::string kept((std::istreambuf_iterator<char>(read)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, text) << "the tag's file stays whole";
    EXPECT_FALSE(std::filesystem::exists(tagFile.string() + ".bad"));
}

TEST_F(PresetsResultListTest, TagOperationsTakeQuotedPathsAsValues)
{
    // The name holds a single quote and double quotes, so its path would break an SQL text or a
    // JSON string put together without care. The table is written and the catalogue filled before
    // the page is built, because the page's results come from there.
    mPage.Library().WriteTable({Preset("O'Brien \"Lead\"", "It's", false, "Lead")});
    mPage.Controller().populateDatabase();
    PresetBrowserResultList& list = BuildPage();
    const int32_t row = Row("O'Brien \"Lead\"");
    ASSERT_GE(row, 0);
    const std::string path = mPage.Model().mResultRows[static_cast<size_t>(row)].path;
    ASSERT_TRUE(list.ToggleTag("Green", list.GetTagsOfRows({row})));
    EXPECT_EQ(mPage.Model().GetPresetTagNames(path), (std::vector<std::string>{"Green"}));
    EXPECT_EQ(list.GetTagsOfRows({row}).mTags, (std::set<std::string>{"Green"}));
    EXPECT_EQ(mAnnouncements.back(), "Preset O'Brien \"Lead\" added to tag Green");
    // A file outside the presets root is refused by the tag file, logged there, and the user is
    // told.
    {
        TestSupport::LogCapture capture;
        JuceKestavoLib::PresetRowsTags outside;
        // Filled by hand with a path beside the presets root, as no row of the page could supply
        // one.
        outside.mPaths = {mPage.Catalogue().Folder().Path().string() + "/elsewhere/It's"};
        EXPECT_FALSE(list.ToggleTag("Red", outside));
        EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "is outside the presets folders"));
        auto& popup = mPage.Get<JuceKestavoLib::MessagePopup>("MessagePopup");
        EXPECT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.GetMessage()->GetText(),
                  "1 of 1 preset could not be added to Red: their files are outside the preset "
                  "folders.");
        // The refusal must also reach the catalogue: no preset may be linked to Red there when the
        // file did not take it.
        EXPECT_TRUE(mPage.Catalogue()
                        .Query("SELECT 1 FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = "
                               "pt.tag_key WHERE t.name = 'Red'")
                        .empty());
    }
    EXPECT_EQ(mPage.Controller().mTagMenu->FindTag("Green"), std::optional<std::size_t>(3))
        << "a hidden tag given its first preset is shown in the menus again";
}

TEST_F(PresetsResultListTest, RowsOutsideTheRowsOrTheRecordsAreIgnored)
{
    PresetBrowserResultList& list = BuildPage();
    // The page has 12 rows, numbered 0 to 11, so all three numbers lie outside, 12 being the first
    // beyond the end.
    EXPECT_TRUE(list.GetTagsOfRows({-1, 12, 400}).mPaths.empty());
    EXPECT_EQ(list.GetPresetIdOfRow(99).name, "");
    EXPECT_FALSE(list.ToggleTag("Red", list.GetTagsOfRows({77})));
    // Seven tags have the indexes 0 to 6, so 7 and -1 name none although row 0 is valid.
    EXPECT_FALSE(list.ToggleTagByIndex(7, list.GetTagsOfRows({0})));
    EXPECT_FALSE(list.ToggleTagByIndex(-1, list.GetTagsOfRows({0})));
    list.SetLiked({-3, 12, 50}, true);
    // The listeners are still told once, with an empty map, when no given row exists.
    ASSERT_EQ(mRecorder.mLiked.size(), 1u);
    EXPECT_TRUE(mRecorder.mLiked[0].empty());

    // A results model with fewer records than rows never reads past its records.
    list.mRows.resize(20, list.mRows[0]);
    // The list now has 20 rows while the model keeps its 12 records. Of rows 11, 15 and 19 only 11
    // has a record, so one path comes back.
    list.RowsChanged();
    EXPECT_EQ(list.GetTagsOfRows({11, 15, 19}).mPaths.size(), 1u);
    int shown = 0;
    // The comma expression counts the call and then answers 0, which dismisses the menu.
    list.SetMenuChooser([&shown](const juce::PopupMenu&) { return ++shown, 0; });
    list.SetSelection({19}, false);
    list.ShowContextMenu(MouseAt(list, {100.0f, 19.5f * list.GetRowHeight()},
                                 juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(shown, 0) << "no record: no menu";
    EXPECT_EQ(list.GetPresetIdOfRow(19).name, "");
}

} // namespace

namespace
{
TEST_F(PresetsResultListTest, AHiddenTagGivenItsFirstPresetComesBackToTheMenus)
{
    PresetBrowserResultList& list = BuildPage();
    JuceKestavoLib::PresetBrowserController& browser = mPage.Controller();
    // Builds the category tree first, so that the favourites can be counted before and after the
    // tag appears.
    browser.BuildFilterCategories();
    // Walks the tree again on each call, as the children change when a tag joins the menus.
    const auto favourites = [&browser]
    {
        std::vector<std::string> names;
        for (const auto& child : browser.mRootNode.FindOrAddChild("My Favorites", 6)->mChildren)
            names.push_back(child->mName);
        return names;
    };
    EXPECT_FALSE(browser.mTagMenu->FindTag("Blue").has_value());
    const std::vector<std::string> before = favourites();

    const JuceKestavoLib::TagRecord blue{"Blue", "Blue", "0087CC", false};
    // Goes straight to the tag menu and not through the list, so what follows is the effect of the
    // tag change itself.
    browser.mTagMenu->AddPresetsToTag({mPage.Paths()[0]}, blue);
    EXPECT_EQ(browser.mTagMenu->FindTag("Blue"), std::optional<std::size_t>(3))
        << "after the three tags shown from the start";
    EXPECT_EQ(favourites().size(), before.size() + 1);
    EXPECT_EQ(favourites().back(), "Blue") << "the browse category";

    // While the results show a tag, they are queried again.
    browser.mModel.mResultsMode = 2;
    browser.mTagMenu->SetSelectedTagName("Blue");
    // Emptied by hand so that the row found after the next addition can only come from a new
    // query.
    browser.mModel.mResultRows.clear();
    browser.mTagMenu->RemovePresetsFromTag({mPage.Paths()[0]}, blue);
    EXPECT_TRUE(browser.mModel.mResultRows.empty()) << "no preset has the tag any more";
    browser.mTagMenu->AddPresetsToTag({mPage.Paths()[1]}, blue);
    ASSERT_EQ(browser.mModel.mResultRows.size(), 1u);
    EXPECT_EQ(browser.mModel.mResultRows[0].id.name, "Pad 2");
    (void)list;

    // A tag without a file of its own is logged and changes nothing.
    TestSupport::LogCapture capture;
    // The record is given by hand for a tag that was never created, so its file cannot be found.
    // The call must end with a log entry under "preset".
    browser.mTagMenu->AddPresetsToTag({mPage.Paths()[1]}, {"Nope", "Nope", "000000", true});
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[TagsController::AddPresetsToTag] Tag `Nope`: "));
}
} // namespace
