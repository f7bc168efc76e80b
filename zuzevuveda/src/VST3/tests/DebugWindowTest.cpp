// The debug window over the plug-in's builder: widgets built from inline GUI XML by the plug-in's
// JucedUIBuilder on the instrument's real parameters, in the controller's root and view, with the
// "debug" mode file in the test's data root. Keys go to the view, clicks to the widgets as JUCE
// hands them over; what must come from the real pointer is in the x_input program.

#include "DeclarativeUI/builder/DebugWindow.h"

#include "EditorRootTestSupport.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "TempFolder.h"
#include "VST3/ChangeSources.h"
#include "debug/DebugController.h"
#include "debug/LogLevelEditor.h"
#include "debug/SmartComponentMover.h"
#include "debug/SmartComponentParamEditor.h"
#include "debug/WidgetEditorWindow.h"
#include "widgets/frame/buttons/Button.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::Debug::DebugController;
using JuceKestavoLib::DeclarativeUI::DebugWindow;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

// A plain left press toggles buttons; with Alt added the same click selects a widget for the debug
// window instead.
const juce::ModifierKeys kLeftButton(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kAltLeftButton(juce::ModifierKeys::altModifier |
                                        juce::ModifierKeys::leftButtonModifier);

/** A mouse event from the main source at (x, y) of the component. */
juce::MouseEvent MouseEventAt(juce::Component& on, float x, float y, juce::ModifierKeys mods)
{
    // One time stamp and one position serve as both the event's and the mouse-down's, with a click
    // count of 1 and no drag, so the handlers see a short single click.
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &on, &on, now, {x, y}, now, 1, false);
}

// Calls the component's handlers directly on the calling thread, so their immediate effects can be
// checked on return; what they post to the message loop needs WaitUntil or Settle. The caller must
// hold message thread access.
void ClickWith(juce::Component& on, juce::ModifierKeys mods = kLeftButton)
{
    on.mouseDown(MouseEventAt(on, 2.0f, 2.0f, mods));
    on.mouseUp(MouseEventAt(on, 2.0f, 2.0f, mods));
}

/** The "debug" mode file in the data root of the test program, removed at the end. */
class DebugModeFile
{
public:
    // The data root variable must be set before this runs, as a path cannot be made from a null
    // pointer. The temporary stream closes at the end of its statement, so the file is complete on
    // disk once the object exists.
    DebugModeFile()
        : mPath(std::filesystem::path(std::getenv(kDataRootVariable)) / "Kestavo" / "debugmode.txt")
    {
        std::filesystem::create_directories(mPath.parent_path());
        std::ofstream(mPath) << "1";
    }

    ~DebugModeFile()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove(mPath, error);
    }

private:
    std::filesystem::path mPath;
};

// Adds a builder, a view and the mode file to the base fixture. The test thread touches widgets
// while it holds mAccess, and WaitUntil gives that up for a while so that the message thread can
// work.
class DebugWindowTest : public EditorRootFixture
{
protected:
    // The order matters: the window is closed while its builder lives, the view lets go of the
    // builder, and then the builder is deleted. The base fixture tears down its own part last.
    void TearDown() override
    {
        // Both pointers stay null in a test that opens the controller's own view instead of
        // calling Build.
        if (mBuilder != nullptr)
        {
            mBuilder->CloseDebugWindow();
        }
        if (mView != nullptr)
        {
            mView->SetBuilder(nullptr);
        }
        mBuilder.reset();
        mModeFile.reset();
        EditorRootFixture::TearDown();
    }

