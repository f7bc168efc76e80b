/*
 * Runs the image manager against small image files that the tests build byte by byte in a
 * temporary resource folder. The helpers produce PNG, JPEG and strip contents, and the fixture
 * registers the folder and drops the shared manager instance before and after each test, so no
 * cache carries over. The tests cover frame lookup, damaged strips, sizes read from headers,
 * folder aliases, remembered SVG drawables and forgetting cached files. A last test checks the
 * transparency helper without the fixture.
 */
#include "graphics/KestavoImageManager.h"

#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
// Writes the lowest byte first whatever the machine's own byte order: 300 gives 2C 01 00 00.
std::string Little32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
    {
        bytes[size_t(i)] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Takes int so that values such as 0xFF can be listed without a narrowing error, and keeps zero
// bytes, which a C string literal would end at.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
    {
        bytes.push_back(char(value));
    }
    return bytes;
}

std::string PngBytes(juce::Colour colour, int width = 2, int height = 2)
{
    // The software image type keeps the pixels in plain memory instead of a platform image. They
    // start uninitialised, which is fine because clear fills the whole image next.
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    // The length is passed explicitly because PNG data contains zero bytes.
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

std::string JpegBytes(int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

// An image strip: "QSTR", version 1, the frame count (or `count`), the size, the offsets, the
// frames one after the other.
std::string StripBytes(const std::vector<std::string>& frames, uint32_t width = 2,
                       uint32_t height = 2, std::optional<uint32_t> count = std::nullopt)
{
    // A given count replaces only the number in the header; offsets are still written for the real
    // frames alone, which lets a test build a header that claims too much.
    std::string header = "QSTR" + Little32(1) + Little32(count.value_or(uint32_t(frames.size()))) +
                         Little32(width) + Little32(height);
    // Offsets count from the start of the file: 20 fixed bytes plus 4 for each frame, so with
    // three frames the first image starts at 32.
    uint32_t offset = uint32_t(20 + 4 * frames.size());
    std::string body;
    for (const std::string& frame : frames)
    {
        header += Little32(offset);
        offset += uint32_t(frame.size());
        body += frame;
    }
    return header + body;
}

const juce::Colour kFrameColours[] = {juce::Colours::red, juce::Colours::green,
                                      juce::Colours::blue};

// Gives each test a fresh manager and its own resource folder.
class KestavoImageManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the folder lives until the process ends and the environment variable keeps
        // naming an existing path for the whole suite.
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 1);
    }

    void SetUp() override
    {
        // The closing slash matters: tests build expected full paths by appending a file name
        // directly.
        mRoot = mFolder.Path().generic_string() + "/res/";
        // Writing a file makes sure the folder exists before its path is registered.
        mFolder.Write("res/.keep", "");
        Resources::GetInstance().AddNewResourcesPath(mRoot);
        KestavoImageManager::ReleaseInstance();
    }

    // Runs before the members are destroyed, so the manager lets go of its images while JUCE and
    // the files still exist.
    void TearDown() override { KestavoImageManager::ReleaseInstance(); }

    KestavoImageManager& Manager() { return KestavoImageManager::GetInstance(); }

    std::string Write(const std::string& relative, const std::string& bytes)
    {
        return mFolder.Write("res/" + relative, bytes);
    }

    // Declared first and therefore destroyed last, after the temporary folder.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
    std::string mRoot;
};
} // namespace

