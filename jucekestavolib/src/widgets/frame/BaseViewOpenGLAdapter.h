#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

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

    /** Marks the context as created, then the component's own set-up. */
    void NewOpenGLContextCreated() override;
    /** Until the context is created, runs the set-up instead of drawing. */
    void RenderOpenGL() override;

    bool IsContextCreated() const { return mContextCreated; }

private:
    bool mContextCreated = false;
};
} // namespace Kestavo::JuceKestavoLib
