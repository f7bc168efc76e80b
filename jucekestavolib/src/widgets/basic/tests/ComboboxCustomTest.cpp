#include "ComboboxTestSupport.h"
#include "LogCapture.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ComboboxTest;
using Kestavo::JuceKestavoLib::ATopLevelComponent;
using Kestavo::JuceKestavoLib::IButton;
using Kestavo::TestSupport::LogCapture;

namespace
{
/** A list window "W" with a close button and one button per item of the five-item parameter
    (item buttons named by number, or by item text with `byText`). */
std::string Window(const char* name = "W", bool byText = false)
{
    static const char* const kTexts[] = {"Saw", "Square", "Triangle", "Sine", "Random"};
    const std::string window(name);
    std::string xml = "<toplevel title=\"" + window +
                      R"(" x="200" y="100" w="200" h="150" bg-color="#FF303030">)" +
                      "<ibutton title=\"" + window +
                      R"(_Close" x="170" y="0" w="30" h="20" bg-color="#FF800000"/>)";
    for (int i = 0; i < 5; ++i)
    {
        const std::string suffix =
            byText ? std::string("_") + kTexts[i] : "_Item" + std::to_string(i + 1);
        xml += "<ibutton title=\"" + window + suffix + "\" x=\"10\" y=\"" +
               std::to_string(22 + 24 * i) +
               R"(" w="120" h="20" bg-color="#FF505050" text-color="#FFFFFFFF"/>)";
    }
    return xml + "</toplevel>";
}

class ComboboxCustomTest : public ComboboxFixture
{
protected:
    /** The window "W" and a combo box "C" on "LfoWave" opening it below itself. */
    ComboboxCustom& BuildCustom(const std::string& attributes)
    {
        return BuildXml<ComboboxCustom>(
            Window() + R"(<combobox-custom title="C" x="10" y="10" w="160" h="24" param="LfoWave"
                custom-comp="W" rf-alignment="BORI" )" +
            attributes + "/>");
    }

    ATopLevelComponent& TheWindow(const char* name = "W")
    {
        return *dynamic_cast<ATopLevelComponent*>(mBuilder.Find(name));
    }

    IButton& Button(const std::string& name)
    {
        return *dynamic_cast<IButton*>(mBuilder.Find(name));
    }

    /** The toggle states of the five item buttons. */
    std::vector<bool> Toggles()
    {
        std::vector<bool> states;
        for (int i = 1; i <= 5; ++i)
        {
            states.push_back(Button("W_Item" + std::to_string(i)).GetToggleState());
        }
        return states;
    }

    void SetItem(int item) { mParameters.Parameter(kLfoWave).mValue = ItemValue(item, 5); }

    static void DoubleClick(juce::Component& component)
    {
        component.mouseDoubleClick(
            MouseAt(component, 2.0f, 2.0f, juce::ModifierKeys::leftButtonModifier, 2));
    }
};
} // namespace

TEST_F(ComboboxCustomTest, TheWindowMustExistAndPlaceItself)
{
    EXPECT_EQ(BuildError(Window() + R"(<combobox-custom title="C" x="0" y="0" w="100" h="20"
        param="LfoWave"/>)"),
              "Attribute (custom-comp) required not defined");
    EXPECT_EQ(BuildError(R"(<combobox-custom title="C" x="0" y="0" w="100" h="20"
        param="LfoWave" custom-comp="Nope"/>)"),
              "The custom component Nope has not been found.");
    EXPECT_EQ(BuildError(R"(<smartcomponent title="P" x="300" y="0" w="100" h="100"/>
        <combobox-custom title="C" x="0" y="0" w="100" h="20" param="LfoWave"
        custom-comp="P"/>)"),
              "The window associated to ComboboxCustom C needs to be a "
              "ReferencePositionHandler.");
    EXPECT_EQ(mBuilder.Find("C"), nullptr);
}

TEST_F(ComboboxCustomTest, APressShowsTheWindowBelowWithTheCurrentItemOn)
{
    SetItem(2);
    ComboboxCustom& combobox = BuildCustom(R"(bg-color="#FF202020" text-color="#FFEEEEEE"
        display-drop-down="1" drop-down-color="#FFE0A040" set-item-text="1")");
    ATopLevelComponent& window = TheWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(combobox.GetItemButtons().size(), 5u);
    EXPECT_NE(combobox.GetCloseButton(), nullptr);

    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(combobox.IsOpen());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, false, true, false, false}));
    // Below the combo box, left edges together.
    EXPECT_EQ(window.getPosition(), juce::Point<int>(10, 34));

    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/combobox-custom.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(Snapshot(mRoot), out);
    }
}

