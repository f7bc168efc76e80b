// The controller tests create editor views, whose JUCE windows (an alert about a GUI that did not
// build, for one) talk to the suite's bare X server. Hosts give a plug-in thread-safe Xlib and an
// X error handler that does not end the process; this test binary does the same before any X
// connection is opened (JUCE's window hints name atoms a server without window manager lacks).

#include <X11/Xlib.h>
#include <cstdio>

namespace
{
int ReportXError(Display* display, XErrorEvent* event)
{
    if (event->error_code == BadAtom)
    {
        return 0;
    }
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error ignored: %s (request %d)\n", text,
                 static_cast<int>(event->request_code));
    return 0;
}

const bool kXlibPrepared = []
{
    XInitThreads();
    XSetErrorHandler(ReportXError);
    return true;
}();
} // namespace
