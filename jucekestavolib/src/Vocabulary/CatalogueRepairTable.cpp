#include "Vocabulary/CatalogueRepairTable.h"

#include "Vocabulary/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
const CatalogueRepairTable* sInstalled = nullptr;

const CatalogueRepairTable& Builtin()
{
    static const CatalogueRepairTable table;
    return table;
}
} // namespace

const CatalogueRepairTable& CatalogueRepairTable::Current()
{
    return sInstalled != nullptr ? *sInstalled : Builtin();
}

std::vector<std::string> CatalogueRepairTable::GetFactoryBanks(std::int32_t instrumentId) const
{
    const auto own = factoryBanks.find(instrumentId);
    if (own != factoryBanks.end())
        return own->second;
    if (instrumentId >= 0 && GetInstrumentCategory(static_cast<std::uint32_t>(instrumentId)) ==
                                 ProductTable::kEffectCategory)
        return EffectBanks();
    return DefaultBanks();
}

const std::vector<std::string>& CatalogueRepairTable::EffectBanks()
{
    static const std::vector<std::string> banks = {"Factory", "Mono", "Stereo", "MonoToStereo"};
    return banks;
}

const std::vector<std::string>& CatalogueRepairTable::DefaultBanks()
{
    static const std::vector<std::string> banks = {"Factory", "Factory Archive"};
    return banks;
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
