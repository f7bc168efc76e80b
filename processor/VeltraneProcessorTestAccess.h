#pragma once
// What the engine's tests read of a processor and the product never does. Only tests include it.

#include "VeltraneProcessor.h"

namespace Kestavo::Processor
{

class VeltraneProcessorTestAccess
{
public:
    /** Whether the next block without an event is skipped. */
    static bool IsAtRest(const VeltraneProcessor& processor) { return processor.IsAtRest(); }

    /** The frames of silence after which the processor rests, for its current settings. */
    static double RestAfterFrames(const VeltraneProcessor& processor)
    {
        return processor.RestAfterFrames();
    }
};

} // namespace Kestavo::Processor
