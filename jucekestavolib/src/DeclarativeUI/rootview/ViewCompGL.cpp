#include "CLog.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "DeclarativeUI/rootview/BaseView.h"
#include "DeclarativeUI/rootview/ViewComp.h"
#include "debug/GLFrameStatisticsReceiver.h"
#include "dialogs/IMessagePopup.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"

#include <algorithm>
#include <chrono>

// The root view's OpenGL side: the context's life on the message thread and the frames on the
// context's render thread.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
float MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
} // namespace

void ViewComp::AttachToGLContext()
{
    if (mView.load() == nullptr)
    {
        return;
    }
    mLargestScale = RootDisplays::GetLargestScale();
    CreateGLContext();
    mRenderContext->SetOwner(this);
    mRenderContext->SetOpenGLContext(mContext.get());
}

void ViewComp::CreateGLContext()
{
    BaseView* view = mView.load();
    if (view == nullptr)
    {
        return;
    }
    ReleaseGLContext();
    mContext = std::make_unique<juce::OpenGLContext>();
    mContext->setContinuousRepainting(false);
    mContext->setComponentPaintingEnabled(true);
    mContext->setImageCacheSize(kImageCacheBytes);
    mContext->setRenderer(this);
    mLastFrameTime = NowNanoseconds();
    UpdatePixelFormat();
    mContext->attachTo(*view);
    mContext->triggerRepaint();
    mRenderContext->SetOpenGLContext(mContext.get());
    if (mErrorPopup != nullptr)
    {
        mErrorPopup->GetComponent().LayoutChildren();
    }
}

void ViewComp::UpdatePixelFormat()
{
    if (mContext == nullptr)
    {
        return;
    }
    const bool attached = mContext->isAttached();
    if (attached)
    {
        mContext->detach();
    }
    const bool multisampling = mMultisampling.load();
    mContext->setMultisamplingEnabled(multisampling);
    // 8 stencil bits: the clip paths of the GL widgets need more than one.
    juce::OpenGLPixelFormat format(8, 8, 16, 8);
    format.multisamplingLevel = multisampling ? kMultisamplingLevel : 0;
    mContext->setPixelFormat(format);
    mPixelFormat = format;
    BaseView* view = mView.load();
    if (attached && view != nullptr)
    {
        mContext->attachTo(*view);
        mContext->triggerRepaint();
    }
}

void ViewComp::SetFrameLimit(int32_t limit)
{
    const int32_t frames = std::max(limit, 1);
    mFrameLimit.store(frames);
    if (mContext != nullptr && mContext->isAttached())
    {
        // The swap interval belongs to the context current on its render thread.
        mContext->executeOnGLThread(
            [frames](juce::OpenGLContext& context) { context.setSwapInterval(frames); }, false);
    }
}

void ViewComp::ReleaseGLContext()
{
    if (mContext == nullptr)
    {
        return;
    }
    mContext->detach();
    mContext.reset();
    mRenderContext->SetOpenGLContext(nullptr);
    mFrameRendered = false;
    SetRootTextured(false);
}

void ViewComp::SetRootTextured(bool textured)
{
    if (textured == (mRootTexture.load() != nullptr))
    {
        return;
    }
    auto* texture = textured ? new OpenGLRenderedSmartComponent::CachedTexture(*this) : nullptr;
    // Cleared first: the render thread draws only a texture that is installed.
    mRootTexture = nullptr;
    setCachedComponentImage(texture);
    mRootTexture = texture;
    repaint();
}

void ViewComp::HandleVersion(const juce::OpenGLContext* context, bool answered,
                             const std::string& text)
{
    if (context == nullptr || context != mContext.get())
    {
        return; // an answer of a context released since
    }
    if (!answered)
    {
        CLog::Log(kGui, LogLevel::Warning, "glGetString returned nullptr");
        ReleaseGLContext();
        return;
    }
    if (BaseView* view = mView.load())
    {
        view->SetOpenGLVersion(text);
    }
    mContext->setContinuousRepainting(mBackground.load() != nullptr);
    mContext->triggerRepaint();
    repaint();
    const std::optional<int> major = ParseMajorVersion(text.c_str());
    if (!major || *major < 2)
    {
        ReleaseGLContext();
    }
    else
    {
        mRenderContext->UpdateCachedImage();
        SetRootTextured(OpenGLRenderedSmartComponent::AreTexturesEnabled());
    }
    CLog::Log(kGui, LogLevel::Notice, "Found OpenGl version : ", major.value_or(0));
    CLog::Log("timing", LogLevel::Notice, "[Images] Total Loading time : ",
              KestavoImageManager::GetInstance().GetTotalLoadMicroseconds() / 1000, " ms.");
}

