#pragma once

#include "TestXDisplay.h"

namespace Kestavo::MultiColumnBrowserTest
{
// Xlib prepared as hosts do before the first window of these tests opens a connection.
inline const bool kDisplayPrepared = TestSupport::PrepareTestDisplay();
} // namespace Kestavo::MultiColumnBrowserTest
