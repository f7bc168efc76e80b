#pragma once

#include "VST3/IAAXHost.h"

#include <cstdint>

namespace juce
{
class Component;
}

namespace Kestavo::ZuzevuvEda
{
/**
 * The AAX editor's report of one mouse event: when the event's component is a parameter-bound
 * widget whose first parameter is bound (id 0 or more) and a host is planted, the host hears
 * the id and the kind; anything else is ignored. @thread message
 */
void NotifyAAXHost(IAAXHost* host, juce::Component* eventComponent, int32_t kind);
} // namespace Kestavo::ZuzevuvEda
