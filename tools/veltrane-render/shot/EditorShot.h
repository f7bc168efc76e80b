#pragma once
// Screenshots and input for an editor window on the X server of DISPLAY: grabs of the root window
// over the editor (so every child and OpenGL window of the plug-in is in them), a wait for a
// picture the editor painted after the wait began, and clicks and key presses through the XTest
// extension. No JUCE here: the plug-in host side that opens the editor has a JUCE of its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace Veltrane::Render
{
/** A grabbed area: 0xRRGGBB per pixel, rows from the top. */
struct ShotImage
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint32_t> mPixels;

    uint32_t At(int32_t x, int32_t y) const
    {
        return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) +
                       static_cast<size_t>(x)];
    }

    bool operator==(const ShotImage& other) const
    {
        return mWidth == other.mWidth && mHeight == other.mHeight && mPixels == other.mPixels;
    }
};

/** Whether two 0xRRGGBB colours differ by at most `tolerance` in every channel. */
bool ColoursMatch(uint32_t a, uint32_t b, int32_t tolerance);

class EditorShot
{
public:
    /** Pauses the caller for the given milliseconds while its message loop keeps running. */
    using Wait = std::function<void(int32_t milliseconds)>;

    EditorShot();
    ~EditorShot();

    /**
     * Prepares Xlib for a process that hosts editors: thread-safe Xlib (plug-ins draw OpenGL on
     * threads of their own) and an error handler that reports and goes on, where Xlib's default
     * one ends the process (a bare server lacks the window-manager atoms JUCE's hints name). Call
     * it before any X connection is opened; later calls do nothing.
     */
    static void PrepareXlib();

