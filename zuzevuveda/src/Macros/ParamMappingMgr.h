#pragma once

#include "Macros/BaseValueTable.h"
#include "Macros/IUndoHistory.h"
#include "Macros/MappingAudioTable.h"
#include "Macros/MappingConfiguration.h"
#include "Macros/MappingIndexInfo.h"
#include "Macros/SlotMapping.h"
#include "Params/IParamListener.h"
#include "Params/InstrumentParamDesc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct PresetData;
}

namespace Kestavo::ZuzevuvEda
{
class IMacroPanel;
class IMappingController;
class IMappingPresetSide;
class IMappingWidget;
class IUndoHistory;

// Change sources the mapping manager writes and reads (the third argument of every parameter
// change).
namespace MappingSource
{
inline constexpr int32_t kStateRestore = 1;
inline constexpr int32_t kInternal = 2; // the manager's own reserved writes, undo replay
inline constexpr int32_t kEngine = 3;
inline constexpr int32_t kPresetLoad = 4;
inline constexpr int32_t kMidiInput = 5;
inline constexpr int32_t kIgnored = 6;
inline constexpr int32_t kDerived = 8;  // totals, ranges, amounts, curve points, echoes
inline constexpr int32_t kHardware = 9; // recomputed targets and hardware echoes
inline constexpr int32_t kGesture = 11; // macro panel and macro selection gestures
} // namespace MappingSource

// Which macro a load or a generation is about; not explicit: every macro of the loading slot.
struct MacroRequest
{
    int32_t macroIndex = -1;
    bool isExplicit = false;
};

// One mapping as the indicators see it.
struct MappingEntry
{
    ParamId source = kNoTarget;
    ParamId target = kNoTarget;
    ParamId secondTarget = kNoTarget;
    int32_t ordinal = 0;
};

// The flags DecideSlotLoad gives LoadCurrentSlot.
struct SlotLoadDecision
{
    bool loadDefaultMappings = false;
    bool loadDefaultMacros = false;
    bool regenerate = false;
    bool ownData = false; // the preset carries mapping data of its own for the slot
};

// A destination resolved against current parameter values.
struct ResolvedDestination
{
    std::string name;
    DestinationEnvelope envelope;
};

// An entry the parameter selector offers for a driving parameter.
struct PageEntry
{
    int32_t slotValue = 0;
    std::string name;
    std::string text;
};

// The parameter mapping manager: macros (one knob that moves several parameters, each through its
// own range and curve) and hardware mappings (a controller knob that drives one parameter). Which
// parameter a mapping drives is the value of an ordinary "mapping parameter", so mappings travel
// with presets and host state. Per processor slot the manager keeps the index of these parameters,
// recomputes driven values when a driver or a range changes, keeps the editor's indicators in
// step, and loads and repairs mappings when presets or hardware controllers change.
//
// Everything runs on the message thread except CopyBaseValues, ComputeEngineValues and
// TakeMappingChanged, which the processor host calls on the audio thread while it prepares a
// block: they read an immutable table the message thread publishes after every mapping change and
// a lock-free copy of the base values, and neither allocates nor locks.
//
// What the controller does with it: Init once its parameters exist, then InitializeSlot and
// SwapSlotState for every slot that takes an instrument; SetReloadEnabled and ReloadSlots at the
// end of its initialisation, ReloadSlots again after every preset load and state restore (with
// SetReloadSuppressed around the restore itself); OnParameterEdited from its edit path after
// every edit; Shutdown from terminate. On the audio thread, IProcessDataController's
// TakeMappingResetRequest calls CopyBaseValues (once per block) and TakeMappingChanged, and
// EvaluateAudioThreadMapping calls ComputeEngineValues with the processor host's value mirrors;
// those mirrors must follow every float value the message thread writes, the mapping manager's
// own amounts, ranges and curve points included (they are not sent to the engine).
// @thread message unless a member says otherwise
class ParamMappingMgr : public IParamListener
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr int32_t kOwnInstrument = 12;
    // Chains of mappings (a control driving a macro driving a parameter ...) are followed at most
    // this deep; a mapping that would close a loop is refused.
    static constexpr int32_t kMaxChainDepth = 16;

    explicit ParamMappingMgr(IMappingController& controller); // @thread message
    ~ParamMappingMgr() override;

    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // Lifecycle (data model) ---------------------------------------------------------------

