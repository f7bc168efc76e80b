#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
/// The kind of a problem that the preset validator reports, 0 to 47. The numbers order the
/// validator's groups; kinds below kFirstReportOnlyKind may be repaired in bulk, the others
/// are only reported.
enum ValidationErrorType : std::int32_t
{
    kFirstValidationErrorType = 0,
    kFirstReportOnlyKind = 17,
    kLastValidationErrorType = 47,
};

/// The word that preset names must not contain (compared in lower case): the validator's
/// name check looks for it, and the message of kind 29 names it.
inline constexpr const char* kPresetNameForbiddenWord = "kestavo";

/// The message of kind 29 for a forbidden word: the word between double quotes.
std::string MakeForbiddenWordMessage(const std::string& word);

/// Kind to the message that names it, one row for every kind. Built while the module loads,
/// read-only afterwards. @thread any
const std::unordered_map<ValidationErrorType, std::string>& ValidationErrorMessages();

/// Kind to the sentence that describes its automatic repair, for kinds 10 to 14 only.
/// @thread any
const std::unordered_map<ValidationErrorType, std::string>& ValidationFixDescriptions();

/// The message of a kind; std::out_of_range for a number that is no kind. @thread any
const std::string& GetValidationErrorMessage(ValidationErrorType kind);

/// The repair description of a kind; nothing for a kind without one. @thread any
std::optional<std::string> GetValidationFixDescription(ValidationErrorType kind);
} // namespace Kestavo::JuceKestavoLib
