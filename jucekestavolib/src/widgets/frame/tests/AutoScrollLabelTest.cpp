#include "widgets/frame/AutoScrollLabel.h"

#include "FrameTestSupport.h"
#include "LogCapture.h"
#include "TestUiBuilder.h"
#include "widgets/frame/FrameWidgets.h"

#include <cmath>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::AutoScrollLabel;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// A text far wider than any label of these tests.
constexpr const char* kAutoScrollLongText =
    "A description of the hovered control that runs well past the end of its label";

// Auto-scroll labels built from GUI XML by the UI builder, with the frame widgets registered as
// the editor registers them.
class AutoScrollLabelTest : public ::testing::Test
{
protected:
    AutoScrollLabelTest()
    {
        mRoot.setBounds(0, 0, 600, 100);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
    }

    AutoScrollLabel& Build(const std::string& element)
    {
        mBuilder.Build("<gui>" + element + "</gui>");
        auto* label = dynamic_cast<AutoScrollLabel*>(mBuilder.Find("L"));
        if (label == nullptr)
        {
            throw std::runtime_error("no auto-scroll label L");
        }
        return *label;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

// One configuration of the label's timing attributes and what it leaves.
struct TimingCase
{
    const char* mAttributes;
    float mPeriod;
    float mDelay;
    const char* mWarning; // empty: nothing is logged
};

const TimingCase kTimingCases[] = {
    // Without "scroll-delay" the delay is the period.
    {"", 60.0f, 60.0f, ""},
    {R"(scroll-period="10")", 10.0f, 10.0f, ""},
    {R"(scroll-period="1000")", 1000.0f, 1000.0f, ""},
    {R"(scroll-period="5")", 60.0f, 60.0f,
     "Scroll Period for component : L is out of range. Using default value of 60"},
    {R"(scroll-period="1001")", 60.0f, 60.0f,
     "Scroll Period for component : L is out of range. Using default value of 60"},
    {R"(scroll-period="0/0")", 60.0f, 60.0f,
     "Scroll Period for component : L is out of range. Using default value of 60"},
    {R"(scroll-period="80" scroll-delay="0")", 80.0f, 0.0f, ""},
    {R"(scroll-period="80" scroll-delay="2000")", 80.0f, 2000.0f, ""},
    {R"(scroll-period="80" scroll-delay="2001")", 80.0f, 500.0f,
     "Scroll Delay for component : L is out of range. Using default value of 500"},
    {R"(scroll-delay="-1")", 60.0f, 500.0f,
     "Scroll Delay for component : L is out of range. Using default value of 500"},
    // Not a number is refused for the delay too.
    {R"(scroll-delay="0/0")", 60.0f, 500.0f,
     "Scroll Delay for component : L is out of range. Using default value of 500"},
};

class AutoScrollLabelTimingTest : public AutoScrollLabelTest,
                                  public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(AutoScrollLabelTimingTest, TimingAttributesAreCheckedAndLogged)
{
    const TimingCase& row = GetParam();
    TestSupport::LogCapture capture;
    AutoScrollLabel& label =
        Build(std::string(R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" )") +
              row.mAttributes + "/>");
    EXPECT_FLOAT_EQ(label.GetScrollPeriod(), row.mPeriod);
    EXPECT_FLOAT_EQ(label.GetScrollDelay(), row.mDelay);
    if (*row.mWarning == '\0')
    {
        EXPECT_FALSE(capture.Contains("out of range")) << capture.Dump();
    }
    else
    {
        EXPECT_TRUE(capture.Contains("GUI", LogLevel::Warning, row.mWarning)) << capture.Dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AutoScrollLabelTimingTest, ::testing::ValuesIn(kTimingCases));

TEST_F(AutoScrollLabelTest, AttributesComeFromThePredefinedStyle)
{
    const std::unique_ptr<XmlDocument> styles = ParseXmlString(
        R"(<style name="Scrolling" scroll-period="30" scroll-delay="200" reverse-scroll="0"/>)");
    mBuilder.GetShared().AddPredefinedStyle("Scrolling", styles->mFirstNode);
    AutoScrollLabel& label = Build(
        R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" predefined-style="Scrolling"/>)");
    EXPECT_FLOAT_EQ(label.GetScrollPeriod(), 30.0f);
    EXPECT_FLOAT_EQ(label.GetScrollDelay(), 200.0f);
    EXPECT_FALSE(label.GetReverseScroll());
}

TEST_F(AutoScrollLabelTest, TheTextIsMeasuredWithItsBlanksInTheTextFont)
{
    AutoScrollLabel& label = Build(
        R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" text="Cutoff" text-fontsize="14"/>)");
    const juce::Font font = label.GetTextPart().GetFont();
    EXPECT_FLOAT_EQ(label.GetTextWidth(), font.getStringWidthFloat(" Cutoff "));
    EXPECT_FALSE(label.NeedsScrolling());

    // Every text set is measured again, and so is every layout.
    label.SetText(kAutoScrollLongText);
    EXPECT_FLOAT_EQ(label.GetTextWidth(),
                    font.getStringWidthFloat(" " + juce::String(kAutoScrollLongText) + " "));
    EXPECT_TRUE(label.NeedsScrolling());
    label.setSize(2000, 20);
    EXPECT_FALSE(label.NeedsScrolling());

    // The font's extra kerning counts once per character.
    juce::Font kerned = font;
    kerned.setExtraKerningFactor(0.25f);
    label.GetTextPart().SetFont(kerned);
    label.SetText("Cutoff");
    EXPECT_NEAR(label.GetTextWidth(),
                font.getStringWidthFloat(" Cutoff ") + 8.0f * 0.25f * font.getHeight(), 0.01f);
}

TEST_F(AutoScrollLabelTest, AFittingTextNeverScrolls)
{
    AutoScrollLabel& label =
        Build(R"(<autoscroll-label title="L" x="0" y="0" w="300" h="20" text="Short"/>)");
    ASSERT_FALSE(label.NeedsScrolling());
    label.mouseEnter(FrameTest::MouseAt(label, 5.0f, 5.0f));
    EXPECT_FALSE(label.isTimerRunning()) << "hovering starts no timer";
    label.StartScroll();
    EXPECT_FALSE(label.isTimerRunning());
    label.SetScrollOffset(-5.0f);
    EXPECT_EQ(label.GetScrollOffset(), 0.0f);
    EXPECT_EQ(label.GetTextPart().GetRelativeBounds(), juce::Rectangle<float>(0, 0, 300, 20));
}

// The label's width for a text that is a little more than 100 pixels wider than it.
int WidthFor100PixelsLess(const AutoScrollLabel& label)
{
    return static_cast<int>(std::floor(label.GetTextWidth())) - 100;
}

TEST_F(AutoScrollLabelTest, HoverScrollsAfterTheDelayOnePixelPerTickAndBack)
{
    AutoScrollLabel& label =
        Build(std::string(R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" )") +
              R"(scroll-period="60" scroll-delay="500" text=")" + kAutoScrollLongText + R"("/>)");
    label.setSize(WidthFor100PixelsLess(label), 20);
    const float excess = label.GetTextWidth() - static_cast<float>(label.getWidth());
    ASSERT_GE(excess, 100.0f);
    ASSERT_LT(excess, 101.0f);
    ASSERT_TRUE(label.NeedsScrolling());

    label.mouseEnter(FrameTest::MouseAt(label, 5.0f, 5.0f));
    ASSERT_TRUE(label.isTimerRunning());
    EXPECT_EQ(label.getTimerInterval(), 60);
    EXPECT_FLOAT_EQ(label.GetMaximumOffset(), -excess);
    EXPECT_FLOAT_EQ(label.GetScrollDuration(), excess * 60.0f);

    // Each tick shows the offset of the position it starts from.
    float previous = 0.0f;
    bool reachedEnd = false;
    bool cameBack = false;
    bool rested = false;
    for (int tick = 0; tick < 400 && !cameBack; ++tick)
    {
        const float position = label.GetScrollPosition();
        label.timerCallback();
        const float offset = label.GetScrollOffset();
        SCOPED_TRACE("position " + std::to_string(position));
        if (rested)
        {
            // Past 1.5 x delay + duration the text comes back the same way.
            ASSERT_GE(offset, previous - 1e-3f);
            cameBack = offset > previous;
        }
        else if (position <= 500.0f)
        {
            ASSERT_EQ(offset, 0.0f);
        }
        else if (!reachedEnd)
        {
            // One pixel per period of the position past the delay, until the end.
            ASSERT_NEAR(offset, -std::min((position - 500.0f) / 60.0f, excess), 1e-3f);
            if (previous < 0.0f && offset > -excess)
            {
                ASSERT_NEAR(previous - offset, 1.0f, 1e-3f) << "one pixel per tick";
            }
            reachedEnd = offset <= -excess + 1e-3f;
        }
        else
        {
            // At the end, resting for half the delay.
            ASSERT_NEAR(offset, -excess, 1e-3f);
            rested = position > 750.0f + excess * 60.0f;
        }
        previous = offset;
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(cameBack);

    // The text drawable follows the offset: its left edge there, its width to the label's end.
    const juce::Rectangle<float> text = label.GetTextPart().GetRelativeBounds();
    EXPECT_NEAR(text.getX(), label.GetScrollOffset(), 1e-3f);
    EXPECT_NEAR(text.getRight(), static_cast<float>(label.getWidth()), 1e-3f);

    // Leaving the label puts the text back and stops.
    label.mouseExit(FrameTest::MouseAt(label, 5.0f, 5.0f));
    EXPECT_FALSE(label.isTimerRunning());
    EXPECT_EQ(label.GetScrollOffset(), 0.0f);
    EXPECT_EQ(label.GetScrollPosition(), 0.0f);
    EXPECT_NEAR(label.GetTextPart().GetRelativeBounds().getX(), 0.0f, 1e-3f);
}

TEST_F(AutoScrollLabelTest, WithoutReverseScrollTheTextStaysAtItsEndWhileHovered)
{
    AutoScrollLabel& label =
        Build(std::string(R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" )") +
              R"(reverse-scroll="false" text=")" + kAutoScrollLongText + R"("/>)");
    label.setSize(WidthFor100PixelsLess(label), 20);
    const float excess = label.GetTextWidth() - static_cast<float>(label.getWidth());
    label.mouseEnter(FrameTest::MouseAt(label, 5.0f, 5.0f));
    for (int tick = 0; tick < 1000; ++tick)
    {
        label.timerCallback();
    }
    EXPECT_NEAR(label.GetScrollOffset(), -excess, 1e-3f);
    EXPECT_TRUE(label.isTimerRunning());
}

TEST_F(AutoScrollLabelTest, TheTextIsPaintedWhereTheOffsetPutsIt)
{
    AutoScrollLabel& label = Build(
        std::string(
            R"(<autoscroll-label title="L" x="0" y="0" w="200" h="20" bg-color="#FF000000" )") +
        R"(text-color="#FFFFFFFF" text-justify="l" text=")" + kAutoScrollLongText + R"("/>)");
    ASSERT_TRUE(label.NeedsScrolling());
    const juce::Image atStart = FrameTest::Snapshot(label);
    label.SetScrollOffset(-50.0f);
    EXPECT_EQ(label.GetScrollOffset(), -50.0f);
    const juce::Image moved = FrameTest::Snapshot(label);
    // The picture moved 50 pixels to the left (compared where neither end cuts the text).
    int inked = 0;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 10; x < 120; ++x)
        {
            const juce::Colour now = moved.getPixelAt(x, y);
            const juce::Colour before = atStart.getPixelAt(x + 50, y);
            ASSERT_NEAR(now.getBrightness(), before.getBrightness(), 0.02f) << x << "," << y;
            inked += now.getBrightness() > 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20) << "text is drawn in the compared band";
}

TEST_F(AutoScrollLabelTest, ScrollsOnRealTimers)
{
    AutoScrollLabel& label =
        Build(std::string(R"(<autoscroll-label title="L" x="0" y="0" w="100" h="20" )") +
              R"(scroll-period="10" scroll-delay="0" text=")" + kAutoScrollLongText + R"("/>)");
    label.StartScroll();
    const auto end = juce::Time::getMillisecondCounter() + 10000u;
    while (label.GetScrollOffset() > -3.0f && juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_LE(label.GetScrollOffset(), -3.0f);
}
} // namespace
