// Sliding tabbed groups built from GUI XML by the actions' test builder: frame buttons B0 .. B4
// over pages P0 .. P4 of 300 x 100 inside a frame that clips them, bound to a test parameter of
// as many items as pages. The pages record the motion blur they are given. The animation's
// timer is stepped by calling timerCallback, and the pages' bounds are read after each tick.

#include "actions/SlidingTabbedGroup.h"

#include "DeclarativeUI/components/IMotionBlurTarget.h"
#include "actions/tests/UiActionsFixture.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/keyboards/BlurableComponent.h"
#include "widgets/keyboards/KeyboardWidgets.h"

#include <boost/any.hpp>
#include <cstdio>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

// Opaque ARGB values, so one entry serves both as the "#%08X" text of bg-color and as the expected
// getARGB() of a pixel. Components indexes the array by page number, so a test can ask for five
// pages at most.
constexpr uint32_t kSlidingPageColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u, 0xFFC0C030u,
                                            0xFF30C0C0u};
// The test parameter of the pages: PAGES (id 20), as many items as pages.
constexpr int32_t kPagesId = 20;

// A page that records its motion blur ("P1 blur 0.100000 h", "P1 clear").
class BlurPage : public SmartComponent, public IMotionBlurTarget
{
public:
    // The page keeps a reference to the caller's list and copies nothing, so the pages of one
    // build write into one shared sequence. That is what lets a test check the order of calls
    // between two pages.
    BlurPage(const std::string& name, Strings& seen)
        : SmartComponent(name)
        , mSeen(seen)
    {
    }

    void SetMotionBlur(float amount, bool horizontal) override
    {
        // "%f" gives six decimals, so 0.2f becomes "0.200000" and small float noise does not reach
        // the compared text. snprintf cuts off whatever exceeds the 32 characters.
        char text[32];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(amount));
        mSeen.push_back(getName().toStdString() + " blur " + text + (horizontal ? " h" : " v"));
    }

    void ClearMotionBlur() override { mSeen.push_back(getName().toStdString() + " clear"); }

private:
    Strings& mSeen;
};

