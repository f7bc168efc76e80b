/*
 * Checks a patch bay in which input sockets are joined to output sockets by drawn cables, and an
 * input's connection is simply the value of its parameter. Tests set those values, build the
 * manager from XML and then call its mouse, menu and timer entry points directly, reading the
 * outcome back from the model, the cables and a recorded undo history. With three targets, None,
 * Out A and Out B stand at 0, 0.5 and 1. Tests about showing or hiding also put the root on the
 * desktop, since the manager unplugs hidden sockets only while it is on screen.
 */
#include "widgets/basic/CableManager.h"

#include "ButtonTestSupport.h"
#include "EditorShot.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "StandInUndoSystem.h"
#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableOutput.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::CableInput;
using JuceKestavoLib::CableManager;
using JuceKestavoLib::CableOutput;

namespace
{
constexpr int kIn1 = 31;
constexpr int kIn2 = 32;
// A parameter the model knows but the manager does not list, used to provoke a refusal.
constexpr int kOther = 33;

// The undo history as the manager sees it: only transactions are recorded.
class RecordingUndo : public TestSupport::StandInUndoSystem
{
public:
    void BeginTransaction(const std::string& name, bool) override
    {
        mCalls.push_back("Begin '" + name + "'");
        mOpen = true;
    }

    void EndTransaction(bool keepMerging) override
    {
        mCalls.push_back(keepMerging ? "End merging" : "End");
        mOpen = false;
    }

    // Follows mOpen, so a test can set that flag by hand to act as a transaction somebody else has
    // opened.
    bool WouldStartNewTransaction() const override { return !mOpen; }

    std::vector<std::string> mCalls;
};

// Exists to hand the manager an undo system; the other calls do nothing or return empty values.
// The pointer is not owned and stays null until the fixture sets it.
class UndoPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    JuceKestavoLib::IUndoSystem* GetUndoManager() const override { return mUndo; }

    JuceKestavoLib::IUndoSystem* mUndo = nullptr;
};

// Sockets are found by name, the manager's title followed by In or Out and a number from 1. The 20
// px squares put the input centres at (20, 20) and (20, 70) and the output centres at (310, 20),
// (310, 70) and (310, 120), which are the drop points used by the drags. Each out-target must be
// one of the parameters' items, and the distinct colours let a test tell which output a cable took
// its colour from.
const char* const kSockets = R"(
    <cableinput title="M In 1" x="10" y="10" w="20" h="20" param="In1"/>
    <cableinput title="M In 2" x="10" y="60" w="20" h="20" param="In2" bypass-index="2"/>
    <cableoutput title="M Out 1" x="300" y="10" w="20" h="20" out-target="None"
                 cable-color="#FF000000"/>
    <cableoutput title="M Out 2" x="300" y="60" w="20" h="20" out-target="Out A"
                 cable-color="#FFFF0000"/>
    <cableoutput title="M Out 3" x="300" y="110" w="20" h="20" out-target="Out B"
                 cable-color="#FF0000FF"/>)";

// Supplies the model, the undo chain and helpers that build a manager or feed it events. The
// manager fills the root from its origin, so positions in the XML, in the root and in the manager
// are the same numbers.
class CableManagerTest : public ButtonFixture
{
protected:
    CableManagerTest()
    {
        // The first pair fixes the element type, which lets the two after it be plain braces.
        for (const auto& [id, name] : {std::pair{kIn1, "In1"}, {kIn2, "In2"}, {kOther, "Other"}})
        {
            // The item order gives the target indexes: None is 0, Out A is 1 and Out B is 2.
            mParameters.AddParameter(id, name).mItems = {"None", "Out A", "Out B"};
        }
        mPresets.mUndo = &mUndo;
        mParameters.mPresetManager = &mPresets;
        mRoot.setBounds(0, 0, 400, 300);
    }

