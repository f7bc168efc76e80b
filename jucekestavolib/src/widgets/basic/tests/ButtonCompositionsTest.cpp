/*
 * Checks how the button variants behave from their XML attributes through to layout, painting,
 * parameter values and error texts. The fixture supplies a builder, a root component and a
 * parameter model; a test builds a button by type, drives it with toggles, mouse events or
 * attribute setters, then reads back the button or the model. Several tests walk a table of cases
 * and build a fresh button for each row. The parameters stay the same across rows, so loops set or
 * restore their values themselves.
 */
#include "ButtonTestSupport.h"
#include "DispatchUntil.h"
#include "TestParamTooltipManager.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/Buttons.h"

#include <gtest/gtest.h>
#include <memory>

// The "ibutton" compositions built from inline GUI XML through the real builder, with the frame
// and basic widgets registered as the editor registers them, on the test parameter model.

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::IButton;
using JuceKestavoLib::IconIButton;
using JuceKestavoLib::IncrementIButton;
using JuceKestavoLib::MouseGroupIButton;
using JuceKestavoLib::ToggleSwitchIButton;

namespace
{
constexpr int kSoloId = 3;
constexpr int kCompositionsLevelId = 4;
constexpr int kCompositionsWaveId = 5;

class ButtonCompositionsTest : public ButtonFixture
{
protected:
    // The widgets have to be in the catalogue before the first build. "Solo" gets two items and
    // "Wave" four, while "Level" gets none and so serves as the parameter that is not discrete.
    ButtonCompositionsTest()
    {
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        mParameters.AddParameter(kSoloId, "Solo").mItems = {"Off", "On"};
        mParameters.AddParameter(kCompositionsLevelId, "Level");
        SetWaveItems(4);
    }

    // Can be called again in the middle of a test to change the item count. The list is cleared
    // first, so count is the whole number of items and not an addition to the earlier ones.
    void SetWaveItems(int count)
    {
        TestParameter& wave = mParameters.AddParameter(kCompositionsWaveId, "Wave");
        wave.mItems.clear();
        for (int i = 0; i < count; ++i)
        {
            wave.mItems.push_back("W" + std::to_string(i));
        }
    }

    using TestParameter = TestSupport::TestParameter;

    /** A button named "B" then "B1", "B2", ... (names stay registered across builds). */
    template <class T> T& BuildButton(const std::string& attributes)
    {
        const std::string name = mBuilt == 0 ? "B" : "B" + std::to_string(mBuilt);
        ++mBuilt;
        // Title, x and y are already written here, so the caller's attributes must not repeat
        // them: XML refuses a duplicate attribute. The same name is used to find the built button.
        return Build<T>("<ibutton title=\"" + name + R"(" x="0" y="0" )" + attributes + "/>", name);
    }

    int mBuilt = 0;

    // Gives direct access to the stored value. Assigning to it notifies nobody, so a test that
    // wants the button to react calls UpdateViewFromModel itself.
    float& Wave() { return mParameters.Parameter(kCompositionsWaveId).mValue; }
};

// The knob of a 60 x 20 switch, 20 x 20, per position letters.
struct CompositionsSwitchCase
{
    const char* mAttributes;
    juce::Point<float> mInactive;
    juce::Point<float> mActive;
};

// A knob on the right starts at 60 - 20 = 40. In the last row both states stay at x 0, and since
// the knob is as high as the button, the top position gives y 0 as well.
const CompositionsSwitchCase kCompositionsSwitchCases[] = {
    {"", {0.0f, 0.0f}, {40.0f, 0.0f}},
    {R"(switch-pos="a")", {0.0f, 0.0f}, {40.0f, 0.0f}},
    {R"(switch-pos="R" switch-active-pos="l")", {40.0f, 0.0f}, {0.0f, 0.0f}},
    {R"(switch-pos="0" switch-active-pos="t")", {0.0f, 0.0f}, {0.0f, 0.0f}},
};
} // namespace

