#pragma once

#include "TestXDisplay.h"

namespace Kestavo::MultiColumnBrowserTest
{
} // namespace Kestavo::MultiColumnBrowserTest
