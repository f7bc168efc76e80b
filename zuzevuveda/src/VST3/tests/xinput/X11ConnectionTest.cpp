// The editor's own X connection: host window state, bad window ids under the error trap, and the
// physical key of a key press.

#include "VST3/X11Connection.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>
// After gtest: Xlib's macros (None, Bool, ...) would break its templates.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
X11Connection::Keymap Keys(std::initializer_list<int> codes)
{
    X11Connection::Keymap keys{};
    for (const int code : codes)
    {
        keys[static_cast<size_t>(code / 8)] |= static_cast<uint8_t>(1u << (code % 8));
    }
    return keys;
}

struct ScanCase
{
    const char* name;
    X11Connection::Keymap previous;
    X11Connection::Keymap now;
    int32_t expected;
};

TEST(X11ScanCodes, OneKeyDownOrTheOneThatWentDown)
{
    const X11Connection::Keymap modifiers = Keys({50, 37}); // Shift_L, Control_L
    const std::vector<ScanCase> cases = {
        {"none", Keys({}), Keys({}), -1},
        {"one key", Keys({}), Keys({38}), 30},
        {"repeat of a held key", Keys({38}), Keys({38}), 30},
        {"with a modifier held", Keys({}), Keys({38, 50}), 30},
        {"a second key while one is held", Keys({38}), Keys({38, 39}), 31},
        {"two keys at once", Keys({}), Keys({38, 39}), -1},
        {"only a modifier", Keys({}), Keys({37}), -1},
    };
    for (const ScanCase& row : cases)
    {
        EXPECT_EQ(X11Connection::ScanCodeFromKeymaps(row.previous, row.now, modifiers),
                  row.expected)
            << row.name;
    }
}

/** A window of the test's own on the suite's X server, as a host would make its editor parent. */
class HostWindow
{
public:
    HostWindow()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
        {
            return;
        }
        mWindow =
            XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }

    ~HostWindow()
    {
        if (mDisplay != nullptr)
        {
            XDestroyWindow(mDisplay, mWindow);
            XCloseDisplay(mDisplay);
        }
    }

    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

TEST(X11ConnectionTest, WindowStateAndBadIds)
{
    HostWindow host;
    ASSERT_NE(host.mDisplay, nullptr) << "the tests need an X server (DISPLAY)";
    X11Connection connection;
    ASSERT_TRUE(connection.IsOpen());

    EXPECT_TRUE(connection.IsWindow(host.mWindow));
    EXPECT_TRUE(connection.IsWindowShown(host.mWindow));

    // A child of an unmapped window is not viewable, though mapped itself.
    const Window child = XCreateSimpleWindow(host.mDisplay, host.mWindow, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(host.mDisplay, child);
    XSync(host.mDisplay, False);
    EXPECT_TRUE(connection.IsWindowShown(child));
    XUnmapWindow(host.mDisplay, host.mWindow);
    XSync(host.mDisplay, False);
    EXPECT_FALSE(connection.IsWindowShown(child));
    XMapWindow(host.mDisplay, host.mWindow);
    XSync(host.mDisplay, False);
    EXPECT_TRUE(connection.IsWindowShown(child));

    EXPECT_TRUE(connection.ResizeWindow(host.mWindow, 120, 80));
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.mDisplay, host.mWindow, &attributes);
    EXPECT_EQ(attributes.width, 120);
    EXPECT_EQ(attributes.height, 80);

    // Ids that name no window: answered under the error trap, the process goes on.
    const unsigned long bad = 0x3fffffffUL;
    EXPECT_FALSE(connection.IsWindow(bad));
    EXPECT_FALSE(connection.IsWindowShown(bad));
    EXPECT_FALSE(connection.ResizeWindow(bad, 10, 10));
    EXPECT_FALSE(connection.IsWindow(0));
    EXPECT_TRUE(connection.IsWindow(host.mWindow));
}

TEST(X11ConnectionTest, PhysicalKeyWhateverTheLayout)
{
    HostWindow host;
    ASSERT_NE(host.mDisplay, nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(host.mDisplay, &event, &error, &major, &minor));
    X11Connection connection;
    EXPECT_EQ(connection.QueryScanCodeOfKeyDown(), -1);

    XTestFakeKeyEvent(host.mDisplay, 38, True, CurrentTime);
    XSync(host.mDisplay, False);
    EXPECT_EQ(connection.QueryScanCodeOfKeyDown(), 30);
    XTestFakeKeyEvent(host.mDisplay, 38, False, CurrentTime);
    XSync(host.mDisplay, False);
    EXPECT_EQ(connection.QueryScanCodeOfKeyDown(), -1);
}

} // namespace
} // namespace Kestavo::ZuzevuvEda
