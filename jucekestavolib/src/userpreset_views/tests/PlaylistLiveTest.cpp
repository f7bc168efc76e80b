// The stage view built from inline GUI XML through the UI builder over a real preset library:
// the browser controller's playlist controller holds "Gig" (Intro: Alpha, Bravo; Verse: Charlie,
// Delta, Echo; Outro: none) and "Encore" (Finale: Foxtrot); buttons are clicked, keys pressed
// and the chooser's menu answered as the GUI sends them.

#include "CException.h"
#include "TagsListTestSupport.h"
#include "TempFolder.h"
#include "UserPresets/PlaylistController.h"
#include "graphics/GLRenderContext.h"
#include "userpreset_views/PlaylistLiveComponent.h"
#include "userpreset_views/PlaylistLivePanel.h"
#include "widgets/displays/ZoomableComponent.h"

#include <filesystem>
#include <map>

namespace Kestavo::TagsTest
{
namespace
{
using JuceKestavoLib::PlaylistController;
using JuceKestavoLib::PlaylistLiveComponent;
using JuceKestavoLib::PlaylistLiveItem;
using JuceKestavoLib::PlaylistLivePanel;
using JuceKestavoLib::PresetLiveComponent;

// These four values repeat the colours written into kItemAttributes, in the same alpha, red,
// green, blue order, so a change on one side has to be made on the other as well.
constexpr std::uint32_t kTextActive = 0xFFFFFF00u;
constexpr std::uint32_t kTextInactive = 0xFF00FFFFu;
constexpr std::uint32_t kBackgroundActive = 0xFF4060A0u;
constexpr std::uint32_t kHover = 0xFF203040u;

// The order of the names is the numbering the tests use: MakePlaylist takes positions in this
// list, so 0 is Alpha and 5 is Foxtrot.
std::vector<TestSupport::FixturePreset> SixPresets()
{
    std::vector<TestSupport::FixturePreset> presets;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
    {
        TestSupport::FixturePreset preset;
        preset.mName = name;
        preset.mBank = "User";
        preset.mType = "Pad";
        // A different comment per preset lets a test tell from the comments text alone which
        // preset was loaded.
        preset.mComment = std::string("Notes on ") + name;
        presets.push_back(preset);
    }
    return presets;
}

// The playlists are usually made first and Build is called afterwards, so the panel finds them
// when it fills itself. Clicks, slots and entry changes post part of their work, so a test calls
// Settle before it looks at the result.
class PlaylistLiveTest : public ::testing::Test
{
protected:
    /** Both widgets' item attributes: rows 50 high, texts from x 20. */
    static constexpr const char* kItemAttributes =
        R"(font="Inter-Regular.otf" fontsize="14" text-color="#FFFFFFFF" )"
        R"(item-height="50" item-text-x-pos="20" item-text-color-active="#FFFFFF00" )"
        R"(item-text-color-inactive="#FF00FFFF" item-bg-color-active="#FF4060A0" )"
        R"(item-hover-color="#FF203040" )";

    void SetUp() override
    {
        // Build puts a real window on the desktop, which needs an X display. A fatal failure in
        // SetUp makes GoogleTest skip the test body, while TearDown still runs.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
    }

    void TearDown() override
    {
        // Posted work runs while the page and its widgets still exist; after that the root is
        // taken out of the window.
        Settle();
        mWindow.removeChildComponent(&mPage.Root());
    }

    PlaylistController& Controller() { return *mPage.Controller().mPlaylistController; }

    // Each song is a name with positions in the list from SixPresets, so {"Verse", {2, 3, 4}}
    // gives Charlie, Delta and Echo. A failed ASSERT leaves this helper but not the test that
    // called it.
    void MakePlaylist(const std::string& name,
                      const std::vector<std::pair<std::string, std::vector<int>>>& songs)
    {
        PlaylistController& controller = Controller();
        std::string playlist = name;
        std::string error;
        ASSERT_TRUE(controller.CreatePlaylist(playlist, error, false, {})) << error;
        const JuceKestavoLib::PlaylistRow row = controller.GetPlaylistRow(name);
        for (const auto& song : songs)
        {
            ASSERT_TRUE(controller.AddSong(row, song.first, error, false)) << error;
            std::vector<std::pair<std::string, int>> items;
            for (const int preset : song.second)
                items.emplace_back(mPage.Paths()[static_cast<std::size_t>(preset)], -1);
            // A song with no positions, such as Outro, is still added by AddSong and stays a
            // header without presets.
            if (!items.empty())
                controller.AddPresetFilesToSong(items, row, song.first);
        }
    }

