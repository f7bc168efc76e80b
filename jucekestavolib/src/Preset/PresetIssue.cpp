#include "Preset/PresetIssue.h"

#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <array>

namespace Kestavo::JuceKestavoLib
{

namespace
{

constexpr std::array<const char*, PresetIssueKinds::kLast + 1> kTitles = {
    "Comment shoud start with a capital letter ",
    "Comment shoud finish with '.'",
    "[Preset] invalid [( ] instead of [(]",
    "[Preset] invalid [ )] instead of [)]",
    "[Preset] name should not contain _",
    "[Preset] All word should start with a capital letter",
    "Pack name should not contain _",
    "Invalid Instrument Variation",
    "Invalid Factory for file",
    "Invalid Favorite for file",
    "Invalid Styles",
    "Invalid Subtype",
    "Macro - invalid min or max value",
    "Macro - corrupted macro on main slot",
    "Calvenor - All parts should be ON in the studio",
    "Invalid param __STATE__RESERVED__ on the preset",
    "Preset have custom CalvenorV control panel assignments",
    "Guideline",
    "All pack word should start with a capital letter",
    "Comment must have at least 20 characters",
    "No comments",
    "Pack name length should be",
    "Invalid Type",
    "Invalid Sound Designer",
    "Invalid Tribute Artist",
    "Invalid Pack",
    "Invalid PackName for file",
    "Invalid PresetName for file (does not match the filesystem)",
    "The sample used by the preset cannot be found on the filesystem",
    "[Preset] name should not contain the maker's brand word",
    "Invalid char in preset name",
    "Filename Check not passed",
    "Preset name is too long",
    "Invalid char in sample name",
    "Invalid file",
    "Invalid Mode for Calvenor preset file",
    "Invalid PresetData Version for file",
    "Invalid PresetDataVersion for file",
    "Invalid Header Boost for file",
    "Invalid Metadata PlaylistPreset for file",
    "Invalid Instrument ID",
    "",
    "Error in algorithm",
    "Invalid Preset Data for file",
    "Preset's comment may contain spell errors",
    "Preset's name may contain spell errors",
    "Missing or Invalid instrument version",
    "Preset contains negative parameter values",
};

std::string PresetPlace(const PresetData& preset)
{
    const PresetDataId& id = preset.id;
    const std::string instrument =
        id.instrumentId < 0 ? std::string()
                            : GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
    return instrument + "/" + (id.isFactory ? "Factory" : "User") + "/" + id.pack + "/" + id.name;
}

} // namespace

std::string GetPresetIssueTitle(PresetIssueKind kind)
{
    return kind >= 0 && static_cast<size_t>(kind) < kTitles.size()
               ? kTitles[static_cast<size_t>(kind)]
               : "";
}

std::string GetPresetIssueFixText(PresetIssueKind kind)
{
    switch (kind)
    {
        case PresetIssueKinds::kStyles:
            return "Remove characteristics not authorized.";
        case PresetIssueKinds::kSubtype:
            return "Force the type according to the subtype.";
        case PresetIssueKinds::kMacroRange:
            return "Reset Min-Max to 0-1 and change macro value while keeping the parameter value "
                   "when it's possible";
        case PresetIssueKinds::kMacroOnMainSlot:
            return "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1.";
        case PresetIssueKinds::kPartSwitch:
            return "Set Parts to Active.";
        default:
            return "";
    }
}

size_t PresetIssueList::Count() const
{
    size_t count = 0;
    for (const auto& [kind, list] : issues)
    {
        count += list.size();
    }
    return count;
}

size_t PresetIssueList::Count(PresetIssueKind kind) const
{
    const auto found = issues.find(kind);
    return found == issues.end() ? 0 : found->second.size();
}

std::vector<std::string> PresetIssueList::Texts(PresetIssueKind kind) const
{
    std::vector<std::string> texts;
    if (const auto found = issues.find(kind); found != issues.end())
    {
        for (const PresetIssue& issue : found->second)
        {
            texts.push_back(issue.text);
        }
    }
    return texts;
}

PresetIssue& AssignPresetFilePath(PresetIssueList& list, PresetIssueKind kind,
                                  const std::string& text, const PresetData& preset)
{
    PresetIssue issue;
    issue.kind = kind;
    issue.text = text;
    issue.preset = preset;
    issue.displayPath = list.presetsRoot + "/" + PresetPlace(preset);
    issue.reportedPath = issue.displayPath;
    std::vector<PresetIssue>& issues = list.issues[kind];
    issues.push_back(std::move(issue));
    return issues.back();
}

bool RemovePresetIssue(PresetIssueList& list, const PresetIssue& issue)
{
    const auto kind = list.issues.find(issue.kind);
    if (kind == list.issues.end())
        return false;
    std::vector<PresetIssue>& issues = kind->second;
    const auto found = std::find_if(issues.begin(), issues.end(),
                                    [&](const PresetIssue& entry)
                                    { return entry.reportedPath == issue.reportedPath; });
    if (found == issues.end())
        return false;
    issues.erase(found);
    if (issues.empty())
        list.issues.erase(kind);
    return true;
}

void UpdatePresetIssue(PresetIssueList& list, const PresetIssue& issue)
{
    // A copy: the issue may be an entry of the list that the removal erases.
    const PresetIssue fixed = issue;
    RemovePresetIssue(list, fixed);
    for (auto& [kind, issues] : list.issues)
    {
        if (kind == fixed.kind)
            continue;
        for (PresetIssue& entry : issues)
        {
            if (entry.reportedPath != fixed.reportedPath)
                continue;
            entry.preset = fixed.preset;
            entry.displayPath = fixed.displayPath;
            entry.reportedPath = fixed.displayPath;
        }
    }
}

} // namespace Kestavo::JuceKestavoLib
