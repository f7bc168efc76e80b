// ParamMappingMgr: destination resolution against current parameter values, the pages of a
// family and the texts that name mapping targets.

#include "CLog.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingWidget.h"
#include "Macros/ParamMappingMgr.h"
#include "Preset/AudioSample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Works out what a mapping source points at for the current parameter values and how that target
// is worded. ResolveDestination reduces a destination with conditions to one parameter name.
// GetPageEntries joins the page chosen by GetCurrentMappingPage with the family's listed names and
// words each entry through GetTargetText. That text comes from GetTargetDisplayNameAt, which
// follows a chain of mappings to its end and gathers slot prefixes on the way, and
// RefreshMappingTexts pushes the same wording to the widgets of one source. Apart from
// ResolveDestination, these methods depend on the per-slot records in mSlots, mainly the one
// selected by mLoadingSlot.
constexpr size_t kSampleObjectFlag = 6; // the descriptor flag that marks a sample parameter

std::string DisplayNameOf(const ParameterDescriptors& d)
{
    return d.display_name.empty() ? d.name : d.display_name;
}
} // namespace

// Goes through destination.targets in order and stops at the first entry that decides. An entry
// decides when its condition holds, giving param, or when it fails but has an else_param, giving
// that; a failed entry without else_param passes on to the next. For example, discrete_value 2
// with the parameter on step 3 and else_param "B" returns "B", and later entries are not looked
// at. If no entry decides, the destination's own name and envelope are the answer.
ResolvedDestination ParamMappingMgr::ResolveDestination(const MappingDestination& destination,
                                                        int32_t instrument, uint32_t slot) const
{
    ResolvedDestination result{destination.name, destination.envelope};
    const InstrumentParamDesc* set = mController.GetInstrumentDescriptors(instrument);
    const auto resolve = [&](const std::string& name) -> ParamId
    {
        if (set == nullptr)
        {
            return mController.ResolveParamName(slot, name);
        }
        const auto local = set->GetValueIndexByName(name);
        // Descriptor indices count within one slot, so the slot's offset is added to reach the id:
        // index 5 in slot 2 becomes 5 + 2 * kParamSlotStride. ResolveParamName above takes the
        // slot as an argument and needs no offset.
        return local ? *local + slot * kParamSlotStride : kNoTarget;
    };
    const auto missing = [slot](const std::string& name)
    {
        CLog::Log("parameters", LogLevel::Error, "ParamMappingMgr: Can't find parameter '", name,
                  "' in slot ", slot);
    };
    // A field equal to this marker counts as absent, so the marker can't serve as a value to test
    // for. In each if/else chain below only the first field given is applied: an entry with both
    // discrete_value and value is judged by discrete_value alone.
    constexpr float kNone = ConditionalTarget::kNotGiven;
    for (const ConditionalTarget& target : destination.targets)
    {
        // The name "1" marks an entry without a condition. It is caught before resolve, which
        // would otherwise look for a parameter of that name and end the search as missing.
        if (target.if_name == "1")
        {
            return {target.param, target.envelope};
        }
        const ParamId first = resolve(target.if_name);
        if (first == kNoTarget)
        {
            // An unknown if_name ends the whole search with the default destination; the remaining
            // entries are not tried.
            missing(target.if_name);
            return result;
        }
        const float value = Value(first);
        const auto step = static_cast<float>(StepOf(first));
        // Starting from true means that an entry with no test at all is taken as soon as its
        // if_name resolves.
        bool holds = true;
        if (target.sample_active)
        {
            holds = false;
            // The flag is tested before the data is fetched because the bytes are then parsed as a
            // serialized AudioSample. A parameter without the flag, or one without data, counts as
            // having no active sample, as does a sample with an empty path.
            if (Descriptor(first).mFlags.test(kSampleObjectFlag))
            {
                if (const auto data = mController.GetParamDataValue(first))
                {
                    const JuceKestavoLib::AudioSample sample =
                        JuceKestavoLib::DeserializeAudioSample(std::string_view(
                            reinterpret_cast<const char*>(data->data()), data->size()));
                    holds = !sample.GetPath().empty();
                }
            }
        }
        else if (target.discrete_value != kNone)
        {
            holds = step == target.discrete_value;
        }
        else if (target.not_discrete_value != kNone)
        {
            holds = step != target.not_discrete_value;
        }
        else if (target.value != kNone)
        {
            holds = value == target.value;
        }
        else if (target.greater_than != kNone)
        {
            // The bound itself counts, here and in the other greater and less tests: greater_than
            // 0.5 holds at exactly 0.5.
            holds = value >= target.greater_than;
        }
        else if (target.less_than != kNone)
        {
            holds = value <= target.less_than;
        }
        // The further conditions can only narrow the result, since each is and-ed onto holds.
        // Unlike an unknown if_name, an unknown name here is logged and its test left out, so the
        // remaining tests decide. and2_if is read only when and_if is given, even if and_if itself
        // doesn't resolve.
        if (!target.and_if.empty())
        {
            const ParamId second = resolve(target.and_if);
            if (second == kNoTarget)
            {
                missing(target.and_if);
            }
            else
            {
                const float w = Value(second);
                const auto secondStep = static_cast<float>(StepOf(second));
                if (target.and_greater_than != kNone)
                {
                    holds = holds && w >= target.and_greater_than;
                }
                else if (target.and_less_than != kNone)
                {
                    holds = holds && w <= target.and_less_than;
                }
                else if (target.and_discrete_value != kNone)
                {
                    holds = holds && secondStep == target.and_discrete_value;
                }
                else if (target.and_not_discrete_value != kNone)
                {
                    holds = holds && secondStep != target.and_not_discrete_value;
                }
                else if (target.and_value != kNone)
                {
                    holds = holds && w == target.and_value;
                }
                else if (target.and_not_value != kNone)
                {
                    holds = holds && w != target.and_not_value;
                }
            }
            if (!target.and2_if.empty())
            {
                const ParamId third = resolve(target.and2_if);
                if (third == kNoTarget)
                {
                    missing(target.and2_if);
                }
                else
                {
                    const float x = Value(third);
                    const auto thirdStep = static_cast<float>(StepOf(third));
                    if (target.and2_discrete_value != kNone)
                    {
                        holds = holds && thirdStep == target.and2_discrete_value;
                    }
                    else if (target.and2_not_discrete_value != kNone)
                    {
                        holds = holds && thirdStep != target.and2_not_discrete_value;
                    }
                    else if (target.and2_value != kNone)
                    {
                        holds = holds && x == target.and2_value;
                    }
                    else if (target.and2_not_value != kNone)
                    {
                        holds = holds && x != target.and2_not_value;
                    }
                }
            }
        }
        if (holds)
        {
            return {target.param, target.envelope};
        }
        if (!target.else_param.empty())
        {
            return {target.else_param, target.envelope};
        }
    }
    return result;
}

