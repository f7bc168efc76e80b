// The editor view in a host's X window: embedding, refusals, host calls out of order, the host
// window's state, physical keys through the X server and the AAX parameter gestures.

#include "ControllerTestSupport.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "LogCapture.h"
#include "RunLoopFrame.h"
#include "TestParameterController.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <pluginterfaces/gui/iplugview.h>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
/** The standalone host's controller, recording the computer keyboard's notes. */
class NoteController : public TestController
{
public:
    void ComputerKeyboardNote(int32_t note, bool on, bool) override
    {
        mNotes.emplace_back(note, on);
    }

    std::vector<std::pair<int32_t, bool>> mNotes;
};

class BoundWidget : public JuceKestavoLib::DeclarativeUI::SmartComponent,
                    public JuceKestavoLib::DeclarativeUI::IViewControlled
{
public:
    BoundWidget(Kestavo::TestSupport::TestParameterControllerGenerator* generator,
                const std::vector<int32_t>& ids)
        : SmartComponent("Knob")
        , IViewControlled(generator, ids, this)
    {
    }

    void UpdateViewFromModel(int32_t) override {}
};

class RecordingAAXHost : public IAAXHost
{
public:
    void HandleParameterMouseEvent(int32_t id, int32_t kind) override
    {
        mEvents.emplace_back(id, kind);
    }

    std::vector<std::pair<int32_t, int32_t>> mEvents;
};

class ViewWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kestavo::TestSupport::PrepareTestDisplay();
        mController = new NoteController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // The test's thread is the host's UI thread: a run loop of the host serves JUCE already,
        // as in a host with other editors open, and the test pumps the messages itself.
        JuceMessageThread::AttachHostRunLoop(&mHostLoop);
        mHostLoopAttached = true;
        mRoot = std::make_unique<JucedViewComp>(JucedViewComp::kRootName);
        mRoot->SetSize(300, 200); // the size the root asks for, as a built GUI sets it
    }

    void TearDown() override
    {
        mRoot.reset();
        DetachHostLoop();
        mController->terminate();
        mController->release();
    }

    void DetachHostLoop()
    {
        if (mHostLoopAttached)
        {
            JuceMessageThread::DetachHostRunLoop(&mHostLoop);
            mHostLoopAttached = false;
        }
    }

    /** A view as createView makes it around the test's root (no builder). */
    JucedBaseView* MakeView(bool aax = false)
    {
        JucedBaseView* view = aax ? new AAXJucedBaseView(mController, nullptr, mRoot.get(), true)
                                  : new JucedBaseView(mController, nullptr, mRoot.get(), true);
        mRoot->SetBaseView(view);
        return view;
    }

    /** Runs the message loop until `done` holds (5 s at most). */
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 250 && !done(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        }
        return done();
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    NoteController* mController = nullptr;
    RunLoopFrame mHostLoop;
    bool mHostLoopAttached = false;
    std::unique_ptr<JucedViewComp> mRoot;
};

TEST_F(ViewWindowTest, RefusedParentsChangeNothing)
{
    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen()) << "the tests need an X server (DISPLAY)";
    RunLoopFrame frame;
    JucedBaseView* view = MakeView();
    view->setFrame(&frame);

    EXPECT_EQ(view->attached(nullptr, kX11), Steinberg::kResultFalse);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "JucedBaseView::attached called with a null parent."));
    EXPECT_EQ(view->attached(parent.AsParent(), "HWND"), Steinberg::kResultFalse);
    EXPECT_TRUE(mCapture.Contains("JucedBaseView::attached called with unsupported type HWND"));
    EXPECT_EQ(view->attached(parent.AsParent(), nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x3fffffffUL), kX11), Steinberg::kResultFalse);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error, "is no X window"));

    EXPECT_FALSE(view->isOnDesktop());
    EXPECT_FALSE(view->IsRunLoopRegistered());
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
    view->release();
}

TEST_F(ViewWindowTest, AttachFollowTheHostWindowAndAttachAgain)
{
    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen());
    RunLoopFrame frame;
    JucedBaseView* view = MakeView();
    view->setFrame(&frame);

    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk) << mCapture.Dump();
    EXPECT_TRUE(view->isOnDesktop());
    EXPECT_TRUE(view->IsRunLoopRegistered());
    EXPECT_TRUE(mController->IsSlotGuiVisible(0));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Notice, "In : JucedBaseView::attached"));
    EXPECT_TRUE(PumpUntil([&] { return view->IsHostWindowVisible(); }));
    // Shown, the window state is read seldom; hidden, often, so that the editor shows promptly.
    EXPECT_EQ(view->getTimerInterval(), JucedBaseView::kShownWindowStatePeriodMs);

    parent.Unmap();
    EXPECT_TRUE(PumpUntil([&] { return !view->IsHostWindowVisible(); }));
    EXPECT_EQ(view->getTimerInterval(), JucedBaseView::kWindowStatePeriodMs);
    parent.Map();
    EXPECT_TRUE(PumpUntil([&] { return view->IsHostWindowVisible(); }));
    EXPECT_EQ(view->getTimerInterval(), JucedBaseView::kShownWindowStatePeriodMs);

    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    EXPECT_FALSE(view->isOnDesktop());
    EXPECT_FALSE(view->IsRunLoopRegistered());
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));

    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk);
    EXPECT_TRUE(view->isOnDesktop());
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    EXPECT_FALSE(view->IsRunLoopRegistered());
    view->release();
    EXPECT_EQ(mRoot->getParentComponent(), nullptr); // the tree stays with its owner
}

