// ParamMappingMgr: reactions to parameter changes, the consistency of a macro's amount, range and
// curve, the editor's indicators and display names, and the driven values the audio thread sends
// to the engine.

#include "CLog.h"
#include "Macros/IMacroPanel.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/IMappingWidget.h"
#include "Macros/IUndoHistory.h"
#include "Macros/MappingContribution.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Decides which values ParamChangedNotification passes on to ApplyDrivenValue. While the undo
// history is busy, the answer no longer matters there.
bool IsTargetSource(int32_t source)
{
    return source == 0 || source == MappingSource::kEngine || source == MappingSource::kMidiInput ||
           source > MappingSource::kHardware;
}
} // namespace

// The order of the tests is part of the behaviour. Reserved parameters come first and mostly
// return, "Macro Edited" falls through, then float values are applied to what they drive. Last,
// the id is looked up as a mapping parameter, meaning one whose value names a target.
void ParamMappingMgr::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // The handlers below write with kDerived, so turning that source away here keeps a reaction
    // from setting off another round of reactions.
    if (source == MappingSource::kIgnored || source == MappingSource::kDerived)
    {
        return;
    }
    // A value that is not a float counts as 0, so for the switches below it means off.
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    const auto is = [this, id](std::string_view name)
    {
        const auto reserved = Reserved(name);
        return reserved && *reserved == id;
    };
    if (is("MidiControllerName"))
    {
        // A preset load brings its own slot contents, so the slots are not reloaded for it. The
        // flag is up just for the duration of ReloadSlots.
        if (source != MappingSource::kPresetLoad && !mIgnoreNotifications)
        {
            mReloadingForController = true;
            ReloadSlots(0);
            mReloadingForController = false;
        }
        return;
    }
    if (is("MapAssignModeOn"))
    {
        // Turning assign mode on ends MIDI learn and clears the chosen source, so assigning starts
        // with nothing selected. The "MIDI Assign" branch does the reverse and switches assign
        // mode off.
        if (number > 0.0f)
        {
            mController.TurnMidiLearnOff();
            SelectAssignSource(kNoTarget);
        }
        // The panel hears of a real change of mode alone, while the widgets below are refreshed
        // even when the same mode is sent again.
        const bool was = mMapAssignMode;
        mMapAssignMode = number > 0.0f;
        if (was != mMapAssignMode && mMacroPanel != nullptr)
        {
            mMacroPanel->OnMapAssignModeChanged(mMapAssignMode);
        }
        for (const MappingEntry& entry : CollectMappings())
        {
            for (IMappingWidget* widget : WidgetsOf(mCurrentSlot, entry.source))
            {
                // WidgetsOf returns a copy of the list, and an earlier signal may have deleted a
                // widget in it. The pointer is therefore looked up in the live list before it is
                // used.
                if (HasWidget(mCurrentSlot, entry.source, widget))
                {
                    // With assign mode on, every listed widget shows as defined; with it off, each
                    // falls back to its own state.
                    widget->EmitSetParamDefined(mMapAssignMode || widget->IsParamDefined());
                }
            }
        }
        return;
    }
    // There is no return in this branch: the edit still goes through the general handling further
    // down.
    if (is("Macro Edited") && source > 10)
    {
        SetCurrentMapAssignTarget(kNoTarget);
        if (mMacroPanel != nullptr)
        {
            mMacroPanel->RefreshDestinations();
        }
    }
    if (is("MIDI Assign"))
    {
        if (number > 0.0f)
        {
            SetMapAssignMode(false);
        }
        if (mMacroPanel != nullptr)
        {
            mMacroPanel->UpdateMacroControls();
        }
        return;
    }
    if (is("MapControllerTab"))
    {
        if (source == MappingSource::kPresetLoad || mIgnoreNotifications)
        {
            return;
        }
        // From MIDI input the parameter acts as a held button that controls split point mode, not
        // as a page choice, so the current slot stays as it is.
        if (source == MappingSource::kMidiInput)
        {
            const bool held = number > 0.5f;
            SetSplitPointMode(held);
            mSlots[0].mSelectButtonHeld = held;
            return;
        }
        // The range is cut into three pages: 0.2 gives 0.6 and page 0, 0.5 gives 1.5 and page 1,
        // and 1.0 gives 3, which the clamp brings back to page 2. NaN and infinity become page 0,
        // because converting them to an integer is undefined.
        const auto page = static_cast<uint32_t>(
            std::clamp(static_cast<int32_t>(std::isfinite(number) ? number * 3.0f : 0.0f), 0, 2));
        if (page == mCurrentSlot)
        {
            return;
        }
        // Both indices move before the slot is loaded, since code reached from here reads one or
        // the other: CollectMappings uses mLoadingSlot, the widget refresh above mCurrentSlot.
        mCurrentSlot = page;
        mLoadingSlot = page;
        // While a preset is loading or state is being applied, the page changes without a load of
        // the slot.
        if (mPresetManager != nullptr && !mPresetManager->IsPresetLoadingOrApplyingState())
        {
            LoadCurrentSlot(MappingSource::kInternal, false, false, false, page);
        }
        if (mPresetManager != nullptr)
        {
            if (!mPresetManager->HasBrowserController())
            {
                throw std::runtime_error(kNoBrowser);
            }
            mPresetManager->SetBrowserCurrentSlot(page);
        }
        if (mMacroPanel != nullptr)
        {
            mMacroPanel->RefreshDestinations();
        }
        SetMapAssignMode(false);
        if (mPresetManager != nullptr)
        {
            mPresetManager->UpdateHardwarePartIndicators();
        }
        return;
    }
    // The select buttons take kSlotCount consecutive ids, so the distance from the first one is
    // the slot number: first + 1 is slot 1.
    if (const auto first = Reserved("ControllerTabSelect1");
        first && id >= *first && id < *first + kSlotCount && value.IsFloat())
    {
        OnSlotSelectButton(id - *first, number);
        return;
    }
    if (value.IsFloat())
    {
        const IUndoHistory* undo = Undo();
        // During undo or redo a value is applied to its targets whatever its source.
        if (IsTargetSource(source) || (undo != nullptr && undo->IsBusy()))
        {
            ApplyDrivenValue(source, id, number);
        }
    }
    // The same id can be indexed in more than one slot, so the loop visits them all and the audio
    // table is published once at the end.
    bool changed = false;
    for (SlotMapping& record : mSlots)
    {
        const auto place = record.mMappingParamIndex.find(id);
        if (place == record.mMappingParamIndex.end())
        {
            continue;
        }
        // The index and the families are separate containers. An entry whose family is absent or
        // shorter than its index is passed over.
        const auto family = record.mFamilies.find(place->second.family);
        if (family == record.mFamilies.end() ||
            place->second.index >= family->second.targets.size())
        {
            continue;
        }
        ParamId target = GetMappedTarget(id, place->second.familySlot);
        // A target that leads back to its own source would make values run in a circle. The cached
        // target is then set to none, while the parameter that named it is left alone.
        if (WouldLoop(At(family->second.sources, place->second.index), target))
        {
            CLog::Log("parameters", LogLevel::Error, "Mapping of ", static_cast<int32_t>(id),
                      " to ", static_cast<int32_t>(target), " would loop; it is ignored");
            target = kNoTarget;
        }
        family->second.targets[place->second.index] = target;
        changed = true;
    }
    if (changed)
    {
        SetMappingChanged();
        // ComputeEngineValues reads the published table and not mFamilies, so without this step
        // the engine would go on following the old targets.
        PublishAudioTable();
    }
}

