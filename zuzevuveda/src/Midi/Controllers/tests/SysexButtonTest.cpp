/*
 * Drives buttons through hardware events, XML attributes, signal slots and timer callbacks, and
 * checks the signals and displays that come out. Events enter at the root and travel down the
 * tree, while signals and displays from the buttons are appended to one journal in the order they
 * happen. The tests compare whole journals, so the order of signals is part of what they pin down.
 * Timers are never waited for: a test calls the timer callback itself and then looks at the
 * button's state.
 */
#include "Midi/Controllers/SysexButton.h"

#include "Midi/Controllers/SysexShared.h"
#include "SysexTestComponents.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::ButtonEvent;
using Testing::Journal;
using Testing::Record;
using Testing::SlotOf;
using Testing::TestButton;
using Testing::TestRoot;

// Names are split by signature, since void signals and int signals are recorded through separate
// lists. A signal missing from both lists leaves no trace in the journal, so no comparison could
// notice it.
const std::vector<std::string> kVoidSignals = {"ToggleOn", "ToggleOff", "ButtonLongPressed"};
const std::vector<std::string> kIntSignals = {"ToggleStatus", "ButtonPressed"};

class SysexButtonTest : public ::testing::Test
{
protected:
    /** A ready button under `parent` whose signals are journalled. */
    TestButton& AddButton(SysexComponent& parent, const std::string& name,
                          std::optional<int32_t> index)
    {
        // The downcast holds because AddChild returns the very object it was given, which was just
        // made as a TestButton. The parent owns it from here on.
        auto* button = static_cast<TestButton*>(
            parent.AddChild(std::make_unique<TestButton>(name, mJournal, index)));
        // Dispatch passes over a button that is not ready, so this has to come before an event is
        // sent. Recording starts afterwards, which keeps signals of the setup out of the journal.
        button->OnChildrenBuilt();
        Record(*button, name, mJournal, kVoidSignals, kIntSignals);
        return *button;
    }

    bool Send(int32_t index, bool pressed)
    {
        // The event is a local passed by address, so it only lives for the duration of this
        // dispatch. The result tells whether some button took it.
        const HardwareEvent event = ButtonEvent(index, pressed);
        return mRoot.DispatchHardwareEvent(&event);
    }

    /** The journal without the display lines. */
    Journal Signalled() const
    {
        // rfind with start position 0 can match only at the very beginning of a line, so "display
        // Mode" is dropped and "Mode:ToggleOff" stays. A component whose own name began with
        // "display " would lose its signals here.
        Journal signalled;
        for (const std::string& line : mJournal)
        {
            if (line.rfind("display ", 0) != 0)
            {
                signalled.push_back(line);
            }
        }
        return signalled;
    }

    // Declared first so that JUCE's message system exists before the components and their timers,
    // and goes away after them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Must stay above mRoot: members are destroyed in reverse order, and the buttons in the tree
    // write to this journal.
    Journal mJournal;
    TestRoot mRoot;
};

TEST_F(SysexButtonTest, MonostableButtonGoesOnAndOffAtEachRelease)
{
    TestButton& button = AddButton(mRoot, "Shift", 4);
    button.SetMonostable(true);

    // The press alone emits only ButtonPressed(1) and starts the long-press timer; toggling waits
    // for the release.
    EXPECT_TRUE(Send(4, true));
    EXPECT_EQ(Signalled(), (Journal{"Shift:ButtonPressed(1)"}));
    EXPECT_TRUE(button.isTimerRunning(SysexComponent::kLongPressTimer));
    EXPECT_EQ(button.getTimerInterval(SysexComponent::kLongPressTimer),
              SysexComponent::kLongPressPeriodMs);

    mJournal.clear();
    EXPECT_TRUE(Send(4, false));
    // One release runs through both states, with the numeric status ahead of the named signal in
    // each, and ButtonPressed(0) comes last. The button ends untoggled with its long-press timer
    // stopped.
    EXPECT_EQ(Signalled(),
              (Journal{"Shift:ToggleStatus(1)", "Shift:ToggleOn", "Shift:ToggleStatus(0)",
                       "Shift:ToggleOff", "Shift:ButtonPressed(0)"}));
    EXPECT_FALSE(button.IsToggled());
    EXPECT_FALSE(button.isTimerRunning(SysexComponent::kLongPressTimer));
}

