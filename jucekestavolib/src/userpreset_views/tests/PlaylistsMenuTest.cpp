// The playlists menu and the new-playlist button built from inline GUI XML beside the playlist
// view, over the real playlist controller of the fixture library, with the real text-input popup
// and a scripted file dialog; drags are driven with drag details the test builds.

#include "userpreset_views/PlaylistsMenu.h"

#include "LogCapture.h"
#include "PlaylistComponentTestSupport.h"
#include "ScriptedFileChooser.h"
#include "SignalRecorder.h"
#include "userpreset_views/NewPlaylistButton.h"

#include <memory>

namespace Kestavo::TagsTest
{
namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;
using JuceKestavoLib::NewPlaylistButton;
using JuceKestavoLib::PlaylistsMenu;
using JuceKestavoLib::PresetData;

using Presets = PresetFilesDragSource;

/** The browser view of the page: the result rows the test says are selected. */
class SelectionView : public JuceKestavoLib::IPresetBrowserView
{
public:
    std::vector<std::int32_t> GetSelectedResultRows() const override { return mRows; }

    // Handed out unchanged on each query, so a test writes the rows here before it triggers the
    // code that asks for them.
    std::vector<std::int32_t> mRows;
};

/** Calls the slot of a component as a connection would; false when it has none of that name. */
bool CallVoidSlot(JuceKestavoLib::DeclarativeUI::Slots& owner, const std::string& name)
{
    // GetSlot reports whether it found the name, and the entry is read only after that check. The
    // cast below names the exact type std::function<void()>; a slot stored with another signature
    // makes boost::any_cast throw instead of giving false.
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    if (!owner.GetSlot(name, entry))
        return false;
    boost::any_cast<std::function<void()>>(entry.value)();
    return true;
}

class PlaylistsMenuTest : public PlaylistComponentTest
{
protected:
    // The geometry the tests count on: rows are 30 high, so row i covers y from i * 30 to i * 30 +
    // 29, and the menu is 160 wide. The h of 10 is deliberately less than one row, so a measured
    // height of 30 must come from the menu itself. The active colour is compared pixel by pixel in
    // the snapshot test; change it in both places.
    static constexpr const char* kMenu =
        R"(<playlistsmenu title="Menu" x="420" y="0" w="160" h="10" item-h="30" )"
        R"(font="Inter-Regular.otf" fontsize="14" text-color="#FFFFFFFF" bg-color="#FF000000" )"
        R"(item-active-color="#FF4060A0" item-hover-color="#FF203040" )"
        R"(text-color-active="#FFFFFF00" text-color-hover="#FF00FFFF"/>)"
        R"(<newplaylistbutton title="New" x="420" y="300" w="100" h="30" text="New" )"
        R"(text-color="#FFFFFFFF" bg-color="#FF000000"/>)";

    // A SelectionView lives on the stack of a test body and is gone by the time this runs, so the
    // controller's pointer to it is cleared before the base class takes the page down.
    void TearDown() override
    {
        mPage.Controller().mBrowserView = nullptr;
        PlaylistComponentTest::TearDown();
    }

    // Builds the page and replaces the popup menu and the file dialog with scripted ones, so no
    // test waits for a person. The lambda reads mMenuAnswer when the menu asks, so a test can
    // still set the answer after this call. Playlists may be made before or after it; both orders
    // are used below.
    PlaylistsMenu& BuildMenu()
    {
        Build(Xml("", true, 300, kMenu));
        PlaylistsMenu& menu = Menu();
        menu.SetMenuChooser([this](const juce::PopupMenu&) { return mMenuAnswer; });
        menu.SetFileChooserRunner(mChooser.Runner());
        Settle();
        return menu;
    }

    PlaylistsMenu& Menu() { return mPage.Get<PlaylistsMenu>("Menu"); }

    NewPlaylistButton& New() { return mPage.Get<NewPlaylistButton>("New"); }

