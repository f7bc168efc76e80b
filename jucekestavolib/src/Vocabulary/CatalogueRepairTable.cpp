#include "Vocabulary/CatalogueRepairTable.h"

#include "Vocabulary/ProductCatalogueData.h"
#include "Vocabulary/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
const CatalogueRepairTable* sInstalled = nullptr;

const CatalogueRepairTable& Builtin()
{
    static const CatalogueRepairTable table{InstrumentRenames(),
                                            ProductCatalogueData::ProductFactoryBanks()};
    return table;
}

// The tables are built while the module loads, before any thread reads them.
[[maybe_unused]] const bool kRepairTablesBuiltAtLoad =
    (InstrumentFactoryBanks(), FxFactoryBanks(), Builtin(), true);
} // namespace

const std::vector<std::string>& InstrumentFactoryBanks()
{
    static const std::vector<std::string> banks = {FactoryBankName, VintageFactoryBankName};
    return banks;
}

const std::vector<std::string>& FxFactoryBanks()
{
    static const std::vector<std::string> banks = {FactoryBankName, "Mono", "Stereo",
                                                   "MonoToStereo"};
    return banks;
}

const std::map<std::string, std::string>& InstrumentRenames()
{
    static const std::map<std::string, std::string> renames = ProductCatalogueData::Renames();
    return renames;
}

std::vector<std::string> GetFactoryBanks(std::int32_t instrumentId)
{
    return CatalogueRepairTable::Current().GetFactoryBanks(instrumentId);
}

const CatalogueRepairTable& CatalogueRepairTable::Current()
{
    return sInstalled != nullptr ? *sInstalled : Builtin();
}

std::vector<std::string> CatalogueRepairTable::GetFactoryBanks(std::int32_t instrumentId) const
{
    const auto own = factoryBanks.find(instrumentId);
    if (own != factoryBanks.end())
        return own->second;
    return IsEffectsInstrument(instrumentId) ? FxFactoryBanks() : InstrumentFactoryBanks();
}

CatalogueRepairTable::ScopedOverride::ScopedOverride(const CatalogueRepairTable& table)
    : mPrevious(sInstalled)
{
    sInstalled = &table;
}

CatalogueRepairTable::ScopedOverride::~ScopedOverride()
{
    sInstalled = mPrevious;
}
} // namespace Kestavo::JuceKestavoLib
