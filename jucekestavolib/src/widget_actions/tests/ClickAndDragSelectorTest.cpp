// The "click_and_drag_selector" action built from GUI XML by the actions' test builder over rows
// of toggle buttons, stand-alone faders and composed sliders on the test parameter model, driven
// by the display's real pointer (XTest) through JUCE's own mouse dispatch.

#include "widget_actions/ClickAndDragSelector.h"

#include "PointerGesture.h"
#include "TestXDisplay.h"
#include "actions/tests/UiActionsFixture.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Slider.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFactory.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::ClickAndDragSelector;
using JuceKestavoLib::ISlider;
using JuceKestavoLib::Slider;
using Point = juce::Point<int>;
using TestSupport::PointerGesture;

// Sent through Key as a press and later a release, so the modifier comes from the display's
// keyboard like the pointer does.
constexpr uint32_t kShiftKeycode = 50;

// Four vertical bars 40 x 200 at x = 20, 80, 140, 200 (gaps of 20) in the parent "Row".
std::string Faders(const std::string& extra = {})
{
    std::string xml;
    for (int i = 0; i < 4; ++i)
    {
        // Each fader's title and parameter share a name, F1 to F4. The extra text goes in as raw
        // attributes just before the tag closes, so it must be well-formed attributes or empty.
        // With i = 3, x is 20 + 180 = 200.
        xml +=
            "<fader title=\"F" + std::to_string(i + 1) + "\" x=\"" + std::to_string(20 + 60 * i) +
            R"(" y="20" w="40" h="200" param="F)" + std::to_string(i + 1) +
            R"(" style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF303030" )" + extra + "/>";
    }
    return xml;
}

// The selector's child elements in the order given. Names are not checked here; an unknown one
// fails the build, as the UnknownChild case shows.
std::string Children(std::initializer_list<const char*> names)
{
    std::string xml;
    for (const char* name : names)
    {
        xml += std::string(R"(<children component=")") + name + "\"/>";
    }
    return xml;
}

