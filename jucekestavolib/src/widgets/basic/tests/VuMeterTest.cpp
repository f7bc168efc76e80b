/*
 * Drives a clip light and a peak readout by writing levels into a test parameter model and telling
 * the widget which id changed, then checks the state, the text, the timer and the drawn pixels. A
 * level parameter feeds the display while a separate mode parameter picks how long a peak is held.
 * The tests therefore set the mode before the level, and end a hold by calling the timer callback
 * themselves. The XML names parameters and images, so the fixture creates both before a test
 * builds its widget.
 */
#include "ButtonTestSupport.h"
#include "widgets/basic/VuMeterClip.h"
#include "widgets/basic/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

// The clip light and the peak readout built from inline GUI XML through the real builder on the
// test model. Their hold times are read from the running timers, never waited for.

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::VuMeterClip;
using JuceKestavoLib::VuMeterPeakDisplay;

namespace
{
constexpr int kPeakId = 3;
constexpr int kClipModeId = 4;
constexpr int kRightId = 5;

class VuMeterTest : public ButtonFixture
{
protected:
    VuMeterTest()
    {
        mParameters.AddParameter(kPeakId, "PeakL");
        mParameters.AddParameter(kRightId, "PeakR");
        // The order matters: SetMode picks an item by its position here, so 0 is Fast and 3 is
        // Slow.
        mParameters.AddParameter(kClipModeId, "ClipMode").mItems = {"Fast", "Hold", "Medium",
                                                                    "Slow"};
        WritePng("clip_on.png", juce::Colour(0xFFFF0000u), 10, 10);
        WritePng("clip_off.png", juce::Colour(0xFF202020u), 10, 10);
    }

    VuMeterClip& BuildClip(const std::string& attributes = "")
    {
        return Build<VuMeterClip>(
            R"(<vumeterclip title="V" x="0" y="0" w="100" h="20" img-on="clip_on.png" )"
            R"(img-off="clip_off.png" )" +
                attributes +
                R"(><multiple_params title="Peak" param="PeakL"/>
                   <multiple_params title="Reset Mode" param="ClipMode"/></vumeterclip>)",
            "V");
    }

    VuMeterPeakDisplay& BuildPeak(const std::string& attributes = "")
    {
        return Build<VuMeterPeakDisplay>(R"(<vumeterpeak title="P" x="0" y="0" w="80" h="20" )" +
                                             attributes +
                                             R"(><multiple_params title="L" param="PeakL"/>
                   <multiple_params title="R" param="PeakR"/></vumeterpeak>)",
                                         "P");
    }

    // The widget is handed just the id, so the new value has to be in the model before the call.
    template <class W> void Set(W& widget, int id, float value)
    {
        mParameters.Parameter(id).mValue = value;
        widget.UpdateViewFromModel(id);
    }

    void SetMode(JuceKestavoLib::DeclarativeUI::IViewControlled& widget, int item)
    {
        // Four items share the range 0 to 1, and the extra 0.01 keeps the value clear of the lower
        // edge of its quarter. Item 1 gives 0.25 + 0.01 = 0.26.
        mParameters.Parameter(kClipModeId).mValue = static_cast<float>(item) / 4.0f + 0.01f;
        widget.UpdateViewFromModel(kClipModeId);
    }
};
} // namespace

TEST_F(VuMeterTest, WithResetModeHoldTheLightStaysUntilClickedOrReset)
{
    VuMeterClip& clip = BuildClip();
    EXPECT_EQ(clip.GetPeakParamId(), kPeakId);
    EXPECT_EQ(clip.GetResetModeParamId(), kClipModeId);
    SetMode(clip, 1);
    EXPECT_FALSE(clip.IsAutoReset());
    Set(clip, kPeakId, 1.0f);
    EXPECT_TRUE(clip.GetToggleState());
    // The level falling back must neither put out the light nor start a countdown, which is what
    // sets Hold apart from the timed modes.
    Set(clip, kPeakId, 0.2f);
    EXPECT_TRUE(clip.GetToggleState());
    EXPECT_FALSE(clip.isTimerRunning());

    Click(clip);
    EXPECT_FALSE(clip.GetToggleState()) << "a click puts it out and the release keeps it out";
    Set(clip, kPeakId, 0.9995f);
    EXPECT_TRUE(clip.GetToggleState()) << "0.999 and above is a clip";
    Slot<void()>(clip, "ResetClip")();
    EXPECT_FALSE(clip.GetToggleState());
    EXPECT_FALSE(clip.IsLatched());
}

