/*
 * Exercises SignalDispatcher from the outside: a test builds it from an XML node beside recorder
 * actions, calls its slots by name and compares what the recorders took down. Two tables drive the
 * parameterised suites, one with a working call per kind and one with nodes the build must refuse,
 * along with the error text. The single tests after them cover index checks, stored state, logging
 * and parsing; two of these construct the dispatcher in code and fill mTargets before
 * RegisterSlots. Take hands over the recorded values and empties the recorder, so the order of
 * calls and Takes matters: a comparison sees only what arrived since the previous Take.
 */
#include "actions/SignalDispatcher.h"

#include "UiActionsFixture.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;
using StringRef = const std::string&;

class SignalDispatcherTest : public UiActionsFixture
{
public:
    // Looks the dispatcher up afresh on every call, so a test that builds twice gets the newly
    // built one the second time.
    SignalDispatcher& D(const std::string& name = "D") const
    {
        auto* dispatcher = ActionAs<SignalDispatcher>(name);
        if (dispatcher == nullptr)
        {
            // An ASSERT macro needs a function returning void, so a missing dispatcher is reported
            // by throwing; GoogleTest turns the exception into a failure of the running test.
            throw std::runtime_error("no dispatcher " + name);
        }
        return *dispatcher;
    }

    // Calls a slot of the dispatcher by name, as a connected signal would.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        DeclarativeUI::RegistryEntry entry;
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and its later comparisons fail as well.
        ASSERT_TRUE(D().GetSlot(slot, entry)) << slot;
        // The cast succeeds only when Signature is exactly the stored one; otherwise it throws
        // bad_any_cast. A string parameter must therefore be spelled StringRef, since
        // void(std::string) and void(const std::string&) give two different std::function types.
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // A build of one recorder "R" and the dispatcher "D" with these attributes and children.
    bool BuildDispatcher(const std::string& attributes, const std::string& children,
                         const std::string& components = {})
    {
        // The node has two recorders because some cases broadcast to "R" and "R2", and "M" is
        // there for the case whose target has no slots. The attributes are pasted inside the
        // opening tag, after the blank that follows the title, and the children between the tags,
        // so both must be valid XML fragments.
        return Build(components, R"x(<recorder title="R"/><recorder title="R2"/><mute title="M"/>)x"
                                 R"x(<signal_dispatcher title="D" )x" +
                                     attributes + ">" + children + "</signal_dispatcher>");
    }

    bool Failed(const std::string& expected) const
    {
        // Matches a part of the error text, so a table row may give just the telling piece of a
        // longer message.
        return Error().find(expected) != std::string::npos;
    }

    // Being a member, the capture starts anew for each test, because GoogleTest constructs a fresh
    // fixture every time. Within one test it goes on collecting across several builds.
    TestSupport::LogCapture mLog;
};

// One working dispatcher per kind with a single target "R" and what a call leaves there.
struct KindCase
{
    std::string mKind;
    std::string mAttributes;
    // Slot text of the target, where $1 and $2 pick an argument of the dispatched call and a
    // literal is passed as it stands. "Int($2)" on a call with ("t", 3) records "3", while
    // "Int(7)" records "7" whatever was sent.
    std::string mTargetSlot;
    // Runs twice per row, once enabled and once disabled, so it must not rely on state left by the
    // first run.
    std::function<void(SignalDispatcherTest&)> mCall;
    // Values in order of arrival. The recorder writes a double with a leading "d" and six
    // decimals, so 0.5 becomes "d0.500000".
    Strings mExpected;
};

// GoogleTest finds this operator through the namespace of KindCase and prints the kind in its
// messages instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KindCase& kind)
{
    return out << kind.mKind;
}

class SignalDispatcherKinds : public SignalDispatcherTest,
                              public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(SignalDispatcherKinds, PassCallsOnToTheTarget)
{
    const KindCase& kind = GetParam();
    ASSERT_TRUE(BuildDispatcher("slot_transfered=\"" + kind.mKind + "\" " + kind.mAttributes,
                                R"x(<target title="R" slot=")x" + kind.mTargetSlot + R"x("/>)x"))
        << Error();
    EXPECT_EQ(D().GetSlotKind(), kind.mKind);
    kind.mCall(*this);
    EXPECT_EQ(Recorded().Take(), kind.mExpected);
    // Checked before the dispatcher is switched off: a working call must not log anything that
    // mentions SignalDispatcher.
    EXPECT_EQ(mLog.Count("SignalDispatcher"), 0U) << mLog.Dump();

    // Switched off, nothing reaches the target.
    Call<void(int)>("Enable", 0);
    // The rows that end with Reemit also show here that Reemit sends nothing while the dispatcher
    // is off, even though a value has just been offered.
    kind.mCall(*this);
    EXPECT_TRUE(Recorded().Take().empty());
}