TEST_F(SysexButtonTest, ToggleButtonFlipsAtEachRelease)
{
    TestButton& button = AddButton(mRoot, "Latch", 2);
    Send(2, true);
    Send(2, false);
    EXPECT_TRUE(button.IsToggled());
    Send(2, true);
    Send(2, false);
    EXPECT_FALSE(button.IsToggled());
    // The journal is not cleared between the presses, so it holds four lines for each press and
    // release pair. The pairs differ only in the toggle lines, 1 and ToggleOn first, then 0 and
    // ToggleOff.
    EXPECT_EQ(Signalled(),
              (Journal{"Latch:ButtonPressed(1)", "Latch:ToggleStatus(1)", "Latch:ToggleOn",
                       "Latch:ButtonPressed(0)", "Latch:ButtonPressed(1)", "Latch:ToggleStatus(0)",
                       "Latch:ToggleOff", "Latch:ButtonPressed(0)"}));
}

struct LongPressCase
{
    // Written into the XML as "1" or "0", so the flag is tested through attribute parsing too.
    bool mActionOnLongPress;
    // Decides both the expected toggle state and whether the two toggle lines belong in the
    // journal.
    bool mToggledAfterRelease;
};

class SysexLongPressTest : public SysexButtonTest,
                           public ::testing::WithParamInterface<LongPressCase>
{
};

TEST_P(SysexLongPressTest, HoldEmitsLongPressAndTheReleaseTogglesUnlessTheActionTookIt)
{
    const LongPressCase& row = GetParam();
    SysexShared shared;
    const std::unique_ptr<XmlDocument> document =
        ParseXmlString(std::string("<tqr3_button title='Hold' index='1' action-on-long-press='") +
                       (row.mActionOnLongPress ? "1" : "0") + "'/>");
    // Created without an index on purpose: index 1 has to come from the attributes, or the events
    // sent below would reach nobody.
    TestButton& button = AddButton(mRoot, "Hold", std::nullopt);
    button.SetAttributes(document->mFirstNode, shared);
    ASSERT_EQ(button.IsActionOnLongPress(), row.mActionOnLongPress);

    Send(1, true);
    // Held for 600 ms: the long-press timer fires once, 100 ms before the release.
    ASSERT_TRUE(button.isTimerRunning(SysexComponent::kLongPressTimer));
    // Plays the part of the timer firing while the button is still down. The callback stops the
    // timer itself, so one hold gives one long press.
    button.timerCallback(SysexComponent::kLongPressTimer);
    EXPECT_FALSE(button.isTimerRunning(SysexComponent::kLongPressTimer));
    Send(1, false);

    // For the row {true, false} the journal is pressed, long-pressed, released. For {false, true}
    // the status and ToggleOn lines stand between the long press and the release.
    Journal expected = {"Hold:ButtonPressed(1)", "Hold:ButtonLongPressed"};
    if (row.mToggledAfterRelease)
    {
        expected.insert(expected.end(), {"Hold:ToggleStatus(1)", "Hold:ToggleOn"});
    }
    expected.push_back("Hold:ButtonPressed(0)");
    EXPECT_EQ(Signalled(), expected);
    EXPECT_EQ(button.IsToggled(), row.mToggledAfterRelease);

    // The flag is spent: the next short press toggles again.
    mJournal.clear();
    Send(1, true);
    Send(1, false);
    // Holds for both rows: a state of false after the hold becomes true, and true becomes false.
    EXPECT_NE(button.IsToggled(), row.mToggledAfterRelease);
}

const LongPressCase kLongPressCases[] = {{true, false}, {false, true}};

INSTANTIATE_TEST_SUITE_P(Buttons, SysexLongPressTest, ::testing::ValuesIn(kLongPressCases));