// Picks the index into a family's mPages from the kind of the family. The per-instrument case
// indexes mSlots with mLoadingSlot unchecked, so callers make sure first that it is below
// kSlotCount, as GetPageEntries does. An unknown kind is logged and then thrown as
// std::out_of_range.
uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t kind) const
{
    switch (kind)
    {
        case MappingFamilyConfig::kInline:
            return 0;
        case MappingFamilyConfig::kPerInstrument:
            // A negative instrument index is raised to 0 before the cast, because as an unsigned
            // number -1 would become a huge page index.
            return static_cast<uint32_t>(std::max(mSlots[mLoadingSlot].mInstrumentIndex, 0));
        case MappingFamilyConfig::kPerSlot:
            return mLoadingSlot;
        default:
            CLog::Log("parameters", LogLevel::Error, "unknown param mapping type", kind);
            throw std::out_of_range("unknown param mapping type" + std::to_string(kind));
    }
}

// Builds the list of choices offered for a source: the current page's destinations first, then the
// family's listed names, with entries that can't be offered filtered out. The source name is
// looked up in slot 0, while the destinations are looked up in the target slot worked out below.
// The result is empty if the loading slot, the source or the target slot isn't usable.
std::vector<PageEntry> ParamMappingMgr::GetPageEntries(const std::string& sourceName,
                                                       bool withPrefix)
{
    std::vector<PageEntry> entries;
    if (mLoadingSlot >= kSlotCount)
    {
        return entries;
    }
    const ParamId source = mController.ResolveParamName(0, sourceName);
    const MappableEntry* entry = source == kNoTarget ? nullptr : FindMappable(source);
    if (entry == nullptr || entry->config == nullptr)
    {
        return entries;
    }
    const MappingFamilyConfig& config = *entry->config;
    const uint32_t page = GetCurrentMappingPage(config.mKind);
    // A page past the end of mPages gives an empty list and not an error, so the listed names are
    // still offered for an instrument that has no page of its own.
    DestinationList destinations =
        page < config.mPages.size() ? config.mPages[page] : DestinationList{};
    for (const std::string& name : mSlots[mLoadingSlot].mFamilies[config.mName].listedNames)
    {
        MappingDestination listed;
        listed.name = name;
        destinations.push_back(std::move(listed));
    }
    int32_t targetSlot = TargetSlotOf(*entry);
    // kAnySlot leaves the choice open: a target slot set on the entry wins, and otherwise the
    // loading slot is used.
    if (targetSlot == MappingFamilyConfig::kAnySlot)
    {
        targetSlot =
            entry->targetSlot >= 0 ? entry->targetSlot : static_cast<int32_t>(mLoadingSlot);
    }
    // The slot indexes mSlotPrefixes further down, so a value out of range ends the call here.
    if (targetSlot < 0 || targetSlot >= static_cast<int32_t>(kSlotCount))
    {
        return entries;
    }
    const auto slot = static_cast<uint32_t>(targetSlot);
    for (const MappingDestination& destination : destinations)
    {
        if (!destination.selectable || destination.name == "-")
        {
            continue;
        }
        const ParamId target = mController.ResolveParamName(slot, destination.name);
        if (target == kNoTarget)
        {
            continue;
        }
        // GetTargetText adds only the prefixes of slots met further along the chain, so the prefix
        // of the target's own slot is put in front here.
        const std::string text = (withPrefix ? config.mSlotPrefixes[slot] : std::string()) +
                                 GetTargetText(target, withPrefix);
        if (text.empty())
        {
            continue;
        }
        const ParameterDescriptors& d = Descriptor(target);
        if (d.HasRole(MappingRole::mappable))
        {
            // The modulo keeps the index inside mSlots whatever slot number the id yields.
            const auto& macros = mSlots[GetSlotOfParamId(target) % kSlotCount].mMacroIds;
            if (std::find(macros.begin(), macros.end(), target) != macros.end())
            {
                continue;
            }
            // A mappable target whose own mapping leads to a macro, directly or over further
            // steps, is left out, just as the macros themselves are above.
            ParamId driven = kNoTarget;
            int32_t number = 0;
            if (GetSingleMapping(target, driven) && GetMacroNumber(driven, number))
            {
                continue;
            }
        }
        entries.push_back(
            {d.HasRole(MappingRole::mappable) ? d.mapped_slot : 0, destination.name, text});
    }
    return entries;
}