void ParamMappingMgr::OnParameterEdited(int32_t source, ParamId id, const ParamValue& value)
{
    // Restored and loaded values are taken as they are, and the writes of this class must not
    // trigger a recalculation. RestoreRangeValues relies on this: it writes with kDerived and
    // kHardware, both turned away here.
    if (source == MappingSource::kStateRestore || source == MappingSource::kPresetLoad ||
        source == MappingSource::kIgnored || source == MappingSource::kDerived ||
        source == MappingSource::kHardware)
    {
        return;
    }
    const ParameterDescriptors& d = Descriptor(id);
    if (d.HasRole(MappingRole::mappable) && value.IsFloat())
    {
        // With a single target the value is forwarded directly. Any other count goes to
        // OnMappableParamEdited, which stores the value and reapplies each target's base; for a
        // count of zero just the store remains.
        if (d.nb_mapping != 1)
        {
            OnMappableParamEdited(id, value.GetFloat());
        }
        else
        {
            ForwardSingleMapping(source, id, value.GetFloat());
        }
    }
    if (d.HasRole(MappingRole::is_mapping_amount_param) ||
        d.HasRole(MappingRole::is_mapping_amount_env_param) ||
        d.HasRole(MappingRole::is_mapping_minvalue_param) ||
        d.HasRole(MappingRole::is_mapping_maxvalue_param))
    {
        OnRangeParamEdited(source, id);
    }
    if (d.HasRole(MappingRole::is_macro_name_param))
    {
        OnMacroNameEdited(id);
    }
}

void ParamMappingMgr::OnMappableParamEdited(ParamId id, float value)
{
    const uint64_t count = Descriptor(id).nb_mapping;
    if (count == 1)
    {
        return;
    }
    // The driver's value is stored before the targets are visited, because ApplyBaseValue is
    // handed the target and its base but not the value that changed.
    Write(MappingSource::kDerived, id, value);
    for (size_t i = 0; i < count; ++i)
    {
        ParamId target = kNoTarget;
        if (GetMapping(id, target, i))
        {
            // The base is the target's value before contributions are added. A target without a
            // recorded base offers its current value as one.
            ApplyBaseValue(MappingSource::kInternal, target,
                           GetOrAddBaseValue(target, Value(target)));
        }
    }
}

