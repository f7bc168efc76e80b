// The "mouseboundsscroll" and "multienvautozoom" actions built by the actions' test builder over
// a real ADSR envelope on a real time ruler: drags sent to the envelope's points, the 33 ms steps
// driven by calling the timer callback, the ruler's bounds read after each step.

#include "actions/widget_actions/MouseBoundsScroll.h"

#include "actions/tests/UiActionsFixture.h"
#include "actions/widget_actions/WidgetActions.h"
#include "widgets/curves/ADSREnvelope.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/screens/ScreenWidgets.h"
#include "widgets/screens/TimeRuler.h"

namespace Kestavo::UiActionsTest
{
namespace
{
using JuceKestavoLib::ADSREnvelope;
using JuceKestavoLib::DraggablePoint;
using JuceKestavoLib::MouseBoundsScroll;
using JuceKestavoLib::MultiEnvAutoZoom;
using JuceKestavoLib::TimeRuler;

// The envelope's parameters A, D, S and R take the ids 60 to 63 in that order.
constexpr int32_t kFirst = 60;

// The width of 600 matches the ruler once it is zoomed, and the point size of 26 is why Drag
// presses at 13, 13. The parameters are bound by name, so A, D, S and R must already be in the
// model.
std::string Envelope(const std::string& title, const std::string& attributes = "")
{
    return R"(<adsrenvelope title=")" + title +
           R"(" x="0" y="0" w="600" h="100" point-size="26" )" + attributes +
           R"(><multiple_params param="A" title="attack"/><multiple_params param="D" )"
           R"(title="decay"/><multiple_params param="S" title="sustain"/>)"
           R"(<multiple_params param="R" title="release"/></adsrenvelope>)";
}

// Both positions are relative to the component, which is also given as the originator. The last
// argument marks the mouse as moved since the press, so it is false when the two positions are
// equal.
juce::MouseEvent DragEvent(juce::Component& component, juce::Point<float> at,
                           juce::Point<float> down)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, now, down, now, 1, at != down);
}

class MouseBoundsScrollTest : public UiActionsFixture
{
protected:
    MouseBoundsScrollTest()
    {
        for (const char* name : {"A", "D", "S", "R"})
        {
            // The size of the call log serves as the loop counter: it grows by one name per pass,
            // which gives 60, 61, 62 and 63.
            mModel.AddParameter(kFirst + static_cast<int32_t>(mModel.mCalls.size()), name);
            mModel.mCalls.push_back(name);
        }
        // Removes the names pushed above so that they cannot be taken for recorded calls.
        mModel.mCalls.clear();
        mModel.Parameter(kFirst).mValue = 0.5f;
        mModel.Parameter(kFirst + 1).mValue = 0.5f;
        mModel.Parameter(kFirst + 2).mValue = 0.5f;
        mModel.Parameter(kFirst + 3).mValue = 0.5f;
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            JuceKestavoLib::RegisterScreenWidgets(catalogue);
            JuceKestavoLib::RegisterCurveWidgets(catalogue);
            JuceKestavoLib::RegisterWidgetActions(catalogue);
        };
    }

    /** A ruler "R" of 300 pixels zoomed to 600 holding the envelope "E", and the action "M". */
    bool BuildScroll()
    {
        // The envelope is a child of the ruler and so moves with it when the ruler scrolls.
        if (!Build(R"(<timeruler title="Ruler" x="0" y="0" w="300" h="100" max_time="10" )"
                   R"(ruler_height="10">)" +
                       Envelope("E") + "</timeruler>",
                   R"(<mouseboundsscroll title="M" dragged-comp="E" time-ruler="Ruler"/>)"))
        {
            return false;
        }
        // Zooming needs the built ruler. It widens 300 to 600 and leaves a scroll range from 300 -
        // 600 = -300 to 0.
        Ruler().ApplyZoom(2.0f);
        return true;
    }

    TimeRuler& Ruler() const
    {
        return dynamic_cast<TimeRuler&>(*mBuilder->FindRegisteredComponent("Ruler"));
    }

    ADSREnvelope& Env() const
    {
        return dynamic_cast<ADSREnvelope&>(*mBuilder->FindRegisteredComponent("E"));
    }

    /** Drags point k by (dx, dy) from its press. */
    void Drag(size_t k, float dx)
    {
        // The offset is horizontal only and counts from the press, not from the previous drag.
        DraggablePoint& point = Env().GetPointAt(k);
        const juce::Point<float> down(13.0f, 13.0f);
        // Presses once per gesture, so several calls before a Release act as one continuous drag.
        if (!mPressed)
        {
            point.mouseDown(DragEvent(point, down, down));
            mPressed = true;
        }
        point.mouseDrag(DragEvent(point, down + juce::Point<float>(dx, 0.0f), down));
    }

    // Clears the flag so that the next Drag begins with a new press.
    void Release(size_t k)
    {
        DraggablePoint& point = Env().GetPointAt(k);
        point.mouseUp(DragEvent(point, {13.0f, 13.0f}, {13.0f, 13.0f}));
        mPressed = false;
    }

    // True between the press made by Drag and Release. A test that destroys the point in between
    // has to reset it itself.
    bool mPressed = false;
};

