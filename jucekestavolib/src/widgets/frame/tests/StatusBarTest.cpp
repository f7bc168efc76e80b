/*
 * Builds status bars from GUI XML, drives them and checks their text, timers and painted pixels. A
 * value reaches a bar as a number it keeps, as the address of the caller's double, through a
 * signal, through a controller of the test parameter model or from another thread through a
 * poster. The fixture holds the model, the root and the builder, and registers the widgets and
 * parameters before a test builds anything. Timer callbacks are mostly called by hand and the
 * sweep runs on a settable clock, so results rarely depend on real time. Where a test does wait,
 * it pumps the message loop up to a deadline.
 */
#include "widgets/frame/StatusBar.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "FrameTestSupport.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "graphics/GLRenderContext.h"
#include "widgets/frame/CircularStatusBar.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/StatusBarControlled.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::CircularStatusBar;
using JuceKestavoLib::IStatusBar;
using JuceKestavoLib::ProgressBar;
using JuceKestavoLib::StatusBar;
using JuceKestavoLib::StatusBarControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// Opaque colours that differ in their channels, so a painted pixel can be compared exactly.
// Blended text edges match none of them.
constexpr juce::uint32 kBackground = 0xFF000000u;
constexpr juce::uint32 kFill = 0xFF00FF00u;
constexpr juce::uint32 kTextColour = 0xFFFF0000u;
// NaN is unequal even to itself, so the tests look for it with std::isnan and not with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The parameters of these tests: a float progress, a data status of 64 bytes, another float.
constexpr int kProgressId = 1;
constexpr int kStatusId = 2;
constexpr int kOtherId = 3;

// The sweep's clock, set by the tests (100-ns ticks).
std::atomic<int64_t> gTicks{0};

// Handed to the bar by address, so it carries no state of its own and reads the global tick count.
int64_t TestTicks()
{
    return gTicks.load();
}

/** Runs the bars' sweep on the test clock while it lives, at that many milliseconds. */
class ScopedSweepClock
{
public:
    // The time is set before the clock is installed, so no bar can read a tick count left over
    // from an earlier test.
    explicit ScopedSweepClock(int64_t milliseconds)
    {
        Set(milliseconds);
        ProgressBar::SetSweepClock(&TestTicks);
    }

    // Takes the test clock out again, also when an ASSERT leaves the test early. The clock is set
    // on the class, not on one bar, so it would otherwise carry over into later tests.
    ~ScopedSweepClock() { ProgressBar::SetSweepClock(nullptr); }

    // One millisecond is 10,000 ticks of 100 ns, so 500 ms is stored as 5,000,000. Static like the
    // clock itself: a test can move the time while a ScopedSweepClock lives.
    static void Set(int64_t milliseconds) { gTicks = milliseconds * 10000; }
};

// Status bars built from GUI XML by the UI builder, bound to the test parameter model, with the
// frame widgets registered as the editor registers them.
class StatusBarTest : public ::testing::Test
{
protected:
    // Puts in place what a build looks up: the widget creators, the controller generators and the
    // three parameters. A test that needs another data length must change it before its own build.
    StatusBarTest()
    {
        // A JUCE component starts out invisible, so the root needs the explicit setVisible as well
        // as a size.
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        // Controllers that call their views back when a parameter changes.
        mBuilder.GetShared().SetParameterControllerGenerator(&mParameters);
        mParameters.AddParameter(kProgressId, "Progress");
        mParameters.AddParameter(kStatusId, "Status").mDataLength = 64;
        mParameters.AddParameter(kOtherId, "Other");
    }

