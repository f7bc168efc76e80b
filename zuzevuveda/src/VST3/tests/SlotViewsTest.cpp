/*
 * Checks how the GUI of a slot's instrument is built into the main GUI and taken out again. Each
 * test lays out places for slot 1 in a root view, writes a small GUI file into a temporary
 * resources folder and lets the controller build it by instrument name. Building moves the toolbar
 * and the settings panel to their places and puts an adapter into the slot view; unloading has to
 * empty all three. The tests look at bounds, child counts, log messages and the order of the
 * root's signals. The resources folder is process-wide state, so the fixture puts the former one
 * back.
 */
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "EditorRootTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/frame/BaseViewOpenGLAdapter.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// Name handed to BuildSlotUI, and the stem of the file WriteSlotGui writes for it:
// "SlotInstrument_gui.xml".
constexpr const char* kSlotInstrumentName = "SlotInstrument";

// The slot GUI: a specific toolbar of width toolbarWidth and height toolbarHeight (children
// reaching x = 130, or none), the settings panel, and optionally the two colour constants.
std::string SlotGui(int toolbarWidth, int toolbarHeight, bool withChildren, bool withColours)
{
    // Without the constants the GUI is still well formed, which lets a test look at the missing
    // colours alone.
    const std::string colours =
        withColours ? R"(<constants><double name="BROWSER_SPEC_COLOR_1" value="4278190335"/>
                         <double name="BROWSER_SPEC_COLOR_2" value="4294901760"/></constants>)"
                    : "";
    const std::string children = withChildren
                                     ? R"(<smartcomponent title="b1" x="0" y="0" w="50" h="20"/>
                          <smartcomponent title="b2" x="60" y="0" w="70" h="20"/>)"
                                     : "";
    // The toolbar sits one level down, inside "toolbarfile". The settings panel is 300 wide and
    // 120 high, while its place in MainGui is 250 by 50, so a test can tell which size was taken
    // from where.
    return "<root>" + colours + R"(<components>
        <smartcomponent title="toolbarfile" x="0" y="0" w="400" h="80">
          <smartcomponent title="Toolbar_Specific" x="0" y="0" w=")" +
           std::to_string(toolbarWidth) + R"(" h=")" + std::to_string(toolbarHeight) + R"(">)" +
           children + R"(</smartcomponent>
        </smartcomponent>
        <smartcomponent title="Settings_Content_Fixed" x="0" y="100" w="300" h="200">
          <smartcomponent title="settingsPanel" x="0" y="0" w="300" h="120"/>
        </smartcomponent>
      </components></root>)";
}

class SlotViewsTest : public EditorRootFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, and a fatal failure there ends the set-up before the
        // resources folder is touched.
        EditorRootFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // Read before the temporary folder is added, as afterwards the former folder could no
        // longer be asked for.
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/");
    }

    void TearDown() override
    {
        // Resources is a single instance for the whole process, so a later test would otherwise
        // look for its files in a folder that is gone.
        Resources::GetInstance().AddNewResourcesPath(mPreviousResources);
        EditorRootFixture::TearDown();
    }

    // The main GUI's places for slot 1: its view, toolbar (200 x toolbarHeight) and settings.
    JucedViewComp& MainGui(int toolbarHeight = 40, bool withView = true)
    {
        // Lays out the places on a fresh root. Leaving out the view gives a main GUI into which no
        // slot GUI can be built.
        JucedViewComp& root = Root(1000, 800);
        if (withView)
        {
            Add(root, "Slot 1 View", {0, 100, 600, 400});
        }
        Add(root, "Slot 1 Toolbar_Specific", {0, 0, 200, toolbarHeight});
        Add(root, "Settings Slot 1 Content", {600, 100, 250, 50});
        return root;
    }

    static SmartComponent& Add(SmartComponent& parent, const std::string& name,
                               juce::Rectangle<int> bounds)
    {
        // The child enters two lists: JUCE's, which gives it a parent and shows it, and that of
        // the smart children, which the tests count. addAndMakeVisible does not take ownership.
        auto* child = new SmartComponent(name);
        child->setBounds(bounds);
        parent.addAndMakeVisible(child);
        parent.AddSmartChild(child);
        return *child;
    }

    void WriteSlotGui(const std::string& instrument, const std::string& text)
    {
        // The file name must follow this pattern, since the tests pass the bare instrument name
        // and the controller finds the file through the resources folder.
        mTemp.Write(instrument + "_gui.xml", text);
    }

    Kestavo::TestSupport::TempFolder mTemp;
    std::string mPreviousResources;
};
} // namespace

