// The "modulationmanager" node read into the manager's description: the forms of its "dest"
// children, the separators of its lists, the destination groups, the children and attributes
// of its predefined style, and what it refuses, with bad input (long lists, texts that are no
// numbers, missing widgets).

#include "ModulationFixture.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
// Three source nodes, so T0, T1 and T2 have the source indices 0 to 2. Tests that are about
// destinations put this text first. SelectSrc counts from one: SelectSrc(2) makes source 1, which
// is T1, the current one.
constexpr const char* kSources =
    R"(<src title="T0" amount="A0"/><src title="T1" amount="A1"/><src title="T2" amount="A2"/>)";

/** A label L, a soft knob P without modulation display, and modulation knobs named "K,0" and
    "K,1" beside the usual widgets. */
std::string MoreWidgets()
{
    // L and P are there to be refused as destination titles: L controls no parameter, and P has
    // its main parameter but no "mod-amount" one.
    std::string text = R"(<label title="L" x="0" y="250" w="20" h="20"/>)"
                       R"(<softknob title="P" param="Cutoff" x="30" y="250" w="20" h="20"/>)";
    for (const char* name : {"K,0", "K,1"})
    {
        // The comma in these names is the point: a list split at commas can't name such a knob.
        // The "mod-amount" parameter makes the knob acceptable as a destination title, which P is
        // not.
        text += std::string(R"(<softknob title=")") + name +
                R"(" type="modulation" param="Cutoff" x="60" y="250" w="20" h="20">)"
                R"(<multiple_params title="mod-amount" param="Amount"/></softknob>)";
    }
    return text;
}

// Joins count copies with commas and puts none before the first, so Repeated("7", 3) is "7,7,7"
// and a count of 0 gives an empty text.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += (i == 0 ? "" : ",") + piece;
    }
    return text;
}

// Each test writes the manager's children as text, builds them beside the usual widgets, then
// reads the manager's members directly to see how the text was understood. A failed build leaves
// its reason in Error().
class ModulationManagerDescriptionTest : public ModulationFixture
{
protected:
    bool BuildWith(const std::string& children, const std::string& attributes = {},
                   const std::string& styles = {}, const Strings& entries = kSelectors)
    {
        // Manager with arguments makes the text of the node, while Manager() without arguments
        // gives the built manager. The entries are a parameter so that a row can leave out
        // selector parameters.
        return Build(Widgets() + MoreWidgets(), Manager(entries, attributes, children), styles);
    }

    /** The destination indices of the title entries, in declaration order. */
    std::vector<std::pair<std::string, int64_t>> Titles() const
    {
        // One pair for each title widget, not for each destination: two titles in one "dest" node
        // give two pairs with the same index, and a node without a title gives none, so the
        // indices may repeat or skip.
        std::vector<std::pair<std::string, int64_t>> titles;
        for (const ModulationManager::DestEntry& entry : Manager().mDests.Entries())
        {
            titles.emplace_back(entry.mComponent->getName().toStdString(), entry.mDestIndex);
        }
        return titles;
    }
};

using TitleList = std::vector<std::pair<std::string, int64_t>>;

// The bare "dest" node still takes index 0, which pushes K1 and S1 to destination 1. If empty
// nodes were skipped, the later destinations would be tied to the wrong amount parameters.
TEST_F(ModulationManagerDescriptionTest, AnEmptyDestinationCountsWithoutWidgets)
{
    ASSERT_TRUE(BuildWith(std::string(kSources) + R"(<dest/><dest title="K1" select="S1"/>)"))
        << Error();
    ModulationManager& manager = Manager();
    EXPECT_EQ(manager.mNbDest, 2u);
    EXPECT_EQ(manager.mNbSrc, 3u);
    // The position is the destination index and the value is the place in the title entries, with
    // -1 for a destination without a title. K1 is destination 1 but entry 0.
    EXPECT_EQ(manager.mDestsByIndex, (std::vector<int64_t>{-1, 0}));
    EXPECT_EQ(manager.FindDestByIndex(0), nullptr);
    EXPECT_EQ(Titles(), (TitleList{{"K1", 1}}));
    ASSERT_EQ(manager.mSelects.Size(), 1u);
    EXPECT_EQ(manager.mSelects.Entries()[0].mDestIndex, 1);

    SelectDest(1);
    // The selector parameter counts from one, so the value 1 means destination 0, the empty one.
    EXPECT_EQ(manager.GetCurrentDest(), 0);
    EXPECT_EQ(EntryId("A1", 0), kAmount) << "a destination without widget shows nothing";
}