    // Wraps the element in a gui root, builds it and looks the bar up by its title. A second build
    // in the same test passes its own name, so that the lookup cannot return the first bar.
    template <class T> T& Build(const std::string& element, const std::string& name = "B")
    {
        mBuilder.Build("<gui>" + element + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        // dynamic_cast turns a null pointer into null, so a missing bar and a bar of another type
        // both end here. It throws because a function returning a reference has nothing to return.
        // A type derived from T passes, so tests of the exact type use typeid instead.
        if (found == nullptr)
        {
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
        return *found;
    }

    /** The text of the exception a build throws, without its throw site; empty when it
        builds. */
    std::string BuildError(const std::string& element)
    {
        try
        {
            mBuilder.Build("<gui>" + element + "</gui>");
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            // The throw site ends the text: "(File.cpp:12)".
            const size_t open = text.rfind('(');
            // The colon tells a throw site from a bracket that belongs to the message:
            // "(File.cpp:12)" is cut, while "(max 2147483647)" at the end stays. With no bracket
            // found, which includes an empty text, the first test fails and back() is not called.
            if (open != std::string::npos && text.back() == ')' &&
                text.find(':', open) != std::string::npos)
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    /** Sets a parameter through the bar's own controller, as the model notifies it. */
    template <class Bar> static void SetProgressParam(StatusBarControlled<Bar>& bar, float value)
    {
        bar.GetController(kProgressId).SetValue(value, true);
    }

    template <class Bar>
    static void SetStatusParam(StatusBarControlled<Bar>& bar, const std::string& text)
    {
        // Padded with zero bytes to the parameter's length, as every data text is.
        bar.SetValueFromString(kStatusId, text, true);
    }

    // Declared first, so it is built before the components and destroyed after them: JUCE must be
    // running for as long as they exist.
    juce::ScopedJuceInitialiser_GUI mGui;
    // The parameter model outlives the tree, whose bound bars hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    // Declared before the builder, which is given a reference to it, so the builder is destroyed
    // first.
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

// At 200 pixels wide one percent is two pixels, so 0.5 must fill exactly columns 0 to 99. The
// three colours are those of the constants above.
constexpr const char* kProgressBarXml =
    R"(<progressbar title="B" x="0" y="0" w="200" h="20" bg-color="#FF000000"
                    fg-color="#FF00FF00" text-color="#FFFF0000"/>)";

/** Whether row y of the picture is the fill colour exactly over [start, end) and the background
    elsewhere. */
::testing::AssertionResult RowIsSpan(const juce::Image& image, int y, int start, int end)
{
    // With start equal to end no column is expected to be filled, so the whole row must be
    // background. That is how an idle bar is checked.
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const juce::uint32 expected = x >= start && x < end ? kFill : kBackground;
        const juce::uint32 actual = image.getPixelAt(x, y).getARGB();
        if (actual != expected)
        {
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                 << std::hex << actual << ", expected " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

/** Whether the bar's top and bottom rows, where no text is drawn, show exactly that span. */
::testing::AssertionResult ShowsSpan(juce::Component& bar, int start, int end)
{
    const juce::Image image = FrameTest::Snapshot(bar);
    // For a bar 20 pixels high these are rows 0, 1, 18 and 19.
    for (const int y : {0, 1, image.getHeight() - 2, image.getHeight() - 1})
    {
        if (::testing::AssertionResult row = RowIsSpan(image, y, start, end); !row)
        {
            return row;
        }
    }
    return ::testing::AssertionSuccess();
}

// Counts exact matches only. Smoothed text edges are left out, so tests for text ask for more than
// zero pixels and not for a fixed number.
int CountBarPixels(const juce::Image& image, juce::uint32 argb)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            count += image.getPixelAt(x, y).getARGB() == argb ? 1 : 0;
        }
    }
    return count;
}

// SetProgress gives the bar a number to keep, so there is nothing outside to watch and the poll
// timer stays off. Half of 200 pixels puts the end of the fill at 100.
TEST_F(StatusBarTest, AKnownProgressFillsItsSpanAndShowsThePercentage)
{
    auto& bar = Build<ProgressBar>(kProgressBarXml);
    bar.SetProgress(0.5, true);
    EXPECT_EQ(bar.GetText(), "50%");
    EXPECT_TRUE(bar.IsStatusShown());
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer)) << "its own known progress";
    EXPECT_TRUE(ShowsSpan(bar, 0, 100));
    // The text is drawn on top of the fill.
    EXPECT_GT(CountBarPixels(FrameTest::Snapshot(bar), kTextColour), 0);
}

// The expected spans fit a block 0.4 w wide whose left edge runs from -0.4 w to w in 2 s. At 500
// ms the edge is at -0.05 w, or -10 pixels, and the block is cut off at the left, leaving 0 to 70.
// At 1000 ms it is at 0.3 w, giving 60 to 140.
TEST_F(StatusBarTest, AnIndeterminateAmountSweepsABlockAndPolls)
{
    auto& bar = Build<ProgressBar>(kProgressBarXml);
    // Driven through the slot, as GUI XML connects it.
    JuceKestavoLib::DeclarativeUI::Signals source;
    boost::signals2::signal<void(double)> progress;
    source.RegisterSignal("Progress", &progress);
    // The connection is made by name at run time, so a name that does not match shows up here and
    // not as a bar that never moves.
    ASSERT_TRUE(JuceKestavoLib::DeclarativeUI::SignalConnector(&source, &bar)
                    .ConnectByName("Progress", "SetProgress"));
    progress(-1.0);
    EXPECT_EQ(bar.GetProgress(), -1.0);
    EXPECT_EQ(bar.GetText(), "");
    ASSERT_TRUE(bar.isTimerRunning(IStatusBar::kPollTimer));
    EXPECT_EQ(bar.getTimerInterval(IStatusBar::kPollTimer), 100);

    ScopedSweepClock clock(500);
    EXPECT_TRUE(ShowsSpan(bar, 0, 70)) << "0 .. 0.35 w";
    ScopedSweepClock::Set(1000);
    EXPECT_TRUE(ShowsSpan(bar, 60, 140)) << "0.3 w .. 0.7 w";
    // The clock wraps every 2 s.
    ScopedSweepClock::Set(2000 * 7 + 500);
    // 14,500 ms is seven whole laps plus 500 ms, so the block must be back where the first check
    // found it.
    EXPECT_TRUE(ShowsSpan(bar, 0, 70));
}

// Besides NaN and the infinities this covers finite values a hair outside [0, 1]. The range has no
// tolerance, and such values are not clamped to 0% or 100%.
TEST_F(StatusBarTest, ValuesThatAreNoNumberAreIndeterminate)
{
    auto& bar = Build<ProgressBar>(kProgressBarXml);
    ScopedSweepClock clock(1000);
    // One bar takes the values in turn with the clock held at 1000 ms, so the same block from 60
    // to 140 is expected for each.
    for (const double value : {kNaN, kInfinity, -kInfinity, 1.0000001, -0.0000001})
    {
        SCOPED_TRACE(value);
        bar.SetProgress(value, true);
        EXPECT_EQ(bar.GetText(), "") << "no percentage";
        EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollTimer));
        EXPECT_TRUE(ShowsSpan(bar, 60, 140)) << "the moving block";
    }
}

// One percentage text: the value, with concatenate or not, and the status text given.
struct PercentCase
{
    double mValue;
    bool mConcatenate;
    const char* mStatus;
    const char* mText;
};

