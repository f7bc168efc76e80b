#pragma once

#include "Orvanta/service/StoreService.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo
{
struct ParameterDescriptors;
}

namespace Kestavo::ZuzevuvEda
{
class AsyncPresetLoader;
class BaseController;
class PresetParamWrapper;

/**
 * The plug-in's preset manager, one per controller: owns the asynchronous loader and the
 * parameter wrapper, runs the road from a load request to a preset that is audible, shown and
 * remembered, keeps the usage statistics, the sound-design mode and the single/multi
 * conversions around the base's. Lives on the message thread; RequestPresetLoad may be entered from
 * any thread and always completes on the message thread.
 */
class PresetManager : public JuceKestavoLib::PresetManagerBase
{
public:
    static constexpr std::int32_t kOwnInstrumentId = 12;

    /** controller may be null: every forwarding query then answers its neutral value. */
    explicit PresetManager(BaseController* controller);
    ~PresetManager() override;

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // IPresetManager

    bool IsLoadingPreset() const override { return mPresetLoading.load(); }

    std::string GetInstrumentName(std::int32_t slot) const override;

    using PresetManagerBase::RequestPresetLoad;
    /** A preset already in memory (a host state or a default preset), loaded at once. */
    bool RequestPresetLoad(const JuceKestavoLib::PresetData& preset) override;
    bool RequestPresetLoad(JuceKestavoLib::PresetData& preset,
                           const JuceKestavoLib::PresetLoadRequest& request) override;
    /** The controller's undo bracket around a preset load. Without a browser controller the
        load is not recorded for undo (logged); the load itself goes on. @thread message */
    void BeginPresetLoadUndo(std::int32_t part) override;
    void EndPresetLoadUndo() override;
    bool IsApplyingHostState() const override;
    /** Queued requests are thrown away, a running load step is abandoned and a completion
        already posted to the message thread is superseded. @thread message */
    void CancelPendingLoads() override;
    void OnPresetLoadResult(std::int32_t code) override;
    /** The browser is about to request a load: the undo bracket of the load opens now, with
        the state the user chose from. The load's completion closes it as its own; a load that
        ends without completing (refused, missing, abandoned, cancelled) drops it without a
        step, and a later completion opens its own. @thread message */
    void BeginPresetChange(bool flag) override;
    /** Closes a bracket BeginPresetChange opened that no load has closed yet. @thread message */
    void EndPresetChange() override;

    // Loading preset files

    /**
     * Loads a preset file: synchronously (true when it became current) or queued for the
     * loader's worker (true when queued). part 0 is the whole preset. @thread message
     */
    bool LoadPresetFile(const std::string& path, std::int32_t part = 0,
                        bool async = false) override;

    /** Why the last load failed, for the user ("" after a success). @thread message */
    std::string GetLastLoadError() const override { return mLastLoadError; }

    /** Makes a preset current (usage time of the outgoing one, "PresetMode"); the part becomes
        the edited one. */
    void SetCurrentPreset(const JuceKestavoLib::PresetData& preset, const std::string& path,
                          std::int32_t part) override;

    /** The library's version check (IsPresetVersionSupported) against this plug-in's
        versions of the instruments. */
    bool IsPresetVersionSupported(const JuceKestavoLib::PresetData& preset,
                                  std::int32_t instrumentId) const;

    void SetPresetLoading(bool raise, std::int32_t part) override;
    /** The loading state as the engine reads it ("PresetLoading"), for a whole load only.
        @thread message */
    void SendPresetLoading(bool raise, std::int32_t part);

    void SetPresetRequestActive(bool active) { mRequestActive.store(active); }

    bool IsPresetRequestActive() const { return mRequestActive.load(); }

    /** The controller's terminate: refuses waiting requests, stops the loader, records the
        usage of the preset still current and the session record. */
    void Shutdown();

    // Usage statistics

    void MergeIntoStatistics(const nlohmann::json& patch);
    /** A usage event whose content is the value. */
    void LogEvent(const std::string& category, const std::string& name,
                  std::int64_t value) override;
    void AddUsageEvent(const std::string& category, const std::string& event, std::int32_t rev);
    void AddUsageEventWithContent(const std::string& category, const std::string& event,
                                  const nlohmann::json& content, std::int32_t rev);