// The outer node has no attributes of its own, so its child nodes are read as parts of one
// destination and don't raise the count. The second outer node has just a selector and is still a
// destination, with index 1.
TEST_F(ModulationManagerDescriptionTest, NestedDestinationNodesListOneDestination)
{
    ASSERT_TRUE(BuildWith(std::string(kSources) +
                          R"(<dest><dest title="K0"/><dest title="K1" select="S0"/></dest>)"
                          R"(<dest select="S1"/>)"))
        << Error();
    ModulationManager& manager = Manager();
    EXPECT_EQ(manager.mNbDest, 2u);
    EXPECT_EQ(Titles(), (TitleList{{"K0", 0}, {"K1", 0}}));
    EXPECT_EQ(manager.mSelects.Entries()[0].mDestIndex, 0);
    EXPECT_EQ(manager.mSelects.Entries()[1].mDestIndex, 1);
    SelectSrc(2);
    // Source 1 with destination 0 is the second amount parameter, one after kAmount. K1 would be
    // on another parameter if the inner nodes were counted separately.
    EXPECT_EQ(EntryId("K0", 1), kAmount + 1);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 1) << "both are destination 0";
}

TEST_F(ModulationManagerDescriptionTest, SemicolonsSplitTitlesThatHoldCommas)
{
    ASSERT_TRUE(BuildWith(std::string(kSources) + R"(<dest title="K,0;K,1"/><dest title="K1"/>)"))
        << Error();
    EXPECT_EQ(Titles(), (TitleList{{"K,0", 0}, {"K,1", 0}, {"K1", 1}}));
    // Without a semicolon "K,0" becomes the titles "K" and "0", and the lookup stops at the first
    // one that is missing.
    EXPECT_FALSE(BuildWith(std::string(kSources) + R"(<dest title="K,0"/><dest/>)"));
    EXPECT_EQ(Error(), "Mandatory component K not found.") << "without a semicolon, commas split";
}

// A destination holds exactly three group numbers, and the places that the text doesn't fill stay
// 0. That is why a destination with fewer than three groups is also found under group 0.
TEST_F(ModulationManagerDescriptionTest, DestinationGroupsAreUpToThreeNumbers)
{
    ASSERT_TRUE(BuildWith(std::string(kSources) +
                          R"(<dest title="K0" group="4,7"/><dest title="K1" group="x,,3"/>)"))
        << Error();
    const auto& entries = Manager().mDests.Entries();
    // "4,7" fills two places, and the third stays 0.
    EXPECT_EQ(entries[0].mGroups, (std::array<int32_t, 3>{4, 7, 0}));
    // "x,,3" gives the pieces "x" and "3": the first reads as 0, the empty one between them takes
    // no place, and so 3 lands in the second.
    EXPECT_EQ(entries[1].mGroups, (std::array<int32_t, 3>{0, 3, 0}))
        << "a text without digits is 0; empty pieces are dropped";

    ASSERT_TRUE(BuildWith(std::string(kSources) + R"(<dest title="K0" group=""/><dest/>)"))
        << Error();
    EXPECT_EQ(Manager().mDests.Entries()[0].mGroups, (std::array<int32_t, 3>{0, 0, 0}));
}

