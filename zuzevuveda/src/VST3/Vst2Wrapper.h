#pragma once

#include "VST3/Vst2Types.h"

#include <array>
#include <atomic>
#include <mutex>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class BaseController;
class NKSHostNotifier;

/**
 * The VST 2 face of the plug-in: an AEffect whose calls drive the VST3 component (the
 * single-component controller) of the same module. It is the component's host (its
 * IHostApplication, named "VST2 Wrapper", and its IComponentHandler), turns VST 2 MIDI events into
 * VST3 note events, host parameter writes into the next block's parameter changes, and chunks
 * into the component's state. The object lives until the host sends effClose.
 */
class Vst2Wrapper : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler
{
public:
    static constexpr const char* kHostName = "VST2 Wrapper";
    static constexpr size_t kMaxEvents = 1024;
    static constexpr size_t kMaxParameterChanges = 256;

    /**
     * Asks the host for its VST version (0: not usable), then creates the class from the
     * factory and wraps it. Null when the host or the class refuses.
     */
    static AEffect* Create(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId,
                           std::int32_t uniqueId, audioMasterCallback host);

    AEffect* GetEffect() { return &mEffect; }

    const std::string& GetHostProductString() const { return mHostProductString; }

    /** Refreshes the host's display (the "Live" hosts first see parameter 0 move and return). */
    void UpdateDisplay();

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid,
                                                 void** obj) override;
    // IComponentHandler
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
    VstIntPtr Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt);
    void Process(float** inputs, float** outputs, int frames);
    void SetParameter(int index, float value);
    float GetParameter(int index);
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

    AEffect mEffect{};
    audioMasterCallback mHost;
    Steinberg::TUID mClassId{};
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    BaseController* mBase = nullptr;
    NKSHostNotifier* mNotifier = nullptr;
    std::string mHostProductString;
    bool mHasEditor = false;

    float mSampleRate = 44100.0f;
    int mBlockSize = 1024;
    bool mActive = false;
    std::vector<Steinberg::Vst::ParamID> mParamIds; // VST 2 index to VST3 id
    std::vector<float> mSilentInput;
    std::string mChunk;

    std::mutex mPendingMutex; // parameter writes and events from host threads; process try-locks
    EventList* mPendingEvents = nullptr;
    ParameterChanges* mPendingChanges = nullptr;
    EventList* mBlockEvents = nullptr;
    ParameterChanges* mBlockChanges = nullptr;
};

/** The VST 2 entry of the module: the effect of the processor class, unique id 'Vel2'. */
AEffect* CreateVst2Effect(audioMasterCallback host);
} // namespace Kestavo::ZuzevuvEda
