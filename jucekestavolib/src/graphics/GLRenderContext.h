#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class Component;
class OpenGLContext;
class OpenGLShaderProgram;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
/**
 * What the OpenGL pass of the editor's components shares during a frame: the scales, the current
 * transform, the scissor and viewport stacks (frame-buffer pixels) and the image that receives
 * read-back frames, and the shader programs compiled so far, by name. The root view makes one and
 * hands it to every drawable and component below it; drawables read its render scale to turn
 * design sizes into pixels. It keeps only its owner's size, so the drawables never depend on the
 * component classes. The OpenGL operations (UseShaderProgram, BindState, CaptureFrameBuffer) need
 * the OpenGL context current on the calling thread.
 * @thread message, or the OpenGL render thread while the message manager is locked
 */
class GLRenderContext
{
public:
    GLRenderContext();
    ~GLRenderContext();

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

    /** The name of the shader program in use; empty for none. */
    const std::string& GetCurrentProgram() const { return mCurrentProgram; }

    /**
     * Makes the named program current: nothing for an empty name or the current one; program 0
     * (the fixed pipeline) for "common/Default"; otherwise the program of that name, compiled and
     * linked on first use from "shaders/<name>/vertex.glsl" and "fragment.glsl" of the resources
     * (GLSL 1.20 as written, without JUCE's translation). A program that fails to compile or link
     * stays in the map (the failure is logged on "gui" once) and binds as program 0.
     */
    void UseShaderProgram(const std::string& name);

    /** The compiled program of a name, or null (also for "common/Default"). */
    juce::OpenGLShaderProgram* GetShaderProgram(const std::string& name) const;

    /** The program of the current name, or null. */
    juce::OpenGLShaderProgram* GetCurrentShaderProgram() const;

    size_t GetShaderProgramCount() const { return mPrograms.size(); }

    /** Forgets the current program name (the OpenGL side may have changed it). */
    void ResetCurrentProgram() { mCurrentProgram.clear(); }

    /** Enables the scissor test with the top clip and sets the top viewport; nothing while the
        stacks are empty. */
    void BindState();

    /** Reads the current frame buffer into the cached image, bottom row first; nothing without
        an image. */
    void CaptureFrameBuffer();

    /** The full path of a shader file, found under "shaders/<name>/" in the resources; empty when
        no resource folder holds it. @thread any */
    static std::string GetShaderPath(const std::string& name, const std::string& file);

    /** Releases every compiled program (the OpenGL context must be current), e.g. when the
        context closes. */
    void ReleaseShaderPrograms();

private:
    juce::Component* mOwner = nullptr;
    juce::OpenGLContext* mOpenGLContext = nullptr;
    juce::AffineTransform mTransform;
    juce::Image mCachedImage;
    uint8_t* mCachedPixels = nullptr;
    float mTime = 0.0f;
    std::vector<juce::Rectangle<int>> mClipStack;
    std::vector<juce::Rectangle<int>> mViewportStack;
    std::string mCurrentProgram;
    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>, std::less<>> mPrograms;
    /** Programs that failed to compile or link: bound as program 0. */
    std::map<std::string, bool, std::less<>> mFailedPrograms;
    float mRenderScale = 1.0f;
    float mDesktopScale = 1.0f;
    float mFrameBufferScale = 1.0f;
    bool mDirty = false;
};
} // namespace Kestavo::JuceKestavoLib
