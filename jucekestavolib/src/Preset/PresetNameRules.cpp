#include "Preset/PresetNameRules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsReservedDeviceName(const std::string& name)
{
    static constexpr std::array<std::string_view, 22> kReserved = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // A device name stays reserved with any extension ("NUL.txt").
    std::string stem = name.substr(0, name.find('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find(kReserved.begin(), kReserved.end(), stem) != kReserved.end();
}
} // namespace

std::int32_t CheckNameValidity(const std::string& name)
{
    if (name.empty())
        return eName_Empty;
    if (name.front() == ' ' || name.back() == ' ')
        return eName_SpaceAtEnd;
    if (name.front() == '.' || name.back() == '.')
        return eName_DotAtEnd;
    if (IsReservedDeviceName(name))
        return eName_Reserved;
    return eName_Valid;
}

std::string GetNameValidityMessage(const std::string& kindWord, std::int32_t code)
{
    const std::string head = "This " + kindWord;
    switch (code)
    {
        case eName_Empty:
            return head + " name cannot be empty.";
        case eName_SpaceAtEnd:
            return head + " name cannot start or end with a space.";
        case eName_DotAtEnd:
            return head + " name cannot start or end with a dot.";
        case eName_Reserved:
            return head + " name cannot be used because it's reserved by the system.";
        case eName_AlreadyExists:
            return head + " already exists.";
        default:
            return head + " name is not allowed.";
    }
}

bool IsSafePathComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
} // namespace Kestavo::JuceKestavoLib
