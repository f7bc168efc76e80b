// The "mouse_dispatcher" action built from GUI XML over a mask and recording targets, driven by
// the display's real pointer (XTest) through JUCE's own mouse dispatch.

#include "actions/MouseDispatcher.h"

#include "PointerGesture.h"
#include "TestXDisplay.h"
#include "actions/tests/UiActionsFixture.h"

#include <gtest/gtest.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using JuceKestavoLib::MouseDispatcher;
using JuceKestavoLib::MouseDispatchTarget;
using Strings = std::vector<std::string>;
using Point = juce::Point<int>;
using TestSupport::PointerGesture;

/** One forwarded call as a target saw it. */
struct Seen
{
    std::string mTarget;
    std::string mCall; // "down", "drag", "up"
    // Relative to the component named in mEventComponent, not to the target that received the
    // call.
    juce::Point<float> mPosition;
    std::string mEventComponent;
    bool mInFront = false; // the front-most child of its parent during the call
};

/** A target that records the JUCE mouse calls it receives into a shared list. */
class RecordingTarget : public SmartComponent
{
public:
    // All targets append to the one list they are given, which keeps calls to different targets in
    // their true order.
    RecordingTarget(const std::string& name, std::vector<Seen>& seen)
        : SmartComponent(name)
        , mSeen(seen)
    {
    }

    void mouseDown(const juce::MouseEvent& event) override { Record("down", event); }

    void mouseDrag(const juce::MouseEvent& event) override { Record("drag", event); }

    void mouseUp(const juce::MouseEvent& event) override { Record("up", event); }

private:
    void Record(const char* call, const juce::MouseEvent& event)
    {
        const juce::Component* parent = getParentComponent();
        // JUCE paints children in list order, so the last child is the front-most. A target
        // without a parent counts as not in front.
        mSeen.push_back({getName().toStdString(), call, event.position,
                         event.eventComponent != nullptr
                             ? event.eventComponent->getName().toStdString()
                             : std::string("<none>"),
                         parent != nullptr && parent->getChildren().getLast() == this});
    }

    std::vector<Seen>& mSeen;
};

class MouseDispatcherTest : public UiActionsFixture
{
protected:
    MouseDispatcherTest()
    {
        // Makes <recording> elements into RecordingTargets that share mSeen. Other element names
        // get null here, so the mask "M" does not become a recorder.
        mPluginComponents = [this](const XmlNode* node,
                                   const std::string& name) -> std::unique_ptr<SmartComponent>
        {
            // Compares by length, so the node name need not end in a zero byte.
            if (std::string_view(node->name(), node->name_size()) != "recording")
            {
                return nullptr;
            }
            return std::make_unique<RecordingTarget>(name, mSeen);
        };
    }

    // The gesture was made on mRoot, so it has to go before the base fixture takes its members
    // down.
    ~MouseDispatcherTest() override { mGesture.reset(); }

    // Targets A ("right_click"), B and C (left) behind the mask M at (10, 10), 300 x 150; the
    // dispatcher "D" lists them in the order given.
    bool
    BuildMask(const std::string& targets = R"(<smartcomponent title="A" event_type="right_click"/>)"
                                           R"(<smartcomponent title="B" event_type="left_click"/>)")
    {
        // A gesture from an earlier build belongs to the root of that time and is dropped before
        // building again.
        mGesture.reset();
        // The mask covers y 10 to 160 and the targets start at y 200. A pointer on the mask is
        // never over a target, so whatever a target records came through the dispatcher.
        if (!Build(R"(<recording title="A" x="20" y="200" w="60" h="40"/>)"
                   R"(<recording title="B" x="120" y="200" w="60" h="40"/>)"
                   R"(<recording title="C" x="220" y="200" w="60" h="40"/>)"
                   R"(<smartcomponent title="M" x="10" y="10" w="300" h="150" )"
                   R"(bg-color="#FF202020"/>)",
                   R"(<mouse_dispatcher title="D" mask-name="M">)" + targets +
                       "</mouse_dispatcher>"))
        {
            return false;
        }
        mDispatcher = ActionAs<MouseDispatcher>("D");
        mRoot->setTopLeftPosition(40, 40);
        // Real pointer events need a native window, so the root goes onto the desktop and is shown
        // before the gesture is created on it.
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mGesture = std::make_unique<PointerGesture>(*mRoot);
        PointerGesture::Pump(100);
        return mDispatcher != nullptr && mGesture->IsReady();
    }

