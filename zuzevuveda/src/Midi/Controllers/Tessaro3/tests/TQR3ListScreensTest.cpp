/*
 * Drives three list screens from end to end: a test builds a screen from its XML tag, dispatches
 * keyboard events or hands over a browser line, then checks the list, the bytes written and the
 * commands issued. The filter screen leaves moving the selection to the browser's answer, whereas
 * the playlist screen moves it itself. Restoring a remembered filter depends on a flag in the
 * manager that is used up by the next browser line. Counts of writes are taken relative to a size
 * saved beforehand, since building and showing a screen may already have written.
 */
#include "BrowserTestCatalogue.h"
#include "LogCapture.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowseFiltersScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3Icons.h"
#include "Midi/Controllers/Tessaro3/TQR3MoreMenu.h"
#include "Midi/Controllers/Tessaro3/TQR3PlaylistView.h"
#include "Midi/OutputHWManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Tessaro3TestScreens.h"
#include "UserPresets/PlaylistController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The keyboard's filter, playlist and menu lists as a description builds them, over a real
// browser controller on the catalogue fixture (its types, subtypes, banks and instruments), with
// the keyboard's events dispatched through the browser and what it shows read back from
// "Hardware Display".

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::FilterInfo;
using JuceKestavoLib::PresetBrowserController;
using Testing::BrowserJournal;
using Testing::Encoder;
using Testing::SlotOf;
using Testing::Turn;
using TestSupport::LogCapture;
using Names = std::vector<std::string>;

/** The preset manager the hardware feedback manager reaches the browser controller through. */
class ListsPresetManager : public TestSupport::UsageRecordingPresetManager
{
public:
    PresetBrowserController* GetPresetBrowserController() const override { return mBrowser; }

    // Not owned. The fixture points it at its controller, and tests set it back to null to reach
    // the paths that throw.
    PresetBrowserController* mBrowser = nullptr;
};

// The flag tells press from release, which the screens treat differently.
HardwareEvent BackButton(bool pressed)
{
    return HardwareEvent{HardwareEvent::Back{pressed}};
}

/** The catalogue fixture with an organ preset, its filter lists loaded, behind the manager. */
class TQR3ListScreensTest : public TestSupport::BrowserCatalogueTest,
                            protected Testing::BuiltScreens
{
protected:
    // The hardware feedback manager, not the catalogue's preset manager.
    using Testing::BuiltScreens::mManager;

    TQR3ListScreensTest()
    {
        // The preset must be in the catalogue before Refilter, which reloads the filter lists;
        // otherwise "Organ" and "My Bank" would be absent from them.
        AddPreset({"Full Organ", "My Bank", false, "Organ", "Drawbar", "Ann", "", {}});
        mController->Refilter(false);
        mPresets.mBrowser = mController.get();
        mHost.mPresetManager = &mPresets;
    }

    // The host is inherited and so outlives mPresets, a member of this class. Clearing the pointer
    // keeps the host from holding a destroyed manager while the base classes are torn down.
    ~TQR3ListScreensTest() override { mHost.mPresetManager = nullptr; }

    /** The texts of the list's lines, in order. */
    template <typename T> static Names Lines(const TQR3ListView<T>& view)
    {
        Names names;
        for (const auto& line : view.GetList().mLines)
        {
            names.push_back(line.mText);
        }
        return names;
    }

    template <typename T> static std::string SelectedText(const TQR3ListView<T>& view)
    {
        const auto& list = view.GetList();
        // An empty list still has a selected index of 0, so the index is checked before use and an
        // empty text stands for no selection.
        return list.mSelected < list.mLines.size() ? list.mLines[list.mSelected].mText : "";
    }

    /** The available names of a filter, without the empty one. */
    static Names Available(JuceKestavoLib::SmartFilledController& filter)
    {
        Names names;
        for (const std::string& name : filter.GetAvailableNames())
        {
            // The screens leave the empty name out of their lines, so it has to be dropped here
            // for the two lists to compare equal.
            if (!name.empty())
            {
                names.push_back(name);
            }
        }
        return names;
    }

    /** The filter screen, hidden at first and then shown, as the keyboard's browser shows it
        when it enters filter browsing. */
    TQR3BrowseFiltersScreen& BuildFilters()
    {
        auto& screen =
            Build<TQR3BrowseFiltersScreen>("<tqr3_browse_filters title='S' hide='true'/>");
        // A hidden screen has not filled its list yet. The lines come from the ShowComponent slot
        // below, so a test that skipped it would work on an empty list.
        EXPECT_FALSE(screen.HasLines());
        SlotOf<void(int)>(screen, "ShowComponent")(1);
        return screen;
    }

    /** The line under the browser's cursor, as the browser controller hands it to the manager.
     */
    void ShowLine(const std::string& item, const std::string& category)
    {
        // The item goes in the first line and its category in the second. The screen uses the
        // category text to choose its mode and the item to choose its selection.
        FilterInfo line;
        line.line1 = item;
        line.line2 = category;
        mManager.ShowBrowserLine(line);
    }

    ListsPresetManager mPresets;
};

