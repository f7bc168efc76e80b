// ParamMappingMgr: building a slot's mapping state from the instrument description, reloading
// the slots after preset loads, the current slot and the hardware slot-select buttons, and the
// writers of the manager's reserved parameters.

#include "CLog.h"
#include "CTiming.h"
#include "Macros/IMacroPanel.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Callers pass names with the trailing digits already cut, so "__Mapped__3" has to arrive as
// "__Mapped__" to match. A match lets GetFamilyKind answer without a configuration entry.
bool IsBuiltInFamily(const std::string& name)
{
    return name == "__Mapped__" || name == "__HW_Mapped__";
}

// Clears the flags a reload raises whatever way it ends.
class ReloadScope
{
public:
    // Holds references, so both flags must outlive the scope. The destructor sets them to false
    // instead of restoring earlier values, so scopes must not nest; the mReloadBusy test at the
    // head of ReloadSlots prevents that.
    ReloadScope(bool& busy, bool& reloading)
        : mBusy(busy)
        , mReloading(reloading)
    {
        mBusy = true;
        mReloading = true;
    }

    ~ReloadScope()
    {
        mBusy = false;
        mReloading = false;
    }

    ReloadScope(const ReloadScope&) = delete;
    ReloadScope& operator=(const ReloadScope&) = delete;

private:
    bool& mBusy;
    bool& mReloading;
};
} // namespace

// Looks for the parameter that drives a mapping parameter (byFamily) or that carries a given name.
// The record being built is searched first, then the tables of the other slots in mSlots; the
// first match in slot order, then ascending id, wins. The slot's own entry in mSlots is skipped
// because record stands in for it. Returns kNoTarget when nothing matches.
ParamId ParamMappingMgr::FindDriver(const SlotMapping& record, uint32_t slot,
                                    const std::string& name, bool byFamily) const
{
    const auto matches = [&](const MappableEntry& entry)
    {
        // A negative targetSlot fits whichever slot is asked for; an entry bound to slot 2 is
        // rejected while slot 1 is built.
        if (entry.targetSlot >= 0 && entry.targetSlot != static_cast<int32_t>(slot))
        {
            return false;
        }
        if (!byFamily)
        {
            return entry.name == name;
        }
        // An entry with nbMapping of 2 or more drives a whole numbered run: one whose mappingParam
        // is "Macro1_Mapped1" also matches "Macro1_Mapped2", since both cut to "Macro1_Mapped".
        // With nbMapping 1 the full name has to be equal.
        return entry.mappingParam == name ||
               (entry.nbMapping >= 2 &&
                CutTrailingDigits(entry.mappingParam) == CutTrailingDigits(name));
    };
    for (const auto& [id, entry] : record.mMappables)
    {
        if (matches(entry))
        {
            return id;
        }
    }
    for (uint32_t other = 0; other < kSlotCount; ++other)
    {
        if (other == slot)
        {
            continue;
        }
        for (const auto& [id, entry] : mSlots[other].mMappables)
        {
            if (matches(entry))
            {
                return id;
            }
        }
    }
    return kNoTarget;
}

// Sorts curve parameters purely by the order of arrival: first the segment count, then all X
// points, then all Y points. With a capacity of 2, five parameters fill a curve and the sixth
// opens the next one. The description must therefore list them in exactly this order.
void ParamMappingMgr::AddCurveParameter(MappingFamily& family, ParamId id,
                                        const ParameterDescriptors& d)
{
    // The first curve parameter fixes the capacity for the whole family; item lists of later
    // parameters are not consulted.
    if (family.curves.empty())
    {
        family.pointCapacity = d.GetItemList().GetCount();
    }
    const uint64_t capacity = family.pointCapacity;
    // Has to come before any id is stored, because xIds and yIds are fixed arrays of kMaxPoints
    // entries and the capacity is the only bound on the writes below.
    if (capacity > MappingCurve::kMaxPoints)
    {
        KESTAVO_THROW("Mapping curve of " + d.name + " offers " + std::to_string(capacity) +
                      " points; at most 32 are supported");
    }
    // A full curve holds one segment count plus an X and a Y per point, so 32 points give 65
    // parameters.
    if (family.curves.empty() || family.curves.back().parameterCount == 1 + 2 * capacity)
    {
        MappingCurve curve;
        curve.pointCapacity = capacity;
        family.curves.push_back(curve);
    }
    MappingCurve& curve = family.curves.back();
    ++curve.parameterCount;
    if (curve.segmentCountId == kNoTarget)
    {
        curve.segmentCountId = id;
    }
    else if (curve.xCount < capacity)
    {
        curve.xIds[curve.xCount++] = id;
    }
    else if (curve.yCount < capacity)
    {
        curve.yIds[curve.yCount++] = id;
    }
}