// Each row is one kind, its extra attributes, the target slot, the call and the expected record.
// The Transfert kinds take the child index as last argument: (5, 0) sends 5 to child 0. The AddIdx
// kinds have one slot per index and append that index, so String_AddIdx_1 called with "x" sends
// ("x", 1) and $2 yields "1". The Reindex kinds replace an index by the entry at that position:
// ReindexInt1 with "_,4" called with (1, 8) looks up entry 1 and sends 4 in place of the 1. The
// Drop kinds discard the arguments.
const KindCase kKinds[] = {
    {"TransfertVoidToChildren",
     "",
     "Int(7)",
     [](auto& t) { t.template Call<void(int)>("TransfertVoidToChildren", 0); },
     {"7"}},
    {"TransfertIntToChildren",
     "",
     "Int",
     [](auto& t) { t.template Call<void(int, int)>("TransfertIntToChildren", 5, 0); },
     {"5"}},
    {"TransfertStringToChildren",
     "",
     "Text",
     [](auto& t)
     { t.template Call<void(StringRef, int)>("TransfertStringToChildren", std::string("a"), 0); },
     {"a"}},
    {"Void_AddIdx",
     R"x(nb-generated-slots="3")x",
     "Int",
     [](auto& t) { t.template Call<void()>("Void_AddIdx_2"); },
     {"2"}},
    {"String_AddIdx",
     R"x(nb-generated-slots="2")x",
     "Int($2)",
     [](auto& t) { t.template Call<void(StringRef)>("String_AddIdx_1", std::string("x")); },
     {"1"}},
    {"Double_AddIdx",
     R"x(nb-generated-slots="2")x",
     "Double($1)",
     [](auto& t) { t.template Call<void(double)>("Double_AddIdx_1", 0.5); },
     {"d0.500000"}},
    {"SignalAllVoid",
     "",
     "Int(1)",
     [](auto& t) { t.template Call<void()>("SignalAllVoid"); },
     {"1"}},
    {"SignalAllInt",
     "",
     "Int",
     [](auto& t)
     {
         t.template Call<void(int)>("SignalAllInt", 4);
         // Reemit repeats the value stored by the preceding call, hence the expected pair of equal
         // entries.
         t.template Call<void()>("Reemit");
     },
     {"4", "4"}},
    {"SignalAllString",
     "",
     "Text",
     [](auto& t)
     {
         t.template Call<void(StringRef)>("SignalAllString", std::string("t"));
         t.template Call<void()>("Reemit");
     },
     {"t", "t"}},
    {"SignalAllStringInt",
     "",
     "Int($2)",
     [](auto& t)
     {
         t.template Call<void(StringRef, int)>("SignalAllStringInt", std::string("t"), 3);
         t.template Call<void()>("Reemit");
     },
     {"3", "3"}},
    {"SignalAllDoubleDouble",
     "",
     "Double($2)",
     [](auto& t)
     {
         t.template Call<void(double, double)>("SignalAllDoubleDouble", 1.0, 2.5);
         t.template Call<void()>("Reemit");
     },
     {"d2.500000", "d2.500000"}},
    {"SignalAllDouble",
     "",
     "Double",
     [](auto& t)
     {
         t.template Call<void(double)>("SignalAllDouble", 0.25);
         t.template Call<void()>("Reemit");
     },
     {"d0.250000", "d0.250000"}},
    {"And",
     R"x(nb-generated-slots="1")x",
     "Int",
     [](auto& t) { t.template Call<void(int)>("And_0", 1); },
     {"1"}},
    {"AndVoid",
     R"x(nb-generated-slots="1")x",
     "Int(9)",
     [](auto& t) { t.template Call<void(int)>("AndNot_0", 0); },
     {"9"}},
    {"Or",
     R"x(nb-generated-slots="2")x",
     "Int",
     [](auto& t) { t.template Call<void(int)>("Or_1", 1); },
     {"1"}},
    {"OrVoid",
     R"x(nb-generated-slots="1")x",
     "Int(9)",
     [](auto& t) { t.template Call<void(int)>("OrNot_0", 0); },
     {"9"}},
    {"ReindexVoid",
     R"x(arguments="4")x",
     "Int",
     [](auto& t) { t.template Call<void(int)>("ReindexVoid", 0); },
     {"4"}},
    {"ReindexInt1",
     R"x(arguments="_,4")x",
     "Int($1)",
     [](auto& t) { t.template Call<void(int, int)>("ReindexInt1", 1, 8); },
     {"4"}},
    {"ReindexInt2",
     R"x(arguments="4")x",
     "Int($2)",
     [](auto& t) { t.template Call<void(int, int)>("ReindexInt2", 8, 0); },
     {"4"}},
    {"ReindexString",
     R"x(arguments="4")x",
     "Text($1)",
     [](auto& t) { t.template Call<void(StringRef, int)>("ReindexString", std::string("s"), 0); },
     {"s"}},
    {"DropInt", "", "Int(1)", [](auto& t) { t.template Call<void(int)>("DropInt", 5); }, {"1"}},
    {"DropIntInt",
     "",
     "Int(1)",
     [](auto& t) { t.template Call<void(int, int)>("DropIntInt", 5, 6); },
     {"1"}},
    {"DropString",
     "",
     "Int(1)",
     [](auto& t) { t.template Call<void(StringRef)>("DropString", std::string("x")); },
     {"1"}},
    {"DropStringInt",
     "",
     "Int(1)",
     [](auto& t) { t.template Call<void(StringRef, int)>("DropStringInt", std::string("x"), 1); },
     {"1"}},
};

