/*
 * Takes SignalConnector through the life of a connection: reading the slot text, looking up signal
 * and slot, refusing or connecting, recording in the emitter's table, and ending one connection or
 * all those of an owner. The fixture supplies an emitter, a receiver with recording slots and a
 * log capture. Its helpers make a new connector per call, so what lasts between calls is held by
 * the components. Refusals are checked by their log text and by a table that stays as it was. The
 * final test sends random slot texts through the same rules.
 */
#include "SignalTestObjects.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using Testing::Recorder;
using Testing::TestComponent;
using TestSupport::LogCapture;

/** An emitter with one signal of each kind used here, and a receiver with recording slots. */
class SignalConnectorTest : public ::testing::Test
{
protected:
    // Signals are registered by address. They are declared before mEmitter, so they exist before
    // it and are destroyed after it.
    SignalConnectorTest()
    {
        mEmitter.RegisterSignal("A", &mIntSignal);
        mEmitter.RegisterSignal("Text", &mStringSignal);
        mEmitter.RegisterSignal("Pair", &mStringIntIntSignal);
        mReceiver.RegisterSlot<void(int)>("SetValue", Recorder<void(int)>::Make(mCalls));
        mReceiver.RegisterSlot<void(const std::string&)>(
            "SetText", Recorder<void(const std::string&)>::Make(mCalls));
        mReceiver.RegisterSlot<void()>("Reset", Recorder<void()>::Make(mCalls));
    }

    bool Connect(const std::string& signal, const std::string& slot)
    {
        return SignalConnector(&mEmitter, &mReceiver).ConnectByName(signal, slot);
    }

    bool Disconnect(const std::string& signal, const std::string& slot)
    {
        return SignalConnector(&mEmitter, &mReceiver).Disconnect(signal, slot);
    }

    /** The only log line, which must be there. */
    std::string OnlyReport() const
    {
        const auto lines = mCapture.Lines();
        // EXPECT doesn't stop the function, hence the guard below: back() on an empty list would
        // be undefined.
        EXPECT_EQ(lines.size(), 1u) << mCapture.Dump();
        return lines.empty() ? std::string() : lines.back().mText;
    }

    // Declared first, so it is built before the signals and components and destroyed after them.
    LogCapture mCapture;
    boost::signals2::signal<void(int)> mIntSignal;
    boost::signals2::signal<void(const std::string&)> mStringSignal;
    boost::signals2::signal<void(const std::string&, int, int)> mStringIntIntSignal;
    TestComponent mEmitter;
    TestComponent mReceiver;
    std::vector<std::string> mCalls;
};

TEST_F(SignalConnectorTest, PlainSlotNameConnectsEqualKindsDirectly)
{
    // A slot text without parentheses passes the signal's arguments on unchanged, which needs
    // equal kinds on both sides.
    ASSERT_TRUE(Connect("Text", "SetText"));
    mStringSignal("hello");
    EXPECT_EQ(mCalls, std::vector<std::string>{"'hello'"});
    ASSERT_EQ(mEmitter.GetConnections().size(), 1u);
    // A connection is identified by both owners and both names; the argument list is not part of
    // the key.
    const ConnectionKey& key = mEmitter.GetConnections().begin()->first;
    EXPECT_EQ(key.signalOwner, &mEmitter);
    EXPECT_EQ(key.signalName, "Text");
    EXPECT_EQ(key.slotOwner, &mReceiver);
    EXPECT_EQ(key.slotName, "SetText");
    EXPECT_TRUE(mCapture.Lines().empty()) << mCapture.Dump();
}

TEST_F(SignalConnectorTest, PlainSlotOfAnotherKindIsRefused)
{
    EXPECT_FALSE(Connect("A", "SetText"));
    const std::string report = OnlyReport();
    EXPECT_NE(report.find(" [CheckConnection] The signal type e_void_int is not compatible with "
                          "the slot type e_void_string"),
              std::string::npos)
        << report;
    // rfind with position 0 can match only at the start, so this checks that the report begins
    // with the source file name.
    EXPECT_EQ(report.rfind("SignalConnector.cpp:", 0), 0u);
    EXPECT_TRUE(mEmitter.GetConnections().empty());
    mIntSignal(1);
    EXPECT_TRUE(mCalls.empty());
}