TEST_F(SlotViewsTest, AToolbarAsWideAsItsPlaceMovesThere)
{
    JucedViewComp& root = MainGui();
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, true));
    ASSERT_TRUE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false)) << mCapture.Dump();
    SmartComponent* place = root.FindChildByName("Slot 1 Toolbar_Specific", true);
    SmartComponent* toolbar = place->FindChildByName("Toolbar_Specific", false);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->getParentComponent(), place);
    // The toolbar shrinks to its children, whose right edge is at 60 + 70 = 130, and is set
    // against the right end of the place with a gap of a quarter of its height: 200 - 10 - 130 =
    // 60.
    EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(200 - 40 / 4 - 130, 0, 130, 40));
    // The settings panel went to its place with the place's width.
    SmartComponent* settings = root.FindChildByName("Settings Slot 1 Content", true);
    SmartComponent* panel = settings->FindChildByName("settingsPanel", false);
    ASSERT_NE(panel, nullptr);
    // The panel gives up its own width of 300 for the place's 250, and the place in turn grows
    // from 50 to the panel's height of 120.
    EXPECT_EQ(panel->getWidth(), 250);
    EXPECT_EQ(settings->getHeight(), 120);
    // The slot's view is the adapter inside the main GUI's slot view.
    SmartComponent* view = root.FindChildByName("Slot 1 View", true);
    ASSERT_EQ(view->GetSmartChildCount(), 1u);
    EXPECT_NE(dynamic_cast<JuceKestavoLib::BaseViewOpenGLAdapter*>(view->GetSmartChild(0)),
              nullptr);
    EXPECT_TRUE(mController->HasUIBuilder(1));
    EXPECT_TRUE(mController->IsSlotGuiVisible(1));
}

TEST_F(SlotViewsTest, ToolbarPlacementEdgeCases)
{
    // One placement to try: sizes of toolbar and place, whether the toolbar has children, and the
    // expected answer and bounds.
    struct Case
    {
        const char* mName;
        int mToolbarWidth;
        int mToolbarHeight;
        int mPlaceHeight;
        bool mChildren;
        bool mResult;
        juce::Rectangle<int> mBounds;
    };

    // One pixel too wide makes the build answer false, yet the toolbar is still moved. In the
    // second row the gap stays 10, so it comes from the toolbar's height of 40 and not from the
    // place's 30. Without children the width is 0 and x is 200 - 10 = 190.
    const Case cases[] = {
        {"one pixel wider", 201, 40, 40, true, false, {200 - 10 - 130, 0, 130, 40}},
        {"taller than its place", 200, 40, 30, true, true, {200 - 10 - 130, 0, 130, 40}},
        {"without children", 200, 40, 40, false, true, {200 - 10, 0, 0, 40}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mName);
        // Clears the log, so an error from the row before cannot answer the check of this one.
        mCapture.Clear();
        JucedViewComp& root = MainGui(row.mPlaceHeight);
        WriteSlotGui(kSlotInstrumentName,
                     SlotGui(row.mToolbarWidth, row.mToolbarHeight, row.mChildren, true));
        EXPECT_EQ(mController->BuildSlotUI(1, kSlotInstrumentName, false, false), row.mResult);
        SmartComponent* place = root.FindChildByName("Slot 1 Toolbar_Specific", true);
        SmartComponent* toolbar = place->FindChildByName("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->getBounds(), row.mBounds);
        // Compared with the expected result, so the message must appear in the row that fails and
        // must be absent in the other two.
        EXPECT_EQ(mCapture.Contains("gui", LogLevel::Error,
                                    "Error when loading specific toolbar - w:201 must be < 200"),
                  !row.mResult);
        // Takes the slot GUI out before the next row lays out its own root.
        mController->UnloadSlotUI(1, true);
    }
}

TEST_F(SlotViewsTest, AMissingColourConstantIsLoggedAndSkipsTheColours)
{
    MainGui();
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, false));
    // The colours alone are skipped: the build still answers true, and the log names the missing
    // constant.
    EXPECT_TRUE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "BROWSER_SPEC_COLOR_1"));
}

TEST_F(SlotViewsTest, BrokenOrMissingSlotGuisAnswerFalse)
{
    JucedViewComp& root = MainGui();
    // An empty file, XML that breaks off inside a tag, and well-formed XML whose sizes are far
    // beyond the range of an int.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Empty", ""},
        {"Broken", "<root><components><smartcomponent"},
        {"Huge", "<root><components><smartcomponent title=\"x\" x=\"0\" y=\"0\" w=\"1e300\" "
                 "h=\"1e300\"/></components></root>"},
    };
    for (const auto& [name, text] : files)
    {
        WriteSlotGui(name, text);
        EXPECT_FALSE(mController->BuildSlotUI(1, name, false, false)) << name;
    }
    EXPECT_FALSE(mController->BuildSlotUI(1, "Missing", false, false));
    // The main GUI keeps working.
    EXPECT_NE(root.FindChildByName("Slot 1 Toolbar_Specific", true), nullptr);
    // After four failed builds a good file must still find its places, so the failures may leave
    // nothing behind that blocks the slot.
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, true));
    EXPECT_TRUE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false));
}

TEST_F(SlotViewsTest, AMainGuiWithoutSlotViewBuildsNothing)
{
    MainGui(40, false);
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, true));
    // The slot view is required: without it the build is refused even though the places for
    // toolbar and settings exist.
    EXPECT_FALSE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "The GUI file does not contain any instrument View"));
}

