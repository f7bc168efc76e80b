#include "MultiColumnBrowser/MCBToolbarBrowser.h"

#include "BrowserFixture.h"
#include "BrowserTestCatalogue.h"
#include "LogCapture.h"
#include "MultiColumnBrowser/tree/MCBPresetTreeNode.h"
#include "Preset/PresetData.h"
#include "StringTools.h"
#include "Vocabulary/PresetCatalogues.h"

#include <gmock/gmock.h>
#include <stdexcept>

namespace Kestavo::MultiColumnBrowserTest
{
namespace
{
using JuceKestavoLib::MCBToolbarBrowser;
using JuceKestavoLib::MCBTreeNode;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/** The editor's preset manager as the toolbar browser sees it: the controller, the current
    preset and the part being edited. */
class ToolbarPresetManager : public TestSupport::HardwarePresetManager
{
public:
    PresetBrowserController* GetPresetBrowserController() const override { return mController; }

    // Hands out the address of mCurrent itself, so a test that changes the preset in place needs
    // no further call for the browser to see it at the next ClearTree.
    const PresetData* GetCurrentPreset() const override { return mHasPreset ? &mCurrent : nullptr; }

    std::int32_t GetCurrentPart() const override { return mPart; }

    // Not owned. It points at the fixture's controller, and one test sets it to null to play the
    // state in which no controller exists.
    PresetBrowserController* mController = nullptr;
    PresetData mCurrent;
    bool mHasPreset = true;
    std::int32_t mPart = 0;
};

/** The preset toolbar: records the model's current path each time it takes the preset. */
class TakingToolbar : public TestSupport::RecordingToolbarView
{
public:
    explicit TakingToolbar(PresetBrowserController& controller)
        : mController(controller)
    {
    }

    // Reads the path at the moment of the call, so the tests also prove an order: the controller's
    // model must already hold the new path when the toolbar is told to take the preset.
    void TakeBrowserPreset() override { mTaken.push_back(mController.mModel.mCurrentPresetPath); }

    PresetBrowserController& mController;
    std::vector<std::string> mTaken;
};

/** A dispatcher's side of the browser: counts the activations. */
struct ActivationCounter : JuceKestavoLib::IMCBBrowser::Listener
{
    void OnBrowserSignal(JuceKestavoLib::IMCBBrowser*, const std::string&,
                         const std::string&) override
    {
    }

    // Tests set the counter back to zero just before the step they measure, because changing a
    // filter or building a tree earlier may also have activated the browser.
    void OnBrowserActivated(JuceKestavoLib::IMCBBrowser*) override { ++mActivations; }

    void OnBrowserClosing(JuceKestavoLib::IMCBBrowser*) override {}

    int mActivations = 0;
};

/** The built-in type catalogues back in place when the test ends. */
struct ScopedTaxonomy
{
    // Swaps the instrument types for the whole process, so the object has to be alive before the
    // tree is built and for as long as the tree is examined.
    explicit ScopedTaxonomy(const JuceKestavoLib::TypeCatalogue& instrumentTypes)
    {
        // Starting from the defaults keeps the other catalogues as they are; only the instrument
        // types differ.
        JuceKestavoLib::PresetCatalogues catalogues =
            JuceKestavoLib::PresetCatalogues::MakeDefault();
        catalogues.instrumentTypes = instrumentTypes;
        JuceKestavoLib::PresetCatalogues::SetCurrent(catalogues);
    }

    ~ScopedTaxonomy()
    {
        // Puts the defaults in place rather than whatever was current before, so two of these
        // objects should not be nested.
        JuceKestavoLib::PresetCatalogues::SetCurrent(
            JuceKestavoLib::PresetCatalogues::MakeDefault());
    }
};

/**
 * The toolbar browser built from inline GUI XML over the real controller of the test catalogue
 * (instrument 12: Pad, Bass and Keys presets in two banks; one multi preset of instrument 26),
 * its toolbar a recording one.
 */
class MCBToolbarBrowserTest : public TestSupport::BrowserCatalogueTest
{
protected:
    // The base fixture has already made the controller, which is why the toolbar can bind to it in
    // the initialiser list. The body links manager, controller and toolbar, and sets a current
    // preset of instrument 12, so that a browser built later finds all of them ready.
    MCBToolbarBrowserTest()
        : mToolbar(*mController)
    {
        mManager.mController = mController.get();
        mController->SetToolbar(&mToolbar);
        mRoot.setSize(800, 600);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        Current("Beta Pad", 12);
    }

