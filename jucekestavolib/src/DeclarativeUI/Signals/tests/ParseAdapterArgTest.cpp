/*
 * Feeds single tokens of a slot's argument list to ParseAdapterArg and checks what it binds, reads
 * or reports. The parser is a template over parameter type and signal signature, so a table of
 * function pointers, one per signal kind, lets the tests pick both at run time. A read starts from
 * sentinel values with the log captured, which shows what was written, left alone or reported. One
 * test sweeps `$n` references over kinds and types, a parameterized one walks a table of
 * constants, and the last repeats a few reads under a decimal comma locale.
 */
#include "DeclarativeUI/Signals/ParseAdapterArg.h"

#include "SignalTestObjects.h"

#include <array>
#include <clocale>
#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using TestSupport::LogCapture;

// Both kinds stay e_void_void in all runs. The signature under test comes from the template
// argument, and the argument counts in the expected reports follow that signature.
const RegistryEntry kSignalEntry{"Sig", e_void_void, {}};
const RegistryEntry kSlotEntry{"Slot", e_void_void, {}};

/** What one read gave: bound or not, the index, the constant as text and the one log text. */
struct Outcome
{
    bool accepted = false;
    // Starts at -1, which no test expects, so a 0 or a reference number found here was written by
    // the parser.
    int32_t index = -1;
    std::string constant;
    std::string report;
};

template <typename Value, int32_t Kind> Outcome Read(std::string_view token, uint64_t position)
{
    LogCapture capture;
    Outcome outcome;
    Value constant{};
    // `if constexpr` is needed because std::string can't be built from -5. No constant case reads
    // as either sentinel, so an untouched constant can be told from a read one.
    if constexpr (std::is_same_v<Value, std::string>)
    {
        constant = "unchanged";
    }
    else
    {
        constant = Value(-5);
    }
    outcome.accepted = ParseAdapterArg<Value, SignatureOf<Kind>>(
        token, constant, outcome.index, position, kSignalEntry, kSlotEntry);
    outcome.constant = Testing::DescribeCall(constant);
    const auto lines = capture.Lines();
    // Checked here so that each caller gets it: a refusal logs exactly one line, a success none.
    EXPECT_EQ(lines.size(), outcome.accepted ? 0u : 1u) << capture.Dump();
    for (const auto& line : lines)
    {
        EXPECT_EQ(line.mCategory, "description");
        EXPECT_EQ(line.mLevel, LogLevel::Error);
        outcome.report = line.mText;
    }
    return outcome;
}

/** Runs the reader for parameter type 'i', 'f', 'd' or 's' and a signal kind. */
template <int32_t Kind> Outcome ReadFor(char type, std::string_view token, uint64_t position)
{
    switch (type)
    {
        case 'i':
            return Read<int32_t, Kind>(token, position);
        case 'f':
            return Read<float, Kind>(token, position);
        case 'd':
            return Read<double, Kind>(token, position);
        default:
            return Read<std::string, Kind>(token, position);
    }
}

using Runner = Outcome (*)(char, std::string_view, uint64_t);

// Entry k points to ReadFor<k>, so a run-time kind selects a compile-time signature. For example,
// kRunners[4]('f', "$2", 1) reads "$2" against the arguments "if", entry 4 of kSignalArguments.
constexpr auto kRunners = []<std::size_t... Kinds>(std::index_sequence<Kinds...>)
{
    return std::array<Runner, sizeof...(Kinds)>{&ReadFor<static_cast<int32_t>(Kinds)>...};
}
(std::make_index_sequence<kSignatureCount>{});

/** The signal's argument types per kind, one letter each. */
const std::array<std::string, kSignatureCount> kSignalArguments = {
    "", "i", "ii", "iii", "if", "s", "ss", "si", "sii", "d", "dd", "di", "sd"};

std::string TypeName(char type)
{
    switch (type)
    {
        case 'i':
            return "int";
        case 'f':
            return "float";
        case 'd':
            return "double";
        default:
            return "string";
    }
}

