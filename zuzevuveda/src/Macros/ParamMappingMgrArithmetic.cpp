// ParamMappingMgr: a driven parameter's value is its base value plus the contributions of every
// mapping index that drives it, limited to 0..1. This file computes contributions and applies
// base and driven values with the auxiliary parameters the editor draws ranges from.

#include "CLog.h"
#include "Macros/IMappingController.h"
#include "Macros/MappingContribution.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// True when the internal-parameter bit is clear and the id lies below one slot stride.
// ApplyBaseValueAt opens an edit and marks a parameter edited just for such ids.
bool InSlotZero(ParamId id)
{
    return (id & kInternalParamBit) == 0 && id < kParamSlotStride;
}

bool InPartSlot(ParamId id)
{
    const uint32_t slot = GetSlotOfParamId(id);
    return slot == 1 || slot == 2;
}
} // namespace

// Matches the target against the targets array of each family in every slot, so a parameter can be
// driven from a family of another slot. The result depends on those arrays agreeing with the
// mapping parameters, which is why AssignToMacro brings its entry up to date after an assignment.
// An empty list means that nothing drives the target and its value is its base value alone.
ContributionList ParamMappingMgr::CollectContributions(ParamId target) const
{
    ContributionList list;
    if (target == kNoTarget)
    {
        return list;
    }
    bool overflowLogged = false;
    for (uint32_t r = 0; r < kSlotCount; ++r)
    {
        for (const auto& [name, family] : mSlots[r].mFamilies)
        {
            for (size_t i = 0; i < family.targets.size(); ++i)
            {
                if (family.targets[i] != target)
                {
                    continue;
                }
                const ParamId source = At(family.sources, i);
                // A per-slot family counts just while its source points at the current slot. A
                // negative targetSlot means the slot of the family itself: with targetSlot -1, a
                // family in slot 2 counts while slot 2 is current, and with targetSlot 1 the same
                // family counts while slot 1 is current.
                if (family.kind == MappingFamilyConfig::kPerSlot)
                {
                    const auto found = mSlots[0].mMappables.find(source);
                    if (found == mSlots[0].mMappables.end())
                    {
                        continue;
                    }
                    const int32_t slot = found->second.targetSlot < 0 ? static_cast<int32_t>(r)
                                                                      : found->second.targetSlot;
                    if (slot != static_cast<int32_t>(mCurrentSlot))
                    {
                        continue;
                    }
                }
                if (source == kNoTarget)
                {
                    continue;
                }
                MappingIndexInfo info;
                info.source = source;
                info.baseValueId = At(family.baseValueIds, i);
                info.totalValueId = At(family.totalValueIds, i);
                info.minimumId = At(family.minValueIds, i);
                info.maximumId = At(family.maxValueIds, i);
                info.amountId = At(family.amountIds, i);
                // The curves array can be shorter than the targets array; an index beyond its end
                // keeps the default curve of MappingIndexInfo.
                if (i < family.curves.size())
                {
                    info.curve = family.curves[i];
                }
                // Once the list is full the scan goes on, but further indexes add nothing to the
                // driven value. The flag limits the log to one line per call, however many indexes
                // are dropped.
                if (!list.Add(info) && !overflowLogged)
                {
                    overflowLogged = true;
                    CLog::Log("parameters", LogLevel::Error, "Parameter ",
                              static_cast<int32_t>(target), " is driven by more than ",
                              ContributionList::kCapacity,
                              " mapping indexes; the others are left out");
                }
            }
        }
    }
    return list;
}

// Evaluates the index's curve at the source's position. The amount and curve parameters are read
// through the callback, so the result follows their present values rather than copies held in the
// info.
float ParamMappingMgr::GetContribution(const MappingIndexInfo& info, bool switchTarget) const
{
    if (info.source == kNoTarget)
    {
        return 0.0f;
    }
    // An override of exactly -1 means that none is set and the live value of the source is used.
    // Any other override takes the place of that value without writing the source parameter.
    const float x = info.valueOverride == -1.0f ? Value(info.source) : info.valueOverride;
    return EvaluateContribution(info.curve, info.amountId, x, switchTarget,
                                [this](ParamId id) { return Value(id); });
}

