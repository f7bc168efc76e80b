// Upgrade on load: brings presets written by older versions of an instrument, or of the host
// product, up to date right after they are read.

#include "CLog.h"
#include "Preset/MacroMappingEditor.h"
#include "Preset/PresetData.h"
#include "Preset/PresetVersions.h"
#include "Version.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// Applies version-gated edits to a loaded preset, in place on its parameter maps and identities.
// NormalizeAfterLoad converts the types, upgrades the preset as part 0 and then each child as part
// 1 and up. For one part, UpgradePart runs the product rules, the host macro rename, either the
// factory rules or the index rebasing, the macro renumbering and at last the effect mix rule.
// Gates are inclusive and read either the preset's version or the part's own. The renumbering must
// run once, so it raises the stored version when done.
bool AtMostParsed(const std::string& version, std::string_view gate)
{
    return IsVersionLessOrEqual(ParseVersion(version), gate);
}

/// The word that names a product inside some of its parameter names: its display name without
/// blanks.
std::string ProductWord(std::int32_t instrumentId)
{
    std::string word = GetInstrumentBaseName(static_cast<std::uint32_t>(instrumentId));
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    return word;
}

// An infinite value equals its own floor, so it has to be ruled out first.
bool IsWhole(float value)
{
    return std::isfinite(value) && value == std::floor(value);
}

/// One renumbering of table D: the part instrument, the last part version it applies to, and the
/// edit.
struct DestinationRenumbering
{
    std::int32_t instrument;
    const char* atMost;
    // Receives an editor already bound to the prefix of the part, so the macro names in the table
    // carry none.
    std::function<void(MacroMappingEditor&)> apply;
};

// Gives 24 indices, 18 apart, from 10448 to 10862.
std::vector<std::uint32_t> Product35Indices()
{
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 24; ++i)
    {
        indices.push_back(10448 + 18 * i);
    }
    return indices;
}

// The pattern repeats every 9 indices with three members: 10445, 10446 and 10453, then 10454,
// 10455 and 10462, up to 10543. The single values before and after the loop are the cut-off ends
// of the same pattern.
std::vector<std::uint32_t> Product52Macro4Indices()
{
    std::vector<std::uint32_t> indices = {10444};
    for (std::uint32_t i = 0; i <= 10; ++i)
    {
        indices.push_back(10445 + 9 * i);
        indices.push_back(10446 + 9 * i);
        indices.push_back(10453 + 9 * i);
    }
    indices.push_back(10544);
    indices.push_back(10545);
    return indices;
}

const std::vector<DestinationRenumbering>& DestinationRenumberings()
{
    // Built on the first call and shared afterwards. An instrument has one row here; a second row
    // would be tested against the version that the first had already raised.
    static const std::vector<DestinationRenumbering> table = {
        {15, "2.8.0", [](MacroMappingEditor& e) { e.RemapDestinations("Macro3", {10514}, 0); }},
        {25, "1.8.0", [](MacroMappingEditor& e) { e.RemapDestinations("Macro1", {11390}, 0); }},
        {35, "1.4.0",
         [](MacroMappingEditor& e) { e.RemapDestinations("Macro3", Product35Indices(), 6); }},
        {36, "1.4.0",
         [](MacroMappingEditor& e) {
             e.RemapDestinations("Macro4", {11030, 11031, 11032, 11033}, 20);
         }},
        {52, "1.1.1",
         [](MacroMappingEditor& e)
         {
             e.RemapDestinations("Macro1", {10566, 10567, 10579}, 0);
             e.RemapDestinations("Macro4", Product52Macro4Indices(), 22);
         }},
        {68, "0.90.0.B",
         [](MacroMappingEditor& e)
         {
             for (const char* macro : {"Macro1", "Macro2", "Macro3", "Macro4"})
             {
                 e.ShiftDestinations(macro, {92, 136, 269, 402}, {2, 1, 1, 1});
             }
         }},
        {75, "0.90.1.2234",
         [](MacroMappingEditor& e)
         {
             for (const char* macro : {"Macro1", "Macro2", "Macro3", "Macro4"})
             {
                 e.ShiftDestinations(macro, {91}, {5});
             }
         }},
    };
    return table;
}