TEST_F(SlotViewsTest, UnloadingGivesThePiecesBackAndLeavesNothingConnected)
{
    JucedViewComp& root = MainGui();
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, true));
    ASSERT_TRUE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false));
    SmartComponent* b1 = mController->GetUIBuilder(1).FindRegisteredComponent("b1");
    ASSERT_NE(b1, nullptr);
    int pings = 0;
    // The counter lives in the test and not in the component, so it can still be read once the
    // slot GUI has been freed.
    b1->RegisterSlot<void()>("Ping", [&pings] { ++pings; });
    JuceKestavoLib::DeclarativeUI::SignalConnector connector(&root, b1);
    // Ties a signal of the main GUI to a component of the slot GUI. This is the kind of connection
    // that must not outlive the slot GUI, and the first emission shows that it works.
    ASSERT_TRUE(connector.ConnectByName("SlotLoaded", "Ping"));
    root.EmitSlotLoaded();
    EXPECT_EQ(pings, 1);

    // From here on b1 points to a freed component and must not be used again.
    mController->UnloadSlotUI(1, true);
    EXPECT_FALSE(mController->HasUIBuilder(1));
    EXPECT_EQ(root.FindChildByName("Slot 1 View", true)->GetSmartChildCount(), 0u);
    EXPECT_EQ(root.FindChildByName("Slot 1 Toolbar_Specific", true)->GetSmartChildCount(), 0u);
    EXPECT_EQ(root.FindChildByName("Settings Slot 1 Content", true)->GetSmartChildCount(), 0u);
    EXPECT_FALSE(mController->IsSlotGuiVisible(1));
    // The freed slot GUI hears nothing (AddressSanitizer would see a call into it).
    root.EmitSlotLoaded();
    // Still 1 after the second emission, so the connection went away together with its receiver.
    EXPECT_EQ(pings, 1);

    // Unloading without builder still empties the slot view.
    Add(*root.FindChildByName("Slot 1 View", true), "leftover", {0, 0, 10, 10});
    // There is no builder left at this point, and the view is emptied all the same.
    mController->UnloadSlotUI(1, false);
    EXPECT_EQ(root.FindChildByName("Slot 1 View", true)->GetSmartChildCount(), 0u);
}

TEST_F(SlotViewsTest, AMissingSlotViewKeepsTheBuilder)
{
    JucedViewComp& root = MainGui();
    WriteSlotGui(kSlotInstrumentName, SlotGui(200, 40, true, true));
    ASSERT_TRUE(mController->BuildSlotUI(1, kSlotInstrumentName, false, false));
    SmartComponent* view = root.FindChildByName("Slot 1 View", true);
    // Removes the place by hand while the slot GUI is loaded. Unloading then finds no view to
    // empty and leaves the builder in existence.
    root.DeleteSmartChild(view);
    mController->UnloadSlotUI(1, true);
    EXPECT_TRUE(mController->HasUIBuilder(1));
}

TEST_F(SlotViewsTest, ReloadingTheShownInstrumentRebuildsNothing)
{
    JucedViewComp& root = MainGui();
    mController->mBrowser = true;
    // Entry 0 of the parts belongs to slot 1, so this makes the product's own instrument the one
    // whose GUI is reloaded below.
    mController->mParts[0] = BaseController::kOwnInstrumentId;
    const std::string name =
        JuceKestavoLib::GetInstrumentName(BaseController::kOwnInstrumentId, true);
    WriteSlotGui(name, SlotGui(200, 40, true, true));
    std::vector<std::string> events;
    // The three signals write into one list, so the test checks their order as well as their
    // number.
    SignalOf<void(int)>(root, "CurrentSlotEdited")
        .connect([&](int slot) { events.push_back("edited " + std::to_string(slot)); });
    SignalOf<void()>(root, "SlotLoaded").connect([&] { events.push_back("loaded"); });
    SignalOf<void()>(root, "CurrentGuiBuildInvalid").connect([&] { events.push_back("invalid"); });

    mController->ReloadSlotGUI(1);
    EXPECT_EQ(BaseControllerTestAccess::GetSlotLoadedInstrument(*mController, 1), name);
    // Keeps the builder's address. The same address after the second reload shows that the shown
    // GUI was not built anew.
    JucedUIBuilder* first = &mController->GetUIBuilder(1);
    mController->ReloadSlotGUI(1);
    EXPECT_EQ(&mController->GetUIBuilder(1), first);
    // The second reload sends the same two signals as the first, although nothing is rebuilt.
    EXPECT_EQ(events, (std::vector<std::string>{"edited 1", "loaded", "edited 1", "loaded"}));

    // A part whose GUI does not build is unloaded again and reported.
    mController->mParts[0] = 13;
    events.clear();
    mController->ReloadSlotGUI(1);
    EXPECT_EQ(events, (std::vector<std::string>{"edited 1", "loaded", "invalid"}));
    EXPECT_FALSE(mController->HasUIBuilder(1));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
