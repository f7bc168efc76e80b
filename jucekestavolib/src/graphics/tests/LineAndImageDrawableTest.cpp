/*
 * Sets up a line and an image drawable from one-element XML strings, draws them into off-screen
 * images and checks getters and single pixels against worked-out positions. The fixture adds a
 * temporary folder to the resource paths, so an image written there is found by its bare name.
 * Bounds are set before the XML is read, because line points are turned into fractions of the size
 * at that moment.
 */
#include "GraphicsTestSupport.h"
#include "Utils/BasicShared.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "graphics/KestavoImageManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
class LineAndImageDrawableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsTest::UseBuiltResources();
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        KestavoImageManager::ReleaseInstance();
    }

    void TearDown() override
    {
        // Runs before the members are destroyed, so the image manager is released while the
        // temporary folder still exists.
        KestavoImageManager::ReleaseInstance();
        GraphicsTest::UseBuiltResources();
    }

    void Read(IDrawable& drawable, const std::string& element)
    {
        const auto document = ParseXmlString(element);
        drawable.InitFromXML(document->mFirstNode, nullptr, mContext, "", true);
    }

    // A 50 x 50 PNG, red on its left half and blue on its right half.
    void WriteHalvesImage(const std::string& name)
    {
        juce::Image image(juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
        image.clear({0, 0, 25, 50}, juce::Colours::red);
        image.clear({25, 0, 25, 50}, juce::Colours::blue);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        // The length is passed along because PNG data contains zero bytes, at which a bare char
        // pointer would end.
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    // Declared first, so JUCE is up before the other members are built and goes down after them.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::BasicShared mContext;
    TestSupport::TempFolder mFolder;
};

juce::Image Paint(IDrawable& drawable, int width, int height)
{
    juce::Image image = GraphicsTest::BlankImage(width, height);
    juce::Graphics g(image);
    drawable.Draw(g);
    return image;
}
} // namespace

TEST_F(LineAndImageDrawableTest, LinePointsFollowTheComponentSize)
{
    DrawableLine line;
    line.SetBounds({0.0f, 0.0f, 200.0f, 20.0f});
    Read(line, R"(<line x1="0" y1="10" x2="100" y2="10" line-thickness="2" line-color="white"/>)");
    // 100 of 200 and 10 of 20 both give 0.5.
    EXPECT_EQ(line.GetLinePoints(), (DrawableLine::Points{0.0f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(line.GetThickness(), 2.0f) << "stroke attributes come with the line- prefix";

    // The fractions stay and the pixels follow: 0.5 x 400 ends the line at x = 200, 0.5 x 40
    // centres it on y = 20, and thickness 2 covers rows 19 and 20.
    line.SetBounds({0.0f, 0.0f, 400.0f, 40.0f});
    EXPECT_EQ(line.GetFirstPointX(), 0.0f);
    const juce::Image image = Paint(line, 400, 40);
    EXPECT_EQ(image.getPixelAt(100, 19), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(100, 20), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(199, 20), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(201, 20).getAlpha(), 0) << "ends at x = 200";
    EXPECT_EQ(image.getPixelAt(100, 22).getAlpha(), 0);

    Read(line, R"(<line line-thickness="2"/>)");
    EXPECT_EQ(line.GetLinePoints(), (DrawableLine::Points{0.0f, 0.5f, 0.5f, 0.5f}))
        << "an element without points keeps them";
    // One coordinate is enough to replace all four: the missing ones become 0 and are not kept.
    Read(line, R"(<line y2="5"/>)");
    EXPECT_EQ(line.GetLinePoints(), (DrawableLine::Points{0.0f, 0.0f, 0.0f, 5.0f / 40.0f}));

    DrawableLine early;
    // Only the width is 0, yet the y values are lost too: 5 of 20 would otherwise give 0.25.
    early.SetBounds({0.0f, 0.0f, 0.0f, 20.0f});
    Read(early, R"(<line x1="5" y1="5" x2="10" y2="10" line-thickness="1"/>)");
    EXPECT_EQ(early.GetLinePoints(), (DrawableLine::Points{0.0f, 0.0f, 0.0f, 0.0f}))
        << "points read without a size are lost";
    EXPECT_EQ(line.GetAttributeList().GetName(), "stroke-drawable");
}

TEST_F(LineAndImageDrawableTest, AnImageIsStretchedOverTheAreaAndClippedToItsCorners)
{
    WriteHalvesImage("halves.png");
    DrawableImage drawable("picture");
    // The 50 x 50 image is stretched to twice its width, so the colours meet at x = 50; the
    // samples at 45 and 55 stay clear of pixels mixed by the scaling.
    drawable.SetBounds({0.0f, 0.0f, 100.0f, 20.0f});
    Read(drawable, R"(<drawable-image bg-image="halves.png"/>)");
    EXPECT_EQ(drawable.GetImagePath(), mFolder.File("halves.png"));

    const juce::Image stretched = Paint(drawable, 100, 20);
    EXPECT_EQ(stretched.getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(stretched.getPixelAt(45, 19), juce::Colours::red);
    EXPECT_EQ(stretched.getPixelAt(55, 10), juce::Colours::blue);
    EXPECT_EQ(stretched.getPixelAt(95, 15), juce::Colours::blue);
    EXPECT_GT(stretched.getPixelAt(99, 19).getAlpha(), 250) << "up to the far corner";

    Read(drawable, R"(<drawable-image rounded-corners-size="6"/>)");
    EXPECT_EQ(drawable.GetRoundedCorners(), 15);
    const juce::Image rounded = Paint(drawable, 100, 20);
    EXPECT_EQ(rounded.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(rounded.getPixelAt(99, 19).getAlpha(), 0);
    // With radius 6 the curve along the top ends at x = 6, where the straight edge is opaque
    // again.
    EXPECT_EQ(rounded.getPixelAt(6, 0), juce::Colours::red);
    EXPECT_EQ(rounded.getPixelAt(0, 10), juce::Colours::red);

    Read(drawable, R"(<drawable-image bg-image="missing.png"/>)");
    EXPECT_EQ(drawable.GetImagePath(), mFolder.File("halves.png")) << "an unknown name keeps it";
    Read(drawable, R"(<drawable-image bg-image="" bg-color="green"/>)");
    EXPECT_TRUE(drawable.GetImagePath().empty());
    EXPECT_EQ(Paint(drawable, 100, 20).getPixelAt(50, 10), juce::Colours::green);
}
