/*
 * Turns a timeline of timed events into stereo audio by driving the engine's processor block by
 * block, and measures the result in decibels. Settings go in first through ApplySettings, which
 * snaps discrete values with PluginStepValue; Render then walks the events once, in order, sending
 * controllers as parameter changes and everything else as MIDI events. The functions keep no state
 * of their own: what carries over from one call to the next lives in the engine, so settings have
 * to be applied before the render that should use them.
 */
#include "Renderer.h"

#include <algorithm>
#include <cmath>

namespace Veltrane::Render
{

using namespace Kestavo::Processor;

const std::vector<std::pair<std::string, float>>& Renderer::DefaultSettings()
{
    // Built once on the first call, so the returned reference stays valid for later callers. The
    // values are normalised; for a discrete parameter, 1.0 picks its last step, however many steps
    // it has.
    static const std::vector<std::pair<std::string, float>> kSettings = {
        {"UpperTranspose", 0.5f}, {"BassTranspose", 0.5f},
        {"SplitMode", 1.0f},      {"BassSplit", 53.5f / 129.0f}, // bass up to key 52 (E3)
        {"Viola", 1.0f},          {"Violin", 1.0f},
        {"Contrabass", 1.0f},     {"Cello", 1.0f},
        {"UpperVol", 0.85f},      {"BassVol", 0.8f},
        {"MasterVol", 0.4f},      {"UpperSus", 0.35f},
        {"BassSus", 0.25f},       {"VelGain", 0.3f},
        {"VcfCutoff", 0.55f},     {"VcfRes", 0.2f},
        {"VcfEnv", 0.25f},        {"VcfAttack", 0.05f},
        {"VcfRelease", 0.3f},     {"LfoRate", 0.45f},
        {"VibDepth", 0.15f},      {"LfoDelay", 0.4f},
        {"LfoFade", 0.4f},        {"Ensemble", 1.0f},
        {"EnsembleStereo", 1.0f}, {"PolyMode", 1.0f},
    };
    return kSettings;
}

bool Renderer::ApplySettings(EngineModule& engine,
                             const std::vector<std::pair<std::string, float>>& settings,
                             std::string& error)
{
    // Settings apply in list order, so a later entry for the same name overrides an earlier one.
    // An unknown name stops the loop, and the entries before it stay applied.
    for (const auto& [name, value] : settings)
    {
        const int index = engine.FindParameter(name);
        if (index < 0)
        {
            error = "unknown engine parameter '" + name + "'";
            return false;
        }
        engine.Processor().SetParameter(static_cast<std::uint32_t>(index),
                                        PluginStepValue(value, engine.StepCount(index)));
    }
    return true;
}

float Renderer::PluginStepValue(float value, int stepCount)
{
    if (stepCount <= 0)
    {
        return value;
    }
    // A single step leaves nothing to choose, and stepCount - 1 would be a zero divisor below.
    if (stepCount == 1)
    {
        return 0.0f;
    }
    const float last = static_cast<float>(stepCount - 1);
    // With 5 steps, 0.3 becomes 0.3 * 4 = 1.2, rounds to step 1 and is returned as 1 / 4 = 0.25.
    // The clamp keeps out-of-range input on the first or last step.
    const float item = std::round(std::clamp(value, 0.0f, 1.0f) * last);
    return item / last;
}

void Renderer::Render(EngineModule& engine, const EventTimeline& timeline, double seconds,
                      double sampleRate, std::vector<float>& left, std::vector<float>& right)
{
    IProcessor_V5& processor = engine.Processor();
    // Indexed by the numeric value of ControllerTarget, so the order here must follow that enum. A
    // name the engine does not know gives a negative index, and its events are skipped.
    const int targets[] = {-1, engine.FindParameter("ModWheel"),
                           engine.FindParameter("SustainPedal"), engine.FindParameter("PitchBend"),
                           engine.FindParameter("AfterTouch")};

    const std::vector<TimedEvent> events = timeline.Sorted();
    // One second at 44100 Hz is 1378.125 blocks, rounded up to 1379, so the output holds 44128
    // frames. The buffers are sized in whole blocks because each Process_V4 call writes a full
    // one.
    const long long blocks =
        static_cast<long long>(std::ceil(seconds * sampleRate / static_cast<double>(kBlockSize)));
    left.assign(static_cast<std::size_t>(blocks * kBlockSize), 0.0f);
    right.assign(left.size(), 0.0f);

    std::vector<MidiEvent> blockEvents;
    blockEvents.reserve(256);
    // Carries on across blocks, so each event is handed over once. This relies on the timeline
    // being sorted by time.
    std::size_t next = 0;
    for (long long block = 0; block < blocks; ++block)
    {
        const long long first = block * kBlockSize;
        const long long end = first + kBlockSize;
        blockEvents.clear();
        processor.BeginParameterUpdate();
        for (; next < events.size(); ++next)
        {
            const TimedEvent& e = events[next];
            const long long frame = std::llround(e.mTime * sampleRate);
            // The event belongs to a later block: leave it at `next` for that pass. Events at or
            // beyond the last block's end are never sent.
            if (frame >= end)
            {
                break;
            }
            // Controllers carry no sample offset, so they hold from the start of the block in
            // which they fall.
            if (e.mTarget != ControllerTarget::None)
            {
                const int index = targets[static_cast<int>(e.mTarget)];
                if (index >= 0)
                {
                    processor.SetParameter(static_cast<std::uint32_t>(index), e.mValue);
                }
                continue;
            }
            MidiEvent m{};
            m.mStatus = e.mStatus;
            m.mData1 = e.mData1;
            m.mData2 = e.mData2;
            // At 48000 Hz an event at 0.001 s is frame 48, which lies in block 1 (frames 32 to 63)
            // at offset 16. The max moves an event timed before zero to the first frame.
            m.mSampleOffset = static_cast<std::int32_t>(std::max(0LL, frame - first));
            m.mKind = kMidiEventKindChannel;
            blockEvents.push_back(m);
        }
        processor.EndParameterUpdate();

        float* outputs[2] = {left.data() + first, right.data() + first};
        KestavoProcessData data{};
        data.mOutputs = outputs;
        data.mOutputChannelCount = 2;
        data.mFrameCount = kBlockSize;
        data.mInputEventCount = static_cast<std::int32_t>(blockEvents.size());
        // The pointer is taken after the list is complete, since push_back may move the storage.
        data.mInputEvents = blockEvents.empty() ? nullptr : blockEvents.data();
        data.mProcessingMode = 1; // offline
        data.mTempo = 120.0f;
        data.mTransportPlaying = 1;
        processor.Process_V4(&data);

        const OutputParameterChange* changes = nullptr;
        const OutputParameterData* records = nullptr;
        const MidiEvent* output = nullptr;
        std::int32_t count = 0;
        processor.GetOutputParameterChanges(&changes, &count);
        processor.GetOutputParameterData(&records, &count);
        processor.GetOutputEvents(&output, &count);
    }
}

ChannelStats Renderer::Measure(const std::vector<float>& samples)
{
    double peak = 0.0;
    double sum = 0.0;
    for (float s : samples)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(s)));
        sum += static_cast<double>(s) * s;
    }
    ChannelStats stats;
    // Silence has no logarithm, so the level keeps its default of -400 dB.
    if (peak > 0.0)
    {
        stats.mPeakDb = 20.0 * std::log10(peak);
    }
    if (!samples.empty() && sum > 0.0)
    {
        // The factor is 10 because the mean is already a square: a constant 0.5 has a mean square
        // of 0.25 and gives about -6 dB, the same as its peak.
        stats.mRmsDb = 10.0 * std::log10(sum / static_cast<double>(samples.size()));
    }
    return stats;
}

} // namespace Veltrane::Render
