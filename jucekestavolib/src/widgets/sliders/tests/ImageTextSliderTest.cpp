// The image-text slider built by the GUI builder over a digit strip the tests write (frames 1 to
// 10 the digits, 11 minus, 12 blank, 13 the point, each a flat colour of its own): the row of
// frames and the point for values, read back from painted pixels, also under a numeric locale
// that writes a comma.

#include "widgets/sliders/views/ImageTextSlider.h"

#include "ImageViewFixture.h"
#include "ScopedLocale.h"
#include "math/mapping/ValueRange.h"
#include "widgets/sliders/Sliders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ::testing::ElementsAreArray;
using TestSupport::Near;
using PlainImageTextSlider = SliderComposer<ImageTextSlider, SliderTags::NoFeature, WithNoFeature>;

constexpr uint64_t kMinus = 11;
constexpr uint64_t kBlank = 12;
constexpr uint64_t kPoint = 13;

/** Frame of a digit. */
constexpr uint64_t D(int digit)
{
    // Frames count from 1, so digit 0 is frame 1 and digit 9 is frame 10.
    return static_cast<uint64_t>(digit) + 1;
}

// A point at boundary n stands in front of position n, counted from 0: blank, 3, 1 with boundary 2
// reads as 3.1. The boundary is compared only when a point is expected.
struct RowCase
{
    const char* mName;
    const char* mAttributes;
    float mMin;
    float mMax;
    float mPlain;
    std::vector<uint64_t> mFrames;
    bool mPoint;
    int64_t mBoundary;
};

// Three positions are used throughout. With signed digits the first holds the sign or a blank,
// which leaves two for the number: 3.14159 becomes 3.1. Unsigned, 7 fills all three as 7.00. Zero
// is a lone minus in the middle unless display-zero-with-minus-sign is off. For 250 the sign and
// three integer digits need four positions, so the row is cut to 25 and the point at boundary 4
// falls outside it.
const RowCase kImageTextRows[] = {
    {"pi", "", -10.0f, 10.0f, 3.14159f, {kBlank, D(3), D(1)}, true, 2},
    {"negative", "", -10.0f, 10.0f, -3.1f, {kMinus, D(3), D(1)}, true, 2},
    {"zero", "", -10.0f, 10.0f, 0.0f, {kBlank, kMinus, kBlank}, false, 0},
    {"unsigned seven", R"(signed-digits="0")", 0.0f, 10.0f, 7.0f, {D(7), D(0), D(0)}, true, 1},
    {"unsigned zero without minus",
     R"(signed-digits="0" display-zero-with-minus-sign="0")",
     0.0f,
     10.0f,
     0.0f,
     {D(0), D(0), D(0)},
     true,
     1},
    {"one decimal asked",
     R"(float-precision="1")",
     -10.0f,
     10.0f,
     2.5f,
     {kBlank, D(2), D(5)},
     true,
     2},
    {"too many integer digits", "", -1000.0f, 1000.0f, 250.0f, {kBlank, D(2), D(5)}, false, 4},
};

class ImageTextSliderTest : public TestSupport::ImageViewFixture
{
protected:
    ImageTextSliderTest()
    {
        // 20 x 40 frames; the minus frame's height equals the component's: digits fill it.
        WriteStrip("digits", 13, 20, 40);
    }

    /** A 300 x 40 slider: the row spans 255 pixels from x 22; three digits start at 22, 139 and
        256, the point at boundary b at 255 x b / 3 + 12. */
    ImageTextSlider& Make(const RowCase& row)
    {
        // The range goes in before the build, and the value is normalized against that same range:
        // 3.14159 in -10 .. 10 becomes 13.14159 / 20, about 0.657.
        TestSupport::TestParameter& parameter = mBench.mGenerator.Parameter(kMain);
        parameter.mRange = MappingTools::ValueRange(row.mMin, row.mMax, 1, 1.0f);
        const float normalized = (row.mPlain - row.mMin) / (row.mMax - row.mMin);
        return Build<ImageTextSlider>(
            R"(<imagetextslider title="S" param="Cutoff" x="0" y="0" w="300" h="40" )"
            R"(image="digits.png" )" +
                std::string(row.mAttributes) + "/>",
            normalized);
    }

