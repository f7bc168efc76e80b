// The current and focused entries of a real playlist: selecting with and without loading,
// stepping presets and songs, the focus, the texts and the selection across rebuilds.
#include "PlaylistControllerTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
using Songs = std::vector<std::pair<std::string, std::vector<std::string>>>;

/** One case: the songs of the playlist "Gig", where `current` starts, what runs, and what the
    controller holds afterwards. */
struct StepCase
{
    // Becomes the test's suffix through the name generator below, so it must be unique in the
    // table and hold only letters, digits and underscores.
    const char* name;
    Songs songs;
    // -1 leaves the controller as SetCurrentPlaylist left it; any other index is selected without
    // loading before `run`, so it does not count in `loads`.
    int current;
    // Its return value is compared with `result`; rows that call a function whose outcome they do
    // not check return true themselves.
    std::function<bool(PlaylistController&)> run;
    bool result;
    int expectedCurrent;
    // The names of the presets `run` loaded, in order; empty means that nothing may be loaded.
    std::vector<std::string> loads;
    /** Whether the views heard of a current entry. */
    bool toldViews;
};

// Entries of {{"A", {a1, a2}}, {"B", {b1}}}: 0 A, 1 a1, 2 a2, 3 B, 4 b1.
const Songs kTwoSongs = {{"A", {"a1", "a2"}}, {"B", {"b1"}}};
// Entries: 0 A, 1 a1, 2 B, 3 C, 4 c1, 5 D.
const Songs kGaps = {{"A", {"a1"}}, {"B", {}}, {"C", {"c1"}}, {"D", {}}};

