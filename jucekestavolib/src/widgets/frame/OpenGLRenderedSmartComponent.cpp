#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include "graphics/GLRenderContext.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using namespace juce::gl;

namespace
{
std::atomic<bool> gTexturesEnabled{false};

bool OnMessageThreadOrLocked()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
           (juce::MessageManager::existsAndIsCurrentThread() ||
            juce::MessageManager::existsAndIsLockedByCurrentThread());
}

/** What JUCE's OpenGL renderer may leave bound that the fixed-function drawing of the rest of
    the pass (client vertex arrays, the current program, texture unit 0) must not see. */
void ResetStateAfterJucePainting()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

OpenGLRenderedSmartComponent::CachedTexture::CachedTexture(OpenGLRenderedSmartComponent& owner)
    : mOwner(owner)
{
}

OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture() = default;

void OpenGLRenderedSmartComponent::CachedTexture::paint(juce::Graphics& g)
{
    // A snapshot is a software picture: it keeps the textured component in it.
    if (DeclarativeUI::SmartComponent::IsPaintingSnapshot())
    {
        mOwner.paintEntireComponent(g, false);
    }
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    mInvalidRegion.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
    {
        mInvalidRegion.add(mOwner.getLocalBounds());
    }
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    mInvalidRegion.add(area);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    if (mFrameBuffer != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        FreeFrameBuffer();
    }
}

void OpenGLRenderedSmartComponent::CachedTexture::FreeFrameBuffer()
{
    if (mFrameBuffer != nullptr)
    {
        mFrameBuffer->release();
        mFrameBuffer.reset();
    }
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float scale,
                                                                    juce::OpenGLContext& context)
{
    if (mFrameBuffer == nullptr)
    {
        mFrameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    }
    const int width = static_cast<int>(static_cast<float>(mOwner.getWidth()) * scale);
    const int height = static_cast<int>(static_cast<float>(mOwner.getHeight()) * scale);
    if (mFrameBuffer->isValid() && mFrameBuffer->getWidth() == width &&
        mFrameBuffer->getHeight() == height)
    {
        return true;
    }
    mFrameBuffer->release();
    if (width <= 0 || height <= 0 || !mFrameBuffer->initialise(context, width, height) ||
        mFrameBuffer->getTextureID() == 0 || mFrameBuffer->getFrameBufferID() == 0)
    {
        mFrameBuffer->release();
        mFrameBuffer.reset();
        // A refused allocation may leave an error behind; the next frame tries again.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        return false;
    }
    ++mAllocations;
    invalidateAll();
    return true;
}

int OpenGLRenderedSmartComponent::CachedTexture::RenderToTexture(float scale)
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr || !EnsureFrameBuffer(scale, *context))
    {
        return -1;
    }
    if (!mInvalidRegion.isEmpty())
    {
        const int bufferWidth = mFrameBuffer->getWidth();
        const int bufferHeight = mFrameBuffer->getHeight();
        juce::RectangleList<int> scaled;
        for (const juce::Rectangle<int>& area : mInvalidRegion)
        {
            scaled.addWithoutMerging((area.toFloat() * scale).getSmallestIntegerContainer());
        }

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer->getFrameBufferID());
        for (const juce::Rectangle<int>& area : scaled)
        {
            // OpenGL counts rows from the bottom.
            glScissor(area.getX(), bufferHeight - area.getY() - area.getHeight(), area.getWidth(),
                      area.getHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        {
            std::unique_ptr<juce::LowLevelGraphicsContext> low(juce::createOpenGLGraphicsContext(
                *context, mFrameBuffer->getFrameBufferID(), bufferWidth, bufferHeight));
            low->clipToRectangleList(scaled);
            low->addTransform(juce::AffineTransform::scale(scale));
            juce::Graphics g(*low);
            mOwner.paintEntireComponent(g, false);
        }
        if (!context->isActive())
        {
            context->makeActive();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        ResetStateAfterJucePainting();
        ++mTexturePaints;
        mInvalidRegion.clear();
    }
    return static_cast<int>(mFrameBuffer != nullptr ? mFrameBuffer->getTextureID() : 0);
}

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name)
    : DeclarativeUI::SmartComponent(name)
{
    SetNeedsGLRepaint(true);
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    // The frame buffer's names are freed on the render thread, where the context is current;
    // the cached image itself goes with the component.
    CachedTexture* texture = mCachedTexture.exchange(nullptr);
    GLRenderContext* renderContext = GetGLContext();
    juce::OpenGLContext* context =
        renderContext != nullptr ? renderContext->GetOpenGLContext() : nullptr;
    if (texture == nullptr || texture->GetFrameBuffer() == nullptr || context == nullptr ||
        !context->isAttached())
    {
        return;
    }
    auto frameBuffer = std::make_shared<std::unique_ptr<juce::OpenGLFrameBuffer>>();
    texture->HandOverFrameBuffer(*frameBuffer);
    context->executeOnGLThread([frameBuffer](juce::OpenGLContext&) { frameBuffer->reset(); },
                               false);
}

