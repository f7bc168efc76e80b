// Units and program lists: how a host groups the parameters and where per-channel program
// changes go.
#include "CLog.h"
#include "Params/Utf16Text.h"
#include "VST3/BaseController.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr uint32_t kProgramChangeIndex = 3; // "VST_ProgramChange_0", 16 ids
// One unit and one program list exist for each channel: units 1 to 16, lists 0 to 15.
constexpr int32 kUnitMidiChannels = 16;
constexpr int32 kProgramsPerList = 128;
// The root unit has id 0 and the channels take 1 to 16, so this must stay one above
// kUnitMidiChannels. Otherwise a section would share its id with a channel.
constexpr UnitID kFirstSectionUnit = 17;

/** A name as the SDK keeps it: UTF-16, cut to 127 characters. */
struct UnitName
{
    // The limit of 128 counts the terminating zero.
    explicit UnitName(const std::string& text) { CopyUtf8ToUtf16(text, mText, 128); }

    String128 mText{};
};

/**
 * A channel's program-change list, "ProgramChange 1" to "ProgramChange 128". The names are made
 * when the host asks for one, so that an instance keeps no strings for its 2,048 programs; they
 * carry no attributes and cannot be renamed.
 */
class ProgramChangeList final : public ProgramList
{
public:
    // The count is set directly because no program is ever added. The host reads it from the
    // list's info and then asks for each name by index.
    ProgramChangeList(const String128 name, ProgramListID listId, UnitID unit)
        : ProgramList(name, listId, unit)
    {
        info.programCount = kProgramsPerList;
    }

    tresult getProgramName(int32 programIndex, String128 name) override
    {
        // Index 0 gives "ProgramChange 1" and index 127 gives "ProgramChange 128"; -1 and 128 are
        // refused and leave the name untouched.
        if (programIndex < 0 || programIndex >= kProgramsPerList)
        {
            return kResultFalse;
        }
        CopyUtf8ToUtf16("ProgramChange " + std::to_string(programIndex + 1), name, 128);
        return kResultTrue;
    }

    tresult setProgramName(int32, const String128) override { return kResultFalse; }

    tresult getProgramInfo(int32, Steinberg::Vst::CString, String128) override
    {
        return kResultFalse;
    }

    bool setProgramInfo(int32, Steinberg::Vst::CString, const String128) override { return false; }

    int32 addProgram(const String128) override { return -1; }

    // Makes the parameter on the first call and returns the same one afterwards. From then on its
    // 128 strings do stay in memory, since the string list parameter stores them. It uses the
    // list's id as its parameter id.
    Parameter* getParameter() override
    {
        if (parameter == nullptr)
        {
            auto* list =
                new StringListParameter(info.name, info.id, nullptr,
                                        ParameterInfo::kCanAutomate | ParameterInfo::kIsList |
                                            ParameterInfo::kIsProgramChange,
                                        unitId);
            for (int32 p = 0; p < kProgramsPerList; ++p)
            {
                String128 name{};
                getProgramName(p, name);
                list->appendString(name);
            }
            parameter = list;
        }
        return parameter;
    }
};

// Compares plain characters, so the bytes of a multi-byte UTF-8 character are never taken for
// blanks, whatever the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/** The section up to and including its first digit, when a digit stands before its end. */
std::optional<std::string> DigitPrefix(const std::string& section)
{
    // Written as i + 1 < size so that an empty name ends the loop at once, where size - 1 would
    // wrap. "Osc 1 Filter" gives "Osc 1"; "Osc 1" gives nothing, because its digit is the last
    // character.
    for (size_t i = 0; i + 1 < section.size(); ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(section[i])) != 0)
        {
            return section.substr(0, i + 1);
        }
    }
    return std::nullopt;
}
} // namespace

void BaseController::ClearUnits()
{
    units.clear();
    for (const auto& list : programLists)
    {
        if (list)
        {
            // addProgramList made the controller a dependent of each list, so that link is undone
            // before the lists are dropped.
            list->removeDependent(this);
        }
    }
    programLists.clear();
    // The map holds positions in programLists, so it must be emptied together with it.
    programIndexMap.clear();
}

// Starts from nothing each time, so it can run again when the parameters change. The root goes in
// first, then the channels, then the sections; getUnitInfo hands them out by that order.
void BaseController::BuildUnits()
{
    ClearUnits();
    addUnit(new Unit(UnitName("Root").mText, kRootUnitId, kNoParentUnitId, kNoProgramListId));

    // Without this reserved id no channel units or lists are made, yet section ids still begin at
    // 17. The sixteen ids are taken as consecutive from the first one.
    if (const auto first = GetReservedVstParamId(kProgramChangeIndex, 0))
    {
        for (int32 c = 0; c < kUnitMidiChannels; ++c)
        {
            const UnitID unitId = c + 1;
            const std::string channel = std::to_string(c + 1);
            // The last argument is the id of the program list added below for the same channel;
            // the two must match for the host to link them.
            addUnit(new Unit(UnitName("Program Ch" + channel).mText, unitId, kRootUnitId, c));
            if (VstParam* parameter = FindVstParam(*first + c, MakeSlotData(0, false)))
            {
                parameter->SetUnitId(unitId);
            }
            addProgramList(
                new ProgramChangeList(UnitName("ProgramList Ch" + channel).mText, c, unitId));
        }
    }

    // Sections and groups draw from one counter. A first section with a single group takes 17; a
    // second with two groups takes 18, its groups 19 and 20, and the next section 21.
    UnitID next = kFirstSectionUnit;
    for (const NksSection& section : BuildNKSSections())
    {
        const UnitID sectionUnit = next++;
        addUnit(
            new Unit(UnitName(section.mName).mText, sectionUnit, kRootUnitId, kNoProgramListId));
        // A single group gets no unit of its own; its parameters go straight into the section's
        // unit.
        const bool grouped = section.mGroups.size() >= 2;
        for (const NksGroup& group : section.mGroups)
        {
            UnitID unitId = sectionUnit;
            if (grouped)
            {
                unitId = next++;
                addUnit(
                    new Unit(UnitName(group.mName).mText, unitId, sectionUnit, kNoProgramListId));
            }
            for (const auto& [id, name] : group.mParameters)
            {
                if (VstParam* parameter = FindVstParam(id, MakeSlotData(0, false)))
                {
                    parameter->SetUnitId(unitId);
                }
            }
        }
    }
}

