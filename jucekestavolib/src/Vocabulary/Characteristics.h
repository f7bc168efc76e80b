#pragma once

#include "Vocabulary/PresetCatalogues.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/// The built-in words of instrument presets under "Characteristics", "Genres" and "Styles",
/// each list in its display order. " Ad Libs" begins with a blank: a word written without it is
/// another word. Built while the module loads, read-only afterwards. @thread any
const CharacteristicCatalogue& InstrumentCharacteristics();

/// The built-in words of effect presets; its genres write "Hip Hop / Trap" and the other three
/// slashed genres with blanks, and have "Neo-Classical" instead of "Latin". @thread any
const CharacteristicCatalogue& FxCharacteristics();

/// The characteristic that the browser's characteristics list shows before every other.
inline constexpr const char* PinnedCharacteristicName = "Dezoviv Ezirizi";

/// The characteristic table in use for a product: the effect one for effects instruments, the
/// instrument one for every other id. The built-in tables unless the sound-design tools or a
/// test installed others through PresetCatalogues::SetCurrent. @thread any
const CharacteristicCatalogue& GetCharacteristicTable(std::int32_t instrumentId);
} // namespace Kestavo::JuceKestavoLib
