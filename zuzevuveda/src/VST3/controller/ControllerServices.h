#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptors.h"
#include "VST3/ControlEvents.h"
#include "VST3/controller/MpeSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IOutputHWManager;
class IPresetManager;
class IUndoSystem;
class MidiAssignmentConfig;
class PresetBrowserController;
struct MidiConfigKey;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
class IOutputMidiManager;
class IRemoteConsole;
class JucedViewComp;
class NKSHostNotifier;
class ParamMappingMgr;
class StandaloneHostNotifier;

/** A group of host parameters with their shortened names. */
struct NksGroup
{
    std::string mName;
    std::vector<std::pair<ParamId, std::string>> mParameters;
};

/** A section of slot 0's saved host parameters ("Master") and its groups ("Main"). */
struct NksSection
{
    std::string mName;
    std::vector<NksGroup> mGroups;
};

/** The MIDI ports of the current hardware controller ("" where none). */
struct MidiPortNames
{
    std::string mInput;
    std::string mOutput;
};

/**
 * What the controller's topic objects (NksPages, PartControls, HardwareBrowsing,
 * ReservedParameters, HardwareEvents, StandaloneApplication) use of the controller: its
 * replaceable managers, its parameters, and the few operations of its own they call. The
 * controller provides it (BaseControllerServices.cpp); a topic holds a reference to it in place
 * of the controller.
 *
 * A manager is handed out by a virtual accessor on each call: the controller may replace one
 * at any time (a new hardware manager, a preset manager of the tests), so a caller asks again
 * each time and keeps no pointer past its own call. An accessor gives null when the controller
 * has no such manager. @thread message, unless said otherwise
 */
class ControllerServices
{
public:
    virtual ~ControllerServices() = default;

    // The replaceable managers: each the controller's current one, null when it has none.

    virtual JuceKestavoLib::IPresetManager* GetPresetManager() const = 0;
    /** The preset manager's browser controller; null without a preset manager, throws
        std::runtime_error when the preset manager has no browser. */
    virtual JuceKestavoLib::PresetBrowserController* GetHardwareBrowser() const = 0;
    /** The manager of the hardware screens. */
    virtual JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const = 0;
    /** The manager of the hardware MIDI controllers. */
    virtual IOutputMidiManager* GetOutputMidiManager() const = 0;
    /** Slot 0's mapping manager (parts, map tabs, toggled twins). */
    virtual ParamMappingMgr* GetMappingManager() const = 0;
    /** The remote console the standalone application started. */
    virtual IRemoteConsole* GetRemoteConsole() const = 0;
    /** The editor's widget tree, while an editor is open. */
    virtual JucedViewComp* GetRootView() const = 0;
    virtual JuceKestavoLib::IUndoSystem& GetUndoSystem() = 0;
    /** What speaks to an NKS host. */
    virtual NKSHostNotifier& GetNksNotifier() = 0;
    /** What speaks to the maker's standalone application. */
    virtual StandaloneHostNotifier& GetStandaloneNotifier() = 0;

    // Parameters of the current set.

