// The console's parameter commands over the socket: set, get and show_macro by parameter name in
// the main slot, Part 1 and Part 2, with slot prefixes, data parameters, the completion of names
// and values, the mapping trees of the macros, a German LC_NUMERIC and a completion racing a
// processor switch. Values are read back from the controller.

#include "ConsoleRoad.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/ParamInterface.h"
#include "ScopedLocale.h"
#include "math/FloatToString.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using Kestavo::TestSupport::ScopedLocale;

// Fixed notation with six decimals is the form in which the replies print floats, so 0.5 becomes
// "0.500000" and an expected string built here can be compared to the last digit.
std::string Real(double value)
{
    return FormatFixed(value, 6);
}

// No newline ends this reply, unlike the one of Invalid; the tests compare whole strings, so the
// difference counts.
std::string UsageError(const std::string& command, const std::string& usage)
{
    return "Error: incorrect number of arguments in command '" + command + "'.\nusage: " + usage;
}

// The newline at the end lets several refused names follow each other in one reply: "get a b"
// answers with two of these lines.
std::string Invalid(const std::string& name)
{
    return "Error: invalid parameter name: " + name + "\n";
}

/** The console started, a client connected; the message thread runs the console's commands. */
class RemoteConsoleParamsTest : public RemoteConsoleRoadTest
{
protected:
    // LetGo hands the message thread over before the client connects, since that thread has to run
    // the commands. After SetUp it runs freely, and a test takes it with Hold or Held to look at
    // the controller.
    void SetUp() override
    {
        RemoteConsoleRoadTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // console would be started on a fixture that is not complete.
        if (HasFatalFailure())
        {
            return;
        }
        StartConsole();
        LetGo();
        mClient = std::make_unique<ConsoleTestClient>(SocketPath());
        ASSERT_TRUE(mClient->Connected());
    }

    void TearDown() override
    {
        // The client goes first, before the base class takes down what the connection was made to.
        mClient.reset();
        RemoteConsoleRoadTest::TearDown();
    }

    std::string Ask(const std::string& body) { return RemoteConsoleRoadTest::Ask(*mClient, body); }

    // The lookup is made for one slot, so the same name gives another id for slot 2 than for the
    // main slot. An unknown name fails the test without stopping it, and the caller goes on with
    // kNoParam.
    static ParamId Id(const std::string& name, uint32_t slot = 0)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, slot, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    /** Runs `read` while the test holds the message thread. */
    template <class Read> auto Held(Read read)
    {
        // The result is stored before LetGo, so the caller gets a copy that stays the same when
        // the message thread runs on. `auto` drops a reference, and `read` has to return
        // something: a void result could not be stored.
        Hold();
        auto value = read();
        LetGo();
        return value;
    }

    // This is the normalized value, not the mapped one: with "set Arp 2" it reads 1.0, as 2 is the
    // last of three steps.
    float Value(ParamId id)
    {
        return Held([&] { return mController->GetParamValue(id); });
    }

    // The string is built from pointer and size, so zero bytes survive: "ab" in a parameter of
    // four bytes comes back as "ab\0\0". The id has to belong to an existing parameter, as the
    // pointer found is used directly.
    std::string Data(ParamId id)
    {
        return Held(
            [&]
            {
                const ParamValue& value = mController->FindParamOrNull(id)->GetValue();
                return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
            });
    }

    // Expected numbers are computed with the mapping of the parameter itself, so the tests need
    // not know the shape of its curve.
    MappingTools::ValueRange Range(ParamId id)
    {
        return Held([&] { return mController->GetParamDescriptor(id).mapping; });
    }

    // Slots other than the main one have no parameter names until an instrument is put in them.
    // The message thread is taken and released in here, so the call does not belong between a
    // test's own Hold and LetGo.
    void LoadSlot(uint32_t slot)
    {
        Hold();
        mController->SwitchSlotInstrument(slot, BaseController::kOwnInstrumentId);
        LetGo();
    }

    std::unique_ptr<ConsoleTestClient> mClient;
};

