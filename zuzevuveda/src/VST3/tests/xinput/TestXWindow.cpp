#include "TestXWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdio>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
int ReportXError(Display* display, XErrorEvent* event)
{
    if (event->error_code == BadAtom)
    {
        return 0; // window-manager hints a bare server does not know
    }
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "[TestXWindow] X error ignored: %s (request %d)\n", text,
                 static_cast<int>(event->request_code));
    return 0;
}

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

void TestXWindow::PrepareXlib()
{
    static const bool prepared = []
    {
        XInitThreads();
        XSetErrorHandler(ReportXError);
        return true;
    }();
    (void)prepared;
}

TestXWindow::TestXWindow(int32_t width, int32_t height)
{
    PrepareXlib();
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
