#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

/** Icon codes of the third-generation keyboard's screens; what each looks like is the keyboard's.
 */
namespace Kestavo::ZuzevuvEda::TQR3Format
{
/** The icons a two-line screen description names in `icon-left` and `icon-right`. */
inline constexpr std::array<std::pair<std::string_view, uint16_t>, 3> kScreenIcons{{
    {"edit", 77},
    {"delete", 70},
    {"settings", 66},
}};

/** The code of a screen icon name; no icon for any other text. */
constexpr std::optional<uint16_t> ScreenIconFromName(std::string_view name)
{
    for (const auto& icon : kScreenIcons)
    {
        if (icon.first == name)
        {
            return icon.second;
        }
    }
    return std::nullopt;
}

/** The icon of every preset kind that has its own; kind 0 has none, every other kind
 * kOtherInstrumentIcon. */
inline constexpr std::array<std::pair<int32_t, uint16_t>, 54> kInstrumentIcons{{
    {1, 18},  {2, 42},  {3, 39},  {4, 28},  {5, 16},  {6, 48},  {7, 35},  {8, 49},  {9, 58},
    {11, 56}, {12, 52}, {13, 37}, {14, 33}, {15, 54}, {16, 44}, {17, 53}, {18, 24}, {22, 45},
    {23, 30}, {25, 31}, {26, 26}, {27, 25}, {28, 44}, {35, 38}, {36, 55}, {37, 29}, {38, 24},
    {51, 43}, {52, 57}, {53, 32}, {57, 34}, {58, 35}, {59, 53}, {60, 18}, {65, 51}, {66, 40},
    {68, 46}, {69, 50}, {70, 36}, {72, 28}, {73, 44}, {75, 47}, {77, 21}, {78, 22}, {82, 20},
    {84, 19}, {86, 23}, {87, 17}, {88, 58}, {91, 41}, {92, 27}, {94, 39}, {96, 87}, {97, 88},
}};

inline constexpr uint16_t kOtherInstrumentIcon = 59;

/** The icon of a preset kind; none for kind 0. */
constexpr std::optional<uint16_t> InstrumentIcon(int32_t kind)
{
    if (kind == 0)
    {
        return std::nullopt;
    }
    for (const auto& icon : kInstrumentIcons)
    {
        if (icon.first == kind)
        {
            return icon.second;
        }
    }
    return kOtherInstrumentIcon;
}

/** The side icons of the preset types in the filter lists; any other name kOtherTypeIcon. */
inline constexpr std::array<std::pair<std::string_view, uint16_t>, 14> kTypeIcons{{
    {"Bass", 1},
    {"Brass & Winds", 2},
    {"Drums", 3},
    {"Electric Piano", 4},
    {"Keys", 5},
    {"Lead", 6},
    {"Organ", 7},
    {"Pad", 8},
    {"Piano", 9},
    {"Sequence", 10},
    {"Sound Effects", 11},
    {"Strings", 12},
    {"Template", 13},
    {"Vocal", 14},
}};

inline constexpr uint16_t kOtherTypeIcon = 15;

/** The icon of a preset type name, compared exactly. */
constexpr uint16_t TypeIcon(std::string_view typeName)
{
    for (const auto& icon : kTypeIcons)
    {
        if (icon.first == typeName)
        {
            return icon.second;
        }
    }
    return kOtherTypeIcon;
}
} // namespace Kestavo::ZuzevuvEda::TQR3Format
