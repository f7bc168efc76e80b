/*
 * Tags each new texture with the context current at its creation, then deletes it by comparing
 * that tag with the calling thread's context, where release() must come before the holder is
 * freed.
 */
#include "widgets/filterScreen/DeleteGLTexture.h"

namespace Kestavo::JuceKestavoLib
{
void DeleteGLTexture::operator()(juce::OpenGLTexture* texture) const
{
    if (texture == nullptr)
    {
        return;
    }
    if (mOwner != nullptr && juce::OpenGLContext::getCurrentContext() == mOwner)
    {
        texture->release();
    }
    delete texture;
}

OwnedGLTexture MakeOwnedGLTexture()
{
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    if (current == nullptr)
    {
        return OwnedGLTexture(nullptr, DeleteGLTexture{});
    }
    return OwnedGLTexture(new juce::OpenGLTexture(), DeleteGLTexture{current});
}
} // namespace Kestavo::JuceKestavoLib
