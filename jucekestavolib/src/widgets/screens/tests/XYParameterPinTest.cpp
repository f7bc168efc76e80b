/*
 * Checks a pin that is a component of its own and is placed inside its parent "Pad" by two
 * parameters. Values travel both ways: a host change moves the pin, and a drag writes the values
 * that belong to its new place. Animated moves run on the fake clock gNow, which the fixture
 * installs before a pin is built and Tick advances by hand, so the steps need no waiting. The
 * later tests cover resets by double click, the order in which pin and parent are destroyed, and
 * XML that is refused.
 */
#include "widgets/screens/XYParameterPin.h"

#include "ScopedLocale.h"
#include "XYControlsFixture.h"
#include "easing/Easing.h"

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::XYParameterPin;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// The fake time is shared by the tests of this file and the fixture does not reset it, so a test
// that depends on its starting value sets it first.
int64_t gNow = 0; // ns

int64_t PinTestClock()
{
    return gNow;
}

constexpr int64_t kMs = 1000000;

// A pin "<name>" of 20 x 20 on X and Y, with its attributes.
std::string PinXml(const std::string& name, const std::string& x, const std::string& y,
                   const std::string& attributes = {})
{
    return R"(<xyparameterpin title=")" + name + R"(" x="0" y="0" w="20" h="20"
                bg-color="#FFFFC040" )" +
           attributes + R"(><multiple_params title="Pin X" param=")" + x +
           R"("/><multiple_params title="Pin Y" param=")" + y + R"("/></xyparameterpin>)";
}

// The pins inside a 200 x 100 parent "Pad".
std::string PinPadXml(const std::string& pins, const std::string& size = R"(w="200" h="100")")
{
    return R"(<smartcomponent title="Pad" x="0" y="0" )" + size + R"( bg-color="#FF202830">)" +
           pins + "</smartcomponent>";
}

class XYParameterPinTest : public XYControlsFixture
{
protected:
    // The clock source is replaced for the whole life of the fixture and given up in the
    // destructor, so that tests of other fixtures in the same process do not run on gNow.
    XYParameterPinTest() { JuceKestavoLib::AnimationClock::SetSource(&PinTestClock); }

    ~XYParameterPinTest() override { JuceKestavoLib::AnimationClock::SetSource(nullptr); }

    // Set the parameters before calling this, since the first placement takes the values the model
    // holds by then. It can run more than once in a test, so the old change callback goes before
    // the build and EchoWritesTo follows with the new pin.
    XYParameterPin& BuildPin(const std::string& attributes = {})
    {
        mModel.mOnChange = nullptr;
        Build(PinPadXml(PinXml("Q", "QX", "QY", attributes)));
        PutOnScreen();
        XYParameterPin& pin = Built<XYParameterPin>("Q");
        EchoWritesTo(pin);
        return pin;
    }

    // Changes the model without telling a pin. A pin that is already built hears of a new value
    // through HostSet instead.
    void SetBoth(float x, float y)
    {
        mModel.Parameter(kQX).mValue = x;
        mModel.Parameter(kQY).mValue = y;
    }

    void DoubleClick(float x, float y)
    {
        Press(x, y);
        Release(x, y);
        // The second press has to be later than the first, yet near enough to it to count as a
        // double click.
        mTime += 50;
        Press(x, y);
        Release(x, y);
        Pump();
    }

    /** The pin's tick after the clock moved on by ms. */
    static void Tick(XYParameterPin& pin, int64_t ms)
    {
        // The clock has to move before the callback, which works out the pin's place from the
        // time. GetTimer is null for a pin without a positive time-ms, so this helper is for
        // animated pins.
        gNow += ms * kMs;
        pin.GetTimer()->timerCallback();
    }
};

struct PlaceCase
{
    // The two parameter values, then the top left corner the pin must take in its parent.
    float mX, mY;
    juce::Point<int> mAt;
};

class XYParameterPinPlaceTest : public XYParameterPinTest,
                                public ::testing::WithParamInterface<PlaceCase>
{
};

// (trunc(180 X), 100 - trunc(80 Y) - 20) in the 200 x 100 parent.
const PlaceCase kPlaceCases[] = {
    {0.5f, 1.0f, {90, 0}},
    {0.0f, 0.0f, {0, 80}},
    {1.0f, 0.0f, {180, 80}},
    {0.25f, 0.5f, {45, 40}},
};

