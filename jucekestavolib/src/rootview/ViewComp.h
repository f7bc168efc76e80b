#pragma once

#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/buildercore/ViewCompCallbacks.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "performance/PerformanceRecords.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class GLRenderContext;
class IMessagePopup;

namespace Performance
{
class GLFrameStatisticsReceiver;
} // namespace Performance
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class BaseView;

/**
 * An error text as the user sees it: without the " (place:line)" of the sources that raised it
 * (a source file's name or a qualified function's), which the log keeps for developers.
 */
std::string WithoutSourceLocations(const std::string& text);

/**
 * The root of a declared widget tree. It owns the OpenGL rendering of the whole tree (one
 * juce::OpenGLContext attached to its BaseView, the GLRenderContext every GL-drawn descendant
 * finds through its ancestors, the optional OpenGL background, the per-frame drawing of the GL
 * widgets), fits itself to the screen, keeps its BaseView at its own size and shows the builder's
 * error when the GUI failed to build.
 *
 * Frames: JUCE draws the components' image after the renderer's callback, so renderOpenGL
 * prepares the frame (snapshots of frozen components, the root's own too), then draws the
 * background and the GL children; the tree is walked only while JUCE holds the message-manager
 * lock for the frame (a frame without it asks for one that repaints components). A frozen root
 * draws nothing of OpenGL: its snapshot is the picture.
 *
 * Frame statistics (Performance::FrameStatistics, ms of the steady clock): each frame starts in
 * renderOpenGL after the frame-rate cap (a frame that does not hold the message-manager lock
 * waits until the previous start plus 1000 / rate ms; one that holds it never waits, so the cap
 * never blocks the message thread). Entry 0 is the start minus the previous start (the clock's
 * reading itself at the first frame), 4 our renderOpenGL's drawing, 6 the GPU time of that
 * drawing four frames earlier (a ring of five GL_TIME_ELAPSED queries; 0 for the first four
 * frames and on a context without timer queries), 3 in a frame that repaints the components
 * JUCE's repaint of the view's image, from the end of our drawing to the end of the view's
 * paintOverChildren (the view's own paint is left out where the opaque root covers it; drawing
 * the image is JUCE's), and 1 the whole frame from its start to the end of our last work in it
 * (the repaint's end, else the end of renderOpenGL). Entries 2 (lock wait) and 5 (buffer swap)
 * happen in JUCE's render loop, where no code of ours runs: they stay 0, and reports mark them
 * as not measured (FrameStatistics::IsMeasured). A frame is delivered
 * once, at its end, to the receiver; a frame that does not render (the root hidden, drawing
 * suspended) delivers nothing, and the next one's entry 0 runs from its start.
 * @thread message (renderOpenGL, RenderBackground and the context notifications: the OpenGL
 * render thread)
 */