class SlidingTabbedGroupTest : public UiActionsFixture
{
protected:
    SlidingTabbedGroupTest()
    {
        // Both hooks are set in the constructor because the base fixture's Build needs them when
        // it creates the components. This one adds the frame button and the keyboard widgets,
        // among them the blurable-component tag of the last test.
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            catalogue.Register(
                "button", [](const WidgetRequest& request)
                { return Button::Create(request.mNode, request.mName, request.mShared); });
            JuceKestavoLib::RegisterKeyboardWidgets(catalogue);
        };
        // Answers for the blurpage tag and returns null for other tags. The lambda captures this
        // because each page it makes writes into mBlurs.
        mPluginComponents = [this](const XmlNode* node,
                                   const std::string& name) -> std::unique_ptr<SmartComponent>
        {
            // rapidxml gives a name as a pointer and a length, so the comparison uses name_size()
            // and does not rely on a terminating zero.
            if (std::string_view(node->name(), node->name_size()) != "blurpage")
            {
                return nullptr;
            }
            return std::make_unique<BlurPage>(name, mBlurs);
        };
    }

    // Buttons and pages (blurpage or plain smartcomponent) for `pages` pages.
    static std::string Components(int pages, const std::string& pageTag = "blurpage")
    {
        std::string text;
        for (int i = 0; i < pages; ++i)
        {
            // The buttons stand side by side without gaps, 60 wide: B0 covers x 0 to 59 and B1
            // covers 60 to 119. The pixel checks at x = 30 and x = 90 depend on this.
            text += R"(<button title="B)" + std::to_string(i) + R"(" x=")" +
                    std::to_string(i * 60) +
                    R"(" y="0" w="60" h="20" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)";
        }
        // The frame's origin (50, 30) is the offset between page positions and picture pixels:
        // page x = 10 in the frame is x = 60 in a picture of the root.
        text +=
            R"(<smartcomponent title="Frame" x="50" y="30" w="300" h="100" bg-color="#FF101010">)";
        // The pages lie on top of each other and fill the frame, so what is seen depends only on
        // which pages the group shows and where it moves them.
        for (int i = 0; i < pages; ++i)
        {
            char colour[16];
            std::snprintf(colour, sizeof(colour), "#%08X", kSlidingPageColours[i]);
            text += "<" + pageTag + R"( title="P)" + std::to_string(i) +
                    R"(" x="0" y="0" w="300" h="100" bg-color=")" + colour + R"("/>)";
        }
        return text + "</smartcomponent>";
    }

    // Pairs button B<i> with page P<i> in order, so the index of a page in the group equals the
    // number in its name. The default child binds the group to PAGES.
    static std::string Group(int pages, const std::string& attributes,
                             const std::string& extraControllers = {})
    {
        std::string text = R"(<sliding_tabbed_group title="G" )" + attributes + ">";
        for (int i = 0; i < pages; ++i)
        {
            text += R"(<controller control="B)" + std::to_string(i) + R"(" component="P)" +
                    std::to_string(i) + R"("/>)";
        }
        return text + extraControllers + R"(<default param="PAGES"/></sliding_tabbed_group>)";
    }

    // A group of `pages` pages on PAGES at item `first`.
    bool BuildGroup(int pages, const std::string& attributes, int first = 0,
                    const std::string& styles = {}, const std::string& constants = {})
    {
        TestSupport::TestParameter& parameter = mModel.AddParameter(kPagesId, "PAGES");
        // A test may call BuildGroup more than once with the same parameter id, so the list is
        // emptied first to keep as many items as pages.
        parameter.mItems.clear();
        for (int i = 0; i < pages; ++i)
        {
            parameter.mItems.push_back("Page " + std::to_string(i));
        }
        // The value must be set before Build, since the group picks its first page from the
        // parameter while the GUI loads.
        parameter.mValue = ValueOf(first, pages);
        // On a failed build the function returns before mGroup is assigned, so mGroup may still
        // hold the pointer of an earlier build and must not be used.
        if (!Build(Components(pages), Group(pages, attributes), constants, styles))
        {
            return false;
        }
        mGroup = ActionAs<SlidingTabbedGroupControlled>("G");
        if (mGroup == nullptr)
        {
            return false;
        }
        // Connected only after the build, so the signals of the first activation are not recorded.
        // mBlurs is emptied here too, but mSignals is not: a test that builds twice or compares
        // the whole list clears it itself.
        Watch();
        mBlurs.clear();
        return true;
    }

    // Items are spread evenly over 0 to 1: item 1 of 3 gives 0.5 and item 3 of 5 gives 0.75. With
    // a single item the divisor would be 0, so the value is 0.
    static float ValueOf(int item, int items)
    {
        return items <= 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(items - 1);
    }

    // The parameter moves to the item, as automation does.
    void MoveTo(int item)
    {
        // The value is written straight into the model and the group is told afterwards, so no
        // edit calls are made as they are for a click.
        TestSupport::TestParameter& parameter = mModel.Parameter(kPagesId);
        parameter.mValue = ValueOf(item, static_cast<int>(parameter.mItems.size()));
        mGroup->UpdateViewFromModel(kPagesId);
    }

    // Returns void because the fatal ASSERT macros need it. Such a failure leaves only Watch, and
    // BuildGroup would still go on and return true with the test marked as failed.
    void Watch()
    {
        for (const char* name :
             {"SwitchVisible", "SwitchVisibleByClick", "ChangeFinishedForComponent"})
        {
            RegistryEntry entry;
            ASSERT_TRUE(mGroup->GetSignal(name, entry));
            // The any_cast must name the exact signal type, or it throws bad_any_cast. The lambda
            // copies the pointer name, which stays valid after the loop because it points to a
            // string literal.
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                ->connect([this, name](int index)
                          { mSignals.push_back(std::string(name) + " " + std::to_string(index)); });
        }
        // "ChangeFinished" carries no index, so it has another signal type and cannot be part of
        // the loop above.
        RegistryEntry entry;
        ASSERT_TRUE(mGroup->GetSignal("ChangeFinished", entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect([this] { mSignals.emplace_back("ChangeFinished"); });
    }

    SmartComponent& Page(int i) const
    {
        return *mBuilder->FindRegisteredComponent("P" + std::to_string(i));
    }

    // "x,y wxh" of a page, "-" when hidden.
    std::string Where(int i) const
    {
        // The position is relative to the frame, and the size follows it. isVisible() reads the
        // page's own flag, not that of its parents, so the result holds even while the root is
        // hidden.
        const SmartComponent& page = Page(i);
        const juce::Rectangle<int> b = page.getBounds();
        return (page.isVisible() ? "" : "-") + std::to_string(b.getX()) + "," +
               std::to_string(b.getY()) + " " + std::to_string(b.getWidth()) + "x" +
               std::to_string(b.getHeight());
    }

    std::string Toggles(int pages) const
    {
        std::string text;
        for (int i = 0; i < pages; ++i)
        {
            text +=
                dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("B" + std::to_string(i)))
                        ->GetToggleState()
                    ? '1'
                    : '0';
        }
        return text;
    }

    std::string Shown(int pages) const
    {
        std::string text;
        for (int i = 0; i < pages; ++i)
        {
            text += Page(i).isVisible() ? '1' : '0';
        }
        return text;
    }

    // Ticks until the timer stops (at most `limit`); the number of ticks.
    int RunSlide(int limit = 1000)
    {
        // Calling the callback directly makes the tick count exact, with no wait for the real 50
        // ms interval. The limit keeps a slide that does not end from hanging the test: it returns
        // 1000 and the comparison fails.
        int ticks = 0;
        while (mGroup->isTimerRunning() && ticks < limit)
        {
            mGroup->timerCallback();
            ++ticks;
        }
        return ticks;
    }

    // Unlike RunSlide this does not look at isTimerRunning(), so a test can also tick a group
    // whose pages are gone.
    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            mGroup->timerCallback();
        }
    }

    // Not owned by the fixture. Each successful BuildGroup replaces it, and tests that call Build
    // directly must fetch it again with ActionAs.
    SlidingTabbedGroupControlled* mGroup = nullptr;
    Strings mSignals;
    Strings mBlurs;
};

