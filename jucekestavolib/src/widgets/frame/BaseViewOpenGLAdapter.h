#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <atomic>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * Holds one processor slot's editor view inside the main editor and renders through the OpenGL
 * context of its container: its context set-up runs once, before anything of it is drawn.
 * @thread message (RenderOpenGL: the OpenGL render thread)
 */
class BaseViewOpenGLAdapter : public DeclarativeUI::SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name);
    ~BaseViewOpenGLAdapter() override;

    /** Marks the context as created, then the component's own set-up. @thread message */
    void NewOpenGLContextCreated() override;
    /** Until the context is created, has the set-up run (once, on the message thread: it walks
        the view's tree) instead of drawing. */
    void RenderOpenGL() override;

    bool IsContextCreated() const { return mContextCreated.load(); }

private:
    std::atomic<bool> mContextCreated{false};
    std::atomic<bool> mSetUpPosted{false};
    // False once the adapter is gone: a set-up posted by the render thread finds it here.
    std::shared_ptr<std::atomic<bool>> mAlive = std::make_shared<std::atomic<bool>>(true);
};
} // namespace Kestavo::JuceKestavoLib
