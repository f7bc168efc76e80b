// The declared slots and signals of a modulation manager: the members of a group list, the
// relays of a declared slot and the combinations of a declared signal, what their declarations
// refuse, and widgets deleted before the calls.

#include "ModulationGroupsFixture.h"
#include "actions/SignalDispatcher.h"

#include <climits>
#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;

// Builds managers that declare slots and signals for groups of widgets, then checks whom they
// reach. Each declaration gets its own dispatcher in the manager, in declaration order. A call of
// a declared slot goes through its dispatcher to the group's members, whose recording slots write
// to the log that TakeLog empties. In the other direction a probe fires its level signal, the
// dispatcher combines the members' values, and the manager's declared signal passes the result to
// a recorder.
class ModulationManagerGroupsTest : public ModulationGroupsFixture
{
protected:
    /** The target titles of the manager's dispatcher at that position. */
    Strings TargetsOf(size_t position)
    {
        // The position is that of the declaration among the slots and signals of the section. A
        // wrong one makes at() throw, which fails the test instead of reading past the end.
        Strings titles;
        for (const DispatchTarget& target : Manager().GetDispatchers().at(position)->mTargets)
        {
            titles.push_back(target.mTitle);
        }
        return titles;
    }

    /** The names of the members of the groups. */
    Strings Members(const std::vector<int32_t>& groups)
    {
        // Keeps the order in which the manager collects the members, since that is also the order
        // in which a declared slot calls them.
        Strings names;
        for (SmartComponent* member : Manager().CollectGroupMembers(groups))
        {
            names.push_back(member->getName().toStdString());
        }
        return names;
    }
};

// The order follows the kind of widget, not the order of the groups asked for: {4, 3} gives K1 of
// group 3 before the probes of group 4. Group 0 finds T2, which has no group, K0, which names 0,
// and K1, whose "3" is stored with two zeros after it.
TEST_F(ModulationManagerGroupsTest, MembersComeTitlesFirstThenDestinationsThenMiscs)
{
    ASSERT_TRUE(BuildGroups({})) << Error();
    EXPECT_EQ(Members({1}), (Strings{"T0", "P0"}));
    EXPECT_EQ(Members({2, 5}), (Strings{"T1", "K0"})) << "a destination once";
    EXPECT_EQ(Members({5}), Strings{"K0"});
    EXPECT_EQ(Members({0}), (Strings{"T2", "K0", "K1"})) << "a group not given counts as 0";
    EXPECT_EQ(Members({4, 3}), (Strings{"K1", "P1", "P2", "P3"}));
    EXPECT_TRUE(Members({9}).empty());
}

// Covers the three slot types, a member found through two groups, and a slot that the widget
// itself brings.
TEST_F(ModulationManagerGroupsTest, ADeclaredSlotCallsEveryMemberWithTheSameValue)
{
    ASSERT_TRUE(
        BuildGroups(R"(<slot title="GoInt" transfer-to-group="1" slot="Record" type="int"/>)"
                    R"(<slot title="GoText" transfer-to-group="1" slot="RecordText")"
                    R"( type="string"/>)"
                    R"(<slot title="GoVoid" transfer-to-group="1" slot="RecordVoid")"
                    R"( type="void"/>)"
                    R"(<slot title="Both" transfer-to-group="2,5" slot="Record" type="int"/>)"
                    R"(<slot title="Five" transfer-to-group="5" slot="Record" type="int"/>)"
                    R"(<slot title="Show" transfer-to-group="6" slot="SetText")"
                    R"( type="string"/>)",
                    R"(<recorder title="RT"/>)"
                    R"(<connect src="L0" signal="TextChanged" slot="Text" dest="RT"/>)"))
        << Error();
    // One dispatcher for each declaration, even where the groups overlap.
    ASSERT_EQ(Manager().GetDispatchers().size(), 6u);
    EXPECT_EQ(TargetsOf(0), (Strings{"T0", "P0"}));
    EXPECT_EQ(Manager().GetDispatchers()[0]->GetListenerName(), "MM_internal_dispatcher");
    // The "type" attribute picks the dispatcher's kind: "int", "string" and "void" give these
    // three in turn.
    EXPECT_EQ(Manager().GetDispatchers()[0]->GetSlotKind(), "SignalAllInt");
    EXPECT_EQ(Manager().GetDispatchers()[1]->GetSlotKind(), "SignalAllString");
    EXPECT_EQ(Manager().GetDispatchers()[2]->GetSlotKind(), "SignalAllVoid");

    CallSlot<void(int)>("GoInt", 7);
    EXPECT_EQ(TakeLog(), (Strings{"T0:7", "P0:7"}));
    CallSlot<void(const std::string&)>("GoText", std::string("hello"));
    EXPECT_EQ(TakeLog(), (Strings{"T0:hello", "P0:hello"}));
    CallSlot<void()>("GoVoid");
    EXPECT_EQ(TakeLog(), (Strings{"T0:void", "P0:void"}));
    CallSlot<void(int)>("Both", 3);
    EXPECT_EQ(TakeLog(), (Strings{"T1:3", "K0:3"})) << "K0 has groups 2 and 5: called once";
    CallSlot<void(int)>("Five", 4);
    EXPECT_EQ(TakeLog(), Strings{"K0:4"});

    // A real slot of a widget: the label's text.
    Recorded("RT").Take();
    CallSlot<void(const std::string&)>("Show", std::string("Mod 1"));
    // RT listens to L0's "TextChanged", so the text arriving here shows that the label's own
    // "SetText" ran. The Take before the call empties the recorder, so that just this call is
    // seen.
    EXPECT_EQ(Recorded("RT").Take(), Strings{"Mod 1"});
}