struct TimeCase
{
    const char* mAttributes;
    // The time divided by the 50 ms interval, fraction dropped, and at least 1: 500 gives 10, 20 *
    // 5 gives 2, and 49 gives 0, which is raised to 1.
    int32_t mSteps;
};

class SlidingTimeTest : public SlidingTabbedGroupTest,
                        public ::testing::WithParamInterface<TimeCase>
{
};

TEST_P(SlidingTimeTest, StepsComeFromTheTimeAndASlideTakesOneTickMore)
{
    const TimeCase& time = GetParam();
    ASSERT_TRUE(BuildGroup(3, std::string(R"(horizontal-sliding="1" )") + time.mAttributes))
        << Error();
    EXPECT_EQ(mGroup->GetSteps(), time.mSteps);
    // The first activation showed page 0 at once.
    EXPECT_FALSE(mGroup->isTimerRunning());
    EXPECT_EQ(Shown(3), "100");

    // No order attribute is given, so the pages are taken as a line and not as a circle.
    MoveTo(2);
    ASSERT_TRUE(mGroup->isTimerRunning());
    EXPECT_EQ(mGroup->getTimerInterval(), 50);
    // The last step does not stop the timer. One more tick puts the entered page at rest, stops
    // the timer and emits "ChangeFinished", so 10 steps need 11 ticks.
    EXPECT_EQ(RunSlide(), time.mSteps + 1);
    // Whatever the length: the entered page shown at (0, 0), the page left hidden.
    EXPECT_EQ(Where(2), "0,0 300x100");
    EXPECT_EQ(Shown(3), "001");
    EXPECT_EQ(mSignals.back(), "ChangeFinished");
}

INSTANTIATE_TEST_SUITE_P(Times, SlidingTimeTest,
                         ::testing::Values(TimeCase{R"(time-ms="500")", 10}, TimeCase{"", 1},
                                           TimeCase{R"(time-ms="20 * 5")", 2},
                                           // Below one tick, none and negative: one step.
                                           TimeCase{R"(time-ms="49")", 1},
                                           TimeCase{R"(time-ms="0")", 1},
                                           TimeCase{R"(time-ms="-300")", 1}));

