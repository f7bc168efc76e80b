#pragma once
// A plug-in at rest as a host holds it in a session: one instance called in real time with no
// note playing, its editor closed or open, and the CPU time each thread of the process takes.

#include "PluginRenderRequest.h"

#include <string>

namespace Veltrane::Render
{

class PluginAtRestBench
{
public:
    /** The calling thread acts as the host's message thread. @thread message */
    static bool Run(const VeltranePluginAtRestRequest& request,
                    VeltranePluginAtRestFigures& figures, std::string& error);
};

} // namespace Veltrane::Render
