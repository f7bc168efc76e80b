#pragma once

#include "Preset/PresetData.h"
#include "Vocabulary/ValidationTexts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{

/// Kind of a preset validation issue; see GetPresetIssueTitle for the table.
using PresetIssueKind = std::int32_t;

/// Issue kinds that the rules raise by name.
namespace PresetIssueKinds
{
constexpr PresetIssueKind kCommentCapital = 0;
constexpr PresetIssueKind kCommentFinalDot = 1;
constexpr PresetIssueKind kNameOpeningBracketBlank = 2;
constexpr PresetIssueKind kNameClosingBracketBlank = 3;
constexpr PresetIssueKind kNameUnderscore = 4;
constexpr PresetIssueKind kNameTitleCase = 5;
constexpr PresetIssueKind kPackUnderscore = 6;
constexpr PresetIssueKind kInstrumentVariation = 7;
constexpr PresetIssueKind kFactory = 8;
constexpr PresetIssueKind kFavorite = 9;
constexpr PresetIssueKind kStyles = 10;
constexpr PresetIssueKind kSubtype = 11;
constexpr PresetIssueKind kMacroRange = 12;
constexpr PresetIssueKind kMacroOnMainSlot = 13;
constexpr PresetIssueKind kPartSwitch = 14;
constexpr PresetIssueKind kReservedState = 15;
constexpr PresetIssueKind kHardwareMappings = 16;
constexpr PresetIssueKind kGuideline = 17;
constexpr PresetIssueKind kPackTitleCase = 18;
constexpr PresetIssueKind kCommentTooShort = 19;
constexpr PresetIssueKind kNoComment = 20;
constexpr PresetIssueKind kPackNameLength = 21;
constexpr PresetIssueKind kType = 22;
constexpr PresetIssueKind kSoundDesigner = 23;
constexpr PresetIssueKind kTributeArtist = 24;
constexpr PresetIssueKind kPack = 25;
constexpr PresetIssueKind kForbiddenWord = 29;
constexpr PresetIssueKind kHostMode = 35;
constexpr PresetIssueKind kEffectSlot = 41;
constexpr PresetIssueKind kAlgorithm = 42;
constexpr PresetIssueKind kCommentSpelling = 44;
constexpr PresetIssueKind kNameSpelling = 45;
constexpr PresetIssueKind kLast = kLastValidationErrorType;
} // namespace PresetIssueKinds

/// The title under which issues of a kind are grouped ("Error Type" of the validation export):
/// its ValidationErrorMessages row, kind 29 naming the configured forbidden word.
/// std::out_of_range for a number outside 0 to 47.
std::string GetPresetIssueTitle(PresetIssueKind kind);

/// The fix text that the fix pass shows for a kind (ValidationFixDescriptions); nothing for kinds
/// without one.
std::optional<std::string> GetPresetIssueFixText(PresetIssueKind kind);

/// One finding of the preset validation.
struct PresetIssue
{
    /// Presets root, instrument name with version, "Factory" or "User", pack and name.
    std::string displayPath;
    std::string reportedPath;
    std::string text;
    /// The working preset as it was when the issue was added.
    PresetData preset;
    PresetIssueKind kind = 0;
};

/// Issues by kind (ascending), each kind's issues in the order added.
struct PresetIssueList
{
    std::map<PresetIssueKind, std::vector<PresetIssue>> issues;
    /// Root of the display paths.
    std::string presetsRoot;

    bool Empty() const { return issues.empty(); }

    /// Number of issues of every kind together.
    size_t Count() const;

    /// Number of issues of one kind.
    size_t Count(PresetIssueKind kind) const;

    /// The texts of one kind's issues, in order.
    std::vector<std::string> Texts(PresetIssueKind kind) const;
};

/// Appends an issue of `kind` with `text` and a copy of `preset` to the list and gives it; both
/// paths are the list's root followed by the preset's place in the preset tree.
PresetIssue& AssignPresetFilePath(PresetIssueList& list, PresetIssueKind kind,
                                  const std::string& text, const PresetData& preset);

/// Erases the first issue of the same kind recorded under the same path (`reportedPath`),
/// keeping the order of the others, and the kind when none is left; false when there was none.
bool RemovePresetIssue(PresetIssueList& list, const PresetIssue& issue);

/// After the issue's file was fixed or moved: removes the issue, and every issue of another kind
/// recorded under the same path takes its preset, and its current path as both paths.
void UpdatePresetIssue(PresetIssueList& list, const PresetIssue& issue);

} // namespace Kestavo::JuceKestavoLib