    // The name and the error text are passed as local variables, and the last argument is an empty
    // list: no presets. ASSERT_TRUE leaves only this helper when it fails, so the calling test is
    // marked failed but runs on.
    void MakeEmpty(const std::string& name)
    {
        std::string playlist = name;
        std::string error;
        ASSERT_TRUE(Controller().CreatePlaylist(playlist, error, false, {})) << error;
        Settle();
    }

    // The names as the controller holds them. MenuRows reads the same names from the row
    // components, and comparing the two shows that the menu has caught up.
    Texts PlaylistNames()
    {
        Texts names;
        for (const JuceKestavoLib::PlaylistRow& row : Controller().playlists)
            names.push_back(row.name);
        return names;
    }

    // Casting to a reference makes a row of any other type throw std::bad_cast rather than yield a
    // null pointer.
    Texts MenuRows()
    {
        Texts names;
        for (const auto& item : Menu().GetItems())
            names.push_back(
                dynamic_cast<JuceKestavoLib::PlaylistDetailComponent&>(*item).mPlaylist.name);
        return names;
    }

    Texts SongNames(const std::string& playlist)
    {
        std::vector<JuceKestavoLib::PlaylistSongRecord> songs;
        Controller().LoadSongs(playlist, songs);
        Texts names;
        for (const auto& song : songs)
            names.push_back(song.name);
        return names;
    }

    // The position is in the coordinates of the component that receives the drag, not of the
    // source. The description string is what tells a row reorder, a playlist view drag and a
    // preset drag apart.
    static Details From(juce::Component* source, juce::Point<int> at, const char* description)
    {
        return Details(juce::var(description), source, at);
    }

    TestSupport::ScriptedFileChooser mChooser;
};

TEST_F(PlaylistsMenuTest, AnEmptyMenuIsOneRowHighAndRowsFollowThePlaylists)
{
    PlaylistsMenu& menu = BuildMenu();
    EXPECT_TRUE(menu.GetItems().empty());
    // One row of 30, although the XML asks for a height of 10.
    EXPECT_EQ(menu.getHeight(), 30);
    EXPECT_EQ(Controller().playlistsMenu, &menu);
    MakeSet("Set");
    MakeEmpty("A very long playlist name here");
    // Rows are waited for rather than read at once; the tests below do the same before they index
    // into GetItems.
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 2; }));
    EXPECT_EQ(MenuRows(), PlaylistNames());
    // Two rows of 30.
    EXPECT_EQ(menu.getHeight(), 60);
    EXPECT_TRUE(Menu().GetRow(0)->getName().endsWith("_Item_0"));
}

