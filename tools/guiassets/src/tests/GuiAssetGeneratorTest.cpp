// The editor's pictures made by the generator from the shipped constants file and from broken
// copies of it, read back from the PNG files it writes.

#include "GuiAssetGenerator.h"

#include "BuildPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace Veltrane::GuiAssets
{
namespace
{
// These tests run the picture generator end to end and judge only what reaches the disk. The
// fixture loads the shipped constants and writes both image-size folders into a temporary place
// before each of its tests, which then decode the PNG files and compare sizes, pixel statistics
// and transparency with those same constants. The plain tests at the end need no fixture: they
// feed damaged or hand-written constants files to the loader and check the reason that comes back
// in the error string.
const juce::File kShippedConstants(juce::String(VELTRANE_SOURCE_DIR) +
                                   "/data/resources/gui_xml/veltrane_constants.xml");

// Per-channel mean and standard deviation, in red, green, blue order on the 0 to 255 scale.
// Everything stays zero for an image without opaque pixels.
struct Stats
{
    double mMean[3] = {0, 0, 0};
    double mDeviation[3] = {0, 0, 0};
    double mLuminance = 0; // mean over the opaque pixels
};

// Gathers sums and sums of squares in one pass and derives the deviation from them as the root of
// mean(x²) - mean(x)². For channel values 10 and 14 the mean is 12, the mean square 148, and the
// deviation sqrt(148 - 144) = 2.
Stats Measure(const juce::Image& image)
{
    Stats stats;
    double sum[3] = {0, 0, 0};
    double squares[3] = {0, 0, 0};
    double luminance = 0;
    double count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // Pixels that are even slightly transparent, such as those on a key's rounded corners,
            // would mix edge smoothing into the statistics of the surface.
            if (c.getAlpha() < 255)
            {
                continue;
            }
            const double rgb[3] = {double(c.getRed()), double(c.getGreen()), double(c.getBlue())};
            for (int i = 0; i < 3; ++i)
            {
                sum[i] += rgb[i];
                squares[i] += rgb[i] * rgb[i];
            }
            // The weights add up to 1, so luminance stays on the same 0 to 255 scale as the
            // channels.
            luminance += 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
            count += 1;
        }
    }
    // Without this the divisions below would be 0/0 and give NaN, which fails every ordered
    // comparison.
    if (count == 0)
    {
        return stats;
    }
    for (int i = 0; i < 3; ++i)
    {
        stats.mMean[i] = sum[i] / count;
        stats.mDeviation[i] = std::sqrt(squares[i] / count - stats.mMean[i] * stats.mMean[i]);
    }
    stats.mLuminance = luminance / count;
    return stats;
}

// A missing or undecodable file gives an invalid image, not an exception, so callers check
// isValid() or a size.
juce::Image ReadPng(const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom(file);
}

class GuiAssetGeneratorTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on loaded
    // constants and written pictures.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(mConstants.Load(kShippedConstants, error)) << error;
        ASSERT_TRUE(WriteAllPictures(mConstants, mDir.getFile(), error)) << error;
    }

    // Inside the fixture and its tests this name hides the Picture struct of the generator's
    // header.
    juce::File Picture(const char* folder, const char* name) const
    {
        return mDir.getFile().getChildFile(folder).getChildFile(name);
    }

    // Used as a folder although the type is made for files: it only picks an unused path, and the
    // generator creates the folders below it.
    juce::TemporaryFile mDir;
    Constants mConstants;
};

// Compares whole files rather than pixels, so the PNG encoding has to repeat exactly as well.
TEST_F(GuiAssetGeneratorTest, TwoRunsGiveIdenticalBytes)
{
    juce::TemporaryFile second;
    std::string error;
    ASSERT_TRUE(WriteAllPictures(mConstants, second.getFile(), error)) << error;
    int compared = 0;
    for (const SizeFolder& folder : kSizeFolders)
    {
        for (const juce::File& file :
             mDir.getFile().getChildFile(folder.mName).findChildFiles(juce::File::findFiles, false))
        {
            SCOPED_TRACE(file.getFullPathName().toStdString());
            // A leftover with this ending would mean that a picture was written but not renamed to
            // its final name.
            EXPECT_FALSE(file.getFileName().endsWith(".part"));
            const juce::File other =
                second.getFile().getChildFile(folder.mName).getChildFile(file.getFileName());
            ASSERT_TRUE(other.existsAsFile());
            EXPECT_TRUE(file.hasIdenticalContentTo(other));
            ++compared;
        }
    }
    // Seven pictures in each of two folders. The count also keeps the test from passing when the
    // folders are empty and the loop compares nothing.
    EXPECT_EQ(compared, 14);
}

