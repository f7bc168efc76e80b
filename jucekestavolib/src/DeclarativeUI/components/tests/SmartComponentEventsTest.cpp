/*
 * Feeds hand-made mouse and key events straight into SmartComponent's handlers, so no window or
 * real input is needed. Each event can show up in three places, which the tests compare
 * separately: signals in a recorder, listener callbacks in a journal, and lines in the captured
 * log. Further tests look up slots and signals by name, move through a focus group by key, and
 * check which links UrlLauncher accepts. The expected lists are ordered, so changing the order in
 * which a handler fires its signals or callbacks breaks them.
 */
#include "DeclarativeUI/components/UrlLauncher.h"
#include "LogCapture.h"
#include "SmartComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::DeclarativeUI::UrlLauncher;

namespace
{
class SmartComponentEventsTest : public ::testing::Test
{
protected:
    // Builds a single click without modifiers at a position relative to the component. The press
    // position equals the current one and the dragged flag is false, so even mouseDrag sees an
    // event that has not moved.
    juce::MouseEvent EventAt(SmartComponent& component, float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1,
            false);
    }

    // Names are grouped by signature to match the recorder's lists: these signals carry no
    // argument, those in kMouseInt carry an integer.
    const std::vector<std::string> kMouseVoid{"MouseDownVoid", "MouseUpVoid",
                                              "MouseDoubleClickVoid"};
    const std::vector<std::string> kMouseInt{"MouseClick", "MouseHover", "ComponentDraggedY"};

    juce::ScopedJuceInitialiser_GUI mGui;
};
} // namespace

TEST_F(SmartComponentEventsTest, ADisabledComponentSignalsButNotifiesOnlyUngatedEvents)
{
    TestSupport::LogCapture capture;
    std::vector<std::string> journal;
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 50);
    SmartComponent* component = AddChild(parent, "A", {0, 0, 10, 20});
    JournalListener listener("L", journal);
    component->AddListener(&listener);
    SignalRecorder recorder;
    recorder.Connect(*component, kMouseVoid, kMouseInt, {"MouseDown"});

    // JUCE treats a child as disabled when its parent is, so the child's own flag is left alone.
    parent.setEnabled(false);
    ASSERT_TRUE(component->IsDisabledForEvents()) << "a disabled parent disables it";
    const juce::MouseEvent event = EventAt(*component, 3.0f, 4.0f);
    component->mouseDown(event);
    component->mouseDrag(event);
    component->mouseUp(event);
    // A move fires none of the recorded signals, so the list below ends with the release.
    component->mouseMove(event);
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"MouseDown(A)", "MouseDownVoid", "MouseClick(1)",
                                        "ComponentDraggedY(4)", "MouseUpVoid", "MouseClick(0)"}));
    // Press, drag, release and move reach no listener while the component is disabled, although
    // their signals fired and the press was logged.
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Info, "Down Component A"));

    // Enter, exit and double click do not pass through the disabled check, so the listener hears
    // them.
    component->mouseEnter(event);
    component->mouseExit(event);
    component->mouseDoubleClick(event);
    EXPECT_EQ(journal, (std::vector<std::string>{"L:Enter", "L:Exit", "L:DoubleClicked"}));

    journal.clear();
    // Lifts the restriction for listeners while the component itself stays disabled.
    component->SetReactToMouseWhenDisabled(true);
    component->mouseDown(event);
    EXPECT_EQ(journal, (std::vector<std::string>{"L:Down"}));
}

TEST_F(SmartComponentEventsTest, TheClickComesOnReleaseOrOnPress)
{
    std::vector<std::string> journal;
    SmartComponent component("C");
    component.setBounds(0, 0, 10, 10);
    JournalListener listener("L", journal);
    component.AddListener(&listener);
    const juce::MouseEvent event = EventAt(component, 1.0f, 1.0f);

    component.mouseDown(event);
    component.mouseUp(event);
    // By default the click is reported on release, between the two button callbacks.
    EXPECT_EQ(journal, (std::vector<std::string>{"L:Down", "L:Clicked", "L:Up"}));

    journal.clear();
    component.SetPressClick(true);
    component.mouseDown(event);
    component.mouseUp(event);
    // With press click on, the click comes even before the down callback, and the release must not
    // report a second one.
    EXPECT_EQ(journal, (std::vector<std::string>{"L:Clicked", "L:Down", "L:Up"}));
}