// The rows run in order on one console, and each starts from the values the earlier ones left. A
// number with the suffix n is normalized and has to lie between 0 and 1; without it the number is
// in the parameter's own unit and is checked against its range or its count of steps.
TEST_F(RemoteConsoleParamsTest, FloatParametersTakeMappedAndNormalizedValues)
{
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId resonance = Id("VcfRes");
    const ParamId arp = Id("Arp");
    const ParamId single = Id("ConsoleSingle");
    const float m1500 = Range(cutoff).ToNormalized(1500.0f);
    const float m12 = Range(resonance).ToNormalized(12.0f);

    struct Case
    {
        std::string mRequest;
        std::string mReply;
        ParamId mId;
        float mValue; // read back afterwards; NaN: unchanged
    };

    // NaN can serve as the mark for "unchanged" because no row expects it as a stored value. It
    // has to be tested with isnan, since NaN compares unequal even to itself.
    const float kept = std::numeric_limits<float>::quiet_NaN();
    // Text after a number is dropped, so "12abc" sets 12, and a leading blank, a plus sign and an
    // exponent are accepted. For a discrete parameter the reply repeats the number as typed while
    // the whole step is stored: Arp has 3 values, so 1 is stored as 1/2 = 0.5, and 2.9 counts as
    // step 2, stored as 1.0. With a single value only step 0 exists, and it is stored as 0.
    const std::vector<Case> cases = {
        {"set VcfCutoff 0.5n", "\"VcfCutoff\" -> 0.500000n\n", cutoff, 0.5f},
        {"set VcfCutoff 1500", "\"VcfCutoff\" -> 1500.000000 (" + Real(m1500) + "n)\n", cutoff,
         m1500},
        {"set VcfCutoff 1.5n", "Error: bad normalized value for param VcfCutoff: 1.5n\n", cutoff,
         kept},
        {"set VcfCutoff -0.1n", "Error: bad normalized value for param VcfCutoff: -0.1n\n", cutoff,
         kept},
        {"set VcfCutoff abc", "Error: incorrect value for param VcfCutoff: abc\n", cutoff, kept},
        {"set VcfCutoff inf", "Error: incorrect value for param VcfCutoff: inf\n", cutoff, kept},
        {"set VcfCutoff nan", "Error: incorrect value for param VcfCutoff: nan\n", cutoff, kept},
        {"set VcfCutoff nann", "Error: incorrect value for param VcfCutoff: nann\n", cutoff, kept},
        {"set VcfCutoff -inf",
         "Error: bad mapped value for param VcfCutoff: -inf.\n"
         "Should be between 20.000000 and 20000.000000.\n",
         cutoff, kept},
        {"set VcfCutoff 10",
         "Error: bad mapped value for param VcfCutoff: 10.\n"
         "Should be between 20.000000 and 20000.000000.\n",
         cutoff, kept},
        {"set VcfCutoff 20001",
         "Error: bad mapped value for param VcfCutoff: 20001.\n"
         "Should be between 20.000000 and 20000.000000.\n",
         cutoff, kept},
        {"set VcfRes 12abc", "\"VcfRes\" -> 12.000000 (" + Real(m12) + "n)\n", resonance, m12},
        {"set VcfRes \" +12e0\"", "\"VcfRes\" -> 12.000000 (" + Real(m12) + "n)\n", resonance, m12},
        {"set Arp 2", "\"Arp\" -> 2.000000 (1.000000n)\n", arp, 1.0f},
        {"set Arp 0", "\"Arp\" -> 0.000000 (0.000000n)\n", arp, 0.0f},
        {"set Arp 2.9", "\"Arp\" -> 2.900000 (1.000000n)\n", arp, 1.0f},
        {"set Arp 1", "\"Arp\" -> 1.000000 (0.500000n)\n", arp, 0.5f},
        {"set Arp 3", "Error: bad discrete value for param Arp: 3.\nParam has 3 values.\n", arp,
         kept},
        {"set Arp -1", "Error: bad discrete value for param Arp: -1.\nParam has 3 values.\n", arp,
         kept},
        {"set ConsoleSingle 0", "\"ConsoleSingle\" -> 0.000000 (0.000000n)\n", single, 0.0f},
        {"set ConsoleSingle 1",
         "Error: bad discrete value for param ConsoleSingle: 1.\nParam has 1 values.\n", single,
         kept},
        {"set VcfCutoff \"\"", "Error: empty argument.\n", cutoff, kept},
        {"set \"\" 1", "Error: empty argument.\n", cutoff, kept},
        {"set nosuch 1", Invalid("nosuch"), cutoff, kept},
        {"set vcfcutoff 1", Invalid("vcfcutoff"), cutoff, kept},
    };
    for (const Case& row : cases)
    {
        // The value is read anew for each row, because a refusal has to keep whatever the last
        // accepted row set. After "set VcfCutoff 1500" the refused cutoff rows are compared with
        // the value for 1500, not with the initial one.
        const float before = Value(row.mId);
        EXPECT_EQ(Ask(row.mRequest), row.mReply) << row.mRequest;
        const float after = Value(row.mId);
        if (std::isnan(row.mValue))
        {
            EXPECT_EQ(after, before) << row.mRequest << ": nothing set on a refusal";
        }
        else
        {
            // A stored value has gone through text and a mapping, so a few units in the last place
            // are allowed; the unchanged value above has to be equal exactly.
            EXPECT_FLOAT_EQ(after, row.mValue) << row.mRequest;
        }
    }
}

