#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

/** Modifier flags of a shortcut, as ParseShortcut reads them and ShortcutToString writes them. */
enum ShortcutModifier : int32_t
{
    kShortcutShift = 1,
    kShortcutCtrl = 2,
    kShortcutAlt = 4,
};

/** A keyboard shortcut declared for a widget of an accessibility layer. */
struct ShortcutEntry
{
    /** As written in GUI XML. */
    std::string mText;
    /** Not owned; the manager forgets the entry when the widget is deleted. */
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    /** ShortcutModifier bits. */
    int32_t mFlags = 0;
    /** The key's character (a Unicode code point), lower-cased (ASCII and Latin-1 letters); 0
        when none was read. */
    int32_t mKey = 0;
};

/**
 * Reads the entry's text as tokens separated by "+": "Ctrl", "Cmd" and "Command" (Ctrl), "Alt",
 * "Shift" (case-sensitive) and one character (the key, lower-cased). The first token of another
 * form (an empty one too) ends the parse with an error on "common": token + " : invalid token
 * while parsing " + text + " as a shorcut string"; the entry then keeps flags 0 and the key read
 * before that token. Never throws for any text.
 * @thread any
 */
void ParseShortcut(ShortcutEntry& entry);

/** The text with its last character lower-cased; the key under which a shortcut is kept.
    @thread any */
std::string NormalizeShortcut(const std::string& text);

/**
 * The text of a key press: "Ctrl+", "Shift+", "Alt+" (in that order, for the flags set), then
 * the key code's character lower-cased. A code that is no character (a function or arrow key)
 * gives "#" + its decimal value, which no declared shortcut has. A key code of 0 or below logs
 * the error code + " : Invalid key code, cannot create a shortcut string" on "common" and gives
 * the empty text.
 * @thread any
 */
std::string ShortcutToString(int32_t flags, int32_t keyCode);
} // namespace Kestavo::JuceKestavoLib