TEST_F(KestavoImageManagerTest, FramesComeFromStripFilesOrNumberedFiles)
{
    Write("knob.qstr", StripBytes({PngBytes(kFrameColours[0]), PngBytes(kFrameColours[1]),
                                   PngBytes(kFrameColours[2])}));
    for (int i = 0; i < 3; ++i)
    {
        // File numbers start at 1 while the colour array starts at 0, so knob3.png holds
        // kFrameColours[2].
        Write("single/knob" + std::to_string(i + 1) + ".png", PngBytes(kFrameColours[i]));
    }
    // A strip with no base name serves its whole folder: folder/knob.png[2] finds no such file and
    // takes the second frame from here, which is red.
    Write("folder/.qstr", StripBytes({PngBytes(kFrameColours[2]), PngBytes(kFrameColours[0])}));

    KestavoImageManager& manager = Manager();
    EXPECT_EQ(manager.LoadImageFromFile("knob.qstr[3]").getPixelAt(0, 0), kFrameColours[2]);
    EXPECT_EQ(manager.LoadImageFromFile("single/knob.png[3]").getPixelAt(0, 0), kFrameColours[2]);
    EXPECT_EQ(manager.LoadImageFromFile("folder/knob.png[2]").getPixelAt(0, 0), kFrameColours[0]);
    EXPECT_EQ(manager.GetImageFromStrip("knob.qstr", 1).getPixelAt(0, 0), kFrameColours[0]);
    EXPECT_GT(manager.GetTotalLoadMicroseconds(), 0);

    std::string out;
    EXPECT_TRUE(manager.LoadImage("knob.qstr", out, true, true));
    EXPECT_EQ(out, mRoot + "knob.qstr");
    // For numbered files the reported path is the name without a number, although no file of
    // exactly that name exists.
    EXPECT_TRUE(manager.LoadImage("single/knob.png", out, true, true));
    EXPECT_EQ(out, mRoot + "single/knob.png");
    EXPECT_FALSE(manager.LoadImage("single/none.png", out, false, false));
    EXPECT_EQ(out, mRoot + "single/knob.png") << "untouched on failure";

    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(manager.GetStripFrameSize("knob.qstr", 1, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_TRUE(manager.GetStripFrameSize("single/knob.png", 2, width, height));

    manager.Clear();
    EXPECT_EQ(manager.GetTotalLoadMicroseconds(), 0);
}

TEST_F(KestavoImageManagerTest, BadStripsLogAndGiveNullImages)
{
    struct Row
    {
        const char* mName;
        std::string mBytes;
        const char* mLogged; // null: nothing about the strip is logged
    };

    const std::string frame = PngBytes(juce::Colours::red);
    std::vector<std::string> ten(10, frame);
    std::string pastTheEnd = StripBytes({frame});
    // Bytes 20 to 23 hold the first frame's offset. This value lies so close to the 32-bit limit
    // that adding even a small length in 32 bits would wrap round to a position inside the file.
    pastTheEnd.replace(20, 4, Little32(0xFFFFFFF0u));
    std::string notAnImage = StripBytes({frame});
    // Offset 4 is inside the file but points at the version field, where no image can be decoded.
    notAnImage.replace(20, 4, Little32(4));
    // The number in brackets counts from 1, so [11] is logged as index 10 and [0] wraps to
    // 4294967295. In the huge row the claimed count admits index 69999, but its offset entry would
    // sit at byte 20 + 4 * 69999 = 280016, far past the end of the file. A file without the strip
    // mark is not reported as a damaged strip.
    const Row rows[] = {
        {"ten.qstr[11]", StripBytes(ten), "Trying to read bad strip index 10 in file '"},
        {"zero.qstr[0]", StripBytes(ten), "Trying to read bad strip index 4294967295"},
        {"short.qstr[1]", "QST", "': truncated header"},
        {"cut.qstr[1]", "QSTR" + Little32(1), "': truncated header"},
        {"huge.qstr[70000]", StripBytes({frame}, 2, 2, 0xFFFFFFFFu), "': truncated header"},
        {"past.qstr[1]", pastTheEnd, "past the end"},
        {"noimage.qstr[1]", notAnImage, "no image at offset 4"},
        {"other.qstr[1]", "PNG?PNG?PNG?PNG?PNG?PNG?", nullptr},
        {"word.qstr[x]", StripBytes({frame}),
         "Cannot load specific image from strip file defined as word.qstr[x]"},
        {"big.qstr[99999999999]", StripBytes({frame}), "Cannot load specific image"},
        {"bracket.qstr]", StripBytes({frame}), "defined as \"bracket.qstr]\" : missing [ "},
    };
    for (const Row& row : rows)
    {
        const std::string name = row.mName;
        // The file on disk carries the name up to the first bracket: "ten.qstr[11]" is stored as
        // "ten.qstr".
        Write(name.substr(0, name.find_first_of("[]")), row.mBytes);
        // A new capture for each row keeps messages of earlier rows from satisfying the check.
        TestSupport::LogCapture capture;
        EXPECT_TRUE(Manager().LoadImageFromFile(name).isNull()) << name;
        if (row.mLogged != nullptr)
        {
            EXPECT_TRUE(capture.Contains(row.mLogged)) << name << "\n" << capture.Dump();
        }
        else
        {
            EXPECT_FALSE(capture.Contains("strip file '")) << name << "\n" << capture.Dump();
        }
    }

    // The bad-index message names index and count.
    TestSupport::LogCapture capture;
    // The file is still there from the loop, and asking again must log the failure again.
    Manager().LoadImageFromFile("ten.qstr[11]");
    EXPECT_TRUE(capture.Contains("' containing 10 images.")) << capture.Dump();
    EXPECT_TRUE(capture.Contains("image was not found : "));
}

TEST_F(KestavoImageManagerTest, SizesComeFromTheFileHeaders)
{
    struct Row
    {
        const char* mFile;
        std::string mBytes;
        bool mOk;
        int32_t mWidth;
        int32_t mHeight;
    };

    // GIF stores its size low byte first: 2C 01 is 300 and C8 00 is 200.
    std::string gif = "GIF89a" + Bytes({0x2C, 0x01, 0xC8, 0x00}) + std::string(14, '\0');
    // Start marker, an APP0 segment of 16 bytes, then a progressive frame header.
    std::string progressive = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}) + std::string(14, 'j') +
                              Bytes({0xFF, 0xC2, 0x00, 0x11, 0x08, 0x01, 0x02, 0x03, 0x04}) +
                              std::string(14, '\0');
    // A C5 segment is no frame header: the walk goes past it to the C0 one.
    std::string pastC5 = Bytes({0xFF, 0xD8, 0xFF, 0xC5, 0x00, 0x09, 0x08, 0x00, 0x09, 0x00, 0x09,
                                0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x30, 0x00, 0x40}) +
                         std::string(20, '\0');
    // The segment claims 65535 bytes but only 40 follow, so stepping over it leaves the file and
    // the read must fail.
    std::string runaway = Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}) + std::string(40, '\0');
    // JPEG headers give the height before the width, high byte first, so 01 02 03 04 means 0x0304
    // wide and 0x0102 high. Taking the C5 segment for a frame header would yield 9 by 9. A PNG's
    // size ends at byte 24, which makes 23 bytes one too few. A strip's size comes from its own
    // header, so the frame "x" need not be an image, but a strip without frames is refused.
    const Row rows[] = {
        {"a.png", PngBytes(juce::Colours::red, 7, 5), true, 7, 5},
        {"a.jpg", JpegBytes(9, 4), true, 9, 4},
        {"p.jpg", progressive, true, 0x0304, 0x0102},
        {"c5.jpg", pastC5, true, 0x40, 0x30},
        {"run.jpg", runaway, false, 0, 0},
        {"a.gif", gif, true, 300, 200},
        {"s.qstr", StripBytes({"x"}, 64, 32), true, 64, 32},
        {"empty.qstr", StripBytes({}, 64, 32), false, 0, 0},
        {"short.png", PngBytes(juce::Colours::red).substr(0, 23), false, 0, 0},
        {"a.svg", PngBytes(juce::Colours::red), false, 0, 0},
        {"a.bin", std::string(64, 'x'), false, 0, 0},
    };
    for (const Row& row : rows)
    {
        const auto size = KestavoImageManager::ReadImageFileSize(Write(row.mFile, row.mBytes));
        EXPECT_EQ(size.mOk, row.mOk) << row.mFile;
        EXPECT_EQ(size.mWidth, row.mWidth) << row.mFile;
        EXPECT_EQ(size.mHeight, row.mHeight) << row.mFile;
    }
    EXPECT_FALSE(KestavoImageManager::ReadImageFileSize("a.png").mOk) << "never the working folder";

    int32_t width = 0;
    int32_t height = 0;
    // This is the 7 by 5 file written by the first row above.
    const std::string png = mRoot + "a.png";
    EXPECT_TRUE(Manager().GetImageSize(png, width, height, true));
    EXPECT_EQ(width, 7);
    EXPECT_TRUE(Manager().GetCachedImage(png).isNull()) << "a size-only entry";
}