TEST_F(ModulationManagerGroupsTest, SlotValuesReachTheMembersUnchanged)
{
    ASSERT_TRUE(
        BuildGroups(R"(<slot title="GoInt" transfer-to-group="1" slot="Record" type="int"/>)"
                    R"(<slot title="GoText" transfer-to-group="1" slot="RecordText")"
                    R"( type="string"/>)"))
        << Error();
    // The two ends of the int range and the values around zero would show a conversion to a
    // narrower or unsigned type on the way.
    for (const int value : {INT_MIN, -1, 0, INT_MAX})
    {
        CallSlot<void(int)>("GoInt", value);
        const std::string text = std::to_string(value);
        EXPECT_EQ(TakeLog(), (Strings{"T0:" + text, "P0:" + text}));
    }
    // The length is given because the text holds a zero byte in third place: built from the
    // literal alone, the string would end there and the rest would go untested.
    const std::string bytes("\xff\xfe\x00 \"<&>\"\xc3\x28", 11);
    const std::string longText(100000, 'x');
    for (const std::string& text : {std::string(), bytes, longText})
    {
        CallSlot<void(const std::string&)>("GoText", text);
        EXPECT_EQ(TakeLog(), (Strings{"T0:" + text, "P0:" + text}));
    }
}

// No widget is in group 9 or 10, so the slot name "Missing" is not looked up on anything and the
// build passes. With members, a slot that they lack stops the build, as the row
// SlotOnMembersWithoutIt shows.
TEST_F(ModulationManagerGroupsTest, ADeclaredSlotWithoutMembersBuildsAndDoesNothing)
{
    ASSERT_TRUE(BuildGroups(R"(<slot title="None" transfer-to-group="9,10" slot="Missing")"
                            R"( type="int"/>)"))
        << Error();
    EXPECT_TRUE(TargetsOf(0).empty());
    CallSlot<void(int)>("None", 1);
    EXPECT_TRUE(TakeLog().empty());
}

// Each piece between commas is calculated before it is cut to an int, and empty pieces, also one
// after a last comma, are dropped.
TEST_F(ModulationManagerGroupsTest, GroupsAreExpressionsTruncatedTowardZero)
{
    ASSERT_TRUE(
        BuildGroups(R"(<slot title="Go" transfer-to-group="3 - 2,,1.9," slot="Record")"
                    R"( type="int"/>)"
                    R"(<slot title="Neg" transfer-to-group="-0.5" slot="Record" type="int"/>)"))
        << Error();
    // "3 - 2" is 1 and 1.9 truncates to 1: group 1 twice is one group list of two 1s.
    EXPECT_EQ(TargetsOf(0), (Strings{"T0", "P0"}));
    // Group 0 is a real group here, so the slot reaches the widgets that have no group or an
    // unused group place.
    EXPECT_EQ(TargetsOf(1), (Strings{"T2", "K0", "K1"})) << "-0.5 truncates toward zero to 0";
}