TEST_F(SlidingTabbedGroupTest, TheFirstActivationNeverAnimates)
{
    ASSERT_TRUE(BuildGroup(3, R"(time-ms="500")", 2)) << Error();
    EXPECT_FALSE(mGroup->isTimerRunning());
    EXPECT_EQ(Shown(3), "001");
    EXPECT_TRUE(dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("B2"))->GetToggleState());
    EXPECT_FALSE(dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("B0"))->GetToggleState());
    // At rest the page left is the page shown. It is where the next slide starts, and a change to
    // that same page is ignored.
    EXPECT_EQ(mGroup->GetFromPage(), 2);
    // The parameter's page again: nothing moves.
    MoveTo(2);
    EXPECT_FALSE(mGroup->isTimerRunning());
}

TEST_F(SlidingTabbedGroupTest, AHorizontalLinearSlideMovesBothPagesAndEndsOnTheEnteredOne)
{
    ASSERT_TRUE(BuildGroup(3, R"(horizontal-sliding="1" time-ms="500" easing="Linear")"))
        << Error();
    // Leaves only what the slide itself emits, so the full signal list can be compared below.
    mSignals.clear();
    MoveTo(1);
    EXPECT_FALSE(mGroup->IsBackwards());
    // The slide starts from the page left alone on screen; the buttons show where it goes.
    EXPECT_EQ(Shown(3), "100");
    EXPECT_EQ(Toggles(3), "010");
    Tick(3);
    // e = 0.3 forwards: X = 300 - 90 = 210.
    EXPECT_EQ(Where(0), "-90,0 300x100");
    EXPECT_EQ(Where(1), "210,0 300x100");
    EXPECT_TRUE(mSignals.empty());

    // What the user sees: the page left on the frame's left, the entered one coming in.
    mRoot->setVisible(true);
    const juce::Image shot = Picture("sliding_tabbed_group_mid.png");
    // Page 0 at x = -90 still covers frame x 0 to 209, which is 50 to 259 in the picture. Page 1
    // takes over from 260, so x = 100 and x = 300 fall on different pages.
    EXPECT_EQ(shot.getPixelAt(100, 80).getARGB(), kSlidingPageColours[0]);
    EXPECT_EQ(shot.getPixelAt(300, 80).getARGB(), kSlidingPageColours[1]);
    // The frame ends at x = 350 while page 1 reaches to 560, so a pixel at 370 stays transparent
    // only when the frame clips its children.
    EXPECT_EQ(shot.getPixelAt(370, 80).getARGB(), 0u) << "clipped by the frame";
    EXPECT_EQ(shot.getPixelAt(90, 10).getARGB(), 0xFFE0A040u);
    EXPECT_EQ(shot.getPixelAt(30, 10).getARGB(), 0xFF303030u);

    // Nine of ten steps: e = 0.9, so the entered page is at 300 - 270 = 30 and still no signal has
    // been sent.
    Tick(6);
    EXPECT_EQ(Where(1), "30,0 300x100");
    EXPECT_TRUE(mSignals.empty());
    // The tenth step hides page 0 and emits the two indexed signals. For this slide from page 0 to
    // page 1 they carry 0, whereas a click that switches to page 1 carries 1.
    Tick(1);
    EXPECT_THAT(mSignals, ElementsAre("SwitchVisible 0", "ChangeFinishedForComponent 0"));
    EXPECT_EQ(Shown(3), "010");
    EXPECT_TRUE(mGroup->isTimerRunning());
    // The extra tick after the last step. Only now does "ChangeFinished" go out, so a listener
    // that needs the page at rest waits for this signal.
    Tick(1);
    EXPECT_FALSE(mGroup->isTimerRunning());
    EXPECT_EQ(Where(1), "0,0 300x100");
    EXPECT_THAT(mSignals,
                ElementsAre("SwitchVisible 0", "ChangeFinishedForComponent 0", "ChangeFinished"));
    const juce::Image end = Picture("sliding_tabbed_group_end.png");
    // These pixels are (10, 5) and (290, 95) inside the frame, near two opposite corners, so both
    // match only if the page fills the frame.
    EXPECT_EQ(end.getPixelAt(60, 35).getARGB(), kSlidingPageColours[1]);
    EXPECT_EQ(end.getPixelAt(340, 125).getARGB(), kSlidingPageColours[1]);
}