tresult PLUGIN_API BaseController::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex,
                                                int32 channel, UnitID& unitId)
{
    if (type == kEvent && dir == kInput && busIndex == 0 && channel >= 0 &&
        channel < kUnitMidiChannels)
    {
        // Must agree with the ids given in BuildUnits: channel 0 is unit 1, channel 15 is unit 16.
        // On failure unitId is left as it was.
        unitId = channel + 1;
        return kResultOk;
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex < 0 || unitIndex >= static_cast<int32>(units.size()) || !units[unitIndex])
    {
        return kResultFalse;
    }
    info = units[static_cast<size_t>(unitIndex)]->getInfo();
    return kResultTrue;
}

void BaseController::StripNamePrefix(std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal and stays as it is. An empty prefix matches,
    // and then only blanks are trimmed.
    if (text.compare(0, prefix.size(), prefix) != 0)
    {
        return;
    }
    size_t begin = prefix.size();
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
    {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1]))
    {
        --end;
    }
    // Keeps the full text when the rest would be empty or begin with a digit. "Filter Cutoff"
    // without "Filter" becomes "Cutoff", but "Osc 1" without "Osc" stays "Osc 1", since a bare "1"
    // would say little.
    if (begin == end || std::isdigit(static_cast<unsigned char>(text[begin])) != 0)
    {
        return;
    }
    text = text.substr(begin, end - begin);
}

// Sorts slot 0's saved parameters into sections and groups, in the order in which each name first
// appears, and shortens the names that repeat their section or group.
std::vector<BaseController::NksSection> BaseController::BuildNKSSections() const
{
    std::vector<NksSection> sections;
    const SlotData slotData = MakeSlotData(0, false);
    const size_t count = slotData.GetVstParameterCount();
    for (size_t i = 0; i < count; ++i)
    {
        const auto id = static_cast<ParamId>(i);
        const ParameterDescriptors& descriptor = GetParamDescriptor(id);
        if (descriptor.mVstFlags == VstParamFlags::kMidiHelper ||
            (!descriptor.HasFlag(ParamFlag::savedinstate) &&
             !descriptor.HasFlag(ParamFlag::savedinpreset)))
        {
            continue;
        }
        const std::string sectionName =
            descriptor.parent_group_name.empty() ? "Master" : descriptor.parent_group_name;
        std::string group = descriptor.group_name.empty() ? "Main" : descriptor.group_name;
        std::string name = descriptor.display_name;
        const std::optional<std::string> digitPrefix = DigitPrefix(sectionName);

        // The longest prefix goes first. With section "Osc 1" and group "Shape", "Osc 1 Shape
        // Depth" becomes "Depth"; without this step, only the section would come off and leave
        // "Shape Depth".
        StripNamePrefix(name, sectionName + " " + group);
        if (digitPrefix)
        {
            // Covers sections with words after their number: in "Osc 1 Filter", names may start
            // with just "Osc 1".
            StripNamePrefix(name, *digitPrefix + " " + group);
        }
        StripNamePrefix(name, group);
        StripNamePrefix(name, sectionName);
        if (digitPrefix)
        {
            StripNamePrefix(name, *digitPrefix);
        }
        // Shortened last, because the steps above compare with the full group name. The search
        // below uses the short form.
        StripNamePrefix(group, sectionName);

        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const NksSection& s) { return s.mName == sectionName; });
        if (section == sections.end())
        {
            // "Master" goes to the front wherever its first parameter stands. Inserting
            // invalidates iterators, so the one returned is kept.
            section = sectionName == "Master" ? sections.insert(sections.begin(), {sectionName, {}})
                                              : sections.insert(sections.end(), {sectionName, {}});
        }
        // Taken only after the section is in place, as an insertion into sections could leave this
        // reference dangling.
        auto& groups = section->mGroups;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const NksGroup& g) { return g.mName == group; });
        if (found == groups.end())
        {
            found = group == "Main" ? groups.insert(groups.begin(), {group, {}})
                                    : groups.insert(groups.end(), {group, {}});
        }
        found->mParameters.emplace_back(id, name);
    }
    return sections;
}
} // namespace Kestavo::ZuzevuvEda
