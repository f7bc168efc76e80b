// Case folding over the whole of Unicode, as the catalogue's searches use it: the C++ function
// and the SQL function "fold_case" of every connection, on a real catalogue file.
#include "Catalogue/CaseFolding.h"

#include "Catalogue/Database.h"
#include "Catalogue/PresetQueryFragments.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "CatalogueFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;

namespace
{
struct FoldCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* label;
    std::string text;
    std::string folded;
};

// In the invalid-bytes case "B" and "b" are separate literals because a hex escape takes every hex
// digit that follows it: "\xC3B" would be read as one escape.
const std::vector<FoldCase> kFoldCases = {
    {"Ascii", "Kite PAD 7", "kite pad 7"},
    {"LatinAccents", "ÉMOTION Über", "émotion über"},
    {"Greek", "ΩMEGA Lead", "ωmega lead"},
    {"Cyrillic", "СТРУНЫ", "струны"},
    {"JapaneseHasNoCase", "日本の弦", "日本の弦"},
    {"WildcardsStay", "50% _Swell", "50% _swell"},
    {"InvalidBytesStay", std::string("A\xFF\xC3") + "B", std::string("a\xFF\xC3") + "b"},
    {"FourByteCharacters", "𝄞 Clef", "𝄞 clef"},
    {"Empty", "", ""},
};

class FoldCaseTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldCaseTest, GivesTheLowerCaseFormOfEveryLetter)
{
    // Qualified because in this namespace the plain name means the struct of the test cases.
    EXPECT_EQ(Kestavo::JuceKestavoLib::FoldCase(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldCaseTest, ::testing::ValuesIn(kFoldCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST(FoldCaseSqlTest, EveryConnectionMatchesNamesWhateverTheirScript)
{
    CatalogueFixture catalogue;
    Database& database = catalogue.Model().mCatalogue;
    ASSERT_EQ(database.execute("CREATE TABLE Names (name TEXT)"), 0);
    for (const char* name : {"Émotion", "日本の弦", "ΩMEGA Lead", "Струны 3", "50% Swell", "Plain"})
        ASSERT_EQ(database.execute(SqlQuery("INSERT INTO Names VALUES (").Bind(name).Append(")")),
                  0);
    // SQLite's LIKE by default ignores case for ASCII letters only, so "ÉMO" finds "Émotion" only
    // when the column and the typed text are both folded. The result of execute is not checked
    // here; a failing statement shows up as an empty list in the comparisons below.
    const auto find = [&database](const std::string& typed)
    {
        SqlStringList names;
        database.execute(SqlQuery("SELECT name FROM Names WHERE fold_case(name) LIKE ")
                             .Append(MakeSqlLikePattern(typed))
                             .Append(" ORDER BY name"),
                         &SqlStringListCallback, &names);
        return names.texts;
    };
    EXPECT_EQ(find("émo"), std::vector<std::string>{"Émotion"});
    EXPECT_EQ(find("ÉMO"), std::vector<std::string>{"Émotion"});
    EXPECT_EQ(find("弦"), std::vector<std::string>{"日本の弦"});
    EXPECT_EQ(find("ωmega"), std::vector<std::string>{"ΩMEGA Lead"});
    EXPECT_EQ(find("струны"), std::vector<std::string>{"Струны 3"});
    EXPECT_EQ(find("PLAIN"), std::vector<std::string>{"Plain"});
    // NULL has to stay NULL instead of becoming an empty text; "1" is SQLite's true.
    EXPECT_EQ(database.executeText(SqlQuery("SELECT fold_case(NULL) IS NULL")), "1");
    // A connection of another thread offers the function too.
    std::vector<std::string> fromWorker;
    // The worker opens its connection before the query and closes it on the same thread. It shares
    // `find` and `database` by reference, which works because both outlive the join.
    std::thread worker(
        [&]
        {
            database.OpenThreadConnection();
            fromWorker = find("émo");
            database.CloseThreadConnection();
        });
    // Once the join returns, `fromWorker` can be read without a lock.
    worker.join();
    EXPECT_EQ(fromWorker, std::vector<std::string>{"Émotion"});
}
} // namespace
