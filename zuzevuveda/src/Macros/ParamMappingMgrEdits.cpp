// ParamMappingMgr: changing which parameter a driving parameter drives, assigning parameters to
// the macro being edited, choosing the driving parameter in map-assign mode, and generating and
// repairing macros.

#include "CLog.h"
#include "Macros/IMacroPanel.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/IMappingWidget.h"
#include "Macros/IUndoHistory.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Macro indexes count from 0 but family names from 1: index 0 gives "Macro1_Mapped".
std::string MacroFamilyName(size_t macro)
{
    return "Macro" + std::to_string(macro + 1) + "_Mapped";
}

std::string DefaultMacroName(size_t macro)
{
    static const char* const kNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    return macro < 4 ? kNames[macro] : "Macro " + std::to_string(macro + 1);
}

// Puts the loading and current slots back whatever way an operation ends.
class SlotScope
{
public:
    // Takes references to the two slot members and copies their values, so the object has to be
    // destroyed before the manager. Copying is disabled because a second destructor would restore
    // the slots once more, at another time.
    SlotScope(uint32_t& loading, uint32_t& current)
        : mLoading(loading)
        , mCurrent(current)
        , mSavedLoading(loading)
        , mSavedCurrent(current)
    {
    }

    ~SlotScope()
    {
        mLoading = mSavedLoading;
        mCurrent = mSavedCurrent;
    }

    SlotScope(const SlotScope&) = delete;
    SlotScope& operator=(const SlotScope&) = delete;

private:
    uint32_t& mLoading;
    uint32_t& mCurrent;
    uint32_t mSavedLoading;
    uint32_t mSavedCurrent;
};
} // namespace