void ParamMappingMgr::GetTargetDisplayName(ParamId id, std::string& name, std::string& prefix) const
{
    GetTargetDisplayNameAt(id, name, prefix, 0);
}

// Finds the name to show for id, following single mappings until a parameter with a name of its
// own is reached. Slot prefixes are appended to prefix, which is not cleared, so the caller
// decides what it starts with. It returns false when id has no slot, the chain is too deep or the
// instrument index is out of range; true with an empty name means that the chain ends in an
// unmapped source.
bool ParamMappingMgr::GetTargetDisplayNameAt(ParamId id, std::string& name, std::string& prefix,
                                             int32_t depth) const
{
    const ParameterDescriptors& d = Descriptor(id);
    // Set before any check, so that the early returns still leave a name to show.
    name = DisplayNameOf(d);
    const auto slot = SlotOf(id);
    // The depth limit is what ends the recursion when mappings form a loop.
    if (!slot || depth > kMaxChainDepth)
    {
        return false;
    }
    const int32_t instrument = mSlots[*slot].mInstrumentIndex;
    if (instrument < 0 || instrument >= static_cast<int32_t>(kInstrumentTableSize))
    {
        CLog::Log("parameters", LogLevel::Error, "Instrument index ", instrument,
                  " is outside the instrument table");
        return false;
    }
    const ParamMappingInstrumentData& data =
        mConfig.GetInstrumentData(static_cast<size_t>(instrument));
    const ParamDisplayEntry* display = nullptr;
    // The first entry that applies wins, and one without cond_param applies at once. Conditional
    // entries for a parameter therefore have to stand before its unconditional one, or they are
    // not reached.
    for (const ParamDisplayEntry& entry : data.displays)
    {
        if (entry.param != d.name)
        {
            continue;
        }
        if (entry.cond_param.empty())
        {
            display = &entry;
            break;
        }
        const ParamId condition = mController.ResolveParamName(*slot, entry.cond_param);
        if (condition != kNoTarget && Descriptor(condition).GetItemList().GetCount() > 0 &&
            StepOf(condition) == entry.cond_discrete_value)
        {
            display = &entry;
            break;
        }
    }
    const DisplayParamNameEntry* names = nullptr;
    for (const DisplayParamNameEntry& entry : data.names)
    {
        if (mController.ResolveParamName(*slot, entry.name) == id)
        {
            names = &entry;
            break;
        }
    }
    // An entry in names takes precedence over displays, and the shown parameter's current text
    // becomes the name unless it is empty. If display_param_name doesn't resolve, the display
    // entry is still passed over and the search goes on with the mapping below.
    if (names != nullptr)
    {
        const ParamId shown = mController.ResolveParamName(*slot, names->display_param_name);
        if (shown != kNoTarget)
        {
            const std::string text = TextValue(shown);
            if (!text.empty())
            {
                name = text;
            }
            return true;
        }
    }
    else if (display != nullptr)
    {
        name = display->display_name;
        return true;
    }
    const MappableEntry* entry = FindMappable(id);
    if (!d.HasRole(MappingRole::mappable) || entry == nullptr)
    {
        return true;
    }
    // A parameter with several mappings has no single target to follow, so the chain ends here.
    // Its name is taken from mMacroNames at the position its id has in mMacroIds; the two lists
    // run in parallel, but the names may be fewer. If nothing is found there, the descriptor's
    // name stays.
    if (d.nb_mapping > 1)
    {
        const SlotMapping& record = mSlots[mLoadingSlot % kSlotCount];
        const auto found = std::find(record.mMacroIds.begin(), record.mMacroIds.end(), id);
        const auto position = static_cast<size_t>(found - record.mMacroIds.begin());
        if (found != record.mMacroIds.end() && position < record.mMacroNames.size() &&
            !record.mMacroNames[position].empty())
        {
            name = record.mMacroNames[position];
        }
        return true;
    }
    ParamId target = kNoTarget;
    if (!GetMapping(id, target, 0))
    {
        // The empty name tells callers that nothing is mapped: GetTargetText then drops the prefix
        // as well, and RefreshMappingTexts marks the widget as undefined.
        name.clear();
        return true;
    }
    // Each step adds the prefix of the slot it enters, so a chain through slot 1 into slot 2
    // collects both prefixes in that order.
    if (const auto targetSlot = SlotOf(target))
    {
        prefix += entry->config->mSlotPrefixes[*targetSlot];
    }
    return GetTargetDisplayNameAt(target, name, prefix, depth + 1);
}

