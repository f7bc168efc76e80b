/*
 * Pins down the behaviour of the arithmetic expression evaluator: its results, its exact error
 * messages and its limits. Two tables of cases drive parameterized tests, one comparing values and
 * one comparing messages, and both look names up in the same constant table. The single tests
 * cover what needs another table, an integer result or the full error text with its caret.
 * Failures are compared as strings, after a helper has turned the exception into its message.
 */
#include "math/ArithmeticExpression.h"

#include "CException.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>

using Kestavo::ArithmeticExpression;

namespace
{
using OrderedTable = std::map<std::string, double>;
using TransparentTable = std::map<std::string, double, std::less<>>;
using HashTable = std::unordered_map<std::string, double>;

// The name ax gives "2 max" its meaning: it is read as 2 m ax, the smaller of 2 and 7. The name
// x{y}z shows that braces can be part of a name.
const OrderedTable kTable = {{"A", 2.0}, {"alpha", 0.5}, {"ax", 7.0}, {"x{y}z", 4.0}};

// The message part of a CException text: everything before the "(file:line)" suffix.
std::string MessageOf(const std::string& what)
{
    // Cutting at the last bracket keeps brackets inside the message, as in "Mismatched parentheses
    // for count().".
    return what.substr(0, what.rfind('('));
}

// An expression that evaluates without failing yields "no error", which matches no expected
// message, so the comparison fails.
std::string ErrorOf(const std::string& text)
{
    try
    {
        ArithmeticExpression::Evaluate(text, kTable);
    }
    catch (const Kestavo::CException& exception)
    {
        return MessageOf(exception.what());
    }
    return "no error";
}

struct ValueCase
{
    const char* mText;
    double mExpected;
};

// The case as ctest and failure messages name it.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << '"' << c.mText << '"';
}

// Each row runs as a test of its own, so one failing row does not hide the others.
class ArithmeticExpressionValueTest : public ::testing::TestWithParam<ValueCase>
{
};

// Several rows fix how operators group. Powers group from the left, so 2^3^2 is 8^2 = 64 and not
// 2^9. The sign binds tighter than the power, so -2^2 is 4. The backslash divides and rounds down,
// giving -4 for -7\2, while % keeps the sign of the left operand. Blanks inside numbers and
// operators are skipped, as in "1 2 . 5" and "3 = = 3". Arguments of count are counted, not
// evaluated: "count(1+, ,)" is 3, and a single blank already makes one argument.
const ValueCase kValueCases[] = {
    {"1 + 2 * 3", 7.0},    {"(1 + 2) * 3", 9.0},
    {"7 % 4", 3.0},        {"-7 % 4", -3.0},
    {"2 m 5", 2.0},        {"2 M 5", 5.0},
    {"7\\2", 3.0},         {"-7\\2", -4.0},
    {"2^3^2", 64.0},       {"2*3^2", 36.0},
    {"-2^2", 4.0},         {"1 < 2 == 1", 1.0},
    {"0 or 2", 1.0},       {"0 || 0", 0.0},
    {"3 and 0", 0.0},      {"3 && 4", 1.0},
    {"!0", 1.0},           {"!5", 0.0},
    {"!!5", 1.0},          {"1 2 . 5", 12.5},
    {".25", 0.25},         {"count(a,b,c)", 3.0},
    {"count()", 0.0},      {"count( )", 1.0},
    {"count(1+, ,)", 3.0}, {"${A} * 3", 6.0},
    {"A*3", 6.0},          {"alpha + 1", 1.5},
    {"2 max", 2.0},        {"x{y}z + 1", 5.0},
    {"3 eq 3", 1.0},       {"3 ne 3", 0.0},
    {"3 != 4", 1.0},       {"3 = = 3", 1.0},
    {"2 lt 3", 1.0},       {"3 le 3", 1.0},
    {"2 gt 3", 0.0},       {"3 ge 4", 0.0},
    {"3 < = 3", 1.0},      {"4 >= 3", 1.0},
    {"4 > 4", 0.0},        {"+++3", 3.0},
    {"10 - 2 - 3", 5.0},   {"8 / 2 / 2", 2.0},
    {"  42  ", 42.0},      {"1 + 2 < 4 and 5 > 4 or 0", 1.0},
};