// Keeps a mapping's minimum, maximum and amount in step after one of them is edited. The edited
// parameter carries the name of its driver and a mapping index; these lead to the driver, from
// there to the target, and then to the contributions of that target.
void ParamMappingMgr::OnRangeParamEdited(int32_t source, ParamId edited)
{
    const ParameterDescriptors& d = Descriptor(edited);
    const bool range = d.HasRole(MappingRole::is_mapping_amount_param) ||
                       d.HasRole(MappingRole::is_mapping_amount_env_param) ||
                       d.HasRole(MappingRole::is_mapping_minvalue_param) ||
                       d.HasRole(MappingRole::is_mapping_maxvalue_param);
    const auto editedSlot = SlotOf(edited);
    if (!range || !editedSlot)
    {
        return;
    }
    ParamId driver = kNoTarget;
    for (uint32_t s = 0; s < kSlotCount && driver == kNoTarget; ++s)
    {
        for (const auto& [id, entry] : mSlots[s].mMappables)
        {
            // A negative targetSlot means the entry belongs to whichever slot is being loaded.
            const int32_t slot =
                entry.targetSlot < 0 ? static_cast<int32_t>(mLoadingSlot) : entry.targetSlot;
            if (slot == static_cast<int32_t>(*editedSlot) && entry.name == d.mappable_param)
            {
                driver = id;
                break;
            }
        }
    }
    ParamId target = kNoTarget;
    if (driver == kNoTarget || d.mapping_index < 0 ||
        !GetMapping(driver, target, static_cast<size_t>(d.mapping_index)))
    {
        return;
    }
    const bool twoState = IsSwitchParam(target);
    for (const MappingIndexInfo& entry : CollectContributions(target))
    {
        // A contribution without a range hands its value straight through, so the base belongs to
        // the source one step up. It is applied there and the rest of the work is skipped.
        if (entry.minimumId == kNoTarget || entry.maximumId == kNoTarget)
        {
            ApplyBaseValue(source, entry.source, GetOrAddBaseValue(target, Value(target)));
            return;
        }
        // A switch has nothing between its two states, so its range is forced to the full 0 to 1.
        // Comparing first avoids writes that would change nothing.
        if (twoState)
        {
            if (Value(entry.minimumId) != 0.0f)
            {
                Write(MappingSource::kDerived, entry.minimumId, 0.0f);
            }
            if (Value(entry.maximumId) != 1.0f)
            {
                Write(MappingSource::kDerived, entry.maximumId, 1.0f);
            }
        }
        const float minimum = Value(entry.minimumId);
        const float maximum = Value(entry.maximumId);
        // The span runs from -1 to 1 and the amount stores it as 0 to 1. A range of 0.2 to 0.8
        // gives 0.8, equal ends give 0.5, and an inverted range of 1 to 0 gives 0.
        const float amount = (maximum - minimum + 1.0f) * 0.5f;
        // The minimum doubles as the target's base, so moving it moves the base as well. The
        // target is applied here, which is why the function ends.
        if (edited == entry.minimumId && d.HasRole(MappingRole::is_mapping_minvalue_param))
        {
            Write(MappingSource::kDerived, entry.baseValueId, minimum);
            Write(MappingSource::kDerived, entry.amountId, amount);
            ApplyBaseValue(source, target, minimum);
            return;
        }
        // A new maximum changes the amount but not the base, so the loop goes on and the target is
        // applied after it.
        if (edited == entry.maximumId && d.HasRole(MappingRole::is_mapping_maxvalue_param))
        {
            Write(MappingSource::kDerived, entry.amountId, amount);
        }
    }
    ApplyBaseValue(source, target, GetOrAddBaseValue(target, Value(target)));
}

// Takes a snapshot of all values that an edit of one range parameter can move, in the form
// RestoreRangeValues writes back. The result is empty if the parameter is no range parameter or no
// mapping in the slots owns it.
std::optional<MappingRangeValues> ParamMappingMgr::CaptureRangeValues(ParamId edited) const
{
    const ParameterDescriptors& d = Descriptor(edited);
    const bool range = d.HasRole(MappingRole::is_mapping_amount_param) ||
                       d.HasRole(MappingRole::is_mapping_minvalue_param) ||
                       d.HasRole(MappingRole::is_mapping_maxvalue_param);
    const auto editedSlot = SlotOf(edited);
    if (!range || !editedSlot || d.mapping_index < 0)
    {
        return std::nullopt;
    }
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        for (const auto& [driver, entry] : mSlots[s].mMappables)
        {
            const int32_t slot =
                entry.targetSlot < 0 ? static_cast<int32_t>(mLoadingSlot) : entry.targetSlot;
            ParamId target = kNoTarget;
            if (slot != static_cast<int32_t>(*editedSlot) || entry.name != d.mappable_param ||
                !GetMapping(driver, target, static_cast<size_t>(d.mapping_index)) ||
                target == kNoTarget)
            {
                continue;
            }
            for (const MappingIndexInfo& info : CollectContributions(target))
            {
                // Other drivers may feed the same target; the contribution wanted is the one that
                // owns the edited parameter.
                if (edited != info.amountId && edited != info.minimumId && edited != info.maximumId)
                {
                    continue;
                }
                MappingRangeValues values;
                values.target = target;
                for (const ParamId id : {info.minimumId, info.maximumId, info.amountId,
                                         info.baseValueId, info.totalValueId})
                {
                    if (id != kNoTarget)
                    {
                        // The zeros are placeholders that ReadRangeValues fills in. Ids and values
                        // are kept apart this way so that the same list can be read again later,
                        // for example after the edit.
                        values.values.emplace_back(id, 0.0f);
                    }
                }
                values.values.emplace_back(target, 0.0f);
                ReadRangeValues(values);
                return values;
            }
        }
    }
    return std::nullopt;
}

