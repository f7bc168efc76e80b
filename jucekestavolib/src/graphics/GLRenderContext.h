#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string_view>
#include <vector>

namespace juce
{
class Component;
class OpenGLContext;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
/**
 * What the OpenGL pass of the editor's components shares during a frame: the scales, the current
 * transform, the scissor and viewport stacks (frame-buffer pixels) and the image that receives
 * read-back frames. The root view makes one and hands it to every drawable and component below it;
 * drawables read its render scale to turn design sizes into pixels. A plain record: it keeps only
 * its owner's size, so the drawables never depend on the component classes.
 * @thread message, or the OpenGL render thread while the message manager is locked
 */
class GLRenderContext
{
public:
    GLRenderContext() = default;

    GLRenderContext(const GLRenderContext&) = delete;
    GLRenderContext& operator=(const GLRenderContext&) = delete;

    /** The root component whose OpenGL context renders the editor; not owned. */
    void SetOwner(juce::Component* owner) { mOwner = owner; }

    juce::Component* GetOwner() const { return mOwner; }

    /** Not owned. */
    void SetOpenGLContext(juce::OpenGLContext* context) { mOpenGLContext = context; }

    juce::OpenGLContext* GetOpenGLContext() const { return mOpenGLContext; }

    /** The editor's resolution scale; sizes of drawables are multiplied by it. */
    void SetRenderScale(float scale) { mRenderScale = scale; }

    float GetRenderScale() const { return mRenderScale; }

    /** The largest scale of the connected displays; values not above 0 are ignored. */
    void SetDesktopScale(float scale);

    float GetDesktopScale() const { return mDesktopScale; }

    /** Factor from component pixels to frame-buffer pixels. */
    void SetFrameBufferScale(float scale) { mFrameBufferScale = scale; }

    float GetFrameBufferScale() const { return mFrameBufferScale; }

    const juce::AffineTransform& GetTransform() const { return mTransform; }

    void ResetTransform() { mTransform = {}; }

    /** The current transform followed by the given one; concatenate the inverse to undo. */
    void ConcatTransform(const juce::AffineTransform& transform);

    /** Seconds accumulated by the root view, frame by frame. */
    void AddTime(float seconds) { mTime += seconds; }

    float GetTime() const { return mTime; }

    /**
     * Pushes a rectangle given in component pixels: it is scaled to frame-buffer pixels (the
     * smallest integer rectangle holding it), written back to the caller's rectangle, pushed as
     * the viewport, and intersected with the clip below it (an empty intersection is
     * (0, 0, 0, 0)) to give the new clip.
     */
    void PushClipRect(juce::Rectangle<int>& rectangle);

    /** Removes the top of both stacks; nothing when they are empty. */
    void PopClipRect();

    size_t GetClipDepth() const { return mClipStack.size(); }

    /** The tops of the stacks; empty rectangles when nothing is pushed. */
    juce::Rectangle<int> GetCurrentClip() const;
    juce::Rectangle<int> GetCurrentViewport() const;

    /** Once a component has asked to be drawn through OpenGL; never cleared. */
    void MarkDirty() { mDirty = true; }

    bool IsDirty() const { return mDirty; }

    /**
     * Keeps the read-back image as large as the owner's bounds in frame-buffer pixels: dropped
     * while nothing draws through OpenGL, grown when too small, never shrunk.
     */
    void UpdateCachedImage();

    const juce::Image& GetCachedImage() const { return mCachedImage; }

    /** The cached image's pixels, null without an image. */
    uint8_t* GetCachedPixels() const { return mCachedPixels; }

    /** The name of the shader program in use (literal names that outlive the context). */
    std::string_view GetCurrentProgram() const { return mCurrentProgram; }

    void SetCurrentProgram(std::string_view name) { mCurrentProgram = name; }

private:
    juce::Component* mOwner = nullptr;
    juce::OpenGLContext* mOpenGLContext = nullptr;
    juce::AffineTransform mTransform;
    juce::Image mCachedImage;
    uint8_t* mCachedPixels = nullptr;
    float mTime = 0.0f;
    std::vector<juce::Rectangle<int>> mClipStack;
    std::vector<juce::Rectangle<int>> mViewportStack;
    std::string_view mCurrentProgram;
    float mRenderScale = 1.0f;
    float mDesktopScale = 1.0f;
    float mFrameBufferScale = 1.0f;
    bool mDirty = false;
};
} // namespace Kestavo::JuceKestavoLib