// The kind becomes part of the test name, so it has to be unique in the table; a second row for
// the same kind would need a label of its own.
INSTANTIATE_TEST_SUITE_P(AllKinds, SignalDispatcherKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return row.param.mKind; });

// Nodes the build refuses, with the refusal's text.
struct BrokenCase
{
    std::string mLabel;
    std::string mAttributes;
    std::string mChildren;
    // Compared as a substring of the build error.
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const BrokenCase& broken)
{
    return out << broken.mLabel;
}

class SignalDispatcherRefuses : public SignalDispatcherTest,
                                public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(SignalDispatcherRefuses, TheNode)
{
    const BrokenCase& broken = GetParam();
    ASSERT_FALSE(BuildDispatcher(broken.mAttributes, broken.mChildren));
    // The text is checked as well as the failure, because a node with a typing error would also
    // fail to build, only for another reason.
    EXPECT_TRUE(Failed(broken.mError)) << Error();
    // A refused node must not leave a half-built dispatcher behind under its title.
    EXPECT_EQ(ActionAs<SignalDispatcher>("D"), nullptr);
}

const std::string kOneTarget = R"x(<target title="R" slot="Int"/>)x";
// Built from kOneTarget, and kBroken below copies both strings. Dynamic initialisation follows the
// order of definition within a source file, so these two have to stay above the table.
const std::string kTwoTargets = kOneTarget + R"x(<target title="R2" slot="Int"/>)x";

