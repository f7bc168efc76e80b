#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"
#include "Preset/PresetDataId.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kestavo
{
class IParamListener;
class ParamInterface;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
struct PresetData;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
/**
 * What the output MIDI manager asks of the plug-in controller that owns it, so that the MIDI
 * library does not depend on the plug-in's. @thread message
 */
class IHardwareControllerHost
{
public:
    virtual ~IHardwareControllerHost() = default;

    /** The text saved under `key` in the preferences of a processor slot; false when absent. */
    virtual bool GetPreferenceString(const std::string& key, std::string& value,
                                     uint32_t slot) const = 0;

    /** The descriptor of a parameter (its value names); a default descriptor when unknown. */
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId /*id*/) const
    {
        static const ParameterDescriptors kDefault;
        return kDefault;
    }

    /** The parameter being edited by a gesture now; 0xFFFFFFFF (-1) when none. */
    virtual ParamId GetParamIdAutomation() const { return static_cast<ParamId>(-1); }

    /** The live parameter; std::out_of_range "ParamInterface <id> not found" when none. */
    virtual const ParamInterface& GetParamInterface(ParamId id) const
    {
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }

    /** Keeps `value` under `key` in the preferences of a processor slot. */
    virtual void SetPreferenceString(const std::string& /*key*/, const std::string& /*value*/,
                                     uint32_t /*slot*/)
    {
    }

    /** Registers a listener of one parameter's changes. */
    virtual void AddParamListener(ParamId /*id*/, IParamListener* /*listener*/) {}

    /** Removes it; nothing when the parameter has no such listener. */
    virtual void RemoveParamListener(ParamId /*id*/, IParamListener* /*listener*/) {}

    /** Runs `action` on the message thread once the editor exists. @thread any */
    virtual void QueueGuiAction(std::function<void()> /*action*/) {}

    /** The current hardware controller is about to change (its on_close actions have run). */
    virtual void OnHardwareControllerAboutToChange() {}

    /** The hardware controller's connection: 0 when the change found no device to open. */
    virtual void ReportControllerConnectionState(int32_t /*state*/) {}

    /** The shared port's state (0 or 1) as its library last told it: the hardware lock. */
    virtual void OnHardwarePortState(int32_t /*state*/) {}

    /**
     * The preset browser hears of a controller change: the filter item chosen from the
     * hardware is dropped. Throws std::runtime_error "The preset Browser Controller hasn't
     * been created yet" when there is a preset manager without its browser controller.
     */
    virtual void DropBrowserHardwareFilterItem() {}

    /** The preset browser keeps the current hardware controller's name; throws as above. */
    virtual void SetBrowserControllerName(const std::string& /*name*/) {}

    /** The browser page's missing-files message; nothing without a page. */
    virtual void ShowMissingFilesMessage() {}

    /** A controller's port could not be opened: `text` tells the user what to do. */
    virtual void ReportMidiPortFailure(const std::string& /*port*/, const std::string& /*text*/) {}

    // What the hardware feedback manager reads and writes. Lookups answer -1 for a name the
    // instrument does not define; the manager then skips the write that needs it.

    /** The reserved internal parameter of that name in processor slot 0. */
    virtual int32_t FindReservedParamId(const std::string& /*name*/) const { return -1; }

    /** The well-known internal parameter of that name in processor slot 0. */
    virtual int32_t FindInternalParamId(const std::string& /*name*/) const { return -1; }

    /** The parameter of that name in the instrument description of a processor slot. */
    virtual int32_t FindSlotParamId(const std::string& /*name*/, uint32_t /*slot*/) const
    {
        return -1;
    }

    /** Writes a value (float or data) through the parameter manager with origin 2. */
    virtual void SetHardwareParamValue(ParamId /*id*/, const ParamValue& /*value*/) {}

    /** The parameter's text value as the controller shows it; empty when unknown. */
    virtual std::string GetParamValueText(ParamId /*id*/) const { return {}; }

    /** The engine's text index of a parameter; -1 when its value text is not the engine's. */
    virtual int32_t GetEngineTextIndex(ParamId /*id*/) const { return -1; }

    /** Whether the parameter is a mapped control (a macro knob) of the mapping manager. */
    virtual bool IsMappedControl(ParamId /*id*/) const { return false; }

    /** The display name of a mapped control (knowing whether the preset has two parts). */
    virtual std::string GetMappedControlDisplayName(ParamId /*id*/) const { return {}; }

    /** The one target of a mapped control; none when it maps to none or to several. */
    virtual std::optional<ParamId> GetSingleMappingTarget(ParamId /*id*/) const
    {
        return std::nullopt;
    }

    /** The mapping manager's current slot. */
    virtual int32_t GetMappingSlot() const { return 0; }

    /** The mapping manager selects a slot as the hardware asks it. */
    virtual void SelectSlotFromHardware(int32_t /*part*/, int32_t /*slot*/) {}

    /** Whether slot 0's editor is open. */
    virtual bool HasEditor() const { return false; }

    /** The text of the open editor's message bar; empty clears it. */
    virtual void ShowEditorMessage(const std::string& /*text*/) {}

    /** The "EnableAccessibility" setting. */
    virtual bool IsAccessibilityEnabled() const { return false; }

    /** A screen reader announcement. */
    virtual void AnnounceToScreenReader(const std::string& /*text*/) {}

    virtual bool HasPresetManager() const { return false; }

    /** The preset manager, through which the preset browser controller is reached; null
        without one. */
    virtual JuceKestavoLib::IPresetManager* GetHardwarePresetManager() const { return nullptr; }

    /** The controller's hardware slot-selection flag: a keyboard's part hot-swap request does
        nothing while it is clear. */
    virtual bool IsHardwareSlotSelectionEnabled() const { return false; }

    // The controller's handling of the keyboard's browsing commands. Each throws
    // std::runtime_error "The preset Browser Controller hasn't been created yet" when the
    // preset manager has no browser controller.

    /** "Validate Preset": a release loads the browsed preset. */
    virtual void ValidatePresetFromHardware(bool /*pressed*/) {}

    /** "Browse Filter": steps the browser's filter list; nothing for a step and fraction of 0. */
    virtual void BrowseFilterFromHardware(int32_t /*step*/, float /*fraction*/, bool /*flag*/) {}

    /** "Validate Filter": a press starts the long press, a release applies or cancels. */
    virtual void ValidateFilterFromHardware(bool /*pressed*/) {}

    /** Loads the preset the browser has chosen (unless the keyboard's screens browse in a state
        without a chosen result), or lets the hardware manager load it when its own load of it
        waits; `stop` marks the load as the hardware's. */
    virtual void LoadBrowsedPreset(bool /*stop*/) {}

    /** The browser's hardware text (when not empty) to its hardware area and the keyboard. */
    virtual void ShowBrowserTextOnDevice() {}

    /** The browser's hardware panel refreshes unless it is showing. */
    virtual void RefreshBrowserPanel() {}

    /** Opens the editor's preset browser panel when it is not showing. */
    virtual void OpenPresetBrowserPanel() {}

    /** The preset manager's current preset; null without a preset manager. */
    virtual const JuceKestavoLib::PresetData* GetCurrentPresetData() const { return nullptr; }

    /** The current preset may be saved over. */
    virtual bool CanSaveOverCurrentPreset() const { return false; }

    /** The current preset has a pending change (modified, or its second change indicator). */
    virtual bool HasPendingPresetChange() const { return false; }

    /** The preset manager's modified flag. */
    virtual bool IsPresetModified() const { return false; }

    virtual bool CanUndo() const { return false; }

    virtual bool CanRedo() const { return false; }

    /** Whether the plug-in runs in the standalone host. */
    virtual bool IsStandaloneHost() const { return false; }

    // What a screen description's controller browser asks. Those that need the preset browser
    // controller throw std::runtime_error "The preset Browser Controller hasn't been created
    // yet" when there is a preset manager without it.

    /** A controller description became current: the hardware feedback manager builds its
        screens and refreshes the keyboard. */
    virtual void OnControllerMadeCurrent(const std::string& /*name*/) {}

    /** The preset manager's current preset: its name (empty without preset manager). */
    virtual std::string GetCurrentPresetName() const { return {}; }

    /** The identity of the preset manager's current preset; none without preset manager. */
    virtual std::optional<JuceKestavoLib::PresetDataId> GetCurrentPresetId() const
    {
        return std::nullopt;
    }

    /** The preset manager's controlled-part value, 0 to 1 ("MapControllerTab"); 0 without. */
    virtual float GetControlledPartValue() const { return 0.0f; }

    /** The preset browser controller's part target: 0 normal browsing, 1 or 2 a part. */
    virtual int32_t GetBrowserPartTarget() const { return 0; }

    /** The liked filter from the keyboard: above 0 the editor's browser component's first
        notification, otherwise its showing state and second notification. */
    virtual void SetBrowserLikedFilter(int32_t /*value*/) {}

    /** Toggles the liked mark of the highlighted preset and updates the keyboard. */
    virtual void LikeHighlightedPreset() {}

    // The parts settings stepped from the entry-level keyboard's parts screens.

    /** Steps a setting of the parts screen (0 to 3: the part boundaries) by the steps. */
    virtual void StepPartsSetting(int32_t /*setting*/, int32_t /*steps*/) {}

    /** Steps the octave transposition of a part (1 or 2). */
    virtual void StepPartOctave(int32_t /*part*/, int32_t /*steps*/) {}

    /** Steps the MIDI channel of a part (1 or 2). */
    virtual void StepPartChannel(int32_t /*part*/, int32_t /*steps*/) {}

    /** The browser controller marks the loaded preset liked (or not). */
    virtual void SetLoadedPresetLiked(bool /*liked*/) {}

    // What the third-generation keyboard's browser and buttons ask.

    /** The mapping manager's split-point mode ("SplitPointMode" 1.0 or 0.0). */
    virtual void SetSplitPointModeFromHardware(bool /*on*/) {}

    /** Moves a parameter by (steps + fraction) / 127, at least one value step for a parameter
        with value names, clamped to 0..1, with the hardware's origin. */
    virtual void StepParamFromHardware(ParamId /*id*/, int32_t /*steps*/, float /*fraction*/) {}
};
} // namespace Kestavo::ZuzevuvEda
