#pragma once

#include "Preset/PresetIssue.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ValidationTexts.h"

#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace Kestavo::JuceKestavoLib
{

/// Configuration of the text rules: the brand word that preset names must not contain (compared
/// in lower case) and the one preset name exempt from that test.
struct PresetTextRuleConfig
{
    std::string forbiddenWord = kPresetNameForbiddenWord;
    std::string exemptName = "Kestavo Signature";
};

/// The text-rule configuration in use. @thread any (read-only while presets are validated)
const PresetTextRuleConfig& GetPresetTextRuleConfig();

/// Replaces the text-rule configuration (sound-design tools and tests). @thread message
void SetPresetTextRuleConfig(PresetTextRuleConfig config);

/// The file designation of a preset in issue texts: instrument name with version, "/", then
/// "Factory" or "User", the pack and the name joined by "/".
std::string GetPresetFileDesignation(const PresetData& preset);

/// Runs the common rules and the text rules on one working copy of a preset. Issues go to
/// `errors` or `warnings`; `changed` is raised by the rules that alter the copy or that need it
/// written again. The comment of the copy is trimmed. @thread the sound-design tools' task thread
void CheckPresetCommonRules(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                            const TypeCatalogue& types,
                            const CharacteristicCatalogue& characteristics,
                            const std::vector<std::string>& acceptedPackNames, bool& changed);

/// The repair of kind 10: keeps only the characteristic words that `allowed` lists under their
/// group (a group it does not list loses all of them); groups left empty go. True when a word
/// went.
bool RemoveUnauthorisedCharacteristics(PresetDataId& identity,
                                       const CharacteristicCatalogue& allowed);

/// Adds one kind-44 warning per word of the comment that `checker` rejects, with its suggestions.
/// Presets of instruments 16 and 18 are skipped.
void CheckCommentSpelling(PresetIssueList& warnings, const PresetData& preset, Hunspell& checker);

/// "[instrument] name - text." as a logged guideline warning (kind 17).
void ReportGuideline(PresetIssueList& list, const PresetData& preset, const std::string& text);

/// "[instrument] name (failed). text." as a logged guideline (kind 17).
void ReportGuidelineFailure(PresetIssueList& list, const PresetData& preset,
                            const std::string& text);

/// The per-instrument rules, in their fixed order. Some repair the working copy and raise
/// `changed`; rules 5 and 12 read it.
void CheckInstrumentRules(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                          bool& changed);

/// The parameter-name rule of instrument 22 (rule 14 of CheckInstrumentRules).
void CheckParameterPatterns(PresetIssueList& errors, PresetIssueList& warnings,
                            const PresetData& preset);

/// The text of a string parameter up to its first NUL byte; empty when absent.
std::string GetStringParam(const PresetData& preset, const std::string& name);

/// `value` written as "%f" does in the C locale (six decimals).
std::string FormatSixDecimals(double value);

} // namespace Kestavo::JuceKestavoLib
