#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "graphics/GLRenderContext.h"

#include <atomic>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::SmartTest
{
/**
 * Stands for the editor's root view in tests: owns the render context, hands it to its subtree
 * and renders the OpenGL children every frame, after preparing the frame (snapshots) when the
 * renderer holds the message-manager lock, as JUCE's renderer does while it repaints components.
 */
class TestRootView : public JuceKestavoLib::DeclarativeUI::SmartComponent,
                     public juce::OpenGLRenderer
{
public:
    TestRootView()
        : SmartComponent("RootWindow")
    {
        mRenderContext.SetOwner(this);
        SetGLContext(&mRenderContext);
    }

    void Bind(juce::OpenGLContext& context) { mRenderContext.SetOpenGLContext(&context); }

    /** As the editor's root: the subtree's set-up walks the tree on the message thread. */
    void newOpenGLContextCreated() override
    {
        mRenderContext.UpdateCachedImage();
        juce::MessageManager::callAsync(
            [root = juce::Component::SafePointer<TestRootView>(this)]
            {
                if (root != nullptr)
                {
                    root->NewOpenGLContextCreated();
                }
            });
    }

    void renderOpenGL() override
    {
        using namespace juce::gl;
        if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        {
            PrepareFrame();
            ++mPreparedFrames;
        }
        mRenderContext.ResetTransform();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        juce::Rectangle<int> own(0, 0, getWidth(), getHeight());
        mRenderContext.PushClipRect(own);
        mRenderContext.BindState();
        RenderGLChildren({0, 0});
        mRenderContext.BindState();
        mRenderContext.PopClipRect();
        glDisable(GL_SCISSOR_TEST);
    }

    void openGLContextClosing() override
    {
        OpenGLContextClosing();
        mRenderContext.ReleaseShaderPrograms();
    }

    JuceKestavoLib::GLRenderContext mRenderContext;
    std::atomic<int> mPreparedFrames{0};
};
} // namespace Kestavo::SmartTest
