#include "EditorShot.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <utility>
#include <vector>
// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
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

/** The X connections of the process's EditorShot objects: they read their events only while
    they wait, so an unread report in them says nothing about the editor. */
std::mutex gShotsMutex;
std::vector<int> gShotConnections;

void RegisterConnection(int fd, bool add)
{
    const std::lock_guard<std::mutex> lock(gShotsMutex);
    if (add)
    {
        gShotConnections.push_back(fd);
    }
    else if (const auto found = std::find(gShotConnections.begin(), gShotConnections.end(), fd);
             found != gShotConnections.end())
    {
        gShotConnections.erase(found);
    }
}

std::vector<int> ConnectionsOfShots()
{
    const std::lock_guard<std::mutex> lock(gShotsMutex);
    return gShotConnections;
}

bool Intersects(const EditorShot::Area& a, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return x < a.mX + a.mWidth && a.mX < x + width && y < a.mY + a.mHeight && a.mY < y + height;
}

/** Whether every pixel has the colour of the first: a window before anything was drawn in it. */
bool IsPlain(const ShotImage& image)
{
    return image.mPixels.empty() ||
           std::all_of(image.mPixels.begin(), image.mPixels.end(),
                       [&image](uint32_t pixel) { return pixel == image.mPixels.front(); });
}

/** The window and its descendants, depth first; `depth` is the window's own. */
void CollectWindows(Display* display, Window window, int depth,
                    std::vector<std::pair<Window, int>>& windows)
{
    windows.emplace_back(window, depth);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
    {
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        CollectWindows(display, children[i], depth + 1, windows);
    }
    if (children != nullptr)
    {
        XFree(children);
    }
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
    std::fprintf(stderr, "X error ignored: code %d (request %d.%d)\n",
                 static_cast<int>(event->error_code), static_cast<int>(event->request_code),
                 static_cast<int>(event->minor_code));
    return 0;
}

/** The processor time a thread of this process has used, in nanoseconds, from the kernel's
    scheduler statistics (0 when the thread has ended, or on a kernel without them: then only
    the equal grabs tell that a frame is on its way). */
uint64_t ThreadTime(const std::filesystem::path& task)
{
    std::ifstream schedstat(task / "schedstat");
    uint64_t running = 0;
    schedstat >> running;
    return running;
}

/** Whether the thread's stat line says it is running or waiting for a processor ("pid (name) R
    ...": the state follows the name's closing parenthesis). */
bool ThreadRunnable(const std::filesystem::path& task)
{
    std::ifstream stat(task / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R';
}

/** The threads of the process that draw OpenGL frames (JUCE's render thread, the software
    rasterizer's workers), looked at once per wait: a frame is on its way while one of them is
    runnable and has used more than a small share of a processor since the last look. Its run
    state alone tells less: on a loaded machine a thread that only waits for a processor is
    runnable too, and a renderer that wakes now and then looks busy at nearly every look. */
class RendererClock
{
public:
    RendererClock() { Drawing(); }

    /** Whether a renderer is runnable now and used more than 1/kDrawingShare of the time since
        the last look (or since the clock began). */
    bool Drawing()
    {
        const auto now = std::chrono::steady_clock::now();
        const auto passed = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - mLooked).count());
        mLooked = now;
        std::map<std::string, uint64_t> times;
        bool drawing = false;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
        {
            std::ifstream comm(entry.path() / "comm");
            std::string name;
            std::getline(comm, name);
            // JUCE's OpenGL render thread and the software rasterizer's workers.
            if (name != "OpenGL Renderer" && name.rfind("llvmpipe", 0) != 0)
            {
                continue;
            }
            const std::string id = entry.path().filename().string();
            const uint64_t time = ThreadTime(entry.path());
            const auto last = mTimes.find(id);
            // A thread begun since the last look counts all its time.
            const uint64_t before = last != mTimes.end() ? last->second : 0;
            const uint64_t used = time > before ? time - before : 0;
            drawing = drawing || (used * kDrawingShare > passed && ThreadRunnable(entry.path()));
            times.emplace(id, time);
        }
        mTimes = std::move(times);
        return drawing;
    }

