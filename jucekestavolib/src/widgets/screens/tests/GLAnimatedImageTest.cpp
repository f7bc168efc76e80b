// The animated image built from GUI XML, its frames set as the component's background image
// (directly, as an animation does, and through the image slots), rendered in a real OpenGL
// context under the test script's Xvfb: one texture per distinct image, the cache emptied by a
// resize, an invalidating change and the context's end, and the frame read back pixel by pixel.
#include "widgets/screens/GLAnimatedImage.h"

#include "GLTestWindow.h"
#include "Resources.h"
#include "ScreenBuildFixture.h"
#include "TempFolder.h"
#include "graphics/KestavoImageManager.h"

#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::GLAnimatedImage;

/** An opaque 40 x 20 frame: the top half `top`, the bottom half `bottom`. */
juce::Image MakeFrame(juce::Colour top, juce::Colour bottom)
{
    // Copies of the returned juce::Image share one pixel data object, while two calls create two.
    // A test can therefore pass the same frame again and again, or pass two distinct ones.
    juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    image.clear({0, 0, 40, 10}, top);
    image.clear({0, 10, 40, 10}, bottom);
    return image;
}

// With full alpha and each channel at 0 or 255, blending leaves these values exact, so pixels read
// back can be compared for equality.
const juce::Colour kAnimatedRed(0xFFFF0000u);
const juce::Colour kAnimatedBlue(0xFF0000FFu);
const juce::Colour kAnimatedGreen(0xFF00FF00u);
const juce::Colour kAnimatedWhite(0xFFFFFFFFu);

// The usual order is BuildImage(), Open(), then Rendered() once for each frame wanted. The last
// two work on the tree below mRoot, so the widget has to be built into it first.
class GLAnimatedImageTest : public ScreenBuildFixture
{
protected:
    // Closes the window while mRoot, which it was created over, and the built widgets still exist.
    void TearDown() override { mWindow.reset(); }

    GLAnimatedImage& BuildImage()
    {
        // The widget covers columns 100 to 139 and rows 50 to 69; the pixel positions probed in
        // the tests come from these bounds.
        Build(R"(<glanimatedimage title="A" x="100" y="50" w="40" h="20"/>)");
        auto* image = dynamic_cast<GLAnimatedImage*>(mBuilder->Find("A"));
        if (image == nullptr)
        {
            // ASSERT macros need a function returning void, so a missing widget is reported by an
            // exception, which GoogleTest turns into a failure of the running test.
            throw std::runtime_error("no animated image");
        }
        return *image;
    }