TEST_F(VuMeterTest, WithResetModeFastTheLightGoesOutAfterTheHold)
{
    VuMeterClip& clip = BuildClip();
    SetMode(clip, 0);
    EXPECT_TRUE(clip.IsAutoReset());
    EXPECT_EQ(clip.GetResetTime(), 200);
    // The countdown starts when the level drops below the clip threshold, not when the clip
    // arrives, so a long clip keeps the light on throughout.
    Set(clip, kPeakId, 1.0f);
    EXPECT_FALSE(clip.isTimerRunning()) << "a clip stops the countdown";
    Set(clip, kPeakId, 0.5f);
    ASSERT_TRUE(clip.isTimerRunning());
    EXPECT_EQ(clip.getTimerInterval(), 200);
    Set(clip, kPeakId, 1.0f);
    EXPECT_FALSE(clip.isTimerRunning()) << "a new clip before the end stops it";
    Set(clip, kPeakId, 0.5f);
    // Called directly in place of waiting 200 ms. The callback also has to stop the timer, or it
    // would keep firing with the light already out.
    clip.timerCallback();
    EXPECT_FALSE(clip.GetToggleState());
    EXPECT_FALSE(clip.isTimerRunning());
}

TEST_F(VuMeterTest, TheLongerModesHoldLonger)
{
    VuMeterClip& clip = BuildClip();
    for (const auto& [mode, hold] : {std::pair{2, 1500}, std::pair{3, 3000}})
    {
        SetMode(clip, mode);
        EXPECT_EQ(clip.GetResetTime(), hold) << mode;
        Set(clip, kPeakId, 1.0f);
        // The drop from 1.0 to 0.1 starts the countdown whose interval is read next.
        Set(clip, kPeakId, 0.1f);
        EXPECT_EQ(clip.getTimerInterval(), hold) << mode;
    }
}