struct SlotTextCase
{
    std::string slotText;
    /** The connect's one "description" report; the disconnect's is "The slot <name> ...". */
    std::string connectReport;
    // Differs from slotText where a list is cut off: "SetValue ($1)" is looked up as "SetValue ",
    // with the blank kept.
    std::string disconnectSlotName;
};

// A text ending in ')' needs a '(' before it, and the name is what stands before that '('. Without
// a final ')' the whole text is the name, so "SetValue(" is looked up as it stands. Names are
// neither trimmed nor matched without regard to case.
const SlotTextCase kBadSlotTexts[] = {
    {"SetValue)", " Bad slot name 'SetValue)' : Missing parenthesis.", "SetValue)"},
    {")", " Bad slot name ')' : Missing parenthesis.", ")"},
    {"SetValue ($1)", "The slot SetValue  does not exist in this component", "SetValue "},
    {"SetValue(", "The slot SetValue( does not exist in this component", "SetValue("},
    {"setvalue", "The slot setvalue does not exist in this component", "setvalue"},
    {"", "The slot  does not exist in this component", ""},
};

void PrintTo(const SlotTextCase& row, std::ostream* stream)
{
    *stream << '[' << row.slotText << ']';
}

// The fixture brings the components and WithParamInterface the table row; TestWithParam would
// bring in a second ::testing::Test base.
class BadSlotTextTest : public SignalConnectorTest,
                        public ::testing::WithParamInterface<SlotTextCase>
{
};

TEST_P(BadSlotTextTest, ConnectAndDisconnectReportOnce)
{
    const SlotTextCase& row = GetParam();
    EXPECT_FALSE(Connect("A", row.slotText));
    EXPECT_EQ(Testing::CountDescriptionErrors(mCapture), 1u) << mCapture.Dump();
    EXPECT_TRUE(mCapture.Contains("description", LogLevel::Error, row.connectReport))
        << mCapture.Dump();
    EXPECT_TRUE(mEmitter.GetConnections().empty());

    mCapture.Clear();
    // Disconnect has no report of its own for a missing parenthesis. It looks up "SetValue)" as a
    // name and reports that no such slot exists.
    EXPECT_FALSE(Disconnect("A", row.slotText));
    EXPECT_TRUE(mCapture.Contains("description", LogLevel::Error,
                                  "The slot " + row.disconnectSlotName +
                                      " does not exist in this component"))
        << mCapture.Dump();
    EXPECT_EQ(Testing::CountDescriptionErrors(mCapture), 1u) << mCapture.Dump();
}

INSTANTIATE_TEST_SUITE_P(Texts, BadSlotTextTest, ::testing::ValuesIn(kBadSlotTexts));

TEST_F(SignalConnectorTest, BadSlotNameCarriesNoPosition)
{
    EXPECT_FALSE(Connect("A", "SetValue)"));
    // Compared in full, unlike the CheckConnection report, which starts with a file name.
    EXPECT_EQ(OnlyReport(), " Bad slot name 'SetValue)' : Missing parenthesis.");
    // The receiver was never asked: the text is refused before any lookup.
    EXPECT_TRUE(mReceiver.mSlotHookNames.empty());
}

TEST_F(SignalConnectorTest, EmptySlotTextAsksTheHookWithTheEmptyName)
{
    EXPECT_FALSE(Connect("A", ""));
    // An empty text is a name like any other here: the receiver is asked for "" and the lookup
    // fails.
    EXPECT_EQ(mReceiver.mSlotHookNames, std::vector<std::string>{""});
}