TEST_F(TQR3ListScreensTest, TheThreeListTagsBuildTheirScreens)
{
    Build<SysexScreen>("<tqr3_browse_filters title='S'/><tqr3_playlist_view title='P'/>"
                       "<tqr3_more_menu title='M'/>");
    // The title attribute is the name a component is found by. The title shown on the list is
    // separate: this screen is found as "S" but its list is headed "TYPES".
    auto* filters = dynamic_cast<TQR3BrowseFiltersScreen*>(mShared.FindComponent("S"));
    auto* playlists = dynamic_cast<TQR3PlaylistView*>(mShared.FindComponent("P"));
    auto* menu = dynamic_cast<TQR3MoreMenu*>(mShared.FindComponent("M"));
    ASSERT_NE(filters, nullptr);
    ASSERT_NE(playlists, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(filters->GetList().mTitle, "TYPES");
    EXPECT_EQ(filters->GetFilteringMode(), TQR3BrowseFiltersScreen::kTypes);
    EXPECT_EQ(playlists->GetList().mTitle, "Playlists");
    EXPECT_TRUE(playlists->GetList().mLines.empty()); // no playlist controller
    EXPECT_EQ(Lines(*menu), (Names{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));
    // Receives the looked-up entry; the test cares just that the lookup succeeds.
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_TRUE(filters->GetSignal("CloseRequested", entry));
    EXPECT_TRUE(menu->GetSlot("SetIsMulti", entry));
}

// One expected outcome of a category text: the mode number and the list title it leads to. The
// mode number doubles as the filter category the manager remembers values under.
struct ModeCase
{
    const char* mText;
    int32_t mMode;
    const char* mTitle;
};

// Two texts, "Genres" and "Characteristics", lead to the same mode 3 and the same filter. The rows
// run on one screen without a reset, so they also cover switching straight from one mode to
// another.
TEST_F(TQR3ListScreensTest, ModesFromTheCategoryTextsTakeTheirFilterAndTitle)
{
    auto& screen = BuildFilters();
    PresetBrowserController& browser = *mController;
    const std::vector<std::pair<ModeCase, JuceKestavoLib::SmartFilledController*>> cases = {
        {{"Genres", 3, "GENRES"}, &browser.mCharacteristicsController},
        {{"Characteristics", 3, "GENRES"}, &browser.mCharacteristicsController},
        {{"Sound Banks", 4, "BANKS"}, &browser.mPacksController},
        {{"Instruments", 2, "INSTRUMENTS"}, &browser.mVariationsController},
        {{"Types", 0, "TYPES"}, &browser.mTypesController},
    };
    for (const auto& entry : cases)
    {
        const ModeCase& row = entry.first;
        screen.SetFilteringModeFromString(row.mText);
        EXPECT_EQ(screen.GetFilteringMode(), row.mMode) << row.mText;
        EXPECT_EQ(screen.GetList().mTitle, row.mTitle) << row.mText;
        // The filter controller is held by pointer and asked for its names after the switch, so
        // the lines are compared with its state at that moment.
        EXPECT_EQ(Lines(screen), Available(*entry.second)) << row.mText;
        EXPECT_TRUE(screen.GetList().mEnabled);
    }
    // Relies on "Types" being the last row above, which leaves the screen in that mode. The set
    // makes the check independent of the order of the names.
    const Names types = Lines(screen);
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()),
              (std::set<std::string>{"Bass", "Keys", "Organ", "Pad"}));
}

