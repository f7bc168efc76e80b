#pragma once

#include <cstdint>
#include <optional>

namespace juce
{
class Component;
class KeyPress;
} // namespace juce

namespace Kestavo::ZuzevuvEda
{
/**
 * Keys that a host forwards through IPlugView::onKeyDown and onKeyUp. On Linux an embedded
 * window with the X focus gets its keys from the server itself; these calls only matter for
 * hosts that keep the focus and pass keys on. @thread message
 */
class ForwardedKeys
{
public:
    /** The VST3 key modifiers (Ctrl arrives as the command key on Linux and Windows). */
    static constexpr int16_t kShift = 1 << 0;
    static constexpr int16_t kAlternate = 1 << 1;
    static constexpr int16_t kCommand = 1 << 2;
    static constexpr int16_t kControl = 1 << 3;

    /** The VST3 virtual key codes this editor understands. */
    enum VirtualKey : int16_t
    {
        kBack = 1,
        kTab = 2,
        kReturn = 4,
        kEscape = 6,
        kSpace = 7,
        kNext = 8,
        kEnd = 9,
        kHome = 10,
        kLeft = 11,
        kUp = 12,
        kRight = 13,
        kDown = 14,
        kPageUp = 15,
        kPageDown = 16,
        kEnter = 19,
        kInsert = 21,
        kDelete = 22,
        kNumpad0 = 24,
        kNumpad9 = 33,
        kMultiply = 34,
        kAdd = 35,
        kSeparator = 36,
        kSubtract = 37,
        kDecimal = 38,
        kDivide = 39,
        kF1 = 40,
        kF24 = 63,
        kEquals = 69,
    };

    /**
     * The JUCE key press of a forwarded key: the character when there is one (letters get their
     * upper-case key code), else the virtual key; none for keys this table does not know.
     */
    static std::optional<juce::KeyPress> ToKeyPress(char16_t character, int16_t virtualKey,
                                                    int16_t modifiers);

    /** Hands a key press to the focused component of the view's window; true when consumed. */
    static bool DeliverKeyPress(juce::Component& view, const juce::KeyPress& key);

    /** Tells the view's window that a key went up; true when a component took the change. */
    static bool DeliverKeyUp(juce::Component& view);
};
} // namespace Kestavo::ZuzevuvEda