TEST_F(PlaylistsMenuTest, ReorderedRowsDropAfterTheRowUnderThePointer)
{
    MakeSet("Set");
    MakeEmpty("Other");
    MakeEmpty("Third");
    PlaylistsMenu& menu = BuildMenu();
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 3; }));
    const Texts before = PlaylistNames();
    juce::Component& row = *menu.GetItems()[2];
    const juce::Time time(juce::Time::currentTimeMillis() - 5000);
    // A left-button drag on the third row from y 10 to y 25, one click, with the last argument
    // saying that the mouse has moved since it went down.
    const juce::MouseEvent drag(juce::Desktop::getInstance().getMainMouseSource(), {20.0f, 25.0f},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &row, &row, time, {20.0f, 10.0f}, time, 1,
                                true);
    // This call picks the row to be moved. The drag details built below carry only the menu, a
    // point and a description, so nothing in them names the row.
    menu.onSmartComponentMouseDrag(menu.GetItems()[2].get(), drag);
    EXPECT_EQ(menu.GetFocusedIndex(), 2);
    ASSERT_TRUE(menu.isInterestedInDragSource(From(&menu, {}, PlaylistsMenu::kDragDescription)));
    // The result is the row to insert after. Near the top of the first row it is -1, in front of
    // everything; y 50 lies in row 1, which covers 30 to 59, and gives 1; far below the rows it is
    // the last row, 2. Left of the menu it is -2, which means no drop and must stay distinct from
    // -1.
    EXPECT_EQ(menu.GetDropIndex({20, 5}), -1);
    EXPECT_EQ(menu.GetDropIndex({20, 50}), 1);
    EXPECT_EQ(menu.GetDropIndex({-5, 50}), -2);
    EXPECT_EQ(menu.GetDropIndex({20, 500}), 2);

    // Beside the rows nothing moves.
    menu.itemDropped(From(&menu, {-5, 50}, PlaylistsMenu::kDragDescription));
    // Pending work runs before the comparison, so a move carried out late would still be noticed.
    Settle();
    EXPECT_EQ(PlaylistNames(), before);
    menu.itemDragMove(From(&menu, {20, 5}, PlaylistsMenu::kDragDescription));
    EXPECT_TRUE(menu.GetDraggingLine().isVisible());
    menu.itemDropped(From(&menu, {20, 5}, PlaylistsMenu::kDragDescription));
    // With the order A, B, C the third row dropped at -1 gives C, A, B.
    ASSERT_TRUE(WaitFor([&] { return PlaylistNames().front() == before[2]; }));
    EXPECT_EQ(PlaylistNames(), (Texts{before[2], before[0], before[1]}));
    EXPECT_FALSE(menu.GetDraggingLine().isVisible());
}

TEST_F(PlaylistsMenuTest, APresetDragRestingOverARowOpensItsPlaylist)
{
    MakeSet("Set");
    MakeEmpty("Other");
    PlaylistsMenu& menu = BuildMenu();
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 2; }));
    // The order of the rows is looked up, not assumed. With Other in row 1 the pointer is put at y
    // 40, inside that row's 30 to 59.
    const int other = MenuRows()[0] == "Other" ? 0 : 1;
    const int set = 1 - other;
    Presets source({mPage.Paths()[0]});
    const Details overOther = From(&source, {20, other * 30 + 10}, "ROW_PRESET_DRAG");
    ASSERT_TRUE(menu.isInterestedInDragSource(overOther));
    menu.itemDragEnter(overOther);
    menu.itemDragMove(overOther);
    EXPECT_TRUE(menu.IsDropHoverActive());
    EXPECT_EQ(menu.GetDropHoverIndex(), other);
    EXPECT_TRUE(menu.isTimerRunning());
    EXPECT_EQ(menu.getTimerInterval(), PlaylistsMenu::kHoverMs);
    // While the delay runs, the hovered row is already drawn as on, but the controller still has
    // Set open. The two states differ on purpose until the timer fires.
    EXPECT_TRUE(menu.GetItems()[static_cast<std::size_t>(other)]->GetToggleState());
    EXPECT_EQ(Controller().currentPlaylist, "Set");
    ASSERT_TRUE(WaitFor([this] { return Controller().currentPlaylist == "Other"; }))
        << "opened after the hover delay";
    EXPECT_FALSE(menu.isTimerRunning());

    // Over the row just opened movements do nothing; another row starts the delay again.
    menu.itemDragMove(overOther);
    EXPECT_FALSE(menu.isTimerRunning());
    menu.itemDragMove(From(&source, {20, set * 30 + 10}, "ROW_PRESET_DRAG"));
    EXPECT_TRUE(menu.isTimerRunning());
    EXPECT_EQ(menu.GetDropHoverIndex(), set);
    // Beside the rows the delay stops.
    menu.itemDragMove(From(&source, {-5, 10}, "ROW_PRESET_DRAG"));
    EXPECT_FALSE(menu.isTimerRunning());
    EXPECT_FALSE(menu.IsDropHoverActive());
    // Gives a delay that was not really stopped the chance to act; Other must still be the open
    // playlist afterwards.
    Settle();
    EXPECT_EQ(Controller().currentPlaylist, "Other");

    // A source without presets, or no preset source, is refused.
    Presets none({});
    juce::Component plain;
    EXPECT_FALSE(menu.isInterestedInDragSource(From(&none, {}, "ROW_PRESET_DRAG")));
    EXPECT_FALSE(menu.isInterestedInDragSource(From(&plain, {}, "ROW_PRESET_DRAG")));
}