TEST_F(ViewWindowTest, HostCallsOutOfOrder)
{
    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen());
    RunLoopFrame frame;
    JucedBaseView* view = MakeView();

    EXPECT_EQ(view->removed(), Steinberg::kResultOk); // before any attached
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk);
    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk); // twice
    EXPECT_TRUE(view->IsRunLoopRegistered());
    view->setFrame(nullptr); // the frame goes while attached
    EXPECT_TRUE(view->IsRunLoopRegistered());

    Steinberg::ViewRect huge(0, 0, -5, 99999);
    EXPECT_EQ(view->onSize(&huge), Steinberg::kResultOk);
    EXPECT_LE(view->getWidth(), 1); // a window keeps at least one pixel
    EXPECT_EQ(view->getHeight(), JucedBaseView::kMaximumSide);

    view->release(); // without removed
    EXPECT_EQ(mRoot->getParentComponent(), nullptr);
    // The view's loop was given back: without the host's own loop JUCE has its private thread.
    DetachHostLoop();
    EXPECT_TRUE(JuceMessageThread::IsPrivateThreadRunning());
}

TEST_F(ViewWindowTest, AViewReleasedWithoutRemovedTellsTheControllerTheEditorWent)
{
    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen());
    const auto visible =
        mController->GetReservedInternalParamId(InternalParamNames::kSystemGuiVisible, 0);
    ASSERT_TRUE(visible.has_value());
    RunLoopFrame frame;
    JucedBaseView* view = MakeView();
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk);
    EXPECT_TRUE(mController->IsSlotGuiVisible(0));
    EXPECT_EQ(mController->GetParamValue(*visible), 1.0f);

    view->release(); // the host forgets removed
    EXPECT_FALSE(mController->IsSlotGuiVisible(0));
    EXPECT_EQ(mController->GetParamValue(*visible), 0.0f);
    EXPECT_EQ(mRoot->getParentComponent(), nullptr);
}

TEST_F(ViewWindowTest, PhysicalKeyPlaysTheComputerKeyboard)
{
    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen());
    RunLoopFrame frame;
    JucedBaseView* view = MakeView();
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk);
    view->setWantsKeyboardFocus(true);
    PumpUntil([&] { return view->isShowing(); });
    view->grabKeyboardFocus();
    PumpUntil([&] { return view->hasKeyboardFocus(true); });

    // X keycode 38 is scan code 30: note 48, whatever the layout maps the key to.
    parent.PressKey(38, true);
    EXPECT_TRUE(PumpUntil([&] { return !mController->mNotes.empty(); })) << mCapture.Dump();
    parent.PressKey(38, false);
    EXPECT_TRUE(PumpUntil([&] { return mController->mNotes.size() >= 2; }));
    EXPECT_EQ(mController->mNotes,
              (std::vector<std::pair<int32_t, bool>>{{48, true}, {48, false}}));

    // A key a host forwards reaches the same rules.
    EXPECT_EQ(view->onKeyDown(0, 6 /* Escape */, 0), Steinberg::kResultTrue);
    EXPECT_EQ(view->onKeyDown(u'q', 0, 0), Steinberg::kResultFalse);
    view->removed();
    view->release();
}

TEST_F(ViewWindowTest, AaxViewReportsGesturesOfBoundWidgets)
{
    Kestavo::TestSupport::TestParameterControllerGenerator generator;
    generator.AddParameter(7, "Cutoff");
    BoundWidget bound(&generator, {7});
    JuceKestavoLib::DeclarativeUI::SmartComponent plain("Label");
    mRoot->addAndMakeVisible(bound);
    mRoot->addAndMakeVisible(plain);
    bound.setBounds(10, 10, 50, 50);
    plain.setBounds(100, 10, 50, 50);

    TestXWindow parent(300, 200);
    ASSERT_TRUE(parent.IsOpen());
    RunLoopFrame frame;
    auto* view = static_cast<AAXJucedBaseView*>(MakeView(true));
    RecordingAAXHost host;
    view->SetAAXHost(&host);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(parent.AsParent(), kX11), Steinberg::kResultOk);
    PumpUntil([&] { return view->isShowing(); });

    parent.Click(30, 30);
    EXPECT_TRUE(PumpUntil([&] { return host.mEvents.size() >= 2; }))
        << view->getScreenBounds().toString() << " " << bound.getScreenBounds().toString() << " "
        << bound.isShowing() << mRoot->isShowing() << " " << mRoot->getBounds().toString() << " "
        << juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toString();
    parent.Click(120, 30);
    for (int i = 0; i < 15; ++i) // the click on the unbound widget: nothing may come
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_EQ(host.mEvents, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {7, 1}}));

    view->removed();
    view->release();
    mRoot->removeAllChildren();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