    ~CableManagerTest() override
    {
        // Some tests turn the root into a real window, which is taken down here while the root
        // still exists.
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    /** The manager "M" with two inputs and three outputs; extra goes into its element. */
    CableManager& BuildManager(const std::string& extra = {}, const std::string& children = {})
    {
        // The order of the multiple_params gives the input indexes, so In1 is 0 and In2 is 1.
        // Submenus passed as children rely on those indexes in their display-order.
        return Build<CableManager>(
            R"(<cablemanager title="M" x="0" y="0" w="400" h="300" nb-inputs="2" nb-outputs="3" )"
            R"(none-index="0" )" +
                extra +
                R"(><multiple_params title="a" param="In1"/>)"
                R"(<multiple_params title="b" param="In2"/>)" +
                children + kSockets + "</cablemanager>",
            "M");
    }

    /** What building the manager "M" with these attributes, children and sockets throws, each
        time with a builder of its own; empty when it builds. */
    std::string ManagerError(const std::string& extra, const std::string& children = {},
                             const std::string& sockets = kSockets)
    {
        // A separate root keeps a half-built tree from a refused element out of the fixture's own.
        // The root is declared before the builder that refers to it, so it is destroyed after it.
        SmartComponent root("Root");
        TestSupport::TestUiBuilder builder{root};
        JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
        UseParameterModel(builder);
        try
        {
            builder.Build(R"(<gui><cablemanager title="M" x="0" y="0" w="400" h="300" )" + extra +
                          R"(><multiple_params title="a" param="In1"/>)"
                          R"(<multiple_params title="b" param="In2"/>)" +
                          children + sockets + "</cablemanager></gui>");
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            // Cuts a trailing throw site such as (Name.cpp:12) so that expected texts do not
            // depend on source positions. Only the last parenthesis is looked at, and it goes only
            // when .cpp: follows it, so messages with parentheses of their own, like Attribute
            // (nb-inputs), stay whole.
            const size_t open = text.rfind('(');
            if (open != std::string::npos && text.find(".cpp:", open) != std::string::npos)
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    // Throws on an unknown name, so a misspelt socket ends the test with that name in the message
    // and no null is dereferenced.
    SmartComponent& Socket(const std::string& name)
    {
        SmartComponent* found = mBuilder.Find(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no socket " + name);
        }
        return *found;
    }

    /** An event of a press on `from` now at manager position (x, y). */
    static juce::MouseEvent At(CableManager& manager, SmartComponent& from, int x, int y,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // A mouse event carries a position relative to its component, so the manager position is
        // converted to the socket's coordinates. It may lie far outside the socket: (310, 70) on
        // the socket at (10, 10) becomes (300, 60).
        const juce::Point<float> local =
            from.getLocalPoint(&manager, juce::Point<int>(x, y)).toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        // The press is fixed at (5, 5) inside the socket with a click count of 1, and the last
        // argument marks the mouse as dragged.
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), local, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &from, &from, now, {5, 5}, now, 1, true);
    }

    /** Drags from a socket to manager position (x, y) and releases there. */
    void DragAndDrop(CableManager& manager, SmartComponent& from, int x, int y)
    {
        // Calls the manager's listener methods directly, so no window is needed. The first step
        // stops 20 px short to the left, the second reaches the target, and the release carries no
        // button. That makes two drag notifications for one gesture.
        manager.onSmartComponentMouseDrag(&from, At(manager, from, x - 20, y));
        manager.onSmartComponentMouseDrag(&from, At(manager, from, x, y));
        manager.onSmartComponentMouseUp(&from, At(manager, from, x, y, {}));
    }

    // Writing through this reference changes the model without telling the manager. Tests use it
    // before building, or before an action that makes the manager look at the model again.
    float& Value(int id) { return mParameters.Parameter(id).mValue; }

    /** Menu items as "id:text" (submenus as "[title: ...]", ticks as "*", disabled as "-"). */
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        // A header, separator or submenu replaces the plain id:text form, while the tick and
        // disabled marks are added afterwards to whatever form was chosen. In [Outputs: 11:Out A*
        // 12:Out B-]* the inner marks belong to the entries and the last one to the submenu
        // itself.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            std::string text = std::to_string(item.itemID) + ":" + item.text.toStdString();
            if (item.isSectionHeader)
            {
                text = "#" + item.text.toStdString();
            }
            else if (item.isSeparator)
            {
                text = "--";
            }
            else if (item.subMenu != nullptr)
            {
                text = "[" + item.text.toStdString() + ":";
                for (const std::string& child : Items(*item.subMenu))
                {
                    text += " " + child;
                }
                text += "]";
            }
            if (item.isTicked)
            {
                text += "*";
            }
            if (!item.isEnabled)
            {
                text += "-";
            }
            items.push_back(text);
        }
        return items;
    }

    RecordingUndo mUndo;
    UndoPresets mPresets;
};
} // namespace

