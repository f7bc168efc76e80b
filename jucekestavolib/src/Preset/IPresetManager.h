#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct PresetData;
struct PresetLoadRequest;

/**
 * What the plug-in controller asks of the preset browser controller when MIDI from the host
 * chooses presets; the browser controller implements it. @thread message (the host's thread for
 * MIDI from the host)
 */
class IPresetBrowserMidiTarget
{
public:
    virtual ~IPresetBrowserMidiTarget() = default;

    /** A MIDI controller event arrived. */
    virtual void OnMidiEvent() {}

    /** Selects the preset of a program number (0 to 127). */
    virtual void SelectProgram(std::int32_t program) = 0;

    /** Selects playlist n (bank select MSB). */
    virtual void SelectPlaylist(std::int32_t playlist) = 0;

    /** Selects song n of the current playlist (bank select LSB). */
    virtual void SelectSong(std::int32_t song) = 0;
};

/** Preset operations shared by the controller and the browser; the controller implements it. */
class IPresetManager
{
public:
    /** Notifications of the preset manager, delivered on the message thread. All do nothing by
        default. */
    class IListener
    {
    public:
        virtual ~IListener() = default;

        virtual void OnPresetListChanged() {}

        /** A preset became current: after setting it, after a single/multi conversion, and after
            the second step of a load that asks for it. */
        virtual void OnCurrentPresetChanged() {}

        virtual void OnPresetModifiedChanged() {}

        virtual void OnPresetLoaded(const PresetData& /*current*/, std::int32_t /*slot*/,
                                    std::int32_t /*step*/)
        {
        }

        /** A load ended, whether it succeeded or not. */
        virtual void OnPresetLoadingFinished() {}
    };

    virtual ~IPresetManager() = default;

    /** An ordered set: adding a listener twice keeps one entry. @thread message */
    virtual void AddListener(IListener* listener) = 0;
    /** @thread message */
    virtual void RemoveListener(IListener* listener) = 0;
    /** The controller's preset-loading flag. @thread any */
    virtual bool IsLoadingPreset() const = 0;
    /** Display name with version of the instrument in a slot. @thread message */
    virtual std::string GetInstrumentName(std::int32_t slot) const = 0;
    /** Marks the preset of a slot (and, for a multi preset, the given part) as modified and
        posts the change to the listeners. @thread message */
    virtual void NotifyParamModified(std::uint32_t paramId, std::uint32_t slot,
                                     std::int32_t part) = 0;

    /** The preset the controller plays now; null when the manager keeps none. @thread message */
    virtual const PresetData* GetCurrentPreset() const { return nullptr; }

    /** The part of a multi preset being edited (0: the whole preset). @thread message */
    virtual std::int32_t GetCurrentPart() const { return 0; }

    /** Whether the current preset was edited since it was loaded. @thread message */
    virtual bool IsPresetModified() const { return false; }

    virtual void SetPresetModified(bool /*modified*/) {}

    /** Applies a preset to the controller's parameters and makes it the current one; false
        when it was refused or could not be applied (the sound then stays as it was).
        @thread message */
    virtual bool RequestPresetLoad(const PresetData& /*preset*/) { return false; }

    /** The load road of a preset a loader read and checked for a request (0: whole preset,
        1 and 2: a part). True when accepted (loaded, handed to the message thread, or dropped
        as superseded); false when refused or failed. @thread any */
    virtual bool RequestPresetLoad(PresetData& preset, const PresetLoadRequest& /*request*/)
    {
        return RequestPresetLoad(preset);
    }

    /** The controller applies a host state now. @thread any */
    virtual bool IsApplyingHostState() const { return false; }

    /** Drops every load that waits or has not completed yet, so that the request the caller
        makes next is the newest (a host state over a preset being clicked). @thread message */
    virtual void CancelPendingLoads() {}

    /** Lets the undo system take the state before a preset load of a part. @thread message */
    virtual void BeginPresetLoadUndo(std::int32_t /*part*/) {}

    virtual void EndPresetLoadUndo() {}

    /** Tells every listener that the current preset changed. @thread message */
    virtual void NotifyListeners() {}

    /** A load of a part (true) or of the whole preset ended. @thread message */
    virtual void OnPartOrWholeLoaded(bool /*part*/) {}

    /** The result code of a load request (PresetLoader's codes) for the preset toolbar.
        @thread message */
    virtual void OnPresetLoadResult(std::int32_t /*code*/) {}

    /** The sample folder text of the preset browser (empty: none); no value while the browser
        controller does not exist yet. Samples managers read it once, when they are built.
        @thread message */
    virtual std::optional<std::string> GetBrowserSampleFolder() const { return std::string(); }

    /** The preset browser controller's MIDI side; null while there is no browser controller. */
    virtual IPresetBrowserMidiTarget* GetPresetBrowserMidiTarget() const { return nullptr; }

    /** Records a usage event (category, name, value) with its time; nothing by default. */
    virtual void LogEvent(const std::string& /*category*/, const std::string& /*name*/,
                          std::int64_t /*value*/)
    {
    }

    /** Whether the sound designers' tools are on. @thread message */
    virtual bool IsSoundDesignMode() const { return false; }

    /** The product ids of the instrument record; no value when the manager keeps no record.
        @thread message */
    virtual std::optional<std::vector<std::int32_t>> GetInstrumentList() const
    {
        return std::nullopt;
    }

    /** A named value the manager keeps for a slot; no value when there is none.
        @thread message */
    virtual std::optional<std::string> GetSlotValue(const std::string& /*name*/,
                                                    std::int32_t /*slot*/) const
    {
        return std::nullopt;
    }

    /** Keeps a named value for a slot, telling the listeners when notify is set.
        @thread message */
    virtual void SetSlotValue(const std::string& /*name*/, std::int32_t /*slot*/,
                              const std::string& /*value*/, bool /*notify*/)
    {
    }
};
} // namespace Kestavo::JuceKestavoLib
