/*
 * Fires signals through the adapters that SignalConnector makes from slot texts such as "Slot($2,
 * 0.5)", and checks what arrives at the slot. A sweep instantiates each pair of signal and slot
 * kinds, with helpers that supply sample arguments, constant tokens and the matching values per
 * type. The remaining tests mostly use Pair, which holds one signal with its emitter and receiver
 * and connects them through a short-lived connector. Slots write their calls down as text, so an
 * expectation compares a whole list of calls in order.
 */
#include "SignalTestObjects.h"

#include <bit>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using Testing::DescribeCall;
using Testing::Recorder;
using Testing::TestComponent;
using TestSupport::LogCapture;

/** What a sweep fires with, and the constant written for a parameter, per type. */
template <typename Value> Value SampleArgument();

// The samples differ from the constants of the same type (3 against -7 here), so a signal argument
// that reached the slot in place of a constant would show.
template <> int SampleArgument<int>()
{
    return 3;
}

template <> float SampleArgument<float>()
{
    return 1.5f;
}

template <> double SampleArgument<double>()
{
    return 2.25;
}

template <> std::string SampleArgument<std::string>()
{
    return "fired";
}

// ConstantToken and ConstantValue describe the same value, once as slot text and once as C++, and
// must be changed together. The fractions used are exact in binary, so no rounding enters the
// comparison.
template <typename Value> std::string ConstantToken();

template <> std::string ConstantToken<int>()
{
    return "-7";
}

template <> std::string ConstantToken<float>()
{
    return "2.5";
}

template <> std::string ConstantToken<double>()
{
    return "0.125";
}

template <> std::string ConstantToken<std::string>()
{
    // The comma inside the quotes must not split the token. If it did, the list would hold one
    // token too many and the connect would be refused.
    return "'a, b'";
}

template <typename Value> Value ConstantValue();

template <> int ConstantValue<int>()
{
    return -7;
}

template <> float ConstantValue<float>()
{
    return 2.5f;
}

template <> double ConstantValue<double>()
{
    return 0.125;
}

template <> std::string ConstantValue<std::string>()
{
    return "a, b";
}

// Declared only, so that the specialization below can take the argument types out of a function
// signature.
template <typename Signature> struct Sweep;

template <typename... Args> struct Sweep<void(Args...)>
{
    static void Fire(boost::signals2::signal<void(Args...)>& signal)
    {
        // Stripping const and reference turns `const std::string&` into std::string, the type the
        // samples are specialized for. The temporaries live until the signal call returns, so
        // slots may take them by reference.
        signal(SampleArgument<std::remove_cvref_t<Args>>()...);
    }

    /** The argument list of constants only, and what the slot then receives. */
    static std::string ConstantList()
    {
        // The fold runs left to right and adds a separator once the list has content: for
        // void(int, float) it builds "-7, 2.5", and for void() it stays empty.
        std::string list;
        ((list += (list.empty() ? "" : ", ") + ConstantToken<std::remove_cvref_t<Args>>()), ...);
        return list;
    }

    static std::string ConstantCall()
    {
        return DescribeCall(ConstantValue<std::remove_cvref_t<Args>>()...);
    }
};

// Tests one pair in a fixed order: the empty list, then constants if that was refused, two
// firings, a disconnect and a last firing. The connection made by whichever list succeeded is the
// one that is fired.
template <int32_t SignalKind, int32_t SlotKind> void SweepPair()
{
    using SignalSignature = SignatureOf<SignalKind>;
    using SlotSignature = SignatureOf<SlotKind>;
    const std::size_t parameters = SignatureTraits<SlotSignature>::kCount;
    SCOPED_TRACE(std::string(GetSignatureKindName(static_cast<SignatureKind>(SignalKind))) +
                 " -> " + GetSignatureKindName(static_cast<SignatureKind>(SlotKind)));

    LogCapture capture;
    boost::signals2::signal<SignalSignature> signal;
    TestComponent emitter;
    TestComponent receiver;
    std::vector<std::string> calls;
    emitter.RegisterSignal("Sig", &signal);
    receiver.RegisterSlot<SlotSignature>("Slot", Recorder<SlotSignature>::Make(calls));
    SignalConnector connector(&emitter, &receiver);

    // An empty list suits only a slot of no parameter.
    const bool emptyConnected = connector.ConnectByName("Sig", "Slot( )");
    EXPECT_EQ(emptyConnected, parameters == 0);
    // A slot of no parameter is connected already and skips this block; a second connect of the
    // same names would be refused as a duplicate.
    if (!emptyConnected)
    {
        EXPECT_TRUE(capture.Contains("description", LogLevel::Error,
                                     " [ParseAdapterArgs] Bad number of arguments for slot Slot. "
                                     "Expected " +
                                         std::to_string(parameters) + ", got 0."))
            << capture.Dump();
        EXPECT_EQ(capture.Lines().size(), 1u) << capture.Dump();
        // The refusal must leave no record, or the connect below would fail as already existing.
        EXPECT_TRUE(emitter.GetConnections().empty());
        // Constants of the slot's own types always connect, and are all the slot receives.
        ASSERT_TRUE(
            connector.ConnectByName("Sig", "Slot(" + Sweep<SlotSignature>::ConstantList() + ")"))
            << capture.Dump();
    }
    Sweep<SignalSignature>::Fire(signal);
    // The second firing shows that the adapter keeps its constants and doesn't use them up in the
    // first call.
    Sweep<SignalSignature>::Fire(signal);
    const std::string expected = Sweep<SlotSignature>::ConstantCall();
    EXPECT_EQ(calls, (std::vector<std::string>{expected, expected}));
    // The plain slot name is enough to end a connection that was made with a list.
    EXPECT_TRUE(connector.Disconnect("Sig", "Slot"));
    Sweep<SignalSignature>::Fire(signal);
    EXPECT_EQ(calls.size(), 2u);
}