TEST_F(KestavoImageManagerTest, ANewSizeFolderReloadsOnlyItsImages)
{
    Write("s1/dot.png", PngBytes(juce::Colours::red));
    Write("s2/dot.png", PngBytes(juce::Colours::blue));
    Write("fixed.png", PngBytes(juce::Colours::green));
    KestavoImageManager& manager = Manager();
    manager.SetSizeFolder("s1");
    manager.ReloadImage("__SIZE__/dot.png");
    manager.ReloadImage("fixed.png");
    EXPECT_EQ(manager.GetCachedImage("__SIZE__/dot.png").getPixelAt(0, 0), juce::Colours::red);
    // Comparing pixel addresses tells a kept image from one loaded again, which equal colours
    // could not.
    const void* sizedPixels = manager.GetCachedImage("__SIZE__/dot.png").getPixelData();
    const void* fixedPixels = manager.GetCachedImage("fixed.png").getPixelData();

    // Setting the folder already in use must not reload anything.
    manager.SetSizeFolder("s1");
    EXPECT_EQ(manager.GetCachedImage("__SIZE__/dot.png").getPixelData(), sizedPixels);

    // SetSizeFolder reloads by itself; the entry keeps its __SIZE__ name and now shows the file
    // from s2.
    manager.SetSizeFolder("s2");
    EXPECT_EQ(manager.GetCachedImage("__SIZE__/dot.png").getPixelAt(0, 0), juce::Colours::blue);
    EXPECT_EQ(manager.GetCachedImage("fixed.png").getPixelData(), fixedPixels);
    EXPECT_EQ(manager.ResolveAlias("__SIZE__"), "s2");
    EXPECT_EQ(manager.ResolveAlias("x/__SIZE__/y.png"), "x/s2/y.png");
}

