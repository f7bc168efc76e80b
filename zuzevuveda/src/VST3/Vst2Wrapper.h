#pragma once

#include "VST3/Vst2ParameterQueue.h"
#include "VST3/Vst2Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class IVst2WrappedController;
class NKSHostNotifier;

/**
 * The VST 2 face of the plug-in: an AEffect whose calls drive the VST3 component (the
 * single-component controller) of the same module. It is the component's host (its
 * IHostApplication, named "VST2 Wrapper", and its IComponentHandler), turns VST 2 MIDI events into
 * VST3 note events, host parameter writes into the next block's parameter changes, chunks into the
 * component's state, and embeds the controller's editor in the host's X11 window. The object lives
 * until the host sends effClose.
 *
 * Parameters: setParameter and getParameter may come from any thread, the host's audio thread
 * included, and neither locks, allocates nor waits. A write goes into a mirror of the values
 * (which getParameter reads) and into a bounded queue that the next processReplacing hands to the
 * engine at sample offset 0; the controller hears it on the message thread, every
 * kControllerSyncMs, while the mirror follows the controller's own changes there. The editor's
 * edits reach the host through audioMasterAutomate and the engine through the same queue.
 */
class Vst2Wrapper : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler
{
public:
    static constexpr const char* kHostName = "VST2 Wrapper";
    static constexpr size_t kMaxEvents = 1024;
    static constexpr size_t kMaxParameterChanges = 256; // distinct parameters per block
    static constexpr size_t kParameterQueueCapacity = 4096;
    static constexpr int kControllerSyncMs = 20;
    static constexpr std::uint32_t kMidiMapRefreshTicks = 50; // the MIDI mapping is read again
    static constexpr int kMidiChannels = 16;
    static constexpr int kMidiControllers = 130; // 0 to 127, 128 aftertouch, 129 pitch bend

    /**
     * Asks the host for its VST version (0: not usable), then creates the class from the
     * factory and wraps it. Null when the host or the class refuses.
     */
    static AEffect* Create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
                           std::int32_t uniqueId, audioMasterCallback host);

    AEffect* GetEffect() { return &mEffect; }

    const std::string& GetHostProductString() const { return mHostProductString; }

    /** Refreshes the host's display (the "Live" hosts first see parameter 0 move and return);
        while the effect is being made, at effOpen. */
    void UpdateDisplay();

    /**
     * Hands the host's parameter writes to the controller and lets the mirror follow the values
     * the controller changed itself. The timer runs it; chunk calls run it first.
     * @thread any but the audio thread (it takes the message thread's place)
     */
    void SyncController();

    /** Host writes the engine never received: the queue overran before a block took them. */
    std::uint64_t GetDroppedParameterChanges() const { return mChanges.GetDroppedCount(); }

    /** Host writes refused for their value (NaN). @thread any */
    std::uint64_t GetRefusedParameterValues() const { return mRefusedValues.load(); }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                                 void** obj) override;
    // IComponentHandler: the controller's own edits (message thread)
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // FUnknown: the wrapper owns itself (effClose)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Vst2Wrapper(audioMasterCallback host, std::int32_t uniqueId);
    virtual ~Vst2Wrapper();

    bool Init(Steinberg::Vst::IComponent* component, const Steinberg::TUID classId);
    bool DecideEditor();
    VstIntPtr Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt);
    void Process(float** inputs, float** outputs, int frames) noexcept;
    void SetParameter(int index, float value) noexcept;
    float GetParameter(int index) const noexcept;
    void WriteValue(int index, float value, bool forController) noexcept;
    void RefreshValues();
    void RefreshMidiControllerMap();
    void Resume();
    void Suspend();
    void AddMidiEvents(const VstEvents* events);
    int FindParamIndex(Steinberg::Vst::ParamID id) const;
    std::string ParamLabel(int index) const;
    VstIntPtr CallHost(int opcode, int index, VstIntPtr value, void* ptr, float opt) const;

    static VstIntPtr DispatcherProc(AEffect* effect, int opcode, int index, VstIntPtr value,
                                    void* ptr, float opt);
    static void ProcessProc(AEffect* effect, float** inputs, float** outputs, int frames);
    static void SetParameterProc(AEffect* effect, int index, float value);
    static float GetParameterProc(AEffect* effect, int index);

    class EventList;
    class ParameterChanges;
    class Editor;
    class ControllerSync;

    AEffect mEffect{};
    audioMasterCallback mHost;
    Steinberg::TUID mClassId{};
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    IVst2WrappedController* mBase = nullptr;
    NKSHostNotifier* mNotifier = nullptr;
    std::string mHostProductString;
    std::unique_ptr<Editor> mEditor; // null: the host is told there is no editor

    // A display update asked for while Init runs (the controller's handler is set there, before
    // the host holds the effect) is sent at effOpen. Message thread.
    bool mInitDone = false;
    bool mDisplayUpdatePending = false;

    float mSampleRate = 44100.0f;
    int mBlockSize = 1024;
    bool mActive = false;
    std::vector<float> mSilentInput;
    std::string mChunk;

    // Parameters by VST 2 index. A value word holds the value's bits (low half) and a count of
    // writes (high half), so that the controller's refresh never overwrites a newer host write.
    std::vector<Steinberg::Vst::ParamID> mParamIds;
    std::unordered_map<Steinberg::Vst::ParamID, int> mParamIndexes;
    std::unique_ptr<std::atomic<std::uint64_t>[]> mValues;
    std::unique_ptr<std::atomic<bool>[]> mForController; // written by the host, not yet told
    std::atomic<bool> mAnyForController{false};
    std::atomic<std::uint64_t> mRefusedValues{0};
    std::uint64_t mReportedRefused = 0; // message thread
    std::uint64_t mReportedDropped = 0; // message thread
    std::uint32_t mSyncTicks = 0;       // message thread
    Vst2ParameterQueue mChanges{kParameterQueueCapacity};
    // The VST 2 index a MIDI controller (channel, number) moves, -1 none; the controller's own
    // MIDI mapping, read on the message thread whenever it changes.
    std::array<std::atomic<std::int32_t>, kMidiChannels * kMidiControllers> mMidiControllerMap;
    std::unique_ptr<ControllerSync> mSync;

    std::mutex mEventMutex; // VST 2 MIDI events of effProcessEvents; process only try-locks
    EventList* mPendingEvents = nullptr;
    EventList* mBlockEvents = nullptr;
    ParameterChanges* mBlockChanges = nullptr;
};

/** The VST 2 entry of the module: the effect of the processor class, unique id 'Vel2'. */
AEffect* CreateVst2Effect(audioMasterCallback host);
} // namespace Kestavo::ZuzevuvEda
