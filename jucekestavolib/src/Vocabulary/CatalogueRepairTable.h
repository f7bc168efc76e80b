#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/// The main factory bank (pack) of a product.
inline constexpr const char* FactoryBankName = "Factory";
/// The second factory bank of the instrument products.
inline constexpr const char* VintageFactoryBankName = "Dezoviv Ezirizi";

/// The factory banks of instrument products: "Factory", "Dezoviv Ezirizi". @thread any
const std::vector<std::string>& InstrumentFactoryBanks();
/// The factory banks of effect products: "Factory", "Mono", "Stereo", "MonoToStereo".
/// @thread any
const std::vector<std::string>& FxFactoryBanks();

/// A product's former display name to its current full name (with version), 3 pairs.
/// @thread any
const std::map<std::string, std::string>& InstrumentRenames();

/// The factory banks of a product in the table in use: CatalogueRepairTable::GetFactoryBanks.
/// @thread any
std::vector<std::string> GetFactoryBanks(std::int32_t instrumentId);

/**
 * What the population's repair pass knows of instruments whose preset folder had another name:
 * former folder name -> the instrument's current name with its version (InstrumentRenames), and
 * the factory bank names of the products with banks of their own (by instrument id). Tests
 * install other rows with ScopedOverride.
 * @thread any (read-only after start-up)
 */
struct CatalogueRepairTable
{
    std::map<std::string, std::string> formerNames;
    std::map<std::int32_t, std::vector<std::string>> factoryBanks;

    /** The table in use: the built-in one unless a test installed another. */
    static const CatalogueRepairTable& Current();

    /** The factory bank names of an instrument: its own list, else FxFactoryBanks for effect
        products, else InstrumentFactoryBanks. */
    std::vector<std::string> GetFactoryBanks(std::int32_t instrumentId) const;

    /** Installs a table for the lifetime of this object (tests only, not thread-safe against
        concurrent lookups). */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const CatalogueRepairTable& table);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        const CatalogueRepairTable* mPrevious;
    };
};
} // namespace Kestavo::JuceKestavoLib
