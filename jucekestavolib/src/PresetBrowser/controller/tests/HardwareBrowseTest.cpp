/*
 * Drives the preset browser the way a hardware controller does: entering and leaving the filter
 * tree, stepping an encoder, validating an entry, pressing type buttons and moving through a
 * playlist. The controller under test works on a real catalogue, while its manager only records
 * load requests, browse values and hardware calls. The browser keeps a current node in a tree of
 * categories; a step moves the selected index in that node, validation opens the entry, and both
 * change the filter lists, the result rows and the text to display. With a playlist active the
 * same gestures act on its entries instead. Several tests place the current node by hand.
 */
#include "BrowserTestCatalogue.h"
#include "Preset/PresetLoadRequest.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
/** A hardware preset manager that also records load requests and the browse values. */
class BrowsingPresetManager : public HardwarePresetManager
{
public:
    // Null stands for a plugin without connected hardware, a case the controller has to accept.
    IOutputHWManager* GetOutputHWManager() const override
    {
        return mWithHardware ? &mHardware : nullptr;
    }

    // Keeps the path and loads nothing, so a test can count loads and tell their order.
    void RequestPresetLoad(const PresetLoadRequest& request) override
    {
        mRequests.push_back(request.mPath);
    }

    void SetBrowseStateValue(float value) override
    {
        // to_string writes six decimals, so 0 is recorded as "state 0.000000". State and type
        // values share one list, which keeps the order between the two kinds.
        mValues.push_back("state " + std::to_string(value));
    }

    void SetBrowsedTypeValue(float value) override
    {
        mValues.push_back("type " + std::to_string(value));
    }

    // Cleared by a test to keep the manager but take its hardware away, which is a different case
    // from having no manager at all.
    bool mWithHardware = true;
    std::vector<std::string> mRequests;
    std::vector<std::string> mValues;
};

/** The controller with its announcements recorded. */
class AnnouncingBrowser : public BrowserUnderTest
{
public:
    using BrowserUnderTest::BrowserUnderTest;

    // Stores the text in place of speaking it; back() is then the latest announcement.
    void AnnounceToScreenReader(const std::string& text) override
    {
        mAnnouncements.push_back(text);
    }

    std::vector<std::string> mAnnouncements;
};

class HardwareBrowseTest : public BrowserCatalogueTest
{
protected:
    // The recording manager is put in first, and the categories are built last, from lists that
    // Refilter has already filled. The body runs after the members are constructed, so the address
    // of mBrowsing is valid although it is declared at the end of the class.
    HardwareBrowseTest()
    {
        mController->mPresetManager = &mBrowsing;
        mController->Refilter(false);
        Results();
        mController->BuildFilterCategories();
    }

    // Finds a top category by its kind, or gives null when it was not built. The tree keeps
    // ownership, so the pointer is good only until the root's children are cleared or built again.
    Subvisitable* Category(std::int32_t kind)
    {
        for (const auto& child : mController->mRootNode.mChildren)
            if (child->mKind == kind)
                return child.get();
        return nullptr;
    }