    // Checks the computed row first and then the painted pixels, so a failure tells whether the
    // layout or the drawing is wrong.
    void ExpectRow(const RowCase& row)
    {
        ImageTextSlider& slider = Make(row);
        const ImageTextSlider::DigitRow digits = slider.ComputeDigitRow();
        EXPECT_THAT(digits.frames, ElementsAreArray(row.mFrames)) << row.mName;
        EXPECT_EQ(digits.point, row.mPoint) << row.mName;
        if (row.mPoint)
        {
            EXPECT_EQ(digits.pointBoundary, row.mBoundary) << row.mName;
        }
        const juce::Image image = Snapshot(slider);
        // Each probe is 10 pixels into a frame that is 20 wide: 22 + 10, 139 + 10 and 256 + 10.
        const int slots[] = {32, 149, 266};
        for (size_t j = 0; j < 3; ++j)
        {
            EXPECT_TRUE(Near(image.getPixelAt(slots[j], 20),
                             FrameColour(static_cast<int>(row.mFrames[j])), 0))
                << row.mName << " position " << j;
        }
        for (const int64_t boundary : {1, 2})
        {
            // The point's frame starts at 255 * boundary / 3 + 12 and its middle is 10 further: x
            // 107 and 192. Both lie in gaps between digits, so without a point the pixel is
            // transparent.
            const int centre = static_cast<int>(255 * boundary / 3 + 22);
            const bool shown = row.mPoint && boundary == row.mBoundary;
            const juce::Colour pixel = image.getPixelAt(centre, 20);
            if (shown)
            {
                EXPECT_TRUE(Near(pixel, FrameColour(static_cast<int>(kPoint)), 0)) << row.mName;
            }
            else
            {
                EXPECT_EQ(pixel.getAlpha(), 0) << row.mName << " no point at " << boundary;
            }
        }
    }
};

class ImageTextSliderRowTest : public ImageTextSliderTest,
                               public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(ImageTextSliderRowTest, TheValueBecomesARowOfDigitFrames)
{
    ExpectRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageTextSliderRowTest, ::testing::ValuesIn(kImageTextRows));

TEST_F(ImageTextSliderTest, TheRowsAreTheSameUnderACommaLocale)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
    // The whole table runs inside one test so that the locale stays set for each row. ExpectRow
    // builds a new slider every time, which puts both the reading of the XML and the formatting of
    // the value under the comma.
    for (const RowCase& row : kImageTextRows)
    {
        ExpectRow(row);
    }
}