TEST_F(VuMeterTest, TheVerticalGlowMarginNarrowsTheImage)
{
    // A margin of 0.1 on a width of 100 takes 10 px from both sides, so the image covers x 10 to
    // 89. The four probes sit on either side of those two edges.
    VuMeterClip& clip = BuildClip(R"(glow-margin-vertical="0.1")");
    Set(clip, kPeakId, 1.0f);
    const juce::Image picture = Snapshot(clip);
    EXPECT_EQ(picture.getPixelAt(9, 10).getAlpha(), 0) << "left of the drawn image";
    EXPECT_EQ(picture.getPixelAt(10, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(picture.getPixelAt(89, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(picture.getPixelAt(90, 10).getAlpha(), 0) << "80 px wide from x 10";
}

TEST_F(VuMeterTest, AResetTimeAttributeHoldsWithoutAResetMode)
{
    VuMeterClip& clip = Build<VuMeterClip>(
        R"(<vumeterclip title="V" x="0" y="0" w="20" h="20" param="PeakL" reset-time="500"/>)",
        "V");
    EXPECT_EQ(clip.GetPeakParamId(), kPeakId);
    EXPECT_TRUE(clip.IsAutoReset());
    EXPECT_EQ(clip.GetResetTime(), 500);
    // Clears a countdown that may already be running, so the interval read below can come only
    // from the clip and drop that follow.
    clip.stopTimer();
    Set(clip, kPeakId, 1.0f);
    Set(clip, kPeakId, 0.0f);
    EXPECT_EQ(clip.getTimerInterval(), 500);
}

struct PeakTextCase
{
    float mValue;
    bool mDisplayDb;
    const char* mText;
};

// The decibel rows follow 20 * log10(value): 0.5 gives -6.02 and prints as -6.0, 0.1 gives -20.0.
// For 0.9995 the result is about -0.004, which rounds to zero but keeps its sign. Zero and
// negative levels have no logarithm and read as -inf.
const PeakTextCase kPeakTexts[] = {
    {0.0f, true, "-inf"},     {-0.5f, true, "-inf"},      {0.5f, true, "-6.0 dB"},
    {0.5f, false, "-6.0"},    {0.9995f, true, "-0.0 dB"}, {1.0f, true, "CLIP"},
    {0.1f, true, "-20.0 dB"},
};

TEST_F(VuMeterTest, ThePeakTextIsDecibelsWithOneDecimal)
{
    for (const PeakTextCase& row : kPeakTexts)
    {
        EXPECT_EQ(VuMeterPeakDisplay::FormatPeak(row.mValue, row.mDisplayDb), row.mText)
            << row.mValue;
    }
    // NaN compares false with every number, so a plain range check would let it through to the
    // formatting.
    EXPECT_EQ(VuMeterPeakDisplay::FormatPeak(std::nanf(""), true), "-inf");
}

TEST_F(VuMeterTest, TheReadoutStartsSilentAndShowsAClipAtOnce)
{
    VuMeterPeakDisplay& peak = BuildPeak();
    EXPECT_EQ(peak.GetText(), "-inf");
    EXPECT_EQ(peak.GetLevelParamIds(), (std::vector<int32_t>{kPeakId, kRightId}));
    EXPECT_EQ(peak.GetResetModeParamId(), -1);
    EXPECT_EQ(peak.GetResetTime(), 1500);
    Set(peak, kPeakId, 1.0f);
    EXPECT_EQ(peak.GetText(), "CLIP");
    Set(peak, kPeakId, 0.5f);
    EXPECT_EQ(peak.GetText(), "CLIP") << "lower levels wait";
    // A double click drops the held peak and takes the current level, here the 0.5 that was
    // waiting.
    peak.mouseDoubleClick(MouseAt(peak, 2, 2));
    EXPECT_EQ(peak.GetText(), "-6.0 dB");
    Set(peak, kRightId, 0.9995f);
    // Left and right now stand at 0.5 and 0.9995, and the text must come from the second.
    peak.RecomputePeak();
    EXPECT_EQ(peak.GetText(), "-0.0 dB") << "the larger level";
}

TEST_F(VuMeterTest, TheReadoutWithoutUnitAndItsResetModes)
{
    // On this element the param attribute names the reset mode, while levels come from
    // multiple_params. The clip light reads the same attribute as its peak level.
    VuMeterPeakDisplay& peak = Build<VuMeterPeakDisplay>(
        R"(<vumeterpeak title="P" x="0" y="0" w="80" h="20" param="ClipMode" display-dB="false">
             <multiple_params title="L" param="PeakL"/></vumeterpeak>)",
        "P");
    EXPECT_FALSE(peak.GetDisplayDb());
    EXPECT_EQ(peak.GetResetModeParamId(), kClipModeId);
    SetMode(peak, 2);
    EXPECT_TRUE(peak.IsAutoReset());
    Set(peak, kPeakId, 0.5f);
    ASSERT_TRUE(peak.isTimerRunning());
    EXPECT_EQ(peak.getTimerInterval(), 1500);
    peak.timerCallback();
    EXPECT_EQ(peak.GetText(), "-6.0");
    EXPECT_FALSE(peak.isTimerRunning());

    // The readout treats item 0 as no automatic reset, whereas the clip light takes the same item
    // as a 200 ms hold.
    SetMode(peak, 0);
    EXPECT_FALSE(peak.IsAutoReset());
    Set(peak, kPeakId, 0.1f);
    EXPECT_FALSE(peak.isTimerRunning()) << "no automatic refresh";
    EXPECT_EQ(peak.GetText(), "-6.0");
    peak.mouseDoubleClick(MouseAt(peak, 2, 2));
    EXPECT_EQ(peak.GetText(), "-20.0");
}

TEST_F(VuMeterTest, AReadoutWithoutLevelsIsRefused)
{
    EXPECT_EQ(BuildError(R"(<vumeterpeak title="P" x="0" y="0" w="80" h="20"/>)"),
              "vumeterpeak P: needs at least one level parameter");
    // A param attribute alone does not help, because it is taken as the reset mode and leaves the
    // list of levels empty.
    EXPECT_EQ(BuildError(R"(<vumeterpeak title="P" x="0" y="0" w="80" h="20" param="PeakL"/>)"),
              "vumeterpeak P: needs at least one level parameter");
}
