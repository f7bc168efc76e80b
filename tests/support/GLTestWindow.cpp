/*
 * Shows a component in a desktop window with an OpenGL context, and lets a test run code inside a
 * frame and read pixels back. JUCE calls the renderer callbacks on its render thread while the
 * test waits by running the message loop. WaitForContext() comes first; RenderFrame() then leaves
 * a callback in mPending, which renderOpenGL() takes and runs. mMutex guards that callback and the
 * texts, and mCreated and mPendingDone tell the waiting side when to go on.
 */
#include "GLTestWindow.h"

#include "DispatchUntil.h"

#include <cstdio>
#include <cstdlib>

namespace Kestavo::TestSupport
{
using namespace juce::gl;

GLTestWindow::GLTestWindow(juce::Component& content, int width, int height,
                           juce::OpenGLRenderer* renderer)
    : mRenderer(renderer)
    , mWidth(width)
    , mHeight(height)
{
    const char* display = std::getenv("DISPLAY");
    // Returning here leaves mFrame null, which WaitForContext() reports as failure and the
    // destructor checks for.
    if (display == nullptr || *display == '\0')
    {
        mProblem = "no DISPLAY: run the tests through scripts/test.sh (it starts Xvfb)";
        return;
    }
    mFrame = std::make_unique<juce::Component>("GLTestWindow");
    mFrame->setOpaque(true);
    mFrame->setBounds(0, 0, width, height);
    mFrame->addAndMakeVisible(content);
    content.setBounds(0, 0, width, height);

    // JUCE wants the format, renderer and painting mode set before attachTo, which starts the
    // context with them.
    juce::OpenGLPixelFormat format;
    format.stencilBufferBits = 8;
    mContext.setPixelFormat(format);
    mContext.setRenderer(this);
    mContext.setContinuousRepainting(false);
    mContext.setComponentPaintingEnabled(true);
    mFrame->addToDesktop(0);
    mFrame->setVisible(true);
    mContext.attachTo(content);
}

GLTestWindow::~GLTestWindow()
{
    // Detaching first ends the callbacks into this object while the frame and content still exist.
    mContext.detach();
    if (mFrame != nullptr)
    {
        // The content belongs to the caller: this unparents it without deleting it.
        mFrame->removeAllChildren();
        mFrame->removeFromDesktop();
    }
}

bool GLTestWindow::WaitForContext(int timeoutMs)
{
    if (mFrame == nullptr)
    {
        return false;
    }
    if (!DispatchUntil([this] { return mCreated.load(); }, timeoutMs))
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mProblem = "no OpenGL context was created within the time limit";
        return false;
    }
    return true;
}

// The callback must not be empty, since only a callback that has run sets mPendingDone.
bool GLTestWindow::RenderFrame(std::function<void()> callback, int timeoutMs)
{
    if (!mCreated.load())
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPending = std::move(callback);
        mPendingDone = false;
    }
    mContext.triggerRepaint();
    return DispatchUntil([this] { return mPendingDone.load(); }, timeoutMs);
}

// Takes x and y from the top left, while OpenGL counts rows from the bottom: in a window 200 high,
// y = 10 and height = 50 read from row 140. Needs the context current, as it is inside a
// RenderFrame() callback.
juce::Image GLTestWindow::ReadPixels(int x, int y, int width, int height) const
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glFinish();
        // Bottom row first, as OpenGL keeps them; flipped below.
        glReadPixels(x, mHeight - y - height, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     data.data);
    }
    juce::Image upright(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            upright.setPixelAt(column, height - 1 - row, image.getPixelAt(column, row));
        }
    }
    return upright;
}

juce::Image GLTestWindow::ReadPixels() const
{
    return ReadPixels(0, 0, mWidth, mHeight);
}

std::string GLTestWindow::GetProblem() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mProblem;
}

std::string GLTestWindow::GetVersionText() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mVersion;
}

void GLTestWindow::newOpenGLContextCreated()
{
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    mStencilBits = stencil;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mVersion = version != nullptr ? version : "";
    }
    if (mRenderer != nullptr)
    {
        mRenderer->newOpenGLContextCreated();
    }
    // Set last, so that a waiter finds the version, the stencil bits and the renderer's own setup
    // done.
    mCreated = true;
}

void GLTestWindow::renderOpenGL()
{
    if (mRenderer != nullptr)
    {
        mRenderer->renderOpenGL();
    }
    std::function<void()> pending;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Taken out under the lock but run outside it, so the callback may itself call
        // GetVersionText() or GetProblem(), which lock mMutex. Clearing mPending keeps a later
        // frame from running it again.
        pending = std::move(mPending);
        mPending = nullptr;
    }
    if (pending)
    {
        pending();
        mPendingDone = true;
    }
}

void GLTestWindow::openGLContextClosing()
{
    if (mRenderer != nullptr)
    {
        mRenderer->openGLContextClosing();
    }
}
} // namespace Kestavo::TestSupport
