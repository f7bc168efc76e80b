/*
 * Checks a working copy of a preset against the common, text, macro and spelling rules and records
 * breaches as issues in an error or a warning list. CheckPresetCommonRules drives the main pass:
 * it builds the file designation used in the issue texts, tests identity, type, characteristics
 * and pack, then hands over to CheckTextRules and CheckMacroRanges. A breach does not stop the
 * later checks, so one preset can collect many issues. The text rules read one process-wide
 * configuration that has no lock, so it may be replaced only between validation runs.
 * Characteristic repair and the spell check are separate entry points that the common pass does
 * not call.
 */
#include "Preset/PresetValidation.h"

#include "CLog.h"
#include "Preset/PresetConstants.h"
#include "Preset/PresetMappingValue.h"
#include "Preset/PresetTextRules.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cmath>
#include <hunspell/hunspell.hxx>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{

namespace
{

using namespace PresetIssueKinds;

constexpr std::int32_t kRunningProductCategory = 6; // this instrument; not an effect
constexpr size_t kCommentMinBytes = 20;

// The function-local static is built on first use, so the configuration is ready even for a caller
// that runs during static initialisation. Getter and setter share this one object.
PresetTextRuleConfig& ConfigStorage()
{
    static PresetTextRuleConfig config;
    return config;
}

bool ListContains(const std::vector<std::string>& list, const std::string& word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A negative id gives an empty name. Without that test the cast would turn -1 into 4294967295 and
// look up a meaningless row. An id the table does not hold also gives an empty name.
std::string InstrumentDisplayName(std::int32_t instrumentId)
{
    if (instrumentId < 0)
    {
        return {};
    }
    const ProductRow* row = ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    return row != nullptr ? row->displayName : std::string();
}

bool IsTwoPartMulti(const PresetDataId& id)
{
    return id.mode == PresetDataId::eMode_Multi && id.instrumentPart1 != 0 &&
           id.instrumentPart2 != 0;
}

// The preset is taken as mutable only because the comment is trimmed in place; pack and name are
// read as they are. Lengths count bytes, so an accented letter in UTF-8 counts as two or more.
void CheckTextRules(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                    const std::string& file)
{
    // A reference into the same preset, so the `comment` reference below sees the text after
    // trimming.
    const PresetDataId& id = preset.id;
    PresetTextRules::Trim(preset.id.comment);
    const std::string& comment = id.comment;
    // A single character counts as no comment. This branch also guarantees that back() and front()
    // below never meet an empty string.
    if (comment.size() <= 1)
    {
        AssignPresetFilePath(warnings, kNoComment, file, preset);
    }
    else
    {
        // The tests in this branch are independent: a short comment can also be reported for its
        // ending and its first letter. 19 bytes give the warning, 20 do not.
        if (comment.size() < kCommentMinBytes)
        {
            AssignPresetFilePath(warnings, kCommentTooShort, file, preset);
        }
        // Only the very last byte counts. A comment that ends in a full stop followed by a closing
        // quote is therefore reported, because its last byte is the quote.
        const char last = comment.back();
        if (last != '.' && last != '?' && last != '!')
        {
            AssignPresetFilePath(warnings, kCommentFinalDot, file, preset);
        }
        // rfind with position 0 can match only at the start, which makes it a prefix test that
        // does not scan the whole comment.
        const bool instrument26Intro = id.instrumentId == 26 && comment.rfind(".IN", 0) == 0;
        if (!PresetTextRules::IsAllowedCommentStart(comment.front()) && !instrument26Intro)
        {
            AssignPresetFilePath(warnings, kCommentCapital, file, preset);
        }
    }

    const std::string& pack = id.pack;
    const std::string& name = id.name;
    // The first offending word ends the loop, so a pack gets at most one title-case issue however
    // many of its words break the rule.
    for (const std::string& word : PresetTextRules::SplitWords(pack))
    {
        if (PresetTextRules::BreaksPackTitleCase(word))
        {
            AssignPresetFilePath(errors, kPackTitleCase, "Pack " + pack + " for file " + file,
                                 preset);
            break;
        }
    }
    if (pack.find('_') != std::string::npos)
    {
        AssignPresetFilePath(errors, kPackUnderscore, pack, preset);
    }
    const PresetTextRuleConfig& config = GetPresetTextRuleConfig();
    // Both sides are lowered, so the word is found in any ASCII case and also inside a longer
    // word. An empty forbidden word must switch the rule off, since find would locate it at
    // position 0 of every name. The exempt name has to match exactly, case included.
    if (name != config.exemptName && !config.forbiddenWord.empty() &&
        PresetTextRules::ToLowerAscii(name).find(
            PresetTextRules::ToLowerAscii(config.forbiddenWord)) != std::string::npos)
    {
        AssignPresetFilePath(errors, kForbiddenWord, name, preset);
    }
    if (pack.size() > PresetConstants::kPackNameMaxBytes)
    {
        // Appended step by step: GCC 12 misreads the inlined chain of string additions as an
        // overflow (GCC bug 105651).
        std::string message = std::to_string(PresetConstants::kPackNameMaxBytes);
        message += " characters max for instrument ";
        // Negative ids are raised to 0 before the cast, so the lookup never receives a huge
        // unsigned number.
        message += GetInstrumentBaseName(static_cast<std::uint32_t>(std::max(id.instrumentId, 0)));
        AssignPresetFilePath(errors, kPackNameLength, message, preset);
    }
    // Looks for a blank just inside a bracket: "Pad ( Soft)" is reported here, "Pad (Soft )" by
    // the next test, and "Pad (Soft)" by neither.
    if (name.find("( ") != std::string::npos)
    {
        AssignPresetFilePath(errors, kNameOpeningBracketBlank, file, preset);
    }
    if (name.find(" )") != std::string::npos)
    {
        AssignPresetFilePath(errors, kNameClosingBracketBlank, file, preset);
    }
    if (name.find('_') != std::string::npos)
    {
        AssignPresetFilePath(errors, kNameUnderscore, file, preset);
    }
    for (const std::string& word : PresetTextRules::SplitWords(name))
    {
        if (PresetTextRules::BreaksNameTitleCase(word))
        {
            AssignPresetFilePath(errors, kNameTitleCase, file, preset);
            break;
        }
    }
}

// Checks the bounds of the 4 macros with 36 mapping places each. Part 0 is the main slot and has
// no prefix, so its keys look like "Macro1_Mapped5" and "Macro1_MinValue5"; part 2 uses
// "_Slot2_Macro1_Mapped5" and so on. The key spelling must stay in step with the stored parameter
// names, or the lookups find nothing and the check passes silently.
void CheckMacroRanges(PresetIssueList& warnings, const PresetData& preset, int part,
                      const std::string& file)
{
    const std::string prefix = part == 0 ? std::string() : "_Slot" + std::to_string(part) + "_";
    for (int i = 1; i <= 4; ++i)
    {
        const std::string macro = prefix + "Macro" + std::to_string(i);
        for (int j = 1; j <= 36; ++j)
        {
            const std::string number = std::to_string(j);
            // Only the presence of the mapping key matters here, not its content. Bounds that have
            // no such key are not looked at.
            if (preset.stringParameters.count(macro + "_Mapped" + number) == 0)
            {
                continue;
            }
            for (const char* bound : {"_MinValue", "_MaxValue"})
            {
                const std::string name = macro + bound + number;
                const auto found = preset.parameters.find(name);
                if (found == preset.parameters.end())
                {
                    continue;
                }
                const float v = found->second;
                // Values within 0.00001 of 0 or 1 are accepted, so rounding noise from stored
                // floats gives no warning. For example 1.000005 passes, while 1.00002 fails all
                // three tests and is reported as "1.000020".
                const bool invalid = std::fabs(v) >= 0.00001f && std::fabs(v - 1.0f) >= 0.00001f &&
                                     (v < 0.0f || v > 1.0f);
                if (invalid)
                {
                    AssignPresetFilePath(warnings, kMacroRange,
                                         name + " " + FormatSixDecimals(v) + " in " + file, preset);
                }
            }
        }
    }
}

// A pack passes when either the instrument's own set or the caller's general list holds it; the
// comparison is exact in both.
bool PackAccepted(const std::string& pack, const std::set<std::string>& extra,
                  const std::vector<std::string>& accepted)
{
    return extra.count(pack) != 0 || ListContains(accepted, pack);
}

} // namespace

const PresetTextRuleConfig& GetPresetTextRuleConfig()
{
    return ConfigStorage();
}

// The new value is moved into the existing object, so references obtained earlier from
// GetPresetTextRuleConfig stay valid but show the new content.
void SetPresetTextRuleConfig(PresetTextRuleConfig config)
{
    ConfigStorage() = std::move(config);
}

// The classic locale is set on the stream because a global locale could otherwise bring in a
// decimal comma or digit grouping. 0.5 becomes "0.500000".
std::string FormatSixDecimals(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// With a negative instrument id the first part stays empty but its slash remains: a user preset
// "N" in pack "P" gives "/User/P/N".
std::string GetPresetFileDesignation(const PresetData& preset)
{
    const PresetDataId& id = preset.id;
    const std::string instrument =
        id.instrumentId < 0 ? std::string()
                            : GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
    return instrument + "/" + (id.isFactory ? "Factory" : "User") + "/" + id.pack + "/" + id.name;
}

std::string GetStringParam(const PresetData& preset, const std::string& name)
{
    const auto found = preset.stringParameters.find(name);
    if (found == preset.stringParameters.end())
    {
        return {};
    }
    // When there is no NUL byte, find returns npos and substr keeps the whole value, so both
    // padded and unpadded values work.
    return found->second.substr(0, found->second.find('\0'));
}

// The same line goes to the log and to the issue list. The closing full stop is added here, so
// `text` should come without one.
void ReportGuideline(PresetIssueList& list, const PresetData& preset, const std::string& text)
{
    const std::string line = "[" + InstrumentDisplayName(preset.id.instrumentId) + "] " +
                             preset.id.name + " - " + text + ".";
    CLog::Log("common", LogLevel::Warning, line);
    AssignPresetFilePath(list, kGuideline, line, preset);
}

void ReportGuidelineFailure(PresetIssueList& list, const PresetData& preset,
                            const std::string& text)
{
    const std::string line = "[" + InstrumentDisplayName(preset.id.instrumentId) + "] " +
                             preset.id.name + " (failed). " + text + ".";
    CLog::Log("common", LogLevel::Warning, line);
    AssignPresetFilePath(list, kGuideline, line, preset);
}

// Runs the checks in a fixed sequence, with the superseded test as the only early exit. `changed`
// is only ever raised, never reset, so the caller must initialise it and may accumulate it over
// several calls.
void CheckPresetCommonRules(PresetIssueList& errors, PresetIssueList& warnings, PresetData& preset,
                            const TypeCatalogue& types,
                            const CharacteristicCatalogue& characteristics,
                            const std::vector<std::string>& acceptedPackNames, bool& changed)
{
    const PresetDataId& id = preset.id;
    // Superseded instruments skip everything, including the trimming of the comment.
    if (PresetCatalogues::Current().superseded.count(id.instrumentId) != 0)
    {
        return;
    }
    // Built once up front; the pack, name and factory flag it is made from are not altered by the
    // checks below.
    const std::string file = GetPresetFileDesignation(preset);

    // This check and the favourite check only report and raise `changed`; the two fields
    // themselves keep their values here.
    if (!id.isFactory)
    {
        AssignPresetFilePath(errors, kFactory, file, preset);
        changed = true;
    }
    if (id.isFavorite)
    {
        AssignPresetFilePath(errors, kFavorite, file, preset);
        changed = true;
    }
    if (id.instrumentId == ProductTable::kHostProductId && id.mode == PresetDataId::eMode_Single)
    {
        AssignPresetFilePath(errors, kHostMode, file, preset);
    }
    // The three indexes share one issue, so the text does not tell which of them failed. The ||
    // chain stops at the first bad one.
    if (!preset.CheckVariationIndex(0) || !preset.CheckVariationIndex(1) ||
        !preset.CheckVariationIndex(2))
    {
        AssignPresetFilePath(errors, kInstrumentVariation, file, preset);
    }

    // An empty catalogue switches off the type and subtype lookups. The separate demands on a
    // preset named "Default" further down still apply.
    if (!types.empty())
    {
        const auto type = types.find(id.type);
        // The allowed subtypes hang under the type, so the subtype can be tested only once the
        // type is found. Single presets of instrument 26 are spared the subtype test but not the
        // type test.
        if (type == types.end())
        {
            AssignPresetFilePath(errors, kType, "Invalid Type " + id.type + " for file " + file,
                                 preset);
        }
        else if (!(id.instrumentId == 26 && id.mode == PresetDataId::eMode_Single))
        {
            // "Template" may go without a subtype. If it has one, that subtype must be listed like
            // any other.
            const bool templateWithoutSubtype = id.subtype.empty() && id.type == "Template";
            if (!templateWithoutSubtype &&
                (id.subtype.empty() || !ListContains(type->second, id.subtype)))
            {
                AssignPresetFilePath(errors, kSubtype,
                                     "Invalid SubType " + id.subtype + " [Type:" + id.type +
                                         "] for file " + file,
                                     preset);
            }
        }
    }

    if (PresetConstants::KnownSoundDesigners().count(id.soundDesigner) == 0)
    {
        AssignPresetFilePath(errors, kSoundDesigner,
                             "Invalid Sound Designer " + id.soundDesigner + " for file " + file,
                             preset);
    }

    // A named artist must be known, whatever the pack. An empty one is an error only when the pack
    // contains " Tribute" with its leading blank, so "Soul Tribute" needs an artist and "Tribute
    // Keys" does not.
    if (!id.artist.empty() && PresetConstants::TributeArtists().count(id.artist) == 0)
    {
        AssignPresetFilePath(errors, kTributeArtist,
                             "Invalid Tribute Artist " + id.artist + " for file " + file, preset);
    }
    else if (id.artist.empty() && id.pack.find(" Tribute") != std::string::npos)
    {
        AssignPresetFilePath(
            errors, kTributeArtist,
            "Tribute pack " + id.pack + " have empty Tribute Artist for file " + file, preset);
    }

    // Ordinary presets need at least one characteristic and only listed ones; the preset called
    // "Default" must have none, and no subtype either.
    if (id.name != "Default")
    {
        bool anyWord = false;
        for (const auto& [group, words] : id.characteristics)
        {
            const auto allowed = characteristics.find(group);
            for (const std::string& word : words)
            {
                // Set before the word is checked, so a preset with only unlisted words gets errors
                // but not the "No characteristic" warning. A group with an empty word list does
                // not count as having one.
                anyWord = true;
                if (allowed == characteristics.end() || !ListContains(allowed->second, word))
                {
                    AssignPresetFilePath(errors, kStyles, group + "|" + word + " for file " + file,
                                         preset);
                }
            }
        }
        if (!anyWord)
        {
            AssignPresetFilePath(warnings, kStyles, "No characteristic on file " + file, preset);
        }
    }
    else
    {
        // The category test spares effects from the Template demand.
        if (id.type != "Template" && kRunningProductCategory != ProductTable::kEffectCategory)
        {
            AssignPresetFilePath(errors, kType, "Expected Type:Template for file " + file, preset);
        }
        if (!id.subtype.empty())
        {
            AssignPresetFilePath(errors, kSubtype, "Expected empty Subtype for file " + file,
                                 preset);
        }
        // Gives one issue for each group that still holds words, not one for each word.
        for (const auto& [group, words] : id.characteristics)
        {
            if (!words.empty())
            {
                AssignPresetFilePath(errors, kStyles, "Expected empty characs for file " + file,
                                     preset);
            }
        }
    }

    const std::string packText = id.pack + " for file " + file;
    // The first matching branch decides which extra packs count. Multi presets of instrument 26
    // miss this branch and fall to the last one, where the general list alone decides. Only that
    // last branch raises `changed`.
    if (id.instrumentId == 26 && id.mode == PresetDataId::eMode_Single)
    {
        if (!PackAccepted(id.pack, PresetConstants::LibraryPacksOfInstrument26(),
                          acceptedPackNames))
        {
            AssignPresetFilePath(errors, kPack, packText, preset);
        }
    }
    else if (id.instrumentId == 22)
    {
        if (!PackAccepted(id.pack, PresetConstants::VersionedPacksOfInstrument22(),
                          acceptedPackNames))
        {
            AssignPresetFilePath(errors, kPack, packText, preset);
        }
    }
    else if (id.instrumentId == 66)
    {
        if (!PackAccepted(id.pack, PresetConstants::VersionedPacksOfInstrument66(),
                          acceptedPackNames))
        {
            AssignPresetFilePath(errors, kPack, packText, preset);
        }
    }
    else if (!ListContains(acceptedPackNames, id.pack))
    {
        AssignPresetFilePath(errors, kPack, packText, preset);
        changed = true;
    }

    for (const auto& [name, value] : preset.stringParameters)
    {
        // Matches the marker anywhere in the key, and one hit is enough: the loop stops so that
        // the preset gets a single warning.
        if (name.find("__STATE__RESERVED__") != std::string::npos)
        {
            AssignPresetFilePath(warnings, kReservedState,
                                 "Data param __STATE__RESERVED__ found for file " + file, preset);
            break;
        }
    }

    CheckTextRules(errors, warnings, preset, file);

    CheckMacroRanges(warnings, preset, 0, file);
    // Slots 1 and 2 and the part switches concern only the host product; the main slot was checked
    // above for every instrument.
    if (id.instrumentId == ProductTable::kHostProductId)
    {
        CheckMacroRanges(warnings, preset, 1, file);
        CheckMacroRanges(warnings, preset, 2, file);
        for (int n = 1; n <= 2; ++n)
        {
            const auto partSwitch = preset.parameters.find("Part" + std::to_string(n) + "_OnOff");
            // A missing switch is accepted. A stored value of 0.5 still counts as off, so only
            // values above it pass.
            if (partSwitch != preset.parameters.end() && partSwitch->second <= 0.5f)
            {
                AssignPresetFilePath(errors, kPartSwitch,
                                     "Part " + std::to_string(n) + " should be ON in " + file,
                                     preset);
            }
        }
        // Main-slot macros may be mapped only in a multi that has both parts filled. A single
        // preset, or a multi with one part id of 0, gets an error for each mapped place, up to 4 x
        // 36 = 144.
        if (!IsTwoPartMulti(id))
        {
            for (int i = 1; i <= 4; ++i)
            {
                for (int j = 1; j <= 36; ++j)
                {
                    const std::string name =
                        "Macro" + std::to_string(i) + "_Mapped" + std::to_string(j);
                    const auto mapping = preset.stringParameters.find(name);
                    // A value shorter than four bytes holds no mapping.
                    if (mapping != preset.stringParameters.end() &&
                        PresetMappingValue::IsMapped(mapping->second))
                    {
                        AssignPresetFilePath(errors, kMacroOnMainSlot, name + " mapped in " + file,
                                             preset);
                    }
                }
            }
        }
    }

    for (const char* flag : {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged",
                             "_Slot2_HardwareMappingChanged"})
    {
        const auto found = preset.parameters.find(flag);
        // The flag counts only when it is exactly 1. Each of the three flags can add its own
        // issue.
        if (found != preset.parameters.end() && found->second == 1.0f)
        {
            AssignPresetFilePath(errors, kHardwareMappings,
                                 "CalvenorV mappings changed in preset " + file, preset);
        }
    }
}

// Filters the words group by group while walking the map. The result reports removed words only: a
// group that was already empty is dropped without making it true.
bool RemoveUnauthorisedCharacteristics(PresetDataId& identity,
                                       const CharacteristicCatalogue& allowed)
{
    bool removed = false;
    for (auto group = identity.characteristics.begin(); group != identity.characteristics.end();)
    {
        const auto table = allowed.find(group->first);
        std::vector<std::string>& words = group->second;
        // remove_if moves the kept words to the front and returns the end of that part. With words
        // A, B, C and only A and C allowed, it returns the third position, and the erase below
        // leaves A, C.
        const auto kept =
            std::remove_if(words.begin(), words.end(),
                           [&](const std::string& word) {
                               return table == allowed.end() || !ListContains(table->second, word);
                           });
        // Must be evaluated before the erase, which moves end() back to `kept` and would hide that
        // something was removed.
        removed = removed || kept != words.end();
        words.erase(kept, words.end());
        // Erasing a map entry invalidates its iterator, so the loop continues from the one erase
        // returns and the for statement has no step of its own.
        group = words.empty() ? identity.characteristics.erase(group) : std::next(group);
    }
    return removed;
}

// Works on each occurrence, so a rejected word that appears twice in the comment gives two
// warnings.
void CheckCommentSpelling(PresetIssueList& warnings, const PresetData& preset, Hunspell& checker)
{
    if (preset.id.instrumentId == 16 || preset.id.instrumentId == 18)
    {
        return;
    }
    const std::string prefix = preset.id.name + ": ";
    for (const std::string& word : PresetTextRules::SplitAtWhiteSpace(preset.id.comment))
    {
        for (const std::string& token : PresetTextRules::SplitSpellCheckTokens(word))
        {
            // An empty token (a word made only of brackets or punctuation) holds nothing to spell.
            if (token.empty() || checker.spell(token))
            {
                continue;
            }
            // Builds for example "Warm Pad: teh -> (the, tea)". Without suggestions the entry is
            // just the token after the preset name.
            std::string entry = token;
            const std::vector<std::string> suggestions = checker.suggest(token);
            if (!suggestions.empty())
            {
                entry += " -> (";
                for (size_t i = 0; i < suggestions.size(); ++i)
                {
                    entry += (i == 0 ? "" : ", ") + suggestions[i];
                }
                entry += ")";
            }
            AssignPresetFilePath(warnings, kCommentSpelling, prefix + entry, preset);
        }
    }
}

} // namespace Kestavo::JuceKestavoLib