TEST_F(CableManagerTest, ConnectedInputsShowACableToTheirOutputInItsColour)
{
    Value(kIn1) = 0.0f;
    // The last of three items, so input 2 points at Out B, which is the target of M Out 3.
    Value(kIn2) = 1.0f;
    CableManager& manager = BuildManager();
    ASSERT_EQ(manager.GetCables().size(), 2u);
    EXPECT_FALSE(manager.GetCables()[0]->GetStyle().isVisible()) << "item 0 is the none index";
    const JuceKestavoLib::Cable& cable = *manager.GetCables()[1];
    EXPECT_TRUE(cable.GetStyle().isVisible());
    EXPECT_EQ(cable.GetStyle().GetThickness(), 20) << "the first input's width";
    EXPECT_NEAR(cable.GetNodes().front().mX, 20, 0.5);
    EXPECT_NEAR(cable.GetNodes().front().mY, 70, 0.5) << "the centre of M In 2";
    // The output at (300, 110) is 20 px square, so its centre is (310, 120).
    EXPECT_NEAR(cable.GetNodes().back().mX, 310, 0.5);
    EXPECT_NEAR(cable.GetNodes().back().mY, 120, 0.5) << "the centre of the output of Out B";
    // Comparing hues ties the cable to the blue output without fixing how the ramp shades it.
    EXPECT_EQ(cable.GetStyle().GetRamp()[255].getHue(), juce::Colour(0xFF0000FFu).getHue());

    Socket("M Out 3").setVisible(false);
    EXPECT_FALSE(cable.GetStyle().isVisible()) << "a hidden end hides the cable";
    EXPECT_FLOAT_EQ(Value(kIn2), 1.0f) << "the manager is on no screen: nothing unplugged";
}