    // The controller lists songs and presets in one flat row of entries, headers included. For Gig
    // that is 0 Intro, 1 Alpha, 2 Bravo, 3 Verse, 4 Charlie, 5 Delta, 6 Echo, 7 Outro. The entry
    // numbers in the tests, such as 5 for Delta, come from this order.
    void MakeGig()
    {
        MakePlaylist("Gig", {{"Intro", {0, 1}}, {"Verse", {2, 3, 4}}, {"Outro", {}}});
        MakePlaylist("Encore", {{"Finale", {5}}});
        // Encore is made after Gig, so Gig is made current by name and nothing depends on which
        // playlist creation leaves current.
        Controller().SetCurrentPlaylist("Gig");
        Settle();
    }

    /** The stage view: the chooser, the songs in a 60 high viewport, the presets in a 40 high
        one. */
    static std::string Xml(const std::string& contentViewport = "zoomablecomponent")
    {
        // Both viewports are lower than two rows of 50, so the lists have to scroll. The height of
        // 10 given to the two widgets is only a start: the layout sets it from the rows, 150 for
        // three songs. contentViewport is used in the opening and the closing tag, so another
        // element name still gives well-formed XML.
        return std::string(R"(<gui><button title="Stage Choose Playlist Menu Button" x="0" y="0" )"
                           R"(w="300" h="30" bg-color="#FF000000" text-color="#FFFFFFFF"/>)"
                           R"(<zoomablecomponent title="Playlist Live Viewport" x="0" y="30" )"
                           R"(w="300" h="60" attached_comp="Live Panel" show-scrollbar="0">)"
                           R"(<liveplaylistpanel title="Live Panel" x="0" y="0" w="300" h="10" )") +
               kItemAttributes + R"(/></zoomablecomponent><)" + contentViewport +
               R"( title="Playlist Content Viewport" x="300" y="30" w="300" h="40" )"
               R"(attached_comp="Live Playlist Component" show-scrollbar="0">)"
               R"(<liveplaylistcomponent title="Live Playlist Component" x="0" y="0" w="300" )"
               R"(h="10" )" +
               kItemAttributes + R"(/></)" + contentViewport + "></gui>";
    }

    // The order matters: the page is built, the signals are connected, the window is shown, the
    // menu chooser is set, and only then is the panel filled. The returned reference is good until
    // the page is built again.
    PlaylistLivePanel& Build(const std::string& xml = Xml())
    {
        // The live panel and live component elements are not known to the builder until their
        // creators are registered in its catalogue.
        mPage.Build(xml, [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                    { JuceKestavoLib::RegisterUserPresetWidgets(catalogue); });
        for (const char* name : {"song-name-changed", "preset-name-changed",
                                 "preset-comments-changed", "song-preset-name-changed"})
        {
            // The lambda outlives this loop, so it captures its own copy of the name.
            const std::string key = name;
            TestSupport::SignalOf<void(const std::string&)>(Panel(), name)
                ->connect([this, key](const std::string& text) { mTexts[key] = text; });
        }
        // Requests are appended and not overwritten, so a test can check their number and order as
        // well as the last value.
        TestSupport::SignalOf<void(int)>(Panel(), "stage-view-requested")
            ->connect([this](int open) { mStageRequests.push_back(open); });
        // 600 is the width of the two 300 wide viewports side by side.
        mWindow.setBounds(0, 0, 600, 200);
        mWindow.addAndMakeVisible(mPage.Root());
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        WaitFor([this] { return mWindow.isShowing(); });
        PlaylistLivePanel& panel = Panel();
        // This stands in for the popup, which would wait for a user. It notes the items, with "* "
        // before a ticked one, and returns the prepared answer, where 1 means the first item.
        panel.SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                Texts items;
                for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                    items.push_back((it.getItem().isTicked ? "* " : "") +
                                    it.getItem().text.toStdString());
                mMenus.push_back(items);
                return mMenuAnswer;
            });
        // Called after the signals are connected, so the texts sent for the first playlist already
        // land in mTexts.
        panel.PlaylistReloaded();
        return panel;
    }

    // The widget is looked up on every call, so the result is right even after the page was built
    // a second time.
    PlaylistLivePanel& Panel() { return mPage.Get<PlaylistLivePanel>("Live Panel"); }

    PlaylistLiveComponent& Presets()
    {
        return mPage.Get<PlaylistLiveComponent>("Live Playlist Component");
    }

    /** A click as the pointer makes it: enter, press, release, exit. */
    static void Click(juce::Component& button)
    {
        // The point lies inside both kinds of target, the 300 by 50 rows and the 300 by 30
        // chooser. The handlers are called directly, without the desktop's event queue.
        const juce::MouseEvent event = MouseAt(button, {20.0f, 10.0f});
        button.mouseEnter(event);
        button.mouseDown(event);
        button.mouseUp(event);
        button.mouseExit(event);
    }

