#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/// Type to its allowed subtypes, in byte-wise type order.
using TypeCatalogue = std::map<std::string, std::vector<std::string>>;

/// Characteristic group ("Characteristics", "Genres", "Styles") to its allowed words.
using CharacteristicCatalogue = std::map<std::string, std::vector<std::string>>;

/// The sound-design catalogues that the type conversion and the preset validation consult: type
/// and characteristic catalogues for instruments and for effects, and the superseded-instrument
/// map.
///
/// The defaults are the built-in tables (InstrumentTypes, FxTypes, InstrumentCharacteristics,
/// FxCharacteristics, the products' successors); they can be replaced as a whole (tests and the
/// sound-design tools do so through `SetCurrent`).
/// Read-only while presets are converted or validated. @thread any (reads), message (SetCurrent)
struct PresetCatalogues
{
    TypeCatalogue instrumentTypes;
    TypeCatalogue effectTypes;
    CharacteristicCatalogue instrumentCharacteristics;
    CharacteristicCatalogue effectCharacteristics;
    /// Old product id to the id that replaces it.
    std::map<std::int32_t, std::int32_t> superseded;

    /// The built-in catalogues.
    static PresetCatalogues MakeDefault();

    /// The catalogues in use; the built-in ones until `SetCurrent` is called.
    static const PresetCatalogues& Current();

    /// Replaces the catalogues in use. Not to be called while presets are being converted.
    static void SetCurrent(PresetCatalogues catalogues);

    /// Whether the product table gives `instrumentId` the effect category (IsEffectsInstrument).
    static bool IsEffect(std::int32_t instrumentId);

    const TypeCatalogue& TypesFor(std::int32_t instrumentId) const;
    const CharacteristicCatalogue& CharacteristicsFor(std::int32_t instrumentId) const;
};

} // namespace Kestavo::JuceKestavoLib