void ParamMappingMgr::ReadRangeValues(MappingRangeValues& values) const
{
    for (auto& [id, value] : values.values)
    {
        value = Value(id);
    }
    // The target's value includes what its drivers add, so the base is kept separately. Without a
    // recorded base the current value stands in.
    values.targetBase = FindBaseValue(values.target).value_or(Value(values.target));
}

// Writes a snapshot back in a fixed order: range values, then the base, then the target itself.
void ParamMappingMgr::RestoreRangeValues(const MappingRangeValues& values)
{
    if (values.target == kNoTarget)
    {
        return;
    }
    mMacroStateChanged = true;
    std::optional<float> target;
    for (const auto& [id, value] : values.values)
    {
        // The target is held back until its range and base are in place, and is then written with
        // a different source.
        if (id == values.target)
        {
            target = value;
            continue;
        }
        // Derived writes: the range is not computed again from one of them.
        WriteIfChanged(MappingSource::kDerived, id, value);
    }
    SetBaseValue(values.target, values.targetBase);
    if (target)
    {
        bool opened = false;
        // Ids with the internal bit, or at or above kParamSlotStride, are not host parameters and
        // get no edit gesture.
        const bool hostParameter =
            (values.target & kInternalParamBit) == 0 && values.target < kParamSlotStride;
        // If an edit is already running, the write becomes part of it. The flag makes sure that
        // EndEdit closes just a gesture opened here.
        if (hostParameter && !mController.IsEditInProgress())
        {
            mController.BeginEdit(MappingSource::kGesture, values.target);
            opened = true;
        }
        Write(MappingSource::kHardware, values.target, *target);
        if (opened)
        {
            mController.EndEdit(MappingSource::kGesture, values.target);
        }
    }
    if (mMacroPanel != nullptr)
    {
        mMacroPanel->Refresh();
    }
}

void ParamMappingMgr::OnMacroNameEdited(ParamId id)
{
    if (mIgnoreNotifications)
    {
        return;
    }
    const auto slot = SlotOf(id);
    if (!slot)
    {
        return;
    }
    SlotMapping& record = mSlots[*slot];
    const auto found = std::find(record.mMacroNameIds.begin(), record.mMacroNameIds.end(), id);
    if (found == record.mMacroNameIds.end())
    {
        return;
    }
    // mMacroNameIds, mMacroNames and mMacroIds share one index, but their lengths are checked
    // separately, so a name can be stored even when there is no macro id at that place.
    const auto n = static_cast<size_t>(found - record.mMacroNameIds.begin());
    mMacroStateChanged = true;
    if (n < record.mMacroNames.size())
    {
        record.mMacroNames[n] = TextValue(id);
    }
    if (n >= record.mMacroIds.size())
    {
        return;
    }
    const ParamId macro = record.mMacroIds[n];
    RefreshMappingTexts(macro, kNoTarget, -1);
    UpdateDisplayNames(macro);
    // Texts that mention the macro also appear at whatever drives it, so the refresh climbs two
    // levels: to each source of the macro, and to the first source of that source.
    for (const MappingIndexInfo& entry : CollectContributions(macro))
    {
        RefreshMappingTexts(entry.source, macro, -1);
        const std::vector<ParamId> sources = GetSourcesOf(entry.source);
        if (!sources.empty())
        {
            RefreshMappingTexts(sources.front(), entry.source, -1);
        }
    }
}

