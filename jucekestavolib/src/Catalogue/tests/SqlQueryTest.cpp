/*
 * Checks that SqlQuery keeps its text and bound values in step while fragments are appended or
 * text is inserted, and that the helpers for quoted text and identifiers double the quote
 * character. The text gets one question mark per bound value, in the order of the Bind calls.
 */
#include "Catalogue/SqlQuery.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
struct EscapeCase
{
    const char* text;
    const char* escaped;
};

class EscapeSqlQuotesTest : public ::testing::TestWithParam<EscapeCase>
{
};

const EscapeCase kEscapeCases[] = {
    {"", ""},
    {"no quotes at all", "no quotes at all"},
    {"it's", "it''s"},
    {"''", "''''"},
    {"a''b", "a''''b"},
    {"'", "''"},
    {"\"double\" % _ ;", "\"double\" % _ ;"},
    {"caf\xC3\xA9'\xFF", "caf\xC3\xA9''\xFF"},
};
} // namespace

// The length is checked as well: each quote adds one byte, so a''b grows from 4 to 6. The byte
// 0xFF shows that input which is not valid UTF-8 passes through unchanged.
TEST_P(EscapeSqlQuotesTest, DoublesEverySingleQuoteAndNothingElse)
{
    const std::string text = GetParam().text;
    const std::string escaped = EscapeSqlQuotes(text);
    EXPECT_EQ(escaped, GetParam().escaped);
    const auto quotes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\''));
    EXPECT_EQ(escaped.size(), text.size() + quotes);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeSqlQuotesTest, ::testing::ValuesIn(kEscapeCases));

TEST(SqlQueryTest, FragmentsKeepTextAndValuesInOrder)
{
    SqlQuery condition("name = ");
    condition.Bind("it's").Append(" AND factory = ").AppendInteger(1);
    SqlQuery query("SELECT key_id FROM Packs WHERE ");
    // The fragment brings its value along, so it's becomes value 0 and -4 value 1; AppendInteger
    // wrote its 1 into the text and added no value.
    query.Append(condition).Append(" AND key_id > ").Bind(std::int32_t{-4}).Append(" OR x = ");
    query.Bind(2.5).Append(" OR y IS ").BindNull();

    EXPECT_EQ(query.GetText(), "SELECT key_id FROM Packs WHERE name = ? AND factory = 1 AND "
                               "key_id > ? OR x = ? OR y IS ?");
    ASSERT_EQ(query.GetValues().size(), 4u);
    EXPECT_EQ(std::get<std::string>(query.GetValues()[0]), "it's");
    EXPECT_EQ(std::get<std::int64_t>(query.GetValues()[1]), -4);
    EXPECT_EQ(std::get<double>(query.GetValues()[2]), 2.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(query.GetValues()[3]));
    // The fragment itself is unchanged by being appended.
    EXPECT_EQ(condition.GetValues().size(), 1u);
}

TEST(SqlQueryTest, BoundTextKeepsEveryByte)
{
    // The length of 5 keeps the zero byte, at which a C string would end.
    const std::string bytes("a\0b'\xFE", 5);
    SqlQuery query("x = ");
    query.Bind(bytes);
    EXPECT_EQ(std::get<std::string>(query.GetValues()[0]), bytes);
}

TEST(SqlQueryTest, IdentifiersAreDoubleQuoted)
{
    EXPECT_EQ(QuoteSqlIdentifier("Preset_Id"), "\"Preset_Id\"");
    EXPECT_EQ(QuoteSqlIdentifier("a\"; DROP TABLE x; --"), "\"a\"\"; DROP TABLE x; --\"");
    EXPECT_EQ(QuoteSqlIdentifier(""), "\"\"");
}

TEST(SqlQueryTest, JoinSqlEscapedEscapesEachTextAndJoins)
{
    EXPECT_EQ(JoinSqlEscaped("', '", std::vector<std::string>{}), "");
    EXPECT_EQ(JoinSqlEscaped("', '", std::vector<std::string>{"a"}), "a");
    // A std::set iterates in sorted order, so a comes before b' although it is listed second.
    EXPECT_EQ(JoinSqlEscaped("'), ('", std::set<std::string>{"b'", "a"}), "a'), ('b''");
}

TEST(SqlQueryTest, InsertedTextKeepsTheValuesInOrder)
{
    SqlQuery query("SELECT st.name FROM Preset_Id pi WHERE a = ");
    query.Bind("x").Append(" AND b = ").Bind(2);
    // Text without a placeholder leaves the order of the question marks alone, so the values still
    // match after the insertion.
    query.InsertFixedText(query.GetText().find(" FROM"), " , t.name ");
    EXPECT_EQ(query.GetText(), "SELECT st.name , t.name  FROM Preset_Id pi WHERE a = ? AND b = ?");
    ASSERT_EQ(query.GetValues().size(), 2u);
    EXPECT_EQ(std::get<std::string>(query.GetValues()[0]), "x");
    EXPECT_EQ(std::get<std::int64_t>(query.GetValues()[1]), 2);
    query.InsertFixedText(1000, ";");
    EXPECT_EQ(query.GetText().back(), ';') << "a position past the end appends";
}
