/*
 * Exercises what components share: limited display refreshes, visibility, colour and text slots,
 * message routing, attribute parsing and teardown. Ready components are placed under a test root;
 * their displays are counted in the component and written to a journal, and messages they send
 * climb through the parents to the root. A display opens a refresh window guarded by a timer, and
 * many tests have to close that window by calling the timer callback before the next display can
 * be seen. Only the teardown test runs the real message loop. The last test covers screens, which
 * cannot be constructed without a controller browser.
 */
#include "Midi/Controllers/SysexComponent.h"

#include "CException.h"
#include "LogCapture.h"
#include "Midi/Controllers/SysexScreen.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/OutputHWManager.h"
#include "SysexTestComponents.h"
#include "xml_tools.h"

#include <chrono>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::Journal;
using Testing::Record;
using Testing::SlotOf;
using Testing::TestComponent;
using Testing::TestRoot;

class SysexComponentTest : public ::testing::Test
{
protected:
    /** A child of the root, ready. */
    TestComponent& AddReady(SysexComponent& parent, const std::string& name)
    {
        auto* child = static_cast<TestComponent*>(
            parent.AddChild(std::make_unique<TestComponent>(name, mJournal)));
        // Until this call a component neither displays nor emits visibility signals, so tests of
        // that state add their child by hand instead.
        child->OnChildrenBuilt();
        return *child;
    }

    // First member, so that JUCE's message system outlives the tree and its timers.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Above mRoot because the components in the tree write to it and must be destroyed first.
    Journal mJournal;
    TestRoot mRoot;
};

TEST_F(SysexComponentTest, FiveDisplaysInOneWindowSendOnceAtOnceAndOnceAtTheTick)
{
    TestComponent& screen = AddReady(mRoot, "Screen");
    // The first call displays at once and starts the timer. The other four fall inside the window
    // and merge into a single pending display, so the count stays at 1.
    for (int call = 0; call < 5; ++call)
    {
        screen.Display(true);
    }
    EXPECT_EQ(screen.mDisplays, 1);
    ASSERT_TRUE(screen.isTimerRunning(SysexComponent::kRefreshTimer));
    EXPECT_EQ(screen.getTimerInterval(SysexComponent::kRefreshTimer),
              SysexComponent::kRefreshPeriodMs);
    EXPECT_TRUE(screen.IsRefreshPending());

    // The tick sends the pending display, which makes 2, clears the flag and ends the window. It
    // does not open a new one for the display it just sent.
    screen.timerCallback(SysexComponent::kRefreshTimer);
    EXPECT_EQ(screen.mDisplays, 2);
    EXPECT_FALSE(screen.IsRefreshPending());
    EXPECT_FALSE(screen.isTimerRunning(SysexComponent::kRefreshTimer));

    screen.Display(true);
    EXPECT_EQ(screen.mDisplays, 3) << "a call after the tick opens a new window";
    EXPECT_TRUE(screen.isTimerRunning(SysexComponent::kRefreshTimer));
    // Each display reached the root as one message, so the root's list confirms the component's
    // own count of 3.
    EXPECT_EQ(mRoot.mMessages, (std::vector<std::string>{"Screen", "Screen", "Screen"}));
}

TEST_F(SysexComponentTest, TickWithoutPendingDisplayOnlyEndsTheWindow)
{
    TestComponent& screen = AddReady(mRoot, "Screen");
    // A single call leaves nothing pending, so the tick has nothing to send and just stops the
    // timer.
    screen.Display(false);
    screen.timerCallback(SysexComponent::kRefreshTimer);
    EXPECT_EQ(screen.mDisplays, 1);
    EXPECT_FALSE(screen.isTimerRunning(SysexComponent::kRefreshTimer));
}

TEST_F(SysexComponentTest, SendOnlyOnChangeSendsChangedContentOnceAndSkipsChildrenOtherwise)
{
    TestComponent& list = AddReady(mRoot, "List");
    TestComponent& row = AddReady(list, "Row");
    // In this mode a display request is honoured only while the content is marked as changed, and
    // the check comes before the children are visited.
    list.SetSendOnlyOnChange(true);

    list.Display(true);
    EXPECT_EQ(list.mDisplays, 0);
    EXPECT_EQ(row.mDisplays, 0) << "unchanged content stops before the children";

    // Marks one display as due. The display spends the mark, and no refresh window is opened.
    list.SetContentChanged(true);
    list.Display(true);
    EXPECT_EQ(list.mDisplays, 1);
    EXPECT_EQ(row.mDisplays, 1);
    EXPECT_FALSE(list.IsContentChanged());
    EXPECT_FALSE(list.isTimerRunning(SysexComponent::kRefreshTimer))
        << "the change flag is the limiter in this mode";
}