    // Reads the configuration (resourcesFolder + "/mapping.pref.xml") and prepares slot 0 for the
    // instrument. True at once when already initialised; false when the macro definitions are
    // inconsistent. Throws CException on a bad configuration.
    bool Init(IMappingPresetSide* presets, int32_t instrumentIndex,
              const std::string& resourcesFolder);
    void Shutdown();

    void SetControllerNames(std::vector<std::string> names) { mControllerNames = std::move(names); }

    void SetMacroPanel(IMacroPanel* panel) { mMacroPanel = panel; }

    // Expires when the manager is destroyed: an editor widget that may outlive it (a view the
    // host still holds) leaves its lists only while the manager lives.
    std::weak_ptr<const void> GetLifetime() const { return mLifetime; }

    IMacroPanel* GetMacroPanel() const { return mMacroPanel; }

    // What the macro panel reaches through the manager: the controller's parameters and the
    // preset side (null before Init).
    IMappingController& GetMappingController() const { return mController; }

    IMappingPresetSide* GetPresetSide() const { return mPresetManager; }

    void SwapSlotState(uint32_t slot);
    bool CollectMacroParameters(SlotMapping& record, uint32_t slot, int32_t instrument,
                                size_t expectedCount);
    void InitMappableParameters(SlotMapping& record, uint32_t slot, int32_t instrument);
    bool UnloadSlot(uint32_t slot, bool releaseMacros);
    ParamId GetMappedTarget(ParamId mappingParam, int32_t slot) const;
    void SetMapping(ParamId mappingParam, int32_t slot, ParamId target, MappingFamily& family,
                    std::optional<size_t> index = std::nullopt);
    float GetOrAddBaseValue(ParamId id, float fallback);
    void SetBaseValue(ParamId id, float value);

    std::optional<float> FindBaseValue(ParamId id) const { return mBaseValues.Find(id); }

    // Flags the controller sets.
    void SetIgnoreNotifications(bool on) { mIgnoreNotifications = on; }

    // The suppress flag: the controller's bulk changes are under way.
    bool IsIgnoringNotifications() const { return mIgnoreNotifications; }

    void SetReloadEnabled(bool on) { mReloadEnabled = on; }

    void SetReloadSuppressed(bool on) { mReloadSuppressed = on; }

    bool IsReloadSuppressed() const { return mReloadSuppressed; }

    bool IsReloading() const { return mReloading; }

    void SetHeldButtonUsed(bool used) { mHeldButtonUsed = used; }

    void AddHeldButtonKey(uint32_t key) { mHeldButtonKeys.push_back(key); }

    bool IsMacroStateChanged() const { return mMacroStateChanged; }

    void SetMacroStateChanged(bool changed) { mMacroStateChanged = changed; }

    void SetMappingChanged() { mMappingChanged.exchange(true); }

    bool IsMapAssignMode() const { return mMapAssignMode; }

    // Whether the reserved parameter "MapAssignModeOn" is above 0 now.
    bool IsMapAssignModeParamOn() const;

    // The id of a name in the instrument the slot holds now, or kNoTarget.
    ParamId ResolveParamName(uint32_t slot, std::string_view name) const;

    // Whether the id is a macro (a mappable parameter with more than one mapping).
    bool IsMacroParameter(ParamId id) const;

    ParamId GetAssignSource() const { return mAssignSource; }

    uint32_t GetCurrentSlot() const { return mCurrentSlot; }

    // The map tabs of the hardware parts: 0 "Live", 1 "Part 1", 2 "Part 2" ("Live" active at
    // start). While a part tab is active, the controller hands edited parameters over to the
    // part through their twins, each twin once per editing pass: the pass ends whenever the set
    // of active tabs changes and after each ReloadSlots. @thread message
    static constexpr int32_t kMapTabCount = 3;

    bool IsMapTabActive(int32_t tab) const
    {
        return tab >= 0 && tab < kMapTabCount && mMapTabs[static_cast<size_t>(tab)];
    }

    /** A tab outside 0 to 2 is ignored. */
    void SetMapTabActive(int32_t tab, bool active)
    {
        if (tab < 0 || tab >= kMapTabCount || mMapTabs[static_cast<size_t>(tab)] == active)
        {
            return;
        }
        mMapTabs[static_cast<size_t>(tab)] = active;
        mToggledTwins.clear();
    }