TEST_F(GuiAssetGeneratorTest, ThePanelHasThePanelSizeAndStaysAroundThePanelColour)
{
    juce::Colour panel;
    std::string error;
    ASSERT_TRUE(mConstants.GetColour("PANEL", panel, error)) << error;

    const struct
    {
        const char* mFolder;
        int mWidth;
        // The 200% folder has the constants' own measures, and 100% halves them: 2400 x 1350
        // becomes 1200 x 675.
        int mHeight;
    } kCases[] = {{"100%", 1200, 675}, {"200%", 2400, 1350}};

    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.mFolder);
        const juce::Image image = ReadPng(Picture(c.mFolder, "panel.png"));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.mWidth);
        EXPECT_EQ(image.getHeight(), c.mHeight);
        const Stats stats = Measure(image);
        const int base[3] = {panel.getRed(), panel.getGreen(), panel.getBlue()};
        for (int i = 0; i < 3; ++i)
        {
            // The texture may vary the colour but not shift it: with PANEL at #191B1F the red base
            // is 25, so the mean red must lie between 23 and 27.
            EXPECT_NEAR(stats.mMean[i], base[i], 2.0) << "channel " << i;
            // A flat fill has a deviation of 0 and fails here, while the upper bound below keeps
            // the grain subtle.
            EXPECT_GE(stats.mDeviation[i], 1.0) << "channel " << i;
            EXPECT_LE(stats.mDeviation[i], 12.0) << "channel " << i;
        }
    }
}

TEST_F(GuiAssetGeneratorTest, EachDownKeyIsDarkerThanItsUpKey)
{
    for (const SizeFolder& folder : kSizeFolders)
    {
        for (const char* key : {"key_white", "key_black"})
        {
            SCOPED_TRACE(std::string(folder.mName) + " " + key);
            const juce::Image up =
                ReadPng(Picture(folder.mName, (std::string(key) + "_up.png").c_str()));
            const juce::Image down =
                ReadPng(Picture(folder.mName, (std::string(key) + "_down.png").c_str()));
            ASSERT_TRUE(up.isValid() && down.isValid());
            // Both states must cover the same area, or a key would change size when pressed.
            EXPECT_EQ(up.getBounds(), down.getBounds());
            // The margin of 3 levels asks for a real difference, not one that rounding or noise
            // could produce.
            EXPECT_LT(Measure(down).mLuminance, Measure(up).mLuminance - 3.0);
        }
    }
}

TEST_F(GuiAssetGeneratorTest, KeysAndCheeksTakeTheirSizesFromTheConstants)
{
    double whiteW = 0, whiteH = 0, blackW = 0, blackH = 0, cheekW = 0, panelH = 0;
    std::string error;
    // The chain stops at the first failing lookup, so error holds the reason for that one.
    ASSERT_TRUE(mConstants.GetSize("WHITE_W", whiteW, error) &&
                mConstants.GetSize("WHITE_H", whiteH, error) &&
                mConstants.GetSize("BLACK_W", blackW, error) &&
                mConstants.GetSize("BLACK_H", blackH, error) &&
                mConstants.GetSize("CHEEK_W", cheekW, error) &&
                mConstants.GetSize("PANEL_H", panelH, error))
        << error;
    const juce::Image white = ReadPng(Picture("200%", "key_white_up.png"));
    // The white key's picture is 2 units narrower than WHITE_W, while the black key below uses its
    // full width.
    EXPECT_EQ(white.getWidth(), juce::roundToInt(whiteW - 2));
    EXPECT_EQ(white.getHeight(), juce::roundToInt(whiteH));
    const juce::Image black = ReadPng(Picture("100%", "key_black_down.png"));
    // The 100% folder is checked here so that halving is covered too: a BLACK_W of 34 gives 17
    // pixels.
    EXPECT_EQ(black.getWidth(), juce::roundToInt(blackW / 2));
    EXPECT_EQ(black.getHeight(), juce::roundToInt(blackH / 2));
    for (const char* cheek : {"cheek_left.png", "cheek_right.png"})
    {
        const juce::Image image = ReadPng(Picture("200%", cheek));
        EXPECT_EQ(image.getWidth(), juce::roundToInt(cheekW));
        // Cheeks have no height of their own; they are as tall as the panel.
        EXPECT_EQ(image.getHeight(), juce::roundToInt(panelH));
    }
    // A key's rounded front corners are transparent, so clicks there fall through.
    EXPECT_LT(white.getPixelAt(0, white.getHeight() - 1).getAlpha(), 128);
    EXPECT_EQ(white.getPixelAt(white.getWidth() / 2, white.getHeight() / 2).getAlpha(), 255);
}