const PercentCase kPercentCases[] = {
    {0.5, false, "", "50%"},  {0.995, false, "", "100%"},
    {0.004, false, "", "0%"}, {0.0, false, "", "0%"},
    {1.0, false, "", "100%"}, {0.25, true, "Loading", "Loading: 25%"},
    {0.25, true, "", "25%"},  {0.25, false, "Loading", "25%"},
    {kNaN, false, "", ""},    {kNaN, true, "Loading", "Loading: "},
    {-1.0, false, "", ""},
};

// WithParamInterface is added beside the fixture because TestWithParam would bring in
// ::testing::Test as a base a second time.
class PercentTextTest : public StatusBarTest, public ::testing::WithParamInterface<PercentCase>
{
};

TEST_P(PercentTextTest, PercentTexts)
{
    const PercentCase& row = GetParam();
    // The attribute is written only for rows that want it, so the other rows also check that
    // concatenate is off by default.
    auto& bar = Build<ProgressBar>(
        std::string(R"(<progressbar title="B" x="0" y="0" w="200" h="20" )") +
        (row.mConcatenate ? R"(concatenate-percent-and-status="1")" : "") + "/>");
    EXPECT_EQ(bar.GetConcatenate(), row.mConcatenate);
    // A local copy, because ShowStatus takes the address of a double and the table is const.
    double value = row.mValue;
    bar.ShowStatus(&value, true, row.mStatus);
    EXPECT_EQ(bar.GetText(), row.mText);
}

INSTANTIATE_TEST_SUITE_P(Rows, PercentTextTest, ::testing::ValuesIn(kPercentCases));

// ShowStatus gives the bar the address of a double, which the test then changes without telling
// the bar. Painting picks up the change at once, while the text and the last value follow in the
// poll callback. The callback is called by hand, so no time has to pass.
TEST_F(StatusBarTest, PollingFollowsAValueOfItsOwner)
{
    auto& bar = Build<ProgressBar>(kProgressBarXml);
    double value = 0.2;
    bar.ShowStatus(&value, true, "");
    EXPECT_EQ(bar.GetText(), "20%");
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollTimer)) << "not its own progress";
    value = 0.6;
    // 0.6 of 200 pixels is 120, already painted although no poll has run since the change.
    EXPECT_TRUE(ShowsSpan(bar, 0, 120)) << "painting reads the value itself";
    bar.timerCallback(IStatusBar::kPollTimer);
    EXPECT_EQ(bar.GetLastValue(), 0.6);
    EXPECT_EQ(bar.GetText(), "60%");
    // An indeterminate phase keeps the last text, and the first number after it is shown.
    value = kNaN;
    bar.timerCallback(IStatusBar::kPollTimer);
    EXPECT_TRUE(std::isnan(bar.GetLastValue()));
    EXPECT_EQ(bar.GetText(), "60%");
    value = 0.7;
    bar.timerCallback(IStatusBar::kPollTimer);
    EXPECT_EQ(bar.GetText(), "70%");

    // Hidden, the bar stops polling; shown again while active, it polls again.
    bar.setVisible(false);
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer));
    bar.setVisible(true);
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kPollTimer));
    bar.HideStatus();
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer));
    // The owner's double still holds 0.7, so a zero here shows that the hidden bar no longer reads
    // it.
    EXPECT_EQ(bar.GetProgress(), 0.0);
    EXPECT_TRUE(ShowsSpan(bar, 0, 0)) << "idle: the background only";
}