TEST_P(ArithmeticExpressionValueTest, Evaluates)
{
    const ValueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(c.mText, kTable), c.mExpected) << c.mText;
}

INSTANTIATE_TEST_SUITE_P(Table, ArithmeticExpressionValueTest, ::testing::ValuesIn(kValueCases));

// mMessage is the complete text expected before " in expression:", not just a part of it.
struct ErrorCase
{
    const char* mText;
    const char* mMessage;
};

// The case as ctest and failure messages name it.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << '"' << c.mText << '"';
}

class ArithmeticExpressionErrorTest : public ::testing::TestWithParam<ErrorCase>
{
};

// The wording depends on where reading stops. In "1 <> 2" the < is taken as the operator, so >
// stands where an operand is due. "1 an 2" quotes the blank after an, whereas "1 anx 2" quotes
// only the two letters. "${B" reports the unknown name, not the absent brace, because the name is
// looked up first.
const ErrorCase kErrorCases[] = {
    {"", "Unexpected end"},
    {"1 +", "Unexpected end"},
    {"1 + *", "Missing operand"},
    {"1 <> 2", "Missing operand"},
    {"(1 + 2", "Mismatched parentheses"},
    {"count(a", "Mismatched parentheses for count()."},
    {"1 2x", "Unknown character or missing operator"},
    {"1 + 2)", "Unknown character or missing operator"},
    {"1 lx 2", "Unknown operator 'lx', did you mean 'lt' or 'le' ?"},
    {"1 gx 2", "Unknown operator 'gx', did you mean 'gt' or 'ge' ?"},
    {"1 l", "Unknown operator 'l', did you mean 'lt' or 'le' ?"},
    {"1 ox 2", "Unknown operator 'o', did you mean 'or' ?"},
    {"1 an 2", "Unknown operator 'an ', did you mean 'and' ?"},
    {"1 anx 2", "Unknown operator 'an', did you mean 'and' ?"},
    {"1 | 2", "Unknown operator '| ', did you mean '||' ?"},
    {"1 = 2", "Unknown operator '= ', did you mean '==' ?"},
    {"B", "Unknown constant: B"},
    {"${B} + 1", "Unknown constant: B"},
    {"${B", "Unknown constant: B"},
    {"${}", "Missing operand"},
};

TEST_P(ArithmeticExpressionErrorTest, FailsWithItsMessage)
{
    const ErrorCase& c = GetParam();
    const std::string error = ErrorOf(c.mText);
    // Cuts off the echoed expression and caret. Without that marker find returns npos and the
    // whole string is compared.
    EXPECT_EQ(error.substr(0, error.find(" in expression:\n")), c.mMessage) << c.mText;
}

INSTANTIATE_TEST_SUITE_P(Table, ArithmeticExpressionErrorTest, ::testing::ValuesIn(kErrorCases));

TEST(ArithmeticExpressionTest, ErrorTextShowsTheExpressionAndACaretWhereEvaluationStopped)
{
    // The blank does not end the number, so 12 is read and the caret stands under the x at index
    // 3.
    EXPECT_EQ(ErrorOf("1 2x"), "Unknown character or missing operator in expression:\n"
                               "1 2x\n"
                               "   ^\n");
    // For an unknown name the caret marks the start of the name, here index 4.
    EXPECT_EQ(ErrorOf("1 + B"), "Unknown constant: B in expression:\n"
                                "1 + B\n"
                                "    ^\n");
}

// A exists in kTable, so the lookup succeeds. Only the two characters "${" count as read, which
// puts the caret at index 2; ReadConstantName reports the same length for an unclosed brace.
TEST(ArithmeticExpressionTest, DollarBraceWithoutClosingBraceReadsTheRestAgain)
{
    // The name is found, then its characters are read again where an operator is due.
    EXPECT_EQ(ErrorOf("${A"), "Unknown character or missing operator in expression:\n${A\n"
                              "  ^\n");
}

TEST(ArithmeticExpressionTest, WorksWithEveryTableKind)
{
    const TransparentTable transparent = {{"K", 3.0}};
    const HashTable hash = {{"K", 4.0}};
    const std::map<std::string, float> floats = {{"K", 0.5f}};
    EXPECT_EQ(ArithmeticExpression::Evaluate("K * 2", transparent), 6.0);
    EXPECT_EQ(ArithmeticExpression::Evaluate("K * 2", hash), 8.0);
    EXPECT_EQ(ArithmeticExpression::Evaluate("K * 2", floats), 1.0);
}