// Details worth keeping: a kind is cut at "(" only when the brackets match, otherwise the whole
// text is reported as the kind. Arguments are not trimmed, so "3, 5" fails on " 5", and a trailing
// comma makes an empty last argument that is refused. An "arguments" attribute counts as present
// even when empty. The count is evaluated as an expression and checked before it is narrowed:
// "0-1" gives -1 and "1000000*1000000" gives 1e+12, both refused. The Drop kinds want exactly one
// target, And at least one, and the AddIdx and Reindex kinds at most one.
const BrokenCase kBroken[] = {
    {"UnknownKind", R"x(slot_transfered="Unknown")x", kOneTarget,
     "The SignalDispatcher D cannot handle slot Unknown"},
    {"ClosingWithoutOpening", R"x(slot_transfered="SignalAllInt)")x", kOneTarget,
     "The SignalDispatcher D cannot handle slot SignalAllInt)"},
    {"UnbalancedOpening", R"x(slot_transfered="SignalAllInt((")x", kOneTarget,
     "cannot handle slot SignalAllInt(("},
    {"BlankInArguments", R"x(slot_transfered="ReindexVoid" arguments="3, 5")x", kOneTarget,
     "SignalDispatcher D: bad argument \" 5\"  for ReindexVoid. Expected integer or \"_\"."},
    {"EmptyArgumentsReindex", R"x(slot_transfered="ReindexString" arguments="")x", kOneTarget,
     "SignalDispatcher D: bad argument \"\"  for ReindexString. Expected integer or \"_\"."},
    {"EmptyArgumentsOther", R"x(slot_transfered="SignalAllInt" arguments="")x", kOneTarget,
     "SignalDispatcher D: \"arguments\" are useless for slot SignalAllInt"},
    {"ArgumentBeyondInt", R"x(slot_transfered="ReindexVoid" arguments="99999999999")x", kOneTarget,
     "bad argument \"99999999999\""},
    {"TrailingComma", R"x(slot_transfered="ReindexVoid" arguments="1,_,")x", kOneTarget,
     "SignalDispatcher D: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
    {"ReindexWithoutArguments", R"x(slot_transfered="ReindexVoid")x", kOneTarget,
     "SignalDispatcher D: must have an \"arguments\" attribute for slot ReindexVoid"},
    {"DropWithoutTarget", R"x(slot_transfered="DropStringInt")x", "",
     "The SignalDispatcher D must have exactly one child for slot DropStringInt"},
    {"DropWithTwoTargets", R"x(slot_transfered="DropStringInt")x", kTwoTargets,
     "The SignalDispatcher D must have exactly one child for slot DropStringInt"},
    {"DropWithCount", R"x(slot_transfered="DropStringInt" nb-generated-slots="2")x",
     R"x(<target title="R" slot="Int(1)"/>)x",
     "SignalDispatcher D: slot DropStringInt doesn't use 'nb-generated-slots' attribute."},
    {"AndWithoutCount", R"x(slot_transfered="And")x", kOneTarget,
     "SignalDispatcher D: slot And requires a 'nb-generated-slots' attribute"},
    {"AndWithoutTarget", R"x(slot_transfered="And" nb-generated-slots="2")x", "",
     "The SignalDispatcher D must have at least one child for slot And"},
    {"AddIndexWithTwoTargets", R"x(slot_transfered="Void_AddIdx" nb-generated-slots="2")x",
     kTwoTargets, "The SignalDispatcher D cannot have more than one child for slot Void_AddIdx"},
    {"ReindexWithTwoTargets", R"x(slot_transfered="ReindexVoid" arguments="1")x", kTwoTargets,
     "The SignalDispatcher D cannot have more than one child for slot ReindexVoid"},
    {"NegativeCount", R"x(slot_transfered="And" nb-generated-slots="0-1")x", kOneTarget,
     "SignalDispatcher D: bad 'nb-generated-slots' -1"},
    {"HugeCount", R"x(slot_transfered="And" nb-generated-slots="1000000*1000000")x", kOneTarget,
     "SignalDispatcher D: bad 'nb-generated-slots' 1e+12"},
    {"CountAboveCap", R"x(slot_transfered="Void_AddIdx" nb-generated-slots="4097")x", kOneTarget,
     "SignalDispatcher D: bad 'nb-generated-slots' 4097"},
    {"UntitledChildWithSlot", R"x(slot_transfered="SignalAllInt")x", R"x(<target slot="Int"/>)x",
     "SignalDispatcher : a child with no title can't have any attributes"},
    {"TitleOfNothing", R"x(slot_transfered="SignalAllInt")x", R"x(<target title="X" slot="Int"/>)x",
     "The SignalDispatcher target component \"X\" has not been found."},
    {"TitleWithQuotes", R"x(slot_transfered="SignalAllInt")x",
     R"x(<target title="a&quot;b" slot="Int"/>)x",
     "The SignalDispatcher target component \"a\"b\" has not been found."},
    {"ActionWithoutSlots", R"x(slot_transfered="SignalAllInt")x",
     R"x(<target title="M" slot="Int"/>)x",
     "The SignalDispatcher target component \"M\" has no slots."},
    {"OtherChildTag", R"x(slot_transfered="SignalAllInt")x", R"x(<child title="R"/>)x",
     "[SIGNAL DISPATCHER] Unknown node child"},
    {"TargetWithoutSlot", R"x(slot_transfered="SignalAllInt")x", R"x(<target title="R"/>)x",
     "Attribute (slot) required not defined"},
    {"MissingKind", "", kOneTarget, "slot_transfered"},
};

INSTANTIATE_TEST_SUITE_P(BrokenNodes, SignalDispatcherRefuses, ::testing::ValuesIn(kBroken),
                         [](const auto& row) { return row.param.mLabel; });

// SendInt carries one int but the kind's slot takes two, so the list "($1, 2)" supplies the
// missing index. Sending 5 thus calls the slot with (5, 2) and reaches the third child, "R2".
TEST_F(SignalDispatcherTest, TheKindEndsAtTheArgumentListAndTheSourceGoesThroughAnAdapter)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="S"/><recorder title="R"/><recorder title="R2"/>
        <signal_dispatcher title="D" slot_transfered="TransfertIntToChildren($1, 2)"
                           signal="SendInt" src="S">
          <target title="R" slot="Int"/><target/><target title="R2" slot="Int"/>
        </signal_dispatcher>)x"))
        << Error();
    EXPECT_EQ(D().GetSlotKind(), "TransfertIntToChildren");
    ActionAs<Recorder>("S")->mSendInt(5);
    EXPECT_TRUE(Recorded("R").Take().empty());
    EXPECT_EQ(Recorded("R2").Take(), Strings{"5"});

    // The placeholder takes no number.
    DeclarativeUI::RegistryEntry entry;
    // Child indices count the empty target while signal names do not: "R2" is child 2 but its
    // signal is "__2", right after "__1" for "R". Code that maps an index to a signal name must
    // allow for this gap.
    EXPECT_TRUE(D().GetSignal("__1", entry));
    EXPECT_TRUE(D().GetSignal("__2", entry));
    EXPECT_FALSE(D().GetSignal("__3", entry));
    std::vector<std::pair<std::string, std::string>> connected;
    for (const auto& [key, connection] : D().GetConnections())
    {
        connected.emplace_back(key.signalName,
                               dynamic_cast<const Recorder*>(key.slotOwner)->GetListenerName());
    }
    EXPECT_EQ(connected,
              (std::vector<std::pair<std::string, std::string>>{{"__1", "R"}, {"__2", "R2"}}));
}