TEST_F(TQR3ListScreensTest, TypesCarryTheirIconsAndInstrumentsTheirInstrumentsIcon)
{
    auto& screen = BuildFilters();
    const std::map<std::string, uint16_t> typeIcons{
        {"Bass", 1}, {"Keys", 5}, {"Organ", 7}, {"Pad", 8}};
    // The equal sizes, together with at() throwing on an unknown text in the loop, show that the
    // lines are these four types and no others.
    ASSERT_EQ(screen.GetList().mLines.size(), typeIcons.size());
    for (const auto& line : screen.GetList().mLines)
    {
        EXPECT_EQ(line.mSideIcon, std::optional<uint16_t>(typeIcons.at(line.mText))) << line.mText;
    }
    size_t before = mHost.mWrites.size();
    screen.DisplayImpl();
    // The title message of a list with icons starts with 28, while a list without icons, as for
    // the genres below, starts with 14. The saved size is the index of the first message this
    // display sends.
    EXPECT_EQ(WriteAt(before).substr(0, 2), "28");

    screen.SetFilteringModeFromString("Instruments");
    ASSERT_FALSE(screen.GetList().mLines.empty());
    for (const auto& line : screen.GetList().mLines)
    {
        // The line shows a display name, so it is first resolved to the name in the instrument
        // table and then to an id, the same kind of number the icon lookup takes.
        const int32_t id = JuceKestavoLib::FindInstrumentId(
            JuceKestavoLib::ResolveInstrumentTableName(line.mText));
        EXPECT_EQ(line.mSideIcon, TQR3Format::InstrumentIcon(id)) << line.mText;
    }
    // Pins one concrete icon. The loop above compares two lookups and would still pass if both
    // went wrong in the same way.
    EXPECT_EQ(screen.GetList().mLines.front().mSideIcon, TQR3Format::InstrumentIcon(12))
        << screen.GetList().mLines.front().mText;

    screen.SetFilteringModeFromString("Genres");
    for (const auto& line : screen.GetList().mLines)
    {
        EXPECT_EQ(line.mSideIcon, std::nullopt) << line.mText;
    }
    // The default icon must be gone as well as the lines' own icons, since a default applies to
    // lines that carry none.
    EXPECT_EQ(screen.GetList().mDefaultSideIcon, std::nullopt);
    before = mHost.mWrites.size();
    screen.DisplayImpl();
    EXPECT_EQ(WriteAt(before).substr(0, 2), "14");
}

// In types mode a text that names a type opens that type's subtypes. The type then becomes the
// list title, its icon becomes the default for the lines, and the manager is asked to restore a
// filter selection.
TEST_F(TQR3ListScreensTest, AKnownTypeListsItsSubtypesUnderTheTypesIcon)
{
    auto& screen = BuildFilters();
    LogCapture capture;
    const size_t before = mHost.mWrites.size();
    screen.SetFilteringModeFromString("Pad");
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug, "Setting selected type: Pad"));
    EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kSubtypes);
    EXPECT_EQ(screen.GetSelectedType(), "Pad");
    EXPECT_EQ(screen.GetList().mTitle, "Pad");
    EXPECT_EQ(Lines(screen), (Names{"Airy", "Warm"}));
    EXPECT_EQ(screen.GetList().mDefaultSideIcon, std::optional<uint16_t>(8));
    EXPECT_TRUE(mManager.IsRestoringFilterSelection());
    // The title (40, "Pad", two lines), then each line with key 1 the type's icon; once the
    // display's rate limiter lets it go.
    EXPECT_TRUE(WaitFor([&] { return mHost.mWrites.size() >= before + 3; }));
    // In the title message key 00 is "Pad" and key 02 the line count, 00 02. In a line message key
    // 00 is the text, key 01 the icon 08 and key 03 the selected index, sent as two bytes, so 00
    // 00 is the first line.
    EXPECT_EQ(WritesFrom(before), (Names{"28 00 50 61 64 00 02 00 02 00",
                                         "15 00 41 69 72 79 00 01 08 00 02 00 00 03 00 00 00",
                                         "15 00 57 61 72 6d 00 01 08 00 02 00 00 03 00 00 00"}));

    // In mode 1 any other text changes nothing and says nothing.
    screen.SetFilteringModeFromString("Bass");
    EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kSubtypes);
    EXPECT_EQ(screen.GetSelectedType(), "Pad");

    // Back to the types from the subtypes: no restore asked.
    mManager.SetRestoreFilterSelection(false);
    screen.SetFilteringModeFromString("Types");
    EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kTypes);
    EXPECT_EQ(screen.GetList().mDefaultSideIcon, std::nullopt);
    EXPECT_FALSE(mManager.IsRestoringFilterSelection());
}

