#pragma once

#include "TestXDisplay.h"

namespace Kestavo::ZuzevuvEda::TestSupport
{
// Xlib prepared as hosts do, before the first X connection of the program: that may come from a
// static object, so this runs from a static initialiser.
inline const bool kXPrepared = Kestavo::TestSupport::PrepareTestDisplay();
} // namespace Kestavo::ZuzevuvEda::TestSupport
