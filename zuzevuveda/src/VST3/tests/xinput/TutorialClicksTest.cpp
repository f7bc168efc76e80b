// A tutorial walked with the display's real pointer (XTest): the list's button starts it, the
// panel's Next steps through it and closes it from its last step, while the overlay dims the
// editor around the panel. The editor is built by the plug-in's builder over the test parameter
// model, as the other tutorial tests build it.

#include "PointerGesture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "TutorialTestSupport.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutorialAction.h"
#include "widgets/frame/buttons/Button.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::TutoListComponent;
using JuceKestavoLib::TutorialAction;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Kestavo::TestSupport::PointerGesture;

// The fixture pairs a recording preset manager and a test parameter model with a root component
// the builder fills. mBuilder is declared after the manager, model and root it is constructed
// with, so member order would also destroy it first.
class TutorialClicksTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so its failure has
        // to be checked here before mManager and mModel are used.
        if (HasFatalFailure())
        {
            return;
        }
        // The resources folder is state of a process-wide singleton: it is kept here for TearDown,
        // or the tests that run after this one would look in this test's folder.
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(mFolder.File("res"));
        mManager.mBrowser = std::make_unique<RecordingBrowser>(
            mFolder.File("db.db3"), &mManager, std::vector<std::string>{"Veltrane V2"});
        // The name is what param="Host" in the test's GUI text refers to.
        mModel.AddParameter(kHost, "Host").mItems = {"Bitwig Studio"};
    }

    void TearDown() override
    {
        // The builder goes first, while the root's children still exist, then the children, and
        // the base fixture goes last.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
        ControllerFixture::TearDown();
    }

    /** A real click in the middle of the component. */
    static bool ClickOn(PointerGesture& gesture, const juce::Component& component)
    {
        // The middle is taken in the component's own coordinates and turned into screen ones at
        // each call, so a component that has moved since the last click is still hit.
        const juce::Point<int> middle = PointerGesture::OnScreen(
            component, component.getWidth() / 2, component.getHeight() / 2);
        // The chain stops at the first step that fails: no press is sent when the pointer did not
        // arrive.
        return gesture.MoveTo(middle) && gesture.Button(1, true) && gesture.Button(1, false);
    }

    // Reads the step text the user sees, such as "1/3", not the action's own state. The component
    // is looked up without a null check, so call it only after BuildUI has succeeded.
    std::string Counter()
    {
        return mBuilder->FindRegisteredComponent("tuto_TextBox_Steps")->GetTextPart().GetText();
    }

    Kestavo::TestSupport::TempFolder mFolder;
    std::string mPreviousResources;
    RecordingPresetManager mManager;
    Kestavo::TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TutorialTestBuilder> mBuilder;
};

TEST_F(TutorialClicksTest, TheListStartsATourThatNextWalksToItsEnd)
{
    // One category with one tour gives the single category and button asserted below. The three
    // screens all wait for Next, so the tour takes two clicks to reach its last step and a third
    // to close.
    mFolder.Write("res/gui_xml/tutorials/01_Tour.xml",
                  R"(<rootnode><category title="Basics"/>
                     <screen title="One" cond="next" text="The knob"><zone id="1" x="80" y="60"
                       w="80" h="60"/></screen>
                     <screen title="Two" cond="next" text="The sink" components="Sink"/>
                     <screen title="Three" cond="next" text="Done"/></rootnode>)");
    mRoot.setBounds(40, 40, 800, 600);
    mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
    const std::string path = mFolder.Write("gui.xml", Gui(R"(param="Host")", kClose));
    ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << mBuilder->GetErrorText();
    auto* action = dynamic_cast<TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
    ASSERT_NE(action, nullptr);
    // The reference cast throws std::bad_cast when the component has another type, whereas the
    // pointer cast above gives null, which ASSERT_NE catches.
    auto& list = dynamic_cast<TutoListComponent&>(*mBuilder->FindRegisteredComponent("Tuto_List"));
    ASSERT_EQ(list.GetCategories().size(), 1u);
    ASSERT_EQ(list.GetCategories()[0].mButtons.size(), 1u);

    // XTest moves the display's real pointer, so the root needs a native window before anything
    // can be clicked. Pumping messages then lets the window come up before the gesture is asked
    // whether it is ready.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    PointerGesture gesture(mRoot);
    PointerGesture::Pump(100);
    ASSERT_TRUE(gesture.IsReady());

    ASSERT_TRUE(ClickOn(gesture, *list.GetCategories()[0].mButtons[0]));
    // The click comes back through the X server and the message loop, so its effect is waited for.
    // Id 0 is the only tour, and -1 below means that none runs.
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return action->GetCurrentTutoId() == 0; }));
    EXPECT_EQ(Counter(), "1/3");
    SmartComponent& focus = *mBuilder->FindRegisteredComponent("Tutorial_Focus");
    EXPECT_TRUE(focus.isVisible());
    // The dimmed editor takes the click: the list under it starts nothing more.
    EXPECT_TRUE(focus.hitTest(400, 550));

    SmartComponent& next = *mBuilder->FindRegisteredComponent("tuto_TextBox_Next");
    ASSERT_TRUE(ClickOn(gesture, next));
    // Waiting for the counter between clicks makes sure that each click acts on the step the
    // previous one opened.
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return Counter() == "2/3"; })) << Counter();
    ASSERT_TRUE(ClickOn(gesture, next));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return Counter() == "3/3"; })) << Counter();
    EXPECT_EQ(next.GetTextPart().GetText(), "Close");
    ASSERT_TRUE(ClickOn(gesture, next));
    ASSERT_TRUE(PointerGesture::WaitFor([&] { return action->GetCurrentTutoId() == -1; }));
    EXPECT_FALSE(focus.isVisible());
    EXPECT_FALSE(mBuilder->FindRegisteredComponent("Tutorial_Main")->isVisible());
    // The native window goes while the builder and the components are still alive; TearDown
    // destroys them afterwards.
    mRoot.removeFromDesktop();
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
