#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Version of this plug-in stamped into host-product presets. */
inline constexpr const char* kPluginVersionText = "2.13.4.6366";

/** Two-part versions "major.minor": A newer than B. Logs "Invalid version string : " for a text
    with a "." whose two numbers both read 0. */
bool VersionAStrictlyGreaterThanVersionB(const std::string& versionA, const std::string& versionB);

/** Three-part versions "a.b.c" (further parts ignored, missing parts 0): A < B. */
bool VersionALowerThanVersionB(const std::string& versionA, const std::string& versionB);

/** Three-part versions: A <= B. */
bool VersionALowerOrEqualToVersionB(const std::string& versionA, const std::string& versionB);

/** For the host product (id 60) only: stamps the plug-in version as the first version of a
    factory preset that has none, and as the last version when asked. */
void StampCalvenorVersions(std::int32_t instrumentId, PresetDataId& identity, bool stampLast);

/** True for instrument 0, for instruments without variations, and for indexes inside the
    instrument's variation list. */
bool IsVariationIndexValid(std::int32_t instrumentId, std::int32_t index);
} // namespace Kestavo::JuceKestavoLib
