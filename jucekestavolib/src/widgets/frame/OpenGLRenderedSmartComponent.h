#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A smart component whose software painting (drawables, background image and every child painted
 * in software) reaches the screen through the editor's OpenGL pass: while the editor has an OpenGL
 * context the component keeps an off-screen frame buffer, repaints into it only the invalidated
 * areas and draws it as one textured quad in RenderOpenGL. Without a context it paints like any
 * smart component. A textured component nested in another one is absent from its parent's
 * texture and drawn by its own RenderOpenGL.
 *
 * The cached image is installed and removed only on the message thread or in a frame holding the
 * message-manager lock; frame buffers are freed on the render thread with the context current.
 * @thread message (RenderOpenGL, OpenGLContextClosing: the OpenGL render thread)
 */
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    /**
     * The component's JUCE cached image: JUCE's painting of the component inside its parent goes
     * through paint, which leaves nothing there (except while a snapshot is painted), and every
     * repaint of the component or its children lands in the invalid region.
     */
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        /** A component splitting a layered texture, with its area in the owner's coordinates. */
        struct LayerSplit
        {
            const juce::Component* mComponent = nullptr;
            juce::Rectangle<int> mArea;

            bool operator==(const LayerSplit& other) const
            {
                return mComponent == other.mComponent && mArea == other.mArea;
            }

            bool operator!=(const LayerSplit& other) const { return !(*this == other); }
        };

        explicit CachedTexture(juce::Component& owner);
        ~CachedTexture() override;

        CachedTexture(const CachedTexture&) = delete;
        CachedTexture& operator=(const CachedTexture&) = delete;

        /** Nothing, so the component shows only through its texture; while a snapshot is
            painted, the owner and its children in software. */
        void paint(juce::Graphics& g) override;
        /** The whole owner, or nothing when it has no area; always true. @thread message */
        bool invalidateAll() override;
        /** Adds the area (component coordinates) to the region; always true. @thread message */
        bool invalidate(const juce::Rectangle<int>& area) override;
        /** Frees the frame buffer when an OpenGL context is current on the calling thread. */
        void releaseResources() override;

        /** A frame buffer of the owner's size × scale (products truncated); a new one is
            painted whole. False when the driver refuses it. @thread OpenGL */
        bool EnsureFrameBuffer(float scale, juce::OpenGLContext& context);

        /** Repaints the invalid region into the frame buffer: the texture id, 0 without a frame
            buffer, -1 without a current context or frame buffer (the region stays).
            @thread OpenGL, message manager locked */
        int RenderToTexture(float scale);

        const juce::RectangleList<int>& GetInvalidRegion() const { return mInvalidRegion; }

        /** Null before the first render or after the frame buffer was freed. */
        const juce::OpenGLFrameBuffer* GetFrameBuffer() const { return mFrameBuffer.get(); }

        /** Frame buffers allocated so far (each size change is one). */
        int GetFrameBufferAllocations() const { return mAllocations; }

        /** Paintings of the owner into the frame buffer so far. */
        int GetTexturePaints() const { return mTexturePaints; }

        /**
         * Repaints the invalid region into one texture per layer: layer 0 holds what is painted
         * before the first splitter (a textured component in the owner's tree, in painting
         * order), layer k what is painted after the k-th splitter and before the next one. A
         * change of the splitters repaints their old and new areas only. There may be more
         * textures than splitters + 1 (layers kept from earlier frames, empty but for what lies
         * over every splitter); all of them are drawn, the ones beyond the last splitter after
         * it. Without splitters as RenderToTexture. False without a current context or frame
         * buffers (the region stays). @thread OpenGL, message manager locked
         */
        bool RenderLayersToTextures(float scale, const std::vector<LayerSplit>& splits,
                                    std::vector<int>& textures);

        /** Moves the frame buffers out, e.g. to free them where the context is current. */
        void HandOverFrameBuffers(std::vector<std::unique_ptr<juce::OpenGLFrameBuffer>>& target);

    private:
        void FreeFrameBuffer();
        /** The frame buffers of the layers after the first, of the first one's size; at least
            count of them. */
        bool EnsureLayerBuffers(size_t count, juce::OpenGLContext& context);
        void InvalidateChangedSplits(const std::vector<LayerSplit>& splits);
        /** Paints the scaled region at the owner's place in the component the context paints
            and copies it into the frame buffer; false without a frame buffer for it. */
        bool PaintAligned(juce::OpenGLContext& context, float scale,
                          const juce::RectangleList<int>& scaled, juce::Point<int> place);

        juce::RectangleList<int> mInvalidRegion;
        juce::Component& mOwner;
        std::unique_ptr<juce::OpenGLFrameBuffer> mFrameBuffer;
        std::vector<std::unique_ptr<juce::OpenGLFrameBuffer>> mLayerBuffers;
        /** Where the texture's picture was painted; nothing when at the owner's origin. */
        std::optional<juce::Point<int>> mPaintedPlace;
        std::vector<LayerSplit> mSplits;
        std::vector<const juce::Component*> mSplitters;
        int mAllocations = 0;
        int mTexturePaints = 0;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    /** Draws the cached texture between the underlay and the overlay. @thread OpenGL */
    void RenderOpenGL() override;
    /** The children first, then a new texture (installed on the message thread). */
    void NewOpenGLContextCreated() override;
    /** Frees the frame buffer (context current), removes the texture, then the children. */
    void OpenGLContextClosing() override;

    /** The texture is drawn in every frame of the pass: nothing to mark. */
    void MarkGLDirty() override {}

    /** The inherited layout, then the whole texture invalid. */
    void LayoutChildren() override;

    /** False while textured: the software content reaches the pass through the texture. Without
        a texture, whether a visible child draws through OpenGL. */
    bool IsAnyGLDirty() override;

    /** After the texture is drawn, in a projection set to identity. @thread OpenGL */
    virtual void RenderOpenGLOverlay() {}

    /** Before the texture is drawn, in a projection set to identity. @thread OpenGL */
    virtual void RenderOpenGLUnderlay() {}

    /**
     * Replaces the JUCE cached image (the previous one is deleted) and repaints when called on
     * the message thread; the cached texture becomes the image when it is a CachedTexture.
     * @thread message, or a frame holding the message-manager lock
     */
    void SetCachedTexture(juce::CachedComponentImage* image);

    /** The installed texture; null while there is no OpenGL context. */
    CachedTexture* GetCachedTexture() const { return mCachedTexture.load(); }

    /**
     * Whether textures are made when a context comes (the default); off, the component paints
     * in software under every context, and so does the root view. Read when a context is
     * created. @thread message
     */
    static void SetTexturesEnabled(bool enabled);

    static bool AreTexturesEnabled();

    /**
     * The frame buffer in which the context's textured components are painted at their places
     * in the window before their pixels are copied into their textures (one for all of them);
     * null until one was painted so. @thread render
     */
    static const juce::OpenGLFrameBuffer* FindPlacementBuffer(const juce::OpenGLContext& context);

    /**
     * Repaints the texture's invalid region and draws it over the area (the component's own
     * bounds, in the current clip and viewport of the render context), premultiplied. False when
     * nothing could be drawn (no current context or frame buffer). @thread OpenGL, message manager
     * locked
     */
    static bool DrawCachedTexture(CachedTexture& texture, GLRenderContext& renderContext,
                                  juce::Rectangle<int> area);

    /** A texture drawn in a frame, with the scissor box and viewport it was drawn in. */
    struct DrawnTexture
    {
        uint32_t mTexture = 0;
        juce::Rectangle<int> mArea;
        juce::Rectangle<int> mScissor;
        juce::Rectangle<int> mViewport;
    };

    /** From now on, every texture drawn on the calling thread is added to the record (null:
        none). @thread OpenGL */
    static void RecordDrawnTextures(std::vector<DrawnTexture>* record);

    /**
     * Draws the recorded textures again in their order, each in its scissor box and viewport,
     * with no painting: for the frames that run without the message-manager lock. Textures
     * freed since (a component deleted) are passed over. @thread OpenGL
     */
    static void DrawRecordedTextures(const std::vector<DrawnTexture>& record);

    /** Draws a texture of premultiplied colours over the area, as DrawCachedTexture. */
    static void DrawTexture(uint32_t texture, GLRenderContext& renderContext,
                            juce::Rectangle<int> area);

    /** Whether an ancestor of the component is drawn through its texture: the component's
        OpenGL drawing then shows over its ancestors' software picture, not under it. */
    static bool IsDrawnOverTexture(const juce::Component& component);

    /** Whether the component's own OpenGL drawing shows: the tree is drawn through OpenGL and
        an ancestor's texture lays it over the software picture. A screen that draws through
        OpenGL paints its software copy exactly where this is false. */
    static bool IsOpenGLDrawingShown(const DeclarativeUI::SmartComponent& component);

    /** Whether the component's software picture reaches the screen through its texture. */
    bool IsDrawnThroughTexture() const override { return mCachedTexture.load() != nullptr; }

private:
    /** Runs now on the message thread or under its lock, else posted to it (dropped when the
        component is gone by then). */
    void OnMessageThread(std::function<void(OpenGLRenderedSmartComponent&)> change);

    std::atomic<CachedTexture*> mCachedTexture{nullptr};
};
} // namespace Kestavo::JuceKestavoLib
