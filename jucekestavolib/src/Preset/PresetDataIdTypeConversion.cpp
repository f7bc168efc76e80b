// Type and characteristic conversion of PresetDataId: derives the second-generation type, subtype
// and grouped characteristics from the first-generation fields and renames outdated values.

#include "Preset/PresetDataId.h"
#include "Vocabulary/CatalogueRepairTable.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/LegacyConversionTables.h"
#include "Vocabulary/PresetCatalogues.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// Products whose "Brass & Winds" subtypes keep their mapped value.
bool KeepsBrassSubtype(std::int32_t instrumentId)
{
    // Ids listed here, and all from 86 upwards, keep the detailed subtype; for the others
    // UpgradeTypes reduces it to "Brass Synth" or "Winds Synth".
    switch (instrumentId)
    {
        case 22:
        case 26:
        case 35:
        case 53:
        case 69:
        case 71:
        case 77:
        case 78:
        case 82:
        case 84:
            return true;
        default:
            return instrumentId >= 86;
    }
}

// The subtype of product 23 in the "Electric Piano" list of the type catalogue: the keyboard
// instrument that product models.
constexpr const char* kProduct23Subtype = "Clavinet";

// Exact, case-sensitive comparison of whole words.
bool ContainsWord(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Changes only the bytes A to Z, independent of the locale, so the bytes of multi-byte UTF-8
// characters stay intact.
std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// One row gives the type and subtype that an effect product's id stands for.
struct EffectDerivation
{
    std::int32_t id;
    const char* type;
    const char* subtype;
};

// Each id has one row, so the order of rows does not matter. An effect without a row keeps the
// type and subtype it had.
constexpr EffectDerivation kEffectDerivations[] = {
    {24, "Filter", "Sequenced Filter"},
    {31, "Filter", "Sequenced Filter"},
    {32, "Filter", "Sequenced Filter"},
    {29, "EQ", "Classic EQ"},
    {30, "EQ", "Classic EQ"},
    {33, "EQ", "Classic EQ"},
    {40, "Dynamics", "Compressor"},
    {41, "Dynamics", "Compressor"},
    {42, "Dynamics", "Compressor"},
    {43, "Reverb", "Room"},
    {44, "Delay", "Tape Delay"},
    {45, "Delay", "Digital Delay"},
    {46, "Delay", "Analog Delay"},
    {47, "Reverb", "Spring"},
    {49, "Reverb", "Plate"},
    {54, "Modulation", "Chorus"},
    {61, "Modulation", "Chorus"},
    {55, "Modulation", "Flanger"},
    {56, "Modulation", "Phaser"},
};

// Fills in type and subtype from the product id where that settles them, otherwise from the
// first-generation type and words. The first matching product branch returns, so the words count
// only for the remaining products. Some branches set only the subtype and leave the type to the
// caller.
void DeriveFromLegacy(PresetDataId& id)
{
    const std::int32_t instrument = id.instrumentId;
    if (instrument == 16 || instrument == 28)
    {
        id.type = "Piano";
        const InstrumentVariation* variation = InstrumentVariationTable::Find(instrument);
        // With index -1 the type is still set and the subtype stays empty. Any other negative
        // index becomes a huge value in the cast and throws just like one past the end; during
        // ReadPresetId that throw makes the whole read fail.
        if (variation != nullptr && id.variationIndex != -1)
        {
            // A variation index beyond the list is reported to the caller as out of range.
            const std::string& name =
                variation->variationNames.at(static_cast<size_t>(id.variationIndex));
            if (name == "Piano Upright")
            {
                id.subtype = "Acoustic Upright";
            }
            else if (name == "Piano Grand")
            {
                id.subtype = "Acoustic Grand";
            }
        }
        return;
    }
    if (instrument == 9 || instrument == 17)
    {
        id.type = "Electric Piano";
        id.subtype = "Classic EP";
        return;
    }
    if (instrument == 11 || instrument == 14)
    {
        id.type = "Organ";
        id.subtype = "Combo Organ";
        return;
    }
    if (instrument == 18 || instrument == 38)
    {
        id.type = "Organ";
        id.subtype = "Tonewheel Organ";
        return;
    }
    if (instrument == 23)
    {
        id.type = "Electric Piano";
        id.subtype = kProduct23Subtype;
        return;
    }
    if (PresetCatalogues::IsEffect(instrument))
    {
        for (const EffectDerivation& effect : kEffectDerivations)
        {
            if (effect.id == instrument)
            {
                id.type = effect.type;
                id.subtype = effect.subtype;
            }
        }
        return;
    }
    // Without words nothing is derived, not even for "Brass" or "Organ", whose results do not
    // depend on which words are present.
    if (id.legacyCharacteristics.empty())
    {
        return;
    }

    const auto& words = id.legacyCharacteristics;
    // The preset's word order decides: the first word with an entry wins. No match gives an empty
    // string, which leaves the subtype empty.
    const auto fromWordMap = [&words](const NameMap& map) -> std::string
    {
        for (const std::string& word : words)
        {
            const auto found = map.find(word);
            if (found != map.end())
            {
                return found->second;
            }
        }
        return {};
    };

    const std::string& legacy = id.legacyType;
    if (legacy == "Bass" || legacy == "Lead" || legacy == "Pad" || legacy == "Strings")
    {
        // The table must hold an entry for each of the four types tested above, because the result
        // of find is used without a check.
        id.subtype = fromWordMap(LegacySubtypesByCharacteristic().find(legacy)->second);
    }
    else if (legacy == "Brass")
    {
        id.type = "Brass & Winds";
        id.subtype = "Synth Brass";
    }
    else if (legacy == "Keys")
    {
        id.subtype = ContainsWord(words, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
    }
    else if (legacy == "Organ")
    {
        id.subtype = "Synth Organ";
    }
    else if (legacy == "Sequence")
    {
        // The name is tested before the words, so a preset with "arp" in its name becomes
        // "Arpeggio" even if it also has the word "Noise".
        if (ToLowerAscii(id.name).find("arp") != std::string::npos)
        {
            id.subtype = "Arpeggio";
        }
        else if (ContainsWord(words, "Noise"))
        {
            id.subtype = "Noise Sequence";
        }
    }
    else if (legacy == "SFX")
    {
        id.type = "Sound Effects";
        id.subtype = fromWordMap(LegacySubtypesByCharacteristic().find("SFX")->second);
    }
}

} // namespace

// Works in a fixed order: type, subtype, renames, then grouping of the words. Each step reads what
// the earlier ones produced, so they cannot be swapped freely.
bool PresetDataId::UpgradeTypes()
{
    const PresetCatalogues& catalogues = PresetCatalogues::Current();
    const TypeCatalogue& types = catalogues.TypesFor(instrumentId);

    if (type.empty())
    {
        type = legacyType;
    }

    // A stored subtype is never derived again, and a preset named "Default" may keep an empty one.
    if (subtype.empty() && name != "Default")
    {
        DeriveFromLegacy(*this);
        // A type that is neither in the catalogue nor due for renaming is kept as the subtype,
        // under the default type. If "Foo" is unknown and legacyType is "Bass", type "Foo" becomes
        // type "Custom" with subtype "Foo". Types equal to legacyType are left alone, which covers
        // the fallback above.
        if (type != legacyType && types.count(type) == 0 && LegacyTypeRenames().count(type) == 0)
        {
            subtype = type;
            type = defaultType;
        }
    }

    // Has to follow the test above, which still looks for the old names, and precede the subtype
    // renames, which are looked up by the new type.
    if (const auto rename = LegacyTypeRenames().find(type); rename != LegacyTypeRenames().end())
    {
        type = rename->second;
    }

    // Subtypes and words are renamed only in factory presets; a user preset keeps its own wording.
    if (isFactory)
    {
        if (const auto renames = SubtypeRenames().find(type); renames != SubtypeRenames().end())
        {
            if (const auto mapped = renames->second.find(subtype); mapped != renames->second.end())
            {
                subtype = mapped->second;
                // The choice looks at the mapped name: for product 10, a mapped subtype containing
                // "Brass" becomes "Brass Synth" and any other becomes "Winds Synth".
                if (type == "Brass & Winds" && !KeepsBrassSubtype(instrumentId))
                {
                    subtype = mapped->second.find("Brass") != std::string::npos ? "Brass Synth"
                                                                                : "Winds Synth";
                }
            }
        }

        // A word without an entry is kept, one with an empty replacement is dropped, and the rest
        // are replaced.
        std::vector<std::string> words;
        for (const std::string& word : legacyCharacteristics)
        {
            const auto rename = LegacyCharacteristicRenames().find(word);
            if (rename == LegacyCharacteristicRenames().end())
            {
                words.push_back(word);
            }
            else if (!rename->second.empty())
            {
                words.push_back(rename->second);
            }
        }
        // Two old words can share one replacement, and unique removes only neighbouring
        // duplicates, so the list is sorted first. This loses the original order, which
        // DeriveFromLegacy relies on, so it has to come after that call.
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        legacyCharacteristics = std::move(words);

        // Runs after both renames, so it also catches a subtype that was just renamed to "Ambient
        // Pad" and sees the new form of the words.
        if (subtype == "Ambient Pad")
        {
            subtype = ContainsWord(legacyCharacteristics, "Soundtrack") ? "Atmosphere"
                                                                        : "Classic Synth Pad";
        }
    }

    // Groups that are already present are left as they are. Otherwise each word goes into the
    // first catalogue group that lists it, or into "Characteristics" if none does.
    if (characteristics.empty())
    {
        const CharacteristicCatalogue& groups = catalogues.CharacteristicsFor(instrumentId);
        for (const std::string& word : legacyCharacteristics)
        {
            std::string group = "Characteristics";
            for (const auto& [groupName, allowed] : groups)
            {
                if (ContainsWord(allowed, word))
                {
                    group = groupName;
                    break;
                }
            }
            characteristics[group].push_back(word);
        }
    }

    // Cleans up only the catch-all group, and only the first occurrence of each word. If the
    // removed word was the last one, the group stays in the map with an empty list.
    if (isFactory && !PresetCatalogues::IsEffect(instrumentId))
    {
        const auto group = characteristics.find("Characteristics");
        if (group != characteristics.end())
        {
            auto& words = group->second;
            if (const auto found = std::find(words.begin(), words.end(), VintageFactoryBankName);
                found != words.end())
            {
                words.erase(found);
            }
            if (const auto found = std::find(words.begin(), words.end(), "Long Release");
                found != words.end())
            {
                *found = "Long";
            }
        }
    }
    return true;
}

// Drops words that the product's catalogue does not list for their group. If a group allows A and
// B, the words A, C become A. Order is kept, and an emptied group keeps its entry.
bool PresetDataId::FilterCharacteristics()
{
    const CharacteristicCatalogue& groups =
        PresetCatalogues::Current().CharacteristicsFor(instrumentId);
    for (auto& [group, words] : characteristics)
    {
        const auto allowed = groups.find(group);
        if (allowed == groups.end())
        {
            // A group the catalogue does not know has no list to check against, so its words all
            // stay.
            continue;
        }
        std::vector<std::string> kept;
        for (const std::string& word : words)
        {
            if (ContainsWord(allowed->second, word))
            {
                kept.push_back(word);
            }
        }
        words = std::move(kept);
    }
    return true;
}

// Moves the preset to the first other type in the catalogue that lists its subtype. True means the
// type was changed; false means no other type lists the subtype and nothing was touched.
bool PresetDataId::FixTypeFromSubtype()
{
    for (const auto& [candidate, subtypes] : PresetCatalogues::Current().TypesFor(instrumentId))
    {
        if (candidate != type && ContainsWord(subtypes, subtype))
        {
            type = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Kestavo::JuceKestavoLib
