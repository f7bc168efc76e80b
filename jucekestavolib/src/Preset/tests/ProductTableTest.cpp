#include "Vocabulary/ProductTable.h"

#include "Preset/PresetPartNames.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

using namespace Kestavo::JuceKestavoLib;

namespace
{
ProductTable SmallTable()
{
    std::vector<ProductRow> rows(ProductTable::kRowCount);
    rows[3] = {"Alpha", 1, "alpha", 1, " ", "alpha"};
    rows[4] = {"Beta", 3, "beta", 9, " X", "beta-x"};
    rows[15] = {"Gamma", 4, "gamma", 2, " G", "gamma-g"};
    rows[12] = {"Veltrane", 2, "veltrane", 6, " V", "veltrane-v"};
    return ProductTable(std::move(rows), {{4, "B"}, {60, "Multi"}, {69, "Sampler"}, {200, "Far"}});
}
} // namespace

TEST(ProductTableTest, ThisInstrumentRow)
{
    const ProductRow* row = ProductTable::Builtin().Find(12);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->displayName, "Veltrane");
    EXPECT_EQ(row->version, 2);
    EXPECT_EQ(row->codeName, "veltrane");
    EXPECT_EQ(row->category, 6);
    EXPECT_EQ(row->suffix, " V");
    EXPECT_EQ(row->slug, "veltrane-v");
    EXPECT_EQ(GetInstrumentName(12, true), "Veltrane V2");
    EXPECT_EQ(GetInstrumentName(12, false), "Veltrane V");
    EXPECT_EQ(GetInstrumentIdFromName("Veltrane V2"), 12);
    EXPECT_EQ(GetInstrumentBaseName(60), "Multi");
    EXPECT_EQ(GetInstrumentBaseName(69), "Sampler");
    EXPECT_EQ(GetInstrumentTableName(12), "Veltrane");
    EXPECT_EQ(GetInstrumentTableName(60), "Calvenor");
    EXPECT_EQ(GetInstrumentTableName(105), "");
    EXPECT_EQ(ProductTable::Builtin().GetShortNames().size(), 10u);
    EXPECT_EQ(ProductTable::Builtin().Find(105), nullptr);
    EXPECT_EQ(ProductTable::Builtin().Find(0)->displayName, "");
}

TEST(ProductTableTest, FullNames)
{
    const ProductTable table = SmallTable();
    ProductTable::ScopedOverride installed(table);
    EXPECT_EQ(GetInstrumentName(0, true), "");
    EXPECT_EQ(GetInstrumentName(200, true), "");
    EXPECT_EQ(GetInstrumentName(3, true), "Alpha ");
    EXPECT_EQ(GetInstrumentName(4, true), "Beta X3");
    EXPECT_EQ(GetInstrumentName(4, false), "Beta X");
    EXPECT_EQ(GetInstrumentName(15, true), "Gamma G"); // never versioned
    EXPECT_EQ(GetInstrumentIdFromName("Beta X3"), 4);
    EXPECT_EQ(GetInstrumentIdFromName("Beta X"), 0);
    EXPECT_EQ(GetInstrumentCategory(4), ProductTable::kEffectCategory);
}

TEST(ProductTableTest, NameLookups)
{
    const ProductTable table = SmallTable();
    ProductTable::ScopedOverride installed(table);
    EXPECT_EQ(FindInstrumentId(""), 0);
    EXPECT_EQ(FindInstrumentId("Beta"), 4);
    EXPECT_EQ(FindInstrumentId("Nothing"), 0);
    EXPECT_EQ(GetInstrumentBaseName(4), "B");
    EXPECT_EQ(GetInstrumentBaseName(3), "Alpha");
    EXPECT_EQ(GetInstrumentBaseName(150), "");
    EXPECT_EQ(GetInstrumentBaseName(200), "Far");
    EXPECT_EQ(ResolveInstrumentTableName("B"), "Beta");
    EXPECT_EQ(ResolveInstrumentTableName("Far"), "");
    EXPECT_EQ(ResolveInstrumentTableName("Not a short name"), "Not a short name");
}

struct PartNameCase
{
    std::int32_t part;
    std::int32_t product;
    const char* prefix;
    const char* display;
};

// The case as ctest and failure messages name it.
void PrintTo(const PartNameCase& c, std::ostream* os)
{
    *os << "part " << c.part << " of product " << c.product;
}

class PartNameTest : public ::testing::TestWithParam<PartNameCase>
{
};

