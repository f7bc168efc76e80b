#pragma once

#include "DynamicLibrary.h"
#include "IFakeHost.h"

#include <memory>
#include <string>

// Debian's VST 2 header; its guessed names are not marked deprecated.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>

namespace Kestavo::Corvenna
{
/**
 * The hosted plug-in as a VST 2 effect: the module's entry point makes the effect, the dispatcher
 * and the effect's procedures drive it, and the host callback answers what it asks (time, MIDI
 * out, automation, window sizes). Parameter values reach the effect at once, the state is the
 * effect's chunk, MIDI goes in one event per dispatcher call. Never fails toward its caller: what
 * it could not load is absent, and every operation tests for it.
 */
class CFakeHostVST2 : public IFakeHost
{
public:
    /** The VST 2 flag of a MIDI event that must be played at once. */
    static constexpr int kMidiEventIsRealtime = 1;

    CFakeHostVST2(Corvenna_Parameters* parameters, const std::string& modulePath);
    ~CFakeHostVST2() override;

    bool Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueId() override;
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& name, float& value,
                          bool& automatable) override;
    /** @thread audio */
    void Process(Corvenna_AlgorithmContext* context) override;
    void SetProcessorParameter(int32_t index, double value) override;
    void CloseGUI() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t OnTimer() override;
    /** The effect's whole chunk; `size` is its length plus 60. With data, `size` comes in as
        the record's room: the chunk is written only when it fits. */
    void GetState(int32_t& size, void* data) override;
    /** `size` counts the chunk header: the effect gets size - 60 bytes, nothing below 60. */
    void SetState(uint32_t size, const void* data) override;

    /** The effect the module made; null when none. */
    AEffect* GetEffect() const { return mEffect; }

    /** The version text of an effect's vendor version: "V" and its bytes, most significant
        first; empty for 0. */
    static std::string VersionText(VstIntPtr version);

    /** The callback the effect is given. Never throws. */
    static VstIntPtr HostCallback(AEffect* effect, int opcode, int index, VstIntPtr value,
                                  void* pointer, float option);

private:
    using EntryPoint = AEffect* (*)(audioMasterCallback);

    VstIntPtr Dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* pointer = nullptr,
                       float option = 0.0f);
    /** The answers that need this host. */
    VstIntPtr Answer(int opcode, int index, VstIntPtr value, void* pointer, float option);
    void PostOutputEvents(const VstEvents* events);
    void RunCheckSequence();
    std::string DispatchText(int opcode, int index = 0);

    std::unique_ptr<DynamicLibrary> mModule;
    AEffect* mEffect = nullptr;
    VstTimeInfo mTimeInfo{};
    /** The event block: the count, then room for two event pointers. */
    alignas(VstEvents) unsigned char mEventBlock[sizeof(VstEvents) + 2 * sizeof(VstEvent*)]{};
    std::unique_ptr<VstMidiEvent> mMidiEvent;
    AAX_IViewContainer* mViewContainer = nullptr;
    bool mResizePending = true;
    Corvenna_AlgorithmContext* mRenderContext = nullptr;
};
} // namespace Kestavo::Corvenna
