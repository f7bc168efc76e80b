#include "CLog.h"
#include "DeclarativeUI/components/RootDisplay.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "performance/GLFrameStatisticsReceiver.h"
#include "rootview/BaseView.h"
#include "rootview/ViewComp.h"
#include "rootview/X11SwapInterval.h"
#include "widgets/dialogs/IMessagePopup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

// The root view's OpenGL side: the context's life on the message thread and the frames on the
// context's render thread.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
constexpr int32_t kHighestFrameRate = 1000;
// Errors left over or raised by the timer queries are read off, at most this many a frame.
constexpr int kMaxClearedErrors = 16;

/** Steady-clock nanoseconds as the statistics' milliseconds. */
float Milliseconds(int64_t nanoseconds)
{
    return static_cast<float>(static_cast<double>(nanoseconds) * 1e-6);
}

/** Reads off the pending GL errors; whether there was one. */
bool ClearGLErrors()
{
    bool any = false;
    for (int i = 0; i < kMaxClearedErrors && glGetError() != GL_NO_ERROR; ++i)
    {
        any = true;
    }
    return any;
}

/** Whether the current context has GL_TIME_ELAPSED queries: GL 3.3, or GL_ARB_timer_query. */
bool HasTimerQueries()
{
    if (glGenQueries == nullptr || glBeginQuery == nullptr || glEndQuery == nullptr ||
        glGetQueryObjectui64v == nullptr || glDeleteQueries == nullptr)
    {
        return false;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 3)))
    {
        return true;
    }
    return juce::OpenGLHelpers::isExtensionSupported("GL_ARB_timer_query");
}
} // namespace

int64_t ViewComp::FrameCapWakeTime(int64_t previousStart, int64_t now, int32_t rate)
{
    if (rate <= 0)
    {
        return now;
    }
    const int64_t intervalMs = 1000 / std::min(rate, kHighestFrameRate);
    const int64_t wake = previousStart + intervalMs * 1000000;
    return wake > now ? wake : now;
}

void ViewComp::SetMaximumFrameRate(int32_t rate)
{
    mMaximumFrameRate.store(std::clamp(rate, 0, kHighestFrameRate));
}

void ViewComp::BeginFrameStatistics(bool locked)
{
    FrameStatisticsState& state = mStatistics;
    if (state.mAwaitingPaint)
    {
        // The previous frame held the lock but JUCE painted nothing: it ended with our drawing.
        DeliverFrameStatistics(state.mDrawEnd);
    }
    int64_t start = NowNanoseconds();
    if (!locked)
    {
        const int64_t wake = FrameCapWakeTime(state.mStart, start, mMaximumFrameRate.load());
        if (wake > start)
        {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::nanoseconds(wake))));
            start = std::max(NowNanoseconds(), wake);
        }
    }
    state.mRecord = {};
    state.mRecord.values[Performance::FrameStatistics::kInterval] =
        Milliseconds(start - state.mStart);
    state.mStart = start;
    state.mLocked = locked;
}

void ViewComp::DeliverFrameStatistics(int64_t end)
{
    FrameStatisticsState& state = mStatistics;
    state.mAwaitingPaint = false;
    state.mRecord.values[Performance::FrameStatistics::kFrame] = Milliseconds(end - state.mStart);
    if (Performance::GLFrameStatisticsReceiver* receiver = mStatisticsReceiver)
    {
        receiver->ReceiveFrameStatistics(state.mRecord);
    }
    state.mRecord = {};
    state.mRepainted = false;
}

void ViewComp::EndComponentPaint()
{
    // A paint on the message thread (a snapshot, software painting) is no frame's: the state is
    // the render thread's alone.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        return;
    }
    FrameStatisticsState& state = mStatistics;
    if (!state.mAwaitingPaint)
    {
        return;
    }
    const int64_t end = NowNanoseconds();
    state.mRecord.values[Performance::FrameStatistics::kRepaint] =
        Milliseconds(end - state.mDrawEnd);
    state.mRepainted = true;
    DeliverFrameStatistics(end);
}

void ViewComp::CreateTimerQueries()
{
    FrameStatisticsState& state = mStatistics;
    state.mQueryWrite = 0;
    state.mQueryRead = 0;
    state.mQueryBegun = false;
    state.mTimerQueries = mTimerQueriesAllowed.load() && HasTimerQueries();
    if (!state.mTimerQueries)
    {
        return;
    }
    ClearGLErrors();
    glGenQueries(static_cast<GLsizei>(kTimerQueryCount), state.mQueries.data());
    if (ClearGLErrors())
    {
        state.mTimerQueries = false;
    }
}

