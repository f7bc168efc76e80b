// The preset popup menu over the browser's catalogue reads: filters from the reference identity,
// the packs and types menus read back through JUCE's item iterator, the parts of multi presets,
// item numbers in step with the entries, the "Filter" section, the characteristic groups, the
// choice and its logs, and menu labels from hostile catalogue texts.
#include "PresetBrowser/presetui/PresetPopupMenu.h"

#include "LogCapture.h"
#include "MenuTestCatalogue.h"
#include "Vocabulary/PresetCatalogues.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::MenuTestCatalogue;
using TestSupport::MenuTestManager;

/** One item of a built menu as JUCE's iterator gives it. */
struct ItemView
{
    std::string mLabel;
    // Numbers of choosable items start at 1, so item n belongs to mEntries[n - 1] of the menu that
    // was built.
    int mId = 0;
    bool mTicked = false;
    bool mEnabled = false;
    bool mSeparator = false;
    std::vector<ItemView> mSub;
    // Tells an empty sub menu from a plain item, since mSub is empty for both.
    bool mHasSub = false;

    // Searches one level and returns the first match, so of two items with the same label the
    // later one has to be reached by index. The pointer goes into mSub and lasts as long as this
    // view is neither changed nor destroyed.
    const ItemView* Find(const std::string& label) const
    {
        for (const ItemView& item : mSub)
        {
            if (!item.mSeparator && item.mLabel == label)
            {
                return &item;
            }
        }
        return nullptr;
    }

    /** The labels of the non-separator items. */
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const ItemView& item : mSub)
        {
            if (!item.mSeparator)
            {
                labels.push_back(item.mLabel);
            }
        }
        return labels;
    }
};

// Copies the whole menu into plain values by recursion, so the result stays usable after a
// temporary menu passed in is gone. The root has no item of its own, hence its blank label, its
// number 0 and mHasSub set by hand.
ItemView Read(const juce::PopupMenu& menu)
{
    ItemView view;
    view.mHasSub = true;
    juce::PopupMenu::MenuItemIterator iterator(menu);
    while (iterator.next())
    {
        const juce::PopupMenu::Item& item = iterator.getItem();
        ItemView child;
        child.mLabel = item.text.toStdString();
        child.mId = item.itemID;
        child.mTicked = item.isTicked;
        child.mEnabled = item.isEnabled;
        child.mSeparator = item.isSeparator;
        if (item.subMenu != nullptr)
        {
            ItemView sub = Read(*item.subMenu);
            child.mSub = std::move(sub.mSub);
            child.mHasSub = true;
        }
        view.mSub.push_back(std::move(child));
    }
    return view;
}

/** Follows a path of labels; fails the test when one is missing. */
const ItemView& At(const ItemView& root, const std::vector<std::string>& path)
{
    // The returned reference points into root, so root has to be a named view, or the result must
    // be copied within the same expression.
    const ItemView* node = &root;
    for (const std::string& label : path)
    {
        const ItemView* next = node->Find(label);
        if (next == nullptr)
        {
            ADD_FAILURE() << "no item " << label;
            // ADD_FAILURE records the failure and lets the function go on, so a reference still
            // has to be returned. The static view outlives the call and reads as a blank item
            // without children.
            static const ItemView empty;
            return empty;
        }
        node = next;
    }
    return *node;
}

PresetDataId MenuIdentity(const std::string& name, std::int32_t instrument, std::int32_t mode = 0)
{
    PresetDataId id;
    id.name = name;
    id.instrumentId = instrument;
    id.mode = mode;
    return id;
}

class PresetPopupMenuTest : public ::testing::Test
{
protected:
    PresetPopupMenuTest() { mManager.mQueries = &mCatalogue; }

    // Members are destroyed in reverse order, so JUCE is initialised before everything else here
    // and shut down last, and the catalogue outlives the manager that points to it.
    juce::ScopedJuceInitialiser_GUI mGui;
    MenuTestCatalogue mCatalogue;
    MenuTestManager mManager;
    LogCapture mCapture;
};

// One reference identity and the filters it should lead to. mPartInstrument is the instrument of
// the single part handed to the manager, so it matters when mInstrument is 60 and mPart selects
// that part.
struct ReferenceCase
{
    const char* mLabel;
    std::int32_t mInstrument;
    std::int32_t mPart;
    std::int32_t mPartInstrument;
    std::int32_t mInstrumentFilter;
    std::int32_t mModeFilter;
};

