// The texture deleter under the test display's OpenGL: a texture is released only while the
// context it was made in is current, and its holder is freed in every case.
#include "widgets/filterScreen/DeleteGLTexture.h"

#include "GLTestWindow.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace juce::gl;

namespace
{
class DeleteGLTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mContent.setBounds(0, 0, 64, 64);
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mContent, 64, 64);
        ASSERT_TRUE(mWindow->WaitForContext()) << mWindow->GetProblem();
    }

    void TearDown() override { mWindow.reset(); }

    /** A texture of the window's context holding a 4 x 4 image; its OpenGL name. */
    GLuint Upload(OwnedGLTexture& texture)
    {
        GLuint name = 0;
        EXPECT_TRUE(mWindow->RenderFrame(
            [&]
            {
                texture = MakeOwnedGLTexture();
                juce::Image image(juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
                image.clear(image.getBounds(), juce::Colours::red);
                texture->loadImage(image);
                name = texture->getTextureID();
            }));
        return name;
    }

    bool IsTexture(GLuint name)
    {
        bool alive = false;
        EXPECT_TRUE(mWindow->RenderFrame([&] { alive = glIsTexture(name) == GL_TRUE; }));
        return alive;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    juce::Component mContent;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};
} // namespace

TEST_F(DeleteGLTextureTest, ATextureIsReleasedWhileItsContextIsCurrent)
{
    OwnedGLTexture texture(nullptr, DeleteGLTexture{});
    const GLuint name = Upload(texture);
    ASSERT_NE(name, 0u);
    ASSERT_EQ(texture.get_deleter().mOwner, &mWindow->GetContext());
    EXPECT_TRUE(IsTexture(name));
    EXPECT_TRUE(mWindow->RenderFrame([&] { texture.reset(); }));
    EXPECT_EQ(texture, nullptr);
    EXPECT_FALSE(IsTexture(name));
}

TEST_F(DeleteGLTextureTest, ElsewhereOnlyTheHolderIsFreed)
{
    OwnedGLTexture texture(nullptr, DeleteGLTexture{});
    const GLuint name = Upload(texture);
    ASSERT_NE(name, 0u);
    texture.reset(); // the message thread: no context is current here
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(IsTexture(name)) << "left to the context, which frees it as it goes";
}

TEST_F(DeleteGLTextureTest, OutsideAContextNoTextureIsMade)
{
    EXPECT_EQ(MakeOwnedGLTexture(), nullptr);
    DeleteGLTexture{}(nullptr);
}
