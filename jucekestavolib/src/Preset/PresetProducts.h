#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>

// Which products' presets have two instrument parts. Products 1 and 60 are the host product (its
// earlier release and the current one), whose multi presets combine presets of other instruments.

namespace Kestavo::JuceKestavoLib
{
inline bool IsTwoPartProduct(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}

/** A multi preset of the host product with both parts set. */
inline bool IsCompleteHostMulti(const PresetDataId& identity)
{
    return identity.mode == PresetDataId::eMode_Multi &&
           (identity.instrumentId == 1 || identity.instrumentId == 60) &&
           identity.instrumentPart1 != 0 && identity.instrumentPart2 != 0;
}
} // namespace Kestavo::JuceKestavoLib
