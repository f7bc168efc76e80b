// The modulation manager at run time, built from whole GUI documents: the pair ids, what its
// construction refuses, the state-on values of its buttons, the focused source and the shown
// destination with the rebinding of their widgets, the source colours, the assignable rule, the
// assigned flags, its slots, and widgets deleted before it.

#include "ModulationFixture.h"
#include "StringTools.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"

#include <cmath>
#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
// Entry lists name the parameter blocks a manager declares. A block that is left out makes
// GetParamId work from -1, so these lists decide which widget entries get rebound.
const Strings kWithActivated{"first-amount", "current-mod-src", "current-mod-dest",
                             "first-activated"};
const Strings kWithSidechains{
    "first-amount",    "current-mod-src",        "current-mod-dest",         "first-activated",
    "first-sidechain", "first-sidechain-amount", "first-sidechain-activated"};
// The trailing space is needed: other attributes are appended straight after this string.
constexpr const char* kManagerColours =
    R"(src-color-assigned="#FF00FF00" src-color-default="#FF0000FF" )";
// Must stay equal to the two ARGB strings above, since the tests compare painted pixels with these
// values.
const juce::Colour kAssignedColour(0xFF00FF00u);
const juce::Colour kDefaultColour(0xFF0000FFu);

// Edits the first occurrence only. When the pattern is not found the text comes back unchanged, so
// a refusal row whose pattern no longer matches the fixture's markup would test an unedited
// document.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

class ModulationManagerTest : public ModulationFixture
{
protected:
    ModulationManagerTest()
    {
        // Selector parameters with the wrong number of items for three sources and two
        // destinations: "Three" has 3 items where 4 are needed, "Four" has 4 where 3 are needed.
        // The item count rows of the refusal table bind to them.
        mModel.AddParameter(6, "Three").mItems = {"None", "A", "B"};
        mModel.AddParameter(7, "Four").mItems = {"None", "D0", "D1", "D2"};
    }

    /** Every recorder emptied. */
    void TakeAll()
    {
        // Take returns what was recorded and empties the recorder, so calling this before a step
        // keeps lines from building or earlier selections out of the next expectation.
        for (const char* name : {"RF", "RH", "RA", "RS"})
        {
            Recorded(name).Take();
        }
    }

    /** The source-side widgets of the extra section: sidechain knobs SC0 to SC2, sidechain
        amount knobs SA0 to SA2, activation buttons AC0 to AC2. */
    static std::string SourceSideWidgets()
    {
        std::string text;
        for (int s = 0; s < 3; ++s)
        {
            const std::string n = std::to_string(s);
            // Columns start at 10, 50 and 90, and the widgets are 30 wide, so neighbours do not
            // overlap.
            const std::string x = std::to_string(10 + 40 * s);
            text += R"(<softknob title="SC)" + n + R"(" param="Sidechain" x=")" + x +
                    R"(" y="100" w="30" h="30"/>)";
            text += R"(<softknob title="SA)" + n + R"(" param="ScAmount" x=")" + x +
                    R"(" y="140" w="30" h="30"/>)";
            text += R"(<buttoncontrolled title="AC)" + n + R"(" param="Activated" x=")" + x +
                    R"(" y="180" w="30" h="20"/>)";
        }
        return text;
    }

    // One source section per title T0 to T2, naming its amount, sidechain, sidechain amount and
    // activation widgets, then the two destinations. The titles must match those made by
    // SourceSideWidgets and the fixture's widgets.
    static std::string SourceSideSections()
    {
        std::string text;
        for (int s = 0; s < 3; ++s)
        {
            const std::string n = std::to_string(s);
            text += R"(<src title="T)" + n + R"(" amount="A)" + n + R"(" sidechain="SC)" + n +
                    R"(" sc-amount="SA)" + n + R"(" activated="AC)" + n + R"("/>)";
        }
        return text + R"(<dest title="K0" select="S0"/><dest title="K1" select="S1"/>)";
    }

    // Builds a document in which each source has its full set of widgets. The entries decide which
    // of them find a declared block. The test that expects assigned flags passes true for the last
    // argument together with the signal-assigned-to-dst attribute.
    bool BuildSourceSide(const Strings& entries, const std::string& attributes = {},
                         bool assigned = false)
    {
        return Build(Widgets() + SourceSideWidgets(),
                     Manager(entries, attributes, SourceSideSections(), assigned));
    }
};

