/*
 * Holds the fixed word tables that translate old preset types, subtypes and characteristics into
 * current ones. Each accessor returns a reference to a function-local static map, which the
 * constant at the end touches once so that it exists early. The tables depend on each other's
 * spelling: one is keyed by old type names, another by renamed ones, so the order in which a
 * caller applies them decides what is found.
 */
#include "Vocabulary/LegacyConversionTables.h"

namespace Kestavo::JuceKestavoLib
{
// No result is itself a key, so one lookup is enough: "Percussive" becomes "Drums" and has no
// further step.
const NameMap& LegacyTypeRenames()
{
    static const NameMap renames = {
        {"Brass", "Brass & Winds"}, {"Guitar", "Keys"},       {"Percussion", "Drums"},
        {"Percussive", "Drums"},    {"SFX", "Sound Effects"}, {"Synth Lead", "Lead"},
    };
    return renames;
}

// Has to be searched with the old type name, because "SFX" is a key here and its renamed form
// "Sound Effects" is not. It also needs the characteristics as they were before
// LegacyCharacteristicRenames: "Quiet" gives "Sub Bass" under "Bass", but that other table drops
// the word.
const std::map<std::string, NameMap, std::less<>>& LegacySubtypesByCharacteristic()
{
    static const std::map<std::string, NameMap, std::less<>> maps = {
        {"Bass",
         {{"Aggressive", "Hard Bass"},
          {"Dark", "Sub Bass"},
          {"Digital", "Digital Bass"},
          {"Hard", "Hard Bass"},
          {"Quiet", "Sub Bass"},
          {"Short", "Plucked Bass"}}},
        {"Lead",
         {{"Aggressive", "Hard Lead"},
          {"Ambient", "Soft Lead"},
          {"Dark", "Soft Lead"},
          {"Ensemble", "Poly Lead"},
          {"Funky", "Solo Lead"},
          {"Hard", "Hard Lead"},
          {"Quiet", "Soft Lead"},
          {"Short", "Plucked Lead"},
          {"Simple", "Solo Lead"},
          {"Soft", "Soft Lead"}}},
        {"Pad",
         {{"Acid", "Bright Pad"},
          {"Aggressive", "Bright Pad"},
          {"Ambient", "Ambient Pad"},
          {"Bizarre", "Evolving Pad"},
          {"Bright", "Bright Pad"},
          {"Complex", "Evolving Pad"},
          {"Dark", "Ambient Pad"},
          {"Digital", "Bright Pad"},
          {"Hard", "Bright Pad"},
          {"Long", "Ambient Pad"},
          {"Quiet", "Ambient Pad"},
          {"Simple", "Ambient Pad"},
          {"Soft", "Ambient Pad"},
          {"Soundtrack", "Evolving Pad"}}},
        {"SFX", {{"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}}},
        {"Strings",
         {{"Ensemble", "String Ensemble"},
          {"Long", "Bowed Strings"},
          {"Short", "Plucked Strings"}}},
    };
    return maps;
}

// Expects the type after LegacyTypeRenames: "Woodwind" is found under "Brass & Winds", not under
// "Brass".
const std::map<std::string, NameMap, std::less<>>& SubtypeRenames()
{
    static const std::map<std::string, NameMap, std::less<>> renames = {
        {"Brass & Winds",
         {{"Creative Brass", "Brass Hybrid"},
          {"Orchestral Brass", "Brass Acoustic"},
          {"Synth Brass", "Brass Synth"},
          {"Wind Ensemble", "Winds Hybrid"},
          {"Woodwind", "Winds Acoustic"}}},
        {"Piano",
         {{"Cinematic Piano", "Hybrid"},
          {"Creative Piano", "Hybrid"},
          {"Grand Piano", "Acoustic Grand"},
          {"Upright Piano", "Acoustic Upright"}}},
    };
    return renames;
}

// An empty value differs from a missing key: "Kick" maps to an empty text, while a word such as
// "Bright" has no entry at all.
const NameMap& LegacyCharacteristicRenames()
{
    static const NameMap renames = {
        {"Aggressive", ""},
        {"Arpeggio", ""},
        {"Hip Hop / Trap", "Hip Hop/Trap"},
        {"Initial", ""},
        {"Kick", ""},
        {"Long", ""},
        {"Overdrive", "Distorted"},
        {"Phase", ""},
        {"Pop/Rock", "Pop"},
        {"Quiet", ""},
        {"Sequence", "Sequence/Loop"},
        {"Soundscapes", "Soundscape"},
        {"Synth Choir", ""},
        {"Woodwind", ""},
    };
    return renames;
}

namespace
{
// The tables are built while the module loads, before any thread reads them.
[[maybe_unused]] const bool kLegacyTablesBuiltAtLoad =
    (LegacyTypeRenames(), LegacySubtypesByCharacteristic(), SubtypeRenames(),
     LegacyCharacteristicRenames(), true);
} // namespace
} // namespace Kestavo::JuceKestavoLib
