#pragma once

#include "TestXDisplay.h"

namespace Kestavo::ModulationTest
{
/** Xlib as a host prepares it: the bare display has no window manager for JUCE's hints. */
} // namespace Kestavo::ModulationTest