// Instrument 0 turns into filter 105, and 12 stays 12. Instrument 60 looks at the edited part:
// part 1 is the one supplied, so its 26 becomes the filter, while part 3 lies past the end and
// part 0 names the whole preset, so both stay at 60. The mode filter is 1 for instrument filter 26
// and 2 in the other rows.
const ReferenceCase kReferenceCases[] = {
    {"NoInstrumentListsEveryInstrument", 0, 0, 0, 105, 2},
    {"InstrumentTwentySixListsMultiPresets", 26, 0, 0, 26, 1},
    {"ThisInstrument", 12, 0, 0, 12, 2},
    {"HostPresetsEditedPart", 60, 1, 26, 26, 1},
    {"HostPresetsPartOutOfRange", 60, 3, 26, 60, 2},
    {"HostPresetsWholePreset", 60, 0, 26, 60, 2},
};

class ReferenceFilterTest : public PresetPopupMenuTest,
                            public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceFilterTest, TheFiltersComeFromTheReferenceIdentity)
{
    const ReferenceCase& row = GetParam();
    mManager.SetCurrent(MenuIdentity("Current", row.mInstrument), row.mPart,
                        {MenuIdentity("Part", row.mPartInstrument)});
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    // The constructor leaves fixed starting values; the reference identity is taken in by the
    // ShowPopupMenu call below, so these two checks have to come before it.
    EXPECT_EQ(menu.mInstrumentFilter, 60);
    EXPECT_EQ(menu.mModeFilter, 2);
    // With false as second argument the menu is built but not shown, and -1 sets this apart from
    // 0, which stands for no choice.
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, false), -1);
    EXPECT_EQ(menu.mInstrumentFilter, row.mInstrumentFilter);
    EXPECT_EQ(menu.mModeFilter, row.mModeFilter);
    ASSERT_FALSE(mCatalogue.mCalls.empty());
    EXPECT_EQ(mCatalogue.mCalls.front(), "GetPackNames 0 " + std::to_string(row.mModeFilter) + " " +
                                             std::to_string(row.mInstrumentFilter));
}

// mLabel becomes part of the test name, and GoogleTest accepts only letters, digits and
// underscores there and requires the names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceFilterTest, ::testing::ValuesIn(kReferenceCases),
                         [](const auto& testCase) { return std::string(testCase.param.mLabel); });

TEST_F(PresetPopupMenuTest, ThePacksMenuListsFactoryThenUserPacksWithTheSelectedPackTicked)
{
    mCatalogue.Add("Solo", "Zeta", true, "Lead");
    mCatalogue.Add("Wide", "Alpha", true, "Pad");
    mCatalogue.Add("Mine", "Alpha", false, "Pad");
    mCatalogue.Add("Gone", "Hidden", true, "Pad").playlistPreset = 1;
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mSelectedPreset = MenuIdentity("Wide", 12);
    // Both the pack name and the factory flag decide the tick, so of the two packs called "Alpha"
    // the factory one alone may carry it.
    menu.mSelectedPreset.pack = "Alpha";
    menu.mSelectedPreset.isFactory = true;

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Packs));
    ASSERT_EQ(root.mSub.size(), 6u);
    EXPECT_EQ(root.mSub[0].mLabel, "All Packs");
    EXPECT_TRUE(root.mSub[1].mSeparator);
    EXPECT_EQ(root.mSub[2].mLabel, "Zeta");
    EXPECT_FALSE(root.mSub[2].mTicked);
    EXPECT_EQ(root.mSub[3].mLabel, "Alpha");
    EXPECT_TRUE(root.mSub[3].mTicked) << "factory pack of the selected preset";
    EXPECT_TRUE(root.mSub[4].mSeparator);
    EXPECT_EQ(root.mSub[5].mLabel, "Alpha");
    EXPECT_FALSE(root.mSub[5].mTicked) << "the user pack of that name is another pack";
    EXPECT_EQ(root.Find("Hidden"), nullptr) << "a pack of hidden presets holds no active item";

    EXPECT_EQ(At(root, {"Zeta", "All Presets"}).Labels(), std::vector<std::string>{"Solo"});
    EXPECT_EQ(At(root, {"Zeta", "Lead"}).Labels(), std::vector<std::string>{"Solo"});
    // Taken by position because Find("Alpha") would stop at the factory pack.
    const ItemView& alphaUser = root.mSub[5];
    EXPECT_EQ(At(alphaUser, {"Pad"}).Labels(), std::vector<std::string>{"Mine"});
    // Every item number stands for the entry appended with it, across the whole tree.
    EXPECT_EQ(menu.mEntries[static_cast<std::size_t>(At(alphaUser, {"Pad", "Mine"}).mId) - 1]
                  .mPreset.name,
              "Mine");
    // The 1 after [Alpha] limits the read to user presets; without that limit "Wide" from the
    // factory pack of the same name would come back too.
    EXPECT_NE(std::find(mCatalogue.mCalls.begin(), mCatalogue.mCalls.end(),
                        "ByTypesAndPacks 2 [Alpha] 1 [Pad] 12 [] [] list"),
              mCatalogue.mCalls.end());
}

