#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One product of the maker's catalogue, the row of its product id. */
struct ProductRow
{
    std::string displayName;
    /** Product generation; appended to the full name when greater than 1. */
    std::int32_t version = 0;
    std::string codeName;
    /** Product family; kEffectCategory marks audio effects. */
    std::int32_t category = 0;
    /** Appended directly after the display name. */
    std::string suffix;
    std::string slug;
    /** The highest major version of a preset of this product that this build reads. */
    std::int32_t maxPresetMajorVersion = 0;
};

/** The built-in catalogue of products indexed by product id 0 to 104, and a map of short
    display names (the values: ProductCatalogueData). Process-wide, read-only after start-up; tests
   may install another table with ProductTable::ScopedOverride.
    @thread any */
class ProductTable
{
public:
    static constexpr std::uint32_t kRowCount = 105;
    static constexpr std::int32_t kEffectCategory = 9;
    static constexpr std::int32_t kThisInstrumentId = 12;
    static constexpr std::int32_t kHostProductId = 60;

    ProductTable(std::vector<ProductRow> rows, std::map<std::uint32_t, std::string> shortNames);

    /** The table in use: the built-in one unless a test installed another. */
    static const ProductTable& Current();
    static const ProductTable& Builtin();

    /** Installs a table for the lifetime of this object (tests only, not thread-safe against
        concurrent lookups). */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const ProductTable& table);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        const ProductTable* mPrevious;
    };

    /** The row of an id, or nullptr for ids outside the table. */
    const ProductRow* Find(std::uint32_t id) const;

    const std::map<std::uint32_t, std::string>& GetShortNames() const { return mShortNames; }

private:
    std::vector<ProductRow> mRows;
    std::map<std::uint32_t, std::string> mShortNames;
};

/** The table's own name of an id (its display name column); "" for ids outside the table. */
std::string GetInstrumentTableName(std::uint32_t id);
/** Short name if the short-name map has the id, else the display name, else "". */
std::string GetInstrumentBaseName(std::uint32_t id);
/** Display name of the first short-name entry equal to `text`; the text itself when none is. */
std::string ResolveInstrumentTableName(const std::string& text);
/** First id whose display name equals `text`; 0 when none does. */
std::int32_t FindInstrumentId(const std::string& text);
/** Display name and suffix, then the version number when asked for and greater than 1. */
std::string GetInstrumentName(std::uint32_t id, bool withVersion);
/** First id whose full name with version equals `text`; 0 when none does. */
std::int32_t GetInstrumentIdFromName(const std::string& text);
/** The highest preset major version this build reads for a product; 0 for ids outside the
    table (105 and above). */
std::int32_t GetSupportedPresetMajorVersion(std::uint32_t id);
/** The category of a product; 0 for ids outside the table. */
std::int32_t GetInstrumentCategory(std::uint32_t id);
/** Whether a product is an effect: a row of the table (not row 0) with kEffectCategory. */
bool IsEffectsInstrument(std::int32_t id);
/** This product's display name with its version: "Veltrane V2". */
std::string GetProductDisplayName();
/** The ids of the effect rows (category kEffectCategory), ascending, as decimal texts. */
std::vector<std::string> GetEffectInstrumentIds();
/**
 * Where an instrument sits in the flat list of the instruments named by `keys` (decimal ids) and
 * id 0, ascending, each taking as many positions as it has variations (at least one): (position,
 * its first variation name or else its table name); (0, "") when `id` is not listed. A key that
 * is not a decimal number throws std::invalid_argument, one beyond 32 bits std::out_of_range.
 */
std::pair<std::int32_t, std::string> GetInstrumentListPosition(const std::vector<std::string>& keys,
                                                               std::int32_t id);
} // namespace Kestavo::JuceKestavoLib
