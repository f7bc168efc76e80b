// The controller field of the MIDI assignment list in the shipped settings window, edited with
// the keyboard focus in it: the focus is the X server's, and on a display shared with other tests
// their windows take it (the field then commits on the focus loss while the test types). The list
// replaces a row's cells 50 ms after a commit, so every step looks the cell up again.
#include "MidiAssignmentListFixture.h"
#include "TestXWindow.h"
#include "VST3/X11QueuedEvents.h"

#include <gtest/gtest.h>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace MidiAssignmentTest;

class MidiAssignmentFieldTest : public MidiAssignmentListTest
{
protected:
    /** The controller field of the list's only row as it stands now; null while it has none. */
    JuceKestavoLib::MidiAssignementCC* Field()
    {
        return mList->GetNumRows() == 1 ? Row(0).mCCField.get() : nullptr;
    }

    /**
     * Clicks into the field, as the user starts an edit, and waits until its editor has the
     * keyboard focus: the window takes the focus once the server has mapped it, and the click
     * is sent again until then.
     */
    bool ClickIntoField()
    {
        return RunMessageThread(
            [this]
            {
                JuceKestavoLib::MidiAssignementCC* field = Field();
                if (field == nullptr)
                {
                    return false;
                }
                if (field->GetEditor().hasKeyboardFocus(true))
                {
                    return true;
                }
                // The window has the server's focus (read on a connection of the test's own),
                // and JUCE has handled the focus events that came with it: the window's first
                // focus gain gives the focus to the root, which would take it from the field.
                // The round trip on JUCE's connection reads them into Xlib's queue, served here.
                juce::ComponentPeer* peer = mRoot->getPeer();
                if (peer == nullptr || TestSupport::InputFocusWindow() !=
                                           reinterpret_cast<unsigned long>(peer->getNativeHandle()))
                {
                    mRoot->toFront(true);
                    return false;
                }
                if (!peer->isFocused())
                {
                    return false;
                }
                ServeQueuedX11Events();
                const juce::Point<float> at =
                    mRoot->getLocalPoint(field, field->getLocalBounds().getCentre()).toFloat();
                for (const auto buttons :
                     {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                      juce::ModifierKeys()})
                {
                    mTime += 50;
                    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                                           buttons, juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, mTime);
                }
                return field->GetEditor().hasKeyboardFocus(true);
            });
    }

    juce::int64 mTime = juce::Time::currentTimeMillis();
};

TEST_F(MidiAssignmentFieldTest, ACommittedControllerFieldMovesTheAssignmentWithinItsBounds)
{
    struct Case
    {
        const char* typed;
        int32_t expected;
        const char* how;
    };

    const Case cases[] = {{"300", 127, "return"}, {"", 0, "tab"}, {"45", 45, "click"}};
    Assign("VcfCutoff", 74, 3);
    Rebuild();
    ASSERT_TRUE(RowsSettle());
    for (const Case& c : cases)
    {
        ASSERT_EQ(mList->GetNumRows(), 1) << c.typed;
        ASSERT_TRUE(ClickIntoField()) << c.typed;
        juce::TextEditor* editor = &Field()->GetEditor();
        editor->selectAll();
        // Typing goes through the field's input restriction.
        editor->insertTextAtCaret(juce::String(c.typed) + "9abc");
        std::string expectedText = std::string(c.typed) + "9";
        expectedText = expectedText.substr(0, 3);
        EXPECT_EQ(editor->getText().toStdString(), expectedText) << "a fourth digit, no letters";
        editor->selectAll();
        editor->insertTextAtCaret(c.typed);
        // The editor tells its listeners of typed text through the message queue.
        ASSERT_TRUE(RunMessageThread(
            [this]
            {
                JuceKestavoLib::MidiAssignementCC* field = Field();
                return field != nullptr && field->HasPendingEdit();
            }))
            << c.typed;
        JuceKestavoLib::MidiAssignementCC& field = *Field();
        if (std::string(c.how) == "return")
        {
            field.textEditorReturnKeyPressed(field.GetEditor());
        }
        else if (std::string(c.how) == "tab")
        {
            // The focus moves on to the list, as Tab moves it.
            mList->grabKeyboardFocus();
        }
        else
        {
            // A click on something that takes no focus ends the edit.
            ASSERT_TRUE(field.EndEditOnOutsideClick()) << c.typed;
        }
        // A focus loss reaches the field through the message queue as well.
        EXPECT_TRUE(RunMessageThread(
            [&]
            { return mController->GetAssignment(c.expected, 3, false).paramId == P("VcfCutoff"); }))
            << c.typed;
        EXPECT_FALSE(mController->GetAssignment(74, 3, false).found && c.expected != 74);
        ASSERT_TRUE(RowsSettle());
        ASSERT_EQ(mList->GetNumRows(), 1);
        EXPECT_EQ(Row(0).mCC, c.expected) << c.typed;
        EXPECT_EQ(Row(0).mCCField->GetEditor().getText().toStdString(), std::to_string(c.expected));
    }
    EXPECT_EQ(JuceKestavoLib::MidiAssignementCC::ParseController("12x9"), 12);
    EXPECT_EQ(JuceKestavoLib::MidiAssignementCC::ParseController("00099"), 0);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
