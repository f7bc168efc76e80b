#pragma once

#include <pluginterfaces/gui/iplugview.h>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/**
 * A host frame that offers a run loop, as Linux hosts do: it records the view's resize requests,
 * counts event-handler registrations and the references taken on it, and offers no timers. It
 * lives on the test's stack; the test pumps the message loop itself.
 */
class RunLoopFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*,
                                             Steinberg::ViewRect* size) override
    {
        if (size != nullptr)
        {
            mResizes.push_back(*size);
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*,
                                                       Steinberg::Linux::FileDescriptor) override
    {
        ++mRegistered;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override
    {
        ++mUnregistered;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override
    {
        return static_cast<Steinberg::uint32>(++mRefs);
    }

    Steinberg::uint32 PLUGIN_API release() override
    {
        return static_cast<Steinberg::uint32>(--mRefs);
    }

    int mRefs = 0;
    int mRegistered = 0;
    int mUnregistered = 0;
    std::vector<Steinberg::ViewRect> mResizes;
};
} // namespace Kestavo::ZuzevuvEda::TestSupport