// With three children the valid indices are 0 to 2. Index 1 is the empty target, a legal position
// that swallows the call without logging, whereas 3 and -1 are errors and reach nobody.
TEST_F(SignalDispatcherTest, ForwardingChecksTheIndex)
{
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="TransfertIntToChildren")x",
                                R"x(<target title="R" slot="Int"/><target/>
                                   <target title="R2" slot="Int"/>)x"))
        << Error();
    Call<void(int, int)>("TransfertIntToChildren", 5, 2);
    EXPECT_EQ(Recorded("R2").Take(), Strings{"5"});
    Call<void(int, int)>("TransfertIntToChildren", 5, 1);
    EXPECT_EQ(mLog.Count("SignalDispatcher"), 0U);
    for (const int index : {3, -1})
    {
        Call<void(int, int)>("TransfertIntToChildren", 5, index);
        EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                                  "The SignalDispatcher D doesnt have children index " +
                                      std::to_string(index)))
            << mLog.Dump();
    }
    EXPECT_TRUE(Recorded("R").Take().empty());
    EXPECT_TRUE(Recorded("R2").Take().empty());
}

TEST_F(SignalDispatcherTest, AndSendsItsOutputWhenItChanges)
{
    for (const bool always : {false, true})
    {
        ASSERT_TRUE(
            BuildDispatcher(std::string(R"x(slot_transfered="And" nb-generated-slots="2")x") +
                                (always ? R"x( always-evaluate-and-signal="true")x" : ""),
                            kOneTarget))
            << Error();
        // Two inputs followed by the last output. INT32_MIN is neither 0 nor 1, so the first
        // evaluation counts as a change whatever its result.
        EXPECT_EQ(D().GetCombineInputs(), (std::vector<int32_t>{0, 0, INT32_MIN}));
        Call<void(int)>("And_0", 1);
        // Inputs are now 1 and 0, giving output 0, which is sent because it differs from the
        // initial INT32_MIN.
        EXPECT_EQ(Recorded().Take(), Strings{"0"}) << "the first input always evaluates";
        Call<void(int)>("And_1", 7);
        // A nonzero value such as 7 counts as true, and the output is still sent as 1.
        EXPECT_EQ(Recorded().Take(), Strings{"1"});
        Call<void(int)>("And_1", 7);
        // The output stays 1, so it is repeated only with always-evaluate-and-signal.
        EXPECT_EQ(Recorded().Take(), always ? Strings{"1"} : Strings{});
        Call<void(int)>("AndNot_0", 0);
        // The Not slots store the negated value: 0 is kept as 1, and 3 below is kept as 0.
        EXPECT_EQ(D().GetCombineInputs()[0], 1);
        Call<void(int)>("AndNot_0", 3);
        EXPECT_EQ(D().GetCombineInputs()[0], 0);
        // Only the last entry is compared, because in the always mode the earlier AndNot_0 call
        // has sent a "1" before this "0".
        EXPECT_EQ(Recorded().Take().back(), "0");
    }
}

