// The debug window's mover under the display's real pointer and keyboard (XTest): widgets built
// by the plug-in's own builder on instrument parameters, in a window of their own, the debug
// window beside them.

#include "ControllerFixture.h"
#include "DeclarativeUI/builder/DebugWindow.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "PointerGesture.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "debug/DebugController.h"
#include "debug/SmartComponentMover.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Debug::DebugController;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::PointerGesture;

// X keycodes of the server's default map.
constexpr uint32_t kShiftKeycode = 50;
constexpr uint32_t kAltKeycode = 64;
constexpr uint32_t kUp = 111;
constexpr uint32_t kLeft = 113;
constexpr uint32_t kRight = 114;
constexpr uint32_t kDown = 116;

class DebugWindowPointerTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        mRoot.setBounds(40, 40, 400, 300);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        const std::string path = mFolder.Write("mover_gui.xml", R"(<root syntax_version="2">
            <components x="0" y="0" w="400" h="300" bg-color="#FF101010">
              <smartcomponent title="Panel" x="20" y="20" w="300" h="200" bg-color="#FF202020">
                <softknob title="Knob" x="10" y="10" w="60" h="60" param="VcfCutoff"/>
                <smartcomponent title="Block" x="100" y="100" w="50" h="40"
                                bg-color="#FF2060A0"/>
              </smartcomponent>
            </components></root>)");
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"),
                                               ParamValue(0.5f)));
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        mBuilder->OpenDebugWindow(false);
        // Beside the widgets, not over them.
        mBuilder->GetDebugWindow()->setTopLeftPosition(600, 40);
        mGesture = std::make_unique<PointerGesture>(mRoot);
        PointerGesture::Pump(100);
    }

    void TearDown() override
    {
        mGesture.reset();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        // Off the desktop while JUCE still runs: the controller's terminate may shut JUCE's GUI
        // down, and the root's own destructor would then find no peer of its own to delete.
        mRoot.removeFromDesktop();
        ControllerFixture::TearDown();
    }

    SmartComponent& Widget(const std::string& name)
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    DebugController& Controller()
    {
        return dynamic_cast<DebugController&>(*mBuilder->GetDebugWindow()->GetTool());
    }

    juce::Point<int> Centre(SmartComponent& widget)
    {
        return PointerGesture::OnScreen(widget, widget.getWidth() / 2, widget.getHeight() / 2);
    }

    /** A click of the real pointer on the widget with a modifier key held. */
    bool ClickWith(uint32_t modifier, SmartComponent& widget)
    {
        bool ok = mGesture->Key(modifier, true) && mGesture->MoveTo(Centre(widget)) &&
                  mGesture->Button(1, true) && mGesture->Button(1, false);
        return mGesture->Key(modifier, false) && ok;
    }

    bool TypeKey(uint32_t key)
    {
        const bool ok = mGesture->Key(key, true) && mGesture->Key(key, false);
        PointerGesture::Pump(50);
        return ok;
    }

    /**
     * A drag of the real pointer from the widget's centre by (dx, dy), Shift held or not, until
     * the widget's position is `expected` (3 s at most after the last move). The widget may move
     * under the pointer, so the moves are the display's pointer's, not checked by the gesture.
     */
    bool DragBy(SmartComponent& widget, int dx, int dy, bool shift, juce::Point<int> expected)
    {
        const juce::Point<int> from = Centre(widget);
        bool ok = (!shift || mGesture->Key(kShiftKeycode, true)) && mGesture->MoveTo(from) &&
                  mGesture->Button(1, true);
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i)
        {
            ok = mGesture->GetShot().MovePointer(from.x + dx * i / kSteps,
                                                 from.y + dy * i / kSteps) &&
                 ok;
            PointerGesture::Pump(30);
        }
        ok = PointerGesture::WaitFor([&] { return widget.getPosition() == expected; }) && ok;
        ok = mGesture->Button(1, false) && ok;
        return (!shift || mGesture->Key(kShiftKeycode, false)) && ok;
    }

    SmartComponent mRoot{"Root"};
    Kestavo::TestSupport::TempFolder mFolder;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    std::unique_ptr<PointerGesture> mGesture;
};
} // namespace

TEST_F(DebugWindowPointerTest, ShiftDragsKeysAndTheParentsLayoutMoveTheSelectedWidget)
{
    ASSERT_TRUE(mGesture->IsReady());
    SmartComponent& block = Widget("Block");
    SmartComponent& panel = Widget("Panel");
    ASSERT_TRUE(ClickWith(kAltKeycode, block));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return Controller().GetSelection() == &block; }));

    // The arrow keys do nothing before a Shift+mouse-down gave the mover the keys.
    ASSERT_TRUE(TypeKey(kRight));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(100, 100));

    ASSERT_TRUE(ClickWith(kShiftKeycode, block));
    JuceKestavoLib::Debug::SmartComponentMover& mover = Controller().GetMover();
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return mover.hasKeyboardFocus(false); }))
        << "the mover takes the keys";
    EXPECT_EQ(mover.GetDragOrigin(), juce::Point<int>(100, 100));
    ASSERT_TRUE(TypeKey(kRight));
    ASSERT_TRUE(TypeKey(kDown));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(101, 101));
    ASSERT_TRUE(TypeKey(kLeft));
    ASSERT_TRUE(TypeKey(kUp));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(100, 100));

    // Past the parent's right edge: it stops at the edge; past the top left corner: at 0.
    EXPECT_TRUE(DragBy(block, 400, 30, true, {300 - 50, 130}));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(300 - 50, 130));
    EXPECT_EQ(mover.FindRow("x")->GetRowText(), "250");
    EXPECT_TRUE(DragBy(block, -600, -400, true, {0, 0}));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(0, 0));
    // The parent's next layout keeps the new place.
    panel.setSize(300, 200);
    panel.LayoutChildren();
    EXPECT_EQ(block.getBounds(), juce::Rectangle<int>(0, 0, 50, 40));

    // Without Shift the drag moves nothing (the wait for a move runs out).
    EXPECT_FALSE(DragBy(block, 80, 60, false, {80, 60}));
    EXPECT_EQ(block.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(mover.FindRow("x")->GetRowText(), "0");
}

TEST_F(DebugWindowPointerTest, AShiftDraggedKnobMovesAndItsParameterStays)
{
    ASSERT_TRUE(mGesture->IsReady());
    SmartComponent& knob = Widget("Knob");
    ASSERT_TRUE(ClickWith(kAltKeycode, knob));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return Controller().GetSelection() == &knob; }));
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.5f) << "the Alt+click";
    mHost.TakeCalls();
    EXPECT_TRUE(DragBy(knob, 90, 70, true, {100, 80}));
    EXPECT_EQ(knob.getPosition(), juce::Point<int>(100, 80));
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.5f);
    for (const auto& call : mHost.TakeCalls())
    {
        EXPECT_NE(call.kind, 'p') << "the host was told of an edit";
    }
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
