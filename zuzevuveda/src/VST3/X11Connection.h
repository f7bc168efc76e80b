#pragma once

#include <array>
#include <cstdint>

typedef struct _XDisplay Display;

namespace Kestavo::ZuzevuvEda
{
/**
 * The editor's own connection to the X server (from DISPLAY), for what JUCE does not offer: the
 * state of the host's windows and the physical key of a key press. JUCE keeps its own
 * connection; the two meet only in the server. @thread message
 */
class X11Connection
{
public:
    /** Bytes of the server's key map, one bit per X keycode. */
    using Keymap = std::array<uint8_t, 32>;

    X11Connection();
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    Display* GetDisplay() const { return mDisplay; }

    /** Whether the server offers the extension ("GLX": OpenGL windows). */
    bool HasExtension(const char* name) const;

    /** Whether the id names an existing window (asked under an X error trap). */
    bool IsWindow(unsigned long window) const;

    /**
     * Whether the window is shown: it and every ancestor are mapped (an iconified or unmapped
     * top-level window makes it false). False for an id that names no window.
     */
    bool IsWindowShown(unsigned long window) const;

    /** Gives the window a new size, keeping its position; false for an id that names no window. */
    bool ResizeWindow(unsigned long window, int32_t width, int32_t height) const;

    /**
     * The scan code (X keycode - 8, the evdev numbering) of the key that went down, read from the
     * server's key map: -1 when none or several did. Modifier keys never count.
     */
    int32_t QueryScanCodeOfKeyDown();

    /**
     * The rule of QueryScanCodeOfKeyDown on two key maps: the one non-modifier key down now, else
     * the one that went down since `previous`; -1 otherwise.
     */
    static int32_t ScanCodeFromKeymaps(const Keymap& previous, const Keymap& now,
                                       const Keymap& modifiers);

private:
    Display* mDisplay = nullptr;
    Keymap mLastKeys{};
    Keymap mModifierKeys{};
};
} // namespace Kestavo::ZuzevuvEda