    void LogUsageEvent(const std::string& category, const std::string& event,
                       const nlohmann::json& content, std::int32_t rev) override
    {
        AddUsageEventWithContent(category, event, content, rev);
    }

    /** {"session_data": {...}} as the shutdown writes it. */
    nlohmann::json BuildUsageRecord() const;

    /** The controller's start-up record ({"session_data": {...}}), merged into the
        statistics; the shutdown adds its own fields to it. */
    void SetSessionRecord(const nlohmann::json& record) { MergeIntoStatistics(record); }

    // Modes and conversions

    bool IsSoundDesignMode() const override { return mSoundDesignMode; }

    /** The browser page's three result-list choices ("Pref_presetbrowserresultlist_column2_type",
        "..._favorites", "..._featured", read as integers) and the tutorials' prompt marks
        ("StartTutoOnLaunch", "StartNewsTuto", read as C-locale floats), kept as numbers among
        slot 0's preferences; any other name is no preference of this instrument. A value that
        is not one float in the C locale is refused. */
    bool GetPreferenceValue(const std::string& name, std::string& value,
                            std::int32_t slot) const override;
    void SetPreferenceValue(const std::string& name, const std::string& value,
                            bool saveNow) override;

    /** The samples of the preset's instrument, by the sample lists of the slot that plays it
        or of its actions file; none for an instrument without lists. */
    void CollectPresetSampleFiles(JuceKestavoLib::PresetData& preset,
                                  std::vector<JuceKestavoLib::SampleFileEntry>& entries,
                                  std::int32_t flag) override;

    /** A named text of the slot's preferences ("__SKIN__", "SoundDesign_export_folder_path",
        ...); none without a controller or for a slot it does not have. */
    std::optional<std::string> GetSlotValue(const std::string& name,
                                            std::int32_t slot) const override;
    /** Keeps the text among the slot's preferences and saves the preferences file at once;
        nothing is pushed to the parameters. With `notify` the listeners hear
        OnPresetManagerChanged from the message loop. */
    void SetSlotValue(const std::string& name, std::int32_t slot, const std::string& value,
                      bool notify) override;

    void SetSoundDesignMode(bool on) override;

    /** The sound-design tools' road through the plug-in: the preset loaded as a host state is
        (BaseController::setStateFromPresetData), then the mapping manager's repair of invalid
        macro ranges (RemapParameter) on the four macros of slot 0, and of slots 1 and 2 for a
        preset of the multi-instrument host. Only slot 0; false without a controller or when
        the load failed. */
    bool ApplyControllerState(const JuceKestavoLib::PresetData& preset, std::int32_t slot) override;

    /** Whether the last ApplyControllerState repaired a macro. */
    bool HasRepairedMacros() const override { return mRepairedMacros; }

    /** BaseController::GetStateAsPreset; an empty preset without a controller. */
    JuceKestavoLib::PresetData GetControllerState() const override;

    /** BaseController::GenerateMacro for the part, the macro choice as a MacroRequest (none:
        every macro); false without a controller or a mapping manager. */
    bool GenerateMacros(std::int32_t part, std::optional<std::int32_t> macroIndex) override;

    /** The mapping manager's LoadCurrentSlot for the part (BaseController::LoadMappingSlot),
        the macro choice as a MacroRequest; false without a controller or a mapping manager. */
    bool ReloadMacros(std::int32_t part, std::optional<std::int32_t> macroIndex) override;

    bool IsSoundDesignMarkerPresent() const override { return mSoundDesignMarker; }

    bool IsValidatorMode() const override { return mValidatorMode; }

    /** Reads the marker files of the per-user folder again (tests and start-up). */
    void ReadMarkerFiles();

    /** ConvertSingleOnSlot1ToMulti. */
    bool ConvertToMulti() { return ConvertSingleOnSlot1ToMulti(); }

    /** Refused while a preset load runs. */
    bool ConvertSingleOnSlot1ToMulti() override;
    /** Refused while a preset load runs. */
    bool TurnMultiToSingle(std::int32_t slot) override;

