/*
 * Builds frame and dialog widgets from inline GUI XML and checks the classes, flags, sizes,
 * positions and parameter bindings that come out. The fixture registers the creators and hands
 * over the parameter generator before a test calls Build, because tags and param ids are resolved
 * while the tree is being built. Tests then fetch widgets by title and question them directly,
 * without a window on screen. Cases that need their own root, a MIDI manager or a fresh tree per
 * table row make a local builder, and must register the frame creators on it again.
 */
#include "CException.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "FrameTestSupport.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/AWindow.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/ResizableCornerComponent.h"
#include "widgets/frame/ScaleCornerComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <typeinfo>

using namespace Kestavo;
using JuceKestavoLib::ATopLevelComponent;
using JuceKestavoLib::AWindow;
using JuceKestavoLib::IButton;
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::ResizableCornerComponent;
using JuceKestavoLib::ScaleCornerComponent;
using JuceKestavoLib::UIBuilderScaleCorner;
using JuceKestavoLib::DeclarativeUI::CreatorCatalogue;
using JuceKestavoLib::DeclarativeUI::FindWidgetTag;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// The frame widgets and popups built from GUI XML by the UI builder's widget factory, with the
// creators of the two libraries registered as the editor registers them.
class FactoryRowsTest : public ::testing::Test
{
protected:
    FactoryRowsTest()
    {
        // The popup test relies on this size: a 300 wide popup centred in 600 lands at x = 150.
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
    }

    // Returns a reference, so callers need no null check: a missing title and a widget of another
    // class both throw, which fails the running test with the wanted type and title in the
    // message.
    template <class T> T& Get(const std::string& name)
    {
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
        return *found;
    }

    // Declared first so that JUCE is initialised before a component is constructed and shut down
    // after the last one is gone; members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    // The parameter model outlives the tree, whose bound buttons hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    // Takes mRoot by reference and therefore has to be declared after it.
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

// A plain message popup with its mandatory title and one button.
constexpr const char* kPopupXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>)";

// A corner declared in a 300 x 200 frame, then the frame resized to 400 x 250.
struct CornerSizeCase
{
    const char* mElement;
    // Both points hold a size, with the width in x and the height in y.
    juce::Point<int> mDeclared;
    juce::Point<int> mAfterResize;
};

// The last row shows the contrast: the frame grows from 300 x 200 to 400 x 250, so a proportional
// 20 x 20 corner becomes 20 * 400 / 300 = 26.7, rounded to 27, by 20 * 250 / 200 = 25. The other
// rows must keep their declared size through the same resize.
const CornerSizeCase kCornerSizeCases[] = {
    {R"(<scalecornercomponent title="C" x="280" y="180" w="20" h="20"/>)", {20, 20}, {20, 20}},
    {R"(<resizablecornercomponent title="C" x="280" y="180" w="20" h="20"/>)", {20, 20}, {20, 20}},
    {R"(<resizablecornercomponent title="C" x="284" y="184" w="16" h="16" mode="uniform"/>)",
     {16, 16},
     {16, 16}},
    {R"(<scalecornercomponent title="C" x="270" y="180" w="30" h="20"/>)", {30, 20}, {30, 20}},
    // A GUI that asks for a proportional corner gets one.
    {R"(<scalecornercomponent title="C" x="280" y="180" w="20" h="20" is-resizing="1"/>)",
     {20, 20},
     {27, 25}},
};

// Adds nothing, so the learn test runs against the behaviour of the base manager.
class LearnManager : public JuceKestavoLib::BasicMidiAssignmentManager
{
};
} // namespace

