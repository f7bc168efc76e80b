#pragma once
// Screenshots and input for an editor window on the X server of DISPLAY: grabs of the root window
// over the editor (so every child and OpenGL window of the plug-in is in them), a wait for the
// picture to settle, and clicks and key presses through the XTest extension. No JUCE here: the
// plug-in host side that opens the editor has a JUCE of its own.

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

    /** The root window's pixels over the area (clipped to the screen); none when it is empty. */
    std::optional<ShotImage> Grab(int32_t x, int32_t y, int32_t width, int32_t height) const;

    /**
     * Grabs every `intervalMs` until two grabs in a row are equal and answers the last one; none
     * when the picture has not settled after `capMs`.
     */
    std::optional<ShotImage> GrabWhenStable(int32_t x, int32_t y, int32_t width, int32_t height,
                                            const Wait& wait, int32_t intervalMs = 200,
                                            int32_t capMs = 10000) const;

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

    /** "Return", "Escape", "Tab", "Left", "Right", "Up", "Down", "Home" or "End"; false for
        another name. */
    bool TypeNamedKey(const std::string& name) const;

    /** A binary PPM file of the image; false when it cannot be written. */
    static bool WritePpm(const ShotImage& image, const std::string& path);

private:
    Display* mDisplay = nullptr;
    bool mHasXTest = false;
};
} // namespace Veltrane::Render