// Expands the slot kinds for one fixed signal kind. The test below expands the signal kinds around
// it, which gives kSignatureCount times kSignatureCount pairs.
template <int32_t SignalKind, std::size_t... SlotKinds>
void SweepSignal(std::index_sequence<SlotKinds...>)
{
    (SweepPair<SignalKind, static_cast<int32_t>(SlotKinds)>(), ...);
}

TEST(SignalAdapterTest, EveryPairTakesConstantsAndNeedsOneTokenPerParameter)
{
    [&]<std::size_t... SignalKinds>(std::index_sequence<SignalKinds...>)
    {
        (SweepSignal<static_cast<int32_t>(SignalKinds)>(
             std::make_index_sequence<kSignatureCount>{}),
         ...);
    }
    (std::make_index_sequence<kSignatureCount>{});
}

/** One emitter with one signal, one receiver with one slot, both named. */
template <typename SignalSignature, typename SlotSignature> struct Pair
{
    explicit Pair(std::function<SlotSignature> slot)
    {
        // The emitter is given the address of a member, so a Pair has to stay where it was
        // constructed.
        emitter.RegisterSignal("Sig", &signal);
        receiver.RegisterSlot<SlotSignature>("Slot", slot);
    }

    explicit Pair(std::vector<std::string>& calls)
        : Pair(Recorder<SlotSignature>::Make(calls))
    {
    }

    bool Connect(const std::string& list)
    {
        // The connector is a temporary. The connection outlives it, since the tests fire the
        // signal after this returns.
        return SignalConnector(&emitter, &receiver).ConnectByName("Sig", "Slot(" + list + ")");
    }

    boost::signals2::signal<SignalSignature> signal;
    TestComponent emitter;
    TestComponent receiver;
};

TEST(SignalAdapterTest, ArgumentsTakeTheOrderTheListGives)
{
    LogCapture capture;
    std::vector<std::string> calls;
    Pair<void(double, double), void(double, double)> swap(calls);
    // The number picks the signal argument and the place in the list picks the parameter: firing
    // (1.5, 2.5) gives the slot (2.5, 1.5).
    ASSERT_TRUE(swap.Connect("$2, $1"));
    swap.signal(1.5, 2.5);
    Pair<void(int, int, int), void(int, int, int)> reverse(calls);
    ASSERT_TRUE(reverse.Connect("$3, $2, $1"));
    reverse.signal(1, 2, 3);
    Pair<void(int), void(int, int)> twice(calls);
    // One argument may feed several parameters, and the blank after the comma is optional.
    ASSERT_TRUE(twice.Connect("$1,$1"));
    twice.signal(8);
    Pair<void(double, int), void(int)> second(calls);
    // Signal arguments that the list doesn't name are dropped, here the 0.75.
    ASSERT_TRUE(second.Connect("$2"));
    second.signal(0.75, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"2.5|1.5", "3|2|1", "8|8", "7"}));
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
}

TEST(SignalAdapterTest, NumbersNeverCrossTypes)
{
    LogCapture capture;
    std::vector<std::string> calls;
    Pair<void(double), void(int)> doubleToInt(calls);
    EXPECT_FALSE(doubleToInt.Connect("$1"));
    EXPECT_TRUE(capture.Contains("Can't connect argument $1 of signal Sig to argument 1 of slot "
                                 "Slot: not the same type"));
    // The same pair can be tried again because the refusal left no connection. The constant then
    // arrives whatever the signal fires with.
    ASSERT_TRUE(doubleToInt.Connect("4"));
    doubleToInt.signal(9.9);
    doubleToInt.signal(-1.0);
    Pair<void(int, float), void(double)> floatToDouble(calls);
    // Even float to double is refused, although that conversion loses nothing.
    EXPECT_FALSE(floatToDouble.Connect("$2"));
    EXPECT_EQ(calls, (std::vector<std::string>{"4", "4"}));
}