void OpenGLRenderedSmartComponent::CachedTexture::HandOverFrameBuffer(
    std::unique_ptr<juce::OpenGLFrameBuffer>& target)
{
    target = std::move(mFrameBuffer);
}

void OpenGLRenderedSmartComponent::RenderOpenGL()
{
    CachedTexture* texture = mCachedTexture.load();
    GLRenderContext* renderContext = GetGLContext();
    if (texture == nullptr || renderContext == nullptr)
    {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLUnderlay();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();

    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const int texture0 = texture->RenderToTexture(renderContext->GetFrameBufferScale());
    if (texture0 >= 0)
    {
        // The frame buffer holds premultiplied colours.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        renderContext->BindState();
        // JUCE's painting changed the program behind the render context's back.
        renderContext->ResetCurrentProgram();
        renderContext->UseShaderProgram("common/Texture");
        if (juce::OpenGLShaderProgram* program = renderContext->GetCurrentShaderProgram())
        {
            program->setUniform("texture0", 0);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        DrawTextureQuad(static_cast<uint32_t>(texture0), {0, 0, getWidth(), getHeight()}, false,
                        false);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        renderContext->UseShaderProgram("common/Default");
    }
    glPopAttrib();
    KESTAVO_CHECK_GL_ERROR();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLOverlay();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

void OpenGLRenderedSmartComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    if (!AreTexturesEnabled())
    {
        return;
    }
    OnMessageThread([](OpenGLRenderedSmartComponent& component)
                    { component.SetCachedTexture(new CachedTexture(component)); });
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    if (CachedTexture* texture = mCachedTexture.load();
        texture != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        texture->releaseResources();
    }
    OnMessageThread([](OpenGLRenderedSmartComponent& component)
                    { component.SetCachedTexture(nullptr); });
    SmartComponent::OpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (CachedTexture* texture = mCachedTexture.load())
    {
        texture->invalidateAll();
    }
}

bool OpenGLRenderedSmartComponent::IsAnyGLDirty()
{
    if (mCachedTexture.load() != nullptr)
    {
        return false;
    }
    for (juce::Component* child : getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child);
            smart != nullptr && smart->isVisible() && smart->IsAnyGLDirty())
        {
            return true;
        }
    }
    return false;
}

void OpenGLRenderedSmartComponent::SetCachedTexture(juce::CachedComponentImage* image)
{
    if (getCachedComponentImage() != image)
    {
        const bool wasTextured = mCachedTexture.exchange(nullptr) != nullptr;
        setCachedComponentImage(image);
        // JUCE draws its software layer over the OpenGL pass: while textured, the component
        // reports itself opaque so that what is painted beneath it in software (its parent's and
        // earlier siblings' painting) leaves its area clear and the texture shows.
        const bool textured = dynamic_cast<CachedTexture*>(image) != nullptr;
        if (textured && !wasTextured)
        {
            mOpaqueWithoutTexture = isOpaque();
            setOpaque(true);
        }
        else if (!textured && wasTextured)
        {
            setOpaque(mOpaqueWithoutTexture);
        }
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            repaint();
        }
    }
    mCachedTexture = dynamic_cast<CachedTexture*>(getCachedComponentImage());
}

void OpenGLRenderedSmartComponent::SetTexturesEnabled(bool enabled)
{
    gTexturesEnabled = enabled;
}

bool OpenGLRenderedSmartComponent::AreTexturesEnabled()
{
    return gTexturesEnabled.load();
}

void OpenGLRenderedSmartComponent::OnMessageThread(
    std::function<void(OpenGLRenderedSmartComponent&)> change)
{
    if (OnMessageThreadOrLocked())
    {
        change(*this);
        return;
    }
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        return;
    }
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<OpenGLRenderedSmartComponent>(this),
         change = std::move(change)]
        {
            if (OpenGLRenderedSmartComponent* component = safe.getComponent())
            {
                change(*component);
            }
        });
}
} // namespace Kestavo::JuceKestavoLib
