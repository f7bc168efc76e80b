/*
 * Runs SignalConnector::TokenizeAdapterArgs over a table of argument lists, one parameterised test
 * per row. Each run compares the result, the tokens, the caller's shortened view and the log with
 * the row. A list that splits must log nothing, and a bad one must log exactly one error.
 */
#include "SignalTestObjects.h"

#include <gtest/gtest.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
using TestSupport::LogCapture;

struct TokenizerCase
{
    std::string list;
    // For a bad list these are the tokens found before the error: "$1,,2" still yields "$1".
    std::vector<std::string> tokens;
    /** Empty: the list splits. Otherwise the report's text after "Bad argument list: ". */
    std::string report;
    /** The caller's view after the call. */
    std::string shortened;
};

// Blanks around a token are dropped, but tabs and newlines stay part of it. A quote that opens a
// token lets it hold commas and must be closed by the same character; in "a'b'" the quotes are
// plain text. Trailing blanks leave the view before the report is written, so "$1,   " is reported
// as "$1,", while a list of blanks alone keeps them.
const TokenizerCase kTokenizerCases[] = {
    {"", {}, "", ""},
    {"   ", {}, "", "   "},
    {"$1", {"$1"}, "", "$1"},
    {" $1 ,  2 ", {"$1", "2"}, "", " $1 ,  2"},
    {"$1,", {}, "Set($1,): missing argument after last comma", "$1,"},
    {"$1,   ", {}, "Set($1,): missing argument after last comma", "$1,"},
    {",$1", {}, "Set(,$1): missing argument before comma.", ",$1"},
    {"$1,,2", {"$1"}, "Set($1,,2): missing argument before comma.", "$1,,2"},
    {"$1, ,2", {"$1"}, "Set($1, ,2): missing argument before comma.", "$1, ,2"},
    {"'a, b',`c'd`", {"'a, b'", "`c'd`"}, "", "'a, b',`c'd`"},
    {"''", {"''"}, "", "''"},
    {"'abc", {}, "Set('abc): mismatched ' quote.", "'abc"},
    {"'", {}, "Set('): mismatched ' quote.", "'"},
    {"`abc", {}, "Set(`abc): mismatched ` quote.", "`abc"},
    {"$1 $2", {"$1"}, "Set($1 $2): missing comma after $1", "$1 $2"},
    {"'a'b", {"'a'"}, "Set('a'b): missing comma after 'a'", "'a'b"},
    {"a'b'", {"a'b'"}, "", "a'b'"},
    {"f(2), $1", {"f(2)", "$1"}, "", "f(2), $1"},
    {"$1,\t2", {"$1", "\t2"}, "", "$1,\t2"},
    {"$1 ,\n", {"$1", "\n"}, "", "$1 ,\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenizerCase.
void PrintTo(const TokenizerCase& row, std::ostream* stream)
{
    *stream << '[' << row.list << ']';
}

class TokenizeAdapterArgsTest : public ::testing::TestWithParam<TokenizerCase>
{
};

TEST_P(TokenizeAdapterArgsTest, SplitsOrReportsOnce)
{
    const TokenizerCase& row = GetParam();
    LogCapture capture;
    const std::string text = row.list; // the views point into this text
    std::string_view list = text;
    std::vector<std::string_view> tokens;

    const bool split = SignalConnector::TokenizeAdapterArgs(list, tokens, "Set");

    EXPECT_EQ(split, row.report.empty());
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), row.tokens);
    EXPECT_EQ(std::string(list), row.shortened);
    // The view may be cut only at its end; its start must not move.
    EXPECT_EQ(list.data(), text.data());
    for (const auto token : tokens)
    {
        // Tokens must be views into the text, not into a temporary copy.
        EXPECT_GE(token.data(), text.data());
        EXPECT_LE(token.data() + token.size(), text.data() + text.size());
    }
    if (row.report.empty())
    {
        EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
        return;
    }
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u) << capture.Dump();
    EXPECT_EQ(lines[0].mCategory, "description");
    EXPECT_EQ(lines[0].mLevel, LogLevel::Error);
    const std::string expected = " [TokenizeAdapterArgs] Bad argument list: " + row.report;
    // The source line number sits between this prefix and the expected ending, so the two are
    // checked separately.
    EXPECT_EQ(lines[0].mText.rfind("SignalConnectorTokenizer.cpp:", 0), 0u) << lines[0].mText;
    ASSERT_GE(lines[0].mText.size(), expected.size());
    EXPECT_EQ(lines[0].mText.substr(lines[0].mText.size() - expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, TokenizeAdapterArgsTest, ::testing::ValuesIn(kTokenizerCases));
} // namespace
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
