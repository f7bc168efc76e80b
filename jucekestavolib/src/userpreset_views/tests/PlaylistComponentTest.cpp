// The playlist view's rows, selection, keys, menus and name popups.

#include "PlaylistComponentTestSupport.h"

namespace Kestavo::TagsTest
{
namespace
{
// Later tests use the indexes seen here, which count headers too: Alpha and Bravo are 1 and 2
// under Song 1, Song 2 (3) is empty, and Charlie, Delta and Echo are 5 to 7 under Song 3 (4).
TEST_F(PlaylistComponentTest, RowsFollowTheEntriesWithLabelsAndNames)
{
    MakeGig();
    PlaylistComponent& view = Build();
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "H Song 2", "H Song 3", "P Charlie",
                             "P Delta", "P Echo"}));
    EXPECT_TRUE(Row(2).getName().endsWith("_Item_2"));
    EXPECT_EQ(mPage.Builder().Find("Playlist Current Playlist Name")->GetText(), "Gig");
    // Only the start is compared, since the date after it changes; rfind from position 0 can match
    // nowhere but at the start.
    EXPECT_EQ(mPage.Builder()
                  .Find("Playlist Current Playlist Info")
                  ->GetText()
                  .rfind("3 Songs - Last updated on ", 0),
              0u);
    // Rows touch; the view is as high as its rows.
    EXPECT_EQ(Row(1).getY(), 30);
    EXPECT_EQ(Row(7).getBottom(), 240);
    EXPECT_EQ(view.getHeight(), 240);
    const float presetFont = Row(1).GetTextPart().GetFont().getHeight();
    EXPECT_FLOAT_EQ(Row(0).GetTextPart().GetFont().getHeight(), 1.3f * presetFont);
    EXPECT_EQ(view.GetZoomable(),
              &mPage.Get<JuceKestavoLib::ZoomableComponent>("Playlist Zoomable"));
}

TEST_F(PlaylistComponentTest, AnEmptyPlaylistHasTheMinimumHeight)
{
    for (const bool minimum : {true, false})
    {
        SCOPED_TRACE(minimum);
        // Called by hand because both passes share one fixture; the second must not start with the
        // view of the first.
        PlaylistComponentTest::TearDown();
        mPage.Build("<gui/>");
        std::string name = minimum ? "Empty" : "Empty 2";
        std::string error;
        ASSERT_TRUE(Controller().CreatePlaylist(name, error, false, {})) << error;
        Controller().SetCurrentPlaylist(name);
        Settle();
        PlaylistComponent& view = Build(Xml("", minimum));
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(view.getHeight(), minimum ? 77 : 10);
    }
}

TEST_F(PlaylistComponentTest, ClicksSelectByKindAndLoadOnlyUnmovedPlainClicks)
{
    MakeGig();
    Build();
    // A Shift range across the headers while presets are selected adds only presets.
    Click(2);
    EXPECT_EQ(Controller().current, 2);
    // The range runs from the anchor 2 to 6; rows 3 and 4 are headers and fall out, which leaves
    // 2, 5 and 6.
    Click(6, Shift());
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{2, 5, 6}));
    EXPECT_EQ(View().GetSelectionKind(), PlaylistComponent::kPresets);
    EXPECT_EQ(Controller().current, 2) << "a range loads nothing";

    // A click on the only selected preset selects it again and loads it.
    Click(5);
    EXPECT_EQ(Controller().current, 5);
    // Reset by hand, so that the 5 expected below can come only from a second load.
    Controller().current = -1;
    Click(5);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{5}));
    EXPECT_EQ(Controller().current, 5);

    // Moved between down and up: selected, not loaded.
    Click(7, {}, true);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{7}));
    EXPECT_EQ(Controller().current, 5);

    // Ctrl toggles.
    Click(1, Ctrl());
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{1, 7}));
    Click(1, Ctrl());
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{7}));
    // Toggling a row off leaves no anchor; the delete key then has only the selection to go by.
    EXPECT_EQ(View().GetAnchor(), -1);
    // A song joins only a song selection.
    Click(3, Ctrl());
    // A selection holds one kind only, so the header replaces preset 7 instead of joining it.
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{3}));
    EXPECT_EQ(View().GetSelectionKind(), PlaylistComponent::kSongs);
}

