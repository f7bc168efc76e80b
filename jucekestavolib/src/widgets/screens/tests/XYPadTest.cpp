/*
 * Drives an XY pad built from XML with mouse gestures, host changes and slot calls, then checks
 * parameter values, recorded model calls, pin bounds and visibility. BuildPad gives a test its pad
 * on screen, while tests that need another layout build their own XML and call PutOnScreen
 * themselves. Gestures and parameter changes meet in the shared mModel, so a test sets values
 * there, acts on the pad and reads both sides. The 20 x 20 pin can travel 180 x 80 on the usual
 * pad, and Y grows upwards, so value 0 puts the pin at the bottom.
 */
#include "widgets/screens/XYPad.h"

#include "XYControlsFixture.h"

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::XYPad;

// A 200 x 100 pad "P" with a 20 x 20 pin and its hover overlay; the entries and attributes
// given.
std::string XYPadXml(const std::string& attributes, const std::string& entries,
                     const std::string& pin = R"(<smartcomponent title="P Pin" x="0" y="0" w="20"
                       h="20" bg-color="#FFFF0000"><smartcomponent title="P Pin Hover" x="0"
                       y="0" w="20" h="20" bg-color="#FF00FF00" hide="1"/></smartcomponent>)",
                     const std::string& size = R"(w="200" h="100")")
{
    return R"(<xypad title="P" x="0" y="0" )" + size + " " + attributes + ">" + entries + pin +
           "</xypad>";
}

// Namespace-scope strings like these are initialised in order of definition, so kXY has to stay
// above kXYLock and above the case tables that are put together from it.
const std::string kXY = R"(<multiple_params title="XYPad X" param="PX"/>
                           <multiple_params title="XYPad Y" param="PY"/>)";
const std::string kXYLock = kXY + R"(<multiple_params title="XYPad Lock" param="PLOCK"/>)";

class XYPadTest : public XYControlsFixture
{
protected:
    // Order matters here: the model's change callback is dropped before the build, and
    // EchoWritesTo comes last because it needs the finished pad. The returned reference is to a
    // pad this function does not own.
    XYPad& BuildPad(const std::string& attributes = {}, const std::string& entries = kXYLock)
    {
        mModel.mOnChange = nullptr;
        Build(XYPadXml(attributes, entries));
        PutOnScreen();
        XYPad& pad = Built<XYPad>("P");
        EchoWritesTo(pad);
        return pad;
    }

    juce::Rectangle<int> PinBounds(XYPad& pad) { return pad.GetPin()->getBounds(); }

    // Looks the slot up by name and calls it with the one int that its function type takes. The
    // any_cast needs exactly std::function<void(int)> and throws boost::bad_any_cast for another
    // stored type. A failed ASSERT_TRUE leaves this helper before the cast, but the calling test
    // carries on.
    template <class... Args> void Slot(XYPad& pad, const std::string& name, Args... args)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(pad.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(int)>>(entry.value)(args...);
    }
};

struct XYPadPressCase
{
    // The mouse position in the pad, then the X and Y values it must produce, then the pin's
    // expected top left corner.
    float mX, mY;
    float mValueX, mValueY;
    juce::Point<int> mPin;
};

class XYPadPressTest : public XYPadTest, public ::testing::WithParamInterface<XYPadPressCase>
{
};

// The pin's centre follows the mouse over the span it can travel (180 x 80): the corners give
// the extremes, the pin sits at (trunc(180 X), 100 - trunc(80 Y) - 20).
const XYPadPressCase kPressCases[] = {
    {0.0f, 0.0f, 0.0f, 1.0f, {0, 0}},
    {199.0f, 99.0f, 1.0f, 0.0f, {180, 80}},
    {100.0f, 50.0f, 0.5f, 0.5f, {90, 40}},
    {55.0f, 30.0f, 0.25f, 0.75f, {45, 20}},
};

TEST_P(XYPadPressTest, APressJumpsThePinUnderTheMouseAndWritesBothValuesUnnotified)
{
    const XYPadPressCase& c = GetParam();
    XYPad& pad = BuildPad();
    // Calls recorded during the build are dropped, so the checks below judge the press alone.
    mModel.mCalls.clear();
    Press(c.mX, c.mY);
    // The pin is centred on the mouse, so half its size comes off first: at (55, 30) X is (55 -
    // 10) / 180 = 0.25 and Y is 1 - (30 - 10) / 80 = 0.75. At (0, 0) the result would be -10 /
    // 180, which is clamped to 0, and Y is clamped to 1.
    EXPECT_FLOAT_EQ(Value(kPX), c.mValueX);
    EXPECT_FLOAT_EQ(Value(kPY), c.mValueY);
    EXPECT_TRUE(Wrote(kPX, false));
    EXPECT_TRUE(Wrote(kPY, false));
    EXPECT_FALSE(Wrote(kPX, true));
    EXPECT_FALSE(Wrote(kPY, true));
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(c.mPin.x, c.mPin.y, 20, 20));
    EXPECT_TRUE(pad.IsDraggingPin()) << "the pin jumped under the mouse";
    Release(c.mX, c.mY);
}