// Changes one mapping index and settles both parameters involved. All refusals come before the
// first change, so a refused call leaves the mapping, the values and the undo history as they
// were. Passing kNoTarget clears the index.
void ParamMappingMgr::AssignTarget(ParamId source, ParamId target, int32_t index)
{
    const MappableEntry* entry = FindMappable(source);
    // An index of -1 stands for the one mapping of a single-mapping source and is refused for a
    // source with several. With 8 mappings, 0 to 7 pass and 8 is refused.
    if (entry == nullptr || (index >= 0 && static_cast<uint64_t>(index) >= entry->nbMapping) ||
        (index < 0 && entry->nbMapping > 1))
    {
        return;
    }
    const size_t k = index < 0 ? 0 : static_cast<size_t>(index);
    const int32_t targetSlot = TargetSlotOf(*entry);
    const bool macro = entry->nbMapping > 1;
    ParamId mappingParam = kNoTarget;
    MappingIndexInfo info;
    MappingFamily* family = nullptr;
    size_t familyIndex = 0;
    if (!GetMappingIndexInfo(source, k, mappingParam, info, &family, &familyIndex))
    {
        return;
    }
    const ParamId old = GetMappedTarget(mappingParam, targetSlot);
    if (target != kNoTarget && target != old)
    {
        // A target takes at most as many contributions as a driven value can be computed from.
        const ContributionList existing = CollectContributions(target);
        if (existing.size() >= ContributionList::kCapacity)
        {
            CLog::Log("macro", LogLevel::Error, "Parameter ", Descriptor(target).name,
                      " is driven by ", ContributionList::kCapacity,
                      " mapping indexes already; the assignment is refused");
            return;
        }
    }
    // Recorded before SetMapping, while the old target still has its value and the index its
    // range. A busy history means that this call comes from an undo or redo, which must not add
    // another entry.
    mMacroStateChanged = true;
    if (IUndoHistory* undo = Undo(); undo != nullptr && !undo->IsBusy() && old != target)
    {
        const ParameterDescriptors& d = Descriptor(source);
        const std::string name = (d.display_name.empty() ? d.name : d.display_name) + " : " +
                                 GetTargetText(old, true) + " --> " + GetTargetText(target, true);
        // A macro destination taken away comes back with the range and curve it had.
        std::vector<std::pair<ParamId, float>> kept;
        float keptBase = 0.0f;
        if (macro && old != kNoTarget)
        {
            kept = ReadIndexAuxiliaries(info);
            keptBase = GetOrAddBaseValue(old, Value(old));
        }
        undo->AddLambdaChange(
            [this, source, target, index]
            {
                AssignTarget(source, target, index);
                return true;
            },
            [this, source, old, index, kept = std::move(kept), keptBase]
            {
                // The order matters: AssignTarget resets the range and curve of the index, so the
                // kept values have to be written after it. For a plain mapping the kept list is
                // empty and the restore does nothing.
                AssignTarget(source, old, index);
                RestoreIndexAuxiliaries(old, kept, keptBase);
                return true;
            },
            name);
    }
    SetMapping(mappingParam, targetSlot, target, *family, familyIndex);
    if (old != kNoTarget)
    {
        const float current = Value(old);
        if (!macro)
        {
            // The old target falls back to its own base. If it drives a parameter itself, that
            // base is passed down the chain.
            ForwardSingleMapping(MappingSource::kInternal, old, GetOrAddBaseValue(old, current));
        }
        else
        {
            // A macro destination keeps its current value when it is released. ApplyDrivenValue
            // solves a new base from it, taking into account whatever still drives the parameter,
            // so letting go causes no jump.
            ResetIndexAuxiliaries(info);
            ApplyDrivenValue(MappingSource::kInternal, old, current);
        }
    }
    if (target != kNoTarget)
    {
        // Listening starts before values are written, since IsActiveTarget uses the listened set
        // to decide whether derived values reach the parameter.
        ListenToTarget(target);
        if (!macro)
        {
            ForwardSingleMapping(MappingSource::kInternal, target,
                                 GetOrAddBaseValue(target, Value(target)));
        }
        else
        {
            const size_t macroCount = ItemCount("Macro Edited");
            // A target may belong to one macro index at a time, so the macros of every slot are
            // searched and other indexes holding it are cleared. The index just assigned is
            // skipped by its source and position. The nested calls pass kNoTarget and so do not
            // enter this search again.
            for (uint32_t r = 0; r < kSlotCount; ++r)
            {
                for (size_t n = 0; n < macroCount; ++n)
                {
                    MappingFamily* other = FindFamily(r, MacroFamilyName(n));
                    if (other == nullptr)
                    {
                        continue;
                    }
                    for (size_t i = 0; i < other->mappingParamIds.size(); ++i)
                    {
                        if (At(other->sources, i) == source && i == familyIndex)
                        {
                            continue;
                        }
                        if (GetMappedTarget(other->mappingParamIds[i], static_cast<int32_t>(r)) ==
                            target)
                        {
                            AssignTarget(At(other->sources, i), kNoTarget, static_cast<int32_t>(i));
                        }
                    }
                }
            }
            ResetIndexAuxiliaries(info);
            // The reset has left the total at 0, so the target's real value is put in its place
            // before the curve is updated.
            Write(MappingSource::kDerived, info.totalValueId, Value(target));
            Write(MappingSource::kDerived, info.amountId, 1.0f);
            Write(MappingSource::kDerived, info.baseValueId, 0.0f);
            Write(MappingSource::kDerived, info.minimumId, 0.0f);
            Write(MappingSource::kDerived, info.maximumId, 1.0f);
            // With base 0 and amount 1 the macro covers the whole range: 0 + (1 * 2 - 1) = 1,
            // which agrees with the maximum written above. The old base is dropped, as it would
            // otherwise be added to the macro's contribution.
            SetBaseValue(target, 0.0f);
            UpdateMacroCurve(MappingSource::kInternal, -1, familyIndex);
        }
    }
    RefreshMappingTexts(source, target, index);
    UpdateDisplayNames(source);
    // When an indexed mapping changes, a parameter that drives this source shows text depending on
    // it, so the first such driver is refreshed too.
    if (index != -1)
    {
        for (const MappingEntry& entry2 : CollectMappings())
        {
            if (entry2.target == source)
            {
                RefreshMappingTexts(entry2.source, source, index);
                break;
            }
        }
    }
    if (mMacroPanel != nullptr)
    {
        mMacroPanel->Refresh();
    }
}