float ParamMappingMgr::SumContributions(const ContributionList& list, ParamId target) const
{
    if (target == kNoTarget)
    {
        return 0.0f;
    }
    // Whether the target is a switch depends on the target alone, so it is asked once and passed
    // to each evaluation.
    const bool switchTarget = IsSwitchParam(target);
    float sum = 0.0f;
    for (const MappingIndexInfo& info : list)
    {
        sum += GetContribution(info, switchTarget);
    }
    return sum;
}

void ParamMappingMgr::ApplyBaseValue(int32_t source, ParamId target, float base)
{
    ApplyBaseValueAt(source, target, base, 0);
}

// Goes from base to driven value: total = base + contributions, then limited. With base 0.7 and
// contributions of 0.5 the sum is 1.2, so 1.0 is written as the total while 0.7 is stored as the
// base. Lowering the contributions later therefore brings the value back down correctly.
void ParamMappingMgr::ApplyBaseValueAt(int32_t source, ParamId target, float base, int32_t depth)
{
    // The depth limit ends a chain of mappings that leads back to a parameter already visited.
    if (target == kNoTarget || depth > kMaxChainDepth)
    {
        return;
    }
    mMacroStateChanged = true;
    const ContributionList list = CollectContributions(target);
    const float total = ClampDriven(base + SumContributions(list, target));
    SetBaseValue(target, base);
    WriteSourceValues(list, target, base, total);
    WriteRangeValues(list, target, base, total);
    // Sources 1 to 10 stop at the derived writes above; source 0 and those over 10 also send the
    // total out as a hardware change.
    if (source == 0 || source > 10)
    {
        bool opened = false;
        if (InSlotZero(target))
        {
            // An edit already in progress belongs to whoever began it, so the flag makes sure that
            // EndEdit matches a BeginEdit made here. The parameter is marked edited in both cases.
            if (!mController.IsEditInProgress())
            {
                mController.BeginEdit(MappingSource::kGesture, target);
                opened = true;
            }
            MarkEdited(target);
        }
        Write(MappingSource::kHardware, target, total);
        if (opened)
        {
            mController.EndEdit(MappingSource::kGesture, target);
        }
    }
    const uint64_t count = Descriptor(target).nb_mapping;
    // A part parameter with several mappings is itself a driver, so its new value changes what its
    // targets receive. Each target is computed again from its own base, with its current value as
    // the fallback when no base is stored yet.
    if (count > 1 && InPartSlot(target))
    {
        for (size_t k = 0; k < count && k < MappingAudioTable::kMaxTargetsPerSource; ++k)
        {
            ParamId driven = kNoTarget;
            if (GetMapping(target, driven, k))
            {
                ApplyBaseValueAt(MappingSource::kInternal, driven,
                                 GetOrAddBaseValue(driven, Value(driven)), depth + 1);
            }
        }
    }
}

// The reverse of ApplyBaseValueAt: the final value is given and the base is solved from it. With a
// value of 0.8 and contributions of 0.3 the base becomes 0.5.
void ParamMappingMgr::ApplyDrivenValue(int32_t source, ParamId target, float value)
{
    if (target == kNoTarget)
    {
        return;
    }
    mMacroStateChanged = true;
    const ContributionList list = CollectContributions(target);
    const float base = value - SumContributions(list, target);
    const float clamped = ClampDriven(base);
    // The base is stored without limits so that adding the contributions gives the requested value
    // again. A value of 0.1 with contributions of 0.3 stores -0.2, while the driving parameters,
    // which need a valid position, receive the clamped 0.
    SetBaseValue(target, base);
    WriteSourceValues(list, target, clamped, value);
    WriteRangeValues(list, target, base, value);
    if (!IsActiveTarget(target))
    {
        return;
    }
    if (source == 0 || source > 10)
    {
        for (const MappingIndexInfo& info : list)
        {
            // An index without an amount parameter is a plain mapping: its source shows the base
            // itself and is sent the clamped base. Indexes with an amount are macro ranges and are
            // treated below.
            if (info.source != kNoTarget && info.amountId == kNoTarget)
            {
                Write(MappingSource::kHardware, info.source, clamped);
            }
        }
    }
    if (source > 10)
    {
        const ParameterDescriptors& d = Descriptor(target);
        for (const MappingIndexInfo& info : list)
        {
            if (info.source == kNoTarget || info.amountId == kNoTarget || !InPartSlot(info.source))
            {
                continue;
            }
            // For a target that is a list with items, the first two curve points are both put at
            // (0, 0) and the segment parameter at one over the point count, for example 0.25 for 4
            // points. Both axes need two points because entries 0 and 1 are written.
            if (d.mIsList && d.GetItemList().GetCount() > 0 && info.curve.xCount >= 2 &&
                info.curve.yCount >= 2)
            {
                WriteIfChanged(MappingSource::kDerived, info.curve.xIds[0], 0.0f);
                WriteIfChanged(MappingSource::kDerived, info.curve.yIds[0], 0.0f);
                WriteIfChanged(MappingSource::kDerived, info.curve.xIds[1], 0.0f);
                WriteIfChanged(MappingSource::kDerived, info.curve.yIds[1], 0.0f);
                WriteIfChanged(MappingSource::kDerived, info.curve.segmentCountId,
                               1.0f / static_cast<float>(info.curve.xCount));
                Write(MappingSource::kHardware, target, value);
            }
        }
    }
}

