// Sound-design rules tied to one instrument: each looks at the preset's instrument id and does
// nothing for the others. Several repair the working copy that the validation checks.

#include "CLog.h"
#include "Preset/PresetMappingValue.h"
#include "Preset/PresetValidation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Kestavo::JuceKestavoLib
{

namespace
{

using namespace PresetIssueKinds;

/// Reads and writes the working copy under the rules' conventions: an absent parameter reads 0.
class RuleContext
{
public:
    RuleContext(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                bool& changed)
        : mErrors(errors)
        , mWarnings(warnings)
        , mPreset(preset)
        , mChanged(changed)
    {
    }

    float Get(const std::string& name) const
    {
        const auto found = mPreset.parameters.find(name);
        return found == mPreset.parameters.end() ? 0.0f : found->second;
    }

    void Set(const std::string& name, float value) { mPreset.parameters[name] = value; }

    bool Has(const std::string& name) const { return mPreset.parameters.count(name) != 0; }

    void Warn(const std::string& text) { ReportGuideline(mWarnings, mPreset, text); }

    void Fail(const std::string& text) { ReportGuidelineFailure(mErrors, mPreset, text); }

    void RepairLog(const std::string& text) { CLog::Log("common", LogLevel::Warning, text); }

    void MarkChanged() { mChanged = true; }

    bool Changed() const { return mChanged; }

    void ModWheelNote()
    {
        const float modWheel = Get("VST3_CtrlModWheel");
        if (modWheel != 0.0f)
        {
            Warn("Mod Wheel activated " + FormatSixDecimals(modWheel));
        }
    }

    const PresetData& Preset() const { return mPreset; }

    const std::string& Name() const { return mPreset.id.name; }

    PresetIssueList& Errors() { return mErrors; }

    PresetIssueList& Warnings() { return mWarnings; }

private:
    PresetIssueList& mErrors;
    PresetIssueList& mWarnings;
    PresetData& mPreset;
    bool& mChanged;
};

std::string N(int number)
{
    return std::to_string(number);
}

struct EffectRow
{
    const char* name;
    float value;
};

constexpr EffectRow kEffectRows[] = {{"Flanger On/Off", 0.0f},
                                     {"Phaser On/Off", 0.25f},
                                     {"Chorus On/Off", 0.5f},
                                     {"Delay On/Off", 0.75f},
                                     {"Overdrive On/Off", 1.0f}};

const EffectRow* FindEffectRow(float value)
{
    for (const EffectRow& row : kEffectRows)
    {
        if (row.value == value)
        {
            return &row;
        }
    }
    return nullptr;
}

void EffectSlotOrder(RuleContext& c)
{
    const std::string tag = "[Vostrelle] " + c.Name();
    const auto isActive = [&c, &tag](int n)
    {
        const EffectRow* row = FindEffectRow(c.Get("FX " + N(n)));
        if (row == nullptr)
        {
            AssignPresetFilePath(c.Warnings(), kEffectSlot, tag, c.Preset());
            return false;
        }
        return c.Get(row->name) > 0.0f;
    };
    const auto activeList = [&c]()
    {
        std::vector<std::string> active;
        for (int n = 1; n <= 5; ++n)
        {
            const EffectRow* row = FindEffectRow(c.Get("FX " + N(n)));
            if (row != nullptr && c.Get(row->name) != 0.0f)
            {
                active.emplace_back(row->name);
            }
        }
        return active;
    };

    const std::vector<std::string> active = activeList();
    int tested = 1;
    while (tested <= 5 && isActive(tested))
    {
        ++tested;
    }
    if (tested > 5)
    {
        c.Warn("All slots active. Knob 5 will not be accessible on Calvenor");
        return;
    }
    if (!isActive(5))
    {
        return;
    }
    c.Warn("FX 5 active will not be accessible on Calvenor - please reorder your fx");
    std::vector<float> order;
    for (const std::string& name : active)
    {
        for (const EffectRow& row : kEffectRows)
        {
            if (name == row.name)
            {
                order.push_back(row.value);
            }
        }
    }
    for (const EffectRow& row : kEffectRows)
    {
        if (std::find(active.begin(), active.end(), row.name) == active.end())
        {
            order.push_back(row.value);
        }
    }
    if (order.size() != 5)
    {
        AssignPresetFilePath(c.Errors(), kAlgorithm, tag, c.Preset());
        return;
    }
    for (int n = 1; n <= 5; ++n)
    {
        c.Set("FX " + N(n), order[static_cast<size_t>(n - 1)]);
    }
    c.MarkChanged();
    if (activeList() != active)
    {
        c.Fail("Conversion failed");
    }
}

void SectionVolumes(RuleContext& c)
{
    if ((c.Get("Contrabass") > 0.0f || c.Get("Cello") > 0.0f) && c.Get("Bass Volume") == 0.0f)
    {
        c.Warn("Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello "
               "and set Bass Volume to 0.5 for Calvenor integration");
        c.Set("Bass Volume", 0.5f);
        c.Set("Contrabass", 0.0f);
        c.Set("Cello", 0.0f);
        c.MarkChanged();
    }
    const char* upper[] = {"Violin", "Viola", "Trumpet", "Humana", "Horn"};
    const bool upperActive = std::any_of(std::begin(upper), std::end(upper),
                                         [&c](const char* n) { return c.Get(n) > 0.0f; });
    if (upperActive && c.Get("Upper Volume") == 0.0f)
    {
        c.Warn("Some Upper instrument active but Upper Volume is 0 => disable Violin, Viola, "
               "Trumpet, Horn and Humana and set Upper Volume to 0.5 for Calvenor integration");
        c.Set("Upper Volume", 0.5f);
        for (const char* name : {"Violin", "Viola", "Trumpet", "Horn", "Humana"})
        {
            c.Set(name, 0.0f);
        }
        c.MarkChanged();
    }
}

void LfoToCutoff(RuleContext& c)
{
    constexpr float kLfoInput = 0.53333336f;
    constexpr float kCutoffOutput = 0.31428573f;
    constexpr float kFreeInput = 0.80000007f;
    const auto row = [](int i, const char* field) { return "MODULATION0" + N(i) + field; };
    bool connected = false;
    int freeRow = 0;
    for (int i = 1; i <= 8; ++i)
    {
        connected = connected || (c.Get(row(i, "_INPUT")) == kLfoInput &&
                                  c.Get(row(i, "_OUTPUT")) == kCutoffOutput);
        if (c.Get(row(i, "_INPUT")) == kFreeInput)
        {
            freeRow = i;
        }
    }
    if (!connected)
    {
        c.Warn(std::string("LFO must be connected on CUTOFF on modulation matrix") +
               (freeRow != 0 ? " (Slot " + N(freeRow) + " Available)" : ""));
        if (freeRow != 0)
        {
            c.Set(row(freeRow, "_INPUT"), kLfoInput);
            c.Set(row(freeRow, "_AMOUNT"), 0.5f);
            c.Set(row(freeRow, "_OUTPUT"), kCutoffOutput);
            c.RepairLog("[Osrik] " + c.Name() + " (modified)");
            c.MarkChanged();
        }
    }
    if (c.Get("TRAPPE_MODUL") == 0.0f)
    {
        c.Warn("Modulation Matrix OFF");
    }
    c.ModWheelNote();
}

void LfoRouting(RuleContext& c)
{
    const auto source = [](int n) { return "Modulation " + N(n) + " Source"; };
    bool routed = c.Get("VCF Modulation Source") != 0.0f ||
                  (c.Get("VCO1 Modulation Source") != 0.0f && c.Get("VCO1 Mix") != 0.5f) ||
                  (c.Get("VCO2 Modulation Source") != 0.0f && c.Get("VCO2 Mix") != 0.5f);
    for (int n = 1; n <= 8; ++n)
    {
        routed = routed || c.Get(source(n)) == 0.875f || c.Get(source(n)) == 1.0f;
    }
    if (routed)
    {
        return;
    }
    c.Warn("LFO not connected on modulation matrix / filter / vco1 / vco2");
    if (c.Changed())
    {
        return;
    }
    for (int n = 1; n <= 8; ++n)
    {
        if (c.Get(source(n)) == 0.0f)
        {
            c.Set(source(n), 0.875f);
            c.Set("Modulation " + N(n) + " Amount", 0.5f);
            c.Set("Modulation " + N(n) + " Destination", 0.30769232f);
            c.RepairLog("[TARVO] " + c.Name() + " (modified)");
            c.MarkChanged();
            return;
        }
    }
    c.Fail("LFO not connected - no empty slot");
}

void MatrixLine1(RuleContext& c)
{
    if (c.Get("SYNTH_MODE") != 0.0f && c.Get("MATRIX_LINE_1") == 0.0f)
    {
        c.Warn("LFO not connected");
        c.Set("MATRIX_LINE_1", 64.0f);
        c.Set("MATRIX_AMOUNT1", 0.0f);
        c.RepairLog("[Dalmere] " + c.Name() + " (modified)");
        c.MarkChanged();
    }
    c.ModWheelNote();
}

void SustainAndChorus(RuleContext& c)
{
    if (c.Get("SUSTAIN_TIME") != 0.0f && c.Get("PEDALE_SUSTAIN_ON") == 0.0f)
    {
        c.Warn("Sustain Time defined but Pedal not activated");
    }
    if (c.Get("SUSTAIN_TIME") == 0.0f)
    {
        c.Warn("Sustain Time = 0, No Sustain Effect");
        c.RepairLog("[Heskan] " + c.Name() + " (modified)");
        c.Set("SUSTAIN_TIME", 1.0f);
        c.Set("PEDALE_SUSTAIN_ON", 1.0f);
        c.MarkChanged();
    }
    if (c.Get("ON_CHORUS") == 0.0f && c.Get("TYPE_CHORUS") == 0.0f && c.Get("DEPTH_CHORUS") == 0.0f)
    {
        c.Warn("Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve "
               "efficiency into Calvenor");
    }
    c.ModWheelNote();
}

void EnvelopeAmounts(RuleContext& c)
{
    const char* amounts[] = {"AMOUNT_FM3_OSC1", "AMOUNT_FM3_OSC2", "AMOUNT_FM3_OSC3",
                             "AMOUNT_FM2_FILTER", "AMOUNT_AM_EXP_VCA"};
    if (std::all_of(std::begin(amounts), std::end(amounts),
                    [&c](const char* n) { return c.Get(n) == 0.0f; }))
    {
        c.Warn("Amount ADSR empty");
    }
    c.ModWheelNote();
}

void ModulationSlots(RuleContext& c)
{
    constexpr int kSlots = 40;
    constexpr float kSourceStep = 0.037037037f;
    constexpr float kFilterFrequency = 0.14893617f;
    constexpr float kFilterResonance = 0.17021276f;
    constexpr float kSecondVca = 0.21276595f;
    const auto envelope = [](int k) { return static_cast<float>(10 + k) * kSourceStep; };
    const auto lfo = [](int k) { return static_cast<float>(15 + k) * kSourceStep; };
    const auto isEnvelope = [&envelope](float value)
    {
        for (int k = 1; k <= 5; ++k)
        {
            if (value == envelope(k))
            {
                return true;
            }
        }
        return false;
    };
    const auto isLfo = [&lfo](float value)
    {
        for (int k = 1; k <= 5; ++k)
        {
            if (value == lfo(k))
            {
                return true;
            }
        }
        return false;
    };
    const auto src = [](int s) { return "Voice1_ModSlot" + N(s) + "_src"; };
    const auto dest = [](int s) { return "Voice1_ModSlot" + N(s) + "_dest"; };

    bool filterEnvelope = false;
    bool vcaEnvelope = false;
    bool cutoffLfo = false;
    std::optional<int> freeSlot;
    for (int s = 1; s <= kSlots; ++s)
    {
        const float source = c.Get(src(s));
        const float destination = c.Get(dest(s));
        filterEnvelope = filterEnvelope ||
                         ((destination == kFilterFrequency || destination == kFilterResonance) &&
                          isEnvelope(source));
        vcaEnvelope =
            vcaEnvelope || (std::fabs(destination - kSecondVca) < 0.00001f && isEnvelope(source));
        cutoffLfo =
            cutoffLfo || (isLfo(source) && std::fabs(destination - kFilterFrequency) < 0.00001f);
        if (!freeSlot && source == 0.0f)
        {
            freeSlot = s;
        }
    }

    if (!filterEnvelope)
    {
        c.Warn("No Envelope assigned to filter");
        std::vector<std::string> inputs;
        for (int s = 1; s <= kSlots; ++s)
        {
            inputs.push_back(src(s));
        }
        inputs.push_back("Voice1_Lag_In");
        for (int t = 1; t <= 2; ++t)
        {
            inputs.push_back("Voice1_Track" + N(t) + "_Input");
        }
        for (int l = 1; l <= 4; ++l)
        {
            inputs.push_back("Voice1_LFO" + N(l) + "_Input");
        }
        std::optional<int> unusedEnvelope;
        for (int k = 1; k <= 5 && !unusedEnvelope; ++k)
        {
            const bool used =
                std::any_of(inputs.begin(), inputs.end(),
                            [&](const std::string& n) { return c.Get(n) == envelope(k); });
            if (!used)
            {
                unusedEnvelope = k;
            }
        }
        if (!unusedEnvelope || !freeSlot)
        {
            c.Fail("No Env mapped on Filter Freq/Res - no Env available");
        }
        else
        {
            const int k = *unusedEnvelope;
            const int s = *freeSlot;
            c.RepairLog("[Ulvane] " + c.Name() + " (failed). Assign unused Env " + N(k) +
                        " to Filter Freq on modulation slot " + N(s));
            c.Set(src(s), envelope(k));
            c.Set(dest(s), kFilterFrequency);
            c.Set("Voice1_ModSlot" + N(s) + "_amount", 0.5f);
            const std::string env = "Voice1_Env" + N(k);
            c.Set(env + "_Delay", 0.0f);
            c.Set(env + "_Attack", 0.0f);
            c.Set(env + "_Decay", 0.41269842f);
            c.Set(env + "_Sustain", 0.0f);
            c.Set(env + "_Release", 0.0f);
            c.Set(env + "_Amp", 1.0f);
            c.MarkChanged();
        }
    }
    if (!vcaEnvelope)
    {
        c.Fail("No Env mapped on VCA2");
    }
    if (!cutoffLfo)
    {
        c.Warn("No LFO as input of CUTOFF on modulation");
    }
}

void VoiceSlots(RuleContext& c)
{
    const std::vector<PresetDataId>& voices = c.Preset().children;
    if (voices.size() != 10)
    {
        return;
    }
    std::optional<size_t> lastEmpty;
    int defined = 0;
    for (size_t index = 0; index < voices.size(); ++index)
    {
        if (voices[index].name == "Empty")
        {
            lastEmpty = index;
            continue;
        }
        ++defined;
        if (index >= 4 && lastEmpty && *lastEmpty < 4)
        {
            c.RepairLog("[Rothwick] " + c.Name() +
                        " (failed). There is an empty slot on the 4 first slot, but more than 4 "
                        "slot defined.");
            break;
        }
    }
    if (defined > 8)
    {
        c.Warn("More than 8 Voices defined, cannot access all voices level in Calvenor (8 faders "
               "available)");
    }
}

void DefaultMacroNames(RuleContext& c)
{
    if (GetStringParam(c.Preset(), "Macro 3 Name") == "Carr Env RM" ||
        GetStringParam(c.Preset(), "Macro 4 Name") == "Mods Env RM")
    {
        c.Warn("Default Macro. Probably no real effect => please make sure the macros are well "
               "connected and update the name to what the macro do");
    }
}

void Equalizer(RuleContext& c)
{
    for (const char* shelf : {"Low", "High"})
    {
        const std::string active = std::string("Equalizer ") + shelf + " Shelf Active";
        if (c.Get(active) == 0.0f)
        {
            c.Warn(std::string("Equalizer ") + shelf + " Shelf Not Active");
            c.Set(active, 1.0f);
            c.Set(std::string("Equalizer ") + shelf + " Shelf Gain", 0.5f);
            c.MarkChanged();
        }
    }
    for (int b = 1; b <= 3; ++b)
    {
        const std::string band = "Equalizer Band " + N(b);
        const bool inUse = c.Get(band + " Gain") != 0.5f && c.Get(band + " Active") != 0.0f;
        if (!inUse && c.Get(band + " Q") != 0.1f)
        {
            c.Warn("Bad Equalizer Band " + N(b) + " Q default value -> set to 0.1f");
            c.Set(band + " Q", 0.1f);
            c.MarkChanged();
        }
    }
    if (c.Changed())
    {
        c.RepairLog("[Lunderby] " + c.Name() + " (modified).");
    }
}

void HostMacrosAndSwitches(RuleContext& c)
{
    const PresetDataId& id = c.Preset().id;
    const bool twoPart =
        id.mode == PresetDataId::eMode_Multi && id.instrumentPart1 != 0 && id.instrumentPart2 != 0;
    const std::string prefix = twoPart ? std::string() : "_Slot1_";
    for (int i = 1; i <= 4; ++i)
    {
        const std::string name = GetStringParam(c.Preset(), "__Macro" + N(i) + "_Name");
        bool mapped = false;
        for (int j = 1; j <= 4; ++j)
        {
            const auto found =
                c.Preset().stringParameters.find(prefix + "Macro" + N(i) + "_Mapped" + N(j));
            mapped = mapped || (found != c.Preset().stringParameters.end() &&
                                PresetMappingValue::IsMapped(found->second));
        }
        if (!name.empty() && !mapped)
        {
            c.Warn("Macro " + N(i) + " has a defined name but no assigned paramaters");
        }
    }
    for (const char* name : {"FX1_OnOff", "FX2_OnOff", "MasterDelay_OnOff", "MasterReverb_OnOff"})
    {
        if (c.Has(name) && c.Get(name) == 0.0f)
        {
            c.Warn(std::string(": ") + name + " is OFF");
        }
    }
}

int Steps(float value, int count)
{
    const float scaled = value * static_cast<float>(count);
    return scaled >= static_cast<float>(count - 1)
               ? count - 1
               : (scaled >= 1.0f ? static_cast<int>(scaled) : 0);
}

void ModWheelEffectsVoices(RuleContext& c)
{
    bool modWheel = false;
    for (int r = 5; r <= 10; ++r)
    {
        modWheel = modWheel || (c.Get("ModMatrixAmount_Src8_Dest" + N(r)) != 0.5f &&
                                c.Get("ModMatrixDest" + N(r)) != 0.0f);
    }
    if (!modWheel)
    {
        c.Fail(": Modwheel is not assigned");
    }
    for (int n = 1; n <= 2; ++n)
    {
        if (c.Get("FX" + N(n) + "_ModuleType") == 0.0f)
        {
            c.Fail(": No FX is selected on slot " + N(n));
        }
        if (c.Get("FX" + N(n) + "_Bypass") == 0.0f)
        {
            c.Fail(": FX " + N(n) + " is bypassed");
        }
    }
    const int unison = Steps(c.Get("UnisonNb"), 8) + 1;
    const int polyphony = Steps(c.Get("Polyphony"), 10) + 1;
    if (polyphony <= 8)
    {
        if (polyphony < unison)
        {
            c.Warn("Uni = " + N(unison) + " and poly = " + N(polyphony) +
                   ". You should consider changing the poly to " + N(unison * polyphony));
        }
        if (c.Get("UnisonOn") <= 0.5f && unison == 4 && polyphony == 4)
        {
            c.Warn("Poly and unison are equal to 4. Maybe switch to 8/8 configuration");
        }
    }
}

} // namespace

void CheckInstrumentRules(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                          bool& changed)
{
    RuleContext c(errors, warnings, preset, changed);
    const std::int32_t instrument = preset.id.instrumentId;
    const bool isTemplate = preset.id.type == "Template";
    const bool isDefault = preset.id.name == "Default";
    switch (instrument)
    {
        case 14:
            EffectSlotOrder(c);
            break;
        case 12:
            SectionVolumes(c);
            break;
        case 3:
            if (!isTemplate)
            {
                LfoToCutoff(c);
            }
            break;
        case 7:
            if (!isTemplate)
            {
                c.ModWheelNote();
            }
            break;
        case 8:
            if (!isTemplate)
            {
                LfoRouting(c);
            }
            break;
        case 6:
            if (!isTemplate)
            {
                MatrixLine1(c);
            }
            break;
        case 4:
            SustainAndChorus(c);
            break;
        case 5:
            EnvelopeAmounts(c);
            break;
        case 13:
            ModulationSlots(c);
            break;
        case 26:
            VoiceSlots(c);
            break;
        case 25:
            DefaultMacroNames(c);
            break;
        case 28:
            Equalizer(c);
            break;
        case 60:
            HostMacrosAndSwitches(c);
            break;
        case 22:
            CheckParameterPatterns(errors, warnings, preset);
            break;
        case 51:
            if (!isDefault)
            {
                ModWheelEffectsVoices(c);
            }
            break;
        default:
            break;
    }
}

} // namespace Kestavo::JuceKestavoLib