class ClickAndDragSelectorTest : public UiActionsFixture
{
protected:
    // Parameters and widget registrations are set up before any Build, because the XML refers to
    // both by name. Ids 11 to 14 are F1 to F4, 21 to 24 are C1 to C4, 30 is O and 31 is K. All
    // start at 0.2, so a test can tell an untouched control by an exact comparison with that
    // value.
    ClickAndDragSelectorTest()
    {
        for (int i = 1; i <= 4; ++i)
        {
            mModel.AddParameter(10 + i, "F" + std::to_string(i)).mValue = 0.2f;
            mModel.AddParameter(20 + i, "C" + std::to_string(i)).mValue = 0.2f;
        }
        mModel.AddParameter(30, "O").mValue = 0.2f;
        mModel.AddParameter(31, "K").mValue = 0.2f;
        // Only stored here. The selector tag comes from the widget actions, while the faders,
        // knobs, buttons and composed sliders in the rows need the widget sets registered with
        // them.
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            JuceKestavoLib::RegisterFrameWidgets(catalogue);
            RegisterBasicWidgets(catalogue);
            JuceKestavoLib::RegisterSliderWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    // The gesture was built on the root, which the base fixture holds, so it is dropped before the
    // base is torn down.
    ~ClickAndDragSelectorTest() override { mGesture.reset(); }

    // The parent "Row" (400 x 300) holding the elements, the selector "Sel" over the children,
    // and the root shown at (40, 40) of the screen with a pointer watching it.
    bool BuildRow(const std::string& elements, const std::string& children,
                  const std::string& outside = {}, int rowHeight = 300)
    {
        // A gesture left from an earlier call refers to that call's root, so it must go before the
        // new build.
        mGesture.reset();
        // The outside text follows the closing tag of "Row", which makes those elements siblings
        // of the row in the root. On failure the function returns before showing a window, and the
        // reason stays in Error().
        if (!Build(R"(<smartcomponent title="Row" x="0" y="0" w="400" h=")" +
                       std::to_string(rowHeight) + R"(" bg-color="#FF101010">)" + elements +
                       "</smartcomponent>" + outside,
                   R"(<click_and_drag_selector title="Sel" parent-name="Row">)" + children +
                       "</click_and_drag_selector>"))
        {
            return false;
        }
        mSelector = ActionAs<ClickAndDragSelector>("Sel");
        // Pointer positions are real screen positions, so the root has to be placed and visible on
        // the desktop before a gesture can reach it. The pump lets the window's messages be
        // handled before IsReady is asked.
        mRoot->setTopLeftPosition(40, 40);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mGesture = std::make_unique<PointerGesture>(*mRoot);
        PointerGesture::Pump(100);
        return mSelector != nullptr && mGesture->IsReady();
    }

    // Throws instead of returning null, so a mistyped name fails the test with that name. Since
    // the component is looked up anew each time, a test that deletes one must not ask for it
    // afterwards.
    SmartComponent& Find(const std::string& name) const
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    // The reference cast throws std::bad_cast when the component is of another type, so a wrong T
    // fails the test too.
    template <class T> T& As(const std::string& name) const { return dynamic_cast<T&>(Find(name)); }

    // A point of the parent "Row" on the screen.
    Point At(int x, int y) const { return PointerGesture::OnScreen(Find("Row"), x, y); }

    // Turns points of "Row" into screen points. The row must exist and already be in place, since
    // the conversion happens now and not when the drag runs.
    std::vector<Point> Path(std::initializer_list<Point> points) const
    {
        std::vector<Point> path;
        for (const Point& point : points)
        {
            path.push_back(At(point.x, point.y));
        }
        return path;
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    // Counts whole-string matches in the model's record of calls, so "BeginEdit 1" would not count
    // "BeginEdit 11". The record grows over a test until it is cleared by hand.
    size_t Calls(const std::string& call) const
    {
        return static_cast<size_t>(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), call));
    }

    bool On(const std::string& button) const { return As<Button>(button).GetToggleState(); }

    // Into the test's folder, and into $VELTRANE_TEST_PICTURES when set, to be looked at.
    void SavePicture(const juce::Image& image, const std::string& name) const
    {
        std::vector<std::string> paths{(mTemp.Path() / name).string()};
        if (const char* keep = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            paths.push_back(std::string(keep) + "/" + name);
        }
        for (const std::string& path : paths)
        {
            juce::File file(path);
            // A juce::FileOutputStream opens an existing file at its end, so without the delete a
            // second run into a kept folder would append a PNG to the old one.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }

    // Not owned: it points at the action made by the latest successful BuildRow and is null before
    // that.
    ClickAndDragSelector* mSelector = nullptr;
    std::unique_ptr<PointerGesture> mGesture;
};

// Five buttons 60 wide at x = 10, 85, 160, 235 and 310, spanning y 30 to 70, with gaps of 15. They
// carry istrigonmousedown="1" because the selector refuses a button without it, as the NotOnPress
// case shows.
std::string ButtonRow()
{
    std::string xml;
    for (int i = 0; i < 5; ++i)
    {
        xml += "<button title=\"B" + std::to_string(i + 1) + "\" x=\"" +
               std::to_string(10 + 75 * i) +
               R"(" y="30" w="60" h="40" istrigonmousedown="1" bg-color="#FF404040" )"
               R"(bg-active-color="#FFE0A040"/>)";
    }
    return xml;
}

// Each drag names only its two ends, in B1 and B5, yet the buttons between them must be reached
// too.
TEST_F(ClickAndDragSelectorTest, ButtonsPassedOverTakeThePressedButtonsNewState)
{
    ASSERT_TRUE(BuildRow(ButtonRow(), Children({"B1", "B2", "B3", "B4", "B5"}))) << Error();
    As<Button>("B2").SetToggleState(true);
    As<Button>("B4").SetToggleState(true);
    TestSupport::LogCapture log;
    // The off B1 turns on at the press; the off B3 and B5 follow, B2 and B4 are left alone.
    ASSERT_TRUE(mGesture->Drag(Path({{40, 50}, {340, 50}})));
    for (const char* name : {"B1", "B2", "B3", "B4", "B5"})
    {
        EXPECT_TRUE(On(name)) << name;
    }
    // One line for each button actually switched: B3 and B5. B2 and B4 were already on, so passing
    // over them logs nothing.
    EXPECT_EQ(log.Count("Drag on button "), 2u) << log.Dump();
    EXPECT_TRUE(log.Contains("gui", LogLevel::Info,
                             "Drag on button B1->B3 on the ClickAndDragSelector : 1"));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Info,
                             "Drag on button B1->B5 on the ClickAndDragSelector : 1"));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Debug, "ClickAndDragSelector.cpp:"));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Debug,
                             "[onSmartComponentClicked] Click on button B1 on the "
                             "ClickAndDragSelector : 1"));

    // A press on the on B5 turns it off: every button passed over goes off.
    log.Clear();
    ASSERT_TRUE(mGesture->Drag(Path({{340, 50}, {40, 50}})));
    for (const char* name : {"B1", "B2", "B3", "B4", "B5"})
    {
        EXPECT_FALSE(On(name)) << name;
    }
    // All five were on, so after B5 goes off at the press the other four each change and are
    // logged.
    EXPECT_EQ(log.Count("Drag on button "), 4u) << log.Dump();
    EXPECT_TRUE(log.Contains("Click on button B5 on the ClickAndDragSelector : 0"));
}