    /** The components, in a root of 600 x 400, built by the plug-in's builder and shown in a
        view of the controller; the debug window is not open. */
    void Build(const std::string& components)
    {
        JucedViewComp& root = Root(600, 400);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &root, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        // BuildUI takes a path, so the components are wrapped in a root element and written to the
        // temporary folder first.
        const std::string path =
            mFolder.Write("debug_gui.xml",
                          R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)" +
                              components + "</components></root>");
        // A failed build leaves Build here, before a view is made, so mView is still null when
        // TearDown looks at it.
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        mView = &View(&root, mBuilder.get());
        root.SetBaseView(mView);
    }

    /** A toggle button, a knob on the cutoff, and a panel holding a small block. */
    void BuildPanel()
    {
        // The tests read these numbers back: Toggle's 10, 10, 60, 30 in the mover's rows, and
        // Block's 10, 20, which count from the corner of Panel and not of the root.
        Build(R"(<button title="Toggle" x="10" y="10" w="60" h="30" bg-color="#FF303030"/>
                 <softknob title="Knob" x="100" y="10" w="60" h="60" param="VcfCutoff"/>
                 <smartcomponent title="Panel" x="200" y="100" w="300" h="200">
                   <smartcomponent title="Block" x="10" y="20" w="50" h="40"
                                   bg-color="#FF2060A0"/>
                 </smartcomponent>)");
    }

    // Hands the key straight to the view, so no window needs the keyboard focus. The result tells
    // whether the view consumed it.
    bool PressKey(int key, int modifiers)
    {
        return mView->keyPressed(
            juce::KeyPress(key, juce::ModifierKeys(modifiers), static_cast<juce::juce_wchar>(key)));
    }

    // Looks the name up anew at each call. A missing widget throws with its name, which fails the
    // test with a readable message instead of a null access.
    SmartComponent& Widget(const std::string& name)
    {
        SmartComponent* widget = mBuilder->FindRegisteredComponent(name);
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *widget;
    }

    // The reference is good for as long as this debug window is open. After closing, reopening or
    // rebuilding it has to be fetched again.
    DebugController& Controller()
    {
        DebugWindow* window = mBuilder->GetDebugWindow();
        auto* controller =
            window != nullptr ? dynamic_cast<DebugController*>(window->GetTool()) : nullptr;
        if (controller == nullptr)
        {
            throw std::runtime_error("no debug window with its controller");
        }
        return *controller;
    }

    // Reads the text the row shows at this moment. The name must be one of the mover's own rows,
    // such as "title" or "x".
    std::string MoverRow(const std::string& name)
    {
        return Controller().GetMover().FindRow(name)->GetRowText();
    }

    // As MoverRow, for the parameter editor. An empty text is what the rows show with no selection
    // or for a widget without a parameter.
    std::string ParamRow(const std::string& name)
    {
        return Controller().GetParamEditor().FindRow(name)->GetRowText();
    }

    /** Lets the private message thread run until `done` (5 s at most). */
    bool WaitUntil(const std::function<bool()>& done)
    {
        // The message thread cannot run its messages while the test holds the access, so it is
        // released before the loop.
        mAccess.reset();
        bool met = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!met && std::chrono::steady_clock::now() < end)
        {
            // The sleep lies outside the access, which leaves the message thread about 5 ms
            // between two checks. The condition is then evaluated under a fresh access, so it may
            // touch components.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const ScopedMessageThreadAccess access;
            met = done();
        }
        // Taken back whether the condition was met or the time ran out, since the caller goes on
        // to use widgets.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return met;
    }

    /** Lets the messages posted so far run. */
    bool Settle()
    {
        // The flag is shared with the posted message, so a message that runs after a timed-out
        // wait still writes to living memory. Messages run in the order they were posted, so once
        // the flag is set the earlier ones are done.
        auto done = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        return WaitUntil([done] { return done->load(); });
    }

    // Made with the fixture, so debug mode is on before the test body starts. A test that wants it
    // off resets the pointer.
    std::unique_ptr<DebugModeFile> mModeFile = std::make_unique<DebugModeFile>();
    Kestavo::TestSupport::TempFolder mFolder;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    // Not owned here; null until Build has made the view.
    JucedBaseView* mView = nullptr;
};

/** The colour a fill of `over` at alpha 51 makes over `under`, as the highlight paints it. */
juce::Colour HighlightedColour(juce::Colour under)
{
    // Alpha 0x33 is 51 of 255, a fifth. Over the toggle's grey 0x30 (48), red becomes about 0.2 *
    // 255 + 0.8 * 48 = 89, and green and blue about 0.8 * 48 = 38.
    return under.overlaidWith(juce::Colour(0x33FF0000u));
}