TEST_F(SlidingTabbedGroupTest, AVerticalBackwardsSlideUsesTheHeightAndTheEasing)
{
    // Without horizontal-sliding the pages move vertically, so the distance is the height of 100
    // and not the width of 300. InQuad squares the progress: 5 of 10 steps give 0.5 * 0.5 = 0.25.
    ASSERT_TRUE(BuildGroup(3, R"(time-ms="500" easing="InQuad")", 2)) << Error();
    EXPECT_EQ(mGroup->GetEasing(), 1u);
    MoveTo(0);
    EXPECT_TRUE(mGroup->IsBackwards());
    Tick(5);
    // e = 0.25 backwards: Y = 100 * 0.25; the page left goes down, the entered one follows.
    EXPECT_EQ(Where(2), "0,25 300x100");
    EXPECT_EQ(Where(0), "0,-75 300x100");
    // The page between the two is neither shown nor moved: only the page left and the page entered
    // take part in a slide.
    EXPECT_EQ(Where(1), "-0,0 300x100");
    // 10 steps plus the closing tick make 11, and 5 have been used.
    EXPECT_EQ(RunSlide(), 6);
    EXPECT_EQ(Where(0), "0,0 300x100");
    EXPECT_EQ(Shown(3), "100");
}

// A starting page, a target and the expected direction. In a circle the shorter way wins: with 5
// pages, 4 to 0 is 1 step forwards or 4 backwards, so it goes forwards. In a line a lower target
// index means backwards.
struct OrderCase
{
    int mPages;
    int mFrom;
    int mTo;
    bool mCircular;
    bool mBackwards;
};

class SlidingOrderTest : public SlidingTabbedGroupTest,
                         public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(SlidingOrderTest, TheDirectionFollowsTheOrderOfThePages)
{
    const OrderCase& order = GetParam();
    ASSERT_TRUE(BuildGroup(order.mPages,
                           order.mCircular ? R"(time-ms="100" circular-order="1")"
                                           : R"(time-ms="100" circular-order="0")",
                           order.mFrom))
        << Error();
    EXPECT_EQ(mGroup->IsCircularOrder(), order.mCircular);
    MoveTo(order.mTo);
    EXPECT_EQ(mGroup->IsBackwards(), order.mBackwards);
    // 100 ms gives two steps, so each case ends after three ticks, and either direction must end
    // at the same resting place.
    RunSlide();
    EXPECT_EQ(Where(order.mTo), "0,0 300x100");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SlidingOrderTest,
    ::testing::Values(OrderCase{5, 4, 0, true, false}, OrderCase{5, 0, 4, true, true},
                      OrderCase{5, 1, 3, true, false}, OrderCase{5, 3, 1, true, true},
                      // A tie goes forwards.
                      OrderCase{4, 0, 2, true, false}, OrderCase{4, 3, 1, true, false},
                      OrderCase{5, 4, 0, false, true}, OrderCase{5, 0, 4, false, false}));

TEST_F(SlidingTabbedGroupTest, AChangeDuringASlideGoesOnFromTheEnteredPage)
{
    ASSERT_TRUE(BuildGroup(3, R"(horizontal-sliding="1" time-ms="500")")) << Error();
    MoveTo(1);
    Tick(3);
    // Empties the list so that only the calls made by the change of target itself are compared,
    // not the blurs of the three ticks before.
    mBlurs.clear();
    MoveTo(2);
    EXPECT_TRUE(mGroup->isTimerRunning());
    EXPECT_EQ(mGroup->GetFromPage(), 1);
    EXPECT_EQ(mGroup->GetToPage(), 2);
    EXPECT_EQ(Toggles(3), "001");
    // The page left loses its blur; the page being entered stays where it was, alone.
    EXPECT_THAT(mBlurs, ElementsAre("P0 clear"));
    EXPECT_EQ(Shown(3), "010");
    EXPECT_EQ(Where(1), "210,0 300x100");
    // The new slide starts from zero: with e = 0.1 page 1 goes to -30 and page 2 to 300 - 30 =
    // 270. Page 1 therefore jumps from 210 to -30 and does not continue from where it was.
    Tick(1);
    EXPECT_EQ(Where(1), "-30,0 300x100");
    EXPECT_EQ(Where(2), "270,0 300x100");
    // Again 11 ticks for the new slide, less the one already made. The ticks of the interrupted
    // slide do not count.
    EXPECT_EQ(RunSlide(), 10);
    EXPECT_EQ(Where(2), "0,0 300x100");
    EXPECT_EQ(Shown(3), "001");
    // Back to the page being entered: the slide goes on unchanged.
    MoveTo(0);
    Tick(2);
    MoveTo(0);
    EXPECT_EQ(mGroup->GetFromPage(), 2);
    // 11 ticks less the 2 already made. A slide restarted by the repeated change would need 11
    // here.
    EXPECT_EQ(RunSlide(), 9);
}