TEST_F(SysexButtonTest, EventGoesToTheFirstVisibleReadyButtonOfItsIndexDepthFirst)
{
    auto* hiddenPage =
        static_cast<SysexComponent*>(mRoot.AddChild(std::make_unique<SysexComponent>("Hidden")));
    hiddenPage->OnChildrenBuilt();
    // Comes first in tree order, is ready and has the right index, so only its hidden parent can
    // rule it out.
    TestButton& underHidden = AddButton(*hiddenPage, "UnderHidden", 3);
    hiddenPage->SetShown(false);

    auto* page = mRoot.AddChild(std::make_unique<SysexComponent>("Page"));
    page->OnChildrenBuilt();
    // Built without AddButton because that helper would make it ready. It sits ahead of "First" in
    // the page with the same index 3.
    auto* notReady = static_cast<TestButton*>(
        page->AddChild(std::make_unique<TestButton>("NotReady", mJournal, 3)));
    Record(*notReady, "NotReady", mJournal, kVoidSignals, kIntSignals);
    AddButton(*page, "NoIndex", std::nullopt);
    AddButton(*page, "Other", 5);
    // Although this branch joins the root before "First" is created, the page stands earlier among
    // the root's children. The search therefore goes through the whole page and finds "First"
    // before it gets to "Later".
    auto* first = mRoot.AddChild(std::make_unique<SysexComponent>("Deep"));
    first->OnChildrenBuilt();
    AddButton(*page, "First", 3);
    AddButton(*first, "Later", 3);
    mJournal.clear();

    EXPECT_TRUE(Send(3, true));
    EXPECT_EQ(Signalled(), (Journal{"First:ButtonPressed(1)"}));
    EXPECT_FALSE(underHidden.isTimerRunning(SysexComponent::kLongPressTimer));

    mJournal.clear();
    EXPECT_FALSE(Send(9, true)) << "no button has index 9, and the one without index takes nothing";
    EXPECT_TRUE(mJournal.empty());

    const HardwareEvent softConnect{HardwareEvent::SoftConnect{}};
    EXPECT_FALSE(mRoot.DispatchHardwareEvent(&softConnect)) << "buttons take button events only";
}

TEST_F(SysexButtonTest, AttributesDefaultFromTextAndColourAndReadConstants)
{
    SysexShared shared;
    // The constants are substituted inside expressions and text: BUTTON_BASE+1 becomes 7, "LABEL!"
    // becomes "Play!" and "${ON}" becomes 1, which turns monostable on.
    shared.AddDoubleConstant("BUTTON_BASE", 6, false);
    shared.AddDoubleConstant("ON", 1, false);
    shared.AddStringConstant("LABEL", "Play", false);
    const std::unique_ptr<XmlDocument> document = ParseXmlString(R"(<root>
        <tqr3_button title="A" index="BUTTON_BASE+1" text-active="LABEL!" color-active="#FF0000FF"
                     monostable="${ON}"/>
        <tqr3_button title="B" text="Stop" color="#FF112233"/>
        <tqr3_button title="C" index="2147483648"/>
        <tqr3_button title="D" color-active="zz"/>
    </root>)");
    const XmlNode* a = document->mFirstNode->first_node();
    const XmlNode* b = a->next_sibling();

    TestButton& first = AddButton(mRoot, "A", std::nullopt);
    first.SetAttributes(a, shared);
    EXPECT_EQ(first.GetIndex(), std::optional<int32_t>(7));
    EXPECT_EQ(first.GetTextActive(), "Play!");
    EXPECT_TRUE(first.HasColourActive());
    EXPECT_EQ(first.GetColourActive(), 0xFF0000FFu);
    EXPECT_TRUE(first.IsMonostable());
    EXPECT_FALSE(first.IsActionOnLongPress());

    // As the builder does it: the button's attributes before the common ones.
    TestButton& second = AddButton(mRoot, "B", 8);
    // At this moment the button has no text or colour yet, so the active text defaults to empty
    // and the active colour to none. The common attributes set "Stop" afterwards without changing
    // those defaults. The element has no index, so the 8 given at construction stays.
    second.SetAttributes(b, shared);
    second.SetCommonAttributes(b, shared);
    EXPECT_EQ(second.GetIndex(), std::optional<int32_t>(8));
    EXPECT_EQ(second.GetTextActive(), "");
    EXPECT_FALSE(second.HasColourActive());
    EXPECT_EQ(second.GetText(), "Stop");
    EXPECT_FALSE(second.IsMonostable());

    // Set by hand before: the defaults follow the text and colour.
    TestButton& third = AddButton(mRoot, "B2", std::nullopt);
    // Same element, opposite order: text and colour are already there when the active values look
    // for a default.
    third.SetCommonAttributes(b, shared);
    third.SetAttributes(b, shared);
    EXPECT_EQ(third.GetTextActive(), "Stop");
    EXPECT_EQ(third.GetColourActive(), 0xFF112233u);

    TestButton& fourth = AddButton(mRoot, "C", std::nullopt);
    // 2147483648 is one more than an int32_t can hold, and it is refused with an error instead of
    // wrapping to a negative index.
    EXPECT_EQ(Testing::ThrownMessage([&] { fourth.SetAttributes(b->next_sibling(), shared); }),
              "attribute index too big: 2147483648 (max 2147483647)");
    EXPECT_NE(Testing::ThrownMessage(
                  [&] { fourth.SetAttributes(b->next_sibling()->next_sibling(), shared); }),
              "");
}