// Here the normalized value stands in parentheses without a space or an n, unlike in the reply of
// set. Names are answered one by one, so an unknown one gives its error line and the next is still
// printed.
TEST_F(RemoteConsoleParamsTest, GetPrintsTheMappedAndTheNormalizedValue)
{
    const ParamId cutoff = Id("VcfCutoff");
    Ask("set VcfCutoff 0.5n Arp 2");
    EXPECT_EQ(Ask("get Arp"), "Arp: 2.000000(1.000000)\n");
    EXPECT_EQ(Ask("get VcfCutoff"),
              "VcfCutoff: " + Real(Range(cutoff).FromNormalized(0.5f)) + "(0.500000)\n");
    EXPECT_EQ(Ask("get nosuch Arp"), Invalid("nosuch") + "Arp: 2.000000(1.000000)\n");
    EXPECT_EQ(Ask("get a b"), Invalid("a") + Invalid("b"));
    EXPECT_EQ(Ask("get \"\""), "Error: empty argument.\n");
}

// ConsoleData has four bytes: shorter text is filled up with zeros and longer text is refused. The
// reply of set repeats the typed text, while get prints the stored bytes, zeros included.
// ConsoleAnyData takes the length of the text, shrinking as well as growing: "a" after eight
// characters leaves one byte.
TEST_F(RemoteConsoleParamsTest, DataParametersArePaddedToTheirSizeOrTakeAnyLength)
{
    const ParamId fixed = Id("ConsoleData");
    const ParamId any = Id("ConsoleAnyData");
    EXPECT_EQ(Ask("set ConsoleData ab"), "\"ConsoleData\" -> \"ab\"\n");
    // The length is given because a string made from the literal alone would end at the first zero
    // byte and lose the padding.
    EXPECT_EQ(Data(fixed), std::string("ab\0\0", 4));
    EXPECT_EQ(Ask("get ConsoleData"), "ConsoleData: " + std::string("ab\0\0", 4) + "\n");
    EXPECT_EQ(Ask("set ConsoleData abcde"),
              "Error: data is too big for this parameter. Expected Data Size: 4\n");
    EXPECT_EQ(Data(fixed), std::string("ab\0\0", 4)) << "nothing set";
    EXPECT_EQ(Ask("set ConsoleData abcd"), "\"ConsoleData\" -> \"abcd\"\n");
    EXPECT_EQ(Data(fixed), "abcd");

    EXPECT_EQ(Ask("set ConsoleAnyData abcdefgh"), "\"ConsoleAnyData\" -> \"abcdefgh\"\n");
    EXPECT_EQ(Data(any), "abcdefgh");
    EXPECT_EQ(Ask("set ConsoleAnyData a"), "\"ConsoleAnyData\" -> \"a\"\n");
    EXPECT_EQ(Data(any), "a");
    // At 61440 bytes, both the request and the reply have to cross the socket whole. The same text
    // sent to the four-byte parameter has to be refused by its size and leave "abcd" in place.
    const std::string large(60 * 1024, 'z');
    EXPECT_EQ(Ask("set ConsoleAnyData " + large), "\"ConsoleAnyData\" -> \"" + large + "\"\n");
    EXPECT_EQ(Data(any), large);
    EXPECT_EQ(Ask("set ConsoleData " + large),
              "Error: data is too big for this parameter. Expected Data Size: 4\n");
    EXPECT_EQ(Data(fixed), "abcd");
}