    /** The controller's undo history (null without a controller). */
    JuceKestavoLib::IUndoSystem* GetUndoManager() const override;

    /** Kept for whoever asks: set by the editor's local preset managers around their loads. */
    void SetLocalPresetLoading(bool loading) override { mLocalPresetLoading = loading; }

    bool IsLocalPresetLoading() const override { return mLocalPresetLoading; }

    /** The controller (null without one). */
    JuceKestavoLib::IUndoSystemGetter* GetUndoSystemGetter() const override;
    /** A new JucedUIBuilder of the controller for the slot, on its parameters; false without a
        controller or for a slot it does not have. */
    bool
    CreateUIBuilder(std::int32_t slot, JuceKestavoLib::DeclarativeUI::SmartComponent* root,
                    std::unique_ptr<JuceKestavoLib::DeclarativeUI::UIBuilder>& builder) override;
    /** The controller's slot-0 builder while the editor is built. */
    JuceKestavoLib::DeclarativeUI::UIBuilder* GetMainUIBuilder() const override;

    /** The controller's hardware-controller manager (null without one or without a
        controller). */
    JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const override;

    /** The controller's NKS2 viewer (ExportNKSText), run on the message thread; nothing without
        a controller. */
    void OpenNks2Viewer() override;

    /** The hardware's filtering mode: "Hardware TessaroMk2 Filter Mode" of slot 0 (source 2). */
    void SetFilteringMode(float value) override { SetHardwareFilterMode(value); }

    void SetHardwareFilterMode(float value);

    /** Closes the preset-change bracket a conversion opened: its step is recorded. */
    void CommitUndoStep() override { EndPresetLoadUndo(); }

    /** This controller offers no SysEx reader: nothing is imported. */
    bool IsSysexImportAvailable() const { return false; }

    void ImportSysex(const std::string& file, std::vector<JuceKestavoLib::PresetData>& presets,
                     const std::string& bankName);

    std::pair<std::string, std::string>
    GetParameterValueText(std::int32_t instrumentId, const std::string& parameterName, float value,
                          const std::string& presetVersion) const;
    std::string GetParameterDisplayName(std::int32_t instrumentId,
                                        const std::string& parameterName) const;

    /** GetParameterValueText for a known parameter; DescribeParamValue ("%f") otherwise. */
    std::pair<std::string, std::string> GetParamDisplay(std::int32_t instrumentId,
                                                        const std::string& name, float value,
                                                        const Version& version) const override;
    /** The descriptor's display name; the name itself when unknown. */
    std::string GetParamDisplayName(std::int32_t instrumentId,
                                    const std::string& name) const override;
    /** This instrument's description is loaded with the plug-in; another instrument's through
        BaseController::ReloadInstrumentDescription. False without a controller or for id 0.
        @thread message, or with the message-manager lock */
    bool LoadInstrumentDescription(std::int32_t instrumentId) override;

    static bool IsProductGroupA(std::int32_t id) { return id == 172 || id == 431; }

    static bool IsProductGroupB(std::int32_t id) { return id == 601; }

    static bool IsProductGroupC(std::int32_t id) { return id == 570; }

    static bool IsProductGroupD(std::int32_t id) { return id == 511; }

    static bool IsProductGroupE(std::int32_t id) { return id == 155; }

    bool IsSpecialProductA(std::int32_t id) const override { return IsProductGroupA(id); }

    bool IsSpecialProductB(std::int32_t id) const override { return IsProductGroupB(id); }

    bool IsSpecialProductC(std::int32_t id) const override { return IsProductGroupC(id); }

    bool IsSpecialProductD(std::int32_t id) const override { return IsProductGroupD(id); }

    bool IsSpecialProductE(std::int32_t id) const override { return IsProductGroupE(id); }

    // Preview streams (a controller that offers previews has a player)

    void SetPreviewUrl(const std::string& url);
    void StopPreview();

    // The pack store's content service: only when the user's store.json names one.

    /** Whether the store is on (a content service is configured). */
    bool IsStoreOn() const { return mStoreService != nullptr; }

