#include "widgets/displays/ImageVuMeter.h"

#include "VuMeterTestSupport.h"
#include "widgets/displays/VuMeter.h"

#include <gtest/gtest.h>

// The two image meters built from GUI XML on the test model, with strips and images the tests
// write; their pictures read pixel by pixel.

using namespace Kestavo;
using namespace Kestavo::VuMeterTest;
using JuceKestavoLib::ImageVuMeter;
using JuceKestavoLib::VuMeter;

namespace
{
class ImageVuMeterTest : public VuMeterFixture
{
protected:
    /** A picture of 20 x 100 whose row y has green y * 2. */
    juce::Image Rows()
    {
        juce::Image image(juce::Image::ARGB, 20, 100, true, juce::SoftwareImageType());
        for (int y = 0; y < 100; ++y)
        {
            image.clear({0, y, 20, 1},
                        juce::Colour(static_cast<uint8_t>(200), static_cast<uint8_t>(2 * y),
                                     static_cast<uint8_t>(0)));
        }
        return image;
    }
};

struct FrameCase
{
    float mLevel;
    int mFrame;
};

class ImageVuMeterFrames : public ImageVuMeterTest, public ::testing::WithParamInterface<FrameCase>
{
};

const FrameCase kFrameCases[] = {{0.5f, 3}, {1.0f, 5},  {0.0f, 1}, {0.19f, 1},
                                 {0.2f, 2}, {0.99f, 5}, {1.5f, 5}};
} // namespace

TEST_P(ImageVuMeterFrames, AStripShowsTheFrameOfTheLevel)
{
    WriteStrip("meter", 5, 20, 100);
    ImageVuMeter& meter = Build<ImageVuMeter>(
        R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" param="Level" vu-mapping="param" )"
        R"(release-time="0" peak-hold-time="0" image-nb="5" fg-image="meter.png"/>)");
    EXPECT_EQ(meter.GetImageCount(), 5);
    Set(meter, GetParam().mLevel);
    EXPECT_EQ(meter.GetFrameIndex(), GetParam().mFrame);
    const juce::Image image = Snapshot(meter);
    EXPECT_TRUE(Near(image.getPixelAt(10, 50), FrameColour(GetParam().mFrame)))
        << image.getPixelAt(10, 50).toDisplayString(true);
}

INSTANTIATE_TEST_SUITE_P(Levels, ImageVuMeterFrames, ::testing::ValuesIn(kFrameCases));

TEST_F(ImageVuMeterTest, ASingleImageRevealsThePartOfTheLevel)
{
    WritePng("rows.png", Rows());
    ImageVuMeter& meter = Build<ImageVuMeter>(
        R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" param="Level" vu-mapping="param" )"
        R"(release-time="0" peak-hold-time="0" fg-image="rows.png"/>)");
    Set(meter, 0.25f);
    const juce::Image image = Snapshot(meter, "imagevumeter_quarter.png");
    for (int y : {75, 80, 99})
    {
        EXPECT_TRUE(Near(image.getPixelAt(10, y), juce::Colour(200, 2 * y, 0))) << y;
    }
    for (int y : {0, 50, 73})
    {
        EXPECT_EQ(image.getPixelAt(10, y).getAlpha(), 0) << y;
    }
}