TEST_F(StatusBarTest, FullHideDrawsNothingWhileIdle)
{
    auto& hiding = Build<ProgressBar>(
        R"(<progressbar title="B" x="0" y="0" w="200" h="20" bg-color="#FF000000" fg-color="#FF00FF00"
                        full-hide="true"/>)");
    EXPECT_TRUE(hiding.GetFullHide());
    // Fully transparent pixels over the whole 200 by 20 area: not even the background is painted.
    EXPECT_EQ(CountBarPixels(FrameTest::Snapshot(hiding), 0u), 200 * 20);
    hiding.SetProgress(0.25, false);
    EXPECT_TRUE(ShowsSpan(hiding, 0, 50));
    hiding.HideStatus();
    EXPECT_EQ(CountBarPixels(FrameTest::Snapshot(hiding), 0u), 200 * 20);

    // Without the attribute full-hide is off, and an idle bar still paints its background.
    auto& plain = Build<ProgressBar>(
        R"(<progressbar title="Plain" x="0" y="0" w="200" h="20" bg-color="#FF000000"/>)", "Plain");
    EXPECT_FALSE(plain.GetFullHide());
    EXPECT_EQ(CountBarPixels(FrameTest::Snapshot(plain), kBackground), 200 * 20);
}

TEST_F(StatusBarTest, TheFillIsClippedToTheRoundedCorners)
{
    // The left side: a corner is rounded when either of its two sides is.
    auto& bar = Build<ProgressBar>(
        R"(<progressbar title="B" x="0" y="0" w="200" h="20" fg-color="#FF00FF00"
                        rounded-corners="l" rounded-corners-size="10"/>)");
    // Full progress makes the fill reach the corners, so a transparent corner can come only from
    // the clipping.
    bar.SetProgress(1.0, false);
    const juce::Image image = FrameTest::Snapshot(bar);
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "top-left";
    EXPECT_EQ(image.getPixelAt(0, 19).getAlpha(), 0) << "bottom-left";
    for (const auto& [x, y] : {std::pair{199, 0}, std::pair{199, 19}, std::pair{100, 10}})
    {
        const juce::Colour pixel = image.getPixelAt(x, y);
        // Clipping along a smoothed path can leave a pixel just short of opaque, so the alpha gets
        // some slack. The colour is then compared with the alpha set to full.
        EXPECT_GE(pixel.getAlpha(), 250) << x << "," << y << " is square";
        EXPECT_EQ(pixel.withAlpha(1.0f).getARGB(), kFill) << x << "," << y;
    }
}

TEST_F(StatusBarTest, AStatusBarShowsItsValueThroughOneJuceBar)
{
    auto& bar = Build<StatusBar>(
        R"(<statusbar title="B" x="0" y="0" w="200" h="20" fg-color="#FF00FF00"/>)");
    double first = 0.2;
    double second = 0.8;
    bar.ShowStatus(&first, true, "");
    // The second call must replace what the first one showed. The count below would find two JUCE
    // bars if the first were left in place.
    bar.ShowStatus(&second, false, "Busy");
    int juceBars = 0;
    for (juce::Component* child : bar.getChildren())
    {
        juceBars += dynamic_cast<juce::ProgressBar*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(juceBars, 1);
    juce::ProgressBar* juceBar = bar.GetJuceBar();
    ASSERT_NE(juceBar, nullptr);
    EXPECT_EQ(juceBar->getParentComponent(), &bar);
    EXPECT_TRUE(juceBar->isVisible());
    // Inside 200 by 20 this leaves one pixel free at the top, at the bottom and at the right, and
    // none at the left.
    EXPECT_EQ(juceBar->getBounds(), juce::Rectangle<int>(0, 1, 199, 18));
    EXPECT_EQ(juceBar->findColour(juce::ProgressBar::foregroundColourId).getARGB(), kFill);
    // Bound to the new value: JUCE's bar fills to what that double holds, following it on its
    // own timer.
    const auto filledAt = [&bar](int x)
    {
        // The look-and-feel paints this bar, so the test asks for a clearly green pixel and not
        // for the exact fill colour.
        const juce::Colour pixel = FrameTest::Snapshot(bar).getPixelAt(x, 10);
        return pixel.getGreen() > 200 && pixel.getRed() < 60 && pixel.getBlue() < 60;
    };
    EXPECT_TRUE(filledAt(40));
    // At 0.8 the fill ends near x = 159, so both probes lie inside it. At 0.4 it ends near x = 80,
    // which leaves 150 outside.
    EXPECT_TRUE(filledAt(150));
    // The first double moves the other way on purpose. A bar still bound to it would fill to about
    // x = 179, column 150 would stay green and the checks after the loop would fail.
    first = 0.9;
    second = 0.4;
    const auto end = juce::Time::getMillisecondCounter() + 10000u;
    // JUCE's timers fire only while messages are dispatched, so the loop pumps them in slices of
    // 10 ms. The deadline turns a bar that never follows into a failed check instead of a hang.
    while (filledAt(150) && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_TRUE(filledAt(40));
    EXPECT_FALSE(filledAt(150));

    bar.HideStatus();
    EXPECT_EQ(bar.GetJuceBar(), nullptr);
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_EQ(bar.getNumChildComponents(), 0);
    EXPECT_TRUE(bar.isVisible()) << "without close-on-hide the component stays";

    // Without an "fg-" colour of its own the JUCE bar keeps its look-and-feel colour.
    auto& plain =
        Build<StatusBar>(R"(<statusbar title="Plain" x="0" y="0" w="200" h="20"/>)", "Plain");
    plain.SetProgress(0.5, true);
    ASSERT_NE(plain.GetJuceBar(), nullptr);
    // Asks whether a colour was set on the component itself, since findColour would also return
    // the look-and-feel's.
    EXPECT_FALSE(plain.GetJuceBar()->isColourSpecified(juce::ProgressBar::foregroundColourId));
}

TEST_F(StatusBarTest, CloseOnHideHidesTheComponent)
{
    // The param attribute is what makes this a controlled bar, the kind that reads close-on-hide.
    auto& bar = Build<StatusBarControlled<StatusBar>>(
        R"(<statusbar title="B" x="0" y="0" w="200" h="20" param="1" close-on-hide="1"/>)");
    EXPECT_TRUE(bar.GetCloseOnHide());
    bar.SetProgress(0.5, true);
    ASSERT_TRUE(bar.IsStatusShown());
    // Stands in for the timer running out, so the test does not have to wait for it.
    bar.timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_FALSE(bar.isVisible());

    // A plain bar keeps close-on-hide false, whatever the element says.
    auto& plain = Build<StatusBar>(
        R"(<statusbar title="Plain" x="0" y="0" w="200" h="20" close-on-hide="1"/>)", "Plain");
    EXPECT_FALSE(plain.GetCloseOnHide());
}

// One state of the progress and status parameters and what the controlled bar shows.
struct ControlledCase
{
    const char* mName;
    float mProgress;
    const char* mStatus;
    bool mShown;
    const char* mText;
    // Whether the change starts the hide timer. This is separate from mShown: a finished bar shows
    // its status and is already due to hide.
    bool mHides;
};

// Strictly between 0 and 1 the percentage shows, with the status in front if there is one. At
// either end the status shows alone, and without a status nothing does. Zero with a status stays
// up, since the work is still waiting, while one starts the hide timer. NaN behaves like one here.
// The timer starts even in the rows where nothing is shown.
const ControlledCase kControlledCases[] = {
    {"PartwayShowsThePercentage", 0.3f, "", true, "30%", false},
    {"PartwayWithStatus", 0.3f, "Loading", true, "Loading: 30%", false},
    {"ZeroShowsTheStatus", 0.0f, "Waiting", true, "Waiting", false},
    {"OneShowsTheStatusThenHides", 1.0f, "Done", true, "Done", true},
    {"ZeroWithoutStatusHides", 0.0f, "", false, "", true},
    {"OneWithoutStatusHides", 1.0f, "", false, "", true},
    {"NotANumberShowsTheStatusThenHides", std::numeric_limits<float>::quiet_NaN(), "Busy", true,
     "Busy", true},
};

class ControlledBarTest : public StatusBarTest, public ::testing::WithParamInterface<ControlledCase>
{
};

TEST_P(ControlledBarTest, ParametersDriveTheBar)
{
    const ControlledCase& row = GetParam();
    auto& bar = Build<StatusBarControlled<ProgressBar>>(
        R"(<progressbar title="B" x="0" y="0" w="200" h="20" time-to-hide="250"
                        concatenate-percent-and-status="true">
             <multiple_params param="1"/><multiple_params param="2"/>
           </progressbar>)");
    EXPECT_EQ(bar.GetProgressParamId(), kProgressId);
    EXPECT_EQ(bar.GetStatusParamId(), kStatusId);
    EXPECT_EQ(bar.GetTimeToHide(), 250);

    // The status goes first, so that the progress change, whose result is checked, already finds
    // both values in place.
    SetStatusParam(bar, row.mStatus);
    EXPECT_EQ(bar.GetStatusText(), row.mStatus) << "the text ends at the first zero byte";
    SetProgressParam(bar, row.mProgress);
    EXPECT_EQ(bar.IsStatusShown(), row.mShown);
    EXPECT_EQ(bar.GetText(), row.mText);
    EXPECT_EQ(bar.isTimerRunning(IStatusBar::kHideTimer), row.mHides);
    if (row.mHides)
    {
        EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 250);
        bar.timerCallback(IStatusBar::kHideTimer);
        EXPECT_FALSE(bar.IsStatusShown());
        EXPECT_TRUE(bar.isVisible()) << "no close-on-hide";
    }
}

// The rows are named after mName instead of numbered. GoogleTest needs these names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ControlledBarTest, ::testing::ValuesIn(kControlledCases),
                         [](const ::testing::TestParamInfo<ControlledCase>& row)
                         { return std::string(row.param.mName); });

TEST_F(StatusBarTest, ChangesWhileInvisibleAreIgnored)
{
    auto& bar = Build<StatusBarControlled<ProgressBar>>(
        R"(<progressbar title="B" x="0" y="0" w="200" h="20" param="1"/>)");
    bar.setVisible(false);
    SetProgressParam(bar, 0.3f);
    // Compared as floats because the parameter is one: 0.3f widened to double is not equal to the
    // double 0.3.
    EXPECT_FLOAT_EQ(static_cast<float>(bar.GetProgress()), 0.3f) << "the value is kept";
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_EQ(bar.GetText(), "");
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer));
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer));
    // Shown again, the next change shows.
    bar.setVisible(true);
    SetProgressParam(bar, 0.4f);
    EXPECT_EQ(bar.GetText(), "40%");
}