TEST_F(PlaylistsMenuTest, DropsAddPresetsToThePlaylistUnderThePointer)
{
    MakeSet("Set");
    MakeEmpty("Empty");
    PlaylistsMenu& menu = BuildMenu();
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 2; }));
    const int empty = MenuRows()[0] == "Empty" ? 0 : 1;
    const juce::Point<int> overEmpty(20, empty * 30 + 10);

    // Rows of the playlist view: a first song is made, then they are pasted there.
    PlaylistComponent& view = View();
    // Rows 1 and 2 of the view are the presets Alpha and Bravo, as the song written to the file
    // shows further down.
    Click(1);
    Click(2, Ctrl());
    view.CopySelection();
    // The first song is named as a new song of the shown playlist would be.
    const std::string song = Controller().MakeNewSongName();
    // Set already has Song 1 and Song 2, so the name is Song 3 even though the playlist that
    // receives it is empty. It is read before the drop, since the drop adds a song of that name.
    EXPECT_EQ(song, "Song 3");
    // The move has to come before the drop: it records the hovered row, and a drop without one
    // adds nothing, as the end of this test shows.
    menu.itemDragMove(From(&view, overEmpty, PlaylistComponent::kDragDescription));
    menu.itemDropped(From(&view, overEmpty, PlaylistComponent::kDragDescription));
    ASSERT_TRUE(WaitFor([this] { return SongNames("Empty").size() == 1; }));
    EXPECT_EQ(SongNames("Empty"), (Texts{song}));
    EXPECT_EQ(FileSongs("Empty"), (Texts{song + " 0: Alpha Bravo"}));
    // The playlist file and the catalogue are read separately and must agree after the drop.
    EXPECT_EQ(CatalogueSongs("Empty"), FileSongs("Empty"));
    EXPECT_FALSE(menu.IsDropHoverActive());

    // A result: a usage event, then appended to the last song.
    Presets results({mPage.Paths()[5]});
    menu.itemDragMove(From(&results, overEmpty, "ROW_PRESET_DRAG"));
    menu.itemDropped(From(&results, overEmpty, "ROW_PRESET_DRAG"));
    EXPECT_EQ(FileSongs("Empty"), (Texts{song + " 0: Alpha Bravo Foxtrot"}));
    const auto& events = mPage.Manager().mUsageEvents;
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().mCategory, "Preset");
    EXPECT_EQ(events.back().mEvent, "DropInPlaylist");

    // Without a hover first, and after the hovered playlist went, nothing is added.
    menu.itemDropped(From(&results, overEmpty, "ROW_PRESET_DRAG"));
    menu.itemDragMove(From(&results, overEmpty, "ROW_PRESET_DRAG"));
    // The playlist is deleted through the controller while the menu still hovers over its row, so
    // the drop finds a target that no longer exists.
    ASSERT_TRUE(Controller().DeletePlaylist("Empty"));
    menu.itemDropped(From(&results, overEmpty, "ROW_PRESET_DRAG"));
    Settle();
    EXPECT_FALSE(Controller().PlaylistExists("Empty"));
    // Set is the playlist left over; its songs are checked to show that the refused presets did
    // not end up there instead.
    EXPECT_EQ(FileSongs("Set"),
              (Texts{"Song 1 0: Alpha Bravo Charlie", "Song 2 1: Delta Echo Foxtrot"}));
}

