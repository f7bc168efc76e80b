#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/** The MPE settings: on/off, zone, note channels, slide controller. */
struct MpeSettings
{
    bool mEnabled = false;
    int32_t mZone = 0;            // 0 lower, 15 upper
    int32_t mNoteChannels = 0;    // 1 to 15
    int32_t mSlideController = 0; // 0 to 119

    bool operator==(const MpeSettings&) const = default;
};
} // namespace Kestavo::ZuzevuvEda