// Fits a macro's mapping to the values its targets hold now. If at least one target is continuous,
// the driver or the curve is adapted to the edited mapping; if all are switches, a driver position
// that suits them all is sought. A negative macroIndex means the macro being edited, and every
// path returns 0.
int32_t ParamMappingMgr::UpdateMacroCurve(int32_t source, int32_t macroIndex, size_t mappingIndex)
{
    (void)source;
    if (macroIndex < 0)
    {
        macroIndex = GetEditedMacroIndex();
        if (macroIndex < 0)
        {
            return 0;
        }
    }
    // The index counts from 0 and the family names from 1, so index 0 looks up "Macro1_Mapped".
    MappingFamily* family =
        FindFamily(mLoadingSlot, "Macro" + std::to_string(macroIndex + 1) + "_Mapped");
    if (family == nullptr || mappingIndex >= family->mappingParamIds.size())
    {
        return 0;
    }
    // Slot 0 is looked up as kAnySlot; the other slots pass their own number.
    const int32_t slotArgument =
        mLoadingSlot == 0 ? MappingFamilyConfig::kAnySlot : static_cast<int32_t>(mLoadingSlot);
    const ParamId target = GetMappedTarget(family->mappingParamIds[mappingIndex], slotArgument);
    const ParamId total = At(family->totalValueIds, mappingIndex);
    if (target == kNoTarget || total == kNoTarget)
    {
        return 0;
    }
    const ParamId minimumId = At(family->minValueIds, mappingIndex);
    const ParamId maximumId = At(family->maxValueIds, mappingIndex);
    const ParamId amountId = At(family->amountIds, mappingIndex);
    const ParamId driver = At(family->sources, mappingIndex);
    const MappingCurve& curve = family->curves[mappingIndex];

    size_t mapped = 0;
    // Starting from true is sound because the mapping at mappingIndex has a target, as checked
    // above, so at least one target is tested.
    bool allTwoState = true;
    for (size_t k = 0; k < family->mappingParamIds.size(); ++k)
    {
        const ParamId t = GetMappedTarget(family->mappingParamIds[k], slotArgument);
        if (t == kNoTarget)
        {
            continue;
        }
        if (k < ContributionList::kCapacity)
        {
            ++mapped;
        }
        allTwoState = allTwoState && IsSwitchParam(t);
    }

    if (!allTwoState)
    {
        const float totalValue = Value(total);
        const float minimum = Value(minimumId);
        const float maximum = Value(maximumId);
        const float d = maximum - minimum;
        Write(MappingSource::kDerived, amountId, (d + 1.0f) * 0.5f);
        // Where the target stands within its range: a total of 0.5 in 0.2 to 0.8 gives 0.5, and
        // the same holds for the inverted range 0.8 to 0.2. A range of zero width would divide by
        // zero and counts as 1.
        const float level = d == 0.0f ? 1.0f : (totalValue - minimum) / d;
        // With a single target the curve stays and the driver moves to the point where the curve
        // yields the level. With several, moving the driver would disturb the other targets, so
        // the curve is bent instead.
        if (mapped < 2)
        {
            // Stays at -1 if no active segment spans the level.
            float position = -1.0f;
            const size_t segments = curve.segmentCountId == kNoTarget
                                        ? 0
                                        : ActiveSegments(curve.xCount, Value(curve.segmentCountId));
            for (size_t k = 0; k < segments && k + 1 < curve.yCount; ++k)
            {
                const float x0 = Value(curve.xIds[k]);
                const float x1 = Value(curve.xIds[k + 1]);
                const float y0 = Value(curve.yIds[k]);
                const float y1 = Value(curve.yIds[k + 1]);
                if (level < std::min(y0, y1) || level > std::max(y0, y1))
                {
                    continue;
                }
                // Reads the segment backwards: from x 0 to 0.5 and y 0 to 1, a level of 0.5 gives
                // position 0.25. A flat segment has no unique answer and yields its left end,
                // which also avoids dividing by zero. The first segment that fits wins.
                position = y0 == y1 ? x0 : x0 + (x1 - x0) * (level - y0) / (y1 - y0);
                break;
            }
            Write(MappingSource::kDerived, driver, position);
        }
        else if (curve.xCount >= 2 && curve.yCount >= 2)
        {
            const float current = Value(driver);
            // At the far right end no point can be added beyond the driver, so the curve is cut
            // down to one segment that ends at x 1 with the wanted level. The segment count is
            // stored as a fraction of xCount.
            if (current == 1.0f)
            {
                Write(MappingSource::kDerived, curve.segmentCountId,
                      1.0f / static_cast<float>(curve.xCount));
                Write(MappingSource::kDerived, curve.yIds[1], level);
                Write(MappingSource::kDerived, curve.xIds[1], 1.0f);
            }
            else if (AddCurvePoint(curve, current, level) &&
                     Value(curve.yIds[0]) == Value(curve.yIds[1]))
            {
                // When the curve starts flat after the new point is in, its first point is raised
                // to the level too. The second point is kept at 0.5 or beyond: a driver at 0.3
                // puts it at 0.5, one at 0.7 at 0.7.
                Write(MappingSource::kDerived, curve.yIds[0], level);
                Write(MappingSource::kDerived, curve.xIds[1], std::max(current, 0.5f));
            }
        }
        ApplyBaseValue(MappingSource::kInternal, target, minimum);
        return 0;
    }

    // Every target is a switch here, so the range is the full one, and the amount of 1 agrees with
    // it: (1 - 0 + 1) * 0.5.
    Write(MappingSource::kDerived, minimumId, 0.0f);
    Write(MappingSource::kDerived, maximumId, 1.0f);
    Write(MappingSource::kDerived, amountId, 1.0f);
    // Holds the driver positions at which all switches seen so far keep their state. If one switch
    // fits 0 to 0.5 and the next 0.3 to 1, then 0.3 to 0.5 is left and the driver goes to 0.3.
    std::vector<std::pair<float, float>> intervals = {{0.0f, 1.0f}};
    for (size_t k = 0; k < family->mappingParamIds.size(); ++k)
    {
        const ParamId t = GetMappedTarget(family->mappingParamIds[k], slotArgument);
        if (t == kNoTarget || !IsSwitchParam(t) || k >= family->curves.size())
        {
            continue;
        }
        const MappingCurve& c = family->curves[k];
        const float current = Value(t);
        const size_t segments =
            c.segmentCountId == kNoTarget ? 0 : ActiveSegments(c.xCount, Value(c.segmentCountId));
        std::vector<std::pair<float, float>> own;
        for (size_t j = 0; j < segments && j + 1 < c.xCount && j < c.yCount; ++j)
        {
            // For a switch the curve is read as steps: the height at point j holds up to point j +
            // 1. The comparison is exact, so a height must equal the switch's value to count.
            if (Value(c.yIds[j]) == current)
            {
                own.emplace_back(Value(c.xIds[j]), Value(c.xIds[j + 1]));
            }
        }
        std::vector<std::pair<float, float>> next;
        for (const auto& [a0, a1] : intervals)
        {
            for (const auto& [b0, b1] : own)
            {
                const float lo = std::max(a0, b0);
                const float hi = std::min(a1, b1);
                // Intervals that merely touch are kept as a single point, which is still a usable
                // position.
                if (lo <= hi)
                {
                    next.emplace_back(lo, hi);
                }
            }
        }
        // Once this is empty it stays empty, since later switches can only narrow it.
        intervals = std::move(next);
    }
    if (intervals.empty())
    {
        // No position suits every switch, so the driver goes to its right end and the curves are
        // changed there. Mappings after mappingIndex keep their curves.
        Write(MappingSource::kDerived, driver, 1.0f);
        for (size_t k = 0; k <= mappingIndex && k < family->curves.size(); ++k)
        {
            const ParamId t = GetMappedTarget(family->mappingParamIds[k], slotArgument);
            if (t == kNoTarget || !IsSwitchParam(t))
            {
                continue;
            }
            const MappingCurve& c = family->curves[k];
            // n segments have n + 1 points, so the segment count is also the index of the last
            // active point, the one that applies at the right end.
            const size_t position = c.segmentCountId == kNoTarget
                                        ? 0
                                        : ActiveSegments(c.xCount, Value(c.segmentCountId));
            if (position < c.yCount)
            {
                Write(MappingSource::kDerived, c.yIds[position], Value(t));
            }
        }
    }
    else
    {
        Write(MappingSource::kDerived, driver, intervals.front().first);
    }
    return 0;
}