// Three steps per channel allow for rounding in the blending. The channels are promoted to int, so
// a negative difference is handled by abs. Alpha is not compared.
bool Near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3 &&
           std::abs(a.getBlue() - b.getBlue()) <= 3;
}
} // namespace

TEST_F(DebugWindowTest, ShiftDOpensTheWindowOnlyInDebugModeAndShiftDAgainClosesIt)
{
    BuildPanel();
    const int shift = juce::ModifierKeys::shiftModifier;
    mModeFile.reset();
    EXPECT_FALSE(PressKey('D', shift)) << "not consumed without the mode file";
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr);

    // The same view and builder now take the key, so the file is looked for at the key press and
    // not once at the build.
    mModeFile = std::make_unique<DebugModeFile>();
    ASSERT_TRUE(PressKey('D', shift));
    DebugWindow* window = mBuilder->GetDebugWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Debug Tool Window");
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_EQ(window->getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_FALSE(window->isAlwaysOnTop());
    // The flags are masked with the close button's bit and compared with that bit, so other style
    // flags do not matter.
    EXPECT_EQ(window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton,
              juce::ComponentPeer::windowHasCloseButton);
    DebugController& controller = Controller();
    EXPECT_EQ(window->getContentComponent(), &controller);
    EXPECT_EQ(controller.getName(), "Debug Tool");
    EXPECT_EQ(controller.GetListenerName(), "Debug Tool Listener");
    EXPECT_EQ(controller.GetRebuildTarget(), mView);
    // The three panels are stacked without gaps: 250 + 180 + 180 = 610. The buttons start at 630
    // and end at 665, inside the window's 680.
    EXPECT_EQ(controller.GetMover().getBounds(), juce::Rectangle<int>(0, 0, 500, 250));
    EXPECT_EQ(controller.GetParamEditor().getBounds(), juce::Rectangle<int>(0, 250, 500, 180));
    EXPECT_EQ(controller.GetLogLevelEditor().getBounds(), juce::Rectangle<int>(0, 430, 500, 180));
    EXPECT_EQ(controller.GetRebuildButton().getBounds(), juce::Rectangle<int>(30, 630, 140, 35));
    EXPECT_EQ(controller.GetRepaintButton().getBounds(), juce::Rectangle<int>(180, 630, 140, 35));
    EXPECT_EQ(controller.GetWidgetEditorButton().getBounds(),
              juce::Rectangle<int>(330, 630, 140, 35));
    EXPECT_EQ(controller.GetRebuildButton().getName(), "Rebuild_Button");
    EXPECT_EQ(controller.GetRebuildButton().GetText(), "Rebuild");
    EXPECT_EQ(controller.GetRepaintButton().getName(), "Debug Repaint");
    EXPECT_EQ(controller.GetRepaintButton().GetText(), "Show Repaint Zones");
    EXPECT_EQ(controller.GetWidgetEditorButton().GetText(), "Widget Editor");
    EXPECT_EQ(controller.GetWidgetEditorWindow(), nullptr);
    // Opening must reach nested widgets too: Block is a child of Panel. A count of 1 shows the
    // controller is registered as a listener of each.
    for (const char* name : {"Toggle", "Knob", "Panel", "Block"})
    {
        EXPECT_TRUE(Widget(name).IsDebugMode()) << name;
        EXPECT_EQ(Widget(name).GetListeners().count(&controller), 1u) << name;
    }

    ASSERT_TRUE(PressKey('D', shift));
    // The controller went with the window, so the reference above is dead here; the closed state
    // is read from the builder and the widgets.
    EXPECT_EQ(mBuilder->GetDebugWindow(), nullptr);
    EXPECT_EQ(mBuilder->GetDebugListener(), nullptr);
    for (const char* name : {"Toggle", "Knob", "Panel", "Block"})
    {
        EXPECT_FALSE(Widget(name).IsDebugMode()) << name;
    }

    // Ctrl+Shift+D: both windows.
    ASSERT_TRUE(PressKey('D', shift | juce::ModifierKeys::ctrlModifier));
    // The reopened window has a new controller, which is why it is fetched again and the earlier
    // reference is not used.
    JuceKestavoLib::Debug::WidgetEditorWindow* editor = Controller().GetWidgetEditorWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getName(), "Widget Editor");
    EXPECT_EQ(editor->getBackgroundColour(), juce::Colour(0xFF1B1B20u));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isAlwaysOnTop());
}