void ViewComp::newOpenGLContextCreated()
{
    const char* version =
        mVersionQuery ? mVersionQuery() : reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool answered = version != nullptr;
    std::string text = answered ? version : "";
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    // Every new context starts at one swap per frame: the root's limit is taken again.
    if (current != nullptr)
    {
        current->setSwapInterval(mFrameLimit.load());
    }
    const juce::OpenGLContext* context = current;
    juce::MessageManager::callAsync(
        [this, alive = mAlive, context, answered, text = std::move(text)]
        {
            if (*alive)
            {
                HandleVersion(context, answered, text);
            }
        });
    NewOpenGLContextCreated();
}

void ViewComp::renderOpenGL()
{
    const auto start = std::chrono::steady_clock::now();
    if (!mCallbacks.IsOpenGLDrawingOn() || !isVisible() || !WantsGLFrames())
    {
        return;
    }
    // The tree may change on the message thread: it is walked only in a frame that repaints the
    // components, which JUCE renders holding the message-manager lock.
    const bool locked = juce::MessageManager::existsAndIsLockedByCurrentThread();
    if (locked)
    {
        // Snapshots draw through the frame buffer: before the background clears it, and before
        // JUCE paints the components of this frame, which show them.
        PrepareFrame();
    }
    const int64_t now = NowNanoseconds();
    const int64_t last = mLastFrameTime.exchange(now);
    const float step = static_cast<float>((now - last) / 1000) * 0.000001f;
    const float animationTime = mAnimationTime.load() + step;
    mAnimationTime = animationTime;

    if (IsFrozen())
    {
        if (!locked && IsSnapshotPending())
        {
            AskForLockedFrame();
        }
        // The root's snapshot is the whole picture: nothing of OpenGL shows under it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!locked)
        {
            OpenGLRenderedSmartComponent::DrawRecordedTextures(mDrawnTextures);
        }
        else if (mRootTexture.load() != nullptr)
        {
            // The snapshot is painted into the root's texture.
            juce::Rectangle<int> bounds = getBounds();
            mRenderContext->PushClipRect(bounds);
            glEnable(GL_SCISSOR_TEST);
            mRenderContext->BindState();
            RenderTree();
            mRenderContext->BindState();
            mRenderContext->PopClipRect();
        }
    }
    else
    {
        RenderBackground();
        glClear(GL_DEPTH_BUFFER_BIT);
        if (locked)
        {
            // The render context is shared with the message thread: it changes only under the
            // lock.
            mRenderContext->AddTime(animationTime - mRenderContext->GetTime());
            mRenderContext->ResetTransform();
            const double scale = std::max(1.0, mLargestScale.load());
            if (static_cast<float>(scale) != mRenderContext->GetDesktopScale() && scale > 0.0)
            {
                mRenderContext->SetDesktopScale(static_cast<float>(scale));
            }
            if (const juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext())
            {
                mRenderContext->SetFrameBufferScale(
                    static_cast<float>(context->getRenderingScale()));
            }
            juce::Rectangle<int> bounds = getBounds();
            mRenderContext->PushClipRect(bounds);
            glEnable(GL_SCISSOR_TEST);
            mRenderContext->BindState();
            RenderTree();
            mRenderContext->BindState();
            mRenderContext->PopClipRect();
        }
        else
        {
            // The software picture is in the textures: the last walk's ones are drawn again.
            OpenGLRenderedSmartComponent::DrawRecordedTextures(mDrawnTextures);
            AskForLockedFrame();
        }
    }
    mFrameRendered = true;

    if (Performance::GLFrameStatisticsReceiver* receiver = mStatisticsReceiver)
    {
        Performance::FrameStatistics statistics;
        const float renderMs = MillisecondsSince(start);
        statistics.values[Performance::FrameStatistics::kInterval] = step * 1000.0f;
        statistics.values[Performance::FrameStatistics::kFrame] = renderMs;
        statistics.values[Performance::FrameStatistics::kRenderOpenGL] = renderMs;
        receiver->ReceiveFrameStatistics(statistics);
    }
}

