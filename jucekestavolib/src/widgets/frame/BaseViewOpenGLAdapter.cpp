#include "widgets/frame/BaseViewOpenGLAdapter.h"

namespace Kestavo::JuceKestavoLib
{
BaseViewOpenGLAdapter::BaseViewOpenGLAdapter(const std::string& name)
    : SmartComponent(name)
{
    SetNeedsGLRepaint(true);
}

void BaseViewOpenGLAdapter::NewOpenGLContextCreated()
{
    mContextCreated = true;
    SmartComponent::NewOpenGLContextCreated();
}

void BaseViewOpenGLAdapter::RenderOpenGL()
{
    if (!mContextCreated)
    {
        NewOpenGLContextCreated();
    }
}
} // namespace Kestavo::JuceKestavoLib