private:
    /** A renderer at work gets its share of a processor even at ten times as many runnable
        threads as processors; a thread that only waits for one gets next to nothing. */
    static constexpr uint64_t kDrawingShare = 50;
    std::map<std::string, uint64_t> mTimes; // processor time in ns, by thread id
    std::chrono::steady_clock::time_point mLooked;
};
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
        // Every drawing on the screen reported with its rectangle: the paints of the editor's
        // windows, whichever client owns them.
        if (XDamageQueryExtension(mDisplay, &mDamageEvent, &error) != 0)
        {
            mDamage =
                XDamageCreate(mDisplay, DefaultRootWindow(mDisplay), XDamageReportRawRectangles);
            XSync(mDisplay, False);
        }
        RegisterConnection(ConnectionNumber(mDisplay), true);
    }
}

EditorShot::~EditorShot()
{
    if (mDisplay != nullptr)
    {
        if (mDamage != 0)
        {
            XDamageDestroy(mDisplay, mDamage);
        }
        RegisterConnection(ConnectionNumber(mDisplay), false);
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

std::vector<unsigned long> EditorShot::EditorWindows(const Area& area, unsigned long window) const
{
    std::vector<std::pair<Window, int>> windows;
    CollectWindows(mDisplay, window != 0 ? window : DefaultRootWindow(mDisplay), 0, windows);
    // A host's own windows (the first level below its window, and the root) paint nothing of
    // the editor.
    const int firstDepth = window != 0 ? 2 : 1;
    std::vector<unsigned long> shown;
    for (const auto& [target, depth] : windows)
    {
        XWindowAttributes attributes{};
        if (depth < firstDepth || XGetWindowAttributes(mDisplay, target, &attributes) == 0 ||
            attributes.map_state != IsViewable)
        {
            continue;
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, target, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        if (Intersects(area, x, y, attributes.width, attributes.height))
        {
            shown.push_back(target);
        }
    }
    return shown;
}

std::vector<unsigned long> EditorShot::TopLevelWindowsOver(const Area& area) const
{
    std::vector<unsigned long> shown;
    if (mDisplay == nullptr)
    {
        return shown;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count) == 0)
    {
        return shown;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            Intersects(area, attributes.x, attributes.y, attributes.width, attributes.height))
        {
            shown.push_back(children[i]);
        }
    }
    if (children != nullptr)
    {
        XFree(children);
    }
    return shown;
}

unsigned long EditorShot::SendRepaintMarker(const Area& area, unsigned long window) const
{
    const unsigned long serial = NextRequest(mDisplay);
    for (const unsigned long target : EditorWindows(area, window))
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(mDisplay, target, &attributes) == 0)
        {
            continue;
        }
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.display = mDisplay;
        event.xexpose.window = target;
        event.xexpose.width = attributes.width;
        event.xexpose.height = attributes.height;
        event.xexpose.count = 0;
        XSendEvent(mDisplay, target, False, ExposureMask, &event);
    }
    XFlush(mDisplay);
    return serial;
}

void EditorShot::SendNudge(const Area& area, unsigned long window) const
{
    if (mNudgeAtom == 0)
    {
        mNudgeAtom = XInternAtom(mDisplay, "_VELTRANE_SHOT_NUDGE", False);
    }
    for (const unsigned long target : EditorWindows(area, window))
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = mDisplay;
        event.xclient.window = target;
        event.xclient.message_type = mNudgeAtom;
        event.xclient.format = 32;
        XSendEvent(mDisplay, target, False, NoEventMask, &event);
    }
    XFlush(mDisplay);
}

bool EditorShot::OtherConnectionsDrained() const
{
    const std::vector<int> own = ConnectionsOfShots();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        int fd = -1;
        try
        {
            fd = std::stoi(entry.path().filename().string());
        }
        catch (const std::exception&)
        {
            continue;
        }
        if (std::find(own.begin(), own.end(), fd) != own.end())
        {
            continue;
        }
        sockaddr_un peer{};
        socklen_t size = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
            peer.sun_family != AF_UNIX)
        {
            continue;
        }
        // The server's socket, in the file system or the abstract namespace (a leading NUL),
        // or an unnamed pair: a toolkit's message queue, one byte a posted message.
        const size_t length =
            size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
        const std::string path(peer.sun_path, std::min(length, sizeof(peer.sun_path)));
        if (!path.empty() && path.find("/.X11-unix/X") == std::string::npos)
        {
            continue;
        }
        int unread = 0;
        if (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0)
        {
            return false;
        }
    }
    return true;
}