/// The first version past a gate of table D: its first three numbers with the patch raised by one.
std::string VersionPastGate(std::string_view gate)
{
    const Version version = ParseVersion(gate);
    // "2.8.0" gives "2.8.1" and "0.90.0.B" gives "0.90.1". A fourth part of the gate is dropped,
    // which is why the patch has to rise.
    return std::to_string(version.mMajor) + "." + std::to_string(version.mMinor) + "." +
           std::to_string(version.mPatch + 1);
}

/// The factory-preset rules of table B; `p` reads a parameter, creating it with 0 when absent.
class FactoryRules
{
public:
    // Keeps a reference, so the preset must outlive this object.
    explicit FactoryRules(PresetData& preset)
        : mPreset(preset)
    {
    }

    // Since P reads an absent parameter as 0, a test for 0 also holds for a parameter the file
    // never had, and testing it adds it to the preset. Products without a case stay unchanged.
    void Apply(std::int32_t instrument)
    {
        switch (instrument)
        {
            case 2:
                Product2();
                break;
            case 3:
                Product3();
                break;
            case 8:
                Product8();
                break;
            case 11:
                SwitchOff("Tremolo On/Off", {"Tremolo Depth", "Tremolo Rate"});
                SwitchOff("Vibrato On/Off", {"Vibrato Depth", "Vibrato Rate"});
                break;
            case 12:
                // Old factory files lacked the six band values; a file or a host's state that
                // holds them (the resonator off, its bands set all the same) keeps its own.
                if (P("Resonator Mode") == 0.0f)
                {
                    // These names must not be read through P beforehand, as that would create them
                    // with 0 and leave nothing to fill.
                    FillIfAbsent("Resonator Cutoff 1", 0.83f);
                    FillIfAbsent("Resonator Cutoff 2", 0.83f);
                    FillIfAbsent("Resonator Cutoff 3", 0.83f);
                    FillIfAbsent("Resonator Gain 1", 1.0f);
                    FillIfAbsent("Resonator Gain 2", 0.0f);
                    FillIfAbsent("Resonator Gain 3", 0.0f);
                }
                break;
            case 13:
                // With all four vibrato values at 0 the three voice amounts become 1, while
                // Vibrato_Amp stays 0.
                if (P("Vibrato_Amp") == 0.0f && P("Voice1_Osc1_Vibrato") == 0.0f &&
                    P("Voice1_Osc2_Vibrato") == 0.0f && P("Voice1_Filter_Vibrato") == 0.0f)
                {
                    P("Voice1_Osc1_Vibrato") = 1.0f;
                    P("Voice1_Osc2_Vibrato") = 1.0f;
                    P("Voice1_Filter_Vibrato") = 1.0f;
                }
                break;
            case 14:
                SwitchOff("Tremolo On/Off", {"Tremolo Rate", "Tremolo Ratio"});
                SwitchOff("AR Env On/Off", {"AR Env Attack", "AR Env Release"});
                break;
            case 15:
                for (const char* n : {"1", "2"})
                {
                    const std::string sustain = std::string("Index Envelope Sustain ") + n;
                    // Sustain is raised only if the modulation of the same number is 0 too;
                    // numbers 1 and 2 are judged apart.
                    if (P(std::string("Partial Modulation ") + n) == 0.0f && P(sustain) == 0.0f)
                    {
                        P(sustain) = 1.0f;
                    }
                }
                break;
            case 26:
                Product26();
                break;
            case 27:
                Product27();
                break;
            case 28:
                for (const char* shelf : {"Low", "High"})
                {
                    const std::string active = std::string("Equalizer ") + shelf + " Shelf Active";
                    // An inactive shelf is switched on, and its stored gain gives way to 0.5.
                    if (P(active) == 0.0f)
                    {
                        P(active) = 1.0f;
                        P(std::string("Equalizer ") + shelf + " Shelf Gain") = 0.5f;
                    }
                }
                break;
            case 36:
                Product36();
                break;
            case 38:
                if (P("Chorus Upper") == 0.0f)
                {
                    P("Organ Chorus Type") = 0.0f;
                }
                break;
            case 59:
                Product59();
                break;
            default:
                break;
        }
    }

private:
    // The returned reference survives later calls, because inserting into a map does not move its
    // other entries.
    float& P(const std::string& name) { return mPreset.parameters[name]; }