    /** The first active tab; -1 when none is. */
    int32_t GetActiveMapTab() const
    {
        for (int32_t tab = 0; tab < kMapTabCount; ++tab)
        {
            if (mMapTabs[static_cast<size_t>(tab)])
            {
                return tab;
            }
        }
        return -1;
    }

    void SetPartsChanged(bool changed) { mPartsChanged = changed; }

    bool IsPartsChanged() const { return mPartsChanged; }

    /** The twins toggled in this editing pass. */
    const std::vector<uint32_t>& GetToggledTwins() const { return mToggledTwins; }

    bool IsTwinToggled(uint32_t id) const
    {
        return std::find(mToggledTwins.begin(), mToggledTwins.end(), id) != mToggledTwins.end();
    }

    void AddToggledTwin(uint32_t id) { mToggledTwins.push_back(id); }

    uint32_t GetLoadingSlot() const { return mLoadingSlot; }

    const SlotMapping& GetSlot(uint32_t slot) const { return mSlots[slot]; }

    const MappingConfiguration& GetConfiguration() const { return mConfig; }

    // Slots (reloading and hardware slot selection) ------------------------------------------

    bool InitializeSlot(uint32_t slot, int32_t instrumentIndex);
    std::pair<int32_t, int32_t> GetFamilyKind(const std::string& name, uint32_t slot);
    void ReloadSlots(int32_t partIndex, const std::function<void(uint32_t)>& afterSlot = {});
    // Before a whole preset is committed: the base values go, the engine side recomputes, and
    // slot 0's families point nowhere until ReloadSlots reads the new preset's mappings.
    void ResetForPresetLoad();
    SlotLoadDecision DecideSlotLoad(const JuceKestavoLib::PresetData& preset, int32_t partIndex,
                                    uint32_t slot) const;
    bool SelectSlotFromHardware(uint32_t request, int32_t slotIndex);
    void SetMapAssignMode(bool on);
    void SetSplitPointMode(bool on);
    void SetCurrentMapAssignTarget(ParamId id);
    void NotifyMacroAssignedParamIdChanged(ParamId id, bool flag);
    bool IsMacroMapped(size_t macroIndex) const;
    bool AnyMacroMappedToSpecialTarget() const;

    // Loading a slot's mappings and macros ------------------------------------------------------

    void LoadCurrentSlot(int32_t source, bool defaultMappings, bool defaultMacros, bool regenerate,
                         uint32_t slot, MacroRequest request = {});
    // Empty text: the fallback; without variables a number; else a formula ("Invalid formula"
    // logged and -1 when it does not parse).
    static float EvaluateFormula(const std::string& text, float fallback,
                                 const std::vector<std::pair<std::string, float>>& variables);
    bool AddCurvePoint(const MappingCurve& curve, float x, float y);

    // Change notifications and driven values --------------------------------------------------

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;
    // The controller's edit path calls this after every parameter edit it performed: for change
    // sources other than 1, 4, 6, 8 and 9 it runs the edit hooks the edited parameter's mapping
    // roles ask for (macros, single mappings, ranges and curves, macro names).
    void OnParameterEdited(int32_t source, ParamId id, const ParamValue& value);
    void OnMappableParamEdited(ParamId id, float value);
    void OnRangeParamEdited(int32_t source, ParamId edited);
    // The macro destination a range parameter (amount, minimum, maximum) belongs to, as it is
    // now: what undoing an edit of that parameter returns to. None for another parameter.
    std::optional<MappingRangeValues> CaptureRangeValues(ParamId edited) const;
    // The same destination's values as they are now.
    void ReadRangeValues(MappingRangeValues& values) const;
    // Puts a destination back as captured: the index's values, the target's base value, and the
    // target, which the host hears as one edit of its own.
    void RestoreRangeValues(const MappingRangeValues& values);
    void OnMacroNameEdited(ParamId id);
    int32_t UpdateMacroCurve(int32_t source, int32_t macroIndex, size_t mappingIndex);
    std::vector<MappingEntry> CollectMappings();
    void RefreshMappingIndicators();
    void UpdateDisplayNames(ParamId id);

    // Copies the base values for the block about to be prepared. @thread audio
    bool CopyBaseValues(MappingAudioScratch& scratch) const noexcept;
    // Appends to `out` the engine values that moving `source` to `value` gives: each target's base
    // plus its contributions, clamped to 0..1, and, through chains, what those targets drive.
    // Pairs that do not fit the vector's capacity are dropped. @thread audio
    void ComputeEngineValues(ParamId source, float value, const IMappingValueSource& values,
                             std::vector<std::pair<ParamId, float>>& out,
                             MappingAudioScratch& bases) const noexcept;

