// The list's navigation keys from the real keyboard: XTest presses Down on the display while the
// list's window holds the focus.

#include "ButtonTestSupport.h"
#include "EditorShot.h"
#include "widgets/basic/SCList.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::SCList;

namespace
{
// Asks done() between dispatch slices of 20 ms, so the condition is read on this thread while
// events still arrive. The budget counts requested slices, not clock time: 3000 means up to 150
// slices.
bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20)
    {
        if (done())
        {
            return true;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    // One more look after the last slice, so that a condition met during it still counts; with a
    // budget of 0 this is the only look.
    return done();
}

/** The server's keycode of a key symbol; 0 without a display. */
uint32_t KeycodeOf(KeySym symbol)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return 0;
    }
    // A symbol that no key carries gives 0 too, so the caller's one check covers both cases.
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XCloseDisplay(display);
    return code;
}

class SCListKeyboardTest : public ButtonFixture
{
protected:
    // A failed ASSERT leaves the test body early, so the window is taken off the desktop here,
    // before the base fixture is destroyed.
    ~SCListKeyboardTest() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }
};
} // namespace

TEST_F(SCListKeyboardTest, DownOnTheKeyboardMovesTheActiveItem)
{
    Veltrane::Render::EditorShot shot;
    ASSERT_TRUE(shot.IsOpen()) << "the test needs an X server (DISPLAY)";
    ASSERT_TRUE(shot.HasXTest());
    const uint32_t down = KeycodeOf(XK_Down);
    ASSERT_NE(down, 0u);

    SCList& list = Build<SCList>(R"(<sclist title="L" x="0" y="0" w="100" h="60">
        <label title="L_Item_1" x="0" y="0" w="100" h="20" text="One"/>
        <label title="L_Item_2" x="0" y="20" w="100" h="20" text="Two"/>
        <label title="L_Item_3" x="0" y="40" w="100" h="20" text="Three"/>
      </sclist>)",
                                 "L");
    // Starting on item 0 makes the 1 expected below a real move.
    list.Select(0, false);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // The focus is asked for again in each round, as the display may grant it late.
            if (!list.hasKeyboardFocus(false))
            {
                mRoot.toFront(true);
                list.grabKeyboardFocus();
            }
            return juce::Process::isForegroundProcess() && list.hasKeyboardFocus(false);
        },
        3000));

    ASSERT_TRUE(shot.PressKey(down, true));
    EXPECT_TRUE(PumpUntil([&] { return list.GetLastActive() == 1; }, 3000));
    ASSERT_TRUE(shot.PressKey(down, false));
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{1});
}
