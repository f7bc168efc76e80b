/*
 * Keeps the findings of a preset check grouped by kind and follows them while presets are fixed or
 * moved. AssignPresetFilePath gives a new issue its place in the preset tree as both paths; from
 * then on reportedPath is the key by which RemovePresetIssue and UpdatePresetIssue recognise the
 * same file. Fixing one issue removes it and carries the preset and its new path over to the
 * issues of other kinds, so these can still be found by path.
 */
#include "Preset/PresetIssue.h"

#include "Preset/PresetValidation.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/ValidationTexts.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// A negative instrument id leaves the first segment empty, so a user preset N in pack P gives
// "/User/P/N". The test comes before the cast, which would turn -1 into 4294967295.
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
    // Kind 29 names the word that the name check of this configuration looks for.
    if (kind == PresetIssueKinds::kForbiddenWord)
        return MakeForbiddenWordMessage(GetPresetTextRuleConfig().forbiddenWord);
    return GetValidationErrorMessage(static_cast<ValidationErrorType>(kind));
}

std::optional<std::string> GetPresetIssueFixText(PresetIssueKind kind)
{
    return GetValidationFixDescription(static_cast<ValidationErrorType>(kind));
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
    // Refers into the kind's vector, so adding or removing another issue of this kind can leave
    // the reference dangling.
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
    // Empty() looks only at the map, so a kind left without issues has to go too.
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
            // The match uses the path from before the fix; displayPath carries the current one,
            // which becomes the key for the next update.
            if (entry.reportedPath != fixed.reportedPath)
                continue;
            entry.preset = fixed.preset;
            entry.displayPath = fixed.displayPath;
            entry.reportedPath = fixed.displayPath;
        }
    }
}

} // namespace Kestavo::JuceKestavoLib