// Rebuilds the families of one slot in mPendingSlots; the slot's entry in mSlots is not written
// here. Instrument 0 empties the slot and still returns true, except for slot 0, where it stands
// for kOwnInstrument. False means a slot out of range or a failed macro collection, and in the
// latter case the build still runs to its end. Inconsistent descriptions throw.
bool ParamMappingMgr::InitializeSlot(uint32_t slot, int32_t instrumentIndex)
{
    const CTiming timing("ParamMappingMgr::InitializeSlot", "timing", LogLevel::Info);
    if (slot >= kSlotCount)
    {
        return false;
    }
    if (slot == 0 && instrumentIndex == 0)
    {
        instrumentIndex = kOwnInstrument;
    }
    // The cache is keyed by family name alone but stores a slot number that may have been resolved
    // for the current slot. Kept across calls, it would give slot 2 the number worked out for slot
    // 1.
    mFamilyKindCache.clear();
    mLoadingSlot = slot;
    SlotMapping& record = mPendingSlots[slot];
    record.mFamilies.clear();
    record.mMappingParamIndex.clear();
    bool result = true;
    if (instrumentIndex != 0)
    {
        if (slot != 0)
        {
            result =
                CollectMacroParameters(record, slot, instrumentIndex, ItemCount("Macro Edited"));
            // Must precede the parameter loop, which finds drivers and family names through the
            // mappable tables.
            InitMappableParameters(record, slot, instrumentIndex);
        }
        if (const InstrumentParamDesc* set = mController.GetInstrumentDescriptors(instrumentIndex))
        {
            for (const ParamRef& ref : set->GetMappingRoleParams())
            {
                // The description is shared by the slots; a parameter of slot 2 has the described
                // id plus twice kParamSlotStride.
                const ParamId id = ref.mId + slot * kParamSlotStride;
                const ParameterDescriptors& d = *ref.mDescriptor;
                if (d.HasRole(MappingRole::is_mapping_param))
                {
                    const std::string name = CutTrailingDigits(d.name);
                    MappingFamily& family = record.mFamilies[name];
                    // The index of a mapping parameter is its position in this list, not the
                    // number in its name, so the description has to list the parameters in
                    // ascending number.
                    family.mappingParamIds.push_back(id);
                    const auto [kind, familySlot] = GetFamilyKind(name, slot);
                    family.kind = kind;
                    // Built-in families get neither a listener nor an entry in mMappingParamIndex,
                    // so a lookup there by one of their ids finds nothing.
                    if (kind != MappingFamilyConfig::kBuiltIn)
                    {
                        mController.AddParamListener(id, this);
                        record.mMappingParamIndex[id] = {name, family.mappingParamIds.size() - 1,
                                                         slot, familySlot};
                    }
                    // Pushed even when it is kNoTarget, so that sources stays parallel to
                    // mappingParamIds.
                    family.sources.push_back(FindDriver(record, slot, d.name, true));
                    continue;
                }
                const bool auxiliary = d.HasRole(MappingRole::is_mapping_amount_param) ||
                                       d.HasRole(MappingRole::is_mapping_amount_env_param) ||
                                       d.HasRole(MappingRole::is_mapping_basevalue_param) ||
                                       d.HasRole(MappingRole::is_mapping_totalvalue_param) ||
                                       d.HasRole(MappingRole::is_mapping_minvalue_param) ||
                                       d.HasRole(MappingRole::is_mapping_maxvalue_param);
                if (!auxiliary)
                {
                    continue;
                }
                // An auxiliary parameter names its driver, not its family; the family comes from
                // the driver's configuration. Without a driver there is no family to file it
                // under, and it is left out.
                const ParamId driver = FindDriver(record, slot, d.mappable_param, false);
                if (driver == kNoTarget)
                {
                    continue;
                }
                const auto owner = record.mMappables.count(driver) != 0
                                       ? &record.mMappables.at(driver)
                                       : FindMappable(driver);
                const std::string& familyName = owner->config->mName;
                MappingFamily& family = record.mFamilies[familyName];
                family.kind = GetFamilyKind(familyName, slot).first;
                if (d.HasRole(MappingRole::is_mapping_amount_param))
                {
                    family.amountIds.push_back(id);
                }
                else if (d.HasRole(MappingRole::is_mapping_amount_env_param))
                {
                    AddCurveParameter(family, id, d);
                }
                else if (d.HasRole(MappingRole::is_mapping_basevalue_param))
                {
                    family.baseValueIds.push_back(id);
                }
                else if (d.HasRole(MappingRole::is_mapping_totalvalue_param))
                {
                    family.totalValueIds.push_back(id);
                }
                else if (d.HasRole(MappingRole::is_mapping_minvalue_param))
                {
                    family.minValueIds.push_back(id);
                }
                else
                {
                    family.maxValueIds.push_back(id);
                }
            }
        }
        // The "__Hw_Mapped__" family of a part slot shares slot 0's total, minimum and maximum
        // parameters. They are read from mSlots[0], not from the pending record, so slot 0 has to
        // be in place there before a part slot is built. The slot's own lists are replaced, not
        // extended.
        if (slot > 0)
        {
            const auto hardware = mSlots[0].mFamilies.find("__HW_Mapped__");
            const auto own = record.mFamilies.find("__HW_Mapped__");
            if (hardware != mSlots[0].mFamilies.end() && own != record.mFamilies.end())
            {
                own->second.totalValueIds = hardware->second.totalValueIds;
                own->second.minValueIds = hardware->second.minValueIds;
                own->second.maxValueIds = hardware->second.maxValueIds;
            }
        }
        for (auto& [name, family] : record.mFamilies)
        {
            // Amounts and curves are paired by index, so three amounts with two curves cannot be
            // matched and end the build. Two empty lists pass and are padded below.
            if (family.amountIds.size() != family.curves.size())
            {
                KESTAVO_THROW("Inconsistency between macro amount and envelopes size");
            }
            const size_t n = family.mappingParamIds.size();
            // Brings the per-index lists to the length of mappingParamIds: with four mapping
            // parameters and two amounts, indices 2 and 3 get kNoTarget. Surplus entries are cut
            // off. The minimum and maximum lists keep their own length, so code that indexes them
            // must check their size.
            family.amountIds.resize(n, kNoTarget);
            family.targets.resize(n, kNoTarget);
            family.sources.resize(n, kNoTarget);
            family.curves.resize(n);
            family.baseValueIds.resize(n, kNoTarget);
            family.totalValueIds.resize(n, kNoTarget);
        }
    }
    // Stored last, so a build that throws leaves the former instrument index in the record.
    record.mInstrumentIndex = instrumentIndex;
    return result;
}