// The void kinds have no value to pass on, so just the change to 1 is signalled. A change back to
// 0 updates the state silently.
TEST_F(SignalDispatcherTest, OrVoidSignalsOnlyWhenTheOutputTurnsOn)
{
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="OrVoid" nb-generated-slots="2")x",
                                R"x(<target title="R" slot="Int(1)"/>)x"))
        << Error();
    Call<void(int)>("Or_0", 0);
    EXPECT_TRUE(Recorded().Take().empty());
    Call<void(int)>("Or_0", 1);
    Call<void(int)>("Or_1", 1);
    // One entry for two calls: Or_0 turned the output on, and Or_1 left it at 1.
    EXPECT_EQ(Recorded().Take(), Strings{"1"});
    Call<void(int)>("Or_0", 0);
    Call<void(int)>("Or_1", 0);
    EXPECT_TRUE(Recorded().Take().empty());
    Call<void(int)>("OrNot_1", 0);
    // OrNot_1 stores 1 for the 0 it receives, so the output goes from 0 to 1 and signals again.
    EXPECT_EQ(Recorded().Take(), Strings{"1"});

    // Off, the inputs and output still follow.
    Call<void(int)>("Enable", -3);
    Call<void(int)>("Or_1", 0);
    Call<void(int)>("OrNot_1", 0);
    // Or_1 first cleared the output and OrNot_1 set it again, so the last element is 1 although no
    // signal went out. If the state stood still while disabled, the next call after enabling would
    // be compared with a stale output.
    EXPECT_EQ(D().GetCombineInputs(), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_TRUE(Recorded().Take().empty());
}

// The incoming index selects an entry: 0 gives 3 and 2 gives 5, while 1 meets "_" and is dropped
// without a log. Indices outside the list are dropped too, but with an error.
TEST_F(SignalDispatcherTest, ReindexMapsTheIndexThroughTheArguments)
{
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="ReindexVoid" arguments="3,_,5")x", kOneTarget))
        << Error();
    EXPECT_EQ(D().GetArguments(), (Strings{"3", "_", "5"}));
    Call<void(int)>("ReindexVoid", 0);
    Call<void(int)>("ReindexVoid", 1);
    Call<void(int)>("ReindexVoid", 2);
    EXPECT_EQ(Recorded().Take(), (Strings{"3", "5"}));
    EXPECT_EQ(mLog.Count("SignalDispatcher"), 0U);
    Call<void(int)>("ReindexVoid", 3);
    Call<void(int)>("ReindexVoid", -1);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "Index 3 out of range for SignalDispatcher D in Reindex mode."));
    // The index is converted to an unsigned 64-bit number before the check, so -1 turns into 2^64
    // - 1. One upper bound then covers negative indices as well, and the message shows the
    // converted number.
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "Index 18446744073709551615 out of range for SignalDispatcher D "
                              "in Reindex mode."));

    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="ReindexInt1" arguments="3")x",
                                R"x(<target title="R" slot="Int($2)"/>)x"))
        << Error();
    // The first argument is the index here. The list has one entry, so 1 is already past its end,
    // and the 9 is not forwarded.
    Call<void(int, int)>("ReindexInt1", 1, 9);
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "Index 1 out of range for SignalDispatcher D in Reindex_IdxFirst "
                              "mode."));
}