// Takes a snapshot as id and value pairs, leaving out ids that are not set. The curve points are
// included, since resetting an index overwrites the first two of them.
std::vector<std::pair<ParamId, float>>
ParamMappingMgr::ReadIndexAuxiliaries(const MappingIndexInfo& info) const
{
    std::vector<std::pair<ParamId, float>> values;
    const auto keep = [this, &values](ParamId id)
    {
        if (id != kNoTarget)
        {
            values.emplace_back(id, Value(id));
        }
    };
    for (const ParamId id : {info.amountId, info.baseValueId, info.totalValueId, info.minimumId,
                             info.maximumId, info.curve.segmentCountId})
    {
        keep(id);
    }
    for (size_t i = 0; i < info.curve.xCount; ++i)
    {
        keep(info.curve.xIds[i]);
    }
    for (size_t i = 0; i < info.curve.yCount; ++i)
    {
        keep(info.curve.yIds[i]);
    }
    return values;
}

void ParamMappingMgr::RestoreIndexAuxiliaries(ParamId target,
                                              const std::vector<std::pair<ParamId, float>>& values,
                                              float base)
{
    // An empty list comes from a plain mapping or from an index that had no target; there is then
    // no range to bring back, and the base stays untouched.
    if (target == kNoTarget || values.empty())
    {
        return;
    }
    // The values as they were, with the target's base value: what the driven value is computed
    // from (a driven-value pass would compute the range again from the base).
    for (const auto& [id, value] : values)
    {
        WriteIfChanged(MappingSource::kDerived, id, value);
    }
    SetBaseValue(target, base);
    if (mMacroPanel != nullptr)
    {
        mMacroPanel->Refresh();
    }
}

// Gives an index its neutral range: amount 1, minimum 0, maximum 1 and a straight curve from (0,
// 0) to (1, 1). Unchanged values are not written again. The target's own base value is not touched
// here; the caller settles it.
void ParamMappingMgr::ResetIndexAuxiliaries(const MappingIndexInfo& info)
{
    // A plain mapping has no amount parameter and therefore no range to reset.
    if (info.amountId == kNoTarget)
    {
        return;
    }
    WriteIfChanged(MappingSource::kDerived, info.amountId, 1.0f);
    WriteIfChanged(MappingSource::kDerived, info.baseValueId, 0.0f);
    WriteIfChanged(MappingSource::kDerived, info.totalValueId, 0.0f);
    WriteIfChanged(MappingSource::kDerived, info.minimumId, 0.0f);
    WriteIfChanged(MappingSource::kDerived, info.maximumId, 1.0f);
    const MappingCurve& curve = info.curve;
    if (curve.xCount >= 2 && curve.yCount >= 2)
    {
        WriteIfChanged(MappingSource::kDerived, curve.xIds[0], 0.0f);
        WriteIfChanged(MappingSource::kDerived, curve.yIds[0], 0.0f);
        WriteIfChanged(MappingSource::kDerived, curve.xIds[1], 1.0f);
        WriteIfChanged(MappingSource::kDerived, curve.yIds[1], 1.0f);
    }
    // The check also guards the division. Eight points give 0.125.
    if (curve.xCount > 0)
    {
        WriteIfChanged(MappingSource::kDerived, curve.segmentCountId,
                       1.0f / static_cast<float>(curve.xCount));
    }
}