TEST_F(StatusBarTest, AControlledStatusBarHidesAfterItsTime)
{
    auto& bar = Build<StatusBarControlled<StatusBar>>(
        R"(<statusbar title="B" x="0" y="0" w="200" h="20" time-to-hide="20">
             <multiple_params param="1"/><multiple_params param="2"/>
           </statusbar>)");
    SetStatusParam(bar, "Done");
    SetProgressParam(bar, 0.5f);
    ASSERT_NE(bar.GetJuceBar(), nullptr);
    // Reaching 1 with a status shows "Done" and starts the hide timer, which the 0.5 before it did
    // not need.
    SetProgressParam(bar, 1.0f);
    ASSERT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
    // The hide timer runs for real.
    const auto end = juce::Time::getMillisecondCounter() + 10000u;
    while (bar.IsStatusShown() && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_FALSE(bar.IsStatusShown());
    EXPECT_EQ(bar.getNumChildComponents(), 0);
}

// One parameter list of a bar element and what creation makes of it.
struct RoleCase
{
    const char* mName;
    // The rest of the opening tag: either an attribute and the closing bracket, or the bracket at
    // once followed by child elements. The test adds the end tag itself.
    const char* mParams;
    const char* mError; // empty: built
    // For both ids -1 means that no parameter is bound. Rows with an error leave the test before
    // the ids are compared.
    int mProgressId;
    int mStatusId;
};

// One parameter binds the progress, two bind progress and status. With three the status stays
// unbound, although the second is a data parameter that would fit.
const RoleCase kRoleCases[] = {
    {"OneFloat", R"(param="1">)", "", kProgressId, -1},
    {"FloatAndData", R"(><multiple_params param="1"/><multiple_params param="2"/>)", "",
     kProgressId, kStatusId},
    {"ThreeBindTheProgressOnly",
     R"(><multiple_params param="1"/><multiple_params param="2"/><multiple_params param="3"/>)", "",
     kProgressId, -1},
    {"FirstIsData", R"(param="2">)", "StatusBar first param should be a float (Progress)", -1, -1},
    {"SecondIsFloat", R"(><multiple_params param="1"/><multiple_params param="3"/>)",
     "StatusBar second param should be a data (Status)", -1, -1},
};

class RoleTest : public StatusBarTest, public ::testing::WithParamInterface<RoleCase>
{
};

TEST_P(RoleTest, TheFirstParameterIsTheProgressTheSecondTheStatus)
{
    const RoleCase& row = GetParam();
    // The circular bar cannot be built without a radius and a thickness, so its tag brings them
    // along.
    const std::vector<std::pair<std::string, std::string>> elements = {
        {"statusbar", ""},
        {"progressbar", ""},
        {"circularstatusbar", R"( radius="10" thickness="2")"},
    };
    for (const auto& [tag, extra] : elements)
    {
        SCOPED_TRACE(tag);
        // Each tag gets its own root and builder, so the checks for leftovers see this build
        // alone. The parameter model is the fixture's and is shared by the rounds.
        SmartComponent root{"Root"};
        root.setBounds(0, 0, 200, 200);
        TestSupport::TestUiBuilder builder{root};
        JuceKestavoLib::RegisterFrameWidgets(builder.GetCreatorCatalogue());
        builder.GetShared().SetParameterControllerGenerator(&mParameters);
        // Cleared so that the creations and deletions counted below belong to this build.
        mParameters.mCalls.clear();
        const std::string element = "<gui><" + tag + R"( title="B" x="0" y="0" w="80" h="80")" +
                                    extra + " " + row.mParams + "</" + tag + "></gui>";
        std::string error;
        try
        {
            builder.Build(element);
        }
        catch (const std::exception& failure)
        {
            error = failure.what();
        }
        if (*row.mError != '\0')
        {
            // Searched for and not compared, because the throw site follows the message.
            EXPECT_NE(error.find(row.mError), std::string::npos) << error;
            // Nothing of the bar survives: no child, no registration, no controller.
            EXPECT_EQ(builder.Find("B"), nullptr);
            EXPECT_EQ(root.getNumChildComponents(), 0);
            size_t created = 0;
            size_t deleted = 0;
            for (const std::string& call : mParameters.mCalls)
            {
                // rfind with position 0 tests only the start of the string, so this means "begins
                // with".
                created += call.rfind("Create", 0) == 0 ? 1 : 0;
                deleted += call.rfind("Delete", 0) == 0 ? 1 : 0;
            }
            // At least one controller must have been made before the failure. Otherwise the
            // equality below would also hold for zero and zero and prove nothing.
            EXPECT_GT(created, 0u);
            EXPECT_EQ(created, deleted);
            continue;
        }
        ASSERT_EQ(error, "");
        SmartComponent* built = builder.Find("B");
        // A value that no row expects. If the bar is missing or has none of the three types, the
        // casts all give null and the comparisons fail.
        int progressId = -2;
        int statusId = -2;
        if (auto* bar = dynamic_cast<StatusBarControlled<StatusBar>*>(built))
        {
            progressId = bar->GetProgressParamId();
            statusId = bar->GetStatusParamId();
        }
        else if (auto* progress = dynamic_cast<StatusBarControlled<ProgressBar>*>(built))
        {
            progressId = progress->GetProgressParamId();
            statusId = progress->GetStatusParamId();
        }
        else if (auto* circular = dynamic_cast<StatusBarControlled<CircularStatusBar>*>(built))
        {
            progressId = circular->GetProgressParamId();
            statusId = circular->GetStatusParamId();
        }
        EXPECT_EQ(progressId, row.mProgressId);
        EXPECT_EQ(statusId, row.mStatusId);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RoleTest, ::testing::ValuesIn(kRoleCases),
                         [](const ::testing::TestParamInfo<RoleCase>& row)
                         { return std::string(row.param.mName); });

TEST_F(StatusBarTest, ElementsWithoutParameterMakeThePlainBars)
{
    mBuilder.Build(
        R"(<gui><statusbar title="S" x="0" y="0" w="10" h="10"/><progressbar title="P" x="0" y="0" w="10" h="10"/>
                      <circularstatusbar title="C" x="0" y="0" w="10" h="10" radius="3" thickness="1"/></gui>)");
    // typeid of the dereferenced pointer gives the object's exact type, so a controlled bar would
    // fail here even though a dynamic_cast to its base would accept it. For a null pointer it
    // throws std::bad_typeid.
    EXPECT_EQ(typeid(*mBuilder.Find("S")), typeid(StatusBar));
    EXPECT_EQ(typeid(*mBuilder.Find("P")), typeid(ProgressBar));
    EXPECT_EQ(typeid(*mBuilder.Find("C")), typeid(CircularStatusBar));
}

TEST_F(StatusBarTest, TimeToHideIsBoundedAboveOnly)
{
    // 2147483648 is one more than the largest 32-bit int.
    EXPECT_EQ(BuildError(R"(<progressbar title="B" x="0" y="0" w="10" h="10" param="1"
                                         time-to-hide="2147483648"/>)"),
              "attribute time-to-hide too big: 2147483648 (max 2147483647)");

    // A negative time is accepted and hides at JUCE's shortest period.
    auto& bar = Build<StatusBarControlled<ProgressBar>>(
        R"(<progressbar title="Quick" x="0" y="0" w="10" h="10" param="1" time-to-hide="-5"/>)",
        "Quick");
    EXPECT_EQ(bar.GetTimeToHide(), -5);
    SetProgressParam(bar, 1.0f);
    ASSERT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
    // JUCE raises a timer interval below 1 to 1 ms, so the -5 still starts a timer.
    EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 1);
}

TEST_F(StatusBarTest, ControlledAttributesComeFromThePredefinedStyle)
{
    // Held in a local, so the node handed to the builder stays alive while the bar is built.
    const std::unique_ptr<XmlDocument> styles =
        ParseXmlString(R"(<style name="Bar" time-to-hide="40" close-on-hide="true"
                                 full-hide="1" concatenate-percent-and-status="1"/>)");
    mBuilder.GetShared().AddPredefinedStyle("Bar", styles->mFirstNode);
    auto& bar = Build<StatusBarControlled<ProgressBar>>(
        R"(<progressbar title="B" x="0" y="0" w="10" h="10" param="1" predefined-style="Bar"/>)");
    // The element sets none of these four itself, so the values can only come from the style. Both
    // "true" and "1" count as set.
    EXPECT_EQ(bar.GetTimeToHide(), 40);
    EXPECT_TRUE(bar.GetCloseOnHide());
    EXPECT_TRUE(bar.GetFullHide());
    EXPECT_TRUE(bar.GetConcatenate());
}

TEST_F(StatusBarTest, AMegabyteOfStatusLaysOut)
{
    const std::string status(1u << 20, 'x');
    // Raised from 64 bytes before the bars are built. The text of 1,048,576 characters fills the
    // parameter completely and leaves no zero byte to end it.
    mParameters.Parameter(kStatusId).mDataLength = static_cast<int32_t>(status.size());
    mBuilder.Build(R"(<gui>
        <progressbar title="P" x="0" y="0" w="200" h="20" concatenate-percent-and-status="1">
          <multiple_params param="1"/><multiple_params param="2"/></progressbar>
        <statusbar title="S" x="0" y="0" w="200" h="20">
          <multiple_params param="1"/><multiple_params param="2"/></statusbar></gui>)");
    auto& progress = dynamic_cast<StatusBarControlled<ProgressBar>&>(*mBuilder.Find("P"));
    auto& plain = dynamic_cast<StatusBarControlled<StatusBar>&>(*mBuilder.Find("S"));
    SetStatusParam(progress, status);
    SetProgressParam(progress, 0.25f);
    // The five extra characters are ": 25%". This is checked before the second bar is driven,
    // since both are bound to the same two parameters.
    EXPECT_EQ(progress.GetText().size(), status.size() + 5);
    EXPECT_EQ(progress.GetText().substr(status.size()), ": 25%");
    SetStatusParam(plain, status);
    // Zero with a status shows the status alone, so the whole megabyte becomes the text of the
    // JUCE bar.
    SetProgressParam(plain, 0.0f);
    ASSERT_NE(plain.GetJuceBar(), nullptr);
    // The real check is that painting such a text finishes. The width only gives the snapshot
    // something to be compared with.
    EXPECT_EQ(FrameTest::Snapshot(progress).getWidth(), 200);
    EXPECT_EQ(FrameTest::Snapshot(plain).getWidth(), 200);
}

// The centre is at (40, 40), and a radius of 20 with a thickness of 4 puts the stroke between 18
// and 22 pixels from it.
constexpr const char* kCircleXml =
    R"(<circularstatusbar title="B" x="0" y="0" w="80" h="80" radius="20" thickness="4"
                          bg-color="#FF000000" fg-color="#FF00FF00" text-color="#FFFF0000"/>)";