bool EditorShot::EmbeddedWindowsFit(const Area& area, unsigned long window) const
{
    if (window == 0)
    {
        return true;
    }
    std::vector<std::pair<Window, int>> windows;
    CollectWindows(mDisplay, window, 0, windows);
    for (const auto& [target, depth] : windows)
    {
        XWindowAttributes attributes{};
        if (depth == 2 && XGetWindowAttributes(mDisplay, target, &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            (attributes.width > area.mWidth || attributes.height > area.mHeight))
        {
            return false;
        }
    }
    return true;
}

bool EditorShot::ReadDamage(const Area& area, unsigned long since) const
{
    bool painted = false;
    XSync(mDisplay, False);
    while (XPending(mDisplay) > 0)
    {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (mDamage == 0 || event.type != mDamageEvent + XDamageNotify)
        {
            continue;
        }
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        // The serial is the last request of this connection the server had handled when the
        // drawing was reported: from `since` on, the drawing came after the marker was sent.
        if (damage.serial >= since &&
            Intersects(area, damage.area.x, damage.area.y, damage.area.width, damage.area.height))
        {
            painted = true;
        }
    }
    return painted;
}

std::optional<ShotImage> EditorShot::GrabWhenPainted(const AreaOf& area, unsigned long window,
                                                     const Wait& wait, std::string& error,
                                                     int32_t intervalMs, int32_t capMs,
                                                     bool readsInWait) const
{
    if (mDisplay == nullptr)
    {
        error = "no X display";
        return std::nullopt;
    }
    const int32_t interval = std::max(intervalMs, 1);
    // 0: until the editor has handled the first marker (and every input before it); 1: until
    // it has handled the second and the server reported drawing after it; 2: the picture.
    int stage = 0;
    unsigned long marker = SendRepaintMarker(area(), window);
    bool painted = false;
    bool fits = true;
    bool grabbed = false;
    bool settled = false;
    RendererClock renderers;
    std::optional<ShotImage> previous;
    bool plain = true;
    Area last = area();
    for (int32_t waited = 0; waited < capMs; waited += interval)
    {
        if (readsInWait)
        {
            // Its connection readable, the editor's loop reads and handles its whole queue,
            // also events another of its threads read in while waiting for a reply.
            SendNudge(last, window);
        }
        wait(interval);
        // Looked at after every wait: the renderers' share is that of the last interval.
        const bool drawing = renderers.Drawing();
        const Area now = area();
        last = now;
        if (stage < 2)
        {
            painted = ReadDamage(now, marker) || painted;
            if (readsInWait && !OtherConnectionsDrained())
            {
                continue;
            }
            if (stage == 0)
            {
                // Every frame that begins from here on shows what the input changed.
                stage = mDamage != 0 ? 1 : 2;
                marker = SendRepaintMarker(now, window);
                painted = false;
                continue;
            }
            if (!painted)
            {
                continue;
            }
            stage = 2;
            previous.reset();
        }
        // A frame on its way: a renderer at work.
        if (drawing)
        {
            previous.reset();
            continue;
        }
        // An event unread or a message posted. On a loaded machine one of the toolkits' timers
        // has nearly always posted its next message when the wait ends, so a grab is taken
        // anyway (what it handles next shows as a change at the next grab): only the picture
        // returned must be taken while nothing waits.
        const bool drained = !readsInWait || OtherConnectionsDrained();
        grabbed = true;
        std::optional<ShotImage> next = Grab(now.mX, now.mY, now.mWidth, now.mHeight);
        plain = !next || IsPlain(*next);
        // A size change on its way: the editor's windows already larger than the host's.
        fits = EmbeddedWindowsFit(now, window);
        settled = !plain && fits && previous && *next == *previous;
        if (settled && drained)
        {
            return next;
        }
        previous = std::move(next);
    }
    const std::string seconds = std::to_string(capMs / 1000) +
                                (capMs % 1000 != 0 ? "." + std::to_string(capMs % 1000 / 100) : "");
    if (stage == 0)
    {
        error = "the editor handled no events within " + seconds + " s";
    }
    else if (stage < 2)
    {
        error = "the editor painted nothing within " + seconds + " s";
    }
    else if (!grabbed)
    {
        error = "the editor kept drawing for " + seconds + " s";
    }
    else if (!fits)
    {
        error = "the editor's windows did not fit its host window within " + seconds + " s";
    }
    else if (plain)
    {
        error = "the editor showed only one plain colour within " + seconds + " s";
    }
    else if (settled)
    {
        error = "the editor kept handling events and messages for " + seconds + " s";
    }
    else
    {
        error = "the editor's picture did not settle within " + seconds + " s";
    }
    return std::nullopt;
}

std::optional<ShotImage> EditorShot::GrabWhenStable(int32_t x, int32_t y, int32_t width,
                                                    int32_t height, const Wait& wait,
                                                    int32_t intervalMs, int32_t capMs) const
{
    std::string error;
    return GrabWhenPainted(
        [=] {
            return Area{x, y, width, height};
        },
        0, wait, error, intervalMs, capMs);
}

bool EditorShot::ParkPointer(const Area& area) const
{
    if (mDisplay == nullptr || !mHasXTest)
    {
        return false;
    }
    const int screen = DefaultScreen(mDisplay);
    const int32_t right = DisplayWidth(mDisplay, screen) - 1;
    const int32_t bottom = DisplayHeight(mDisplay, screen) - 1;
    const std::pair<int32_t, int32_t> corners[] = {{right, bottom}, {right, 0}, {0, bottom}};
    for (const auto& [x, y] : corners)
    {
        if (!Intersects(area, x, y, 1, 1))
        {
            return MovePointer(x, y);
        }
    }
    return MovePointer(corners[0].first, corners[0].second);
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
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])) != 0)
    {
        // Letters and digits are their own keysyms (the lower-case one names the key).
        const auto keysym = static_cast<KeySym>(std::tolower(static_cast<unsigned char>(name[0])));
        const KeyCode keycode = XKeysymToKeycode(mDisplay, keysym);
        return keycode != 0 && TypeKey(keycode);
    }
    return false;
}