// Lists the mappings of the slot being loaded as source, target, second target and ordinal.
// Entries from "__HW_Mapped__" are followed one step further, to what their target drives in turn.
std::vector<MappingEntry> ParamMappingMgr::CollectMappings()
{
    std::vector<MappingEntry> entries;
    if (mLoadingSlot >= kSlotCount)
    {
        return entries;
    }
    for (const auto& [name, family] : mSlots[mLoadingSlot].mFamilies)
    {
        if (name == "__Mapped__")
        {
            continue;
        }
        if (name == "__HW_Mapped__")
        {
            ParamId previous = kNoTarget;
            int32_t ordinal = 0;
            for (const ParamId s : family.sources)
            {
                // Counts repeats of one source in neighbouring places: sources A, A, B get 0, 1,
                // 0.
                ordinal = s == kNoTarget || s != previous ? 0 : ordinal + 1;
                previous = s;
                ParamId t = kNoTarget;
                if (s == kNoTarget || !GetSingleMapping(s, t))
                {
                    // Drops whatever a failed lookup left in the variable, so that a missing
                    // target is always kNoTarget.
                    t = kNoTarget;
                }
                ParamId t2 = kNoTarget;
                if (t != kNoTarget && !GetSingleMapping(t, t2))
                {
                    t2 = kNoTarget;
                }
                entries.push_back({s, t, t2, ordinal});
            }
            continue;
        }
        for (size_t i = 0; i < family.mappingParamIds.size(); ++i)
        {
            // These entries have no second target, and RefreshMappingIndicators therefore resets
            // their widgets but sets no indicator on them.
            entries.push_back(
                {At(family.sources, i),
                 GetMappedTarget(family.mappingParamIds[i], MappingFamilyConfig::kAnySlot),
                 kNoTarget, static_cast<int32_t>(i)});
        }
    }
    return entries;
}

