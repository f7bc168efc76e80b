/*
 * Exercises the window resizer buttons, plain and parameter-controlled, through a real builder,
 * model and root view, judging the result by the root's size. The fixture owns the whole set-up,
 * and a test builds a small GUI from XML text, toggles a button or changes a parameter, then
 * compares the size with the base plus the scaled step. The later tests cover order and lifetime:
 * a root that is not ready yet, a resolution change, and buttons or builders that go away first.
 */
#include "widgets/logic/WindowResizerButton.h"

#include "LogicBuildFixture.h"
#include "TempFolder.h"
#include "graphics/GLRenderContext.h"
#include "rootview/ViewComp.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;
using JuceKestavoLib::DeclarativeUI::ViewComp;

// Dispatches messages for a while: the resizers' retries are timers.
void DispatchFor(int milliseconds)
{
    // The loop runs inside this call on the test's own thread, so timer callbacks have fired by
    // the time the next expectation is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** A root view of 600 x 400 whose render context renders it, and a builder over it. WIDE (20)
    and TALL (21) are two-state parameters. */
class WindowResizerTest : public ::testing::Test
{
protected:
    // Making mRoot the owner of its own render context is what turns it into a root view; two
    // tests below take the owner away again to get a root that is not ready.
    WindowResizerTest()
    {
        mModel.AddParameter(20, "WIDE").mItems = {"Off", "On"};
        mModel.AddParameter(21, "TALL").mItems = {"Off", "On"};
        mRoot.GetRenderContext().SetOwner(&mRoot);
        mRoot.SetSize(600, 400);
    }

    // The builder goes before the widgets, as in Build, and both go while the model and JUCE are
    // still alive.
    ~WindowResizerTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // May be called again within a test: the old builder and its widgets are dropped first, so
    // references from an earlier Find dangle afterwards.
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<LogicUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    /** A whole GUI file (resolutions and components) through the builder's file build. */
    bool BuildFile(const std::string& sections)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<LogicUiBuilder>(mRoot, mModel);
        const std::string path = (mFolder.Path() / "resizer_gui.xml").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the builder reads it.
        std::ofstream(path) << "<gui>" << sections << "</gui>";
        return mBuilder->BuildUIFromXML(path, nullptr);
    }

    // An unknown name and a widget of another type both give a null cast. Throwing fails the test
    // at once and still lets the helper return a reference, which a gtest ASSERT could not do
    // here.
    template <class T> T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mBuilder->Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *found;
    }

    std::string Size() const
    {
        return std::to_string(mRoot.getWidth()) + "x" + std::to_string(mRoot.getHeight());
    }

    // Declared first and so destroyed last: JUCE must be up before the components are constructed
    // and stay up until they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    TestSupport::TempFolder mFolder;
    ViewComp mRoot{"Root"};
    std::unique_ptr<LogicUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

// One row of the step test: the two XML step attributes, the render scale, and the root size
// expected while the button is on.
struct StepCase
{
    int mWidthResize;
    int mHeightResize;
    float mScale;
    int mGrownWidth;
    int mGrownHeight;
};

class WindowResizerStepTest : public WindowResizerTest,
                              public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(WindowResizerStepTest, OnGrowsTheRootViewByTheScaledStepAndOffReturnsItToItsRequestedSize)
{
    const StepCase& row = GetParam();
    // The scale is set before the build, so the button meets it from the start.
    mRoot.GetRenderContext().SetRenderScale(row.mScale);
    Build(R"(<windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize=")" +
          std::to_string(row.mWidthResize) + R"(" height-resize=")" +
          std::to_string(row.mHeightResize) + R"("/>)");
    auto& button = Find<WindowResizerButton>("W");
    EXPECT_EQ(Size(), "600x400") << "an off button changes nothing when the GUI is complete";
    // The extra width is already the scaled step while the button is off: for 101 at scale 1.5 it
    // is 751 - 600 = 151.
    EXPECT_EQ(button.GetExtraWidth(), row.mGrownWidth - 600);

    button.SetToggleState(true);
    EXPECT_EQ(Size(), std::to_string(row.mGrownWidth) + "x" + std::to_string(row.mGrownHeight));
    button.SetToggleState(true);
    EXPECT_EQ(Size(), std::to_string(row.mGrownWidth) + "x" + std::to_string(row.mGrownHeight))
        << "no change of state, no resize";
    button.SetToggleState(false);
    EXPECT_EQ(Size(), "600x400");
    // The requested height has to stay at the base value, or the growth would leak into later size
    // calculations.
    EXPECT_EQ(mRoot.GetRequestedHeight(), 400);
}

