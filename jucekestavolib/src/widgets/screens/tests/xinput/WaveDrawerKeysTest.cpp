// The organ wave drawer under the display's real pointer and keyboard (XTest): Ctrl held from the
// press keeps the first slider under edit wherever the pointer goes, and lets go at the first
// motion after its release; Shift held over a double click resets every slider.
#include "../ShapesFixture.h"
#include "PointerGesture.h"
#include "widgets/screens/VostrelleWaveDrawer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <string>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::VostrelleWaveDrawer;

/** The server's keycode of a key symbol; 0 without a display. */
uint32_t KeycodeOf(KeySym symbol)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return 0;
    }
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XCloseDisplay(display);
    return code;
}

class WaveDrawerKeysTest : public ShapesFixture
{
protected:
    WaveDrawerKeysTest() { WriteStrip("strip", 9, 20, 40); }

    void TearDown() override
    {
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    VostrelleWaveDrawer& ShowDrawer()
    {
        std::string params;
        for (int k = 1; k <= 9; ++k)
        {
            params += "<multiple_params param=\"H" + std::to_string(k) + "\"/>";
        }
        Build(R"(<vostrelle-wavedrawer title="D" x="0" y="0" w="450" h="200" image="strip.png"
                 nb-sliders="9">)" +
              params + "</vostrelle-wavedrawer>");
        auto* drawer = dynamic_cast<VostrelleWaveDrawer*>(mBuilder->Find("D"));
        if (drawer == nullptr)
        {
            throw std::runtime_error("no wave drawer");
        }
        mRoot.setTopLeftPosition(100, 100);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        TestSupport::PointerGesture::Pump(100);
        return *drawer;
    }

    float Value(int k) const { return mModel.FindParameter(kFirstHarmonic + k)->mValue; }
};

TEST_F(WaveDrawerKeysTest, CtrlKeepsTheFirstSliderUntilItIsReleased)
{
    VostrelleWaveDrawer& drawer = ShowDrawer();
    TestSupport::PointerGesture gesture(mRoot);
    ASSERT_TRUE(gesture.IsReady());
    const uint32_t ctrl = KeycodeOf(XK_Control_L);
    ASSERT_NE(ctrl, 0u);
    using TestSupport::PointerGesture;
    ASSERT_TRUE(gesture.MoveTo(PointerGesture::OnScreen(drawer, 5, 100)));
    ASSERT_TRUE(gesture.Key(ctrl, true));
    ASSERT_TRUE(gesture.Button(1, true));
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
    EXPECT_EQ(drawer.GetLockedSlider(), 0);
    // Across the row and up: still the first slider.
    EXPECT_TRUE(gesture.MoveTo(PointerGesture::OnScreen(drawer, 300, 50), 10));
    EXPECT_FLOAT_EQ(Value(0), 0.75f);
    for (int k = 1; k < 9; ++k)
    {
        EXPECT_FLOAT_EQ(Value(k), 0.25f) << k;
    }
    // Ctrl up: the next motion edits the slider under the pointer (slider 7, base x 294).
    EXPECT_TRUE(gesture.Key(ctrl, false));
    EXPECT_TRUE(gesture.MoveTo(PointerGesture::OnScreen(drawer, 300, 60), 10));
    EXPECT_EQ(drawer.GetLockedSlider(), -1);
    EXPECT_FLOAT_EQ(Value(6), 0.7f);
    EXPECT_FLOAT_EQ(Value(0), 0.75f);
    EXPECT_TRUE(gesture.Button(1, false));
    // One gesture on every parameter from the press to the release.
    for (int k = 0; k < 9; ++k)
    {
        const std::string id = std::to_string(kFirstHarmonic + k);
        EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "BeginEdit " + id), 1);
        EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "EndEdit " + id), 1);
    }
}

TEST_F(WaveDrawerKeysTest, ShiftDoubleClickResetsEverySlider)
{
    VostrelleWaveDrawer& drawer = ShowDrawer();
    for (int k = 0; k < 9; ++k)
    {
        drawer.SetValue(kFirstHarmonic + k, 0.9f, true);
    }
    TestSupport::PointerGesture gesture(mRoot);
    ASSERT_TRUE(gesture.IsReady());
    const uint32_t shift = KeycodeOf(XK_Shift_L);
    ASSERT_NE(shift, 0u);
    using TestSupport::PointerGesture;
    ASSERT_TRUE(gesture.MoveTo(PointerGesture::OnScreen(drawer, 150, 20)));
    ASSERT_TRUE(gesture.Key(shift, true));
    for (int click = 0; click < 2; ++click)
    {
        EXPECT_TRUE(gesture.Button(1, true));
        EXPECT_TRUE(gesture.Button(1, false));
    }
    EXPECT_TRUE(gesture.Key(shift, false));
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_FLOAT_EQ(Value(k), 0.25f) << k;
        EXPECT_EQ(drawer.GetSlider(k)->getY(), 120) << k;
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
