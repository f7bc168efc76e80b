#pragma once

#include "widgets/frame/FrameWidgetHelpers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Small helpers that several basic widgets share (ElementName comes with the frame's).
namespace Kestavo::JuceKestavoLib
{
/** A 64-bit integer saturated into the 32-bit range. */
inline int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace Kestavo::JuceKestavoLib