TEST_F(ModulationManagerDescriptionTest, SourceListsAndGroups)
{
    // Every occurrence of a list attribute is read, in order; a group list may hold texts that
    // are no numbers.
    ASSERT_TRUE(BuildWith(R"(<src title="T0" title="T1" amount="A0,A1" group="5")"
                          R"( only-assign-to-groups="2,x,9"/>)"
                          R"(<src title="T2" amount="A2" only-assign-to-groups=""/><src/>)"
                          R"(<dest title="K0"/><dest title="K1"/>)"))
        << Error();
    ModulationManager& manager = Manager();
    ASSERT_EQ(manager.mSrcTitles.size(), 3u);
    EXPECT_EQ(manager.mSrcTitles[1].mComponent->getName(), "T1");
    // T0 and T1 stand in one node and share source 0, so T2 in the next node is source 1, although
    // it is the third title entry.
    EXPECT_EQ(manager.mSrcTitles[1].mSrcIndex, 0);
    EXPECT_EQ(manager.mSrcTitles[1].mGroup, 5);
    EXPECT_EQ(manager.mSrcTitles[2].mSrcIndex, 1);
    ASSERT_EQ(manager.mSrcAmounts.size(), 3u);
    EXPECT_EQ(manager.mSrcAmounts[1].mSrcIndex, 0);
    ASSERT_EQ(manager.mSrcGroups.size(), 1u) << "an empty list restricts nothing";
    // The "x" keeps its place as a 0 and is not dropped, so this source may also be assigned to
    // group 0.
    EXPECT_EQ(manager.mSrcGroups[0].mGroups, (std::vector<int32_t>{2, 0, 9}));
    EXPECT_TRUE(manager.IsRestricted());
    // The last "src" node is empty and counts too, as an empty "dest" does.
    EXPECT_EQ(manager.mNbSrc, 3u);
}

// The node and its style are read together: here the sources and "allow-rm-popup" come from the
// node, the destinations, "hover-on-src" and the default colour from the style. Both "1" and
// "true" are read as true.
TEST_F(ModulationManagerDescriptionTest, AStyleMayHoldTheDestinationsAndTheOptions)
{
    const std::string style =
        R"(<predefined-style title="MS" hover-on-src="true" src-color-default="#FF0000FF">)"
        R"(<dest title="K0" select="S0"/><dest title="K1" select="S1"/></predefined-style>)";
    ASSERT_TRUE(BuildWith(kSources, R"(predefined-style="MS" allow-rm-popup="1")", style))
        << Error();
    ModulationManager& manager = Manager();
    EXPECT_EQ(manager.mNbSrc, 3u);
    EXPECT_EQ(manager.mNbDest, 2u);
    EXPECT_EQ(Titles(), (TitleList{{"K0", 0}, {"K1", 1}}));
    EXPECT_TRUE(manager.mHoverOnSrc);
    EXPECT_TRUE(manager.mAllowRmPopup);
    EXPECT_FALSE(manager.mSignalAssignedToDst);
    // One colour is enough to turn the source colours on. The assigned colour was not given and
    // keeps transparent white, the value that stands for "not set"; the refusal rows show that
    // giving it explicitly is an error.
    EXPECT_TRUE(manager.mUseSrcColors);
    EXPECT_EQ(manager.mSrcColorDefault, 0xFF0000FFu);
    EXPECT_EQ(manager.mSrcColorAssigned, 0x00FFFFFFu);
    EXPECT_EQ(manager.GetWatchedComponents().count(&Widget("T0")), 1u) << "hover-on-src listens";
    EXPECT_EQ(manager.GetWatchedComponents().count(&Widget("K0")), 1u);
}

// One bad description: the four middle fields are handed to BuildWith, and the build must fail
// with exactly the expected text.
struct DescriptionRefusal
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest requires.
    const char* mName;
    std::string mChildren;
    std::string mAttributes;
    std::string mStyles;
    Strings mEntries;
    std::string mExpected;
};