    // The index is checked by at(), which throws when there is no such button. Fetch the button
    // again after the list may have been rebuilt instead of keeping the reference.
    PlaylistLiveItem& SongButton(int index)
    {
        return *Panel().GetSongButtons().at(static_cast<std::size_t>(index));
    }

    // The index counts buttons, not presets: where a preset gets no button, the ones after it move
    // up, and mPresetPosition holds the place in the song.
    PresetLiveComponent& PresetButton(int index)
    {
        return *Presets().GetButtons().at(static_cast<std::size_t>(index));
    }

    /** "name" per song button, "[name]" when on. */
    Texts SongButtons()
    {
        Texts texts;
        for (const auto& button : Panel().GetSongButtons())
        {
            const std::string name = button->GetText();
            texts.push_back(button->GetToggleState() ? "[" + name + "]" : name);
        }
        return texts;
    }

    Texts PresetButtons()
    {
        Texts texts;
        for (const auto& button : Presets().GetButtons())
        {
            const std::string name = button->GetText();
            texts.push_back(button->GetToggleState() ? "[" + name + "]" : name);
        }
        return texts;
    }

    // The key goes straight to the panel, whatever has the keyboard focus, and the result tells
    // whether the panel took it.
    bool Key(int code, juce::ModifierKeys mods = {})
    {
        return Panel().keyPressed(juce::KeyPress(code, mods, 0));
    }

    // Serves the slots without arguments; "stage-view-shown" takes an int and is fetched with its
    // own signature.
    void Slot(const std::string& name) { TestSupport::SlotOf<void()>(Panel(), name)(); }

    /** The end of the current entry's load as the preset manager makes it: the entry's file
        becomes the current preset (these fixture copies have no pack, which the loader's last
        step asks for). */
    void FinishLoad()
    {
        const int c = Controller().current;
        // A current of -1 would turn into a huge index in the cast below, so the helper stops here
        // first.
        ASSERT_GE(c, 0);
        const std::string path = Controller().entries[static_cast<std::size_t>(c)].preset.filePath;
        JuceKestavoLib::PresetData preset;
        ASSERT_TRUE(JuceKestavoLib::PresetData::ReadPresetFile(path, preset, 0));
        // This makes the preset current in the manager, and the panel's comments text follows it.
        // Selecting an entry alone leaves that text empty.
        mPage.Manager().SetCurrentPreset(preset, path, 0);
        Settle();
    }

    /** The name of the preset of the current entry; "" for none or a header. */
    std::string CurrentName()
    {
        const int c = Controller().current;
        // The index is checked at both ends, because current may be negative or may no longer fit
        // the entries.
        if (c < 0 || static_cast<std::size_t>(c) >= Controller().entries.size())
            return {};
        const auto& entry = Controller().entries[static_cast<std::size_t>(c)];
        // A header gives "H " and its song's name, so stopping on the header of Intro reads "H
        // Intro" and cannot be mistaken for a preset.
        return entry.isSongHeader ? "H " + entry.song.name : entry.preset.name;
    }

    // Declared first, so JUCE is initialised before the page and the window are constructed and is
    // shut down after both are destroyed, as members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::PresetBrowserFixture mPage{SixPresets()};
    juce::Component mWindow;
    std::vector<Texts> mMenus;
    // An item's number counted from 1; with JUCE menus 0 means that nothing was chosen. Set it
    // before clicking the chooser.
    int mMenuAnswer = 0;
    // Holds the last text of each signal. A signal that was never sent has no key here, which a
    // comparison of the whole map shows.
    std::map<std::string, std::string> mTexts;
    std::vector<int> mStageRequests;
};

TEST_F(PlaylistLiveTest, APlaylistWithoutSongsHidesThePanel)
{
    MakePlaylist("Empty", {});
    Controller().SetCurrentPlaylist("Empty");
    Settle();
    PlaylistLivePanel& panel = Build();
    EXPECT_TRUE(panel.GetSongButtons().empty());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.getHeight(), 1);
    ASSERT_NE(panel.getParentComponent(), nullptr);
    EXPECT_EQ(panel.getWidth(), panel.getParentComponent()->getWidth());
    EXPECT_TRUE(Presets().GetButtons().empty());
    EXPECT_FALSE(Presets().isVisible());
    // All four texts have to be sent even with nothing to show. The joined one keeps its separator
    // between two empty names, which leaves " : ".
    EXPECT_EQ(mTexts, (std::map<std::string, std::string>{{"song-name-changed", ""},
                                                          {"preset-name-changed", ""},
                                                          {"preset-comments-changed", ""},
                                                          {"song-preset-name-changed", " : "}}));
    EXPECT_EQ(mPage
                  .Get<JuceKestavoLib::DeclarativeUI::SmartComponent>(
                      PlaylistLivePanel::kChooserButtonName)
                  .GetText(),
              "Empty");
}