TEST_F(KestavoImageManagerTest, TheSharedFolderLiesBesideTheResources)
{
    // Written next to res rather than inside it, which is where InitSharedFolder has to find it.
    mFolder.Write("Shared/pic.png", PngBytes(juce::Colours::red));
    KestavoImageManager& manager = Manager();
    manager.InitSharedFolder();
    EXPECT_TRUE(PathExists(manager.GetSharedFolder()));
    EXPECT_EQ(manager.LoadImageFromFile("__SHARED__/pic.png").getPixelAt(0, 0), juce::Colours::red);
}

TEST_F(KestavoImageManagerTest, SvgDrawablesAreRememberedEvenWhenMissing)
{
    Write("icon.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                      R"(<rect width="10" height="10" fill="red"/></svg>)");
    // Well-formed XML that is not an SVG, so no drawable comes of it.
    Write("plain.svg", "<html/>");
    KestavoImageManager& manager = Manager();
    EXPECT_NE(manager.GetDrawable("icon.svg"), nullptr);
    EXPECT_EQ(manager.GetDrawable("plain.svg"), nullptr);
    // Capturing starts only after the first failed call, so the check concerns the second call
    // alone.
    TestSupport::LogCapture capture;
    EXPECT_EQ(manager.GetDrawable("plain.svg"), nullptr);
    EXPECT_FALSE(capture.Contains("[CONF]")) << "the second call reads nothing";
}

TEST_F(KestavoImageManagerTest, ForgettingAFileDropsEveryEntryOfThatName)
{
    Write("a/knob.png", PngBytes(juce::Colours::red));
    Write("b/knob.png", PngBytes(juce::Colours::green));
    Write("b/knob.png.bak", PngBytes(juce::Colours::blue));
    KestavoImageManager& manager = Manager();
    for (const char* name : {"a/knob.png", "b/knob.png", "b/knob.png.bak"})
    {
        manager.ReloadImage(name);
        EXPECT_FALSE(manager.GetCachedImage(name).isNull()) << name;
    }
    // Only the last part of the path counts: both knob.png entries go although neither lies in
    // this folder. The .bak entry stays because the whole file name must match, not just its
    // beginning.
    manager.ForgetImage("/elsewhere/knob.png");
    EXPECT_TRUE(manager.GetCachedImage("a/knob.png").isNull());
    EXPECT_TRUE(manager.GetCachedImage("b/knob.png").isNull());
    EXPECT_FALSE(manager.GetCachedImage("b/knob.png.bak").isNull());
}

TEST(ImageTransparencyTest, OnlyAlphaCounts)
{
    EXPECT_TRUE(IsFullyTransparent(juce::Image()));
    juce::Image image(juce::Image::ARGB, 3, 2, true, juce::SoftwareImageType());
    EXPECT_TRUE(IsFullyTransparent(image));
    // The last pixel gets the smallest alpha above zero and no colour, so the check has to reach
    // the end of the image and look at alpha alone.
    image.setPixelAt(2, 1, juce::Colours::black.withAlpha(uint8_t(1)));
    EXPECT_FALSE(IsFullyTransparent(image));
}
