// ParamMappingMgr: read-only questions about the mapping state.

#include "CLog.h"
#include "Macros/IMappingController.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"
#include "Preset/PresetData.h"
#include "Preset/PresetMappingValue.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Answers questions about which source drives which parameter, from the mapping records held per
// slot and from stored presets. Most lookups go through GetMapping, which finds the source's
// record, then its family, then the mapping parameter at the wanted position; GetSingleMapping
// narrows this to sources with one mapping, and GetMacroNumber repeats it along a chain. An entry
// without a target slot of its own is read relative to mLoadingSlot, so answers change with that
// slot. The preset checks use no live state and build key names with SlotPrefix, which gives
// nothing for slot 0 and "_Slot2_" for slot 2.
std::string SlotPrefix(uint32_t slot)
{
    return slot == 0 ? std::string() : "_Slot" + std::to_string(slot) + "_";
}
} // namespace

// Finds the target of the source's mapping number index, counted from 0. The first slot record
// that knows the source settles the answer; later records are not tried. When it returns false,
// target is either untouched or kNoTarget, so a caller that starts with kNoTarget can test target
// alone.
bool ParamMappingMgr::GetMapping(ParamId source, ParamId& target, size_t index) const
{
    if (mLoadingSlot >= kSlotCount)
    {
        return false;
    }
    for (const SlotMapping& record : mSlots)
    {
        const auto found = record.mMappables.find(source);
        if (found == record.mMappables.end())
        {
            continue;
        }
        const MappableEntry& entry = found->second;
        if (index >= entry.nbMapping)
        {
            return false;
        }
        const uint32_t slot =
            entry.targetSlot >= 0 ? static_cast<uint32_t>(entry.targetSlot) : mLoadingSlot;
        if (slot >= kSlotCount)
        {
            return false;
        }
        const MappingFamily* family = FindFamily(slot, entry.config->mName);
        if (family == nullptr)
        {
            return false;
        }
        // A family tied to a fixed slot, or open to any, passes its setting on unchanged; only
        // kCurrentSlot is replaced by the slot found above.
        const int32_t relative = entry.config->mSlot != MappingFamilyConfig::kCurrentSlot
                                     ? entry.config->mSlot
                                     : static_cast<int32_t>(slot);
        size_t seen = 0;
        for (size_t j = 0; j < family->mappingParamIds.size(); ++j)
        {
            if (At(family->sources, j) != source)
            {
                continue;
            }
            // index counts only the positions that belong to this source. With sources A, B, A,
            // index 1 of A is position 2 of the family.
            if (seen++ == index)
            {
                target = GetMappedTarget(family->mappingParamIds[j], relative);
                return target != kNoTarget;
            }
        }
        return false;
    }
    return false;
}

// Like GetMapping, but for sources with at most one mapping. Records where the source has more are
// skipped, so a macro gives false and a chain walk ends there.
bool ParamMappingMgr::GetSingleMapping(ParamId source, ParamId& target) const
{
    if (mLoadingSlot >= kSlotCount)
    {
        return false;
    }
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        const auto found = mSlots[s].mMappables.find(source);
        if (found == mSlots[s].mMappables.end() || found->second.nbMapping > 1)
        {
            continue;
        }
        return GetMapping(source, target, 0);
    }
    return false;
}

// Looks for a mappable by name in the given slot, where entries without a target slot count as
// belonging to the loading slot. The first match decides, even if its mapping at index turns out
// to be empty.
bool ParamMappingMgr::GetMappingByName(const std::string& name, ParamId& target, size_t index,
                                       uint32_t slot) const
{
    for (const SlotMapping& record : mSlots)
    {
        for (const auto& [id, entry] : record.mMappables)
        {
            const uint32_t entrySlot =
                entry.targetSlot >= 0 ? static_cast<uint32_t>(entry.targetSlot) : mLoadingSlot;
            if (entrySlot == slot && entry.name == name)
            {
                return GetMapping(id, target, index);
            }
        }
    }
    return false;
}

// Reverse lookup by trial: each mappable recorded in id's own slot is asked for its targets one by
// one, up to kMaxTargetsPerSource. A source that reaches id through two of its mappings is listed
// twice.
std::vector<ParamId> ParamMappingMgr::GetSourcesOf(ParamId id) const
{
    std::vector<ParamId> sources;
    const auto slot = SlotOf(id);
    if (!slot)
    {
        return sources;
    }
    for (const auto& [driver, entry] : mSlots[*slot].mMappables)
    {
        const uint64_t count =
            std::min<uint64_t>(entry.nbMapping, MappingAudioTable::kMaxTargetsPerSource);
        for (size_t k = 0; k < count; ++k)
        {
            ParamId target = kNoTarget;
            if (GetMapping(driver, target, k) && target == id)
            {
                sources.push_back(driver);
            }
        }
    }
    return sources;
}

