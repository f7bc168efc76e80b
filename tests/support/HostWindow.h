#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A top-level window of a test host at (0, 0) of the suite's X server, mapped, with a
 * connection of its own; the window goes with the object. Xlib stays inside its source file (its
 * macros clash with GoogleTest's names).
 */
class HostWindow
{
public:
    HostWindow(int32_t width, int32_t height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }

    /** The window id as a host hands it to an editor (effEditOpen, an X11 view container). */
    void* Id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mWindow)); }

    /** The windows the plug-in placed in this one. */
    std::vector<unsigned long> Children() const;

    /** Width and height of a window. */
    std::pair<int32_t, int32_t> SizeOf(unsigned long window) const;

    /** The id of a window that existed and is gone: it names no window now. */
    static void* GoneWindowId();

private:
    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
};
} // namespace Kestavo::TestSupport
