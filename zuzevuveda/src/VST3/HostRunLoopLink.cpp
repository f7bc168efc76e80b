/*
 * Keeps the frame's run loop and the loop registered with JuceMessageThread as two separately
 * counted references, so replacing the frame leaves a registered loop alive until Unregister.
 */
#include "VST3/HostRunLoopLink.h"

#include "VST3/JuceMessageThread.h"

#include <pluginterfaces/gui/iplugview.h>

namespace Kestavo::ZuzevuvEda
{
HostRunLoopLink::~HostRunLoopLink()
{
    Unregister();
    SetFrame(nullptr);
}

void HostRunLoopLink::SetFrame(Steinberg::IPlugFrame* frame)
{
    Steinberg::Linux::IRunLoop* loop = nullptr;
    if (frame != nullptr &&
        frame->queryInterface(Steinberg::Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) !=
            Steinberg::kResultOk)
    {
        loop = nullptr;
    }
    if (mFrameLoop != nullptr)
    {
        mFrameLoop->release();
    }
    // The old loop is released only after the new one is held, so the same loop offered twice
    // keeps a reference throughout.
    mFrameLoop = loop; // queryInterface gave one reference
}

void HostRunLoopLink::Register()
{
    if (mRegisteredLoop != nullptr || mFrameLoop == nullptr)
    {
        return;
    }
    mRegisteredLoop = mFrameLoop;
    mRegisteredLoop->addRef();
    JuceMessageThread::AttachHostRunLoop(mRegisteredLoop);
}

void HostRunLoopLink::Unregister()
{
    if (mRegisteredLoop == nullptr)
    {
        return;
    }
    Steinberg::Linux::IRunLoop* loop = mRegisteredLoop;
    // Cleared before detaching, so a nested call finds nothing left to unregister.
    mRegisteredLoop = nullptr;
    JuceMessageThread::DetachHostRunLoop(loop);
    // Released last, because detaching still uses the loop.
    loop->release();
}
} // namespace Kestavo::ZuzevuvEda