TEST_F(RemoteConsoleParamsTest, SlotPrefixesAddressTheOtherSlotsFromTheMainSlotOnly)
{
    // Both slots get the instrument before the ids are looked up, since Id fails for a name its
    // slot does not have.
    LoadSlot(1);
    LoadSlot(2);
    const ParamId main = Id("VcfCutoff");
    const ParamId second = Id("VcfCutoff", 2);
    const ParamId first = Id("VcfCutoff", 1);
    Ask("set VcfCutoff 0.5n");
    // A slot is reached in two ways, by a prefix in the name or by a digit at the command. The
    // reply repeats the name as it was typed, with the prefix in the first case and without it in
    // the second.
    EXPECT_EQ(Ask("set _Slot2_VcfCutoff 0.25n"), "\"_Slot2_VcfCutoff\" -> 0.250000n\n");
    EXPECT_FLOAT_EQ(Value(second), 0.25f);
    EXPECT_FLOAT_EQ(Value(main), 0.5f);
    EXPECT_EQ(Ask("set2 VcfCutoff 0.75n"), "\"VcfCutoff\" -> 0.750000n\n");
    EXPECT_FLOAT_EQ(Value(second), 0.75f);
    EXPECT_EQ(Ask("set1 VcfCutoff 0.125n"), "\"VcfCutoff\" -> 0.125000n\n");
    EXPECT_FLOAT_EQ(Value(first), 0.125f);
    EXPECT_EQ(Ask("get2 VcfCutoff"),
              "VcfCutoff: " + Real(Range(second).FromNormalized(0.75f)) + "(0.750000)\n");
    EXPECT_EQ(Ask("get _Slot2_VcfCutoff"),
              "_Slot2_VcfCutoff: " + Real(Range(second).FromNormalized(0.75f)) + "(0.750000)\n");

    const std::string longName(10000, 'x');
    // The prefixes lack the second underscore, the number or the name, or carry a number that is
    // no slot. 4294967296 is 2 to the power of 32: cut down to 32 bits it would become 0 and could
    // reach the main slot. The value 0.9 is set nowhere else in this test, so a write that got
    // through would show in the reads at the end.
    for (const std::string& name :
         {std::string("_Slot2VcfCutoff"), std::string("_SlotX_VcfCutoff"),
          std::string("_Slot_VcfCutoff"), std::string("_Slot-1_VcfCutoff"),
          std::string("_Slot99999999999_x"), std::string("_Slot4294967296_VcfCutoff"),
          std::string("_Slot5000_VcfCutoff"), std::string("_Slot2_"), longName})
    {
        EXPECT_EQ(Ask("set \"" + name + "\" 0.9n"), Invalid(name)) << name.substr(0, 40);
    }
    // Prefixes count only for the command of the main slot. set1 and set2 have their slot already
    // and take the whole text as a name.
    EXPECT_EQ(Ask("set1 _Slot2_VcfCutoff 0.9n"), Invalid("_Slot2_VcfCutoff"));
    EXPECT_EQ(Ask("set2 _Slot1_VcfCutoff 0.9n"), Invalid("_Slot1_VcfCutoff"));
    EXPECT_FLOAT_EQ(Value(second), 0.75f);
    EXPECT_FLOAT_EQ(Value(first), 0.125f);
    EXPECT_FLOAT_EQ(Value(main), 0.5f);
}

