// The "animated-layout" built from GUI XML by the actions' test builder over labels, with the
// animations' clock set by the tests and the timer stepped by hand.

#include "actions/AnimatedLayout.h"

#include "actions/TabbedGroup.h"
#include "actions/tests/UiActionsFixture.h"
#include "easing/Easing.h"

#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using ::testing::HasSubstr;

int64_t gAnimatedLayoutNow = 0;

constexpr uint32_t kBackground = 0xFF000000u;
constexpr uint32_t kLayoutColours[] = {0xFFC03030u, 0xFF30C030u, 0xFF3030C0u};

// A label of width 50 at x, in colour i.
std::string Label(const std::string& name, int x, int colour)
{
    char text[16];
    std::snprintf(text, sizeof(text), "#%08X", kLayoutColours[colour]);
    return R"(<label title=")" + name + R"(" x=")" + std::to_string(x) +
           R"(" y="0" w="50" h="30" bg-color=")" + text + R"("/>)";
}

std::string ThreeLabels(const std::string& a = "A", const std::string& b = "B",
                        const std::string& c = "C")
{
    return R"(<smartcomponent title="L" x="0" y="0" w="150" h="30" bg-color="#FF000000">)" +
           Label(a, 0, 0) + Label(b, 50, 1) + Label(c, 100, 2) + "</smartcomponent>";
}

class AnimatedLayoutTest : public UiActionsFixture
{
protected:
    AnimatedLayoutTest()
    {
        AnimationClock::SetSource([] { return gAnimatedLayoutNow; });
        gAnimatedLayoutNow = 1'000'000'000;
    }

    ~AnimatedLayoutTest() override
    {
        mBuilder.reset();
        mRoot.reset();
        AnimationClock::SetSource(nullptr);
    }

    // The layout "Y" over A, B, C of L, with these items' attributes on C.
    bool BuildLayout(const std::string& attributes = R"(horizontal="1")",
                     const std::string& lastItem = R"(<smartcomponent title="C"/>)")
    {
        if (!Build(ThreeLabels(), R"(<animated-layout title="Y" component="L" )" + attributes +
                                      R"(><smartcomponent title="A"/><smartcomponent title="B"/>)" +
                                      lastItem + "</animated-layout>"))
        {
            return false;
        }
        mLayout = ActionAs<AnimatedLayout>("Y");
        return mLayout != nullptr;
    }

    SmartComponent& C(const std::string& name) const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    // Advances the clock, then one tick.
    void Tick(int64_t milliseconds)
    {
        gAnimatedLayoutNow += milliseconds * 1'000'000;
        mLayout->timerCallback();
    }

    // The colour of the root's picture at (x, 10).
    uint32_t PixelAt(int x) const
    {
        mRoot->setVisible(true);
        return mRoot->createComponentSnapshot(mRoot->getLocalBounds()).getPixelAt(x, 10).getARGB();
    }

    AnimatedLayout* mLayout = nullptr;
};

