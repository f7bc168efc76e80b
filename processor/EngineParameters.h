#pragma once
// The engine's 154 parameters: indices, names, step counts and the pure decode formulas that turn
// a normalized value (0..1) into the quantity the voice and effect code uses.

#include <cstddef>
#include <cstdint>

namespace Kestavo::Processor
{

enum ParameterIndex : std::uint32_t
{
    kPolyMode = 0,
    kVelGain,
    kVelLpf,
    kAtGain,
    kAtLpf,
    kLfoDelay,
    kLfoFade,
    kLfoWave,
    kLfoRate,
    kLfoSync,
    kLfoRatio,
    kLfoRetrig,
    kVibDepth,
    kTremDepth,
    kVcfCutoff,
    kVcfRes,
    kVcfMod,
    kVcfEnv,
    kVcfAttack,
    kVcfRelease,
    kArp,
    kArpRate,
    kArpSync,
    kArpRatio,
    kArpMode,
    kContrabass,
    kCello,
    kBassSus,
    kBassVol,
    kViola,
    kViolin,
    kTrumpet,
    kHorn,
    kHumana,
    kUpperSus,
    kUpperVol,
    kResMode,
    kResFreq1,
    kResEmph1,
    kResGain1,
    kResFreq2,
    kResEmph2,
    kResGain2,
    kResFreq3,
    kResEmph3,
    kResGain3,
    kCrescendo,
    kEnsemble,
    kEnsembleStereo,
    kFx1Type,
    kFx1Mix,
    kPhaserRate1,
    kPhaserRatio1,
    kPhaserFeedback1,
    kPhaserDepth1,
    kPhaserDualMode,
    kPhaserRate2,
    kPhaserRatio2,
    kPhaserFeedback2,
    kPhaserDepth2,
    kPhaserSync,
    kChorusType,
    kChorusRate,
    kChorusAmount,
    kChorusStereoRate,
    kChorusStereoWidth,
    kChorusDelay,
    kFx2Type,
    kFx2Mix,
    kAnaDelayTime,
    kAnaDelayFeedback,
    kAnaDelayTone,
    kAnaDelayDepth,
    kAnaDelayRate,
    kDigiDelayTime1,
    kDigiDelayRatio1,
    kDigiDelayFeedback1,
    kDigiDelayLink,
    kDigiDelayTime2,
    kDigiDelayRatio2,
    kDigiDelayFeedback2,
    kDigiDelayPingPong,
    kDigiDelayDamping,
    kDigiDelaySync,
    kVerbMix,
    kVerbModel,
    kMasterVol,
    kMidiCh,
    kUpperCh,
    kBassCh,
    kSplitMode,
    kBassSplit,
    kUpperTranspose,
    kBassTranspose,
    kModAmount,
    kModWheel,
    kPitchAmount,
    kPitchBend,
    kAfterTouch,
    kSustainPedal,
    kPresetLoading,
    kPanic,
    kAllNotesOff,
    kPrevPreset,
    kNextPreset,
    kKey1,
    kKey49 = kKey1 + 48,
    kParameterCount
};

static_assert(kKey49 == 153 && kParameterCount == 154);
static_assert(kMasterVol == 86 && kMidiCh == 87 && kAllNotesOff == 102);

// The on-screen keys Key1..Key49 play MIDI notes 36..84.
inline constexpr int kFirstKeyParameterNote = 36;

class EngineParameters
{
public:
    // Name as the host sees it ("Key1".."Key49" for the keys); nullptr above 153.
    // Writes at most capacity bytes including the terminator. @thread any
    static bool FormatName(std::uint32_t index, char* out, std::size_t capacity);

    // Number of discrete values, 0 = continuous; 0 above 153. @thread any
    static int GetStepCount(std::uint32_t index);

    // Smoothed parameters move their engine quantity through a ramp.
    static bool IsSmoothed(std::uint32_t index);

    // Clamped to 0..1; NaN becomes 0.
    static float Clamp(float value);

    static bool IsOn(float v) { return v >= 0.5f; }

    // s = min(trunc(n * V), n - 1).
    static int DecodeStep(float v, int stepCount);

    // -1 = all channels, 0..15 = MIDI channels 1..16.
    static int DecodeChannel(float v);

    // -1..127 (-1: no key belongs to the bass side).
    static int DecodeSplitKey(float v);

    // -24, -12, 0, +12 or +24 semitones.
    static int DecodeTranspose(float v);

    // 0 when v <= 0, else 10^(dB/20) with dB running from lo (v near 0) to hi (v = 1).
    static double DecodeGain(float v, float lowDb, float highDb);

    // MasterVol: gain(v, -80, 24) * 0.354.
    static double DecodeMasterGain(float v);

    // LfoRatio in cycles per beat.
    static double DecodeLfoCyclesPerBeat(float v);

    // ArpRatio as the length of one step in whole notes.
    static double DecodeArpStepLength(float v);

    // The times that grow with the square of their value: longest * v^2 seconds (LfoDelay,
    // LfoFade, VcfAttack, VcfRelease, BassSus, UpperSus).
    static double DecodeSquaredTime(float v, float longest);

    // VcfCutoff base before key tracking, 20 Hz to 20 kHz.
    static double DecodeCutoffHz(float v);

    // ResGain: -72 to +6 dB as a linear gain.
    static double DecodeResonatorGain(float v);

    // Resonator band frequencies in Hz.
    static double DecodeResonatorFrequency(int band, float v);

    // Resonator quality 0.67..9.0 from an emphasis value.
    static double DecodeResonatorQ(float v);
};

} // namespace Kestavo::Processor