    /** The controller becomes one that records its announcements, started on the fixture. */
    AnnouncingBrowser& UseAnnouncingBrowser()
    {
        // The old controller goes first so that two of them never have the same catalogue open.
        // Nodes taken from its tree before this call are gone.
        mController.reset();
        mController = std::make_unique<AnnouncingBrowser>(mCatalogue.CataloguePath(), &mBrowsing,
                                                          std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        Fill();
        return static_cast<AnnouncingBrowser&>(*mController);
    }

    /** A real playlist controller with the songs in memory (FillPlaylistInMemory), in
        playlist mode, installed in the controller. */
    PlaylistController& InstallPlaylist(const std::vector<int>& presetsPerSong)
    {
        // Each number is the preset count of one song: {2} gives one song with S1P1 and S1P2, and
        // {2, 2} adds a second with S2P1 and S2P2.
        PlaylistController& playlists = InstallPlaylistController(*mController);
        FillPlaylistInMemory(playlists, presetsPerSong, &mMenu);
        return playlists;
    }

    /** The file names of the loads asked since `from`. */
    std::vector<std::string> LoadedNames(std::size_t from = 0) const
    {
        std::vector<std::string> names;
        // Folder and extension are cut off, so a request for a file named S1P1 reads "S1P1"
        // whatever folder it lies in.
        for (std::size_t i = from; i < mBrowsing.mRequests.size(); ++i)
            names.push_back(std::filesystem::path(mBrowsing.mRequests[i]).stem().string());
        return names;
    }

    RecordingPlaylistsMenu mMenu;

    std::string Path(const std::string& name)
    {
        for (const auto& row : mController->mModel.mResultRows)
            if (row.id.name == name)
                return row.path;
        return {};
    }

    BrowsingPresetManager mBrowsing;
};

TEST_F(HardwareBrowseTest, ForwardsReachTheHardwareManagerOnlyWhenThereIsOne)
{
    PresetDataId identity;
    identity.name = "Alpha Pad";
    // Run three times: with a manager but no hardware, with no manager, and with both. The first
    // two must record nothing and must not crash.
    const auto forwardAll = [&]
    {
        mController->HWShowCurrentPreset(true);
        mController->HWSelectPart(2);
        mController->HWUpdatePartLeds();
        mController->HWResyncSelection();
        mController->HWShowPreset(identity);
        mController->HWShowBrowseDisplay({"Line one", "Two", "", false});
    };
    // Setting up the fixture may already have reached the hardware, so the list is emptied before
    // it is compared as a whole.
    mBrowsing.mHardware.mCalls.clear();
    mBrowsing.mWithHardware = false;
    forwardAll();
    mController->mPresetManager = nullptr;
    forwardAll();
    EXPECT_TRUE(mBrowsing.mHardware.mCalls.empty());

    mController->mPresetManager = &mBrowsing;
    mBrowsing.mWithHardware = true;
    forwardAll();
    EXPECT_EQ(mBrowsing.mHardware.mCalls,
              (std::vector<std::string>{"OnCurrentPresetChanged 1", "SelectSlot 2",
                                        "UpdatePartLEDState", "RefreshBrowsing 0",
                                        "OnPresetChanged Alpha Pad", "ShowBrowserLine Line one"}));
}

TEST_F(HardwareBrowseTest, WithoutCategoriesTheRootStaysCurrent)
{
    // An empty tree has no category to open, so the root itself becomes the current node and steps
    // leave the display blank.
    mController->mRootNode.ClearChildren();
    mController->BrowseEnter();
    EXPECT_TRUE(mController->mBrowsingFilters);
    EXPECT_EQ(mController->mCurrentNode, &mController->mRootNode);
    EXPECT_EQ(mController->mRootNode.mSelectedIndex, 0);
    EXPECT_EQ(mController->GetBrowseDisplay().line1, "");
    EXPECT_EQ(mBrowsing.mValues.back(), "state 0.000000");
    mController->BrowseStep({3, 0.0f}, true);
    EXPECT_EQ(mController->GetBrowseDisplay().line1, "");
}

TEST_F(HardwareBrowseTest, EnteringBrowsingOpensTheFirstCategoryAndShowsIt)
{
    mController->BrowseEnter();
    ASSERT_NE(mController->mCurrentNode, nullptr);
    const BrowseDisplay display = mController->GetBrowseDisplay();
    EXPECT_FALSE(display.line2.empty());
    EXPECT_EQ(mBrowsing.mHardware.mCalls.back(), "ShowBrowserLine " + display.line1);

    // Leaving returns the identity of the selected preset, and its name is also the last thing
    // sent to the hardware, replacing the browse line. The display is then back to its default
    // value.
    const PresetDataId selected = mController->BrowseExit(true);
    EXPECT_FALSE(mController->mBrowsingFilters);
    EXPECT_EQ(mController->mCurrentNode, nullptr);
    EXPECT_EQ(mBrowsing.mHardware.mCalls.back(), "OnPresetChanged " + selected.name);
    EXPECT_EQ(mController->GetBrowseDisplay(), BrowseDisplay());
}

TEST_F(HardwareBrowseTest, BackItemAndLeavingTheTypes)
{
    // The back item has to be enabled before the subtype level is opened and stepped, since it is
    // the entry reached by moving back from the first subtype.
    mController->mBrowseBackItem = true;
    mController->SetCurrentFilterCategory(1);
    Subvisitable* types = Category(1);
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(mController->mCurrentNode, types);
    // A type of two subtypes, so that its level is not passed through.
    mController->mTypesController.mWrapNavigation = false;
    // The index comes from the type list, as the children of the category are in the same order as
    // its items; the display check below confirms it.
    types->mSelectedIndex = mController->mTypesController.IndexOf("Pad");
    ASSERT_GE(types->mSelectedIndex, 0);
    const std::string firstType = mController->GetBrowseDisplay().line1;
    EXPECT_EQ(firstType, "Pad");

    // Validating a type selects it and goes down to its subtypes, kind 2. The second line of the
    // display now names the type that was opened.
    mController->BrowseValidate(true);
    ASSERT_NE(mController->mCurrentNode, nullptr);
    EXPECT_EQ(mController->mCurrentNode->mKind, 2);
    EXPECT_EQ(mController->GetBrowseDisplay().line2, firstType);
    EXPECT_EQ(mController->mTypesController.GetSelection(), std::vector<std::string>{firstType});

    const BrowseDisplay back = mController->BrowseStep({-1, 0.0f}, true);
    EXPECT_EQ(back.line1, "Back");
    // Validating "Back" returns to the level above and opens nothing.
    mController->BrowseValidate(true);
    EXPECT_EQ(mController->mCurrentNode, types);

    // Without the back item and without results at the leaf, moving before the first type
    // leaves the tree.
    mController->mBrowseBackItem = false;
    // Index 0 is the first type, and with neither wrapping nor a back item a move of -1 has
    // nowhere to go, so browsing ends and the current node becomes null.
    types->mSelectedIndex = 0;
    mController->MoveBrowseSelection(-1, 1, true);
    EXPECT_EQ(mController->mCurrentNode, nullptr);
}

TEST_F(HardwareBrowseTest, AControllersSettingsSetTheBrowseOptionsAndTheAllEntries)
{
    // One case of the table: the settings to apply and whether "All" must then be visible in both
    // lists.
    struct Row
    {
        HardwareBrowseSettings mSettings;
        bool mAllShown; // "All" leads the type list's items
    };

    HardwareBrowseSettings locked;
    locked.lockInCategory = true;
    locked.addBackButtonInCategory = true;
    locked.selectFirstPresetOnCategoryChange = true;
    HardwareBrowseSettings all;
    all.includeAllTypeSubtype = true;
    HardwareBrowseSettings onlyOnDevice;
    onlyOnDevice.includeAllTypeSubtypeOnlyOnController = true;
    HardwareBrowseSettings kept;
    kept.canSelectFilteringMode = true;
    kept.dontDisplayLikeAnimation = true;
    kept.singleInstanceLink = true;
    // The third case is the subtle one: the lists have an "All" entry for the device, yet it must
    // not appear among the items shown on screen. The last case sets options that leave the flags
    // checked below off.
    const Row rows[] = {{locked, false}, {all, true}, {onlyOnDevice, false}, {kept, false}};
    for (const Row& row : rows)
    {
        const HardwareBrowseSettings& settings = row.mSettings;
        // The same controller takes all four settings in turn, so each call also has to switch off
        // what the previous one turned on.
        mController->ApplyHardwareBrowseSettings(settings);
        EXPECT_EQ(mController->GetHardwareBrowseSettings(), settings);
        EXPECT_EQ(mController->mBrowseStopAtFirst, settings.lockInCategory);
        EXPECT_EQ(mController->mBrowseBackItem, settings.addBackButtonInCategory);
        EXPECT_EQ(mController->mValidateLoadsFirst, settings.selectFirstPresetOnCategoryChange);
        const bool present =
            settings.includeAllTypeSubtype || settings.includeAllTypeSubtypeOnlyOnController;
        // The casts give both pointers one type, which the loop over a braced list needs for its
        // deduction.
        for (const SmartFilledController* list :
             {static_cast<const SmartFilledController*>(&mController->mTypesController),
              static_cast<const SmartFilledController*>(&mController->mSubtypesController)})
        {
            EXPECT_EQ(list->mHasAllItem, present);
            const bool shown =
                !list->mItems.empty() && list->mItems.front() == SmartFilledController::kAllItem;
            EXPECT_EQ(shown, row.mAllShown);
        }
    }
    // The plain browser's answers for the hardware.
    EXPECT_FALSE(mController->SelectMultiFilter(true));
    EXPECT_EQ(mController->GetPartTarget(), 0);
    mController->SetControllerName("Tessaro mk3");
    EXPECT_EQ(mController->GetControllerName(), "Tessaro mk3");
}

TEST_F(HardwareBrowseTest, MovingInACategoryWithEveryItemFilteredOutKeepsTheText)
{
    mController->SetCurrentFilterCategory(3);
    Subvisitable* banks = Category(3);
    ASSERT_NE(banks, nullptr);
    ASSERT_EQ(mController->mCurrentNode, banks);
    const std::string before = mController->GetBrowseDisplay().line1;
    ASSERT_FALSE(before.empty());
    // Both lines are needed to filter out every bank: an empty set of matching names counts only
    // once the list no longer treats everything as available.
    mController->mPacksController.mAllAvailable = false;
    mController->mPacksController.SetMatchingNameSet({});
    mController->MoveBrowseSelection(1, 1, true);
    EXPECT_EQ(mController->mCurrentNode, banks);
    EXPECT_EQ(mController->GetBrowseDisplay().line1, before);
}

TEST_F(HardwareBrowseTest, AnUnknownCategoryIsLogged)
{
    LogCapture log;
    // A disabled list gets no category when the tree is rebuilt, so kind 3 cannot be found. The
    // failure is logged and browsing does not start.
    mController->mPacksController.mEnabled = false;
    mController->BuildFilterCategories();
    mController->SetCurrentFilterCategory(3);
    EXPECT_TRUE(log.Contains("controllers", LogLevel::Error, ": Subvisitable not found - 3"));
    EXPECT_TRUE(log.Contains("[SetCurrentFilterCategory]"));
    EXPECT_FALSE(mController->mBrowsingFilters);
}

TEST_F(HardwareBrowseTest, ATagEntryAppliesTheTagModeWithoutAButton)
{
    Subvisitable* favorites = Category(6);
    ASSERT_NE(favorites, nullptr);
    // "Liked Sounds", then the menu tags (the built-in ones the population keeps among them).
    const auto tag = std::find_if(favorites->mChildren.begin(), favorites->mChildren.end(),
                                  [](const auto& child) { return child->mName == "Bob's Tag"; });
    ASSERT_NE(tag, favorites->mChildren.end());
    // Other entries can take effect through a click on their button. This one has none, so
    // ApplyBrowseItem must set the tag and the results mode itself.
    ASSERT_EQ((*tag)->mButton, nullptr);
    mController->mCurrentNode = favorites;
    // The distance from the first child is the index that the node stores as its selection.
    favorites->mSelectedIndex = static_cast<std::int32_t>(tag - favorites->mChildren.begin());
    mController->ApplyBrowseItem(false);
    EXPECT_EQ(mController->mModel.mResultsMode, 2);
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Beta Pad", "Theta Bass"}));

    // Entry 0 is "Liked Sounds", which switches from the tag mode 2 to the liked mode 1.
    favorites->mSelectedIndex = 0;
    mController->ApplyBrowseItem(false);
    EXPECT_EQ(mController->mModel.mResultsMode, 1);
}

TEST_F(HardwareBrowseTest, TypeButtonsSelectAndLoadThenClearOnTheSecondPress)
{
    mController.reset();
    mController = std::make_unique<AnnouncingBrowser>(mCatalogue.CataloguePath(), &mBrowsing,
                                                      std::vector<std::string>{"Veltrane V2"});
    auto* browser = static_cast<AnnouncingBrowser*>(mController.get());
    browser->Init(false);
    Fill();
    browser->filterPresetList("", 0, false, false, 1, false, 3, false);
    const std::size_t all = browser->mModel.mResultRows.size();

    // The calls below pass the code of the button pressed before, then the new one: 0 to 3 selects
    // Organ, 3 to 4 selects Pad, and 4 to 4 is a second press of the same button.
    EXPECT_TRUE(browser->SelectTypeByCode(0, 3));
    EXPECT_EQ(browser->mTypesController.GetSelection(), std::vector<std::string>{"Organ"});
    EXPECT_EQ(browser->mAnnouncements.back(), "Select Organ");
    // No preset is of that type; a type the catalogue does not know filters nothing.
    EXPECT_EQ(browser->mModel.mResultRows.size(), all);
    ASSERT_EQ(mBrowsing.mRequests.size(), 1u);

    EXPECT_TRUE(browser->SelectTypeByCode(3, 4));
    EXPECT_EQ(browser->mTypesController.GetSelection(), std::vector<std::string>{"Pad"});
    // The list must not be empty here, or the loop would pass without checking a row and front()
    // would be undefined.
    ASSERT_FALSE(browser->mModel.mResultRows.empty());
    for (const auto& row : browser->mModel.mResultRows)
        EXPECT_EQ(row.id.type, "Pad") << row.id.name;
    ASSERT_FALSE(mBrowsing.mRequests.empty());
    EXPECT_EQ(mBrowsing.mRequests.back(), browser->mModel.mResultRows.front().path);

    const std::size_t requests = mBrowsing.mRequests.size();
    // The second press clears the type and brings back all rows. It still asks for a load, so the
    // number of requests rises by one.
    EXPECT_TRUE(browser->SelectTypeByCode(4, 4));
    EXPECT_TRUE(browser->mTypesController.GetSelection().empty());
    EXPECT_EQ(browser->mModel.mResultRows.size(), all);
    EXPECT_EQ(mBrowsing.mRequests.size(), requests + 1);
    ASSERT_GE(mBrowsing.mValues.size(), 2u);
    // The type value is the last but one recorded, since another browse value follows it when the
    // selection is cleared.
    EXPECT_EQ(mBrowsing.mValues[mBrowsing.mValues.size() - 2], "type 0.000000");

    // Code 9 does not end up in the type list at all; it selects "Multi" among the variations.
    browser->SelectTypeByCode(0, 9);
    EXPECT_EQ(browser->mVariationsController.GetSelection(), std::vector<std::string>{"Multi"});
}

TEST_F(HardwareBrowseTest, TheDisplayOfAResultShowsTheLikedMark)
{
    // Makes the leaf show result rows. The display then takes its first line from the current
    // preset, the second from the node and the third from the liked flag, "*" for a liked one.
    mController->mBrowseResultsAtLeaf = true;
    Subvisitable leaf("Alpha", 5, nullptr, nullptr, &mController->mRootNode);
    mController->mCurrentNode = &leaf;
    auto& model = mController->mModel;
    std::int32_t liked = -1;
    for (std::size_t i = 0; i < model.mResultRows.size(); ++i)
        if (model.mResultRows[i].id.isFavorite)
            liked = static_cast<std::int32_t>(i);
    ASSERT_GE(liked, 0);
    // A copy, so the comparisons after the step hold even if the rows are rebuilt.
    const PresetResultRow row = model.mResultRows[static_cast<std::size_t>(liked)];
    model.SetCurrentPreset(row, row.path, liked);
    BrowseDisplay display = mController->GetBrowseDisplay();
    EXPECT_EQ(display.line1, row.id.name);
    EXPECT_EQ(display.line2, "Alpha");
    EXPECT_EQ(display.line3, "*");
    EXPECT_TRUE(display.isCurrent);

    // Stepping at the leaf moves through the results.
    display = mController->BrowseStep({1, 0.0f}, true);
    EXPECT_FALSE(display.isCurrent);
    EXPECT_NE(display.line1, row.id.name);
    // The leaf is a local object, so the controller must let go of it before the test ends.
    mController->mCurrentNode = nullptr;
}
} // namespace