TEST_F(PlaylistsMenuTest, DeletingTheCurrentPlaylistOpensAllSounds)
{
    MakeSet("Set");
    MakeEmpty("Other");
    PlaylistsMenu& menu = BuildMenu();
    TestSupport::SignalRecorder signals;
    signals.Connect(menu, {"OpenAllSoundsView", "OpenPlaylistsView"}, {});
    // Set is the current playlist here, so removing Other changes no view and neither signal
    // fires.
    menu.DeletePlaylist("Other");
    EXPECT_TRUE(signals.mFired.empty());
    // This only asks. The deletion and the signal come from the callback of button slot 1, which
    // the test calls itself.
    menu.ConfirmDelete("Set");
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(MessageText(), "Are you sure you want to delete Set ?");
    ASSERT_TRUE(Message().GetButtonSlot(1).mCallback());
    EXPECT_EQ(signals.mFired, (std::vector<std::string>{"OpenAllSoundsView"}));
    EXPECT_FALSE(Controller().PlaylistExists("Set"));
}

TEST_F(PlaylistsMenuTest, ExportsRunTheSaveDialog)
{
    MakeSet("Set");
    PlaylistsMenu& menu = BuildMenu();
    const JuceKestavoLib::PlaylistRow row = Controller().playlists.at(0);
    // The answer is given before the export, which finishes within the call: the request can be
    // checked on the next line without waiting.
    mChooser.AnswerCancel();
    menu.ExportPlaylist(row);
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    const auto& request = mChooser.Requests()[0];
    EXPECT_EQ(request.title, "Export Playlist Set");
    EXPECT_EQ(request.filter, "*.kplst");
    EXPECT_TRUE(request.flags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE(request.flags & juce::FileBrowserComponent::warnAboutOverwriting);
    EXPECT_EQ(request.start.getFileName(), "Set.kplst");
    EXPECT_EQ(request.start.getParentDirectory(),
              JuceKestavoLib::DeclarativeUI::ExistingStartFolder(juce::File()));
    EXPECT_TRUE(request.start.getParentDirectory().isDirectory());
    EXPECT_FALSE(Message().isVisible()) << "a cancelled export leaves no popup";

    // createTempFile only picks an unused name and creates nothing, so the directory has to be
    // made explicitly.
    const juce::File folder = juce::File::createTempFile("export");
    ASSERT_TRUE(folder.createDirectory());
    const juce::File archive = folder.getChildFile("Set.kplst");
    mChooser.Answer({archive});
    menu.ExportPlaylist(row);
    EXPECT_FALSE(Message().isVisible());
    ASSERT_TRUE(archive.existsAsFile());
    juce::ChildProcess unzip;
    // The -t option makes unzip test the archive without extracting it, and exit code 0 means no
    // errors. The unzip program must be installed where the test runs.
    ASSERT_TRUE(unzip.start(juce::StringArray{"unzip", "-tqq", archive.getFullPathName()}));
    EXPECT_TRUE(unzip.waitForProcessToFinish(10000));
    EXPECT_EQ(unzip.getExitCode(), 0u);

    // The next export starts in that folder; a name typed without the extension gets it.
    ASSERT_TRUE(archive.deleteFile());
    mChooser.Answer({folder.getChildFile("Set")});
    menu.ExportPlaylist(row);
    // Requests pile up over the whole test: the cancelled one, the first archive and this one,
    // which is at index 2.
    ASSERT_EQ(mChooser.Requests().size(), 3u);
    EXPECT_EQ(mChooser.Requests()[2].start, archive);
    EXPECT_TRUE(archive.existsAsFile());
    EXPECT_FALSE(folder.getChildFile("Set").exists());

    // A folder that does not exist: the error, no file.
    const juce::File missing = folder.getChildFile("missing").getChildFile("Set.kplst");
    mChooser.Answer({missing});
    menu.ExportPlaylist(row);
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(MessageText(), PlaylistsMenu::kExportFailed);
    EXPECT_FALSE(missing.exists());
    folder.deleteRecursively();
}

TEST_F(PlaylistsMenuTest, RenameAndDuplicateRefusalsShowTheControllersText)
{
    MakeSet("Set");
    MakeEmpty("Other");
    PlaylistsMenu& menu = BuildMenu();
    menu.ShowRenamePopup("Other");
    EXPECT_TRUE(Input().isVisible());
    Confirm("Set");
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(MessageText(), "This playlist already exists");
    // Closed so that the next message checked belongs to the next refusal and is not left over
    // from this one.
    Message().CloseComponent();

    menu.ShowDuplicatePopup("Set");
    Confirm("Other");
    EXPECT_EQ(MessageText(), "This playlist already exists");
    Message().CloseComponent();
    menu.ShowDuplicatePopup("Set");
    Confirm("Set Copy");
    ASSERT_TRUE(WaitFor([this] { return Controller().currentPlaylist == "Set Copy"; }));
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 3; }));
    // A duplicate becomes the current playlist, so its row alone must be on.
    for (std::size_t i = 0; i < MenuRows().size(); ++i)
        EXPECT_EQ(menu.GetItems()[i]->GetToggleState(), MenuRows()[i] == "Set Copy") << i;
}

