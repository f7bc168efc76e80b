#pragma once

#include <array>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** One of the colour tags every preset library has. */
struct BuiltinTag
{
    std::string_view name;
    std::string_view displayName;
    /** RGB as six upper-case hexadecimal digits. */
    std::string_view colour;
    bool showInMenu;
};

/** The built-in tags in their order (a tag's position is its `idx`): the tag files of the library
    are made from them, and the catalogue keeps no other tag. */
inline constexpr std::array<BuiltinTag, 7> kBuiltinTags = {{
    {"Red", "Red", "E41D1D", true},
    {"Orange", "Orange", "CE6300", true},
    {"Yellow", "Yellow", "FFB628", true},
    {"Green", "Green", "2C8F06", false},
    {"Blue", "Blue", "0087CC", false},
    {"Purple", "Purple", "A751FF", false},
    {"Gray", "Gray", "888888", false},
}};
} // namespace Kestavo::JuceKestavoLib
