/*
 * Keeps one process-wide set of type and characteristic catalogues, filled from the built-in
 * tables, and picks the instrument or the effect half by product id.
 */
#include "Vocabulary/PresetCatalogues.h"

#include "Vocabulary/Characteristics.h"
#include "Vocabulary/ProductCatalogueData.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"

namespace Kestavo::JuceKestavoLib
{

namespace
{

// The function-local static is built on first use, so a call from another source file's start-up
// code still gets a filled object.
PresetCatalogues& Storage()
{
    static PresetCatalogues catalogues = PresetCatalogues::MakeDefault();
    return catalogues;
}

// The catalogues are built while the module loads, before any thread reads them.
[[maybe_unused]] const bool kCataloguesBuiltAtLoad = (Storage(), true);

} // namespace

PresetCatalogues PresetCatalogues::MakeDefault()
{
    PresetCatalogues c;
    c.instrumentTypes = InstrumentTypes();
    c.effectTypes = FxTypes();
    c.instrumentCharacteristics = InstrumentCharacteristics();
    c.effectCharacteristics = FxCharacteristics();
    c.superseded = ProductCatalogueData::Successors();
    return c;
}

const PresetCatalogues& PresetCatalogues::Current()
{
    return Storage();
}

// Assigns into the one shared object without a lock. References from Current stay bound to it, but
// pointers and iterators to its former entries must not be used afterwards.
void PresetCatalogues::SetCurrent(PresetCatalogues catalogues)
{
    Storage() = std::move(catalogues);
}

bool PresetCatalogues::IsEffect(std::int32_t instrumentId)
{
    return IsEffectsInstrument(instrumentId);
}

// Ids that are zero, negative or outside the product table fall to the instrument side.
const TypeCatalogue& PresetCatalogues::TypesFor(std::int32_t instrumentId) const
{
    return IsEffect(instrumentId) ? effectTypes : instrumentTypes;
}

const CharacteristicCatalogue& PresetCatalogues::CharacteristicsFor(std::int32_t instrumentId) const
{
    return IsEffect(instrumentId) ? effectCharacteristics : instrumentCharacteristics;
}

} // namespace Kestavo::JuceKestavoLib