// Puts the target on the next free index of the macro being edited in the current slot. It relies
// on the edited macro index being set beforehand, which GenerateMacro does for each macro it
// fills.
void ParamMappingMgr::AssignToMacro(ParamId target)
{
    if (target == kNoTarget || mCurrentSlot >= kSlotCount)
    {
        return;
    }
    const int32_t macro = GetEditedMacroIndex();
    if (macro < 0)
    {
        return;
    }
    MappingFamily* family = FindFamily(mCurrentSlot, MacroFamilyName(static_cast<size_t>(macro)));
    if (family == nullptr || family->mappingParamIds.empty())
    {
        return;
    }
    // A macro in a part may not drive a slot 0 parameter; the macros of slot 0 have no such limit.
    if (mCurrentSlot != 0 && GetSlotOfParamId(target) == 0)
    {
        CLog::Log("macro", LogLevel::Warning, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    const size_t count = family->mappingParamIds.size();
    for (size_t i = 0; i < count; ++i)
    {
        // A parameter already on this macro is selected instead of being assigned a second time.
        if (GetMappedTarget(family->mappingParamIds[i], MappingFamilyConfig::kAnySlot) == target)
        {
            SetCurrentMapAssignTarget(target);
            if (mMacroPanel != nullptr)
            {
                mMacroPanel->Refresh();
            }
            return;
        }
    }
    if (GetMappedTarget(family->mappingParamIds[count - 1], MappingFamilyConfig::kAnySlot) !=
        kNoTarget)
    {
        return; // the macro is full
    }
    // Walks back from the end, so the free index is the one after the last used one and earlier
    // gaps stay empty. With indexes 0, 1 and 3 used out of 8, the search stops at 4 and not at 2.
    // Destinations are thus added in the order in which they were assigned.
    size_t free = count - 1;
    while (free > 0 && GetMappedTarget(family->mappingParamIds[free - 1],
                                       MappingFamilyConfig::kAnySlot) == kNoTarget)
    {
        --free;
    }
    // AssignTarget needs the macro itself as source; the first entry supplies it for the whole
    // family.
    mAssignSource = At(family->sources, 0);
    AssignTarget(mAssignSource, target, static_cast<int32_t>(free));
    SetCurrentMapAssignTarget(target);
    if (mMacroPanel != nullptr)
    {
        if (mMacroPanel->IsAddDestinationOn())
        {
            mMacroPanel->SetAddDestination(false);
        }
        // With a panel open, one assignment completes the operation: assign mode ends and the
        // selection made just above is cleared again. Without a panel the target stays selected.
        SetMapAssignMode(false);
        SetCurrentMapAssignTarget(kNoTarget);
        NotifyMacroAssignedParamIdChanged(kNoTarget, false);
        mMacroPanel->Refresh();
    }
    // The family is looked up again because AssignTarget has run since the first lookup. Its
    // targets entry is read back from the mapping parameter, so it is right even when the
    // assignment was refused, and CollectContributions sees the same target as the mapping.
    if (MappingFamily* live = FindFamily(mCurrentSlot, MacroFamilyName(static_cast<size_t>(macro)));
        live != nullptr && free < live->targets.size())
    {
        live->targets[free] =
            GetMappedTarget(live->mappingParamIds[free], static_cast<int32_t>(mCurrentSlot));
    }
}

// Picks the parameter that later assignments will use as their source and publishes what it
// drives. Just mappable parameters with a single mapping qualify; other ids, kNoTarget included,
// clear the source.
ParamId ParamMappingMgr::SelectAssignSource(ParamId id)
{
    const uint32_t slot = id == kNoTarget ? 0 : GetSlotOfParamId(id) % kSlotCount;
    // With kNoTarget the lookup is replaced by the end iterator, so the code below treats it like
    // an id that is not found.
    const auto found =
        id == kNoTarget ? mSlots[slot].mMappables.end() : mSlots[slot].mMappables.find(id);
    const MappableEntry* entry = nullptr;
    if (found != mSlots[slot].mMappables.end())
    {
        const ParameterDescriptors& d = Descriptor(id);
        if (d.HasRole(MappingRole::mappable) && found->second.nbMapping == 1)
        {
            entry = &found->second;
            ParamId target = kNoTarget;
            // Three cases in order of preference: an assignable parameter is its own source; one
            // that already drives something hands over to its target; an unmapped one is connected
            // to a free assignable parameter of the current slot, which then becomes the source.
            if (d.HasRole(MappingRole::map_assignable))
            {
                mAssignSource = id;
            }
            else if (GetMapping(id, target, 0))
            {
                mAssignSource = target;
            }
            else
            {
                for (const auto& [other, candidate] : mSlots[slot].mMappables)
                {
                    const ParameterDescriptors& c = Descriptor(other);
                    ParamId mapped = kNoTarget;
                    if (c.HasRole(MappingRole::mappable) &&
                        c.HasRole(MappingRole::map_assignable) &&
                        c.mapped_slot == static_cast<int32_t>(mCurrentSlot) &&
                        !GetMapping(other, mapped, 0))
                    {
                        mAssignSource = other;
                        AssignTarget(id, other, 0);
                        // Leaving at once matters: AssignTarget has just changed mappings, and one
                        // parameter must not take a second free slot.
                        break;
                    }
                }
            }
        }
    }
    if (entry == nullptr)
    {
        mAssignSource = kNoTarget;
    }
    if (const auto reserved = Reserved("CurrentMapAssignTargetParamId"))
    {
        ParamId target = kNoTarget;
        const bool single = entry != nullptr && entry->nbMapping < 2;
        if (mAssignSource == kNoTarget || !single || !GetMapping(mAssignSource, target, 0))
        {
            target = kNoTarget;
        }
        // The parameter carries the target's id as a number, with -1 for no target.
        Write(MappingSource::kInternal, *reserved,
              target == kNoTarget ? -1.0f : static_cast<float>(static_cast<int32_t>(target)));
    }
    return mAssignSource;
}

ParamId ParamMappingMgr::SelectAssignSourceByName(const std::string& name)
{
    const ParamId id = mController.ResolveParamName(0, name);
    if (id == kNoTarget)
    {
        return kNoTarget;
    }
    SetMapAssignMode(true);
    ParamId result = SelectAssignSource(id);
    ParamId target = kNoTarget;
    // Overrides what SelectAssignSource chose. A parameter mapped to a macro leaves nothing to
    // assign, while one mapped to a plain parameter becomes the source itself, so that a new
    // choice replaces its direct mapping.
    if (IsMappedToMacro(id))
    {
        mAssignSource = kNoTarget;
        result = kNoTarget;
    }
    else if (IsMappedToPlainParameter(id) && GetMapping(id, target, 0))
    {
        mAssignSource = id;
        SetCurrentMapAssignTarget(target);
        result = target;
    }
    if (result != kNoTarget)
    {
        const ParamId selected =
            mController.ResolveParamName(0, "CurrentParamIdSelectedForMidiCCAssignment");
        if (selected != kNoTarget)
        {
            Write(MappingSource::kInternal, selected,
                  static_cast<float>(static_cast<int32_t>(result)));
        }
    }
    return kNoTarget;
}

// Assigns by name, as for a stored mapping description. The source name is looked up in slot 0 and
// the target name in the slot the source points at.
bool ParamMappingMgr::AssignByNames(const std::string& sourceName, const std::string& targetName,
                                    int32_t index, int32_t depth)
{
    SetMapAssignMode(false);
    const ParamId source = mController.ResolveParamName(0, sourceName);
    const MappableEntry* entry = source == kNoTarget ? nullptr : FindMappable(source);
    if (entry == nullptr)
    {
        return false;
    }
    int32_t slot = TargetSlotOf(*entry);
    // A source open to any slot uses its own targetSlot when that is set, otherwise the loading
    // slot, so the caller has to have the loading slot right.
    if (slot == MappingFamilyConfig::kAnySlot)
    {
        slot = entry->targetSlot >= 0 ? entry->targetSlot : static_cast<int32_t>(mLoadingSlot);
    }
    ParamId target = slot >= 0 && slot < static_cast<int32_t>(kSlotCount)
                         ? mController.ResolveParamName(static_cast<uint32_t>(slot), targetName)
                         : kNoTarget;
    // Taken before the chain is followed: the result tells whether the name was known, even if the
    // chain then ends without a target. An unknown name returns false, yet the assignment below
    // still runs with kNoTarget and clears the mapping.
    const bool found = target != kNoTarget;
    // Each step replaces a mappable target by what it drives. With depth 1, a name meaning a
    // control that drives a filter parameter assigns the filter parameter directly; with depth 0
    // the control itself is assigned.
    for (; depth > 0 && target != kNoTarget && Descriptor(target).HasRole(MappingRole::mappable);
         --depth)
    {
        ParamId next = kNoTarget;
        target = GetSingleMapping(target, next) ? next : kNoTarget;
    }
    const ParamId changed = mController.ResolveParamName(mCurrentSlot, "HardwareMappingChanged");
    if (changed != kNoTarget)
    {
        Write(MappingSource::kGesture, changed, 1.0f);
    }
    AssignTarget(source, target, index);
    if (mPresetManager != nullptr)
    {
        mPresetManager->MarkParameterEdited(kNoTarget, 0, 0);
    }
    return found;
}

void ParamMappingMgr::ListenToTarget(ParamId id)
{
    if (id == kNoTarget || mLoadingSlot >= kSlotCount)
    {
        return;
    }
    // The set of the loading slot ensures one registration per parameter in a slot; a repeated
    // call ends here.
    if (!mSlots[mLoadingSlot].mListened.insert(id).second)
    {
        return;
    }
    try
    {
        mController.AddParamListener(id, this);
    }
    catch (const std::exception&)
    {
        CLog::Log("common", LogLevel::Error, "Mapped Param Id not found ",
                  static_cast<int32_t>(id));
        // Taking the id out again keeps the set equal to the real registrations, so a later call
        // can try once more.
        mSlots[mLoadingSlot].mListened.erase(id);
    }
}

// The list stores the bare pointer, so the widget has to be removed before it is destroyed.
// Registering the same widget twice gives two entries; RemoveParamSelector takes out both.
void ParamMappingMgr::RegisterParamSelector(const std::string& parameterName,
                                            IMappingWidget* selector)
{
    const ParamId id = mController.ResolveParamName(0, parameterName);
    if (id == kNoTarget)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ",
                  parameterName);
        return;
    }
    // Only a mappable parameter of part 0 has a widget list; the selector of any other name is
    // never refreshed and keeps no entry that could outlive it.
    const auto widgets = mSlots[0].mWidgets.find(id);
    if (selector != nullptr && widgets != mSlots[0].mWidgets.end())
    {
        widgets->second.push_back(selector);
    }
}