TEST_F(ImageVuMeterTest, PeakStripFramesAreLaidAlongTheBarWithTheirOverlap)
{
    WriteStrip("bar", 4, 20, 30);
    WriteStrip("peak", 3, 20, 10);
    ImageVuMeter& meter = Build<ImageVuMeter>(
        R"(<imagevumeter title="V" x="0" y="0" w="20" h="52" param="Level" vu-mapping="param" )"
        R"(release-time="0" image-nb="4" fg-image="bar.png" peak-image="peak.png" )"
        R"(peak-image-overlap="2"/>)");
    ASSERT_EQ(meter.GetPeakSegments().size(), 3u);
    const float offsets[] = {16.0f / 26.0f, 8.0f / 26.0f, 0.0f};
    for (size_t j = 0; j < 3; ++j)
    {
        EXPECT_FLOAT_EQ(meter.GetPeakSegments()[j].mOffset, offsets[j]) << j;
        EXPECT_FLOAT_EQ(meter.GetPeakSegments()[j].mSize, 10.0f / 26.0f) << j;
        EXPECT_TRUE(Near(meter.GetPeakSegments()[j].mImage.getPixelAt(0, 0),
                         FrameColour(static_cast<int>(j) + 1)));
    }
    // A peak at 1.0 over a level of 0 holds segment 2 at the top (the peak shows while held).
    ASSERT_TRUE(meter.ShowsPeak());
    ASSERT_TRUE(meter.isTimerRunning());
    Set(meter, 1.0f);
    meter.timerCallback();
    Set(meter, 0.0f);
    meter.timerCallback();
    EXPECT_EQ(meter.GetPeakIndex(), 2);
    EXPECT_EQ(meter.GetFrameIndex(), 1);
    const juce::Image image = Snapshot(meter, "imagevumeter_peak_segment.png");
    EXPECT_TRUE(Near(image.getPixelAt(10, 5), FrameColour(3)));
    EXPECT_TRUE(Near(image.getPixelAt(10, 30), FrameColour(1))) << "the level's frame";
}

TEST_F(ImageVuMeterTest, TheDerivedPeakPathNamesTheLastFrame)
{
    WriteStrip("meter", 5, 20, 100);
    ImageVuMeter& meter =
        Build<ImageVuMeter>(R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" param="Level" )"
                            R"(image-nb="5" fg-image="meter.png"/>)");
    EXPECT_NE(meter.GetImagePath("peak-image").find("meter5.png"), std::string::npos);
    EXPECT_TRUE(meter.GetPeakSegments().empty());
}

TEST_F(ImageVuMeterTest, FramesMissingFromAStripDrawNothing)
{
    WriteStrip("short", 3, 20, 100);
    WriteFlatPng("dot.png", juce::Colours::white, 20, 4);
    ImageVuMeter& meter = Build<ImageVuMeter>(
        R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" param="Level" vu-mapping="param" )"
        R"(release-time="0" peak-hold-time="0" image-nb="5" fg-image="short.png" )"
        R"(peak-image="dot.png"/>)");
    Set(meter, 1.0f);
    EXPECT_EQ(meter.GetFrameIndex(), 5);
    const juce::Image image = Snapshot(meter);
    EXPECT_EQ(image.getPixelAt(10, 50).getAlpha(), 0);
    Set(meter, 0.5f);
    EXPECT_TRUE(Near(Snapshot(meter).getPixelAt(10, 50), FrameColour(3)));
}

TEST_F(ImageVuMeterTest, ImageCountsOutsideTheRangeAreCountedOrRefused)
{
    ImageVuMeter& negative = Build<ImageVuMeter>(
        R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" image-nb="-3"/>)");
    EXPECT_EQ(negative.GetImageCount(), 0);
    EXPECT_EQ(BuildError(R"(<imagevumeter title="W" x="0" y="0" w="20" h="100" image-nb="5000" )"
                         R"(fg-image="meter.png"/>)"),
              "vumeter W: image-nb 5000 is above 4096 frames");
    EXPECT_EQ(BuildError(R"(<vumeter title="X" x="0" y="0" w="20" h="100" image-nb="4097"/>)"),
              "vumeter X: image-nb 4097 is above 4096 frames");
}