TEST_F(PresetPopupMenuTest, AnEmptyCatalogueGivesAnEmptyMenu)
{
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    const juce::PopupMenu built = menu.BuildPopupMenu(PresetPopupMenu::eKind_Packs);
    EXPECT_FALSE(built.containsAnyActiveItems());
    EXPECT_TRUE(menu.mEntries.empty());
    // The chooser stands in for the modal menu. JUCE reports 0 when a menu is dismissed, and
    // ShowPopupMenu has to give 0 here rather than the -1 of a menu that was not shown.
    menu.mChooser = [](const juce::PopupMenu&) { return 0; };
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, true), 0);
}

struct MultiCase
{
    const char* mLabel;
    std::int32_t mMode;
    // Makes a difference in eMode_Single, where it decides whether a multi preset opens into its
    // parts or is left out altogether.
    bool mDisplayMultiChild;
};

const MultiCase kMultiCases[] = {
    {"SingleWithParts", PresetPopupMenu::eMode_Single, true},
    {"SingleWithoutParts", PresetPopupMenu::eMode_Single, false},
    {"Multi", PresetPopupMenu::eMode_Multi, true},
    {"All", PresetPopupMenu::eMode_All, true},
};

class MultiPresetTest : public PresetPopupMenuTest, public ::testing::WithParamInterface<MultiCase>
{
};

TEST_P(MultiPresetTest, AMultiPresetIsASubMenuOfItsPartsOnlyInModeSingle)
{
    const MultiCase& row = GetParam();
    // The last argument is the preset's mode: 1 makes "Duo" a multi preset, 0 keeps "Solo" single.
    // "Duo" comes first so that the number of "Solo" reveals how many numbers "Duo" used up.
    mCatalogue.Add("Duo", "Host", true, "Pad", 60, 1);
    mCatalogue.Add("Solo", "Host", true, "Pad", 60, 0);
    mManager.SetCurrent(MenuIdentity("Current", 60));
    PresetPopupMenu menu(&mManager, row.mMode, row.mDisplayMultiChild);
    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    const ItemView& all = At(root, {"All Presets"});

    if (row.mMode == PresetPopupMenu::eMode_Single && !row.mDisplayMultiChild)
    {
        EXPECT_EQ(all.Labels(), std::vector<std::string>{"Solo"});
        EXPECT_EQ(all.Find("Solo")->mId, 1) << "the left-out preset takes no number";
        return;
    }
    const ItemView* duo = all.Find("Duo");
    ASSERT_NE(duo, nullptr);
    if (row.mMode != PresetPopupMenu::eMode_Single)
    {
        EXPECT_FALSE(duo->mHasSub);
        EXPECT_EQ(menu.mEntries[static_cast<std::size_t>(duo->mId) - 1].mPart, 0);
        return;
    }
    ASSERT_TRUE(duo->mHasSub);
    EXPECT_TRUE(duo->mEnabled);
    // The host instrument's two parts, named by its part names.
    ASSERT_EQ(duo->mSub.size(), 2u);
    EXPECT_EQ(duo->mSub[1].mLabel, "Part 1");
    EXPECT_EQ(all.Find("Solo")->mId, 3) << "the part items took numbers 1 and 2";

    // The second part holds number 2. It may be reused after the rebuild inside ShowPopupMenu
    // because the catalogue is unchanged, so the same presets get the same numbers. Parts count
    // from 0, which makes this one part 1.
    const int second = duo->mSub[1].mId;
    menu.mChooser = [second](const juce::PopupMenu&) { return second; };
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Types, true), second);
    EXPECT_EQ(menu.mSelectedPreset.name, "Duo");
    EXPECT_EQ(menu.mSelectedPart, 1);
    // Ticks follow the chosen part.
    const ItemView again = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    const ItemView& duoAgain = At(again, {"All Presets", "Duo"});
    EXPECT_TRUE(duoAgain.mTicked);
    EXPECT_FALSE(duoAgain.mSub[0].mTicked);
    EXPECT_TRUE(duoAgain.mSub[1].mTicked);
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiPresetTest, ::testing::ValuesIn(kMultiCases),
                         [](const auto& testCase) { return std::string(testCase.param.mLabel); });