// One press on "S" followed by a move onto button "B". The states before and after are opposite in
// each row, so a selector that did nothing would fail them all.
struct PressedCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores. The test body also compares it with "Neither".
    const char* mName;
    const char* mPressed; // the element pressed, titled "S"
    float mValue;         // the fader's value
    bool mButtonBefore;
    bool mButtonAfter;
};

// A drag value above zero switches the button on; zero and -1 switch it off. In the last row the
// 0.3 goes to a parameter the pressed element does not use, so it must not show up in the drag
// value.
const PressedCase kPressedCases[] = {
    {"FaderAboveZero",
     R"(<fader title="S" x="20" y="20" w="40" h="200" param="F1" style="kVerticalFader"/>)", 0.3f,
     false, true},
    {"FaderAtZero",
     R"(<fader title="S" x="20" y="20" w="40" h="200" param="F1" style="kVerticalFader"/>)", 0.0f,
     true, false},
    // Neither a button nor a slider: the drag value stays -1.
    {"Neither",
     R"(<ibutton title="S" x="20" y="20" w="40" h="200" param="CUTOFF" trig-on-mouse-down="1"/>)",
     0.3f, true, false},
};

class ClickAndDragPressedTest : public ClickAndDragSelectorTest,
                                public ::testing::WithParamInterface<PressedCase>
{
};