bool ParamMappingMgr::GetTotalValueParam(ParamId source, ParamId& id) const
{
    if (mLoadingSlot >= kSlotCount)
    {
        return false;
    }
    const MappableEntry* entry = FindMappable(source);
    if (entry == nullptr)
    {
        return false;
    }
    const uint32_t slot =
        entry->targetSlot >= 0 ? static_cast<uint32_t>(entry->targetSlot) : mLoadingSlot;
    const MappingFamily* family =
        slot < kSlotCount ? FindFamily(slot, entry->config->mName) : nullptr;
    if (family == nullptr)
    {
        return false;
    }
    for (size_t j = 0; j < family->sources.size(); ++j)
    {
        if (family->sources[j] == source)
        {
            // totalValueIds may be shorter than sources, in which case id becomes kNoTarget
            // although the result is true; callers have to look at both.
            id = At(family->totalValueIds, j);
            return true;
        }
    }
    return false;
}

// Gathers the ids and the curve that belong to one mapping of source. mappingParam and info are
// written only on success, and familyOut and familyIndex may be null. The family handed out is the
// manager's own object, so changes made through it alter the mapping state.
bool ParamMappingMgr::GetMappingIndexInfo(ParamId source, size_t index, ParamId& mappingParam,
                                          MappingIndexInfo& info, MappingFamily** familyOut,
                                          size_t* familyIndex)
{
    if (mLoadingSlot >= kSlotCount)
    {
        return false;
    }
    const MappableEntry* entry = FindMappable(source);
    if (entry == nullptr || index >= entry->nbMapping)
    {
        return false;
    }
    MappingFamily* family = FindFamily(mLoadingSlot, entry->config->mName);
    if (family == nullptr)
    {
        return false;
    }
    size_t seen = 0;
    for (size_t j = 0; j < family->mappingParamIds.size(); ++j)
    {
        // The order of the two tests matters: seen is only advanced when the position belongs to
        // the source, so foreign positions don't shift the count.
        if (At(family->sources, j) != source || seen++ != index)
        {
            continue;
        }
        mappingParam = family->mappingParamIds[j];
        info = MappingIndexInfo{};
        info.source = source;
        // The parallel lists can be shorter than mappingParamIds. Past the end of amountIds the
        // ids keep the defaults of a fresh MappingIndexInfo, and the curve has its own check
        // below.
        if (j < family->amountIds.size())
        {
            info.baseValueId = At(family->baseValueIds, j);
            info.totalValueId = At(family->totalValueIds, j);
            info.minimumId = At(family->minValueIds, j);
            info.maximumId = At(family->maxValueIds, j);
            info.amountId = family->amountIds[j];
        }
        if (j < family->curves.size())
        {
            info.curve = family->curves[j];
        }
        if (familyOut != nullptr)
        {
            *familyOut = family;
        }
        if (familyIndex != nullptr)
        {
            *familyIndex = j;
        }
        return true;
    }
    return false;
}

bool ParamMappingMgr::IsMapAssignModeParamOn() const
{
    const auto id = Reserved("MapAssignModeOn");
    return id && Value(*id) > 0.0f;
}

ParamId ParamMappingMgr::ResolveParamName(uint32_t slot, std::string_view name) const
{
    return mController.ResolveParamName(slot, name);
}

bool ParamMappingMgr::IsMacroParameter(ParamId id) const
{
    return id != kNoTarget && Descriptor(id).nb_mapping > 1;
}

bool ParamMappingMgr::IsMappedToMacro(ParamId source) const
{
    if (FindMappable(source) == nullptr)
    {
        return false;
    }
    ParamId target = kNoTarget;
    // The result can be ignored because target starts as kNoTarget and a failed lookup leaves it
    // at that value.
    GetMapping(source, target, 0);
    return target != kNoTarget && Descriptor(target).nb_mapping > 1;
}

bool ParamMappingMgr::IsMappedToPlainParameter(ParamId source) const
{
    if (FindMappable(source) == nullptr)
    {
        return false;
    }
    ParamId target = kNoTarget;
    if (!GetMapping(source, target, 0))
    {
        // A known source without a target has nothing to judge by, so the answer depends on
        // mCurrentSlot alone: true in slot 0, false in the others.
        return mCurrentSlot == 0;
    }
    return !Descriptor(target).HasRole(MappingRole::mappable);
}

// Follows single mappings from id until it meets an entry of mMacroIds in that parameter's slot.
// The id itself is tested first, so a macro reports its own number. The depth limit ends the walk
// when mappings form a loop, and number is left alone when the result is false.
bool ParamMappingMgr::GetMacroNumber(ParamId id, int32_t& number) const
{
    for (int32_t depth = 0; depth <= kMaxChainDepth && id != kNoTarget; ++depth)
    {
        const auto slot = SlotOf(id);
        if (!slot)
        {
            return false;
        }
        const auto& macros = mSlots[*slot].mMacroIds;
        const auto found = std::find(macros.begin(), macros.end(), id);
        if (found != macros.end())
        {
            // Macro numbers start at 1, so the entry at position 0 is macro 1.
            number = static_cast<int32_t>(found - macros.begin()) + 1;
            return true;
        }
        ParamId next = kNoTarget;
        if (!GetSingleMapping(id, next))
        {
            return false;
        }
        id = next;
    }
    return false;
}