namespace
{
TEST_F(HardwareBrowseTest, CategoryButtonsAreClickedOnceAndHoveredAsTheSelectionMoves)
{
    juce::ToggleButton types("Types");
    juce::ToggleButton banks("Sound Banks");
    int typeClicks = 0;
    types.onClick = [&] { ++typeClicks; };
    Subvisitable root("Root", 5, nullptr, nullptr, nullptr);
    Subvisitable* typesNode = root.AddChild("Types", 1, nullptr, &types);
    root.AddChild("Sound Banks", 3, nullptr, &banks);

    // The first click turns the button on and runs its callback. Without the check for a button
    // already on, the second click would toggle it off again.
    mController->ClickItemButton(typesNode);
    EXPECT_TRUE(types.getToggleState());
    EXPECT_EQ(typeClicks, 1);
    // A button already on is not clicked again.
    mController->ClickItemButton(typesNode);
    EXPECT_EQ(typeClicks, 1);
    // A missing node is accepted and ignored.
    mController->ClickItemButton(nullptr);

    mController->mCurrentNode = &root;
    // Entry 1 is the bank button, so it gets the hovered look and the other is set to normal.
    // Moving to 0 swaps the two, which shows that the old highlight is removed.
    root.mSelectedIndex = 1;
    mController->UpdateBrowseHighlight();
    EXPECT_EQ(types.getState(), juce::Button::buttonNormal);
    EXPECT_EQ(banks.getState(), juce::Button::buttonOver);
    root.mSelectedIndex = 0;
    mController->UpdateBrowseHighlight();
    EXPECT_EQ(types.getState(), juce::Button::buttonOver);
    EXPECT_EQ(banks.getState(), juce::Button::buttonNormal);
    mController->mCurrentNode = nullptr;
}

TEST_F(HardwareBrowseTest, ThePreviousAndNextButtonsWhileBrowsingStepTheLevelAbove)
{
    mController->SetCurrentFilterCategory(3);
    Subvisitable* banks = Category(3);
    ASSERT_NE(banks, nullptr);
    // Opening the bank makes its node current and selects its name in the pack list, so node and
    // selection can be compared by name.
    mController->OpenBrowseSelection(1, true);
    ASSERT_NE(mController->mCurrentNode, nullptr);
    const std::string first = mController->mCurrentNode->mName;
    EXPECT_EQ(mController->mPacksController.GetSelection(), std::vector<std::string>{first});

    mController->mBrowsingFilters = true;
    // The step is taken among the banks, although the current node lies one level below them. It
    // ends inside the next bank, with the selection and the results following.
    mController->SelectNext(false);
    ASSERT_NE(mController->mCurrentNode, nullptr);
    const std::string second = mController->mCurrentNode->mName;
    EXPECT_NE(second, first);
    EXPECT_EQ(mController->mPacksController.GetSelection(), std::vector<std::string>{second});
    for (const auto& row : mController->mModel.mResultRows)
        EXPECT_EQ(row.id.pack, second) << row.id.name;
}

TEST_F(HardwareBrowseTest, PlaylistModeGivesWayToFilterBrowsingAndToTheTypeButtons)
{
    AnnouncingBrowser& browser = UseAnnouncingBrowser();
    browser.filterPresetList("", 0, false, false, 1, false, 3, false);
    PlaylistController& playlists = InstallPlaylist({2});

    // The first press in playlist mode makes an entry current and keeps the mode.
    browser.BrowseEnter();
    EXPECT_TRUE(playlists.menuShowsCurrent);
    // Index 0 is the header of the song, so 1 is its first preset, S1P1.
    EXPECT_EQ(playlists.current, 1);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"S1P1"});
    EXPECT_EQ(browser.mAnnouncements.back(), "Browsing Song 1, 1 *S1P1");

    // A press while browsing ends playlist mode and drops the entry selection.
    browser.BrowseEnter();
    EXPECT_FALSE(playlists.menuShowsCurrent);
    EXPECT_EQ(playlists.current, -1);
    EXPECT_EQ(playlists.currentUuid, "");
    browser.BrowseExit(false);

    // A type button in playlist mode: the view forgets its selections, the mode ends and a
    // result (not a playlist entry) loads.
    playlists.menuShowsCurrent = true;
    mView.mCalls.clear();
    // Emptied so that the single request counted below can only come from the type button.
    mBrowsing.mRequests.clear();
    EXPECT_TRUE(browser.SelectTypeByCode(0, 4));
    EXPECT_FALSE(playlists.menuShowsCurrent);
    // The comparison copies the first four calls, and with fewer the range would run past the end.
    ASSERT_GE(mView.mCalls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(mView.mCalls.begin(), mView.mCalls.begin() + 4),
              (std::vector<std::string>{"ClearSearch", "ClearUserPresetSelection",
                                        "ResetResultListHeader", "RepaintPlaylistParts"}));
    ASSERT_EQ(mBrowsing.mRequests.size(), 1u);
    const auto& rows = browser.mModel.mResultRows;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&](const PresetResultRow& row)
                            { return row.path == mBrowsing.mRequests[0]; }));

    // Outside playlist mode the playlist parts are left alone.
    mView.mCalls.clear();
    browser.SelectTypeByCode(4, 4);
    EXPECT_EQ(std::count(mView.mCalls.begin(), mView.mCalls.end(), "RepaintPlaylistParts"), 0);
}