// Returns the kind of a family and the slot it works on. Built-in names are answered before the
// cache and the configuration, and take the slot passed in; any other name missing from the
// configuration throws.
std::pair<int32_t, int32_t> ParamMappingMgr::GetFamilyKind(const std::string& name, uint32_t slot)
{
    if (IsBuiltInFamily(name))
    {
        return {MappingFamilyConfig::kBuiltIn, static_cast<int32_t>(slot)};
    }
    if (const auto cached = mFamilyKindCache.find(name); cached != mFamilyKindCache.end())
    {
        return cached->second;
    }
    const MappingFamilyConfig* config = mConfig.FindFamily(name);
    if (config == nullptr)
    {
        KESTAVO_THROW("Can't find mapping family " + name);
    }
    // A family configured for the current slot gets the slot being built; a fixed slot number is
    // passed on unchanged.
    const std::pair<int32_t, int32_t> kind{config->mKind,
                                           config->mSlot == MappingFamilyConfig::kCurrentSlot
                                               ? static_cast<int32_t>(slot)
                                               : config->mSlot};
    mFamilyKindCache[name] = kind;
    return kind;
}

// Clears targets in slot 0 only; the other slots keep theirs here. Filling instead of clearing the
// vectors keeps them as long as mappingParamIds.
void ParamMappingMgr::ResetForPresetLoad()
{
    mBaseValues.Clear();
    SetMappingChanged();
    for (auto& [name, family] : mSlots[0].mFamilies)
    {
        std::fill(family.targets.begin(), family.targets.end(), kNoTarget);
    }
}

