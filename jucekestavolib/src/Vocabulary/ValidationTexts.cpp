/*
 * Keeps the texts for the numbered kinds of preset problems: one table of messages with a row for
 * each kind, and a smaller one that describes the automatic repairs. Both are function-local
 * statics that a constant below builds during static initialisation. The two lookups treat an
 * unknown number differently: the message lookup throws, since each kind must have a message,
 * while the repair lookup returns nothing, since most kinds have no repair text.
 */
#include "Vocabulary/ValidationTexts.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
// Adds the quotes and nothing else; the word is neither changed to lower case nor checked, so an
// empty word gives a pair of quotes with nothing between them. The message table calls this while
// it is being built, to make the row of kind 29.
std::string MakeForbiddenWordMessage(const std::string& word)
{
    return "The preset name shouldn't contain the word \"" + word + "\"";
}

const std::unordered_map<ValidationErrorType, std::string>& ValidationErrorMessages()
{
    using Kind = ValidationErrorType;
    // Kinds are written as numbers because the enum names only 0, 17 and 47; its fixed underlying
    // type is what allows Kind{n} for the others. Two rows with the same number would compile and
    // only one would be kept, which the size check of 48 in the tests reveals. The tests also
    // compare several texts character by character, such as kinds 36 and 37, which differ by one
    // blank.
    static const std::unordered_map<ValidationErrorType, std::string> messages = {
        {Kind{0}, "Comment shoud start with a capital letter "},
        {Kind{1}, "Comment shoud finish with '.'"},
        {Kind{2}, "[Preset] invalid [( ] instead of [(]"},
        {Kind{3}, "[Preset] invalid [ )] instead of [)]"},
        {Kind{4}, "[Preset] name should not contain _"},
        {Kind{5}, "[Preset] All word should start with a capital letter"},
        {Kind{6}, "Pack name should not contain _"},
        {Kind{7}, "Invalid Instrument Variation"},
        {Kind{8}, "Invalid Factory for file"},
        {Kind{9}, "Invalid Favorite for file"},
        {Kind{10}, "Invalid Styles"},
        {Kind{11}, "Invalid Subtype"},
        {Kind{12}, "Macro - invalid min or max value"},
        {Kind{13}, "Macro - corrupted macro on main slot"},
        {Kind{14}, "Calvenor - All parts should be ON in the studio"},
        {Kind{15}, "Invalid param __STATE__RESERVED__ on the preset"},
        {Kind{16}, "Preset have custom CalvenorV control panel assignments"},
        {Kind{17}, "Guideline"},
        {Kind{18}, "All pack word should start with a capital letter"},
        {Kind{19}, "Comment must have at least 20 characters"},
        {Kind{20}, "No comments"},
        {Kind{21}, "Pack name length should be"},
        {Kind{22}, "Invalid Type"},
        {Kind{23}, "Invalid Sound Designer"},
        {Kind{24}, "Invalid Tribute Artist"},
        {Kind{25}, "Invalid Pack"},
        {Kind{26}, "Invalid PackName for file"},
        {Kind{27}, "Invalid PresetName for file (does not match the filesystem)"},
        {Kind{28}, "The sample used by the preset cannot be found on the filesystem"},
        {Kind{29}, MakeForbiddenWordMessage(kPresetNameForbiddenWord)},
        {Kind{30}, "Invalid char in preset name"},
        {Kind{31}, "Filename Check not passed"},
        {Kind{32}, "Preset name is too long"},
        {Kind{33}, "Invalid char in sample name"},
        {Kind{34}, "Invalid file"},
        {Kind{35}, "Invalid Mode for Calvenor preset file"},
        {Kind{36}, "Invalid PresetData Version for file"},
        {Kind{37}, "Invalid PresetDataVersion for file"},
        {Kind{38}, "Invalid Header Boost for file"},
        {Kind{39}, "Invalid Metadata PlaylistPreset for file"},
        {Kind{40}, "Invalid Instrument ID"},
        {Kind{41}, "Invalid effect in an effect slot"},
        {Kind{42}, "Error in algorithm"},
        {Kind{43}, "Invalid Preset Data for file"},
        {Kind{44}, "Preset's comment may contain spell errors"},
        {Kind{45}, "Preset's name may contain spell errors"},
        {Kind{46}, "Missing or Invalid instrument version"},
        {Kind{47}, "Preset contains negative parameter values"},
    };
    return messages;
}

const std::unordered_map<ValidationErrorType, std::string>& ValidationFixDescriptions()
{
    using Kind = ValidationErrorType;
    // The rows all lie below kFirstReportOnlyKind (17), in the range that may be repaired in bulk.
    // Not each kind in that range has a row: 9 and 15, for example, have none. A row for another
    // kind would break the test that expects texts for 10 to 14 alone.
    static const std::unordered_map<ValidationErrorType, std::string> descriptions = {
        {Kind{10}, "Remove characteristics not authorized."},
        {Kind{11}, "Force the type according to the subtype."},
        {Kind{12}, "Reset Min-Max to 0-1 and change macro value while keeping the parameter value "
                   "when it's possible"},
        {Kind{13}, "Reset invalid (invisible) macro on slot 0, keep existing macros on slot 1."},
        {Kind{14}, "Set Parts to Active."},
    };
    return descriptions;
}

namespace
{
// Both tables are built while the module loads, before any thread reads them.
[[maybe_unused]] const bool kValidationTextsBuiltAtLoad =
    (ValidationErrorMessages(), ValidationFixDescriptions(), true);
} // namespace

const std::string& GetValidationErrorMessage(ValidationErrorType kind)
{
    // at() throws std::out_of_range for an unknown number, such as 48, and adds no row, which
    // operator[] would do and which a const map does not allow. The reference points into the
    // static table and stays valid until the program's statics are destroyed.
    return ValidationErrorMessages().at(kind);
}

std::optional<std::string> GetValidationFixDescription(ValidationErrorType kind)
{
    const auto& descriptions = ValidationFixDescriptions();
    // Uses find() rather than at(), because a kind without a repair text is a normal case here.
    // Numbers outside 0 to 47 take the same path and also give nothing.
    const auto found = descriptions.find(kind);
    if (found == descriptions.end())
        return std::nullopt;
    return found->second;
}
} // namespace Kestavo::JuceKestavoLib