    // Keeps an existing value, even one of 0.
    void FillIfAbsent(const std::string& name, float value)
    {
        mPreset.parameters.try_emplace(name, value);
    }

    // Looks without creating the entry, for rules where an absent value differs from 0.
    const float* Find(const std::string& name) const
    {
        const auto found = mPreset.parameters.find(name);
        return found == mPreset.parameters.end() ? nullptr : &found->second;
    }

    // A switch that is absent counts as off, and the named parameters are created when missing.
    void SwitchOff(const std::string& onOff, std::initializer_list<const char*> names)
    {
        if (P(onOff) == 0.0f)
        {
            for (const char* name : names)
            {
                P(name) = 0.0f;
            }
        }
    }

    void Product2()
    {
        constexpr float kInput = 95.0f / 159.0f;
        // At most one branch of this chain runs: the first input found free gets 95/159, about
        // 0.597, and an amount of 0.5. With a file that has none of the names, that is FM2.
        if (P("IN_FM2_FILTRE1") == 0.0f)
        {
            P("IN_FM2_FILTRE1") = kInput;
            P("AMOUNT_FM2_FILTRE1") = 0.5f;
        }
        else if (P("IN_FM3_FILTRE1") == 0.0f)
        {
            P("IN_FM3_FILTRE1") = kInput;
            P("AMOUNT_FM3_FILTRE1") = 0.5f;
        }
        else if (P("IN_FM1_FILTRE1") == 0.0f && P("SELECT_FILTRE1") != 0.0f &&
                 P("SELECT_FILTRE1") != 1.0f)
        {
            // Reached when the FM2 and FM3 inputs are taken and the selector is neither 0 nor 1;
            // the next branch covers those two values.
            P("IN_FM1_FILTRE1") = kInput;
            P("AMOUNT_FM1_FILTRE1") = 0.5f;
        }
        else if (P("IN_RM1_FILTRE1") == 0.0f &&
                 (P("SELECT_FILTRE1") == 0.0f || P("SELECT_FILTRE1") == 1.0f))
        {
            P("IN_RM1_FILTRE1") = kInput;
            P("AMOUNT_RES_FILTRE1") = 0.5f;
        }
        // Independent of the chain above: the values 0.5, 0.5, 0.5, 1 become four times 0.5.
        if (P("TRANCHE2U_1") == 0.5f && P("TRANCHE2U_2") == 0.5f && P("TRANCHE2U_3") == 0.5f &&
            P("TRANCHE2U_4") == 1.0f)
        {
            P("TRANCHE2U_4") = 0.5f;
        }
    }

    void Product3()
    {
        const auto slot = [](int i, const char* field)
        { return "MODULATION0" + std::to_string(i) + field; };
        bool routed = false;
        int lastFree = 0;
        for (int i = 1; i <= 8; ++i)
        {
            // Input and output must match in the same slot. The comparison is exact, so a stored
            // value counts only if it is the very float of the fraction.
            routed = routed || (P(slot(i, "_INPUT")) == 8.0f / 15.0f &&
                                P(slot(i, "_OUTPUT")) == 11.0f / 35.0f);
        }
        if (routed)
        {
            return;
        }
        for (int i = 1; i <= 8; ++i)
        {
            if (P(slot(i, "_INPUT")) == 12.0f / 15.0f)
            {
                // Later hits overwrite earlier ones, so the highest matching slot is taken.
                lastFree = i;
            }
        }
        P(slot(lastFree, "_INPUT")) = 8.0f / 15.0f;
        P(slot(lastFree, "_AMOUNT")) = 0.5f;
        P(slot(lastFree, "_OUTPUT")) = 11.0f / 35.0f;
    }