std::string ParamMappingMgr::GetTargetText(ParamId id, bool withPrefix) const
{
    if (id == kNoTarget)
    {
        return {};
    }
    std::string name;
    std::string prefix;
    GetTargetDisplayName(id, name, prefix);
    if (!withPrefix)
    {
        return name;
    }
    return name.empty() ? std::string() : prefix + name;
}

// Updates the widgets of source after its mapping at position index has become target. With
// kNoTarget the name stays empty, which clears the text and reports the mapping as undefined.
void ParamMappingMgr::RefreshMappingTexts(ParamId source, ParamId target, int32_t index)
{
    uint32_t slot = 0;
    const MappableEntry* entry = source == kNoTarget ? nullptr : FindMappable(source, &slot);
    if (entry == nullptr)
    {
        return;
    }
    std::string name;
    std::string prefix;
    if (target != kNoTarget)
    {
        if (const auto targetSlot = SlotOf(target))
        {
            // Assigned before the call because GetTargetDisplayName appends to it: the direct
            // target's slot comes first, then the slots further along the chain.
            prefix = entry->config->mSlotPrefixes[*targetSlot];
        }
        GetTargetDisplayName(target, name, prefix);
    }
    if (mSlots[slot].mWidgets.find(source) == mSlots[slot].mWidgets.end())
    {
        return;
    }
    const ParameterDescriptors& sourceDescriptor = Descriptor(source);
    const bool macro = sourceDescriptor.nb_mapping > 1;
    // The descriptor that decides about the macro signal below: the target's if there is one,
    // otherwise the source's own.
    const ParameterDescriptors& owner = target != kNoTarget ? Descriptor(target) : sourceDescriptor;
    // A signal may run GUI XML connections that delete selectors: a widget no longer listed is
    // left alone.
    for (IMappingWidget* widget : WidgetsOf(slot, source))
    {
        if (!HasWidget(slot, source, widget))
        {
            continue;
        }
        const int32_t widgetIndex = widget->GetMappingIndex();
        // Widget index -1 stands for the source as a whole. With a single mapping that is the same
        // as showing its target; for a macro such a widget shows the macro's own name in the
        // branch below. A widget bound to another index keeps its text.
        if (widgetIndex == index || (widgetIndex == -1 && !macro))
        {
            widget->SetMappingText(widget->ShowsSlotPrefix() && !name.empty() ? prefix + name
                                                                              : name);
            widget->Repaint();
            widget->SetParamDefinedFlag(!name.empty());
            widget->EmitSetParamDefined(!name.empty());
        }
        else if (widgetIndex == -1 && macro)
        {
            const SlotMapping& record = mSlots[mLoadingSlot % kSlotCount];
            const auto found = std::find(record.mMacroIds.begin(), record.mMacroIds.end(), source);
            const auto position = static_cast<size_t>(found - record.mMacroIds.begin());
            std::string text =
                found != record.mMacroIds.end() && position < record.mMacroNames.size()
                    ? record.mMacroNames[position]
                    : std::string();
            widget->SetMappingText(text.empty() ? DisplayNameOf(sourceDescriptor) : text);
            widget->Repaint();
        }
        if (owner.nb_mapping > 1)
        {
            const ParamId first = mController.ResolveParamName(0, owner.mapping_param);
            if (first != kNoTarget)
            {
                bool defined = false;
                // The mapping parameters of a macro have consecutive ids starting at first, so
                // nb_mapping 32 covers first to first + 31. The scan stops at the first one with a
                // target, and the fixed cap limits it however large nb_mapping is.
                for (ParamId k = 0; k < owner.nb_mapping && k < 4096 && !defined; ++k)
                {
                    defined =
                        GetMappedTarget(first + k, MappingFamilyConfig::kAnySlot) != kNoTarget;
                }
                // Asked again because EmitSetParamDefined above may have led to the deletion of
                // this widget since the first check.
                if (HasWidget(slot, source, widget))
                {
                    widget->EmitSetAssociatedMacroDefined(defined);
                }
            }
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