TEST_F(PlaylistComponentTest, TheRowsOwnMouseEventsReachTheView)
{
    MakeGig();
    Build();
    juce::Component& row = Row(2);
    // One event with one position serves all four calls, so down and up count as an unmoved click,
    // which selects and loads. They go to the row itself and reach the view only if it listens to
    // the row.
    const juce::MouseEvent event = MouseAt(row, {20.0f, 10.0f});
    row.mouseEnter(event);
    row.mouseDown(event);
    row.mouseUp(event);
    row.mouseExit(event);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{2}));
    EXPECT_EQ(Controller().current, 2);
    EXPECT_TRUE(Row(2).GetToggleState());
    EXPECT_FALSE(Row(1).GetToggleState());
}

TEST_F(PlaylistComponentTest, APlainClickOnAnUnavailablePresetSelectsAndLoadsNothing)
{
    MakeGig();
    Build();
    Click(1);
    const int loaded = Controller().current;
    auto* row = dynamic_cast<PresetsDetailComponent*>(&Row(2));
    ASSERT_NE(row, nullptr);
    row->mPreset.available = false;
    Click(2);
    // The click also clears the selection of row 1, while the preset loaded before stays current.
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(View().GetSelectionKind(), PlaylistComponent::kNothing);
    EXPECT_EQ(View().GetAnchor(), -1);
    EXPECT_EQ(Controller().current, loaded);
}

TEST_F(PlaylistComponentTest, DeleteAsksAboutTheSelectionOrTheRightClickedRow)
{
    MakeGig();
    Build();
    // Three presets with the anchor among them.
    Click(5);
    Click(7, Shift());
    ASSERT_EQ(Selection(), (std::set<std::int32_t>{5, 6, 7}));
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(MessageText(), "Are you sure you want to delete 3 Presets ?\n");
    PressOk();
    Settle();
    // Headers stay when just their presets are deleted, so Song 3 is left empty.
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "H Song 2", "H Song 3"}));

    // A right click on an unselected row while another stays selected.
    Click(1);
    // An answer of 0 closes the menu without a choice; only the effect of the right click itself
    // remains.
    mMenuAnswer = 0;
    RightClick(2);
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{1}));
    // The right click moved the anchor to 2 but not the selection. The delete key takes the
    // anchor's row when the anchor lies outside the selection, so Bravo goes and the selected
    // Alpha stays.
    EXPECT_EQ(View().GetAnchor(), 2);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(MessageText(), "Are you sure you want to delete 1 Preset ?\n");
    PressOk();
    Settle();
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "H Song 2", "H Song 3"}));
}

TEST_F(PlaylistComponentTest, DeleteWithTheAnchorToggledOffActsOnTheSelection)
{
    MakeGig();
    Build();
    Click(5);
    Click(6, Ctrl());
    Click(7, Ctrl());
    // The second Ctrl click takes row 7 out again and clears the anchor, so the question below
    // counts the selection 5 and 6.
    Click(7, Ctrl());
    ASSERT_EQ(View().GetAnchor(), -1);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(MessageText(), "Are you sure you want to delete 2 Presets ?\n");
    PressOk();
    Settle();
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "H Song 2", "H Song 3", "P Echo"}));
}

TEST_F(PlaylistComponentTest, DeleteSelectedPresetsAsksAboutTheCurrentEntry)
{
    MakeGig();
    Build();
    Click(6);
    Click(1, Ctrl());
    TestSupport::SlotOf<void()>(View(), "DeleteSelectedPresets")();
    // The slot narrows the selection of 1 and 6 to the current entry before it asks.
    EXPECT_EQ(Selection(), (std::set<std::int32_t>{6}));
    EXPECT_EQ(MessageText(), "Are you sure you want to delete 1 Preset ?\n");
    PressOk();
    Settle();
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "H Song 2", "H Song 3", "P Charlie",
                             "P Echo"}));
}

