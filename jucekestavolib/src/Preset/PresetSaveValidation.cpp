/*
 * Decides whether a preset identity may be saved and otherwise returns the title and message of
 * the first refusal. Mandatory fields come first, then the reserved bank names, then the rules for
 * file names. It doesn't look for an existing preset.
 */
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
ValidationResult Refusal(std::string title, std::string message)
{
    return ValidationResult{false, std::move(title), std::move(message)};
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
    // Sound-design mode skips this test, so a save into the factory bank can pass there.
    if (!IsSoundDesignMode() && IsReservedBankName(identity.pack))
        return Refusal("Reserved bank name", GetReservedBankNameMessage(identity.pack));
    if (const std::int32_t code = CheckNameValidity(identity.pack); code != eName_Valid)
        return Refusal("Action canceled", GetNameValidityMessage("bank", code));
    // The empty code can't occur here, as empty names were refused above. A preset called "con"
    // gets the reserved-by-the-system text.
    if (const std::int32_t code = CheckNameValidity(identity.name); code != eName_Valid)
        return Refusal("Action canceled", GetNameValidityMessage("preset", code));
    return ValidationResult{true, {}, {}};
}
} // namespace Kestavo::JuceKestavoLib
