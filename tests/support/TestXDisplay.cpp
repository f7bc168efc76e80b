#include "TestXDisplay.h"

#include <X11/Xlib.h>
#include <cstdio>

namespace Kestavo::TestSupport
{
namespace
{
int ReportXError(Display* display, XErrorEvent* event)
{
    // Window-manager hints naming atoms a bare server lacks: expected, not worth a line.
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
} // namespace

bool PrepareTestDisplay()
{
    static const bool prepared = []
    {
        XInitThreads();
        XSetErrorHandler(ReportXError);
        return true;
    }();
    return prepared;
}
} // namespace Kestavo::TestSupport