// The empty piece before a leading comma is left out, so "1" sits at index 0. This differs from a
// trailing comma, which the table of refused nodes shows to be an error.
TEST_F(SignalDispatcherTest, ALeadingCommaOfTheArgumentsIsSkipped)
{
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="ReindexVoid" arguments=",1,_")x", kOneTarget))
        << Error();
    EXPECT_EQ(D().GetArguments(), (Strings{"1", "_"}));
}

// A count of n creates the slots with suffixes 0 to n - 1, so 3 ends at Void_AddIdx_2.
TEST_F(SignalDispatcherTest, IndexAppendingSlotsFollowTheCount)
{
    ASSERT_TRUE(
        BuildDispatcher(R"x(slot_transfered="Void_AddIdx" nb-generated-slots="3")x", kOneTarget))
        << Error();
    EXPECT_TRUE(D().HasSlot("Void_AddIdx_0"));
    EXPECT_TRUE(D().HasSlot("Void_AddIdx_2"));
    EXPECT_FALSE(D().HasSlot("Void_AddIdx_3"));
    Call<void()>("Void_AddIdx_2");
    EXPECT_EQ(Recorded().Take(), Strings{"2"});

    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="Void_AddIdx")x", kOneTarget)) << Error();
    // Unlike And, this kind accepts a missing count; it then builds with no generated slots at
    // all.
    EXPECT_FALSE(D().HasSlot("Void_AddIdx_0"));

    // Without a target a generated slot reaches nothing.
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="String_AddIdx" nb-generated-slots="1")x", ""))
        << Error();
    Call<void(StringRef)>("String_AddIdx_0", std::string("x"));
    EXPECT_TRUE(Recorded().Take().empty());
}

TEST_F(SignalDispatcherTest, ReemitSendsTheStoredValueOnceEnabledAgain)
{
    ASSERT_TRUE(BuildDispatcher(R"x(slot_transfered="SignalAllInt")x", kTwoTargets)) << Error();
    // Nothing has been stored yet, so Reemit stays silent instead of sending a default 0.
    Call<void()>("Reemit");
    EXPECT_TRUE(Recorded("R").Take().empty());
    Call<void(int)>("SignalAllInt", 7);
    EXPECT_EQ(Recorded("R").Take(), Strings{"7"});
    EXPECT_EQ(Recorded("R2").Take(), Strings{"7"});
    Call<void(int)>("Enable", 0);
    EXPECT_FALSE(D().IsEnabled());
    // While disabled the value is still stored, replacing the 7, but not sent. That is why Reemit
    // delivers 3 once the dispatcher is on again.
    Call<void(int)>("SignalAllInt", 3);
    Call<void(int)>("Enable", 1);
    EXPECT_TRUE(Recorded("R").Take().empty()) << "switching on sends nothing by itself";
    Call<void()>("Reemit");
    EXPECT_EQ(Recorded("R").Take(), Strings{"3"});
    EXPECT_EQ(Recorded("R2").Take(), Strings{"3"});
    Call<void(int)>("Enable", 2);
    // Any positive number enables, not just 1.
    EXPECT_TRUE(D().IsEnabled());
}

// The third argument of Build declares the constant. Its value is a double, so the attribute has
// to accept a number where the other test writes "true".
TEST_F(SignalDispatcherTest, AlwaysEvaluateMayNameANumericConstant)
{
    ASSERT_TRUE(Build("", R"x(<recorder title="R"/><signal_dispatcher title="D"
        slot_transfered="Or" nb-generated-slots="1" always-evaluate-and-signal="${ALWAYS}">
        <target title="R" slot="Int"/></signal_dispatcher>)x",
                      R"x(<double name="ALWAYS" value="1"/>)x"))
        << Error();
    EXPECT_TRUE(D().IsAlwaysEvaluating());
}

