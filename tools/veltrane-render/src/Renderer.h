#pragma once
// Drives a loaded engine over a timeline in 32-frame blocks, as the plug-in's processor host
// does: parameter changes at block starts, MIDI events at their sample offsets.

#include "EngineModule.h"
#include "EventTimeline.h"

#include <string>
#include <utility>
#include <vector>

namespace Veltrane::Render
{

struct ChannelStats
{
    double mPeakDb = -400.0;
    double mRmsDb = -400.0;
};

class Renderer
{
public:
    static constexpr int kBlockSize = 32;

    // The usable starting sound: strings and bass on, volumes up, split at E3, ensemble.
    static const std::vector<std::pair<std::string, float>>& DefaultSettings();

    // A value of a discrete engine parameter as the plug-in hands it over: the nearest of its
    // steps, step k of n sent as k / (n - 1); a continuous parameter's value (n 0) unchanged.
    static float PluginStepValue(float value, int stepCount);

    // Applies settings by name, a discrete parameter's value at its nearest step as the plug-in
    // gives it (PluginStepValue); returns false with the unknown name in `error`.
    static bool ApplySettings(EngineModule& engine,
                              const std::vector<std::pair<std::string, float>>& settings,
                              std::string& error);

    // Renders `seconds` (rounded up to whole blocks) into left and right.
    static void Render(EngineModule& engine, const EventTimeline& timeline, double seconds,
                       double sampleRate, std::vector<float>& left, std::vector<float>& right);

    static ChannelStats Measure(const std::vector<float>& samples);
};

} // namespace Veltrane::Render
