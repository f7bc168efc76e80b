// The sound-design highlights built from inline GUI XML through the real builder on the test
// parameter model: a soft knob of type "highlight" and a bordered panel in containers, with plain
// and button labels, the overlay painted to an image, the tips menu with the shared message popup,
// and mouse events on the containers and their descendants under the suite's display.

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "LogicBuildFixture.h"
#include "PointerGesture.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/logic/HighlightContainer.h"
#include "widgets/logic/HighlightMenu.h"
#include "widgets/logic/HighlightOverlay.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/features/WithHighlightedRegion.h"
#include "widgets/sliders/features/WithHighlightedRegionTestAccess.h"

#include <array>
#include <boost/any.hpp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Strings = std::vector<std::string>;

// Each test turns a string of GUI XML into real widgets on one parameter model, drives them and
// reads the result from getters, painted pixels, recorded signals or the model itself. A write
// made with Set or SetRegion first stores the value and then calls the model's change hook, which
// hands the parameter id to the highlight containers found by title and to the knob. The model
// outlives every build, while widgets and builder are replaced, so parameter values carry over
// from one build to the next. Switches have to be written before a hover is set, because a
// notified switch clears it. The menu tests reuse the same fixture with their own layout.
constexpr int32_t kOn = 1;
constexpr int32_t kEdit = 2;
constexpr int32_t kHover = 3;
constexpr int32_t kRegion = 4;
constexpr int32_t kCutoff = 5;
constexpr int32_t kPanelRegion = 6;
constexpr uint32_t kYellow = 0xFFFFFF00u;
// The same colour as bg-color in kOverlay; its alpha 0xC0 is what the overlay test looks for in
// covered pixels, so the two have to change together.
constexpr uint32_t kOverlayColour = 0xC0102030u;

// The overlay spans the whole 300 by 200 root, so its own coordinates are also root coordinates.
// Its title is fixed: the MisnamedOverlay row shows that another one is refused. BuildEditor
// supplies the component named in leds.
const char* const kOverlay =
    R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="300" h="200" )"
    R"(bg-color="#C0102030" leds="Led"/>)";

// The two buttons give the confirmation one slot for Ok and one for Cancel, which the menu tests
// reach as slots 0 and 1.
const char* const kPopup = R"(
    <message-popup title="MessagePopup" x="20" y="20" w="260" h="160" bg-color="#FF202428">
      <label title="MessagePopup Title" x="10" y="10" w="240" h="20" text-color="#FFFFFFFF"/>
      <label title="MessagePopup Message" x="10" y="40" w="240" h="60" text-color="#FFFFFFFF"/>
      <ibutton title="MessagePopup Buttons 1" x="20" y="120" w="100" h="24"/>
      <ibutton title="MessagePopup Buttons 2" x="140" y="120" w="100" h="24"/>
    </message-popup>)";

// The title and the parameter name go into the XML unescaped, so neither may hold a quote, an
// ampersand or an angle bracket.
std::string HighlightEntry(const std::string& title, const std::string& param)
{
    return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
}

// On, Edit and Hover are the same for every container built with this, so one switch write reaches
// them all; the region alone can be chosen per container.
std::string Entries(const std::string& region = "Region")
{
    return HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-edit", "Edit") +
           HighlightEntry("highlight-hover", "Hover") +
           HighlightEntry("highlighted-region", region);
}

// Packs a region as the parameter stores it: eight bytes, the lower float and then the upper, in
// the machine's own byte order. Bytes(-1, -1) is the value the fixture starts with and means that
// no region is set.
std::vector<uint8_t> Bytes(float lower, float upper)
{
    const std::array<float, 2> pair{lower, upper};
    std::vector<uint8_t> bytes(sizeof(pair));
    std::memcpy(bytes.data(), pair.data(), bytes.size());
    return bytes;
}

/** The logic builder with the sliders, buttons, frame widgets and the message popup. */
class HighlightUiBuilder : public LogicUiBuilder
{
public:
    // The creators are registered during construction, so they are in the catalogue before anyone
    // can call Build, which needs one for every element it meets.
    HighlightUiBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : LogicUiBuilder(root, model)
    {
        RegisterSliderWidgets(GetCreatorCatalogue());
        RegisterBasicWidgets(GetCreatorCatalogue());
        RegisterFrameWidgets(GetCreatorCatalogue());
        RegisterDialogWidgets(GetCreatorCatalogue());
    }
};

// Holds the parameters that the layouts refer to by name and stands in for the host's
// notifications. A test calls Build or BuildEditor first, since the accessors look widgets up in
// the current builder.
class HighlightTest : public LogicBuildFixture
{
protected:
    HighlightTest()
    {
        mModel.AddParameter(kOn, "On");
        mModel.AddParameter(kEdit, "Edit");
        mModel.AddParameter(kHover, "Hover");
        // Both regions have to be data parameters of exactly eight bytes, or a container refuses
        // them, as the RegionOfAnotherKind row shows with "Level". They start at -1, -1, so
        // nothing is highlighted after a first build.
        for (const auto& [id, name] : {std::pair{kRegion, "Region"}, {kPanelRegion, "Panel"}})
        {
            TestSupport::TestParameter& region = mModel.AddParameter(id, name);
            region.mIsData = true;
            region.mDataLength = 8;
            region.mData = Bytes(-1.0f, -1.0f);
        }
        // The knob's value matters later: the region that the knob picks for itself starts at 0.4.
        mModel.AddParameter(kCutoff, "Cutoff").mValue = 0.4f;
        // A plain numeric parameter, there to be offered as a region of the wrong kind.
        mModel.AddParameter(7, "Level").mValue = 0.2f;
        // The plug-in's parameter manager tells every view of a parameter about a write.
        mModel.mOnChange = [this](int32_t id)
        {
            // One list serves all layouts: a title that is not in the current build casts to null
            // and is skipped. A container with a new title has to be added here, or Set and
            // SetRegion will not reach it. The builder is null until the first Build, hence the
            // check.
            for (const char* name : {"Cutoff bg", "Panel bg", "Framed bg", "Toggled bg",
                                     "Opened bg", "Hidden bg", "Empty bg"})
            {
                if (auto* container = dynamic_cast<HighlightContainer*>(
                        mBuilder != nullptr ? mBuilder->Find(name) : nullptr))
                {
                    container->UpdateViewFromModel(id);
                }
            }
            // The knob is notified in its own right, because it draws the region itself and is a
            // view of the parameters besides its container.
            if (auto* knob = dynamic_cast<DeclarativeUI::IViewControlled*>(
                    mBuilder != nullptr ? mBuilder->Find("Cutoff") : nullptr))
            {
                knob->UpdateViewFromModel(id);
            }
        };
        // The pixel positions in the painting tests assume this size, which is also the size of
        // the overlay.
        mRoot.setSize(300, 200);
    }

    // The root may still have a window from ShowOnScreen. It is closed here, while the root and
    // its children are still whole; for a root that was never shown the call does nothing.
    ~HighlightTest() override { mRoot.removeFromDesktop(); }

    void Build(const std::string& elements)
    {
        // The old builder goes first, so a change notified while the old widgets are being deleted
        // finds a null builder and is dropped. The new builder is made only once the root is
        // empty.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<HighlightUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
        // Whatever the widgets asked of the model while they were built is forgotten, so a test
        // that inspects mCalls sees only its own actions.
        mModel.mCalls.clear();
    }