TEST_F(SysexComponentTest, NotReadyComponentNeitherDisplaysNorReactsToShowComponent)
{
    // OnChildrenBuilt is left out on purpose, which keeps the component in its not-ready state.
    auto* pending = static_cast<TestComponent*>(
        mRoot.AddChild(std::make_unique<TestComponent>("Pending", mJournal)));
    Record(*pending, "Pending", mJournal, {"Shown", "Hidden"}, {"VisibilityChanged"});

    pending->Display(true);
    // The shown state does change before the component is ready; only the signals and the display
    // are held back.
    SlotOf<void(int)>(*pending, "ShowComponent")(0);
    EXPECT_FALSE(pending->IsShown());
    SlotOf<void(int)>(*pending, "ShowComponent")(1);
    // front() on an empty journal would be undefined, but the streamed message is evaluated only
    // when the assertion fails, and then the journal has a line.
    EXPECT_TRUE(mJournal.empty()) << mJournal.front();
    EXPECT_FALSE(pending->isTimerRunning(SysexComponent::kRefreshTimer));
}

TEST_F(SysexComponentTest, HiddenParentKeepsItsSubtreeFromDisplayAndEvents)
{
    TestComponent& page = AddReady(mRoot, "Page");
    auto* button = static_cast<Testing::TestButton*>(
        page.AddChild(std::make_unique<Testing::TestButton>("Button", mJournal, 2)));
    button->OnChildrenBuilt();
    page.SetShown(false);
    mJournal.clear();

    // IsShown reports the component's own flag, while IsVisible also depends on the parents. The
    // button keeps its flag although the page above it is hidden.
    ASSERT_TRUE(button->IsShown());
    EXPECT_FALSE(button->IsVisible());
    button->Display(true);
    const HardwareEvent press = Testing::ButtonEvent(2, true);
    EXPECT_FALSE(mRoot.DispatchHardwareEvent(&press));
    // Sending the event straight to the button skips the walk from the root, and the button still
    // refuses it because of its hidden parent.
    EXPECT_FALSE(button->DispatchHardwareEvent(&press));
    EXPECT_TRUE(mJournal.empty()) << mJournal.front();

    // The button was never changed itself, so showing the page is enough for it to take events
    // again.
    page.SetShown(true);
    EXPECT_TRUE(mRoot.DispatchHardwareEvent(&press));
}

struct VisibilitySlotCase
{
    const char* mSlot;
    // Treated as a flag: zero is false and any other value is true, whatever its sign.
    int mArgument;
    bool mShown;
};

class SysexVisibilitySlotTest : public SysexComponentTest,
                                public ::testing::WithParamInterface<VisibilitySlotCase>
{
};

TEST_P(SysexVisibilitySlotTest, SetsShownFromItsArgument)
{
    const VisibilitySlotCase& row = GetParam();
    TestComponent& page = AddReady(mRoot, "Page");
    // Starts from the opposite of the expected state, because a slot call that changes nothing
    // emits nothing.
    page.SetShown(!row.mShown);
    mJournal.clear();
    // Connected after the state was prepared, so the journal holds only what the slot causes.
    Record(page, "Page", mJournal, {"Shown", "Hidden"}, {"VisibilityChanged"});

    SlotOf<void(int)>(page, row.mSlot)(row.mArgument);
    EXPECT_EQ(page.IsShown(), row.mShown);
    if (row.mShown)
    {
        // The signals go out before the display, the one with the value first. The display then
        // opens a refresh window, while hiding emits signals only.
        EXPECT_EQ(mJournal, (Journal{"Page:VisibilityChanged(1)", "Page:Shown", "display Page"}));
        EXPECT_TRUE(page.isTimerRunning(SysexComponent::kRefreshTimer));
    }
    else
    {
        EXPECT_EQ(mJournal, (Journal{"Page:VisibilityChanged(0)", "Page:Hidden"}));
        EXPECT_FALSE(page.isTimerRunning(SysexComponent::kRefreshTimer));
    }

    mJournal.clear();
    SlotOf<void(int)>(page, row.mSlot)(row.mArgument);
    EXPECT_TRUE(mJournal.empty()) << "no change, no update";
}