TEST_F(SlidingTabbedGroupTest, BlurTargetsGetTheDistanceOfEveryStepAndAClearAtTheEnd)
{
    // 250 ms gives 5 steps. The first four each blur the page left and then the page entered. The
    // fifth clears both, and the closing sixth tick adds no entry.
    ASSERT_TRUE(BuildGroup(3, R"(horizontal-sliding="1" time-ms="250")", 2)) << Error();
    MoveTo(1);
    RunSlide();
    // Backwards: from 0, 0.2 per step, both pages, then a clear of both on the last step.
    EXPECT_THAT(mBlurs,
                ElementsAre("P2 blur 0.200000 h", "P1 blur 0.200000 h", "P2 blur 0.200000 h",
                            "P1 blur 0.200000 h", "P2 blur 0.200000 h", "P1 blur 0.200000 h",
                            "P2 blur 0.200000 h", "P1 blur 0.200000 h", "P2 clear", "P1 clear"));

    // Forwards the previous position starts at 1; vertical.
    ASSERT_TRUE(BuildGroup(3, R"(time-ms="100")", 0)) << Error();
    MoveTo(2);
    RunSlide();
    EXPECT_THAT(mBlurs,
                ElementsAre("P0 blur 0.500000 v", "P2 blur 0.500000 v", "P0 clear", "P2 clear"));
}

TEST_F(SlidingTabbedGroupTest, APageOfTwoComponentsFailsOnceTheGuiIsLoaded)
{
    // Two items for the two controllers, so the item count fits and the refusal comes from the
    // page with two components.
    mModel.AddParameter(kPagesId, "PAGES").mItems = {"A", "B"};
    ASSERT_FALSE(Build(Components(3),
                       R"(<sliding_tabbed_group title="G">
          <controller control="B0" component="P0"/>
          <controller control="B1" component="P1,P2"/>
          <default param="PAGES"/></sliding_tabbed_group>)"));
    EXPECT_EQ(Error(),
              "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:G");
}

TEST_F(SlidingTabbedGroupTest, ParameterChangesSlideAfterInitAndClicksStillSwitchAndWrite)
{
    ASSERT_TRUE(BuildGroup(3, R"(time-ms="150" no-change-after-init="1")")) << Error();
    // For this group the init flag does not block the parameter: MoveTo still starts a slide. The
    // plain parameter-bound group stays on its page in the same situation.
    ASSERT_TRUE(mGroup->IsInitialized());
    MoveTo(2);
    EXPECT_TRUE(mGroup->isTimerRunning());
    RunSlide();
    EXPECT_EQ(Shown(3), "001");

    // The slide above left signals behind, and the model may hold earlier calls. Both lists are
    // emptied so that they show the click alone.
    mSignals.clear();
    mModel.mCalls.clear();
    auto& button = *dynamic_cast<Button*>(mBuilder->FindRegisteredComponent("B1"));
    const juce::Time now = juce::Time::getCurrentTime();
    // Press and release share one event at the same point and time, with a click count of 1 and no
    // drag, so the button takes the pair as a plain click.
    const juce::MouseEvent event(
        juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &button, &button, now, {5.0f, 5.0f}, now, 1, false);
    button.mouseDown(event);
    button.mouseUp(event);
    // The click's page at once, with the click's signals, then the parameter written.
    EXPECT_THAT(mSignals, ElementsAre("SwitchVisibleByClick 1", "SwitchVisible 1",
                                      "ChangeFinishedForComponent 1", "ChangeFinished"));
    // Item 1 of 3 is written as 0.5 between begin and end of the edit. The matcher accepts further
    // model calls and any order.
    EXPECT_THAT(mModel.mCalls, ::testing::IsSupersetOf(
                                   {"BeginEdit 20", "SetValue 20 0.500000 notify", "EndEdit 20"}));
    EXPECT_FLOAT_EQ(mModel.Parameter(kPagesId).mValue, 0.5f);
    // The written parameter comes back: a slide from the page that was shown.
    EXPECT_TRUE(mGroup->isTimerRunning());
    RunSlide();
    EXPECT_EQ(Shown(3), "010");
    EXPECT_EQ(Where(1), "0,0 300x100");
}

TEST_F(SlidingTabbedGroupTest, TheNodeOrItsStyleGivesTheSettings)
{
    // The node's own attribute wins over its style's; numbers are expressions over constants.
    ASSERT_TRUE(BuildGroup(3, R"(predefined-style="Slide" easing="BounceEaseOut")", 0,
                           R"(<predefined-style title="Slide" time-ms="SLIDE * 2 + 0.9"
                                 horizontal-sliding="${ON}" easing="Linear"
                                 circular-order="3 - 3"/>)",
                           R"(<double name="SLIDE" value="150"/><double name="ON" value="1"/>)"))
        << Error();
    EXPECT_EQ(mGroup->GetTimeMs(), 300);
    EXPECT_EQ(mGroup->GetSteps(), 6);
    EXPECT_EQ(mGroup->GetEasing(), 29u);
    EXPECT_TRUE(mGroup->IsHorizontalSliding());
    EXPECT_FALSE(mGroup->IsCircularOrder());

    ASSERT_FALSE(BuildGroup(3, R"(time-ms="5 ms")")) << "an expression error";
    EXPECT_THAT(Error(), HasSubstr("in expression:"));
}