// GoogleTest finds this by the row's namespace and uses it to print the parameter. Without it a
// failure would show the bytes of the struct.
void PrintTo(const DescriptionRefusal& row, std::ostream* out)
{
    *out << row.mName;
}

// These two styles clash with children of the same kind in the node. They are defined above the
// table because its rows copy them when it is initialised, and objects in one source file are
// initialised in order.
const std::string kStyleWithSource =
    R"(<predefined-style title="MS"><src title="T0"/></predefined-style>)";
const std::string kStyleWithDestination =
    R"(<predefined-style title="MS"><dest title="K1"/></predefined-style>)";

// Rows that look alike differ in one point. A widget used twice is caught in both orders, with a
// text that depends on which use came second. A missing widget is "not found", while one of
// another kind "has wrong type". The group 2147483648 is one above the largest 32-bit int.
const DescriptionRefusal kDescriptionRefusals[] = {
    {"FourGroups", R"(<dest title="K0" group="1,2,3,4"/>)", "", "", kSelectors,
     "MM: dests are currently limited to 3 groups maximum."},
    {"ThousandsOfGroups", R"(<dest title="K0" group=")" + Repeated("1", 5000) + R"("/>)", "", "",
     kSelectors, "MM: dests are currently limited to 3 groups maximum."},
    {"TitleThenSelect", R"(<dest title="K0" select="K0"/>)", "", "", kSelectors,
     "MM: Component K0 already used in another select or in a title"},
    {"SelectThenTitle", R"(<dest select="S0"/><dest title="S0"/>)", "", "", kSelectors,
     "MM: title Component S0 already used in another select or in another title"},
    {"TitleTwice", R"(<dest title="K0"/><dest title="K0"/>)", "", "", kSelectors,
     "MM: title Component K0 already used in another select or in another title"},
    {"SelectTwice", R"(<dest select="S0,S0"/>)", "", "", kSelectors,
     "MM: Component S0 already used in another select or in a title"},
    {"AttributesAndChildren", R"(<dest title="K0"><dest title="K1"/></dest>)", "", "", kSelectors,
     "[ModulationManager]MM: <dest/> nodes should either have attibutes or child nodes, but not "
     "both."},
    {"SourcesInTheNodeAndTheStyle", kSources, R"(predefined-style="MS")", kStyleWithSource,
     kSelectors,
     "MM: can't have src nodes in the predefined-style if there are srcs in the "
     "modulationmanager node. (the order would be ambiguous)"},
    {"DestinationsInTheNodeAndTheStyle", std::string(kSources) + R"(<dest title="K0"/>)",
     R"(predefined-style="MS")", kStyleWithDestination, kSelectors,
     "MM: can't have dest nodes in the predefined-style if there are dests in the "
     "modulationmanager node. (the order would be ambiguous)"},
    {"TransparentWhiteDefaultColour", kSources, R"(src-color-default="#00FFFFFF")", "", kSelectors,
     "Cannot use transparentwhite colour for attribute src-color-default on component "
     "modulationmanageras it is the default value"},
    {"TransparentWhiteAssignedColourInTheStyle", kSources, R"(predefined-style="MS")",
     R"(<predefined-style title="MS" src-color-assigned="#00FFFFFF"/>)", kSelectors,
     "Cannot use transparentwhite colour for attribute src-color-assigned on component "
     "modulationmanageras it is the default value"},
    {"OneParameterOnly", kSources, "", "", Strings{"current-mod-src"},
     "MM: ModulationManager requires at least 2 parameters: first mod amount and current mod "
     "src"},
    {"TitleWithoutParameter", R"(<dest title="L"/>)", "", "", kSelectors,
     "MM: Component L doesn't control a parameter."},
    {"TitleWithoutModulationAmount", R"(<dest title="P"/>)", "", "", kSelectors,
     "MM: Component P doesn't have a parameter for modulation amount."},
    {"MiscWithoutGroup", R"(<misc title="L"/>)", "", "", kSelectors,
     "misc: Attribute (group) required not defined"},
    {"MiscWithoutTitle", R"(<misc group="1"/>)", "", "", kSelectors,
     "misc: Attribute (title) required not defined"},
    {"MissingWidget", R"(<dest title="Gone"/>)", "", "", kSelectors,
     "Mandatory component Gone not found."},
    {"ThousandsOfMissingWidgets", R"(<src title=")" + Repeated("Gone", 5000) + R"("/>)", "", "",
     kSelectors, "Mandatory component Gone not found. Must be a ButtonControlled."},
    {"SourceTitleThatIsNoButton", R"(<src title="A0"/>)", "", "", kSelectors,
     "Mandatory component A0 has wrong type. Must be a ButtonControlled."},
    {"SidechainAmountWithoutParameter", R"(<src title="T0" sc-amount="L"/>)", "", "", kSelectors,
     "Mandatory component L has wrong type. Must be a IViewControlled."},
    {"SidechainWithoutParameter", R"(<src title="T0" sidechain="L"/>)", "", "", kSelectors,
     "Mandatory component L has wrong type. Must be a IViewControlled."},
    {"ActivationWithoutParameter", R"(<src title="T0" activated="L"/>)", "", "", kSelectors,
     "Mandatory component L has wrong type. Must be a IViewControlled."},
    {"AmountWithoutParameter", R"(<src title="T0" amount="L"/>)", "", "", kSelectors,
     "MM: Amount Component L doesn't control a parameter."},
    {"SourceGroupTooBig", R"(<src title="T0" group="2147483648"/>)", "", "", kSelectors,
     "attribute group too big: 2147483648 (max 2147483647)"},
};

