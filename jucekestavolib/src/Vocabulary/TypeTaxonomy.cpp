/*
 * Holds the built-in type and subtype names of instrument and effect presets and answers lookups
 * on them. The two tables are function-local statics, and a constant further down makes sure they
 * exist once static initialisation of this source has run. Lookups by product id go through the
 * catalogue set that is current, so they can answer from other tables than the two built here,
 * while GetSubtypes works on the taxonomy its caller passes. Sorting for display uses neither
 * table, only the fixed order list from the header. Names are compared exactly, so case and blanks
 * count.
 */
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
// The static is built on the first call, and only once even when threads race for it, so a static
// initialiser in another source can call this before the load-time constant below has run. A type
// added here also needs an entry in InstrumentTypeOrder, or SortTypesForDisplay drops it. The
// tests compare the two sets of names and expect 76 subtypes.
const TypeCatalogue& InstrumentTypes()
{
    static const TypeCatalogue types = {
        {"Bass", {"Bass Line", "Hard Bass", "Plucked Bass", "Soft Bass", "Sub Bass"}},
        {"Brass & Winds",
         {"Brass Acoustic", "Brass Hybrid", "Brass Synth", "Winds Acoustic", "Winds Hybrid",
          "Winds Synth"}},
        {"Custom", {}},
        {"Drums",
         {"Clap", "Cowbell", "Cymbal", "High Hat", "Kick", "Drum Kit", "Snare", "Tom", "Percussion",
          "Creative Drums", "Drum Loop"}},
        {"Electric Piano", {"Clavinet", "Classic EP", "Creative EP", "Digital Piano"}},
        {"Keys",
         {"Classic Synth Keys", "Lofi Keys", "Evolving Keys", "Percussive Keys", "Plucked Keys",
          "Bells", "Mallets"}},
        {"Lead",
         {"Solo Lead", "Poly Lead", "Big Lead", "Hard Lead", "Soft Lead", "Percussive Lead",
          "Plucked Lead", "Dirty Lead", "Synced Lead"}},
        {"Organ", {"Combo Organ", "Synth Organ", "Tonewheel Organ", "Pipe Organ"}},
        {"Pad",
         {"Choir", "Atmosphere", "Classic Synth Pad", "Evolving Pad", "Bright Pad", "Strings Pad"}},
        {"Piano", {"Acoustic Grand", "Acoustic Upright", "Hybrid", "Percussive"}},
        {"Sequence", {"Arpeggio", "Rhythmic Sequence", "Noise Sequence", "Melodic Sequence"}},
        {"Sound Effects",
         {"Ambient SFX", "Nature Sounds", "Soundtrack", "Noise", "Creative SFX", "Machines", "Hit",
          "Sweeps", "Drone"}},
        {"Strings", {"Bowed Strings", "Plucked Strings", "String Ensemble", "Guitar"}},
        {"Template", {}},
        {"Vocal", {"Real Choir", "Synth Choir", "Vocoder"}},
    };
    return types;
}