TEST_F(ComboboxCustomTest, AnExcludedCurrentValueLeavesEveryButtonOffAndHidesItsButton)
{
    SetItem(2);
    ComboboxCustom& combobox = BuildCustom(R"(exclude-elements="Triangle"
        disable-elements="Sine")");
    CallSlot<void()>(combobox, "OpenCustomCompVoid");
    EXPECT_EQ(Toggles(), (std::vector<bool>(5, false)));
    EXPECT_FALSE(Button("W_Item3").isVisible());
    EXPECT_TRUE(Button("W_Item1").isVisible());
    EXPECT_FALSE(Button("W_Item4").isEnabled());
    EXPECT_TRUE(Button("W_Item5").isEnabled());
}

TEST_F(ComboboxCustomTest, AnItemClickWritesClosesAndTellsTheItem)
{
    ComboboxCustom& combobox = BuildCustom("");
    std::vector<int> clicks;
    Listen<void(int)>(combobox, "ClickOnItem", [&clicks](int item) { clicks.push_back(item); });
    CallSlot<void(const std::string&)>(combobox, "OpenCustomComp", std::string("ignored"));
    ASSERT_TRUE(TheWindow().isVisible());
    TakeCalls();
    LeftClick(Button("W_Item4"));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetValue 1 0.750000 notify"}));
    EXPECT_FALSE(TheWindow().isVisible());
    EXPECT_FALSE(combobox.IsOpen());
    EXPECT_EQ(clicks, std::vector<int>{3});
    EXPECT_EQ(combobox.GetText(), "Sine");
}

TEST_F(ComboboxCustomTest, BackgroundClicksCloseUnlessCloseOnClickIsOff)
{
    ComboboxCustom& closing = BuildCustom("");
    CallSlot<void()>(closing, "OpenCustomCompVoid");
    LeftClick(TheWindow());
    EXPECT_FALSE(TheWindow().isVisible());
    EXPECT_FALSE(closing.IsOpen());

    ComboboxCustom& keeping =
        BuildXml<ComboboxCustom>(Window("V") + R"(<combobox-custom title="K" x="10" y="10"
            w="160" h="24" param="LfoWave" custom-comp="V" rf-alignment="BORI"
            close-on-click="1 - 1"/>)",
                                 "K");
    EXPECT_FALSE(keeping.GetCloseOnClick());
    CallSlot<void()>(keeping, "OpenCustomCompVoid");
    LeftClick(TheWindow("V"));
    EXPECT_TRUE(TheWindow("V").isVisible());
    EXPECT_TRUE(keeping.IsOpen());
    LeftClick(Button("V_Close"));
    EXPECT_FALSE(TheWindow("V").isVisible());
    EXPECT_FALSE(keeping.IsOpen());
}

TEST_F(ComboboxCustomTest, WithCloseOnDoubleClickASingleClickWritesAndKeepsItOpen)
{
    ComboboxCustom& combobox = BuildCustom(R"(close-on-double-click="1")");
    CallSlot<void()>(combobox, "OpenCustomCompVoid");
    TakeCalls();
    LeftClick(Button("W_Item2"));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetValue 1 0.250000 notify"}));
    EXPECT_TRUE(TheWindow().isVisible());
    EXPECT_TRUE(combobox.IsOpen());
    EXPECT_EQ(Toggles(), (std::vector<bool>{false, true, false, false, false}));

    DoubleClick(Button("W_Item5"));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetValue 1 1.000000 notify"}));
    EXPECT_FALSE(TheWindow().isVisible());
    EXPECT_FALSE(combobox.IsOpen());
}

TEST_F(ComboboxCustomTest, HidingTheWindowOtherwiseClearsTheOpenFlag)
{
    ComboboxCustom& combobox = BuildCustom("");
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE(combobox.IsOpen());
    CallSlot<void()>(TheWindow(), "CloseComponentVoid");
    EXPECT_FALSE(TheWindow().isVisible());
    EXPECT_FALSE(combobox.IsOpen());

    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE(combobox.IsOpen());
    EXPECT_TRUE(TheWindow().isVisible());
    CallSlot<void()>(combobox, "CloseCustomComp");
    EXPECT_FALSE(combobox.IsOpen());
    EXPECT_FALSE(TheWindow().isVisible());
}