TEST_F(CableManagerTest, RefusesDeclarationsItCannotBind)
{
    const std::string counts = R"(nb-inputs="2" nb-outputs="3" none-index="0")";
    EXPECT_EQ(ManagerError(R"(nb-outputs="3" none-index="0")"),
              "Attribute (nb-inputs) required not defined");
    // Three inputs are announced, but the element lists two parameters.
    EXPECT_EQ(ManagerError(R"(nb-inputs="3" nb-outputs="3" none-index="0")"),
              "Cable Manager - The number of cable inputs does not match the number of parameters");
    // The second socket is present but numbered 3. The search goes by name, so it does not fill
    // the place of M In 2.
    EXPECT_EQ(ManagerError(counts, {},
                           R"(<cableinput title="M In 1" x="0" y="0" w="9" h="9" param="In1"/>)"
                           R"(<cableinput title="M In 3" x="0" y="0" w="9" h="9" param="In2"/>)"),
              "Cable Manager - Cable input not found: M In 2");
    // Other is a valid parameter of the model, so the socket itself is in order. What fails is the
    // match with the manager's own multiple_params.
    EXPECT_EQ(ManagerError(counts, {},
                           R"(<cableinput title="M In 1" x="0" y="0" w="9" h="9" param="In1"/>)"
                           R"(<cableinput title="M In 2" x="0" y="0" w="9" h="9" param="Other"/>)"),
              "Cable Manager - Param id for cable input: M In 2 not found in the cable manager "
              "param list");
    EXPECT_EQ(ManagerError(
                  counts, {},
                  R"(<cableinput title="M In 1" x="0" y="0" w="9" h="9" param="In1"/>)"
                  R"(<cableinput title="M In 2" x="0" y="0" w="9" h="9" param="In2"/>)"
                  R"(<cableoutput title="M Out 1" x="0" y="0" w="9" h="9" out-target="None"/>)"
                  R"(<cableoutput title="M Out 2" x="0" y="0" w="9" h="9" out-target="Out A"/>)"),
              "Cable Manager - Cable output not found: M Out 3");
    // M Out 2 and M Out 3 are absent too, yet the unknown target is what gets reported: an
    // output's target is checked before the next output is looked up.
    EXPECT_EQ(ManagerError(
                  counts, {},
                  R"(<cableinput title="M In 1" x="0" y="0" w="9" h="9" param="In1"/>)"
                  R"(<cableinput title="M In 2" x="0" y="0" w="9" h="9" param="In2"/>)"
                  R"(<cableoutput title="M Out 1" x="0" y="0" w="9" h="9" out-target="Out C"/>)"),
              "Cable Manager - Target : Out C, for cable ouput: M Out 1 not found in the cable "
              "manager out target list");
    // Both target names exist. With nb-outputs at 2 the valid indexes are 0 and 1, and Out B is
    // item 2.
    EXPECT_EQ(
        ManagerError(R"(nb-inputs="2" nb-outputs="2" none-index="0")", {},
                     R"(<cableinput title="M In 1" x="0" y="0" w="9" h="9" param="In1"/>)"
                     R"(<cableinput title="M In 2" x="0" y="0" w="9" h="9" param="In2"/>)"
                     R"(<cableoutput title="M Out 1" x="0" y="0" w="9" h="9" out-target="Out B"/>)"
                     R"(<cableoutput title="M Out 2" x="0" y="0" w="9" h="9" out-target="None"/>)"),
        "Cable Manager - Target index 2 of cable output M Out 1 is not below nb-outputs");
    // With two inputs the highest index is 1, so 5 points past the list.
    EXPECT_EQ(ManagerError(counts, R"(<input-submenu title="I" display-order="0_5"/>)"),
              "display-order 0_5 attribute on component M out of order for indexParam 5");
    // Every index here is in range, so the refusal concerns the list as a whole: four entries for
    // two inputs.
    EXPECT_EQ(ManagerError(counts, R"(<input-submenu title="I" display-order="0_1_0_1"/>)"),
              "display-order 0_1_0_1 attribute on component M not well formed "
              "(idxVstX_idxVstY_...)");
    EXPECT_EQ(ManagerError(counts, R"(<output-submenu title="O" display-order="0_x"/>)"),
              "invalid stoi argument");
    EXPECT_EQ(ManagerError(counts + R"( gravity="abc")"), "invalid stof argument");
    // std::stof accepts inf as a number, so it takes a separate check for finite values to refuse
    // it, unlike abc above.
    EXPECT_EQ(ManagerError(counts + R"( mass="inf")"),
              "Cable Manager - attribute mass is not a finite number: inf");
    // The limit is tested before the count is compared with the two listed parameters, otherwise
    // the mismatch message would appear here.
    EXPECT_EQ(ManagerError(R"(nb-inputs="5000" nb-outputs="3" none-index="0")"),
              "Cable Manager - attribute nb-inputs must be between 0 and 4096: 5000");
    EXPECT_EQ(ManagerError(R"(nb-inputs="2" nb-outputs="-1" none-index="0")"),
              "Cable Manager - attribute nb-outputs must be between 0 and 4096: -1");
}

TEST_F(CableManagerTest, ReadsItsSettingsFromTheElementInTheCLocale)
{
    CableManager& manager = BuildManager(R"(gravity="250.5" finger_active="0" mass="0.02")");
    EXPECT_DOUBLE_EQ(manager.GetSettings().mGravity, 250.5);
    // The expected value goes through float because 0.02 has no exact binary form, and the float
    // widened to double differs from the double 0.02. The 250.5 above is exact in both types.
    EXPECT_DOUBLE_EQ(manager.GetSettings().mMass, static_cast<double>(0.02f));
    EXPECT_FALSE(manager.GetSettings().mFingerActive);
    EXPECT_DOUBLE_EQ(manager.GetSettings().mCableTension, 1.3) << "the default";
}