// HideComponent(5) hides and HideComponent(0) shows; ShowComponent works the other way round, so
// ShowComponent(-3) shows.
const VisibilitySlotCase kVisibilitySlotCases[] = {
    {"HideComponent", 0, true},  {"HideComponent", 5, false}, {"ShowComponent", 1, true},
    {"ShowComponent", 0, false}, {"ShowComponent", -3, true},
};

INSTANTIATE_TEST_SUITE_P(Slots, SysexVisibilitySlotTest, ::testing::ValuesIn(kVisibilitySlotCases));

TEST_F(SysexComponentTest, HidingStopsTheRefreshWindow)
{
    TestComponent& page = AddReady(mRoot, "Page");
    page.Display(true);
    ASSERT_TRUE(page.isTimerRunning(SysexComponent::kRefreshTimer));
    // Hiding has to stop the timer as well, or the window would tick later on a component that is
    // no longer visible.
    SlotOf<void(int)>(page, "HideComponent")(1);
    EXPECT_FALSE(page.isTimerRunning(SysexComponent::kRefreshTimer));
}

TEST_F(SysexComponentTest, ColourSlotsClearRefuseAndParse)
{
    TestComponent& label = AddReady(mRoot, "Label");
    SlotOf<void(const std::string&)>(label, "SetColor")("#FF102030");
    EXPECT_TRUE(label.HasColour());
    EXPECT_EQ(label.GetColour(), 0xFF102030u);
    EXPECT_EQ(label.mDisplays, 1);

    // Parsing fails before anything is stored, so the earlier colour and its flag are kept.
    EXPECT_EQ(
        Testing::ThrownMessage([&] { SlotOf<void(const std::string&)>(label, "SetColor")("zz"); }),
        "Attribute color malformed zz");
    EXPECT_TRUE(label.HasColour());
    EXPECT_EQ(label.GetColour(), 0xFF102030u);

    // Ends the window opened by the first SetColor. Otherwise a display caused by clearing would
    // only be pending and the count below could not show it.
    label.timerCallback(SysexComponent::kRefreshTimer);
    const int displays = label.mDisplays;
    SlotOf<void(const std::string&)>(label, "SetColor")("");
    EXPECT_FALSE(label.HasColour());
    EXPECT_EQ(label.mDisplays, displays) << "clearing does not display";

    SlotOf<void(const std::string&)>(label, "SetColor")("white");
    SlotOf<void()>(label, "ResetColor")();
    EXPECT_FALSE(label.HasColour());

    // Ends the window opened by "white" so that SetText can display at once. The final count is
    // two above the baseline, one for "white" and one for the text, so ResetColor asked for no
    // display.
    label.timerCallback(SysexComponent::kRefreshTimer);
    const std::string text(300, 'x');
    // 301 bytes, the last of which is not valid UTF-8; a conversion or a length limit on the way
    // would show up in the comparison.
    SlotOf<void(const std::string&)>(label, "SetText")(text + "\xff");
    EXPECT_EQ(label.GetText(), text + "\xff") << "texts are kept as bytes, whatever their length";
    EXPECT_EQ(label.mDisplays, displays + 2);
}

TEST_F(SysexComponentTest, MessagesClimbToTheRootAndAreDroppedWithoutOne)
{
    TestComponent& page = AddReady(mRoot, "Page");
    TestComponent& row = AddReady(page, "Row");
    // The row hands the message to the page and the page to the root, which receives the bytes
    // unchanged.
    row.SendMessage({0xF0, 0x01, 0xF7});
    EXPECT_EQ(mRoot.mMessages, (std::vector<std::string>{"\xF0\x01\xF7"}));

    // Has no parent, so its message has nowhere to go: it is dropped without an error and the root
    // still holds one message.
    TestComponent alone("Alone", mJournal);
    alone.SendMessage({0xF0, 0xF7});
    EXPECT_EQ(mRoot.mMessages.size(), 1u);
}

