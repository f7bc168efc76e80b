#pragma once

// What the slider features share when they read their attributes and values.

#include "DeclarativeUI/components/ParamAttributes.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** The index of the entry of this title in the node's "multiple_params" titles, -1 when none. */
inline int32_t EntryTitled(const DeclarativeUI::ParamAttributes& params, std::string_view title)
{
    const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), title);
    return found == params.mTitles.end() ? -1
                                         : static_cast<int32_t>(found - params.mTitles.begin());
}

/** The value limited to 0 .. 1. */
inline float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace Kestavo::JuceKestavoLib