TEST_F(DebugWindowTest, AnAltClickSelectsWithoutTogglingAndShowsTheWidgetInBothEditors)
{
    BuildPanel();
    auto& toggle = dynamic_cast<Button&>(Widget("Toggle"));
    // A known value for the knob's parameter: it is shown later as "0.5000" and must be the same
    // after the knob has been selected.
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.5f)));
    // Two plain clicks with the window closed prove that the button toggles and leave it off, so a
    // toggle caused by the Alt+click would show up as on.
    ClickWith(toggle);
    EXPECT_TRUE(toggle.GetToggleState()) << "a plain click toggles";
    ClickWith(toggle);
    ASSERT_FALSE(toggle.GetToggleState());

    mBuilder->OpenDebugWindow(false);
    DebugController& controller = Controller();
    // Taken with the button off and nothing selected. The later snapshots are taken in the same
    // toggle state, so the highlight is what makes the difference.
    const juce::Image before = toggle.createComponentSnapshot(toggle.getLocalBounds());
    ClickWith(toggle, kAltLeftButton);
    EXPECT_FALSE(toggle.GetToggleState()) << "an Alt+click selects, it does not toggle";
    EXPECT_EQ(controller.GetSelection(), &toggle);
    EXPECT_TRUE(toggle.IsDebugSelected());
    EXPECT_EQ(MoverRow("title"), "Toggle");
    EXPECT_EQ(MoverRow("x"), "10");
    EXPECT_EQ(MoverRow("y"), "10");
    EXPECT_EQ(MoverRow("w"), "60");
    EXPECT_EQ(MoverRow("h"), "30");
    EXPECT_EQ(ParamRow("param"), "") << "a button bound to nothing";

    // The highlight: a red fill at alpha 51 inside a 3-pixel red outline.
    const juce::Image after = toggle.createComponentSnapshot(toggle.getLocalBounds());
    // (30, 15) is the middle of the 60 x 30 button, where the translucent fill lies. (0, 15) and
    // (30, 1) are on the left and top edges within the 3-pixel outline, which is opaque red.
    const juce::Colour centreBefore = before.getPixelAt(30, 15);
    EXPECT_TRUE(Near(after.getPixelAt(30, 15), HighlightedColour(centreBefore)))
        << after.getPixelAt(30, 15).toDisplayString(true) << " over "
        << centreBefore.toDisplayString(true);
    EXPECT_TRUE(Near(after.getPixelAt(0, 15), juce::Colour(0xFFFF0000u)))
        << after.getPixelAt(0, 15).toDisplayString(true);
    EXPECT_TRUE(Near(after.getPixelAt(30, 1), juce::Colour(0xFFFF0000u)));

    // Another widget: the highlight and both editors move at once.
    SmartComponent& knob = Widget("Knob");
    // No click on the first widget is needed to release it: selecting the knob must take the
    // highlight off the toggle in the same call.
    ClickWith(knob, kAltLeftButton);
    EXPECT_EQ(controller.GetSelection(), &knob);
    EXPECT_FALSE(toggle.IsDebugSelected());
    EXPECT_TRUE(knob.IsDebugSelected());
    EXPECT_EQ(MoverRow("title"), "Knob");
    EXPECT_EQ(MoverRow("x"), "100");
    EXPECT_EQ(ParamRow("param"), "VcfCutoff");
    EXPECT_EQ(ParamRow("val"), "0.5000");
    // No name has been typed for this parameter yet, so the row shows the parameter's own display
    // name.
    EXPECT_EQ(ParamRow("display_name"), "Cutoff");
    const juce::Image unlit = toggle.createComponentSnapshot(toggle.getLocalBounds());
    EXPECT_TRUE(Near(unlit.getPixelAt(30, 15), centreBefore)) << "the first highlight is gone";
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VcfCutoff")), 0.5f)
        << "selecting the knob leaves its value";

    // Alt+click on the selected widget clears the selection, 20 ms later.
    ClickWith(knob, kAltLeftButton);
    // The selection must outlast the click itself. It is cleared later on the message thread,
    // which can run once WaitUntil gives up the access.
    EXPECT_EQ(controller.GetSelection(), &knob) << "not inside the click";
    EXPECT_TRUE(WaitUntil([&] { return controller.GetSelection() == nullptr; }));
    EXPECT_FALSE(knob.IsDebugSelected());
    EXPECT_EQ(MoverRow("title"), "");
    EXPECT_EQ(ParamRow("param"), "");
}