TEST_F(SignalConnectorTest, UnknownSignalIsReportedAloneAndTheSlotIsNotLookedUp)
{
    for (const std::string slotText : {"Nowhere", "Nowhere($1)", "SetValue"})
    {
        mCapture.Clear();
        mReceiver.mSlotHookNames.clear();
        EXPECT_FALSE(Connect("Missing", slotText));
        EXPECT_FALSE(Disconnect("Missing", slotText));
        // Connect and Disconnect each log both lines, which makes two of each and four in total.
        EXPECT_EQ(mCapture.Count("The signal Missing does not exist in this component"), 2u);
        EXPECT_EQ(mCapture.Count("this signal has not been created: Missing"), 2u);
        EXPECT_EQ(mCapture.Lines().size(), 4u) << mCapture.Dump();
        // The signal is looked up first, so a slot that is missing as well adds no report.
        EXPECT_TRUE(mReceiver.mSlotHookNames.empty());
    }
}

TEST_F(SignalConnectorTest, EmptyListReachesASlotOfNoParameter)
{
    // With an empty list the signal's int is dropped, and each call of the parameterless slot is
    // recorded as an empty string.
    ASSERT_TRUE(Connect("A", "Reset()"));
    mIntSignal(4);
    mIntSignal(5);
    EXPECT_EQ(mCalls, (std::vector<std::string>{"", ""}));
}

TEST_F(SignalConnectorTest, SecondConnectOfTheSameNamesIsRefusedWhateverTheList)
{
    ASSERT_TRUE(Connect("A", "SetValue(7)"));
    // Neither another list nor the plain name makes a different connection, because the key holds
    // only owners and names.
    for (const std::string slotText : {"SetValue($1)", "SetValue(8)", "SetValue"})
    {
        mCapture.Clear();
        EXPECT_FALSE(Connect("A", slotText));
        EXPECT_EQ(OnlyReport(), "[SignalConnector::Connect] connection already exists A");
        EXPECT_TRUE(mCapture.Contains("internal", LogLevel::Error, "already exists"));
    }
    mIntSignal(1);
    // The refused attempts leave the first connection working, with its constant 7.
    EXPECT_EQ(mCalls, std::vector<std::string>{"7"});
    EXPECT_EQ(mEmitter.GetConnections().size(), 1u);
}

TEST_F(SignalConnectorTest, DisconnectFindsTheConnectionByTheSlotNameOnly)
{
    ASSERT_TRUE(Connect("A", "SetValue($1)"));
    // The list in the text is ignored: "SetValue(2)" ends the connection that was made with
    // "SetValue($1)".
    EXPECT_TRUE(Disconnect("A", "SetValue(2)"));
    mIntSignal(3);
    EXPECT_TRUE(mCalls.empty());
    EXPECT_TRUE(mEmitter.GetConnections().empty());

    // Signal and slot still exist, so this fails only for lack of a record, which goes to the
    // "internal" category.
    EXPECT_FALSE(Disconnect("A", "SetValue(2)"));
    EXPECT_EQ(OnlyReport(), "[SignalConnector::Disconnect] connection does not exist A");
    EXPECT_TRUE(
        mCapture.Contains("internal", LogLevel::Error, "[SignalConnector::Disconnect] connection"));

    // Once removed, the pair connects again.
    EXPECT_TRUE(Connect("A", "SetValue"));
    mIntSignal(9);
    EXPECT_EQ(mCalls, std::vector<std::string>{"9"});
}

TEST_F(SignalConnectorTest, ConnectionEndedElsewhereCountsAsFree)
{
    ASSERT_TRUE(Connect("A", "SetValue"));
    // Ends the Boost connection behind the connector's back. The record stays in the table, but it
    // no longer counts as a duplicate.
    mEmitter.GetConnections().begin()->second.disconnect();
    EXPECT_TRUE(Connect("A", "SetValue(5)"));
    mIntSignal(1);
    EXPECT_EQ(mCalls, std::vector<std::string>{"5"});

    mEmitter.GetConnections().begin()->second.disconnect();
    // Disconnect succeeds on a record that has already ended, and removes it.
    EXPECT_TRUE(Disconnect("A", "SetValue"));
    EXPECT_TRUE(mEmitter.GetConnections().empty());
    EXPECT_TRUE(mCapture.Lines().empty()) << mCapture.Dump();
}