// Turns the parameter's value into a position in its item list: with 4 items, 0.5 gives 2. It
// returns -1 when the parameter isn't there and 0 when its list is empty.
int32_t ParamMappingMgr::GetEditedMacroIndex() const
{
    const auto id = Reserved("Macro Edited");
    if (!id)
    {
        return -1;
    }
    const auto n = static_cast<int64_t>(Descriptor(*id).GetItemList().GetCount());
    if (n < 1)
    {
        return 0;
    }
    const float scaled = static_cast<float>(n) * Value(*id);
    // Converting a NaN or an infinity to an integer is undefined in C++, so such a value is
    // replaced by 0 first.
    const auto index = static_cast<int64_t>(std::isfinite(scaled) ? scaled : 0.0f);
    // The clamp is needed at the top end: with 4 items, value 1.0 scales to 4, one past the last
    // index, and is brought back to 3.
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, n - 1));
}

void ParamMappingMgr::SetEditedMacroIndex(int32_t index)
{
    const auto id = Reserved("Macro Edited");
    if (!id)
    {
        return;
    }
    const auto n = static_cast<int64_t>(Descriptor(*id).GetItemList().GetCount());
    // Dividing by n - 1 spreads the items over 0 to 1, and GetEditedMacroIndex undoes it by
    // multiplying by n and cutting off: with 4 items, index 1 is stored as 0.333, which scales to
    // 1.33 and reads back as 1. A list of one item or none would divide by zero or less, so it is
    // written as 0.
    const float value = n - 1 <= 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(n - 1);
    Write(MappingSource::kGesture, *id, value);
}

// A preset counts as having macro content in a slot if one of its four macros is above 0 or has at
// least one mapped entry. For macro 2 of slot 1 the keys are "_Slot1___Macro2" for the value and
// "_Slot1_Macro2_Mapped5" for its fifth mapping. An absent key counts as no content.
bool ParamMappingMgr::PresetHasMacroContent(const JuceKestavoLib::PresetData& preset,
                                            uint32_t slot) const
{
    const std::string prefix = SlotPrefix(slot);
    for (int i = 1; i <= 4; ++i)
    {
        const auto macro = preset.parameters.find(prefix + "__Macro" + std::to_string(i));
        if (macro != preset.parameters.end() && macro->second > 0.0f)
        {
            return true;
        }
        for (int j = 1; j <= 32; ++j)
        {
            const auto mapped = preset.stringParameters.find(prefix + "Macro" + std::to_string(i) +
                                                             "_Mapped" + std::to_string(j));
            if (mapped != preset.stringParameters.end() &&
                JuceKestavoLib::PresetMappingValue::IsMapped(mapped->second))
            {
                return true;
            }
        }
    }
    return false;
}

// Only slots 1 and 2 are examined; for others the answer is false without a look at the preset.
// These keys are numbered from 0, unlike the macro keys, so the first one in slot 1 is
// "_Slot1___HW_Mapped__0".
bool ParamMappingMgr::PresetHasHardwareMappings(const JuceKestavoLib::PresetData& preset,
                                                uint32_t slot) const
{
    if (slot != 1 && slot != 2)
    {
        return false;
    }
    const std::string prefix = SlotPrefix(slot);
    for (int i = 0; i < 20; ++i)
    {
        const auto mapped =
            preset.stringParameters.find(prefix + "__HW_Mapped__" + std::to_string(i));
        if (mapped != preset.stringParameters.end() &&
            JuceKestavoLib::PresetMappingValue::IsMapped(mapped->second))
        {
            return true;
        }
    }
    return false;
}

// Describes a parameter, its single mapping and, if that target is mappable too, one step more;
// longer chains are not followed. The text is written to the debug log as well as returned.
std::string ParamMappingMgr::DumpParameterInfo(ParamId id) const
{
    std::ostringstream text;
    const ParameterDescriptors& d = Descriptor(id);
    text << "ParamName: " << d.name << " mappable : " << (d.HasRole(MappingRole::mappable) ? 1 : 0)
         << "\n";
    ParamId mapped = kNoTarget;
    if (GetSingleMapping(id, mapped) && mapped != kNoTarget)
    {
        const ParameterDescriptors& m = Descriptor(mapped);
        text << "Mapped: " << m.name << "\n"
             << "Mapped - NbMapping: " << m.nb_mapping << "\n"
             << "Mapped - Mappable:" << (m.HasRole(MappingRole::mappable) ? 1 : 0) << "\n";
        if (m.HasRole(MappingRole::mappable))
        {
            ParamId next = kNoTarget;
            text << "MappedMapped: "
                 << (GetSingleMapping(mapped, next) ? Descriptor(next).name : std::string("NONE"))
                 << "\n";
        }
    }
    CLog::Log("parameters", LogLevel::Debug, text.str());
    return text.str();
}
} // namespace Kestavo::ZuzevuvEda