    void OnStoreOpened() override;
    bool StartPackDownload(std::int32_t productId, const std::string& folder,
                           const std::string& component) override;
    void FilterOwnedPacks(std::set<std::int32_t>& productIds, std::int32_t kind) override;
    /** An https URL goes to the preview player; any other (none) stops it. */
    void SetDemoSongUrl(const std::string& url) override;
    void StopDemoSong() override;

private:
    friend class PresetManagerTestAccess;

    /** The descriptor of `name` in the instrument's loaded description; null when unknown or
        without a controller. */
    const ParameterDescriptors* FindParamDescriptor(std::int32_t instrumentId,
                                                    const std::string& name) const;
    /** The plain value (default stream format, classic locale) or the selected value name, from
        the list valid for `version` when the descriptor holds several. */
    static std::string DescribeKnownValue(const ParameterDescriptors& descriptor, float value,
                                          const std::array<int, 3>& version);

    struct CompletionTask
    {
        JuceKestavoLib::PresetData mPreset;
        std::string mPath;
        std::string mCurrentPath; // the path the preset becomes current under
        std::int32_t mPart = 0;
        bool mNotify = false;
        std::int32_t mAsync = 0;
        std::int32_t mEntryAsync = 0;
        bool mFromLoader = false;
        std::uint64_t mGeneration = 0; // of the request; a cancel makes it stale
    };

    bool Complete(CompletionTask& task);
    /** Whether loads exchange engines at a block boundary: a transition kind, and the host
        processes. */
    bool IsTransitionActive() const;
    /** Every slot's prepared engine, in slot order, to the engine cache or the collector. */
    void DiscardPreparedEngines();
    /** The completion's engine exchange, or the fade-out it waits for; true when it exchanged. */
    bool ExchangeEngines(const CompletionTask& task);
    /** What the completion does around the commit of the values (locks, samples, mappings);
        true when a lock wrote a value. */
    bool ApplyLocks(std::int32_t part);
    void RefreshSamples(std::int32_t part);
    /** SetCurrentPreset without telling the listeners. */
    void MakeCurrent(const JuceKestavoLib::PresetData& preset, const std::string& path,
                     std::int32_t part);
    /** Closes an open BeginPresetChange bracket without an undo step. @thread message */
    void DropPresetChange();
    void RecordUsageTime();
    void UpdatePresetModeParam(std::int32_t slot);
    /** The mode file of the word (GetModeFilePath); empty without a data root. */
    static std::string MarkerPath(const char* word);

    /** Hands a fetch result to the store controller, on the message thread. */
    void ApplyStoreResult(const JuceKestavoLib::StoreFetchResult& result);

    BaseController* mController;
    /** Destroyed first: its worker is cancelled and joined before anything it reaches goes. */
    std::unique_ptr<JuceKestavoLib::StoreService> mStoreService;
    AsyncPresetLoader* mLoader = nullptr;      // the base's loader
    PresetParamWrapper* mWrapper = nullptr;    // the base's wrapper
    std::shared_ptr<std::atomic<bool>> mAlive; // posted completions check it

    std::int64_t mCreationTime = 0;   // wall clock, 100 ns ticks
    std::int64_t mLastPresetTime = 0; // steady clock, ns
    bool mPresetTimingStarted = false;
    bool mLocalPresetLoading = false;
    bool mSoundDesignMarker = false;
    bool mSoundDesignMode = false;
    bool mValidatorMode = false;
    bool mRepairedMacros = false;

    std::mutex mLoadMutex;
    std::atomic<bool> mCompletionRunning{false};
    std::atomic<bool> mLoadPending{false};
    std::atomic<bool> mShuttingDown{false};
    std::atomic<bool> mRequestActive{false};
    std::atomic<std::uint64_t> mLoadGeneration{0}; // advanced by every CancelPendingLoads
    std::atomic<bool> mPresetLoading{false};
    /** BeginPresetChange opened the undo bracket and no load has closed it yet. */
    std::atomic<bool> mPresetChangeOpen{false};
    std::atomic<std::int32_t> mLastLoadResult{-1};
    std::string mLastLoadError;

    nlohmann::json mStatistics;
};
} // namespace Kestavo::ZuzevuvEda