TEST_F(DebugWindowTest, TheMoverAppliesTypedBoundsAndLogsAnExpressionError)
{
    BuildPanel();
    mBuilder->OpenDebugWindow(false);
    SmartComponent& block = Widget("Block");
    ClickWith(block, kAltLeftButton);
    JuceKestavoLib::Debug::SmartComponentMover& mover = Controller().GetMover();
    // Return reaches the text editor's listeners from the message loop.
    const auto type = [&](const char* row, const char* text, const std::function<bool()>& done)
    {
        // Types a text into one row and commits it with Return. The result is that of the wait, so
        // false means the expected effect did not appear within the time limit.
        mover.FindRow(row)->SetRowText(text);
        mover.FindRow(row)->GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        return WaitUntil(done);
    };
    // The row is evaluated as an expression, 10 + 20 = 30. The other three bounds must keep their
    // values.
    EXPECT_TRUE(type("x", "10+20", [&] { return block.getX() == 30; }));
    EXPECT_EQ(block.getBounds(), juce::Rectangle<int>(30, 20, 50, 40));
    EXPECT_TRUE(type("w", "", [&] { return block.getWidth() == 0; })) << "an empty row applies 0";
    // The capture starts after the valid entries, so the message found must come from the
    // unfinished expression.
    Kestavo::TestSupport::LogCapture capture;
    EXPECT_TRUE(type("h", "1+",
                     [&] {
                         return capture.Contains("gui", LogLevel::Error,
                                                 "Component Mover: the bounds of Block");
                     }))
        << capture.Dump();
    // An expression that fails is not taken as 0 like an empty row: the height stays 40, and the x
    // of 30 and width of 0 applied before stay as well.
    EXPECT_EQ(block.getBounds(), juce::Rectangle<int>(30, 20, 0, 40));
}

TEST_F(DebugWindowTest, TheParamEditorKeepsTheFirstDisplayNameOfAParameter)
{
    BuildPanel();
    mBuilder->OpenDebugWindow(false);
    ClickWith(Widget("Knob"), kAltLeftButton);
    JuceKestavoLib::Debug::SmartComponentParamEditor& editor = Controller().GetParamEditor();
    juce::TextEditor& display = editor.FindRow("display_name")->GetEditor();
    editor.FindRow("display_name")->SetRowText("Brightness");
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The number of stored names is the sign that the first Return has been handled; the second
    // name must not come before that.
    ASSERT_TRUE(WaitUntil([&] { return editor.GetDisplayNames().size() == 1; }));
    // This entry changes nothing that could be waited for, as the first name is kept. Settle is
    // used instead, so that the check below cannot pass just because the Return was still pending.
    editor.FindRow("display_name")->SetRowText("Something else");
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // The second Return is handled as the first was, from the message loop.
    ASSERT_TRUE(Settle());
    // Fills the rows from the stored state again, which replaces the text just typed by the name
    // that was kept.
    editor.Refresh();
    EXPECT_EQ(ParamRow("display_name"), "Brightness");
    // Block has no parameter, so the rows are emptied. Going back to the knob shows that the name
    // is stored with the parameter and not just left in the row.
    ClickWith(Widget("Block"), kAltLeftButton);
    EXPECT_EQ(ParamRow("param"), "");
    EXPECT_EQ(ParamRow("val"), "");
    EXPECT_EQ(ParamRow("display_name"), "");
    ClickWith(Widget("Knob"), kAltLeftButton);
    EXPECT_EQ(ParamRow("display_name"), "Brightness");
}