// The same unknown text is reported differently depending on the mode: as an unknown type while
// types are listed, as an unknown mode elsewhere. In both cases the mode stays as it was.
TEST_F(TQR3ListScreensTest, UnknownTypesAndModesAreLoggedAndChangeNothing)
{
    auto& screen = BuildFilters();
    {
        // The capture lives in its own block so that the next one starts empty and cannot be
        // satisfied by this message.
        LogCapture capture;
        screen.SetFilteringModeFromString("Foo");
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                     "Cannot set filtering mode to Foo: unknown type"));
        EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kTypes);
        EXPECT_FALSE(mManager.IsRestoringFilterSelection());
    }
    screen.SetFilteringModeFromString("Instruments");
    {
        LogCapture capture;
        screen.SetFilteringModeFromString("Foo");
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                     "Cannot set filtering mode to Foo: unknown mode"));
        // A type name is no mode outside the types.
        screen.SetFilteringModeFromString("Pad");
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                     "Cannot set filtering mode to Pad: unknown mode"));
        EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kInstruments);
    }
    LogCapture capture;
    screen.SetSelected("Nowhere");
    EXPECT_TRUE(
        capture.Contains("controllers", LogLevel::Error, "Filter Nowhere not found in list view"));

    // Leaving filter browsing, the browser shows a line without category: nothing to take.
    capture.Clear();
    // The capture was cleared just before because it still held the error about "Nowhere", which
    // would fail the check for no log lines.
    ShowLine("", "");
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    EXPECT_EQ(screen.GetFilteringMode(), TQR3BrowseFiltersScreen::kInstruments);
}

// The selection is kept by text and not by position, because added or removed names can move a
// line to another index. When the text has gone, the selection falls back to index 0.
TEST_F(TQR3ListScreensTest, ARebuildKeepsTheSelectedLineWhileItsTextIsThere)
{
    auto& screen = BuildFilters();
    screen.SetFilteringModeFromString("Sound Banks");
    screen.SetSelected("My Bank");
    EXPECT_EQ(SelectedText(screen), "My Bank");

    // Adds a third bank next to "My Bank" and "Strings Vol'1". Refilter updates the controller,
    // but the screen takes the new names over when UpdateContent or ShowComponent rebuilds it.
    AddPreset({"Aardvark", "Aardvark Bank", false, "Bass", "Sub", "Ann", "", {}});
    mController->Refilter(false);
    const size_t before = mHost.mWrites.size();
    screen.UpdateContent(false);
    EXPECT_EQ(mHost.mWrites.size(), before) << "a rebuild sends nothing by itself";
    EXPECT_EQ(Lines(screen), Available(mController->mPacksController));
    EXPECT_EQ(Lines(screen).size(), 3u);
    EXPECT_EQ(SelectedText(screen), "My Bank");

    // Showing the screen rebuilds it too.
    SlotOf<void(int)>(screen, "HideComponent")(1);
    SlotOf<void(int)>(screen, "ShowComponent")(1);
    EXPECT_EQ(SelectedText(screen), "My Bank");

    // Gone: the first line.
    mController->mPacksController.mAllAvailable = false;
    // The matching set counts once mAllAvailable is false. It leaves out "My Bank", so two of the
    // three banks remain and the selected text is gone.
    mController->mPacksController.SetMatchingNameSet({"Strings Vol'1", "Aardvark Bank"});
    screen.UpdateContent(false);
    EXPECT_EQ(Lines(screen).size(), 2u);
    EXPECT_EQ(screen.GetList().mSelected, 0u);
}