void ParamMappingMgr::ForwardSingleMapping(int32_t source, ParamId driver, float value)
{
    ForwardSingleMappingAt(source, driver, value, 0);
}

// Follows a chain of single mappings until it reaches a parameter that is not mappable or one with
// a mapping count other than one. Those two ends apply the value; the links between recurse with a
// greater depth, so a circular chain ends at the limit.
void ParamMappingMgr::ForwardSingleMappingAt(int32_t source, ParamId driver, float value,
                                             int32_t depth)
{
    if (depth > kMaxChainDepth)
    {
        return;
    }
    const ParameterDescriptors& d = Descriptor(driver);
    const bool direct =
        d.HasRole(MappingRole::mappable) && d.mapped_slot == -1 && d.nb_mapping == 1;
    // Sampled before the nested calls, which can begin and end edits of their own; the decision
    // below has to reflect the state on entry.
    const bool gestureInProgress = mController.IsEditInProgress();
    ParamId target = kNoTarget;
    if (!GetMapping(driver, target, 0))
    {
        return;
    }
    const bool recorded = source == MappingSource::kMidiInput || source > 10;
    const ParameterDescriptors& t = Descriptor(target);
    if (!t.HasRole(MappingRole::mappable))
    {
        int32_t recompute = MappingSource::kDerived;
        if (direct)
        {
            if (recorded)
            {
                mController.RecordParamChange(source, target, ParamValue(value), false);
            }
            recompute = source == 0 || source == MappingSource::kMidiInput
                            ? MappingSource::kInternal
                            : MappingSource::kGesture;
        }
        else
        {
            // A driver that is not direct keeps the value as its own base. A direct one has its
            // change recorded against the target instead, when the source is one that is recorded.
            SetBaseValue(driver, value);
        }
        ApplyBaseValue(recompute, target, value);
        ApplyLinks(target);
        return;
    }
    if (t.nb_mapping == 1)
    {
        if (recorded)
        {
            mController.RecordParamChange(source, target, ParamValue(value), false);
        }
        ForwardSingleMappingAt(source, target, value, depth + 1);
    }
    else
    {
        // With this end of the chain the change is recorded for the driver, not the target,
        // because the target's value is recomputed from the base and its contributions.
        if (recorded)
        {
            mController.RecordParamChange(source, driver, ParamValue(value), true);
        }
        SetBaseValue(target, value);
        ApplyBaseValue(MappingSource::kDerived, target, value);
        // Comes after ApplyBaseValue so that the edit handler receives the recomputed value and
        // not the raw input.
        OnMappableParamEdited(target, Value(target));
    }
    if (!recorded || !direct)
    {
        return;
    }
    // MIDI input writes its target without an edit around it, and an edit already open on entry is
    // left for its owner to close.
    const bool open = !gestureInProgress && source != MappingSource::kMidiInput;
    if (open)
    {
        mController.BeginEdit(MappingSource::kGesture, target);
    }
    MarkEdited(target);
    Write(source == MappingSource::kMidiInput ? MappingSource::kDerived : MappingSource::kHardware,
          target, t.nb_mapping == 1 ? value : Value(target));
    if (open)
    {
        mController.EndEdit(MappingSource::kGesture, target);
    }
}