    ~MCBToolbarBrowserTest() override
    {
        // The controller belongs to the base class and outlives mToolbar, so it has to let go of
        // the toolbar first. The builder goes next, before the components it built are deleted
        // from the root.
        mController->ClearToolbar(&mToolbar);
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mRoot.removeFromDesktop();
    }

    // Fills the placeholders of the shared XML template, builds it together with the popup and
    // returns the browser found under its title. The attributes go into the browser's own tag. It
    // throws when the component is missing or has another type, so tests can use the reference
    // unchecked.
    MCBToolbarBrowser& Build(const std::string& attributes = "")
    {
        std::string browser = Replace(
            kBrowser,
            {{"ATTRS", attributes}, {"COLUMN", ""}, {"EXTRA", ""}, {"ITEM", R"(list-names="")"}});
        // The template is written for the test browser's tag; renaming it makes the factory create
        // the toolbar browser instead.
        browser = ReplaceAll(browser, "test-mcb-browser", "MCBToolbarPresetBrowser");
        mBuilder = std::make_unique<BrowserBuilder>(mRoot, &mManager);
        mBuilder->Build("<gui>" + kPopup + browser + "</gui>");
        auto* built = dynamic_cast<MCBToolbarBrowser*>(mBuilder->Find("Browser"));
        if (built == nullptr)
            throw std::runtime_error("no toolbar browser");
        return *built;
    }

    void Current(const std::string& name, std::int32_t instrument)
    {
        // Starts from an empty preset so that children given to an earlier one do not carry over.
        // A test that needs children must therefore assign them after this call.
        mManager.mCurrent = PresetData();
        mManager.mCurrent.id.name = name;
        mManager.mCurrent.id.instrumentId = instrument;
    }

    /** The names of the node's children, in order. */
    static std::vector<std::string> Names(const MCBTreeNode* node)
    {
        // A null node gives an empty list, so a missing folder shows up as a failed comparison and
        // not as a crash.
        std::vector<std::string> names;
        if (node != nullptr)
            for (const auto& child : node->GetChildren())
                names.emplace_back(child->GetName());
        return names;
    }

    /** The names of the presets of the instrument, of one type, in query order. */
    std::vector<std::string> PresetsOfType(const MCBToolbarBrowser& browser,
                                           const std::string& type)
    {
        // An empty type takes every preset. The order of GetInstrumentPresets is kept, because the
        // tests compare these lists with folder contents element by element.
        std::vector<std::string> names;
        for (const auto& preset : browser.GetInstrumentPresets())
            if (type.empty() || preset.type == type)
                names.push_back(preset.name);
        return names;
    }

    /** The node at the top-level folder and the child of that name. */
    static MCBTreeNode* At(const MCBToolbarBrowser& browser, const std::string& folder,
                           const std::string& name = "")
    {
        // Without a name the folder itself is returned. The result is null when either the folder
        // or the child is absent.
        MCBTreeNode* node = browser.GetRoot()->FindChildByName(folder);
        return node != nullptr && !name.empty() ? node->FindChildByName(name) : node;
    }

    std::string PathOf(const std::string& name)
    {
        // The first preset of that name wins, and its path is made from "pack/name". An unknown
        // name gives an empty path.
        for (const TestSupport::TestPreset& preset : kPresets)
            if (preset.name == name)
                return mCatalogue.PresetPath(std::string(preset.pack) + "/" + preset.name);
        return {};
    }

    void SelectTypes(const std::vector<std::string>& types)
    {
        // Setting the selection is followed by an explicit refresh, so that the result list
        // already matches the types when a test builds the tree.
        mController->mTypesController.SetSelection(types, false);
        mController->RefreshResults(true, true);
    }