TEST_F(DebugWindowTest, TheRepaintZonesFollowTheToggleAndTheRootsFlag)
{
    BuildPanel();
    JucedViewComp& root = *mController->GetRootViewComp();
    // Set before the window opens, so the button has to take its first state from the root and
    // cannot start from a fixed default.
    root.SetShowRepaints(true);
    mBuilder->OpenDebugWindow(false);
    Button& repaint = Controller().GetRepaintButton();
    EXPECT_TRUE(repaint.GetToggleState()) << "the toggle shows the root's flag";
    ClickWith(repaint);
    EXPECT_FALSE(repaint.GetToggleState());
    EXPECT_FALSE(root.GetShowRepaints());
    ClickWith(repaint);
    EXPECT_TRUE(root.GetShowRepaints());

    // On, each repaint of the root gets a zone of random hue over it.
    const juce::Image zoned = root.createComponentSnapshot(root.getLocalBounds());
    root.SetShowRepaints(false);
    const juce::Image plain = root.createComponentSnapshot(root.getLocalBounds());
    // (580, 380) lies outside the widgets, as Panel ends at (500, 300). Nothing but the root's
    // background and the zone over it can colour this pixel.
    EXPECT_NE(zoned.getPixelAt(580, 380), plain.getPixelAt(580, 380));
}

TEST_F(DebugWindowTest, TheWidgetEditorButtonOpensOneWindowThatItsCloseButtonDeletes)
{
    BuildPanel();
    mBuilder->OpenDebugWindow(false);
    DebugController& controller = Controller();
    ClickWith(controller.GetWidgetEditorButton());
    JuceKestavoLib::Debug::WidgetEditorWindow* editor = controller.GetWidgetEditorWindow();
    ASSERT_NE(editor, nullptr);
    ClickWith(controller.GetWidgetEditorButton());
    EXPECT_EQ(controller.GetWidgetEditorWindow(), editor) << "one window";
    // This deletes the window, so the local pointer must not be used from here on.
    editor->closeButtonPressed();
    EXPECT_EQ(controller.GetWidgetEditorWindow(), nullptr);
    ClickWith(controller.GetWidgetEditorButton());
    // Compared with null and not with the old pointer, because a new window may be made at the
    // address of the deleted one.
    EXPECT_NE(controller.GetWidgetEditorWindow(), nullptr) << "a new one";

    // A selection while it is open is handed to it; the editor closed with the window open.
    ClickWith(Widget("Knob"), kAltLeftButton);
    mBuilder->CloseDebugWindow();
}

TEST_F(DebugWindowTest, DeletingTheSelectedWidgetLeavesBothEditorsWithoutATarget)
{
    BuildPanel();
    mBuilder->OpenDebugWindow(false);
    DebugController& controller = Controller();
    ClickWith(Widget("Block"), kAltLeftButton);
    ASSERT_EQ(controller.GetMover().GetTarget(), &Widget("Block"));
    // The panel's children built anew, as a rebuild of the parent does.
    Widget("Panel").DeleteAllSmartChildren();
    // Nothing waits between the deletion and these checks: the controller and both editors must
    // drop their pointers while the widget is being deleted, or they would be left pointing at
    // freed memory.
    EXPECT_EQ(controller.GetSelection(), nullptr);
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
    EXPECT_EQ(controller.GetParamEditor().GetTarget(), nullptr);
    EXPECT_EQ(MoverRow("title"), "");

    ClickWith(Widget("Toggle"), kAltLeftButton);
    EXPECT_EQ(controller.GetSelection(), &Widget("Toggle")) << "the next Alt+click selects";
    EXPECT_EQ(MoverRow("title"), "Toggle");

    // The whole tree goes with the window open (the editor's root replaced).
    mController->CreateRootViewComp();
    // The window is not part of the root's tree, so its controller outlives the widgets and may
    // still be asked. Closing must then work without them.
    EXPECT_EQ(controller.GetSelection(), nullptr);
    EXPECT_EQ(controller.GetMover().GetTarget(), nullptr);
    mBuilder->CloseDebugWindow();
}

