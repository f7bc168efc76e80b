/*
 * Shows a container as a blurred picture of itself while it moves. SetMotionBlur asks for a
 * capture, PrepareFrame takes the snapshot and hides the children, RenderOpenGL uploads the
 * picture once and draws it through a blur shader, and ClearMotionBlur brings the children back.
 * The steps hand over through mCaptureRequested and mTextureReady: nothing is drawn while a
 * capture is pending, and a new blur resets mTextureReady so that the earlier picture is replaced.
 */
#include "widgets/keyboards/BlurableComponent.h"

#include "graphics/GLRenderContext.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using namespace juce::gl;

/** The texture over (0, 0, width, height) of the current viewport, in premultiplied colours. */
void DrawQuad(GLuint texture, float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // y runs upwards from 0 at the bottom, as the texture coordinates below do, so the whole
    // texture fills the viewport once.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    glEnable(GL_BLEND);
    // The source factor is one because premultiplied colours already contain their alpha; applying
    // it again would darken translucent edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, height);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(width, height);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(width, 0.0f);
    glEnd();
    // The texture binding is not among the attribute groups pushed above, so glPopAttrib would
    // leave it in place.
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}
} // namespace

BlurableComponent::BlurableComponent(const std::string& name)
    : SmartComponent(name)
{
    SetNeedsGLRepaint(true);
}

BlurableComponent::~BlurableComponent()
{
    ReleaseTexture();
}

std::unique_ptr<BlurableComponent>
BlurableComponent::Create(const XmlNode*, const std::string& name, DeclarativeUI::SShared&)
{
    return std::make_unique<BlurableComponent>(name);
}

void BlurableComponent::SetMotionBlur(float amount, bool horizontal)
{
    const int32_t extent = horizontal ? getWidth() : getHeight();
    // For example, amount 0.5 over an extent of 500 pixels gives 0.04 x 0.5 x 500 = 10.
    float size = kBlurPerAmount * amount * static_cast<float>(extent);
    if (!std::isfinite(size) || size < 0.0f)
    {
        size = 0.0f;
    }
    // Later steps of the same motion skip this: they would save the mouse flags already switched
    // off here and picture a container whose children are hidden.
    if (mBlurMode == kBlurNone)
    {
        mTextureReady = false;
        mCaptureRequested = true;
        getInterceptsMouseClicks(mSavedInterceptsClicks, mSavedAllowsChildClicks);
        setInterceptsMouseClicks(false, false);
    }
    mBlurMode = horizontal ? kBlurHorizontal : kBlurVertical;
    mBlurSize = size;
    mRedrawRequested = true;
    repaint();
}

void BlurableComponent::ClearMotionBlur()
{
    // Without a running blur the saved flags are defaults or belong to an earlier blur, so they
    // must not be applied.
    if (mBlurMode != kBlurNone)
    {
        setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedAllowsChildClicks);
    }
    // A request that no frame served yet ends with the blur.
    mCaptureRequested = false;
    for (size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        if (SmartComponent* child = GetSmartChild(i))
        {
            child->setVisible(true);
        }
    }
    mBlurMode = kBlurNone;
    mRedrawRequested = true;
    repaint();
}

void BlurableComponent::PrepareFrame()
{
    if (mCaptureRequested)
    {
        // The snapshot comes before the children are hidden, or they would be missing from it.
        mSnapshot = CreateSnapshot();
        ++mSnapshotCount;
        mCaptureRequested = false;
        for (size_t i = 0; i < GetSmartChildCount(); ++i)
        {
            if (SmartComponent* child = GetSmartChild(i))
            {
                child->setVisible(false);
            }
        }
    }
    SmartComponent::PrepareFrame();
}

void BlurableComponent::RenderOpenGL()
{
    GLRenderContext* context = FindGLContext();
    // While a capture is pending, mSnapshot may still hold the picture of the previous blur.
    if (mCaptureRequested || context == nullptr || mBlurMode == kBlurNone)
    {
        return;
    }
    const int width = getWidth();
    const int height = getHeight();
    if (width <= 0 || height <= 0 || !mSnapshot.isValid())
    {
        return;
    }
    if (!mTextureReady)
    {
        if (mTexture == nullptr)
        {
            mTexture = std::make_unique<juce::OpenGLTexture>();
        }
        mTexture->loadImage(mSnapshot);
        // The context is remembered because ReleaseTexture may delete the texture only while that
        // context is current.
        mTextureContext = juce::OpenGLContext::getCurrentContext();
        mTextureReady = true;
    }
    const bool horizontal = mBlurMode == kBlurHorizontal;
    mLastProgram = horizontal ? "common/BlurX" : "common/BlurY";
    context->UseShaderProgram(mLastProgram);
    if (juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram())
    {
        if (horizontal)
        {
            program->setUniform("width", static_cast<GLfloat>(width));
        }
        else
        {
            program->setUniform("height", static_cast<GLfloat>(height));
        }
        program->setUniform("texture0", 0);
        // mBlurSize is never negative, so the shader gets at least 1; a size of 10 arrives as 11.
        program->setUniform("blurSize", static_cast<GLfloat>(mBlurSize + 1.0f));
        program->setUniform("bloom", 1.0f);
    }
    DrawQuad(mTexture->getTextureID(), static_cast<float>(width), static_cast<float>(height));
    context->UseShaderProgram("common/Default");
    mRedrawRequested = false;
}

void BlurableComponent::OpenGLContextClosing()
{
    if (mTextureContext != nullptr && mTextureContext == juce::OpenGLContext::getCurrentContext())
    {
        ReleaseTexture();
    }
    SmartComponent::OpenGLContextClosing();
}

bool BlurableComponent::IsAnyGLDirty()
{
    if (GetSmartChildCount() == 0)
    {
        return NeedsGLRepaint();
    }
    for (size_t i = 0; i < GetSmartChildCount(); ++i)
    {
        SmartComponent* child = GetSmartChild(i);
        if (child != nullptr && child->IsAnyGLDirty())
        {
            return true;
        }
    }
    return false;
}

void BlurableComponent::ReleaseTexture()
{
    // With another context, or none, current the texture object is kept; the cleared flag below
    // still makes the next blurred frame upload its picture again.
    if (mTexture != nullptr && mTextureContext == juce::OpenGLContext::getCurrentContext())
    {
        mTexture.reset();
        mTextureContext = nullptr;
    }
    mTextureReady = false;
}
} // namespace Kestavo::JuceKestavoLib
