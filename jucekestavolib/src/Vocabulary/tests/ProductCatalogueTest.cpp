/*
 * Checks the product data that other lookups build on: product rows, the set of effect products,
 * variation rows, factory banks and renamed products. Several tests combine a membership check
 * with an exact count, so both a lost entry and an extra one are noticed. The expectations
 * describe the built-in tables, so an override must not be in place when they run; the one test
 * that installs its own table does so in an inner block and then checks that the former answers
 * are back.
 */
#include "Vocabulary/CatalogueRepairTable.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ProductTable.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
using Names = std::vector<std::string>;

// The products that the preset conversion derives effect types for.
const std::set<std::int32_t> kConvertedEffects = {24, 29, 30, 31, 32, 33, 40, 41, 42, 43,
                                                  44, 45, 46, 47, 49, 54, 55, 56, 61};

TEST(ProductCatalogueTest, Rows)
{
    const ProductTable& table = ProductTable::Builtin();
    const ProductRow* none = table.Find(0);
    // ASSERT and not EXPECT, since the lines below dereference the pointer and the test has to
    // stop if the row is absent.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->displayName, "");
    EXPECT_EQ(none->codeName, "");
    EXPECT_EQ(none->suffix, "");
    EXPECT_EQ(none->slug, "");
    EXPECT_EQ(none->version, 0);
    EXPECT_EQ(none->category, 0);
    // Row 0 is left out because it is the blank row with version 0, while each real product needs
    // version 1 or higher. As Find(105) must give null further down, kRowCount cannot be above
    // 105.
    for (std::uint32_t id = 1; id < ProductTable::kRowCount; ++id)
    {
        ASSERT_NE(table.Find(id), nullptr) << id;
        EXPECT_GE(table.Find(id)->version, 1) << id;
    }
    EXPECT_EQ(table.Find(105), nullptr);
    EXPECT_EQ(table.Find(12)->category, 6);
    EXPECT_EQ(table.GetShortNames().size(), 10u);
    EXPECT_EQ(PresetCatalogues::MakeDefault().superseded.size(), 11u);
}

TEST(ProductCatalogueTest, EffectProducts)
{
    for (const std::int32_t id : kConvertedEffects)
        EXPECT_TRUE(IsEffectsInstrument(id)) << id;
    for (std::int32_t id = 90; id <= 104; ++id)
        EXPECT_TRUE(IsEffectsInstrument(id)) << id;
    for (const std::int32_t id : {0, 12, 105, 1000, -1, 23, 60})
        EXPECT_FALSE(IsEffectsInstrument(id)) << id;
    // The set above has 19 ids and the range 90 to 104 adds 15, so 34 are expected. Another effect
    // product changes this total even if the membership checks still pass.
    EXPECT_EQ(GetEffectInstrumentIds().size(), kConvertedEffects.size() + 15);
}

TEST(ProductCatalogueTest, VariationRows)
{
    const InstrumentVariationTable::Map& rows = InstrumentVariationTable::Builtin();
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows.at(0).parameterName, "");
    EXPECT_EQ(rows.at(0).variationNames, Names{"Undefined"});
    EXPECT_EQ(InstrumentVariationTable::Find(12), nullptr);
    // The piano products take no subtype from a variation.
    EXPECT_EQ(InstrumentVariationTable::Find(16), nullptr);
    EXPECT_EQ(InstrumentVariationTable::Find(28), nullptr);

    // Counts how many products share the same list of variation names. The vector is the key, so
    // the order of the names matters: {"Stereo", "Mono"} and {"Mono", "Stereo"} would be two
    // shapes.
    std::map<Names, int> shapes;
    int samplers = 0;
    for (const auto& [id, row] : rows)
    {
        EXPECT_FALSE(row.flag) << id;
        // Row 0 has the single name "Undefined" and fits neither of the two groups below, so only
        // its flag is checked in this loop.
        if (id == 0)
            continue;
        const Names& names = row.variationNames;
        // A row counts as a sampler when its three names are equal and not empty. The size is
        // tested first, so that names[2] is read only when it exists.
        const bool sampler =
            names.size() == 3 && names[0] == names[1] && names[1] == names[2] && !names[0].empty();
        if (sampler)
        {
            ++samplers;
            EXPECT_FALSE(IsEffectsInstrument(id)) << id;
            EXPECT_FALSE(row.parameterName.empty());
            continue;
        }
        EXPECT_TRUE(IsEffectsInstrument(id)) << id;
        EXPECT_EQ(row.parameterName, "Variations") << id;
        ++shapes[names];
    }
    EXPECT_EQ(samplers, 1);
    // The counts add up to the size asserted at the start: row 0, one sampler and 16 + 3 + 3 = 22
    // effect products make 24.
    EXPECT_EQ(shapes, (std::map<Names, int>{{{"Stereo", "Mono"}, 16},
                                            {{"Stereo", "MonoToStereo", "Mono"}, 3},
                                            {{"Stereo", "MonoToStereo"}, 3}}));
}