TEST_F(ComboboxCustomTest, APressMidiLearnTakesOpensNothing)
{
    ComboboxCustom& combobox = BuildCustom("");
    mParameters.Parameter(kLfoWave).mTakesTouch = true;
    LogCapture capture;
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE(combobox.IsOpen());
    EXPECT_FALSE(capture.Contains("parameters", LogLevel::Error, "isMouseEnabled()"));

    mParameters.Parameter(kLfoWave).mTakesTouch = false;
    combobox.setEnabled(false);
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(combobox.IsOpen());
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "\n[LOG] ## isMouseEnabled() = 0\n[LOG] ## "
                                 "GetParameterController().IsValid() = 1"))
        << capture.Dump();
}

TEST_F(ComboboxCustomTest, ButtonsByTextTakeTheItemTextsAndTheWindowItsText)
{
    ComboboxCustom& combobox =
        BuildXml<ComboboxCustom>(Window("V", true) + R"(<combobox-custom title="C" x="10"
            y="10" w="160" h="24" param="LfoWave" custom-comp="V" rf-alignment="BORI"
            item-use-text-array="1" set-item-text="1" custom-comp-text="Waves"/>)");
    ASSERT_EQ(combobox.GetItemButtons().size(), 5u);
    EXPECT_EQ(combobox.GetItemButtons()[4], &Button("V_Random"));
    EXPECT_EQ(combobox.GetItemButtonName(1), "V_Square");
    CallSlot<void(const std::string&, int)>(combobox, "SetItemText", std::string("Quad"), 1);
    CallSlot<void()>(combobox, "OpenCustomCompVoid");
    EXPECT_EQ(Button("V_Square").GetText(), "Quad");
    EXPECT_EQ(Button("V_Saw").GetText(), "Saw");
    EXPECT_TRUE(Button("V_Saw").GetToggleState());
    EXPECT_EQ(TheWindow("V").GetText(), "Waves");
}

TEST_F(ComboboxCustomTest, OlderPlacementNamesAreLoggedAndUsed)
{
    LogCapture capture;
    ComboboxCustom& combobox =
        BuildXml<ComboboxCustom>(Window() + R"(<combobox-custom title="C" x="10" y="10" w="160"
            h="24" param="LfoWave" custom-comp="W" custom-comp-x="30" rf-y="60"/>)");
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Warning,
                         "Old xml parameter used for component C: replace custom-comp-x by rf-x"))
        << capture.Dump();
    CallSlot<void()>(combobox, "OpenCustomCompVoid");
    EXPECT_EQ(TheWindow().getPosition(), juce::Point<int>(30, 60));
}

TEST_F(ComboboxCustomTest, AContainerTakesThePlaceOfTheComboBoxAsReference)
{
    ComboboxCustom& combobox = BuildXml<ComboboxCustom>(
        Window() + R"(<smartcomponent title="Box" x="300" y="20" w="200" h="60"/>
        <combobox-custom title="C" x="10" y="10" w="160" h="24" param="LfoWave"
            custom-comp="W" rf-container-ref="Missing;Box" rf-alignment="BORI"/>)");
    EXPECT_EQ(combobox.GetContainerNames(), (std::vector<std::string>{"Missing", "Box"}));
    CallSlot<void()>(combobox, "OpenCustomCompVoid");
    EXPECT_EQ(TheWindow().getPosition(), juce::Point<int>(300, 80)) << "below the container";
}

TEST_F(ComboboxCustomTest, AWindowDeletedIsForgotten)
{
    ComboboxCustom& combobox = BuildCustom("");
    mRoot.DeleteSmartChild(&TheWindow());
    EXPECT_EQ(combobox.GetWindow(), nullptr);
    EXPECT_EQ(combobox.GetCloseButton(), nullptr);
    EXPECT_TRUE(combobox.GetItemButtons().empty());
    combobox.mouseDown(MouseAt(combobox, 3.0f, 3.0f, juce::ModifierKeys::leftButtonModifier));
    SetItem(4);
    combobox.UpdateViewFromModel(kLfoWave);
    EXPECT_EQ(combobox.GetText(), "Random");
}