TEST_P(XYParameterPinPlaceTest, TwoParametersPlaceThePinInItsParent)
{
    SetBoth(GetParam().mX, GetParam().mY);
    XYParameterPin& pin = BuildPin();
    EXPECT_EQ(pin.getBounds(), juce::Rectangle<int>(GetParam().mAt.x, GetParam().mAt.y, 20, 20));
    // The first check covered values present at build time. The model is now zeroed behind the
    // pin's back, so the two host changes have to bring in the case's values one after the other.
    SetBoth(0.0f, 0.0f);
    HostSet(pin, kQX, GetParam().mX);
    HostSet(pin, kQY, GetParam().mY);
    EXPECT_EQ(pin.getPosition(), GetParam().mAt) << "a change from elsewhere moves it";
    pin.GetParentPad()->setSize(400, 200);
    // The size is read after the resize because the layout has scaled the pin. Were it 40 x 40,
    // the values 0.5 and 1 would give x = 360 * 0.5 = 180 and y = 200 - 160 - 40 = 0.
    const int w = pin.getWidth();
    const int h = pin.getHeight();
    EXPECT_EQ(
        pin.getPosition(),
        juce::Point<int>(static_cast<int>(static_cast<float>(400 - w) * GetParam().mX),
                         200 - static_cast<int>(static_cast<float>(200 - h) * GetParam().mY) - h))
        << "and so does a resized parent (the layout scales the pin with it)";
}

INSTANTIATE_TEST_SUITE_P(Values, XYParameterPinPlaceTest, ::testing::ValuesIn(kPlaceCases));

TEST_F(XYParameterPinTest, WithATimeTheMoveIsAnimatedInTwentyMillisecondSteps)
{
    // Starting at 5000 ms instead of 0 makes sure that progress is counted from the moment the
    // move began, not from the clock's zero.
    gNow = 5000 * kMs;
    SetBoth(0.0f, 0.0f);
    XYParameterPin& pin = BuildPin(R"(time-ms="200")");
    ASSERT_NE(pin.GetTimer(), nullptr);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 80)) << "the first placement at once";
    EXPECT_FALSE(pin.GetTimer()->isTimerRunning());

    HostSet(pin, kQX, 1.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 80));
    ASSERT_TRUE(pin.GetTimer()->isTimerRunning());
    EXPECT_EQ(pin.GetTimer()->getTimerInterval(), 20);
    // Steps 1 to 9 cover 20 to 180 ms of a linear move: at step 5, f is 100 / 200 and x is 90. The
    // landing at 200 ms is left to the checks below.
    for (int step = 1; step < 10; ++step)
    {
        Tick(pin, 20);
        const float f = static_cast<float>(step * 20) / 200.0f;
        EXPECT_EQ(pin.getPosition(), juce::Point<int>(static_cast<int>(180.0f * f), 80))
            << "at " << step * 20 << " ms";
        EXPECT_TRUE(pin.GetTimer()->isTimerRunning());
    }
    // One millisecond short of the end, x is 180 * 0.995 = 179.1, cut to 179, and the timer must
    // not have finished the move early.
    Tick(pin, 19);
    EXPECT_NE(pin.getPosition(), juce::Point<int>(180, 80)) << "199 ms";
    Tick(pin, 1);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(180, 80)) << "200 ms: landed";
    EXPECT_FALSE(pin.GetTimer()->isTimerRunning());
}

TEST_F(XYParameterPinTest, WithoutAPositiveTimeThereIsNoAnimation)
{
    for (const char* time : {"0", "-5"})
    {
        SCOPED_TRACE(time);
        SetBoth(0.0f, 0.0f);
        XYParameterPin& pin = BuildPin(std::string(R"(time-ms=")") + time + R"(")");
        // The negative time is reported as 0 as well, so both rounds expect the same: no timer,
        // and a move that happens at once.
        EXPECT_EQ(pin.GetAnimationTime(), 0);
        EXPECT_EQ(pin.GetTimer(), nullptr);
        HostSet(pin, kQX, 1.0f);
        EXPECT_EQ(pin.getPosition(), juce::Point<int>(180, 80));
        mRoot.removeFromDesktop();
    }
}

TEST_F(XYParameterPinTest, ADraggedPinWritesItsPlaceAndStopsAtTheParentsEdges)
{
    SetBoth(0.5f, 0.5f);
    XYParameterPin& pin = BuildPin();
    ASSERT_EQ(pin.getPosition(), juce::Point<int>(90, 40));
    EXPECT_EQ(pin.GetPopupPosition(), std::make_pair(110, 0))
        << "right of the pin, at its parent's top in the window";
    mModel.mCalls.clear();
    Press(100.0f, 50.0f);
    // The press was at the pin's centre, so the corner follows 10 pixels up and left of the mouse,
    // at (45, 60). That makes X 45 / 180 and Y 1 - 60 / 80, both 0.25.
    DragTo(55.0f, 70.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 45.0f / 180.0f);
    EXPECT_FLOAT_EQ(Value(kQY), 1.0f - 60.0f / 80.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(45, 60));
    EXPECT_FALSE(Wrote(kQX, true)) << "not notified";
    // The corner would be at (390, -310). Both values stop at 1, which keeps the pin inside its
    // parent at (180, 0).
    DragTo(400.0f, -300.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 1.0f) << "past the right edge";
    EXPECT_FLOAT_EQ(Value(kQY), 1.0f) << "past the top";
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(180, 0));
    DragTo(-400.0f, 300.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.0f);
    EXPECT_FLOAT_EQ(Value(kQY), 0.0f);
    Release(-400.0f, 300.0f);
}