    /** The float value; -1.0 for -1, an unknown id or a data value. */
    virtual float GetParamValue(ParamId id) const = 0;
    /** Sets id with a change source; false when refused. */
    virtual bool SetParamValue(int32_t source, ParamId id, const ParamValue& value) = 0;
    virtual bool SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value) = 0;
    /** The descriptor of id in the instrument its slot holds; a default one otherwise. */
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId id) const = 0;
    virtual bool HasParam(ParamId id) const = 0;
    /** Whether id is a data parameter holding data. */
    virtual bool HoldsData(ParamId id) const = 0;
    /** The discrete index of a value for the id's items: 0 without items or for NaN. */
    virtual int32_t GetDiscreteIndex(ParamId id, const ParamValue& value) const = 0;
    /** A hardware control's value of id as an encoder's relative step, and as a button's. */
    virtual RelativeStep GetRelativeStep(ParamId id, float value) = 0;
    virtual float GetButtonValue(ParamId id, float value) = 0;
    /** Moves id by a hardware encoder's relative step. */
    virtual void StepParameter(ParamId id, RelativeStep step) = 0;
    /** The reserved parameters by table index and slot; none when the slot's instrument lacks
        it. */
    virtual std::optional<ParamId> GetMandatoryParamId(uint32_t index, uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedVstParamId(uint32_t index, uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedInternalParamId(uint32_t index,
                                                              uint32_t slot) const = 0;
    /** The instrument slot 0's main set holds (0: none). */
    virtual int32_t GetMainInstrumentId() const = 0;
    /** How many host parameters slot 0's main set registered. */
    virtual size_t GetHostParameterCount() const = 0;
    /** Slot 0's saved host parameters by section and group. */
    virtual std::vector<NksSection> BuildNksSections() const = 0;
    /** The MIDI configuration of a key (a factory or user configuration by name). */
    virtual const JuceKestavoLib::MidiAssignmentConfig&
    GetMidiConfig(const JuceKestavoLib::MidiConfigKey& key) const = 0;

    // The controller's own state and operations.

    /** Between the end of initialize and the start of terminate. @thread any */
    virtual bool IsRunning() const = 0;
    /** The engines' sample-rate range in Hz: minimum, maximum. */
    virtual std::pair<float, float> GetSampleRateRange() const = 0;
    /** Asks the host to restart with the flags (Steinberg::Vst::RestartFlags); nothing without a
        component handler. */
    virtual void RestartComponent(int32_t flags) = 0;
    /** Starts and stops one of the message listener's timers (BaseControllerMessageListener's
        TimerId); nothing without a listener. */
    virtual void StartTimer(int timerId, int intervalMs) = 0;
    virtual void StopTimer(int timerId) = 0;
    /** Queued for the editor, which runs it when it exists. @thread caller's, no lock */
    virtual void QueueGuiAction(std::function<void()> action) = 0;
    /** Whether the host shows the editor (a view with its widget tree). */
    virtual bool IsEditorOpen() const = 0;

    // The controller's handlers a subclass may change: hardware browsing, the hardware
    // controller's selection, the parts.
    virtual EventOutcome OnHardwareBrowsingControl(BrowsingControl control,
                                                   const ControlEvent& event) = 0;
    virtual EventOutcome OnMidiControllerSelection(const ControlEvent& event) = 0;
    virtual EventOutcome OnPartControl(PartControl control, const ControlEvent& event) = 0;

    // MIDI, MPE and the hardware controller in use.
    virtual MpeSettings GetMpeSettings() const = 0;
    virtual void SetMpeSettings(const MpeSettings& settings) = 0;
    /** The takeover mode of every assignment: 0 none, else the mode's index. */
    virtual void SetGlobalTakeoverMode(int32_t mode) = 0;
    /** "MIDI Controller" := 0 (source 2), and the MIDI output manager keeps its selection on
        the named controller. */
    virtual void LockMidiController(const std::string& name) = 0;
    /** The browser's MIDI lock display (0 free, 2 linked) and "MIDI Controller Lock" to match
        (source 2). */
    virtual void SetMidiLockDisplay(int32_t state) = 0;
    /** The lock display from the device link: 2 while it holds the device, else 0. */
    virtual void RefreshMidiLockDisplay() = 0;
    virtual MidiPortNames GetCurrentMidiPortNames() const = 0;
    /** The remote console the controller tells the held notes (null: none runs); the one it
        had is destroyed after the exchange. */
    virtual void SetRemoteConsole(std::unique_ptr<IRemoteConsole> console) = 0;
    /** A new remote console of the kind the standalone application asks for. */
    virtual std::unique_ptr<IRemoteConsole> CreateRemoteConsole() = 0;

    // The editor, the preview and what the hardware shows.
    /** A "GUI Size" item chosen by the controller itself: slot 0's builder takes that
        resolution and the open editor view lays itself out again. */
    virtual void SelectGuiResolution(const std::string& name) = 0;
    /** Writes "1" or "0" into the accessibility-state file; the process-wide flag follows. */
    virtual void WriteAccessibilityState(bool on) = 0;
    /** Sends the NKS key colours of slot 0's keyboard-zone parameters (id: the one that changed,
        -1 for all). */
    virtual void UpdateNksKeyColors(int32_t id) = 0;
    /** Plays or stops the preset preview; nothing without a preview player. */
    virtual void StartPreview(bool play) = 0;
    /** Shows the text on the hardware screen and keeps it as its current text; nothing without
        a hardware manager. */
    virtual void ShowHardwareText(const std::string& text) = 0;
    /** The device shows the browser's current preset, when it has one. */
    virtual void ShowCurrentPresetOnDevice() = 0;
    /** The browser page refreshes its results when it shows. */
    virtual void RefreshBrowserView() = 0;
};
} // namespace Kestavo::ZuzevuvEda