TEST_F(ImageVuMeterTest, MissingImagesStopTheWidgetWithTheirMessages)
{
    WriteFlatPng("one.png", juce::Colours::red, 20, 100);

    struct Row
    {
        const char* mElement;
        const char* mError;
    };

    const Row rows[] = {
        {R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" fg-image="missing.png"/>)",
         "Can't find image missing.png for vumeter V"},
        {R"(<vumeter title="V" x="0" y="0" w="20" h="100" fg-image="missing.png"/>)",
         "Can't find image missing.png for vumeter V"},
        {R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" image-nb="4" )"
         R"(fg-image="nostrip.png"/>)",
         "Can't find image strip nostrip.png for vumeter V"},
        {R"(<vumeter title="V" x="0" y="0" w="20" h="100" fg-image="one.png" )"
         R"(peak-image="nopeak.png"/>)",
         "Can't find image nopeak.png for vumeter V"},
        {R"(<imagevumeter title="V" x="0" y="0" w="20" h="100" vu-mapping="rms"/>)",
         "vu-mappingargument for component Vis not a valid vu-meter mapping."},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(BuildError(row.mElement), row.mError) << row.mElement;
    }
    // "NO_IMAGE" is no image: nothing is looked for.
    EXPECT_EQ(BuildError(R"(<imagevumeter title="N" x="0" y="0" w="20" h="100" )"
                         R"(fg-image="NO_IMAGE"/>)"),
              "");
}

TEST_F(ImageVuMeterTest, AStandAloneMeterFallsBackToZeroAfterEachRise)
{
    VuMeter& meter = Build<VuMeter>(
        R"(<vumeter title="V" x="0" y="0" w="20" h="100" param="Level" time-to-zero="400"/>)");
    EXPECT_TRUE(meter.GoesBackToZero());
    EXPECT_EQ(meter.GetFallTicks(), 10);
    EXPECT_TRUE(meter.isTimerRunning());
    Set(meter, 1.0f);
    EXPECT_FLOAT_EQ(meter.GetStep(), 0.1f);
    EXPECT_FLOAT_EQ(meter.GetLevel(), 0.9f) << "the first step right after the rise";
    // The input drops at once; the timer's updates fall from the shown level.
    mParameters.Parameter(kLevelId).mValue = 0.0f;
    for (int update = 1; update <= 8; ++update)
    {
        meter.timerCallback();
        EXPECT_GT(meter.GetLevel(), 0.0f) << update;
        EXPECT_NEAR(meter.GetLevel(), 0.9f - 0.1f * static_cast<float>(update), 1e-5f) << update;
    }
    meter.timerCallback();
    EXPECT_EQ(meter.GetLevel(), 0.0f) << "the ninth update";
    meter.timerCallback();
    EXPECT_EQ(meter.GetLevel(), 0.0f);
}