TEST_F(XYParameterPinTest, AParentOfThePinsSizeKeepsThePinAtItsOriginAndMapsDragsToZero)
{
    SetBoth(0.5f, 0.5f);
    Build(PinPadXml(PinXml("Q", "QX", "QY"), R"(w="20" h="20")"));
    PutOnScreen();
    XYParameterPin& pin = Built<XYParameterPin>("Q");
    // There is no span to travel, so 0.5 still gives x = 0 and y = 20 - 0 - 20 = 0. The drag below
    // must write 0 without dividing by that span.
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 0));
    Press(10.0f, 10.0f);
    DragTo(15.0f, 5.0f);
    Release(15.0f, 5.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.0f);
    EXPECT_FLOAT_EQ(Value(kQY), 0.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 0));
}

TEST_F(XYParameterPinTest, ItsParameterInfoShowsBothValuesInTheCLocale)
{
    SetBoth(0.25f, 1.0f);
    XYParameterPin& pin = BuildPin();
    // German number formatting uses a decimal comma, so text that followed the locale would read
    // 0,250. Both rounds expect the point.
    for (const char* locale : {"C", "de_DE.UTF-8"})
    {
        SCOPED_TRACE(locale);
        TestSupport::ScopedLocale scoped(locale, LC_ALL, true);
        std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> list;
        pin.GetControlledParamsInfo(list);
        // The two parameters share a single entry, which is filed under the X parameter's id and
        // title.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].mParamId, kQX);
        EXPECT_EQ(list[0].mValueText, "X:0.250, Y:1.000");
        EXPECT_EQ(list[0].mTitle, pin.GetParamTitle(kQX));
    }
}

TEST_F(XYParameterPinTest, ADoubleClickResetsAResettablePinUnlessMidiLearnTakesIt)
{
    mModel.Parameter(kQX).mDefault = 0.5f;
    mModel.Parameter(kQY).mDefault = 1.0f;
    mModel.Parameter(kQX).mMidiAssignable = true;
    mModel.Parameter(kQY).mMidiAssignable = true;
    SetBoth(0.0f, 0.0f);
    XYParameterPin& pin = BuildPin();

    // At values 0 and 0 the pin's centre is (10, 90). The first two double clicks leave the values
    // alone, so the pin is still there for the third, which moves it to (90, 0).
    DoubleClick(10.0f, 90.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.0f) << "not resettable";

    mModel.Parameter(kQX).mResetable = true;
    mModel.Parameter(kQY).mResetable = true;
    pin.GetMidiAssignable(kQX).SetMidiLearnMode(true);
    pin.GetMidiAssignable(kQY).SetMidiLearnMode(true);
    mModel.mCalls.clear();
    DoubleClick(10.0f, 90.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.0f) << "MIDI learn on the pin";
    // The value was 0 beforehand, so the value check alone could not tell a write of 0 from no
    // write. The recorded calls can.
    EXPECT_FALSE(Wrote(kQX, false));

    pin.GetMidiAssignable(kQX).SetMidiLearnMode(false);
    pin.GetMidiAssignable(kQY).SetMidiLearnMode(false);
    DoubleClick(10.0f, 90.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kQY), 1.0f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(90, 0));
}