void ViewComp::DeleteTimerQueries()
{
    FrameStatisticsState& state = mStatistics;
    if (state.mTimerQueries)
    {
        if (state.mQueryBegun)
        {
            glEndQuery(GL_TIME_ELAPSED);
        }
        glDeleteQueries(static_cast<GLsizei>(kTimerQueryCount), state.mQueries.data());
        ClearGLErrors();
    }
    state.mTimerQueries = false;
    state.mQueryBegun = false;
    state.mQueries = {};
}

void ViewComp::BeginGpuTimer()
{
    FrameStatisticsState& state = mStatistics;
    if (!state.mTimerQueries)
    {
        return;
    }
    ClearGLErrors();
    glBeginQuery(GL_TIME_ELAPSED, state.mQueries[state.mQueryWrite]);
    state.mQueryBegun = !ClearGLErrors();
    if (!state.mQueryBegun)
    {
        // The context refuses its timer queries: the frames go on without them.
        state.mTimerQueries = false;
    }
}

void ViewComp::EndGpuTimer()
{
    FrameStatisticsState& state = mStatistics;
    if (!state.mQueryBegun)
    {
        return;
    }
    state.mQueryBegun = false;
    glEndQuery(GL_TIME_ELAPSED);
    state.mQueryWrite = (state.mQueryWrite + 1) % kTimerQueryCount;
    if (state.mQueryWrite == state.mQueryRead)
    {
        // The query four frames older; reading it waits for its result, once a frame.
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(state.mQueries[state.mQueryRead], GL_QUERY_RESULT, &nanoseconds);
        state.mQueryRead = (state.mQueryRead + 1) % kTimerQueryCount;
        if (!ClearGLErrors())
        {
            state.mRecord.values[Performance::FrameStatistics::kGpu] =
                static_cast<float>(static_cast<double>(nanoseconds) * 1e-6);
        }
    }
    ClearGLErrors();
}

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
        mContext->executeOnGLThread([frames](juce::OpenGLContext& context)
                                    { SetSwapIntervalAndSync(context, frames); },
                                    false);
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
    CreateTimerQueries();
    const char* version =
        mVersionQuery ? mVersionQuery() : reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool answered = version != nullptr;
    std::string text = answered ? version : "";
    juce::OpenGLContext* current = juce::OpenGLContext::getCurrentContext();
    // Every new context starts at one swap per frame: the root's limit is taken again.
    if (current != nullptr)
    {
        SetSwapIntervalAndSync(*current, mFrameLimit.load());
    }
    const juce::OpenGLContext* context = current;
    // The widgets' set-up for the new context walks the tree, which the message thread changes
    // at any time: it runs there, before the version's outcome, and only for a context still
    // held. Nothing of it needs the context current.
    juce::MessageManager::callAsync(
        [this, alive = mAlive, context, answered, text = std::move(text)]
        {
            if (!*alive)
            {
                return;
            }
            if (context != nullptr && context == mContext.get())
            {
                NewOpenGLContextCreated();
            }
            HandleVersion(context, answered, text);
        });
}

void ViewComp::visibilityChanged()
{
    mShown = isVisible();
    SmartComponent::visibilityChanged();
}

void ViewComp::renderOpenGL()
{
    // The tree may change on the message thread: it is walked only in a frame that repaints the
    // components, which JUCE renders holding the message-manager lock.
    const bool locked = juce::MessageManager::existsAndIsLockedByCurrentThread();
    BeginFrameStatistics(locked);
    if (!mCallbacks.IsOpenGLDrawingOn() || !mShown.load() || !WantsGLFrames())
    {
        return;
    }
    BeginGpuTimer();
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

    FrameStatisticsState& state = mStatistics;
    state.mDrawEnd = NowNanoseconds();
    state.mRecord.values[Performance::FrameStatistics::kRenderOpenGL] =
        Milliseconds(state.mDrawEnd - state.mStart);
    EndGpuTimer();
    if (locked)
    {
        // JUCE repaints the view's image next, still holding the lock: the frame ends there.
        state.mDrawEnd = NowNanoseconds();
        state.mAwaitingPaint = true;
    }
    else
    {
        DeliverFrameStatistics(NowNanoseconds());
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
    if (mStatistics.mAwaitingPaint)
    {
        DeliverFrameStatistics(mStatistics.mDrawEnd);
    }
    DeleteTimerQueries();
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
