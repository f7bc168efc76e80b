/*
 * Looks up an instrument's variations in the table that one atomic pointer selects, the built-in
 * one while it is null, and turns a normalized parameter value into a variation index.
 */
#include "Vocabulary/InstrumentVariationTable.h"

#include "Vocabulary/ProductCatalogueData.h"

#include <atomic>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::atomic<const InstrumentVariationTable::Map*> gVariationOverride{nullptr};
} // namespace

const InstrumentVariationTable::Map& InstrumentVariationTable::Builtin()
{
    static const Map table = ProductCatalogueData::Variations();
    return table;
}

const InstrumentVariationTable::Map& InstrumentVariationTable::Current()
{
    const Map* installed = gVariationOverride.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : Builtin();
}

const InstrumentVariation* InstrumentVariationTable::Find(std::int32_t instrumentId)
{
    const Map& table = Current();
    const auto found = table.find(instrumentId);
    return found == table.end() ? nullptr : &found->second;
}

// With 3 names, 0.5 scales to 1.5 and gives index 1, while 1.0 scales to 3.0 and is held at index
// 2 by the upper clamp.
std::int32_t InstrumentVariationTable::IndexFromValue(std::size_t count, float value)
{
    if (count == 0)
        return 0;
    const float scaled = static_cast<float>(count) * value;
    if (!(scaled >= 1.0f)) // also NaN
        return 0;
    if (scaled >= static_cast<float>(count))
        return static_cast<std::int32_t>(count - 1);
    return static_cast<std::int32_t>(std::trunc(scaled));
}

// Keeps only the table's address, so the table must outlive this object. Nested overrides must end
// in reverse order, since each puts back the pointer it found.
InstrumentVariationTable::ScopedOverride::ScopedOverride(const Map& table)
    : mPrevious(gVariationOverride.exchange(&table, std::memory_order_acq_rel))
{
}

InstrumentVariationTable::ScopedOverride::~ScopedOverride()
{
    gVariationOverride.store(mPrevious, std::memory_order_release);
}
} // namespace Kestavo::JuceKestavoLib
