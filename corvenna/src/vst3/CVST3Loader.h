#pragma once

#include "EventList.h"
#include "HostProcessData.h"
#include "ParameterChangeTransfer.h"
#include "ParameterChanges.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Kestavo::Corvenna
{
class Corvenna_Parameters;

/**
 * The host side of one hosted VST3 plug-in: creates, starts and connects its processor, component
 * and controller, scans its parameters, prepares the buses and processes; toward the plug-in it is
 * the host application "Kestavo AAX Wrapper" and the component handler that passes edits to AAX.
 * Every call of the non-real-time side into the controller holds GetControllerMutex(); the render
 * thread (SetBuffers, ProcessBlock) never locks or allocates. A timer thread calls onTimer every
 * 50 ms.
 */
class CVST3Loader : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IUnitHandler
{
public:
    static constexpr int32_t kMidiTableSize = 130;
    static constexpr int32_t kChannelAftertouch = 128;
    static constexpr int32_t kPitchBend = 129;
    static constexpr int32_t kMaxSamplesPerBlock = 256;

    /** Builds and starts everything; releases the factory reference handed to it. */
    CVST3Loader(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
                Corvenna_Parameters* parameters);
    virtual ~CVST3Loader();

    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    bool setupProcessing(bool offline);
    /** @thread audio */
    void SetBuffers(float* const* inputs, float* const* outputs, const int32_t* sideChain);
    /** @thread audio */
    void ProcessBlock(int32_t frames);
    void onTimer();

    /** Adds a change for the processor's next block (the caller serialises non-real-time writers
        with GetControllerMutex()). */
    void AddProcessorChange(Steinberg::Vst::ParamID id, double value, int32_t offset);

    std::recursive_mutex& GetControllerMutex() { return mControllerMutex; }

    /** @thread audio: brackets Process; false when the non-real-time side holds the buses. */
    bool BeginRender();
    void EndRender();

    // Steinberg::FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID interfaceId,
                                                 void** obj) override;

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID,
                                                          Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::Vst::IAudioProcessor* GetAudioProcessor() const { return mProcessor; }

    Steinberg::Vst::IComponent* GetComponent() const { return mComponent; }

    Steinberg::Vst::IEditController* GetEditController() const { return mController; }

    HostProcessData& GetProcessData() { return mProcessData; }

    Steinberg::Vst::ProcessContext& GetProcessContext() { return mProcessContext; }

    ParameterChanges& GetInputChanges() { return mInputChanges; }

    EventList* GetInputEvents() const { return mInputEvents.get(); }

    /** Null without a MIDI mapping; else the channel's 130 parameter ids (-1 unassigned). */
    const int32_t* GetMidiControllerTable(int32_t channel) const;

    int32_t GetProgramChangeParameter(int32_t channel) const
    {
        return mProgramChangeParameters[static_cast<size_t>(channel & 15)];
    }

    /** The step count of the channel's program-change parameter, read at the scan. */
    int32_t GetProgramChangeSteps(int32_t channel) const
    {
        return mProgramChangeSteps[static_cast<size_t>(channel & 15)];
    }

    int32_t GetMeterParameter() const { return mMeterParameter; }

    int32_t GetBypassParameter() const { return mBypassParameter; }

    const std::string& GetBypassIdentifier() const { return mBypassIdentifier; }

    int32_t GetChannelLayout() const { return mChannelLayout.load(); }

    void SetChannelLayout(int32_t layout) { mChannelLayout.store(layout); }

    int32_t GetProcessMode() const { return mProcessMode; }

    /** Raised by a state load: the next block drops the changes queued for it. */
    void RaiseStateSet() { mStateSet.store(true); }

private:
    bool Init();
    void ScanParameters();
    void PrepareProcessData();
    void ActivateBuses(Steinberg::Vst::BusDirection direction);
    void UpdateMidiControllerTable();
    void StartTimer();
    void StopTimer();
    void TimerLoop();
    /** Keeps the render thread out of Process until the returned guard ends. */
    class RenderExclusion;

    Corvenna_Parameters* const mParameters;
    std::atomic<bool> mStateSet{false};
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;
    bool mComponentInitialised = false;
    bool mControllerInitialised = false;
    bool mConnected = false;
    bool mProcessingStarted = false;
    int32_t mProcessMode = Steinberg::Vst::kRealtime;
    HostProcessData mProcessData;
    Steinberg::Vst::ProcessContext mProcessContext{};
    ParameterChanges mInputChanges;
    ParameterChanges mOutputChanges;
    std::unique_ptr<EventList> mInputEvents;
    std::unique_ptr<EventList> mOutputEvents;
    ParameterChangeTransfer mProcessorChanges;
    ParameterChangeTransfer mOutputRing;
    uint64_t mMainInputMask = 0;
    uint64_t mMainOutputMask = 0;
    uint64_t mAuxInputMask = 0;
    std::unique_ptr<std::array<std::array<int32_t, kMidiTableSize>, 16>> mMidiTables;
    std::array<int32_t, 16> mProgramChangeParameters;
    std::array<int32_t, 16> mProgramChangeSteps{};
    int32_t mMeterParameter = -1;
    int32_t mBypassParameter = -1;
    std::string mBypassIdentifier;
    std::atomic<int32_t> mChannelLayout{1};

    std::recursive_mutex mControllerMutex;
    // Nested exclusions (a restart request inside setupProcessing) count.
    std::atomic<int32_t> mBusy{0};
    std::atomic<bool> mInRender{false};

    std::thread mTimer;
    std::mutex mTimerMutex;
    std::condition_variable mTimerWake;
    bool mTimerStop = false;
};
} // namespace Kestavo::Corvenna
