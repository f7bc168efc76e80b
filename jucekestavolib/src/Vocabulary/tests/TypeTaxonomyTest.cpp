/*
 * Checks the type tables and the functions that read them: which type owns a subtype, what an
 * unknown type gives, which table an id selects, and how type names are ordered for display. Owner
 * lookup and display order are parameterised, with PrintTo functions that describe a failing row.
 * The last tests guard rules that span the data, such as the order list matching the table keys
 * and the number of names that stand under two types.
 */
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
using Names = std::vector<std::string>;

// An effect product and this instrument.
constexpr std::int32_t kEffectId = 44;
constexpr std::int32_t kThisInstrument = 12;

struct OwnerCase
{
    std::int32_t instrumentId;
    const char* subtype;
    // The expected owner; nullopt marks a subtype that no type of the product lists.
    std::optional<std::string> type;
};

// GoogleTest finds this through the namespace of OwnerCase and prints the text for a failing row.
// Without it the row would appear as raw bytes.
void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << "\"" << c.subtype << "\" of product " << c.instrumentId;
}

class TypeOwnerTest : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P(TypeOwnerTest, FirstTypeInByteOrderThatListsTheSubtype)
{
    EXPECT_EQ(LookupTypeNameMapping(GetParam().instrumentId, GetParam().subtype), GetParam().type);
}

// The rows with two possible owners fix the tie rule: "Doubler" stands under "Delay" and "Pitch",
// and "Delay" sorts first. "Template" gives "Other" because it is a subtype there, although a type
// of that name exists as well. "Vocoder" appears with three ids to show that the product, and not
// the name alone, decides the owner.
INSTANTIATE_TEST_SUITE_P(Subtypes, TypeOwnerTest,
                         ::testing::Values(OwnerCase{kEffectId, "Doubler", "Delay"},
                                           OwnerCase{kEffectId, "Enhancer", "Other"},
                                           OwnerCase{kEffectId, "Template", "Other"},
                                           OwnerCase{kThisInstrument, "Doubler", std::nullopt},
                                           OwnerCase{kThisInstrument, "Vocoder", "Vocal"},
                                           OwnerCase{kEffectId, "Vocoder", "Pitch"},
                                           OwnerCase{kThisInstrument, "Sub Bass", "Bass"},
                                           OwnerCase{kThisInstrument, "sub bass", std::nullopt},
                                           OwnerCase{kThisInstrument, "bass", std::nullopt},
                                           // Type names themselves are never matched.
                                           OwnerCase{kThisInstrument, "Bass", std::nullopt},
                                           OwnerCase{kThisInstrument, "Clavinet", "Electric Piano"},
                                           OwnerCase{105, "Vocoder", "Vocal"}));

TEST(TypeTaxonomyTest, SubtypesOfATypeOrNothing)
{
    // An empty list and no list must stay distinct: "Custom" is a type without subtypes, whereas
    // "EQ" is no instrument type at all and gives nullopt.
    EXPECT_EQ(GetSubtypes(InstrumentTypes(), "Custom"), std::optional<Names>(Names{}));
    EXPECT_EQ(GetSubtypes(InstrumentTypes(), "Template"), std::optional<Names>(Names{}));
    EXPECT_EQ(GetSubtypes(InstrumentTypes(), "EQ"), std::nullopt);
    EXPECT_EQ(GetSubtypes(FxTypes(), "Template"), std::optional<Names>(Names{}));
    EXPECT_EQ(GetSubtypes(InstrumentTypes(), "Pad"),
              std::optional<Names>(Names{"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad",
                                         "Bright Pad", "Strings Pad"}));
}

TEST(TypeTaxonomyTest, TaxonomyOfAnId)
{
    // Maps are compared by content here. Ids without a product, and negative ones such as -1, must
    // fall back to the instrument table and not fail.
    EXPECT_EQ(GetTypeTaxonomy(105), InstrumentTypes());
    EXPECT_EQ(GetTypeTaxonomy(12), InstrumentTypes());
    EXPECT_EQ(GetTypeTaxonomy(0), InstrumentTypes());
    EXPECT_EQ(GetTypeTaxonomy(-1), InstrumentTypes());
    EXPECT_EQ(GetTypeTaxonomy(kEffectId), FxTypes());
}

