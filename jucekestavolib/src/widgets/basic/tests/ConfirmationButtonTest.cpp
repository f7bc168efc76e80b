/*
 * Drives a confirmation button and the message popup it opens, checking that the bound parameter
 * changes only on an "Ok" answer. BuildConfirm puts both in one GUI, Click presses the button, and
 * Answer then clicks a button of the popup, so a test calls them in that order. Results are read
 * from the "Reset" value, the popup's parts, the listener's click count and the model's recorded
 * calls.
 */
#include "widgets/basic/ConfirmationButton.h"

#include "ButtonTestSupport.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <gtest/gtest.h>

// The confirmation button with the shared message popup, both built from inline GUI XML through
// the real builder with the frame, dialog and basic widgets registered.

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::ConfirmationButton;
using JuceKestavoLib::IMessagePopup;
using JuceKestavoLib::MessagePopup;

namespace
{
// The expected call strings such as "SetValue 3 1.000000 notify" spell this id out, so they have
// to change with it.
constexpr int kResetId = 3;

// BuildConfirm finds the popup by the title "MessagePopup". The tests reach the two ibuttons as
// GetButtonSlot(0) and GetButtonSlot(1).
constexpr const char* kPopup =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>)";

/** Counts the clicks the button reports. */
class ClickCounter : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    // The base class is given a name here.
    ClickCounter()
        : ISmartComponentListener("ClickCounter")
    {
    }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }

    int mClicks = 0;
};

class ConfirmationButtonTest : public ButtonFixture
{
protected:
    ConfirmationButtonTest()
    {
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
        mParameters.AddParameter(kResetId, "Reset").mItems = {"Off", "On"};
    }

    // The attributes are pasted into the open tag after param, so they must be written as XML
    // attributes or be empty.
    ConfirmationButton& BuildConfirm(const std::string& attributes)
    {
        mBuilder.Build(std::string("<gui>") + kPopup +
                       R"(<confirmationbutton title="C" x="0" y="0" w="40" h="20" param="Reset" )" +
                       attributes + "/></gui>");
        mPopup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
        auto* button = dynamic_cast<ConfirmationButton*>(mBuilder.Find("C"));
        if (mPopup == nullptr || button == nullptr)
        {
            // Throws because a function returning a reference cannot use ASSERT; the test ends
            // before anything uses a null pointer.
            throw std::runtime_error("not built");
        }
        return *button;
    }

    /** The popup's button i (0 "Ok", 1 "Cancel") clicked. */
    void Answer(size_t i) { mPopup->HandleButtonClick(mPopup->GetButtonSlot(i).mButton); }

    // "Reset" has two items, so 0 is "Off" and 1 is "On".
    float Value() { return mParameters.Parameter(kResetId).mValue; }

    // Null until BuildConfirm has run, and Answer uses it unchecked. The widget belongs to the
    // built tree, not to the fixture.
    MessagePopup* mPopup = nullptr;
};
} // namespace

// The value, the toggle state and the popup are read before any answer, so the press alone must
// leave the first two as they were.
TEST_F(ConfirmationButtonTest, APressOpensTheWarningAndChangesNothing)
{
    ConfirmationButton& button = BuildConfirm(R"(info-text="Reset all the sounds?")");
    EXPECT_EQ(button.GetPopup(), mPopup);
    EXPECT_TRUE(button.GetPressClick()) << "whatever the element says";
    Click(button);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_TRUE(mPopup->isVisible());
    EXPECT_EQ(mPopup->GetTitle()->GetText(), "Warning");
    EXPECT_TRUE(mPopup->GetMessage()->isVisible());
    EXPECT_EQ(mPopup->GetMessage()->GetText(), "Reset all the sounds?");
    EXPECT_EQ(mPopup->GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(mPopup->GetButtonSlot(1).mButton->GetText(), "Cancel");
    EXPECT_TRUE(mPopup->GetButtonSlot(1).mButton->isVisible());
}

TEST_F(ConfirmationButtonTest, AnEmptyInfoTextHidesTheMessage)
{
    ConfirmationButton& button = BuildConfirm("");
    Click(button);
    EXPECT_FALSE(mPopup->GetMessage()->isVisible());
}

// Both rounds run on one button, which also shows that a cancelled question can be asked again.
TEST_F(ConfirmationButtonTest, CancelLeavesTheParameterAndOkFlipsItOnce)
{
    ConfirmationButton& button = BuildConfirm(R"(info-text="Sure?")");
    ClickCounter counter;
    button.AddListener(&counter);
    Click(button);
    Answer(1);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    EXPECT_FALSE(mPopup->isVisible());
    // Neither the press nor the cancel counts as a click; the one click expected below comes with
    // "Ok".
    EXPECT_EQ(counter.mClicks, 0);

    Click(button);
    Answer(0);
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_FALSE(button.HasKeptPress());
    EXPECT_EQ(counter.mClicks, 1) << "one click reported";
    // The counter is a local and the button lives on in the fixture's tree, so it has to be taken
    // off before it is destroyed.
    button.RemoveListener(&counter);
}

TEST_F(ConfirmationButtonTest, OkOnAMonostableButtonWritesItsOnThenItsOffValue)
{
    ConfirmationButton& button = BuildConfirm(R"(monostable="true")");
    ASSERT_FALSE(button.IsToggle());
    Click(button);
    // Drops the calls made by building and pressing, so that only those caused by the answer are
    // examined.
    mParameters.mCalls.clear();
    Answer(0);
    std::vector<std::string> writes;
    for (const std::string& call : mParameters.mCalls)
    {
        // Position 0 makes this a test for the prefix; other recorded calls are passed over.
        if (call.rfind("SetValue", 0) == 0)
        {
            writes.push_back(call);
        }
    }
    // The order matters: the on value has to come first and the off value last, each with a
    // notification.
    EXPECT_EQ(writes, (std::vector<std::string>{"SetValue 3 1.000000 notify",
                                                "SetValue 3 0.000000 notify"}));
    EXPECT_FALSE(button.GetToggleState());
}

TEST_F(ConfirmationButtonTest, AnAnswerAfterTheButtonWentDoesNothing)
{
    ConfirmationButton& button = BuildConfirm("");
    Click(button);
    // The popup stays open and outlives the button, so the answer must not reach the deleted
    // widget. From here on the reference dangles, and only the popup and the model are used.
    mRoot.DeleteSmartChild(&button);
    Answer(0);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
}

// The dialog widgets are registered but no popup is in the XML, so the failure comes from looking
// for the component.
TEST_F(ConfirmationButtonTest, WithoutTheSharedPopupTheBuildFails)
{
    EXPECT_EQ(
        BuildError(R"(<confirmationbutton title="C" x="0" y="0" w="40" h="20" param="Reset"/>)"),
        "Mandatory component MessagePopup not found.");
}