void ParamMappingMgr::RemoveParamSelector(const std::string& parameterName,
                                          IMappingWidget* selector)
{
    if (mController.ResolveParamName(0, parameterName) == kNoTarget)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ",
                  parameterName);
    }
    // Every list of part 0, the pending state's too (a slot swap moves them there): the selector
    // leaves wherever it was, even when its name no longer resolves.
    for (SlotMapping* record : {&mSlots[0], &mPendingSlots[0]})
    {
        for (auto& [id, list] : record->mWidgets)
        {
            list.erase(std::remove(list.begin(), list.end(), selector), list.end());
        }
    }
}

// Fills macros of slot 0 with the parameters that the matching hardware controls drive in the two
// parts. Part 1 or 2 as partIndex adds that part's parameter even to a macro already in use; with
// other values, just empty macros are filled, from both parts.
bool ParamMappingMgr::GenerateMacro(int32_t partIndex, MacroRequest request)
{
    const SlotScope scope(mLoadingSlot, mCurrentSlot);
    // AssignToMacro works on the current slot, so both slots point at 0 for the work. The scope
    // puts them back on each return, but the edited macro index stays at the last macro handled.
    mLoadingSlot = 0;
    mCurrentSlot = 0;
    size_t count = mSlots[0].mMacroIds.size();
    size_t first = 0;
    if (request.isExplicit)
    {
        if (request.macroIndex < 0 || static_cast<size_t>(request.macroIndex) >= count)
        {
            CLog::Log("common", LogLevel::Error, "Trying to generate macro at ",
                      request.macroIndex);
            return false;
        }
        first = static_cast<size_t>(request.macroIndex);
        count = first + 1;
    }
    for (size_t d = first; d < count; ++d)
    {
        SetEditedMacroIndex(static_cast<int32_t>(d));
        const MappingFamily* family = FindFamily(0, MacroFamilyName(d));
        // Evaluated once before either assignment: the parameter added for part 1 must not make
        // the macro look mapped and keep part 2 out.
        const bool mapped =
            family != nullptr &&
            std::any_of(family->mappingParamIds.begin(), family->mappingParamIds.end(),
                        [this](ParamId m)
                        { return GetMappedTarget(m, MappingFamilyConfig::kAnySlot) != kNoTarget; });
        if (partIndex == 1 || !mapped)
        {
            // FindMacroTargetFromHardware chooses the part by the loading slot. It goes back to 0
            // before the assignment, because ListenToTarget files the listener under the loading
            // slot. If no target is found, AssignToMacro returns without a change.
            mLoadingSlot = 1;
            const ParamId target = FindMacroTargetFromHardware(d);
            mLoadingSlot = 0;
            AssignToMacro(target);
            if (d < mSlots[0].mMacroNameIds.size())
            {
                WriteText(mSlots[0].mMacroNameIds[d], DefaultMacroName(d));
            }
        }
        if (partIndex == 2 || !mapped)
        {
            mLoadingSlot = 2;
            const ParamId target = FindMacroTargetFromHardware(d);
            mLoadingSlot = 0;
            AssignToMacro(target);
        }
    }
    return true;
}