TEST_F(PlaylistLiveTest, TheCurrentPresetShowsItsSongAndTexts)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    // A shown song's button is on even while no preset is current, so Intro is marked here
    // although neither Alpha nor Bravo is.
    EXPECT_EQ(SongButtons(), (Texts{"[Intro]", "Verse", "Outro"}));
    EXPECT_EQ(PresetButtons(), (Texts{"Alpha", "Bravo"}));
    EXPECT_EQ(mTexts["song-preset-name-changed"], "Intro : ");

    // Song 1, preset 1 is Delta, entry 5. The selection moves the current entry at once, but the
    // manager has no loaded preset until FinishLoad.
    ASSERT_TRUE(Controller().SelectSongPreset(1, 1, false));
    Settle();
    EXPECT_EQ(mTexts["preset-comments-changed"], "") << "the load has not ended";
    // The texts follow the preset once it is current.
    FinishLoad();
    EXPECT_EQ(panel.GetShownSong(), 1);
    EXPECT_EQ(SongButtons(), (Texts{"Intro", "[Verse]", "Outro"}));
    EXPECT_EQ(PresetButtons(), (Texts{"Charlie", "[Delta]", "Echo"}));
    EXPECT_EQ(mTexts["song-name-changed"], "Verse");
    EXPECT_EQ(mTexts["preset-name-changed"], "Delta");
    EXPECT_EQ(mTexts["song-preset-name-changed"], "Verse : Delta");
    const JuceKestavoLib::PresetData* loaded = mPage.Manager().GetCurrentPreset();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->id.name, "Delta");
    EXPECT_EQ(mTexts["preset-comments-changed"], "Notes on Delta");

    // Another song shown: no preset button is on and the preset name is empty.
    panel.ShowSong(0, false);
    EXPECT_EQ(Controller().current, 5) << "only shown";
    EXPECT_EQ(SongButtons(), (Texts{"[Intro]", "Verse", "Outro"}));
    EXPECT_EQ(PresetButtons(), (Texts{"Alpha", "Bravo"}));
    EXPECT_EQ(mTexts["song-name-changed"], "Intro");
    EXPECT_EQ(mTexts["preset-name-changed"], "");
    EXPECT_EQ(mTexts["preset-comments-changed"], "");
    EXPECT_EQ(mTexts["song-preset-name-changed"], "Intro : ");
}

TEST_F(PlaylistLiveTest, ClicksShowSongsAndLoadPresets)
{
    MakeGig();
    Build();
    ASSERT_TRUE(Controller().SelectSongPreset(0, 1, false));
    Settle();
    ASSERT_EQ(CurrentName(), "Bravo");

    // The song that holds the current entry: only shown again.
    Click(SongButton(0));
    Settle();
    EXPECT_EQ(CurrentName(), "Bravo");
    EXPECT_EQ(Panel().GetShownSong(), 0);

    // Another song: posted, then shown with its first preset loaded.
    Click(SongButton(1));
    // The click handler only posts the change, so the old song is still shown until the messages
    // are run.
    EXPECT_EQ(Panel().GetShownSong(), 0) << "posted";
    Settle();
    EXPECT_EQ(Panel().GetShownSong(), 1);
    EXPECT_EQ(CurrentName(), "Charlie");
    EXPECT_EQ(PresetButtons(), (Texts{"[Charlie]", "Delta", "Echo"}));

    // A preset button loads its preset.
    Click(PresetButton(2));
    Settle();
    EXPECT_EQ(CurrentName(), "Echo");
    EXPECT_EQ(PresetButtons(), (Texts{"Charlie", "Delta", "[Echo]"}));

    // The chooser lists the playlists, the current one ticked; choosing it does nothing.
    auto& chooser = mPage.Get<JuceKestavoLib::DeclarativeUI::SmartComponent>(
        PlaylistLivePanel::kChooserButtonName);
    // The test does not rely on the order in which the controller lists the two playlists. It
    // works out Gig's place in the menu, counted from 1.
    const std::size_t gig = Controller().playlists[0].name == "Gig" ? 1 : 2;
    mMenuAnswer = static_cast<int>(gig);
    Click(chooser);
    Settle();
    ASSERT_EQ(mMenus.size(), 1u);
    // Exactly one menu was opened so far, and the tick has to stand at Gig wherever it is listed.
    EXPECT_EQ(mMenus[0], gig == 1 ? (Texts{"* Gig", "Encore"}) : (Texts{"Encore", "* Gig"}));
    EXPECT_EQ(Controller().currentPlaylist, "Gig");
    EXPECT_EQ(CurrentName(), "Echo");

    // Another playlist becomes current with its first preset loaded.
    mMenuAnswer = static_cast<int>(3 - gig);
    Click(chooser);
    // The two places add up to 3, so 3 - gig is the other playlist: with Gig at 1 the answer is 2,
    // Encore.
    Settle();
    EXPECT_EQ(Controller().currentPlaylist, "Encore");
    EXPECT_EQ(CurrentName(), "Foxtrot");
    EXPECT_EQ(chooser.GetText(), "Encore");
    EXPECT_EQ(SongButtons(), (Texts{"[Finale]"}));
    EXPECT_EQ(PresetButtons(), (Texts{"[Foxtrot]"}));
}