TEST_F(PlaylistsMenuTest, TheNewPlaylistButtonProposesTheFirstFreeName)
{
    // Number 2 is taken first to leave a gap. The proposal fills the gap with 1, and once 1 and 2
    // are both taken it moves on to 3.
    MakeEmpty("Playlist 2");
    BuildMenu();
    EXPECT_EQ(New().ProposeName(), "Playlist 1");
    MakeEmpty("Playlist 1");
    EXPECT_EQ(New().ProposeName(), "Playlist 3");

    // A click: an empty playlist with a first song.
    New().onSmartComponentClicked(&New(), MouseAt(New(), {10.0f, 10.0f}));
    ASSERT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetEntry()->GetEditor().getText().toStdString(), "Playlist 3");
    Confirm("Playlist 3");
    EXPECT_TRUE(Controller().PlaylistExists("Playlist 3"));
    // A playlist made without presets gets one song to start with, unlike those made from presets
    // in the next test.
    EXPECT_EQ(SongNames("Playlist 3"), (Texts{"Song 1"}));

    // A refused name keeps the popup open with the text.
    New().ShowNewPlaylistPopup({});
    Confirm("Trailing.");
    EXPECT_TRUE(Input().isVisible());
    EXPECT_EQ(Input().GetEntry()->GetEditor().getText().toStdString(), "Trailing.");
    EXPECT_TRUE(Message().isVisible());
    EXPECT_FALSE(Controller().PlaylistExists("Trailing."));
    Message().CloseComponent();
    Input().CloseComponent();
}

TEST_F(PlaylistsMenuTest, PlaylistsMadeFromPresetsHaveNoExtraSong)
{
    BuildMenu();
    SelectionView selection;
    mPage.Controller().mBrowserView = &selection;
    // One selected row: the current preset.
    selection.mRows = {0};
    PresetData delta;
    ASSERT_TRUE(PresetData::ReadPresetFile(mPage.Paths()[3], delta, 0));
    mPage.Manager().SetCurrentPreset(delta, mPage.Paths()[3], 0);
    // Called by name through the slot registry, the way a connection in the GUI XML reaches it.
    ASSERT_TRUE(CallVoidSlot(New(), "NewPlaylistFromToolbar"));
    ASSERT_TRUE(Input().isVisible());
    Confirm("From Toolbar");
    ASSERT_TRUE(Controller().PlaylistExists("From Toolbar"));
    EXPECT_EQ(SongNames("From Toolbar").size(), 1u) << "the presets' own song, no Song 1 added";
    ASSERT_EQ(FileSongs("From Toolbar").size(), 1u);
    EXPECT_NE(FileSongs("From Toolbar")[0].find("Delta"), std::string::npos)
        << "the current preset, not the selected row";

    // A drop opens the popup with the dropped presets.
    Presets source({mPage.Paths()[0], mPage.Paths()[1]});
    ASSERT_TRUE(New().isInterestedInDragSource(From(&source, {}, "ROW_PRESET_DRAG")));
    New().itemDragEnter(From(&source, {}, "ROW_PRESET_DRAG"));
    EXPECT_TRUE(New().IsDropHover());
    New().itemDropped(From(&source, {}, "ROW_PRESET_DRAG"));
    ASSERT_TRUE(Input().isVisible());
    Confirm("Dropped");
    ASSERT_TRUE(Controller().PlaylistExists("Dropped"));
    // Both dropped presets share a single song, so the file holds one entry naming Alpha and Bravo
    // together.
    EXPECT_EQ(FileSongs("Dropped").size(), 1u);
    EXPECT_NE(FileSongs("Dropped")[0].find("Alpha Bravo"), std::string::npos);
    EXPECT_FALSE(New().IsDropHover());
}
} // namespace
} // namespace Kestavo::TagsTest

