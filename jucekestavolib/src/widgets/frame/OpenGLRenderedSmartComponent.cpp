/*
 * Paints a component and its children into OpenGL textures and draws these between an underlay and
 * an overlay. Repaints gather as areas in CachedTexture; the next RenderOpenGL sizes the frame
 * buffer, paints those areas again and blends the texture as premultiplied colour. A picture can
 * be split into layers, one texture each, by painting the tree once per layer through a filter. An
 * unsplit picture is painted at its place in the tree where possible, in a buffer shared by the
 * context, and copied from there. Textures are attached and removed through OnMessageThread, while
 * painting and freeing need a current context; mCachedTexture links the two sides.
 */
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include "graphics/GLRenderContext.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
using namespace juce::gl;

namespace
{
std::atomic<bool> gTexturesEnabled{true};

bool OnMessageThreadOrLocked()
{
    // The instance is looked up without creating one, so asking this during shutdown does not
    // bring a new message manager to life.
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
    // Selected before the texture is unbound, because glBindTexture acts on the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

/** The layer being painted into a layered texture: the components that split the picture into
    layers (layer k + 1 starts where the k-th one is painted), the layer the painting reached and
    the layer drawn. */
struct LayerPainting
{
    const std::vector<const juce::Component*>* mSplitters;
    int mCurrent;
    int mTarget;
};

/**
 * The owner's position in the component the context paints, where JUCE's software layer paints
 * it. JUCE's edge tables sample the absolute coordinates of a path (the sub-steps of a scan line
 * follow the slope computed there), so a rounded edge painted at another origin can get other
 * anti-aliased pixels. Nothing when the owner is at that component's origin or outside it, a
 * transform lies between, or the position falls between frame-buffer pixels.
 */
std::optional<juce::Point<int>> PlaceInPaintedTree(const juce::Component& owner,
                                                   const juce::OpenGLContext& context, float scale)
{
    // Adds up the positions from the owner to the target. An owner at (10, 5) in a parent at (20,
    // 30) is at (30, 35); at scale 1.5 that is 45 and 52.5, so the half pixel makes the result
    // empty.
    const juce::Component* target = context.getTargetComponent();
    juce::Point<int> place;
    for (const juce::Component* component = &owner; component != target;
         component = component->getParentComponent())
    {
        if (component == nullptr || component->isTransformed())
        {
            return std::nullopt;
        }
        place += component->getPosition();
    }
    const float x = static_cast<float>(place.x) * scale;
    const float y = static_cast<float>(place.y) * scale;
    if (place.isOrigin() || x < 0.0f || y < 0.0f || std::floor(x) != x || std::floor(y) != y)
    {
        return std::nullopt;
    }
    return place;
}

/**
 * The frame buffer in which the textured components of one context are painted at their places
 * before their pixels are copied into their own textures. Each painting is copied out at once, so
 * the components share it; it grows to the largest place asked and lives as long as the context
 * (JUCE frees the context's associated objects on its render thread, with the context current).
 */
class PlacementBuffer : public juce::ReferenceCountedObject
{
public:
    juce::OpenGLFrameBuffer mFrameBuffer;
};

// The key under which PlacementBufferOf stores the buffer and FindPlacementBuffer looks it up;
// both have to use the same one.
constexpr const char* kPlacementBufferName = "Kestavo.PlacementBuffer";

/** The context's placement buffer, made on first use. @thread render */
juce::OpenGLFrameBuffer& PlacementBufferOf(juce::OpenGLContext& context)
{
    auto* buffer =
        dynamic_cast<PlacementBuffer*>(context.getAssociatedObject(kPlacementBufferName));
    if (buffer == nullptr)
    {
        // Reference counted: the context holds it from the next call on, so nothing here deletes
        // it.
        buffer = new PlacementBuffer();
        context.setAssociatedObject(kPlacementBufferName, buffer);
    }
    return buffer->mFrameBuffer;
}

// Lets CachedTexture::paint, which JUCE calls from deep inside the painting, find the layer record
// without a parameter. It is null outside a layered painting, and painting on another thread does
// not see it.
thread_local LayerPainting* tLayerPainting = nullptr;
thread_local std::vector<OpenGLRenderedSmartComponent::DrawnTexture>* tDrawnTextures = nullptr;

// The box stays in OpenGL's window coordinates, with y counted from the bottom, so it can go back
// to glScissor or glViewport unchanged.
juce::Rectangle<int> ReadBox(GLenum name)
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(name, box);
    return {box[0], box[1], box[2], box[3]};
}

/** The quad of DrawTextureQuad in the current scissor box and viewport, premultiplied. */
void DrawPremultipliedQuad(uint32_t texture, juce::Rectangle<int> area)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    DrawTextureQuad(texture, area, false, false);
    // Chosen again so that the pop meets the projection stack whatever mode the quad drawing left.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

// Publishes the record for the length of a scope. The previous pointer comes back at the end, also
// after an exception, so a painting nested in another returns to the outer record.
class ScopedLayerPainting
{
public:
    explicit ScopedLayerPainting(LayerPainting& painting)
        : mPrevious(tLayerPainting)
    {
        tLayerPainting = &painting;
    }

