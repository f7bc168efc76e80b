#pragma once

#include <cstdint>
#include <string>

namespace Kestavo
{
class InstrumentParamDesc;
class InstrumentParamDescProxy;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib
{
struct PresetData;
struct PresetDataId;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
/** What a preset converter is given for one part of a preset. */
struct PresetConversionContext
{
    const InstrumentParamDescProxy& mDescProxy;
    const InstrumentParamDesc* mInstrument; // the part's instrument; null when unknown
    std::string mKeyPrefix;                 // "_Slot<n>_", empty for part 0
    std::string mPartLabel;                 // "Part <n>", empty for part 0
    std::int32_t mPart;
    JuceKestavoLib::PresetData& mPreset;
    const JuceKestavoLib::PresetDataId& mPartIdentity;
};

/**
 * Rewrites presets that an older version of an instrument saved. This instrument needs no
 * rewrite beyond its versioned parameters: the conversion does nothing and answers false; an
 * instrument that needs more derives its own.
 */
class VersionnedPresetConverter
{
public:
    virtual ~VersionnedPresetConverter() = default;

    /** True when it changed the preset. */
    virtual bool Convert(PresetConversionContext& /*context*/) const { return false; }
};
} // namespace Kestavo::ZuzevuvEda