    // Looks the mask up on each call and dereferences the result, so neither this nor At() may be
    // used once "M" has been deleted.
    SmartComponent& Mask() const { return *mBuilder->FindRegisteredComponent("M"); }

    // A point of the mask on the screen.
    Point At(int x, int y) const { return PointerGesture::OnScreen(Mask(), x, y); }

    // "A down", "B drag", ... in order.
    Strings Calls() const
    {
        Strings calls;
        for (const Seen& seen : mSeen)
        {
            calls.push_back(seen.mTarget + " " + seen.mCall);
        }
        return calls;
    }

    // An event of the mask at (x, y) of it with these modifiers, as JUCE makes them.
    juce::MouseEvent MaskEvent(int x, int y, juce::ModifierKeys mods) const
    {
        // The event and press positions are the same point, with one click and no drag flag, so
        // even an event handed to mouseDrag looks like a fresh press apart from its modifiers.
        const juce::Point<float> at(static_cast<float>(x), static_cast<float>(y));
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), at, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &Mask(), &Mask(), now, at, now, 1, false);
    }

    bool MaskInFront() const { return mRoot->getChildren().getLast() == &Mask(); }

    std::vector<Seen> mSeen;
    // Not owned. It is set by BuildMask and stays null in tests that only call Build.
    MouseDispatcher* mDispatcher = nullptr;
    std::unique_ptr<PointerGesture> mGesture;
};

TEST_F(MouseDispatcherTest, ARightDragReachesOnlyTheRightTargetRaisedForEachCall)
{
    ASSERT_TRUE(BuildMask()) << Error();
    ASSERT_EQ(mDispatcher->GetTargets().size(), 2u);
    // Button 3 is the right button in X11 numbering, so only "A" may hear of this drag and "B" has
    // to stay silent.
    ASSERT_TRUE(mGesture->Drag({At(50, 50), At(90, 70)}, 3));
    ASSERT_FALSE(mSeen.empty());
    size_t drags = 0;
    for (const Seen& seen : mSeen)
    {
        EXPECT_EQ(seen.mTarget, "A") << seen.mCall;
        if (seen.mCall == "drag")
        {
            ++drags;
            EXPECT_TRUE(seen.mInFront) << "raised before its call";
        }
    }
    // The gesture moves in several steps, so raising the target is checked on repeated calls and
    // not just on the first.
    EXPECT_GT(drags, 5u);
    // The plain mask's clicked notification comes with the release: A's press and release then.
    EXPECT_EQ(Calls().back(), "A up");
    EXPECT_EQ(Calls()[Calls().size() - 2], "A down");
    // Without this second raise "A" would stay above the mask in the child order.
    EXPECT_TRUE(MaskInFront()) << "raised after each call";
}

TEST_F(MouseDispatcherTest, APlainMaskPassesItsPressOnAtTheReleaseInItsOwnCoordinates)
{
    ASSERT_TRUE(BuildMask()) << Error();
    ASSERT_TRUE(mGesture->Drag({At(50, 50), At(90, 70)}));
    const Strings calls = Calls();
    // Three calls mean at least one drag besides the closing press and release.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 2], "B down");
    EXPECT_EQ(calls.back(), "B up");
    // Adding 2 to i avoids subtracting from an unsigned size; the loop covers all calls but the
    // last two.
    for (size_t i = 0; i + 2 < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i], "B drag") << i;
    }
    // Unchanged events: the mask's coordinates and the mask as their component.
    for (const Seen& seen : mSeen)
    {
        EXPECT_EQ(seen.mEventComponent, "M");
    }
    EXPECT_EQ(mSeen.back().mPosition, juce::Point<float>(90.0f, 70.0f));
    // The press also carries (90, 70), where the button was released, and not (50, 50), where it
    // went down, because it is passed on only at the release.
    EXPECT_EQ(mSeen[mSeen.size() - 2].mPosition, juce::Point<float>(90.0f, 70.0f));
}

