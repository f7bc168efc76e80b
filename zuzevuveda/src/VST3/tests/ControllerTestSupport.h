#pragma once

#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "VST3/BaseController.h"
#include "VST3/JuceMessageThread.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/** A host for the controller tests: names itself and records the edits it receives. */
class FakeHost : public Steinberg::Vst::IHostApplication, public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        char kind; // 'b' begin, 'p' perform, 'e' end
        Steinberg::Vst::ParamID id;
        double value;
    };

    explicit FakeHost(std::string name = "Test Host")
        : mName(std::move(name))
    {
    }

    virtual ~FakeHost() = default;

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        std::memset(name, 0, sizeof(Steinberg::Vst::String128));
        for (size_t i = 0; i < mName.size() && i < 127; ++i)
        {
            name[i] = static_cast<Steinberg::char16>(mName[i]);
        }
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID,
                                                 void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override
    {
        Record('b', id, 0.0);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override
    {
        Record('p', id, value);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override
    {
        Record('e', id, 0.0);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;
        if (iidEqual(interfaceId, Steinberg::FUnknown::iid) ||
            iidEqual(interfaceId, Steinberg::Vst::IHostApplication::iid))
        {
            *obj = static_cast<Steinberg::Vst::IHostApplication*>(this);
            return Steinberg::kResultOk;
        }
        if (iidEqual(interfaceId, Steinberg::Vst::IComponentHandler::iid))
        {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    // Lives on the test's stack: references do not decide its lifetime.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::FUnknown* AsContext()
    {
        return static_cast<Steinberg::Vst::IHostApplication*>(this);
    }

    std::vector<Call> TakeCalls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<Call> calls;
        calls.swap(mCalls);
        return calls;
    }

private:
    void Record(char kind, Steinberg::Vst::ParamID id, double value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.push_back({kind, id, value});
    }

    std::string mName;
    std::mutex mMutex;
    std::vector<Call> mCalls;
};

/** The controller with its protected hooks opened and the undo hook recorded. */
class TestController : public BaseController
{
public:
    struct UndoCall
    {
        int32_t source;
        ParamId id;
    };

    TestController()
        : BaseController("veltrane_vst3.so")
    {
    }

    using BaseController::SetProcessingStarted;

    void SetRestoredState(bool restored) { mStateRestored = restored; }

    std::vector<UndoCall> mUndoCalls;
    std::vector<float> mMonoStereoRequests;

protected:
    void RecordParamChange(int32_t source, ParamId id, const ParamValue&, bool) override
    {
        mUndoCalls.push_back({source, id});
    }

    void LoadMonoStereoDefaultPreset(float request) override
    {
        mMonoStereoRequests.push_back(request);
    }
};

/** Records every notification it hears. */
class RecordingListener : public IParamListener
{
public:
    struct Heard
    {
        ParamId id;
        float value;
        int32_t source;
    };

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override
    {
        mHeard.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, source});
    }

    std::vector<Heard> mHeard;
};

/** A slot host whose slots all play processor 0. */
class FakeSlotHost : public IProcessorSlotHost
{
public:
    PlugInHandler* GetPlayingHandler(std::uint32_t) noexcept override { return nullptr; }

    std::optional<std::int32_t> GetPlayingProcessorId(std::uint32_t) noexcept override { return 0; }

    std::uint32_t GetTransitionKind() const noexcept override { return 0; }
};

/** Waits for the message thread to have run everything posted so far. */
void DrainMessageThread();
} // namespace Kestavo::ZuzevuvEda::TestSupport