// set takes pairs, so an odd number of arguments is answered with the usage alone, even when the
// first pair is complete. The usage repeats the command as typed, with its digit.
TEST_F(RemoteConsoleParamsTest, ArgumentCountsAndPairs)
{
    const std::string setUsage = "set param value [param value ...] :";
    EXPECT_EQ(Ask("set VcfCutoff"), UsageError("set", setUsage));
    EXPECT_EQ(Ask("set VcfCutoff 1 VcfRes"), UsageError("set", setUsage));
    EXPECT_EQ(Ask("set1 VcfCutoff"), UsageError("set1", "set1 param value [param value ...] :"));
    EXPECT_EQ(Ask("get"), UsageError("get", "get param [param ...] :"));
    EXPECT_EQ(Ask("get2"), UsageError("get2", "get2 param [param ...] :"));
    // A refused pair does not stop the next one.
    EXPECT_EQ(Ask("set a 1 VcfRes 0.5n Arp 7 Arp 1"),
              Invalid("a") + "\"VcfRes\" -> 0.500000n\n" +
                  "Error: bad discrete value for param Arp: 7.\nParam has 3 values.\n" +
                  "\"Arp\" -> 1.000000 (0.500000n)\n");
    // Both values come from the request with the two refused pairs: VcfRes was set after the
    // unknown name, and Arp took step 1 of 0 to 2, which is 0.5, after step 7 was refused.
    EXPECT_FLOAT_EQ(Value(Id("VcfRes")), 0.5f);
    EXPECT_FLOAT_EQ(Value(Id("Arp")), 0.5f);
}