    // Takes the mapping-changed flag (the processor host then empties its caches). @thread audio
    bool TakeMappingChanged() noexcept { return mMappingChanged.exchange(false); }

    // Macro generation and repair ----------------------------------------------------------------

    bool GenerateMacro(int32_t partIndex, MacroRequest request = {});
    ParamId FindMacroTargetFromHardware(size_t macroIndex);
    bool RemapParameter(uint32_t slot, size_t macroIndex);
    void RegisterParamSelector(const std::string& parameterName, IMappingWidget* selector);
    void RemoveParamSelector(const std::string& parameterName, IMappingWidget* selector);

    // Mapping edits and macro assignment ---------------------------------------------------------

    void AssignTarget(ParamId source, ParamId target, int32_t index);
    void ResetIndexAuxiliaries(const MappingIndexInfo& info);
    // The values of one index's amount, base and total values, range and curve parameters.
    std::vector<std::pair<ParamId, float>> ReadIndexAuxiliaries(const MappingIndexInfo& info) const;
    // Writes such values back with the target's base value (what undoing a destination's
    // removal needs).
    void RestoreIndexAuxiliaries(ParamId target,
                                 const std::vector<std::pair<ParamId, float>>& values, float base);
    void AssignToMacro(ParamId target);
    ParamId SelectAssignSource(ParamId id);
    ParamId SelectAssignSourceByName(const std::string& name);
    bool AssignByNames(const std::string& sourceName, const std::string& targetName, int32_t index,
                       int32_t depth);
    void ListenToTarget(ParamId id);

    // Queries ------------------------------------------------------------------------------------

    bool GetMapping(ParamId source, ParamId& target, size_t index = 0) const;
    bool GetSingleMapping(ParamId source, ParamId& target) const;
    bool GetMappingByName(const std::string& name, ParamId& target, size_t index,
                          uint32_t slot) const;
    std::vector<ParamId> GetSourcesOf(ParamId id) const;
    bool GetTotalValueParam(ParamId source, ParamId& id) const;
    bool GetMappingIndexInfo(ParamId source, size_t index, ParamId& mappingParam,
                             MappingIndexInfo& info, MappingFamily** family = nullptr,
                             size_t* familyIndex = nullptr);
    bool IsMappedToMacro(ParamId source) const;
    bool IsMappedToPlainParameter(ParamId source) const;
    bool GetMacroNumber(ParamId id, int32_t& number) const;
    int32_t GetEditedMacroIndex() const;
    void SetEditedMacroIndex(int32_t index);
    bool PresetHasMacroContent(const JuceKestavoLib::PresetData& preset, uint32_t slot) const;
    bool PresetHasHardwareMappings(const JuceKestavoLib::PresetData& preset, uint32_t slot) const;
    std::string DumpParameterInfo(ParamId id) const;

    // Destination resolution, pages and target texts ---------------------------------------------

    ResolvedDestination ResolveDestination(const MappingDestination& destination,
                                           int32_t instrument, uint32_t slot) const;
    uint32_t GetCurrentMappingPage(int32_t kind) const;
    std::vector<PageEntry> GetPageEntries(const std::string& sourceName, bool withPrefix);
    void GetTargetDisplayName(ParamId id, std::string& name, std::string& prefix) const;
    std::string GetTargetText(ParamId id, bool withPrefix) const;
    void RefreshMappingTexts(ParamId source, ParamId target, int32_t index);

    // Mapped value arithmetic --------------------------------------------------------------------

    ContributionList CollectContributions(ParamId target) const;
    float GetContribution(const MappingIndexInfo& info, bool switchTarget) const;
    float SumContributions(const ContributionList& list, ParamId target) const;
    void ApplyBaseValue(int32_t source, ParamId target, float base);
    void ApplyDrivenValue(int32_t source, ParamId target, float value);
    void ForwardSingleMapping(int32_t source, ParamId driver, float value);
    void ApplyLinks(ParamId target);
    void WriteSourceValues(const ContributionList& list, ParamId target, float base, float total);
    void WriteRangeValues(const ContributionList& list, ParamId target, float base, float total);
    bool IsActiveTarget(ParamId target) const;

private:
    struct MacroFamilyRef
    {
        MappingFamily* family = nullptr;
        uint32_t slot = 0;
    };