    void Product8()
    {
        const auto source = [](int i) { return "Modulation " + std::to_string(i) + " Source"; };
        bool anyIsOne = P("VCF Modulation Source") == 1.0f || P("VCO1 Modulation Source") == 1.0f ||
                        P("VCO2 Modulation Source") == 1.0f;
        for (int i = 1; i <= 8; ++i)
        {
            anyIsOne = anyIsOne || P(source(i)) == 1.0f;
        }
        // A source already at 1, in the three fixed ones or the eight slots, or a VCF source at
        // 0.5 ends the rule without a change.
        if (anyIsOne || P("VCF Modulation Source") == 0.5f)
        {
            return;
        }
        for (int i = 1; i <= 8; ++i)
        {
            // A slot that already links 7/8 to destination 8/26 also ends the rule; both values
            // have to be in one slot.
            if (P(source(i)) == 7.0f / 8.0f &&
                P("Modulation " + std::to_string(i) + " Destination") == 8.0f / 26.0f)
            {
                return;
            }
        }
        for (int i = 1; i <= 8; ++i)
        {
            // Takes the first slot whose source is 0 and stops. If the eight are occupied, nothing
            // is written.
            if (P(source(i)) == 0.0f)
            {
                P(source(i)) = 1.0f;
                P("Modulation " + std::to_string(i) + " Amount") = 0.5f;
                P("Modulation " + std::to_string(i) + " Destination") = 8.0f / 26.0f;
                return;
            }
        }
    }

    void Product26()
    {
        const std::string word = ProductWord(26);
        for (int i = 1; i <= 10; ++i)
        {
            const std::string voice = "Voice" + std::to_string(i) + "_" + word + "_Voice_";
            // Each of the ten voices is tested alone, so a voice with one nonzero vibrato value
            // keeps its speed.
            if (P(voice + "VibratoToFilter") == 0.0f && P(voice + "VibratoToLevel") == 0.0f &&
                P(voice + "VibratoSpeed") == 0.0f)
            {
                P(voice + "VibratoSpeed") = 0.62f;
            }
        }
    }

    void Product27()
    {
        const std::string generator = "ModEnvelope_5_FunctionGenerator_";
        // A destination other than 0 means that the fifth envelope is in use and must not be
        // overwritten.
        if (P(generator + "Destination") != 0.0f)
        {
            return;
        }
        // Summed before the fifth destination is written below; afterwards the sum could no longer
        // show that the envelopes were unused.
        float destinations = 0.0f;
        for (int i = 1; i <= 5; ++i)
        {
            destinations +=
                P("ModEnvelope_" + std::to_string(i) + "_FunctionGenerator_Destination");
        }
        P(generator + "Destination") = 30.0f / 84.0f;
        P(generator + "Amount") = 0.5f;
        P(generator + "RateSynced") = 0.4f;
        P(generator + "RateUnSynced") = 0.4f;
        P(generator + "Mode") = 1.0f;
        // The four points start at 0.5, rise to 1 at a quarter, fall to 0 at three quarters and
        // return to 0.5.
        const float pointsX[] = {0.0f, 0.25f, 0.75f, 1.0f};
        const float pointsY[] = {0.5f, 1.0f, 0.0f, 0.5f};
        for (int j = 0; j < 4; ++j)
        {
            P(generator + "PointX" + std::to_string(j + 1)) = pointsX[j];
            P(generator + "PointY" + std::to_string(j + 1)) = pointsY[j];
        }
        P(generator + "LastActivePointIndex") = 0.2f;
        // The common switch is turned on only if no envelope had a destination before; otherwise
        // the stored setting stays.
        if (destinations == 0.0f)
        {
            P(ProductWord(27) + "_ModEnvelopes_OnOff") = 1.0f;
        }
    }