// The timer runs from the first drag event even when there is nothing to scroll, and a new drag
// after the mouse-up starts it again.
TEST_F(MouseBoundsScrollTest, ADragInsideTheWindowStartsTheTimerAndLeavesTheRuler)
{
    ASSERT_TRUE(BuildScroll()) << Error();
    auto* scroll = ActionAs<MouseBoundsScroll>("M");
    ASSERT_NE(scroll, nullptr);
    // Checks what the other numbers rest on: the zoom changes the width, while the base width
    // stays the visible 300.
    ASSERT_EQ(Ruler().getWidth(), 600);
    ASSERT_EQ(Ruler().mBaseWidth, 300);
    // Point 2 at x 100 dragged to 120: well inside the window.
    Drag(2, 20.0f);
    EXPECT_EQ(scroll->GetStepDelta(), 0);
    EXPECT_TRUE(scroll->isTimerRunning());
    EXPECT_EQ(Ruler().getX(), 0);
    // Called directly, so the test does not depend on a running message loop or on real time.
    scroll->timerCallback();
    EXPECT_EQ(Ruler().getX(), 0);
    Release(2);
    EXPECT_FALSE(scroll->isTimerRunning());
    Drag(2, 10.0f);
    EXPECT_TRUE(scroll->isTimerRunning());
    Release(2);
}

TEST_F(MouseBoundsScrollTest, DraggingPastTheRightEdgeScrollsLeftUntilTheRulersEnd)
{
    ASSERT_TRUE(BuildScroll()) << Error();
    auto* scroll = ActionAs<MouseBoundsScroll>("M");
    ASSERT_NE(scroll, nullptr);
    // Point 4 (at 500) dragged to the window's right edge: p = 290 + 0 > 300 - 5.
    const int start = Env().CentreOf(4).x;
    // The offset is the wanted position minus the present one: from 500 to 290 it is -210.
    Drag(4, static_cast<float>(290 - start));
    const int firstX = Ruler().getX();
    // No tick has run yet, so this movement comes from the drag event itself.
    EXPECT_LT(firstX, 0);
    EXPECT_EQ(Ruler().mAnchorX, firstX);
    // Over 200 ticks the ruler may only move left or stay, must not pass -300, and must keep its
    // anchor equal to its position after each tick.
    for (int tick = 0; tick < 200; ++tick)
    {
        const int before = Ruler().getX();
        const int pointBefore = Env().CentreOf(4).x;
        scroll->timerCallback();
        ASSERT_GE(Ruler().getX(), 300 - 600) << tick;
        ASSERT_LE(Ruler().getX(), before) << tick;
        // The scroll offset follows every move; the point moves against the ruler's last move.
        ASSERT_EQ(Ruler().mAnchorX, Ruler().getX()) << tick;
        ASSERT_GE(Env().CentreOf(4).x, pointBefore) << tick;
    }
    // The point was replayed against the scroll: it stands right of where the drag put it.
    EXPECT_LE(Ruler().getX(), firstX);
    // The drag left the point at 290, so anything beyond that comes from replaying the event as
    // the ruler moved left.
    EXPECT_GT(Env().CentreOf(4).x, 290);
    // A drag position far beyond the window scrolls to the ruler's end and no further.
    Env().SetDragInfo(100000, 4, DragEvent(Env(), {0.0f, 0.0f}, {0.0f, 0.0f}));
    // The position was set without a mouse event, so these ticks alone must bring the ruler to its
    // end; the limit of -300 holds however large the requested scroll is.
    for (int tick = 0; tick < 5; ++tick)
    {
        scroll->timerCallback();
    }
    EXPECT_EQ(Ruler().getX(), 300 - 600);
    EXPECT_EQ(Ruler().mAnchorX, 300 - 600);
    Release(4);
    EXPECT_FALSE(scroll->isTimerRunning());
}