const std::vector<StepCase> kStepCases = {
    {"EmptyPlaylistNext",
     {},
     -1,
     [](PlaylistController& c)
     {
         c.SelectNextPreset();
         return true;
     },
     true,
     -1,
     {},
     false},
    {"EmptyPlaylistPrevious",
     {},
     -1,
     [](PlaylistController& c)
     {
         c.SelectPreviousPreset();
         // With no entries there is nothing to fall back on, so the focus has to stay at -1 here,
         // unlike in a filled playlist, where the first preset gets it.
         c.EnsureValidSelection();
         return c.focused == -1;
     },
     true,
     -1,
     {},
     false},
    {"EmptyPlaylistByUuid",
     {},
     -1,
     [](PlaylistController& c) { return c.SelectEntryByUuid(""); },
     false,
     -1,
     {},
     false},
    {"NextLoadsThePresetAfterTheHeader",
     kTwoSongs,
     2,
     [](PlaylistController& c)
     {
         // From a2 at 2 the next entry is the header B at 3, so the step goes on to b1 at 4.
         c.SelectNextPreset();
         return true;
     },
     true,
     4,
     {"b1"},
     true},
    {"NextIntoTrailingEmptySongsStopsOnTheLastHeader",
     kGaps,
     4,
     [](PlaylistController& c)
     {
         // After c1 at 4 only the header D at 5 is left. The current entry still moves there, but
         // with no preset to load the views are not told of it.
         c.SelectNextPreset();
         return true;
     },
     true,
     5,
     {},
     false},
    {"PreviousLoadsThePresetBeforeTheHeader",
     kTwoSongs,
     4,
     [](PlaylistController& c)
     {
         // From b1 at 4 the header B at 3 is passed, and a2 at 2 is the preset before it.
         c.SelectPreviousPreset();
         return true;
     },
     true,
     2,
     {"a2"},
     true},
    {"MinusOneClears",
     kTwoSongs,
     2,
     [](PlaylistController& c) { return c.SelectEntry(-1, false); },
     true,
     -1,
     {},
     false},
    {"AHeaderKeepsTheCurrentEntry",
     kTwoSongs,
     2,
     [](PlaylistController& c) { return c.SelectEntry(3, false); },
     true,
     2,
     {},
     true},
    {"CountIsRefused",
     kTwoSongs,
     2,
     [](PlaylistController& c) { return c.SelectEntry(5, false); },
     false,
     2,
     {},
     false},
    {"BelowMinusOneIsRefused",
     kTwoSongs,
     2,
     [](PlaylistController& c) { return c.SelectEntry(-2, false); },
     false,
     2,
     {},
     false},
    {"SelectOnlyLoadsNothing",
     kTwoSongs,
     -1,
     [](PlaylistController& c) { return c.SelectEntry(4, true); },
     true,
     4,
     {},
     true},
    {"StepSongForwardWraps",
     kTwoSongs,
     4,
     [](PlaylistController& c)
     {
         // b1 is in the last song, so the step wraps to the first one and loads its first preset,
         // a1 at 1, not a2.
         c.StepSong(true);
         return true;
     },
     true,
     1,
     {"a1"},
     true},
    {"StepSongBackwardWraps",
     kTwoSongs,
     1,
     [](PlaylistController& c)
     {
         // Going back from the first song wraps to the last. B has a single preset, so this row
         // does not settle which preset a longer song would give.
         c.StepSong(false);
         return true;
     },
     true,
     4,
     {"b1"},
     true},
    {"StepSongPassesEmptySongs",
     kGaps,
     1,
     [](PlaylistController& c)
     {
         // From A the next song is B at 2, which has no presets, so the step goes on to C and
         // loads c1 at 4.
         c.StepSong(true);
         return true;
     },
     true,
     4,
     {"c1"},
     true},
    {"StepSongWithEveryOtherSongEmpty",
     {{"A", {"a1"}}, {"B", {}}, {"C", {}}},
     1,
     [](PlaylistController& c)
     {
         // In both directions the only song with presets is A itself, the one already current. a1
         // must not be loaded a second time.
         c.StepSong(true);
         c.StepSong(false);
         return true;
     },
     true,
     1,
     {},
     false},
    {"StepSongNeedsTwoSongs",
     {{"A", {"a1", "a2"}}},
     1,
     [](PlaylistController& c)
     {
         // Wrapping in a one-song playlist would come back to the same song, so the step does
         // nothing: a1 is not loaded again and the views hear nothing.
         c.StepSong(true);
         return true;
     },
     true,
     1,
     {},
     false},
    {"SongPresetSelects",
     kTwoSongs,
     -1,
     [](PlaylistController& c) { return c.SelectSongPreset(1, 0, false); },
     true,
     4,
     {"b1"},
     true},
    {"SongPresetOutsideTheSong",
     kTwoSongs,
     -1,
     [](PlaylistController& c) { return c.SelectSongPreset(1, 1, false); },
     false,
     -1,
     {},
     false},
    {"FocusedEntryLoads",
     kTwoSongs,
     -1,
     [](PlaylistController& c)
     {
         // Written directly, so that the focus is on a2 while there is still no current entry. The
         // load must therefore come from the focus alone.
         c.focused = 2;
         c.SelectFocusedEntry();
         return true;
     },
     true,
     2,
     {"a2"},
     true},
    {"FocusedHeaderLoadsNothing",
     kTwoSongs,
     -1,
     [](PlaylistController& c)
     {
         // Entry 3 is the header B. The current entry stays at -1, as a header has no preset to
         // become current.
         c.focused = 3;
         c.SelectFocusedEntry();
         return true;
     },
     true,
     -1,
     {},
     false},
};

class PlaylistStepTest : public PlaylistControllerTest,
                         public ::testing::WithParamInterface<StepCase>
{
};