struct SortCase
{
    Names given;
    Names shown;
};

void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.given.size() << " names";
}

class SortTypesTest : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(SortTypesTest, DisplayOrder)
{
    // Works on a copy, because the parameter is const and SortTypesForDisplay changes its argument
    // in place.
    Names names = GetParam().given;
    SortTypesForDisplay(names);
    EXPECT_EQ(names, GetParam().shown);
}

// The rows cover a repeated name, a name unknown to the order list, an empty list, and "pad",
// which is dropped because only "Pad" matches.
INSTANTIATE_TEST_SUITE_P(Lists, SortTypesTest,
                         ::testing::Values(SortCase{{"Template", "Bass", "Custom", "Bass"},
                                                    {"Bass", "Custom", "Template"}},
                                           SortCase{{"EQ", "Pad"}, {"Pad"}}, SortCase{{}, {}},
                                           SortCase{{"Vocal", "Piano", "Keys", "pad"},
                                                    {"Keys", "Piano", "Vocal"}}));

TEST(TypeTaxonomyTest, OrderListHoldsEveryInstrumentTypeOnce)
{
    // The set swallows repeats, so comparing it with the keys would not reveal a name listed
    // twice. The size check at the end does: 15 array entries must leave 15 distinct names.
    std::set<std::string> ordered(InstrumentTypeOrder.begin(), InstrumentTypeOrder.end());
    std::set<std::string> keys;
    for (const auto& [type, subtypes] : InstrumentTypes())
        keys.insert(type);
    EXPECT_EQ(ordered, keys);
    EXPECT_EQ(ordered.size(), InstrumentTypeOrder.size());
}

TEST(TypeTaxonomyTest, IterationFollowsByteOrder)
{
    Names instrument;
    for (const auto& [type, subtypes] : InstrumentTypes())
        instrument.push_back(type);
    Names effect;
    for (const auto& [type, subtypes] : FxTypes())
        effect.push_back(type);

    // The sizes are asserted before the lists are indexed, so a short table ends the test here
    // instead of being read past its end.
    ASSERT_EQ(instrument.size(), 15u);
    ASSERT_EQ(effect.size(), 18u);
    EXPECT_EQ((Names{instrument[0], instrument[1], instrument[2]}),
              (Names{"Bass", "Brass & Winds", "Custom"}));
    EXPECT_EQ(instrument.back(), "Vocal");
    EXPECT_EQ(effect.front(), "Custom");
    const auto chain = std::find(effect.begin(), effect.end(), "FX Chain");
    const auto filter = std::find(effect.begin(), effect.end(), "Filter");
    // chain must be a real position before it is advanced, since stepping beyond end() is
    // undefined. The two neighbours show byte order: without regard to case, "Filter" would come
    // before "FX Chain".
    ASSERT_NE(chain, effect.end());
    EXPECT_EQ(chain + 1, filter);
}

TEST(TypeTaxonomyTest, SubtypeCountsAndOwners)
{
    std::size_t instrumentSubtypes = 0;
    std::set<std::string> seen;
    for (const auto& [type, subtypes] : InstrumentTypes())
    {
        instrumentSubtypes += subtypes.size();
        // insert().second is false when the name was seen before, so an instrument subtype may
        // have only one owner. For instruments LookupTypeNameMapping therefore never has to choose
        // between two types.
        for (const std::string& subtype : subtypes)
            EXPECT_TRUE(seen.insert(subtype).second) << subtype << " under two types";
    }
    EXPECT_EQ(instrumentSubtypes, 76u);

    // Within the effect types exactly "Doubler" and "Enhancer" stand under two types.
    std::multiset<std::string> effectSubtypes;
    // A multiset keeps the repeats that a set would lose. The total of 132 thus counts "Doubler"
    // and "Enhancer" twice, which leaves 130 distinct names.
    for (const auto& [type, subtypes] : FxTypes())
        effectSubtypes.insert(subtypes.begin(), subtypes.end());
    std::set<std::string> twice;
    for (const std::string& subtype : effectSubtypes)
        if (effectSubtypes.count(subtype) > 1)
            twice.insert(subtype);
    EXPECT_EQ(twice, (std::set<std::string>{"Doubler", "Enhancer"}));
    EXPECT_EQ(effectSubtypes.size(), 132u);
}
} // namespace
