#include "TestXDisplay.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <dlfcn.h>

namespace Kestavo::TestSupport
{
namespace
{
thread_local int tReportedErrors = 0;

int ReportXError(Display* /*display*/, XErrorEvent* event)
{
    // Window-manager hints naming atoms a bare server lacks: expected, not worth a line.
    if (event->error_code == BadAtom)
    {
        return 0;
    }
    ++tReportedErrors;
    // Xlib runs this inside a request while it holds the display for this thread: calling back
    // into Xlib from here, even for the error's text, can hang against the other threads'
    // requests, so the codes are printed as they came.
    std::fprintf(stderr, "X error ignored: code %d (request %d.%d)\n",
                 static_cast<int>(event->error_code), static_cast<int>(event->request_code),
                 static_cast<int>(event->minor_code));
    return 0;
}
} // namespace

int ReportedXErrorsOnThisThread()
{
    return tReportedErrors;
}

bool PrepareTestDisplay()
{
    static const bool prepared = []
    {
        XInitThreads();
        XSetErrorHandler(ReportXError);
#if defined(__SANITIZE_ADDRESS__)
        // Mesa unloads its software OpenGL driver when JUCE closes its display at the end: what
        // the driver still holds through its own globals would then show as leaks of an unknown
        // module, which no suppression can name. Kept for the process, its globals are read.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
        return true;
    }();
    return prepared;
}

bool CanOpenTestDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return false;
    }
    XCloseDisplay(display);
    return true;
}
} // namespace Kestavo::TestSupport
