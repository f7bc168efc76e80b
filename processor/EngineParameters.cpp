/*
 * Turns a parameter's index into its host name and step count, and a normalized value of 0..1 into
 * the quantity the engine works with. The name and step lookups share one table indexed by
 * parameter number; the keys behind it are handled by arithmetic. The decoders keep no state and
 * take their input as it is, so values are expected to have gone through Clamp first: a negative
 * value or a NaN could index outside a ratio table.
 */
#include "EngineParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Kestavo::Processor
{

namespace
{

struct ParameterSpec
{
    const char* mName;
    int mStepCount;
};

// A row's position is its ParameterIndex, so the rows must keep the order of the enum; a swap
// still compiles but exchanges names and step counts. The counts must also match those the
// decoders use, such as 19 for LfoRatio and 129 for BassSplit.
constexpr ParameterSpec kParameterSpecs[kKey1] = {
    {"PolyMode", 2},
    {"VelGain", 0},
    {"VelLpf", 0},
    {"AtGain", 0},
    {"AtLpf", 0},
    {"LfoDelay", 0},
    {"LfoFade", 0},
    {"LfoWave", 5},
    {"LfoRate", 0},
    {"LfoSync", 2},
    {"LfoRatio", 19},
    {"LfoRetrig", 2},
    {"VibDepth", 0},
    {"TremDepth", 0},
    {"VcfCutoff", 0},
    {"VcfRes", 0},
    {"VcfMod", 0},
    {"VcfEnv", 0},
    {"VcfAttack", 0},
    {"VcfRelease", 0},
    {"Arp", 3},
    {"ArpRate", 0},
    {"ArpSync", 2},
    {"ArpRatio", 20},
    {"ArpMode", 4},
    {"Contrabass", 2},
    {"Cello", 2},
    {"BassSus", 0},
    {"BassVol", 0},
    {"Viola", 2},
    {"Violin", 2},
    {"Trumpet", 2},
    {"Horn", 2},
    {"Humana", 2},
    {"UpperSus", 0},
    {"UpperVol", 0},
    {"ResMode", 4},
    {"ResFreq1", 0},
    {"ResEmph1", 0},
    {"ResGain1", 0},
    {"ResFreq2", 0},
    {"ResEmph2", 0},
    {"ResGain2", 0},
    {"ResFreq3", 0},
    {"ResEmph3", 0},
    {"ResGain3", 0},
    {"Crescendo", 0},
    {"Ensemble", 2},
    {"EnsembleStereo", 2},
    {"Fx1Type", 2},
    {"Fx1Mix", 0},
    {"PhaserRate1", 0},
    {"PhaserRatio1", 16},
    {"PhaserFeedback1", 0},
    {"PhaserDepth1", 0},
    {"PhaserDualMode", 2},
    {"PhaserRate2", 0},
    {"PhaserRatio2", 16},
    {"PhaserFeedback2", 0},
    {"PhaserDepth2", 0},
    {"PhaserSync", 2},
    {"ChorusType", 3},
    {"ChorusRate", 0},
    {"ChorusAmount", 0},
    {"ChorusStereoRate", 0},
    {"ChorusStereoWidth", 0},
    {"ChorusDelay", 0},
    {"Fx2Type", 2},
    {"Fx2Mix", 0},
    {"AnaDelayTime", 0},
    {"AnaDelayFeedback", 0},
    {"AnaDelayTone", 0},
    {"AnaDelayDepth", 0},
    {"AnaDelayRate", 0},
    {"DigiDelayTime1", 0},
    {"DigiDelayRatio1", 17},
    {"DigiDelayFeedback1", 0},
    {"DigiDelayLink", 2},
    {"DigiDelayTime2", 0},
    {"DigiDelayRatio2", 17},
    {"DigiDelayFeedback2", 0},
    {"DigiDelayPingPong", 2},
    {"DigiDelayDamping", 0},
    {"DigiDelaySync", 2},
    {"VerbMix", 0},
    {"VerbModel", 24},
    {"MasterVol", 0},
    {"MidiCh", 17},
    {"UpperCh", 17},
    {"BassCh", 17},
    {"SplitMode", 2},
    {"BassSplit", 129},
    {"UpperTranspose", 5},
    {"BassTranspose", 5},
    {"ModAmount", 0},
    {"ModWheel", 0},
    {"PitchAmount", 0},
    {"PitchBend", 0},
    {"AfterTouch", 0},
    {"SustainPedal", 0},
    {"PresetLoading", 0},
    {"Panic", 2},
    {"AllNotesOff", 0},
    {"PrevPreset", 0},
    {"NextPreset", 0},
};

// Cycles per beat of LfoRatio, s = 0..18.
constexpr double kLfoCyclesPerBeat[19] = {
    1.0 / 32, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3,
    3.0 / 4,  1.0,      4.0 / 3,  3.0 / 2, 2.0,     3.0,     4.0,     8.0,     16.0};

// Step length of ArpRatio in whole notes, s = 0..19.
constexpr double kArpStepLength[20] = {2.0,      1.75,     1.5,       1.25,      1.0,
                                       3.0 / 4,  1.0 / 2,  1.0 / 4,   1.0 / 6,   1.0 / 8,
                                       1.0 / 12, 1.0 / 16, 1.0 / 24,  1.0 / 32,  1.0 / 48,
                                       1.0 / 64, 1.0 / 96, 1.0 / 128, 1.0 / 192, 1.0 / 256};

} // namespace

bool EngineParameters::FormatName(std::uint32_t index, char* out, std::size_t capacity)
{
    if (index >= kParameterCount || out == nullptr || capacity == 0)
    {
        return false;
    }
    if (index >= kKey1)
    {
        // kKey1 is 105, so index 105 becomes Key1 and 153 becomes Key49.
        std::snprintf(out, capacity, "Key%u", static_cast<unsigned>(index - kKey1 + 1));
    }
    else
    {
        std::snprintf(out, capacity, "%s", kParameterSpecs[index].mName);
    }
    return true;
}

int EngineParameters::GetStepCount(std::uint32_t index)
{
    // The keys have no row in the table and count as continuous, as does an index out of range.
    return index < kKey1 ? kParameterSpecs[index].mStepCount : 0;
}

bool EngineParameters::IsSmoothed(std::uint32_t index)
{
    switch (index)
    {
        case kVcfRes:
        case kBassVol:
        case kUpperVol:
        case kResGain1:
        case kResGain2:
        case kResGain3:
        case kCrescendo:
        case kMasterVol:
        // A two-step switch, yet ramped like the levels around it.
        case kEnsemble:
        case kFx1Mix:
        case kFx2Mix:
        case kVerbMix:
            return true;
        default:
            return false;
    }
}

float EngineParameters::Clamp(float value)
{
    // Tested first because std::clamp only compares, and would hand a NaN back unchanged.
    if (std::isnan(value))
    {
        return 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

int EngineParameters::DecodeStep(float v, int stepCount)
{
    // The min catches v = 1: with 19 steps, 0.5 gives trunc(9.5) = 9, while 1 gives 19, pulled
    // back to 18.
    return std::min(static_cast<int>(static_cast<float>(stepCount) * v), stepCount - 1);
}

int EngineParameters::DecodeChannel(float v)
{
    // Slot 0 of 17 stands for all channels: 0 gives -1, 0.5 gives trunc(8.5) - 1 = 7 and 1 gives
    // 15.
    return std::min(static_cast<int>(17.0f * v), 16) - 1;
}

int EngineParameters::DecodeSplitKey(float v)
{
    return std::min(static_cast<int>(129.0f * v), 128) - 1;
}

int EngineParameters::DecodeTranspose(float v)
{
    // 0.5 lands in slot 2, so 24 - 24 = 0 semitones; 1 lands in slot 4, +24.
    return 12 * std::min(static_cast<int>(5.0f * v), 4) - 24;
}

double EngineParameters::DecodeGain(float v, float lowDb, float highDb)
{
    // The formula below would give lowDb at v = 0, quiet but not silent.
    if (v <= 0.0f)
    {
        return 0.0;
    }
    // 1.0523957 is 1 / (1 - e^-3), which makes v = 1 reach highDb. The curve climbs early: from
    // -80 to 24 dB, v = 0.5 is already at about +5 dB.
    const float db = lowDb + (highDb - lowDb) * 1.0523957f * (1.0f - std::exp(-3.0f * v));
    return std::pow(10.0, static_cast<double>(db) / 20.0);
}

double EngineParameters::DecodeMasterGain(float v)
{
    return DecodeGain(v, -80.0f, 24.0f) * 0.354;
}

double EngineParameters::DecodeLfoCyclesPerBeat(float v)
{
    return kLfoCyclesPerBeat[DecodeStep(v, 19)];
}

double EngineParameters::DecodeSquaredTime(float v, float longest)
{
    return static_cast<double>(longest * v * v);
}

double EngineParameters::DecodeArpStepLength(float v)
{
    // The steps get shorter as v grows: 0.5 picks entry 10, a twelfth of a whole note.
    return kArpStepLength[DecodeStep(v, 20)];
}

double EngineParameters::DecodeCutoffHz(float v)
{
    // Exponential, so the low end gets most of the travel: v = 0.5 gives about 766 Hz.
    return static_cast<double>((std::exp(6.5f * v) - 1.0f) * 30.083942f + 20.0f);
}

double EngineParameters::DecodeResonatorGain(float v)
{
    // The exponent puts 0 dB at v = 0.5, where the power is 72 / 78. Unlike DecodeGain, v = 0
    // leaves -72 dB rather than silence.
    const double db = std::pow(static_cast<double>(v), 0.11547722) * 78.0 - 72.0;
    return std::pow(10.0, db / 20.0);
}

double EngineParameters::DecodeResonatorFrequency(int band, float v)
{
    // e runs from 1 to about 20.09, which gives 60..450 Hz for band 0, 340..1730 Hz for band 1 and
    // 1500..7600 Hz for any other band.
    const double e = static_cast<double>(std::exp(3.0f * v));
    switch (band)
    {
        case 0:
            return e * 20.434322 + 39.565678;
        case 1:
            return e * 72.83002 + 267.16998;
        default:
            return e * 319.61377 + 1180.3862;
    }
}

double EngineParameters::DecodeResonatorQ(float v)
{
    return static_cast<double>(std::exp(6.5f * v) - 1.0f) * 0.012542505 + 0.67;
}

} // namespace Kestavo::Processor