/** The pixel on the ring at that radius, the clock angle in degrees (0 = 12 o'clock). */
juce::uint32 RingPixel(const juce::Image& image, float radius, float degrees)
{
    // y is subtracted because it grows downwards in an image. Radius 20 at 45 degrees gives about
    // (54.1, 25.9), so pixel (54, 25). The fixed centre makes this valid for images of 80 by 80
    // only.
    const float angle = juce::degreesToRadians(degrees);
    const float x = 40.0f + radius * std::sin(angle);
    const float y = 40.0f - radius * std::cos(angle);
    return image.getPixelAt(static_cast<int>(x), static_cast<int>(y)).getARGB();
}

TEST_F(StatusBarTest, TheCircularBarStrokesTheArcFromTwelveClockwise)
{
    auto& bar = Build<CircularStatusBar>(kCircleXml);
    EXPECT_EQ(bar.GetRadius(), 20.0f);
    EXPECT_EQ(bar.GetThickness(), 4.0f);
    // A quarter covers 0 to 90 degrees, so 10 and 45 lie on the arc while 180 and 315 do not. The
    // probes at radius 15 and 25 lie three pixels clear of the stroke.
    bar.SetProgress(0.25, true);
    const juce::Image image = FrameTest::Snapshot(bar);
    EXPECT_EQ(RingPixel(image, 20.0f, 45.0f), kFill) << "half past one";
    EXPECT_EQ(RingPixel(image, 20.0f, 10.0f), kFill);
    EXPECT_EQ(RingPixel(image, 20.0f, 180.0f), kBackground) << "six o'clock";
    EXPECT_EQ(RingPixel(image, 20.0f, 315.0f), kBackground) << "before twelve";
    EXPECT_EQ(RingPixel(image, 15.0f, 45.0f), kBackground) << "inside the stroke";
    EXPECT_EQ(RingPixel(image, 25.0f, 45.0f), kBackground) << "outside the stroke";
    EXPECT_EQ(CountBarPixels(image, kTextColour), 0) << "no text with the arc";

    // At render scale 2 radius and stroke double.
    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(2.0f);
    bar.SetGLContext(&context);
    const juce::Image scaled = FrameTest::Snapshot(bar);
    // The context is a local that the bar outlives, so it is detached before the test goes on.
    bar.SetGLContext(nullptr);
    EXPECT_EQ(RingPixel(scaled, 40.0f, 30.0f), kFill);
    // The stroke now runs from 36 to 44. With only the radius doubled it would run from 38 to 42,
    // and this probe at 37 would miss it.
    EXPECT_EQ(RingPixel(scaled, 37.0f, 30.0f), kFill);
    EXPECT_EQ(RingPixel(scaled, 20.0f, 30.0f), kBackground);

    // Outside [0, 1] the text shows instead of the arc.
    double beyond = 1.5;
    bar.ShowStatus(&beyond, false, "Busy");
    const juce::Image text = FrameTest::Snapshot(bar);
    // 1.5 has no arc to draw, so the status text must appear and no fill pixel may remain.
    EXPECT_GT(CountBarPixels(text, kTextColour), 0);
    EXPECT_EQ(CountBarPixels(text, kFill), 0);
}

