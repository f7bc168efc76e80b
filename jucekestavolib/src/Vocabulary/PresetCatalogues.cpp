#include "Vocabulary/PresetCatalogues.h"

#include "Vocabulary/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{

namespace
{

PresetCatalogues& Storage()
{
    static PresetCatalogues catalogues = PresetCatalogues::MakeDefault();
    return catalogues;
}

} // namespace

PresetCatalogues PresetCatalogues::MakeDefault()
{
    PresetCatalogues c;
    c.instrumentTypes = {
        {"Bass", {"Sub Bass", "Hard Bass", "Digital Bass", "Plucked Bass", "Synth Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid",
          "Winds Synth"}},
        {"Drums", {"Drum Kit", "Percussion"}},
        {"Electric Piano", {"Classic EP", "Suitcase EP"}},
        {"Keys", {"Classic Synth Keys", "Plucked Keys"}},
        {"Lead", {"Hard Lead", "Soft Lead", "Poly Lead", "Solo Lead", "Plucked Lead"}},
        {"Organ", {"Combo Organ", "Tonewheel Organ", "Synth Organ"}},
        {"Pad", {"Ambient Pad", "Atmosphere", "Bright Pad", "Classic Synth Pad", "Evolving Pad"}},
        {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid"}},
        {"Sequence", {"Arpeggio", "Noise Sequence"}},
        {"Sound Effects", {"Ambient SFX", "Noise", "Soundtrack"}},
        {"Strings",
         {"String Ensemble", "Bowed Strings", "Plucked Strings", "Solo Strings", "Synth Strings"}},
        {"Template", {"Init"}},
    };
    c.effectTypes = {
        {"Delay", {"Tape Delay", "Digital Delay", "Analog Delay", "Doubler"}},
        {"Dynamics", {"Compressor", "Limiter"}},
        {"EQ", {"Classic EQ"}},
        {"Filter", {"Sequenced Filter"}},
        {"Modulation", {"Chorus", "Flanger", "Phaser"}},
        {"Pitch", {"Doubler", "Pitch Shifter"}},
        {"Reverb", {"Room", "Spring", "Plate", "Hall"}},
        {"Template", {"Init"}},
    };
    c.instrumentCharacteristics = {
        {"Characteristics",
         {"Acid",      "Ambient",  "Bizarre", "Bright",     "Complex",    "Dark",  "Digital",
          "Distorted", "Ensemble", "Funky",   "Hard",       "Long",       "Noise", "Sequence/Loop",
          "Short",     "Simple",   "Soft",    "Soundscape", "Soundtrack", "Warm"}},
        {"Genres", {"Ambient", "Cinematic", "Electronic", "Hip Hop/Trap", "Jazz", "Pop", "Rock"}},
        {"Styles", {"Classic", "Modern", "Vintage"}},
    };
    c.effectCharacteristics = {
        {"Characteristics", {"Clean", "Dark", "Bright", "Distorted", "Subtle", "Wide"}},
        {"Genres", {"Ambient", "Electronic", "Pop", "Rock"}},
        {"Styles", {"Classic", "Modern", "Vintage"}},
    };
    c.superseded = {{1, 60}, {3, 94},  {4, 72},  {6, 68},  {7, 58}, {8, 103},
                    {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73}};
    return c;
}

const PresetCatalogues& PresetCatalogues::Current()
{
    return Storage();
}

void PresetCatalogues::SetCurrent(PresetCatalogues catalogues)
{
    Storage() = std::move(catalogues);
}

bool PresetCatalogues::IsEffect(std::int32_t instrumentId)
{
    return instrumentId >= 0 && GetInstrumentCategory(static_cast<std::uint32_t>(instrumentId)) ==
                                    ProductTable::kEffectCategory;
}

const TypeCatalogue& PresetCatalogues::TypesFor(std::int32_t instrumentId) const
{
    return IsEffect(instrumentId) ? effectTypes : instrumentTypes;
}

const CharacteristicCatalogue& PresetCatalogues::CharacteristicsFor(std::int32_t instrumentId) const
{
    return IsEffect(instrumentId) ? effectCharacteristics : instrumentCharacteristics;
}

} // namespace Kestavo::JuceKestavoLib