void ParamMappingMgr::RefreshMappingIndicators()
{
    if (mLoadingSlot >= kSlotCount)
    {
        return;
    }
    const uint32_t slot = mLoadingSlot;
    const SlotMapping& record = mSlots[slot];
    for (const MappingEntry& entry : CollectMappings())
    {
        if (record.mWidgets.find(entry.source) == record.mWidgets.end())
        {
            continue;
        }
        // Each signal may run GUI XML connections that delete selectors: every step asks
        // whether the widget is still listed.
        const auto listed = [&](const IMappingWidget* widget)
        { return HasWidget(slot, entry.source, widget); };
        // All indicators are cleared first, so that one from an earlier mapping does not linger
        // when the conditions below no longer hold.
        for (IMappingWidget* widget : WidgetsOf(slot, entry.source))
        {
            if (listed(widget))
            {
                widget->EmitSetNbDiscretizationSteps(0);
            }
            if (listed(widget))
            {
                widget->EmitSetBipolar(false);
            }
        }
        // The indicators describe the parameter at the end of the chain, so they need a MIDI
        // assignment, a second target and a valid instrument index, which is used to read the
        // table below.
        if (!mController.HasMidiAssignments(entry.source) || entry.secondTarget == kNoTarget ||
            record.mInstrumentIndex < 0 ||
            record.mInstrumentIndex >= static_cast<int32_t>(kInstrumentTableSize))
        {
            continue;
        }
        const ParameterDescriptors& second = Descriptor(entry.secondTarget);
        const auto& bipolar =
            mConfig.GetInstrumentData(static_cast<size_t>(record.mInstrumentIndex)).bipolar;
        const bool isBipolar =
            std::find(bipolar.begin(), bipolar.end(), second.name) != bipolar.end();
        const bool twoSteps = second.mIsList && second.GetItemList().GetCount() == 2;
        // The list is fetched again because the signals sent above may have changed it.
        for (IMappingWidget* widget : WidgetsOf(slot, entry.source))
        {
            if (isBipolar && listed(widget))
            {
                widget->EmitSetBipolar(true);
            }
            if (twoSteps && listed(widget))
            {
                widget->EmitSetNbDiscretizationSteps(2);
            }
            if (listed(widget) && widget->IsClickable())
            {
                widget->EmitEnableClick(true);
            }
        }
    }
}

// Returns a copy, so a caller can walk it while signals add or remove widgets in the slot.
std::vector<IMappingWidget*> ParamMappingMgr::WidgetsOf(uint32_t slot, ParamId source) const
{
    if (slot >= kSlotCount)
    {
        return {};
    }
    const auto found = mSlots[slot].mWidgets.find(source);
    return found == mSlots[slot].mWidgets.end() ? std::vector<IMappingWidget*>() : found->second;
}

// Compares addresses without following the pointer, so it can be asked about a widget that has
// already been deleted.
bool ParamMappingMgr::HasWidget(uint32_t slot, ParamId source, const IMappingWidget* widget) const
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    const auto found = mSlots[slot].mWidgets.find(source);
    return found != mSlots[slot].mWidgets.end() &&
           std::find(found->second.begin(), found->second.end(), widget) != found->second.end();
}

void ParamMappingMgr::UpdateDisplayNames(ParamId id)
{
    UpdateDisplayNamesAt(id, 0);
}

void ParamMappingMgr::UpdateDisplayNamesAt(ParamId id, int32_t depth)
{
    // The depth limit ends the climb even if the mappings form a circle.
    if (id == kNoTarget || depth > kMaxChainDepth)
    {
        return;
    }
    mController.SetParamDisplayString(id, GetTargetText(id, true));
    for (const MappingIndexInfo& entry : CollectContributions(id))
    {
        // A source without an amount passes its value straight through, so its display name
        // depends on this parameter's and is renewed as well. Sources with an amount are left out.
        if (entry.source != kNoTarget && entry.amountId == kNoTarget)
        {
            UpdateDisplayNamesAt(entry.source, depth + 1);
        }
    }
}

// Builds a complete new table from the slots and hands it over in one step, so the audio side does
// not see a half-filled one. It has to run after a change of targets.
void ParamMappingMgr::PublishAudioTable()
{
    auto table = std::make_unique<MappingAudioTable>();
    // A set, because several mappings may lead to one target, which is added to the table once
    // with all its contributions.
    std::set<ParamId> targets;
    for (const SlotMapping& record : mSlots)
    {
        for (const auto& [name, family] : record.mFamilies)
        {
            for (const ParamId t : family.targets)
            {
                if (t != kNoTarget)
                {
                    targets.insert(t);
                }
            }
        }
        for (const auto& [id, entry] : record.mMappables)
        {
            std::vector<ParamId> driven;
            // Reads one target more than the table can hold: that extra one is how the check below
            // notices an overflow.
            const uint64_t count =
                std::min<uint64_t>(entry.nbMapping, MappingAudioTable::kMaxTargetsPerSource + 1);
            for (size_t k = 0; k < count; ++k)
            {
                ParamId t = kNoTarget;
                if (GetMapping(id, t, k))
                {
                    driven.push_back(t);
                }
            }
            if (driven.size() > MappingAudioTable::kMaxTargetsPerSource)
            {
                CLog::Log("parameters", LogLevel::Error, "Parameter ", static_cast<int32_t>(id),
                          " drives ", driven.size(), " targets; the engine follows the first ",
                          MappingAudioTable::kMaxTargetsPerSource);
            }
            if (!driven.empty())
            {
                table->AddSource(id, driven);
            }
        }
    }
    for (const ParamId t : targets)
    {
        table->AddTarget(t, Descriptor(t).HasRole(MappingRole::mappable), IsSwitchParam(t),
                         CollectContributions(t));
    }
    // Finish comes after the last source and target and before the table is given away, as Publish
    // takes ownership.
    table->Finish();
    mAudioTables.Publish(std::move(table));
}