TEST_F(FactoryRowsTest, EachLibraryRegistersItsOwnTags)
{
    // A local catalogue starts empty, whereas the fixture's already holds the creators of both
    // libraries and would spoil the counts.
    CreatorCatalogue catalogue;
    JuceKestavoLib::RegisterFrameWidgets(catalogue);
    // The count together with the twelve lookups below rules out both a missing tag and an extra
    // one.
    EXPECT_EQ(catalogue.GetCount(), 12u);
    for (const char* tag :
         {"toplevel", "window", "ibutton", "resizablecornercomponent", "scalecornercomponent",
          "statusbar", "progressbar", "circularstatusbar", "autoscroll-label", "curve-small-view",
          "curve-editor", "opengl-smartcomponent"})
    {
        EXPECT_NE(catalogue.Find(*FindWidgetTag(tag)), nullptr) << tag;
    }
    // The tag name is already known at this point, as the dereference requires; it is the creator
    // that stays absent until the dialog library registers.
    EXPECT_EQ(catalogue.Find(*FindWidgetTag("message-popup")), nullptr);
    JuceKestavoLib::RegisterDialogWidgets(catalogue);
    // 12 + 4: the second registration adds to the catalogue and must not replace what the first
    // one put there.
    EXPECT_EQ(catalogue.GetCount(), 16u);
    for (const char* tag : {"message-popup", "dialog", "okcanceldialog", "progressbar-popup"})
    {
        EXPECT_NE(catalogue.Find(*FindWidgetTag(tag)), nullptr) << tag;
    }
}

TEST_F(FactoryRowsTest, TopLevelRowsConstructWithTheirFlagsThenReadTheElement)
{
    mBuilder.Build(std::string("<gui>") +
                   R"(<toplevel title="Plain" x="0" y="0" w="100" h="50"/>
                      <toplevel title="Clicky" x="0" y="0" w="100" h="50" close-on-click="true"
                                center-on-opening="false"/>
                      <window title="W" window-title="T" x="0" y="0" w="200" h="100"/>)" +
                   kPopupXml + "</gui>");

    const auto& plain = Get<ATopLevelComponent>("Plain");
    // Get accepts derived classes because it uses dynamic_cast; typeid on the reference compares
    // the exact dynamic class.
    EXPECT_EQ(typeid(plain), typeid(ATopLevelComponent));
    EXPECT_EQ(plain.GetFlags(), 16);
    // Equality rather than a bit test: asking for close-on-click while declining centring must
    // leave this flag and no other.
    EXPECT_EQ(Get<ATopLevelComponent>("Clicky").GetFlags(), ATopLevelComponent::kCloseOnClick);

    auto& popup = Get<MessagePopup>("MessagePopup");
    EXPECT_EQ(popup.GetFlags(), 24);
    ASSERT_NE(popup.GetTitle(), nullptr);
    EXPECT_EQ(popup.GetTitle()->getName(), "MessagePopup Title");

    auto& window = Get<AWindow>("W");
    EXPECT_EQ(window.getParentComponent(), &mRoot);

    // The popups helper finds the popup among the components the builder registered.
    JuceKestavoLib::PopupsHelper helper;
    helper.InitPopups(mBuilder.GetShared());
    ASSERT_EQ(helper.GetMessagePopup(), &popup);
    helper.ShowInfoPopup("Title", "");
    EXPECT_TRUE(popup.isVisible());
    // The width stays at the declared 300, so x is (600 - 300) / 2 = 150. The y check uses the
    // current height instead, so it holds even if showing the popup changes its height.
    EXPECT_EQ(popup.getX(), 150) << "centred in 600 x 400";
    EXPECT_EQ(popup.getY(), (400 - popup.getHeight()) / 2);
}

