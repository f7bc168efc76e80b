/*
 * Gives a view attached late its missed OpenGL context set-up. The render call draws nothing
 * itself: it queues at most one message-thread callback, whose set-up raises the flag that stops
 * further requests.
 */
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

BaseViewOpenGLAdapter::~BaseViewOpenGLAdapter()
{
    // Queued callbacks hold their own reference to this flag, so they can still read it after the
    // adapter is gone.
    mAlive->store(false);
}

void BaseViewOpenGLAdapter::RenderOpenGL()
{
    // A view attached after its container's context was made has missed the context's set-up.
    if (!mContextCreated.load() && !mSetUpPosted.exchange(true))
    {
        juce::MessageManager::callAsync(
            [this, alive = mAlive]
            {
                // The regular set-up may have run since the post, so the flag is tested again.
                if (alive->load() && !mContextCreated.load())
                {
                    NewOpenGLContextCreated();
                }
            });
    }
}
} // namespace Kestavo::JuceKestavoLib