// The dispatcher keeps the last value of each member and counts those above 0 as true. "Or" needs
// one true member and "And" needs all three. The same probes feed both signals, so each step
// checks both results.
TEST_F(ModulationManagerGroupsTest, ADeclaredSignalCombinesTheLastValuesOfItsMembers)
{
    ASSERT_TRUE(BuildGroups(R"(<signal title="Any" from-group="4" signal="Level" type="int")"
                            R"( combine="Or"/>)"
                            R"(<signal title="All" from-group="4" signal="Level" type="int")"
                            R"( combine="And"/>)",
                            R"(<connect src="MM" signal="Any" slot="Int" dest="RO"/>)"
                            R"(<connect src="MM" signal="All" slot="Int" dest="RN"/>)"))
        << Error();
    ASSERT_EQ(Manager().GetDispatchers().size(), 2u);
    // The result goes back to the manager itself, which then sends it as the declared signal
    // "Any".
    EXPECT_EQ(TargetsOf(0), Strings{"MM"});
    EXPECT_EQ(Manager().GetDispatchers()[0]->GetSlotKind(), "Or");
    // One input for each member of group 4: P1, P2 and P3.
    EXPECT_EQ(Manager().GetDispatchers()[0]->GetGeneratedCount(), 3);
    EXPECT_EQ(Manager().GetDispatchers()[1]->GetSlotKind(), "And");
    Recorder& any = Recorded("RO");
    Recorder& all = Recorded("RN");

    // One value fired by one probe, with what each recorder must have received from it. An empty
    // list means that nothing was sent.
    struct Step
    {
        const char* mProbe;
        int mValue;
        Strings mAny;
        Strings mAll;
    };

    // The first result is sent whatever it is; an equal result is not sent again; "Or" goes back
    // to 0 once every last value is 0 or less.
    const std::vector<Step> steps{
        {"P1", 3, {"1"}, {"0"}}, {"P2", 0, {}, {}}, {"P3", 0, {}, {}},    {"P2", 5, {}, {}},
        {"P3", 1, {}, {"1"}},    {"P3", 2, {}, {}}, {"P1", 0, {}, {"0"}}, {"P2", -4, {}, {}},
        {"P3", 0, {"0"}, {}},    {"P3", 0, {}, {}},
    };
    for (const Step& step : steps)
    {
        // P1 at 3 makes "Or" 1 and "And" 0, as the probes not heard yet count as 0. P2 at 5
        // changes neither, because P3 is still 0; P3 at 1 then turns "And" to 1. P1 at 0 ends
        // "And", while P3 at 2 holds "Or" up even after P2 sends -4. "Or" drops to 0 when P3 does.
        ProbeNamed(step.mProbe).mLevel(step.mValue);
        EXPECT_EQ(any.Take(), step.mAny) << step.mProbe << " " << step.mValue;
        EXPECT_EQ(all.Take(), step.mAll) << step.mProbe << " " << step.mValue;
    }

    // The relay slot of the declared signal is the manager's too.
    CallSlot<void(int)>("Any", 1);
    // The last combined value was 0 and all probes are at 0 or less, so this 1 is the called value
    // passed on, not a combination.
    EXPECT_EQ(any.Take(), Strings{"1"});
}

// A signal is more lenient than a slot: members that lack it are left out and the build goes on,
// as long as the groups have members.
TEST_F(ModulationManagerGroupsTest, AMemberWithoutTheSignalStaysUnconnected)
{
    TestSupport::LogCapture log;
    ASSERT_TRUE(BuildGroups(R"(<signal title="Any" from-group="1,6" signal="Level" type="int")"
                            R"( combine="Or"/>)",
                            R"(<connect src="MM" signal="Any" slot="Int" dest="RO"/>)"))
        << Error();
    // T0 and L0 have no signal "Level"; P0 has.
    EXPECT_EQ(Manager().GetDispatchers()[0]->GetGeneratedCount(), 3);
    // The inputs of T0 and L0 exist but stay at 0, so "Or" follows P0 alone.
    ProbeNamed("P0").mLevel(2);
    EXPECT_EQ(Recorded("RO").Take(), Strings{"1"});
    ProbeNamed("P0").mLevel(0);
    EXPECT_EQ(Recorded("RO").Take(), Strings{"0"});
}

// The manager outlives its members here, so a call must skip widgets that are gone. The panel
// holds the four probes, and deleting its children leaves T0 as the last member of "Go".
TEST_F(ModulationManagerGroupsTest, DeletedMembersAreNoLongerReached)
{
    ASSERT_TRUE(BuildGroups(R"(<slot title="Go" transfer-to-group="1,4" slot="Record" type="int"/>)"
                            R"(<signal title="Any" from-group="4" signal="Level" type="int")"
                            R"( combine="Or"/>)",
                            R"(<connect src="MM" signal="Any" slot="Int" dest="RO"/>)"))
        << Error();
    CallSlot<void(int)>("Go", 1);
    EXPECT_EQ(TakeLog(), (Strings{"T0:1", "P0:1", "P1:1", "P2:1", "P3:1"}));
    Widget("Panel").DeleteAllSmartChildren();
    CallSlot<void(int)>("Go", 2);
    EXPECT_EQ(TakeLog(), Strings{"T0:2"});
    // The declared signal works on as a relay although its three sources have been deleted.
    CallSlot<void(int)>("Any", 1);
    EXPECT_EQ(Recorded("RO").Take(), Strings{"1"});

    // Then the whole tree, the manager still there.
    mRoot->DeleteAllSmartChildren();
    CallSlot<void(int)>("Go", 3);
    EXPECT_TRUE(TakeLog().empty());
}