// Compares the knob's bounds with a painted pixel in both states, so a knob that is placed
// correctly but drawn elsewhere is caught too.
TEST_F(ButtonCompositionsTest, TheToggleSwitchKnobSitsAtTheSideOfEachState)
{
    for (const CompositionsSwitchCase& row : kCompositionsSwitchCases)
    {
        auto& button = BuildButton<ToggleSwitchIButton>(
            std::string(R"(w="60" h="20" type="toggle-switch" param="Solo" bg-color="#FFFFFFFF" )"
                        R"(switch-w="20" switch-h="20" switch-bg-color="#FF00FF00" )") +
            row.mAttributes);
        EXPECT_EQ(button.GetCurrentSwitch().GetRelativeBounds(),
                  juce::Rectangle<float>(20.0f, 20.0f).withPosition(row.mInactive))
            << row.mAttributes;
        const juce::Image off = Snapshot(button);
        // Ten pixels in from the knob's left edge is its centre: x 10 for a knob at 0, x 50 for
        // one at 40.
        EXPECT_EQ(off.getPixelAt(static_cast<int>(row.mInactive.x) + 10, 10).getARGB(), 0xFF00FF00u)
            << row.mAttributes;
        button.SetToggleState(true);
        EXPECT_EQ(button.GetCurrentSwitch().GetRelativeBounds(),
                  juce::Rectangle<float>(20.0f, 20.0f).withPosition(row.mActive))
            << row.mAttributes;
        const juce::Image on = Snapshot(button);
        EXPECT_EQ(on.getPixelAt(static_cast<int>(row.mActive.x) + 10, 10).getARGB(), 0xFF00FF00u)
            << row.mAttributes;
        EXPECT_FLOAT_EQ(mParameters.Parameter(kSoloId).mValue, 1.0f) << "bound as a plain ibutton";
        // The rows share "Solo", so it goes back to 0 and the next button starts switched off.
        mParameters.Parameter(kSoloId).mValue = 0.0f;
    }
}

TEST_F(ButtonCompositionsTest, TheSwitchShadowIsDrawnOnlyWhenSwitchedOn)
{
    const std::string common =
        R"(w="60" h="20" type="toggle-switch" bg-color="#FFFFFFFF" switch-w="20" switch-h="20" )"
        R"(switch-bg-color="#FF00FF00" switch-drop-shadow-radius="6" )"
        R"(switch-drop-shadow-offset="3,0" )";
    for (const bool enabled : {false, true})
    {
        auto& button = BuildButton<ToggleSwitchIButton>(common + "switch-drop-shadow=\"" +
                                                        (enabled ? "true" : "false") + "\"");
        EXPECT_EQ(button.GetShadow().mEnabled, enabled);
        // The knob ends at x 20, so this pixel is just outside it. The shadow is shifted by 3 and
        // blurred by 6 and reaches it; without a shadow the white background shows there.
        const juce::Colour beside = Snapshot(button).getPixelAt(22, 10);
        if (enabled)
        {
            EXPECT_LT(beside.getBrightness(), 0.95f) << "the black shadow darkens the button";
        }
        else
        {
            EXPECT_EQ(beside.getARGB(), 0xFFFFFFFFu);
        }
    }
}

TEST_F(ButtonCompositionsTest, AnIconWithoutAutomaticLayoutKeepsItsOwnPlace)
{
    auto& button = BuildButton<IconIButton>(
        R"(w="200" h="40" type="icon" text="Play" icon-text="X" icon-auto-position="0" )"
        R"(icon-text-x="5" icon-text-y="2" icon-text-w="30" icon-text-h="20")");
    EXPECT_EQ(button.GetAutoPosition(), 0);
    // Painting first gives an automatic layout the chance to move the icon; the checks below then
    // prove that it did not.
    Snapshot(button);
    const juce::Rectangle<float> place = button.GetIcon().GetRelativeBounds();
    EXPECT_FLOAT_EQ(place.getX(), 5.0f);
    EXPECT_FLOAT_EQ(place.getY(), 2.0f);
    EXPECT_NEAR(place.getWidth(), 30.0f, 1e-4f);
    EXPECT_NEAR(place.getHeight(), 20.0f, 1e-4f);
}

TEST_F(ButtonCompositionsTest, TheIconOnTheLeftComesFirstThenThePaddedLabel)
{
    auto& button = BuildButton<IconIButton>(
        R"(w="200" h="40" type="icon" text="Play" icon-text="XX" icon-auto-position="l")");
    // No paint happens in this test, so the layout step is run by hand before the bounds are read.
    button.PrePaint();
    JuceKestavoLib::TextDrawable& label = button.GetNormalLook().GetTextPart();
    JuceKestavoLib::TextDrawable& icon = button.GetIcon();
    const float labelWidth = label.GetTextBounds(label.GetCasedText(), false).getWidth();
    const float iconWidth = icon.GetTextBounds(icon.GetCasedText(), false).getWidth();
    // Text measured as 0 wide would make the width checks below trivial.
    ASSERT_GT(labelWidth, 0.0f);
    ASSERT_GT(iconWidth, 0.0f);
    const float padding = button.GetRenderScale() * 10.0f;
    // Icon, padding and label are centred as one block. With a label of 30, an icon of 20 and a
    // render scale of 1, the margin is (200 - 60) / 2 = 70, so the icon starts at 70 and the label
    // at 20 + 70 + 10 = 100.
    const float margin = (200.0f - (labelWidth + iconWidth + padding)) / 2.0f;
    EXPECT_FLOAT_EQ(icon.GetRelativeBounds().getX(), margin);
    EXPECT_FLOAT_EQ(icon.GetRelativeBounds().getWidth(), iconWidth);
    EXPECT_FLOAT_EQ(label.GetRelativeBounds().getX(), iconWidth + margin + padding);
    EXPECT_FLOAT_EQ(label.GetRelativeBounds().getWidth(), labelWidth);
    EXPECT_FLOAT_EQ(label.GetRelativeBounds().getHeight(), 40.0f);
}

TEST_F(ButtonCompositionsTest, WithLinkedColoursTheHoverTextColourAlsoColoursTheIcon)
{
    auto& button = BuildButton<IconIButton>(
        R"(w="100" h="20" type="icon" text="Play" icon-text="X" text-color="#FF00FF00" )"
        R"(hover-text-color="#FFFF0000")");
    // The link is on without its attribute being given; the rest of the test depends on that
    // default.
    ASSERT_TRUE(button.GetLinkedTextColours());
    button.PrePaint();
    EXPECT_EQ(button.GetCurrentIcon().GetColour().getARGB(), 0xFF00FF00u);
    // Forcing the hover takes the place of a real pointer. PrePaint follows each change so that
    // the colours are brought up to date before they are read, and the last step shows that the
    // icon returns to the normal colour.
    button.SetForcedHover(true);
    button.PrePaint();
    EXPECT_EQ(button.GetCurrentIcon().GetColour().getARGB(), 0xFFFF0000u);
    button.SetForcedHover(false);
    button.PrePaint();
    EXPECT_EQ(button.GetCurrentIcon().GetColour().getARGB(), 0xFF00FF00u);
}

namespace
{
using Kestavo::TestSupport::DispatchUntil;
} // namespace

TEST_F(ButtonCompositionsTest, AMouseGroupButtonKeepsItsHoverOverItsChild)
{
    // Without a display the test fails rather than being skipped, so the hover behaviour cannot go
    // unchecked unnoticed.
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_FAIL() << "needs a display: run the tests under Xvfb";
    }
    auto& button = Build<MouseGroupIButton>(
        R"(<ibutton title="B" x="50" y="50" w="100" h="40" type="mousegroup">
             <smartcomponent title="C" x="50" y="0" w="50" h="40" text="c"/>
           </ibutton>)");
    ASSERT_NE(button.GetListener(), nullptr);
    juce::Component window("Window");
    // The window opens away from the display's real pointer, which other tests share: over the
    // window, its events would move the mouse source this test drives.
    const int pointerX = juce::Desktop::getMousePosition().x;
    // A pointer at x 100 puts the window at 800 to 1100; one at x 600 puts it at 0 to 300. Either
    // way the pointer is outside it.
    window.setBounds(pointerX < 400 ? 800 : 0, 0, 300, 200);
    window.addAndMakeVisible(mRoot);
    window.addToDesktop(0);
    window.setVisible(true);
    // A peer exists only once the component is on the desktop, so addToDesktop has to come first.
    juce::ComponentPeer& peer = *window.getPeer();
    // Hands a mouse move with no buttons held straight to the window's peer, in window
    // coordinates, so the real pointer stays where it is.
    const auto moveTo = [&peer](float x, float y)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, {},
                              juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
    };
    // The button covers x 50 to 150 and y 50 to 90 of its parent, and the child its right half.
    // The moves go outside, onto the button's own half, onto the child and outside again.
    moveTo(10, 10);
    DispatchUntil([] { return false; }, 60);
    EXPECT_FALSE(button.IsHovered());
    moveTo(60, 60);
    ASSERT_TRUE(DispatchUntil([&] { return button.IsHovered(); }, 2000));
    moveTo(120, 60); // onto the child
    // The condition is never true, so messages are handled for the whole wait. A hover that was
    // wrongly dropped over the child would have time to show.
    DispatchUntil([] { return false; }, 60);
    EXPECT_TRUE(button.IsHovered()) << "the child belongs to the group";
    moveTo(250, 150);
    EXPECT_TRUE(DispatchUntil([&] { return !button.IsHovered(); }, 2000));
    // mRoot belongs to the fixture and outlives this local window, so it is taken out before the
    // window is destroyed.
    window.removeChildComponent(&mRoot);
}

