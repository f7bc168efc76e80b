/*
 * Checks a progress popup built from XML: its cancel button, its bar and the way PopupsHelper
 * finds it. The fixture keeps a root component and a builder, and Build() replaces the whole tree,
 * so a test may build more than once, even after a build that threw. Clicks are made by calling
 * the mouse handlers directly, and the bar is judged by the pixels of a snapshot of the root, so
 * the tests handle no real mouse input.
 */
#include "widgets/dialogs/ProgressBarPopup.h"

#include "LogCapture.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/IStatusBar.h"
#include "widgets/frame/buttons/IButton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Kestavo;
using JuceKestavoLib::IStatusBar;
using JuceKestavoLib::ProgressBarPopup;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{

/** A 300 × 160 popup of that name with its title, message, progress bar and one button. */
std::string ProgressXml(const std::string& name = "Load ProgressBarPopup", bool withBar = true)
{
    // The children's titles repeat the popup's name, which is how it finds them. Without withBar
    // the mandatory progress bar is missing and the build has to fail.
    std::string xml = R"(<gui><progressbar-popup title=")" + name +
                      R"(" x="0" y="0" w="300" h="160" bg-color="#FF101010">)" +
                      R"(<smartcomponent title=")" + name +
                      R"( Title" x="10" y="0" w="280" h="30"/>)" + R"(<smartcomponent title=")" +
                      name + R"( Message" x="10" y="40" w="280" h="30"/>)";
    if (withBar)
        xml += R"(<progressbar title=")" + name +
               R"( ProgressBar" x="10" y="80" w="280" h="16" bg-color="#FF000000" )"
               R"(fg-color="#FF00FF00"/>)";
    xml += R"(<ibutton title=")" + name + R"( Buttons 1" x="100" y="120" w="100" h="28"/>)";
    return xml + "</progressbar-popup></gui>";
}

// An undragged single press at (2, 2) in the component's own coordinates. The component is both
// the receiver and the origin of the event, so it must be larger than 2 in both directions for the
// point to lie inside.
juce::MouseEvent MouseNearCorner(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at{2.0f, 2.0f};
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false);
}

void ClickNearCorner(juce::Component& component)
{
    // Press and release fall on the same point inside the component, which a button takes as a
    // click.
    component.mouseDown(MouseNearCorner(component));
    component.mouseUp(MouseNearCorner(component));
}

class ProgressBarPopupTest : public ::testing::Test
{
protected:
    ProgressBarPopupTest()
    {
        // The size matches the 400 × 300 area the snapshot test takes from the root.
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
    }

    ~ProgressBarPopupTest() override
    {
        // The same order as in Build(): first the builder that was made on mRoot, then the
        // components. Both happen while mGui still keeps JUCE running.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    void Build(const std::string& xml)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        // A new builder comes with its own catalogue, so the widgets are registered again each
        // time, and before Build() reads their tags.
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(xml);
    }