    ~ScopedLayerPainting() { tLayerPainting = mPrevious; }

    ScopedLayerPainting(const ScopedLayerPainting&) = delete;
    ScopedLayerPainting& operator=(const ScopedLayerPainting&) = delete;

private:
    LayerPainting* mPrevious;
};

/** Passes the clip, transform and state on to the target always and the drawing only while the
    painting is in the layer drawn, so that one painting of the tree gives one layer. */
class LayerFilterContext : public juce::LowLevelGraphicsContext
{
public:
    LayerFilterContext(juce::LowLevelGraphicsContext& target, const LayerPainting& painting)
        : mTarget(target)
        , mPainting(painting)
    {
    }

    bool isVectorDevice() const override { return mTarget.isVectorDevice(); }

    void setOrigin(juce::Point<int> origin) override { mTarget.setOrigin(origin); }

    void addTransform(const juce::AffineTransform& t) override { mTarget.addTransform(t); }

    float getPhysicalPixelScaleFactor() override { return mTarget.getPhysicalPixelScaleFactor(); }

    bool clipToRectangle(const juce::Rectangle<int>& r) override
    {
        return mTarget.clipToRectangle(r);
    }

    bool clipToRectangleList(const juce::RectangleList<int>& r) override
    {
        return mTarget.clipToRectangleList(r);
    }

    void excludeClipRectangle(const juce::Rectangle<int>& r) override
    {
        mTarget.excludeClipRectangle(r);
    }

    void clipToPath(const juce::Path& path, const juce::AffineTransform& t) override
    {
        mTarget.clipToPath(path, t);
    }

    void clipToImageAlpha(const juce::Image& image, const juce::AffineTransform& t) override
    {
        mTarget.clipToImageAlpha(image, t);
    }

    bool clipRegionIntersects(const juce::Rectangle<int>& r) override
    {
        return mTarget.clipRegionIntersects(r);
    }

    juce::Rectangle<int> getClipBounds() const override { return mTarget.getClipBounds(); }

    bool isClipEmpty() const override { return mTarget.isClipEmpty(); }

    void saveState() override { mTarget.saveState(); }

    void restoreState() override { mTarget.restoreState(); }

    // Forwarded in every layer, because the painting may pass a splitter between this call and its
    // end; filtering one of the two would leave the target's layers unpaired.
    void beginTransparencyLayer(float opacity) override { mTarget.beginTransparencyLayer(opacity); }

    void endTransparencyLayer() override { mTarget.endTransparencyLayer(); }

    void setFill(const juce::FillType& fill) override { mTarget.setFill(fill); }

    void setOpacity(float opacity) override { mTarget.setOpacity(opacity); }

    void setInterpolationQuality(juce::Graphics::ResamplingQuality quality) override
    {
        mTarget.setInterpolationQuality(quality);
    }

    void fillAll() override
    {
        if (Drawn())
        {
            mTarget.fillAll();
        }
    }

    void fillRect(const juce::Rectangle<int>& r, bool replace) override
    {
        if (Drawn())
        {
            mTarget.fillRect(r, replace);
        }
    }

    void fillRect(const juce::Rectangle<float>& r) override
    {
        if (Drawn())
        {
            mTarget.fillRect(r);
        }
    }