TEST_F(ImageTextSliderTest, TheDigitHeightFollowsTheMinusFrame)
{
    ImageTextSlider& slider = Build<ImageTextSlider>(
        R"(<imagetextslider title="S" param="Cutoff" x="0" y="0" w="300" h="80" )"
        R"(image="digits.png"/>)");
    // The minus frame is 40 high and the component 80, hence 0.5.
    EXPECT_FLOAT_EQ(slider.GetDigitHeightRatio(), 0.5f);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    slider.setEnabled(false);
    EXPECT_EQ(slider.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(ImageTextSliderTest, OnePositionSitsAtTheLeftMargin)
{
    const RowCase one{"one", R"(nb-digits="1" signed-digits="0")", 0.0f, 10.0f, 7.0f, {D(7)}, false,
                      0};
    ImageTextSlider& slider = Make(one);
    EXPECT_THAT(slider.ComputeDigitRow().frames, ElementsAreArray(one.mFrames));
    const juce::Image image = Snapshot(slider);
    // The one frame covers x 22 .. 41: 23 is inside, 21 and 43 are just beside it.
    EXPECT_TRUE(Near(image.getPixelAt(23, 20), FrameColour(static_cast<int>(D(7))), 0));
    EXPECT_EQ(image.getPixelAt(21, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(43, 20).getAlpha(), 0);
}

TEST_F(ImageTextSliderTest, ADiscreteParameterShowsItsItemNameAndSkipsCharactersWithoutAFrame)
{
    // A parameter with item names shows the name of its item instead of a number.
    mBench.mGenerator.Parameter(kMain).mItems = {"A1"};
    ImageTextSlider& slider = Build<ImageTextSlider>(
        R"(<imagetextslider title="S" param="Cutoff" x="0" y="0" w="300" h="40" )"
        R"(image="digits.png"/>)");
    const ImageTextSlider::DigitRow row = slider.ComputeDigitRow();
    // The name is aligned to the right and padded with blanks. Characters count on from '0' as
    // frame 1: 'A' is 65 and '0' is 48, so 65 - 48 + 1 = 18. The strip ends at 13, so that
    // position stays empty while the following digit keeps its place.
    EXPECT_THAT(row.frames, ElementsAreArray({kBlank, uint64_t{18}, D(1)}));
    EXPECT_FALSE(row.point);
    const juce::Image image = Snapshot(slider);
    EXPECT_EQ(image.getPixelAt(149, 20).getAlpha(), 0) << "no frame 18 in a digit strip";
    EXPECT_TRUE(Near(image.getPixelAt(266, 20), FrameColour(static_cast<int>(D(1))), 0));

    // The row is computed from the parameter at each call, so the new name shows without an
    // update. An item called "0" gets the same centred minus as the value zero.
    mBench.mGenerator.Parameter(kMain).mItems = {"0"};
    EXPECT_THAT(slider.ComputeDigitRow().frames, ElementsAreArray({kBlank, kMinus, kBlank}));
}

TEST_F(ImageTextSliderTest, NoPositionsDrawNothing)
{
    const RowCase none{"none", R"(nb-digits="0")", -10.0f, 10.0f, 3.0f, {}, false, 0};
    ImageTextSlider& slider = Make(none);
    // Zero positions are a valid setting: the slider is built and its row is empty.
    EXPECT_TRUE(slider.ComputeDigitRow().frames.empty());
    EXPECT_EQ(Snapshot(slider).getPixelAt(32, 20).getAlpha(), 0);
}

struct ImageTextSliderRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

class ImageTextSliderRefusalTest : public ImageTextSliderTest,
                                   public ::testing::WithParamInterface<ImageTextSliderRefusal>
{
};

// Compares the complete message, so a changed wording fails the test.
TEST_P(ImageTextSliderRefusalTest, BadInputRefusesTheSlider)
{
    EXPECT_EQ(RefusalOf<PlainImageTextSlider>(R"(<imagetextslider param="Cutoff" )" +
                                              std::string(GetParam().mAttributes) + "/>"),
              GetParam().mMessage);
}

// 4096 is the largest number of digits accepted, and "<built>" is the result for a slider that was
// not refused. A negative number is refused with the same "too big" message.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImageTextSliderRefusalTest,
    ::testing::Values(ImageTextSliderRefusal{R"(image="digits.png" nb-digits="4097")",
                                             "[XML] nb-digits too big for slider S"},
                      ImageTextSliderRefusal{R"(image="digits.png" nb-digits="-1")",
                                             "[XML] nb-digits too big for slider S"},
                      ImageTextSliderRefusal{R"(image="d.png")",
                                             "Can't find image strip d.png for slider S"},
                      ImageTextSliderRefusal{"", "S: Attribute (image) required not defined"},
                      ImageTextSliderRefusal{R"(image="digits.png" nb-digits="4096")", "<built>"}));
} // namespace
} // namespace Kestavo::JuceKestavoLib