TEST_F(SignalDispatcherTest, EveryFaultyTargetIsLoggedBeforeTheBuildFails)
{
    ASSERT_FALSE(BuildDispatcher(R"x(slot_transfered="SignalAllInt")x",
                                 R"x(<target title="R" slot="Nothing"/>
                                    <target title="R2" slot="Missing"/>)x"));
    EXPECT_TRUE(Failed("SignalDispatcher D: failed to connect to children slots.")) << Error();
    // Two log entries prove that connecting goes on after the first bad target, so a single run
    // names all the faulty ones before the build is refused.
    EXPECT_EQ(mLog.Count("SignalDispatcher D: Can't connect "), 2U) << mLog.Dump();
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "SignalDispatcher D: Can't connect SignalAllInt to slot Missing of "
                              "component R2"));
}

TEST_F(SignalDispatcherTest, OwnersFillTheTargetsInCode)
{
    Recorder first("A");
    auto second = std::make_unique<Recorder>("B");
    SignalDispatcher dispatcher("M_internal_dispatcher", "SignalAllString", 0, {});
    // The entry holds a plain pointer and does not own the recorder. RegisterSlots makes the
    // connections, so the targets have to be in place before it runs.
    dispatcher.mTargets.push_back({&first, "A", "Text", {}});
    dispatcher.mTargets.push_back({second.get(), "B", "Text", {}});
    dispatcher.RegisterSlots();
    // A marker put in by hand; finding it ahead of "x" shows that the broadcast is appended to the
    // record.
    first.mSeen.push_back("first");
    // Called directly, SignalAll only broadcasts. The slot named SignalAllString also stores its
    // value for Reemit, as the kinds table shows.
    dispatcher.SignalAll(std::string("x"));
    EXPECT_EQ(first.Take(), (Strings{"first", "x"}));
    EXPECT_EQ(second->Take(), Strings{"x"});

    DeclarativeUI::RegistryEntry reemit;
    ASSERT_TRUE(dispatcher.GetSlot("Reemit", reemit));
    boost::any_cast<std::function<void()>>(reemit.value)();
    EXPECT_TRUE(first.Take().empty()) << "SignalAll stores nothing";

    // A target that goes first is no longer reached.
    second.reset();
    dispatcher.SignalAll(std::string("y"));
    EXPECT_EQ(first.Take(), Strings{"y"});
}

TEST_F(SignalDispatcherTest, AFailedConnectionWithdrawsItsSignalName)
{
    Recorder target("A");
    SignalDispatcher dispatcher("M", "SignalAllDouble", 0, {});
    dispatcher.mTargets.push_back({&target, "A", "NoSuchSlot", {}});
    EXPECT_THROW(dispatcher.RegisterSlots(), CException);
    // The signal is created before the connection is tried, so a failure has to take it back;
    // otherwise "__1" could still be looked up with no slot behind it.
    EXPECT_FALSE(dispatcher.mTargets[0].HasSignal());
    DeclarativeUI::RegistryEntry entry;
    EXPECT_FALSE(dispatcher.GetSignal("__1", entry));

    // The constructor accepts the negative count and RegisterSlots rejects it, so owners working
    // in code get the same check and message as an XML node.
    SignalDispatcher negative("N", "And", -2, {});
    negative.mTargets.push_back({&target, "A", "Int", {}});
    try
    {
        negative.RegisterSlots();
        ADD_FAILURE() << "a negative count is refused";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("SignalDispatcher N: bad 'nb-generated-slots' -2"),
                  std::string::npos);
    }
}

// The targets here are label components and not actions, which shows that a title is looked up
// among both. The text travels from the source signal through the dispatcher to the SetText slot
// of each label.
TEST_F(SignalDispatcherTest, LabelsShowBroadcastTexts)
{
    ASSERT_TRUE(Build(R"x(<label title="L1" x="0" y="0" w="100" h="30"/>
                         <label title="L2" x="0" y="40" w="100" h="30"/>)x",
                      R"x(<recorder title="S"/><signal_dispatcher title="D"
                           slot_transfered="SignalAllString" signal="SendText" src="S">
                           <target title="L1" slot="SetText"/><target title="L2" slot="SetText"/>
                         </signal_dispatcher>)x"))
        << Error();
    ActionAs<Recorder>("S")->mSendText(std::string("hello"));
    EXPECT_EQ(LabelText("L1"), "hello");
    EXPECT_EQ(LabelText("L2"), "hello");
}
} // namespace
} // namespace Kestavo::UiActionsTest
