/*
 * Checks the characteristic tables of instruments and effects: the size and order of their
 * categories, that no word is repeated within a table, the exact spelling of chosen words, and
 * which table a product id selects. The spelling checks are parameterised, with one row for each
 * word, and all go through the IsListed helper. The counts are literal numbers, so adding or
 * removing a word means changing them too.
 */
#include "Vocabulary/Characteristics.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// A category that the table lacks gives false just like an absent word, because the test against
// end() comes first and keeps found->second from being read. The row with "Moods" relies on this.
bool IsListed(const CharacteristicCatalogue& table, const std::string& category,
              const std::string& word)
{
    const auto found = table.find(category);
    return found != table.end() &&
           std::find(found->second.begin(), found->second.end(), word) != found->second.end();
}

TEST(CharacteristicsTest, CategoriesAndCounts)
{
    const std::map<std::string, std::size_t> instrument = {
        {"Characteristics", 46}, {"Genres", 51}, {"Styles", 25}};
    const std::map<std::string, std::size_t> effect = {
        {"Characteristics", 39}, {"Genres", 51}, {"Styles", 27}};
    // Each pair holds the address of a table and a copy of its expected counts, so both tables run
    // through the same checks.
    for (const auto& [table, counts] : {std::pair{&InstrumentCharacteristics(), instrument},
                                        std::pair{&FxCharacteristics(), effect}})
    {
        std::vector<std::string> order;
        for (const auto& [category, words] : *table)
        {
            order.push_back(category);
            // at() throws for a category without an expected count, so an unexpected category
            // fails the test instead of being compared with zero.
            EXPECT_EQ(words.size(), counts.at(category)) << category;
        }
        EXPECT_EQ(order, (std::vector<std::string>{"Characteristics", "Genres", "Styles"}));
    }
}

TEST(CharacteristicsTest, NoWordStandsInTwoCategories)
{
    for (const CharacteristicCatalogue* table :
         {&InstrumentCharacteristics(), &FxCharacteristics()})
    {
        std::map<std::string, std::string> owner;
        for (const auto& [category, words] : *table)
            for (const std::string& word : words)
            {
                // emplace() leaves an existing entry alone and returns its position, so on a clash
                // place->second is the category that came first and the failure text can name
                // both. A word listed twice in one category fails as well. The map is new for each
                // table, so the two tables may share words.
                const auto [place, inserted] = owner.emplace(word, category);
                EXPECT_TRUE(inserted) << word << " in " << place->second << " and " << category;
            }
    }
}

struct WordCase
{
    // Holds the accessor function and not the table, so the table is fetched when the test body
    // runs and not while the parameter rows are being set up.
    const CharacteristicCatalogue& (*table)();
    const char* category;
    const char* word;
    bool listed;
};

class WordTest : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(WordTest, ExactWords)
{
    EXPECT_EQ(IsListed(GetParam().table(), GetParam().category, GetParam().word),
              GetParam().listed);
}

// Several rows come in pairs that differ only in blanks: " Ad Libs" is listed with its leading
// blank and not without it, and the instrument table has "Hip Hop/Trap" where the effect table has
// "Hip Hop / Trap". Trimming or unifying these names would change which words match.
INSTANTIATE_TEST_SUITE_P(
    Words, WordTest,
    ::testing::Values(WordCase{InstrumentCharacteristics, "Characteristics", " Ad Libs", true},
                      WordCase{InstrumentCharacteristics, "Characteristics", "Ad Libs", false},
                      WordCase{InstrumentCharacteristics, "Genres", "Hip Hop/Trap", true},
                      WordCase{InstrumentCharacteristics, "Genres", "Hip Hop / Trap", false},
                      WordCase{InstrumentCharacteristics, "Genres", "Latin", true},
                      WordCase{InstrumentCharacteristics, "Genres", "Ambient", true},
                      WordCase{InstrumentCharacteristics, "Characteristics", "Ambient", false},
                      WordCase{InstrumentCharacteristics, "Styles", "Acid", true},
                      WordCase{FxCharacteristics, "Genres", "Hip Hop / Trap", true},
                      WordCase{FxCharacteristics, "Genres", "Hip Hop/Trap", false},
                      WordCase{FxCharacteristics, "Genres", "Latin", false},
                      WordCase{FxCharacteristics, "Genres", "Neo-Classical", true},
                      WordCase{FxCharacteristics, "Characteristics", "Long Release", true},
                      WordCase{FxCharacteristics, "Moods", "Warm", false}));

TEST(CharacteristicsTest, TableOfAnIdAndPinnedName)
{
    // The comparison is by content, which tells the tables apart because their counts differ, for
    // instance 46 and 39 characteristics. Ids 0 and 105 stand for no real product and still get
    // the instrument table.
    EXPECT_EQ(GetCharacteristicTable(12), InstrumentCharacteristics());
    EXPECT_EQ(GetCharacteristicTable(105), InstrumentCharacteristics());
    EXPECT_EQ(GetCharacteristicTable(0), InstrumentCharacteristics());
    EXPECT_EQ(GetCharacteristicTable(44), FxCharacteristics());
    EXPECT_STREQ(PinnedCharacteristicName, "Dezoviv Ezirizi");
    EXPECT_EQ(InstrumentCharacteristics().at("Genres").front(), "60s");
}
} // namespace