// A bad size of the circular bar and the build's error.
struct SizeCase
{
    const char* mAttributes;
    const char* mError;
};

// Sizes are expressions: 4*10^38 is finite but above the largest float, about 3.4*10^38, while 0/0
// gives NaN and -1/0 minus infinity. The out-of-range message repeats the expression as written,
// not its result.
const SizeCase kSizeCases[] = {
    {R"(thickness="4")", "B: Attribute (radius) required not defined"},
    {R"(radius="4")", "B: Attribute (thickness) required not defined"},
    {R"(radius="4*10^38" thickness="4")", "B: attribute radius too big: "},
    {R"(radius="4" thickness="4*10^38")", "B: attribute thickness too big: "},
    {R"(radius="-1" thickness="4")", "attribute radius out of range: -1"},
    {R"(radius="4" thickness="-0.5")", "attribute thickness out of range: -0.5"},
    {R"(radius="0/0" thickness="4")", "attribute radius out of range: 0/0"},
    {R"(radius="-1/0" thickness="4")", "attribute radius out of range: -1/0"},
};

class CircleSizeTest : public StatusBarTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(CircleSizeTest, SizesMustBeFiniteAndNotNegative)
{
    const std::string error =
        BuildError(std::string(R"(<circularstatusbar title="B" x="0" y="0" w="80" h="80" )") +
                   GetParam().mAttributes + "/>");
    // Only the start is compared, because the "too big" rows end where the message goes on with
    // its details.
    EXPECT_EQ(error.rfind(GetParam().mError, 0), 0u) << error;
    EXPECT_EQ(mBuilder.Find("B"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, CircleSizeTest, ::testing::ValuesIn(kSizeCases));

TEST_F(StatusBarTest, ASizeMayComeFromThePredefinedStyle)
{
    const std::unique_ptr<XmlDocument> styles =
        ParseXmlString(R"(<style name="Ring" radius="12" thickness="3"/>)");
    mBuilder.GetShared().AddPredefinedStyle("Ring", styles->mFirstNode);
    auto& bar = Build<CircularStatusBar>(
        R"(<circularstatusbar title="B" x="0" y="0" w="80" h="80" predefined-style="Ring" radius="15"/>)");
    // The element's 15 wins over the style's 12. The thickness is given by the style alone, which
    // is enough to meet the requirement that it be defined.
    EXPECT_EQ(bar.GetRadius(), 15.0f) << "the element's own first";
    EXPECT_EQ(bar.GetThickness(), 3.0f);
}

// A bar whose hiding fails, to show that nothing leaves the timer.
class ThrowingBar : public ProgressBar
{
public:
    using ProgressBar::ProgressBar;

    void HideStatus() override { throw std::runtime_error("hide failed"); }
};

TEST_F(StatusBarTest, NothingThrownLeavesTheTimers)
{
    ThrowingBar bar("Throwing");
    // Set up before the callback, so that the error logged there is captured.
    TestSupport::LogCapture capture;
    EXPECT_NO_THROW(bar.timerCallback(IStatusBar::kHideTimer));
    // The exception stops at the callback but must not vanish: its text has to reach the log as an
    // error.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "hide failed")) << capture.Dump();
}

TEST_F(StatusBarTest, ProducersOnOtherThreadsPostTheirProgress)
{
    auto& bar = Build<ProgressBar>(kProgressBarXml);
    const IStatusBar::ProgressPoster poster = bar.GetProgressPoster();
    constexpr int kValues = 1000;
    // The last value is 1000 / 1000, exactly 1.0, so the loop below can wait for it with a plain
    // comparison.
    std::thread worker(
        [&poster]
        {
            for (int i = 1; i <= kValues; ++i)
            {
                poster(static_cast<double>(i) / kValues);
            }
        });
    const auto end = juce::Time::getMillisecondCounter() + 20000u;
    while (bar.GetProgress() != 1.0 && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    // A std::thread destroyed while still joinable ends the program, so it is joined whether or
    // not the loop timed out.
    worker.join();
    // Pumps once more so that posts still queued arrive. The progress must still be 1.0
    // afterwards, so no older value may land after the last one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(bar.GetProgress(), 1.0);
    EXPECT_EQ(bar.GetText(), "100%");

    // A poster that outlives its bar posts nothing.
    auto gone = std::make_unique<ProgressBar>("Gone");
    const IStatusBar::ProgressPoster late = gone->GetProgressPoster();
    gone.reset();
    std::thread([&late] { late(0.5); }).join();
    // Gives a message posted for the destroyed bar the chance to be delivered, so a failure would
    // show up in this test.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace
