// The "mouseboundsscroll" and "multienvautozoom" actions over a real "multisegment" envelope
// editor and a real time ruler built from GUI XML by the actions' test builder: drags sent to the
// editor's points, the action's 33 ms steps run by calling its timer callback, the ruler's bounds
// and scroll offset read after each step.

#include "widget_actions/MouseBoundsScroll.h"

#include "Utils/XMLUtils.h"
#include "actions/tests/UiActionsFixture.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/screens/ScreenWidgets.h"
#include "widgets/screens/TimeRuler.h"

namespace Kestavo::UiActionsTest
{
namespace
{
using Editor = BasicMultiPointEnvelopEditor;
using Strings = std::vector<std::string>;

// A point owner of the tests' own whose last point sits at its "position" attribute.
class PositionedOwner : public SmartComponent, public DraggablePoint::Owner
{
public:
    PositionedOwner(const std::string& name, float position)
        : SmartComponent(name)
        , mPosition(position)
    {
    }

    void PointDragged(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) override {}

    float GetLastPointPosition() override { return mPosition; }

    float mPosition;
};

juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at, juce::Point<float> down,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, 1,
                            at != down);
}

// The ruler's window: 400 pixels; zoomed twice it is 800 wide.
constexpr int kVisible = 400;
constexpr int kZoomedWidth = 800;

class MouseBoundsScrollTest : public UiActionsFixture
{
protected:
    MouseBoundsScrollTest()
    {
        // Four of four points (x 0, 0.1, 0.3, 1), their tensions and the point count.
        const float xs[] = {0.0f, 0.1f, 0.3f, 1.0f};
        for (int i = 0; i < 4; ++i)
        {
            mModel.AddParameter(100 + 2 * i, "Point" + std::to_string(i + 1) + "X").mValue = xs[i];
            mModel.AddParameter(101 + 2 * i, "Point" + std::to_string(i + 1) + "Y").mValue = 0.5f;
        }
        for (int j = 0; j < 3; ++j)
        {
            mModel.AddParameter(108 + j, "Tension" + std::to_string(j + 1)).mValue = 0.5f;
        }
        TestSupport::TestParameter& count = mModel.AddParameter(120, Editor::kPointCountName);
        count.mItems.assign(4, "item");
        count.mValue = 1.0f;
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterDisplayWidgets(catalogue);
            RegisterScreenWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
        mPluginComponents = [](const XmlNode* node, const std::string& name)
        {
            std::unique_ptr<SmartComponent> component;
            if (std::string(node->name(), node->name_size()) == "positioned")
            {
                const XmlAttribute* position = FindAttribute(node, "position");
                component = std::make_unique<PositionedOwner>(
                    name, position != nullptr ? std::stof(AttributeText(position)) : 0.0f);
            }
            return component;
        };
    }