/** One step through a slot or a key, from a current preset, with the preset current after. */
struct StepCase
{
    const char* label;
    int startSong;
    // -1 means that the start song is only shown, while a preset of another song is current.
    int startPreset;
    // When this is null the step is made with key and mods instead.
    const char* slot;
    int key;
    juce::ModifierKeys mods;
    const char* expected;
    // The song shown after the step, checked apart from the preset, because a song can be shown
    // without holding the current entry.
    int shownAfter;
};

const StepCase kStepCases[] = {
    {"NextSongOnTheLastSongStays", 2, -1, "next-song", 0, {}, "Charlie", 2},
    {"PreviousSongOnTheFirstSongStays", 0, 1, "previous-song", 0, {}, "Bravo", 0},
    {"NextSongLoadsItsFirstPreset", 0, 1, "next-song", 0, {}, "Charlie", 1},
    {"PreviousSongLoadsItsFirstPreset", 1, 2, "previous-song", 0, {}, "Alpha", 0},
    {"NextPresetStepsAcrossSongs", 0, 1, "next-preset", 0, {}, "Charlie", 1},
    {"DownStepsAcrossSongs", 0, 1, nullptr, juce::KeyPress::downKey, {}, "Charlie", 1},
    {"UpStepsBack", 1, 2, nullptr, juce::KeyPress::upKey, {}, "Delta", 1},
    {"UpAfterAHeaderLoadsThePresetBefore", 1, 0, nullptr, juce::KeyPress::upKey, {}, "Bravo", 0},
    {"PreviousPresetAfterAHeader", 1, 0, "previous-preset", 0, {}, "Bravo", 0},
    {"UpOnTheFirstPresetStopsOnItsHeader", 0, 0, nullptr, juce::KeyPress::upKey, {}, "H Intro", 0},
    {"UpWithShiftIsIgnored", 1, 2, nullptr, juce::KeyPress::upKey,
     juce::ModifierKeys(juce::ModifierKeys::shiftModifier), "Echo", 1},
    {"UpWithCtrlIsIgnored", 1, 2, nullptr, juce::KeyPress::upKey,
     juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), "Echo", 1},
    {"DownWithAltIsIgnored", 1, 2, nullptr, juce::KeyPress::downKey,
     juce::ModifierKeys(juce::ModifierKeys::altModifier), "Echo", 1},
};

// Takes the whole fixture over and adds the table row, so each row runs on a fresh page and
// library.
class PlaylistLiveStepTest : public PlaylistLiveTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(PlaylistLiveStepTest, StepsWithoutWrapping)
{
    const StepCase& step = GetParam();
    MakeGig();
    Build();
    // Both ways leave a known current preset, and the step is judged against that.
    if (step.startPreset >= 0)
        ASSERT_TRUE(Controller().SelectSongPreset(step.startSong, step.startPreset, false));
    else
    {
        // The last song has no presets: shown while the last preset before it stays current.
        ASSERT_TRUE(Controller().SelectSongPreset(1, 0, false));
        // The selection's own posted work runs first; left pending, it could bring Verse back
        // after Outro was shown. Charlie stays current throughout, because ShowSong changes the
        // view alone.
        Settle();
        Panel().ShowSong(step.startSong, false);
    }
    Settle();
    // As an example of the steps, up from Charlie (entry 4) meets the header at 3 and goes on to
    // Bravo at 2. Up from Alpha (entry 1) meets the header at 0 with nothing before it and stops
    // there.
    if (step.slot != nullptr)
        Slot(step.slot);
    else
        EXPECT_EQ(Key(step.key, step.mods), step.mods.isAnyModifierKeyDown() ? false : true);
    Settle();
    EXPECT_EQ(CurrentName(), step.expected);
    EXPECT_EQ(Panel().GetShownSong(), step.shownAfter);
}

// The label becomes part of the test name, so GoogleTest needs it to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Steps, PlaylistLiveStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& row)
                         { return std::string(row.param.label); });