// Every reference against every signal kind and parameter type: bound only to an argument that
// exists with exactly the parameter's type; never converted.
TEST(ParseAdapterArgTest, ReferencesBindOnlyArgumentsOfTheParameterType)
{
    for (int32_t kind = 0; kind < kSignatureCount; ++kind)
    {
        // The table is indexed by kind number, so its order must follow the kinds. A kind added
        // without an entry would get an empty string here and be taken for a signal of no
        // arguments.
        const std::string& arguments = kSignalArguments[static_cast<std::size_t>(kind)];
        for (int32_t number = 1; number <= 3; ++number)
        {
            for (const char type : std::string("ifds"))
            {
                const std::string token = "$" + std::to_string(number);
                SCOPED_TRACE(std::string(GetSignatureKindName(static_cast<SignatureKind>(kind))) +
                             " " + token + " into " + TypeName(type));
                const Outcome outcome = kRunners[static_cast<std::size_t>(kind)](type, token, 1);
                // A float's report names argument 2 whatever position is passed in: 1 here, 3 in
                // the constant test. In kSignalArguments a float occurs only as the second
                // argument of "if".
                const std::string position = type == 'f' ? "2" : "1";
                const std::string prefix = "Can't connect argument " + token +
                                           " of signal Sig to argument " + position +
                                           " of slot Slot";
                // Existence is tested before type, which also keeps the index below in range. "$3"
                // against "if" gives 3 > 2 and the count report; "$2" into an int finds 'f' and
                // gives the type report.
                if (static_cast<std::size_t>(number) > arguments.size())
                {
                    EXPECT_FALSE(outcome.accepted);
                    EXPECT_EQ(outcome.report, prefix + ": signal has " +
                                                  std::to_string(arguments.size()) + " arguments.");
                }
                else if (arguments[static_cast<std::size_t>(number - 1)] != type)
                {
                    EXPECT_FALSE(outcome.accepted);
                    EXPECT_EQ(outcome.report, prefix + ": not the same type");
                }
                else
                {
                    EXPECT_TRUE(outcome.accepted);
                    // The index keeps the 1-based number as written, which leaves 0 for constants
                    // and refusals.
                    EXPECT_EQ(outcome.index, number);
                }
                // A reference never writes the constant.
                EXPECT_EQ(outcome.constant, type == 's' ? "'unchanged'" : "-5");
                if (!outcome.accepted)
                {
                    EXPECT_EQ(outcome.index, 0);
                }
            }
        }
    }
}

struct ConstantCase
{
    char type;
    std::string token;
    /** The value read (as DescribeCall shows it), or the failure text. */
    std::string expected;
    // Also decides how `expected` is used. Refused strings leave that text empty, since their
    // report is one fixed sentence.
    bool accepted;
};