TEST_F(ModulationManagerTest, PairIdsAndTheirRangeChecks)
{
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    ModulationManager& manager = Manager();
    // A pair's id is the block's first id + source + 3 * destination, so source 2 on destination 1
    // is 1000 + 2 + 3 = 1005.
    EXPECT_EQ(manager.GetParamId(kAmount, 2, 1), 1005);
    EXPECT_EQ(manager.GetParamId(kAmount, 0, 0), 1000);
    EXPECT_EQ(manager.GetParamId(kSidechain, 1, 1), 1016);

    TestSupport::LogCapture log;
    // Valid sources are 0 to 2 and valid destinations 0 to 1. Outside them the result is -1 with
    // an error in the log.
    EXPECT_EQ(manager.GetParamId(kAmount, 3, 0), -1);
    EXPECT_TRUE(
        log.Contains("param", LogLevel::Error, "ModulationManager: out of range src index."))
        << log.Dump();
    log.Clear();
    EXPECT_EQ(manager.GetParamId(kAmount, 0, 2), -1);
    EXPECT_TRUE(
        log.Contains("param", LogLevel::Error, "ModulationManager: out of range dest index."))
        << log.Dump();
    log.Clear();
    EXPECT_EQ(manager.GetParamId(kAmount, 3, 2), -1);
    EXPECT_EQ(log.Count("out of range src index."), 1u) << "the source test comes first";
    EXPECT_EQ(log.Count("out of range dest index."), 0u);
    log.Clear();
    // The test for an undeclared block comes before the range checks: even indices 9, 9 log
    // nothing.
    EXPECT_EQ(manager.GetParamId(-1, 0, 0), -1);
    EXPECT_EQ(manager.GetParamId(-1, 9, 9), -1);
    EXPECT_TRUE(log.Lines().empty()) << "an undeclared block is no error: " << log.Dump();

    // Internal parameters have the top bit set: their pairs follow as 32-bit words.
    const auto internal = static_cast<int32_t>(0x80000005u);
    // Such an id is negative as int32_t, yet it is a declared block. Only -1 may mean undeclared;
    // a test for "below zero" would refuse these ids. Here 0x80000005 + 1 + 3 gives 0x80000009.
    EXPECT_EQ(static_cast<uint32_t>(manager.GetParamId(internal, 1, 1)), 0x80000009u);
}