namespace
{
/** The visible textured components of the tree in painting order, as the OpenGL pass reaches
    them (through smart components, not below frozen ones), without those inside them. */
void CollectTextured(const SmartComponent& component, std::vector<SmartComponent*>& textured)
{
    for (juce::Component* child : component.getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart == nullptr || !smart->isVisible() || smart->IsFrozen())
        {
            continue;
        }
        if (smart->IsDrawnThroughTexture())
        {
            textured.push_back(smart);
        }
        else
        {
            CollectTextured(*smart, textured);
        }
    }
}
} // namespace

void ViewComp::RenderTree()
{
    OpenGLRenderedSmartComponent::CachedTexture* texture = mRootTexture.load();
    if (texture == nullptr)
    {
        RenderGLChildren({0, 0});
        return;
    }
    // JUCE draws its software layer over the whole OpenGL pass; the root's layered texture
    // takes that layer's place in it: the OpenGL widgets outside textured components under it
    // as before, and each textured component between the part of the picture painted before it
    // and the part painted after it.
    mTextured.clear();
    if (!IsFrozen())
    {
        CollectTextured(*this, mTextured);
    }
    mDrawnTextures.clear();
    OpenGLRenderedSmartComponent::RecordDrawnTextures(&mDrawnTextures);
    mSplits.clear();
    for (SmartComponent* textured : mTextured)
    {
        mSplits.push_back({textured, getLocalArea(textured, textured->getLocalBounds())});
    }

    SetGLWalk(GLWalk::kOutsideTextures);
    RenderGLChildren({0, 0});
    mRenderContext->BindState();
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const bool rendered = texture->RenderLayersToTextures(mRenderContext->GetFrameBufferScale(),
                                                          mSplits, mLayerTextures);
    glPopAttrib();
    const juce::Rectangle<int> area = getLocalBounds();
    if (rendered)
    {
        OpenGLRenderedSmartComponent::DrawTexture(static_cast<uint32_t>(mLayerTextures[0]),
                                                  *mRenderContext, area);
    }
    for (size_t i = 0; i < mTextured.size(); ++i)
    {
        mRenderContext->BindState();
        SetGLWalk(GLWalk::kTexturedOnly, mTextured[i]);
        RenderGLChildren({0, 0});
        mRenderContext->BindState();
        if (rendered && i + 1 < mLayerTextures.size())
        {
            OpenGLRenderedSmartComponent::DrawTexture(static_cast<uint32_t>(mLayerTextures[i + 1]),
                                                      *mRenderContext, area);
        }
    }
    // Layers kept from frames with more textured components: over all of them.
    for (size_t i = mTextured.size() + 1; rendered && i < mLayerTextures.size(); ++i)
    {
        OpenGLRenderedSmartComponent::DrawTexture(static_cast<uint32_t>(mLayerTextures[i]),
                                                  *mRenderContext, area);
    }
    SetGLWalk(GLWalk::kAll);
    OpenGLRenderedSmartComponent::RecordDrawnTextures(nullptr);
}

void ViewComp::AskForLockedFrame()
{
    if (mLockedFrameAsked.exchange(true))
    {
        return;
    }
    juce::MessageManager::callAsync(
        [this, alive = mAlive]
        {
            if (*alive)
            {
                mLockedFrameAsked = false;
                repaint();
            }
        });
}

void ViewComp::RenderBackground()
{
    juce::OpenGLRenderer* background = mBackground.load();
    if (background != nullptr && !IsFrozen())
    {
        background->renderOpenGL();
    }
}

void ViewComp::openGLContextClosing()
{
    mDrawnTextures.clear();
    if (OpenGLRenderedSmartComponent::CachedTexture* texture = mRootTexture.load())
    {
        texture->releaseResources();
    }
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        SetRootTextured(false);
    }
    else
    {
        juce::MessageManager::callAsync(
            [this, alive = mAlive]
            {
                if (*alive)
                {
                    SetRootTextured(false);
                }
            });
    }
    OpenGLContextClosing();
    mRenderContext->ReleaseShaderPrograms();
    mFrameRendered = false;
}

bool ViewComp::WantsGLFrames() const
{
    const BaseView* view = mView.load();
    return view == nullptr || view->IsHostWindowVisible();
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