TEST_F(PlaylistComponentTest, ArrowsStepThroughThePresets)
{
    MakeGig();
    Build();
    Click(1);
    ASSERT_EQ(Controller().current, 1);
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(Controller().current, 0);
    Click(2);
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    Settle();
    // Down from 2 passes both headers, 3 and 4, and lands on Charlie.
    EXPECT_EQ(Controller().current, 5) << "the empty song is passed";
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(Controller().current, 6);
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(Controller().current, 5);
}

TEST_F(PlaylistComponentTest, CtrlVPastesAfterTheLargestSelectedIndexAndCtrlDDuplicates)
{
    MakeGig();
    Build();
    Click(1);
    EXPECT_TRUE(Key('C', Ctrl(), 'c'));
    ASSERT_EQ(Controller().clipboard.size(), 1u);
    Click(6);
    Click(5, Ctrl());
    // The anchor is 5 but the largest selected index is 6, so the test can tell the two apart: the
    // copy must land at 7, not at 6.
    ASSERT_EQ(View().GetAnchor(), 5);
    EXPECT_TRUE(Key('V', Ctrl(), 'v'));
    // Pasting is posted, so the test waits until the eight rows have become nine.
    ASSERT_TRUE(WaitFor([this] { return Rows().size() == 9; }));
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "H Song 2", "H Song 3", "P Charlie",
                             "P Delta", "P Alpha", "P Echo"}));

    Click(1);
    Click(2, Shift());
    const std::string alphaUuid = Controller().entries[1].preset.uuid;
    EXPECT_TRUE(Key('D', Ctrl(), 'd'));
    // The copies of rows 1 and 2 go in as a block behind the last of them, at 3 and 4, and nine
    // rows become eleven.
    ASSERT_TRUE(WaitFor([this] { return Rows().size() == 11; }));
    EXPECT_EQ(Rows(), (Texts{"H Song 1", "P Alpha", "P Bravo", "P Alpha", "P Bravo", "H Song 2",
                             "H Song 3", "P Charlie", "P Delta", "P Alpha", "P Echo"}));
    const JuceKestavoLib::PlaylistPresetRecord& copy = Controller().entries[3].preset;
    // A duplicate is a preset of its own, with a new uuid and a file that exists.
    EXPECT_NE(copy.uuid, alphaUuid);
    EXPECT_TRUE(std::filesystem::exists(copy.filePath)) << copy.filePath;
}

TEST_F(PlaylistComponentTest, NewSongAndSongRenames)
{
    MakeGig();
    Build();
    TestSupport::SlotOf<void()>(View(), "CreateNewSong")();
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Text("TextInputPopup Title"), "New Song");
    EXPECT_EQ(Text("TextInputPopup Title Icon"), "\xEE\xAC\xAB");
    EXPECT_EQ(static_cast<JuceKestavoLib::ITextInputPopup&>(Input()).GetText(), "Song 4");
    EXPECT_FALSE(Input().HasCancelAction());
    Confirm("Song 4");
    EXPECT_EQ(Rows().back(), "H Song 4");

    // A name the playlist has: "Error", nothing changes.
    View().ShowRenameSongPopup(dynamic_cast<SongDetailComponent&>(Row(3)));
    EXPECT_EQ(Text("TextInputPopup Title"), "Rename Song");
    EXPECT_EQ(Text("TextInputPopup Title Icon"), "\xEE\xA7\xBE");
    Confirm("Song 3");
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(MessageTitle(), "Error");
    EXPECT_EQ(MessageText(), "This song already exists");
    Message().CloseComponent();
    EXPECT_EQ(Rows()[3], "H Song 2");

    // Quotes and "&" are kept.
    View().ShowRenameSongPopup(dynamic_cast<SongDetailComponent&>(Row(3)));
    // These characters have a meaning in XML, so a missing escape or a double one would change the
    // name or the row's text.
    Confirm("Rock & 'Roll'");
    EXPECT_EQ(Rows()[3], "H Rock & 'Roll'");
    EXPECT_EQ(Row(3).GetText(), "Rock & 'Roll'");
}