    // Parameter access through the controller.
    float Value(ParamId id) const;
    bool Write(int32_t source, ParamId id, float value);
    bool WriteIfChanged(int32_t source, ParamId id, float value);
    bool WriteInt(int32_t source, ParamId id, int32_t value);
    bool WriteText(ParamId id, const std::string& text);
    const ParameterDescriptors& Descriptor(ParamId id) const;
    std::optional<uint32_t> SlotOf(ParamId id) const;
    std::optional<ParamId> Reserved(std::string_view name) const;
    size_t ItemCount(std::string_view reservedName) const;
    std::string TextValue(ParamId id) const;
    int32_t StepOf(ParamId id) const;
    bool IsSwitchParam(ParamId id) const;

    // Shared helpers of the operations above.
    const MappableEntry* FindMappable(ParamId id, uint32_t* slot = nullptr) const;
    int32_t TargetSlotOf(const MappableEntry& entry) const;
    MappingFamily* FindFamily(uint32_t slot, const std::string& name);
    const MappingFamily* FindFamily(uint32_t slot, const std::string& name) const;
    ParamId FindDriver(const SlotMapping& record, uint32_t slot, const std::string& name,
                       bool byFamily) const;
    bool WouldLoop(ParamId source, ParamId target) const;
    void AddCurveParameter(MappingFamily& family, ParamId id, const ParameterDescriptors& d);
    void ApplyDefaultMacro(MappingFamily& family, const MappingFamilyConfig& config, size_t index,
                           uint32_t loadSlot, int32_t targetSlot, ParamId& target,
                           std::vector<MappingEntry>& applied);
    void RegisterTarget(ParamId mappingParam, int32_t targetSlot, ParamId& target,
                        MappingFamily& family, size_t index);
    void OnSlotSelectButton(size_t button, float value);
    void UpdateDisplayNamesAt(ParamId id, int32_t depth);
    bool GetTargetDisplayNameAt(ParamId id, std::string& name, std::string& prefix,
                                int32_t depth) const;
    void ApplyBaseValueAt(int32_t source, ParamId target, float base, int32_t depth);
    void ForwardSingleMappingAt(int32_t source, ParamId driver, float value, int32_t depth);
    void ComputeEngineValuesAt(ParamId source, float value, const IMappingValueSource& values,
                               std::vector<std::pair<ParamId, float>>& out,
                               MappingAudioScratch& bases, const MappingAudioTable& table,
                               int32_t depth) const noexcept;
    // The widgets of one list as it is when called; a widget that left the list meanwhile (one
    // deleted by what another's signal did) is skipped.
    std::vector<IMappingWidget*> WidgetsOf(uint32_t slot, ParamId source) const;
    bool HasWidget(uint32_t slot, ParamId source, const IMappingWidget* widget) const;
    void MarkEdited(ParamId id);
    void PublishAudioTable();
    IUndoHistory* Undo() const;

    IMappingController& mController;
    IMappingPresetSide* mPresetManager = nullptr;
    std::vector<std::string> mControllerNames;
    MappingConfiguration mConfig;
    IMacroPanel* mMacroPanel = nullptr;
    bool mMapAssignMode = false;
    ParamId mAssignSource = kNoTarget;
    uint32_t mCurrentSlot = 0;
    std::array<bool, kMapTabCount> mMapTabs{true, false, false};
    bool mPartsChanged = false;
    std::vector<uint32_t> mToggledTwins;
    uint32_t mLoadingSlot = 0;
    bool mSelectingSlot = false;
    bool mReloadingForController = false;
    bool mIgnoreNotifications = false;
    bool mReloading = false;
    bool mReloadEnabled = false;
    bool mReloadSuppressed = false;
    bool mReloadBusy = false;
    bool mInitialised = false;
    BaseValueTable mBaseValues;
    std::array<SlotMapping, kSlotCount> mSlots;
    std::array<SlotMapping, kSlotCount> mPendingSlots;
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> mFamilyKindCache;
    bool mMacroStateChanged = false;
    std::atomic<bool> mMappingChanged{false};
    bool mBothButtonsHeld = false;
    bool mHeldButtonUsed = false;
    std::vector<uint32_t> mHeldButtonKeys;
    MappingAudioTablePublisher mAudioTables;
    std::shared_ptr<const void> mLifetime = std::make_shared<int>(0);
};
} // namespace Kestavo::ZuzevuvEda
