#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The name of the mapping a slider or joystick takes when its "mapping" attribute is absent:
 * "linear". One process-wide object, built on first use (the first caller from any thread builds
 * it, the others wait) and destroyed at exit. @thread any
 */
const std::string& GetDefaultLinearMapping();
} // namespace Kestavo::JuceKestavoLib