// Sets up the playlist and the starting entry, attaches a view, runs the row's step and then
// checks the result, the current entry, the loads, the calls to the view and the remembered uuid.
TEST_P(PlaylistStepTest, TheCurrentEntryMovesAsTheCaseSays)
{
    const StepCase& row = GetParam();
    MakePlaylist("Gig", row.songs);
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    if (row.current >= 0)
    {
        // The `true` selects without loading; with a load here, LoadedNames() would also hold the
        // starting preset.
        ASSERT_TRUE(controller.SelectEntry(row.current, true));
    }
    // Attached only after the starting selection, so that the recorded calls all come from `run`.
    RecordingView view;
    controller.views.push_back(&view);
    EXPECT_EQ(row.run(controller), row.result);
    EXPECT_EQ(controller.current, row.expectedCurrent);
    EXPECT_EQ(LoadedNames(), row.loads);
    // Calls are recorded as text such as "Current 4"; rfind with position 0 matches only at the
    // start, so it is a prefix test.
    const bool told = std::any_of(view.mCalls.begin(), view.mCalls.end(),
                                  [](const std::string& c) { return c.rfind("Current ", 0) == 0; });
    EXPECT_EQ(told, row.toldViews);
    // The uuid is compared only for a preset entry: -1 would index outside the entries after the
    // cast, and a row such as the one over trailing empty songs ends on a header.
    if (controller.current >= 0 &&
        !controller.entries[static_cast<std::size_t>(controller.current)].isSongHeader)
    {
        EXPECT_EQ(controller.currentUuid,
                  controller.entries[static_cast<std::size_t>(controller.current)].preset.uuid);
    }
    // A refused call also gives -1 in some rows, so the empty uuid is asked for only when the call
    // succeeded, as when selecting -1 clears entry 2.
    if (row.expectedCurrent == -1 && row.result)
    {
        EXPECT_EQ(controller.currentUuid, "");
    }
    // The controller holds a plain pointer to this local view, so it is taken out before the view
    // goes out of scope.
    controller.RemoveView(&view);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistStepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlaylistControllerTest, ALoadTellsTheViewsAndTheKeyboardInOrder)
{
    MakePlaylist("Gig", kTwoSongs);
    mManager.mWithDisplay = true;
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    RecordingView view;
    controller.views.push_back(&view);
    ASSERT_TRUE(controller.SelectEntry(2, false));
    // The whole sequence is compared, so order and repeats count: the entry is shown, focused and
    // shown again before the views hear that it is current.
    EXPECT_EQ(view.mCalls,
              (std::vector<std::string>{"Show 2", "Focused 2", "Show 2", "Current 2"}));
    EXPECT_EQ(mManager.mCheckpoints, std::vector<bool>{false});
    ASSERT_EQ(mManager.mDisplay.mShown.size(), 1u);
    // a2 is the second preset of song A, hence the 2; the star is there because the entry is both
    // current and focused.
    EXPECT_EQ(mManager.mDisplay.mShown[0], (BrowseDisplay{"2 *a2", "A", "", false}));
    EXPECT_EQ(controller.GetCurrentSongAndPreset(),
              (std::pair<std::string, std::string>{"A", "a2"}));
    // Index 0 is the header A, put there directly because SelectEntry would not make a header
    // current.
    controller.current = 0;
    EXPECT_EQ(controller.GetCurrentSongAndPreset().second, "No preset");
    controller.RemoveView(&view);
}

// A refused load has to leave the current entry where it was; what happens to its uuid depends on
// the kind of preset that is loaded.
TEST_F(PlaylistControllerTest, ARefusedLoadRestoresTheCurrentEntryAndItsUuid)
{
    MakePlaylist("Gig", kTwoSongs);
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    ASSERT_TRUE(controller.SelectEntry(1, true));
    const std::string uuid = controller.currentUuid;
    // The loaded preset is a playlist's: its uuid is kept when the load is refused.
    mManager.mCurrent.id.playlistPreset = 1;
    // This lock is what makes the manager refuse the two loads below.
    mManager.mInfoEditLock = true;
    RecordingView view;
    controller.views.push_back(&view);
    EXPECT_FALSE(controller.SelectEntry(4, false));
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.currentUuid, uuid);
    // The views must not hear of an entry that did not become current, nor of the way back.
    EXPECT_TRUE(view.mCalls.empty());
    // A preset that is none of a playlist's drops the remembered uuid first.
    mManager.mCurrent.id.playlistPreset = 0;
    EXPECT_FALSE(controller.SelectEntry(4, false));
    EXPECT_EQ(controller.current, 1);
    // The index stays at 1 while the uuid is gone, so after a refusal the two need not agree.
    EXPECT_EQ(controller.currentUuid, "");
    controller.RemoveView(&view);
}