    EditorShot(const EditorShot&) = delete;
    EditorShot& operator=(const EditorShot&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    /** Whether the server has the XTest extension (clicks and key presses). */
    bool HasXTest() const { return mHasXTest; }

    /** A screen area; x and y may be off the screen. */
    struct Area
    {
        int32_t mX = 0;
        int32_t mY = 0;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
    };

    /** The area to grab at this moment: an editor may change its size while it settles. */
    using AreaOf = std::function<Area()>;

    /** The root window's pixels over the area (clipped to the screen); none when it is empty. */
    std::optional<ShotImage> Grab(int32_t x, int32_t y, int32_t width, int32_t height) const;

    /** Whether the server reports what windows draw (the DAMAGE extension). */
    bool HasDamage() const { return mDamage != 0; }

    /**
     * A picture the windows over the area painted after this call, once it has settled: none
     * when there is no such picture after `capMs`, with the reason in `error`. The default cap
     * is a bound for a machine loaded several times over (a wait ends as soon as the picture has
     * settled; only a wait that fails runs to the cap).
     *
     * Two grabs taken `intervalMs` apart that are equal are not enough: before its first frame an
     * editor shows a plain window, and an input sent before the call may still wait in the
     * editor's queue. So the windows are sent an Expose event, and the wait goes on until the
     * editor, whose toolkit shares this process, has read everything its X connection was sent
     * (an X client handles its events in order: the input before the Expose is handled). Then a
     * second Expose, which makes the editor repaint from a state that holds what the input did,
     * and the wait goes on until that one is handled too and the server has reported drawing
     * inside the area after it. The picture is then the second of two equal grabs in a row that
     * is not one plain colour, while the editor's windows fit the host window, each taken while
     * no OpenGL renderer of the process is at work: running and using processor time since the
     * last look (a frame begun before a grab may take longer than the interval on a loaded
     * machine), the second also while no event or message waits. Without the DAMAGE extension the
     * second Expose is left out.
     *
     * `window` (an X window id, 0 for none) is a host window that embeds the editor: then only
     * the windows below its own children get the Expose events (a host's own windows are those
     * children, the editor's inside them); without it every window shown over the area does.
     *
     * `readsInWait` says that the process's toolkits read their connections and queues only
     * inside `wait`, as when the caller is their message thread. False (another loop, a menu's
     * or a dialog's modal one, holds that thread while the caller waits on a thread of its own):
     * the editor's X connection and message queue are then not asked, only its renderers.
     */
    std::optional<ShotImage> GrabWhenPainted(const AreaOf& area, unsigned long window,
                                             const Wait& wait, std::string& error,
                                             int32_t intervalMs = 200, int32_t capMs = 60000,
                                             bool readsInWait = true) const;

    /** GrabWhenPainted over a fixed area and every window shown there, without its reason. */
    std::optional<ShotImage> GrabWhenStable(int32_t x, int32_t y, int32_t width, int32_t height,
                                            const Wait& wait, int32_t intervalMs = 200,
                                            int32_t capMs = 60000) const;

    /** Moves the pointer to a corner of the screen outside the area, where it hovers nothing of
        what is shot there (the last corner tried when every corner is inside). */
    bool ParkPointer(const Area& area) const;

    /** Moves the pointer to the screen position and presses and releases a button there. */
    bool Click(int32_t x, int32_t y, uint32_t button = 1) const;

    bool MovePointer(int32_t x, int32_t y) const;

    /** Presses or releases a button where the pointer is (a drag: press, moves, release). */
    bool PressButton(uint32_t button, bool down) const;

    /** A key of the server by its X keycode (whatever the keyboard layout maps it to). */
    bool PressKey(uint32_t keycode, bool down) const;

    /** Presses and releases the key. */
    bool TypeKey(uint32_t keycode) const;

    /** Types printable ASCII text key by key (Shift for the characters that need it, as the
        server's keyboard map has them); false for another character or a missing key. */
    bool TypeText(const std::string& text) const;

    /** "Return", "Escape", "Tab", "Left", "Right", "Up", "Down", "Home", "End", or a single
        letter or digit (the key that types it, without Shift); false for another name. */
    bool TypeNamedKey(const std::string& name) const;

    /** The shown top-level windows of the screen over the area (an editor's own, a menu's or a
        dialog's). */
    std::vector<unsigned long> TopLevelWindowsOver(const Area& area) const;

    /** Modifier keys held around a click or a key: the left Shift, Control and Alt. */
    enum Modifier : uint32_t
    {
        kShift = 1,
        kCtrl = 2,
        kAlt = 4,
    };

    /** Presses (or releases, in the opposite order) the modifier keys of the bits; true when
        none was asked or every one was sent. */
    bool PressModifiers(uint32_t modifiers, bool down) const;

    /** A binary PPM file of the image; false when it cannot be written. */
    static bool WritePpm(const ShotImage& image, const std::string& path);

    /** A binary PPM as WritePpm writes it (8 bits, at most 4096 x 4096); none when it is not. */
    static std::optional<ShotImage> ReadPpm(const std::string& path);

private:
    /** The viewable windows over the area that paint the editor: those below a host window's
        own children, or every window below the root. */
    std::vector<unsigned long> EditorWindows(const Area& area, unsigned long window) const;
    /** Sends the editor's windows a client message nobody answers: their toolkit wakes and
        handles every event it holds. */
    void SendNudge(const Area& area, unsigned long window) const;
    /** Sends the Expose events of GrabWhenPainted; the serial of the first request sent. */
    unsigned long SendRepaintMarker(const Area& area, unsigned long window) const;
    /** Reads the drawing reports queued so far: whether one inside the area came from a request
        of serial `since` or later. */
    bool ReadDamage(const Area& area, unsigned long since) const;
    /** Whether every X connection of the process but those of EditorShot objects has read all
        the server sent it, and every unnamed socket pair (a toolkit's message queue) all its
        messages: the editor's toolkit, which shares the process, has handled every event sent
        and every message posted so far. Asked between two waits, where no toolkit is reading. */
    bool OtherConnectionsDrained() const;
    /** Whether the windows a host window embeds (its grandchildren) fit the area: false while
        the editor has grown and its host window not yet. */
    bool EmbeddedWindowsFit(const Area& area, unsigned long window) const;

    Display* mDisplay = nullptr;
    bool mHasXTest = false;
    unsigned long mDamage = 0; // the DAMAGE object of the root window, 0 without the extension
    int mDamageEvent = 0;      // the extension's first event code
    mutable unsigned long mNudgeAtom = 0; // the client message type of SendNudge
};
} // namespace Veltrane::Render
