/*
 * Gives a part's parameter prefix and display name, and the number of parts, by product id. Part
 * numbers start at 1 for products 1, 50 and 60, and at 0 for the others.
 */
#include "Preset/PresetPartNames.h"

namespace Kestavo::JuceKestavoLib
{
std::pair<std::string, std::string> BuildPartSlotName(std::int32_t part, std::int32_t productId)
{
    const std::string n = std::to_string(part);
    const std::string next = std::to_string(part + 1);
    switch (productId)
    {
        case 1:
        case 50:
        case 60:
            if (part < 1)
                return {};
            return {"_Slot" + n + "_", "Part " + n};
        case 4:
            // The prefix keeps the zero-based number and the display name adds one: part 0 gives
            // "Patch0_" and "Patch 1".
            return {"Patch" + n + "_", "Patch " + next};
        case 7:
            return {"PROG" + n + "_", part == 0 ? "Upper" : "Lower"};
        case 13:
        case 26:
            return {"Voice" + n + "_", "Voice " + next};
        default:
            return {};
    }
}

std::int32_t GetPartCount(std::int32_t productId)
{
    switch (productId)
    {
        case 1:
        case 7:
        case 50:
        case 60:
            return 2;
        case 13:
            return 12;
        case 26:
            return 10;
        default:
            return 0;
    }
}
} // namespace Kestavo::JuceKestavoLib