TEST_F(SysexComponentTest, ChildrenArePlacedOnce)
{
    TestComponent& page = AddReady(mRoot, "Page");
    auto child = std::make_unique<TestComponent>("Row", mJournal);
    // Taken before the move, since the unique_ptr is empty afterwards.
    TestComponent* placed = child.get();
    EXPECT_EQ(page.AddChild(std::move(child)), placed);
    EXPECT_EQ(placed->GetParent(), &page);
    // A null child is answered with null and is not stored, so the list still has one entry.
    EXPECT_EQ(page.AddChild(nullptr), nullptr);
    ASSERT_EQ(page.GetChildren().size(), 1u);
}

TEST_F(SysexComponentTest, CommonAttributesResolveConstantsAndHideByFlag)
{
    SysexShared shared;
    shared.AddStringConstant("GREETING", "Hello", false);
    shared.AddDoubleConstant("HIDDEN", 1.0, false);
    const std::unique_ptr<XmlDocument> document = ParseXmlString(R"(<root>
        <syxcomponent title="A" text="GREETING world" color="#FF00FF00" hide="HIDDEN"/>
        <syxcomponent title="B"/>
        <syxcomponent title="C" color="zz"/>
    </root>)");
    const XmlNode* nodes = document->mFirstNode;

    TestComponent& first = AddReady(mRoot, "A");
    // "GREETING world" becomes "Hello world", and HIDDEN resolves to 1, which hides the component.
    first.SetCommonAttributes(nodes->first_node("syxcomponent"), shared);
    EXPECT_EQ(first.GetText(), "Hello world");
    EXPECT_TRUE(first.HasColour());
    EXPECT_EQ(first.GetColour(), 0xFF00FF00u);
    EXPECT_FALSE(first.IsShown());

    TestComponent& second = AddReady(mRoot, "B");
    // Gives the component a text and a colour first, to prove that missing attributes reset both
    // instead of leaving old values.
    SlotOf<void(const std::string&)>(second, "SetText")("old");
    SlotOf<void(const std::string&)>(second, "SetColor")("red");
    second.SetCommonAttributes(nodes->first_node("syxcomponent")->next_sibling(), shared);
    EXPECT_EQ(second.GetText(), "");
    EXPECT_FALSE(second.HasColour());
    EXPECT_TRUE(second.IsShown());

    TestComponent& third = AddReady(mRoot, "C");
    EXPECT_THROW(third.SetCommonAttributes(nodes->last_node("syxcomponent"), shared), CException);
}

TEST_F(SysexComponentTest, DisplayLogsOnlyWhenItsLevelIsOn)
{
    TestComponent& page = AddReady(mRoot, "Page");
    {
        TestSupport::LogCapture capture(LogLevel::Debug);
        page.Display(true);
        // Falls inside the window of the first call and so leaves a display pending. Without it
        // the tick would have nothing to send and the timerCallback line would not be logged.
        page.Display(true);
        page.timerCallback(SysexComponent::kRefreshTimer);
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Info, "Display component Page"));
        EXPECT_TRUE(
            capture.Contains("controllers", LogLevel::Debug, "startTimer(Refresh) in Page"));
        EXPECT_TRUE(capture.Contains("controllers", LogLevel::Debug,
                                     "Page DisplayImpl() in timerCallback()"));
    }
    TestSupport::LogCapture quiet(LogLevel::Error);
    // The tick above closed the window, so this display runs in full, yet its Info and Debug lines
    // stay below the Error level.
    page.Display(true);
    EXPECT_TRUE(quiet.Lines().empty());
}

/** Counts ticks of its own, so a test can wait on real timers without guessing a time. */
class TickCounter : public juce::Timer
{
public:
    void timerCallback() override { ++mTicks; }

    int mTicks = 0;
};