TEST(ArithmeticExpressionTest, LogicalOperatorsEvaluateBothOperands)
{
    // No short cut: an unknown name on the right fails even when the left decides the result.
    EXPECT_THROW(ArithmeticExpression::Evaluate("1 or Unknown", kTable), Kestavo::CException);
    EXPECT_THROW(ArithmeticExpression::Evaluate("0 and Unknown", kTable), Kestavo::CException);
}

TEST(ArithmeticExpressionTest, NotANumberIsFalseAndEqualToEverything)
{
    const OrderedTable table = {{"N", std::nan("")}};
    EXPECT_EQ(ArithmeticExpression::Evaluate("!N", table), 1.0);
    // The == of C++ would be false for a not-a-number operand; the evaluator's equality is
    // expected to give 1, and != to give 0.
    EXPECT_EQ(ArithmeticExpression::Evaluate("N == 3", table), 1.0);
    EXPECT_EQ(ArithmeticExpression::Evaluate("N != 3", table), 0.0);
}

TEST(ArithmeticExpressionTest, NestingBeyondTheCapIsRefused)
{
    const int depth = ArithmeticExpression::kMaxNestingDepth;
    // Exactly kMaxNestingDepth brackets must still evaluate; one more pair must fail.
    const std::string fits = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_EQ(ArithmeticExpression::Evaluate(fits, kTable), 1.0);

    const std::string tooDeep = std::string(depth + 1, '(') + "1" + std::string(depth + 1, ')');
    // rfind with position 0 tests only whether the text starts with the message.
    EXPECT_EQ(ErrorOf(tooDeep).rfind("Expression nested too deeply", 0), 0u);
    // A long run of signs has to end in an exception as well, not only nested brackets.
    EXPECT_THROW(ArithmeticExpression::Evaluate(std::string(100000, '-') + "1", kTable),
                 Kestavo::CException);
}

TEST(ArithmeticExpressionTest, IntegerResultsAreTruncatedAndRangeChecked)
{
    EXPECT_EQ(ArithmeticExpression::EvaluateInteger("7 / 2", kTable), 3);
    // -3.5 is cut towards zero to -3, unlike the backslash operator, which rounds down.
    EXPECT_EQ(ArithmeticExpression::EvaluateInteger("-7 / 2", kTable), -3);
    // 2^40 fits int64_t, while the default integer type refuses the same text below.
    EXPECT_EQ(ArithmeticExpression::EvaluateInteger<int64_t>("2^40", kTable), int64_t{1} << 40);
    // The four texts give an infinity, a not-a-number, and finite values above and below the
    // default integer range.
    for (const char* refused : {"1 / 0", "0 / 0", "2^40", "-2^40"})
    {
        try
        {
            ArithmeticExpression::EvaluateInteger(refused, kTable);
            // Reached only when nothing was thrown; it records the failure and lets the loop go on
            // with the next text.
            ADD_FAILURE() << refused;
        }
        catch (const Kestavo::CException& exception)
        {
            EXPECT_EQ(std::string(exception.what())
                          .rfind("Result is not a finite number in the integer range", 0),
                      0u);
        }
    }
}

// The pair holds the name and the number of characters read. "${abc}" reads 6 characters for a
// name of 3. Within closed braces a blank belongs to the name, so "a${b c}d" is read as 8
// characters, but after the unclosed brace in "a{b e" the blank ends it. A text that starts with
// no name gives an empty name and 0.
TEST(ArithmeticExpressionTest, ReadConstantName)
{
    using Name = std::pair<std::string_view, size_t>;
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("abc+1"), (Name{"abc", 3}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("abc"), (Name{"abc", 3}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("${abc}*2"), (Name{"abc", 6}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("${abc"), (Name{"abc", 2}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("a${b c}d e"), (Name{"a${b c}d", 8}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("a{b e"), (Name{"a{b", 3}));
    EXPECT_EQ(ArithmeticExpression::ReadConstantName("+x"), (Name{"", 0}));
}
} // namespace
