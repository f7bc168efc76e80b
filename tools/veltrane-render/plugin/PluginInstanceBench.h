#pragma once
// Opens instances of a VST3 bundle one after another through JUCE's VST3 hosting, as a host
// opening a project does, and measures each one: create, initialize and connect the processor and
// controller, set the default state (JUCE's hosting does these in its instance creation),
// setupProcessing and activate (prepareToPlay), one block. The calling thread acts as JUCE's
// message thread.

#include "PluginRenderRequest.h"

#include <string>

namespace Veltrane::Render
{

class PluginInstanceBench
{
public:
    /** Fills `figures` (request.mInstances of them). @thread message */
    static bool Run(const VeltranePluginInstancesRequest& request,
                    VeltranePluginInstanceFigures* figures, std::string& error);

    /** The process's resident memory, in bytes (0 when /proc does not tell). */
    static double ResidentBytes();

    /** The CPU time of the whole process, in seconds. */
    static double ProcessCpuSeconds();
};

} // namespace Veltrane::Render