// The number after --complete is the position of the argument to complete, counted from 1 without
// the command. In "get Arp vcfr --complete 2" it is "vcfr", and the arguments before it do not
// narrow the names.
TEST_F(RemoteConsoleParamsTest, NamesCompleteInAnyCaseAndTheSetIsMadeOncePerProcessorSwitch)
{
    const std::string filter = "VcfAttack\nVcfCutoff\nVcfEnv\nVcfMod\nVcfRelease\nVcfRes";
    // The console runs in this process, so the line it prints when it builds a set of names can be
    // captured. One capture spans all the queries up to line-by-line checking, and exactly one
    // such line shows that set and get share the set.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ask("set Vcf --complete 1"), filter);
    EXPECT_EQ(Ask("set vCF --complete 1"), filter);
    EXPECT_EQ(Ask("get Arp vcfr --complete 2"), "VcfRelease\nVcfRes");
    EXPECT_EQ(Ask("set VcfRes 1 vcfc --complete 3"), "VcfCutoff");
    EXPECT_EQ(Ask("set zzzz --complete 1"), "");
    EXPECT_EQ(Ask("set _Slot2_Vcf --complete 1"), "") << "prefixed names are not offered";
    const std::string all = Ask("set --complete 1");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Creating param names set.\n");
    // Every name once, in case-insensitive order.
    std::vector<std::string> names;
    // The last name has no newline after it, so a failed find is limited to the size of the text.
    // For "a\nb" the ends are 1 and 3; begin then becomes 4, past the size, and the loop stops.
    for (std::size_t begin = 0; begin <= all.size();)
    {
        const std::size_t end = std::min(all.find('\n', begin), all.size());
        names.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    ASSERT_GT(names.size(), 100u);
    const auto lower = [](std::string text)
    {
        for (char& c : text)
        {
            // tolower is defined only for the values of unsigned char and EOF, so a char that may
            // be negative has to be converted first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    for (std::size_t index = 1; index < names.size(); ++index)
    {
        // Strictly less, so a name that occurs twice, or twice in different letter case, fails as
        // well as a wrong order.
        EXPECT_LT(lower(names[index - 1]), lower(names[index])) << index;
    }
    EXPECT_NE(all.find("\nVcfAttack\nVcfCutoff\n"), std::string::npos);
    EXPECT_NE(all.find("\nArp\n"), std::string::npos);
    EXPECT_NE(all.find("\nConsoleAnyData\nConsoleData\n"), std::string::npos);
    EXPECT_NE(all.back(), '\n');

    // The names go with a processor switch of their slot, and come back at the next completion.
    testing::internal::CaptureStdout();
    // Three builds are expected in this capture: slot 0 after its switch, slot 1 while it is
    // empty, and slot 1 again after LoadSlot. The last query, get1, adds none because set1 has
    // just filled the set.
    Hold();
    mController->SwitchSlotInstrument(0, BaseController::kOwnInstrumentId);
    LetGo();
    EXPECT_EQ(Ask("set Vcf --complete 1"), filter);
    EXPECT_EQ(Ask("set1 Vcf --complete 1"), "") << "slot 1 holds no instrument";
    LoadSlot(1);
    EXPECT_EQ(Ask("set1 Vcf --complete 1"), filter);
    EXPECT_EQ(Ask("get1 Vcf --complete 1"), filter);
    output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Creating param names set.\nCreating param names set.\n"
                      "Creating param names set.\n");
}

// The value at an even position belongs to the name before it, so position 4 in "set VcfCutoff 1
// Arp" asks for Arp. Text typed so far does not filter the answer. Discrete parameters show whole
// steps, the others six decimals, and data parameters or unknown names give nothing. Completing
// sets nothing: Arp is still at 1 in the last query.
TEST_F(RemoteConsoleParamsTest, ValuesCompleteWithTheRangeAndTheCurrentValue)
{
    const ParamId cutoff = Id("VcfCutoff");
    Ask("set VcfCutoff 0.5n Arp 1");
    EXPECT_EQ(Ask("set VcfCutoff --complete 2"), "Range:20.000000...20000.000000\nCurrent:" +
                                                     Real(Range(cutoff).FromNormalized(0.5f)));
    EXPECT_EQ(Ask("set VcfCutoff x --complete 2"), "Range:20.000000...20000.000000\nCurrent:" +
                                                       Real(Range(cutoff).FromNormalized(0.5f)));
    EXPECT_EQ(Ask("set Arp --complete 2"), "Range:0...2\nCurrent:1");
    EXPECT_EQ(Ask("set ConsoleData --complete 2"), "");
    EXPECT_EQ(Ask("set nosuch --complete 2"), "");
    EXPECT_EQ(Ask("set VcfCutoff 1 Arp --complete 4"), "Range:0...2\nCurrent:1");
}

TEST_F(RemoteConsoleParamsTest, ShowMacroPrintsTheMappingTrees)
{
    Hold();
    ASSERT_NE(mController->GetParamMappingMgr(), nullptr) << mCapture.Dump();
    ParamMappingMgr& mappings = *mController->GetParamMappingMgr();
    // The default mappings go: the first two macros start without targets.
    for (const char* name : {"__Macro1", "__Macro2"})
    {
        // All eight indices are emptied, as a default target left in one of them would add a line
        // to the trees compared below.
        for (int32_t index = 0; index < 8; ++index)
        {
            mappings.AssignTarget(Id(name), kNoTarget, index);
        }
    }
    mappings.AssignTarget(Id("__Macro1"), Id("VcfCutoff"), 0);
    mappings.AssignTarget(Id("__Macro1"), Id("VcfRes"), 1);
    // The tree prints normalized values, which is why GetParamValue is used without a mapping.
    // They are read under the same hold as the assignments, so they belong to the state the
    // console prints afterwards.
    const std::string macro = Real(mController->GetParamValue(Id("__Macro1")));
    const std::string cutoff = Real(mController->GetParamValue(Id("VcfCutoff")));
    const std::string resonance = Real(mController->GetParamValue(Id("VcfRes")));
    const std::string other = Real(mController->GetParamValue(Id("__Macro2")));
    LetGo();

    // The depth counts the levels below the macro and is 1 when not given. At 2 the targets are
    // asked for their own targets and show "-> empty"; at 0 or below only the macro's line
    // remains.
    const std::string macroLine = "__Macro1 (" + macro + "n)";
    EXPECT_EQ(Ask("show_macro __Macro1"), macroLine + "\n  |-> VcfCutoff (" + cutoff +
                                              "n)\n  |-> VcfRes (" + resonance + "n)\n");
    EXPECT_EQ(Ask("show_macro __Macro1 2"), macroLine + "\n  |-> VcfCutoff (" + cutoff +
                                                "n) -> empty\n  |-> VcfRes (" + resonance +
                                                "n) -> empty\n");
    EXPECT_EQ(Ask("show_macro __Macro1 0"), macroLine + "\n");
    EXPECT_EQ(Ask("show_macro __Macro1 -3"), macroLine + "\n");
    // This depth still fits in 32 bits and is accepted; 99999999999 further down does not fit and
    // is refused like "x". There the name "a" is no parameter either, yet the reply is about the
    // depth, so the depth is checked first.
    EXPECT_EQ(Ask("show_macro __Macro1 1000000000").substr(0, macroLine.size()), macroLine);
    EXPECT_EQ(Ask("show_macro __Macro2"), "__Macro2 (" + other + "n) -> empty\n");
    EXPECT_EQ(Ask("show_macro VcfCutoff"), "VcfCutoff (" + cutoff + "n) -> empty\n");
    EXPECT_EQ(Ask("show_macro a x"),
              "Error: bad 'depth' argument in command 'show_macro'. Integer expected.");
    EXPECT_EQ(Ask("show_macro a 99999999999"),
              "Error: bad 'depth' argument in command 'show_macro'. Integer expected.");
    EXPECT_EQ(Ask("show_macro _Slot3_VcfCutoff"), "");
    EXPECT_EQ(Ask("show_macro _Slot99999999999999999999_VcfCutoff"), "");
    EXPECT_EQ(Ask("show_macro nosuch"), "nosuch [param not found]\n");
    EXPECT_EQ(Ask("show_macro _Slot1_VcfCutoff"), "_Slot1_VcfCutoff [param not found]\n")
        << "slot 1 holds no instrument";
    EXPECT_EQ(Ask("show_macro _Slot0_VcfCutoff"), "_Slot0_VcfCutoff [param not found]\n");

    const std::string all = Ask("show_macro");
    EXPECT_EQ(all.substr(0, macroLine.size() + 1), macroLine + "\n");
    EXPECT_NE(all.find("\n__Macro4 ("), std::string::npos);
    EXPECT_EQ(Ask("show_macro __M --complete 1"), "__Macro1\n__Macro2\n__Macro3\n__Macro4");
    EXPECT_EQ(Ask("show_macro zz --complete 1"), "");
    EXPECT_EQ(Ask("show_macro __Macro1 --complete 2"), "");
}

TEST_F(RemoteConsoleParamsTest, NumbersStayInTheCLocaleUnderAGermanLcNumeric)
{
    // The locale holds for the rest of the test. Under it the C library's own number functions
    // would read and write a decimal comma.
    ScopedLocale german("de_DE.UTF-8");
    if (!german.IsActive())
    {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const float m12 = Range(Id("VcfRes")).ToNormalized(12.0f);
    EXPECT_EQ(Ask("set VcfCutoff 0.5n"), "\"VcfCutoff\" -> 0.500000n\n");
    // The comma ends the number, so 12 is set. Read by the rules of the German locale it would be
    // 12.5.
    EXPECT_EQ(Ask("set VcfRes 12,5"), "\"VcfRes\" -> 12.000000 (" + Real(m12) + "n)\n");
    EXPECT_FLOAT_EQ(Value(Id("VcfRes")), m12);
    // 31 characters are the length of the range line with its newline, which leaves the current
    // value out of the comparison.
    EXPECT_EQ(Ask("set VcfCutoff --complete 2").substr(0, 31), "Range:20.000000...20000.000000\n");
}

TEST_F(RemoteConsoleParamsTest, ACompletionRacingAProcessorSwitchOfItsSlot)
{
    // The pointer is fetched while the message thread is held and then used by the worker without
    // it. It has to stay valid until the join below, which comes before TearDown.
    RemoteController* console = Held([&] { return Console(); });
    ASSERT_NE(console, nullptr);
    std::atomic<bool> done{false};
    // The preset loader's worker empties the slot's names while the message thread fills them.
    std::thread worker(
        [&]
        {
            while (!done.load())
            {
                console->ClearParamNameSet(0);
                std::this_thread::yield();
            }
        });
    // How often the names are rebuilt depends on the timing of the two threads, so the printed
    // lines are caught and thrown away instead of counted.
    testing::internal::CaptureStdout();
    for (int round = 0; round < 50; ++round)
    {
        // EXPECT rather than ASSERT: a return from here would destroy the thread object while it
        // is still joinable, which ends the whole process.
        EXPECT_EQ(Ask("set VcfC --complete 1"), "VcfCutoff");
    }
    done.store(true);
    worker.join();
    testing::internal::GetCapturedStdout();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
