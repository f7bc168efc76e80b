#include "EditorShot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace Veltrane::Render
{
namespace
{
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
    {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
    {
        ++shift;
    }
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<uint32_t>(bits == 255 ? value : value * 255 / bits);
}

int ReportXError(Display* /*display*/, XErrorEvent* event)
{
    if (event->error_code == BadAtom)
    {
        return 0; // window-manager hints a bare server does not know
    }
    // Xlib runs this inside a request while it holds the display for this thread: calling back
    // into Xlib from here, even for the error's text, can hang against the other threads'
    // requests, so the codes are printed as they came.
    std::fprintf(stderr, "X error ignored: code %d (request %d)\n",
                 static_cast<int>(event->error_code), static_cast<int>(event->request_code));
    return 0;
}
} // namespace

void EditorShot::PrepareXlib()
{
    static const bool prepared = []
    {
        XInitThreads();
        XSetErrorHandler(ReportXError);
        return true;
    }();
    (void)prepared;
}

bool ColoursMatch(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int32_t ca = static_cast<int32_t>((a >> shift) & 0xff);
        const int32_t cb = static_cast<int32_t>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance)
        {
            return false;
        }
    }
    return true;
}

EditorShot::EditorShot()
{
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay != nullptr)
    {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        mHasXTest = XTestQueryExtension(mDisplay, &event, &error, &major, &minor) != 0;
    }
}

EditorShot::~EditorShot()
{
    if (mDisplay != nullptr)
    {
        XCloseDisplay(mDisplay);
    }
}

std::optional<ShotImage> EditorShot::Grab(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (mDisplay == nullptr)
    {
        return std::nullopt;
    }
    const int screen = DefaultScreen(mDisplay);
    const int32_t left = std::max(0, x);
    const int32_t top = std::max(0, y);
    const int32_t right = std::min(x + width, DisplayWidth(mDisplay, screen));
    const int32_t bottom = std::min(y + height, DisplayHeight(mDisplay, screen));
    if (right <= left || bottom <= top)
    {
        return std::nullopt;
    }
    XSync(mDisplay, False);
    XImage* image = XGetImage(mDisplay, RootWindow(mDisplay, screen), left, top,
                              static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return std::nullopt;
    }
    ShotImage shot;
    shot.mWidth = right - left;
    shot.mHeight = bottom - top;
    shot.mPixels.resize(static_cast<size_t>(shot.mWidth) * static_cast<size_t>(shot.mHeight));
    for (int32_t row = 0; row < shot.mHeight; ++row)
    {
        for (int32_t column = 0; column < shot.mWidth; ++column)
        {
            const unsigned long pixel = XGetPixel(image, column, row);
            shot.mPixels[static_cast<size_t>(row) * static_cast<size_t>(shot.mWidth) +
                         static_cast<size_t>(column)] = (Channel(pixel, image->red_mask) << 16) |
                                                        (Channel(pixel, image->green_mask) << 8) |
                                                        Channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return shot;
}

std::optional<ShotImage> EditorShot::GrabWhenStable(int32_t x, int32_t y, int32_t width,
                                                    int32_t height, const Wait& wait,
                                                    int32_t intervalMs, int32_t capMs) const
{
    std::optional<ShotImage> previous = Grab(x, y, width, height);
    for (int32_t waited = 0; waited < capMs; waited += intervalMs)
    {
        wait(intervalMs);
        std::optional<ShotImage> next = Grab(x, y, width, height);
        if (next && previous && *next == *previous)
        {
            return next;
        }
        previous = std::move(next);
    }
    return std::nullopt;
}

bool EditorShot::MovePointer(int32_t x, int32_t y) const
{
    if (mDisplay == nullptr || !mHasXTest)
    {
        return false;
    }
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool EditorShot::PressButton(uint32_t button, bool down) const
{
    if (mDisplay == nullptr || !mHasXTest)
    {
        return false;
    }
    XTestFakeButtonEvent(mDisplay, button, down ? True : False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool EditorShot::Click(int32_t x, int32_t y, uint32_t button) const
{
    if (!MovePointer(x, y))
    {
        return false;
    }
    XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
    XSync(mDisplay, False);
    XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool EditorShot::PressKey(uint32_t keycode, bool down) const
{
    if (mDisplay == nullptr || !mHasXTest || keycode < 8 || keycode > 255)
    {
        return false;
    }
    XTestFakeKeyEvent(mDisplay, keycode, down ? True : False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool EditorShot::TypeKey(uint32_t keycode) const
{
    return PressKey(keycode, true) && PressKey(keycode, false);
}

bool EditorShot::TypeText(const std::string& text) const
{
    if (mDisplay == nullptr || !mHasXTest)
    {
        return false;
    }
    for (const char c : text)
    {
        if (c < 32 || c >= 127)
        {
            return false;
        }
        // The printable ASCII keysyms are the characters' codes.
        const KeySym keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode keycode = XKeysymToKeycode(mDisplay, keysym);
        if (keycode == 0)
        {
            return false;
        }
        const bool shifted = XkbKeycodeToKeysym(mDisplay, keycode, 0, 0) != keysym;
        const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
        if (shifted && shift != 0)
        {
            PressKey(shift, true);
        }
        const bool typed = TypeKey(keycode);
        if (shifted && shift != 0)
        {
            PressKey(shift, false);
        }
        if (!typed)
        {
            return false;
        }
    }
    return true;
}

bool EditorShot::TypeNamedKey(const std::string& name) const
{
    static constexpr std::pair<const char*, KeySym> kKeys[] = {
        {"Return", XK_Return}, {"Escape", XK_Escape}, {"Tab", XK_Tab},
        {"Left", XK_Left},     {"Right", XK_Right},   {"Up", XK_Up},
        {"Down", XK_Down},     {"End", XK_End},       {"Home", XK_Home}};
    if (mDisplay == nullptr)
    {
        return false;
    }
    for (const auto& [keyName, keysym] : kKeys)
    {
        if (name == keyName)
        {
            const KeyCode keycode = XKeysymToKeycode(mDisplay, keysym);
            return keycode != 0 && TypeKey(keycode);
        }
    }
    return false;
}

bool EditorShot::WritePpm(const ShotImage& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        return false;
    }
    out << "P6\n" << image.mWidth << " " << image.mHeight << "\n255\n";
    for (const uint32_t pixel : image.mPixels)
    {
        const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xff),
                             static_cast<char>((pixel >> 8) & 0xff),
                             static_cast<char>(pixel & 0xff)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}
} // namespace Veltrane::Render