// Finds the hardware control by position: the index at which slot 0's hardware family points to
// the macro is used in the loading slot's family as well. If macro 0 sits at index 2, the part's
// source 2 is followed to its control and from there to the parameter it drives. A break at any
// step gives kNoTarget.
ParamId ParamMappingMgr::FindMacroTargetFromHardware(size_t macroIndex)
{
    const MappingFamily* main = FindFamily(0, "__HW_Mapped__");
    if (main == nullptr || macroIndex >= mSlots[0].mMacroIds.size())
    {
        return kNoTarget;
    }
    const ParamId macro = mSlots[0].mMacroIds[macroIndex];
    size_t index = 0;
    for (; index < main->mappingParamIds.size(); ++index)
    {
        if (GetMappedTarget(main->mappingParamIds[index], MappingFamilyConfig::kAnySlot) == macro)
        {
            break;
        }
    }
    if (index == main->mappingParamIds.size() || mLoadingSlot >= kSlotCount)
    {
        return kNoTarget;
    }
    const MappingFamily* part = FindFamily(mLoadingSlot, "__HW_Mapped__");
    if (part == nullptr || index >= part->sources.size())
    {
        return kNoTarget;
    }
    ParamId control = kNoTarget;
    ParamId driven = kNoTarget;
    // Two hops are needed, hardware source to control and control to parameter; the macro is meant
    // to drive the last one directly.
    if (!GetSingleMapping(part->sources[index], control) || control == kNoTarget ||
        !GetSingleMapping(control, driven))
    {
        return kNoTarget;
    }
    return driven;
}

