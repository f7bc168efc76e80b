/*
 * Opens a separate X connection for each object, creates and maps one window on it, and reads the
 * window tree and sizes back through that connection. A failed open leaves the display null, which
 * the destructor and the queries test before calling Xlib. Requests are buffered, so the code
 * syncs wherever the server's state must be up to date.
 */
#include "HostWindow.h"

#include "TestXDisplay.h"

#include <X11/Xlib.h>

namespace Kestavo::TestSupport
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}
} // namespace

HostWindow::HostWindow(int32_t width, int32_t height)
{
    PrepareTestDisplay();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return;
    }
    mDisplay = display;
    const int screen = DefaultScreen(display);
    mWindow = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, mWindow);
    // Waits until the server has handled the create and map requests, so other connections can use
    // the id once the constructor returns.
    XSync(display, False);
}

HostWindow::~HostWindow()
{
    if (mDisplay == nullptr)
    {
        return;
    }
    XDestroyWindow(AsDisplay(mDisplay), mWindow);
    XSync(AsDisplay(mDisplay), False);
    XCloseDisplay(AsDisplay(mDisplay));
}

std::vector<unsigned long> HostWindow::Children() const
{
    std::vector<unsigned long> found;
    if (mDisplay == nullptr)
    {
        return found;
    }
    XSync(AsDisplay(mDisplay), False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(AsDisplay(mDisplay), mWindow, &root, &parent, &children, &count) != 0)
    {
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}

std::pair<int32_t, int32_t> HostWindow::SizeOf(unsigned long window) const
{
    XWindowAttributes attributes{};
    if (mDisplay == nullptr || XGetWindowAttributes(AsDisplay(mDisplay), window, &attributes) == 0)
    {
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

// The inner scope destroys and syncs the window before the id is returned; without a display the
// result is null.
void* HostWindow::GoneWindowId()
{
    void* id = nullptr;
    {
        const HostWindow gone(8, 8);
        id = gone.Id();
    }
    return id;
}
} // namespace Kestavo::TestSupport