    ProgressBarPopup& Popup(const std::string& name = "Load ProgressBarPopup")
    {
        // The cast gives null both for an unknown name and for a component of another class; the
        // exception then fails the test instead of a null reference being used.
        auto* popup = dynamic_cast<ProgressBarPopup*>(mBuilder->Find(name));
        if (popup == nullptr)
            throw std::runtime_error("no popup " + name);
        return *popup;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::LogCapture mCapture;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

TEST_F(ProgressBarPopupTest, CancelMarksThePopupCallsTheFunctionAndClosesIt)
{
    Build(ProgressXml());
    ProgressBarPopup& popup = Popup();
    EXPECT_TRUE(popup.HasFlag(ProgressBarPopup::kDarkeningParent));
    EXPECT_FALSE(popup.HasFlag(ProgressBarPopup::kCenterOnOpening));
    auto& slot = popup.GetButtonSlot(0);
    ASSERT_NE(slot.mButton, nullptr);
    EXPECT_EQ(slot.mButton->GetText(), "Cancel");
    // For this button mCloses is false although a click closes the popup: the cancel action does
    // the closing, so the slot must not do it again.
    EXPECT_FALSE(slot.mCloses) << "the action closes the popup itself";
    int cancels = 0;
    popup.SetCancelFunction([&cancels] { ++cancels; });
    popup.OpenComponent();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(popup.IsCancelled());
    ClickNearCorner(*slot.mButton);
    EXPECT_TRUE(popup.IsCancelled());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(popup.isVisible());

    // Set up again by a new type; without a function "Cancel" still closes.
    popup.SetType(JuceKestavoLib::IMessagePopup::kTypeWarning);
    // SetType() gives the first button of a message popup the text "Ok"; this popup has to put its
    // "Cancel" back. The reference to the slot is still used after the change.
    EXPECT_EQ(slot.mButton->GetText(), "Cancel");
    // Takes the function away, so the click below must cope with having none, and the count
    // staying at 1 shows that the old one is gone.
    popup.SetCancelFunction({});
    popup.OpenComponent();
    ClickNearCorner(*slot.mButton);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(cancels, 1);
}

TEST_F(ProgressBarPopupTest, TheProgressBarShowsTheValueSetThroughIt)
{
    Build(ProgressXml());
    ProgressBarPopup& popup = Popup();
    IStatusBar* bar = popup.GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "Load ProgressBarPopup ProgressBar");
    popup.OpenComponent();
    bar->SetProgress(0.5, true);
    EXPECT_DOUBLE_EQ(bar->GetProgress(), 0.5);
    // The popup was opened first, as a hidden component would not appear in the picture.
    const juce::Image picture = mRoot.createComponentSnapshot({0, 0, 400, 300});
    // The bar runs from x 10 to 290 of the popup; half of it is filled.
    const int y = popup.getY() + 88;
    // The popup's position is added because the picture uses the root's coordinates. The 88 is the
    // middle of the bar, 80 + 16 / 2.
    const int x0 = popup.getX() + 10;
    // Half of 280 is 140, so the samples at 70 and 210 lie in the middle of the filled and of the
    // empty half, well away from the border between them.
    EXPECT_EQ(picture.getPixelAt(x0 + 70, y).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(picture.getPixelAt(x0 + 210, y).getARGB(), 0xFF000000u);
}

TEST_F(ProgressBarPopupTest, APopupWithoutItsBarOrItsClassWordFailsTheBuild)
{
    // The build is wrapped in a lambda because the matcher has to call it to catch the exception.
    // HasSubstr lets the message carry further text around the part checked.
    EXPECT_THAT([this] { Build(ProgressXml("Load ProgressBarPopup", false)); },
                ::testing::ThrowsMessage<std::exception>(
                    ::testing::HasSubstr("Missing mandatory ProgressBar in ProgressBarPopup")));
    EXPECT_THAT([this] { Build(ProgressXml("Load Popup")); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(
                    "Popup title must have the format \"<some optional string> "
                    "ProgressBarPopup\"")));
}

TEST_F(ProgressBarPopupTest, ThePopupsHelperFindsTheProgressPopupByItsPrefix)
{
    Build(ProgressXml("Samples ProgressBarPopup"));
    JuceKestavoLib::PopupsHelper helper;
    const auto lookup = [this](const std::string& name) { return mBuilder->Find(name); };
    helper.InitPopups(lookup);
    EXPECT_EQ(helper.GetProgressBarPopup(), nullptr) << "no prefix: \"ProgressBarPopup\"";
    // The prefix is put straight in front of the class word, so it has to bring its own trailing
    // space. The popups are looked up in InitPopups(), which therefore runs again.
    helper.SetNamePrefix("Samples ");
    helper.InitPopups(lookup);
    EXPECT_EQ(helper.GetProgressBarPopup(), &Popup("Samples ProgressBarPopup"));
    // The tree has no text input popup, and a missing popup leaves a null pointer rather than an
    // error.
    EXPECT_EQ(helper.GetTextInputPopup(), nullptr);
}
} // namespace