TEST_P(ClickAndDragPressedTest, TheValueOfThePressedControlSetsTheButtonsPassedOver)
{
    const PressedCase& row = GetParam();
    // Set before the build so that the fader already has this value when it is pressed.
    mModel.Parameter(11).mValue = row.mValue;
    ASSERT_TRUE(BuildRow(std::string(row.mPressed) +
                             R"(<button title="B" x="100" y="60" w="60" h="40" )"
                             R"(istrigonmousedown="1" bg-color="#FF404040"/>)",
                         Children({"S", "B"})))
        << Error();
    As<Button>("B").SetToggleState(row.mButtonBefore);
    ASSERT_TRUE(mGesture->MoveTo(At(40, 80)));
    ASSERT_TRUE(mGesture->Button(1, true));
    // Read between the press and the first move, so it is the value the press alone gave. The
    // fader is expected to keep its parameter's value, not take one from where it was pressed.
    const float pressed = mSelector->GetDragValue();
    ASSERT_TRUE(mGesture->MoveTo(At(130, 80)));
    ASSERT_TRUE(mGesture->Button(1, false));
    EXPECT_NEAR(pressed, std::string(row.mName) == "Neither" ? -1.0f : row.mValue, 1e-6f);
    EXPECT_EQ(On("B"), row.mButtonAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClickAndDragPressedTest, ::testing::ValuesIn(kPressedCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(ClickAndDragSelectorTest, ADragAcrossFadersDrawsTheirValuesAsOneGestureEach)
{
    ASSERT_TRUE(BuildRow(Faders(), Children({"F1", "F2", "F3", "F4"}))) << Error();
    // Over F2 at y 120 (0.5) then 70 (0.75), F3 at 70 then 120, F4 at 120 then 170 (0.25); the
    // gaps between them at the heights reached.
    ASSERT_TRUE(mGesture->Drag(
        Path({{40, 120}, {100, 120}, {100, 70}, {160, 70}, {160, 120}, {220, 120}, {220, 170}})));
    EXPECT_FLOAT_EQ(Value(11), 0.2f) << "the pressed fader stops following once left";
    EXPECT_NEAR(Value(12), 0.75f, 0.006f);
    EXPECT_NEAR(Value(13), 0.5f, 0.006f);
    EXPECT_NEAR(Value(14), 0.25f, 0.006f);
    // The pressed F1 and the three faders passed over each open and close one edit, however many
    // moves they got. A host would otherwise see a broken or split automation gesture.
    for (int id = 11; id <= 14; ++id)
    {
        EXPECT_EQ(Calls("BeginEdit " + std::to_string(id)), 1u) << id;
        EXPECT_EQ(Calls("EndEdit " + std::to_string(id)), 1u) << id;
    }
    // The release must clear the gesture's state and give hovering back to the faders, or the next
    // press would start from leftovers.
    EXPECT_EQ(mSelector->GetTouchedSliderCount(), 0u);
    EXPECT_FALSE(mSelector->HasMoved());
    for (const char* name : {"F1", "F2", "F3", "F4"})
    {
        EXPECT_TRUE(As<Slider>(name).ShowParamOnHover()) << name;
    }

    // The picture: the bars' tops draw the line the pointer went along.
    {
        const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        SavePicture(shot, "click_and_drag_faders.png");
        // A bar of value v is lit from 220 - 200 v down.
        EXPECT_NE(shot.getPixelAt(100, 80), shot.getPixelAt(100, 60)) << "F2's top near 70";
        // F1 still has 0.2 and is lit only from y 180 down, so its pixel at y 60 serves as the
        // unlit reference. F4 at 0.25 starts at 170, just below the pixel tested.
        EXPECT_EQ(shot.getPixelAt(220, 165), shot.getPixelAt(40, 60)) << "F4 unlit above 170";
    }

    // A new press on F3 drags it as its own again (no jump without a cursor): 25 pixels up.
    mModel.mCalls.clear();
    ASSERT_TRUE(mGesture->Drag(Path({{160, 120}, {160, 95}})));
    // The pointer ends at a height worth (220 - 95) / 200 = 0.625. Expecting 0.6 with this
    // tolerance tells the fader's own relative drag from a value taken from the pointer's
    // position.
    EXPECT_NEAR(Value(13), 0.6f, 0.006f);
    EXPECT_NEAR(Value(12), 0.75f, 0.006f);
    EXPECT_NEAR(Value(14), 0.25f, 0.006f);
    EXPECT_FALSE(As<Slider>("F3").IsDragIgnored());
}

TEST_F(ClickAndDragSelectorTest, WithShiftTheThirdFaderKeepsThePressesWhereverThePointerGoes)
{
    ASSERT_TRUE(BuildRow(Faders(), Children({"F1", "F2", "F3", "F4"}))) << Error();
    ASSERT_TRUE(mGesture->MoveTo(At(40, 120)));
    ASSERT_TRUE(mGesture->Button(1, true));
    ASSERT_TRUE(mGesture->MoveTo(At(160, 120)));
    ASSERT_TRUE(mGesture->Key(kShiftKeycode, true));
    // One pixel further, still on F3, so that a drag with Shift held arrives while F3 is under the
    // pointer. Going straight to F4 would leave open which fader is kept.
    ASSERT_TRUE(mGesture->MoveTo(At(161, 120)));
    ASSERT_TRUE(mGesture->MoveTo(At(220, 70)));
    ASSERT_TRUE(mGesture->MoveTo(At(220, 170)));
    ASSERT_TRUE(mGesture->Button(1, false));
    // Released after the button, so the rest of the gesture runs with Shift held, and the key is
    // not left down on the display.
    ASSERT_TRUE(mGesture->Key(kShiftKeycode, false));
    // F2 was passed at y 120 before Shift went down, so it has 0.5. F3 then follows the pointer
    // over F4's column down to y 170, which is 50 / 200 = 0.25, and F4 itself never opens an edit.
    EXPECT_NEAR(Value(12), 0.5f, 0.006f);
    EXPECT_NEAR(Value(13), 0.25f, 0.006f);
    EXPECT_FLOAT_EQ(Value(14), 0.2f);
    EXPECT_EQ(Calls("BeginEdit 14"), 0u);
}

// F5 is F1's twin on parameter 30, with the same start value and the same path shifted 280 pixels
// right. Its unbounded drag is switched off by hand because registering with the selector does
// that to F1.
TEST_F(ClickAndDragSelectorTest, ADragThatStaysOnThePressedFaderIsTheFadersOwn)
{
    // F5 is the same fader outside the selector.
    ASSERT_TRUE(BuildRow(Faders() + R"(<fader title="F5" x="300" y="20" w="40" h="200" )"
                                    R"(param="O" style="kVerticalBar" unbounded-drag="0"/>)",
                         Children({"F1", "F2", "F3", "F4"})))
        << Error();
    ASSERT_TRUE(mGesture->Drag(Path({{40, 120}, {40, 60}, {50, 90}})));
    ASSERT_TRUE(mGesture->Drag(Path({{320, 120}, {320, 60}, {330, 90}})));
    // Guards the comparison below, which would also hold if neither fader had moved from 0.2.
    EXPECT_NE(Value(11), 0.2f);
    EXPECT_FLOAT_EQ(Value(11), Value(30));
    EXPECT_EQ(Calls("BeginEdit 12") + Calls("BeginEdit 13") + Calls("BeginEdit 14"), 0u);
}

TEST_F(ClickAndDragSelectorTest, APressedKnobProbesAtTheParentsOrigin)
{
    // O lies at the parent's origin; the knob K below the faders.
    ASSERT_TRUE(BuildRow(Faders() + R"(<fader title="O" x="0" y="0" w="10" h="10" param="O" )"
                                    R"(style="kVerticalBar"/>)"
                                    R"(<knob title="K" x="260" y="230" w="40" h="40" param="K"/>)",
                         Children({"F1", "F2", "F3", "F4", "O", "K"})))
        << Error();
    // Along y 250, under the faders, then up into F1.
    ASSERT_TRUE(mGesture->Drag(Path({{280, 250}, {40, 250}, {40, 120}})));
    // O took the presses while nothing lay under the pointer, the last one 9 pixels above the
    // knob's top.
    EXPECT_FLOAT_EQ(Value(30), 1.0f);
    EXPECT_EQ(Calls("BeginEdit 30"), 1u);
    EXPECT_EQ(Calls("EndEdit 30"), 1u);
    // On F1's own scale y 120 would be 0.5. Counted from the knob's top it is 120 - 230 = -110,
    // far above the fader, so the value ends at 1.0.
    EXPECT_FLOAT_EQ(Value(11), 1.0f) << "F1 at the pointer, 110 pixels above the knob's top";
    // The faders end at y 220 and the pointer travels at 250, so it passes beneath these three and
    // turns up only in F1's column.
    for (int id = 12; id <= 14; ++id)
    {
        EXPECT_FLOAT_EQ(Value(id), 0.2f) << id;
        EXPECT_EQ(Calls("BeginEdit " + std::to_string(id)), 0u) << id;
    }
    EXPECT_FLOAT_EQ(Value(31), 0.2f);
}

// Composed sliders: faders that jump to the pointer on a press; C2 is reversed.
std::string ComposedRow()
{
    std::string xml;
    for (int i = 0; i < 4; ++i)
    {
        // Same places and sizes as the plain faders, so the heights convert alike; the tests allow
        // 0.01 instead of 0.006. Only i = 1, which is C2, is reversed.
        xml += "<slider title=\"C" + std::to_string(i + 1) +
               "\" view=\"softbar\" type=\"fader\" x=\"" + std::to_string(20 + 60 * i) +
               R"(" y="20" w="40" h="200" param="C)" + std::to_string(i + 1) +
               R"(" fader-size="6" jump-to-mouse="1" )" + (i == 1 ? R"(reverse="1" )" : "") + "/>";
    }
    return xml;
}

TEST_F(ClickAndDragSelectorTest, ComposedSlidersJumpToThePointerAndShowTheirParameterAgainAfter)
{
    ASSERT_TRUE(BuildRow(ComposedRow(), Children({"C1", "C2", "C3", "C4"}))) << Error();
    for (const char* name : {"C1", "C2", "C3", "C4"})
    {
        EXPECT_FALSE(As<ISlider>(name).mUnboundedDrag) << name;
    }
    // Pressed on the reversed C2 (parameter 0.2): its drag value is 0.8.
    ASSERT_TRUE(mGesture->MoveTo(At(100, 60)));
    ASSERT_TRUE(mGesture->Button(1, true));
    const float pressed = mSelector->GetDragValue();
    ASSERT_TRUE(mGesture->MoveTo(At(100, 120)));
    ASSERT_TRUE(mGesture->MoveTo(At(160, 120)));
    ASSERT_TRUE(mGesture->MoveTo(At(160, 70)));
    ASSERT_TRUE(mGesture->MoveTo(At(220, 70)));
    ASSERT_TRUE(mGesture->MoveTo(At(220, 170)));
    // Checked with the button still down: both the pressed slider and one passed over have it off
    // during the gesture. The loop after the release checks that it comes back for all four.
    EXPECT_FALSE(As<ISlider>("C2").ShowParamOnHover());
    EXPECT_FALSE(As<ISlider>("C4").ShowParamOnHover());
    ASSERT_TRUE(mGesture->Button(1, false));
    EXPECT_NEAR(pressed, 1.0f - 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(Value(21), 0.2f);
    EXPECT_NEAR(Value(23), 0.75f, 0.01f);
    EXPECT_NEAR(Value(24), 0.25f, 0.01f);
    for (const char* name : {"C1", "C2", "C3", "C4"})
    {
        EXPECT_TRUE(As<ISlider>(name).ShowParamOnHover()) << name;
    }
    EXPECT_EQ(Calls("EndEdit 23"), 1u);
    EXPECT_EQ(Calls("EndEdit 24"), 1u);

    // Back onto the reversed one from C1: it takes the pointer's height in its own direction.
    ASSERT_TRUE(mGesture->Drag(Path({{40, 120}, {100, 120}, {100, 70}})));
    // The pointer leaves C2 at y 70, a shown height of 0.75, and the reversed parameter is 1 -
    // 0.75 = 0.25.
    EXPECT_NEAR(Value(22), 0.25f, 0.01f) << "shown at 0.75, reversed";
    // The block on the slider that was pressed outlives the release. It takes the next press on C1
    // to lift it, which the one-pixel drag below provides.
    EXPECT_TRUE(As<ISlider>("C1").IsDragBlocked());
    ASSERT_TRUE(mGesture->Drag(Path({{40, 120}, {40, 121}})));
    EXPECT_FALSE(As<ISlider>("C1").IsDragBlocked()) << "cleared by the next press";
}

// All four faders ask for an unbounded drag, but only F1 and F3 are registered. F2 keeps its own,
// which shows that the change comes from the selector and not from the build.
TEST_F(ClickAndDragSelectorTest, RegisteredFadersLoseTheirUnboundedDrag)
{
    ASSERT_TRUE(BuildRow(Faders(R"(unbounded-drag="1")"), Children({"F1", "F3"}))) << Error();
    EXPECT_FALSE(As<Slider>("F1").IsUnboundedDrag());
    EXPECT_TRUE(As<Slider>("F2").IsUnboundedDrag());
    EXPECT_FALSE(As<Slider>("F3").IsUnboundedDrag());
    EXPECT_TRUE(As<Slider>("F3").GetPressClick());
    EXPECT_EQ(mSelector->GetChildren().size(), 2u);
    EXPECT_EQ(mSelector->GetParent(), &Find("Row"));
}

// One build that must fail. The elements go inside "Row", the selector text is the whole action
// XML, and the error is the complete message, compared for equality.
struct ErrorCase
{
    const char* mName;
    const char* mElements;
    const char* mSelector;
    const char* mError;
};

// In UnknownParent the variable ROW is defined as "Nowhere", which is no component. The expected
// message still shows ${ROW}, the attribute as written and not its expanded value.
const ErrorCase kErrorCases[] = {
    {"NoParent", "", R"(<click_and_drag_selector title="Sel"/>)",
     "Attribute (parent-name) required not defined"},
    {"UnknownParent", "", R"(<click_and_drag_selector title="Sel" parent-name="${ROW}"/>)",
     "Parentcomponent ${ROW} not found for ClickAndDragSelector Sel"},
    {"NoComponent", "",
     R"(<click_and_drag_selector title="Sel" parent-name="Row"><children/></click_and_drag_selector>)",
     "Attribute (component) required not defined"},
    {"UnknownChild", "",
     R"(<click_and_drag_selector title="Sel" parent-name="Row"><children component="X"/>)"
     R"(</click_and_drag_selector>)",
     "Child component X not found for ClickAndDragSelector Sel"},
    {"NotOnPress", R"(<button title="B" x="0" y="0" w="10" h="10"/>)",
     R"(<click_and_drag_selector title="Sel" parent-name="Row"><children component="B"/>)"
     R"(</click_and_drag_selector>)",
     "Button B should be istrigonmousedown=\"1\" to be used on ClickAndDragSelector"},
};

class ClickAndDragErrorTest : public ClickAndDragSelectorTest,
                              public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ClickAndDragErrorTest, BadXmlFailsTheBuildWithItsMessage)
{
    const ErrorCase& row = GetParam();
    // Calls Build directly, since a build that fails needs no window or pointer. The ROW string is
    // passed for every case, though only UnknownParent refers to it.
    EXPECT_FALSE(Build(std::string(R"(<smartcomponent title="Row" x="0" y="0" w="100" h="100">)") +
                           row.mElements + "</smartcomponent>",
                       row.mSelector, R"(<string name="ROW" value="Nowhere"/>)"));
    EXPECT_EQ(Error(), row.mError);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClickAndDragErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(ClickAndDragSelectorTest, AChildDeletedMidGestureIsNeverSentAnotherEvent)
{
    ASSERT_TRUE(BuildRow(Faders(), Children({"F1", "F2", "F3", "F4"}))) << Error();
    ASSERT_TRUE(mGesture->MoveTo(At(40, 120)));
    ASSERT_TRUE(mGesture->Button(1, true));
    ASSERT_TRUE(mGesture->MoveTo(At(160, 120)));
    // F2 and F3 were passed over. The pressed F1 is not counted among the touched sliders.
    ASSERT_EQ(mSelector->GetTouchedSliderCount(), 2u);
    Find("Row").DeleteSmartChild(&Find("F2"));
    EXPECT_EQ(Calls("EndEdit 12"), 1u) << "the deleted F2 ends its own gesture as it goes";
    // Losing one child makes the selector let go of its parent and its whole child list, so later
    // moves find nothing. The touched list loses only F2, because F3 is still alive and has an
    // edit to close.
    EXPECT_EQ(mSelector->GetParent(), nullptr);
    EXPECT_TRUE(mSelector->GetChildren().empty());
    EXPECT_EQ(mSelector->GetTouchedSliderCount(), 1u);
    ASSERT_TRUE(mGesture->MoveTo(At(220, 120)));
    ASSERT_TRUE(mGesture->Button(1, false));
    EXPECT_FLOAT_EQ(Value(14), 0.2f) << "drags change nothing after a deletion";
    EXPECT_EQ(Calls("EndEdit 13"), 1u) << "the touched F3 still gets its mouse-up";
    EXPECT_EQ(Calls("EndEdit 12"), 1u) << "and F2 is sent nothing after it went";
}

TEST_F(ClickAndDragSelectorTest, TheParentDeletedMidGestureLeavesNothingDangling)
{
    ASSERT_TRUE(BuildRow(Faders(), Children({"F1", "F2", "F3", "F4"}))) << Error();
    ASSERT_TRUE(mGesture->MoveTo(At(40, 120)));
    ASSERT_TRUE(mGesture->Button(1, true));
    ASSERT_TRUE(mGesture->MoveTo(At(160, 120)));
    // Worked out before the deletion, because the conversion looks up "Row" and would throw once
    // it is gone.
    const Point release = At(220, 120);
    // Takes the parent, the pressed fader and both touched ones away at once, so no slider may be
    // left in the selector's list.
    mRoot->DeleteSmartChild(&Find("Row"));
    EXPECT_EQ(mSelector->GetParent(), nullptr);
    EXPECT_EQ(mSelector->GetTouchedSliderCount(), 0u);
    // The pressed component is gone: the window sees no more of this gesture.
    mGesture->GetShot().MovePointer(release.x, release.y);
    PointerGesture::Pump(50);
    mGesture->GetShot().PressButton(1, false);
    PointerGesture::Pump(100);
    EXPECT_FALSE(mSelector->HasMoved() && mSelector->GetTouchedSliderCount() > 0);
}

TEST_F(ClickAndDragSelectorTest, APointOutsideTheParentFindsNothing)
{
    // The row is 100 high; "Out" lies below it in the root, under the same pointer.
    ASSERT_TRUE(BuildRow(ButtonRow(), Children({"B1", "B2"}),
                         R"(<button title="Out" x="10" y="150" w="60" h="40" )"
                         R"(istrigonmousedown="1" bg-color="#FF404040"/>)",
                         100))
        << Error();
    // At y 170 the pointer is over "Out", but outside the row, whose height is 100. "Out" is not
    // registered with the selector either, and B2 starts at x 85, so this straight path down at x
    // 40 never crosses it.
    ASSERT_TRUE(mGesture->Drag(Path({{40, 50}, {40, 170}})));
    EXPECT_TRUE(On("B1"));
    EXPECT_FALSE(On("Out"));
    EXPECT_FALSE(On("B2"));
}
} // namespace
} // namespace Kestavo::UiActionsTest