TEST_F(FactoryRowsTest, ButtonRowBindsTheParameterThroughTheBuilder)
{
    mParameters.AddParameter(7, "Switch");
    mBuilder.Build(R"(<gui><ibutton title="B" x="0" y="0" w="40" h="20" param="7"/>
                      <ibutton title="Free" x="50" y="0" w="40" h="20"/></gui>)");
    IButton& button = Get<IButton>("B");
    ASSERT_TRUE(button.IsBound());
    EXPECT_EQ(button.GetParameterId(), 7u);
    button.SetToggleState(true);
    // Reading the value from the model, not from the button, proves that the toggle travelled
    // through the bound controller.
    EXPECT_FLOAT_EQ(mParameters.Parameter(7).mValue, 1.0f);
    EXPECT_FALSE(Get<IButton>("Free").IsBound());

    // A composed type is refused with the button's own message and nothing is left behind.
    SmartComponent otherRoot{"Other"};
    // A separate root and builder keep the failing build away from the fixture's tree, where B and
    // Free already exist.
    TestSupport::TestUiBuilder other{otherRoot};
    JuceKestavoLib::RegisterFrameWidgets(other.GetCreatorCatalogue());
    std::string error;
    try
    {
        other.Build(R"(<gui><ibutton title="T" w="10" h="10" type="switch"/></gui>)");
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }
    // Searched rather than compared, so other text around the message does not matter. If nothing
    // was thrown, the error is still empty and this check fails as well.
    EXPECT_NE(error.find("IButton: Button unknown type='switch'"), std::string::npos) << error;
    EXPECT_EQ(other.Find("T"), nullptr);
}

TEST_F(FactoryRowsTest, CornerRowsFollowTheParentAndTheScaleCornerSeesTheBuilder)
{
    // Both corners are declared at (0, 0), away from the frame's corner, so the final positions
    // can only come from following the parent.
    mBuilder.Build(R"(<gui><smartcomponent title="Frame" x="0" y="0" w="300" h="200">
                        <scalecornercomponent title="Scale" x="0" y="0" w="20" h="20"
                                              min-scale="0.5" resizers="Nobody"/>
                        <resizablecornercomponent title="Resize" x="0" y="0" w="16" h="16"/>
                      </smartcomponent></gui>)");
    auto& scale = Get<ScaleCornerComponent>("Scale");
    EXPECT_FLOAT_EQ(scale.GetMinScale(), 0.5f);
    EXPECT_TRUE(scale.GetResizers().empty()) << "a name that finds no resizer is ignored";
    EXPECT_FALSE(scale.FindNearestResolution().has_value()) << "no sizes read yet";
    auto& resize = Get<ResizableCornerComponent>("Resize");

    // JUCE reports a size change to children synchronously, so the positions can be read at once:
    // (380, 230) for the 20 x 20 corner and (384, 234) for the 16 x 16 one.
    Get<SmartComponent>("Frame").setSize(400, 250);
    for (const SmartComponent* corner :
         {static_cast<SmartComponent*>(&scale), static_cast<SmartComponent*>(&resize)})
    {
        EXPECT_EQ(corner->getPosition(),
                  juce::Point<int>(400 - corner->getWidth(), 250 - corner->getHeight()))
            << corner->getName();
    }
}

TEST_F(FactoryRowsTest, CornersKeepTheirDeclaredSizeWhenTheParentIsResized)
{
    // A new root and builder per row keep the titles "C" and "Frame" unique.
    for (const CornerSizeCase& row : kCornerSizeCases)
    {
        SmartComponent root{"Root"};
        root.setBounds(0, 0, 600, 400);
        TestSupport::TestUiBuilder builder{root};
        JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
        builder.Build(
            std::string(R"(<gui><smartcomponent title="Frame" x="0" y="0" w="300" h="200">)") +
            row.mElement + "</smartcomponent></gui>");
        SmartComponent* corner = builder.Find("C");
        ASSERT_NE(corner, nullptr) << row.mElement;
        // Checked before the resize too, so that a wrong size from the build is not mistaken for
        // one caused by resizing.
        EXPECT_EQ(juce::Point<int>(corner->getWidth(), corner->getHeight()), row.mDeclared)
            << "built: " << row.mElement;

        builder.Find("Frame")->setSize(400, 250);
        EXPECT_EQ(juce::Point<int>(corner->getWidth(), corner->getHeight()), row.mAfterResize)
            << "resized: " << row.mElement;
        // The anchor uses the current size, not the declared one: the proportional row ends at
        // (400 - 27, 250 - 25) = (373, 225).
        EXPECT_EQ(corner->getPosition(),
                  juce::Point<int>(400 - corner->getWidth(), 250 - corner->getHeight()))
            << row.mElement;
    }
}

