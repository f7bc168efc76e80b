#pragma once

#include "Vocabulary/PresetCatalogues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/// The types of instrument presets with their subtypes. Keys in byte order ("Brass & Winds"
/// before "Custom"); each list in its display order. "Custom" and "Template" have no subtypes.
/// Built while the module loads, read-only afterwards. @thread any
const TypeCatalogue& InstrumentTypes();

/// The types of effect presets with their subtypes; "Doubler" and "Enhancer" stand under two
/// types each and "Template" is also a subtype of "Other". @thread any
const TypeCatalogue& FxTypes();

/// The order in which type lists are shown: the 15 instrument types.
inline constexpr std::array<const char*, 15> InstrumentTypeOrder = {
    "Bass",           "Keys",  "Lead",          "Pad",           "Piano",
    "Electric Piano", "Organ", "Strings",       "Brass & Winds", "Drums",
    "Sequence",       "Vocal", "Sound Effects", "Custom",        "Template"};

/// The type catalogue in use for a product: the effect one for effects instruments, the
/// instrument one for every other id (also ids without a row). The built-in tables unless the
/// sound-design tools or a test installed others through PresetCatalogues::SetCurrent.
/// @thread any
const TypeCatalogue& GetTypeTaxonomy(std::int32_t instrumentId);

/// The subtypes stored under exactly `type`; nothing when the taxonomy has no such type (an
/// empty list means a type without subtypes). @thread any
std::optional<std::vector<std::string>> GetSubtypes(const TypeCatalogue& taxonomy,
                                                    std::string_view type);

/// The type whose subtype list holds exactly `subtype` in the product's taxonomy, the first in
/// byte order of the types; nothing when no list holds it. Type names themselves never match.
/// @thread any
std::optional<std::string> LookupTypeNameMapping(std::int32_t instrumentId,
                                                 std::string_view subtype);

/// The names of `types` that InstrumentTypeOrder holds, each once, in its order; other names
/// are dropped. @thread any
void SortTypesForDisplay(std::vector<std::string>& types);
} // namespace Kestavo::JuceKestavoLib