namespace
{
// One button setup: the number of items, the item it starts from, and the item expected after each
// click in turn.
struct IncrementCase
{
    const char* mAttributes;
    int mItems;
    int mStart;
    std::vector<int> mAfterClicks;
};

// Skipping item 1 of 4 gives 0, 2, 3, 0, 2. With a step of -1 and item 0 skipped, item 1 of 5 goes
// past 0 and round to 4. A step of 6 over 4 items acts as 2, so item 0 goes to 2 and back to 0.
// Without wrapping, the last item stays.
const IncrementCase kIncrementCases[] = {
    {"", 4, 0, {1, 2, 3, 0}},
    {R"(wrap="false")", 4, 0, {1, 2, 3, 3}},
    {R"(increment="-1")", 4, 0, {3, 2, 1, 0}},
    {R"(skip-values="1")", 4, 0, {2, 3, 0, 2}},
    {R"(wrap="false")", 5, 4, {4}},
    {"", 5, 4, {0}},
    {R"(increment="-1" skip-values="0")", 5, 1, {4}},
    {R"(increment="6")", 4, 0, {2, 0}},
};
} // namespace

// Clicks through each case and checks the value after the press as well as after the release, so a
// step taken too early is caught.
TEST_F(ButtonCompositionsTest, AnIncrementButtonStepsItsParameterAtEachRelease)
{
    for (const IncrementCase& row : kIncrementCases)
    {
        SetWaveItems(row.mItems);
        const int last = row.mItems - 1;
        // Turns an item into its normalized value: item 1 of 4 is 1/3 and the last item is 1. A
        // single item gives 0, which avoids dividing by zero.
        const auto valueOf = [last](int item)
        { return last > 0 ? static_cast<float>(item) / static_cast<float>(last) : 0.0f; };
        Wave() = valueOf(row.mStart);
        auto& button = BuildButton<IncrementIButton>(
            std::string(R"(w="40" h="20" type="increment" param="Wave" )") + row.mAttributes);
        EXPECT_TRUE(button.IsMonostable());
        float before = Wave();
        for (const int expected : row.mAfterClicks)
        {
            button.mouseDown(MouseAt(button, 2, 2));
            EXPECT_FLOAT_EQ(Wave(), before) << row.mAttributes << ": the press keeps the value";
            button.mouseUp(MouseAt(button, 2, 2));
            EXPECT_FLOAT_EQ(Wave(), valueOf(expected)) << row.mAttributes << " " << row.mItems;
            before = Wave();
        }
    }
}