// With no lines the screen shows a two-line notice in place of the list, and pressing Back takes
// the browser to state 0 instead of refreshing the results.
TEST_F(TQR3ListScreensTest, AnEmptyListShowsTheNoticeAndBackGoesHome)
{
    auto& screen = BuildFilters();
    screen.SetFilteringModeFromString("Sound Banks");
    mController->mPacksController.mAllAvailable = false;
    // An empty matching set with mAllAvailable off makes no bank available, which is different
    // from having no restriction.
    mController->mPacksController.SetMatchingNameSet({});
    screen.UpdateContent(false);
    EXPECT_FALSE(screen.HasLines());
    // "No presets found" in 0xFF000000 (01 01 01 with has-colour), then the second line plain.
    EXPECT_EQ(Shown(screen), "0d 00 4e 6f 20 70 72 65 73 65 74 73 20 66 6f 75 6e 64 00 01 01 00 "
                             "02 01 01 01 00 03 43 4c 45 41 52 20 42 52 4f 57 53 49 4e 47 20 46 "
                             "49 4c 54 45 52 53 00 04 00 00");

    // The browser must start away from state 0 for the return home to be visible. This change is
    // journalled too, so the journal is cleared before the events.
    Browser().ChangeState(1, false);
    BrowserJournal().clear();
    // A release is not taken and changes no state; Back acts on the press, unlike the encoder,
    // whose actions run on release.
    EXPECT_FALSE(Dispatch(BackButton(false)));
    EXPECT_TRUE(BrowserJournal().empty());
    EXPECT_TRUE(Dispatch(BackButton(true)));
    EXPECT_EQ(BrowserJournal(), (Names{"state 0"}));
    EXPECT_EQ(Browser().GetState(), 0);
    // From home, "UndoState" gives control of the keyboard back.
    EXPECT_EQ(mManager.mSoftConnects, (std::vector<bool>{false}));
    EXPECT_TRUE(mHost.mCommands.empty());
}

TEST_F(TQR3ListScreensTest, BackWithLinesLeavesTheLevelOrRefreshesTheResults)
{
    BuildFilters();
    // Building and showing the screen may have called the view already, so the calls are cleared
    // to tie "Rebuild" to the Back press.
    mView.mCalls.clear();
    // Not a third-generation keyboard: the manager does not go back, the results are refreshed
    // and the event is left to others.
    EXPECT_FALSE(Dispatch(BackButton(true)));
    EXPECT_NE(std::find(mView.mCalls.begin(), mView.mCalls.end(), "Rebuild"), mView.mCalls.end());
    EXPECT_TRUE(BrowserJournal().empty());

    // A missing browser controller is reported by an exception rather than passed over.
    mPresets.mBrowser = nullptr;
    EXPECT_THROW(Dispatch(BackButton(true)), std::runtime_error);
}

TEST_F(TQR3ListScreensTest, TheEncoderBrowsesAndValidatesThroughTheManager)
{
    auto& screen = BuildFilters();
    EXPECT_TRUE(Dispatch(Turn(2, 0.5f)));
    // Turning sends a browse command and leaves the list alone. The selection follows when the
    // browser hands back the line it moved to, so moving it here as well would apply the step
    // twice.
    EXPECT_EQ(screen.GetList().mSelected, 0u) << "the browser's answer moves the selection";
    screen.SetSelected("Organ");
    EXPECT_TRUE(Dispatch(Encoder(true)));
    EXPECT_TRUE(Dispatch(Encoder(false)));
    // A screen button is not taken, so it adds nothing to the commands checked next.
    EXPECT_FALSE(Dispatch(HardwareEvent{HardwareEvent::ScreenButton{1, true}}));
    // The browse command carries the steps, the event's fraction and a final 1. Press and release
    // both send a validate command, ending in 1 and 0.
    EXPECT_EQ(mHost.mCommands,
              (Names{"browse filter 2 0.500000 1", "validate filter 1", "validate filter 0"}));
    // Category 0 is the types mode. The line selected at the release is remembered for it.
    EXPECT_EQ(mManager.GetFilterCategory(), 0);
    EXPECT_EQ(mManager.GetCategoryFilterItem(), "Organ");

    // The subtypes are no category of their own: nothing is remembered there.
    screen.SetFilteringModeFromString("Pad");
    screen.SetSelected("Warm");
    // The subtypes list is mode 1, but releasing on "Warm" leaves the "Organ" remembered for the
    // types untouched.
    EXPECT_TRUE(Dispatch(Encoder(false)));
    EXPECT_EQ(mManager.GetCategoryFilterItem(), "Organ");
}