TEST_F(CableManagerTest, DragsConnectMoveAndReplaceCablesInOneUndoTransaction)
{
    Value(kIn1) = 0.0f;
    Value(kIn2) = 0.0f;
    CableManager& manager = BuildManager();
    std::vector<int> dragged;
    RegistryEntry entry;
    // The registry hands out the signal as a pointer inside a boost::any. The cast has to name the
    // exact signal type, since any_cast throws on another one.
    ASSERT_TRUE(manager.GetSignal("ComponentDraggedY", entry));
    boost::any_cast<SmartComponent::IntSignal*>(entry.value)
        ->connect([&dragged](int32_t y) { dragged.push_back(y); });

    // From the unconnected input 1 onto the output of Out A.
    mParameters.mCalls.clear();
    // (310, 70) is the centre of M Out 2, whose target Out A is item 1 of three, hence 0.5.
    DragAndDrop(manager, Socket("M In 1"), 310, 70);
    EXPECT_FLOAT_EQ(Value(kIn1), 0.5f);
    EXPECT_NE(std::find(mParameters.mCalls.begin(), mParameters.mCalls.end(),
                        "SetValue 31 0.500000 notify"),
              mParameters.mCalls.end());
    // One gesture gives one unnamed transaction, closed without merging, even though it consists
    // of two drags and a release.
    EXPECT_EQ(mUndo.mCalls, (std::vector<std::string>{"Begin ''", "End"}));
    EXPECT_EQ(dragged, (std::vector<int>{70, 70}));
    EXPECT_EQ(manager.GetDragMode(), CableManager::kNoDrag);
    EXPECT_TRUE(manager.GetCables()[0]->GetStyle().isVisible());

    // Pulled out of input 1: unplugged at once, dropped nowhere it stays unplugged.
    mUndo.mCalls.clear();
    // A single drag with no release, so the state in the middle of the gesture can be examined.
    manager.onSmartComponentMouseDrag(&Socket("M In 1"), At(manager, Socket("M In 1"), 100, 200));
    EXPECT_FLOAT_EQ(Value(kIn1), 0.0f);
    EXPECT_EQ(manager.GetDragMode(), CableManager::kUnpluggedFromInput);
    EXPECT_EQ(manager.GetCurrentColour(), juce::Colour(0xFFFF0000u)) << "the output's colour";
    EXPECT_TRUE(manager.GetCurrentCable().GetStyle().isVisible());
    // (200, 250) lies over no socket, so the cable in hand disappears and the input keeps the none
    // value.
    manager.onSmartComponentMouseUp(&Socket("M In 1"), At(manager, Socket("M In 1"), 200, 250, {}));
    EXPECT_FLOAT_EQ(Value(kIn1), 0.0f);
    EXPECT_FALSE(manager.GetCurrentCable().GetStyle().isVisible());

    // Plugged into Out B, then moved to input 2.
    Value(kIn1) = 1.0f;
    // (20, 70) is the centre of M In 2. Dropping one input's cable on another input hands over the
    // connection: input 1 returns to None and input 2 takes Out B.
    DragAndDrop(manager, Socket("M In 1"), 20, 70);
    EXPECT_FLOAT_EQ(Value(kIn1), 0.0f);
    EXPECT_FLOAT_EQ(Value(kIn2), 1.0f);

    // From the output of Out A onto the connected input 2: it replaces the connection, and
    // a drag from an output opens no transaction.
    mUndo.mCalls.clear();
    // Stops between the sockets first, because the borders on the inputs show only while a drag
    // from an output is under way.
    manager.onSmartComponentMouseDrag(&Socket("M Out 2"), At(manager, Socket("M Out 2"), 200, 70));
    EXPECT_TRUE(Socket("M In 1").GetBorder()) << "the inputs light as targets";
    EXPECT_TRUE(Socket("M In 2").GetBorder());
    manager.onSmartComponentMouseUp(&Socket("M Out 2"), At(manager, Socket("M Out 2"), 20, 70, {}));
    EXPECT_FLOAT_EQ(Value(kIn2), 0.5f);
    EXPECT_FALSE(Socket("M In 1").GetBorder());
    EXPECT_TRUE(mUndo.mCalls.empty());

    // A transaction already open is left alone; a right-button drag does nothing.
    mUndo.mOpen = true;
    DragAndDrop(manager, Socket("M In 1"), 310, 120);
    EXPECT_TRUE(mUndo.mCalls.empty());
    EXPECT_FLOAT_EQ(Value(kIn1), 1.0f);
    // Input 1 is connected at this point, so a left-button drag would have unplugged it at once.
    // The value staying at 1.0 shows that the right button was ignored.
    manager.onSmartComponentMouseDrag(
        &Socket("M In 1"),
        At(manager, Socket("M In 1"), 100, 100, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(manager.GetDragMode(), CableManager::kNoDrag);
    EXPECT_FLOAT_EQ(Value(kIn1), 1.0f);
}

TEST_F(CableManagerTest, AManagerDeletedDuringADragEndsItsTransaction)
{
    CableManager& manager = BuildManager();
    manager.onSmartComponentMouseDrag(&Socket("M In 1"), At(manager, Socket("M In 1"), 100, 100));
    ASSERT_TRUE(mUndo.mOpen);
    // Deletes the manager and its sockets with the drag still unfinished, so the reference above
    // must not be used from here on. The undo recorder belongs to the fixture and outlives them.
    mRoot.DeleteAllSmartChildren();
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mUndo.mCalls.back(), "End");
}

TEST_F(CableManagerTest, ConnectionMenusListTheirSubmenusAndApplyTheChoice)
{
    Value(kIn1) = 0.0f;
    Value(kIn2) = 1.0f;
    // Display order 1_0 lists In2 before In1. The output list 1_2 leaves out index 0, the none
    // target, which the menu offers as a removal instead.
    CableManager& manager =
        BuildManager({}, R"(<input-submenu title="Inputs" display-order="1_0"/>)"
                         R"(<output-submenu title="Outputs" display-order="1_2"/>)");
    // Entry ids are 10 plus the index, so 11 is In2 and 10 is In1. No input points at Out A yet,
    // so there is nothing to remove and that entry is left out. Out B below has input 2 connected
    // and gets it.
    EXPECT_EQ(Items(manager.BuildOutputMenu(1)),
              (std::vector<std::string>{"#Out A", "[Inputs: 11:In2 10:In1]"}));
    EXPECT_EQ(Items(manager.BuildOutputMenu(2)),
              (std::vector<std::string>{"#Out B", "[Inputs: 11:In2 10:In1]", "--",
                                        "2:Remove Connections"}));
    // Id 10 is input index 0, which is joined to target 1 and so takes the value 0.5.
    manager.ApplyOutputMenuResult(1, 10);
    EXPECT_FLOAT_EQ(Value(kIn1), 0.5f);
    manager.ApplyOutputMenuResult(2, CableManager::kRemoveResult);
    EXPECT_FLOAT_EQ(Value(kIn2), 0.0f);

    // Input 1 now points at Out A. The tick is set on that entry and also on the submenu that
    // contains it.
    EXPECT_EQ(Items(manager.BuildInputMenu(0)),
              (std::vector<std::string>{"#In1", "[Outputs: 11:Out A* 12:Out B]*", "--",
                                        "2:Remove Connection"}));
    // Input 2 has a bypass index: offered while it sits at the manager's none index.
    EXPECT_EQ(Items(manager.BuildInputMenu(1)),
              (std::vector<std::string>{"#In2", "[Outputs: 11:Out A 12:Out B]", "--",
                                        "2:Remove Connection", "1:Bypass Default Connection"}));
    // The socket's bypass-index is 2, the last of three items, so the parameter goes to 1.0.
    manager.ApplyInputMenuResult(1, CableManager::kBypassResult);
    EXPECT_FLOAT_EQ(Value(kIn2), 1.0f);
    manager.ApplyInputMenuResult(1, 11);
    EXPECT_FLOAT_EQ(Value(kIn2), 0.5f);

    const auto slot = Slot<void(int, int)>(manager, "SetOutputMenuItemEnabled");
    // The 1 picks the second entry of the submenu, Out B, and not target index 1, which would be
    // Out A.
    slot(1, 0);
    // Element 0 is the header with the input's name, so the submenu is element 1.
    EXPECT_EQ(Items(manager.BuildInputMenu(0))[1], "[Outputs: 11:Out A* 12:Out B-]*");
    Slot<void(int, int)>(manager, "SetInputSubMenuEnabled")(1, 0);
    EXPECT_TRUE(manager.GetInputSubmenus()[0].mEnabled) << "index 1 is past the one submenu";
    // The same call with an index that exists greys out the submenu as a whole, shown by the mark
    // after its bracket.
    Slot<void(int, int)>(manager, "SetInputSubMenuEnabled")(0, 0);
    EXPECT_EQ(Items(manager.BuildOutputMenu(1))[1], "[Inputs: 11:In2 10:In1]-");
}

TEST_F(CableManagerTest, ARightClickShowsTheRealMenuAndADismissedOneChangesNothing)
{
    Value(kIn1) = 1.0f;
    CableManager& manager =
        BuildManager({}, R"(<output-submenu title="Outputs" display-order="1_2"/>)");
    // A menu closes at once when no window of the process has the keyboard focus.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    mRoot.setWantsKeyboardFocus(true);
    // Tries for about two seconds at most, 50 rounds of 40 ms, since focus is granted by the
    // windowing system and arrives through the message loop.
    for (int attempt = 0; attempt < 50 && !juce::Process::isForegroundProcess(); ++attempt)
    {
        mRoot.toFront(true);
        mRoot.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    ASSERT_TRUE(juce::Process::isForegroundProcess());
    bool shown = false;
    // Has to be scheduled before the click, which does not return while the menu is open. The
    // callback runs inside the menu's own loop, and dismissAllActiveMenus reports whether there
    // was a menu to close.
    juce::Timer::callAfterDelay(300,
                                [&shown] { shown = juce::PopupMenu::dismissAllActiveMenus(); });
    manager.onSmartComponentClicked(&Socket("M In 1"), At(manager, Socket("M In 1"), 20, 20,
                                                          juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(shown) << "the menu was on the screen";
    EXPECT_FLOAT_EQ(Value(kIn1), 1.0f) << "dismissed: nothing chosen";
}

TEST_F(CableManagerTest, HiddenSocketsAreUnpluggedWhileTheManagerShows)
{
    Value(kIn1) = 1.0f;
    Value(kIn2) = 0.5f;
    CableManager& manager = BuildManager();
    // From here the manager is showing, which is the condition for hiding a socket to change the
    // model. Off screen the cable would merely disappear.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    Socket("M Out 3").setVisible(false);
    EXPECT_FLOAT_EQ(Value(kIn1), 0.0f) << "it pointed at the hidden output of Out B";
    EXPECT_FLOAT_EQ(Value(kIn2), 0.5f);
    // Hiding an input clears its own parameter, whereas hiding an output clears the inputs that
    // point at it.
    Socket("M In 2").setVisible(false);
    EXPECT_FLOAT_EQ(Value(kIn2), 0.0f);

    // Reconnects input 2 directly in the model while its socket is still hidden, so that the next
    // hide has a connection to lose.
    Value(kIn2) = 1.0f;
    Socket("M In 2").setVisible(true);
    mParameters.mBusy = true;
    Socket("M In 2").setVisible(false);
    EXPECT_FLOAT_EQ(Value(kIn2), 1.0f) << "nothing while the model is busy";
    mParameters.mBusy = false;
    // Shown again before the manager is hidden, so that no socket is hidden in its own right.
    // Hiding a parent leaves its children's visible flags alone, and the connection must survive
    // that.
    Socket("M In 2").setVisible(true);
    manager.setVisible(false);
    EXPECT_FLOAT_EQ(Value(kIn2), 1.0f) << "hiding the manager itself changes nothing";
}

TEST_F(CableManagerTest, TheTimerMovesTheFingerAndTheCables)
{
    Value(kIn1) = 1.0f;
    CableManager& manager = BuildManager();
    // The finger follows the display's real pointer and pushes the rope away from it: one that an
    // earlier test left under the cable would lift it against gravity, so it goes to a corner.
    Veltrane::Render::EditorShot shot;
    ASSERT_TRUE(shot.IsOpen() && shot.HasXTest());
    // Must come before the first tick, because the finger takes its position from the pointer as
    // soon as the timer runs.
    ASSERT_TRUE(shot.ParkPointer({0, 0, 400, 300}));
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    // A copy, since the manager goes on moving the nodes it holds. The later one can be a
    // reference because it is read after the last tick.
    const std::vector<JuceKestavoLib::CableNode> before = manager.GetCables()[0]->GetNodes();
    for (int tick = 0; tick < 4; ++tick)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        // Called by hand as well as through the message loop, so at least four steps are certain
        // however the real timer is scheduled.
        manager.timerCallback();
    }
    // With nullptr as the source the point is taken as a screen position and converted to the
    // manager's coordinates. The exact comparison holds because the parked pointer does not move
    // between the last tick and this reading.
    const juce::Point<float> mouse = manager.getLocalPoint(
        nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    EXPECT_DOUBLE_EQ(manager.GetSettings().mFingerX, mouse.x);
    EXPECT_DOUBLE_EQ(manager.GetSettings().mFingerY, mouse.y);
    const auto& after = manager.GetCables()[0]->GetNodes();
    // Node 20 lies away from the start of the rope, whose ends are held by the sockets. Y grows
    // downwards, so a larger value means the rope hangs lower.
    EXPECT_GT(after[20].mY, before[20].mY) << "the rope sags under gravity";
}