TEST_F(PlaylistControllerTest, PositionsCountPresetsFromTheFirstSong)
{
    // Entries: 0 A, 1 to 3 its presets, 4 B, 5 to 7 its presets. Positions skip the headers and
    // run from 0 to 5.
    MakePlaylist("Gig", {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3"}}});
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    // Six presets end at position 5, so 6 is the first one refused.
    EXPECT_FALSE(controller.SelectPresetByPosition(6));
    // Positions 0 to 2 are in A and 3 is b1, so 4 is b2, which is entry 6.
    EXPECT_TRUE(controller.SelectPresetByPosition(4));
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"b2"});
    // Loading a preset of the second song does not move the song that positions are counted from.
    EXPECT_EQ(controller.startSong, 0);
    EXPECT_FALSE(controller.SelectPresetByPosition(-1));
    // From the second song: its presets first.
    controller.startSong = 1;
    EXPECT_TRUE(controller.HasPresetAtPosition(2));
    // B fills positions 0 to 2, and counting does not wrap round to A for position 3.
    EXPECT_FALSE(controller.HasPresetAtPosition(3));
    EXPECT_TRUE(controller.SelectPresetByPosition(0));
    // The list still holds the earlier b2, so only the last load is looked at.
    EXPECT_EQ(LoadedNames().back(), "b1");
}

struct DisplayCase
{
    const char* name;
    bool pellino;
    bool essential;
    // Whether the focus is on the current entry; the mark is expected in no row where it is false.
    bool focusedIsCurrent;
    // The text with the number asked for; `plain` is the text without it.
    const char* numbered;
    const char* plain;
};

// The first three rows differ only in the keyboard: the star goes before the name, before the
// number, or is left out. Without the focus the text is the same for each keyboard tried.
const std::vector<DisplayCase> kDisplayCases = {
    {"NoKeyboard", false, false, true, "3 *Pad", "Pad"},
    {"Pellino", true, false, true, "*3 Pad", "*Pad"},
    {"TessaroEssential", false, true, true, "3 Pad", "Pad"},
    {"NotFocused", false, false, false, "3 Pad", "Pad"},
    {"NotFocusedPellino", true, false, false, "3 Pad", "Pad"},
};

