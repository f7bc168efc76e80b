#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * What the population's repair pass knows of instruments whose preset folder had another name:
 * former folder name -> the instrument's current name with its version, and the factory bank
 * names of the instruments with banks of their own (by instrument id). Product data, empty in
 * this build; tests install rows with ScopedOverride.
 * @thread any (read-only after start-up)
 */
struct CatalogueRepairTable
{
    std::map<std::string, std::string> formerNames;
    std::map<std::int32_t, std::vector<std::string>> factoryBanks;

    /** The table in use: the built-in one unless a test installed another. */
    static const CatalogueRepairTable& Current();

    /** The factory bank names of an instrument: its own list, else the effect list for effect
        products, else the default list. */
    std::vector<std::string> GetFactoryBanks(std::int32_t instrumentId) const;

    /** The banks of effect products. */
    static const std::vector<std::string>& EffectBanks();
    /** The banks of every other instrument. */
    static const std::vector<std::string>& DefaultBanks();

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