INSTANTIATE_TEST_SUITE_P(Corners, XYPadPressTest, ::testing::ValuesIn(kPressCases));

TEST_F(XYPadTest, WithoutJumpToMouseOnlyADragThatStartsOnThePinMovesIt)
{
    XYPad& pad = BuildPad(R"(jump-to-mouse="false")");
    EXPECT_FALSE(pad.IsJumpToMouse());
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(0, 80, 20, 20)) << "X 0, Y 0";

    // The pin covers (0, 80) to (20, 100), so this press misses it and the drag that follows must
    // not pick it up on the way.
    Press(150.0f, 30.0f);
    DragTo(100.0f, 50.0f);
    Release(100.0f, 50.0f);
    EXPECT_FLOAT_EQ(Value(kPX), 0.0f);
    EXPECT_FLOAT_EQ(Value(kPY), 0.0f);
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(0, 80, 20, 20));

    // This press hits the pin's exact centre, so the drag to (100, 50) gives 90 / 180 and 1 - 40 /
    // 80, both 0.5.
    Press(10.0f, 90.0f);
    EXPECT_TRUE(pad.IsDraggingPin());
    DragTo(100.0f, 50.0f);
    EXPECT_FLOAT_EQ(Value(kPX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kPY), 0.5f);
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(90, 40, 20, 20));
    Release(100.0f, 50.0f);
    EXPECT_FALSE(pad.IsDraggingPin());
}

TEST_F(XYPadTest, AHostChangeMovesThePin)
{
    XYPad& pad = BuildPad();
    HostSet(pad, kPX, 1.0f);
    HostSet(pad, kPY, 1.0f);
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(180, 0, 20, 20));
    // The pin stands at (180, 0), so its right edge is 180 + 20 = 200 and its middle 0 + 20 / 2 =
    // 10.
    EXPECT_EQ(pad.GetPopupPosition(), std::make_pair(200, 10)) << "right of the pin, mid-height";
}