// A multi preset stays visible even if its instrument has no parts to offer, but its sub menu is
// disabled and uses up no number, which is why "Solo" gets 1.
TEST_F(PresetPopupMenuTest, AMultiPresetOfAnInstrumentWithoutPartsIsADisabledSubMenu)
{
    mCatalogue.Add("Duo", "Own", true, "Pad", 12, 1);
    mCatalogue.Add("Solo", "Own", true, "Pad", 12, 0);
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_Single, true);
    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    const ItemView& duo = At(root, {"All Presets", "Duo"});
    EXPECT_TRUE(duo.mHasSub);
    EXPECT_FALSE(duo.mEnabled);
    EXPECT_TRUE(duo.mSub.empty());
    EXPECT_EQ(At(root, {"All Presets", "Solo"}).mId, 1);
}

TEST_F(PresetPopupMenuTest, AnEmptyNameTakesANumberWithoutItemAndLaterItemsStayInStep)
{
    mCatalogue.Add("First", "P", true, "Pad");
    // A nameless preset still gets an entry although no item is added for it, so entry positions
    // and item numbers do not drift apart.
    mCatalogue.Add("", "P", true, "Pad");
    mCatalogue.Add("Third", "P", true, "Pad");
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mSelectedPreset = MenuIdentity("Kept", 12);
    menu.mSelectedPart = 4;

    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Types, false), -1);
    EXPECT_EQ(menu.mSelectedPreset.name, "Kept");
    EXPECT_EQ(menu.mSelectedPart, 4);
    // All Presets (3 entries), then the type "Pad" (3 more).
    ASSERT_EQ(menu.mEntries.size(), 6u);
    EXPECT_EQ(menu.mAllPresetsEntryCount, 3);

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    const ItemView& all = At(root, {"All Presets"});
    ASSERT_EQ(all.mSub.size(), 2u);
    // Numbers start again at 1 with this second build. Within "All Presets" number 2 belongs to
    // the nameless preset, so "Third" is 3 at mEntries[2]; "Pad" goes on with 4, has no item for 5
    // and gives "Third" 6.
    EXPECT_EQ(all.mSub[0].mId, 1);
    EXPECT_EQ(all.mSub[1].mId, 3);
    EXPECT_EQ(menu.mEntries[2].mPreset.name, "Third");
    EXPECT_EQ(At(root, {"Pad", "Third"}).mId, 6);

    // A changed manager drops the entries, so a number from the old menu no longer leads to a
    // preset.
    menu.OnPresetManagerChanged();
    EXPECT_TRUE(menu.mEntries.empty());
}

TEST_F(PresetPopupMenuTest, TypeLabelsSortByteWiseUnlessTheOrderIsKept)
{
    // The catalogue's own order differs from the sorted one. Byte-wise, 'L' (0x4C) and 'P' (0x50)
    // come before 'b' (0x62), so "bass" goes last; "All Presets" is not part of the sorting and
    // stays first.
    mCatalogue.mTypeOrder = {"bass", "Pad", "Lead"};
    mCatalogue.Add("B", "P", true, "bass");
    mCatalogue.Add("C", "P", true, "Pad");
    mCatalogue.Add("A", "P", true, "Lead");
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mShowFilterMenu = false;

    const std::vector<std::string> sorted{"All Presets", "Lead", "Pad", "bass"};
    EXPECT_EQ(Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types)).Labels(), sorted);

    menu.ConfigureTypeMenu(false, "", true);
    const std::vector<std::string> kept{"All Presets", "bass", "Pad", "Lead"};
    EXPECT_EQ(Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types)).Labels(), kept);
}