TEST_F(TQR3ListScreensTest, EnteringTheCategoryRestoresItsLastValueOnce)
{
    auto& screen = BuildFilters();
    screen.SetSelected("Organ");
    // The release records "Organ" for the types. Selecting "Bass" afterwards moves the list
    // without a release, so the record stays.
    Dispatch(Encoder(false));
    screen.SetSelected("Bass");
    mHost.mCommands.clear();

    mManager.SetRestoreFilterSelection(true);
    // With the flag set, the browser's "Bass" loses to the remembered "Organ". The screen selects
    // "Organ" and sends a browse command so that the browser moves there too.
    ShowLine("Bass", "Types");
    EXPECT_EQ(SelectedText(screen), "Organ");
    const int32_t index = mController->mTypesController.IndexOf("Organ");
    // A missing name would give a negative index and make the expected command below meaningless.
    ASSERT_GE(index, 0);
    EXPECT_EQ(mHost.mCommands, (Names{"browse filter " + std::to_string(index) + " 0.000000 0"}));
    // The flag is cleared after one line. If it stayed set, the next line, "Keys", would be pulled
    // back to "Organ" and the user could not leave it.
    EXPECT_FALSE(mManager.IsRestoringFilterSelection());

    ShowLine("Keys", "Types");
    EXPECT_EQ(SelectedText(screen), "Keys");
    EXPECT_EQ(mHost.mCommands.size(), 1u);

    // The remembered value is the browser's line already: nothing to browse.
    mManager.SetRestoreFilterSelection(true);
    ShowLine("Organ", "Types");
    EXPECT_EQ(SelectedText(screen), "Organ");
    EXPECT_EQ(mHost.mCommands.size(), 1u);
    EXPECT_FALSE(mManager.IsRestoringFilterSelection());
}

// The category may be any number, but records exist for a limited range. Reading outside it gives
// an empty text, and a release there stores nothing.
TEST_F(TQR3ListScreensTest, ACategoryOutsideTheRememberedOnesReadsAndWritesNoRecord)
{
    auto& screen = BuildFilters();
    screen.SetSelected("Organ");
    Dispatch(Encoder(false));
    ASSERT_EQ(mManager.GetCategoryFilterItem(), "Organ");

    for (const int32_t category : {5, -1, 1000})
    {
        // The qualified name calls the base class's own setter, which stores the number as given;
        // the next line confirms that.
        mManager.OutputHWManager::SetFilterCategory(category);
        ASSERT_EQ(mManager.GetFilterCategory(), category);
        screen.SetSelected("Keys");
        Dispatch(Encoder(false));
        EXPECT_EQ(mManager.GetCategoryFilterItem(), "") << category;
        // Even with a restore asked for, a category without a record lets the browser's "Bass"
        // stand and sends no command.
        mManager.SetRestoreFilterSelection(true);
        mHost.mCommands.erase(mHost.mCommands.begin(), mHost.mCommands.end());
        ShowLine("Bass", "Types");
        EXPECT_EQ(SelectedText(screen), "Bass") << category;
        EXPECT_TRUE(mHost.mCommands.empty()) << category;
    }
    mManager.OutputHWManager::SetFilterCategory(0);
    // Shows that the releases on "Keys" in the other categories did not overwrite the record of
    // category 0.
    EXPECT_EQ(mManager.GetCategoryFilterItem(), "Organ");
}

TEST_F(TQR3ListScreensTest, FilterNamesStayWholeAndAThousandLinesSendOneWindow)
{
    // Catalogue names of any length and bytes, and many of them.
    const std::string longName = std::string(300, 'x') + "\xC3\xA9\x01" + "end";
    // Opens a transaction that lasts until the COMMIT below, so the many inserts are not committed
    // one at a time. A result of 0 means success.
    ASSERT_EQ(mController->mModel.mCatalogue.execute(JuceKestavoLib::SqlQuery("BEGIN")), 0);
    AddPreset({"Long", longName.c_str(), false, "Bass", "Sub", "Ann", "", {}});
    // The names are stored before any insert because AddPreset receives plain character pointers,
    // and a vector that is still growing could move the strings they point to.
    std::vector<std::string> banks;
    for (int i = 0; i < 1200; ++i)
    {
        // Starting at 10000 gives the numbers five digits throughout, up to 11199, so their text
        // order is also their numeric order.
        banks.push_back("Bank " + std::to_string(10000 + i));
    }
    for (const std::string& bank : banks)
    {
        AddPreset({bank.c_str(), bank.c_str(), false, "Bass", "Sub", "Ann", "", {}});
    }
    ASSERT_EQ(mController->mModel.mCatalogue.execute(JuceKestavoLib::SqlQuery("COMMIT")), 0);
    mController->Refilter(false);

    auto& screen = BuildFilters();
    const size_t before = mHost.mWrites.size();
    screen.SetFilteringModeFromString("Sound Banks");
    const Names lines = Lines(screen);
    // 1200 numbered banks, the long one, and the two that were there before: "My Bank" and
    // "Strings Vol'1".
    ASSERT_EQ(lines.size(), 1203u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), longName), lines.end());
    // The title and the seven lines of the window, once the rate limiter lets them go.
    EXPECT_TRUE(WaitFor([&] { return !screen.IsRefreshPending(); }));
    // Title plus seven lines make 8 messages. The cost depends on the window's size and not on the
    // 1203 lines.
    EXPECT_EQ(mHost.mWrites.size(), before + 8);

    const size_t moved = mHost.mWrites.size();
    // A pending restore could replace the line handed over next with a remembered one, so it is
    // switched off first.
    mManager.SetRestoreFilterSelection(false);
    ShowLine("Bank 11100", "Sound Banks");
    EXPECT_EQ(SelectedText(screen), "Bank 11100");
    // A jump to a distant line can replace the whole window but must not send more than that.
    EXPECT_LE(mHost.mWrites.size() - moved, 8u);
    const size_t stepped = mHost.mWrites.size();
    ShowLine("Bank 11101", "Sound Banks");
    EXPECT_EQ(mHost.mWrites.size(), stepped + 1) << "one line comes into the window";
}

