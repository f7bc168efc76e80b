#pragma once

#include <juce_opengl/juce_opengl.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
/**
 * The deleter of a texture held in a texture map: the texture is released through OpenGL only
 * while the context it was made in is current on the calling thread (elsewhere its name belongs to
 * another context, or to none); the holder is freed in every case. A texture left unreleased lives
 * until its context goes. The owner is the context current when the texture was made (JUCE keeps
 * its own copy private).
 * @thread any; the release: the owner context's OpenGL thread
 */
struct DeleteGLTexture
{
    juce::OpenGLContext* mOwner = nullptr;

    void operator()(juce::OpenGLTexture* texture) const;
};

using OwnedGLTexture = std::unique_ptr<juce::OpenGLTexture, DeleteGLTexture>;

/** A new, empty texture owned by the context current now (null outside a context). */
OwnedGLTexture MakeOwnedGLTexture();
} // namespace Kestavo::JuceKestavoLib
