/*
 * Draws the current image as one textured quad and keeps a texture for each image it has shown.
 * Setters and layout only swap the image or mark the cache stale; RenderOpenGL does the texture
 * work, emptying a stale cache, uploading a missing texture and drawing it. The closing context
 * empties the cache too.
 */
#include "widgets/screens/GLAnimatedImage.h"

#include "widgets/filterScreen/GLDrawing.h"

#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
GLAnimatedImage::GLAnimatedImage(const std::string& name)
    : SmartComponent(name)
{
    SetNeedsGLRepaint(true);
}

// Normally emptied as the context closed; textures still held now leave with their context.
GLAnimatedImage::~GLAnimatedImage()
{
    ClearCache();
}

std::unique_ptr<GLAnimatedImage> GLAnimatedImage::Create(const std::string& name)
{
    return std::make_unique<GLAnimatedImage>(name);
}

void GLAnimatedImage::SetBackgroundImage(const juce::Image& image, bool invalidate)
{
    // Comes before the equality test so that an invalidating call with the same image still forces
    // a new upload. Images compare by their shared pixel data, so pixels edited in place look
    // unchanged without it.
    if (invalidate)
    {
        mCacheStale = true;
    }
    if (image == mImage)
    {
        return;
    }
    mImage = image;
}

void GLAnimatedImage::UpdateAfterChildrenLoading()
{
    // An image set before loading ends takes precedence over "bg-image".
    if (!mImage.isValid())
    {
        SetBackgroundImage(GetImageFromCache("bg-image"), false);
    }
}

void GLAnimatedImage::LayoutChildren()
{
    // Only a flag, because releasing textures needs their context current; the next drawn frame
    // does it.
    mCacheStale = true;
}

void GLAnimatedImage::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    ClearCache();
}

void GLAnimatedImage::PaintSmartComponent(juce::Graphics&)
{
}

void GLAnimatedImage::ClearCache()
{
    mTextureCache.clear();
}

uint32_t GLAnimatedImage::GetCurrentTextureId() const
{
    const auto found = mTextureCache.find(mImage.getPixelData());
    return found != mTextureCache.end() && found->second.mTexture != nullptr
               ? found->second.mTexture->getTextureID()
               : 0u;
}

void GLAnimatedImage::RenderOpenGL()
{
    using namespace juce::gl;
    if (juce::OpenGLContext::getCurrentContext() == nullptr || !mImage.isValid())
    {
        // Leaves before the stale flag is read, so a pending clear waits for a frame that can
        // draw.
        return;
    }
    if (mCacheStale)
    {
        ClearCache();
        mCacheStale = false;
    }
    const juce::ImagePixelData* key = mImage.getPixelData();
    auto found = mTextureCache.find(key);
    if (found == mTextureCache.end())
    {
        // The entry's copy of the image shares its pixel data and so keeps the key's address
        // taken.
        CachedTexture entry{mImage, MakeOwnedGLTexture()};
        if (entry.mTexture != nullptr)
        {
            entry.mTexture->loadImage(mImage);
            ++mUploads;
        }
        // An entry without a texture is stored as well, so creation is not tried again until the
        // cache is cleared.
        found = mTextureCache.emplace(key, std::move(entry)).first;
    }
    if (found->second.mTexture == nullptr)
    {
        return;
    }
    // JUCE's pixels are premultiplied: the quad blends them as they are.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    const juce::Colour white(0xFFFFFFFFu);
    glColor4f(white.getRed() / 255.0f, white.getGreen() / 255.0f, white.getBlue() / 255.0f,
              white.getAlpha() / 255.0f);
    DrawTextureQuad(found->second.mTexture->getTextureID(), getBounds(), false, false);
    // Blend factors persist in the context: left at GL_ONE, later drawing with straight alpha
    // would add its colours at full strength.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}
} // namespace Kestavo::JuceKestavoLib