TEST_F(SignalConnectorTest, ReceiversRunInConnectionOrder)
{
    TestComponent second;
    second.RegisterSlot<void(int)>("SetValue", [this](int value)
                                   { mCalls.push_back("second " + std::to_string(value)); });
    ASSERT_TRUE(Connect("A", "SetValue(1)"));
    ASSERT_TRUE(SignalConnector(&mEmitter, &second).ConnectByName("A", "SetValue($1)"));
    ASSERT_TRUE(Connect("Pair", "SetValue($3)"));
    mIntSignal(4);
    mStringIntIntSignal("x", 5, 6);
    // mIntSignal(4) runs its two slots in the order they were connected, with constant 1 and then
    // argument 4. The other signal then passes its third argument, 6.
    EXPECT_EQ(mCalls, (std::vector<std::string>{"1", "second 4", "6"}));
    EXPECT_EQ(mEmitter.GetConnections().size(), 3u);
}

TEST_F(SignalConnectorTest, SlotFunctionWithoutTargetIsRefusedOnBothPaths)
{
    // Calling an empty std::function throws std::bad_function_call, so the connector has to refuse
    // it when connecting and not leave it to the first firing.
    mReceiver.RegisterSlot<void(int)>("Empty", std::function<void(int)>());
    for (const std::string slotText : {"Empty", "Empty($1)"})
    {
        mCapture.Clear();
        EXPECT_FALSE(Connect("A", slotText));
        EXPECT_EQ(OnlyReport(),
                  "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
        EXPECT_TRUE(mCapture.Contains("internal", LogLevel::Error, "any_cast"));
        EXPECT_TRUE(mEmitter.GetConnections().empty());
    }
    EXPECT_NO_THROW(mIntSignal(1));
}

TEST_F(SignalConnectorTest, NullSignalIsRefusedOnBothPaths)
{
    // The signature is written out because nullptr gives nothing to deduce it from.
    mEmitter.RegisterSignal<void(int)>("Null", nullptr);
    // The three texts cover the direct connection, an adapter with a reference and an adapter with
    // an empty list.
    for (const std::string slotText : {"SetValue", "SetValue($1)", "Reset()"})
    {
        mCapture.Clear();
        EXPECT_FALSE(Connect("Null", slotText));
        EXPECT_EQ(OnlyReport(),
                  "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
        EXPECT_TRUE(mEmitter.GetConnections().empty());
    }
}

TEST_F(SignalConnectorTest, KindWithoutSignatureIsRefusedByEveryDispatch)
{
    // The entries are fetched by hand so that CallWithSignature can be called directly with kinds
    // that the fixture never registers.
    RegistryEntry signalEntry;
    RegistryEntry slotEntry;
    ASSERT_TRUE(mEmitter.GetSignal("A", signalEntry));
    ASSERT_TRUE(mReceiver.GetSlot("SetValue", slotEntry));
    RegistryEntry bytes = signalEntry;
    bytes.kind = e_void_bytes;
    RegistryEntry beyond = slotEntry;
    // A value below the kinds that index from 0, to check that dispatch also refuses numbers
    // outside the range.
    beyond.kind = static_cast<SignatureKind>(-1);

    // Covers the overload without a list, the one with a list, and a bad kind on the slot side;
    // each logs one error.
    EXPECT_FALSE(SignalConnector::CallWithSignature(&mEmitter, &mReceiver, bytes, slotEntry));
    EXPECT_FALSE(SignalConnector::CallWithSignature(&mEmitter, &mReceiver, bytes, slotEntry, "$1"));
    EXPECT_FALSE(
        SignalConnector::CallWithSignature(&mEmitter, &mReceiver, signalEntry, beyond, "$1"));
    EXPECT_EQ(mCapture.Count("[CallWithSignature] This signal type does not exist"), 3u)
        << mCapture.Dump();
    EXPECT_EQ(Testing::CountDescriptionErrors(mCapture), 3u);
    EXPECT_TRUE(mEmitter.GetConnections().empty());
}

// A receiver that goes before its emitter: its slot captured `this`, so a call would touch freed
// memory (the sanitizer build reports it). Its connections end with it.
TEST_F(SignalConnectorTest, ReceiverDestroyedFirstIsNeverCalled)
{
    struct Receiver : TestComponent
    {
        explicit Receiver(std::vector<std::string>& calls)
            : mLog(calls)
        {
            RegisterSlot<void(int)>("SetValue", [this](int value)
                                    { mLog.push_back("dead " + std::to_string(value)); });
        }

        // Refers to the fixture's call list, which outlives the receiver, so a late call could
        // still be recorded.
        std::vector<std::string>& mLog;
    };

    auto receiver = std::make_unique<Receiver>(mCalls);
    // Taken while the receiver is alive. After the reset it serves only as a value to compare with
    // the owners in the table.
    const Slots* address = receiver.get();
    ASSERT_TRUE(SignalConnector(&mEmitter, receiver.get()).ConnectByName("A", "SetValue"));
    ASSERT_TRUE(SignalConnector(&mEmitter, receiver.get()).ConnectByName("Pair", "SetValue($2)"));
    // The fixture's receiver joins the same signal under the same slot name, to show that the
    // other receiver's end leaves it connected.
    ASSERT_TRUE(Connect("A", "SetValue"));
    receiver.reset();

    mIntSignal(1);
    mStringIntIntSignal("x", 2, 3);
    EXPECT_EQ(mCalls, std::vector<std::string>{"1"});
    for (const auto& [key, connection] : mEmitter.GetConnections())
    {
        // Destroying a receiver ends its connections but leaves their records, so the table still
        // lists all three here.
        EXPECT_EQ(connection.connected(), key.slotOwner == &mReceiver) << key.signalName;
    }
    // The ended records go with a bulk disconnect of their owner, without touching it.
    EXPECT_EQ(SignalConnector::DisconnectSlotOwners(mEmitter, {address}), 2u);
    EXPECT_EQ(mEmitter.GetConnections().size(), 1u);
    EXPECT_TRUE(mCapture.Lines().empty()) << mCapture.Dump();
}

TEST_F(SignalConnectorTest, BulkDisconnectEndsOnlyTheGivenOwners)
{
    TestComponent other;
    other.RegisterSlot<void(int)>("SetValue", [this](int) { mCalls.push_back("other"); });
    ASSERT_TRUE(Connect("A", "SetValue"));
    ASSERT_TRUE(Connect("Text", "SetText"));
    ASSERT_TRUE(SignalConnector(&mEmitter, &other).ConnectByName("A", "SetValue"));

    // Counts the two records of mReceiver, on "A" and "Text". The other receiver stays connected
    // although it shares the signal and the slot name.
    EXPECT_EQ(SignalConnector::DisconnectSlotOwners(mEmitter, {&mReceiver}), 2u);
    mIntSignal(1);
    mStringSignal("t");
    EXPECT_EQ(mCalls, std::vector<std::string>{"other"});
    ASSERT_EQ(mEmitter.GetConnections().size(), 1u);
    EXPECT_EQ(mEmitter.GetConnections().begin()->first.slotOwner, &other);
    // An empty set of owners ends nothing.
    EXPECT_EQ(SignalConnector::DisconnectSlotOwners(mEmitter, {}), 0u);
}

TEST_F(SignalConnectorTest, EmitFiresOnlySignalsThatExist)
{
    std::unique_ptr<boost::signals2::signal<void(int)>> onDemand;
    boost::signals2::signal<void(int)>* never = nullptr;
    // Emit accepts an owning pointer as well as a raw one, and firing through a null pointer of
    // either sort does nothing.
    Signals::Emit(onDemand, 1);
    Signals::Emit(never, 2);
    onDemand = std::make_unique<boost::signals2::signal<void(int)>>();
    // Registered only after creation, since a null signal would be refused when connecting.
    mEmitter.RegisterSignal("Late", onDemand.get());
    ASSERT_TRUE(Connect("Late", "SetValue"));
    Signals::Emit(onDemand, 3);
    // mIntSignal exists but has no slot connected, so the 4 is recorded nowhere.
    Signals::Emit(&mIntSignal, 4);
    EXPECT_EQ(mCalls, std::vector<std::string>{"3"});
}

// GUI XML is user-editable: any slot text either connects, or is refused with exactly one
// "description" error, nothing thrown and the connection table as it was.
TEST(SignalConnectorFuzzTest, AnySlotTextConnectsOrReportsOnce)
{
    LogCapture capture;
    boost::signals2::signal<void(const std::string&, int, int)> signal;
    boost::signals2::signal<void(int, float)> floatSignal;
    TestComponent emitter;
    emitter.RegisterSignal("S", &signal);
    emitter.RegisterSignal("F", &floatSignal);
    TestComponent receiver;
    int calls = 0;
    receiver.RegisterSlot<void(const std::string&, int, int)>("a", [&](const std::string&, int, int)
                                                              { ++calls; });
    receiver.RegisterSlot<void(int, float)>("b", [&](int, float) { ++calls; });
    receiver.RegisterSlot<void(double)>("c", [&](double) { ++calls; });
    receiver.RegisterSlot<void()>("d", [&] { ++calls; });

    // Fragments that make well-formed lists likely, and single characters that break them.
    const std::vector<std::string> fragments = {
        "$1", "$2", "$3", "'x'", "`y, z`", "''", "5", "0.5", "-3", "1e3", "$0", "$",
        "'",  "`",  "(",  ")",   ",",      " ",  "a", "9",   ".",  "e",   "-",  "x"};
    const std::vector<std::string> separators = {",", ", ", " , ", " ", ",,", ""};
    // The last three names belong to no slot, so part of the rounds must fail at the lookup.
    const std::vector<std::string> names = {"a", "b", "c", "d", "", "a ", "zz"};
    // The fixed seed and plain remainders give the same texts on every platform; the standard
    // fixes the output of mt19937 but not that of its distributions.
    std::mt19937 random(28);
    std::size_t connected = 0;
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = names[random() % names.size()];
        // Each parenthesis is left out in about a quarter of the rounds, independently of the
        // other, so unbalanced texts occur as well as plain names.
        if (random() % 4 != 0)
        {
            text += '(';
        }
        // Zero to four fragments, so empty lists and lists longer than any slot's three parameters
        // both turn up.
        const std::size_t length = random() % 5;
        for (std::size_t i = 0; i < length; ++i)
        {
            if (i > 0)
            {
                text += separators[random() % separators.size()];
            }
            text += fragments[random() % fragments.size()];
        }
        if (random() % 4 != 0)
        {
            text += ')';
        }
        const std::string signalName = random() % 2 == 0 ? "S" : "F";
        SCOPED_TRACE(signalName + " -> [" + text + "]");
        capture.Clear();
        SignalConnector connector(&emitter, &receiver);
        // Declared outside the macro, which wraps its statement in a block of its own.
        bool result = false;
        ASSERT_NO_THROW(result = connector.ConnectByName(signalName, text));
        if (result)
        {
            ++connected;
            ASSERT_EQ(emitter.GetConnections().size(), 1u);
            EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
            // Both signals fire although at most one is connected; this runs the adapter that was
            // just made.
            signal("x", 1, 2);
            floatSignal(1, 0.5f);
            // The text that connected must also disconnect, whatever list it carries.
            EXPECT_TRUE(connector.Disconnect(signalName, text));
        }
        else
        {
            EXPECT_EQ(Testing::CountDescriptionErrors(capture), 1u) << capture.Dump();
        }
        // Fatal on purpose: a record left behind could make later rounds fail as duplicates and
        // hide the first cause.
        ASSERT_TRUE(emitter.GetConnections().empty());
        capture.Clear();
        // Nothing is connected by now, whichever branch ran, so this has to fail and log
        // something.
        EXPECT_FALSE(connector.Disconnect(signalName, text));
        EXPECT_FALSE(capture.Lines().empty());
    }
    // The generator must reach both outcomes to mean anything.
    EXPECT_GT(connected, 50u);
    // Shows that connected slots were really called, not just recorded in the table.
    EXPECT_GT(calls, 0);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
