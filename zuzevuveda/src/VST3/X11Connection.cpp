#include "VST3/X11Connection.h"

#include "CLog.h"

#include <X11/Xlib.h>
#include <mutex>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Xlib has one error handler per process: while a request of ours is checked, errors of our
// connection are noted here and every other connection's go to the handler that was installed.
std::mutex sTrapMutex;
Display* sTrappedDisplay = nullptr;
bool sTrappedError = false;
XErrorHandler sPreviousHandler = nullptr;

int TrapHandler(Display* display, XErrorEvent* event)
{
    if (display == sTrappedDisplay)
    {
        sTrappedError = true;
        return 0;
    }
    // Never this handler itself, which would call itself for ever.
    const XErrorHandler previous = sPreviousHandler;
    return previous != nullptr && previous != TrapHandler ? previous(display, event) : 0;
}

/** Runs the requests of `body` and answers whether the server reported no error for them. */
template <typename Body> bool WithoutXError(Display* display, Body&& body)
{
    std::lock_guard<std::mutex> lock(sTrapMutex);
    XSync(display, False);
    sTrappedDisplay = display;
    sTrappedError = false;
    // A toolkit that saved this handler while it was installed and puts it back when it closes
    // leaves it installed: the one before it stays the one errors go on to.
    const XErrorHandler replaced = XSetErrorHandler(TrapHandler);
    if (replaced != TrapHandler)
    {
        sPreviousHandler = replaced;
    }
    const bool ok = body();
    XSync(display, False);
    XSetErrorHandler(sPreviousHandler);
    sTrappedDisplay = nullptr;
    return ok && !sTrappedError;
}

bool IsBitSet(const X11Connection::Keymap& keys, int32_t code)
{
    return (keys[static_cast<size_t>(code / 8)] & (1u << (code % 8))) != 0;
}

/** The single code set in `keys` and not in `modifiers`; -1 for none or several. */
int32_t SingleKey(const X11Connection::Keymap& keys, const X11Connection::Keymap& modifiers)
{
    int32_t found = -1;
    for (int32_t code = 8; code < 256; ++code)
    {
        if (IsBitSet(keys, code) && !IsBitSet(modifiers, code))
        {
            if (found >= 0)
            {
                return -1;
            }
            found = code;
        }
    }
    return found;
}
} // namespace

X11Connection::X11Connection()
{
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr)
    {
        CLog::Log("gui", LogLevel::Warning, "X11Connection: no X display could be opened");
        return;
    }
    if (XModifierKeymap* map = XGetModifierMapping(mDisplay))
    {
        for (int32_t i = 0; i < 8 * map->max_keypermod; ++i)
        {
            const int32_t code = map->modifiermap[i];
            if (code > 0 && code < 256)
            {
                mModifierKeys[static_cast<size_t>(code / 8)] |=
                    static_cast<uint8_t>(1u << (code % 8));
            }
        }
        XFreeModifiermap(map);
    }
}

X11Connection::~X11Connection()
{
    if (mDisplay != nullptr)
    {
        XCloseDisplay(mDisplay);
    }
}

bool X11Connection::HasExtension(const char* name) const
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    return mDisplay != nullptr && name != nullptr &&
           XQueryExtension(mDisplay, name, &opcode, &event, &error) != 0;
}

bool X11Connection::IsWindow(unsigned long window) const
{
    if (mDisplay == nullptr || window == 0)
    {
        return false;
    }
    XWindowAttributes attributes{};
    return WithoutXError(mDisplay,
                         [&] { return XGetWindowAttributes(mDisplay, window, &attributes) != 0; });
}

bool X11Connection::IsWindowShown(unsigned long window) const
{
    if (mDisplay == nullptr || window == 0)
    {
        return false;
    }
    XWindowAttributes attributes{};
    const bool found = WithoutXError(
        mDisplay, [&] { return XGetWindowAttributes(mDisplay, window, &attributes) != 0; });
    return found && attributes.map_state == IsViewable;
}

bool X11Connection::ResizeWindow(unsigned long window, int32_t width, int32_t height) const
{
    if (mDisplay == nullptr || window == 0 || width <= 0 || height <= 0)
    {
        return false;
    }
    return WithoutXError(mDisplay,
                         [&]
                         {
                             XResizeWindow(mDisplay, window, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height));
                             return true;
                         });
}

int32_t X11Connection::QueryScanCodeOfKeyDown()
{
    if (mDisplay == nullptr)
    {
        return -1;
    }
    Keymap now{};
    XQueryKeymap(mDisplay, reinterpret_cast<char*>(now.data()));
    const int32_t code = ScanCodeFromKeymaps(mLastKeys, now, mModifierKeys);
    mLastKeys = now;
    return code;
}

int32_t X11Connection::ScanCodeFromKeymaps(const Keymap& previous, const Keymap& now,
                                           const Keymap& modifiers)
{
    int32_t code = SingleKey(now, modifiers);
    if (code < 0)
    {
        Keymap wentDown{};
        for (size_t i = 0; i < now.size(); ++i)
        {
            wentDown[i] = static_cast<uint8_t>(now[i] & ~previous[i]);
        }
        code = SingleKey(wentDown, modifiers);
    }
    return code < 0 ? -1 : code - 8;
}
} // namespace Kestavo::ZuzevuvEda