// One document that the manager must refuse, with the exact error text. Each row departs from a
// buildable document in one respect, so that the expected message is the one reached.
struct ConstructionRefusalCase
{
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // characters GoogleTest accepts there.
    const char* mName;
    // The usual widgets and the manager's entries and children, edited by the row.
    std::function<std::string(std::string)> mWidgets;
    Strings mEntries;
    // Parameter declarations written out by hand and placed before the children. Rows use them to
    // bind a title to an unusual parameter, and then leave that title out of mEntries.
    std::string mExtraParams;
    std::string mChildren;
    // Compared as a whole with the build error, not searched for in it.
    const char* mExpected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages; without it the row would be shown as raw bytes.
void PrintTo(const ConstructionRefusalCase& row, std::ostream* out)
{
    *out << row.mName;
}

// The edit for rows whose widgets stay as they are. mWidgets is called for each row, so it must
// not be left empty.
std::string Same(std::string text)
{
    return text;
}

// Item counts include item 0 for "none": three sources need 4 items and two destinations need 3.
// The other rows bind a title or select button to the wrong parameter, reuse an amount widget, or
// leave out or misname an entry.
const ConstructionRefusalCase kConstructionRefusals[] = {
    {"SourceItemCount",
     Same,
     {"first-amount", "current-mod-dest"},
     R"(<multiple_params title="current-mod-src" param="Three"/>)",
     ModulationFixture::Sections(),
     "MM: modulationmanager has 3 sources, but the param for current mod source has 3 discrete "
     "values. It should have 4 values. (counting the value 0 for no src)"},
    {"DestinationItemCount",
     Same,
     {"first-amount", "current-mod-src"},
     R"(<multiple_params title="current-mod-dest" param="Four"/>)",
     ModulationFixture::Sections(),
     "MM: modulationmanager has 2 destinations, but the param for current mod dest has 4 discrete "
     "values. It should have 3 values. (counting the value 0 for no dest)"},
    {"TitleOnAnotherParameter",
     [](std::string text)
     { return Replaced(text, R"(title="T1" param="CurrentSrc")", R"(title="T1" param="Other")"); },
     kSelectors, "", ModulationFixture::Sections(),
     "MM: src 1: component T1 should be a buttoncontrolled connected to the current-mod-src "
     "param."},
    {"SelectOnAnotherParameter",
     [](std::string text)
     { return Replaced(text, R"(title="S0" param="CurrentDest")", R"(title="S0" param="Other")"); },
     kSelectors, "", ModulationFixture::Sections(),
     "MM: dest 0: 'select' component S0 should be a buttoncontrolled connected to the "
     "current-mod-dest param."},
    {"AmountWhoseSignalCannotConnect", Same, kSelectors, "",
     ModulationFixture::Sections(R"(amount="A1")"),
     "ModulationManager: Src Amount component should have a signal "
     "ParameterValueChangedWithParamId"},
    {"MissingFirstAmount",
     Same,
     {"current-mod-src", "current-mod-dest"},
     "",
     ModulationFixture::Sections(),
     "MM: Missing required parameter ."},
    {"MissingCurrentSource",
     Same,
     {"first-amount", "current-mod-dest"},
     "",
     ModulationFixture::Sections(),
     "MM: Missing required parameter ."},
    {"UnknownEntry", Same, kSelectors, R"(<multiple_params title="first-foo" param="Amount"/>)",
     ModulationFixture::Sections(), "MM : unsupported parameter first-foo"},
};

// Joins the fixture with GoogleTest's parameter interface, so that TEST_P can use both Build and
// GetParam.
class ConstructionRefusalTest : public ModulationManagerTest,
                                public ::testing::WithParamInterface<ConstructionRefusalCase>
{
};

TEST_P(ConstructionRefusalTest, IsRefusedWithItsText)
{
    const ConstructionRefusalCase& row = GetParam();
    // The sources' second amount widget A1 is also the first source's: its signal is then
    // connected to the manager once already.
    EXPECT_FALSE(Build(row.mWidgets(Widgets()),
                       Manager(row.mEntries, "", row.mExtraParams + row.mChildren)));
    EXPECT_EQ(Error(), row.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ConstructionRefusalTest, ::testing::ValuesIn(kConstructionRefusals),
                         [](const ::testing::TestParamInfo<ConstructionRefusalCase>& row)
                         { return std::string(row.param.mName); });

TEST_F(ModulationManagerTest, StateOnValuesAreTheItemsOfTheirSourceOrDestination)
{
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    // A button's state-on value is the normalized value of its item, (index + 1) / (items - 1).
    // With 4 source items that gives 1/3, 2/3 and 1; with 3 destination items 1/2 and 1.
    EXPECT_FLOAT_EQ(WidgetAs<ButtonControlled>("T0").mStateOnValue, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(WidgetAs<ButtonControlled>("T1").mStateOnValue, (1.0f + 1.0f) / (4.0f - 1.0f));
    EXPECT_FLOAT_EQ(WidgetAs<ButtonControlled>("T2").mStateOnValue, 1.0f);
    EXPECT_FLOAT_EQ(WidgetAs<ButtonControlled>("S0").mStateOnValue, 0.5f);
    EXPECT_FLOAT_EQ(WidgetAs<ButtonControlled>("S1").mStateOnValue, 1.0f);

    // SelectSrc and SelectDest take item numbers, where 0 is none, while GetCurrentSrc and the
    // pair ids use indices from 0. Item 2 is therefore source 1, and T1 lights up.
    SelectSrc(2);
    EXPECT_FALSE(WidgetAs<ButtonControlled>("T0").GetToggleState());
    EXPECT_TRUE(WidgetAs<ButtonControlled>("T1").GetToggleState());
    EXPECT_FALSE(WidgetAs<ButtonControlled>("T2").GetToggleState());
}

TEST_F(ModulationManagerTest, TheFocusedSourceRebindsEveryDestination)
{
    ASSERT_TRUE(BuildSection(kWithActivated)) << Error();
    TakeAll();
    SelectSrc(3);
    EXPECT_EQ(Manager().GetCurrentSrc(), 2);
    // Entry 1 of a destination is its amount and entry 2 its activated parameter. Both move to the
    // pair of the focused source, here source 2: offsets 2 and 5.
    EXPECT_EQ(EntryId("K0", 1), kAmount + 2 + 3 * 0);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 2 + 3 * 1);
    EXPECT_EQ(EntryId("K0", 2), kActivated + 2);
    EXPECT_EQ(EntryId("K1", 2), kActivated + 5);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")));
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K1")));
    // The recorder receives the item number 3, not the source index 2.
    EXPECT_EQ(Recorded("RF").Take(), Strings{"3"});

    SelectSrc(0);
    EXPECT_EQ(Manager().GetCurrentSrc(), -1);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")))
        << "SetAssignable(false) for no source";
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K1")));
    EXPECT_EQ(Recorded("RF").Take(), Strings{"0"});
    // The knob leaves assign mode but keeps its last binding, source 2 on destination 1, offset 5.
    EXPECT_EQ(EntryId("K1", 1), kAmount + 5) << "no source rebinds nothing";

    // Without "first-activated" the activated entries stay where they were declared.
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    SelectSrc(2);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 1 + 3);
    // The amount followed source 1 to offset 4, but with no activated block declared entry 2 still
    // has the id from the widget's own markup.
    EXPECT_EQ(EntryId("K1", 2), kActivated);
}

TEST_F(ModulationManagerTest, SourceAndDestinationNeverStaySelectedTogether)
{
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    TakeAll();
    SelectSrc(1);
    EXPECT_EQ(Manager().GetCurrentSrc(), 0);
    SelectDest(2);
    EXPECT_EQ(Value(kCurrentSrc), 0.0f) << "selecting a destination deselects the source";
    EXPECT_EQ(Manager().GetCurrentSrc(), -1);
    EXPECT_EQ(Manager().GetCurrentDest(), 1);
    EXPECT_FALSE(WidgetAs<ButtonControlled>("T0").GetToggleState());
    EXPECT_TRUE(WidgetAs<ButtonControlled>("S1").GetToggleState());
    // Two lines, in order: the selection of item 1, then the deselection caused by SelectDest(2).
    EXPECT_EQ(Recorded("RF").Take(), (Strings{"1", "0"}));

    SelectSrc(3);
    EXPECT_EQ(Value(kCurrentDest), 0.0f) << "and the reverse";
    EXPECT_EQ(Manager().GetCurrentDest(), -1);
    EXPECT_EQ(Manager().GetCurrentSrc(), 2);
    EXPECT_FALSE(WidgetAs<ButtonControlled>("S1").GetToggleState());
    EXPECT_EQ(Recorded("RF").Take(), Strings{"3"});
    // RH was last emptied before SelectSrc(1), so these lines cover both the selection of a
    // destination and its later deselection.
    EXPECT_EQ(Recorded("RH").Take(), (Strings{"0", "0"})) << "once per shown destination";
}

TEST_F(ModulationManagerTest, TheShownDestinationTintsTheTitlesByTheirAmountOnIt)
{
    // The offset is source + 3 * destination: 1 is source 1 on destination 0, 3 and 5 are sources
    // 0 and 2 on destination 1. Pairs not set here are expected to be at the neutral 0.5.
    mModel.Parameter(kAmount + 1).mValue = 0.2f;                       // B on D0
    mModel.Parameter(kAmount + 3).mValue = 0.7f;                       // A on D1
    // The smallest float above 0.5 shows that neutral is compared exactly; a tolerance in the
    // comparison would make the T2 check fail.
    mModel.Parameter(kAmount + 5).mValue = std::nextafter(0.5f, 1.0f); // C on D1
    ASSERT_TRUE(BuildSection(kSelectors, kManagerColours)) << Error();
    EXPECT_EQ(CentreColour("T0"), kDefaultColour) << "no destination: the default colour";

    SelectDest(2);
    EXPECT_EQ(CentreColour("T0"), kAssignedColour);
    EXPECT_EQ(CentreColour("T1"), kDefaultColour) << "0.5 exactly: not assigned";
    EXPECT_EQ(CentreColour("T2"), kAssignedColour) << "the next float above 0.5 is assigned";
    for (int s = 0; s < 3; ++s)
    {
        const std::string amount = "A" + std::to_string(s);
        // The amount widgets follow the shown destination: for destination 1 they move to offsets
        // 3, 4 and 5.
        EXPECT_EQ(EntryId(amount, 0), kAmount + s + 3) << amount;
        EXPECT_TRUE(Widget(amount).isEnabled()) << amount;
    }

    // Destination 0 has one amount off centre, B at 0.2. Values below 0.5 count as assigned just
    // like those above it.
    SelectDest(1);
    EXPECT_EQ(CentreColour("T0"), kDefaultColour);
    EXPECT_EQ(CentreColour("T1"), kAssignedColour);
    EXPECT_EQ(CentreColour("T2"), kDefaultColour);
    EXPECT_EQ(EntryId("A1", 0), kAmount + 1);

    SelectDest(0);
    for (const char* title : {"T0", "T1", "T2"})
    {
        EXPECT_EQ(CentreColour(title), kDefaultColour) << title;
    }
}

TEST_F(ModulationManagerTest, AModulableButtonIsADestinationWithItsOwnNeutralAmount)
{
    // The second destination is an on/off button: its pairs are on/off amounts, 0 meaning none.
    for (int32_t pair = 3; pair < 6; ++pair)
    {
        mModel.Parameter(kAmount + pair).mItems = {"Off", "On"};
        mModel.Parameter(kAmount + pair).mValue = 0.0f;
    }
    mModel.Parameter(kAmount + 3).mValue = 1.0f; // A on D1
    // The button's amount entry starts on pair 3, source 0 on this destination, and is moved on
    // when another source gets the focus.
    const std::string button =
        R"(<modbutton title="MB" param="Level" x="320" y="10" w="40" h="20">)"
        R"(<multiple_params title="Amount" param="Amount3"/></modbutton>)";
    const std::string children =
        std::string(R"(<src title="T0" amount="A0"/><src title="T1" amount="A1"/>)") +
        R"(<src title="T2" amount="A2"/><dest title="K0" select="S0"/>)"
        R"(<dest title="MB" select="S1"/>)";
    ASSERT_TRUE(Build(Widgets() + button, Manager(kSelectors, kManagerColours, children)))
        << Error();
    auto& modulable = WidgetAs<ModulableButton>("MB");

    SelectSrc(2);
    EXPECT_EQ(EntryId("MB", 1), kAmount + 1 + 3);
    EXPECT_TRUE(modulable.IsInAssignMode());
    SelectSrc(0);
    EXPECT_FALSE(modulable.IsInAssignMode());

    // The neutral value belongs to the destination. By the knobs' rule an amount of 0 differs from
    // 0.5 and would count as assigned, so T1 and T2 would be tinted wrongly.
    SelectDest(2);
    EXPECT_EQ(CentreColour("T0"), kAssignedColour);
    EXPECT_EQ(CentreColour("T1"), kDefaultColour) << "0 is the button's no modulation";
    EXPECT_EQ(CentreColour("T2"), kDefaultColour);
}

TEST_F(ModulationManagerTest, WidgetsOfUndeclaredBlocksAreUnbound)
{
    ASSERT_TRUE(BuildSourceSide(kSelectors)) << Error();
    SelectDest(2);
    // kSelectors declares no sidechain, sidechain amount or activated block. Showing a destination
    // then leaves these widgets with id -1 and no controller, rather than on a parameter of some
    // other pair.
    for (const char* widget : {"SC1", "SA1", "AC1"})
    {
        EXPECT_EQ(EntryId(widget, 0), -1) << widget;
        EXPECT_EQ(WidgetAs<IViewControlled>(widget).GetEntry(0).mController, nullptr) << widget;
    }
    // The amount block is declared, so its widget is still bound in the same pass: 1 + 3 * 1 = 4.
    EXPECT_EQ(EntryId("A1", 0), kAmount + 4);
    // Unbound widgets still paint.
    EXPECT_NO_THROW(CentreColour("SC1"));

    // The same widgets with the blocks declared all land on offset 4, source 1 on destination 1.
    ASSERT_TRUE(BuildSourceSide(kWithSidechains)) << Error();
    SelectDest(2);
    EXPECT_EQ(EntryId("SC1", 0), kSidechain + 4);
    EXPECT_EQ(EntryId("SA1", 0), kScAmount + 4);
    EXPECT_EQ(EntryId("AC1", 0), kActivated + 4);
}

TEST_F(ModulationManagerTest, ALockedSourceIsDisabledWhereItModulatesNothing)
{
    mModel.Parameter(kAmount + 3).mValue = 0.8f; // A on D1
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    ModulationManager& manager = Manager();
    EXPECT_FALSE(manager.IsRestricted());

    // LockSrc takes a source index and a flag. An index outside the range must leave IsRestricted
    // false, as no source was locked.
    CallSlot<void(int, int)>("LockSrc", 5, 1);
    CallSlot<void(int, int)>("LockSrc", -1, 1);
    EXPECT_FALSE(manager.IsRestricted()) << "sources outside 0 .. 2 change nothing";
    SelectDest(1);
    EXPECT_TRUE(Widget("A0").isEnabled());

    CallSlot<void(int, int)>("LockSrc", 0, 1);
    EXPECT_TRUE(manager.IsRestricted());
    EXPECT_TRUE(manager.IsLocked(0));
    // A lock disables source 0 where its amount is neutral. On destination 1 its amount is 0.8, so
    // A0 stays enabled there and the existing modulation can still be edited.
    SelectDest(1);
    EXPECT_FALSE(Widget("A0").isEnabled()) << "locked, its amount on D0 is 0.5";
    EXPECT_TRUE(Widget("A1").isEnabled());
    SelectDest(2);
    EXPECT_TRUE(Widget("A0").isEnabled()) << "an assigned source stays assignable";

    // A lock of the focused source applies to the destinations at once.
    SelectSrc(1);
    CallSlot<void(int, int)>("LockSrc", 0, 0);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")));
    // No new selection follows this call, so the lock itself has to refresh the knobs. K0 leaves
    // assign mode, while K1, already modulated by source 0, stays in it.
    CallSlot<void(int, int)>("LockSrc", 0, 1);
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")));
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K1")));
}

TEST_F(ModulationManagerTest, GroupsTellWhereASourceMayBeAssigned)
{
    // Source 1 may go to group 2 only. K0's list contains 2 and K1's does not. Sources 0 and 2
    // name no groups and may go to either destination.
    const std::string children =
        R"(<src title="T0" amount="A0"/><src title="T1" amount="A1" only-assign-to-groups="2"/>)"
        R"(<src title="T2" amount="A2"/>)"
        R"(<dest title="K0" select="S0" group="0,2,0"/><dest title="K1" select="S1" group="1,0,0"/>)";
    ASSERT_TRUE(Build(Widgets(), Manager(kSelectors, "", children))) << Error();
    ModulationManager& manager = Manager();
    // Group limits alone make the manager restricted, with no source locked.
    EXPECT_TRUE(manager.IsRestricted());
    // Fatal checks, because the results are dereferenced below and FindDestByIndex can return
    // null.
    ASSERT_NE(manager.FindDestByIndex(0), nullptr);
    ASSERT_NE(manager.FindDestByIndex(1), nullptr);
    EXPECT_TRUE(manager.IsSourceAssignable(1, *manager.FindDestByIndex(0)));
    EXPECT_FALSE(manager.IsSourceAssignable(1, *manager.FindDestByIndex(1)));
    EXPECT_TRUE(manager.IsSourceAssignable(0, *manager.FindDestByIndex(1))) << "no groups";

    SelectSrc(2);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K0")));
    EXPECT_FALSE(WithModulationDisplayTestAccess::IsModulationActive(Knob("K1")));
    SelectDest(2);
    EXPECT_TRUE(Widget("A0").isEnabled());
    EXPECT_FALSE(Widget("A1").isEnabled());
    EXPECT_TRUE(Widget("A2").isEnabled());

    // Offset 4 is source 1 on destination 1, which its groups forbid. An amount of 0.9 makes it
    // assigned there, and that outweighs the group rule just as it outweighs a lock.
    mModel.Parameter(kAmount + 4).mValue = 0.9f;
    SelectDest(2);
    EXPECT_TRUE(Widget("A1").isEnabled()) << "assigned there already";
}

TEST_F(ModulationManagerTest, AssignedFlagsCountSidechainsOfKnownSources)
{
    mModel.Parameter(kAmount + 3).mValue = 0.7f;     // A on D1
    // Sidechain items also count 0 as none, so item 2 means source index 1. Item 4 would be index
    // 3, which does not exist and must not be used as an index into the flags.
    mModel.Parameter(kSidechain + 5).mValue = 0.41f; // C on D1: sidechain item 2 (B)
    mModel.Parameter(kScAmount + 5).mValue = 0.3f;
    mModel.Parameter(kSidechain + 4).mValue = 0.81f; // B on D1: item 4, past the last source
    mModel.Parameter(kScAmount + 4).mValue = 0.3f;
    ASSERT_TRUE(BuildSourceSide(kWithSidechains, R"(signal-assigned-to-dst="true")", true))
        << Error();
    TakeAll();

    SelectDest(2);
    EXPECT_EQ(Recorded("RA").Take(), Strings{"1"});
    // Each line is flag, source. A is on through its own amount. B is on because C uses it as a
    // sidechain with a nonzero amount. C itself modulates nothing here.
    EXPECT_EQ(Recorded("RS").Take(), (Strings{"1,0", "1,1", "0,2"}));

    // A sidechain amount of plain value 0 counts for nothing.
    mModel.Parameter(kScAmount + 5).mValue = 0.0f;
    // The parameter is set before the slot is called, so the model and the slot's arguments agree.
    // B loses its flag, and the overall flag in RA stays 1 because of A.
    CallSlot<void(int, float)>("SrcSCAmountChanged", kScAmount + 5, 0.0f);
    EXPECT_EQ(Recorded("RS").Take(), (Strings{"1,0", "0,1", "0,2"}));
    EXPECT_EQ(Recorded("RA").Take(), Strings{"1"});
    // Neither do ids outside the block, nor pairs of another destination.
    CallSlot<void(int, float)>("SrcSCAmountChanged", kScAmount + 6, 0.0f);
    CallSlot<void(int, float)>("SrcSCChanged", kSidechain + 1, 0.0f);
    EXPECT_TRUE(Recorded("RS").Take().empty());

    mModel.Parameter(kAmount + 3).mValue = 0.5f;
    CallSlot<void(int, float)>("SrcAmountChanged", kAmount + 3, 0.5f);
    EXPECT_EQ(Recorded("RA").Take(), Strings{"0"});
    EXPECT_EQ(Recorded("RS").Take(), (Strings{"0,0", "0,1", "0,2"}));

    // With no destination shown the flags of all three sources are sent as 0, and RA gets no line.
    SelectDest(0);
    EXPECT_EQ(Recorded("RS").Take(), (Strings{"0,0", "0,1", "0,2"}));
    EXPECT_TRUE(Recorded("RA").Take().empty());
}

TEST_F(ModulationManagerTest, AnAmountChangeRecoloursItsTitlesWhateverDestinationIsShown)
{
    ASSERT_TRUE(BuildSection(
        kSelectors, std::string(kManagerColours) + R"(signal-assigned-to-dst="1")", {}, {}, true))
        << Error();
    // Showing destination 1 binds A1 to offset 4, and going back to none does not unbind it. That
    // leaves an amount knob that can be edited with no destination shown.
    SelectDest(2);
    SelectDest(0);
    TakeAll();
    // A fatal check, since the edit below would otherwise change another pair.
    ASSERT_EQ(EntryId("A1", 0), kAmount + 4) << "left on the last shown destination";
    EXPECT_EQ(CentreColour("T1"), kDefaultColour);

    // The user turns the amount knob: its own signal reaches the manager.
    WidgetAs<ISlider>("A1").SetMainNormalizedValue(0.75f);
    EXPECT_EQ(Value(kAmount + 4), 0.75f);
    EXPECT_EQ(CentreColour("T1"), kAssignedColour) << "though no destination is shown";
    EXPECT_EQ(CentreColour("T0"), kDefaultColour);
    EXPECT_TRUE(Recorded("RS").Take().empty()) << "the flags are the shown destination's only";

    SelectDest(2);
    TakeAll();
    WidgetAs<ISlider>("A1").SetMainNormalizedValue(0.5f);
    EXPECT_EQ(CentreColour("T1"), kDefaultColour);
    // With sidechains declared one change can alter another source's flag, and all three are sent.
    // Without them only the edited source's flag can change, so one line is enough.
    EXPECT_EQ(Recorded("RS").Take(), Strings{"0,1"}) << "without sidechains: that source only";
}

TEST_F(ModulationManagerTest, DestinationsTakeTheirAssignedParameter)
{
    const std::string activated = R"(<multiple_params title="mod-activated" param="Activated"/>)";
    // The extra entry goes right after mod-activated, which makes it entry 3 of the destinations.
    const std::string widgets =
        ReplaceAll(Widgets(), activated,
                   activated + R"(<multiple_params title="assigned" param="Assigned"/>)");
    const Strings entries{"first-amount", "current-mod-src", "current-mod-dest",
                          "first-dest-assigned"};
    ASSERT_TRUE(Build(widgets, Manager(entries, "", Sections()))) << Error();
    // Checked fatally first, because the EntryId calls below rely on index 3.
    ASSERT_EQ(WidgetAs<ModulationManagerDest>("K1").GetDestAssignedParamIndex(), 3);
    EXPECT_EQ(EntryId("K0", 3), kAssigned);
    // This block has one parameter per destination, not one per pair, so the offset is the
    // destination index alone: K1 gets kAssigned + 1, not + 3.
    EXPECT_EQ(EntryId("K1", 3), kAssigned + 1);
}

TEST_F(ModulationManagerTest, SlotsDriveTheManager)
{
    ASSERT_TRUE(BuildSection(kSelectors)) << Error();
    ModulationManager& manager = Manager();
    SelectSrc(2);
    TakeAll();
    // Sends the current item again although nothing has changed.
    CallSlot<void()>("NotifyFocusedSrc");
    EXPECT_EQ(Recorded("RF").Take(), Strings{"2"});

    CallSlot<void()>("UnselectModSrc");
    EXPECT_EQ(Value(kCurrentSrc), 0.0f);
    EXPECT_EQ(manager.GetCurrentSrc(), -1);
    EXPECT_EQ(Recorded("RF").Take(), Strings{"0"});

    // The hover slot takes a source index, with -1 for none, unlike SelectSrc and its item
    // numbers. 3 is therefore already out of range, and a refused index must not start the timer.
    CallSlot<void(int)>("SetCurrentSrcHovered", 3);
    CallSlot<void(int)>("SetCurrentSrcHovered", -2);
    EXPECT_EQ(manager.GetExternalSrc(), -1) << "outside -1 .. 2: ignored";
    EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kSrcPreviewTimer));
    CallSlot<void(int)>("SetCurrentSrcHovered", 1);
    EXPECT_EQ(manager.GetExternalSrc(), 1);
    EXPECT_TRUE(manager.isTimerRunning(ModulationManager::kSrcPreviewTimer));
    // The external source is cleared at once, while the timer may still be running.
    CallSlot<void(int)>("SetCurrentSrcHovered", -1);
    EXPECT_EQ(manager.GetExternalSrc(), -1);
    // The timer needs a running message loop to fire. The loop waits for it in 10 ms steps and
    // gives up after 500 of them, about 5 seconds, so a timer that keeps running fails the check
    // below instead of hanging.
    for (int i = 0; i < 500 && manager.isTimerRunning(ModulationManager::kSrcPreviewTimer); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kSrcPreviewTimer)) << "one-shot";

    // The signals with "signal-assigned-to-dst" only.
    RegistryEntry entry;
    TestSupport::LogCapture quiet;
    // This signal exists only when the attribute asks for it, and the document built here does
    // not. The other two are available without it.
    EXPECT_FALSE(manager.GetSignal("SrcAssignedToCurrentDst", entry));
    EXPECT_TRUE(manager.GetSignal("FocusedSrc", entry));
    EXPECT_TRUE(manager.GetSignal("HoveredDest", entry));
}

