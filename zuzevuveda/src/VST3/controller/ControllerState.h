#pragma once

#include "Params/ParamIds.h"
#include "Preset/PresetData.h"
#include "VST3/SlotRecord.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <string>

namespace Kestavo
{
struct ParameterDescriptors;
}

namespace Kestavo::JuceKestavoLib
{
class IOutputHWManager;
class IPresetManager;
class MidiConfigManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
class ParamMappingMgr;
class PlugInsManager;
class ProcessDataManager;

/**
 * The controller's state, the chunk a host stores and gives back: getState writes the current
 * preset (slot 0's values kept in the state, under the current preset's identity) with the
 * reserved entries of the controller (modified mark, liked view, playlist, stage view, MIDI
 * configuration) as a preset archive; setState reads a chunk into a fresh preset, keeps it as
 * the last state and applies it through the preset manager on the message thread. The bytes are
 * the hosts': what is written and read here stays as older sessions stored it.
 *
 * It owns the last state read (and the component state FL Studio's AU wrapper gives), under its
 * own mutex, and the count of setState calls. It needs the controller's managers, each asked at
 * every use (a controller replaces its preset manager, mapping manager and hardware manager
 * while it runs), slot 0's main parameter set, and the controller's own steps around a state
 * (its overridable hooks), all through Host; and the controller's MIDI configurations, which
 * the state carries.
 *
 * Threads: the host calls (getState, setState, setComponentState) run on the host's thread as
 * the message thread (ScopedMessageThreadAccess); GetLastState may be called on any thread; the
 * rest runs on the message thread.
 */
class ControllerState
{
public:
    /** What the state asks of the controller. */
    class Host
    {
    public:
        virtual ~Host() = default;

        // The managers, asked at each use (null: none now).
        virtual JuceKestavoLib::IPresetManager* PresetManager() const = 0;
        virtual ParamMappingMgr* MappingManager() const = 0;
        virtual JuceKestavoLib::IOutputHWManager* HardwareManager() const = 0;
        virtual PlugInsManager* PlugIns() const = 0;
        virtual ProcessDataManager* ProcessData() const = 0;
        virtual Steinberg::Vst::IComponentHandler* ComponentHandler() const = 0;

        // The parameters of the main set.
        virtual SlotData MainSlotData(uint32_t slot) const = 0;
        virtual const ParameterDescriptors& Descriptor(ParamId id) const = 0;
        virtual std::optional<ParamId> ReservedInternalParamId(uint32_t index,
                                                               uint32_t slot) const = 0;
        /** The bytes of a data parameter; false when it has none. */
        virtual bool ParamBytes(ParamId id, const uint8_t*& data, size_t& size) const = 0;

        // The controller and its host.
        virtual bool IsInitialized() const = 0;
        virtual bool IsStandaloneHost() const = 0;
        virtual bool IsVST3AUWrapperHost() const = 0;
        virtual std::string HostExecutablePath() const = 0;
        /** The controller's flag that a state is being applied. */
        virtual void SetRestoringState(bool restoring) = 0;
        /** The controller's mark that a state was restored. */
        virtual void MarkStateRestored() = 0;

        // The controller's steps around a state.
        /** Posts the apply of the last state to the message thread; false when the caller is the
            message thread (nothing was posted). */
        virtual bool PostApplyRestoredState() = 0;
        /** Applies the last state (the controller's own, which a subclass may change). */
        virtual bool ApplyRestoredState() = 0;
        /** After setState scheduled a restore. */
        virtual void OnStateRead() = 0;
        /** Selects the hardware MIDI controller a restored state names. */
        virtual void ApplyMidiControllerSetting(const std::string& name) = 0;
        virtual void DumpStream(Steinberg::IBStream* stream, const std::string& name) = 0;
        virtual void DumpArchive(JuceKestavoLib::PresetData& data, const std::string& name) = 0;
    };

    /** The controller's processor slots. */
    static constexpr uint32_t kSlotCount = 3;

    ControllerState(Host& host, JuceKestavoLib::MidiConfigManager& midiConfigs);

    ControllerState(const ControllerState&) = delete;
    ControllerState& operator=(const ControllerState&) = delete;

    // The host calls.
    Steinberg::tresult GetState(Steinberg::IBStream* state);
    Steinberg::tresult SetState(Steinberg::IBStream* state);
    Steinberg::tresult SetComponentState(Steinberg::IBStream* state);

    /** A state from the stream's position into `target` (left as it was on any failure);
        kInvalidArgument for a null or empty stream. */
    Steinberg::tresult ReadState(Steinberg::IBStream* stream, JuceKestavoLib::PresetData& target);

    /** The state the last successful setState read (a copy). @thread any */
    JuceKestavoLib::PresetData GetLastState() const;

    /** Applies the last state: the preset, the mapping, the MIDI controller and configuration. */
    bool ApplyRestoredState();
    /** The preset's reserved entries (removed from `data`), then its values through the preset
        manager. False without a preset manager or when the load fails. */
    bool SetStateFromPresetData(JuceKestavoLib::PresetData& data, bool honourModified);
    void AddReservedStateEntries(JuceKestavoLib::PresetData& data) const;
    void RestorePlaylistSelection(const std::string& playlist,
                                  const std::optional<std::string>& uuid);

    /** The slot's values that the state keeps (option "savedinstate"), by preset key. */
    JuceKestavoLib::PresetData CaptureSlotState(uint32_t slot) const;
    JuceKestavoLib::PresetData GetStateAsPreset() const;
    /** Slot 0's saved values from a preset, to the engine and the host. */
    bool ApplyPresetValues(const JuceKestavoLib::PresetData& data);

private:
    Steinberg::tresult ReadStateAt(Steinberg::IBStream* stream, JuceKestavoLib::PresetData& target);

    Host& mHost;
    JuceKestavoLib::MidiConfigManager& mMidiConfigs;

    mutable std::mutex mStateMutex; // guards the states against a read on another thread
    JuceKestavoLib::PresetData mLastState;
    JuceKestavoLib::PresetData mComponentState;
    int32_t mSetStateCount = 0;
};
} // namespace Kestavo::ZuzevuvEda