TEST_F(SysexButtonTest, SlotsPressAndSetTheActiveLook)
{
    TestButton& button = AddButton(mRoot, "Mode", 1);
    // The first argument is the state and the second is notify. Unlike a hardware press, the slot
    // emits no ButtonPressed, so the second call yields only the two toggle lines.
    SlotOf<void(int, int)>(button, "Press")(1, 0);
    EXPECT_TRUE(button.IsToggled());
    EXPECT_TRUE(Signalled().empty()) << "without notify nothing is told";
    SlotOf<void(int, int)>(button, "Press")(0, 1);
    EXPECT_FALSE(button.IsToggled());
    EXPECT_EQ(Signalled(), (Journal{"Mode:ToggleStatus(0)", "Mode:ToggleOff"}));

    // Closes any refresh window opened by the presses. Inside an open window the next display
    // would only be marked as pending and "display Mode" would not appear at once.
    button.timerCallback(SysexComponent::kRefreshTimer);
    mJournal.clear();
    SlotOf<void(const std::string&)>(button, "SetTextActive")("On air");
    EXPECT_EQ(button.GetTextActive(), "On air");
    EXPECT_EQ(mJournal, (Journal{"display Mode"}));

    mJournal.clear();
    SlotOf<void(const std::string&)>(button, "SetColorActive")("#FF445566");
    EXPECT_TRUE(button.HasColourActive());
    EXPECT_EQ(button.GetColourActive(), 0xFF445566u);
    // A malformed colour throws before the stored one is touched, so the previous value survives;
    // an empty string clears it.
    EXPECT_EQ(Testing::ThrownMessage(
                  [&] { SlotOf<void(const std::string&)>(button, "SetColorActive")("zz"); }),
              "Attribute color malformed zz");
    EXPECT_EQ(button.GetColourActive(), 0xFF445566u);
    SlotOf<void(const std::string&)>(button, "SetColorActive")("");
    EXPECT_FALSE(button.HasColourActive());
    EXPECT_TRUE(mJournal.empty()) << "the active colour does not display";
}

TEST_F(SysexButtonTest, ButtonDoesNotDisplayItsChildren)
{
    TestButton& button = AddButton(mRoot, "Parent", 1);
    auto* child = static_cast<Testing::TestComponent*>(
        button.AddChild(std::make_unique<Testing::TestComponent>("Child", mJournal)));
    // The child is ready and shown, so a count of 0 can only come from the button not passing its
    // display on.
    child->OnChildrenBuilt();
    EXPECT_FALSE(button.DisplaysChildren());
    button.Display(true);
    EXPECT_EQ(child->mDisplays, 0);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