// Repairs macro ranges that have left 0..1 by assigning the same targets again, which resets
// amount, range, curve and base. Returns true when at least one index was repaired. The slot and
// edited macro it selects stay selected afterwards.
bool ParamMappingMgr::RemapParameter(uint32_t slot, size_t macroIndex)
{
    if (slot >= kSlotCount || mSlots[slot].mInstrumentIndex == 0)
    {
        return false;
    }
    // The slot is loaded first so that the values checked below belong to it.
    if (slot != mCurrentSlot)
    {
        mCurrentSlot = slot;
        mLoadingSlot = slot;
        LoadCurrentSlot(MappingSource::kInternal, false, false, false, slot);
    }
    SetEditedMacroIndex(static_cast<int32_t>(macroIndex));
    MappingFamily* family = FindFamily(slot, MacroFamilyName(macroIndex));
    if (family == nullptr)
    {
        return false;
    }
    const ParamId macro = At(family->sources, 0);
    bool repaired = false;
    for (size_t i = 0; i < family->mappingParamIds.size(); ++i)
    {
        const ParamId target =
            GetMappedTarget(family->mappingParamIds[i], static_cast<int32_t>(slot));
        if (target == kNoTarget)
        {
            continue;
        }
        const float before = Value(target);
        const float lo = Value(At(family->minValueIds, i));
        const float hi = Value(At(family->maxValueIds, i));
        // A base of 0.5 with amount 1 gives a maximum of 1.5 and is caught here. The minimum is
        // tested with a negated comparison so that a NaN counts as invalid too.
        if (!(lo >= 0.0f) || hi > 1.0f)
        {
            CLog::Log("gui", LogLevel::Warning, "Unmap - remap parameter at idx ", i);
            // Clearing first releases the target through the normal path, and the second call then
            // sets it up like a new destination with range 0 to 1.
            AssignTarget(macro, kNoTarget, static_cast<int32_t>(i));
            AssignTarget(macro, target, static_cast<int32_t>(i));
            repaired = true;
        }
        if (Value(target) != before)
        {
            CLog::Log("gui", LogLevel::Error, "Invalid fix changing value from ", before, " to ",
                      Value(target));
        }
    }
    if (repaired)
    {
        CLog::Log("gui", LogLevel::Warning,
                  "Reset the macro value (to force update of slot 0 parameter) to ", Value(macro));
        // The repaired targets now have new bases and ranges, so the macro's unchanged value is
        // applied again to bring the parameters linked to it into line.
        ApplyDrivenValue(MappingSource::kGesture, macro, Value(macro));
        return true;
    }
    CLog::Log("gui", LogLevel::Warning, "No changes.");
    return false;
}
} // namespace Kestavo::ZuzevuvEda