TEST_F(XYPadTest, UnlockedThePinShowsOnPressAndHidesOnReleaseWhileLockIsZero)
{
    XYPad& pad = BuildPad(R"(force-lock="0")");
    EXPECT_FALSE(pad.IsForceLock());
    EXPECT_FALSE(pad.GetPin()->isVisible()) << "hidden once loaded";
    Press(100.0f, 50.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Release(100.0f, 50.0f);
    EXPECT_FALSE(pad.GetPin()->isVisible());

    HostSet(pad, kLock, 1.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "Lock on shows it";
    Press(60.0f, 50.0f);
    Release(60.0f, 50.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "and keeps it";
    HostSet(pad, kLock, 0.0f);
    EXPECT_FALSE(pad.GetPin()->isVisible());
}

TEST_F(XYPadTest, APadWithoutLockNeverHidesItsPinByTheLockRules)
{
    // Built from kXY, which has no Lock entry. Although force-lock is 0, neither a release nor the
    // two slots with 0 may hide the pin, as there is no Lock value to go by.
    XYPad& pad = BuildPad(R"(force-lock="0")", kXY);
    Press(100.0f, 50.0f);
    Release(100.0f, 50.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Slot(pad, "OpenOrClosePin", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Slot(pad, "ForceLock", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible());
}

TEST_F(XYPadTest, TheSlotsForceTheLockAndOpenOrCloseThePin)
{
    XYPad& pad = BuildPad();
    EXPECT_TRUE(pad.IsForceLock()) << "locked unless told";
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Slot(pad, "ForceLock", 0);
    EXPECT_FALSE(pad.IsForceLock());
    EXPECT_FALSE(pad.GetPin()->isVisible()) << "Lock is 0";
    Slot(pad, "OpenOrClosePin", 1);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Slot(pad, "OpenOrClosePin", 0);
    EXPECT_FALSE(pad.GetPin()->isVisible());
    // The value goes straight into the model and the pad is not told, so the pin, closed just
    // above, can reappear only because ForceLock looks at Lock again.
    mModel.Parameter(kLock).mValue = 1.0f;
    Slot(pad, "ForceLock", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "Lock is 1";
    Slot(pad, "OpenOrClosePin", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    // Lock is back at 0, which would let the pin be closed. The forced lock has to outrank it,
    // both when it is set and when OpenOrClosePin asks for closing.
    mModel.Parameter(kLock).mValue = 0.0f;
    Slot(pad, "ForceLock", 1);
    EXPECT_TRUE(pad.IsForceLock());
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Slot(pad, "OpenOrClosePin", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "forced";
}

TEST_F(XYPadTest, HoveringThePinShowsItsOverlayAndTellsThePin)
{
    XYPad& pad = BuildPad();
    EnterExitRecorder pin;
    pad.GetPin()->AddListener(&pin);
    JuceKestavoLib::DeclarativeUI::SmartComponent* overlay = pad.GetHoverOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());

    Move(100.0f, 50.0f);
    EXPECT_FALSE(pad.IsPinHovered());
    // With both values at 0 the pin starts at (0, 80), so this point lies inside it and the
    // earlier one at (100, 50) does not.
    Move(10.0f, 85.0f);
    EXPECT_TRUE(pad.IsPinHovered());
    EXPECT_TRUE(overlay->isVisible());
    Move(15.0f, 90.0f);
    Move(40.0f, 90.0f);
    EXPECT_FALSE(pad.IsPinHovered());
    EXPECT_FALSE(overlay->isVisible());
    // The pin's origin (0, 80) is subtracted from the mouse position: (10, 85) becomes 10,5 and
    // (40, 90) becomes 40,10. The move to (15, 90) stays within the pin and adds no event.
    EXPECT_EQ(pin.mEvents, (std::vector<std::string>{"enter P Pin 10,5", "exit P Pin 40,10"}))
        << "one enter and one exit, in the pin's coordinates";
    pad.GetPin()->RemoveListener(&pin);
}

TEST_F(XYPadTest, LeavingThePadWhileDraggingThePinKeepsTheHover)
{
    XYPad& pad = BuildPad();
    Press(100.0f, 50.0f);
    ASSERT_TRUE(pad.IsPinHovered());
    ASSERT_TRUE(pad.IsDraggingPin());
    // An event 50 pixels right of the pad, with the press point still at (100, 50) and marked as
    // dragged. It goes directly to mouseExit while the press is held, because a drag may leave the
    // pad without ending the hover.
    const juce::MouseEvent outside = juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {250.0f, 50.0f}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &pad, &pad, juce::Time::getCurrentTime(),
        {100.0f, 50.0f}, juce::Time::getCurrentTime(), 1, true);
    pad.mouseExit(outside);
    EXPECT_TRUE(pad.IsPinHovered());
    EXPECT_TRUE(pad.GetHoverOverlay()->isVisible());
    Release(100.0f, 50.0f);
    EXPECT_FALSE(pad.IsDraggingPin());
}

TEST_F(XYPadTest, ThePinTakesNoClicksOfItsOwn)
{
    XYPad& pad = BuildPad();
    // Both flags start as true, so a false can only have been written by the call below.
    bool self = true;
    bool children = true;
    pad.GetPin()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children) << "nor does its overlay";
    // The pin covers this point. Getting the pad back shows that the press reaches the pad, which
    // does the dragging on the pin's behalf.
    EXPECT_EQ(pad.getComponentAt(10, 90), &pad);
}

TEST_F(XYPadTest, APadOfThePinsSizeMapsTheMouseToZeroAndPlacesThePinAtTheOrigin)
{
    Build(XYPadXml({}, kXY,
                   R"(<smartcomponent title="P Pin" x="0" y="0" w="20" h="20">
                      <smartcomponent title="P Pin Hover" x="0" y="0" w="20" h="20"/>
                    </smartcomponent>)",
                   R"(w="20" h="20")"));
    PutOnScreen();
    XYPad& pad = Built<XYPad>("P");
    // The span to travel is 20 - 20 = 0 on both axes, so there is nothing to divide by and the
    // mouse must map to 0. Starting from 0.5 proves that the press wrote the zeros.
    mModel.Parameter(kPX).mValue = 0.5f;
    mModel.Parameter(kPY).mValue = 0.5f;
    Press(15.0f, 5.0f);
    Release(15.0f, 5.0f);
    EXPECT_FLOAT_EQ(Value(kPX), 0.0f);
    EXPECT_FLOAT_EQ(Value(kPY), 0.0f);
    EXPECT_EQ(PinBounds(pad), juce::Rectangle<int>(0, 0, 20, 20));
}

struct BuildCase
{
    const char* mLabel;
    std::string mXml;
    std::string mError;
};

class XYPadBuildTest : public XYPadTest, public ::testing::WithParamInterface<BuildCase>
{
};

// Compares the complete error text, so a change of wording in the pad has to be made in the table
// too.
TEST_P(XYPadBuildTest, ABrokenPadIsRefusedWithItsText)
{
    EXPECT_EQ(BuildError(GetParam().mXml), GetParam().mError);
}

// The empty third argument of "no pin" replaces the default pin markup with nothing. In the last
// two cases "yes" has no digits to parse, and 99999999999 is beyond a 32-bit int, whose largest
// value is 2147483647.
const BuildCase kBuildCases[] = {
    {"one parameter", XYPadXml({}, R"(<multiple_params title="XYPad X" param="PX"/>)"),
     "XYPad P: needs to have at least X and Y params."},
    {"no pin", XYPadXml({}, kXY, {}),
     "XYPad P: needs to have a Pin smartcomponent called \"P Pin\" "
     "inside it."},
    {"a title of no role", XYPadXml({}, kXY + R"(<multiple_params title="XYPad Z" param="QX"/>)"),
     "P : unsupported parameter XYPad Z"},
    {"force-lock no integer", XYPadXml(R"(force-lock="yes")", kXY), "invalid stoi argument"},
    {"force-lock too big", XYPadXml(R"(force-lock="99999999999")", kXY),
     "stoi argument out of range"},
};

INSTANTIATE_TEST_SUITE_P(Cases, XYPadBuildTest, ::testing::ValuesIn(kBuildCases),
                         LabelName<BuildCase>);

TEST_F(XYPadTest, APadWithoutOverlayWarnsAndWorksOn)
{
    Build(XYPadXml({}, kXY, R"(<smartcomponent title="P Pin" x="0" y="0" w="20" h="20"/>)"));
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "XYPad P has no hovered pin overlay, if you want to add one, put a "
                              "smartcomponent called \"P Pin Hover\""))
        << mLog.Dump();
    PutOnScreen();
    XYPad& pad = Built<XYPad>("P");
    EXPECT_EQ(pad.GetHoverOverlay(), nullptr);
    // Hovering has to work with a null overlay: the pin still counts as hovered, there is just
    // nothing to show.
    Move(10.0f, 85.0f);
    EXPECT_TRUE(pad.IsPinHovered());
    Press(199.0f, 0.0f);
    Release(199.0f, 0.0f);
    EXPECT_FLOAT_EQ(Value(kPX), 1.0f);
    EXPECT_FLOAT_EQ(Value(kPY), 1.0f);
}
} // namespace
} // namespace Kestavo::ScreensTest