TEST_F(SysexComponentTest, TreeDestroyedInTheMiddleOfARefreshWindowLeavesNoTimerBehind)
{
    // A tree of its own, which can be destroyed halfway while the fixture's journal and message
    // system live on.
    auto root = std::make_unique<TestRoot>();
    TestComponent& page = AddReady(*root, "Page");
    TestComponent& row = AddReady(page, "Row");
    page.Display(true);
    // Leaves a display pending on the page, so there is work waiting when the tree goes away.
    page.Display(true);
    ASSERT_TRUE(page.isTimerRunning(SysexComponent::kRefreshTimer));
    ASSERT_TRUE(row.isTimerRunning(SysexComponent::kRefreshTimer));
    auto* button = static_cast<Testing::TestButton*>(
        page.AddChild(std::make_unique<Testing::TestButton>("Hold", mJournal, 1)));
    button->OnChildrenBuilt();
    const HardwareEvent press = Testing::ButtonEvent(1, true);
    ASSERT_TRUE(root->DispatchHardwareEvent(&press));
    ASSERT_TRUE(button->isTimerRunning(SysexComponent::kLongPressTimer));

    // A component that lives on shows the real timers are running meanwhile.
    TestComponent survivor("Survivor", mJournal);
    survivor.OnChildrenBuilt();
    // One display goes out now and the second waits for the timer, so a count of 2 proves that a
    // real refresh timer has fired.
    survivor.Display(true);
    survivor.Display(true);

    root.reset();
    TickCounter ticks;
    // Runs 100 ms longer than a long press. When it ticks, a timer left over from the destroyed
    // button would already have been due.
    ticks.startTimer(SysexComponent::kLongPressPeriodMs + 100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for both events instead of a fixed time. The 20 second deadline only keeps a failing
    // run from hanging.
    while ((ticks.mTicks == 0 || survivor.mDisplays < 2) &&
           std::chrono::steady_clock::now() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    EXPECT_GE(ticks.mTicks, 1);
    EXPECT_EQ(survivor.mDisplays, 2);
}

/** A screen whose content update is journalled. */
class TestScreen : public SysexScreen
{
public:
    TestScreen(std::string name, OutputHWManager* manager, Journal& journal)
        : SysexScreen(std::move(name), manager)
        , mJournal(journal)
    {
    }

    void UpdateContent(bool display) override
    {
        mJournal.push_back(std::string("update ") + (display ? "and display" : "only"));
        if (display)
        {
            // Goes through Display, not DisplayImpl, so the refresh window and the ready state
            // still decide whether anything is journalled.
            Display(true);
        }
    }

    void DisplayImpl() override { mJournal.push_back("display " + mName); }

private:
    // A reference, so the journal must outlive the screen.
    Journal& mJournal;
};

// Does nothing and takes no event; the test needs only an object whose address it can recognise.
class StandInBrowser : public IControllerBrowser
{
public:
    bool DispatchHardwareEvent(const HardwareEvent& /*event*/) override { return false; }

    void Display(bool /*force*/) override {}
};

TEST_F(SysexComponentTest, ScreenNeedsTheControllerBrowserOfTheManager)
{
    OutputHWManager manager(nullptr, nullptr);
    // Covers a manager without a browser and no manager at all, which fail with the same message.
    // The cast gives both list elements one type, as the braced list needs.
    for (OutputHWManager* given : {&manager, static_cast<OutputHWManager*>(nullptr)})
    {
        EXPECT_EQ(Testing::ThrownMessage([&] { TestScreen screen("Main", given, mJournal); }),
                  "[SYXML] Controller browser not initialized ");
    }

    StandInBrowser browser;
    // Has to happen before the screen is constructed, because the constructor is what checks for
    // the browser.
    manager.SetControllerBrowser(&browser);
    TestScreen screen("Main", &manager, mJournal);
    EXPECT_EQ(screen.GetControllerBrowser(), &browser);
    screen.OnChildrenBuilt();
    SlotOf<void()>(screen, "UpdateScreenContent")();
    SlotOf<void()>(screen, "UpdateScreenContentAndDisplay")();
    // Closes the window opened by UpdateScreenContentAndDisplay. Nothing was pending, so the
    // second "display Main" comes from DisplayScreen alone.
    screen.timerCallback(SysexComponent::kRefreshTimer);
    SlotOf<void()>(screen, "DisplayScreen")();
    EXPECT_EQ(mJournal,
              (Journal{"update only", "update and display", "display Main", "display Main"}));
    // The browser is destroyed before the manager, which was declared earlier, so the manager must
    // let go of the pointer first.
    manager.SetControllerBrowser(nullptr);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