class EntryDisplayTest : public PlaylistControllerTest,
                         public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(EntryDisplayTest, TheNumberAndTheMarkFollowTheKeyboard)
{
    const DisplayCase& row = GetParam();
    mManager.mWithDisplay = true;
    mManager.mDisplay.mPellino = row.pellino;
    mManager.mDisplay.mEssential = row.essential;
    PlaylistController& controller = Controller();
    // A record made by hand is enough, as the text is built from the record passed in. Position 2
    // counts from zero and is shown as 3.
    PlaylistPresetRecord pad;
    pad.name = "Pad";
    pad.position = 2;
    controller.current = 3;
    // Both indexes are written directly; 4 stands for any entry other than the current one.
    controller.focused = row.focusedIsCurrent ? 3 : 4;
    EXPECT_EQ(controller.GetEntryDisplayName(pad, true), row.numbered);
    EXPECT_EQ(controller.GetEntryDisplayName(pad, false), row.plain);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryDisplayTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlaylistControllerTest, TheFocusMovesWithoutLoading)
{
    MakePlaylist("Gig", kGaps);
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    controller.SetFocusedEntry(0, true);
    EXPECT_EQ(controller.focused, 1) << "a header gives way";
    EXPECT_EQ(controller.GetFocusedSongName(), "A");
    EXPECT_EQ(controller.GetFocusedEntryDisplayName(false), "a1");
    // From 1 the headers B at 2 and C at 3 are passed, so the focus lands on c1 at 4.
    controller.FocusNextPreset();
    EXPECT_EQ(controller.focused, 4);
    controller.FocusPreviousPreset();
    EXPECT_EQ(controller.focused, 1);
    controller.FocusNextSong();
    EXPECT_EQ(controller.focused, 4) << "the empty song B is passed";
    controller.FocusPreviousSong();
    EXPECT_EQ(controller.focused, 1);
    controller.FocusPreviousSong();
    EXPECT_EQ(controller.focused, 1) << "below 2 nothing moves";
    controller.SetFocusedEntry(2, false);
    // Sets a known start for the next check, whatever focusing the header of the empty song B did.
    controller.focused = 4;
    // kGaps has entries 0 to 5, so 6 is the first index past them.
    controller.SetFocusedEntry(6, false);
    EXPECT_EQ(controller.focused, 4) << "past the entries nothing moves";
    // Covers every focus call above: moving the focus must never load a preset.
    EXPECT_TRUE(LoadedNames().empty());

    // Inside the first song the previous song clears the focus.
    MakePlaylist("Set", {{"A", {"a1", "a2", "a3"}}});
    controller.SetCurrentPlaylist("Set");
    // Entries are now 0 A and 1 to 3 its presets, so this is a3, with no song before its own.
    controller.focused = 3;
    controller.FocusPreviousSong();
    EXPECT_EQ(controller.focused, -1);
    // A lost focus is repaired by going to the first preset, passing the header at 0.
    controller.EnsureValidSelection();
    EXPECT_EQ(controller.focused, 1);
}

// A view may call back into the controller while it is being told of a new entry; the nested
// selection is refused and the nested rebuild dropped, so the outer selection ends as asked.
TEST_F(PlaylistControllerTest, AViewSelectingAgainIsRefusedAndItsRebuildSkipped)
{
    MakePlaylist("Gig", kTwoSongs);
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    RecordingView view;
    controller.views.push_back(&view);
    // Starts as true, so the check below also fails if the callback never runs.
    bool again = true;
    view.mOnCurrent = [&]
    {
        again = controller.SelectEntry(1, false);
        controller.Rebuild();
    };
    ASSERT_TRUE(controller.SelectEntry(4, false));
    EXPECT_FALSE(again);
    EXPECT_EQ(controller.current, 4);
    // A rebuild would have told the views with "Reloaded", so none in the list means it was
    // skipped.
    EXPECT_EQ(std::count(view.mCalls.begin(), view.mCalls.end(), "Reloaded"), 0);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"b1"});
    controller.RemoveView(&view);
}

TEST_F(PlaylistControllerTest, AfterARebuildTheCurrentEntryFollowsItsUuid)
{
    MakePlaylist("Gig", kTwoSongs);
    PlaylistController& controller = Controller();
    controller.SetCurrentPlaylist("Gig");
    ASSERT_TRUE(controller.SelectEntry(4, true));
    const std::string uuid = controller.currentUuid;
    // Song B moves before song A.
    Change("UPDATE Playlist_Songs SET idx = 1 - idx");
    // The two songs swap indexes 0 and 1, so the entries become 0 B, 1 b1, 2 A, 3 a1, 4 a2. b1
    // goes from 4 to 1, and keeping the old index would have made a2 current.
    controller.Rebuild();
    ASSERT_EQ(controller.entries.size(), 5u);
    EXPECT_EQ(controller.current, 1);
    EXPECT_EQ(controller.focused, 1);
    EXPECT_EQ(controller.currentUuid, uuid);
    EXPECT_EQ(controller.GetCurrentSongAndPreset().second, "b1");
}
} // namespace
