#pragma once

#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/buildercore/ViewCompCallbacks.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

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
    void PaintSmartComponent(juce::Graphics& g) override;

    juce::OpenGLRenderer* GetGLBackgroundRenderer() override { return mBackground.load(); }

    /** Sets the view to its root's size (0, 0, width, height); nothing without a view. */
    virtual void FitBaseViewToRoot();

    // juce::OpenGLRenderer, on the render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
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

    int32_t GetMaximumFrameRate() const { return mMaximumFrameRate; }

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

    /** Paints each repaint of the root over with a colour of random hue; turned off, the root
        is repainted once, so that the zones painted so far go. */
    void SetShowRepaints(bool show);

    bool GetShowRepaints() const { return mShowRepaints; }

    IMessagePopup* GetErrorPopup() const { return mErrorPopup; }

    /** Not owned; set by the creator of the root. */
    void SetFrameStatisticsReceiver(Performance::GLFrameStatisticsReceiver* receiver)
    {
        mStatisticsReceiver = receiver;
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
    /** Installs (textures on) or removes the root's texture. @thread message */
    void SetRootTextured(bool textured);
    /** The OpenGL widgets outside textured components, the root's texture, then the textured
        components; all in one walk without a texture. @thread OpenGL, message manager locked */
    void RenderTree();

    std::unique_ptr<juce::OpenGLContext> mContext;
    std::atomic<bool> mMultisampling{false};
    std::atomic<int32_t> mFrameLimit{1}; // read on the render thread
    int32_t mMaximumFrameRate = kDefaultFrameRate;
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