    void fillRectList(const juce::RectangleList<float>& list) override
    {
        if (Drawn())
        {
            mTarget.fillRectList(list);
        }
    }

    void fillPath(const juce::Path& path, const juce::AffineTransform& t) override
    {
        if (Drawn())
        {
            mTarget.fillPath(path, t);
        }
    }

    void drawImage(const juce::Image& image, const juce::AffineTransform& t) override
    {
        if (Drawn())
        {
            mTarget.drawImage(image, t);
        }
    }

    void drawLine(const juce::Line<float>& line) override
    {
        if (Drawn())
        {
            mTarget.drawLine(line);
        }
    }

    void setFont(const juce::Font& font) override { mTarget.setFont(font); }

    const juce::Font& getFont() override { return mTarget.getFont(); }

    void drawGlyph(int glyph, const juce::AffineTransform& t) override
    {
        if (Drawn())
        {
            mTarget.drawGlyph(glyph, t);
        }
    }

    bool drawTextLayout(const juce::AttributedString& text,
                        const juce::Rectangle<float>& area) override
    {
        // True tells JUCE that the text is done. With false it would lay the text out and draw it
        // glyph by glyph, for a layer in which none of it may appear.
        return Drawn() ? mTarget.drawTextLayout(text, area) : true;
    }

private:
    // Read through a reference to the record that CachedTexture::paint changes, so the answer can
    // switch from one drawing call to the next within a single painting.
    bool Drawn() const { return mPainting.mCurrent == mPainting.mTarget; }

    juce::LowLevelGraphicsContext& mTarget;
    const LayerPainting& mPainting;
};
} // namespace

OpenGLRenderedSmartComponent::CachedTexture::CachedTexture(juce::Component& owner)
    : mOwner(owner)
{
}

OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture() = default;

// JUCE calls this in place of the component's own painting when it paints the tree. Outside a
// snapshot it draws nothing, since the pixels reach the screen through the texture.
void OpenGLRenderedSmartComponent::CachedTexture::paint(juce::Graphics& g)
{
    if (LayerPainting* painting = tLayerPainting)
    {
        // What follows in the painting of a layered texture lies over this component.
        const auto& splitters = *painting->mSplitters;
        if (const auto found = std::find(splitters.begin(), splitters.end(), &mOwner);
            found != splitters.end())
        {
            // Passing the second splitter, index 1, sets the layer to 2. The number is assigned,
            // not counted up, so the splitters have to be listed in the order in which they are
            // painted.
            painting->mCurrent = static_cast<int>(found - splitters.begin()) + 1;
        }
    }
    // A snapshot is a software picture: it keeps the textured component in it.
    if (DeclarativeUI::SmartComponent::IsPaintingSnapshot())
    {
        // This paints the component and its children directly, not through the cached image, so it
        // does not lead back here.
        mOwner.paintEntireComponent(g, false);
    }
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    // The full bounds replace the areas gathered so far. An owner without size leaves the region
    // empty, and nothing is painted for it.
    mInvalidRegion.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
    {
        mInvalidRegion.add(mOwner.getLocalBounds());
    }
    // True lets JUCE pass the repaint on to the parent; false would end it here.
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& area)
{
    // The area is in the owner's own unscaled coordinates; RenderLayersToTextures scales it when
    // it paints.
    mInvalidRegion.add(area);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    // OpenGL names can be freed only with a context current. Without one the buffers stay held, to
    // be freed later.
    if ((mFrameBuffer != nullptr || !mLayerBuffers.empty()) &&
        juce::OpenGLContext::getCurrentContext() != nullptr)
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
    for (std::unique_ptr<juce::OpenGLFrameBuffer>& buffer : mLayerBuffers)
    {
        if (buffer != nullptr)
        {
            buffer->release();
        }
    }
    mLayerBuffers.clear();
    // The place and the splits describe the pixels just freed. Kept, they would make the next
    // buffers look as if they were already painted that way.
    mPaintedPlace.reset();
    mSplits.clear();
    mSplitters.clear();
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float scale,
                                                                    juce::OpenGLContext& context)
{
    if (mFrameBuffer == nullptr)
    {
        mFrameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    }
    // The size is cut to whole pixels: an owner 101 wide at scale 1.5 gets 151 pixels. A change of
    // the scale alone therefore also leads to a new buffer.
    const int width = static_cast<int>(static_cast<float>(mOwner.getWidth()) * scale);
    const int height = static_cast<int>(static_cast<float>(mOwner.getHeight()) * scale);
    if (mFrameBuffer->isValid() && mFrameBuffer->getWidth() == width &&
        mFrameBuffer->getHeight() == height)
    {
        return true;
    }
    mFrameBuffer->release();
    // An owner with no width or height counts as a failure too, so nothing is drawn for it.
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
    // The new buffer holds nothing of the old picture, so everything is painted again, in the
    // layers as well.
    invalidateAll();
    return true;
}

