#pragma once
// veltrane-bench --at-rest --plugin BUNDLE [--editor] [--seconds S]: what one instance costs while
// a session holds it with no note playing. The instance is hosted through JUCE's VST3 hosting in
// the plug-in renderer module (veltraneRenderPlugin.so, beside the tool) and called in real time;
// the CPU time of every thread of the process is sampled from /proc over the measured seconds.

#include <string>

namespace Veltrane::Bench
{

struct PluginAtRestOptions
{
    std::string bundle;
    bool editor = false;
    double seconds = 25.0;
    double sampleRate = 48000.0;
    int blockFrames = 512;
};

/** Prints one "name: value" line per figure. Returns the exit status: 0, or 2 on a failure. */
int RunPluginAtRest(const PluginAtRestOptions& options);

} // namespace Veltrane::Bench