TEST_F(ModulationManagerTest, WidgetsDeletedBeforeTheManagerAreSkipped)
{
    // The first source's and destination's widgets, and every source-side widget, in a panel
    // that goes first.
    std::string widgets = Widgets();
    std::string panel;
    for (const char* name : {"T0", "A0", "K0", "S0"})
    {
        const std::string open = std::string("title=\"") + name + "\"";
        const size_t at = widgets.find(open);
        // Searches back from the title to the start of its tag, so the whole element can be cut
        // out whatever attributes stand before the title.
        const size_t start = widgets.rfind('<', at);
        const bool knob = std::string(name) == "K0";
        // K0 has child elements, so the first "/>" after its title would end a child and not the
        // knob. 11 and 2 are the lengths of the closing texts, which must be part of the cut.
        const size_t end = knob ? widgets.find("</softknob>", at) + 11 : widgets.find("/>", at) + 2;
        panel += widgets.substr(start, end - start);
        // Removed from the main text so that each title occurs once in the final document.
        widgets.erase(start, end - start);
    }
    widgets += R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300">)" + panel +
               SourceSideWidgets() +
               R"(<label title="M0" x="0" y="250" w="20" h="20"/></smartcomponent>)";
    const std::string children = SourceSideSections() + R"(<misc title="M0" group="1"/>)";
    ASSERT_TRUE(Build(widgets, Manager(kWithSidechains,
                                       R"(hover-on-src="true" )" + std::string(kManagerColours),
                                       children, false)))
        << Error();
    ModulationManager& manager = Manager();
    SelectSrc(1);
    // Destination 0 is the shown one when its widgets are deleted, so the manager loses widgets it
    // is currently using.
    SelectDest(1);

    Widget("Panel").DeleteAllSmartChildren();
    // T0, A0, K0 and S0 were in the panel, which leaves two of three titles and amounts and one of
    // two destinations and selects.
    EXPECT_EQ(manager.mSrcTitles.size(), 2u) << "listened widgets are forgotten";
    EXPECT_EQ(manager.mSrcAmounts.size(), 2u);
    EXPECT_EQ(manager.mDests.Size(), 1u);
    EXPECT_EQ(manager.mSelects.Size(), 1u);
    EXPECT_EQ(manager.FindDestByIndex(0), nullptr);

    SelectSrc(3);
    EXPECT_EQ(EntryId("K1", 1), kAmount + 5);
    // Item 1 is the destination whose widgets are gone. It is entered and left again, and the last
    // item, 2, puts A1 on offset 4.
    for (int item : {1, 2, 0, 2})
    {
        SelectDest(item);
    }
    EXPECT_EQ(EntryId("A1", 0), kAmount + 4);
    // Each change concerns source 0, whose title, amount and sidechain widgets are all deleted.
    // Offset 0 is its pair on the lost destination, offset 3 its pair on the shown one.
    CallSlot<void(int, float)>("SrcAmountChanged", kAmount, 0.7f);
    CallSlot<void(int, float)>("SrcSCAmountChanged", kScAmount + 3, 0.2f);
    CallSlot<void(int, float)>("SrcSCChanged", kSidechain + 3, 0.5f);
    CallSlot<void(int, int)>("LockSrc", 0, 1);
    CallSlot<void(int, int)>("LockSrc", 2, 1);
    CallSlot<void()>("NotifyFocusedSrc");

    // Then the whole tree goes, the manager still there; a timer fires after it.
    mRoot->DeleteAllSmartChildren();
    SelectSrc(2);
    SelectDest(1);
    SelectDest(2);
    CallSlot<void(int, float)>("SrcAmountChanged", kAmount + 4, 0.7f);
    CallSlot<void(int)>("SetCurrentSrcHovered", 0);
    for (int i = 0; i < 500 && manager.isTimerRunning(ModulationManager::kSrcPreviewTimer); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kSrcPreviewTimer));
    // The selection lives in the parameter and the manager, not in the widgets: item 2 still gives
    // index 1 after the tree is gone.
    EXPECT_EQ(manager.GetCurrentDest(), 1);
}
} // namespace
} // namespace Kestavo::ModulationTest
