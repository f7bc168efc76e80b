/*
 * Exercises the signal and slot that ViewCompCallbacks registers on a view, joined by name through
 * SignalConnector as declared objects would be. The first test sends values into the view's slot,
 * the second emits the view's own signal to another object.
 */
#include "DeclarativeUI/buildercore/ViewCompCallbacks.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
/** A root view as far as its own signal and slot go. */
class TestView : public Signals, public Slots
{
public:
    // Registration has to come before any ConnectByName on the view, which looks the names up.
    TestView() { mCallbacks.Register(*this, *this); }

    ViewCompCallbacks mCallbacks;
};

/** Another declared object of the GUI. */
class TestObject : public Signals, public Slots
{
public:
    TestObject()
    {
        RegisterSignal("Switch", &mSwitch);
        RegisterSlot<void()>("Rebuilding", [this] { ++mRebuilds; });
    }

    boost::signals2::signal<void(int)> mSwitch;
    int mRebuilds = 0;
};

TEST(ViewCompCallbacks, SetOpenGLRenderingSwitchesDrawing)
{
    TestSupport::LogCapture capture;
    TestView view;
    TestObject sender;
    EXPECT_TRUE(view.mCallbacks.IsOpenGLDrawingOn());
    ASSERT_TRUE(SignalConnector(&sender, &view).ConnectByName("Switch", "SetOpenGLRendering"));

    // Zero turns drawing on and any other value here, negative ones included, turns it off. The
    // repeated -1 and 0 show that the slot sets the state and doesn't toggle it.
    const std::pair<int, bool> steps[] = {{1, false}, {0, true}, {-1, false}, {-1, false},
                                          {0, true},  {0, true}, {7, false}};
    for (const auto& [value, drawing] : steps)
    {
        Signals::Emit(&sender.mSwitch, value);
        EXPECT_EQ(view.mCallbacks.IsOpenGLDrawingOn(), drawing) << value;
    }
}

TEST(ViewCompCallbacks, GuiWillRebuildReachesItsSlots)
{
    TestSupport::LogCapture capture;
    TestView view;
    TestObject receiver;
    // The roles are swapped here: the view sends and the object receives.
    ASSERT_TRUE(SignalConnector(&view, &receiver).ConnectByName("GuiWillRebuild", "Rebuilding"));
    Signals::Emit(&view.mCallbacks.GetGuiWillRebuild());
    EXPECT_EQ(receiver.mRebuilds, 1);
}
} // namespace