// A repeated title is a warning and not a refusal, for slots and for signals, so the build must
// succeed and leave both texts in the log.
TEST_F(ModulationManagerGroupsTest, ATitleDeclaredTwiceIsLoggedAndTheFirstKeepsIt)
{
    TestSupport::LogCapture log;
    ASSERT_TRUE(BuildGroups(R"(<slot title="Go" transfer-to-group="1" slot="Record" type="int"/>)"
                            R"(<slot title="Go" transfer-to-group="2" slot="Record" type="int"/>)"
                            R"(<signal title="Sig" from-group="4" signal="Level" type="int")"
                            R"( combine="Or"/>)"
                            R"(<signal title="Sig" from-group="4" signal="Level" type="int")"
                            R"( combine="And"/>)"))
        << Error();
    EXPECT_TRUE(log.Contains("internal", LogLevel::Warning,
                             "[RegisterSlot] slot is registered for the second time : Go"))
        << log.Dump();
    EXPECT_TRUE(log.Contains("internal", LogLevel::Warning,
                             "[RegisterSignal] signal is registered for the second time : Sig"))
        << log.Dump();
    // The first declaration goes to group 1, so T0 and P0 answer. Had the second one taken over,
    // T1 and K0 would be in the log.
    CallSlot<void(int)>("Go", 5);
    EXPECT_EQ(TakeLog(), (Strings{"T0:5", "P0:5"}));
}

TEST_F(ModulationManagerGroupsTest, ThousandsOfDeclarationsBuild)
{
    std::string declarations;
    for (int i = 0; i < 2000; ++i)
    {
        // The groups run from 0 to 5, and each of them has members with a "Record" slot, so none
        // of these declarations is refused.
        const std::string n = std::to_string(i);
        declarations += R"(<slot title="S)" + n + R"(" transfer-to-group=")" +
                        std::to_string(i % 6) + R"(" slot="Record" type="int"/>)";
    }
    for (int i = 0; i < 500; ++i)
    {
        declarations += R"(<signal title="G)" + std::to_string(i) +
                        R"(" from-group="4" signal="Level" type="int" combine="Or"/>)";
    }
    ASSERT_TRUE(BuildGroups(declarations)) << Error();
    EXPECT_EQ(Manager().GetDispatchers().size(), 2500u);
    // 1996 is 6 times 332 plus 4.
    CallSlot<void(int)>("S1996", 8); // group 4
    EXPECT_EQ(TakeLog(), (Strings{"P1:8", "P2:8", "P3:8"}));
}

// One bad declaration, built as the sole one in the grouped section.
struct DeclarationRefusal
{
    const char* mName;
    std::string mDeclaration;
    // The whole error or a part of it, depending on mWhole. Rows that expect just "MM: " check
    // that the manager refuses the text, not how the reason is worded.
    const char* mExpected;
    /** The whole text, not a part of it. */
    bool mWhole = false;
};

void PrintTo(const DeclarationRefusal& row, std::ostream* out)
{
    *out << row.mName;
}