// Takes the parameter interface alone: ::testing::TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class DescriptionRefusalTest : public ModulationManagerDescriptionTest,
                               public ::testing::WithParamInterface<DescriptionRefusal>
{
};

TEST_P(DescriptionRefusalTest, IsRefusedWithItsText)
{
    const DescriptionRefusal& row = GetParam();
    // An EXPECT and not an ASSERT, so that the text is still compared, and printed, when a build
    // unexpectedly succeeds.
    EXPECT_FALSE(BuildWith(row.mChildren, row.mAttributes, row.mStyles, row.mEntries));
    EXPECT_EQ(Error(), row.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DescriptionRefusalTest, ::testing::ValuesIn(kDescriptionRefusals),
                         [](const ::testing::TestParamInfo<DescriptionRefusal>& row)
                         { return std::string(row.param.mName); });

// Long lists are accepted when their widgets exist, and repeated pieces are kept and not merged.
TEST_F(ModulationManagerDescriptionTest, LongListsOfKnownWidgetsBuild)
{
    // A title button named 3000 times over: 3000 entries, one source.
    ASSERT_TRUE(BuildWith(R"(<src title=")" + Repeated("T0", 3000) +
                          R"("/><src title="T1"/><src only-assign-to-groups=")" +
                          Repeated("7", 5000) + R"("/><dest title="K0"/><dest title="K1"/>)"))
        << Error();
    ModulationManager& manager = Manager();
    // 3000 entries for T0, all of source 0, and one for T1. The third source has no title, just
    // its group list.
    EXPECT_EQ(manager.mSrcTitles.size(), 3001u);
    ASSERT_EQ(manager.mSrcGroups.size(), 1u);
    EXPECT_EQ(manager.mSrcGroups[0].mGroups.size(), 5000u);
    // Selects source 2, the one restricted to group 7. K0 was given no group, so its three numbers
    // are 0 and none matches.
    SelectSrc(3);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")))
        << "group 7 is none of K0's";
}
} // namespace
} // namespace Kestavo::ModulationTest
