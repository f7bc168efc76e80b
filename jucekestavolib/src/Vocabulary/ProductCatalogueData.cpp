#include "Vocabulary/ProductCatalogueData.h"

// PLACEHOLDER DATA: the catalogue of the maker's other products is not delivered yet. Every
// value in this file that is not this instrument's own (id 12) is a neutral stand-in that keeps
// what the program relies on: 105 rows with row 0 empty, the ids that other code names, category
// 9 on every effect product, versions of at least 1, and the shapes of the variation, rename and
// bank tables. Replace the stand-ins here, in this one place.

namespace Kestavo::JuceKestavoLib::ProductCatalogueData
{
namespace
{
// The products that the preset conversion treats as effects, and the effect family 90 to 104.
constexpr std::int32_t kEffectIds[] = {24, 29, 30, 31, 32, 33,  40,  41,  42,  43, 44, 45,
                                       46, 47, 49, 54, 55, 56,  61,  90,  91,  92, 93, 94,
                                       95, 96, 97, 98, 99, 100, 101, 102, 103, 104};

InstrumentVariation Variation(std::vector<std::string> names)
{
    return InstrumentVariation{"Variations", std::move(names), false};
}
} // namespace

std::vector<ProductRow> Rows()
{
    std::vector<ProductRow> rows(ProductTable::kRowCount);
    for (std::uint32_t id = 1; id < ProductTable::kRowCount; ++id)
    {
        const std::string number = std::to_string(id);
        rows[id] =
            ProductRow{"Product " + number, 1, "product" + number, 1, "", "product-" + number};
    }
    for (const std::int32_t id : kEffectIds)
        rows[static_cast<std::size_t>(id)].category = ProductTable::kEffectCategory;
    rows[1] = {"Calvenor", 1, "calvenor", 1, "", "calvenor"};
    rows[60] = {"Calvenor", 2, "calvenor2", 1, " 2", "calvenor-2"};

    rows[12] = {"Veltrane", 2, "veltrane", 6, " V", "veltrane-v"};
    // Presets are written with the product's version as their major version (this instrument's
    // "2.13.4.6366" too), so each row reads up to that one.
    for (ProductRow& row : rows)
        row.maxPresetMajorVersion = row.version;
    return rows;
}

std::map<std::uint32_t, std::string> ShortNames()
{
    return {{1, "Multi Classic"},     {7, "Product 7 Short"},
            {13, "Product 13 Short"}, {22, "Product 22 Short"},
            {26, "Product 26 Short"}, {50, "Product 50 Short"},
            {58, "Product 58 Short"}, {60, "Multi"},
            {66, "Product 66 Short"}, {69, "Sampler"}};
}

std::map<std::int32_t, std::int32_t> Successors()
{
    return {{1, 60}, {3, 94},  {4, 72},  {6, 68},  {7, 58}, {8, 103},
            {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73}};
}

InstrumentVariationTable::Map Variations()
{
    InstrumentVariationTable::Map rows;
    rows[0] = InstrumentVariation{"", {"Undefined"}, false};
    for (const std::int32_t id : {24, 29, 30, 31, 32, 33, 40, 41, 42, 43, 44, 45, 46, 47, 49, 54})
        rows[id] = Variation({"Stereo", "Mono"});
    for (const std::int32_t id : {55, 56, 61})
        rows[id] = Variation({"Stereo", "MonoToStereo", "Mono"});
    for (const std::int32_t id : {90, 91, 92})
        rows[id] = Variation({"Stereo", "MonoToStereo"});
    rows[69] = InstrumentVariation{"Voice_EditMode", {"Sampler", "Sampler", "Sampler"}, false};
    return rows;
}

std::map<std::string, std::string> Renames()
{
    return {{"Product 2 Classic", "Product 2"},
            {"Product 5 Classic", "Product 5"},
            {"Product 8 Classic", "Product 8"}};
}

std::map<std::int32_t, std::vector<std::string>> ProductFactoryBanks()
{
    return {{1, {"Factory", "Classics"}},
            {13, {"Factory", "Dezoviv Ezirizi", "Expansion"}},
            {26, {"Factory", "Expansion"}},
            {60, {"Factory", "Classics", "Expansion"}},
            {69, {"Factory", "Sampler Library"}}};
}

std::vector<std::string> HostEditionSlugs()
{
    return {"calvenor-2-intro", "calvenor-2-lite"};
}

std::string HardwareKeyboardSlug()
{
    return "calvenor-keyboard";
}
} // namespace Kestavo::JuceKestavoLib::ProductCatalogueData