TEST_F(MouseDispatcherTest, ATriggerOnMouseDownMaskPassesThePressAtOnce)
{
    ASSERT_TRUE(BuildMask()) << Error();
    // With press-click on, the press is forwarded when it happens, so the order becomes down,
    // drags, up.
    Mask().SetPressClick(true);
    ASSERT_TRUE(mGesture->Drag({At(50, 50), At(90, 70)}));
    const Strings calls = Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "B down");
    EXPECT_EQ(calls.back(), "B up");
    for (size_t i = 1; i + 1 < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i], "B drag") << i;
    }
    // Here the press keeps its own position, unlike that of a plain mask.
    EXPECT_EQ(mSeen.front().mPosition, juce::Point<float>(50.0f, 50.0f));
}

TEST_F(MouseDispatcherTest, AChordServesTheRightButtonTargetsFirstAndTheTypeIsExact)
{
    // C's "Right_click" is not "right_click": a left-button target.
    ASSERT_TRUE(BuildMask(R"(<smartcomponent title="B" event_type="left_click"/>)"
                          R"(<smartcomponent title="C" event_type="Right_click"/>)"
                          R"(<smartcomponent title="A" event_type="right_click"/>)"))
        << Error();
    Mask().SetPressClick(true);
    // Both buttons are held in one event. It is handed straight to the mask, so the modifiers are
    // exactly these.
    const juce::ModifierKeys chord(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::rightButtonModifier);
    Mask().mouseDown(MaskEvent(30, 40, chord));
    // The XML order is B, C, A. The right-button target comes first, then the left-button ones in
    // the order listed.
    EXPECT_EQ(Calls(), (Strings{"A down", "B down", "C down"}));
    mSeen.clear();
    Mask().mouseDrag(MaskEvent(35, 40, chord));
    EXPECT_EQ(Calls(), (Strings{"A drag", "B drag", "C drag"}));
    mSeen.clear();
    // The release names only the left button, so "A" gets no "up" although it had the press and
    // the drag.
    Mask().mouseUp(MaskEvent(35, 40, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(Calls(), (Strings{"B up", "C up"}));
}

TEST_F(MouseDispatcherTest, TheMiddleButtonIsNeverPassedOn)
{
    ASSERT_TRUE(BuildMask()) << Error();
    // Press-click would let a press through at once, so an empty list here is not merely a matter
    // of waiting for the release.
    Mask().SetPressClick(true);
    ASSERT_TRUE(mGesture->Drag({At(50, 50), At(90, 70)}, 2));
    EXPECT_EQ(Calls(), Strings{});
}

TEST_F(MouseDispatcherTest, AfterTheMaskIsDeletedNoTargetIsCalled)
{
    ASSERT_TRUE(BuildMask()) << Error();
    // A target that goes is skipped.
    mRoot->DeleteSmartChild(mBuilder->FindRegisteredComponent("B"));
    // A left drag was meant for "B" alone. With "B" deleted nobody is called, as "A" takes only
    // the right button.
    ASSERT_TRUE(mGesture->Drag({At(50, 50), At(90, 70)}));
    EXPECT_EQ(Calls(), Strings{});

    // The mask goes in the middle of a drag.
    ASSERT_TRUE(mGesture->MoveTo(At(50, 50)));
    ASSERT_TRUE(mGesture->Button(3, true));
    ASSERT_TRUE(mGesture->MoveTo(At(60, 50)));
    // Shows that drags were reaching "A" just before the deletion; otherwise the silence
    // afterwards would prove nothing.
    ASSERT_FALSE(mSeen.empty());
    mSeen.clear();
    // Worked out now because At() needs the mask, which the next step deletes.
    const Point release = At(70, 50);
    mRoot->DeleteSmartChild(&Mask());
    EXPECT_EQ(mDispatcher->GetMask(), nullptr);
    // Losing the mask empties the target list too, although "A" still exists.
    EXPECT_TRUE(mDispatcher->GetTargets().empty());
    // The pressed component is gone: the window sees no more of this gesture.
    mGesture->GetShot().MovePointer(release.x, release.y);
    PointerGesture::Pump(50);
    // The display's button state is real, so the button has to be let go or it would stay pressed
    // for whatever uses the display next.
    mGesture->GetShot().PressButton(3, false);
    PointerGesture::Pump(100);
    SmartComponent* a = mBuilder->FindRegisteredComponent("A");
    ASSERT_NE(a, nullptr);
    // Calls the handler directly with a live component, to show that the dispatcher itself stays
    // quiet without a mask and not just that no event arrived.
    mDispatcher->onSmartComponentMouseDrag(a, a->SynthesizedMouseEvent());
    EXPECT_EQ(Calls(), Strings{});
    // Its destruction does not touch the mask (AddressSanitizer watches).
    mBuilder.reset();
}

struct MouseDispatcherErrorCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* mName;
    const char* mAction;
    const char* mError;
};

// Each row breaks one thing and leaves the rest valid, so its message can have only that cause.
// The error in "UnknownMask" names "Nowhere", which shows that constants are expanded in mask-name
// before the lookup.
const MouseDispatcherErrorCase kMouseDispatcherErrorCases[] = {
    {"NoMask", R"(<mouse_dispatcher title="D"/>)", "Attribute (mask-name) required not defined"},
    {"UnknownMask", R"(<mouse_dispatcher title="D" mask-name="${MASK}"/>)",
     "Maskcomponent Nowhere not found for MouseDispatcher D"},
    {"OtherNode",
     R"(<mouse_dispatcher title="D" mask-name="M"><component title="A" event_type="x"/>)"
     R"(</mouse_dispatcher>)",
     "[MOUSE DISPATCHER] Unknown node component"},
    {"NoTitle",
     R"(<mouse_dispatcher title="D" mask-name="M"><smartcomponent event_type="x"/>)"
     R"(</mouse_dispatcher>)",
     "Attribute (title) required not defined"},
    {"UnknownTarget",
     R"(<mouse_dispatcher title="D" mask-name="M"><smartcomponent title="Z" event_type="x"/>)"
     R"(</mouse_dispatcher>)",
     "The MouseDispatcher target component Z has not been found."},
    {"NoEventType",
     R"(<mouse_dispatcher title="D" mask-name="M"><smartcomponent title="A"/>)"
     R"(</mouse_dispatcher>)",
     "Attribute (event_type) required not defined"},
};

class MouseDispatcherErrorTest : public MouseDispatcherTest,
                                 public ::testing::WithParamInterface<MouseDispatcherErrorCase>
{
};

TEST_P(MouseDispatcherErrorTest, BadXmlFailsTheBuildWithItsMessage)
{
    const MouseDispatcherErrorCase& row = GetParam();
    // Uses Build and not BuildMask, since a refused build needs neither a window nor a pointer.
    EXPECT_FALSE(Build(R"(<recording title="A" x="0" y="0" w="10" h="10"/>)"
                       R"(<smartcomponent title="M" x="0" y="0" w="10" h="10"/>)",
                       row.mAction, R"(<string name="MASK" value="Nowhere"/>)"));
    // The whole text is compared, so anything put before or after the message fails the row.
    EXPECT_EQ(Error(), row.mError);
}

INSTANTIATE_TEST_SUITE_P(Rows, MouseDispatcherErrorTest,
                         ::testing::ValuesIn(kMouseDispatcherErrorCases),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace
} // namespace Kestavo::UiActionsTest