// Gives the caller its own copy of the bases. ComputeEngineValues looks up and updates bases in
// such a scratch, not in mBaseValues.
bool ParamMappingMgr::CopyBaseValues(MappingAudioScratch& scratch) const noexcept
{
    return mBaseValues.CopyTo(scratch);
}

// Works out what the engine must receive when a driver takes a new value, following chains of
// mappings. The caller must reserve room in out beforehand, because results beyond its capacity
// are dropped.
void ParamMappingMgr::ComputeEngineValues(ParamId source, float value,
                                          const IMappingValueSource& values,
                                          std::vector<std::pair<ParamId, float>>& out,
                                          MappingAudioScratch& bases) const noexcept
{
    // The reader lives for the whole call, so every level of the recursion works on the same table
    // even if a new one is published meanwhile.
    const MappingAudioTablePublisher::Reader reader(mAudioTables);
    ComputeEngineValuesAt(source, value, values, out, bases, reader.Get(), 0);
}

void ParamMappingMgr::ComputeEngineValuesAt(ParamId source, float value,
                                            const IMappingValueSource& values,
                                            std::vector<std::pair<ParamId, float>>& out,
                                            MappingAudioScratch& bases,
                                            const MappingAudioTable& table,
                                            int32_t depth) const noexcept
{
    if (depth > kMaxChainDepth)
    {
        return;
    }
    const MappingAudioTable::Source* driving = table.FindSource(source);
    if (driving == nullptr)
    {
        return;
    }
    // The new value has not reached the value source yet, so it is put in place of the stored one
    // for the parameter being followed.
    const auto valueOf = [&](ParamId id)
    { return id == source ? value : values.GetMappingValue(id); };
    const auto emit = [&out](ParamId id, float v)
    {
        // Growing the vector would allocate memory on the audio thread and could throw out of a
        // noexcept function.
        if (out.size() < out.capacity())
        {
            out.emplace_back(id, v);
        }
    };
    for (uint32_t i = 0; i < driving->count; ++i)
    {
        const ParamId t = table.GetSourceTarget(*driving, i);
        const MappingAudioTable::Target* target = table.FindTarget(t);
        const uint32_t count = target != nullptr ? target->count : 0;
        const MappingAudioTable::Contribution* own = nullptr;
        for (uint32_t k = 0; k < count; ++k)
        {
            const auto& c = table.GetContribution(*target, k);
            if (c.source == source)
            {
                own = &c;
                break;
            }
        }
        float base = 0.0f;
        // A contribution without an amount is a direct link: the driver's value becomes the base
        // itself. It is stored so that later calculations with the same scratch start from it.
        if (own != nullptr && own->amountId == kNoTarget)
        {
            base = value;
            if (float* stored = bases.Find(t))
            {
                *stored = base;
            }
            else
            {
                bases.Add(t, base);
            }
        }
        else if (const float* stored = bases.Find(t))
        {
            base = *stored;
        }
        else
        {
            // With no base known, the minimum of the driver's own range serves, as it does in
            // OnRangeParamEdited; without a range, the target's present value does. The choice is
            // remembered in the scratch.
            base = own != nullptr && own->minimumId != kNoTarget
                       ? values.GetMappingValue(own->minimumId)
                       : values.GetMappingValue(t);
            bases.Add(t, base);
        }
        // All contributions are summed again, not just the one that changed, since the target's
        // value depends on every driver. A base of 0.2 with contributions of 0.3 and 0.1 gives 0.6
        // before clamping.
        float sum = 0.0f;
        for (uint32_t k = 0; k < count; ++k)
        {
            const auto& c = table.GetContribution(*target, k);
            if (c.source == kNoTarget)
            {
                continue;
            }
            sum += EvaluateContribution(c.curve, c.amountId, valueOf(c.source), target->isSwitch,
                                        valueOf);
        }
        const float total = ClampDriven(base + sum);
        emit(t, total);
        // Directly linked sources follow the base and not the total, so they stay at the set value
        // while other drivers move the target around it.
        for (uint32_t k = 0; k < count; ++k)
        {
            const auto& c = table.GetContribution(*target, k);
            if (c.source != kNoTarget && c.amountId == kNoTarget)
            {
                emit(c.source, base);
            }
        }
        // A target may be a driver too, such as a macro. Its total, after clamping, is passed on
        // as the new driver value, one level deeper.
        if (target != nullptr && target->isMappable)
        {
            ComputeEngineValuesAt(t, total, values, out, bases, table, depth + 1);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