    void Product36()
    {
        if (mPreset.id.pack == "Factory")
        {
            return;
        }
        const auto amount = [](int source, int out)
        {
            return "GroupModulations_Src" + std::to_string(source) + "_Out" + std::to_string(out) +
                   "_Amount";
        };
        bool sequencerAmountsSet = false;
        for (int j = 0; j <= 3; ++j)
        {
            // Find is needed here: 0.5 is the neutral amount, and P would create a missing one
            // with 0, which would then count as set.
            const float* value = Find(amount(1, j));
            sequencerAmountsSet = sequencerAmountsSet || (value != nullptr && *value != 0.5f);
        }
        if (sequencerAmountsSet)
        {
            bool stepsNeutral = true;
            for (int i = 1; i <= 32; ++i)
            {
                // P stands on the left so that all 32 steps are read and missing ones created. A
                // missing step reads 0 and thus is not neutral.
                stepsNeutral = P("GroupModulations_StepSeq_StepVal" + std::to_string(i)) == 0.5f &&
                               stepsNeutral;
            }
            if (!stepsNeutral)
            {
                return;
            }
            // With amounts set but each step at 0.5, the amounts go back to neutral and the rule
            // continues. Missing amounts are not created.
            for (int j = 0; j <= 3; ++j)
            {
                if (Find(amount(1, j)) != nullptr)
                {
                    P(amount(1, j)) = 0.5f;
                }
            }
        }
        if (P("Sequencer_KeyboardTranspose") == 1.0f)
        {
            return;
        }
        constexpr float kDestination = 6.0f / 69.0f;
        bool found = false;
        for (int k = 0; k <= 3; ++k)
        {
            // A parameter that already has destination 6/69 gets amount 0.501 only if it had none,
            // and no new one is assigned afterwards.
            if (P("Param" + std::to_string(k + 1) + "_ModDest") == kDestination)
            {
                found = true;
                mPreset.parameters.try_emplace(amount(2, k), 0.501f);
            }
        }
        if (found)
        {
            return;
        }
        for (int l = 0; l <= 3; ++l)
        {
            bool used = false;
            // An output is free if its amounts from the six sources are absent or 0.5. The first
            // free one is used, and its 0.501 lies just off neutral, so the same test then finds
            // it taken.
            for (int m = 1; m <= 6; ++m)
            {
                const float* value = Find(amount(m, l));
                used = used || (value != nullptr && *value != 0.5f);
            }
            if (!used)
            {
                P("Param" + std::to_string(l + 1) + "_ModDest") = kDestination;
                P(amount(2, l)) = 0.501f;
                return;
            }
        }
    }

    void Product59()
    {
        if (P("Preamp Vibrato On") == 0.0f)
        {
            P("Preamp Vibrato Intensity") = 0.0f;
            P("Preamp Vibrato Speed") = 0.5f;
        }
        const std::string word = ProductWord(59);
        const auto pedal = [&word](int n, const char* field)
        { return word + "_Pedal" + std::to_string(n) + field; };
        constexpr float kStereoPan = 9.0f / 15.0f;
        bool hasStereoPan = false;
        for (int n = 4; n >= 1; --n)
        {
            // The read comes before the "or" so that all four pedals are looked up, and created
            // when missing, even after a match.
            hasStereoPan = P(pedal(n, "_ModuleType")) == kStereoPan || hasStereoPan;
        }
        // A pedal already at 9/15 or a keyboard model other than 0 ends the rule.
        if (hasStereoPan || P("Keyboard Model") != 0.0f)
        {
            return;
        }
        // Searches from pedal 4 down and fills the first empty one, so pedal 3 is used when only 4
        // is taken.
        for (int n = 4; n >= 1; --n)
        {
            if (P(pedal(n, "_ModuleType")) == 0.0f)
            {
                P(pedal(n, "_ModuleType")) = kStereoPan;
                P(pedal(n, "_StereoPan_LFO_MidiSync")) = 1.0f;
                P(pedal(n, "_StereoPan_RateSync")) = 0.625f;
                P(pedal(n, "_Wet")) = 0.0f;
                return;
            }
        }
    }

    PresetData& mPreset;
};

} // namespace

// Order matters: the children's types are converted and surplus parts dropped before the loop
// upgrades the children. An exception from UpgradePart passes through to the caller.
bool PresetData::NormalizeAfterLoad()
{
    id.UpgradeTypes();
    UpgradePart(0);
    for (PresetDataId& child : children)
    {
        child.UpgradeTypes();
    }
    // A single of this product keeps no parts, so the loop below has nothing to do. Inside a host
    // multi the child itself stays and just its own parts are cleared.
    if (id.instrumentId == 58 && id.mode == PresetDataId::eMode_Single)
    {
        childParts.clear();
        children.clear();
    }
    else if (id.instrumentId == 60 && id.mode == PresetDataId::eMode_Multi && children.size() > 1 &&
             childParts.size() > 1)
    {
        if (children[0].instrumentId == 58)
        {
            childParts[0].clear();
        }
        if (children[1].instrumentId == 58)
        {
            childParts[1].clear();
        }
    }
    for (size_t n = 1; n <= children.size(); ++n)
    {
        UpgradePart(static_cast<std::int32_t>(n));
    }
    return true;
}