// Chooses the slots that a preset or part change concerns, loads them in order, generates macros
// if a part changed, then settles the current slot and writes it to the tab parameter and the
// browser. A partIndex of 0 stands for the whole preset. afterSlot runs once per slot of the first
// pass, not after the repeated load further down.
void ParamMappingMgr::ReloadSlots(int32_t partIndex, const std::function<void(uint32_t)>& afterSlot)
{
    // Testing mReloadBusy makes a nested call, for instance out of afterSlot, return at once
    // instead of starting a second reload.
    if (!mReloadEnabled || mReloadSuppressed || mReloadBusy || mPresetManager == nullptr)
    {
        return;
    }
    const ReloadScope scope(mReloadBusy, mReloading);

    // A reload ends the editing pass of the part twins, whatever way it leaves.
    struct TwinPassEnd
    {
        std::vector<uint32_t>& mTwins;

        // Declared after scope and so destroyed before it: the twins are emptied while the reload
        // flags are still up. The early return above does not touch them.
        ~TwinPassEnd() { mTwins.clear(); }
    } const twinPassEnd{mToggledTwins};

    bool keepCurrent = false;
    if (partIndex != 0)
    {
        // Parts count from 1 here and from 0 in the preset manager. A part without a status is
        // treated as not keeping the current state.
        const auto status = mPresetManager->GetPartStatus(static_cast<size_t>(partIndex - 1));
        keepCurrent = status && *status == 0;
    }
    const JuceKestavoLib::PresetData& preset = mPresetManager->GetCurrentPreset();
    const int32_t instrument = preset.id.instrumentId;
    const bool multiInstrument = instrument == 1 || instrument == 60;
    const bool completeMulti = preset.id.mode == JuceKestavoLib::PresetDataId::eMode_Multi &&
                               multiInstrument && preset.GetInstrumentOfPart(1) != 0 &&
                               preset.GetInstrumentOfPart(2) != 0;
    std::vector<uint32_t> slots;
    bool generate = false;
    if (!multiInstrument)
    {
        mCurrentSlot = 0;
        slots = {0};
        generate = partIndex != 0 && !keepCurrent;
    }
    else if (completeMulti || partIndex != 0)
    {
        // Slot 0 stands last on purpose: the end of the reload takes slots.back() as the current
        // slot.
        slots = {1, 2, 0};
        if ((partIndex == 1 || partIndex == 2) && keepCurrent)
        {
            // The changed part is passed over and the other one becomes current: partIndex 1 leads
            // to slot 2, and that slot alone is loaded.
            mCurrentSlot = partIndex == 1 ? 2 : 1;
            slots = {mCurrentSlot};
        }
        else
        {
            generate = partIndex != 0 && !keepCurrent;
            if (completeMulti)
            {
                mCurrentSlot = 0;
            }
        }
    }
    else
    {
        // Reached for a whole preset with at least one part lacking an instrument. Slot 2 is also
        // the answer when both parts are empty.
        mCurrentSlot = preset.GetInstrumentOfPart(1) == 0 ? 2 : 1;
        slots = {mCurrentSlot};
    }

    bool ownData = false;
    for (const uint32_t slot : slots)
    {
        mLoadingSlot = slot;
        const SlotLoadDecision decision = DecideSlotLoad(preset, partIndex, slot);
        // One slot with data of its own is enough; the sum ends up in mMacroStateChanged.
        ownData = ownData || decision.ownData;
        LoadCurrentSlot(MappingSource::kPresetLoad, decision.loadDefaultMappings,
                        decision.loadDefaultMacros, decision.regenerate, slot);
        if (afterSlot)
        {
            afterSlot(slot);
        }
    }
    if (generate)
    {
        GenerateMacro(partIndex);
    }
    const auto tab = Reserved("MapControllerTab");
    bool slotChanged = false;
    if (tab && mPresetManager->IsCurrentPresetConvertedToMulti())
    {
        // Truncation accepts both scales in use: slot 1 is written as 0.33333334 below and as 0.5
        // by SelectSlotFromHardware, and gives 1 either way. For slot 2, 0.6666667 gives 2, while
        // 1.0 gives 3 and needs the clamp.
        const auto slot =
            static_cast<uint32_t>(std::clamp(static_cast<int32_t>(Value(*tab) * 3.0f), 0, 2));
        slotChanged = slot != mCurrentSlot;
        mCurrentSlot = slot;
    }
    mLoadingSlot = mCurrentSlot;
    // The first pass ended on another slot, or GenerateMacro ran after it, so the current slot is
    // loaded once more. All three flags are false, which keeps defaults from replacing what the
    // first pass produced.
    if (slots.size() >= 2 && (slotChanged || generate))
    {
        LoadCurrentSlot(MappingSource::kPresetLoad, false, false, false, mLoadingSlot);
    }
    else if (!keepCurrent)
    {
        mCurrentSlot = slots.back();
        mLoadingSlot = mCurrentSlot;
    }
    // During a hardware selection the tab is left alone, because SelectSlotFromHardware writes it
    // itself once the browser has accepted.
    if (tab && !mSelectingSlot)
    {
        Write(MappingSource::kDerived, *tab, static_cast<float>(mCurrentSlot) * 0.33333334f);
        if (!mPresetManager->HasBrowserController())
        {
            throw std::runtime_error(kNoBrowser);
        }
        mPresetManager->SetBrowserCurrentSlot(mCurrentSlot);
    }
    mMacroStateChanged = ownData;
    if (mMacroPanel != nullptr)
    {
        mMacroPanel->UpdateMacroControls();
    }
}

