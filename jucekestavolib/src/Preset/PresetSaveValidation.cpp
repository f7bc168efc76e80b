#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
ValidationResult Refusal(std::string title, std::string message)
{
    return ValidationResult{false, std::move(title), std::move(message)};
}

/** ASCII letters lowered one byte at a time: the comparison must not depend on the locale. */
std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}
} // namespace

ValidationResult IPresetManager::ValidatePresetSave(const PresetDataId& identity) const
{
    if (identity.name.empty())
        return Refusal("Missing information", "Preset's name is mandatory");
    if (identity.soundDesigner.empty())
        return Refusal("Missing information", "Author's name is mandatory");
    if (identity.pack.empty())
        return Refusal("Missing information", "Bank's name is mandatory");
    if (identity.type.empty())
        return Refusal("Missing information", "Type's name is mandatory");
    if (!IsSoundDesignMode() && LowerAscii(identity.pack) == "factory")
        return Refusal("Reserved bank name", identity.pack + " is a reserved bank name");
    if (const std::int32_t code = CheckNameValidity(identity.pack); code != eName_Valid)
        return Refusal("Action canceled", GetNameValidityMessage("bank", code));
    if (const std::int32_t code = CheckNameValidity(identity.name); code != eName_Valid)
        return Refusal("Action canceled", GetNameValidityMessage("preset", code));
    return ValidationResult{true, {}, {}};
}
} // namespace Kestavo::JuceKestavoLib