TEST_F(FactoryRowsTest, BoundButtonRowTakesPartInMidiLearn)
{
    mParameters.AddParameter(7, "Switch").mMidiAssignable = true;
    // Declared before the builder, which receives its address, so that it is destroyed after it.
    LearnManager manager;
    SmartComponent root{"LearnRoot"};
    root.setBounds(0, 0, 200, 100);
    TestSupport::TestUiBuilder builder{root, &manager};
    JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
    builder.SetParameterControllerGenerator(&mParameters);
    builder.Build(R"(<gui><ibutton title="B" x="0" y="0" w="40" h="20" param="7"
                                   bg-color="#FF0000FF"/>
                      <ibutton title="Free" x="50" y="0" w="40" h="20"/></gui>)");
    auto* button = dynamic_cast<IButton*>(builder.Find("B"));
    ASSERT_NE(button, nullptr);
    JuceKestavoLib::MidiAssignable& learn = button->GetMidiAssignable();
    EXPECT_EQ(learn.GetManager(), &manager);
    EXPECT_EQ(learn.GetParent(), button);
    EXPECT_EQ(learn.GetController(), button->GetController());
    // The link has to run both ways: the assignable knows its controller, and the controller
    // points back to the same assignable.
    EXPECT_EQ(button->GetController()->GetMidiAssignable(), &learn);
    EXPECT_TRUE(learn.IsMidiLearnable());
    auto* free = dynamic_cast<IButton*>(builder.Find("Free"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetMidiAssignable().GetParent(), nullptr) << "an unbound button stays out";

    // While MIDI learn is on, the unassigned button is tinted with the overlay colour.
    EXPECT_EQ(FrameTest::Snapshot(*button).getPixelAt(20, 10).getARGB(), 0xFF0000FFu);
    learn.SetMidiLearnMode(true);
    // Computed with JUCE's own blend from the overlay constant, so the test follows a change of
    // that colour. The tolerance of 2 per channel below absorbs rounding in the renderer.
    const juce::Colour expected =
        juce::Colour(0xFF0000FFu)
            .overlaidWith(juce::Colour(JuceKestavoLib::MidiAssignable::kUnassignedOverlay));
    const juce::Colour tinted = FrameTest::Snapshot(*button).getPixelAt(20, 10);
    EXPECT_NEAR(tinted.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(tinted.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR(tinted.getBlue(), expected.getBlue(), 2);
    EXPECT_EQ(tinted.getAlpha(), 0xFF);
    learn.SetMidiLearnMode(false);
    // An exact match again: the tint must vanish with learn mode and not stay in the background
    // colour.
    EXPECT_EQ(FrameTest::Snapshot(*button).getPixelAt(20, 10).getARGB(), 0xFF0000FFu);
}

TEST_F(FactoryRowsTest, ScaleCornerAdapterAnswersForTheBuilder)
{
    UIBuilderScaleCorner adapter(mBuilder);
    EXPECT_EQ(adapter.GetRootComponent(), &mRoot);
    EXPECT_TRUE(adapter.GetResolutions().empty());
    // With an empty list even index 0 is past the end; the test passes when the call simply
    // returns.
    adapter.SetResolution(0); // outside the list: nothing to ask for
}

TEST_F(FactoryRowsTest, BadAttributesFailTheBuild)
{
    std::string error;
    try
    {
        mBuilder.Build(
            R"(<gui><scalecornercomponent title="S" w="10" h="10" min-scale="0"/></gui>)");
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }
    // The message has to name the offending attribute, so that the author of a GUI can find it.
    EXPECT_NE(error.find("min-scale"), std::string::npos) << error;
    EXPECT_EQ(mBuilder.Find("S"), nullptr);
}