TEST_F(AnimatedLayoutTest, HidingTheMiddleLabelGlidesTheLastIntoItsPlace)
{
    ASSERT_TRUE(BuildLayout()) << Error();
    // The GUI's build places at once.
    EXPECT_TRUE(mLayout->GetMoves().empty());
    EXPECT_FALSE(mLayout->isTimerRunning());
    EXPECT_EQ(C("C").getX(), 100);
    EXPECT_EQ(C("L").getWidth(), 150);

    TestSupport::LogCapture capture;
    C("B").setVisible(false);
    EXPECT_TRUE(mLayout->isTimerRunning());
    EXPECT_EQ(mLayout->GetMoves().size(), 1u);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "update width of layout 100 by adding component C"));
    Tick(0);
    EXPECT_EQ(C("C").getX(), 100);
    Tick(250);
    EXPECT_EQ(C("C").getX(), 75);
    // What is seen halfway: the last label straddles the gap; the container keeps its width,
    // its background already the new one's.
    EXPECT_EQ(PixelAt(80), kLayoutColours[2]);
    EXPECT_EQ(PixelAt(60), kBackground);
    EXPECT_EQ(C("L").getWidth(), 150);
    Tick(250);
    EXPECT_EQ(C("C").getX(), 50);
    EXPECT_EQ(C("L").getWidth(), 150);
    EXPECT_TRUE(mLayout->isTimerRunning());
    Tick(1);
    EXPECT_EQ(C("C").getX(), 50);
    EXPECT_EQ(C("L").getWidth(), 100);
    EXPECT_FALSE(mLayout->isTimerRunning());
    EXPECT_TRUE(mLayout->GetMoves().empty());
    EXPECT_EQ(C("A").getX(), 0);
    EXPECT_EQ(PixelAt(75), kLayoutColours[2]);
    EXPECT_NE(PixelAt(130), kBackground);

    // Shown again: the container grows at once and the last label glides back.
    C("B").setVisible(true);
    EXPECT_EQ(C("L").getWidth(), 150);
    EXPECT_TRUE(C("B").isVisible());
    Tick(0);
    EXPECT_EQ(C("C").getX(), 50);
    Tick(250);
    EXPECT_EQ(C("C").getX(), 75);
    Tick(251);
    EXPECT_EQ(C("C").getX(), 100);
    EXPECT_FALSE(mLayout->isTimerRunning());
}

TEST_F(AnimatedLayoutTest, TheFirstItemAHiddenItemAndASizeAloneAreNotGlided)
{
    // Not listening: the size change below re-arranges nothing else.
    ASSERT_TRUE(BuildLayout(R"(horizontal="1" listen-comps="0")")) << Error();
    mLayout->SetItemBounds(&C("A"), 10, 0, 50, 30);
    EXPECT_EQ(C("A").getX(), 10);
    EXPECT_TRUE(mLayout->GetMoves().empty());

    C("C").juce::Component::setVisible(false);
    mLayout->SetItemBounds(&C("C"), 20, 0, 50, 30);
    EXPECT_EQ(C("C").getX(), 20);
    EXPECT_TRUE(mLayout->GetMoves().empty());
    C("C").juce::Component::setVisible(true);

    // A new size alone: at once, and its move ends at the next tick without motion.
    mLayout->SetItemBounds(&C("C"), 20, 0, 70, 30);
    EXPECT_EQ(C("C").getWidth(), 70);
    ASSERT_EQ(mLayout->GetMoves().size(), 1u);
    Tick(0);
    EXPECT_EQ(C("C").getBounds(), juce::Rectangle<int>(20, 0, 70, 30));
    EXPECT_FALSE(mLayout->isTimerRunning());
}

struct TimingCase
{
    const char* mItem;
    int32_t mDuration;
    int32_t mSteps;
};

const TimingCase kTimingCases[] = {
    {R"(<smartcomponent title="C" time-ms="200" nb-step="4"/>)", 200, 4},
    {R"(<smartcomponent title="C" time-ms="200"/>)", 500, 10},
    {R"(<smartcomponent title="C" time-ms="fast" nb-step="x"/>)", 0, 0},
    {R"(<smartcomponent title="C" time-ms="-40" nb-step="3"/>)", -40, 3},
};

