#pragma once

// The result-row query of the preset catalogue, in pieces: the columns PresetListRowCallback
// reads, the table they come from and the joins that name each key. The result list and the
// identity look-ups build their queries from them.

namespace Kestavo::JuceKestavoLib::PresetRowQuery
{
inline constexpr const char* kPresetColumns =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, "
    "sd.name AS sdName, t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory as "
    "pkFactory, pi.comment, pi.mode, pi.time_last_save, "
    "pi.instrument_variation_key_id,pi.hide_in_browser, st.name AS subtypeName, COALESCE(a.name, "
    "'') AS artistName,pi.instrument_key_part1, pi.instrument_key_part2";
inline constexpr const char* kPresetFrom = " FROM Preset_Id pi ";
inline constexpr const char* kPresetJoins =
    "INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN Types_V2 t ON t.key_id = "
    "pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER JOIN Sound_Designers "
    "sd ON sd.key_id = pi.sound_designer INNER JOIN Packs p ON p.key_id = pi.pack LEFT JOIN "
    "Artists a ON a.key_id = pi.artist ";
} // namespace Kestavo::JuceKestavoLib::PresetRowQuery