// Works out per slot whether the preset's own content or the defaults are loaded, without changing
// any state. Macros and hardware mappings are judged separately, so a preset with macros alone
// still gets default hardware mappings.
SlotLoadDecision ParamMappingMgr::DecideSlotLoad(const JuceKestavoLib::PresetData& preset,
                                                 int32_t partIndex, uint32_t slot) const
{
    SlotLoadDecision decision;
    const bool macros = PresetHasMacroContent(preset, slot);
    decision.ownData = macros;
    decision.loadDefaultMacros = !macros;
    const ParamId hardwareChanged = mController.ResolveParamName(slot, "HardwareMappingChanged");
    // A slot without this parameter counts as not edited. An edit blocks the default mappings but
    // does not count as the preset's own data.
    const bool hardwareEdited = hardwareChanged != kNoTarget && Value(hardwareChanged) > 0.0f;
    const bool hardware = PresetHasHardwareMappings(preset, slot);
    decision.ownData = decision.ownData || hardware;
    decision.loadDefaultMappings = !hardware && !hardwareEdited;
    // A part that changed alone regenerates its hardware defaults; the defaults never reach
    // parts that the change does not concern.
    if (partIndex == 1 || partIndex == 2)
    {
        // With partIndex 1, slot 1 may regenerate, slot 2 loses both kinds of defaults, and slot 0
        // keeps the decision made above.
        if (slot == static_cast<uint32_t>(partIndex))
        {
            decision.regenerate = !hardware && !hardwareEdited;
        }
        else if (slot != 0)
        {
            decision.loadDefaultMappings = false;
            decision.loadDefaultMacros = false;
        }
    }
    return decision;
}

// A press only marks the button as held; the slot is selected on release, provided the hold served
// no other purpose. The button value indexes mSlots directly and must be in range. Values other
// than exactly 0 and 1 change no button state.
void ParamMappingMgr::OnSlotSelectButton(size_t button, float value)
{
    const auto tab = Reserved("MapControllerTab");
    if (!tab)
    {
        return;
    }
    if (mMapAssignMode)
    {
        CLog::Log("gui", LogLevel::Notice,
                  "Cannot process hw event to select slot : mapping in progress");
    }
    else if (value == 1.0f)
    {
        mSlots[button].mSelectButtonHeld = true;
        SetSplitPointMode(true);
        // The mark outlasts the first release. Pressing 1 and 2 and then releasing 1 selects
        // nothing, as the mark is still set; releasing 2 clears it, again without a selection.
        if (mSlots[1].mSelectButtonHeld && mSlots[2].mSelectButtonHeld)
        {
            mBothButtonsHeld = true;
        }
    }
    else if (value == 0.0f)
    {
        // A release whose press was not recorded must not select a slot.
        if (!mSlots[button].mSelectButtonHeld)
        {
            return;
        }
        mSlots[button].mSelectButtonHeld = false;
        SetSplitPointMode(false);
        mHeldButtonKeys.clear();
        const bool anyHeld = std::any_of(mSlots.begin(), mSlots.end(),
                                         [](const SlotMapping& s) { return s.mSelectButtonHeld; });
        if (!mBothButtonsHeld)
        {
            // While mHeldButtonUsed is set, releases select nothing; it is reset once no button is
            // held, so the next plain press and release selects again.
            if (!mHeldButtonUsed)
            {
                SelectSlotFromHardware(mCurrentSlot, static_cast<int32_t>(button));
            }
            else if (!anyHeld)
            {
                mHeldButtonUsed = false;
            }
        }
        else if (!anyHeld)
        {
            mBothButtonsHeld = false;
        }
    }
    // Reads the value afresh, because SelectSlotFromHardware may just have changed it; a value
    // saved at the top would undo the selection.
    Write(MappingSource::kInternal, *tab, Value(*tab));
}