// Numbers follow the standard conversions: the longest valid start counts and the rest is ignored,
// so "12abc" gives 12. Integers are base 10, so "0x1F" stops after the 0, while "0x10" as a double
// is 16. "$0", "$4" and "$1x" are not taken as references and fail as numbers. "1e39" would fit a
// double but not a float. Strings need the same quote at both ends, and a lone quote can't serve
// as both.
const ConstantCase kConstantCases[] = {
    {'i', "12abc", "12", true},
    {'i', "1.9", "1", true},
    {'i', "+7", "7", true},
    {'i', "\t-3", "-3", true},
    {'i', "0x1F", "0", true},
    {'i', "2147483647", "2147483647", true},
    {'i', "-2147483648", "-2147483648", true},
    {'i', "2147483648", "stoi argument out of range", false},
    {'i', "-2147483649", "stoi argument out of range", false},
    {'i', "4294967296", "stoi argument out of range", false},
    {'i', "99999999999999999999999", "stoi argument out of range", false},
    {'i', "abc", "invalid stoi argument", false},
    {'i', "$0", "invalid stoi argument", false},
    {'i', "$4", "invalid stoi argument", false},
    {'i', "'5'", "invalid stoi argument", false},
    {'d', "1e3", "1000", true},
    {'d', ".5", "0.5", true},
    {'d', "0.5f", "0.5", true},
    {'d', "0x10", "16", true},
    {'d', "inf", "inf", true},
    {'d', "-0.0", "-0", true},
    {'d', "NaN", "nan", true},
    {'d', "1e999", "stod argument out of range", false},
    {'d', "abc", "invalid stod argument", false},
    {'d', "$1x", "invalid stod argument", false},
    {'f', "0.25", "0.25", true},
    {'f', "-INFINITY", "-inf", true},
    {'f', "1e39", "stof argument out of range", false},
    {'f', "x1", "invalid stof argument", false},
    {'s', "''", "''", true},
    {'s', "``", "''", true},
    {'s', "'a, b`c'", "'a, b`c'", true},
    {'s', "`it's`", "'it's'", true},
    {'s', "'$1'", "'$1'", true},
    {'s', "12", "", false},
    {'s', "abc'", "", false},
    {'s', "'", "", false},
    {'s', "'abc`", "", false},
    {'s', "$4", "", false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConstantCase.
void PrintTo(const ConstantCase& row, std::ostream* stream)
{
    *stream << TypeName(row.type) << " [" << row.token << ']';
}

class ParseAdapterConstantTest : public ::testing::TestWithParam<ConstantCase>
{
};

TEST_P(ParseAdapterConstantTest, ReadsAsTheStandardConversionsOrReportsOnce)
{
    const ConstantCase& row = GetParam();
    // The signal of two strings leaves only constants to number parameters.
    const Outcome outcome = kRunners[e_void_string_string](row.type, row.token, 3);
    const std::string position = row.type == 'f' ? "2" : "3";
    EXPECT_EQ(outcome.accepted, row.accepted);
    EXPECT_EQ(outcome.index, 0);
    if (row.accepted)
    {
        EXPECT_EQ(outcome.constant, row.expected);
        return;
    }
    // A refused constant leaves the caller's value as it was.
    EXPECT_EQ(outcome.constant, row.type == 's' ? "'unchanged'" : "-5");
    if (row.type == 's')
    {
        EXPECT_EQ(outcome.report,
                  "Bad value " + row.token + " for argument 3 of slot Slot: " +
                      "Strings need to be between single quotes ' or back quotes `.");
        return;
    }
    EXPECT_EQ(outcome.report, "Bad value '" + row.token + "' for argument " + position +
                                  " of slot Slot. Expected a " + TypeName(row.type) +
                                  ".\n(exception: " + row.expected + ")");
}

INSTANTIATE_TEST_SUITE_P(Constants, ParseAdapterConstantTest, ::testing::ValuesIn(kConstantCases));

/** Sets LC_ALL for the test's duration. */
class ScopedCLocale
{
public:
    // A null name only queries the locale. The answer is copied into a string because a later
    // setlocale call may overwrite the returned buffer.
    explicit ScopedCLocale(const char* name)
        : mPrevious(std::setlocale(LC_ALL, nullptr))
    {
        mSet = std::setlocale(LC_ALL, name) != nullptr;
    }

    // Also runs when an ASSERT leaves the test early, so the process-wide locale doesn't carry
    // over into later tests.
    ~ScopedCLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }

    bool IsSet() const { return mSet; }

private:
    std::string mPrevious;
    bool mSet = false;
};

// Hosts change LC_NUMERIC; a decimal comma there must not change what a GUI description means.
TEST(ParseAdapterArgTest, ConstantsReadTheSameUnderADecimalCommaLocale)
{
    ScopedCLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.IsSet()) << "scripts/install-deps.sh generates de_DE.UTF-8";
    // Shows that the comma is really in force; without it the reads below would pass and prove
    // nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    for (const char type : std::string("fd"))
    {
        const Outcome outcome = kRunners[e_void_void](type, "0.5", 1);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.constant, "0.5");
    }
    EXPECT_EQ(kRunners[e_void_void]('d', "1e3", 1).constant, "1000");
}
} // namespace
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
