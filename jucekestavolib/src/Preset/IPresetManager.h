#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"
#include "Preset/SampleFileEntry.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IOutputHWManager;
class IPresetMenuQueries;
class PresetBrowserController;
class IUndoSystem;
class IUndoSystemGetter;

/** The answer of a save check for the save dialog: both texts are empty when ok is true. */
struct ValidationResult
{
    bool ok = false;
    std::string title;
    std::string message;
};

/** Where a save wrote its preset file (UTF-8) and whether it did. */
struct PresetSaveResult
{
    std::string path;
    bool ok = false;
};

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

        /** The manager itself changed (kind 2 of a posted notification). */
        virtual void OnPresetManagerChanged() {}

        /** A part of the current preset was selected, renamed or modified (kind 0): the part's
            identity, the part (0: the preset itself) and the sub-slot (-1: none). */
        virtual void OnPresetPartChanged(const PresetDataId& /*identity*/, std::int32_t /*part*/,
                                         std::int32_t /*subIndex*/)
        {
        }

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

    /** Kinds of a posted notification. */
    enum NotificationKind : std::int32_t
    {
        eNotify_PartChanged = 0,
        eNotify_CurrentPresetChanged = 1,
        eNotify_ManagerChanged = 2,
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

    /** Loads a preset file (part 0: the whole preset), queued for the loader when async; true
        when it was loaded or queued. Nothing by default. @thread message */
    virtual bool LoadPresetFile(const std::string& /*path*/, std::int32_t /*part*/, bool /*async*/)
    {
        return false;
    }

    /** Why the last finished load failed, for the user ("" after a success or before any).
        @thread message */
    virtual std::string GetLastLoadError() const { return {}; }

    /** The result code of a load request (PresetLoader's codes) for the preset toolbar.
        @thread message */
    virtual void OnPresetLoadResult(std::int32_t /*code*/) {}

    /** The sample folder text of the preset browser (empty: none); no value while the browser
        controller does not exist yet. Samples managers read it once, when they are built.
        @thread message */
    virtual std::optional<std::string> GetBrowserSampleFolder() const { return std::string(); }

    /** The preset browser controller's MIDI side; null while there is no browser controller. */
    virtual IPresetBrowserMidiTarget* GetPresetBrowserMidiTarget() const { return nullptr; }

    /** The catalogue reads of the preset popup menus, answered by the preset browser
        controller; null while there is no browser controller. @thread message */
    virtual IPresetMenuQueries* GetPresetMenuQueries() const { return nullptr; }

    /** Records a usage event (category, name, value) with its time; nothing by default. */
    virtual void LogEvent(const std::string& /*category*/, const std::string& /*name*/,
                          std::int64_t /*value*/)
    {
    }

    /** Forgets the category a hardware controller browsed; nothing: no category is kept. */
    virtual void ResetCategoryBrowsing(bool /*flag*/) {}

    /** The filtering mode of hardware browsing: 0.0 categories, 1.0 presets; nothing here. */
    virtual void SetFilteringMode(float /*value*/) {}

    /** Whether the sound designers' tools are on. @thread message */
    virtual bool IsSoundDesignMode() const { return false; }

    /** The ids of processor slot 0's parameters as the manager's parameter wrapper reports them,
        in its order; empty without a wrapper. @thread message */
    virtual std::vector<std::uint32_t> GetParameterList() const { return {}; }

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

    // Notifications. Listeners are told on the message thread; PostNotification may be called
    // from any thread (false when it cannot be delivered).

    virtual void NotifyPresetManagerChanged() {}

    virtual void NotifyCurrentPresetChanged() {}

    /** @thread any */
    virtual bool PostNotification(std::int32_t /*kind*/) { return false; }

    // The current preset and its parts. @thread message

    /** Makes a preset current: the whole preset (slot 0, or a single preset), or a multi
        preset's part `slot` merged into the current one. An empty path is computed. */
    virtual void SetCurrentPreset(const PresetData& /*preset*/, const std::string& /*path*/,
                                  std::int32_t /*slot*/)
    {
    }

    /** Sets the current identity; a multi-host kind (1, 50, 60) wraps it as part 1. */
    virtual void SetCurrentPresetId(const PresetDataId& /*identity*/, std::int32_t /*kind*/) {}

    /** Tells the listeners which part (and sub-slot) the editor selected. */
    virtual void SelectPresetPart(std::uint32_t /*paramId*/, std::int32_t /*part*/,
                                  std::int32_t /*subIndex*/)
    {
    }

    virtual void RenamePartEntry(const std::string& /*name*/, std::int32_t /*part*/,
                                 std::int32_t /*subIndex*/)
    {
    }

    /** The sub-slots of the edited part of a multi-host preset, else the part identities. */
    virtual std::vector<PresetDataId> GetPartEntries() const { return {}; }

    /** Replaces entry `index` of the GetPartEntries list; nothing for an index outside it. */
    virtual void SetPartEntry(std::int32_t /*index*/, const PresetDataId& /*identity*/) {}

    /** "*" while the current preset is modified, else "". */
    virtual std::string GetModifiedMarker() const { return IsPresetModified() ? "*" : ""; }

    /** Marks the current preset modified for a change in part `part` and tells the listeners. */
    virtual void MarkCurrentPresetModified(std::int32_t /*part*/) {}

    virtual void SetCurrentPart(std::int32_t /*part*/) {}

    virtual void SetCurrentPresetFavorite(bool /*favorite*/) {}

    /** Empties the current identity's catalogue text (its comment). */
    virtual void ClearCurrentPresetKeyText() {}

    /** A preset file was opened; the browser keeps it among the recent ones. */
    virtual void RecordPresetOpened(const std::string& /*path*/) {}

    /** Whether the preset browser controller exists. @thread message */
    virtual bool HasPresetBrowserController() const { return false; }

    /** The preset browser controller; null while there is none. @thread message */
    virtual PresetBrowserController* GetPresetBrowserController() const { return nullptr; }

    /** Throws std::runtime_error while there is no browser controller. @thread message */
    PresetBrowserController& GetPresetBrowserControllerOrThrow() const
    {
        PresetBrowserController* controller = GetPresetBrowserController();
        if (controller == nullptr)
        {
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        }
        return *controller;
    }

    /** Whether the browser recommends presets similar to the selected one; this instrument
        has no recommendations. @thread message */
    virtual bool IsDiscoverSimilarAvailable() const { return false; }

    /** Whether the plug-in controller converts SysEx files into presets; this instrument has
        no converter. @thread message */
    virtual bool IsSysexImportSupported() const { return false; }

    /** Appends the presets converted from the SysEx file at `path` (`name`: the file's name
        without extension); without a converter the list stays as it was. @thread message */
    virtual void ConvertSysexToPresets(const std::string& /*path*/,
                                       std::vector<PresetData>& /*presets*/,
                                       const std::string& /*name*/)
    {
    }

    /** Opens the plug-in controller's NKS2 viewer; this instrument has none. @thread message */
    virtual void OpenNks2Viewer() {}

    // Loading.

    /** Hands a request to the preset loader. @thread message */
    virtual void RequestPresetLoad(const PresetLoadRequest& /*request*/) {}

    /** The file of the current preset (UTF-8); empty when none. */
    virtual std::string GetCurrentPresetFilePath() const { return {}; }

    /** The current preset's file moved with its bank (a bank rename): its identity and path
        follow, its values and modified flag stay, the listeners are told. */
    virtual void FollowCurrentPresetFile(const PresetDataId& /*identity*/,
                                         const std::string& /*path*/)
    {
    }

    /** While the preset's information is edited, the browser loads nothing. */
    virtual bool IsInfoEditLocked() const { return false; }

    /** Set by the info panel around its refresh after an edit. */
    virtual void SetInfoEditLock(bool /*locked*/) {}

    /** While set, a save neither refilters nor refreshes the browser, and clears it. */
    virtual bool IsSkipRefreshOnSave() const { return false; }

    virtual void SetSkipRefreshOnSave(bool /*skip*/) {}

    /** Applies a preset through the loader and makes it current; false when it failed. */
    virtual bool LoadPreset(PresetData& /*preset*/, const PresetLoadRequest& /*request*/)
    {
        return false;
    }

    /** Which of the wrapper's two load-start hooks a load runs. */
    virtual bool GetLoadVariant() const { return false; }

    /** Brackets parameter writes that belong to a preset load of a slot. */
    virtual void SetPresetLoading(bool /*loading*/, std::int32_t /*slot*/) {}

    virtual void OnPresetChanged(std::int32_t /*slot*/) {}

    /** Reads the preset file of an identity through the browser; no value when nothing was
        read. */
    virtual std::optional<PresetData> ReadPresetFromBrowser(const PresetDataId& /*identity*/)
    {
        return std::nullopt;
    }

    // Single and multi presets. @thread message

    virtual bool ConvertSingleOnSlot1ToMulti() { return false; }

    virtual bool TurnMultiToSingle(std::int32_t /*slot*/) { return false; }

    virtual void ConvertCurrentEditedPresetFromSingleToMulti(bool /*applyParameters*/) {}

    virtual void ConvertCurrentEditedPresetFromMultiToSingle() {}

    virtual bool CopyPartParameters(std::int32_t /*source*/, std::int32_t /*target*/)
    {
        return false;
    }

    virtual bool LoadSinglePresetIntoSlot(const PresetDataId& /*identity*/, std::int32_t /*source*/,
                                          std::int32_t /*target*/)
    {
        return false;
    }

    // Modes, usage events and the controller's side.

    /** True in sound-design mode or for a user preset. */
    virtual bool CanOverwritePreset(const PresetDataId& identity) const
    {
        return IsSoundDesignMode() || !identity.isFactory;
    }

    /** Records a usage event whose content is a JSON value. */
    virtual void LogUsageEvent(const std::string& /*category*/, const std::string& /*event*/,
                               const nlohmann::json& /*content*/, std::int32_t /*rev*/)
    {
    }

    /** The catalogue changed: the browser refilters. */
    virtual void OnCatalogueChanged() {}

    // The pack store's content service (nothing without one).

    /** Leaves in the set only the product ids of the packs the user owns; `kind` is 0. Without a
        content service nothing is owned. */
    virtual void FilterOwnedPacks(std::set<std::int32_t>& productIds, std::int32_t /*kind*/)
    {
        productIds.clear();
    }

    /** The store opened: a content service brings the catalogue and the owned packs up to date
        (on the message thread, later). Nothing without one. */
    virtual void OnStoreOpened() {}

    /** Starts downloading the pack's component ("presets", "samples", or "" for the whole pack)
        into the folder; whether it started. Progress and the end reach the store controller on
        the message thread. */
    virtual bool StartPackDownload(std::int32_t /*productId*/, const std::string& /*folder*/,
                                   const std::string& /*component*/)
    {
        return false;
    }

    /** Gives the demo-song player the URL (playback restarts when it was playing). */
    virtual void SetDemoSongUrl(const std::string& /*url*/) {}

    virtual void StopDemoSong() {}

    /** Whether the product is one of the few special products of the plug-in (five fixed
        groups); the pack page skips them. */
    virtual bool IsSpecialProductA(std::int32_t /*productId*/) const { return false; }

    virtual bool IsSpecialProductB(std::int32_t /*productId*/) const { return false; }

    virtual bool IsSpecialProductC(std::int32_t /*productId*/) const { return false; }

    virtual bool IsSpecialProductD(std::int32_t /*productId*/) const { return false; }

    virtual bool IsSpecialProductE(std::int32_t /*productId*/) const { return false; }

    virtual void SetSoundDesignMode(bool /*on*/) {}

    virtual bool IsSoundDesignMarkerPresent() const { return false; }

    virtual bool IsValidatorMode() const { return false; }

    /** The hardware browse state and browsed filter type the controller shows. */
    virtual void SetBrowseStateValue(float /*value*/) {}

    virtual void SetBrowsedTypeValue(float /*value*/) {}

    virtual bool GetAuxiliaryFlag() const { return false; }

    virtual void SetAuxiliaryFlag(bool /*flag*/) {}

    /** The product's display name with its version. */
    virtual std::string GetProductNameWithVersion(std::int32_t /*slot*/) const { return {}; }

    // The plug-in as a preset, for the tools that repair presets through it (the sound-design
    // window's macro repair, its batch macro edits): a preset goes in, the plug-in's own load
    // and macro repair run on it, and its state comes back out as a preset. @thread message

    /** Loads the preset into processor slot `slot` (0) of the plug-in as a host state is
        loaded, then lets the plug-in repair its macros (HasRepairedMacros tells whether it did);
        false when it could not be loaded, and here, where there is no plug-in. */
    virtual bool ApplyControllerState(const PresetData& /*preset*/, std::int32_t /*slot*/)
    {
        return false;
    }

    /** Whether the last ApplyControllerState repaired a macro (a range outside 0 to 1); false
        here. */
    virtual bool HasRepairedMacros() const { return false; }

    /** The plug-in's state as a preset: slot 0's values the state keeps, under the current
        preset's identity and parts; an empty preset here. */
    virtual PresetData GetControllerState() const { return PresetData(); }

    /** Builds the macros of `part` (0 the instrument, 1 and 2 the host's parts) again from the
        instrument description: all four, or only the chosen one (0 to 3). False when a macro
        outside the instrument's was asked for, and here, where there is no plug-in. */
    virtual bool GenerateMacros(std::int32_t /*part*/, std::optional<std::int32_t> /*macroIndex*/)
    {
        return false;
    }

    /** Loads the mappings and macros of `part` again from the state the plug-in holds, for all
        four macros or only the chosen one; false here, where there is no plug-in. */
    virtual bool ReloadMacros(std::int32_t /*part*/, std::optional<std::int32_t> /*macroIndex*/)
    {
        return false;
    }

    virtual PresetData GetFullPresetData() { return CollectPresetData(0); }

    /** The current preset with the live values of a slot. */
    virtual PresetData CollectPresetData(std::int32_t /*slot*/) { return PresetData(); }

    virtual bool GetPreferenceValue(const std::string& /*name*/, std::string& /*value*/,
                                    std::int32_t /*slot*/) const
    {
        return false;
    }

    /** Stores a preference (written at once with `saveNow`); nothing here. */
    virtual void SetPreferenceValue(const std::string& /*name*/, const std::string& /*value*/,
                                    bool /*saveNow*/)
    {
    }

    /** Sets the plug-in controller's internal parameter of the special index 11; nothing here
        (and in this instrument, where that parameter has another role). */
    virtual void SetInternalParameterByIndex(float /*value*/) {}

    /** Has the plug-in controller select the hardware MIDI controller of that name; nothing
        here. */
    virtual void SelectMidiController(const std::string& /*name*/) {}

    /** The hardware-controller manager; null when there is none. */
    virtual IOutputHWManager* GetOutputHWManager() const { return nullptr; }

    virtual std::string TranslateName(const std::string& name) const { return name; }

    /** Adds a preset's extra files to an export. */
    virtual void AddAdditionalFiles(const PresetData& /*preset*/,
                                    std::vector<std::string>& /*files*/, std::int32_t /*number*/)
    {
    }

    /** Appends the sample files the preset plays (the file, its place in a bundle, the sample's
        instrument folder) and points the preset's sample entries at those places; `flag` 1 asks
        for an in-app pack's. None here. */
    virtual void CollectPresetSampleFiles(PresetData& /*preset*/,
                                          std::vector<SampleFileEntry>& /*entries*/,
                                          std::int32_t /*flag*/)
    {
    }

    virtual std::string GetParamLabel(std::uint32_t /*paramId*/) const { return {}; }

    /** The name under which a parameter is stored in presets. */
    virtual std::string GetParamName(std::uint32_t /*paramId*/) const { return {}; }

    virtual std::vector<std::uint32_t> GetSlotParamIds(std::int32_t /*slot*/) const { return {}; }

    virtual std::vector<std::uint32_t> GetSlotParamIdsRefreshed(std::int32_t /*slot*/)
    {
        return {};
    }

    /** {name, value printed with "%f"}. */
    virtual std::pair<std::string, std::string> DescribeParamValue(const std::string& name,
                                                                   float value) const
    {
        // "%f" in the C locale whatever the host set.
        char text[400];
        const auto end = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                       std::chars_format::fixed, 6);
        return {name, std::string(text, end.ptr)};
    }

    virtual std::string GetParamDisplayName(std::int32_t /*number*/, const std::string& name) const
    {
        return name;
    }

    // Saving presets. @thread message

    /** Checks an identity the user asks to save under, in a fixed order: preset name, designer,
        bank and type present, the reserved factory bank outside sound-design mode, then the bank
        and preset names as file names. Never throws. */
    ValidationResult ValidatePresetSave(const PresetDataId& identity) const;

    /** Writes a preset with the live values of `slot` and records it in the catalogue; makes it
        current when asked. False, with nothing changed, when it could not be written. */
    virtual bool SaveCurrentPreset(const PresetData& /*preset*/, std::int32_t /*slot*/,
                                   bool /*makeCurrent*/)
    {
        return false;
    }

    /** Writes slot `slot` of the preset as a single preset file and records it in the catalogue
        and the browser's results (`refresh` reselects); its path and success come back. Versions
        are stamped unless kept. Nothing is written here. */
    virtual PresetSaveResult SavePresetFileAndUpdatePresetList(const PresetData& /*preset*/,
                                                               std::int32_t /*slot*/,
                                                               bool /*keepVersions*/,
                                                               bool /*refresh*/)
    {
        return {};
    }

    /** Saves an imported batch as user presets and adds them to the catalogue and the results,
        giving each entry its saved identity. Nothing here. */
    virtual void AddPresetsToDataBase(std::vector<PresetData>& /*presets*/, bool /*keepVersions*/)
    {
    }

    /** Whether something lies where the identity's preset file belongs below the presets root. */
    virtual bool PresetFileExists(const PresetDataId& /*identity*/) { return false; }

    // Temporary preset files for drag and drop and comparison: each gives the written path in
    // `path` and whether the write succeeded.

    virtual bool WriteSlotToTempFile(std::string& /*path*/, std::int32_t /*slot*/) { return false; }

    virtual bool WriteCurrentToTempFile(std::string& /*path*/) { return false; }

    virtual bool WritePresetToTempFile(std::string& /*path*/, const PresetData& /*preset*/)
    {
        return false;
    }

    virtual bool WriteFileSlotToTempFile(std::string& /*path*/, std::int32_t /*slot*/,
                                         const std::string& /*file*/, std::int32_t /*subSlot*/)
    {
        return false;
    }

    /** The undo history whose transactions bracket the conversions; null without one. */
    virtual IUndoSystem* GetUndoManager() const { return nullptr; }

    /** Raised while a local preset manager writes one of its presets into the parameters;
        inert here, the plug-in's manager keeps it. @thread message */
    virtual void SetLocalPresetLoading(bool /*loading*/) {}

    virtual bool IsLocalPresetLoading() const { return false; }

    /** The controller's access to its undo history and its listeners; null without one. */
    virtual IUndoSystemGetter* GetUndoSystemGetter() const { return nullptr; }

    /** Closes the undo step of a conversion. */
    virtual void CommitUndoStep() {}

    /** A change of the current preset's identity is about to be requested: the undo system
        takes the state before it. `flag` is false from every caller of this library.
        @thread message */
    virtual void BeginPresetChange(bool /*flag*/) {}

    /** Closes the bracket BeginPresetChange opened. @thread message */
    virtual void EndPresetChange() {}
};
} // namespace Kestavo::JuceKestavoLib