// The start of the text tells how far the reading came: a missing group list is reported under the
// declaration's own title, or with no prefix when that title is empty, while a missing "title",
// "slot" or "combine" is reported under the manager's. GroupWithAStrayCharacter needs the raw
// string delimiter x, because its text holds a closing parenthesis followed by a quote, which
// would end a plain raw string.
const std::vector<DeclarationRefusal> kDeclarationRefusals{
    {"SlotTypeDouble", R"(<slot title="Go" transfer-to-group="1" slot="Record" type="double"/>)",
     R"(MM: slot "type" must be "string", "int" or "void".)", true},
    {"SignalTypeString",
     R"(<signal title="Sig" from-group="4" signal="Level" type="string" combine="Or"/>)",
     R"(MM: signal "type" only supports "int".)", true},
    {"CombineXor",
     R"(<signal title="Sig" from-group="4" signal="Level" type="int" combine="Xor"/>)",
     R"(MM: signal "combine" method must be "Or" or "And".)", true},
    {"SlotWithoutGroups", R"(<slot title="Go" slot="Record" type="int"/>)",
     "Go: Attribute (transfer-to-group) required not defined", true},
    {"UntitledSlotWithoutGroups", R"(<slot title="" slot="Record" type="int"/>)",
     "Attribute (transfer-to-group) required not defined", true},
    {"SignalWithoutGroups", R"(<signal title="Sig" signal="Level" type="int" combine="Or"/>)",
     "Sig: Attribute (from-group) required not defined", true},
    {"GroupWithAStrayCharacter",
     R"x(<slot title="Go" transfer-to-group="1,2)" slot="Record" type="int"/>)x",
     "MM: Unknown character or missing operator in expression:\n2)"},
    {"GroupEndingInAnOperator",
     R"(<slot title="Go" transfer-to-group="1,2+" slot="Record" type="int"/>)",
     "MM: Unexpected end in expression:\n2+"},
    {"GroupOutOfTheIntRange",
     R"(<slot title="Go" transfer-to-group="1e30" slot="Record" type="int"/>)", "MM: "},
    {"GroupWithAnUnknownConstant",
     R"(<slot title="Go" transfer-to-group="1,${NOPE}" slot="Record" type="int"/>)", "MM: "},
    {"GroupOfBytes",
     "<slot title=\"Go\" transfer-to-group=\"\xff\xfe,\x01\" slot=\"Record\" type=\"int\"/>",
     "MM: "},
    {"MissingCombine", R"(<signal title="Sig" from-group="4" signal="Level" type="int"/>)",
     "MM: Attribute (combine) required not defined", true},
    {"MissingTitle", R"(<slot transfer-to-group="1" slot="Record" type="int"/>)",
     "MM: Attribute (title) required not defined", true},
    {"MissingSlot", R"(<slot title="Go" transfer-to-group="1" type="int"/>)",
     "MM: Attribute (slot) required not defined", true},
    {"SignalWithoutMembers",
     R"(<signal title="Sig" from-group="9" signal="Level" type="int" combine="Or"/>)",
     "SignalDispatcher MM_internal_dispatcher: slot Or requires a 'nb-generated-slots' attribute",
     true},
    {"SlotOnMembersWithoutIt",
     R"(<slot title="Go" transfer-to-group="6" slot="Record" type="int"/>)",
     "SignalDispatcher MM_internal_dispatcher: failed to connect to children slots."},
};

class DeclarationRefusalTest : public ModulationGroupsFixture,
                               public ::testing::WithParamInterface<DeclarationRefusal>
{
};

TEST_P(DeclarationRefusalTest, StopsTheBuildWithItsText)
{
    const DeclarationRefusal& row = GetParam();
    // Stops here when the build succeeds, as there is then no error text to compare.
    ASSERT_FALSE(BuildGroups(row.mDeclaration));
    if (row.mWhole)
    {
        EXPECT_EQ(Error(), row.mExpected);
    }
    else
    {
        EXPECT_THAT(Error(), HasSubstr(row.mExpected));
    }
}

// The row's name is used in place of its number, so that a failing declaration can be recognised
// and run alone.
INSTANTIATE_TEST_SUITE_P(Declarations, DeclarationRefusalTest,
                         ::testing::ValuesIn(kDeclarationRefusals),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(ModulationManagerGroupsTest, LongGroupTextsAreReadOrRefusedWithoutACrash)
{
    std::string many;
    for (int i = 0; i < 20000; ++i)
    {
        // Gives "0,1,2,3,4,0,1," and so on: 20000 numbers with just five different groups, and an
        // empty piece at the end that is dropped.
        many += std::to_string(i % 5) + ",";
    }
    ASSERT_TRUE(BuildGroups(R"(<slot title="Go" transfer-to-group=")" + many +
                            R"(" slot="Record" type="int"/>)"))
        << Error();
    CallSlot<void(int)>("Go", 1);
    // Group 0 brings in T2, K0 and K1, and groups 1 to 4 the rest. L0 is in group 6, which is not
    // in the list, so it isn't asked for a "Record" slot it doesn't have.
    EXPECT_EQ(TakeLog().size(), 9u) << "T0 to T2, K0, K1, P0 to P3: each once";

    // 5000 parentheses that are opened and not closed: the expression reader must come back with
    // an error, however deep the nesting goes.
    const std::string deep(5000, '(');
    EXPECT_FALSE(BuildGroups(R"(<slot title="Go" transfer-to-group=")" + deep +
                             R"(" slot="Record" type="int"/>)"));
    EXPECT_THAT(Error(), HasSubstr("MM: "));
}
} // namespace
} // namespace Kestavo::ModulationTest
