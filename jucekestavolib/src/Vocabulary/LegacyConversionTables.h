#pragma once

#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/// Name to name, keys compared byte-wise; lookups are exact (no case folding).
using NameMap = std::map<std::string, std::string, std::less<>>;

/// The tables that bring first-generation preset metadata up to date (the conversion of
/// PresetDataId applies them in its own order of steps). Built while the module loads,
/// read-only afterwards. @thread any

/// First-generation type name to the current type name.
const NameMap& LegacyTypeRenames();

/// Per first-generation type ("Bass", "Lead", "Pad", "SFX", "Strings"): a first-generation
/// characteristic to the subtype it implies. "Digital Bass" and "Ambient Pad" are no current
/// subtypes; the conversion replaces "Ambient Pad" later.
const std::map<std::string, NameMap, std::less<>>& LegacySubtypesByCharacteristic();

/// Per current type: a former subtype name to the current one.
const std::map<std::string, NameMap, std::less<>>& SubtypeRenames();

/// First-generation characteristic to the current one; an empty value drops the word.
const NameMap& LegacyCharacteristicRenames();
} // namespace Kestavo::JuceKestavoLib