TEST_F(SmartComponentEventsTest, ReturnClicksWithTheSynthesizedEvent)
{
    TestSupport::LogCapture capture;
    std::vector<std::string> journal;
    SmartComponent component("C");
    component.setBounds(0, 0, 10, 10);
    JournalListener listener("L", journal);
    component.AddListener(&listener);
    SignalRecorder recorder;
    recorder.Connect(component, kMouseVoid, kMouseInt);
    // Connected by hand to record the bare name, so the string sent with the signal plays no part
    // in this comparison.
    SignalOf<void(const std::string&)>(component, "MouseDown")
        ->connect([&recorder](const std::string&) { recorder.mFired.push_back("MouseDown"); });

    // Return runs a whole press and release, so the same signals fire as for a mouse click, with
    // the event placed at (0, 0).
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(recorder.mFired,
              (std::vector<std::string>{"MouseDown", "MouseDownVoid", "MouseClick(1)",
                                        "MouseUpVoid", "MouseClick(0)"}));
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Info, "Down Component C (x:0,y:0)"));
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Info, "Up Component C (x:0,y:0)"));
    // A Return that was turned into a click is not passed on to listeners as a key as well.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "L:ReturnKey"), 0);
    EXPECT_FALSE(component.IsHovered()) << "the forced hover ends with the click";

    component.SetReturnKeyClicks(false);
    journal.clear();
    // With the conversion off, the listener gets the key, and the result is false because that
    // listener does not consume it.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(journal, (std::vector<std::string>{"L:ReturnKey"}));

    // Escape is used when any listener uses it; all are asked.
    JournalListener consumer("M", journal);
    consumer.mConsumeKeys = true;
    component.AddListener(&consumer);
    journal.clear();
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    // L declines and M accepts; two journal lines show that the answer of one does not keep the
    // other from being asked.
    EXPECT_EQ(journal.size(), 2u);
    // An ordinary character is left unused even though M consumes keys.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress('x')));
}

TEST_F(SmartComponentEventsTest, TheMoveLogLineDescribesComponentAndParent)
{
    TestSupport::LogCapture capture;
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 50);
    SmartComponent* component = AddChild(parent, "A", {20, 5, 10, 20});
    component->mouseMove(EventAt(*component, 3.0f, 4.0f));
    // The first pair is the mouse position inside the component, not the component's own position
    // of (20, 5).
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Info,
                                 "Move Component A (x:3,y:4)(w:10,h:20) Parent P (w:100,h:50) "
                                 "on component A"))
        << capture.Dump();

    component->SetDebugFlags(SmartComponent::kDebugOutline);
    component->mouseMove(EventAt(*component, 3.0f, 4.0f));
    // The parent is the top-level component here, so its name is overwritten. The text still says
    // Parent P because the old name was read before it was replaced.
    EXPECT_EQ(parent.getName(), "Component A (x:3,y:4)(w:10,h:20) Parent P (w:100,h:50)")
        << "the debug title goes to the top-level component";
}

TEST_F(SmartComponentEventsTest, TabMovesWithinTheFocusGroup)
{
    SmartComponent first("first");
    SmartComponent second("second");
    ListFocusGroup group;
    group.mOrder = {&first, &second};
    first.SetFocusGroup(&group);
    // These checks look at the return value, which tells whether the key was used, and not at
    // which component has the focus.
    EXPECT_TRUE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(first.keyPressed(
        juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)))
        << "nothing before the first: the group's first";
    // A group with nothing to move to leaves the Tab key unused, so it can be handled elsewhere.
    ListFocusGroup empty;
    first.SetFocusGroup(&empty);
    EXPECT_FALSE(first.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    group.mShortcutKey = juce::KeyPress('k');
    group.mShortcutTarget = &second;
    first.SetFocusGroup(&group);
    EXPECT_TRUE(first.keyPressed(juce::KeyPress('k')));
}