bool EditorShot::PressModifiers(uint32_t modifiers, bool down) const
{
    static constexpr std::pair<uint32_t, KeySym> kKeys[] = {
        {kShift, XK_Shift_L}, {kCtrl, XK_Control_L}, {kAlt, XK_Alt_L}};
    if (modifiers == 0)
    {
        return true;
    }
    if (mDisplay == nullptr || !mHasXTest)
    {
        return false;
    }
    bool sent = true;
    for (size_t i = 0; i < std::size(kKeys); ++i)
    {
        const auto& [bit, keysym] = kKeys[down ? i : std::size(kKeys) - 1 - i];
        if ((modifiers & bit) != 0)
        {
            const KeyCode keycode = XKeysymToKeycode(mDisplay, keysym);
            sent = keycode != 0 && PressKey(keycode, down) && sent;
        }
    }
    return sent;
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

std::optional<ShotImage> EditorShot::ReadPpm(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    ShotImage image;
    int maximum = 0;
    if (!(file >> magic >> image.mWidth >> image.mHeight >> maximum) || magic != "P6" ||
        maximum != 255 || image.mWidth <= 0 || image.mHeight <= 0 || image.mWidth > 4096 ||
        image.mHeight > 4096)
    {
        return std::nullopt;
    }
    file.get();
    image.mPixels.resize(static_cast<size_t>(image.mWidth) * static_cast<size_t>(image.mHeight));
    for (uint32_t& pixel : image.mPixels)
    {
        unsigned char rgb[3] = {};
        if (!file.read(reinterpret_cast<char*>(rgb), 3))
        {
            return std::nullopt;
        }
        pixel = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    return image;
}
} // namespace Veltrane::Render