    static std::string EditorXml(int width)
    {
        std::string xml =
            R"(<multisegment title="E" x="0" y="50" w=")" + std::to_string(width) +
            R"(" h="200" widgets-scale="0.25" max-points="4" segment-color="#FF40C0FF">)";
        for (int i = 1; i <= 4; ++i)
        {
            xml += R"(<multiple_params param="Point)" + std::to_string(i) + R"(X"/>)";
            xml += R"(<multiple_params param="Point)" + std::to_string(i) + R"(Y"/>)";
        }
        for (int j = 1; j <= 3; ++j)
        {
            xml += R"(<multiple_params param="Tension)" + std::to_string(j) + R"("/>)";
        }
        return xml + R"(<multiple_params param=")" + Editor::kPointCountName +
               R"("/></multisegment>)";
    }

    static std::string RulerXml()
    {
        return R"(<timeruler title="R" x="0" y="0" w="400" h="40" ruler_height="40" )"
               R"(max_time="10"/>)";
    }

    // The ruler "R" zoomed to 800 pixels in its 400-pixel window, the editor "E" of that width
    // inside it and the action "M" over both.
    void BuildScroll(int editorWidth = kZoomedWidth)
    {
        // The editor lives in the ruler, so it scrolls with it.
        ASSERT_TRUE(Build(R"(<timeruler title="R" x="0" y="0" w="400" h="260" ruler_height="40" )"
                          R"(max_time="10">)" +
                              EditorXml(editorWidth) + "</timeruler>",
                          R"(<mouseboundsscroll title="M" dragged-comp="E" time-ruler="R"/>)"))
            << Error();
        Ruler().SetViewLength(2.0f);
        ASSERT_EQ(Ruler().getWidth(), kZoomedWidth);
        ASSERT_EQ(Ruler().mBaseWidth, kVisible);
        ASSERT_EQ(Ruler().getX(), 0);
        mStartOffset = Ruler().mAnchorX;
    }

    TimeRuler& Ruler() const
    {
        auto* ruler = dynamic_cast<TimeRuler*>(mBuilder->FindRegisteredComponent("R"));
        if (ruler == nullptr)
        {
            throw std::runtime_error("no ruler");
        }
        return *ruler;
    }

    Editor& Envelope() const
    {
        auto* editor = dynamic_cast<Editor*>(mBuilder->FindRegisteredComponent("E"));
        if (editor == nullptr)
        {
            throw std::runtime_error("no editor");
        }
        return *editor;
    }

    MouseBoundsScroll& Scroll() const
    {
        auto* scroll = ActionAs<MouseBoundsScroll>("M");
        if (scroll == nullptr)
        {
            throw std::runtime_error("no mouse bounds scroll");
        }
        return *scroll;
    }

    DraggablePoint& Point(int i) const { return *Envelope().mPoints[static_cast<size_t>(i)]; }

    int CentreX(int i) const { return Point(i).getBounds().getCentreX(); }

    int Offset() const { return Ruler().mAnchorX - mStartOffset; }

    // Presses point i at its centre; Drag moves the pointer dx from there.
    void Press(int i)
    {
        DraggablePoint& point = Point(i);
        mDown = point.getLocalBounds().getCentre().toFloat();
        point.mouseDown(EventOn(point, mDown, mDown));
    }

    void Drag(int i, int dx)
    {
        DraggablePoint& point = Point(i);
        point.mouseDrag(EventOn(point, mDown + juce::Point<float>(float(dx), 0.0f), mDown));
    }

    void Release(int i)
    {
        DraggablePoint& point = Point(i);
        point.mouseUp(EventOn(point, mDown, mDown));
    }

    bool Failed(const std::string& expected) const
    {
        return Error().find(expected) != std::string::npos;
    }

    int mStartOffset = 0;
    juce::Point<float> mDown;
};

TEST_F(MouseBoundsScrollTest, ADragInsideTheWindowStartsTheTimerWithoutScrolling)
{
    BuildScroll();
    // Points of 16 pixels: a margin of 16 / 26 x 10.4 / 2, 3 pixels.
    ASSERT_EQ(Point(1).getHeight(), 16);
    Press(1);
    Drag(1, 10);
    EXPECT_TRUE(Scroll().isTimerRunning());
    EXPECT_EQ(Scroll().getTimerInterval(), MouseBoundsScroll::kStepPeriodMs);
    EXPECT_EQ(Scroll().GetStepDelta(), 0);
    const int centre = CentreX(1);
    for (int tick = 0; tick < 5; ++tick)
    {
        Scroll().timerCallback();
    }
    EXPECT_EQ(Ruler().getX(), 0);
    EXPECT_EQ(Offset(), 0);
    EXPECT_EQ(CentreX(1), centre) << "no replay while the delta is 0";

    // The pointer back to the left edge of the window: still no scroll (the ruler is at 0).
    Drag(1, -500);
    Scroll().timerCallback();
    EXPECT_EQ(Ruler().getX(), 0);
    EXPECT_EQ(Offset(), 0);
}

TEST_F(MouseBoundsScrollTest, DraggingPastTheRightEdgeScrollsAndShiftsThePoint)
{
    BuildScroll();
    Press(2);
    const int start = CentreX(2);
    // The first event scrolls the point's overshoot at once.
    Drag(2, 160);
    const int first = start + 160 - (kVisible - 3);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Ruler().getX(), -first);
    EXPECT_EQ(Offset(), -first);
    // The pointer goes on: each step scrolls by what the point overshoots and then moves the
    // point by the opposite of that scroll, so it stays under the pointer on screen.
    Drag(2, 200);
    int x = Ruler().getX();
    EXPECT_EQ(x, -first - 40);
    EXPECT_EQ(Scroll().GetStepDelta(), -40);
    int steps = 0;
    while (steps < 40)
    {
        const int delta = Scroll().GetStepDelta();
        const int centre = CentreX(2);
        const int offset = Offset();
        Scroll().timerCallback();
        ++steps;
        const int moved = Ruler().getX() - x;
        ASSERT_GE(Ruler().getX(), kVisible - kZoomedWidth) << "step " << steps;
        ASSERT_LE(Ruler().getX(), 0);
        EXPECT_EQ(Offset() - offset, moved) << "each delta is added to the scroll offset";
        if (centre - delta < Point(3).getBounds().getCentreX())
        {
            EXPECT_EQ(CentreX(2) - centre, -delta) << "step " << steps;
        }
        x = Ruler().getX();
        if (moved == 0)
        {
            break;
        }
    }
    EXPECT_LT(steps, 40) << "the scroll stops at the point's neighbour";
    EXPECT_LT(Ruler().getX(), -first - 40);
    Release(2);
    EXPECT_FALSE(Scroll().isTimerRunning());
}

