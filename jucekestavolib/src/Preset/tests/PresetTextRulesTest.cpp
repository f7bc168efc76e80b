/*
 * Checks the text helpers behind the preset rules: trimming, cutting to a byte limit, splitting
 * into words or spelling tokens, title case and the first character of a comment. Most tests run a
 * table of inputs through one helper and print the input on failure. The tables hold the edge
 * cases that define each helper.
 */
#include "Preset/PresetTextRules.h"

#include <gtest/gtest.h>

namespace
{

using namespace Kestavo::JuceKestavoLib::PresetTextRules;
using Tokens = std::vector<std::string>;

TEST(PresetTextRulesTest, TrimRemovesEveryWhiteSpaceByte)
{
    std::string text = " \t\n\v\f\r  Warm pad \r\n";
    Trim(text);
    EXPECT_EQ(text, "Warm pad");
    std::string blanks = "   ";
    Trim(blanks);
    EXPECT_EQ(blanks, "");
}

struct CutCase
{
    std::string text;
    // Counted in bytes, not characters.
    size_t maxBytes;
    std::string expected;
};

TEST(PresetTextRulesTest, CutNeverSplitsAUtf8Character)
{
    // "Orchestral Strings Coll" takes 23 bytes, so a two-byte é would end at byte 25 and is
    // dropped whole; after "Col" it ends at exactly 24 and stays. The literals are split after
    // \xA9 because the "c" of "ction" would otherwise be read as another hex digit.
    const CutCase cases[] = {
        {"Orchestral Strings Collection", 24, "Orchestral Strings Colle"},
        {"short", 24, "short"},
        {"Orchestral Strings Coll\xC3\xA9"
         "ction",
         24, "Orchestral Strings Coll"}, // é at 23..24
        {"Orchestral Strings Col\xC3\xA9"
         "ction",
         24, "Orchestral Strings Col\xC3\xA9"},
        {"Orchestral Strings Co\xE2\x82\xAC", 24, "Orchestral Strings Co\xE2\x82\xAC"},
        {"Orchestral Strings Col\xE2\x82\xAC", 24, "Orchestral Strings Col"},
        {"Orchestral Strings C\xF0\x9F\x8E\xBB", 24, "Orchestral Strings C\xF0\x9F\x8E\xBB"},
        {"Orchestral Strings Co\xF0\x9F\x8E\xBB", 24, "Orchestral Strings Co"},
    };
    for (const CutCase& c : cases)
    {
        EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.expected) << c.text;
    }
}

TEST(PresetTextRulesTest, WordsSkipEmptyPieces)
{
    EXPECT_EQ(SplitWords("  Deep  and Dark "), (Tokens{"Deep", "and", "Dark"}));
    EXPECT_TRUE(SplitWords("").empty());
}

struct TitleCase
{
    const char* word;
    // The pack rule is stricter: "dB", "d'Or" and "wX" break it but pass as words of a name.
    bool breaksPack;
    bool breaksName;
};

TEST(PresetTextRulesTest, TitleCaseWords)
{
    const TitleCase cases[] = {
        {"Deep", false, false}, {"and", false, false},  {"dark", true, true},
        {"bright", true, true}, {"dB", true, false},    {"d'Or", true, false},
        {"wX", true, false},    {"w", false, false},    {"wx", true, true},
        {"it)", false, false},  {"1984", false, false}, {"", false, false},
    };
    for (const TitleCase& c : cases)
    {
        EXPECT_EQ(BreaksPackTitleCase(c.word), c.breaksPack) << c.word;
        EXPECT_EQ(BreaksNameTitleCase(c.word), c.breaksName) << c.word;
    }
}

struct TokenCase
{
    const char* word;
    Tokens tokens;
};

TEST(PresetTextRulesTest, SpellCheckTokens)
{
    // A slash splits once and only between two parts: "a/b/c" gives "a" and "b/c", while "/path"
    // and "path/" stay whole. One trailing dot is dropped, so ".." leaves ".", and "()" leaves one
    // empty token.
    const TokenCase cases[] = {
        {"(tape),", {"tape"}},
        {"Pads/Strings", {"Pads", "Strings"}},
        {"/path", {"/path"}},
        {"path/", {"path/"}},
        {"()", {""}},
        {"\"quoted\"", {"quoted"}},
        {"'single'!", {"single"}},
        {"[box]", {"box"}},
        {"end.", {"end"}},
        {"..", {"."}},
        {"a/b/c", {"a", "b/c"}},
        {"x", {"x"}},
    };
    for (const TokenCase& c : cases)
    {
        EXPECT_EQ(SplitSpellCheckTokens(c.word), c.tokens) << c.word;
    }
}

TEST(PresetTextRulesTest, CommentStart)
{
    // Digits and both quote marks are accepted as well as capitals.
    for (const char c : std::string("AZ09'\""))
    {
        EXPECT_TRUE(IsAllowedCommentStart(c)) << c;
    }
    for (const char c : std::string("az.( "))
    {
        EXPECT_FALSE(IsAllowedCommentStart(c)) << c;
    }
}

} // namespace