TEST_F(XYParameterPinTest, WithResetFromParentADoubleClickOnTheParentResetsEveryPin)
{
    for (int32_t id : {kPX, kPY, kQX, kQY})
    {
        mModel.Parameter(id).mResetable = true;
        mModel.Parameter(id).mDefault = 0.5f;
        mModel.Parameter(id).mValue = 0.0f;
    }
    Build(PinPadXml(PinXml("Q", "QX", "QY", R"(reset-from-parent="1")") +
                    PinXml("R", "PX", "PY", R"(reset-from-parent="1")") +
                    PinXml("S", "PLOCK", "PLOCK")));
    PutOnScreen();
    auto& q = Built<XYParameterPin>("Q");
    auto& r = Built<XYParameterPin>("R");
    auto& s = Built<XYParameterPin>("S");
    SmartComponent* pad = mBuilder->Find("Pad");
    EXPECT_TRUE(q.IsListeningToParent());
    EXPECT_FALSE(s.IsListeningToParent());
    EXPECT_EQ(pad->GetListeners().size(), 2u);

    // The pins are all at (0, 80), so this point hits the bare parent, and Q and R can learn of
    // the double click only by listening to it.
    DoubleClick(150.0f, 30.0f);
    EXPECT_FLOAT_EQ(Value(kQX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kQY), 0.5f);
    EXPECT_FLOAT_EQ(Value(kPX), 0.5f);
    EXPECT_FLOAT_EQ(Value(kPY), 0.5f);
    EXPECT_EQ(q.getPosition(), juce::Point<int>(90, 40));
    EXPECT_EQ(r.getPosition(), juce::Point<int>(90, 40));
    EXPECT_FLOAT_EQ(Value(kLock), 0.0f) << "a pin without reset-from-parent keeps its values";

    // Deletes the pin itself, so q must not be used from here on.
    pad->DeleteSmartChild(&q);
    EXPECT_EQ(pad->GetListeners().size(), 1u) << "a deleted pin leaves no listener behind";

    // The parent going first, with its listening pin detached from it.
    std::unique_ptr<SmartComponent> detached = pad->DetachChildByName("R", false);
    ASSERT_TRUE(r.IsListeningToParent());
    // R is owned by the test now but still listens to the pad. Deleting the pad has to clear both
    // the listening flag and the parent pointer, or R's own destruction below would reach for a
    // component that is gone.
    mRoot.DeleteSmartChild(pad);
    EXPECT_FALSE(r.IsListeningToParent());
    EXPECT_EQ(r.GetParentPad(), nullptr);
    detached.reset();
}

TEST_F(XYParameterPinTest, APinOutlivingItsParentHasNone)
{
    SetBoth(0.5f, 0.5f);
    XYParameterPin& built = BuildPin(R"(time-ms="200" reset-from-parent="1")");
    SmartComponent* pad = mBuilder->Find("Pad");
    std::unique_ptr<SmartComponent> pin = pad->DetachChildByName("Q", false);
    ASSERT_EQ(pin.get(), &built);
    mRoot.DeleteSmartChild(pad);
    EXPECT_EQ(built.GetParentPad(), nullptr);
    // Without a parent there is no span to place the pin in, so it ends up at (0, 0) although both
    // values are 0.5.
    built.UpdatePosition(false);
    EXPECT_EQ(built.getPosition(), juce::Point<int>(0, 0));
    pin.reset();
}

TEST_F(XYParameterPinTest, APinDeletedWhileAnimatingStopsItsTimer)
{
    gNow = 0;
    SetBoth(0.0f, 0.0f);
    XYParameterPin& pin = BuildPin(R"(time-ms="200")");
    HostSet(pin, kQX, 1.0f);
    ASSERT_TRUE(pin.GetTimer()->isTimerRunning());
    mBuilder->Find("Pad")->DeleteSmartChild(&pin);
    // The clock passes the end of the 200 ms move and the message loop runs, so a timer that
    // outlived the pin would get its chance to call into freed memory.
    gNow += 300 * kMs;
    Pump(60);
    EXPECT_EQ(mBuilder->Find("Q"), nullptr);
}

struct PinErrorCase
{
    const char* mLabel;
    std::string mXml;
    std::string mError;
};

class XYParameterPinBuildTest : public XYParameterPinTest,
                                public ::testing::WithParamInterface<PinErrorCase>
{
};

TEST_P(XYParameterPinBuildTest, ABrokenPinIsRefusedWithItsText)
{
    EXPECT_EQ(BuildError(GetParam().mXml), GetParam().mError);
}

// Has to be defined before kPinErrors, which copies it during initialisation.
const std::string kTwoEntriesNeeded =
    "XYParameterPin Q: needs two multiple_params entries with a title, for X and Y.";

// An entry without a title does not count towards the two, so the untitled case gives the same
// text as the one with a single entry.
const PinErrorCase kPinErrors[] = {
    {"one entry", PinPadXml(R"(<xyparameterpin title="Q" x="0" y="0" w="20" h="20">
         <multiple_params title="Pin X" param="QX"/></xyparameterpin>)"),
     kTwoEntriesNeeded},
    {"an untitled entry", PinPadXml(R"(<xyparameterpin title="Q" x="0" y="0" w="20" h="20">
         <multiple_params title="Pin X" param="QX"/><multiple_params param="QY"/>
         </xyparameterpin>)"),
     kTwoEntriesNeeded},
    {"time no integer", PinPadXml(PinXml("Q", "QX", "QY", R"(time-ms="soon")")),
     "invalid stoi argument"},
    {"reset too big", PinPadXml(PinXml("Q", "QX", "QY", R"(reset-from-parent="99999999999")")),
     "stoi argument out of range"},
};

INSTANTIATE_TEST_SUITE_P(Cases, XYParameterPinBuildTest, ::testing::ValuesIn(kPinErrors),
                         LabelName<PinErrorCase>);
} // namespace
} // namespace Kestavo::ScreensTest
