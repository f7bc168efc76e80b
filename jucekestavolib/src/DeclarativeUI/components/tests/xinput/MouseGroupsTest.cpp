/*
 * Checks three mouse-related containers against a built UI tree: a hover group, a drag-and-drop
 * group and a container that paints over its children. The hover test sends synthetic mouse events
 * to the peer of a desktop window, so it needs a display and a running dispatch loop. The drag and
 * paint tests call the component or paint into an image directly. In the first two, a
 * SignalRecorder collects the fired signals as text in order, and each step clears that list
 * before the next one is judged.
 */
#include "../SmartComponentTestSupport.h"
#include "../UiBuildTestSupport.h"
#include "DeclarativeUI/components/DropComponentMouseGroup.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "EditorShot.h"
#include "TestXDisplay.h"
#include "XInputTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;

namespace
{
} // namespace

using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::DeclarativeUI::DropComponentMouseGroup;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponentMouseGroup;
using Kestavo::JuceKestavoLib::DeclarativeUI::SShared;

namespace
{
using Kestavo::XInputTest::DispatchUntil;

/** Lets pending asynchronous deliveries run. */
void Settle()
{
    // The predicate never holds, so the wait always runs to its limit of 60. Checks that nothing
    // was reported need this pause, since they would otherwise pass before a late delivery
    // arrives.
    DispatchUntil([] { return false; }, 60);
}

// Adds a signal recorder and a desktop window to the plain build fixture. The window exists only
// after Show() has been called.
class MouseGroupsTest : public UiBuildTest
{
protected:
    void SetUp() override
    {
        UiBuildTest::SetUp();
        if (std::getenv("DISPLAY") == nullptr)
        {
            // A fatal failure in SetUp keeps the test body from running, but TearDown still runs,
            // with mWindow still null.
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
        }
        // The group is connected before the build ends, so its first report is seen.
        mBuilder.AddFactory("smartcomponentmousegroup",
                            [this](const XmlNode*, const std::string& name, SShared&)
                            {
                                auto* group = new SmartComponentMouseGroup(name);
                                // The first list holds signals without a value, recorded by name
                                // alone; the second holds those with an int, recorded as in
                                // "MouseIsOverGroup(1)".
                                mRecorder.Connect(*group, {"MouseEnterVoid", "MouseExitVoid"},
                                                  {"MouseIsOverGroup"});
                                return group;
                            });
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
        {
            // The window does not own mRoot, so the root is detached and the window destroyed
            // before the base fixture takes down the tree.
            mWindow->removeChildComponent(&mRoot);
            mWindow.reset();
        }
        UiBuildTest::TearDown();
    }

    /** Puts the root into a window on the display, so the mouse reaches it through its peer. */
    juce::ComponentPeer& Show()
    {
        // The events here are the test's own: a real pointer an earlier test left where the
        // window opens would send enter and move events of its own, so it goes to a corner.
        const Veltrane::Render::EditorShot shot;
        EXPECT_TRUE(shot.IsOpen() && shot.ParkPointer({0, 0, 600, 400}));
        mWindow = std::make_unique<juce::Component>("Window");
        mWindow->setBounds(0, 0, 300, 200);
        mWindow->addAndMakeVisible(mRoot);
        // The peer is created here; getPeer() below would return null for a component that is not
        // on the desktop.
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        return *mWindow->getPeer();
    }

    // Feeds a move straight into the peer, without touching the real pointer. The empty modifiers
    // mean no button is held, so it counts as a move and not as a drag.
    void MoveTo(juce::ComponentPeer& peer, float x, float y)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, {},
                              juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
    }

    SignalRecorder mRecorder;
    std::unique_ptr<juce::Component> mWindow;
};