TEST_F(PresetPopupMenuTest, TypesExpandIntoTheirSubtypes)
{
    PresetCatalogues catalogues = PresetCatalogues::MakeDefault();
    catalogues.instrumentTypes["Pad"] = {"Warm Pad", "Cold Pad"};
    // SetCurrent changes state that outlives this test, so a copy of the current catalogues is
    // taken before the swap and put back at the end. The checks between use EXPECT, which carries
    // on after a failure; an early return would leave the changed subtypes to later tests.
    const PresetCatalogues saved = PresetCatalogues::Current();
    PresetCatalogues::SetCurrent(catalogues);

    mCatalogue.Add("W", "P", true, "Pad").subtype = "Warm Pad";
    mCatalogue.Add("L", "P", true, "Lead");
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mShowFilterMenu = false;
    menu.mSubtypeTypes = {"Pad", "Absent"};
    mCatalogue.mTypesSelection = {"Pad"};
    menu.mSelectedPreset.subtype = "Warm Pad";

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    // "Cold Pad" holds no preset; the expanded type itself gets no entry.
    EXPECT_EQ(root.Labels(), (std::vector<std::string>{"All Presets", "Lead", "Warm Pad"}));
    EXPECT_TRUE(At(root, {"Warm Pad"}).mTicked);
    EXPECT_FALSE(At(root, {"All Presets"}).mTicked) << "a type is selected";

    // Showing all subtypes takes the tick away although mSelectedPreset.subtype is still "Warm
    // Pad", so in this mode the tick does not rest on the selected preset alone.
    menu.ConfigureTypeMenu(true, "", false);
    const ItemView every = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    EXPECT_EQ(At(every, {"Warm Pad"}).Labels(), std::vector<std::string>{"W"});
    EXPECT_FALSE(At(every, {"Warm Pad"}).mTicked) << "no subtype is selected";
    PresetCatalogues::SetCurrent(saved);
}

// Showing every subtype, a type lists its built-in subtypes that hold presets; "Template" has
// none, so its presets are reached through no subtype entry.
TEST_F(PresetPopupMenuTest, EverySubtypeShownAndTemplateHasNone)
{
    mCatalogue.Add("T", "P", true, "Template").subtype = "Init";
    mCatalogue.Add("B", "P", true, "Pad").subtype = "Bright Pad";
    mCatalogue.Add("C", "P", true, "Pad").subtype = "Choir";
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mShowFilterMenu = false;
    menu.ConfigureTypeMenu(true, "", false);

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    EXPECT_EQ(root.Labels(), (std::vector<std::string>{"All Presets", "Bright Pad", "Choir"}));
    EXPECT_EQ(At(root, {"Choir"}).Labels(), std::vector<std::string>{"C"});
}

TEST_F(PresetPopupMenuTest, TheFilterSectionListsTheResultRowsWithPartMinusOne)
{
    mCatalogue.Add("A", "P", true, "Pad");
    PresetResultRow result;
    result.id = MenuIdentity("R1", 12);
    mCatalogue.mResultRows.push_back(result);
    result.id = MenuIdentity("", 12);
    mCatalogue.mResultRows.push_back(result);
    result.id = MenuIdentity("R3", 12);
    mCatalogue.mResultRows.push_back(result);
    mCatalogue.mActiveFilters = true;
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    const ItemView& filter = At(root, {"Filter"});
    EXPECT_TRUE(filter.mTicked);
    EXPECT_FALSE(At(root, {"All Presets"}).mTicked);
    ASSERT_EQ(filter.mSub.size(), 2u);
    // "A" under "All Presets" has number 1, so the rows follow as 2, 3 and 4. The nameless row
    // keeps 3 to itself, and number 4 leads to mEntries[3], which is "R3".
    EXPECT_EQ(filter.mSub[0].mId, 2);
    EXPECT_EQ(filter.mSub[1].mId, 4);
    EXPECT_EQ(menu.mAllPresetsEntryCount, 1);
    EXPECT_EQ(menu.mFilterEntryCount, 3);
    EXPECT_EQ(menu.mEntries[3].mPart, -1);

    menu.mShowFilterMenu = false;
    EXPECT_EQ(Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types)).Find("Filter"), nullptr);
    EXPECT_EQ(menu.mFilterEntryCount, 0);
}

