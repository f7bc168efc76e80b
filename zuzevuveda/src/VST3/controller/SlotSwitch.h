#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <string>

namespace Kestavo
{
class IParamManager;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib
{
class MidiConfigManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
struct ActionSlotContainers;
class IProcessorSlotHost;
class ParametersModifier;
class PlugInsManager;
struct SlotRecord;

/**
 * The instrument a preset puts in a processor slot: its description, parameters, MIDI
 * bindings, actions and preferences, and the engine prepared for it in the slot's preloaded
 * place; and the small slot operations around preset loads (a slot's main record giving up its
 * instrument, the slot's activity, the takeover memories after a load).
 *
 * Owns no state: what it changes (the slot records, their actions, the tables, the engines) is
 * the controller's, reached through Controller each time, and the processor host is read at the
 * moment of use (the controller builds, replaces and drops it).
 *
 * Threads: SwitchSlotInstrument and ReloadInstrumentDescription run on the message thread or
 * on the preset loader's worker (inside the controller's shadow-set scope there, so that the
 * records and tables it reaches are the shadow set's); the other operations on the message
 * thread.
 *
 * Needs the controller's own faces: its parameters (IParamManager), its per-slot tables
 * (ParametersModifier), its MIDI takeover memories (MidiConfigManager), and Controller for the
 * rest.
 */
class SlotSwitch
{
public:
    static constexpr int32_t kOwnInstrumentId = 12;
    static constexpr uint32_t kSlotCount = 3;

    /** What the slot switch asks of the controller. */
    class Controller
    {
    public:
        virtual ~Controller() = default;

        /** The processor host and its slots' view; null while none exists. */
        virtual PlugInsManager* GetPlugInsManager() const = 0;
        virtual IProcessorSlotHost* GetSlotHost() const = 0;

        /** Whether the calling thread works on the shadow set. */
        virtual bool IsShadowSetSelected() const = 0;
        /** A slot's main (false) or shadow (true) record and actions (slot below kSlotCount). */
        virtual SlotRecord& Record(uint32_t slot, bool shadow) = 0;
        virtual ActionSlotContainers& SlotActions(uint32_t slot, bool shadow) = 0;

        /** The instrument this plug-in is, its description file and the host's executable. */
        virtual int32_t GetCurrentInstrumentId() const = 0;
        virtual const std::string& GetParamXmlPath() const = 0;
        virtual std::string GetHostExecutablePath() const = 0;

        virtual bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow) = 0;
        virtual void ClearSlotParameters(uint32_t slot, bool shadow) = 0;
        /** The main set's listeners of the slot's parameters go. */
        virtual void ClearSlotListeners(uint32_t slot) = 0;
        /** Empties slot 0's host parameters (the main set's container). */
        virtual void RemoveHostParameters() = 0;
        virtual bool RestoreSlotPreferences(uint32_t slot) = 0;
        /** Reads the slot's actions file and creates its actions; throws what the reader throws. */
        virtual void ReloadSlotActions(uint32_t slot) = 0;
        /** The mapping manager clears the slot's mapping displays, or prepares the slot. */
        virtual void ResetSlotMappingDisplays(uint32_t slot, bool cleared) = 0;
        virtual void InitializeSlotMappings(uint32_t slot, int32_t instrumentId) = 0;
        /** The remote console (when one runs) makes the slot's parameter names again. */
        virtual void ClearConsoleParamNames(uint32_t slot) = 0;
    };

    SlotSwitch(Controller& controller, IParamManager& params, ParametersModifier& tables,
               JuceKestavoLib::MidiConfigManager& midi);

    SlotSwitch(const SlotSwitch&) = delete;
    SlotSwitch& operator=(const SlotSwitch&) = delete;

    /**
     * Makes a slot hold an instrument (0: none) in the set the calling thread works on: reads its
     * description, registers its parameters, its MIDI configuration, preferences and actions, and
     * prepares an engine of its processor in the slot's preloaded place. Slot 0 switches only in
     * transition mode; slots above 2 never.
     */
    void SwitchSlotInstrument(uint32_t slot, int32_t instrumentId);

    struct DescriptionLoad
    {
        bool mOk = false;
        std::string mPath;
    };

    /** Loads an instrument's description once per process (found through Resources). */
    DescriptionLoad ReloadInstrumentDescription(int32_t instrumentId);

    /** Before a slot's main record takes another instrument: saves the slot's preferences and
        deletes the main record's parameters and actions. */
    void AdoptPreparedSlot(uint32_t slot);

    /** Sets "SlotActive1"/"SlotActive2" of slot 1 or 2 (non-zero: active). */
    void SetSlotActive(uint32_t slot, int32_t activity);

    /** After a preset load of the slot: takeover memories start again (slot 0). */
    void OnPresetLoadFinished(uint32_t slot);

private:
    Controller& mController;
    IParamManager& mParams;
    ParametersModifier& mTables;
    JuceKestavoLib::MidiConfigManager& mMidi;
};
} // namespace Kestavo::ZuzevuvEda