TEST_F(TQR3ListScreensTest, PlaylistsListTheControllersNamesAndSelectingOneIsLogged)
{
    JuceKestavoLib::PlaylistController& playlists =
        TestSupport::InstallPlaylistController(*mController);
    // The playlist with an empty name is left out, so "B" is the second line although it is third
    // here.
    playlists.playlists = {{"A", 0}, {"", 1}, {"B", 2}};
    auto& view = Build<TQR3PlaylistView>("<tqr3_playlist_view title='S'/>");
    EXPECT_EQ(Lines(view), (Names{"A", "B"}));
    EXPECT_EQ(view.GetList().mTitle, "Playlists");
    Dispatch(Turn(1));
    LogCapture capture;
    EXPECT_TRUE(Dispatch(Encoder(false)));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Warning,
                                 "TODO: setting active playlist not implemented"));
    EXPECT_TRUE(view.SelectElement(7));

    mPresets.mBrowser = nullptr;
    // Written as a try block and not as EXPECT_THROW because the message is checked too.
    // ADD_FAILURE covers the case where the constructor does not throw.
    try
    {
        TQR3PlaylistView orphan("P", &mManager);
        ADD_FAILURE() << "made without browser controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST_F(TQR3ListScreensTest, ThousandsOfPlaylistsSendOneWindowAtATime)
{
    JuceKestavoLib::PlaylistController& playlists =
        TestSupport::InstallPlaylistController(*mController);
    playlists.playlists.clear();
    for (int i = 0; i < 5000; ++i)
    {
        playlists.playlists.push_back({"Set " + std::to_string(i), i});
    }
    const size_t before = mHost.mWrites.size();
    auto& view = Build<TQR3PlaylistView>("<tqr3_playlist_view title='S'/>");
    EXPECT_EQ(view.GetList().mLines.size(), 5000u);
    EXPECT_EQ(mHost.mWrites.size(), before) << "nothing before it displays";
    view.DisplayImpl();
    EXPECT_EQ(mHost.mWrites.size(), before + 8);
    const size_t shown = mHost.mWrites.size();
    // The new window shares no line with the old one, so the title and seven lines go out again.
    EXPECT_TRUE(Dispatch(Turn(2500)));
    EXPECT_EQ(view.GetList().mSelected, 2500u);
    EXPECT_EQ(mHost.mWrites.size(), shown + 8);
    // 2500 + 100000 lies past the end and is clamped to the last index, 4999. The window moves far
    // enough to be sent whole, making 16 messages since the first display.
    EXPECT_TRUE(Dispatch(Turn(100000)));
    EXPECT_EQ(view.GetList().mSelected, 4999u);
    EXPECT_EQ(mHost.mWrites.size(), shown + 16);
}

// A preset in multi mode with two parts, which is what makes the menu offer replacing and removing
// parts.
JuceKestavoLib::PresetDataId MultiPreset()
{
    JuceKestavoLib::PresetDataId preset;
    preset.name = "Layer";
    preset.instrumentId = 60;
    preset.mode = JuceKestavoLib::PresetDataId::eMode_Multi;
    preset.instrumentPart1 = 12;
    preset.instrumentPart2 = 3;
    return preset;
}

TEST_F(TQR3ListScreensTest, TheMoreMenuFollowsThePresetWhileVisible)
{
    mHost.mPresetName = "Pad a\xC3\xA9";
    auto& menu = Build<TQR3MoreMenu>("<tqr3_more_menu title='S' hide='true'/>");
    // The title is the preset name with ASCII letters in upper case. The two bytes of the accented
    // letter pass through unchanged, since changing them singly could break the UTF-8.
    EXPECT_EQ(menu.GetList().mTitle, "PAD A\xC3\xA9");
    EXPECT_EQ(Lines(menu), (Names{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));

    // Hidden: neither the slot nor the preset notification reach it.
    SlotOf<void(int)>(menu, "SetIsMulti")(1);
    EXPECT_FALSE(menu.IsMulti());
    EXPECT_EQ(menu.GetList().mLines.size(), 3u);
    mHost.mPresetName = "Other";
    // Both the name and the preset change while the menu is hidden. The old title must survive the
    // notification, and showing the menu must then pick up both changes.
    mHost.mCurrentPreset = MultiPreset();
    mManager.OnPresetChanged(JuceKestavoLib::PresetWithIdentity(MultiPreset()), false, true);
    EXPECT_EQ(menu.GetList().mTitle, "PAD A\xC3\xA9");

    // Shown: the current preset is multi.
    SlotOf<void(int)>(menu, "ShowComponent")(1);
    EXPECT_TRUE(menu.IsMulti());
    EXPECT_EQ(menu.GetList().mTitle, "OTHER");
    EXPECT_EQ(Lines(menu),
              (Names{"EDIT PRESET", "REPLACE PARTS", "REMOVE PART 2", "KEYBOARD SETTINGS"}));
    mHost.mPresetName = "Next one";
    mManager.OnPresetChanged(JuceKestavoLib::PresetWithIdentity(MultiPreset()), false, true);
    EXPECT_EQ(menu.GetList().mTitle, "NEXT ONE");

    // The slot works now that the menu is visible: 0 gives the three-line menu although the
    // current preset is still multi.
    SlotOf<void(int)>(menu, "SetIsMulti")(0);
    EXPECT_EQ(Lines(menu), (Names{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));
    SlotOf<void(int)>(menu, "SetIsMulti")(1);
    EXPECT_EQ(menu.GetList().mLines.size(), 4u);
    EXPECT_EQ(Shown(menu).substr(0, 2), "15") << "the window's last line";
}

TEST_F(TQR3ListScreensTest, EachMenuLineRunsItsActionOnRelease)
{
    auto& menu = Build<TQR3MoreMenu>("<tqr3_more_menu title='S'/>");

    // A line to select, the menu variant it belongs to, and what its action leaves in the
    // browser's journal or in the manager's calls.
    struct LineCase
    {
        bool mMulti;
        size_t mLine;
        Names mJournal;
        std::vector<std::string> mCalls;
    };

    const std::vector<LineCase> cases = {
        {false, 0, {"edit preset"}, {}},       {false, 1, {}, {"hotswap 2"}},
        {false, 2, {"keyboard settings"}, {}}, {true, 0, {"edit preset"}, {}},
        {true, 1, {}, {"hotswap 1"}},          {true, 2, {"remove part"}, {}},
        {true, 3, {"keyboard settings"}, {}},
    };
    for (const LineCase& row : cases)
    {
        SlotOf<void(int)>(menu, "SetIsMulti")(row.mMulti ? 1 : 0);
        menu.GetList().SetSelectedIndex(row.mLine);
        // Both records are emptied for the row, so the checks after the press show that pressing
        // alone runs nothing.
        BrowserJournal().clear();
        mManager.mCalls.clear();
        EXPECT_TRUE(Dispatch(Encoder(true)));
        EXPECT_TRUE(BrowserJournal().empty());
        EXPECT_TRUE(mManager.mCalls.empty());
        LogCapture capture;
        EXPECT_TRUE(Dispatch(Encoder(false)));
        EXPECT_EQ(BrowserJournal(), row.mJournal) << row.mLine;
        EXPECT_EQ(mManager.mCalls, row.mCalls) << row.mLine;
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug,
                                     "Selected element " + std::to_string(row.mLine) + " => " +
                                         Lines(menu)[row.mLine]))
            << capture.Dump();
    }
    EXPECT_TRUE(menu.SelectElement(0));
    // The last row leaves the four-line menu in place, so index 9 is out of range and throws
    // instead of running an action.
    EXPECT_THROW(menu.SelectElement(9), std::out_of_range);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