class ViewComp : public SmartComponent,
                 public juce::DragAndDropContainer,
                 public juce::OpenGLRenderer,
                 public IRootView
{
public:
    static constexpr uint32_t kBackgroundArgb = 0xEE2A2A2Au;
    static constexpr int32_t kDefaultFrameRate = 50;
    static constexpr size_t kImageCacheBytes = 64u * 1024u * 1024u;
    static constexpr int kMultisamplingLevel = 4;

    /** The text of GL_VERSION, asked on the render thread with the context current; null when
        the driver gives none. Replaceable for tests. */
    using VersionQuery = std::function<const char*()>;
    /** Opens a link in the user's browser; true when started. */
    using UrlOpener = std::function<bool(const std::string&)>;

    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    // SmartComponent.
    void AttachToGLContext() override;
    void LayoutChildren() override;
    void NotifyChildrenUpdated() override;
    void SetSize(int32_t width, int32_t height) override;
    int32_t GetAvailableHeightOnScreen() override;
    // The repaint zones, over the children.
    void paintOverChildren(juce::Graphics& g) override;

    juce::OpenGLRenderer* GetGLBackgroundRenderer() override { return mBackground.load(); }

    /** Sets the view to its root's size (0, 0, width, height); nothing without a view. */
    virtual void FitBaseViewToRoot();

    // juce::OpenGLRenderer, on the render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    /** Keeps the flag the render thread reads in place of the component's own. @thread message */
    void visibilityChanged() override;
    /** The OpenGL background's frame, before the components' image; nothing without one or in
        snapshot mode. */
    virtual void RenderBackground();
    void openGLContextClosing() override;
    /** False only when a view exists and its host window is hidden. @thread any */
    virtual bool WantsGLFrames() const;

    /**
     * The root's own texture while textures are on and a context lives: the tree's software
     * picture without its textured components, drawn in the OpenGL pass over the OpenGL widgets
     * and under the textured components, so those keep their place in the picture. Null
     * otherwise.
     */
    OpenGLRenderedSmartComponent::CachedTexture* GetRootTexture() const
    {
        return mRootTexture.load();
    }

    /**
     * Shows the root in the view (in front, at (0, 0) with the root's size) and, when the view's
     * builder has an error text, shows it: in the tree's "MessagePopup" with "Ok" and
     * "Reinstall", else in an asynchronous alert (the view then paints its error screen). Null
     * only forgets the view.
     */
    void SetBaseView(BaseView* view);

    BaseView* GetBaseView() const { return mView.load(); }

    /** A new context (the old one is deleted), attached to the view with the pixel format. */
    void CreateGLContext();
    /** Re-applies the pixel format (multisampling 4 when on); an attached context is detached and
        attached again. */
    void UpdatePixelFormat();
    /** Detaches and deletes the context; the tree is then painted in software. */
    void ReleaseGLContext();

    /** Opens the product's resources page (item 12, "ResourcesUrl") of the builder's
        information provider; http and https links only. */
    void OpenResourcesPage();

    juce::OpenGLContext* GetOpenGLContext() const { return mContext.get(); }

    GLRenderContext& GetRenderContext() { return *mRenderContext; }

    void SetMultisampling(bool on) { mMultisampling.store(on); }

    bool GetMultisampling() const { return mMultisampling.load(); }

    /**
     * The frame limit: the buffer swaps the OpenGL context waits per frame (its swap interval,
     * 1 and up; lower values are taken as 1). An attached context takes it at once, on its render
     * thread, and every context takes it again when it is created.
     */
    void SetFrameLimit(int32_t limit);

    int32_t GetFrameLimit() const { return mFrameLimit.load(); }

    /** The frame-rate cap in frames per second: 0 (and below) none, at most 1000; read again by
        every frame. @thread any */
    void SetMaximumFrameRate(int32_t rate);

    int32_t GetMaximumFrameRate() const { return mMaximumFrameRate.load(); }

    /**
     * When a frame that may wait starts: the previous frame's start plus 1000 / rate ms (integer
     * division), or now when that is past or there is no cap (rate 0 and below; above 1000 is
     * taken as 1000). Steady-clock nanoseconds.
     */
    static int64_t FrameCapWakeTime(int64_t previousStart, int64_t now, int32_t rate);

    /** Whether frames may time their drawing with GL timer queries when the context has them (GL
        3.3 or GL_ARB_timer_query); off, entry 6 stays 0 as on a context without them. Taken when
        the next context is created. */
    void SetTimerQueriesAllowed(bool allowed) { mTimerQueriesAllowed.store(allowed); }

    /** The end of the view's image repaint in a frame that repaints the components: the frame is
        delivered (BaseView::paintOverChildren). @thread the OpenGL render thread (a paint on the
        message thread is no frame's) */
    void EndComponentPaint();

    /** While the receiver is called: whether the frame it gets held the message-manager lock
        (it repainted the components, or was asked to and JUCE found nothing to paint), so it did
        not wait for the cap. @thread the OpenGL render thread */
    bool IsDeliveringLockedFrame() const { return mStatistics.mLocked; }

    /** While the receiver is called: whether the frame it gets ended with JUCE's repaint of the
        components (entry 3 measured). @thread the OpenGL render thread */
    bool IsDeliveringRepaintedFrame() const { return mStatistics.mRepainted; }

    /** Whether a frame was rendered since the context was created. @thread any */
    bool HasRenderedFrame() const { return mFrameRendered.load(); }

    bool IsOpenGLDrawingOn() const { return mCallbacks.IsOpenGLDrawingOn(); }

    /** The slot "SetOpenGLRendering": 0 draws, any other value suspends the frames. */
    void SetOpenGLRendering(int value) { mCallbacks.SetOpenGLRendering(value); }

    /** Fired before a developer rebuild. */
    boost::signals2::signal<void()>& GetGuiWillRebuild() { return mCallbacks.GetGuiWillRebuild(); }

    /** The background component (not owned); null for none. It draws as the background when it
        is a juce::OpenGLRenderer; another component leaves the root without one. */
    void SetOpenGLBackground(SmartComponent* background) override;

    SmartComponent* GetOpenGLBackground() const { return mBackgroundComponent; }

    /** True while SetSize runs (the builder sets it around a resolution change too). When a
        sizing the builder began ends, the view that holds the root takes the root's size: the
        SetSize calls inside it left that to the outermost one. */
    void SetSizing(bool sizing) override;

    bool IsSizing() const override { return mSizing; }

    float GetReferenceWidth() const { return mReferenceWidth; }

    /** The height SetSize was last asked for (the design height). */
    int32_t GetRequestedHeight() const override { return mRequestedHeight; }

    /** Paints each repaint of the root, over its widgets, with a colour of random hue; turned
        off, the root is repainted once, so that the zones painted so far go. */
    void SetShowRepaints(bool show);

    bool GetShowRepaints() const { return mShowRepaints; }

    IMessagePopup* GetErrorPopup() const { return mErrorPopup; }

    /** Not owned; set by the creator of the root before the context is attached, and kept alive
        until the root releases its context. */
    void SetFrameStatisticsReceiver(Performance::GLFrameStatisticsReceiver* receiver)
    {
        mStatisticsReceiver = receiver;
    }

    Performance::GLFrameStatisticsReceiver* GetFrameStatisticsReceiver() const
    {
        return mStatisticsReceiver;
    }

    /** The steady-clock time (ns) the next frame's step starts from. */
    int64_t GetLastFrameTime() const { return mLastFrameTime.load(); }

    /** Seconds summed over the frames. @thread any */
    float GetAnimationTime() const { return mAnimationTime.load(); }

    /** Set before AttachToGLContext. */
    void SetVersionQuery(VersionQuery query) { mVersionQuery = std::move(query); }

    /** The pixel format last applied to the context. */
    const juce::OpenGLPixelFormat& GetPixelFormat() const { return mPixelFormat; }

    void SetUrlOpener(UrlOpener opener) { mUrlOpener = std::move(opener); }

    /** The GL major version of a GL_VERSION text: its leading integer; none without one. */
    static std::optional<int> ParseMajorVersion(const char* text);

private:
    /** Asks once for a frame that repaints the components (JUCE renders it holding the
        message-manager lock). @thread the OpenGL render thread */
    void AskForLockedFrame();
    /** The outcome of the version query, on the message thread. */
    void HandleVersion(const juce::OpenGLContext* context, bool answered, const std::string& text);
    void ShowBuildError(const std::string& error);
    static int64_t NowNanoseconds();
    /** The frame's start: delivers a frame whose repaint never came, waits for the cap, takes
        entry 0. @thread the OpenGL render thread */
    void BeginFrameStatistics(bool locked);
    /** The whole frame up to `end`, then delivery to the receiver and a fresh record. */
    void DeliverFrameStatistics(int64_t end);
    /** The GPU timer ring around our drawing; entry 6 from the query four frames older. */
    void CreateTimerQueries();
    void BeginGpuTimer();
    void EndGpuTimer();
    void DeleteTimerQueries();
    /** Installs (textures on) or removes the root's texture. @thread message */
    void SetRootTextured(bool textured);
    /** The OpenGL widgets outside textured components, the root's texture, then the textured
        components; all in one walk without a texture. @thread OpenGL, message manager locked */
    void RenderTree();

    std::unique_ptr<juce::OpenGLContext> mContext;
    std::atomic<bool> mMultisampling{false};
    std::atomic<bool> mShown{false};     // isVisible(), for the render thread
    std::atomic<int32_t> mFrameLimit{1}; // read on the render thread
    std::atomic<int32_t> mMaximumFrameRate{kDefaultFrameRate};
    std::atomic<bool> mTimerQueriesAllowed{true};
    // The render thread's frame statistics.
    static constexpr size_t kTimerQueryCount = 5;

    struct FrameStatisticsState
    {
        int64_t mStart = 0;   // the frame's start after the cap, ns
        int64_t mDrawEnd = 0; // the end of our drawing in renderOpenGL, ns
        bool mAwaitingPaint = false;
        bool mLocked = false;
        bool mRepainted = false;
        bool mTimerQueries = false;
        bool mQueryBegun = false;
        std::array<uint32_t, kTimerQueryCount> mQueries{};
        size_t mQueryWrite = 0;
        size_t mQueryRead = 0;
        Performance::FrameStatistics mRecord;
    };

    FrameStatisticsState mStatistics;
    std::atomic<bool> mFrameRendered{false};
    SmartComponent* mBackgroundComponent = nullptr;
    std::atomic<juce::OpenGLRenderer*> mBackground{nullptr};
    std::atomic<int64_t> mLastFrameTime{0};
    std::atomic<float> mAnimationTime{0.0f};
    std::atomic<BaseView*> mView{nullptr};
    bool mSizing = false;
    float mReferenceWidth = 0.0f;
    int32_t mRequestedHeight = 0;
    bool mShowRepaints = false;
    IMessagePopup* mErrorPopup = nullptr;
    ViewCompCallbacks mCallbacks;
    std::unique_ptr<GLRenderContext> mRenderContext;
    Performance::GLFrameStatisticsReceiver* mStatisticsReceiver = nullptr;
    VersionQuery mVersionQuery;
    UrlOpener mUrlOpener;
    std::atomic<bool> mLockedFrameAsked{false};
    /** The largest display scale, read on the message thread for the render thread. */
    std::atomic<double> mLargestScale{1.0};
    juce::OpenGLPixelFormat mPixelFormat;
    /** Cleared by the destructor; calls posted to the message thread check it first. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    std::atomic<OpenGLRenderedSmartComponent::CachedTexture*> mRootTexture{nullptr};
    // The render thread's, kept between frames so that a frame allocates nothing new.
    std::vector<SmartComponent*> mTextured;
    std::vector<OpenGLRenderedSmartComponent::CachedTexture::LayerSplit> mSplits;
    std::vector<int> mLayerTextures;
    /** The textures of the last frame that walked the tree, drawn again by the frames that
        cannot (without the message-manager lock). */
    std::vector<OpenGLRenderedSmartComponent::DrawnTexture> mDrawnTextures;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
