#pragma once

#include "TestXDisplay.h"

#include <atomic>
#include <functional>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <mutex>
#include <string>

namespace Kestavo::TestSupport
{

/**
 * A real window on the test display (the test script's Xvfb) whose juce::OpenGLContext has 8
 * stencil bits (JUCE's default has none) and renders only when asked:
 *
 *     GLTestWindow window(root, 200, 100, &rootRenderer);
 *     ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();   // no context: the test fails
 *     juce::Image pixels;
 *     ASSERT_TRUE(window.RenderFrame([&] { DrawSomething(); pixels = window.ReadPixels(); }));
 *
 * The content component fills the window. The optional renderer gets the context's callbacks;
 * RenderFrame's callback runs once, on the render thread, after the renderer's renderOpenGL of
 * the next frame, while the calling (message) thread keeps dispatching messages so that JUCE can
 * take the message-manager lock for component painting.
 * @thread message (the callbacks: the OpenGL render thread)
 */
class GLTestWindow : private juce::OpenGLRenderer
{
public:
    GLTestWindow(juce::Component& content, int width, int height,
                 juce::OpenGLRenderer* renderer = nullptr);
    ~GLTestWindow() override;

    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    juce::OpenGLContext& GetContext() { return mContext; }

    /** Dispatches messages until the context exists; false (see GetProblem) on timeout or
        without a display. */
    bool WaitForContext(int timeoutMs = 20000);

    /** Asks for a frame (components repainted too) and waits until the callback ran in it. */
    bool RenderFrame(std::function<void()> callback, int timeoutMs = 20000);

    /** The current frame buffer's pixels in (x, y, width, height), y counted from the top of
        the window, as an upright ARGB image. Render thread only. */
    juce::Image ReadPixels(int x, int y, int width, int height) const;

    /** The whole window. Render thread only. */
    juce::Image ReadPixels() const;

    /** Why the context is missing; empty when it exists. */
    std::string GetProblem() const;

    /** "GL_VERSION" as the context reports it; empty before it exists. */
    std::string GetVersionText() const;

    int GetStencilBits() const { return mStencilBits.load(); }

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    std::unique_ptr<juce::Component> mFrame;
    juce::OpenGLContext mContext;
    juce::OpenGLRenderer* mRenderer;
    int mWidth;
    int mHeight;
    std::atomic<bool> mCreated{false};
    std::atomic<int> mStencilBits{0};
    mutable std::mutex mMutex;
    std::function<void()> mPending;
    std::atomic<bool> mPendingDone{false};
    std::string mVersion;
    std::string mProblem;
};
} // namespace Kestavo::TestSupport
