#pragma once

#include "DispatchUntil.h"

#include <functional>
#include <juce_events/juce_events.h>

namespace Kestavo::XInputTest
{
using Kestavo::TestSupport::DispatchUntil;
} // namespace Kestavo::XInputTest