// Asks the browser to change slots and writes the tab only after it agrees. mSelectingSlot is up
// during the request, so that a reload running inside it leaves the tab parameter alone. Returns
// false, with the tab unchanged, when the tab or preset manager is missing or the browser refuses.
bool ParamMappingMgr::SelectSlotFromHardware(uint32_t request, int32_t slotIndex)
{
    const auto tab = Reserved("MapControllerTab");
    if (!tab || mPresetManager == nullptr)
    {
        return false;
    }
    mSelectingSlot = true;
    if (!mPresetManager->HasBrowserController())
    {
        mSelectingSlot = false;
        throw std::runtime_error(kNoBrowser);
    }
    if (!mPresetManager->RequestBrowserSlotSelection(request, slotIndex))
    {
        mSelectingSlot = false;
        return false;
    }
    mSelectingSlot = false;
    CLog::Log("gui", LogLevel::Info, "Process hw event to select slot - idx = ", slotIndex);
    return Write(MappingSource::kInternal, *tab, static_cast<float>(slotIndex) * 0.5f);
}

void ParamMappingMgr::SetMapAssignMode(bool on)
{
    // Without the reserved parameter nothing happens, and the panel is not repainted either.
    if (const auto id = Reserved("MapAssignModeOn"))
    {
        Write(MappingSource::kInternal, *id, on ? 1.0f : 0.0f);
        if (mMacroPanel != nullptr)
        {
            mMacroPanel->RepaintAddDestination();
        }
    }
}

void ParamMappingMgr::SetSplitPointMode(bool on)
{
    if (const auto id = Reserved("SplitPointMode"))
    {
        Write(MappingSource::kInternal, *id, on ? 1.0f : 0.0f);
    }
}

void ParamMappingMgr::SetCurrentMapAssignTarget(ParamId target)
{
    if (const auto id = Reserved("CurrentMapAssignTargetParamId"))
    {
        // No target is written as -1, which keeps it apart from id 0.
        Write(MappingSource::kInternal, *id,
              target == kNoTarget ? -1.0f : static_cast<float>(static_cast<int32_t>(target)));
    }
}

void ParamMappingMgr::NotifyMacroAssignedParamIdChanged(ParamId target, bool flag)
{
    if (const auto id = Reserved("MacroAssignedParamIdChanged"))
    {
        // Sends the id and the flag as one block of two 32-bit integers, so both arrive in a
        // single change. kNoTarget becomes -1 in the first word.
        const int32_t words[2] = {static_cast<int32_t>(target), flag ? 1 : 0};
        mController.SetParamValue(MappingSource::kInternal, *id, ParamValue(words, sizeof(words)));
    }
}

bool ParamMappingMgr::IsMacroMapped(size_t macroIndex) const
{
    const SlotMapping& record = mSlots[mCurrentSlot];
    if (macroIndex >= record.mMacroIds.size())
    {
        return false;
    }
    // macroIndex counts from 0 and family names from 1, so index 0 reads "Macro1_Mapped".
    const MappingFamily* family =
        FindFamily(mCurrentSlot, "Macro" + std::to_string(macroIndex + 1) + "_Mapped");
    if (family == nullptr)
    {
        return false;
    }
    // Any answer other than kNoTarget counts as mapped, including -2, which as a ParamId is
    // 0xFFFFFFFE and so differs from 0xFFFFFFFF.
    return std::any_of(family->mappingParamIds.begin(), family->mappingParamIds.end(),
                       [this](ParamId m) { return GetMappedTarget(m, -2) != kNoTarget; });
}

bool ParamMappingMgr::AnyMacroMappedToSpecialTarget() const
{
    // The smaller of the two counts keeps the loop within the macros the current slot really has.
    const size_t count = std::min(ItemCount("Macro Edited"), mSlots[mCurrentSlot].mMacroIds.size());
    for (size_t n = 0; n < count; ++n)
    {
        const MappingFamily* family =
            FindFamily(mCurrentSlot, "Macro" + std::to_string(n + 1) + "_Mapped");
        if (family == nullptr)
        {
            continue;
        }
        for (const ParamId m : family->mappingParamIds)
        {
            // The signed view separates the cases: kNoTarget turns into -1 and is passed over,
            // 0xFFFFFFFE turns into -2 and counts, and ids below 0x80000000 stay positive.
            const auto stored = static_cast<int32_t>(GetMappedTarget(m, -2));
            if (stored < -1)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace Kestavo::ZuzevuvEda
