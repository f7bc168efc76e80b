#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** The colour of popup-menu separators: ours, next to JUCE's colour identifiers. */
inline constexpr int popupMenuSeparatorColourId = 0x2000500;

/** A named colour (AColour) and the JUCE colour identifiers it drives. */
struct LookAndFeelColourEntry
{
    std::string_view mName;
    std::array<int, 3> mIds;
    size_t mIdCount;
};

/**
 * The named colours a look-and-feel file may set on a per-component look-and-feel, with the JUCE
 * colours each of them sets; the global look-and-feel copies all of them from the named-colour
 * table after reading its file.
 */
inline constexpr std::array<LookAndFeelColourEntry, 10> LookAndFeelColourIds = {{
    {"popupmenu-bg", {0x1000700}, 1},           // PopupMenu::backgroundColourId
    {"popupmenu-text", {0x1000600}, 1},         // PopupMenu::textColourId
    {"popupmenu-active-bg", {0x1000900}, 1},    // PopupMenu::highlightedBackgroundColourId
    {"popupmenu-active-text", {0x1000800}, 1},  // PopupMenu::highlightedTextColourId
    {"popupmenu-header-color", {0x1000601}, 1}, // PopupMenu::headerTextColourId
    {"popupmenu-separator-color", {popupMenuSeparatorColourId}, 1},
    {"scrollbar-bg", {0x1000300}, 1},    // ScrollBar::backgroundColourId
    {"scrollbar-thumb", {0x1000400}, 1}, // ScrollBar::thumbColourId
    {"combobox-bg", {0x1000B00}, 1},     // ComboBox::backgroundColourId
    // ComboBox::textColourId, buttonColourId, arrowColourId
    {"combobox-text", {0x1000A00, 0x1000D00, 0x1000E00}, 3},
}};

/**
 * The JUCE colours a per-component look-and-feel copies from the one it replaces: every colour
 * the defaults set except the separator's, and the combo box's four.
 */
inline constexpr std::array<int, 28> CopiedColourIds = {
    0x1000700, 0x1000601, 0x1000600, 0x1000900, 0x1000800, 0x1000300, 0x1000400,
    0x1000100, 0x1000102, 0x1000103, 0x1000C00, 0x1000B00, 0x1000A00, 0x1000D00,
    0x1000E00, 0x1000281, 0x1000200, 0x1000205, 0x1000206, 0x1000207, 0x1000202,
    0x1000203, 0x1000201, 0x1000204, 0x1001B00, 0x1001C00, 0x1001C10, 0x1001700,
};
} // namespace Kestavo::JuceKestavoLib