TEST_P(PartNameTest, PrefixAndDisplayName)
{
    const auto [prefix, display] = BuildPartSlotName(GetParam().part, GetParam().product);
    EXPECT_EQ(prefix, GetParam().prefix);
    EXPECT_EQ(display, GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(
    Products, PartNameTest,
    ::testing::Values(PartNameCase{1, 60, "_Slot1_", "Part 1"}, PartNameCase{0, 60, "", ""},
                      PartNameCase{2, 60, "_Slot2_", "Part 2"},
                      PartNameCase{2, 1, "_Slot2_", "Part 2"}, PartNameCase{0, 50, "", ""},
                      PartNameCase{0, 4, "Patch0_", "Patch 1"},
                      PartNameCase{0, 7, "PROG0_", "Upper"}, PartNameCase{1, 7, "PROG1_", "Lower"},
                      PartNameCase{11, 13, "Voice11_", "Voice 12"},
                      PartNameCase{3, 26, "Voice3_", "Voice 4"}, PartNameCase{1, 12, "", ""}));

TEST(ProductTableTest, PartCounts)
{
    for (const std::int32_t product : {1, 7, 50, 60})
        EXPECT_EQ(GetPartCount(product), 2);
    EXPECT_EQ(GetPartCount(13), 12);
    EXPECT_EQ(GetPartCount(26), 10);
    EXPECT_EQ(GetPartCount(12), 0);
}

TEST(ProductTableTest, ProductNameAndEffects)
{
    EXPECT_EQ(GetProductDisplayName(), "Veltrane V2");
    EXPECT_EQ(GetProductDisplayName(), GetInstrumentName(12, true));

    const ProductTable table = SmallTable();
    ProductTable::ScopedOverride installed(table);
    EXPECT_EQ(GetEffectInstrumentIds(), (std::vector<std::string>{"4"}));
    EXPECT_EQ(GetInstrumentTableName(105), "");
    EXPECT_EQ(GetInstrumentTableName(12), "Veltrane");
}

TEST(ProductTableTest, BuiltinEffectsAreAscending)
{
    const std::vector<std::string> effects = GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    for (std::size_t i = 0; i < effects.size(); ++i)
    {
        EXPECT_EQ(GetInstrumentCategory(std::stoul(effects[i])), ProductTable::kEffectCategory);
        if (i > 0)
        {
            EXPECT_LT(std::stoi(effects[i - 1]), std::stoi(effects[i]));
        }
    }
}

TEST(ProductTableTest, InstrumentListPosition)
{
    const ProductTable table = SmallTable();
    ProductTable::ScopedOverride installed(table);
    const InstrumentVariationTable::Map variations = {{12, {"Model", {"Ensemble", "Solo"}, false}},
                                                      {15, {"Model", {}, false}}};
    InstrumentVariationTable::ScopedOverride installedVariations(variations);

    using Position = std::pair<std::int32_t, std::string>;
    // Id 0 takes one position, id 12 two (its variations).
    EXPECT_EQ(GetInstrumentListPosition({"12", "30"}, 30), (Position{3, ""}));
    EXPECT_EQ(GetInstrumentListPosition({"30", "12"}, 12), (Position{1, "Ensemble"}));
    EXPECT_EQ(GetInstrumentListPosition({"12", "30"}, 0), (Position{0, ""}));
    EXPECT_EQ(GetInstrumentListPosition({"12", "30"}, 7), (Position{0, ""}));
    // An empty variation list counts as one unnamed variation.
    EXPECT_EQ(GetInstrumentListPosition({"15", "12", "3"}, 15), (Position{4, "Gamma"}));
    EXPECT_EQ(GetInstrumentListPosition({"15", "12", "3"}, 3), (Position{1, "Alpha"}));
    EXPECT_EQ(GetInstrumentListPosition({"-4", "200"}, 200), (Position{2, ""}));
    EXPECT_EQ(GetInstrumentListPosition({}, 0), (Position{0, ""}));
}

TEST(ProductTableTest, InstrumentListKeysThatAreNoNumbers)
{
    try
    {
        GetInstrumentListPosition({"12", "twelve"}, 12);
        ADD_FAILURE() << "no conversion error";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
    try
    {
        GetInstrumentListPosition({"99999999999"}, 12);
        ADD_FAILURE() << "no conversion error";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "stoi argument out of range");
    }
    EXPECT_THROW(GetInstrumentListPosition({""}, 0), std::invalid_argument);
}