TEST(SignalAdapterTest, FirstRefusedTokenStopsTheReading)
{
    LogCapture capture;
    std::vector<std::string> calls;
    Pair<void(int, float), void(int, float)> pair(calls);
    // Both tokens have the wrong type, but only the first is reported.
    EXPECT_FALSE(pair.Connect("$2, $1"));
    EXPECT_EQ(capture.Lines().size(), 1u) << capture.Dump();
    EXPECT_TRUE(capture.Contains("Can't connect argument $2 of signal Sig to argument 1 of slot "
                                 "Slot: not the same type"));
    capture.Clear();
    EXPECT_FALSE(pair.Connect("$1, nope"));
    EXPECT_EQ(capture.Lines().size(), 1u) << capture.Dump();
    EXPECT_TRUE(capture.Contains("Bad value 'nope' for argument 2 of slot Slot. Expected a float."
                                 "\n(exception: invalid stof argument)"));
    capture.Clear();
    // The count is checked before any token is read, so the bad "$9" tokens themselves go
    // unreported.
    EXPECT_FALSE(pair.Connect("$9, $9, $9"));
    EXPECT_EQ(capture.Lines().size(), 1u) << capture.Dump();
    EXPECT_TRUE(capture.Contains("Bad number of arguments for slot Slot. Expected 2, got 3."));
    EXPECT_TRUE(pair.emitter.GetConnections().empty());
    pair.signal(1, 2.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(pair.Connect("$1, $2"));
}

TEST(SignalAdapterTest, FloatArrivesBitForBit)
{
    std::vector<uint32_t> bits;
    Pair<void(int, float), void(int, float)> pair(
        [&](int, float value) { bits.push_back(std::bit_cast<uint32_t>(value)); });
    ASSERT_TRUE(pair.Connect("$1, $2"));
    const float quietNanWithPayload = std::bit_cast<float>(uint32_t{0x7fc12345});
    // Compared as bits because a NaN is unequal to itself and -0.0 equals 0.0, so comparing the
    // values would miss a lost payload or sign.
    for (const float value :
         {quietNanWithPayload, -0.0f, std::numeric_limits<float>::denorm_min(), 1.0f / 3.0f})
    {
        pair.signal(0, value);
    }
    EXPECT_EQ(bits, (std::vector<uint32_t>{0x7fc12345u, 0x80000000u, 0x00000001u,
                                           std::bit_cast<uint32_t>(1.0f / 3.0f)}));
}

TEST(SignalAdapterTest, StringsArePassedByReferenceNeverCopied)
{
    std::vector<const std::string*> seen;
    std::vector<std::string> values;
    Pair<void(const std::string&), void(const std::string&, double)> argument(
        [&](const std::string& text, double value)
        {
            seen.push_back(&text);
            values.push_back(DescribeCall(text, value));
        });
    ASSERT_TRUE(argument.Connect("$1, 0.5"));
    const std::string fired = "abc";
    argument.signal(fired);
    ASSERT_EQ(seen.size(), 1u);
    // Equal addresses prove that the slot got the caller's own string and not a copy.
    EXPECT_EQ(seen[0], &fired);

    seen.clear();
    Pair<void(int), void(const std::string&)> constant(
        [&](const std::string& text)
        {
            seen.push_back(&text);
            values.push_back(DescribeCall(text));
        });
    ASSERT_TRUE(constant.Connect("`it's`"));
    constant.signal(1);
    constant.signal(2);
    ASSERT_EQ(seen.size(), 2u);
    // Both firings pass the same string object, so the constant is stored once and not built anew
    // for each call.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(values, (std::vector<std::string>{"'abc'|0.5", "'it's'", "'it's'"}));
}

TEST(SignalAdapterTest, ThrowingSlotStaysConnected)
{
    LogCapture capture;
    int calls = 0;
    Pair<void(int), void(int)> pair(
        [&](int)
        {
            ++calls;
            throw std::runtime_error("slot failed");
        });
    ASSERT_TRUE(pair.Connect("$1"));
    // The exception travels through the adapter to whoever fires the signal. The second firing
    // shows that the slot is still attached.
    EXPECT_THROW(pair.signal(1), std::runtime_error);
    EXPECT_THROW(pair.signal(2), std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(pair.emitter.GetConnections().begin()->second.connected());
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
}

TEST(SignalAdapterTest, OneSignalFeedsTwoAdaptersInConnectionOrder)
{
    std::vector<std::string> calls;
    boost::signals2::signal<void(const std::string&, int, int)> signal;
    TestComponent emitter;
    TestComponent first;
    TestComponent second;
    emitter.RegisterSignal("Sig", &signal);
    first.RegisterSlot<void(int)>("Slot", [&](int value)
                                  { calls.push_back("first " + std::to_string(value)); });
    second.RegisterSlot<void(const std::string&)>("Slot", [&](const std::string& text)
                                                  { calls.push_back("second " + text); });
    // Both connections use the same signal and slot names. They don't count as duplicates because
    // the receivers differ.
    ASSERT_TRUE(SignalConnector(&emitter, &first).ConnectByName("Sig", "Slot($3)"));
    ASSERT_TRUE(SignalConnector(&emitter, &second).ConnectByName("Sig", "Slot($1)"));
    signal("t", 1, 2);
    signal("u", 3, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second t", "first 4", "second u"}));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
