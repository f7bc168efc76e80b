#pragma once

#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/// The values that name the maker's products: the rows of the product table, their short
/// names, successors, variations, former names and the factory banks of the products that have
/// banks of their own. The tables that read them (ProductTable, InstrumentVariationTable,
/// PresetCatalogues, CatalogueRepairTable) keep their rules; the values come from here alone.
/// @thread any
namespace ProductCatalogueData
{
/// 105 rows indexed by product id; row 0 is empty, every other row has a version of at least 1.
std::vector<ProductRow> Rows();

/// Product id to a short display name, 10 entries.
std::map<std::uint32_t, std::string> ShortNames();

/// Product id to the id of the product that supersedes it, 11 pairs.
std::map<std::int32_t, std::int32_t> Successors();

/// Product id to its variations, 24 rows; this instrument has none.
InstrumentVariationTable::Map Variations();

/// A product's former display name to its current full name, 3 pairs.
std::map<std::string, std::string> Renames();

/// The factory banks of the five products that have banks of their own.
std::map<std::int32_t, std::vector<std::string>> ProductFactoryBanks();

/// The slugs of the two further editions of the host product (60) that play every pack, as a
/// pack descriptor lists them.
std::vector<std::string> HostEditionSlugs();

/// The slug of the hardware keyboard that plays the packs of most instruments.
std::string HardwareKeyboardSlug();
} // namespace ProductCatalogueData
} // namespace Kestavo::JuceKestavoLib