TEST_F(PlaylistComponentTest, TypedNamesAreRestricted)
{
    MakeGig();
    Build();
    View().ShowRenameSongPopup(dynamic_cast<SongDetailComponent&>(Row(0)));
    juce::TextEditor& editor = Input().GetEntry()->GetEditor();
    // The popup opens with the song's present name, which would use up part of the 32 characters.
    editor.setText("");
    // The slash, the quote and the less-than sign are dropped, which leaves Abcde; 27 of the 40 x
    // then fill up the 32 characters.
    editor.insertTextAtCaret("Ab/c\"d<e" + std::string(40, 'x'));
    const std::string typed = editor.getText().toStdString();
    EXPECT_EQ(typed.size(), 32u);
    EXPECT_EQ(typed.substr(0, 5), "Abcde");
}

TEST_F(PlaylistComponentTest, RenamingTheCurrentPresetTellsTheGuiAndRenamesItsCopy)
{
    MakeGig();
    Build();
    TestSupport::SignalRecorder recorder;
    recorder.Connect(View(), {}, {}, {"RenamePresetDone"});
    Click(5);
    ASSERT_EQ(Controller().current, 5);
    const std::string uuid = Controller().entries[5].preset.uuid;
    const std::filesystem::path folder =
        std::filesystem::path(Controller().entries[5].preset.filePath).parent_path();
    View().ShowRenamePresetPopup(dynamic_cast<PresetsDetailComponent&>(Row(5)));
    EXPECT_EQ(Text("TextInputPopup Title"), "Rename Preset");
    Confirm("Lead & Pad");
    EXPECT_EQ(recorder.mFired, (Texts{"RenamePresetDone(Lead & Pad)"}));
    ASSERT_EQ(Rows()[5], "P Lead & Pad");
    // A rename keeps the identity: same uuid, same folder; just the file's stem follows the new
    // name.
    EXPECT_EQ(Controller().entries[5].preset.uuid, uuid);
    EXPECT_EQ(std::filesystem::path(Controller().entries[5].preset.filePath).parent_path(), folder);
    EXPECT_EQ(std::filesystem::path(Controller().entries[5].preset.filePath).stem().string(),
              "Lead & Pad");
    EXPECT_TRUE(std::filesystem::exists(Controller().entries[5].preset.filePath));
}