TEST_F(SmartComponentEventsTest, SlotsAndSignalsAreMadeOnceAndUnknownNamesFallThrough)
{
    SmartComponent component("C");
    component.setBounds(0, 0, 10, 10);
    auto* hover = SignalOf<void(int32_t)>(component, "MouseHover");
    // A second lookup must return the same object, or connections made through the first pointer
    // would never fire.
    EXPECT_EQ(SignalOf<void(int32_t)>(component, "MouseHover"), hover);
    std::vector<int32_t> values;
    hover->connect([&values](int32_t n) { values.push_back(n); });
    SlotOf<void(int32_t)>(component, "SimulateMouseHover")(1);
    EXPECT_TRUE(component.IsHovered());
    SlotOf<void(int32_t)>(component, "SimulateMouseHover")(0);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 0}));

    SlotOf<void(int32_t)>(component, "SetNotInterceptMouseClickAllowClickOnChildren")(-1);
    // Both flags start as the opposite of the expected result, so they pass only if the call
    // really fills them in.
    bool clicks = true;
    bool childClicks = false;
    component.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_TRUE(childClicks);

    SlotOf<void(const std::string&)>(component, "SetBackgroundColor")("red");
    EXPECT_EQ(component.GetBackground().GetColour(), juce::Colours::red);
    TestSupport::LogCapture capture;
    // A malformed colour is logged rather than thrown out of the slot, and the previous red stays
    // in place.
    EXPECT_NO_THROW(SlotOf<void(const std::string&)>(component, "SetBackgroundColor")("#zz"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "malformed")) << capture.Dump();
    EXPECT_EQ(component.GetBackground().GetColour(), juce::Colours::red);

    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    EXPECT_FALSE(component.GetSlot("NoSuchSlot", entry));
    EXPECT_FALSE(component.GetSignal("NoSuchSignal", entry));

    // Supplies slots on demand: it registers one under the requested name and returns true, or
    // returns false for names it does not know.
    struct Creator : JuceKestavoLib::DeclarativeUI::IRegisterSignalSlotListener
    {
        bool RegisterSignalImpl(SmartComponent*, const std::string&) override { return false; }

        bool RegisterSlotImpl(SmartComponent* target, const std::string& name) override
        {
            if (name != "Widget")
            {
                return false;
            }
            target->RegisterSlot<void()>(name, std::function<void()>([] {}));
            return true;
        }
    } creator;

    component.SetSignalCreator(&creator);
    // The name is not registered yet, so the lookup turns to the creator and then finds the slot
    // that was just added.
    EXPECT_TRUE(component.GetSlot("Widget", entry));

    // A slot that deletes its own component ends the event that fired it.
    auto* doomed = new SmartComponent("doomed");
    SignalOf<void()>(*doomed, "MouseDownVoid")->connect([doomed] { delete doomed; });
    // The event refers to the other component, so it stays valid after doomed is deleted. The
    // handler must stop after this signal, because the later signals and listeners belong to the
    // deleted object.
    EXPECT_NO_THROW(doomed->mouseDown(EventAt(component, 0.0f, 0.0f)));
}

TEST_F(SmartComponentEventsTest, OnlyWebLinksOpen)
{
    // The scheme is compared without regard to case, so HTTPS in capitals is accepted.
    for (const char* url : {"http://example.org/a?b=c", "HTTPS://example.org"})
    {
        EXPECT_TRUE(UrlLauncher::IsOpenable(url)) << url;
    }
    // Refused are an empty text, other schemes, plain paths, a scheme with no host, and anything
    // containing a space or a line break.
    for (const char* url : {"", "file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)",
                            "http://", "http://a b", "https://a\nb", "ftp://example.org"})
    {
        EXPECT_FALSE(UrlLauncher::IsOpenable(url)) << url;
    }
    TestSupport::LogCapture capture;
    // A refused link returns false and logs a warning.
    EXPECT_FALSE(UrlLauncher::Open("/bin/true"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning, "link refused"));
}