// Point 2 goes from 100 to 0, the left edge, which asks for a scroll to the right. The ruler
// already stands at its upper limit of 0, so neither it nor its anchor may move.
TEST_F(MouseBoundsScrollTest, DraggingLeftOfTheWindowNeverMovesTheRulerRightOfZero)
{
    ASSERT_TRUE(BuildScroll()) << Error();
    auto* scroll = ActionAs<MouseBoundsScroll>("M");
    ASSERT_NE(scroll, nullptr);
    Drag(2, -100.0f);
    scroll->timerCallback();
    EXPECT_EQ(Ruler().getX(), 0);
    EXPECT_EQ(Ruler().mAnchorX, 0);
    Release(2);
}

TEST_F(MouseBoundsScrollTest, WithoutADraggedPointAStepOnlyScrolls)
{
    ASSERT_TRUE(BuildScroll()) << Error();
    auto* scroll = ActionAs<MouseBoundsScroll>("M");
    ASSERT_NE(scroll, nullptr);
    // An index of -1 means that no point is dragged, while the position 400 still lies beyond the
    // 300 pixel window and asks for a scroll.
    Env().SetDragInfo(400, -1, DragEvent(Env(), {0.0f, 0.0f}, {0.0f, 0.0f}));
    scroll->timerCallback();
    const int afterFirst = Ruler().getX();
    EXPECT_LT(afterFirst, 0);
    // Taken after the first step and compared after the second: with no point to replay, the
    // envelope keeps its shape while the ruler scrolls.
    const juce::Point<int> point = Env().CentreOf(4);
    scroll->timerCallback();
    EXPECT_EQ(Env().CentreOf(4), point);
}

// The editor goes away in mid-drag, while the timer is running and no mouse-up has come.
TEST_F(MouseBoundsScrollTest, AfterTheEditorIsDeletedTicksAndDragsDoNothing)
{
    ASSERT_TRUE(BuildScroll()) << Error();
    auto* scroll = ActionAs<MouseBoundsScroll>("M");
    ASSERT_NE(scroll, nullptr);
    Drag(4, 100.0f);
    ASSERT_TRUE(scroll->isTimerRunning());
    // The pressed point is about to be deleted, so Release cannot be called to reset this.
    mPressed = false;
    // Deletes the envelope as a child of the ruler. The action must drop its pointer and stop its
    // timer through the deletion callback.
    Ruler().DeleteAllSmartChildren();
    EXPECT_EQ(scroll->GetDragged(), nullptr);
    EXPECT_FALSE(scroll->isTimerRunning());
    const int x = Ruler().getX();
    // A tick that arrives after the deletion must leave the ruler where it is.
    scroll->timerCallback();
    EXPECT_EQ(Ruler().getX(), x);
}

struct FailureCase
{
    // The whole action element, since the cases cover two different actions.
    const char* mAction;
    const char* mError;
};

class MouseBoundsScrollFailureTest : public MouseBoundsScrollTest,
                                     public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MouseBoundsScrollFailureTest, TheBuildFailsInCreatesOrder)
{
    // X is neither an editor with the scroll interface nor a ruler, so it serves the wrong-type
    // case of both attributes.
    EXPECT_FALSE(Build(R"(<timeruler title="Ruler" x="0" y="0" w="300" h="100" max_time="10" )"
                       R"(ruler_height="10"/>)" +
                           Envelope("E") +
                           R"(<smartcomponent title="X" x="0" y="0" w="10" h="10"/>)",
                       GetParam().mAction));
    EXPECT_NE(Error().find(GetParam().mError), std::string::npos) << Error();
}