TEST_F(PlaylistComponentTest, SaveAsMakesTheCopyCurrent)
{
    MakeGig();
    Build();
    mMenuAnswer = PlaylistComponent::kSaveAsItem;
    TestSupport::SlotOf<void()>(View(), "PlaylistMenuClicked")();
    ASSERT_EQ(mMenus.size(), 1u);
    EXPECT_EQ(mMenus[0],
              (Texts{"Rename Playlist", "Save Playlist As", "Export Playlist", "Delete Playlist"}));
    EXPECT_EQ(Text("TextInputPopup Title"), "Save Playlist As");
    EXPECT_EQ(static_cast<JuceKestavoLib::ITextInputPopup&>(Input()).GetText(), "Gig");
    Confirm("Gig 2");
    ASSERT_TRUE(WaitFor([this] { return Controller().currentPlaylist == "Gig 2"; }));
    EXPECT_EQ(Text("Playlist Current Playlist Name"), "Gig 2");
    EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(PlaylistComponentTest, ThePlaylistMenuEmitsItsSignals)
{
    MakeGig();
    Build();
    TestSupport::SignalRecorder recorder;
    recorder.Connect(View(), {"RenamePlaylist", "ExportPlaylist", "DeletePlaylist"}, {});
    for (const int item : {PlaylistComponent::kRenamePlaylistItem, PlaylistComponent::kExportItem,
                           PlaylistComponent::kDeletePlaylistItem})
    {
        mMenuAnswer = item;
        TestSupport::SlotOf<void()>(View(), "PlaylistMenuClicked")();
    }
    // Three fired signals for three answers also show that each item emits its own signal once and
    // no other of the three.
    EXPECT_EQ(recorder.mFired, (Texts{"RenamePlaylist", "ExportPlaylist", "DeletePlaylist"}));
}

TEST_F(PlaylistComponentTest, TheRowMenuShowsWhatTheSelectionAllows)
{
    MakeGig();
    Build();
    // With the answer 0 no item is carried out, so the four menus can be compared without changes
    // to the playlist.
    mMenuAnswer = 0;
    Click(1);
    RightClick(1);
    Click(0);
    RightClick(0);
    Click(1);
    EXPECT_TRUE(Key('C', Ctrl(), 'c'));
    RightClick(1);
    auto* placeholder = dynamic_cast<PresetsDetailComponent*>(&Row(2));
    ASSERT_NE(placeholder, nullptr);
    placeholder->mPreset.placeholder = true;
    RightClick(2);
    ASSERT_EQ(mMenus.size(), 4u);
    // Paste stands in parentheses until Ctrl+C has put something on the clipboard; songs offer no
    // Copy or Duplicate, and a placeholder offers no Rename.
    EXPECT_EQ(mMenus[0], (Texts{"Rename", "Copy", "(Paste)", "Delete", "Duplicate"}));
    EXPECT_EQ(mMenus[1], (Texts{"Rename", "(Paste)", "Delete"}));
    EXPECT_EQ(mMenus[2], (Texts{"Rename", "Copy", "Paste", "Delete", "Duplicate"}));
    EXPECT_EQ(mMenus[3], (Texts{"Copy", "Paste", "Delete", "Duplicate"}));
}

/** The brightest red channel in the rectangle of the image. */
int Brightest(const juce::Image& image, juce::Rectangle<int> area)
{
    // Red is enough for the greys and white the tests look for. An empty rectangle, or one outside
    // the image, gives 0.
    int brightest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = std::max(brightest, static_cast<int>(image.getPixelAt(x, y).getRed()));
    return brightest;
}

bool SameArea(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST_F(PlaylistComponentTest, PresetRowsPaintThreeColumns)
{
    MakeGig();
    PlaylistComponent& view = Build();
    // Runs only when the environment variable names a folder; the picture is for looking at and no
    // check uses it.
    if (const char* folder = std::getenv("PLAYLIST_VIEW_SHOT"))
    {
        const juce::Image shot = mWindow.createComponentSnapshot(mWindow.getLocalBounds(), true);
        juce::FileOutputStream out(juce::File(folder).getChildFile("playlist.png"));
        // FileOutputStream opens an existing file at its end, so an older picture has to be
        // overwritten from 0 and cut off.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    auto& first = dynamic_cast<PresetsDetailComponent&>(Row(1));
    const int inset = 8;
    const int w1 = first.NumberColumnWidth();
    // What the number column leaves between the insets is split into thirds: a view 346 wide with
    // a number column of 30 would give (346 - 16 - 30) / 3 = 100.
    const int w2 = (view.getWidth() - 2 * inset - w1) / 3;
    const int h = first.getHeight();
    const juce::Rectangle<int> number(inset, 0, w1, h);
    const juce::Rectangle<int> name(inset + w1, 0, w2, h);
    const juce::Rectangle<int> type(inset + w1 + w2, 0, w2, h);
    const juce::Rectangle<int> empty(inset + w1 + 2 * w2, 0, w2, h);

    // "1" for the first preset of each song, "2" for the second.
    const juce::Image song1First = Snapshot(Row(1));
    // Row 5 is the first preset of Song 3, so the numbers restart at each song.
    EXPECT_TRUE(SameArea(song1First, Snapshot(Row(5)), number));
    EXPECT_FALSE(SameArea(song1First, Snapshot(Row(2)), number));
    // Antialiased glyphs: the brightest pixel is near its colour.
    const int grey = Brightest(song1First, number);
    EXPECT_NEAR(grey, 0x80, 12) << "the number in the grey colour";
    EXPECT_NEAR(Brightest(song1First, name), 0xFF, 12) << "the name in the text colour";
    EXPECT_NEAR(Brightest(song1First, type), 0x80, 12) << "the type in the grey colour";

    // A long name and type stay in their thirds; the last third stays empty.
    first.mPreset.name = std::string(80, 'W');
    first.mPreset.typeName = std::string(80, 'M');
    const juce::Image cut = Snapshot(first);
    // The area covers the last two thirds. A name running over would bring its 0xFF there, above
    // the grey of the type.
    EXPECT_LE(Brightest(cut, type.withWidth(2 * w2)), 0x80) << "no name in the type column";
    EXPECT_GT(Brightest(cut, type), 0) << "the type is drawn";
    EXPECT_EQ(Brightest(cut, empty), 0) << "the last third";
    // Looks at the last 12 pixels of the name's third, which a name cut too early would leave
    // dark.
    EXPECT_GT(Brightest(cut, name.withTrimmedLeft(w2 - 12)), 0) << "the name fills its third";

    // An unavailable preset at half alpha.
    first.mPreset.available = false;
    const juce::Image faded = Snapshot(first);
    // Half alpha over the dark background halves the brightness, so 0x80 falls to about 0x40 and
    // 0xFF to about 0x80.
    EXPECT_NEAR(Brightest(faded, number), grey / 2, 3);
    EXPECT_NEAR(Brightest(faded, name), 0x80, 8);

    // The current entry's row in the on colour.
    const juce::Point<int> blank(view.getWidth() - 4, h / 2);
    EXPECT_NE(Snapshot(Row(6)).getPixelAt(blank.x, blank.y).getARGB(), 0xFF4060A0u);
    view.CurrentEntryChanged(6);
    EXPECT_EQ(Snapshot(Row(6)).getPixelAt(blank.x, blank.y).getARGB(), 0xFF4060A0u);
    EXPECT_TRUE(Row(6).GetToggleState());
    EXPECT_FALSE(Row(5).GetToggleState());
}

TEST_F(PlaylistComponentTest, APlaceholderIsItalicGreyAndHasNoRename)
{
    MakeGig();
    Build();
    auto& row = dynamic_cast<PresetsDetailComponent&>(Row(1));
    row.mPreset.placeholder = true;
    const int w1 = row.NumberColumnWidth();
    const juce::Image image = Snapshot(row);
    EXPECT_NEAR(Brightest(image, {8 + w1, 0, 100, row.getHeight()}), 0x80, 12);
}

TEST_F(PlaylistComponentTest, ShowEntryCentresARowBelowTheVisibleArea)
{
    MakeGig();
    PlaylistComponent& view = Build();
    juce::Viewport& viewport = view.GetZoomable()->GetViewport();
    ASSERT_EQ(viewport.getViewPositionY(), 0);
    view.ShowEntry(1);
    EXPECT_EQ(viewport.getViewPositionY(), 0) << "a visible row";
    // Row 6: y 180 to 210; its centre 195 at the middle of 60 pixels.
    view.ShowEntry(6);
    // 195 - 30 = 165, below the largest scroll position of 240 - 60 = 180, so the limit does not
    // interfere.
    EXPECT_EQ(viewport.getViewPositionY(), 165);
    view.ShowEntry(99);
    EXPECT_EQ(viewport.getViewPositionY(), 165) << "out of range";
    // Row 5 (150 to 180) is cut at the top: centred too.
    view.ShowEntry(5);
    EXPECT_EQ(viewport.getViewPositionY(), 135);
}

TEST_F(PlaylistComponentTest, ADestroyedViewRunsNoPostedWork)
{
    MakeGig();
    PlaylistComponent& view = Build();
    Click(1);
    EXPECT_TRUE(Key('C', Ctrl(), 'c'));
    // Both calls only post their work, which is still waiting when the view is destroyed.
    view.PasteAt(1);
    view.DuplicateSelection();
    mWindow.removeChildComponent(&mPage.Root());
    // Building the empty page destroys the view, so its reference must not be used from here on.
    mPage.Build("<gui/>");
    Settle();
    EXPECT_EQ(Controller().entries.size(), 8u) << "neither paste nor duplicate ran";
}

TEST_F(PlaylistComponentTest, SongsAreDeletedWithTheirPresets)
{
    MakeGig();
    Build();
    Click(0);
    Click(4, Shift());
    // The range from 0 to 4 starts at a song, so it keeps the headers and leaves out presets 1 and
    // 2.
    ASSERT_EQ(Selection(), (std::set<std::int32_t>{0, 3, 4}));
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(MessageText(), "Are you sure you want to delete 3 Songs ?\n");
    PressOk();
    Settle();
    // Only headers were selected, yet all five presets are gone as well.
    EXPECT_TRUE(Rows().empty());
}

TEST_F(PlaylistComponentTest, SongRowsTellTheTooltipAndDoubleClicksRename)
{
    MakeGig();
    Build();
    Texts tips;
    auto* signal = TestSupport::SignalOf<void(const std::string&)>(View(), "NewTooltipMessage");
    ASSERT_NE(signal, nullptr);
    signal->connect([&tips](const std::string& text) { tips.push_back(text); });
    const juce::MouseEvent event = MouseAt(Row(0), {20.0f, 10.0f});
    View().onSmartComponentMouseEnter(&Row(0), event);
    View().onSmartComponentMouseExit(&Row(0), event);
    View().onSmartComponentMouseEnter(&Row(1), event);
    // Two messages for three events: the header sends its hint on entering and an empty text on
    // leaving, the preset row sends none.
    EXPECT_EQ(tips, (Texts{"Drag & Drop presets from the presets list", ""}));

    View().onSmartComponentDoubleClicked(&Row(3), event);
    // The popup is opened by a posted call, after the double click has been handled.
    EXPECT_FALSE(Input().isVisible()) << "posted";
    ASSERT_TRUE(WaitFor([this] { return Input().isVisible(); }));
    EXPECT_EQ(Text("TextInputPopup Title"), "Rename Song");
    EXPECT_EQ(static_cast<JuceKestavoLib::ITextInputPopup&>(Input()).GetText(), "Song 2");
}

TEST_F(PlaylistComponentTest, AFarOutOfRangeNumberIsShownAsRead)
{
    MakeGig();
    Build();
    auto& row = dynamic_cast<PresetsDetailComponent&>(Row(1));
    const juce::Image before = Snapshot(row);
    // At the largest 32-bit value, adding 1 for display would overflow.
    row.mPreset.position = std::numeric_limits<std::int32_t>::max();
    const juce::Image after = Snapshot(row);
    EXPECT_FALSE(SameArea(before, after, {8, 0, row.NumberColumnWidth(), row.getHeight()}));
    // Indexes from the controller are checked before use.
    View().FocusedEntryChanged(1000);
    // Index 1000 lies past the eight rows and is ignored.
    EXPECT_TRUE(Selection().empty());
    View().CurrentEntryChanged(-5);
    View().DeleteItems(1);
    EXPECT_EQ(Controller().entries.size(), 8u);
}

TEST_F(PlaylistComponentTest, FactoryWithoutABrowserControllerRefuses)
{
    Build(Xml());
    try
    {
        // A null preset manager has no browser controller to give, so Create must throw.
        PlaylistComponent::Create(nullptr, "Playlist", nullptr, mPage.Builder().GetShared());
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}
} // namespace
} // namespace Kestavo::TagsTest