TEST_F(MouseGroupsTest, TheGroupReportsOnlyRealChangesAfterTheEvents)
{
    // In root coordinates the group spans x 50 to 250 and y 50 to 150, with the children meeting
    // at x 150. So (10, 10) lies outside, (60, 60) on child a and (200, 60) on child b.
    Build(R"(<smartcomponentmousegroup title="g" x="50" y="50" w="200" h="100">
               <component title="a" x="0" y="0" w="100" h="100"/>
               <component title="b" x="100" y="0" w="100" h="100"/>
             </smartcomponentmousegroup>)");
    EXPECT_EQ(mRecorder.mFired, (std::vector<std::string>{"MouseIsOverGroup(0)"}))
        << "everything connected starts in the not-over state";
    mRecorder.mFired.clear();

    juce::ComponentPeer& peer = Show();
    MoveTo(peer, 10, 10);
    // Flushes whatever the first move outside the group may have queued, so the empty list checked
    // below speaks for the move to (60, 60) alone.
    Settle();
    MoveTo(peer, 60, 60);
    EXPECT_TRUE(mRecorder.mFired.empty()) << "delivered after the event, not during it";
    ASSERT_TRUE(DispatchUntil([&] { return !mRecorder.mFired.empty(); }, 2000));
    EXPECT_EQ(mRecorder.mFired,
              (std::vector<std::string>{"MouseEnterVoid", "MouseIsOverGroup(1)"}));
    mRecorder.mFired.clear();

    MoveTo(peer, 200, 60); // from child a onto child b
    Settle();
    EXPECT_TRUE(mRecorder.mFired.empty());

    MoveTo(peer, 10, 10);
    ASSERT_TRUE(DispatchUntil([&] { return !mRecorder.mFired.empty(); }, 2000));
    // Waits on after the first signal, so that a surplus report would show up in the exact
    // comparison below.
    Settle();
    EXPECT_EQ(mRecorder.mFired, (std::vector<std::string>{"MouseExitVoid", "MouseIsOverGroup(0)"}));
    mRecorder.mFired.clear();

    auto& group = dynamic_cast<SmartComponentMouseGroup&>(Get("g"));
    SlotOf<void(int)>(group, "DisableMouseEvents")(1);
    MoveTo(peer, 60, 60);
    Settle();
    // The pointer leaves again while the group is silenced. The later move to (60, 60) is thus a
    // real change from outside to inside and must report an enter.
    MoveTo(peer, 10, 10);
    Settle();
    EXPECT_TRUE(mRecorder.mFired.empty()) << "silenced";
    SlotOf<void(int)>(group, "DisableMouseEvents")(0);
    MoveTo(peer, 60, 60);
    ASSERT_TRUE(DispatchUntil([&] { return !mRecorder.mFired.empty(); }, 2000));
    EXPECT_EQ(mRecorder.mFired.front(), "MouseEnterVoid");
}

using GroupWidgetsTest = UiBuildTest;

TEST_F(GroupWidgetsTest, DropGroupCountsOneEnterUntilAnExitAtTheOrigin)
{
    Build(R"(<dropcomponentmousegroup title="d" x="0" y="0" w="50" h="50"/>)");
    auto& drop = dynamic_cast<DropComponentMouseGroup&>(Get("d"));
    SignalRecorder recorder;
    recorder.Connect(drop, {"ItemDragEnterVoid", "ItemDragExitVoid"}, {"ItemDragIsOverGroup"});
    // The recorder was connected after Build(), so the initial report is triggered by hand here to
    // be seen.
    drop.InitAfterAllGUILoaded(mBuilder.GetShared());
    EXPECT_EQ(recorder.mFired, (std::vector<std::string>{"ItemDragIsOverGroup(0)"}));
    recorder.mFired.clear();

    using Details = juce::DragAndDropTarget::SourceDetails;
    // The last argument is the drag position within the target. The two objects differ only there,
    // which is what decides whether an exit counts.
    const Details inside("item", nullptr, {10, 10});
    const Details origin("item", nullptr, {0, 0});
    EXPECT_TRUE(drop.isInterestedInDragSource(inside));
    EXPECT_TRUE(drop.shouldDrawDragImageWhenOver());
    drop.itemDragEnter(inside);
    drop.itemDragEnter(inside);
    // An exit at (10, 10) is ignored, as is the second enter: three calls leave just the one pair
    // of signals from the first enter.
    drop.itemDragExit(inside);
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"ItemDragEnterVoid", "ItemDragIsOverGroup(1)"}));
    EXPECT_TRUE(drop.IsDragOver());
    drop.itemDragExit(origin);
    EXPECT_FALSE(drop.IsDragOver());
    EXPECT_EQ(recorder.mFired.back(), "ItemDragIsOverGroup(0)");

    recorder.mFired.clear();
    drop.itemDragEnter(inside);
    // The drop sends no signal and keeps the over state, so the two entries counted below both
    // come from the enter before it.
    drop.itemDropped(inside);
    drop.itemDragEnter(inside);
    EXPECT_TRUE(drop.IsDragOver()) << "a drop leaves the state over";
    EXPECT_EQ(recorder.mFired.size(), 2u) << "the next enter is ignored";
}

TEST_F(GroupWidgetsTest, OverContainerPaintsItsLookAboveItsChildren)
{
    // Both parents are opaque red with an opaque blue child of the same size. The pixel at (10,
    // 10) falls in the first pair and (40, 10) in the second, so only the paint order decides each
    // colour.
    Build(R"(<smartcomponentover title="o" x="0" y="0" w="20" h="20" bg-color="#ffff0000">
               <component title="c" x="0" y="0" w="20" h="20" bg-color="#ff0000ff"/>
             </smartcomponentover>
             <component title="u" x="30" y="0" w="20" h="20" bg-color="#ffff0000">
               <component title="v" x="0" y="0" w="20" h="20" bg-color="#ff0000ff"/>
             </component>)");
    const juce::Image image = PaintToImage(mRoot);
    EXPECT_EQ(Hex(image.getPixelAt(10, 10)), Hex(juce::Colour(0xffff0000u)));
    EXPECT_EQ(Hex(image.getPixelAt(40, 10)), Hex(juce::Colour(0xff0000ffu)))
        << "a plain container is covered by its child";
}
} // namespace