// The expected texts are matched letter for letter, trailing spaces included, so a change of
// wording in Create must be made here too. In the last case the child has a valid name, which
// leaves the node name foo as the only cause.
INSTANTIATE_TEST_SUITE_P(
    Failures, MouseBoundsScrollFailureTest,
    ::testing::Values(
        FailureCase{R"(<mouseboundsscroll title="M" time-ruler="Ruler"/>)",
                    "Attribute (dragged-comp) required not defined"},
        FailureCase{R"(<mouseboundsscroll title="M" dragged-comp="Nope" time-ruler="Ruler"/>)",
                    "Dragged Comp Nope not found for MouseBoundsScroll M"},
        FailureCase{R"(<mouseboundsscroll title="M" dragged-comp="X" time-ruler="Ruler"/>)",
                    "Dragged Comp X is not a IMouseDragAutoComp "},
        FailureCase{R"(<mouseboundsscroll title="M" dragged-comp="E"/>)",
                    "Attribute (time-ruler) required not defined"},
        FailureCase{R"(<mouseboundsscroll title="M" dragged-comp="E" time-ruler="Nope"/>)",
                    "TimeRuler Nope not found for MouseBoundsScroll M"},
        FailureCase{R"(<mouseboundsscroll title="M" dragged-comp="E" time-ruler="X"/>)",
                    "TimerRuler X is not a TimeRuler "},
        FailureCase{R"(<multienvautozoom title="Z"><foo name="E"/></multienvautozoom>)",
                    "[MultiEnvAutoZoom] Unknown node foo, or missing name attribute"}));

// Z watches two envelopes, while None has no children and must still build and answer.
TEST_F(MouseBoundsScrollTest, TheAutoZoomAnswersTheLargestLastPointPosition)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="P" x="0" y="0" w="400" h="100">)" + Envelope("E1") +
                          Envelope("E2") + "</smartcomponent>",
                      R"(<multienvautozoom title="Z"><comp name="E1"/><comp name="E2"/>)"
                      R"(</multienvautozoom><multienvautozoom title="None"/>)"))
        << Error();
    auto* zoom = ActionAs<MultiEnvAutoZoom>("Z");
    auto* none = ActionAs<MultiEnvAutoZoom>("None");
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(zoom->GetEnvelopeCount(), 2u);
    std::vector<double> sent;
    // Both actions append to the same list, so the size checks below also show that only the
    // action asked has answered.
    for (MultiEnvAutoZoom* action : {zoom, none})
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(action->GetSignal("SendLastPtPosition", entry));
        boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)
            ->connect([&sent](double value) { sent.push_back(value); });
    }
    none->SendLastPointPosition();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], 0.0);

    auto& one = dynamic_cast<ADSREnvelope&>(*mBuilder->FindRegisteredComponent("E1"));
    auto& two = dynamic_cast<ADSREnvelope&>(*mBuilder->FindRegisteredComponent("E2"));
    const float expected = std::max(one.GetLastPointPosition(), two.GetLastPointPosition());
    JuceKestavoLib::DeclarativeUI::RegistryEntry slot;
    ASSERT_TRUE(zoom->GetSlot("LastPtPositionAsked", slot));
    boost::any_cast<std::function<void()>>(slot.value)();
    ASSERT_EQ(sent.size(), 2u);
    // Without this the next check could pass with 0 on both sides.
    EXPECT_GT(expected, 0.0f);
    // Exact equality is right here, since widening a float to double loses nothing.
    EXPECT_EQ(sent[1], static_cast<double>(expected));
    // Envelopes that give no position (hidden) answer 0.
    one.SetStatus(1);
    two.SetStatus(0);
    // The slot taken earlier still works and reads the envelopes anew on each call.
    boost::any_cast<std::function<void()>>(slot.value)();
    EXPECT_EQ(sent.back(), 0.0);
}
} // namespace
} // namespace Kestavo::UiActionsTest