TEST_F(HardwareBrowseTest, InPlaylistModeTheEncoderStepsEntriesOrSongsAndValidationLoads)
{
    AnnouncingBrowser& browser = UseAnnouncingBrowser();
    PlaylistController& playlists = InstallPlaylist({3});
    // A small tree outside the controller: "Gig" of kind 10 is the playlist level and "Song" a
    // node below it. The level that is current decides how far one step goes.
    Subvisitable root("Root", 5, nullptr, nullptr, nullptr);
    Subvisitable* gig = root.AddChild("Gig", 10, nullptr, nullptr);
    gig->AddChild("Song", 5, nullptr, nullptr);

    // Outside a playlist level, or with a single song: one entry per step.
    browser.mCurrentNode = nullptr;
    const BrowseDisplay display = browser.BrowseStep({1, 0.0f}, true);
    EXPECT_EQ(display, (BrowseDisplay{"1 *S1P1", "Song 1", "", false}));
    EXPECT_EQ(browser.mAnnouncements.back(), "Song 1");
    browser.BrowseStep({-1, 0.0f}, true);
    EXPECT_EQ(playlists.current, 0) << "the header before the first preset, nothing loaded";
    browser.mCurrentNode = gig;
    // With no whole step, a fraction of 0.7 is enough to move one entry, from the header back to
    // S1P1; the 0.1 used further down is not.
    browser.BrowseStep({0, 0.7f}, true);
    // Inside it with two songs: whole songs; a movement short of a step moves nothing.
    FillPlaylistInMemory(playlists, {2, 2}, &mMenu);
    playlists.current = 1;
    browser.BrowseStep({0, 0.1f}, true);
    browser.BrowseStep({-3, 0.0f}, true);
    browser.BrowseStep({0, 0.0f}, true);
    // Below the playlist level steps count entries again, also with two songs: one back from S2P1
    // passes over the song header and reaches S1P2.
    browser.mCurrentNode = gig->mChildren.front().get();
    browser.BrowseStep({-1, 0.0f}, true);
    browser.mCurrentNode = nullptr;
    EXPECT_EQ(browser.BrowseValidate(true).line1, "2 *S1P2");
    // In order: the first step, the 0.7 movement, the -3 that wraps from the first song to the
    // second, the single entry back, and the validation, which loads the current entry again. The
    // 0.1 and 0.0 movements and the move onto the header add nothing.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"S1P1", "S1P1", "S2P1", "S1P2", "S1P2"}));

    // Stepping the selection in playlist mode speaks the entry.
    browser.SelectPresetAtStep({1, 0.0f});
    EXPECT_EQ(browser.mAnnouncements.back(), "1 *S2P1");
}

TEST_F(HardwareBrowseTest, TheMyPlaylistsLevelMarksItsSelectedPlaylist)
{
    PlaylistController& playlists = InstallPlaylist({1});
    playlists.menuShowsCurrent = false;
    mController->BuildPlaylistCategory();
    Subvisitable* category = Category(9);
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->mChildren.size(), 2u);

    mController->mCurrentNode = category;
    // With two children the valid indexes are 0 and 1. So 1 marks 1, -1 and 2 are out of range and
    // mark -1 (none), and 0 marks 0.
    for (const std::int32_t index : {1, -1, 2, 0})
    {
        category->mSelectedIndex = index;
        mController->UpdateBrowseHighlight();
    }
    // Away from the playlist category the mark is removed, which is the final -1 in the expected
    // list.
    mController->mCurrentNode = &mController->mRootNode;
    mController->UpdateBrowseHighlight();
    mController->mCurrentNode = nullptr;
    EXPECT_EQ(mMenu.mMarks, (std::vector<std::int32_t>{1, -1, -1, 0, -1}));
}
} // namespace