TEST_F(SlidingTabbedGroupTest, BadSettingsAndPageCountsNeverDivideByZeroOrOverflow)
{
    // Names outside the curves are Linear; the longest time gives many steps of small moves.
    ASSERT_TRUE(BuildGroup(3, R"(horizontal-sliding="1" easing="Bouncy" time-ms="2147483647")"))
        << Error();
    EXPECT_EQ(mGroup->GetEasing(), 0u);
    // 2147483647 / 50 with the fraction dropped.
    EXPECT_EQ(mGroup->GetSteps(), 42949672);
    MoveTo(1);
    // Three of 42949672 steps move the pages by far less than a pixel. The entered page is just
    // below 300, which becomes 299 as a whole number, and the other page is 300 to its left, at
    // -1.
    Tick(3);
    EXPECT_EQ(Where(0), "-1,0 300x100");
    EXPECT_EQ(Where(1), "299,0 300x100");
    // RunSlide would give up long before the end of this slide, so it is ended by hand before the
    // next build.
    mGroup->stopTimer();

    // A curve that overshoots takes the pages beyond the frame and back.
    ASSERT_TRUE(BuildGroup(3, R"(horizontal-sliding="1" easing="BackEaseIn" time-ms="500")"))
        << Error();
    MoveTo(1);
    Tick(1);
    // BackEaseIn first goes below 0, so in a forwards slide the page left starts to the right
    // before it turns left.
    EXPECT_GT(Page(0).getX(), 0);
    EXPECT_EQ(RunSlide(), 10);
    EXPECT_EQ(Where(1), "0,0 300x100");

    // One page on a parameter of two items: item 1 has no page.
    TestSupport::TestParameter& parameter = mModel.AddParameter(kPagesId, "PAGES");
    // BuildGroup would make as many items as pages, so this case is built by hand. Value 1 selects
    // item 1, for which there is no page, and value 0 selects item 0, the only page. In neither
    // case is there a second page to slide with.
    parameter.mItems = {"Off", "On"};
    parameter.mValue = 1.0f;
    ASSERT_TRUE(Build(Components(1), Group(1, R"(time-ms="500" circular-order="1")"))) << Error();
    mGroup = ActionAs<SlidingTabbedGroupControlled>("G");
    ASSERT_NE(mGroup, nullptr);
    EXPECT_FALSE(mGroup->isTimerRunning());
    parameter.mValue = 0.0f;
    mGroup->UpdateViewFromModel(kPagesId);
    EXPECT_FALSE(mGroup->isTimerRunning());
    EXPECT_TRUE(Page(0).isVisible());
}