// Part 0 is the preset itself and part n is children[n - 1]; a part outside this range throws.
// Each normal exit returns true, whether or not a rule applied.
bool PresetData::UpgradePart(std::int32_t part)
{
    if (part < 0 || static_cast<size_t>(part) > children.size())
    {
        throw std::out_of_range("UpgradePart: part " + std::to_string(part) + " beyond the " +
                                std::to_string(children.size()) + " children");
    }
    const std::int32_t instrument = part == 0 ? id.instrumentId : children[part - 1].instrumentId;
    // An empty slot has nothing to upgrade.
    if (part > 0 && instrument == 0)
    {
        return true;
    }
    const std::string prefix = part == 0 ? std::string() : "_Slot" + std::to_string(part) + "_";
    // Holds the version of the whole preset even while a child is upgraded; rules about the part
    // itself ask partVersion instead.
    const std::string mainVersion = id.instrumentVersion;
    // The explicit reference type lets the renumbering write the version back; without it the
    // lambda would return a copy.
    const auto partVersion = [this, part]() -> std::string&
    { return part == 0 ? id.instrumentVersion : children[part - 1].instrumentVersion; };

    // Product-version rules.
    if (instrument == 25)
    {
        // at throws when the parameter is missing, so such a preset fails to load.
        float& algorithm = parameters.at(prefix + "Algorithm");
        const float before = algorithm;
        constexpr float kStep31 = 0.032258064f;
        // Converts steps of 1/32 to steps of 1/31: 0.25 is step 8 and becomes 8/31, about 0.258.
        if (IsWhole(algorithm * 32.0f))
        {
            algorithm = (algorithm * 32.0f) * kStep31;
        }
        // Tests the value from before the first conversion, so one already in 31sts wins. For 1.0
        // the first step gives 32/31, above the range, and this one brings it back to 1.
        if (IsWhole(before * 31.0f))
        {
            algorithm = (before * 31.0f) * kStep31;
        }
    }
    if (instrument == 51)
    {
        if (VersionALowerOrEqualToVersionB(mainVersion, "0.90.1.B"))
        {
            for (const char* name : {"FX1_Compressor_InputGain", "FX2_Compressor_InputGain",
                                     "FX3_Compressor_InputGain"})
            {
                float& gain = parameters[name];
                // 0.25 becomes 0, 0.5 stays and 0.75 becomes 1; values further out are clamped. A
                // missing gain is created and ends at 0.
                gain = std::clamp(2.0f * gain - 0.5f, 0.0f, 1.0f);
            }
        }
        if (VersionALowerOrEqualToVersionB(mainVersion, "0.90.5.B"))
        {
            float& depth = parameters["Vibrato_Depth"];
            const double v = depth;
            // Maps the old depth curve onto a logarithmic one with the same ends: 0 stays about 0
            // and 1 about 1, while 0.5 gives n = 0 and about 0.894.
            const double n = v > 0.5 ? 342.41077 * (std::exp(-3.5 * (2.0 * v - 1.0)) - 1.0)
                                     : -342.41077 * (std::exp(-3.5 * (1.0 - 2.0 * v)) - 1.0);
            depth = static_cast<float>(std::log(332.07083 - n + 1.0) * 0.15384616);
        }
    }

    // Host macro rename.
    if ((id.instrumentId == 60 || id.instrumentId == 1) &&
        VersionALowerThanVersionB(mainVersion, "4.90.0"))
    {
        // Moves "Macro1" to "__Macro1" and "Macro1_Name" to "__Macro1_Name", replacing entries
        // already under the new names. A second run finds no old names.
        for (int m = 1; m <= 4; ++m)
        {
            const std::string number = std::to_string(m);
            if (const auto macro = parameters.find("Macro" + number); macro != parameters.end())
            {
                // The value is taken out first, because erasing makes the iterator unusable.
                const float value = macro->second;
                parameters.erase(macro);
                parameters["__Macro" + number] = value;
            }
            if (const auto name = stringParameters.find("Macro" + number + "_Name");
                name != stringParameters.end())
            {
                std::string text = std::move(name->second);
                stringParameters.erase(name);
                stringParameters["__Macro" + number + "_Name"] = std::move(text);
            }
        }
    }

    // Incomplete host multi preset.
    if (id.instrumentId == 60 && part == 0 && id.mode == PresetDataId::eMode_Multi &&
        !(id.instrumentPart1 != 0 && id.instrumentPart2 != 0))
    {
        // Reached when one of the part members of id is 0. The test does not look at children, so
        // those members must be current before the upgrade. The mappings inside the slots stay.
        CLog::Log("common", LogLevel::Notice, "Remove macros on slot 0 on calvenor single preset");
        RemoveMacroMappings();
    }

    if (id.isFactory)
    {
        // Chosen by the instrument of the part, whereas the rebasing in the other branch looks at
        // the product of the whole preset.
        FactoryRules(*this).Apply(instrument);
    }
    else
    {
        struct Rebase
        {
            std::int32_t instrument;
            const char* atMost;
            unsigned first;
            unsigned last;
        };

        // The last two numbers are the first and last index of a range that RebaseMappedIndices
        // makes relative, both included.
        static constexpr Rebase kRebases[] = {
            {38, "2.1.1", 369, 386},
            {4, "3.5.1", 1004, 1009},
            {11, "2.5.1", 108, 132},
            {27, "1.5.1", 254, 256},
        };
        for (const Rebase& rebase : kRebases)
        {
            if (id.instrumentId == rebase.instrument && AtMostParsed(mainVersion, rebase.atMost))
            {
                RebaseMappedIndices(rebase.first, rebase.last);
            }
        }
    }

    // Macro destination renumbering. The renumbering is not idempotent, so the part's version is
    // raised past the gate: a preset saved afterwards is not renumbered again when it is loaded.
    for (const DestinationRenumbering& renumbering : DestinationRenumberings())
    {
        // Reads the part's own version, so a part in a newer host preset is still renumbered if it
        // was saved by an old instrument.
        if (instrument == renumbering.instrument && AtMostParsed(partVersion(), renumbering.atMost))
        {
            MacroMappingEditor editor(*this, prefix);
            renumbering.apply(editor);
            partVersion() = VersionPastGate(renumbering.atMost);
            // id repeats the versions of parts 1 and 2, and these copies must follow, or they
            // would still show the old version.
            if (part == 1)
            {
                id.instrumentVersionPart1 = partVersion();
            }
            else if (part == 2)
            {
                id.instrumentVersionPart2 = partVersion();
            }
        }
    }

    // Effect mix rule of the host product.
    if (id.instrumentId == 60 && id.mode == PresetDataId::eMode_Multi &&
        IsVersionLessOrEqual(ParseVersion("5.4.1"), partVersion()) &&
        AtMostParsed(partVersion(), "5.4.3.B"))
    {
        // Versions 5.4.1 to 5.4.3.B take part, both ends included. The names have no slot prefix,
        // so these are the host's own two effects.
        for (const auto& [selectorName, mixName] :
             {std::pair{"FX1_SELECTOR", "FX1_Dry_Wet"}, std::pair{"FX2_SELECTOR", "FX2_Dry_Wet"}})
        {
            const auto selector = parameters.find(selectorName);
            const auto mix = parameters.find(mixName);
            // Uses find, so a missing selector or mix is skipped and not created.
            if (selector == parameters.end() || mix == parameters.end())
            {
                continue;
            }
            const float scaled = 13.0f * selector->second;
            // Splits 0 to 1 into 13 steps: 0.75 gives 9.75 and thus step 9, and 1.0 gives 13 and
            // is held at 12. Negative values and NaN fail both comparisons and give 0 without a
            // cast.
            const int step = scaled >= 12.0f ? 12 : (scaled >= 1.0f ? static_cast<int>(scaled) : 0);
            if (step == 9)
            {
                // At this step a mix of 0.3 becomes 0.6, and values from 0.5 up end at 1.
                mix->second = std::min(2.0f * mix->second, 1.0f);
            }
        }
    }
    return true;
}

} // namespace Kestavo::JuceKestavoLib