// "Wave" has 4 items, so a step of 6 is kept as 6 mod 4 = 2. Wrapping is on without its attribute.
TEST_F(ButtonCompositionsTest, IncrementStoresTheStepModuloTheItemCount)
{
    auto& button = BuildButton<IncrementIButton>(
        R"(w="40" h="20" type="increment" param="Wave" increment="6")");
    EXPECT_EQ(button.GetIncrement(), 2);
    EXPECT_TRUE(button.GetWrap());
}

TEST_F(ButtonCompositionsTest, AParameterLeftWithOneItemStepsToZero)
{
    // A one-item parameter cannot be built on (its two state values are equal), but a
    // parameter may lose items after the build.
    auto& button = BuildButton<IncrementIButton>(R"(w="40" h="20" type="increment" param="Wave")");
    SetWaveItems(1);
    // A value other than 0 tells the two answers apart: keeping it gives 0.5, stepping gives 0.
    // The flag is true for a press and false for a release.
    Wave() = 0.5f;
    EXPECT_FLOAT_EQ(button.GetNextValue(true), 0.5f) << "the press keeps the value";
    EXPECT_FLOAT_EQ(button.GetNextValue(false), 0.0f);
}

TEST_F(ButtonCompositionsTest, WithTrigOnMouseDownTheIncrementStepsAtThePress)
{
    auto& button = BuildButton<IncrementIButton>(
        R"(w="40" h="20" type="increment" param="Wave" trig-on-mouse-down="true")");
    button.mouseDown(MouseAt(button, 2, 2));
    // The press moves "Wave" from item 0 to item 1 of 4, which is 1/3. The release must not step
    // again, or the value would be 2/3.
    EXPECT_FLOAT_EQ(Wave(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(button.GetNextValue(false), 1.0f / 3.0f) << "a release keeps the value";
    button.mouseUp(MouseAt(button, 2, 2));
    EXPECT_FLOAT_EQ(Wave(), 1.0f / 3.0f);
}

// The toggle state has to stay off even at 1, the value that would light a plain two-state button,
// because the parameter here selects an item and not an on state.
TEST_F(ButtonCompositionsTest, AParameterChangeNeverMovesTheIncrementButton)
{
    auto& button = BuildButton<IncrementIButton>(R"(w="40" h="20" type="increment" param="Wave")");
    for (const float value : {1.0f, 0.0f, 1.0f / 3.0f})
    {
        Wave() = value;
        button.UpdateViewFromModel(kCompositionsWaveId);
        EXPECT_FALSE(button.GetToggleState()) << value;
    }
}

namespace
{
struct CompositionsErrorCase
{
    int mItems;
    const char* mAttributes;
    const char* mError;
};

// Valid skipped values run from 0 to the item count less one, so 3 is refused for 3 items, and
// skipping all of them is refused too. A position must be a single known letter: "q" and "x" are
// unknown, and "lr" is too long. For the icon, "1" is refused although "0" is accepted elsewhere
// as no automatic layout.
const CompositionsErrorCase kErrorCases[] = {
    {4, R"(type="increment")", "[WithParamIncrement] B doesn't control any parameter."},
    {4, R"(type="increment" param="Level")",
     "[WithParamIncrement] B doesn't control a discrete parameter."},
    {4, R"(type="increment" param="Wave" skip-values="5")",
     "[WithParamIncrement] B: invalid skipped value 5. Parameter only has 4 discrete values."},
    {4, R"(type="increment" param="Wave" skip-values="0,1,2,3")",
     "[WithParamIncrement] B: all its values are skipped, wtf bro ?"},
    {3, R"(type="increment" param="Wave" skip-values="0,1,2")",
     "[WithParamIncrement] B: all its values are skipped, wtf bro ?"},
    {3, R"(type="increment" param="Wave" skip-values="3")",
     "[WithParamIncrement] B: invalid skipped value 3. Parameter only has 3 discrete values."},
    {4, R"(type="icon" icon-auto-position="1")",
     "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or "
     "'r'."},
    {4, R"(type="icon" icon-auto-position="q")", "Unknown Corner flag 'q' for drawable B: \"q\"."},
    {4, R"(type="toggle-switch" switch-pos="x")", "Unknown Corner flag 'x' for drawable B: \"x\"."},
    {4, R"(type="toggle-switch" switch-active-pos="lr")",
     "Bad corner flag for drawable B: \"lr\"."},
    {4, R"(type="switch")", "IButton: Button unknown type='switch'"},
};
} // namespace

// Compares the whole message, so changing the wording of one of these errors means changing its
// row here.
TEST_F(ButtonCompositionsTest, BadCompositionsAreRefusedWithTheirFeaturesTexts)
{
    for (const CompositionsErrorCase& row : kErrorCases)
    {
        SetWaveItems(row.mItems);
        EXPECT_EQ(BuildError(std::string(R"(<ibutton title="B" x="0" y="0" w="40" h="20" )") +
                             row.mAttributes + "/>"),
                  row.mError)
            << row.mAttributes;
        // A refused button must leave nothing behind under its name, as the next row builds "B"
        // again.
        EXPECT_EQ(mBuilder.Find("B"), nullptr) << row.mAttributes;
    }
}

// A composition's table has to hold the plain button's attributes, its own type and its own
// feature, but nothing of another feature: the icon button knows no "switch-pos".
TEST_F(ButtonCompositionsTest, EachCompositionsTableIsTheButtonsWithItsTypeAndItsFeature)
{
    auto& button = BuildButton<IconIButton>(R"(w="40" h="20" type="icon")");
    const JuceKestavoLib::AttributeList& table = button.GetAttributeList();
    EXPECT_EQ(table.GetName(), "ibutton");
    const JuceKestavoLib::AttributeEntry* type = table.Find("type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->mGetter(button).ToStringView(), "icon");
    for (const char* name :
         {"monostable", "trig-on-mouse-down", "active-bg-image", "hover-active-bg-image",
          "disable-active-bg-image", "active-bg-color", "icon-text-color", "icon-hover-active-text",
          "icon-auto-position", "icon-auto-position-padding", "icon-linked-text-colors"})
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    EXPECT_EQ(table.Find("switch-pos"), nullptr);
    // The getter is handed the icon button and still answers "toggle-switch", so the type comes
    // from the class's table and not from the object passed in.
    EXPECT_EQ(
        ToggleSwitchIButton::GetClassAttributeList().Find("type")->mGetter(button).ToStringView(),
        "toggle-switch");
    const JuceKestavoLib::AttributeList& increment = IncrementIButton::GetClassAttributeList();
    EXPECT_EQ(increment.Find("increment")->mDefault.ToInt(), 1);
    EXPECT_TRUE(increment.Find("wrap")->mDefault.ToBool());
    // A plain button has no type in its table; the attribute comes in with the compositions.
    EXPECT_EQ(IButton::GetClassAttributeList().Find("type"), nullptr);
    EXPECT_EQ(
        MouseGroupIButton::GetClassAttributeList().Find("type")->mGetter(button).ToStringView(),
        "mousegroup");
}

TEST_F(ButtonCompositionsTest, ARecordedBuildCountsTheButtonAndItsType)
{
    // Recording has to be on before the build. One icon button then leaves two entries, the
    // general one and the one with its type.
    mBuilder.GetShared().SetRecordingUsedComponents(true);
    BuildButton<IconIButton>(R"(w="40" h="20" type="icon")");
    const std::set<std::string>& used = mBuilder.GetShared().GetUsedComponents();
    EXPECT_EQ(used.count("IButton"), 1u);
    EXPECT_EQ(used.count("IButton_icon"), 1u);
}

TEST_F(ButtonCompositionsTest, ABoundPlainButtonTakesTheParameterOptionsAndTheTooltipManager)
{
    TestSupport::TestParamTooltipManager manager;
    mBuilder.GetShared().SetParamTooltipManager(&manager);
    auto& button = BuildButton<IButton>(
        R"(w="40" h="20" param="Level" param-tooltip-name="Solo" param-tooltip-desc="false")");
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records;
    button.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    // The title comes from param-tooltip-name and not from the bound parameter, "Level".
    EXPECT_EQ(records[0].mTitle, "Solo");
    // The cast picks the IViewControlled part of the button, since that is the pointer type the
    // manager hands back for the component.
    EXPECT_EQ(manager.FindView(&button),
              static_cast<JuceKestavoLib::DeclarativeUI::IViewControlled*>(&button));
    EXPECT_FALSE(button.IsTooltipWithDescription());
    // The manager is local and is destroyed before the fixture's builder, so the pointer is
    // cleared before it would dangle.
    mBuilder.GetShared().SetParamTooltipManager(nullptr);
}

// The slot deletes the button while SetToggleState is still running. After that call the reference
// is dead, so the checks use the local flag and the root's children instead.
TEST_F(ButtonCompositionsTest, ADeletedButtonIsNotTouchedByItsOwnEmission)
{
    auto& button = BuildButton<ToggleSwitchIButton>(
        R"(w="60" h="20" type="toggle-switch" param="Solo" switch-w="20" switch-h="20")");
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(button.GetSignal("ToggledOn", entry));
    bool fired = false;
    IButton* raw = &button;
    // The cast must name the exact signal type stored in the entry, otherwise boost::any_cast
    // throws.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
        ->connect(
            [&fired, raw, this]
            {
                fired = true;
                mRoot.DeleteSmartChild(raw);
            });
    button.SetToggleState(true);
    EXPECT_TRUE(fired);
    EXPECT_EQ(mRoot.FindChildByName("B", true), nullptr);
}

TEST_F(ButtonCompositionsTest, TheTablesSettersMoveTheKnobAndSwitchTheLink)
{
    auto& toggle = BuildButton<ToggleSwitchIButton>(
        R"(w="60" h="20" type="toggle-switch" switch-w="20" switch-h="20")");
    const JuceKestavoLib::AttributeList& table = toggle.GetAttributeList();
    // The button is off, so the inactive position is the one in use. The knob moves to 60 - 20 =
    // 40 as soon as the setter returns, with no paint in between.
    table.At("switch-pos").mSetter(toggle, JuceKestavoLib::AttributeValue(int32_t{8}));
    EXPECT_EQ(toggle.GetInactivePosition(), 8);
    EXPECT_EQ(toggle.GetCurrentSwitch().GetRelativeBounds().getPosition(),
              juce::Point<float>(40.0f, 0.0f));
    EXPECT_EQ(table.At("switch-pos").mGetter(toggle).ToInt(), 8);

    auto& icon = BuildButton<IconIButton>(R"(w="60" h="20" type="icon")");
    const JuceKestavoLib::AttributeList& iconTable = icon.GetAttributeList();
    // Attributes left out of the XML can still be changed through the table afterwards, and the
    // button's own accessors show the new values.
    iconTable.At("icon-linked-text-colors").mSetter(icon, JuceKestavoLib::AttributeValue(false));
    EXPECT_FALSE(icon.GetLinkedTextColours());
    iconTable.At("monostable").mSetter(icon, JuceKestavoLib::AttributeValue(true));
    EXPECT_TRUE(icon.IsMonostable());
}