struct TypeMenuGroupCase
{
    const char* mLabel;
    const char* mText;
    std::vector<std::pair<std::string, std::vector<std::string>>> mGroups;
};

// A ';' divides groups, '[' adds a sub group to the group before it, and what follows '|' is a
// default list for groups without sub groups of their own. In the first row "Warm+Pad" keeps Dark
// and Bright, while "Lead" has none and takes Soft and Hard.
const TypeMenuGroupCase kTypeMenuGroupCases[] = {
    {"GroupsAndDefaults",
     "Warm+Pad[Dark[Bright;Lead|Soft;Hard",
     {{"Warm+Pad", {"Dark", "Bright"}}, {"Lead", {"Soft", "Hard"}}}},
    {"OneGroupWithTheDefaults", "Lead|Soft;Hard", {{"Lead", {"Soft", "Hard"}}}},
    {"OneBracketOneSubGroup", "Lead[Soft", {{"Lead", {"Soft"}}}},
    {"NoDefaults", "Warm;Lead", {{"Warm", {}}, {"Lead", {}}}},
    {"Empty", "", {}},
};

class ConfigureTypeMenuTest : public PresetPopupMenuTest,
                              public ::testing::WithParamInterface<TypeMenuGroupCase>
{
};

TEST_P(ConfigureTypeMenuTest, TheGroupTextIsParsed)
{
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.ConfigureTypeMenu(true, GetParam().mText, true);
    EXPECT_TRUE(menu.mShowAllSubtypes);
    EXPECT_TRUE(menu.mPreserveTypeOrder);
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const PresetMenuCharacteristicGroup& group : menu.mCharacteristicGroups)
    {
        groups.emplace_back(group.mGroup, group.mSubGroups);
    }
    EXPECT_EQ(groups, GetParam().mGroups);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigureTypeMenuTest, ::testing::ValuesIn(kTypeMenuGroupCases),
                         [](const auto& testCase) { return std::string(testCase.param.mLabel); });

TEST_F(PresetPopupMenuTest, CharacteristicGroupsReplaceTheTypeEntries)
{
    auto& both = mCatalogue.Add("Both", "P", true, "Pad");
    both.characteristics["Characteristics"] = {"Warm", "Pad", "Dark"};
    // "Warm+Pad" asks for both characteristics, so a preset with "Warm" alone falls outside that
    // group.
    mCatalogue.Add("WarmOnly", "P", true, "Pad").characteristics["Characteristics"] = {"Warm"};
    mCatalogue.Add("Leader", "P", true, "Lead").characteristics["Characteristics"] = {"Lead",
                                                                                      "Soft"};
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mShowFilterMenu = false;
    menu.ConfigureTypeMenu(false, "Warm+Pad[Dark[Bright;Lead|Soft;Hard", false);

    const ItemView root = Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types));
    // The '+' of the group name turns into a space in the label. The type "Pad" has no entry any
    // more, and "Lead" is now the group, not the type.
    EXPECT_EQ(root.Labels(), (std::vector<std::string>{"All Presets", "Warm Pad", "Lead"}));
    const ItemView& warmPad = At(root, {"Warm Pad"});
    // "Bright" holds no preset and is left out.
    EXPECT_EQ(warmPad.Labels(), (std::vector<std::string>{"All Presets", "Dark"}));
    EXPECT_TRUE(At(warmPad, {"All Presets"}).mTicked) << "no type is selected";
    EXPECT_EQ(At(warmPad, {"All Presets"}).Labels(), std::vector<std::string>{"Both"});
    EXPECT_EQ(At(root, {"Lead"}).Labels(), (std::vector<std::string>{"All Presets", "Soft"}));
    EXPECT_NE(std::find(mCatalogue.mCalls.begin(), mCatalogue.mCalls.end(),
                        "ByTypesAndPacks 2 [] 2 [] 12 [] [Dark;Warm;Pad;] list"),
              mCatalogue.mCalls.end());
}