TEST_F(MouseBoundsScrollTest, TheRulerStopsAtTheEndOfItsWidth)
{
    // An editor wider than the ruler: its last point overshoots the whole ruler.
    BuildScroll(1000);
    Press(3);
    Drag(3, 10);
    EXPECT_EQ(Ruler().getX(), kVisible - kZoomedWidth);
    EXPECT_EQ(Offset(), kVisible - kZoomedWidth);
    for (int tick = 0; tick < 5; ++tick)
    {
        Scroll().timerCallback();
        EXPECT_EQ(Ruler().getX(), kVisible - kZoomedWidth);
    }
    EXPECT_EQ(Offset(), kVisible - kZoomedWidth);
}

TEST_F(MouseBoundsScrollTest, TheRulerNeverGoesRightOfZero)
{
    // Drags reported left of the window (as an editor whose points are not held inside would
    // report them), on a fresh action each, so no earlier step is replayed.
    struct Case
    {
        int mRulerX;
        int mDragX;
        int mExpectedX;
    };

    for (const Case& item : {Case{0, -50, 0}, Case{-100, -50, 0}, Case{-100, 90, -87}})
    {
        SCOPED_TRACE(std::to_string(item.mRulerX) + " " + std::to_string(item.mDragX));
        BuildScroll();
        Press(1);
        Drag(1, 10);
        Ruler().setTopLeftPosition(item.mRulerX, Ruler().getY());
        Envelope().SetDragInfo(item.mDragX, 1, *Envelope().mLastDragEvent);
        Scroll().onSmartComponentMouseDrag(&Envelope(), *Envelope().mLastDragEvent);
        EXPECT_EQ(Ruler().getX(), item.mExpectedX);
    }
}

TEST_F(MouseBoundsScrollTest, ARulerNarrowerThanItsWindowGoesToTheWindowsEnd)
{
    BuildScroll();
    Press(1);
    Drag(1, 10);
    // 300 wide in a window of 400: V - W is 100, right of 0, and the clamp moves it there.
    Ruler().mBaseWidth = 300;
    Ruler().SetViewLength(1.0f);
    ASSERT_EQ(Ruler().getWidth(), 300);
    Ruler().mBaseWidth = kVisible;
    Scroll().timerCallback();
    EXPECT_EQ(Ruler().getX(), 100);
    Scroll().timerCallback();
    EXPECT_EQ(Ruler().getX(), 100) << "once there, it stays";
}

TEST_F(MouseBoundsScrollTest, MouseUpStopsTheTimerAndASecondDragStartsIt)
{
    BuildScroll();
    Press(1);
    Drag(1, 10);
    ASSERT_TRUE(Scroll().isTimerRunning());
    Release(1);
    EXPECT_FALSE(Scroll().isTimerRunning());
    Press(2);
    Drag(2, 5);
    EXPECT_TRUE(Scroll().isTimerRunning());
    Release(2);
    EXPECT_FALSE(Scroll().isTimerRunning());
}

TEST_F(MouseBoundsScrollTest, WithoutDraggedPointOrEventAStepOnlyScrolls)
{
    BuildScroll();
    Press(2);
    Drag(2, 160);
    Drag(2, 200);
    ASSERT_EQ(Scroll().GetStepDelta(), -40);
    const int centre = CentreX(2);

    // No stored event: a point reported 40 past the margin scrolls the ruler, the point stays.
    Envelope().mLastDragX = centre + 40;
    Envelope().mLastDragEvent.reset();
    int x = Ruler().getX();
    ASSERT_EQ(Envelope().mLastDragX + x, kVisible - 3 + 40);
    Scroll().timerCallback();
    EXPECT_EQ(CentreX(2), centre);
    EXPECT_EQ(Ruler().getX(), x - 40);

    // No dragged point: no replay either, and no margin (the whole overshoot past 400).
    Envelope().SetDragInfo(centre + 80, 2, EventOn(Point(2), mDown, mDown));
    Envelope().mDraggedIndex = -1;
    x = Ruler().getX();
    ASSERT_NE(Scroll().GetStepDelta(), 0);
    Scroll().timerCallback();
    EXPECT_EQ(CentreX(2), centre);
    ASSERT_GT(centre + 80 + x, kVisible);
    EXPECT_EQ(Ruler().getX(), x + kVisible - (centre + 80 + x));
}