    /** What the browser's choice asked of the view: the refreshes and the filter resets. */
    std::vector<std::string> ViewRefreshes() const
    {
        // Other recorded calls are dropped and the order is kept, which lets a test compare the
        // remaining calls exactly.
        std::vector<std::string> calls;
        for (const std::string& call : mView.mCalls)
            if (call == "Rebuild" || call == "ResetFilters")
                calls.push_back(call);
        return calls;
    }

    ToolbarPresetManager mManager;
    TakingToolbar mToolbar;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<BrowserBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

// Empty pieces at the start or in the middle are kept, while a semicolon at the very end adds
// none: "Keys;;Pad" gives three pieces, but "Keys;" only one.
TEST(MCBToolbarBrowserTypeList, IsCutAtEverySemicolon)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };

    const Case cases[] = {
        {"", {}},
        {"Keys", {"Keys"}},
        {"Keys;Pad", {"Keys", "Pad"}},
        {"Keys;;Pad", {"Keys", "", "Pad"}},
        {";Keys", {"", "Keys"}},
        {"Keys;", {"Keys"}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(MCBToolbarBrowser::SplitTypeList(row.text), row.pieces) << row.text;
}

TEST_F(MCBToolbarBrowserTest, TheTreeHoldsAllThenTheTypeFoldersOfTheInstrument)
{
    MCBToolbarBrowser& browser = Build();
    browser.ClearTree();
    EXPECT_EQ(browser.GetInstrumentIndex(), 12);
    EXPECT_EQ(browser.GetPresetMode(), 2);
    // No filter, explore mode: no "Filter"; the types by name.
    EXPECT_THAT(Names(browser.GetRoot()), ElementsAre("All", "Bass", "Keys", "Pad"));
    // All must match the query order, not merely hold the same names.
    EXPECT_EQ(Names(At(browser, "All")), PresetsOfType(browser, ""));
    EXPECT_EQ(PresetsOfType(browser, "").size(), 10u) << "hidden and multi presets are left out";
    for (const char* type : {"Bass", "Keys", "Pad"})
        EXPECT_EQ(Names(At(browser, type)), PresetsOfType(browser, type)) << type;
    const auto* leaf =
        dynamic_cast<const JuceKestavoLib::MCBPresetTreeNode*>(At(browser, "Pad", "Alpha Pad"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetPreset()->type, "Pad");
    // The leaf lies two levels below the root, yet its depth is 1, because the root itself is not
    // counted.
    EXPECT_EQ(leaf->GetDepth(), 1u);
    EXPECT_THAT(browser.GetSubtypeTypes(), IsEmpty());
}

// The edited part decides only when it is above zero and the preset has that many children;
// otherwise the preset's own instrument is used. An unset instrument, 0, falls back to 105.
TEST_F(MCBToolbarBrowserTest, TheInstrumentComesFromTheCurrentPresetOrItsEditedPart)
{
    struct Case
    {
        const char* what;
        std::int32_t instrument;
        std::int32_t part;
        std::int32_t expectedInstrument;
        std::int32_t expectedMode;
    };

    // In the third row the preset has instrument 1 and part 1 is edited, so the child's 26 wins.
    // In the last row part 3 lies beyond the two children, so the preset's own 50 stays.
    const Case cases[] = {
        {"unset instrument", 0, 0, 105, 2},
        {"instrument 26", 26, 0, 26, 1},
        {"multi preset, part 1", 1, 1, 26, 1},
        {"multi preset, part 0", 1, 0, 1, 2},
        {"multi preset, beyond its parts", 50, 3, 50, 2},
    };
    MCBToolbarBrowser& browser = Build();
    for (const Case& row : cases)
    {
        Current("Beta Pad", row.instrument);
        JuceKestavoLib::PresetDataId part;
        part.instrumentId = 26;
        // Has to follow Current, which has just emptied the preset. Both children are alike, so
        // the rows do not depend on which one a part number picks.
        mManager.mCurrent.children = {part, part};
        mManager.mPart = row.part;
        browser.ClearTree();
        EXPECT_EQ(browser.GetInstrumentIndex(), row.expectedInstrument) << row.what;
        EXPECT_EQ(browser.GetPresetMode(), row.expectedMode) << row.what;
    }
    // Instrument 26 lists its multi preset alone.
    Current("Multi Thing", 26);
    // The last row left the part at 3.
    mManager.mPart = 0;
    browser.ClearTree();
    EXPECT_THAT(Names(At(browser, "All")), ElementsAre("Multi Thing"));
    EXPECT_THAT(Names(browser.GetRoot()), ElementsAre("All", "Pad"));
}

TEST_F(MCBToolbarBrowserTest, SubtypeFoldersReplaceTheirTypeAndMergeWithATypeOfTheirName)
{
    // Keys shows its subtypes, one of them named like the type Bass; Pad is unknown.
    ScopedTaxonomy taxonomy({{"Keys", {"Electric", "Bass", "Organ"}}, {"Bass", {"Sub"}}});
    // Its type is Keys and its subtype Bass, so it has to end up beside the presets whose type is
    // Bass.
    AddPreset({"Keys Bass", "My Bank", false, "Keys", "Bass", "Ann", "", {}});
    MCBToolbarBrowser& browser = Build(R"(show-subtypes-for-types="Pad;Keys;")");
    EXPECT_THAT(browser.GetSubtypeTypes(), ElementsAre("Pad", "Keys"));
    browser.ClearTree();
    // Pad loses its folder; Keys gives way to Electric and Bass (at the subtype's place);
    // Organ holds nothing and O'Hara Keys (subtype Other) has no folder.
    EXPECT_THAT(Names(browser.GetRoot()), ElementsAre("All", "Electric", "Bass"));
    // Losing a folder does not remove a preset from All: the ten of the catalogue plus the one
    // added make eleven.
    EXPECT_EQ(Names(At(browser, "All")).size(), 11u);
    EXPECT_THAT(Names(At(browser, "Electric")),
                ::testing::UnorderedElementsAre("Quiet Keys", "Zeta Keys"));
    EXPECT_THAT(
        Names(At(browser, "Bass")),
        ::testing::UnorderedElementsAre("Gamma Bass", "Delta Bass", "Theta Bass", "Keys Bass"));
}

// The folder follows the number of selected types: none opens All, one opens that type's folder,
// several open Filter. If the current preset is in that folder it becomes the current node and the
// browser activates. If not, All falls back to its first preset, while the other folders are
// selected themselves.
TEST_F(MCBToolbarBrowserTest, TheMenuOpensInTheFolderOfTheFilterState)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> types;
        const char* current;
        std::vector<std::string> expected;
        /** The preset found in the folder tells the dispatcher. */
        bool activates;
    };

    const Case cases[] = {
        {"explore, no type", {}, "Beta Pad", {"All", "Beta Pad"}, true},
        {"explore, not listed", {}, "Nowhere", {"All", ""}, false},
        {"two types", {"Pad", "Bass"}, "Gamma Bass", {"Filter", "Gamma Bass"}, true},
        {"two types, not a result", {"Pad", "Bass"}, "Zeta Keys", {"Filter"}, false},
        {"one type", {"Keys"}, "Zeta Keys", {"Keys", "Zeta Keys"}, true},
        {"one type, another preset", {"Keys"}, "Alpha Pad", {"Keys"}, false},
    };
    MCBToolbarBrowser& browser = Build();
    ActivationCounter dispatcher;
    browser.SetListener(&dispatcher);
    for (const Case& row : cases)
    {
        SelectTypes(row.types);
        Current(row.current, 12);
        // Cleared after the filter and preset are set, so that only activations made by ClearTree
        // are counted.
        dispatcher.mActivations = 0;
        browser.ClearTree();
        EXPECT_EQ(dispatcher.mActivations, row.activates ? 1 : 0) << row.what;
        const MCBTreeNode* node = browser.GetCurrentNode();
        ASSERT_NE(node, nullptr) << row.what;
        std::vector<std::string> path;
        // Walks up from the node and inserts at the front, which gives the path from the folder
        // down to the preset, without the root.
        for (const MCBTreeNode* at = node; at != browser.GetRoot(); at = at->GetParent())
            path.insert(path.begin(), std::string(at->GetName()));
        std::vector<std::string> expected = row.expected;
        // The empty second name in the table stands for the first preset in All, which is known
        // only once the tree exists.
        if (expected.size() == 2 && expected[1].empty())
            expected[1] = Names(At(browser, "All")).front();
        EXPECT_EQ(path, expected) << row.what;
        EXPECT_EQ(browser.GetPreSelectedNode(), node) << row.what;
    }
    // The counter is a local and dies before the fixture destroys the browser, so the browser must
    // not keep its address.
    browser.SetListener(nullptr);
}

TEST_F(MCBToolbarBrowserTest, ChoosingAPresetPointsTheTypeFilterAtItsFolderOnce)
{
    SelectTypes({"Bass"});
    Current("Gamma Bass", 12);
    MCBToolbarBrowser& browser = Build();
    browser.ClearTree();
    EXPECT_EQ(browser.GetLastCategory(), "Bass");
    // Drops the calls made by the set-up, so that the single Rebuild expected below comes from the
    // choice alone.
    mView.mCalls.clear();

    // The false marks a real choice, not a pre-selection. Moving from Bass to a preset under Pad
    // replaces the type filter, refreshes the results once, and makes the preset current before
    // the toolbar takes it.
    browser.SelectNode(At(browser, "Pad", "Beta Pad"), false);
    EXPECT_THAT(mController->mTypesController.GetSelection(), ElementsAre("Pad"));
    EXPECT_THAT(ViewRefreshes(), ElementsAre("Rebuild"));
    EXPECT_THAT(ResultNames(), ::testing::Each(::testing::HasSubstr("Pad")));
    EXPECT_EQ(mController->mModel.mCurrentPreset.name, "Beta Pad");
    EXPECT_EQ(mController->mModel.mCurrentPresetPath, PathOf("Beta Pad"));
    EXPECT_EQ(mController->mModel.mCurrentRow, -1);
    EXPECT_THAT(mToolbar.mTaken, ElementsAre(PathOf("Beta Pad")));
    EXPECT_EQ(browser.GetLastCategory(), "Pad");

    // A second preset of the folder changes no filter.
    mView.mCalls.clear();
    browser.SelectNode(At(browser, "Pad", "Eta Pad"), false);
    EXPECT_THAT(ViewRefreshes(), IsEmpty());
    EXPECT_THAT(mController->mTypesController.GetSelection(), ElementsAre("Pad"));
    EXPECT_THAT(mToolbar.mTaken, ElementsAre(PathOf("Beta Pad"), PathOf("Eta Pad")));

    // A pre-selection only shows the entry.
    browser.SelectNode(At(browser, "Bass", "Delta Bass"), true);
    EXPECT_EQ(mToolbar.mTaken.size(), 2u);
}

TEST_F(MCBToolbarBrowserTest, APresetUnderFilterNeverChangesTheFilters)
{
    SelectTypes({"Pad", "Bass"});
    MCBToolbarBrowser& browser = Build();
    browser.ClearTree();
    mView.mCalls.clear();
    // Filter is the result of the two types, not a type of its own, so choosing from it has
    // nothing to set the filter to and must leave both types selected.
    browser.SelectNode(At(browser, "Filter", "Gamma Bass"), false);
    EXPECT_THAT(mController->mTypesController.GetSelection(),
                ::testing::UnorderedElementsAre("Pad", "Bass"));
    EXPECT_THAT(ViewRefreshes(), IsEmpty());
    EXPECT_EQ(mController->mModel.mCurrentPresetPath, PathOf("Gamma Bass"));
    EXPECT_THAT(mToolbar.mTaken, ElementsAre(PathOf("Gamma Bass")));
    EXPECT_EQ(browser.GetLastCategory(), "Filter");
}

TEST_F(MCBToolbarBrowserTest, InTheLikedListAListedPresetOnlyBecomesCurrent)
{
    mController->SetResultListMode(1, false);
    const std::vector<std::string> liked = ResultNames();
    ASSERT_THAT(liked, ::testing::Contains("Delta Bass"));
    MCBToolbarBrowser& browser = Build();
    browser.ClearTree();
    // In this mode Filter mirrors the controller's result list, in the same order.
    EXPECT_EQ(Names(At(browser, "Filter")), liked);
    mView.mCalls.clear();
    browser.SelectNode(At(browser, "Bass", "Delta Bass"), false);
    EXPECT_THAT(ViewRefreshes(), IsEmpty());
    EXPECT_EQ(browser.GetLastCategory(), "");
    EXPECT_EQ(mController->mModel.mCurrentPresetPath, PathOf("Delta Bass"));
    EXPECT_THAT(mToolbar.mTaken, ElementsAre(PathOf("Delta Bass")));
    EXPECT_EQ(ResultNames(), liked);

    // One that is not listed leaves the list for the whole catalogue and empties "Filter".
    browser.SelectNode(At(browser, "Keys", "Zeta Keys"), false);
    // Asks only that a reset took place, since other refreshes may surround it.
    EXPECT_THAT(ViewRefreshes(), ::testing::Contains("ResetFilters"));
    EXPECT_EQ(mController->mModel.mCurrentPresetPath, PathOf("Zeta Keys"));
    EXPECT_EQ(browser.GetLastCategory(), "Keys");
}

TEST_F(MCBToolbarBrowserTest, WithoutAControllerEveryStepThrowsAndTheEntryPointsLogIt)
{
    MCBToolbarBrowser& browser = Build();
    // Builds the tree while the controller is still there, because a leaf is needed later for
    // SelectNode.
    browser.ClearTree();
    // Only the manager's pointer is cleared. The fixture still owns the controller, so its
    // destructor works as usual.
    mManager.mController = nullptr;
    // Returns the text of a runtime error, or an empty string when the step throws nothing. An
    // exception of another kind passes through and fails the test.
    const auto message = [](const std::function<void()>& step)
    {
        try
        {
            step();
        }
        catch (const std::runtime_error& error)
        {
            return std::string(error.what());
        }
        return std::string();
    };
    const std::string expected = "The preset Browser Controller hasn't been created yet";
    EXPECT_EQ(message([&] { browser.CreateDataTree(); }), expected);
    EXPECT_EQ(message([&] { browser.FindInitialNode(); }), expected);
    MCBTreeNode* leaf = At(browser, "Pad", "Beta Pad");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(message([&] { browser.SelectNode(leaf, false); }), expected);
    // Compares addresses, so it proves that the failed CreateDataTree kept the old nodes and did
    // not build equal ones.
    EXPECT_EQ(At(browser, "Pad", "Beta Pad"), leaf) << "the tree stays";
    // An entry point called from the GUI must catch the error itself; the message is then found in
    // the log.
    EXPECT_NO_THROW(browser.ShowComponent());
    EXPECT_TRUE(mLog.Contains(expected));
    EXPECT_TRUE(mToolbar.mTaken.empty());
}

// The pending row goes from 2 to -1 and the first result is returned. The argument decides whether
// the view is rebuilt: true rebuilds it once, false leaves it alone.
TEST_F(MCBToolbarBrowserTest, TheResultPositionResetAnswersTheFirstRow)
{
    SelectTypes({"Pad"});
    mController->mModel.mPendingRow = 2;
    mView.mCalls.clear();
    const JuceKestavoLib::PresetDataId first = mController->ResetResultPosition(true);
    EXPECT_EQ(first.name, ResultNames().front());
    EXPECT_EQ(mController->mModel.mPendingRow, -1);
    EXPECT_THAT(ViewRefreshes(), ElementsAre("Rebuild"));
    mView.mCalls.clear();
    mController->ResetResultPosition(false);
    EXPECT_THAT(ViewRefreshes(), IsEmpty());
}
} // namespace
} // namespace Kestavo::MultiColumnBrowserTest