TEST_F(PlaylistLiveTest, TheShownSongOutlivesAPlaylistChange)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    panel.ShowSong(1, false);
    ASSERT_EQ(PresetButtons(), (Texts{"Charlie", "Delta", "Echo"}));
    Controller().SetCurrentPlaylist("Encore");
    Settle();
    // The shown position stays 1 although Encore has only song 0. No song button is on then, and
    // the preset list is empty and hidden.
    EXPECT_EQ(panel.GetShownSong(), 1);
    EXPECT_EQ(SongButtons(), (Texts{"Finale"}));
    EXPECT_TRUE(PresetButtons().empty());
    EXPECT_FALSE(Presets().isVisible());
    EXPECT_EQ(mTexts["song-name-changed"], "");
    EXPECT_EQ(mTexts["song-preset-name-changed"], " : ");

    // The controller showing an entry brings its song back.
    panel.ShowEntry(1);
    Settle();
    // Entry 1 of Encore is Foxtrot, below the header at 0, so its song is 0. Foxtrot's button
    // stays off because the entry was shown and not loaded.
    EXPECT_EQ(panel.GetShownSong(), 0);
    EXPECT_EQ(PresetButtons(), (Texts{"Foxtrot"}));
}

TEST_F(PlaylistLiveTest, ASongSlotChoosesASongAfterAPlaylistChange)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    panel.ShowSong(1, false);
    Controller().SetCurrentPlaylist("Encore");
    Settle();
    // The shown position is still 1, past the end of Encore. One step back gives song 0, and its
    // first preset is loaded.
    Slot("previous-song");
    Settle();
    EXPECT_EQ(panel.GetShownSong(), 0);
    EXPECT_EQ(CurrentName(), "Foxtrot");
    EXPECT_EQ(PresetButtons(), (Texts{"[Foxtrot]"}));
}

TEST_F(PlaylistLiveTest, ShowingAnEntryCentresItsSongAndPreset)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    juce::Viewport& songs = panel.GetSongViewport()->GetViewport();
    juce::Viewport& presets = Presets().GetContentViewport()->GetViewport();
    ASSERT_EQ(SongButton(1).getBounds(), juce::Rectangle<int>(0, 50, 300, 50));
    ASSERT_EQ(songs.getViewPositionY(), 0);

    // Verse (50 to 100) is cut by the 60 high viewport: its centre 75 comes to 30.
    // Delta (50 to 100) is below the 40 high viewport: its centre 75 comes to 20.
    panel.ShowEntry(5);
    EXPECT_EQ(panel.GetShownSong(), 0) << "posted";
    Settle();
    EXPECT_EQ(panel.GetShownSong(), 1);
    // 75 - 30 = 45, which is within reach: three rows of 50 in a 60 high viewport can scroll as
    // far as 90.
    EXPECT_EQ(songs.getViewPositionY(), 45);
    EXPECT_EQ(presets.getViewPositionY(), 55);

    // The first preset is never scrolled to; a visible one needs no scroll.
    panel.ScrollToSongAndPreset(1, 0);
    // At 55 Charlie's row (0 to 50) is wholly above the visible part, so the unchanged position
    // shows that preset 0 is really passed over.
    EXPECT_EQ(presets.getViewPositionY(), 55);
    panel.ScrollToSongAndPreset(1, 1);
    // The viewport shows 55 to 95, which lies entirely inside Delta's row.
    EXPECT_EQ(presets.getViewPositionY(), 55) << "Delta is visible";
    // Echo (100 to 150): its centre 125 comes to 20.
    panel.ScrollToSongAndPreset(1, 2);
    // 125 - 20 = 105, just below the limit of 150 - 40 = 110, so the end of the list does not cut
    // the scroll short.
    EXPECT_EQ(presets.getViewPositionY(), 105);
    // Headers and entries outside the playlist show nothing.
    panel.ShowEntry(3);
    panel.ShowEntry(99);
    Settle();
    // Entry 3 is the header of Verse and 99 is past the last entry, 7. Both calls are settled
    // before the check, so a late change would be seen.
    EXPECT_EQ(panel.GetShownSong(), 1);
}

TEST_F(PlaylistLiveTest, TheFocusOfAnotherSongWaitsForTheRebuild)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    ASSERT_TRUE(Controller().SelectSongPreset(0, 0, false));
    Settle();
    ASSERT_EQ(panel.GetShownSong(), 0);

    // Delta of Verse while Intro is shown: pending until Verse is shown.
    Controller().focused = 5;
    // Entry 5 has position 1 in Verse, and position 1 of the shown Intro is Bravo. Going by
    // position alone would colour the wrong button.
    panel.FocusedEntryChanged(5);
    EXPECT_TRUE(panel.IsFocusPending());
    EXPECT_NE(PresetButton(1).GetBackground().GetColour().getARGB(), kHover)
        << "Bravo of the shown song is not coloured";
    // ShowSong works at once, so the waiting focus is applied to the new buttons without Settle.
    panel.ShowSong(1, false);
    EXPECT_FALSE(panel.IsFocusPending());
    EXPECT_EQ(PresetButton(1).GetBackground().GetColour().getARGB(), kHover);
    // The point is near the right edge at half the row's height, well away from the short text
    // that starts at 20, so it is plain background.
    EXPECT_EQ(Snapshot(PresetButton(1)).getPixelAt(295, 25).getARGB(), kHover);

    // A focused button that is on takes its active background; the others lose the focus.
    ASSERT_TRUE(Controller().SelectSongPreset(1, 2, false));
    Settle();
    // Selecting preset 2 of Verse moves the focus too, from entry 5 to Echo at 6.
    EXPECT_EQ(Controller().focused, 6);
    EXPECT_EQ(PresetButton(2).GetBackground().GetColour().getARGB(), kBackgroundActive);
    EXPECT_NE(PresetButton(1).GetBackground().GetColour().getARGB(), kHover);
}

