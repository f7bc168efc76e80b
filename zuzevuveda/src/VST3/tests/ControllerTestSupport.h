#pragma once

#include "KestavoProcessor/IProcessorSlotHost.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/JuceMessageThread.h"

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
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

    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRestarts.push_back(flags);
        return Steinberg::kResultOk;
    }

    /** The flags of every restartComponent call so far, which are forgotten. */
    std::vector<Steinberg::int32> TakeRestarts()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<Steinberg::int32> restarts;
        restarts.swap(mRestarts);
        return restarts;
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
    std::vector<Steinberg::int32> mRestarts;
};

/**
 * Puts the process-wide resources folder back when a controller on a bundle of its own goes. Such
 * a controller points the folder at its bundle, and a later controller of the process that finds
 * its description by name ("veltrane_vst3.so") would read that bundle's description, not the
 * shipped one, or look in a temp folder already removed.
 */
class ResourcesFolderKeeper
{
protected:
    explicit ResourcesFolderKeeper(bool keep)
        : mKeep(keep)
        , mPrevious(keep ? Resources::GetInstance().GetResourcesFolder() : std::string())
    {
    }

    ~ResourcesFolderKeeper()
    {
        if (mKeep)
        {
            Resources::GetInstance().SetResourcesFolder(mPrevious);
        }
    }

    ResourcesFolderKeeper(const ResourcesFolderKeeper&) = delete;
    ResourcesFolderKeeper& operator=(const ResourcesFolderKeeper&) = delete;

private:
    bool mKeep;
    std::string mPrevious;
};

/** The controller with its protected hooks opened and the undo hook recorded. */
class TestController : private ResourcesFolderKeeper, public BaseController
{
public:
    struct UndoCall
    {
        int32_t source;
        ParamId id;
    };

    TestController()
        : ResourcesFolderKeeper(false)
        , BaseController("veltrane_vst3.so")
    {
    }

    /** A controller whose descriptions sit beside `modulePath` (an absolute "<folder>/x.so"). */
    explicit TestController(const std::string& modulePath)
        : ResourcesFolderKeeper(true)
        , BaseController(modulePath)
    {
    }

    using BaseController::GetGlobalInputMidiChannel;
    using BaseController::SetProcessingStarted;

    void SetRestoredState(bool restored) { mStateRestored = restored; }

    void SetRestoring(bool restoring) { mRestoringState.store(restoring); }

    bool HasPresetBrowserController() const override { return mBrowser; }

    /** The instruments of the current multi preset's parts (mParts). */
    std::optional<int32_t> GetMultiPresetPartInstrument(int32_t part) const override
    {
        const auto found = mParts.find(part);
        return found != mParts.end() ? std::optional<int32_t>(found->second) : std::nullopt;
    }

    std::string GetBrowserSelectedPresetName() const override { return mSelectedPreset; }

    /** Reads the file and loads it through the preset manager, as the browser would (through
        the real browser controller when there is one). */
    void LoadPresetFromBrowser(const std::string& path,
                               const std::optional<std::string>& currentPath = {}) override;

    /** Records what reaches the engine queues, then sends it on. */
    void PushParamToEngine(ParamId id, const ParamValue& value) override
    {
        mEnginePushes.push_back(id);
        BaseController::PushParamToEngine(id, value);
    }

    std::vector<UndoCall> mUndoCalls;
    std::vector<ParamId> mEnginePushes;
    std::vector<float> mMonoStereoRequests;
    bool mBrowser = false;             // a preset browser controller stand-in
    std::map<int32_t, int32_t> mParts; // part index -> instrument id
    std::string mSelectedPreset;
    std::vector<std::string> mBrowserLoads;
    std::vector<std::string> mBrowserLoadCurrentPaths; // "<none>" for a plain load
    std::vector<std::string> mPopups;

protected:
    void RecordParamChange(int32_t source, ParamId id, const ParamValue& value, bool force) override
    {
        mUndoCalls.push_back({source, id});
        BaseController::RecordParamChange(source, id, value, force);
    }

    void ShowInformationPopup(const std::string& title, const std::string& text) override
    {
        mPopups.push_back(title + ": " + text);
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

/** A host's parameter changes for one block: one queue per id, points in order. */
class TestParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    void Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value);

    void Clear();

    TestParameterChanges();
    virtual ~TestParameterChanges();

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue;
    std::vector<std::unique_ptr<Queue>> mQueues;
};

/** A host's events for one block. */
class TestEventList : public Steinberg::Vst::IEventList
{
public:
    void NoteOn(int16_t pitch, Steinberg::int32 offset = 0, float velocity = 0.8f);
    void NoteOff(int16_t pitch, Steinberg::int32 offset = 0);

    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Steinberg::Vst::Event> mEvents;
};

/** A stereo output (and, when asked, the same buffers as input: an in-place host). */
struct StereoBlock
{
    explicit StereoBlock(Steinberg::int32 frames, bool inPlace = false);

    /** The block as process gets it, with `frames` samples. */
    Steinberg::Vst::ProcessData& Data(Steinberg::int32 frames);

    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::array<float*, 2> mChannels{};
    Steinberg::Vst::AudioBusBuffers mOutput{};
    Steinberg::Vst::AudioBusBuffers mInput{};
    Steinberg::Vst::ProcessData mData{};
    TestParameterChanges mChanges;
    TestEventList mEvents;
    bool mInPlace = false;
};

/** Root mean square of samples [from, to). */
double Rms(const std::vector<float>& samples, size_t from, size_t to);

/** Waits for the message thread to have run everything posted so far. */
void DrainMessageThread();

/** Runs `write` in a child process that is killed (SIGKILL) when a file write has written its
    temporary file and is about to rename it over the target; true when the child died so. */
bool KilledBeforeRename(const std::function<void()>& write);
} // namespace Kestavo::ZuzevuvEda::TestSupport