class AnimatedLayoutTimingTest : public AnimatedLayoutTest,
                                 public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(AnimatedLayoutTimingTest, TheChildrenSetTheDurationOfEveryGlide)
{
    const TimingCase& row = GetParam();
    ASSERT_TRUE(BuildLayout(R"(horizontal="1")", row.mItem)) << Error();
    EXPECT_EQ(mLayout->GetDuration(), row.mDuration);
    EXPECT_EQ(mLayout->GetStepCount(), row.mSteps);
    C("B").setVisible(false);
    Tick(0);
    if (row.mDuration <= 0)
    {
        // No duration: the move reaches its target at once.
        EXPECT_EQ(C("C").getX(), 50);
        EXPECT_FALSE(mLayout->isTimerRunning());
        return;
    }
    Tick(row.mDuration / 2);
    EXPECT_EQ(C("C").getX(), 75);
    Tick(row.mDuration / 2 + 1);
    EXPECT_EQ(C("C").getX(), 50);
    EXPECT_FALSE(mLayout->isTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Children, AnimatedLayoutTimingTest, ::testing::ValuesIn(kTimingCases));

TEST_F(AnimatedLayoutTest, OnlySmartComponentChildrenAreTaken)
{
    EXPECT_FALSE(Build(ThreeLabels(), R"(<animated-layout title="Y" component="L">
        <smartcomponent title="A"/><group/></animated-layout>)"));
    EXPECT_EQ(Error(), "[LAYOUT] Unknown node group");
    EXPECT_THAT(mBuilder->GetErrorText(), HasSubstr("AnimatedLayout::Create"));
    // The layout's own refusals stay.
    EXPECT_FALSE(Build(ThreeLabels(), R"(<animated-layout title="Y" component="L">
        <smartcomponent title="Nope"/></animated-layout>)"));
    EXPECT_THAT(Error(), HasSubstr("The layout child component Nope has not been found."));
    // It is one of the builder's layouts.
    ASSERT_TRUE(BuildLayout()) << Error();
    const auto& layouts = mBuilder->GetActionsWorkList();
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), mLayout), layouts.end());
}

TEST_F(AnimatedLayoutTest, WithATabbedGroupTheHiddenPageStaysUntilTheGlidesEnd)
{
    ASSERT_TRUE(Build(ThreeLabels("P0", "P1", "P2"),
                      R"(<tabbed_group title="G"><controller component="P0"/>
                         <controller component="P1"/><controller component="P2"/>
                         <default idx="0"/></tabbed_group>
                         <animated-layout title="Y" component="L" horizontal="1" tabbed-group="G">
                           <smartcomponent title="P0"/><smartcomponent title="P1"/>
                           <smartcomponent title="P2"/></animated-layout>)"))
        << Error();
    mLayout = ActionAs<AnimatedLayout>("Y");
    ASSERT_NE(mLayout, nullptr);
    EXPECT_TRUE(mLayout->GetMoves().empty());
    EXPECT_EQ(C("L").getWidth(), 50);
    EXPECT_EQ(C("P1").getX(), 50);

    ActionAs<TabbedGroup>("G")->SetActive(1, false);
    // The vote keeps the page left on screen while the new page glides in.
    EXPECT_TRUE(C("P0").isVisible());
    EXPECT_FALSE(C("P0").GetRequestedVisibility());
    EXPECT_TRUE(C("P1").isVisible());
    ASSERT_TRUE(mLayout->isTimerRunning());
    Tick(0);
    Tick(250);
    EXPECT_EQ(C("P1").getX(), 25);
    EXPECT_TRUE(C("P0").isVisible());
    Tick(251);
    EXPECT_EQ(C("P1").getX(), 0);
    EXPECT_FALSE(C("P0").isVisible());
    EXPECT_FALSE(mLayout->isTimerRunning());
}

TEST_F(AnimatedLayoutTest, DeletingAnItemOrTheLayoutMidGlideStopsTheTimer)
{
    ASSERT_TRUE(BuildLayout()) << Error();
    C("B").setVisible(false);
    Tick(0);
    Tick(100);
    ASSERT_TRUE(mLayout->isTimerRunning());
    C("L").DeleteSmartChild(&C("C"));
    EXPECT_FALSE(mLayout->isTimerRunning());
    EXPECT_TRUE(mLayout->GetMoves().empty());
    Tick(100);
    EXPECT_FALSE(mLayout->isTimerRunning());

    ASSERT_TRUE(BuildLayout()) << Error();
    C("B").setVisible(false);
    Tick(0);
    ASSERT_TRUE(mLayout->isTimerRunning());
    // The builder and its layout go mid-glide; the labels after them.
    mBuilder.reset();
    mRoot.reset();
}
} // namespace
} // namespace Kestavo::UiActionsTest