// A constants file without one of the entries the pictures need fails with that entry's name,
// and writes no picture.
TEST(GuiAssetConstantsTest, AMissingColourOrSizeFailsWithItsName)
{
    const std::string shipped = kShippedConstants.loadFileAsString().toStdString();

    const struct
    {
        const char* mEntry;
        const char* mMessage;
    } kCases[] = {
        {"<color name=\"PANEL\" value=\"#191B1F\"/>", "missing colour PANEL"},
        {"<color name=\"CHEEK_WOOD\" value=\"#6B4428\"/>", "missing colour CHEEK_WOOD"},
        {"<double name=\"PANEL_W\" value=\"2400\"/>", "missing size PANEL_W"},
        {"<double name=\"ROW_GAP\" value=\"12\"/>", "missing size ROW_GAP"},
        {"<double name=\"BLACK_W\" value=\"34\"/>", "missing size BLACK_W"},
    };

    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.mEntry);
        const size_t at = shipped.find(c.mEntry);
        // The entries are matched as exact text, so changing one of these values or its spacing in
        // the shipped file stops the test here until the table is updated.
        ASSERT_NE(at, std::string::npos);
        std::string broken = shipped;
        broken.erase(at, std::string(c.mEntry).size());
        juce::TemporaryFile file(".xml");
        ASSERT_TRUE(file.getFile().replaceWithText(broken));
        Constants constants;
        std::string error;
        // Loading still succeeds without the entry, because a missing name only shows when a
        // picture asks for it.
        ASSERT_TRUE(constants.Load(file.getFile(), error)) << error;
        juce::TemporaryFile out;
        EXPECT_FALSE(WriteAllPictures(constants, out.getFile(), error));
        EXPECT_EQ(error, c.mMessage);
        // BLACK_W is the telling case: the panel does not depend on the black key's width, yet it
        // must not be written either, so a folder's pictures all have to be made before the first
        // is saved.
        EXPECT_FALSE(out.getFile().getChildFile("100%").getChildFile("panel.png").exists());
    }
}

// The same Constants object goes through two failed loads and then a good one, so a failure must
// not spoil a later Load.
TEST(GuiAssetConstantsTest, BadFilesAndValuesAreRefusedWithAReason)
{
    Constants constants;
    std::string error;
    EXPECT_FALSE(constants.Load(juce::File("/nonexistent/veltrane_constants.xml"), error));
    EXPECT_NE(error.find("no constants file"), std::string::npos) << error;

    juce::TemporaryFile file(".xml");
    // The text breaks off inside a tag, so the file exists but is not well-formed XML.
    ASSERT_TRUE(file.getFile().replaceWithText("<root><constants><color name=\"A\""));
    EXPECT_FALSE(constants.Load(file.getFile(), error));
    EXPECT_NE(error.find("does not parse"), std::string::npos) << error;

    ASSERT_TRUE(file.getFile().replaceWithText(
        "<root><constants><color name=\"A\" value=\"blue\"/>"
        "<double name=\"L\" value=\"L+1\"/><double name=\"Z\" value=\"4/(2-2)\"/>"
        "<double name=\"E\" value=\"3*(\"/><double name=\"N\" value=\"2-5\"/>"
        "<double name=\"OK\" value=\"(10+2)*3/4\"/></constants></root>"));
    // Load accepts all these values; each bad one is reported only when it is looked up, and does
    // not stop the others from being read.
    ASSERT_TRUE(constants.Load(file.getFile(), error)) << error;
    juce::Colour colour;
    EXPECT_FALSE(constants.GetColour("A", colour, error));
    EXPECT_EQ(error, "bad colour A 'blue'");
    double value = 0;
    // L is defined as L+1, so evaluation has to notice the cycle instead of recursing without end.
    EXPECT_FALSE(constants.GetSize("L", value, error));
    EXPECT_NE(error.find("refers to itself"), std::string::npos) << error;
    EXPECT_FALSE(constants.GetSize("Z", value, error));
    EXPECT_NE(error.find("division by zero"), std::string::npos) << error;
    EXPECT_FALSE(constants.GetSize("E", value, error));
    EXPECT_NE(error.find("bad expression"), std::string::npos) << error;
    // 2-5 is a valid expression, but its result of -3 cannot be a measure.
    EXPECT_FALSE(constants.GetSize("N", value, error));
    EXPECT_NE(error.find("not positive"), std::string::npos) << error;
    ASSERT_TRUE(constants.GetSize("OK", value, error)) << error;
    // (10+2)*3/4 is 36/4 = 9; ignoring the parentheses would give 10 + 1.5 = 11.5.
    EXPECT_DOUBLE_EQ(value, 9.0);
}
} // namespace
} // namespace Veltrane::GuiAssets
