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
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