// Some names occur in both tables with different owners: "Vocoder" is under "Pitch" here but under
// "Vocal" for instruments, so a subtype has to be looked up in the table of its product. "FX
// Chain" comes before "Filter" because 'X' has a lower byte value than 'i'. The tests expect 18
// types and 132 entries, repeated names counted each time.
const TypeCatalogue& FxTypes()
{
    static const TypeCatalogue types = {
        {"Custom", {}},
        {"Delay",
         {"Analog Delay", "Creative Delay", "Digital Delay", "Doubler", "Looper", "M/S Delay",
          "Modulated Delay", "Multi-tap Delay", "Ping-Pong Delay", "Slap Delay", "Tape Delay"}},
        {"Distortion",
         {"Bass Amp", "Bitcrusher", "Cabinet & Speaker", "Feedback", "Fuzz", "Guitar Amp",
          "Multiband Distortion", "Overdrive", "Preamp", "Saturation", "Tube Distortion",
          "Waveshaper"}},
        {"Dynamics",
         {"Clipper", "Compressor", "De-Esser", "Ducker", "Expander", "Gate", "Glue Comp", "Limiter",
          "Multiband Comp", "Levelling", "Transient Shaper", "Wobble"}},
        {"EQ",
         {"Classic EQ", "Dynamic EQ", "Graphical EQ", "Loudness Curve", "M/S EQ", "Resonant EQ",
          "Telephone FX", "Tilt", "Vocal Presence"}},
        {"Experimental", {"Glitches", "Sci-Fi"}},
        {"FX Chain", {"Bus Processing", "Channel Strip", "Mastering", "Mixing", "Multi FX"}},
        {"Filter",
         {"Bandpass", "Comb Filter", "Envelope Filter", "Formant", "High pass", "Low pass",
          "Modulated Filter", "Multimode Filter", "Notch Filter", "Sequenced Filter",
          "Static Filter", "Wah FX"}},
        {"Modulation",
         {"Chorus", "Flanger", "Rotator", "Panner", "Phaser", "Ring Mod", "Sequenced Modulation",
          "Tremolo", "Vibrato", "Frequency Shifter"}},
        {"Other",
         {"Enhancer", "Exciter", "Imaging", "Mechanical", "Phase Shifter", "Spectral FX",
          "Sub Bass", "Surround", "Tape", "Template", "Time Stretch", "Vinyl"}},
        {"Pitch",
         {"Arpeggiator", "Pitch Shifter", "Doubler", "Granular", "Harmonizer", "MicroShift",
          "Pitch Correction", "Octaver", "Unison/Spread", "Vocoder", "Tape Stop"}},
        {"Reverb",
         {"Ambience Reverb", "Chamber", "Church Reverb", "Early Reflections", "FX Reverb",
          "Gated Reverb", "Hall", "IR Reverb", "Non Linear", "Plate", "Reverse Reverb", "Room",
          "Spring", "Studio Reverb"}},
        {"Rhythmic", {"Gated Rhythm", "Stutter", "Beat Repeat", "Groove & Swing", "Sequenced"}},
        {"Stereo", {"Enhancer", "Modulated Stereo"}},
        {"Template", {}},
        {"Texture", {"Crackles", "Ambiance", "Slow Movement", "Reverse"}},
        {"Transition", {"Sweeps", "Risers"}},
        {"Utilities",
         {"Audio Repair", "Dithering", "Gain", "Metering", "Noise Reduction", "Signal Generator",
          "Tuner", "Modulator", "Phase Correction"}},
    };
    return types;
}

namespace
{
// Both tables are built while the module loads, before any thread reads them.
[[maybe_unused]] const bool kTypesBuiltAtLoad = (InstrumentTypes(), FxTypes(), true);
} // namespace

const TypeCatalogue& GetTypeTaxonomy(std::int32_t instrumentId)
{
    // The current set is asked on each call and nothing is kept here, so an installed replacement
    // also reaches LookupTypeNameMapping, which gets its table from this function.
    return PresetCatalogues::Current().TypesFor(instrumentId);
}

std::optional<std::vector<std::string>> GetSubtypes(const TypeCatalogue& taxonomy,
                                                    std::string_view type)
{
    const auto found = taxonomy.find(std::string(type));
    if (found == taxonomy.end())
        return std::nullopt;
    // The list is copied, so the caller can change or keep it without touching the taxonomy. For
    // "Custom" the result is an optional that holds an empty vector, which is not equal to
    // nullopt.
    return found->second;
}

std::optional<std::string> LookupTypeNameMapping(std::int32_t instrumentId,
                                                 std::string_view subtype)
{
    // The first hit ends the walk, so the key order decides between two owners: "Enhancer" of an
    // effect product gives "Other" and the walk never gets to "Stereo". Only the lists are
    // searched, so "Sub Bass" gives "Bass" for an instrument while "Bass" itself gives nothing.
    for (const auto& [type, subtypes] : GetTypeTaxonomy(instrumentId))
    {
        if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            return type;
    }
    return std::nullopt;
}

// Walking the order list instead of sorting the input sets the order, drops unknown names and
// removes repeats in one go: {"Template", "Bass", "Custom", "Bass"} becomes {"Bass", "Custom",
// "Template"}. Of the effect types, only "Custom" and "Template" stand in the order list, so a
// list of effect types would lose the others.
void SortTypesForDisplay(std::vector<std::string>& types)
{
    std::vector<std::string> ordered;
    for (const char* type : InstrumentTypeOrder)
    {
        if (std::find(types.begin(), types.end(), type) != types.end())
            ordered.emplace_back(type);
    }
    // The result replaces the input only after the loop, because each step still searches the old
    // contents.
    types = std::move(ordered);
}
} // namespace Kestavo::JuceKestavoLib