TEST_F(SlidingTabbedGroupTest, AGroupWithoutADefaultParameterIsRefused)
{
    // The parameter exists, so the refusal is due to the default child alone: once it is absent,
    // and once it has an index but no param.
    mModel.AddParameter(kPagesId, "PAGES").mItems = {"A", "B", "C"};
    for (const char* defaults : {"", R"(<default idx="1"/>)"})
    {
        ASSERT_FALSE(Build(Components(3), std::string(R"(<sliding_tabbed_group title="G">
              <controller control="B0" component="P0"/>)") +
                                              defaults + "</sliding_tabbed_group>"));
        EXPECT_EQ(Error(),
                  "[SlidingTabbedGroupControlled] G: needs a default child with a param attribute");
    }
}

TEST_F(SlidingTabbedGroupTest, PlainPagesSlideWithoutBlurAndADeletedPageStopsTheSlide)
{
    TestSupport::TestParameter& parameter = mModel.AddParameter(kPagesId, "PAGES");
    parameter.mItems = {"A", "B", "C"};
    parameter.mValue = 0.0f;
    ASSERT_TRUE(
        Build(Components(3, "smartcomponent"), Group(3, R"(horizontal-sliding="1" time-ms="200")")))
        << Error();
    mGroup = ActionAs<SlidingTabbedGroupControlled>("G");
    ASSERT_NE(mGroup, nullptr);
    MoveTo(1);
    // 200 ms gives 4 steps, so two ticks are half of the way: 300 - 150 = 150.
    Tick(2);
    EXPECT_EQ(Where(1), "150,0 300x100");
    EXPECT_TRUE(mBlurs.empty());
    // The pages go with the deleted page: the next tick ends the slide.
    mBuilder->FindRegisteredComponent("Frame")->DeleteSmartChild(&Page(0));
    EXPECT_EQ(mGroup->GetTabCount(), 0u);
    Tick(1);
    EXPECT_FALSE(mGroup->isTimerRunning());
    MoveTo(2);
    EXPECT_FALSE(mGroup->isTimerRunning());
}

TEST_F(SlidingTabbedGroupTest, BlurableComponentPagesBlurWhileTheySlideAndEndSharpAndClickable)
{
    using JuceKestavoLib::BlurableComponent;
    TestSupport::TestParameter& parameter = mModel.AddParameter(kPagesId, "PAGES");
    parameter.mItems = {"A", "B", "C"};
    parameter.mValue = 0.0f;
    ASSERT_TRUE(Build(Components(3, "blurable-component"),
                      Group(3, R"(horizontal-sliding="1" time-ms="250")")))
        << Error();
    mGroup = ActionAs<SlidingTabbedGroupControlled>("G");
    ASSERT_NE(mGroup, nullptr);
    auto* leaving = dynamic_cast<BlurableComponent*>(&Page(0));
    auto* entering = dynamic_cast<BlurableComponent*>(&Page(1));
    ASSERT_NE(leaving, nullptr);
    ASSERT_NE(entering, nullptr);
    // Sets a known state, so the last checks can tell that the page's own click settings are
    // restored after the slide.
    leaving->setInterceptsMouseClicks(true, true);
    MoveTo(1);
    Tick(2);
    for (BlurableComponent* page : {leaving, entering})
    {
        EXPECT_EQ(page->GetBlurMode(), BlurableComponent::kBlurHorizontal) << page->getName();
        EXPECT_GT(page->GetBlurSize(), 0.0f);
        EXPECT_TRUE(page->IsCaptureRequested()) << "no frame came yet";
    }
    // Both start as true so that the false values checked below can only come from the call.
    // During the slide neither the page nor its children take clicks.
    bool self = true;
    bool children = true;
    leaving->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    RunSlide();
    for (BlurableComponent* page : {leaving, entering})
    {
        EXPECT_EQ(page->GetBlurMode(), BlurableComponent::kBlurNone) << page->getName();
    }
    leaving->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_TRUE(children);
}
} // namespace
} // namespace Kestavo::UiActionsTest
