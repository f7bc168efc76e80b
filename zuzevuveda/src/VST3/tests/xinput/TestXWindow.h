#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda::TestSupport
{
// The platform type a host names when it attaches an editor to a window of its X server.
inline constexpr const char* kX11 = "X11EmbedWindowID";

/**
 * A top-level window of the test's own on the suite's X server, as a host makes the parent of an
 * editor, with XTest input. Xlib stays inside its source file (its macros clash with JUCE's
 * names). The first one prepares Xlib as hosts do (PrepareTestDisplay).
 */
class TestXWindow
{
public:
    TestXWindow(int32_t width, int32_t height);
    ~TestXWindow();

    TestXWindow(const TestXWindow&) = delete;
    TestXWindow& operator=(const TestXWindow&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    unsigned long GetId() const { return mWindow; }

    void* AsParent() const { return reinterpret_cast<void*>(mWindow); }

    void Map();
    void Unmap();
    void PressKey(uint32_t keycode, bool down);
    void Click(int32_t x, int32_t y);

private:
    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
};

/**
 * The window that has the X input focus, read on a connection of the test's own. Asked on JUCE's
 * connection (ComponentPeer::isFocused) from the test's thread, the reply's read also moves the
 * events waiting on that socket into Xlib's queue, where JUCE's loop, woken only by the socket,
 * leaves them until more traffic comes: the editor's focus event is then handled late, and its
 * focus gain takes the keys back to the root from whatever widget has them by then.
 */
unsigned long InputFocusWindow();
} // namespace Kestavo::ZuzevuvEda::TestSupport