TEST_F(ImageVuMeterTest, WithoutImageTheStandAloneMeterDrawsABarAndItsEdge)
{
    VuMeter& meter = Build<VuMeter>(
        R"(<vumeter title="V" x="0" y="0" w="20" h="100" param="Level" go-back-to-zero="0" )"
        R"(use-param-mapping="1" bg-color="#FF2040C0" edge-color="#FFFFFFFF"/>)");
    EXPECT_FALSE(meter.isTimerRunning());
    EXPECT_EQ(meter.GetEdgeThickness(), 4);
    Set(meter, 0.5f);
    EXPECT_FLOAT_EQ(meter.GetLevel(), 0.5f);
    const juce::Image image = Snapshot(meter, "vumeter_edge.png");
    for (int y : {50, 53})
    {
        EXPECT_TRUE(Near(image.getPixelAt(10, y), juce::Colours::white)) << y;
    }
    for (int y : {54, 80, 99})
    {
        EXPECT_TRUE(Near(image.getPixelAt(10, y), juce::Colour(0xFF2040C0u))) << y;
    }
    EXPECT_EQ(image.getPixelAt(10, 40).getAlpha(), 0);

    VuMeter& thin = Build<VuMeter>(
        R"(<vumeter title="T" x="30" y="0" w="100" h="20" param="Level" go-back-to-zero="0" )"
        R"(horizontal="1" use-param-mapping="1" edge-size="0" bg-color="#FF2040C0" )"
        R"(edge-color="#FFFFFFFF"/>)",
        "T");
    EXPECT_EQ(thin.GetEdgeThickness(), 1);
    Set(thin, 0.5f);
    const juce::Image bar = Snapshot(thin, "vumeter_thin_edge.png");
    EXPECT_TRUE(Near(bar.getPixelAt(49, 10), juce::Colours::white));
    EXPECT_TRUE(Near(bar.getPixelAt(48, 10), juce::Colour(0xFF2040C0u)));
    EXPECT_EQ(bar.getPixelAt(50, 10).getAlpha(), 0);
}

TEST_F(ImageVuMeterTest, AFlatValueRangeMapsToZero)
{
    VuMeter& meter = Build<VuMeter>(
        R"(<vumeter title="V" x="0" y="0" w="20" h="100" param="Flat" go-back-to-zero="0" )"
        R"(use-param-mapping="1" time-to-zero="-400"/>)");
    EXPECT_EQ(meter.GetFallTicks(), 0);
    Set(meter, 0.7f, kFlatId);
    EXPECT_EQ(meter.GetMappedValue(), 0.0f);
    EXPECT_EQ(meter.GetLevel(), 0.0f);
}

TEST_F(ImageVuMeterTest, TheStandAlonePeakHoldsThenFallsOverTheFallTicks)
{
    VuMeter& meter = Build<VuMeter>(
        R"(<vumeter title="V" x="0" y="0" w="20" h="100" param="Level" go-back-to-zero="0" )"
        R"(show-peak="1" time-show-peak="200" time-to-zero="400" use-param-mapping="1" )"
        R"(bg-color="#FF2040C0"/>)");
    ASSERT_TRUE(meter.ShowsPeak());
    EXPECT_EQ(meter.GetPeakCursorSize(), 3);
    EXPECT_EQ(meter.GetHoldTicks(), 5);
    Set(meter, 1.0f);
    EXPECT_EQ(meter.GetPeak(), 1.0f);
    Set(meter, 0.0f);
    // The countdown starts at hold + fall ticks; the fall begins once only the fall ticks
    // remain.
    for (int tick = 1; tick <= 4; ++tick)
    {
        meter.timerCallback();
        EXPECT_EQ(meter.GetPeak(), 1.0f) << "held at tick " << tick;
    }
    float previous = meter.GetPeak();
    int ticks = 0;
    while (meter.GetPeak() > 0.0f && ticks < 100)
    {
        meter.timerCallback();
        EXPECT_LT(meter.GetPeak(), previous);
        previous = meter.GetPeak();
        ++ticks;
    }
    EXPECT_EQ(meter.GetPeak(), 0.0f);
    // Each step divides what is left by the ticks left, counted before the tick: the fall
    // takes the ten fall ticks and the one that finds a single tick left.
    EXPECT_EQ(ticks, 11);
}

TEST_F(ImageVuMeterTest, AStandAloneMeterNamesTheLastFrameOfAStripFileByItsIndex)
{
    WriteStripFile("meter.qstr", 3, 20, 100);
    VuMeter& meter = Build<VuMeter>(
        R"(<vumeter title="V" x="0" y="0" w="20" h="100" param="Level" go-back-to-zero="0" )"
        R"(use-param-mapping="1" image-nb="3" fg-image="meter.qstr"/>)");
    EXPECT_NE(meter.GetImagePath("peak-image").find("meter.qstr[3]"), std::string::npos);
    // Without a timer the frame follows each change at once.
    ASSERT_FALSE(meter.isTimerRunning());
    Set(meter, 0.5f);
    EXPECT_EQ(meter.GetFrameIndex(), 2);
    EXPECT_TRUE(Near(Snapshot(meter).getPixelAt(10, 50), FrameColour(2)));
    // The colour meter's image meter names it by the plain rule, which finds no such file.
    EXPECT_EQ(BuildError(R"(<imagevumeter title="W" x="0" y="0" w="20" h="100" image-nb="3" )"
                         R"(fg-image="meter.qstr"/>)"),
              "Can't find image meter3.qstr for vumeter W");
}