TEST_F(DebugWindowTest, RebuildBuildsTheEditorAgainAndTheWindowComesBackWhereItWas)
{
    // The rebuild resets the browser's state first, as a host's editor has one.
    mController->mBrowser = true;
    // The controller makes the view and builder itself here, so Build is not used. The caller
    // holds a reference to the view, given back by release at the end.
    Steinberg::IPlugView* plugView = mController->createView("editor");
    auto* view = dynamic_cast<JucedBaseView*>(plugView);
    ASSERT_NE(view, nullptr) << mCapture.Dump();
    JuceKestavoLib::DeclarativeUI::UIBuilder* before = view->GetBuilder();
    ASSERT_NE(before, nullptr);
    before->OpenDebugWindow(false);
    // Moved off the opening position of (100, 100), so finding it at (150, 120) afterwards shows
    // that the position was carried over the rebuild.
    before->GetDebugWindow()->setBounds(150, 120, 500, 680);
    auto& controller = dynamic_cast<DebugController&>(*before->GetDebugWindow()->GetTool());
    EXPECT_EQ(controller.GetRebuildTarget(), view);
    // Watched, not compared by address: the new root is often made where the old one was.
    const juce::Component::SafePointer<JucedViewComp> oldRoot(mController->GetRootViewComp());
    // The old window, its controller and the old builder must not be used after this click; all of
    // them are fetched again through the view, which stays.
    ClickWith(controller.GetRebuildButton());
    // The rebuild runs from the view's timer, which deletes the window first.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            // Read anew at each check, because the builder is replaced during the rebuild. The
            // wait ends when the old root is gone and the new root, builder and window are all
            // there.
            JuceKestavoLib::DeclarativeUI::UIBuilder* builder = view->GetBuilder();
            return oldRoot == nullptr && mController->GetRootViewComp() != nullptr &&
                   builder != nullptr && builder->GetDebugWindow() != nullptr;
        }))
        << mCapture.Dump();
    DebugWindow* window = view->GetBuilder()->GetDebugWindow();
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(150, 120, 500, 680));
    auto* reopened = dynamic_cast<DebugController*>(window->GetTool());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetRebuildTarget(), view);
    // The selected widget belonged to the old tree, so a selection is not carried over with the
    // window.
    EXPECT_EQ(reopened->GetSelection(), nullptr);
    EXPECT_NE(view->GetBuilder()->FindRegisteredComponent("Knob_VcfCutoff"), nullptr)
        << "the shipped editor, built again";
    view->GetBuilder()->CloseDebugWindow();
    plugView->release();
}

TEST_F(DebugWindowTest, TheLogLevelPanelActsAtThePressOfItsButton)
{
    BuildPanel();
    mBuilder->OpenDebugWindow(false);
    JuceKestavoLib::Debug::LogLevelEditor& panel = Controller().GetLogLevelEditor();
    // A copy taken before the change; the iterator below points into it and stays valid when the
    // log's own levels are altered.
    const auto levels = CLog::GetInstance().GetCategoryLevels();
    const auto gui = levels.find("gui");
    panel.GetCategoryRow().SetRowText("gui");
    panel.GetLevelRow().SetRowText("debug");
    Button& update = panel.GetUpdateButton();
    update.mouseDown(MouseEventAt(update, 2.0f, 2.0f, kLeftButton));
    // Checked between press and release, so the level must already be set by mouseDown.
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels().at("gui"), LogLevel::Debug);
    update.mouseUp(MouseEventAt(update, 2.0f, 2.0f, kLeftButton));
    // The log is shared by the whole test program, so the level is put back: the earlier one, or
    // Warning if the category had none.
    CLog::GetInstance().SetCategoryLevel("gui",
                                         gui != levels.end() ? gui->second : LogLevel::Warning);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