namespace Kestavo::ScreensTest
{
namespace
{
TEST_F(XYPadTest, ThePictureShowsThePinAtItsValuesAndTheOverlayWhileHovered)
{
    Build(XYPadXml(R"(bg-color="#FF202830")", kXYLock));
    PutOnScreen();
    XYPad& pad = Built<XYPad>("P");
    HostSet(pad, kPX, 0.5f);
    HostSet(pad, kPY, 0.5f);
    juce::Image picture = Picture(pad, "xypad_pin");
    // The pin covers x 90 to 109 and y 40 to 59. The first sample is inside it, while the next two
    // lie 5 pixels left of it and 6 below its last row, where the pad's own colour must show.
    EXPECT_EQ(picture.getPixelAt(100, 50), juce::Colour(0xFFFF0000u)) << "the pin at (90, 40)";
    EXPECT_EQ(picture.getPixelAt(85, 50), juce::Colour(0xFF202830u));
    EXPECT_EQ(picture.getPixelAt(100, 65), juce::Colour(0xFF202830u));
    Move(100.0f, 50.0f);
    picture = Picture(pad, "xypad_pin_hovered");
    EXPECT_EQ(picture.getPixelAt(100, 50), juce::Colour(0xFF00FF00u)) << "the overlay";
    Move(150.0f, 50.0f);
    picture = Picture(pad, "xypad_pin_left");
    EXPECT_EQ(picture.getPixelAt(100, 50), juce::Colour(0xFFFF0000u));
}
} // namespace
} // namespace Kestavo::ScreensTest