/** The leftmost column of the image where a pixel is near the colour; -1 when none. */
int LeftmostOf(const juce::Image& image, std::uint32_t colour)
{
    const juce::Colour wanted(colour);
    // Columns are the outer loop, so the first match is already the leftmost one.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // Each channel may differ by up to 23, which lets slightly blended glyph edges count.
            // The brightness test means that a dark wanted colour would never be found.
            if (std::abs(c.getRed() - wanted.getRed()) < 24 &&
                std::abs(c.getGreen() - wanted.getGreen()) < 24 &&
                std::abs(c.getBlue() - wanted.getBlue()) < 24 && c.getBrightness() > 0.5f)
                return x;
        }
    return -1;
}

TEST_F(PlaylistLiveTest, ButtonsArePaintedAtTheRenderScale)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    ASSERT_TRUE(Controller().SelectSongPreset(1, 1, false));
    Settle();
    JuceKestavoLib::GLRenderContext context;
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        // The scale is set before both widgets get the context and the layout is run, as the
        // layout takes its sizes from it.
        context.SetRenderScale(scale);
        panel.SetGLContext(&context);
        Presets().SetGLContext(&context);
        panel.LayoutChildren();
        // A row is 50 at scale 1 and 100 at scale 2. At scale 2 the third button therefore starts
        // at 200 and both lists are 300 high.
        const int h = static_cast<int>(50 * scale);
        ASSERT_EQ(Presets().GetButtons().size(), 3u);
        EXPECT_EQ(SongButton(1).getHeight(), h);
        EXPECT_EQ(PresetButton(2).getY(), 2 * h);
        EXPECT_EQ(Presets().getHeight(), 3 * h);
        EXPECT_EQ(panel.getHeight(), 3 * h);
        // The font height follows the scaled row and not the font size attribute: 22 at scale 1
        // and 44 at scale 2.
        EXPECT_FLOAT_EQ(PresetButton(0).GetTextPart().GetFont().getHeight(), h * 0.44f);

        const juce::Image on = Snapshot(PresetButton(1));
        const juce::Image off = Snapshot(PresetButton(0));
        // Three pixels from the right edge there is no text, so this reads the bare background.
        EXPECT_EQ(on.getPixelAt(on.getWidth() - 3, h / 2).getARGB(), kBackgroundActive);
        EXPECT_NE(off.getPixelAt(off.getWidth() - 3, h / 2).getARGB(), kBackgroundActive);
        const int textLeft = static_cast<int>(20 * scale);
        const int onText = LeftmostOf(on, kTextActive);
        const int offText = LeftmostOf(off, kTextInactive);
        EXPECT_GE(onText, textLeft);
        // A glyph may begin a little to the right of the text position, so 6 scaled pixels are
        // allowed: 20 to 26 at scale 1, 40 to 52 at scale 2.
        EXPECT_LE(onText, textLeft + static_cast<int>(6 * scale));
        EXPECT_GE(offText, textLeft);
        EXPECT_LE(offText, textLeft + static_cast<int>(6 * scale));
        EXPECT_EQ(LeftmostOf(off, kTextActive), -1) << "an off button has no active text";
        EXPECT_TRUE(PresetButton(1).GetToggleState());
    }
    // The context is a local of this test and the widgets live on in the page, so their pointers
    // are cleared before it goes. The last layout returns the sizes to those without a context.
    panel.SetGLContext(nullptr);
    Presets().SetGLContext(nullptr);
    panel.LayoutChildren();
}