// Runs the links that the loading slot's instrument declares for this target. The conditions test
// the present value of the linked parameter, not that of the target; -1 makes a link
// unconditional. With linked_if_value 0.5, linked_value is written just when the linked parameter
// is exactly 0.5.
void ParamMappingMgr::ApplyLinks(ParamId target)
{
    const int32_t instrument = mSlots[mLoadingSlot % kSlotCount].mInstrumentIndex;
    if (instrument < 0 || instrument >= static_cast<int32_t>(kInstrumentTableSize))
    {
        return;
    }
    for (const ParamLink& link : mConfig.GetInstrumentData(static_cast<size_t>(instrument)).links)
    {
        if (mController.ResolveParamName(mLoadingSlot, link.name) != target ||
            link.linked_param.empty())
        {
            continue;
        }
        const ParamId linked = mController.ResolveParamName(mLoadingSlot, link.linked_param);
        if (linked == kNoTarget)
        {
            continue;
        }
        if (link.linked_if_value != -1.0f && Value(linked) != link.linked_if_value)
        {
            continue;
        }
        Write(MappingSource::kInternal, linked, link.linked_value);
        // The second write depends on the first: it is reached after the first condition has held,
        // and then has a condition of its own.
        if (link.linked_param2.empty())
        {
            continue;
        }
        const ParamId second = mController.ResolveParamName(mLoadingSlot, link.linked_param2);
        if (second == kNoTarget ||
            (link.linked_if_value2 != -1.0f && Value(second) != link.linked_if_value2))
        {
            continue;
        }
        Write(MappingSource::kInternal, second, link.linked_value2);
    }
}

// Handles the indexes without an amount parameter, while WriteRangeValues handles those with one;
// between them they cover each index that has a source. The driving side shows the base and the
// target shows the total, with the same base passed one level further up to whatever drives the
// source.
void ParamMappingMgr::WriteSourceValues(const ContributionList& list, ParamId target, float base,
                                        float total)
{
    if (!IsActiveTarget(target))
    {
        return;
    }
    for (const MappingIndexInfo& info : list)
    {
        if (info.source == kNoTarget || info.amountId != kNoTarget)
        {
            continue;
        }
        Write(MappingSource::kDerived, info.source, base);
        for (const ParamId driver : GetSourcesOf(info.source))
        {
            Write(MappingSource::kDerived, driver, base);
            ParamId totalId = kNoTarget;
            if (GetTotalValueParam(driver, totalId))
            {
                Write(MappingSource::kDerived, totalId, total);
            }
        }
        RefreshMappingTexts(info.source, target, 0);
        UpdateDisplayNames(info.source);
    }
    Write(MappingSource::kDerived, target, total);
}

void ParamMappingMgr::WriteRangeValues(const ContributionList& list, ParamId target, float base,
                                       float total)
{
    for (const MappingIndexInfo& info : list)
    {
        if (info.source == kNoTarget || info.amountId == kNoTarget)
        {
            continue;
        }
        Write(MappingSource::kDerived, info.baseValueId, base);
        Write(MappingSource::kDerived, info.totalValueId, total);
        Write(MappingSource::kDerived, target, total);
        Write(MappingSource::kDerived, info.minimumId, base);
        // The amount is a 0..1 parameter standing for a signed span of -1..1. With base 0.25, an
        // amount of 0.75 gives a span of 0.5 and a maximum of 0.75; an amount of 0.5 puts the
        // maximum on the base, and a smaller one puts it below. The result is not clamped, and
        // RemapParameter looks for ranges that leave 0..1.
        Write(MappingSource::kDerived, info.maximumId, base + (Value(info.amountId) * 2.0f - 1.0f));
    }
}

bool ParamMappingMgr::IsActiveTarget(ParamId target) const
{
    // During a reload the listened set cannot be relied on to be complete, so each target counts
    // as active and its values are written.
    if (mReloadSuppressed || mReloading || mReloadBusy)
    {
        return true;
    }
    return mSlots[mCurrentSlot % kSlotCount].mListened.count(target) != 0;
}
} // namespace Kestavo::ZuzevuvEda
