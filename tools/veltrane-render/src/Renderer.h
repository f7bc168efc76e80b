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

    // Applies settings by name; returns false with the unknown name in `error`.
    static bool ApplySettings(EngineModule& engine,
                              const std::vector<std::pair<std::string, float>>& settings,
                              std::string& error);

    // Renders `seconds` (rounded up to whole blocks) into left and right.
    static void Render(EngineModule& engine, const EventTimeline& timeline, double seconds,
                       double sampleRate, std::vector<float>& left, std::vector<float>& right);

    static ChannelStats Measure(const std::vector<float>& samples);
};

} // namespace Veltrane::Render