    // Records the window's problem as a failure and returns false, so callers wrap the call in
    // ASSERT_TRUE to stop before rendering without a context.
    bool Open()
    {
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    juce::Image Rendered()
    {
        juce::Image pixels;
        // The pixels are read inside the callback, as part of the frame. It writes to a local
        // variable by reference, so the result relies on RenderFrame running it before returning.
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        return pixels;
    }

    // Null until Open() succeeds in creating it. Rendered() dereferences it unchecked.
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(GLAnimatedImageTest, AlternatingFramesUploadEachFrameOnce)
{
    GLAnimatedImage& animated = BuildImage();
    ASSERT_TRUE(animated.NeedsGLRepaint());
    ASSERT_TRUE(Open());
    const juce::Image first = MakeFrame(kAnimatedRed, kAnimatedBlue);
    const juce::Image second = MakeFrame(kAnimatedGreen, kAnimatedWhite);
    animated.SetBackgroundImage(first, false);
    juce::Image pixels = Rendered();
    EXPECT_EQ(animated.GetTextureCount(), 1u);
    // Upright over the component's bounds, at full opacity.
    EXPECT_EQ(pixels.getPixelAt(110, 52), kAnimatedRed);
    // Rows 50 to 59 show the frame's top half and rows 60 to 69 the bottom half, so a picture
    // drawn upside down would swap red and blue here.
    EXPECT_EQ(pixels.getPixelAt(138, 58), kAnimatedRed);
    EXPECT_EQ(pixels.getPixelAt(110, 62), kAnimatedBlue);
    EXPECT_EQ(pixels.getPixelAt(101, 69), kAnimatedBlue);
    // One pixel beyond the left, right, top and bottom edges: the texture must not spill over the
    // bounds.
    for (const auto& [x, y] :
         {std::pair{99, 55}, std::pair{140, 55}, std::pair{120, 49}, std::pair{120, 70}})
    {
        EXPECT_EQ(pixels.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
    }

    animated.SetBackgroundImage(second, false);
    pixels = Rendered();
    EXPECT_EQ(pixels.getPixelAt(110, 52), kAnimatedGreen);
    EXPECT_EQ(pixels.getPixelAt(110, 62), kAnimatedWhite);
    EXPECT_EQ(animated.GetTextureCount(), 2u);
    // The upload count adds up over the widget's life, while the texture count is what the cache
    // holds now. Both are 2 as long as nothing was uploaded twice.
    EXPECT_EQ(animated.GetUploadCount(), 2u);
    // Six more frames with the same two images. Each must find its texture in the cache, yet still
    // show the right colours.
    for (int round = 0; round < 3; ++round)
    {
        animated.SetBackgroundImage(first, false);
        EXPECT_EQ(Rendered().getPixelAt(110, 52), kAnimatedRed);
        animated.SetBackgroundImage(second, false);
        EXPECT_EQ(Rendered().getPixelAt(110, 52), kAnimatedGreen);
    }
    EXPECT_EQ(animated.GetTextureCount(), 2u) << "no new texture after the first round";
    EXPECT_EQ(animated.GetUploadCount(), 2u);
}

TEST_F(GLAnimatedImageTest, AResizeAnInvalidatingChangeAndTheContextsEndEmptyTheCache)
{
    GLAnimatedImage& animated = BuildImage();
    ASSERT_TRUE(Open());
    const juce::Image first = MakeFrame(kAnimatedRed, kAnimatedBlue);
    const juce::Image second = MakeFrame(kAnimatedGreen, kAnimatedWhite);
    animated.SetBackgroundImage(first, false);
    Rendered();
    animated.SetBackgroundImage(second, false);
    Rendered();
    ASSERT_EQ(animated.GetTextureCount(), 2u);
    // OpenGL never hands out 0 as a generated texture name, so a non-zero id means the current
    // image has a real texture.
    const uint32_t before = animated.GetCurrentTextureId();
    ASSERT_NE(before, 0u);

    // Resizing marks the cache stale but deletes nothing yet; the textures go when the next frame
    // is rendered.
    animated.setSize(80, 20);
    EXPECT_TRUE(animated.IsCacheStale());
    EXPECT_EQ(animated.GetTextureCount(), 2u) << "emptied by the next frame, not now";
    const juce::Image wide = Rendered();
    EXPECT_EQ(animated.GetTextureCount(), 1u);
    // Uploads so far: the first image, the second, and the second once more after the resize. The
    // first is not uploaded again because it is no longer shown.
    EXPECT_EQ(animated.GetUploadCount(), 3u) << "the current image again";
    EXPECT_FALSE(animated.IsCacheStale());
    // Column 175 lies outside the old right edge at 140 but inside the new one at 180.
    EXPECT_EQ(wide.getPixelAt(175, 52), kAnimatedGreen) << "over the new bounds";

    // The flag true makes the cache stale even though the image is unchanged; with false the
    // existing texture would be reused.
    animated.SetBackgroundImage(second, true);
    EXPECT_TRUE(animated.IsCacheStale()) << "the same image, invalidated";
    Rendered();
    EXPECT_EQ(animated.GetTextureCount(), 1u);
    EXPECT_EQ(animated.GetUploadCount(), 4u);

    // The widget outlives the window here, so its count can still be read after the context has
    // gone.
    mWindow.reset();
    EXPECT_EQ(animated.GetTextureCount(), 0u) << "cleared as the context closed";
}

TEST_F(GLAnimatedImageTest, WithoutAnImageOrAContextNothingIsDrawn)
{
    GLAnimatedImage& animated = BuildImage();
    animated.SetBackgroundImage(MakeFrame(kAnimatedRed, kAnimatedBlue), false);
    animated.RenderOpenGL(); // the message thread has no current context
    EXPECT_EQ(animated.GetTextureCount(), 0u);
    EXPECT_EQ(animated.GetUploadCount(), 0u);

    // The valid image is replaced by a null one before the window opens, so the frame below has a
    // context but nothing to draw.
    animated.SetBackgroundImage(juce::Image(), false);
    ASSERT_TRUE(Open());
    const juce::Image pixels = Rendered();
    // Counts pixels with any alpha at all over the whole window, so even a faint trace fails.
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            lit += pixels.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(animated.GetTextureCount(), 0u);
    // Nothing in software either.
    const juce::Image painted = animated.createComponentSnapshot(animated.getLocalBounds());
    EXPECT_EQ(painted.getPixelAt(10, 5).getAlpha(), 0);
}

TEST_F(GLAnimatedImageTest, TheCacheKeepsEveryCachedImageAlive)
{
    GLAnimatedImage& animated = BuildImage();
    ASSERT_TRUE(Open());
    juce::Image first = MakeFrame(kAnimatedRed, kAnimatedBlue);
    // The raw pointer adds no reference, so holding it does not disturb the count checked below.
    juce::ImagePixelData* pixels = first.getPixelData();
    animated.SetBackgroundImage(first, false);
    Rendered();
    // The second frame takes the first one's place as the widget's background, which leaves the
    // cache as the first frame's other holder.
    animated.SetBackgroundImage(MakeFrame(kAnimatedGreen, kAnimatedWhite), false);
    Rendered();
    // Our handle and the cache's: a freed image's address can never come back with its texture.
    EXPECT_EQ(pixels->getReferenceCount(), 2);
    EXPECT_EQ(animated.GetTextureCount(), 2u);
}

TEST_F(GLAnimatedImageTest, TheImageSlotsAndTheGuiXmlImageReachTheWidget)
{
    TestSupport::TempFolder folder;
    for (const auto& [name, colour] : {std::pair{"images/anim_a.png", kAnimatedRed},
                                       std::pair{"images/anim_b.png", kAnimatedBlue}})
    {
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        // PNG is lossless, so the colours survive the trip through the file and can be compared
        // exactly.
        juce::PNGImageFormat().writeImageToStream(image, out);
        folder.Write(name,
                     std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }
    // The resources folder belongs to a process-wide singleton; it is kept here and put back at
    // the end for the tests that follow.
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string() + "/");
    // Dropping the image manager after the path was added makes the build below fetch its images
    // through a new instance.
    JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    {
        Build(R"(<glanimatedimage title="A" x="100" y="50" w="40" h="20"
                  bg-image="images/anim_a.png"/>)");
        auto* animated = dynamic_cast<GLAnimatedImage*>(mBuilder->Find("A"));
        ASSERT_NE(animated, nullptr);
        ASSERT_TRUE(animated->GetImage().isValid()) << "the GUI XML's image";
        EXPECT_EQ(animated->GetImage().getPixelAt(5, 5), kAnimatedRed);

        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(animated->GetSlot("SetBackgroundImage", entry));
        // The cast needs precisely this function type; any other signature throws
        // boost::bad_any_cast.
        const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
        slot("images/anim_b.png");
        ASSERT_TRUE(animated->GetImage().isValid());
        EXPECT_EQ(animated->GetImage().getPixelAt(5, 5), kAnimatedBlue) << "the slot's frame";
        ASSERT_TRUE(Open());
        EXPECT_EQ(Rendered().getPixelAt(110, 60), kAnimatedBlue);
        slot("images/anim_a.png");
        EXPECT_EQ(Rendered().getPixelAt(110, 60), kAnimatedRed);
        EXPECT_EQ(animated->GetTextureCount(), 2u);
        slot("");
        EXPECT_FALSE(animated->GetImage().isValid()) << "the image removed";
        // The context is closed before the builder and the widgets are destroyed below.
        mWindow.reset();
    }
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    Resources::GetInstance().SetResourcesFolder(previous);
}
} // namespace
} // namespace Kestavo::ScreensTest
