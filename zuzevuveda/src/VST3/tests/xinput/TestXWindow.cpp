/*
 * Opens one X connection per object, creates and maps a plain window on it, and sends it key and
 * pointer events through XTest. A failed connection leaves the display null, so IsOpen must hold
 * before the mapping and input methods are called. Those methods end in XSync, so the server has
 * processed their requests when they return.
 */
#include "TestXWindow.h"

#include "TestXDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

TestXWindow::TestXWindow(int32_t width, int32_t height)
{
    Kestavo::TestSupport::PrepareTestDisplay();
    Display* display = XOpenDisplay(nullptr);
    mDisplay = display;
    if (display == nullptr)
    {
        return;
    }
    mWindow =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, mWindow);
    XSync(display, False);
}

TestXWindow::~TestXWindow()
{
    if (mDisplay != nullptr)
    {
        XDestroyWindow(AsDisplay(mDisplay), mWindow);
        XCloseDisplay(AsDisplay(mDisplay));
    }
}

void TestXWindow::Map()
{
    XMapWindow(AsDisplay(mDisplay), mWindow);
    XSync(AsDisplay(mDisplay), False);
}

void TestXWindow::Unmap()
{
    XUnmapWindow(AsDisplay(mDisplay), mWindow);
    XSync(AsDisplay(mDisplay), False);
}

void TestXWindow::PressKey(uint32_t keycode, bool down)
{
    XTestFakeKeyEvent(AsDisplay(mDisplay), keycode, down ? True : False, CurrentTime);
    XSync(AsDisplay(mDisplay), False);
}

void TestXWindow::Click(int32_t x, int32_t y)
{
    Display* display = AsDisplay(mDisplay);
    // The position is in screen coordinates, not the window's. The last argument is a delay, and
    // CurrentTime is 0, so the events go out at once.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

unsigned long InputFocusWindow()
{
    Kestavo::TestSupport::PrepareTestDisplay();
    // One connection for the process, kept open: the tests ask it in loops.
    static Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return 0;
    }
    Window focus = 0;
    int revert = 0;
    // X reports None, which is 0, when no window has the focus, the same value as for a failed
    // connection.
    XGetInputFocus(display, &focus, &revert);
    return focus;
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