int OpenGLRenderedSmartComponent::CachedTexture::RenderToTexture(float scale)
{
    std::vector<int> textures;
    if (!RenderLayersToTextures(scale, {}, textures))
    {
        return -1;
    }
    // After a success the list has at least one entry, the frame buffer's texture, which is the
    // lowest layer.
    return textures.front();
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureLayerBuffers(size_t count,
                                                                     juce::OpenGLContext& context)
{
    // The layers take the frame buffer's size, so EnsureFrameBuffer must have succeeded before
    // this is called.
    const int width = mFrameBuffer->getWidth();
    const int height = mFrameBuffer->getHeight();
    // Layers are kept when fewer are needed: drawn after the last splitter they only hold what
    // lies over all of them, so no part of the picture has to be painted again.
    if (mLayerBuffers.size() < count)
    {
        mLayerBuffers.resize(count);
    }
    for (std::unique_ptr<juce::OpenGLFrameBuffer>& buffer : mLayerBuffers)
    {
        if (buffer != nullptr && buffer->isValid() && buffer->getWidth() == width &&
            buffer->getHeight() == height)
        {
            continue;
        }
        if (buffer == nullptr)
        {
            buffer = std::make_unique<juce::OpenGLFrameBuffer>();
        }
        buffer->release();
        if (!buffer->initialise(context, width, height) || buffer->getTextureID() == 0 ||
            buffer->getFrameBufferID() == 0)
        {
            // The empty slot is filled again on the next call. Until then the caller has to stop,
            // because it would otherwise use a null buffer.
            buffer.reset();
            while (glGetError() != GL_NO_ERROR)
            {
            }
            return false;
        }
        ++mAllocations;
        // A new layer starts empty: the layers below hold the whole picture so far.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, buffer->getFrameBufferID());
        // glClear keeps to the scissor box, so with the test on, part of the new layer could stay
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::InvalidateChangedSplits(
    const std::vector<LayerSplit>& splits)
{
    // Only where a splitter is, or was, does the layer of a part of the picture matter: elsewhere
    // the layers are drawn over each other with nothing between them.
    const auto invalidateUnmatched =
        [this](const std::vector<LayerSplit>& from, const std::vector<LayerSplit>& other)
    {
        // Compared by index: a splitter inserted at the front shifts the later ones, and all whose
        // entries differ are invalidated.
        for (size_t i = 0; i < from.size(); ++i)
        {
            if (i >= other.size() || !(from[i] == other[i]))
            {
                invalidate(from[i].mArea);
            }
        }
    };
    // Both directions are needed. When a splitter moves, the first call invalidates the area it
    // left and the second the area it reached; mSplits may be overwritten only after both.
    invalidateUnmatched(mSplits, splits);
    invalidateUnmatched(splits, mSplits);
    mSplits = splits;
    mSplitters.clear();
    for (const LayerSplit& split : mSplits)
    {
        mSplitters.push_back(split.mComponent);
    }
}

// Brings the buffers up to date and lists their textures, lowest layer first. False, with an empty
// list, means that no context is current or a buffer could not be had. The invalid region is kept
// in that case, so a later call still paints what is due.
bool OpenGLRenderedSmartComponent::CachedTexture::RenderLayersToTextures(
    float scale, const std::vector<LayerSplit>& splits, std::vector<int>& textures)
{
    textures.clear();
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr || !EnsureFrameBuffer(scale, *context))
    {
        return false;
    }
    if (splits != mSplits)
    {
        InvalidateChangedSplits(splits);
    }
    if (!EnsureLayerBuffers(splits.size(), *context))
    {
        return false;
    }
    std::optional<juce::Point<int>> place;
    if (splits.empty())
    {
        place = PlaceInPaintedTree(mOwner, *context, scale);
        if (place != mPaintedPlace)
        {
            // What is painted at a place keeps that place's anti-aliasing.
            invalidateAll();
        }
    }
    const std::vector<const juce::Component*>& splitters = mSplitters;
    std::vector<juce::OpenGLFrameBuffer*> layers{mFrameBuffer.get()};
    for (const std::unique_ptr<juce::OpenGLFrameBuffer>& buffer : mLayerBuffers)
    {
        layers.push_back(buffer.get());
    }
    if (!mInvalidRegion.isEmpty())
    {
        const int bufferWidth = mFrameBuffer->getWidth();
        const int bufferHeight = mFrameBuffer->getHeight();
        juce::RectangleList<int> scaled;
        for (const juce::Rectangle<int>& area : mInvalidRegion)
        {
            // Rounded outwards, so that pixels covered in part are painted too: x from 3 to 10 at
            // scale 1.5 is 4.5 to 15 and becomes 4 to 15.
            scaled.addWithoutMerging((area.toFloat() * scale).getSmallestIntegerContainer());
        }
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        for (size_t layer = 0; layer < layers.size(); ++layer)
        {
            if (layer == 0)
            {
                mPaintedPlace.reset();
            }
            if (layer == 0 && splitters.empty() && place &&
                PaintAligned(*context, scale, scaled, *place))
            {
                // Remembered after a success only. If the aligned painting is refused, the place
                // stays unset, so the next frame finds a difference, invalidates everything and
                // tries again.
                mPaintedPlace = place;
                continue;
            }
            const GLuint frameBuffer = layers[layer]->getFrameBufferID();
            // The areas are emptied before painting, since the painting blends onto what is there
            // and translucent parts would grow denser with each repaint.
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glEnable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
            // In a buffer 100 rows high, an area at y 10 with 20 rows is cleared from row 70
            // upwards.
            for (const juce::Rectangle<int>& area : scaled)
            {
                // OpenGL counts rows from the bottom.
                glScissor(area.getX(), bufferHeight - area.getY() - area.getHeight(),
                          area.getWidth(), area.getHeight());
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
            {
                // The block ends the life of JUCE's context, which then flushes the drawing it has
                // batched. This has to happen before the binding is put back and the state reset.
                std::unique_ptr<juce::LowLevelGraphicsContext> low(
                    juce::createOpenGLGraphicsContext(*context, frameBuffer, bufferWidth,
                                                      bufferHeight));
                // Clipped before the scale is added, because these areas are already in
                // frame-buffer pixels.
                low->clipToRectangleList(scaled);
                low->addTransform(juce::AffineTransform::scale(scale));
                if (splitters.empty())
                {
                    juce::Graphics g(*low);
                    mOwner.paintEntireComponent(g, false);
                }
                else
                {
                    // Each layer starts counting at 0 and paints the whole tree. With two
                    // splitters there are three paintings, and layer 1 receives what is drawn from
                    // the first splitter up to the second.
                    LayerPainting painting{&splitters, 0, static_cast<int>(layer)};
                    const ScopedLayerPainting scoped(painting);
                    LayerFilterContext filtered(*low, painting);
                    juce::Graphics g(filtered);
                    mOwner.paintEntireComponent(g, false);
                }
            }
            // The painting may have left another context current, and the calls that follow have
            // to reach this one.
            if (!context->isActive())
            {
                context->makeActive();
            }
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        }
        ResetStateAfterJucePainting();
        ++mTexturePaints;
        // Cleared after the last layer, because the layers share this one region.
        mInvalidRegion.clear();
    }
    for (juce::OpenGLFrameBuffer* layer : layers)
    {
        // The list can be longer than the number of splits plus one, as layers made earlier are
        // kept.
        textures.push_back(static_cast<int>(layer->getTextureID()));
    }
    return true;
}

// Paints the areas at the owner's place in the shared buffer and copies them into its own. False
// means that the shared buffer could not be had, and the caller then paints straight into the
// owner's buffer.
bool OpenGLRenderedSmartComponent::CachedTexture::PaintAligned(
    juce::OpenGLContext& context, float scale, const juce::RectangleList<int>& scaled,
    juce::Point<int> place)
{
    const int bufferWidth = mFrameBuffer->getWidth();
    const int bufferHeight = mFrameBuffer->getHeight();
    // Exact, because PlaceInPaintedTree lets only whole pixel positions through. A place of (30,
    // 40) at scale 2 gives 60 and 80, so a picture of 200 by 100 needs 260 by 180.
    const int offsetX = static_cast<int>(static_cast<float>(place.x) * scale);
    const int offsetY = static_cast<int>(static_cast<float>(place.y) * scale);
    // From the painted component's origin to the owner's far corner, in frame-buffer pixels;
    // the buffer only grows, so a moving tooltip does not allocate at every place.
    const int width = offsetX + bufferWidth;
    const int height = offsetY + bufferHeight;
    juce::OpenGLFrameBuffer& placement = PlacementBufferOf(context);
    if (!placement.isValid() || placement.getWidth() < width || placement.getHeight() < height)
    {
        // Each side takes the larger of old and needed, so growing one does not shrink the other:
        // 260 by 180 with a need of 300 by 100 becomes 300 by 180.
        const int allocatedWidth =
            placement.isValid() ? std::max(width, placement.getWidth()) : width;
        const int allocatedHeight =
            placement.isValid() ? std::max(height, placement.getHeight()) : height;
        placement.release();
        if (!placement.initialise(context, allocatedWidth, allocatedHeight) ||
            placement.getTextureID() == 0 || placement.getFrameBufferID() == 0)
        {
            placement.release();
            while (glGetError() != GL_NO_ERROR)
            {
            }
            return false;
        }
    }
    juce::RectangleList<int> placed;
    for (const juce::Rectangle<int>& area : scaled)
    {
        // Areas are rounded outwards but the buffer's size is cut: 101 at scale 1.5 gives an area
        // up to 152 in a buffer of 151. The excess must not be copied.
        const juce::Rectangle<int> inside = area.getIntersection({bufferWidth, bufferHeight});
        if (!inside.isEmpty())
        {
            placed.addWithoutMerging(inside.translated(offsetX, offsetY));
        }
    }
    if (placed.isEmpty())
    {
        // Nothing to paint counts as success, so the caller does not paint a second time.
        return true;
    }
    const GLuint aligned = placement.getFrameBufferID();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, aligned);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    for (const juce::Rectangle<int>& area : placed)
    {
        // Counted from the height needed here, not the buffer's, which may be larger. The picture
        // sits at the bottom, and spare rows lie above it.
        glScissor(area.getX(), height - area.getY() - area.getHeight(), area.getWidth(),
                  area.getHeight());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    {
        // The painting's rows count from the buffer's bottom, as the clears and the copy do.
        std::unique_ptr<juce::LowLevelGraphicsContext> low(
            juce::createOpenGLGraphicsContext(context, aligned, width, height));
        // The order matters: the clip is in pixels, the scale comes next, and the origin is then
        // given in unscaled units, so (30, 40) at scale 2 lands on pixel (60, 80).
        low->clipToRectangleList(placed);
        low->addTransform(juce::AffineTransform::scale(scale));
        low->setOrigin(place);
        juce::Graphics g(*low);
        mOwner.paintEntireComponent(g, false);
    }
    if (!context.isActive())
    {
        context.makeActive();
    }
    // The pixels as they are, without blending; both buffers count rows from their bottoms,
    // which lie on the same row.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, aligned);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrameBuffer->getFrameBufferID());
    for (const juce::Rectangle<int>& area : placed)
    {
        // One row number serves both buffers. With a height of 180 and an offset of 80, an area at
        // the owner's y 10 with 20 rows is placed at y 90, and 180 - 90 - 20 = 70 equals 100 - 10
        // - 20 in the owner's buffer.
        const int row = height - area.getY() - area.getHeight();
        const int x = area.getX() - offsetX;
        glBlitFramebuffer(area.getX(), row, area.getRight(), row + area.getHeight(), x, row,
                          x + area.getWidth(), row + area.getHeight(), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // GL_FRAMEBUFFER sets the read and the draw binding together, which undoes both bindings made
    // for the copy.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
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
    // Shared, because the function handed to JUCE has to be copyable and a vector of unique
    // pointers is not.
    auto frameBuffers = std::make_shared<std::vector<std::unique_ptr<juce::OpenGLFrameBuffer>>>();
    texture->HandOverFrameBuffers(*frameBuffers);
    // False means not waiting for the render thread. The lambda holds the buffers, so they outlive
    // this component until it has run.
    context->executeOnGLThread([frameBuffers](juce::OpenGLContext&) { frameBuffers->clear(); },
                               false);
}

// Leaves the image without buffers, so its destructor has no OpenGL names to free on a thread
// without the context. Null entries may move along.
void OpenGLRenderedSmartComponent::CachedTexture::HandOverFrameBuffers(
    std::vector<std::unique_ptr<juce::OpenGLFrameBuffer>>& target)
{
    target.push_back(std::move(mFrameBuffer));
    for (std::unique_ptr<juce::OpenGLFrameBuffer>& buffer : mLayerBuffers)
    {
        target.push_back(std::move(buffer));
    }
    mLayerBuffers.clear();
}

// Creates nothing, unlike PlacementBufferOf: the result is null until an aligned painting has
// allocated the buffer. The pointer is owned by the context.
const juce::OpenGLFrameBuffer*
OpenGLRenderedSmartComponent::FindPlacementBuffer(const juce::OpenGLContext& context)
{
    const auto* buffer =
        dynamic_cast<const PlacementBuffer*>(context.getAssociatedObject(kPlacementBufferName));
    return buffer != nullptr && buffer->mFrameBuffer.isValid() ? &buffer->mFrameBuffer : nullptr;
}

void OpenGLRenderedSmartComponent::RenderOpenGL()
{
    // Loaded once for the whole call, so the test and the drawing use the same pointer. Without a
    // texture the underlay and overlay are left out as well.
    CachedTexture* texture = mCachedTexture.load();
    GLRenderContext* renderContext = GetGLContext();
    if (texture == nullptr || renderContext == nullptr)
    {
        return;
    }
    // The underlay, like the overlay further down, starts from an identity projection on a pushed
    // matrix. The mode is chosen again before the pop, as the drawing in between may have changed
    // it.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLUnderlay();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();

    DrawCachedTexture(*texture, *renderContext, getLocalBounds());

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    RenderOpenGLOverlay();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

bool OpenGLRenderedSmartComponent::DrawCachedTexture(CachedTexture& texture,
                                                     GLRenderContext& renderContext,
                                                     juce::Rectangle<int> area)
{
    // JUCE's painting leaves its blending behind.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const int texture0 = texture.RenderToTexture(renderContext.GetFrameBufferScale());
    glPopAttrib();
    if (texture0 >= 0)
    {
        DrawTexture(static_cast<uint32_t>(texture0), renderContext, area);
    }
    KESTAVO_CHECK_GL_ERROR();
    // A failed render gives -1, so the result tells whether anything was drawn.
    return texture0 >= 0;
}

void OpenGLRenderedSmartComponent::DrawTexture(uint32_t texture, GLRenderContext& renderContext,
                                               juce::Rectangle<int> area)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    // The frame buffer holds premultiplied colours.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    renderContext.BindState();
    // JUCE's painting changed the program behind the render context's back.
    renderContext.ResetCurrentProgram();
    renderContext.UseShaderProgram("common/Texture");
    if (juce::OpenGLShaderProgram* program = renderContext.GetCurrentShaderProgram())
    {
        // The value is the texture unit, not the texture's name.
        program->setUniform("texture0", 0);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    if (tDrawnTextures != nullptr)
    {
        // The scissor box and viewport are stored with the texture, because DrawRecordedTextures
        // runs later, when others may be set.
        tDrawnTextures->push_back({texture, area, ReadBox(GL_SCISSOR_BOX), ReadBox(GL_VIEWPORT)});
    }
    DrawPremultipliedQuad(texture, area);
    renderContext.UseShaderProgram("common/Default");
    glPopAttrib();
    KESTAVO_CHECK_GL_ERROR();
}

void OpenGLRenderedSmartComponent::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    if (!AreTexturesEnabled())
    {
        return;
    }
    // The texture is created inside the lambda, so a change that is dropped leaves nothing to
    // free. When the change is posted, RenderOpenGL does not see the new texture until it has run.
    OnMessageThread([](OpenGLRenderedSmartComponent& component)
                    { component.SetCachedTexture(new CachedTexture(component)); });
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    // The buffers are freed at once, while the context is still current; removing the image below
    // may have to wait for the message thread.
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
        // Children may have moved, so both their old and new places in the texture are out of
        // date.
        texture->invalidateAll();
    }
}

bool OpenGLRenderedSmartComponent::IsAnyGLDirty()
{
    // With a texture, repaints of the children arrive as invalid areas, so the children are not
    // asked.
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
        // Cleared before JUCE deletes the old image, so that a later load does not return a
        // pointer to it.
        mCachedTexture = nullptr;
        setCachedComponentImage(image);
        // A thread that merely holds the message manager's lock skips the repaint. The first
        // EnsureFrameBuffer of a new texture invalidates everything anyway.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            repaint();
        }
    }
    // Null if the image was removed or is of another type. The component owns the image; this
    // member just points to it.
    mCachedTexture = dynamic_cast<CachedTexture*>(getCachedComponentImage());
}

void OpenGLRenderedSmartComponent::RecordDrawnTextures(std::vector<DrawnTexture>* record)
{
    // Kept per thread, so it has to be set on the thread that draws. The vector must outlive the
    // recording, which ends with a null pointer.
    tDrawnTextures = record;
}

void OpenGLRenderedSmartComponent::DrawRecordedTextures(const std::vector<DrawnTexture>& record)
{
    if (record.empty())
    {
        return;
    }
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT);
    // The program is not among the attributes pushed above, so the pop does not bring the previous
    // one back.
    glUseProgram(0);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    // The texel as it is, as the "common/Texture" program gives it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const DrawnTexture& drawn : record)
    {
        // The record holds names without owning the textures, so one deleted since the recording
        // is passed over.
        if (glIsTexture(drawn.mTexture) != GL_TRUE)
        {
            continue;
        }
        glScissor(drawn.mScissor.getX(), drawn.mScissor.getY(), drawn.mScissor.getWidth(),
                  drawn.mScissor.getHeight());
        glViewport(drawn.mViewport.getX(), drawn.mViewport.getY(), drawn.mViewport.getWidth(),
                   drawn.mViewport.getHeight());
        DrawPremultipliedQuad(drawn.mTexture, drawn.mArea);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPopAttrib();
    KESTAVO_CHECK_GL_ERROR();
}

bool OpenGLRenderedSmartComponent::IsDrawnOverTexture(const juce::Component& component)
{
    // Starts at the parent, so a component's own texture does not count, only one further up the
    // tree.
    for (const juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        if (const auto* smart = dynamic_cast<const DeclarativeUI::SmartComponent*>(parent);
            smart != nullptr && smart->IsDrawnThroughTexture())
        {
            return true;
        }
    }
    return false;
}

bool OpenGLRenderedSmartComponent::IsOpenGLDrawingShown(
    const DeclarativeUI::SmartComponent& component)
{
    return component.FindGLContext() != nullptr && !component.IsPaintedWithoutOpenGL() &&
           IsDrawnOverTexture(component);
}

void OpenGLRenderedSmartComponent::SetTexturesEnabled(bool enabled)
{
    // Read when a context is created; a texture already attached stays in use after switching off.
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
        // Runs before the call returns, so on this path the caller finds the change already made.
        change(*this);
        return;
    }
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        // Without a message manager there is no queue to post to, and the change is dropped.
        return;
    }
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<OpenGLRenderedSmartComponent>(this),
         change = std::move(change)]
        {
            // The component may be deleted before the message is handled; the pointer is then null
            // and nothing is changed.
            if (OpenGLRenderedSmartComponent* component = safe.getComponent())
            {
                change(*component);
            }
        });
}
} // namespace Kestavo::JuceKestavoLib
