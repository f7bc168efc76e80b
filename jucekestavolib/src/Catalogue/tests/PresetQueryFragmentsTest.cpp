/*
 * Checks the text and bound values of the SQL pieces that make up a preset search: instrument
 * filter, sort order, search column and WHERE conditions. Expected texts are exact, spaces
 * included, because the pieces are simply placed one after another. The last test joins them in
 * the order a statement needs (prefix, select head, joins, conditions, ordering) and runs the
 * result on a fixture catalogue, where a row callback fills the model's result rows.
 */
#include "Catalogue/PresetQueryFragments.h"

#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/PresetResultRow.h"
#include "CatalogueFixture.h"
#include "CatalogueTestPresets.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::MakeCataloguePreset;
using Keys = std::vector<std::string>;

namespace
{
struct InstrumentFilterCase
{
    Keys keys;
    // When true, superseded keys are dropped: 3, 7 and 26 leave just 26, and 3 alone leaves
    // nothing, which gives the match-all (0=0) just as an empty key list does.
    bool skip;
    // A WITH clause that has to open the statement, since the condition refers to its names. It is
    // empty for a single key, which is compared directly, and when no key is left to filter on.
    const char* prefix;
    // Key 26 matches only with pi.mode=1, so it goes into insts_multi and the other keys into
    // insts_any. The list form stays for 3, 7 and 26 even when skip leaves one key.
    const char* condition;
};

class InstrumentFilterTest : public ::testing::TestWithParam<InstrumentFilterCase>
{
};

// 3 and 7 are superseded instruments; 12 and 60 are not.
const InstrumentFilterCase kInstrumentFilterCases[] = {
    {{}, true, "", "(0=0)"},
    {{"3", "7", "26"},
     false,
     "WITH insts_any AS (VALUES (3),(7)) , insts_multi AS (VALUES (26)) ",
     "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
    {{"26"}, false, "", "(pi.mode=1 AND pi.instrument_key=26)"},
    {{"12"}, true, "", "(pi.instrument_key=12)"},
    {{"3"}, true, "", "(0=0)"},
    {{"3"}, false, "", "(pi.instrument_key=3)"},
    {{"3", "7"}, true, "", "(0=0)"},
    {{"3", "7", "26"},
     true,
     "WITH insts_multi AS (VALUES (26)) ",
     "(( (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
    {{"12", "3", "60"},
     true,
     "WITH insts_any AS (VALUES (12),(60)) ",
     "(( (pi.instrument_key IN insts_any) ))"},
};
} // namespace

// Keys are written into the text as numbers instead of being bound, so both value lists must stay
// empty.
TEST_P(InstrumentFilterTest, GivesThePrefixAndTheCondition)
{
    const auto& c = GetParam();
    const InstrumentFilter filter = BuildInstrumentFilter(c.keys, c.skip);
    EXPECT_EQ(filter.prefix.GetText(), c.prefix);
    EXPECT_EQ(filter.condition.GetText(), c.condition);
    EXPECT_TRUE(filter.prefix.GetValues().empty());
    EXPECT_TRUE(filter.condition.GetValues().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, InstrumentFilterTest, ::testing::ValuesIn(kInstrumentFilterCases));

// The whole string must parse as a number: 12abc, an empty key and a key with an inner space all
// throw. One bad key refuses the list, even after valid ones such as 3 and 7.
TEST(PresetQueryFragmentsTest, AKeyThatIsNotANumberIsRefused)
{
    for (const Keys& keys :
         {Keys{"x"}, Keys{"12", "1) OR (1=1"}, Keys{""}, Keys{"12abc"}, Keys{"3", "7", "2 6"}})
        EXPECT_THROW(BuildInstrumentFilter(keys, false), std::invalid_argument) << keys.back();
    EXPECT_EQ(ParseInstrumentKey("-4"), -4);
    EXPECT_EQ(ParseInstrumentKey("+4"), 4);
}

TEST(PresetQueryFragmentsTest, SortExpressionsOfEveryKind)
{
    EXPECT_EQ(GetSortExpression(0, false), "");
    EXPECT_EQ(GetSortExpression(7, true), "");
    EXPECT_EQ(GetSortExpression(1, false), "LOWER(pi.name) ASC ");
    EXPECT_EQ(GetSortExpression(1, true), "LOWER(pi.name) DESC ");
    // The direction is repeated for both columns, because in SQL a DESC applies only to the term
    // it follows.
    EXPECT_EQ(GetSortExpression(2, true), "LOWER(t.name) DESC , LOWER(st.name) DESC ");
    EXPECT_EQ(GetSortExpression(3, false), "LOWER(sd.name) ASC ");
    EXPECT_EQ(GetSortExpression(4, false),
              "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN "
              "pi.instrument_key_part2 != 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) END) ASC ");
    EXPECT_EQ(GetSortExpression(5, false),
              "(CASE WHEN pi.calvenor_factory > 0 THEN "
              "LOWER('Calvenor Factory') ELSE LOWER(p.name) END) ASC ");
    EXPECT_EQ(GetSortExpression(6, false), "f.featured_idx DESC, LOWER(pi.name) ASC ");
}

TEST(PresetQueryFragmentsTest, OrderByClause)
{
    const std::string name = "LOWER(pi.name) ASC ";
    // Primary kind 0 drops the whole clause, although the secondary kind 1 has an expression of
    // its own.
    EXPECT_EQ(BuildOrderByClause(true, false, 0, false, 1, false, true), "");
    EXPECT_EQ(BuildOrderByClause(true, false, 1, false, 7, false, true), " ORDER BY " + name);
    EXPECT_EQ(BuildOrderByClause(false, true, 1, false, 0, false, false),
              " ORDER BY f.featured_idx DESC, LOWER(pi.name) ASC ");
    // Differs from the second call only in the secondary kind, 3 instead of 7: with two sort
    // expressions, the search rank and the favourites come before both.
    EXPECT_EQ(BuildOrderByClause(true, false, 1, false, 3, false, true),
              std::string(" ORDER BY ") + " cast(search_found as text) " + "ASC" + ", " +
                  " favorite DESC, " + "LOWER(pi.name) ASC " + ", " + "LOWER(sd.name) ASC ");
    EXPECT_EQ(BuildOrderByClause(false, true, 3, true, 1, false, false),
              " ORDER BY LOWER(sd.name) DESC , f.featured_idx DESC, LOWER(pi.name) ASC ");
}

TEST(PresetQueryFragmentsTest, LikePatternIsABoundLoweredValue)
{
    const SqlQuery pattern = MakeSqlLikePattern("Ab'c");
    EXPECT_EQ(pattern.GetText(), "?");
    ASSERT_EQ(pattern.GetValues().size(), 1u);
    EXPECT_EQ(std::get<std::string>(pattern.GetValues()[0]), "%ab'c%");

    // The length is given because a C string would end at the zero byte. All 8 bytes come back,
    // with X lowered, between two added percent signs, which makes 10.
    const std::string hostile("X%_;--\0'", 8);
    EXPECT_EQ(std::get<std::string>(MakeSqlLikePattern(hostile).GetValues()[0]),
              std::string("%x%_;--\0'%", 10));
}

// A name match ranks 1 and a comment match 2; as the CASE has no ELSE, a preset matching neither
// gets NULL.
TEST(PresetQueryFragmentsTest, SearchColumnBindsThePatternTwice)
{
    EXPECT_TRUE(BuildSearchFoundColumn("").IsEmpty());
    const SqlQuery column = BuildSearchFoundColumn("O'Brien");
    EXPECT_EQ(column.GetText(), ", CASE WHEN fold_case(pi.name) LIKE ? THEN 1 WHEN "
                                "fold_case(pi.comment) LIKE ? THEN 2 END search_found ");
    ASSERT_EQ(column.GetValues().size(), 2u);
    EXPECT_EQ(std::get<std::string>(column.GetValues()[0]), "%o'brien%");
    EXPECT_EQ(column.GetValues()[0], column.GetValues()[1]);
}

TEST(PresetQueryFragmentsTest, WhereConditionsAreJoined)
{
    SqlQuery stream;
    AppendWhereCondition(stream, "");
    EXPECT_TRUE(stream.IsEmpty());
    AppendWhereCondition(stream, "(a)");
    SqlQuery bound("(b = ");
    bound.Bind("x").Append(")");
    AppendWhereCondition(stream, bound);
    AppendWhereCondition(stream, SqlQuery());
    AppendWhereCondition(stream, "(c)");
    EXPECT_EQ(stream.GetText(), " WHERE (a) AND (b = ?) AND (c)");
    EXPECT_EQ(stream.GetValues(), (std::vector<SqlValue>{std::string("x")}));
}

TEST(PresetQueryFragmentsTest, TypeDisplayText)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    PresetResultRow row;
    row.id.type = "Keys";
    row.id.subtype = "Other";
    // Sort key 1 shows the subtype alone, but adds the type to Other and falls back to the type
    // when the subtype is empty. Sort key 2 joins both parts without these special cases.
    model.mSortKey = 1;
    EXPECT_EQ(GetTypeDisplayText(model, row), "Other Keys");
    row.id.subtype = "Electric";
    EXPECT_EQ(GetTypeDisplayText(model, row), "Electric");
    row.id.subtype.clear();
    EXPECT_EQ(GetTypeDisplayText(model, row), "Keys");
    model.mSortKey = 2;
    EXPECT_EQ(GetTypeDisplayText(model, row), "Keys > ");
    row.id.subtype = "Other";
    EXPECT_EQ(GetTypeDisplayText(model, row), "Keys > Other");
}

// The head with the joins runs on a real catalogue, gives the 27 columns the result reader takes
// and matches a search text with a quote by name before comment.
TEST(PresetQueryFragmentsTest, ResultHeadRunsOnARealCatalogue)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    model.AddInstruments({12});
    auto byName = MakeCataloguePreset("O'Hara Pad", "Bank", "Pad", "Warm", "Ann");
    auto byComment = MakeCataloguePreset("Quiet", "Bank", "Pad", "Warm", "Ann");
    byComment.comment = "after o'hara";
    auto other = MakeCataloguePreset("Other", "Bank", "Pad", "Warm", "Ann");
    // The comment match is stored first, so the expected order cannot come from insertion order.
    model.AddOrUpdatePreset(byComment, catalogue.PresetPath("a"), 1);
    model.AddOrUpdatePreset(byName, catalogue.PresetPath("b"), 1);
    model.AddOrUpdatePreset(other, catalogue.PresetPath("c"), 1);

    const InstrumentFilter instruments = BuildInstrumentFilter(model.mInstrumentKeys, true);
    SqlQuery query(instruments.prefix);
    query.Append(BuildResultSelectHead("O'HARA")).Append(BuildAllJoins(12));
    // Conditions are gathered in a query that starts empty, so that the first one gets WHERE and
    // the next AND.
    SqlQuery conditions;
    AppendWhereCondition(conditions, instruments.condition);
    // A rank of 1 or 2 counts as true and NULL does not, so this leaves out the preset named
    // Other.
    AppendWhereCondition(conditions, " search_found ");
    query.Append(conditions).Append(BuildOrderByClause(false, false, 1, false, 3, false, true));
    ASSERT_EQ(model.mCatalogue.execute(query, &ResultRowCallback, &model), 0) << query.GetText();
    ASSERT_EQ(model.mResultRows.size(), 2u);
    EXPECT_EQ(model.mResultRows[0].id.name, "O'Hara Pad");
    EXPECT_EQ(model.mResultRows[1].id.name, "Quiet");
    EXPECT_EQ(model.mResultRows[0].id.type, "Pad");
    EXPECT_EQ(model.mResultRows[0].id.subtype, "Warm");
}