TEST(ProductCatalogueTest, VariationOfAValue)
{
    const Names three = {"Stereo", "MonoToStereo", "Mono"};
    EXPECT_EQ(three[InstrumentVariationTable::IndexFromValue(three.size(), 0.5f)], "MonoToStereo");
    // The top value 1.0 must give the last index, 2. An index of 3, as 1.0 times the size would
    // give, lies past the end of the vector.
    EXPECT_EQ(three[InstrumentVariationTable::IndexFromValue(three.size(), 1.0f)], "Mono");
    EXPECT_EQ(three[InstrumentVariationTable::IndexFromValue(three.size(), 0.0f)], "Stereo");
}

TEST(ProductCatalogueTest, FactoryBanks)
{
    // These names are C strings, so EXPECT_STREQ compares their characters; EXPECT_EQ would
    // compare pointers.
    EXPECT_STREQ(FactoryBankName, "Factory");
    EXPECT_STREQ(VintageFactoryBankName, "Dezoviv Ezirizi");
    EXPECT_EQ(InstrumentFactoryBanks(), (Names{"Factory", "Dezoviv Ezirizi"}));
    EXPECT_EQ(FxFactoryBanks(), (Names{"Factory", "Mono", "Stereo", "MonoToStereo"}));
    EXPECT_EQ(GetFactoryBanks(12), (Names{"Factory", "Dezoviv Ezirizi"}));
    EXPECT_EQ(GetFactoryBanks(0), InstrumentFactoryBanks());
    EXPECT_EQ(GetFactoryBanks(105), InstrumentFactoryBanks());
    EXPECT_EQ(GetFactoryBanks(44), FxFactoryBanks());

    const CatalogueRepairTable& builtin = CatalogueRepairTable::Current();
    EXPECT_EQ(builtin.factoryBanks.size(), 5u);
    for (const auto& [id, banks] : builtin.factoryBanks)
        EXPECT_EQ(GetFactoryBanks(id), banks) << id;

    // Another table in place answers from its own lists.
    CatalogueRepairTable own;
    own.factoryBanks = {{12, {"Factory", "Extra"}}};
    {
        // The override lasts until the end of this block, and the check after it relies on that.
        // The table itself is declared outside the block and so outlives the guard.
        CatalogueRepairTable::ScopedOverride installed(own);
        EXPECT_EQ(GetFactoryBanks(12), (Names{"Factory", "Extra"}));
    }
    EXPECT_EQ(GetFactoryBanks(12), InstrumentFactoryBanks());
}

TEST(ProductCatalogueTest, RenamesNameCurrentProducts)
{
    ASSERT_EQ(InstrumentRenames().size(), 3u);
    EXPECT_EQ(CatalogueRepairTable::Current().formerNames, InstrumentRenames());
    for (const auto& [former, current] : InstrumentRenames())
    {
        // The id 0 means that no product has the name. A current name must therefore give another
        // id, and a former name must give 0, or the rename would hide a product that still exists.
        EXPECT_NE(GetInstrumentIdFromName(current), 0) << current;
        EXPECT_EQ(GetInstrumentIdFromName(former), 0) << former;
    }
    EXPECT_EQ(InstrumentRenames().count("product 2 classic"), 0u);
}
} // namespace