    // Returns the text of the exception thrown by the build, or an empty string when the build
    // succeeds, so a row that expects an error cannot pass by accident.
    std::string BuildError(const std::string& elements)
    {
        try
        {
            Build(elements);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            // Cuts a bracketed suffix, but only when it ends the text: "bad value (x)" becomes
            // "bad value ", while "size 8 (lower & upper bound) for H bg" ends in a letter and
            // stays whole. An empty text has no bracket, so back() is not reached for it.
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    /** The overlay, a knob container "Cutoff bg" with its label, and a bordered panel "Panel"
        in a container "Panel bg" with a button label. */
    void BuildEditor(const std::string& knobAttributes = "",
                     const std::string& panelAttributes = R"(highlight-method="border")",
                     const std::string& extra = "")
    {
        // The knob's container names "Panel" as its region while the knob inside names "Region",
        // so a test can tell which of the two ends up bound. Attribute strings are pasted inside
        // the opening tags and extra goes in as further children of the root. In root coordinates
        // the panel's control covers x 170 to 270 and y 20 to 80, since its container starts at
        // 160, 10 and it sits 10 in from there; the pixel tests rely on this.
        Build(std::string(kOverlay) +
              R"(<highlightcontainer title="Cutoff bg" x="10" y="10" w="120" h="120" )" +
              knobAttributes + ">" + Entries("Panel") +
              R"(<softknob title="Cutoff" param="Cutoff" x="10" y="10" w="100" h="100" )"
              R"(type="highlight" fg-color="#FF0000FF" bg-color="#FF808080">)" +
              HighlightEntry("highlighted-region", "Region") +
              R"(</softknob></highlightcontainer>)"
              R"(<label title="Cutoff Text" x="10" y="135" w="120" h="20" text="Cutoff" )"
              R"(text-color="#FFA0A0A0"/>)"
              R"(<highlightcontainer title="Panel bg" x="160" y="10" w="120" h="80" )" +
              panelAttributes + ">" + Entries("Panel") +
              R"(<component title="Panel" x="10" y="10" w="100" h="60" bg-color="#FF304050"/>)"
              R"(</highlightcontainer>)"
              R"(<button title="Panel Text" x="160" y="95" w="120" h="20" text="Panel" )"
              R"(text-color="#FFA0A0A0"/>)"
              R"(<component title="Led" x="160" y="150" w="20" h="20" bg-color="#FF00FF00"/>)" +
              extra);
    }

    HighlightContainer& Knob() { return Find<HighlightContainer>("Cutoff bg"); }

    HighlightContainer& Panel() { return Find<HighlightContainer>("Panel bg"); }

    HighlightOverlay& Overlay() { return Find<HighlightOverlay>(HighlightOverlay::kName); }

    /** Writes a numeric parameter as the host does: every view hears of it. */
    void Set(int32_t id, float value)
    {
        // The hook passes on nothing but the id, so the value has to be in the model before the
        // views are told to read it.
        mModel.Parameter(id).mValue = value;
        mModel.mOnChange(id);
    }

    // The same order as in Set, with the pair packed to bytes. Passing -1, -1 clears the region.
    void SetRegion(int32_t id, float lower, float upper)
    {
        mModel.Parameter(id).mData = Bytes(lower, upper);
        mModel.mOnChange(id);
    }

    std::array<float, 2> Region(int32_t id)
    {
        // The pair starts at -2, which is neither a cleared region nor a bound in use. If the
        // stored data is shorter than eight bytes, the part that was not copied keeps -2 and the
        // comparison fails visibly.
        std::array<float, 2> pair{-2.0f, -2.0f};
        const std::vector<uint8_t>& bytes = mModel.Parameter(id).mData;
        std::memcpy(pair.data(), bytes.data(), std::min(bytes.size(), sizeof(pair)));
        return pair;
    }

    /** A press and a release on the component, at its centre. */
    void Click(SmartComponent& component)
    {
        // The handlers are called directly, so this needs no window and no real pointer. It enters
        // the component first and never leaves it, so whatever reacts to mouseEnter has run before
        // the press.
        const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseEnter(EventOn(component, centre, centre));
        component.mouseDown(EventOn(component, centre, centre));
        component.mouseUp(EventOn(component, centre, centre));
    }

    /** Deletes a built component as a rebuilt panel does: through its parent's entry. */
    static void Delete(SmartComponent* component)
    {
        // A component without a parent, or with one that is not a SmartComponent, has no entry to
        // be removed from and is deleted directly. The caller's pointer is dead afterwards in both
        // cases.
        if (auto* parent = dynamic_cast<SmartComponent*>(component->getParentComponent()))
        {
            parent->DeleteSmartChild(component);
        }
        else
        {
            delete component;
        }
    }

    void ShowOnScreen()
    {
        // JUCE counts a component as showing only when it is inside a visible window, so tests
        // that depend on that, such as the one for the overlay's holes, call this first.
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }

    /** Records the int signal's values. */
    void Listen(SmartComponent& component, const std::string& signal, std::vector<int>& seen)
    {
        // The connected slot keeps a reference to the caller's vector, so the vector has to live
        // for as long as the signal can still be sent. The cast needs the exact signal type and
        // throws for a signal that carries anything but one int.
        RegistryEntry entry;
        ASSERT_TRUE(component.GetSignal(signal, entry)) << signal;
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
            ->connect([&seen](int value) { seen.push_back(value); });
    }

    static void Call(SmartComponent& component, const std::string& slot)
    {
        // Slots are held as std::function objects, and the cast throws if the slot takes
        // arguments. A failed ASSERT here leaves only this helper, not the test that called it.
        RegistryEntry entry;
        ASSERT_TRUE(component.GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    static void SavePicture(const juce::Image& image, const std::string& file)
    {
        // Without the environment variable this does nothing, so no test depends on its output.
        // The old file is deleted first because JUCE's FileOutputStream continues at the end of an
        // existing file.
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File out(juce::String(folder) + "/" + file);
            out.deleteFile();
            juce::FileOutputStream stream(out);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
    }
};

TEST_F(HighlightTest, ANameWithBgWrapsTheControlAndFindsItsTextLabel)
{
    BuildEditor(R"(highlight-method="" label-highlight-method="")");
    HighlightContainer& knob = Knob();
    // The names come from the container's title: "Cutoff bg" without " bg" gives the control, and
    // that name with " Text" gives the label, which sits outside the container as its sibling.
    EXPECT_EQ(knob.GetCompName(), "Cutoff");
    EXPECT_EQ(knob.GetLabelName(), "Cutoff Text");
    EXPECT_EQ(knob.GetComp(), mBuilder->Find("Cutoff"));
    EXPECT_EQ(knob.GetLabel(), mBuilder->Find("Cutoff Text"));
    EXPECT_EQ(knob.GetHighlightMethod(), HighlightContainer::Method::Knob);
    EXPECT_EQ(knob.GetLabelHighlightMethod(), HighlightContainer::LabelMethod::TextColour);
    EXPECT_EQ(knob.GetParamIdFromIdx(HighlightContainer::kRegion), kRegion)
        << "the knob method rebinds the region to the knob's own";
    EXPECT_EQ(Panel().GetParamIdFromIdx(HighlightContainer::kRegion), kPanelRegion);
    // The overlay knows both containers, though the XML declares it ahead of them; it needs them
    // to work out its holes.
    EXPECT_EQ(Overlay().GetContainers().size(), 2u);
    ASSERT_NE(knob.GetEditButton(), nullptr);
    EXPECT_EQ(knob.GetEditButton()->getName(), "Cutoff bg Edit");
    EXPECT_EQ(knob.GetEditButton()->GetText(), HighlightContainer::kEditGlyph);
    // These bounds are relative to the container. With the container at 10, 10 they become x 16 to
    // 40 and y 16 to 50 in the root, the area in which the editor test counts the glyph's pixels.
    EXPECT_EQ(knob.GetEditButton()->getBounds(), juce::Rectangle<int>(6, 6, 24, 34));
    EXPECT_EQ(knob.getChildren().getLast(), knob.GetEditButton()) << "on top of the children";
    // While off, the glyph has the highlight colour at half alpha, 0x80 instead of 0xFF.
    EXPECT_EQ(knob.GetEditButton()->GetTextColourInactive(), juce::Colour(0x80FFFF00u));
    EXPECT_EQ(knob.GetEditButton()->GetTextColourActive(), juce::Colour(kYellow));
}

// One setting of the three switches with the expected IsActive. The label becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct ActiveCase
{
    const char* mLabel;
    bool mHoverOnly;
    float mOn;
    float mEdit;
    float mHover;
    bool mActive;
};

// A switch counts as on only above 0.5. Without hover-only, On or Hover is enough; in HalfIsOff
// both are at 0.5 and a full Edit does not help. With hover-only, On needs Edit as well, whereas
// Hover still works by itself.
const ActiveCase kActiveCases[] = {
    {"AllOff", false, 0.0f, 0.0f, 0.0f, false},
    {"On", false, 1.0f, 0.0f, 0.0f, true},
    {"HalfIsOff", false, 0.5f, 1.0f, 0.5f, false},
    {"HoverPreview", false, 0.0f, 0.0f, 1.0f, true},
    {"HoverOnlyWithoutEdit", true, 1.0f, 0.0f, 0.0f, false},
    {"HoverOnlyEditing", true, 1.0f, 1.0f, 0.0f, true},
    {"HoverOnlyPreview", true, 1.0f, 0.0f, 1.0f, true},
};

class HighlightActiveTest : public HighlightTest, public ::testing::WithParamInterface<ActiveCase>
{
};

TEST_P(HighlightActiveTest, ActiveAndShownFollowTheThreeSwitchesAndTheRegion)
{
    const ActiveCase& row = GetParam();
    BuildEditor("", std::string(R"(highlight-method="border" hover-only=")") +
                        (row.mHoverOnly ? "1" : "0") + R"(")");
    // The region stays unset through the switch writes, so IsShown has to be false even in active
    // rows. Setting it afterwards shows that shown means active and having a region.
    Set(kOn, row.mOn);
    Set(kEdit, row.mEdit);
    Set(kHover, row.mHover);
    HighlightContainer& panel = Panel();
    EXPECT_EQ(panel.IsActive(), row.mActive);
    EXPECT_FALSE(panel.IsShown()) << "no region yet";
    SetRegion(kPanelRegion, 0.2f, 0.6f);
    EXPECT_TRUE(panel.IsRegionSet());
    EXPECT_EQ(panel.IsShown(), row.mActive);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightActiveTest, ::testing::ValuesIn(kActiveCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

// A region needs eight bytes and bounds that make sense. Both at -1, both at 0, a NaN lower bound,
// three bytes and no bytes all read as none, but -1 to 0.5 counts as set although its lower bound
// is negative.
TEST_F(HighlightTest, RegionBytesThatHoldNoRegionReadAsNone)
{
    BuildEditor();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const struct
    {
        std::vector<uint8_t> mBytes;
        bool mSet;
    } cases[] = {{Bytes(-1.0f, -1.0f), false},
                 {Bytes(nan, -1.0f), false},
                 {Bytes(0.0f, 0.0f), false},
                 {{1, 2, 3}, false},
                 {{}, false},
                 {Bytes(-1.0f, 0.5f), true},
                 {Bytes(0.0f, 1.0f), true}};

    for (const auto& row : cases)
    {
        // The bytes are written without calling the hook, so IsRegionSet passes only if it reads
        // the model each time it is asked.
        mModel.Parameter(kPanelRegion).mData = row.mBytes;
        EXPECT_EQ(Panel().IsRegionSet(), row.mSet) << row.mBytes.size();
    }
}

TEST_F(HighlightTest, TheBorderMethodStoresTheWholeRangeAndPaintsTheBorderWhileShown)
{
    BuildEditor();
    HighlightContainer& panel = Panel();
    SmartComponent& control = *panel.GetComp();
    // The panel's component has no border in the XML. The container gives it one of thickness 2,
    // with a transparent colour until there is something to show.
    EXPECT_TRUE(control.GetNormalLook().GetBorder()) << "the border was switched on";
    EXPECT_EQ(control.GetNormalLook().GetBorderPart().GetThickness(), 2.0f);
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    Button& edit = *panel.GetEditButton();
    // With no region yet, the Edit button is visible only under a hover, so the hover has to be
    // set before the click, and after the switches, which clear it.
    panel.SetHovered(true);
    ASSERT_TRUE(edit.isVisible());

    Click(edit);
    EXPECT_TRUE(edit.GetToggleState());
    // A panel has no values to select a part of, so switching it on stores the full range from 0
    // to 1, and switching it off stores -1, -1.
    EXPECT_EQ(Region(kPanelRegion), (std::array<float, 2>{0.0f, 1.0f}));
    EXPECT_EQ(control.GetNormalLook().GetBorderPart().GetColour(), juce::Colour(kYellow));

    Click(edit);
    EXPECT_FALSE(edit.GetToggleState());
    EXPECT_EQ(Region(kPanelRegion), (std::array<float, 2>{-1.0f, -1.0f}));
    EXPECT_EQ(control.GetNormalLook().GetBorderPart().GetColour(), juce::Colour(0x00FFFFFFu))
        << "its own colour again";

    SetRegion(kPanelRegion, 0.0f, 1.0f);
    EXPECT_TRUE(edit.GetToggleState()) << "the button follows the region";
    // The slot clears the region without a click, and the button has to follow it back to off.
    Call(panel, "RemoveHighlight");
    EXPECT_EQ(Region(kPanelRegion), (std::array<float, 2>{-1.0f, -1.0f}));
    EXPECT_FALSE(edit.GetToggleState());
}

// A control that brings its own border keeps its thickness of 3 and lends only its colour to the
// highlight.
TEST_F(HighlightTest, ABorderedControlKeepsItsOwnBorderColourWhileNothingIsShown)
{
    BuildEditor("", R"(highlight-method="border")",
                R"(<highlightcontainer title="Framed bg" x="0" y="150" w="60" h="40" )"
                R"(highlight-method="border" highlight-color="#FFFF00FF">)" +
                    Entries("Panel") +
                    R"(<component title="Framed" x="5" y="5" w="50" h="30" border="1" )"
                    R"(border-color="#FF123456" border-thickness="3"/></highlightcontainer>)");
    SmartComponent& framed = *Find<HighlightContainer>("Framed bg").GetComp();
    EXPECT_EQ(framed.GetNormalLook().GetBorderPart().GetThickness(), 3.0f);
    EXPECT_EQ(framed.GetNormalLook().GetBorderPart().GetColour(), juce::Colour(0xFF123456u));
    Set(kOn, 1.0f);
    // "Framed bg" was built on the Panel region, so this one write highlights both it and the
    // panel. It turns to its own highlight-color, not to the default yellow.
    SetRegion(kPanelRegion, 0.1f, 0.2f);
    EXPECT_EQ(framed.GetNormalLook().GetBorderPart().GetColour(), juce::Colour(0xFFFF00FFu));
    Set(kOn, 0.0f);
    EXPECT_EQ(framed.GetNormalLook().GetBorderPart().GetColour(), juce::Colour(0xFF123456u));
}

TEST_F(HighlightTest, TheKnobMethodLetsTheKnobChooseAndClearItsRegion)
{
    BuildEditor();
    HighlightContainer& knob = Knob();
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    knob.SetHovered(true);
    Button& edit = *knob.GetEditButton();
    ASSERT_TRUE(edit.isVisible());
    // The click goes from the button through the container to the knob, which chooses the bounds:
    // from its value 0.4 to 0.65. They are stored in Region, the knob's own parameter, and not in
    // Panel, which the container's entry names.
    Click(edit);
    const std::array<float, 2> region = Region(kRegion);
    EXPECT_NEAR(region[0], 0.4f, 1e-5f) << "at the knob's value";
    EXPECT_NEAR(region[1], 0.65f, 1e-5f);
    // The cast to a reference throws if the control has no highlighted region, so the test fails
    // here instead of reading through a null pointer.
    auto& slider = dynamic_cast<WithHighlightedRegion&>(*knob.GetComp());
    EXPECT_TRUE(WithHighlightedRegionTestAccess::GetRegion(slider).IsSet()) << "the knob draws it";
    EXPECT_TRUE(knob.IsShown());
    EXPECT_TRUE(edit.GetToggleState());

    // The second click finds the region set and clears it, and without a region the container is
    // no longer shown although On and Edit are still 1.
    Click(edit);
    EXPECT_EQ(Region(kRegion), (std::array<float, 2>{-1.0f, -1.0f}));
    EXPECT_FALSE(knob.IsShown());
}

// The two switches, whether the region is set and whether the container is hovered, with the
// visibility of the Edit button they should lead to.
struct EditButtonCase
{
    const char* mLabel;
    float mOn;
    float mEdit;
    bool mRegion;
    bool mHovered;
    bool mVisible;
};

// The button needs Edit on, an active container, and then either a hover or a region. In the last
// row the region alone keeps it visible, so an existing highlight can be found and removed without
// hunting for it.
const EditButtonCase kEditButtonCases[] = {
    {"OutsideEditModeEvenHovered", 1.0f, 0.0f, true, true, false},
    {"InactiveEvenHovered", 0.0f, 1.0f, false, true, false},
    {"InactiveWithRegion", 0.0f, 1.0f, true, true, false},
    {"EditingHovered", 1.0f, 1.0f, false, true, true},
    {"EditingNotHovered", 1.0f, 1.0f, false, false, false},
    {"EditingWithRegionNotHovered", 1.0f, 1.0f, true, false, true},
};

class HighlightEditButtonTest : public HighlightTest,
                                public ::testing::WithParamInterface<EditButtonCase>
{
};

TEST_P(HighlightEditButtonTest, TheEditButtonShowsOnlyInEditModeWhileActive)
{
    const EditButtonCase& row = GetParam();
    BuildEditor();
    Set(kOn, row.mOn);
    Set(kEdit, row.mEdit);
    if (row.mRegion)
    {
        SetRegion(kPanelRegion, 0.0f, 1.0f);
    }
    // The hover is set last: each Set above goes through the hook, and a notified switch would
    // have cleared it.
    HighlightContainer& panel = Panel();
    panel.SetHovered(row.mHovered);
    EXPECT_EQ(panel.GetEditButton()->isVisible(), row.mVisible);
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightEditButtonTest, ::testing::ValuesIn(kEditButtonCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(HighlightTest, PointerEventsOnTheContainerAndItsDescendantsTrackTheHover)
{
    BuildEditor();
    ShowOnScreen();
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    HighlightContainer& panel = Panel();
    SmartComponent& control = *panel.GetComp();
    Button& edit = *panel.GetEditButton();

    // The panel is 120 by 80, so 60, 40 is its centre, and it also lies inside the control, which
    // starts 10 in from each edge.
    panel.mouseEnter(EventOn(panel, {60.0f, 40.0f}, {60.0f, 40.0f}));
    EXPECT_TRUE(panel.GetHovered());
    EXPECT_TRUE(edit.isVisible());
    // Into the control: the container's own exit, at a point inside it, keeps the hover.
    panel.mouseExit(EventOn(panel, {60.0f, 40.0f}, {60.0f, 40.0f}));
    EXPECT_TRUE(panel.GetHovered());
    control.mouseEnter(EventOn(control, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_TRUE(panel.GetHovered());
    // Out of the control and past the container's edge.
    control.mouseExit(EventOn(control, {150.0f, 5.0f}, {150.0f, 5.0f}));
    // The exit point 150, 5 is in the control's coordinates. The control sits at 10, 10, so in the
    // container it is 160, 15, beyond the width of 120, and the hover ends.
    EXPECT_FALSE(panel.GetHovered());
    EXPECT_FALSE(edit.isVisible());

    // Entered through a descendant; a change of a switch clears the hover until the next move.
    control.mouseEnter(EventOn(control, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_TRUE(panel.GetHovered());
    // Each switch is written with the value it already has, so it is the notification that clears
    // the hover and not a change of value.
    for (const int32_t id : {kOn, kEdit, kHover})
    {
        panel.SetHovered(true);
        Set(id, mModel.Parameter(id).mValue);
        EXPECT_FALSE(panel.GetHovered()) << id;
    }
    EXPECT_FALSE(edit.isVisible());
    // An exit of a container that was not hovered keeps a hover only well inside it.
    panel.mouseExit(EventOn(panel, {0.0f, 40.0f}, {0.0f, 40.0f}));
    EXPECT_FALSE(panel.GetHovered());
    // Position 0 lies on the edge and gave no hover; at 30, 40 the pointer is clearly inside, so
    // the exit is taken as a move onto a descendant.
    panel.mouseExit(EventOn(panel, {30.0f, 40.0f}, {30.0f, 40.0f}));
    EXPECT_TRUE(panel.GetHovered());
}

TEST_F(HighlightTest, HasHighlightIsSentOnChangesOnly)
{
    BuildEditor();
    std::vector<int> seen;
    // The listener is connected after the build, so anything sent during construction is not in
    // the list.
    Listen(Panel(), "HasHighlight", seen);
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    SetRegion(kPanelRegion, 0.2f, 0.4f);
    SetRegion(kPanelRegion, 0.3f, 0.5f);
    Set(kOn, 1.0f);
    Set(kEdit, 0.0f);
    Set(kHover, 1.0f);
    Set(kHover, 0.0f);
    // Eight writes lead to four signals with alternating values, so at least four of the writes
    // send nothing; moving an existing region and writing On again with the same value are meant
    // to be among the silent ones.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
}

struct LabelCase
{
    const char* mLabel;
    const char* mMethod;
    const char* mLabelTag;
};

TEST_F(HighlightTest, LabelsTakeTheHighlightColourToggleOrOpenWhileShown)
{
    BuildEditor(R"(label-highlight-method="text-colour")",
                R"(highlight-method="border" label-highlight-method="text-colour")",
                R"(<highlightcontainer title="Toggled bg" x="0" y="150" w="60" h="40" )"
                R"(highlight-method="none" label-highlight-method="toggle">)" +
                    Entries("Panel") +
                    R"(<component title="Toggled" x="0" y="0" w="10" h="10"/></highlightcontainer>)"
                    R"(<button title="Toggled Text" x="70" y="150" w="40" h="20"/>)"
                    R"(<highlightcontainer title="Opened bg" x="120" y="150" w="30" h="40" )"
                    R"(highlight-method="none" label-highlight-method="open-close">)" +
                    Entries("Panel") +
                    R"(<component title="Opened" x="0" y="0" w="10" h="10"/></highlightcontainer>)"
                    R"(<label title="Opened Text" x="200" y="180" w="40" h="20" text="tip"/>)");
    // The two extra containers use highlight-method "none", so their controls keep their looks
    // while their labels still react. The casts to a reference throw if a label is not a button,
    // which the toggle method needs.
    auto& panelLabel = dynamic_cast<Button&>(*Panel().GetLabel());
    SmartComponent& knobLabel = *Knob().GetLabel();
    auto& toggled = dynamic_cast<Button&>(*mBuilder->Find("Toggled Text"));
    SmartComponent& opened = *mBuilder->Find("Opened Text");
    const juce::Colour own(0xFFA0A0A0u);
    EXPECT_EQ(panelLabel.GetNormalLook().GetTextPart().GetColour(), own);
    // An open-close label is hidden from the start when nothing is shown, without waiting for a
    // first notification.
    EXPECT_FALSE(opened.isVisible()) << "nothing shown: closed";

    Set(kOn, 1.0f);
    // "Panel bg", "Toggled bg" and "Opened bg" share this region, so one write changes all three
    // labels, each in its own way.
    SetRegion(kPanelRegion, 0.1f, 0.9f);
    EXPECT_EQ(panelLabel.GetNormalLook().GetTextPart().GetColour(), juce::Colour(kYellow));
    EXPECT_TRUE(toggled.GetToggleState());
    EXPECT_TRUE(opened.isVisible());
    // The knob's container is bound to the knob's own region, so its label needs this separate
    // write.
    SetRegion(kRegion, 0.1f, 0.9f);
    EXPECT_EQ(knobLabel.GetNormalLook().GetTextPart().GetColour(), juce::Colour(kYellow));

    // The regions stay set; turning On off is enough to give every label its former colour or
    // state back.
    Set(kOn, 0.0f);
    EXPECT_EQ(panelLabel.GetNormalLook().GetTextPart().GetColour(), own);
    EXPECT_EQ(knobLabel.GetNormalLook().GetTextPart().GetColour(), own);
    EXPECT_FALSE(toggled.GetToggleState());
    EXPECT_FALSE(opened.isVisible());
}

TEST_F(HighlightTest, ThePreviewDimsTheBackgroundWithSquareCorners)
{
    BuildEditor();
    HighlightContainer& panel = Panel();
    const auto expectLook = [&panel](uint32_t colour, int32_t corners)
    {
        EXPECT_EQ(panel.GetNormalLook().GetBackground().GetColour(), juce::Colour(colour));
        EXPECT_EQ(panel.GetNormalLook().GetRoundedCorners(), corners);
    };
    expectLook(0x00000000u, 15);
    // At 0.3 the hover switch is below the 0.5 that kActiveCases still counts as off. The dimmed
    // background appears all the same once a region is set, so it does not wait for IsActive.
    Set(kHover, 0.3f);
    expectLook(0x00000000u, 15); // no region
    SetRegion(kPanelRegion, 0.5f, 0.6f);
    expectLook(0x90000000u, 0);
    // Both the background colour and the corner value have to return to what they were before the
    // preview, not just the colour.
    Set(kHover, 0.0f);
    expectLook(0x00000000u, 15);
}

TEST_F(HighlightTest, TheOverlayCoversAllButShowingContainersWithARegionAndShowingLeds)
{
    BuildEditor(
        "", R"(highlight-method="border")",
        R"(<highlightcontainer title="Hidden bg" x="10" y="150" w="40" h="40" )"
        R"(highlight-method="none">)" +
            Entries("Panel") +
            R"(<component title="Hidden" x="0" y="0" w="10" h="10"/></highlightcontainer>)");
    // Holes are left for showing containers and LEDs only, so without a window the overlay would
    // cover everything.
    ShowOnScreen();
    HighlightOverlay& overlay = Overlay();
    EXPECT_EQ(overlay.GetLedCount(), 1u);
    EXPECT_EQ(overlay.GetFillColour(), juce::Colour(kOverlayColour));
    // "Hidden bg" uses the Panel region too, so this write opens two holes. The knob's container
    // has its own region and stays covered.
    SetRegion(kPanelRegion, 0.2f, 0.3f);
    ASSERT_FALSE(Panel().IsActive()) << "a hole even while the tips are not active";
    overlay.ShowComponent();
    EXPECT_TRUE(overlay.isAlwaysOnTop());

    // The overlay alone, as its texture gets it: alpha where it covers, none in its holes.
    const auto paint = [&overlay]
    { return overlay.createComponentSnapshot(overlay.getLocalBounds(), true); };
    const juce::Image image = paint();
    SavePicture(image, "highlight-overlay.png");
    // A covered pixel has exactly the overlay's alpha, and a hole has alpha 0, so a
    // half-transparent pixel would fail either check.
    const auto covered = [](juce::Colour c) { return c.getAlpha() == 0xC0; };
    EXPECT_TRUE(covered(image.getPixelAt(5, 5)));
    EXPECT_TRUE(covered(image.getPixelAt(60, 60))) << "the knob has no region";
    EXPECT_EQ(image.getPixelAt(200, 50).getAlpha(), 0) << "the panel's hole";
    // The panel's container starts at x 160, so 160 is the first column of the hole and 159 the
    // last covered one.
    EXPECT_EQ(image.getPixelAt(160, 10).getAlpha(), 0);
    EXPECT_TRUE(covered(image.getPixelAt(159, 10)));
    EXPECT_EQ(image.getPixelAt(170, 160).getAlpha(), 0) << "the LED's hole";
    EXPECT_EQ(image.getPixelAt(30, 170).getAlpha(), 0) << "the other container's hole";
    Find<HighlightContainer>("Hidden bg").setVisible(false);
    // A new snapshot is taken after each change, because the holes are worked out from the
    // components as they stand when the overlay paints.
    EXPECT_TRUE(covered(paint().getPixelAt(30, 170))) << "a hidden container leaves none";

    Panel().setVisible(false);
    EXPECT_TRUE(covered(paint().getPixelAt(200, 50)));
    Panel().setVisible(true);
    // The container is still visible and still has its region, but at x 2000 it lies outside the
    // 300 wide root, so its former place is covered again.
    Panel().setTopLeftPosition(2000, 10);
    EXPECT_TRUE(covered(paint().getPixelAt(200, 50))) << "off screen: no hole";
    overlay.HideComponent();
    EXPECT_FALSE(overlay.isAlwaysOnTop());
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(HighlightTest, TheEditorWithTipsShownPaintsHighlightsThroughTheOverlay)
{
    BuildEditor(R"(highlight-color="#FFFFFF00")", R"(highlight-method="border")");
    ShowOnScreen();
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    SetRegion(kRegion, 0.3f, 0.6f);
    // The hover comes after the switches, which would clear it; the region written below is not a
    // switch and leaves it alone.
    Knob().SetHovered(true);
    SetRegion(kPanelRegion, 0.0f, 1.0f);
    Overlay().ShowComponent();
    const juce::Image image = Paint(mRoot);
    SavePicture(image, "highlight-editor.png");
    {
        // The hovered knob four times larger, to judge the pencil.
        juce::Image zoomed(juce::Image::ARGB, 4 * Knob().getWidth(), 4 * Knob().getHeight(), true);
        juce::Graphics g(zoomed);
        g.fillAll(juce::Colours::black);
        g.addTransform(juce::AffineTransform::scale(4.0f));
        // Only the knob's container is painted here. The overlay is its sibling and so does not
        // appear in this picture.
        Knob().paintEntireComponent(g, false);
        SavePicture(zoomed, "highlight-knob-zoomed.png");
    }
    // The pencil over the hovered knob, in the highlight colour (its region is set: toggled on).
    int yellow = 0;
    // The loops cover the Edit button's 24 by 34 pixels in root coordinates. The limits allow for
    // smoothed edges, and more than 20 yellow pixels are asked for instead of an exact number,
    // since the glyph's shape is not fixed here.
    for (int y = 16; y < 50; ++y)
    {
        for (int x = 16; x < 40; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            yellow += c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 20) << "the Edit button's glyph";
    // The panel's border in the highlight colour, uncovered.
    const juce::Colour border = image.getPixelAt(171, 40);
    // The control's left edge is at x 170 and its border is 2 thick, so column 171 belongs to the
    // border. It keeps its full colour because the overlay leaves a hole over the container.
    EXPECT_GT(border.getRed(), 200);
    EXPECT_LT(border.getBlue(), 80);
}

// A layout that has to be refused and a part of the message it has to be refused with.
struct HighlightFailureCase
{
    const char* mLabel;
    std::string mElements;
    std::string mError;
};

// The rows that use kOverlay contain no component titled "Led", which would itself be refused, yet
// they expect the container's message. The container's check therefore has to fail before the
// overlay looks for its LEDs, and a change in that order would show up here.
const HighlightFailureCase kHighlightFailures[] = {
    {"NoControl",
     std::string(kOverlay) + R"(<highlightcontainer title="X bg" x="0" y="0" w="10" h="10">)" +
         Entries() + "</highlightcontainer>",
     "HighlightContainer: can't find component 'X'"},
    {"NotHighlightable",
     std::string(kOverlay) + R"(<highlightcontainer title="X bg" x="0" y="0" w="10" h="10">)" +
         Entries() + R"(<component title="X" x="0" y="0" w="10" h="10"/></highlightcontainer>)",
     "HighlightContainer: comp 'X' is not highlightable."},
    {"UnknownMethod",
     std::string(kOverlay) +
         R"(<highlightcontainer title="H" x="0" y="0" w="10" h="10" highlight-method="glow">)" +
         Entries() + "</highlightcontainer>",
     "H: highlight-method unknown: glow"},
    {"UnknownLabelMethod",
     std::string(kOverlay) +
         R"(<highlightcontainer title="H" x="0" y="0" w="10" h="10" label-highlight-method="blink">)" +
         Entries() + "</highlightcontainer>",
     "H: highlight-method unknown: blink"},
    {"NoOverlay",
     R"(<highlightcontainer title="H" x="0" y="0" w="10" h="10">)" + Entries() +
         "</highlightcontainer>",
     "highlightcontainer: can't find component \"Highlight Overlay\""},
    {"OverlayOfAnotherType",
     R"(<component title="Highlight Overlay" x="0" y="0" w="10" h="10"/><highlightcontainer title="H" x="0" y="0" w="10" h="10">)" +
         Entries() + "</highlightcontainer>",
     "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
    {"RegionOfAnotherKind",
     std::string(kOverlay) +
         R"(<highlightcontainer title="H bg" x="0" y="0" w="10" h="10" highlight-method="none">)" +
         Entries("Level") + R"(<component title="H" x="0" y="0" w="10" h="10"/>)" +
         "</highlightcontainer>",
     "HighlightContainer: highlighted-region parameter must be a data of size 8 (lower & upper "
     "bound) for H bg"},
    {"MisnamedOverlay", R"(<highlight_overlay title="Tips" x="0" y="0" w="10" h="10"/>)",
     "highlight_overlay: must be named Highlight Overlay"},
    {"UnknownLed",
     R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="10" h="10" leds="Nowhere"/>)",
     "[highlight_overlay] Mandatory component Nowhere not found."},
    {"NoParameters",
     std::string(kOverlay) +
         R"(<highlightcontainer title="H" x="0" y="0" w="10" h="10"><component title="H" x="0" y="0" w="10" h="10"/>)"
         R"(</highlightcontainer>)",
     "HighlightContainer: H needs multiple_params"},
    {"MenuWithoutButton",
     R"(<highlightmenu title="M" x="0" y="0" w="10" h="10">)" +
         HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-edit", "Edit") +
         HighlightEntry("highlight-hover", "Hover") + "</highlightmenu>",
     "Attribute (button) required not defined"},
    {"MenuWithAnUnboundEntry",
     R"(<highlightmenu title="M" x="0" y="0" w="10" h="10" button="B">)" +
         HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-hover", "Hover") +
         "</highlightmenu>",
     "M: Missing required parameter ."},
    {"MenuWithAnotherPopup",
     R"(<component title="MessagePopup" x="0" y="0" w="10" h="10"/><highlightmenu title="M" x="0" y="0" w="10" h="10" button="B">)" +
         HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-edit", "Edit") +
         HighlightEntry("highlight-hover", "Hover") + "</highlightmenu>",
     "Mandatory component MessagePopup has wrong type."},
};

class HighlightFailureTest : public HighlightTest,
                             public ::testing::WithParamInterface<HighlightFailureCase>
{
};

TEST_P(HighlightFailureTest, TheBuildIsRefusedWithTheWidgetsText)
{
    // Only a part of the message has to match, so text that is put in front of the widget's own
    // message does not matter.
    EXPECT_THAT(BuildError(GetParam().mElements), ::testing::HasSubstr(GetParam().mError));
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightFailureTest, ::testing::ValuesIn(kHighlightFailures),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(HighlightTest, HugeEditBoundsAndEmptyContainersLayTheButtonOutWithinRange)
{
    // 2147483647 is the largest int32_t, so the button's position plus its size would overflow if
    // the attributes were used as they are.
    const std::string huge = R"(enable-x="2147483647" enable-y="2147483647" )"
                             R"(enable-w="2147483647" enable-h="2147483647" )";
    BuildEditor(huge, std::string(R"(highlight-method="border" )") + huge,
                R"(<highlightcontainer title="Empty bg" x="0" y="0" w="10" h="10" )" + huge +
                    R"(highlight-method="none">)" + Entries("Panel") +
                    R"(<component title="Empty" x="0" y="0" w="10" h="10"/></highlightcontainer>)");
    const juce::Rectangle<int> bounds = Panel().GetEditButton()->getBounds();
    EXPECT_GT(bounds.getWidth(), 0);
    // The sum is made in 64 bits so that the check itself cannot overflow: for a position and a
    // width both at the maximum it would give 4294967294 and fail properly.
    EXPECT_LE(static_cast<int64_t>(bounds.getX()) + bounds.getWidth(),
              std::numeric_limits<int32_t>::max());
    EXPECT_LE(static_cast<int64_t>(bounds.getY()) + bounds.getHeight(),
              std::numeric_limits<int32_t>::max());
    // This makes the panel's button visible, so the Paint at the end has to draw it with the huge
    // attributes in force.
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    Panel().SetHovered(true);
    HighlightContainer& empty = Find<HighlightContainer>("Empty bg");
    const juce::Rectangle<int> before = empty.GetEditButton()->getBounds();
    // A size of zero leaves no room for a button. Neither the resize nor the explicit layout nor
    // the hover may move it, so the bounds taken just before have to remain.
    empty.setSize(0, 0);
    empty.LayoutEditButton();
    empty.SetHovered(true);
    EXPECT_EQ(empty.GetEditButton()->getBounds(), before) << "an empty container lays nothing out";
    // Reaching this line with an image of the root's width shows that painting copes with both
    // extremes.
    EXPECT_EQ(Paint(mRoot).getWidth(), 300);
}

TEST_F(HighlightTest, PanelsDeletedInAnyOrderLeaveNothingDangling)
{
    // The first order removes labels and the LED before the containers that use them, the second
    // starts with the overlay, and the third takes the controls out of containers that live on.
    // Each name has to exist when its turn comes, so a control is listed ahead of its container.
    const std::vector<Strings> orders = {
        {"Cutoff Text", "Panel Text", "Led", "Cutoff bg", "Panel bg", "Highlight Overlay"},
        {"Highlight Overlay", "Led", "Cutoff bg", "Cutoff Text", "Panel bg", "Panel Text"},
        {"Cutoff", "Panel", "Highlight Overlay", "Panel Text", "Cutoff bg", "Panel bg"},
    };
    for (const Strings& order : orders)
    {
        BuildEditor();
        ShowOnScreen();
        // The parameters outlive a build, so from the second round on the widgets are already
        // built with the switches at 1.
        Set(kOn, 1.0f);
        SetRegion(kPanelRegion, 0.1f, 0.5f);
        Panel().SetHovered(true);
        for (const std::string& name : order)
        {
            SmartComponent* victim = mBuilder->Find(name);
            ASSERT_NE(victim, nullptr) << name;
            Delete(victim);
            // Painting makes the overlay go through its containers and LEDs again, so a pointer
            // kept to a deleted one would be used here. The overlay is looked up each time because
            // it is itself one of the victims.
            if (auto* overlay =
                    dynamic_cast<HighlightOverlay*>(mBuilder->Find(HighlightOverlay::kName)))
            {
                Paint(*overlay);
            }
            for (const int32_t id : {kOn, kEdit, kHover})
            {
                mModel.Parameter(id).mValue = 1.0f;
                for (const char* container : {"Cutoff bg", "Panel bg"})
                {
                    // The surviving containers are made to update their control, label and button
                    // after each deletion, any of which may be gone by now. They are found by name
                    // again in every pass, so no pointer is carried past a deletion.
                    if (auto* alive = dynamic_cast<HighlightContainer*>(mBuilder->Find(container)))
                    {
                        alive->UpdateViewFromModel(id);
                        alive->SetHovered(false);
                    }
                }
            }
        }
        // The window is closed so that the next round can build and show the root afresh.
        mRoot.removeFromDesktop();
    }
}

TEST_F(HighlightTest, TheRealPointerShowsTheEditButtonOverTheContainerAndHidesItOutside)
{
    BuildEditor();
    ShowOnScreen();
    TestSupport::PointerGesture gesture(mRoot);
    // The new window needs some time in the message loop before pointer events can arrive in it.
    TestSupport::PointerGesture::Pump(100);
    ASSERT_TRUE(gesture.IsReady());
    Set(kOn, 1.0f);
    Set(kEdit, 1.0f);
    HighlightContainer& panel = Panel();
    // The first stop, 150, 150, is outside the panel and the LED, so the next move is a true entry
    // into the panel. The switches are set before it, as a later change would clear the hover.
    ASSERT_TRUE(gesture.MoveTo(TestSupport::PointerGesture::OnScreen(mRoot, 150, 150)));
    ASSERT_TRUE(gesture.MoveTo(TestSupport::PointerGesture::OnScreen(panel, 60, 40)));
    EXPECT_TRUE(TestSupport::PointerGesture::WaitFor([&panel] { return panel.GetHovered(); }));
    EXPECT_TRUE(panel.GetEditButton()->isVisible());
    // Over the panel's control, a descendant: still hovered.
    ASSERT_TRUE(gesture.MoveTo(TestSupport::PointerGesture::OnScreen(panel, 50, 30)));
    EXPECT_TRUE(panel.GetHovered());
    // Straight onto the LED.
    ASSERT_TRUE(
        gesture.MoveTo(TestSupport::PointerGesture::OnScreen(*mBuilder->Find("Led"), 10, 10), 500));
    // The exit comes in through the message loop, so the test waits for the state instead of
    // reading it at once. The Edit button, checked after the wait, goes with the hover because the
    // panel has no region.
    EXPECT_TRUE(TestSupport::PointerGesture::WaitFor([&panel] { return !panel.GetHovered(); }));
    EXPECT_FALSE(panel.GetEditButton()->isVisible());
}

/** Counts the pointer moves the desktop hands to its global listeners. */
class MoveProbe : public juce::MouseListener
{
public:
    void mouseMove(const juce::MouseEvent&) override { ++mMoves; }

    int mMoves = 0;
};

TEST_F(HighlightTest, AContainerDeletedWhileHoveredStopsListeningToTheDesktop)
{
    BuildEditor();
    ShowOnScreen();
    HighlightContainer* panel = &Panel();
    // The hover is what makes this case matter: the container is then following the pointer
    // through the desktop and has to stop by itself when it is deleted.
    panel->mouseEnter(EventOn(*panel, {60.0f, 40.0f}, {60.0f, 40.0f}));
    ASSERT_TRUE(panel->GetHovered());
    // The probe lives on the stack, so it has to be taken off the desktop again before the test
    // returns.
    MoveProbe probe;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener(&probe);
    // From here on panel points to freed memory and may not be used.
    Delete(panel);
    // The desktop's next poll hands the move to every global listener still registered.
    const juce::Point<float> origin = mRoot.getScreenPosition().toFloat();
    // Up to five moves, to x 20, 40 and so on to 100 at y 30, each followed by 150 ms of message
    // loop; the loop stops as soon as the probe has heard one.
    for (int step = 1; step <= 5 && probe.mMoves == 0; ++step)
    {
        desktop.setMousePosition((origin + juce::Point<float>(20.0f * step, 30.0f)).toInt());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    }
    desktop.removeGlobalMouseListener(&probe);
    // Without this the test could pass with no move delivered at all, and a listener left behind
    // would never have been called.
    EXPECT_GT(probe.mMoves, 0) << "the desktop passed moves on after the deletion";
}

// The tips menu over On, Edit and Hover; "Hover Button" previews, "Other" does not.
class HighlightMenuTest : public HighlightTest
{
protected:
    void BuildMenu(bool withPopup = true, const std::string& extra = "")
    {
        // The menu names "Hover Button", which appears later in the XML, so it has to be able to
        // find a button that is built after it.
        Build((withPopup ? std::string(kPopup) : std::string()) +
              R"(<highlightmenu title="Tips" x="10" y="10" w="60" h="20" text="Tips" )"
              R"(button="Hover Button">)" +
              HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-edit", "Edit") +
              HighlightEntry("highlight-hover", "Hover") + "</highlightmenu>" +
              R"(<button title="Hover Button" x="100" y="10" w="60" h="20" bg-color="#FF404040"/>)"
              R"(<button title="Other" x="200" y="10" w="60" h="20" bg-color="#FF404040"/>)" +
              extra);
        // Counts the RemoveAll signal for this build only; the lambda writes to the fixture, which
        // outlives the test body.
        mRemoved = 0;
        RegistryEntry entry;
        ASSERT_TRUE(Menu().GetSignal("RemoveAll", entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect([this] { ++mRemoved; });
    }

    HighlightMenu& Menu() { return Find<HighlightMenu>("Tips"); }

    // Null when the menu was built without the popup, so tests that follow this pointer have to
    // build with it.
    MessagePopup* Popup() { return dynamic_cast<MessagePopup*>(mBuilder->Find("MessagePopup")); }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    /** Presses the popup's button slot. */
    void Press(size_t slot)
    {
        // Hands the button straight to the popup as if it had been clicked, so no mouse events or
        // window are needed.
        IButton* button = Popup()->GetButtonSlot(slot).mButton;
        ASSERT_NE(button, nullptr);
        Popup()->HandleButtonClick(button);
    }

    int mRemoved = 0;
};

// The two switches before a menu choice and after it. The choice is the menu's item id, and 0
// stands for a menu closed without one.
struct ChoiceCase
{
    const char* mLabel;
    float mOn;
    float mEdit;
    int32_t mChoice;
    float mOnAfter;
    float mEditAfter;
};

const ChoiceCase kChoices[] = {
    {"ShowWhileHidden", 0.0f, 0.0f, 1, 1.0f, 0.0f},
    {"HideWhileShown", 1.0f, 0.0f, 1, 0.0f, 0.0f},
    {"HideWhileEditing", 1.0f, 1.0f, 1, 0.0f, 1.0f},
    {"ShowWhileEditing", 0.0f, 1.0f, 1, 1.0f, 1.0f},
    {"EditWhileHiddenShowsToo", 0.0f, 0.0f, 2, 1.0f, 1.0f},
    {"StopEditingKeepsShowing", 1.0f, 1.0f, 2, 1.0f, 0.0f},
    {"DismissedDoesNothing", 0.3f, 0.7f, 0, 0.3f, 0.7f},
};

class HighlightMenuChoiceTest : public HighlightMenuTest,
                                public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(HighlightMenuChoiceTest, TheChoiceWritesTheSwitchesWithoutNotification)
{
    const ChoiceCase& row = GetParam();
    BuildMenu();
    // The switches are written without the hook, so the menu has to read them from the model when
    // the choice is made.
    mModel.Parameter(kOn).mValue = row.mOn;
    mModel.Parameter(kEdit).mValue = row.mEdit;
    Menu().HandleChoice(row.mChoice);
    EXPECT_FLOAT_EQ(Value(kOn), row.mOnAfter);
    EXPECT_FLOAT_EQ(Value(kEdit), row.mEditAfter);
    for (const std::string& call : mModel.mCalls)
    {
        EXPECT_EQ(call.find("notify"), std::string::npos) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightMenuChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(HighlightMenuTest, TheMenuListsTheTipsItemsTickedFromTheParameters)
{
    BuildMenu();
    mModel.Parameter(kOn).mValue = 0.0f;
    mModel.Parameter(kEdit).mValue = 1.0f;
    juce::PopupMenu menu;
    Menu().FillMenu(menu);
    Strings items;
    // The iterator stands before the first item, so next() has to be called ahead of getItem().
    // Headers and separators have the id 0, which cannot be mistaken for a choice.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        items.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                        (item.isTicked ? " ticked" : "") + (item.isSeparator ? "---" : "") +
                        (item.isSectionHeader ? " header" : ""));
    }
    EXPECT_EQ(items, (Strings{"0 Sound Design Tips header", "1 Show Tips",
                              "2 (Advanced) Edit Tips ticked", "0 ---", "3 Remove All"}));
}

TEST_F(HighlightMenuTest, RemoveAllAsksFirstAndOnlyOkRemoves)
{
    BuildMenu();
    Menu().HandleChoice(HighlightMenu::kRemoveAll);
    // The choice itself only opens the question; the signal is not sent until the popup's first
    // button is pressed.
    ASSERT_TRUE(Popup()->isVisible());
    EXPECT_EQ(Popup()->GetTitle()->GetText(), "Delete");
    EXPECT_EQ(Popup()->GetMessage()->GetText(), HighlightMenu::kConfirmation);
    EXPECT_EQ(Popup()->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(Popup()->GetButtonSlot(1).mButton->GetText(), "Cancel");
    EXPECT_TRUE(Popup()->GetButtonSlot(1).mButton->isVisible());
    Press(1);
    EXPECT_EQ(mRemoved, 0);
    EXPECT_FALSE(Popup()->isVisible());

    // Asking again after a Cancel shows that the popup can be used repeatedly and that the earlier
    // refusal leaves nothing behind.
    Menu().HandleChoice(HighlightMenu::kRemoveAll);
    Press(0);
    EXPECT_EQ(mRemoved, 1);
    EXPECT_FALSE(Popup()->isVisible());
}

TEST_F(HighlightMenuTest, WithoutAMessagePopupRemoveAllDoesNothing)
{
    // The popup is optional for the build, but with nobody to confirm, the choice may neither send
    // the signal nor touch the model.
    BuildMenu(false);
    EXPECT_EQ(Menu().GetMessagePopup(), nullptr);
    Menu().HandleChoice(HighlightMenu::kRemoveAll);
    EXPECT_EQ(mRemoved, 0);
    EXPECT_TRUE(mModel.mCalls.empty());
}

TEST_F(HighlightMenuTest, TheHoverButtonPreviewsAndOtherComponentsAreIgnored)
{
    BuildMenu();
    std::vector<int> discrete;
    Listen(Menu(), "DiscreteParameterValueChanged", discrete);
    auto& hover = dynamic_cast<Button&>(*mBuilder->Find("Hover Button"));
    auto& other = dynamic_cast<Button&>(*mBuilder->Find("Other"));
    const juce::Point<float> at(5.0f, 5.0f);
    // Entering writes 1 to Hover and leaving writes 0, and each write is also announced through
    // the menu's own signal, with the value as an int.
    hover.mouseEnter(EventOn(hover, at, at));
    EXPECT_FLOAT_EQ(Value(kHover), 1.0f);
    hover.mouseExit(EventOn(hover, at, at));
    EXPECT_FLOAT_EQ(Value(kHover), 0.0f);
    EXPECT_EQ(discrete, (std::vector<int>{1, 0}));

    mModel.Parameter(kOn).mValue = 1.0f;
    Click(hover);
    EXPECT_FLOAT_EQ(Value(kHover), 1.0f) << "a click copies highlight-on";
    mModel.Parameter(kOn).mValue = 0.0f;
    // This press is sent without mouseEnter, which would have written 1 by itself. The 0 can
    // therefore only have been copied from highlight-on.
    hover.mouseDown(EventOn(hover, at, at));
    hover.mouseUp(EventOn(hover, at, at));
    EXPECT_FLOAT_EQ(Value(kHover), 0.0f);

    // The log is emptied here, so it has to stay empty through the other button's events and also
    // through the deletion below.
    mModel.mCalls.clear();
    other.mouseEnter(EventOn(other, at, at));
    Click(other);
    other.mouseExit(EventOn(other, at, at));
    EXPECT_TRUE(mModel.mCalls.empty()) << "not the hover button";

    Delete(&hover);
    EXPECT_EQ(Menu().GetHoverButton(), nullptr);
    // The menu's hover button is null by now, so a bare comparison would take this null component
    // for it and write a preview value.
    Menu().onSmartComponentMouseEnter(nullptr, EventOn(other, at, at));
    EXPECT_TRUE(mModel.mCalls.empty());
}

TEST_F(HighlightMenuTest, AMenuWithoutItsHoverButtonBuildsWithoutPreview)
{
    // The button attribute is required, as MenuWithoutButton shows, but a name that no component
    // has is accepted and merely leaves the menu without a preview.
    Build(std::string(kPopup) +
          R"(<highlightmenu title="Tips" x="0" y="0" w="60" h="20" button="Gone">)" +
          HighlightEntry("highlight-on", "On") + HighlightEntry("highlight-edit", "Edit") +
          HighlightEntry("highlight-hover", "Hover") + "</highlightmenu>");
    EXPECT_EQ(Menu().GetHoverButton(), nullptr);
    EXPECT_NE(Menu().GetMessagePopup(), nullptr);
}

TEST_F(HighlightMenuTest, APressOpensTheRealMenuAndADismissalChangesNothing)
{
    BuildMenu();
    ShowOnScreen();
    // A menu closes at once while the process has no focus.
    mRoot.setWantsKeyboardFocus(true);
    // Tries for at most 50 times 40 ms, about two seconds, and runs the message loop in between so
    // that the window system can answer.
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot.toFront(true);
        mRoot.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    bool shown = false;
    // The press below returns only after the menu has closed, so the callback that closes it has
    // to be scheduled beforehand. It runs inside the menu's own message loop, while shown is still
    // in scope.
    juce::Timer::callAfterDelay(
        300,
        [&shown]
        {
            juce::Desktop& desktop = juce::Desktop::getInstance();
            // Goes through the desktop's windows from the last to the first and takes the first
            // one with a width that is not a SmartComponent, which rules out the root.
            for (int i = desktop.getNumComponents(); --i >= 0;)
            {
                juce::Component* window = desktop.getComponent(i);
                if (window != nullptr && window->getWidth() > 0 &&
                    dynamic_cast<SmartComponent*>(window) == nullptr)
                {
                    SavePicture(window->createComponentSnapshot(window->getLocalBounds()),
                                "highlight-menu.png");
                    break;
                }
            }
            // The call returns true only if a menu was open, so shown also proves that the press
            // did open one.
            shown = juce::PopupMenu::dismissAllActiveMenus();
        });
    mModel.Parameter(kOn).mValue = 1.0f;
    const juce::Point<float> at(10.0f, 10.0f);
    Menu().mouseDown(EventOn(Menu(), at, at));
    EXPECT_TRUE(shown) << "the menu was on the screen";
    // The dismissed menu reports no choice, so On keeps the 1 written before the press.
    EXPECT_FLOAT_EQ(Value(kOn), 1.0f);
    EXPECT_EQ(mRemoved, 0);
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
