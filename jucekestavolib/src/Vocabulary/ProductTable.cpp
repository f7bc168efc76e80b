/*
 * Answers questions about products by id or by name: names, categories, supported preset versions
 * and a place in a flat list. The free functions read the table that ProductTable::Current selects
 * through one atomic pointer, so an installed override changes their answers too, apart from the
 * fixed GetProductDisplayName. Searches by name walk the ids upwards and take the first match. Ids
 * without a row give empty texts or zeros, while an unreadable list key throws. The list position
 * also draws on InstrumentVariationTable.
 */
#include "Vocabulary/ProductTable.h"

#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductCatalogueData.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::atomic<const ProductTable*> gProductOverride{nullptr};

/** Products whose full name never carries the version number. */
constexpr std::uint32_t kUnversionedIds[] = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};

ProductTable MakeBuiltinTable()
{
    return ProductTable(ProductCatalogueData::Rows(), ProductCatalogueData::ShortNames());
}
} // namespace

ProductTable::ProductTable(std::vector<ProductRow> rows,
                           std::map<std::uint32_t, std::string> shortNames)
    : mRows(std::move(rows))
    , mShortNames(std::move(shortNames))
{
}

const ProductTable& ProductTable::Builtin()
{
    static const ProductTable table = MakeBuiltinTable();
    return table;
}

const ProductTable& ProductTable::Current()
{
    const ProductTable* installed = gProductOverride.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : Builtin();
}

// Stores only the address of the table, which must stay alive as long as this object. Overrides
// may nest if they are destroyed in reverse order, as each restores the pointer it replaced.
ProductTable::ScopedOverride::ScopedOverride(const ProductTable& table)
    : mPrevious(gProductOverride.exchange(&table, std::memory_order_acq_rel))
{
}

ProductTable::ScopedOverride::~ScopedOverride()
{
    gProductOverride.store(mPrevious, std::memory_order_release);
}

// Both bounds matter: a table may be built with fewer rows than kRowCount, and rows beyond that
// count are not handed out. The pointer leads into the table's own vector, so it is valid only
// while that table lives.
const ProductRow* ProductTable::Find(std::uint32_t id) const
{
    return id < mRows.size() && id < kRowCount ? &mRows[id] : nullptr;
}

std::string GetInstrumentTableName(std::uint32_t id)
{
    const ProductRow* row = ProductTable::Current().Find(id);
    return row != nullptr ? row->displayName : std::string();
}

std::int32_t GetSupportedPresetMajorVersion(std::uint32_t id)
{
    const ProductRow* row = ProductTable::Current().Find(id);
    return row != nullptr ? row->maxPresetMajorVersion : 0;
}

// The short name wins over the row: in the built-in table id 60 gives "Multi", not "Calvenor".
std::string GetInstrumentBaseName(std::uint32_t id)
{
    const auto& table = ProductTable::Current();
    const auto shortName = table.GetShortNames().find(id);
    if (shortName != table.GetShortNames().end())
        return shortName->second;
    const ProductRow* row = table.Find(id);
    return row != nullptr ? row->displayName : std::string();
}

std::string ResolveInstrumentTableName(const std::string& text)
{
    const auto& table = ProductTable::Current();
    for (const auto& [id, shortName] : table.GetShortNames())
    {
        if (shortName == text)
        {
            // In the built-in table "Multi" leads through id 60 to "Calvenor". A short name whose
            // id has no row gives an empty text, not the input.
            const ProductRow* row = table.Find(id);
            return row != nullptr ? row->displayName : std::string();
        }
    }
    return text;
}

// Display names need not be unique: built-in rows 1 and 60 are both "Calvenor", so that text gives
// 1. GetInstrumentIdFromName tells such rows apart.
std::int32_t FindInstrumentId(const std::string& text)
{
    const auto& table = ProductTable::Current();
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
    {
        const ProductRow* row = table.Find(id);
        if (row != nullptr && row->displayName == text)
            return static_cast<std::int32_t>(id);
    }
    return 0;
}

std::string GetInstrumentName(std::uint32_t id, bool withVersion)
{
    if (id == 0)
        return {};
    const ProductRow* row = ProductTable::Current().Find(id);
    if (row == nullptr)
        return {};
    // Built-in row 12 gives "Veltrane", " V" and "2", thus "Veltrane V2", or "Veltrane V" without
    // the version. Row 60 is unversioned and has its number in the suffix, so it reads "Calvenor
    // 2" either way.
    std::string name = row->displayName + row->suffix;
    const bool unversioned = std::find(std::begin(kUnversionedIds), std::end(kUnversionedIds),
                                       id) != std::end(kUnversionedIds);
    if (!unversioned && withVersion && row->version > 1)
        name += std::to_string(row->version);
    return name;
}

std::int32_t GetInstrumentIdFromName(const std::string& text)
{
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
        if (GetInstrumentName(id, true) == text)
            return static_cast<std::int32_t>(id);
    return 0;
}

std::int32_t GetInstrumentCategory(std::uint32_t id)
{
    const ProductRow* row = ProductTable::Current().Find(id);
    return row != nullptr ? row->category : 0;
}

bool IsEffectsInstrument(std::int32_t id)
{
    // The sign test must come before the cast, which would turn a negative id into a large
    // unsigned one. It also keeps row 0 out whatever its category.
    return id > 0 &&
           GetInstrumentCategory(static_cast<std::uint32_t>(id)) == ProductTable::kEffectCategory;
}

namespace
{
/** std::stoi with the conversion errors' usual texts (the C++ library's own are bare). */
std::int32_t ParseInstrumentKey(const std::string& key)
{
    try
    {
        return std::stoi(key);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}
} // namespace

// A fixed text that does not follow an installed table; built-in row 12 yields the same one
// through GetInstrumentName.
std::string GetProductDisplayName()
{
    return "Veltrane V2";
}

std::vector<std::string> GetEffectInstrumentIds()
{
    std::vector<std::string> ids;
    ids.reserve(50);
    const ProductTable& table = ProductTable::Current();
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
    {
        const ProductRow* row = table.Find(id);
        if (row != nullptr && row->category == ProductTable::kEffectCategory)
            ids.push_back(std::to_string(id));
    }
    return ids;
}

std::pair<std::int32_t, std::string> GetInstrumentListPosition(const std::vector<std::string>& keys,
                                                               std::int32_t id)
{
    // The set sorts the ids and merges duplicates, so a repeated key takes no extra positions.
    std::set<std::int32_t> listed = {0};
    for (const std::string& key : keys)
        listed.insert(ParseInstrumentKey(key));

    // With the built-in tables and the keys "69" and "24", id 0 holds position 0, id 24 holds 1
    // and 2 for its two variations, and id 69 starts at 3.
    std::int32_t position = 0;
    for (const std::int32_t walked : listed)
    {
        const InstrumentVariation* variations = InstrumentVariationTable::Find(walked);
        const bool named = variations != nullptr && !variations->variationNames.empty();
        if (walked == id)
        {
            if (named)
                return {position, variations->variationNames.front()};
            // A negative id can come from a key such as "-1". It has no row to name it, so it gets
            // an empty text without a table lookup.
            return {position, walked < 0
                                  ? std::string()
                                  : GetInstrumentTableName(static_cast<std::uint32_t>(walked))};
        }
        position += named ? static_cast<std::int32_t>(variations->variationNames.size()) : 1;
    }
    return {0, {}};
}
} // namespace Kestavo::JuceKestavoLib
