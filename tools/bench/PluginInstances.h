#pragma once
// veltrane-bench --instances N --plugin BUNDLE [--against OTHER_BUNDLE] [--rounds R]: the start of
// plug-in instances as a host opening a project makes them, through JUCE's VST3 hosting in the
// plug-in renderer module (veltraneRenderPlugin.so, beside the tool).

#include <string>

namespace Veltrane::Bench
{

struct PluginInstancesOptions
{
    std::string bundle;
    std::string against; // a second bundle, measured in rounds interleaved with the first
    int instances = 8;
    int rounds = 1;
    double sampleRate = 48000.0;
    int blockFrames = 512;
};

/**
 * Measures each round of each bundle in a fresh child process (so that every round's first
 * instance loads the module as a host's first instance does), in ABBA order with --against, and
 * prints one "name: value" line per figure. Returns the exit status: 0, or 2 when a bundle does
 * not load.
 */
int RunPluginInstances(const PluginInstancesOptions& options);

} // namespace Veltrane::Bench