TEST_F(PresetPopupMenuTest, AChoiceIsRecordedAndLoggedAndAnUnknownNumberGivesZero)
{
    mCatalogue.Add("Solo", "Zeta", true, "Lead");
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);

    // One preset cannot produce 99 entries. The result is 0, the same as for a dismissed menu, so
    // the log is what tells the two apart.
    menu.mChooser = [](const juce::PopupMenu&) { return 99; };
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, true), 0);
    EXPECT_TRUE(
        mCapture.Contains("gui", LogLevel::Error, "could not find the preset from index 99"))
        << mCapture.Dump();
    EXPECT_TRUE(menu.mSelectedPreset.name.empty());

    menu.mChooser = [](const juce::PopupMenu&) { return 1; };
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, true), 1);
    EXPECT_EQ(menu.mSelectedPreset.name, "Solo");
    EXPECT_EQ(menu.mSelectedPart, 0);
    EXPECT_TRUE(mCapture.Contains(
        "gui", LogLevel::Notice,
        "presetselected on popupmenu : Name [ Solo ] - Pack [ Zeta ] - Idx [ 0 ]"))
        << mCapture.Dump();
    EXPECT_TRUE(mCapture.Contains("timing", LogLevel::Info, "Popup Menu : Pack"));
    // Packs open into types menus, so building the packs menu also logs the timing of a types
    // menu.
    EXPECT_TRUE(mCapture.Contains("timing", LogLevel::Info, "Popup Menu : Types"));
}

TEST_F(PresetPopupMenuTest, WithoutABrowserControllerTheBuildThrows)
{
    mManager.mQueries = nullptr;
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    bool shown = false;
    menu.mChooser = [&shown](const juce::PopupMenu&)
    {
        shown = true;
        return 1;
    };
    try
    {
        menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, true);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_FALSE(shown);
    // Another kind builds an empty menu without asking the catalogue.
    EXPECT_EQ(menu.ShowPopupMenu(7, false), -1);
}

TEST_F(PresetPopupMenuTest, CatalogueTextsAreLabelsOnly)
{
    const std::string longName(5000, 'x');
    mCatalogue.Add("Rock & \"Roll\" 'n'", "P", true, "Pad");
    // 0xC3 announces a two-byte character but '(' cannot continue it, and 0xFF does not occur in
    // UTF-8. Both bad bytes become U+FFFD, written EF BF BD below, and the '(' is kept.
    mCatalogue.Add(std::string("Bad\xC3"
                               "(Byte\xFF"),
                   "P", true, "Pad");
    mCatalogue.Add(longName, "P", true, "Pad");
    mCatalogue.Add("Caf\xC3\xA9", "P", true, "Pad");
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);

    // Copied, not bound by reference: the view that Read returns is a temporary that is gone at
    // the end of this statement.
    const ItemView all =
        At(Read(menu.BuildPopupMenu(PresetPopupMenu::eKind_Types)), {"All Presets"});
    ASSERT_EQ(all.mSub.size(), 4u);
    EXPECT_EQ(all.mSub[0].mLabel, "Rock & \"Roll\" 'n'");
    EXPECT_EQ(all.mSub[1].mLabel, "Bad\xEF\xBF\xBD"
                                  "(Byte\xEF\xBF\xBD");
    EXPECT_EQ(all.mSub[2].mLabel, longName);
    EXPECT_EQ(all.mSub[3].mLabel, "Caf\xC3\xA9");
}

TEST_F(PresetPopupMenuTest, ThousandsOfPresetsMakeOneEntryPerItemAndOneReadPerSubMenu)
{
    for (int i = 0; i < 3000; ++i)
    {
        mCatalogue.Add("Preset " + std::to_string(i), i % 2 == 0 ? "Even" : "Odd", true,
                       i % 3 == 0 ? "Pad" : "Lead");
    }
    mManager.SetCurrent(MenuIdentity("Current", 12));
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    // A preset is entered four times: under "All Packs" and under its own pack, both times in "All
    // Presets" and in its type, which makes 12000 entries for 3000 presets.
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, false), -1);
    // All Packs, Even and Odd: each its All Presets list and its two type lists.
    EXPECT_EQ(menu.mEntries.size(), 3000u * 2 + 1500u * 4);
    // Two pack name reads come first. The three branches then need four reads each, one of them
    // for "All Presets" and two for the types, so 2 + 3 * 4 = 14, however many presets there are.
    EXPECT_EQ(mCatalogue.mCalls.size(), 2u + 3u * (1u + 2u + 1u));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