TEST_F(MouseBoundsScrollTest, AfterTheEditorIsDeletedNothingHappens)
{
    BuildScroll();
    Press(2);
    Drag(2, 160);
    Drag(2, 200);
    ASSERT_TRUE(Scroll().isTimerRunning());
    const int x = Ruler().getX();
    const juce::MouseEvent event = EventOn(*mRoot, {}, {});
    Ruler().DeleteSmartChild(&Envelope());
    EXPECT_FALSE(Scroll().isTimerRunning());
    Scroll().timerCallback();
    Scroll().onSmartComponentMouseDrag(nullptr, event);
    EXPECT_FALSE(Scroll().isTimerRunning());
    EXPECT_EQ(Ruler().getX(), x);
    // The builder's teardown destroys the action without touching the editor.
    mBuilder.reset();
}

TEST_F(MouseBoundsScrollTest, BadDocumentsFailInCreatesOrder)
{
    struct Case
    {
        std::string mAttributes;
        std::string mExpected;
    };

    const std::vector<Case> cases{
        {R"(time-ruler="R")", "Attribute (dragged-comp) required not defined"},
        {R"(dragged-comp="X" time-ruler="R")", "Dragged Comp X not found for MouseBoundsScroll M"},
        {R"(dragged-comp="L" time-ruler="R")", "Dragged Comp L is not a IMouseDragAutoComp "},
        {R"(dragged-comp="E")", "Attribute (time-ruler) required not defined"},
        {R"(dragged-comp="E" time-ruler="Y")", "TimeRuler Y not found for MouseBoundsScroll M"},
        {R"(dragged-comp="E" time-ruler="L")", "TimerRuler L is not a TimeRuler "},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.mAttributes);
        EXPECT_FALSE(
            Build(RulerXml() + EditorXml(400) + R"(<label title="L" x="0" y="260" w="40" h="20"/>)",
                  R"(<mouseboundsscroll title="M" )" + item.mAttributes + "/>"));
        EXPECT_TRUE(Failed(item.mExpected)) << Error();
    }
    // The names go through the string constants.
    ASSERT_TRUE(Build(RulerXml() + EditorXml(400),
                      R"(<mouseboundsscroll title="M" dragged-comp="${ENV}" )"
                      R"(time-ruler="${RULER}"/>)",
                      R"(<string name="ENV" value="E"/><string name="RULER" value="R"/>)"))
        << Error();
}

TEST_F(MouseBoundsScrollTest, AutoZoomAnswersTheLargestLastPointPosition)
{
    struct Case
    {
        std::vector<std::string> mPositions;
        std::string mExpected;
    };

    const std::vector<Case> cases{
        {{}, "d0.000000"},
        {{"0"}, "d0.000000"},
        {{"-0.5", "0"}, "d0.000000"},
        {{"0.3", "0.7"}, "d0.700000"},
        {{"0.7", "0.3"}, "d0.700000"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.mPositions.size());
        std::string components = EditorXml(400);
        // The envelope editor answers 0 for itself.
        std::string children = R"(<comp name="E"/>)";
        for (size_t k = 0; k < item.mPositions.size(); ++k)
        {
            const std::string n = std::to_string(k);
            components += R"(<positioned title="O)" + n +
                          R"(" x="0" y="0" w="10" h="10" )"
                          R"(position=")" +
                          item.mPositions[k] + R"("/>)";
            children += R"(<comp name="O)" + n + R"("/>)";
        }
        ASSERT_TRUE(Build(components,
                          R"(<multienvautozoom title="Z">)" + children +
                              "</multienvautozoom>"
                              R"(<recorder title="R"/>)"
                              R"(<connect src="R" signal="SendVoid" slot="LastPtPositionAsked" )"
                              R"(dest="Z"/>)"
                              R"(<connect src="Z" signal="SendLastPtPosition" slot="Double" )"
                              R"(dest="R"/>)"))
            << Error();
        Recorded("R").mSendVoid();
        EXPECT_EQ(Recorded("R").Take(), Strings{item.mExpected});
    }
}

TEST_F(MouseBoundsScrollTest, AutoZoomBadChildren)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(<foo name="E"/>)", "[MultiEnvAutoZoom] Unknown node foo, or missing name attribute"},
        {R"(<comp/>)", "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute"},
        {R"(<comp name="X"/>)", "The component X has not been found."},
        {R"(<comp name="L"/>)", "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"},
    };
    for (const auto& [child, expected] : cases)
    {
        SCOPED_TRACE(child);
        EXPECT_FALSE(Build(EditorXml(400) + R"(<label title="L" x="0" y="260" w="40" h="20"/>)",
                           R"(<multienvautozoom title="Z">)" + child + "</multienvautozoom>"));
        EXPECT_TRUE(Failed(expected)) << Error();
    }
}
} // namespace
} // namespace Kestavo::UiActionsTest