const StepCase kStepCases[] = {
    {0, 80, 1.0f, 600, 480},    // only the height
    {120, 0, 1.0f, 720, 400},   // only the width
    {101, 101, 1.5f, 751, 551}, // floor(151.5)
    {33, 7, 0.5f, 616, 403},    // floor(16.5), floor(3.5)
};

INSTANTIATE_TEST_SUITE_P(Steps, WindowResizerStepTest, ::testing::ValuesIn(kStepCases));

TEST_F(WindowResizerTest, AButtonOnBeforeTheGuiIsCompleteEnlargesTheEditorOnceWhenItIs)
{
    // This button stays off throughout; the check at the end proves that toggling another button
    // does not touch it.
    Build(R"(<windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize="100"
                 height-resize="50"/>)");
    auto& button = Find<WindowResizerButton>("W");
    // Switched on before the after-load phase: nothing yet.
    WindowResizerButton fresh("Fresh", true);
    // Gives the step directly instead of through XML, so the button exists without having passed
    // the after-load phase.
    static_cast<ResizerAttributes&>(fresh) = {30, 20};
    mRoot.addChildComponent(fresh);
    fresh.AttachToGLContext();
    fresh.SetToggleState(true);
    EXPECT_EQ(Size(), "600x400");
    // The after-load phase applies the step that was held back: 600 + 30 and 400 + 20.
    fresh.InitAfterAllGUILoaded(mBuilder->GetShared());
    EXPECT_EQ(Size(), "630x420");
    fresh.SetToggleState(false);
    EXPECT_EQ(Size(), "600x400");
    // The button lives on the stack, so it leaves the root before the fixture deletes the root's
    // children.
    mRoot.removeChildComponent(&fresh);
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(WindowResizerTest, AControlledButtonFollowsItsParameterFromBuildToAutomation)
{
    // Set before the build, so the button starts in the on state.
    mModel.Parameter(20).mValue = 1.0f;
    Build(R"(<windowresizerbuttoncontrolled title="W" x="0" y="0" w="40" h="20" param="WIDE"
                 width-resize="100" height-resize="50"/>
             <windowresizerbuttoncontrolled title="T" x="0" y="30" w="40" h="20" param="TALL"
                 height-resize="70"/>)");
    auto& wide = Find<WindowResizerButtonControlled>("W");
    EXPECT_TRUE(wide.GetToggleState());
    EXPECT_EQ(Size(), "700x450") << "on when the GUI is built: enlarged once";

    // A preset or the host switches the parameter off, then on.
    mModel.Parameter(20).mValue = 0.0f;
    // Writing mValue alone does not reach the view in this test; this call plays the part of the
    // parameter notification.
    wide.UpdateViewFromModel(20);
    EXPECT_EQ(Size(), "600x400");
    mModel.Parameter(21).mValue = 1.0f;
    Find<WindowResizerButtonControlled>("T").UpdateViewFromModel(21);
    EXPECT_EQ(Size(), "600x470");
    mModel.Parameter(20).mValue = 1.0f;
    wide.UpdateViewFromModel(20);
    // The steps of both buttons add up: 600 + 100 wide, 400 + 50 + 70 high.
    EXPECT_EQ(Size(), "700x520");
}

TEST_F(WindowResizerTest, AResolutionChangeAppliesTheStepOfEveryButtonThatIsOnAgainAtTheNewScale)
{
    mModel.Parameter(20).mValue = 1.0f;
    ASSERT_TRUE(BuildFile(R"(
        <resolutions>
          <resolution name="50%" w="300" h="200"/>
          <resolution name="100%" w="600" h="400"/>
        </resolutions>
        <components>
          <windowresizerbuttoncontrolled title="W" x="0" y="0" w="40" h="20" param="WIDE"
              width-resize="100" height-resize="60"/>
          <windowresizerbuttoncontrolled title="T" x="0" y="30" w="40" h="20" param="TALL"
              width-resize="200" height-resize="200"/>
        </components>)"))
        << mBuilder->GetErrorText();
    // The step is scaled with the new resolution: 300 + 100 * 0.5 = 350 and 200 + 60 * 0.5 = 230.
    // If the off button counted, its 200 would add another 100 each way.
    mBuilder->SetResolution("50%");
    EXPECT_FLOAT_EQ(mRoot.GetRenderScale(), 0.5f);
    EXPECT_EQ(Size(), "350x230") << "the on button's step at scale 0.5; the off one adds nothing";
    mBuilder->SetResolution("100%");
    EXPECT_EQ(Size(), "700x460");

    auto& wide = Find<WindowResizerButtonControlled>("W");
    wide.SetToggleState(false);
    EXPECT_EQ(Size(), "600x400");
    // A switched-off button must not bring its step back when the resolution changes.
    mBuilder->SetResolution("50%");
    EXPECT_EQ(Size(), "300x200") << "no button on";
}

TEST_F(WindowResizerTest, ARootThatIsNotYetARootViewPostponesTheResizeUntilItIsOne)
{
    mRoot.GetRenderContext().SetOwner(nullptr);
    Build(R"(<windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize="100"
                 height-resize="50"/>)");
    auto& button = Find<WindowResizerButton>("W");
    button.SetToggleState(true);
    EXPECT_TRUE(button.IsRetryPending());
    EXPECT_TRUE(button.isTimerRunning());
    EXPECT_EQ(button.getTimerInterval(), 50);
    // Long enough for two 50 ms retries, so the button has tried and failed before the size is
    // checked.
    DispatchFor(120);
    EXPECT_EQ(Size(), "600x400") << "retried, still no root view";
    EXPECT_TRUE(button.IsRetryPending());

    mRoot.GetRenderContext().SetOwner(&mRoot);
    // The next retry finds the root view, applies the step once and stops the timer.
    DispatchFor(120);
    EXPECT_FALSE(button.IsRetryPending());
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_EQ(Size(), "700x450");
}

TEST_F(WindowResizerTest, APendingGrowThatIsSwitchedOffBeforeTheRootViewExistsResizesNothing)
{
    mRoot.GetRenderContext().SetOwner(nullptr);
    Build(R"(<windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize="100"
                 height-resize="50"/>)");
    auto& button = Find<WindowResizerButton>("W");
    button.SetToggleState(true);
    // Switching off has to cancel the waiting growth. A shrink carried out anyway would leave the
    // root at 500x350.
    button.SetToggleState(false);
    EXPECT_FALSE(button.IsRetryPending());
    mRoot.GetRenderContext().SetOwner(&mRoot);
    DispatchFor(120);
    EXPECT_EQ(Size(), "600x400") << "nothing was grown, so nothing shrinks";
}

TEST_F(WindowResizerTest, AButtonOutlivesItsBuilderAndLeavesTheResolutionListenersWhenItGoes)
{
    Build(R"(<windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize="10"/>)");
    auto& button = Find<WindowResizerButton>("W");
    EXPECT_EQ(button.GetBuilder(), mBuilder.get());
    // Destroying the builder must clear the button's pointer to it; the toggle that follows still
    // resizes the root without a builder.
    mBuilder.reset();
    EXPECT_EQ(button.GetBuilder(), nullptr);
    button.SetToggleState(true);
    EXPECT_EQ(Size(), "610x400");
    mRoot.DeleteAllSmartChildren();

    ASSERT_TRUE(BuildFile(R"(<resolutions><resolution name="100%" w="600" h="400"/></resolutions>
        <components>
          <windowresizerbutton title="W" x="0" y="0" w="40" h="20" width-resize="10"/>
        </components>)"))
        << mBuilder->GetErrorText();
    // Here the widget goes first and the builder stays. SetResolution would call into a deleted
    // button if it were still listed as a listener.
    mRoot.DeleteAllSmartChildren();
    mBuilder->SetResolution("100%");
    EXPECT_EQ(Size(), "600x400") << "the deleted button is no listener any more";
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