TEST_F(PlaylistLiveTest, PresetsWithoutNameOrFileGetNoButtonAndShiftNothing)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    // Charlie lost its file: Delta keeps its position and stays the current one's button.
    auto& song = Controller().songs[1];
    // The path is cleared in the controller's own song and the preset stays in the list, so the
    // song still has three positions.
    song.presets[0].filePath.clear();
    ASSERT_TRUE(Controller().SelectSongPreset(1, 1, true));
    Settle();
    // The song was edited behind the panel's back, so it has to be told to rebuild its buttons.
    panel.PlaylistReloaded();
    EXPECT_EQ(PresetButtons(), (Texts{"[Delta]", "Echo"}));
    // The button at index 0 stands for preset 1, so a click on it must go by the stored position.
    // It also sits at the top, with no gap left for Charlie.
    EXPECT_EQ(PresetButton(0).mPresetPosition, 1);
    EXPECT_EQ(PresetButton(0).mSongPosition, 1);
    EXPECT_EQ(PresetButton(0).getY(), 0);
}

TEST_F(PlaylistLiveTest, MissingCompanionsFailTheBuild)
{
    const std::string xml = Xml();
    // Cuts from the first place of one text to the end of the next place of the other, here the
    // whole button element. Both texts have to occur in the XML.
    const auto without = [&xml](const std::string& from, const std::string& to)
    {
        const std::size_t start = xml.find(from);
        const std::size_t end = xml.find(to, start);
        return xml.substr(0, start) + xml.substr(end + to.size());
    };

    struct Case
    {
        std::string xml;
        std::string error;
    };

    const std::vector<Case> cases = {
        {without("<button title=\"Stage", "/>"),
         "Mandatory component Stage Choose Playlist Menu Button not found."},
        {Xml("component"), "Cannot find zoomable parent of PlaylistLiveComponent(Live Playlist "
                           "Component) named Playlist Content Viewport"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        try
        {
            mPage.Build(c.xml, [](JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
                        { JuceKestavoLib::RegisterUserPresetWidgets(catalogue); });
            // Reached only when the build did not throw, which is itself the failure.
            ADD_FAILURE() << "built";
        }
        catch (const std::exception& error)
        {
            // The expected text may be part of a longer message, so it is searched for and not
            // compared.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
    // Constructed by itself, with a null second argument and outside any page, the panel has to
    // refuse as well.
    EXPECT_THROW(PlaylistLivePanel("Alone", nullptr), std::runtime_error);
}

TEST_F(PlaylistLiveTest, ADestroyedPanelRunsNoPostedWork)
{
    MakeGig();
    PlaylistLivePanel& panel = Build();
    Click(SongButton(1));
    // Two pieces of work are now waiting: the click on Verse, and the showing of Echo at entry 6.
    panel.ShowEntry(6);
    const std::size_t views = Controller().views.size();
    mWindow.removeChildComponent(&mPage.Root());
    // Building an empty GUI destroys the old panel, so the reference above must not be used from
    // here on. The controller stays, which is why its views can still be counted.
    mPage.Build("<gui/>");
    EXPECT_EQ(Controller().views.size(), views - 1) << "the panel left the views";
    Settle();
    // Nothing was selected before in this test, so any name here, Charlie for the click, would
    // come from the destroyed panel's work.
    EXPECT_EQ(CurrentName(), "") << "the posted song click loaded nothing";
}

TEST_F(PlaylistLiveTest, TheStageViewFlagFollowsTheViewAndARestoreOpensIt)
{
    MakeGig();
    // The browser controller outlives each build of the page, so this reference stays good through
    // the second one below.
    JuceKestavoLib::PresetBrowserController& browser = mPage.Controller();
    Build();
    Settle();
    EXPECT_TRUE(mStageRequests.empty());
    // The view opened and closed by the user: the flag follows, nothing is asked back.
    TestSupport::SlotOf<void(int)>(Panel(), "stage-view-shown")(1);
    EXPECT_TRUE(browser.IsStageView());
    TestSupport::SlotOf<void(int)>(Panel(), "stage-view-shown")(0);
    EXPECT_FALSE(browser.IsStageView());
    // Answering the view's own report with a request would send it back to the view that had just
    // made the change.
    EXPECT_TRUE(mStageRequests.empty());
    // A restored state sets or clears it: the view is asked to follow.
    browser.SetStageView(true);
    browser.SetStageView(true);
    browser.SetStageView(false);
    // Setting true twice asks once, because the flag did not change the second time.
    EXPECT_EQ(mStageRequests, (std::vector<int>{1, 0}));

    // Set before the GUI is built: opened once it is loaded.
    mWindow.removeChildComponent(&mPage.Root());
    mPage.Build("<gui/>");
    mStageRequests.clear();
    browser.SetStageView(true);
    Build();
    // The request comes some time after the page is loaded, so the test waits for it. It can
    // arrive because Build connected the new panel's signal.
    ASSERT_TRUE(WaitFor([this] { return !mStageRequests.empty(); }));
    EXPECT_EQ(mStageRequests, (std::vector<int>{1}));
    browser.SetStageView(false);
}
} // namespace
} // namespace Kestavo::TagsTest