namespace Kestavo::TagsTest
{
namespace
{
TEST_F(PlaylistsMenuTest, TheCurrentPlaylistShowsOnWhileItsViewIsOpenAndLongNamesEllipsize)
{
    // The long playlist is made first and Set second, and Set is the one that is current. The long
    // row must stay off for the text measurement at the end.
    MakeEmpty("A very long playlist name for the menu");
    MakeSet("Set");
    PlaylistsMenu& menu = BuildMenu();
    ASSERT_TRUE(WaitFor([this] { return MenuRows().size() == 2; }));
    ASSERT_TRUE(Controller().menuShowsCurrent);
    const int set = MenuRows()[0] == "Set" ? 0 : 1;
    const int longRow = 1 - set;
    const juce::Colour active(0xFF4060A0u);
    juce::Image shot = Snapshot(menu);
    // The point is near the right edge of the 160 wide row and 3 below its top, so it samples the
    // background instead of the name. For Set in row 1 that is y 33.
    EXPECT_EQ(shot.getPixelAt(150, set * 30 + 3), active) << "the current playlist is on";
    EXPECT_NE(shot.getPixelAt(150, longRow * 30 + 3), active);
    // Writes the snapshot as a PNG into the folder named by this environment variable. When it is
    // not set, getenv returns null and nothing is written.
    if (const char* folder = std::getenv("VELTRANE_TEST_SHOTS"))
    {
        juce::FileOutputStream out(juce::File(folder).getChildFile("playlists_menu.png"));
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    ASSERT_TRUE(CallVoidSlot(menu, "ExitPlaylists"));
    EXPECT_FALSE(Controller().menuShowsCurrent);
    Settle();
    shot = Snapshot(menu);
    EXPECT_NE(shot.getPixelAt(150, set * 30 + 3), active) << "none after ExitPlaylists";

    // The long name ends in an ellipsis instead of being cut at the row's edge.
    juce::Component& row = *menu.GetItems()[static_cast<std::size_t>(longRow)];
    // Scans columns from the right edge inwards and returns the first one holding a bright pixel.
    // It works only on a row that is off: white text on black passes the 0.5 limit, but the active
    // background has a blue value of 160 out of 255, about 0.63, and would itself count as text.
    const auto lastTextColumn = [&row]
    {
        const juce::Image image = Snapshot(row);
        for (int x = image.getWidth() - 1; x >= 0; --x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt(x, y).getBrightness() > 0.5f)
                    return x;
        // No bright pixel at all. The check against 100 below turns this into a failure, so an
        // unpainted row cannot pass as a short text.
        return -1;
    };
    const int ellipsized = lastTextColumn();
    // The same row is measured again with plain clipping, which lets the text run on to the edge
    // of its area and gives the column to compare with.
    menu.GetItems()[static_cast<std::size_t>(longRow)]->GetTextPart().SetEllipsize(false);
    const int cut = lastTextColumn();
    ASSERT_GT(ellipsized, 100);
    EXPECT_LT(ellipsized, cut) << "the dots end before the cut text would";
}
} // namespace
} // namespace Kestavo::TagsTest
