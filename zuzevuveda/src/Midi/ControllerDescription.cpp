/*
 * Turns the text of description attributes into numbers and copies out the part of a description
 * that the plug-in controller reads. The three public readers wrap std::stoi and std::stoul and
 * rethrow their two exceptions with fixed texts, so callers see the same message whatever the
 * standard library says. They keep no state.
 */
#include "Midi/ControllerDescription.h"

#include <cctype>
#include <limits>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
// Entry i holds bit 1 << i: "select_first_preset_on_category_change" at index 5 is 0x20. The size
// is also written in the header's extern declaration, so both change together when an entry is
// added.
const ControllerFlagName kControllerFlagNames[10] = {
    {"display_values", kFlagDisplayValues},
    {"can_select_filtering_mode", kFlagCanSelectFilteringMode},
    {"fix_browsing_params", kFlagFixBrowsingParams},
    {"lock_in_category", kFlagLockInCategory},
    {"add_back_button_in_category", kFlagAddBackButtonInCategory},
    {"select_first_preset_on_category_change", kFlagSelectFirstPresetOnCategoryChange},
    {"dont_display_like_animation", kFlagDontDisplayLikeAnimation},
    {"include_all_type_subtype", kFlagIncludeAllTypeSubtype},
    {"include_all_type_subtype_only_on_controller", kFlagIncludeAllTypeSubtypeOnlyOnController},
    {"singleinstance_link", kFlagSingleInstanceLink},
};

MidiControllerDescription ControllerDescription::ToMidiControllerDescription() const
{
    MidiControllerDescription out;
    out.mName = mName;
    out.mFlags = mFlags;
    out.mInputNames = mInputNames;
    out.mOutputNames = mOutputNames;
    return out;
}

namespace
{
// Parsing stops at the first character that doesn't fit the base, so "12abc" gives 12; only text
// without a leading number is refused.
int32_t ReadSigned(const std::string& text, int base)
{
    // libstdc++ names only the function in its texts; ours say what failed.
    try
    {
        return std::stoi(text, nullptr, base);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}
} // namespace

int32_t ReadAutoBaseInt(const std::string& text)
{
    return ReadSigned(text, 0);
}

int32_t ReadDecimalInt(const std::string& text)
{
    return ReadSigned(text, 10);
}

uint32_t ReadUnsigned32(const std::string& text, int base)
{
    unsigned long value = 0;
    try
    {
        value = std::stoul(text, nullptr, base);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoul argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoul argument out of range");
    }
    // stoul takes "-1" as the largest unsigned long, which is 64-bit here: a value written
    // negative or beyond 32 bits is out of range.
    size_t first = 0;
    // stoul itself skips leading white space, so the sign must be looked for after it; otherwise "
    // -1" would slip past the test for '-'.
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])) != 0)
    {
        ++first;
    }
    if ((first < text.size() && text[first] == '-') || value > std::numeric_limits<uint32_t>::max())
    {
        throw std::out_of_range("stoul argument out of range");
    }
    return static_cast<uint32_t>(value);
}
} // namespace Kestavo::ZuzevuvEda
