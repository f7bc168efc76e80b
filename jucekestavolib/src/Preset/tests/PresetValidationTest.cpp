/*
 * Checks the rules that a factory preset has to meet: common and text rules, comment spelling,
 * rules for single instruments and parameter name patterns. Tests start from a preset that passes,
 * change a detail and compare the issues collected in an error and a warning list, grouped by
 * kind. Some rules also repair the preset or trim its comment, so the preset, the changed flag and
 * the captured log are examined after the call. Most cases are table rows whose functions edit the
 * preset and, for the instrument rules, judge the result as well.
 */
#include "Preset/PresetValidation.h"

#include "LogCapture.h"
#include "Preset/PresetMappingValue.h"
#include "TempFolder.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/PresetCatalogues.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <optional>
#include <stdexcept>

namespace
{

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::JuceKestavoLib::PresetIssueKinds;
using Kestavo::TestSupport::LogCapture;
using Texts = std::vector<std::string>;

// The path shown in issue texts: instrument, Factory or User, pack, name. It has to agree with the
// values in CleanPreset.
const std::string kFile = "Veltrane V2/Factory/Deep Pads/Slow Bloom";

/// A preset that passes every common and text rule.
PresetData CleanPreset()
{
    // The values depend on each other: the subtype has to belong to the type, the types to the
    // instrument, and the comment needs its capital, its length and its final dot. Changing one
    // here can add issues to many rows below.
    PresetData preset;
    preset.id.name = "Slow Bloom";
    preset.id.pack = "Deep Pads";
    preset.id.instrumentId = 12;
    preset.id.isFactory = true;
    preset.id.type = "Pad";
    preset.id.subtype = "Bright Pad";
    preset.id.soundDesigner = "Kestavo";
    preset.id.comment = "A warm and wide pad for slow chords.";
    preset.id.characteristics = {{"Styles", {"Warm"}}};
    return preset;
}

// Collects what one rule run produces.
struct Lists
{
    PresetIssueList errors;
    PresetIssueList warnings;
    // Handed to the rules by reference; they can raise it, and some also read it, so its value
    // before the call matters.
    bool changed = false;
};

// The catalogues are looked up by the preset's own instrument, so a row that changes instrumentId
// is also checked against that instrument's types and characteristics. The preset is not const
// because the rules write the trimmed comment back.
Lists RunCommonRules(PresetData& preset, std::vector<std::string> accepted = {"Deep Pads"})
{
    Lists lists;
    const PresetCatalogues& catalogues = PresetCatalogues::Current();
    CheckPresetCommonRules(
        lists.errors, lists.warnings, preset, catalogues.TypesFor(preset.id.instrumentId),
        catalogues.CharacteristicsFor(preset.id.instrumentId), accepted, lists.changed);
    return lists;
}

TEST(PresetValidationTest, CleanPresetHasNoIssue)
{
    PresetData preset = CleanPreset();
    const Lists lists = RunCommonRules(preset);
    EXPECT_TRUE(lists.errors.Empty()) << lists.errors.Count();
    EXPECT_TRUE(lists.warnings.Empty()) << lists.warnings.Count();
    EXPECT_FALSE(lists.changed);
}

TEST(PresetValidationTest, IssueTitles)
{
    EXPECT_EQ(GetPresetIssueTitle(0), "Comment shoud start with a capital letter ");
    EXPECT_EQ(GetPresetIssueTitle(17), "Guideline");
    EXPECT_EQ(GetPresetIssueTitle(kEffectSlot), "Invalid effect in an effect slot");
    EXPECT_EQ(GetPresetIssueTitle(47), "Preset contains negative parameter values");
    // 47 is the last valid kind; the next number throws instead of returning an empty title.
    EXPECT_THROW(GetPresetIssueTitle(48), std::out_of_range);
    EXPECT_EQ(GetPresetIssueFixText(14), std::optional<std::string>("Set Parts to Active."));
    // A kind without a fix text gives nullopt, which is distinct from an empty text.
    EXPECT_EQ(GetPresetIssueFixText(0), std::nullopt);
    EXPECT_EQ(GetPresetIssueFixText(15), std::nullopt);
}

// The title of kind 29 names the word that the name check of the configuration in use looks for.
TEST(PresetValidationTest, ForbiddenWordTitleFollowsTheConfiguration)
{
    EXPECT_EQ(GetPresetIssueTitle(kForbiddenWord),
              "The preset name shouldn't contain the word \"kestavo\"");
    // The configuration is shared by the whole process, so a copy is kept to put back afterwards.
    const PresetTextRuleConfig saved = GetPresetTextRuleConfig();
    PresetTextRuleConfig config = saved;
    config.forbiddenWord = "acme";
    SetPresetTextRuleConfig(config);
    EXPECT_EQ(GetPresetIssueTitle(kForbiddenWord),
              "The preset name shouldn't contain the word \"acme\"");
    PresetData preset = CleanPreset();
    // Capitalised, while the configured word is "acme": the search ignores case.
    preset.id.name = "Acme Pad";
    const Lists lists = RunCommonRules(preset);
    // Restored before the check below, so later tests see the usual word whatever its outcome.
    SetPresetTextRuleConfig(saved);
    // Adding both lists asks for exactly one issue without fixing whether it is an error or a
    // warning.
    EXPECT_EQ(lists.errors.Count(kForbiddenWord) + lists.warnings.Count(kForbiddenWord), 1u);
}

struct RuleCase
{
    const char* label;
    std::function<void(PresetData&)> change;
    // Selects the list to look in; an issue that lands in the other one does not count.
    bool inErrors;
    PresetIssueKind kind;
    // All the texts expected for this kind, in order. An empty list means that the kind must not
    // appear.
    Texts texts;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const RuleCase& row, std::ostream* out)
{
    *out << row.label;
}

class PresetCommonRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(PresetCommonRuleTest, IssueTexts)
{
    // Gives instrument 13 a variation table of its own, independent of the shipped one. The
    // override has to stay alive while the rules run.
    const InstrumentVariationTable::Map variations = {{13, {"Model", {"A", "B"}, false}}};
    InstrumentVariationTable::ScopedOverride scope(variations);
    PresetData preset = CleanPreset();
    GetParam().change(preset);
    // Runs after the change, so that preset.id.pack is the edited pack: it is accepted, and a row
    // about title case or length is not disturbed by the accepted-pack rule.
    const Lists lists = RunCommonRules(preset, {"Deep Pads", "My Tribute", preset.id.pack});
    const PresetIssueList& list = GetParam().inErrors ? lists.errors : lists.warnings;
    // Compares one kind only. A change may raise issues of other kinds, and a row says nothing
    // about those.
    EXPECT_EQ(list.Texts(GetParam().kind), GetParam().texts);
}

// Turns the preset into a valid one for instrument 60, which needs the multi mode, and returns it
// so that a row can go on editing in the same expression.
PresetData& Host(PresetData& p)
{
    p.id.instrumentId = 60;
    p.id.mode = PresetDataId::eMode_Multi;
    return p;
}

// The path of the same preset after Host has changed its instrument.
const std::string kHostFile = "Calvenor 2/Factory/Deep Pads/Slow Bloom";

// Rows often come in pairs that fix a limit from both sides: a pack name of 24 bytes passes and
// one of 25 is reported; a comment opening with a digit passes and one with a small letter is
// reported. In the text rows the comment is judged after trimming, so "  Warm pad  " counts as
// short and without a final dot.
const RuleCase kRuleCases[] = {
    {"user_preset",
     [](PresetData& p) { p.id.isFactory = false; },
     true,
     kFactory,
     {"Veltrane V2/User/Deep Pads/Slow Bloom"}},
    {"favorite", [](PresetData& p) { p.id.isFavorite = true; }, true, kFavorite, {kFile}},
    {"host_single_mode",
     [](PresetData& p) { Host(p).id.mode = PresetDataId::eMode_Single; },
     true,
     kHostMode,
     {kHostFile}},
    {"variation",
     [](PresetData& p) { p.id.instrumentId = 13; },
     true,
     kInstrumentVariation,
     {"Product 13/Factory/Deep Pads/Slow Bloom"}},
    {"type",
     [](PresetData& p) { p.id.type = "Bogus"; },
     true,
     kType,
     {"Invalid Type Bogus for file " + kFile}},
    {"subtype",
     [](PresetData& p) { p.id.subtype = "Nope"; },
     true,
     kSubtype,
     {"Invalid SubType Nope [Type:Pad] for file " + kFile}},
    {"empty_subtype",
     [](PresetData& p) { p.id.subtype = ""; },
     true,
     kSubtype,
     {"Invalid SubType  [Type:Pad] for file " + kFile}},
    {"template_without_subtype",
     [](PresetData& p)
     {
         // A Template may leave its subtype empty, which is an error for a Pad; the next row shows
         // that an unknown subtype is still refused.
         p.id.type = "Template";
         p.id.subtype = "";
     },
     true,
     kSubtype,
     {}},
    {"template_with_other_subtype",
     [](PresetData& p)
     {
         p.id.type = "Template";
         p.id.subtype = "Other";
     },
     true,
     kSubtype,
     {"Invalid SubType Other [Type:Template] for file " + kFile}},
    {"single_26_any_subtype",
     [](PresetData& p)
     {
         // The subtype is not compared with the catalogue for this instrument.
         p.id.instrumentId = 26;
         p.id.subtype = "Anything";
     },
     true,
     kSubtype,
     {}},
    {"sound_designer",
     [](PresetData& p) { p.id.soundDesigner = "Nobody"; },
     true,
     kSoundDesigner,
     {"Invalid Sound Designer Nobody for file " + kFile}},
    {"artist",
     [](PresetData& p) { p.id.artist = "Someone Else"; },
     true,
     kTributeArtist,
     {"Invalid Tribute Artist Someone Else for file " + kFile}},
    {"tribute_pack_without_artist",
     [](PresetData& p) { p.id.pack = "My Tribute"; },
     true,
     kTributeArtist,
     {"Tribute pack My Tribute have empty Tribute Artist for file Veltrane V2/Factory/My "
      "Tribute/Slow Bloom"}},
    {"characteristics",
     [](PresetData& p) {
         // Each value is judged alone: "Jazz/Blues" is known, so two texts come out of three
         // values.
         p.id.characteristics = {{"Genres", {"Polka", "Jazz/Blues", "Drone"}}};
     },
     true,
     kStyles,
     {"Genres|Polka for file " + kFile, "Genres|Drone for file " + kFile}},
    {"no_characteristic",
     [](PresetData& p) {
         // A group without values counts as no characteristic at all, and that is a warning, not
         // an error.
         p.id.characteristics = {{"Genres", {}}};
     },
     false,
     kStyles,
     {"No characteristic on file " + kFile}},
    {"default_type",
     [](PresetData& p)
     {
         // A preset named Default has to be a Template. "Glass Harp" is therefore reported twice,
         // once as unknown and once as not the expected type.
         p.id.name = "Default";
         p.id.type = "Glass Harp";
         p.id.subtype = "";
         p.id.characteristics.clear();
     },
     true,
     kType,
     {"Invalid Type Glass Harp for file Veltrane V2/Factory/Deep Pads/Default",
      "Expected Type:Template for file Veltrane V2/Factory/Deep Pads/Default"}},
    {"default_no_characteristic_warning",
     [](PresetData& p)
     {
         // The warning about missing characteristics does not apply to a Default preset, which is
         // expected to have none.
         p.id.name = "Default";
         p.id.characteristics.clear();
     },
     false,
     kStyles,
     {}},
    {"default_subtype_and_characteristics",
     [](PresetData& p)
     {
         p.id.name = "Default";
         p.id.type = "Template";
         // One text for each group that holds values: Genres and Characteristics are reported, the
         // empty Styles is not.
         p.id.characteristics = {{"Genres", {"Jazz"}}, {"Styles", {}}, {"Characteristics", {"A"}}};
     },
     true,
     kStyles,
     {"Expected empty characs for file Veltrane V2/Factory/Deep Pads/Default",
      "Expected empty characs for file Veltrane V2/Factory/Deep Pads/Default"}},
    {"pack_not_accepted", [](PresetData& p) { p.id.instrumentId = 13; }, true, kPack, {}},
    {"reserved_state_once",
     [](PresetData& p)
     {
         // Two keys contain the marker, yet the file is reported once.
         p.stringParameters["a__STATE__RESERVED__1"] = "x";
         p.stringParameters["b__STATE__RESERVED__2"] = "y";
     },
     false,
     kReservedState,
     {"Data param __STATE__RESERVED__ found for file " + kFile}},
    {"macro_range_near_one",
     [](PresetData& p)
     {
         // Slightly above 1, but within the tolerance for rounding; compare 1.2 in the next row.
         Host(p).stringParameters["_Slot1_Macro2_Mapped3"] = PresetMappingValue::Write(5);
         p.parameters["_Slot1_Macro2_MinValue3"] = 1.000004f;
     },
     false,
     kMacroRange,
     {}},
    {"macro_range_outside",
     [](PresetData& p)
     {
         // The range is broken at both ends, above 1 and below 0, and each end gives its own text
         // with the value printed to six decimals.
         Host(p).stringParameters["_Slot1_Macro2_Mapped3"] = PresetMappingValue::Write(5);
         p.parameters["_Slot1_Macro2_MinValue3"] = 1.2f;
         p.parameters["_Slot1_Macro2_MaxValue3"] = -0.5f;
     },
     false,
     kMacroRange,
     {"_Slot1_Macro2_MinValue3 1.200000 in " + kHostFile,
      "_Slot1_Macro2_MaxValue3 -0.500000 in " + kHostFile}},
    {"macro_range_main_part_of_any_instrument",
     [](PresetData& p)
     {
         // Keys without a slot prefix are checked on an ordinary instrument too, not just on the
         // host.
         p.stringParameters["Macro1_Mapped1"] = PresetMappingValue::Write(5);
         p.parameters["Macro1_MaxValue1"] = 2.0f;
     },
     false,
     kMacroRange,
     {"Macro1_MaxValue1 2.000000 in " + kFile}},
    {"part_switch_off",
     [](PresetData& p)
     {
         // The limit is exclusive: 0.5 still counts as off and is reported, while 0.51 counts as
         // on.
         Host(p).parameters["Part2_OnOff"] = 0.5f;
         p.parameters["Part1_OnOff"] = 0.51f;
     },
     true,
     kPartSwitch,
     {"Part 2 should be ON in " + kHostFile}},
    {"macro_on_incomplete_host",
     [](PresetData& p)
     {
         // Only Mapped2 counts as a mapping. Mapped3 holds -1, and Mapped4 is a single raw byte
         // that is not taken for a written mapping value.
         Host(p).stringParameters["Macro1_Mapped2"] = PresetMappingValue::Write(5);
         p.stringParameters["Macro1_Mapped3"] = PresetMappingValue::Write(-1);
         p.stringParameters["Macro1_Mapped4"] = std::string("\x05", 1);
     },
     true,
     kMacroOnMainSlot,
     {"Macro1_Mapped2 mapped in " + kHostFile}},
    {"macro_on_complete_host",
     [](PresetData& p)
     {
         // The same mapping is accepted once both parts hold an instrument.
         Host(p).stringParameters["Macro1_Mapped2"] = PresetMappingValue::Write(5);
         p.id.instrumentPart1 = 12;
         p.id.instrumentPart2 = 12;
     },
     true,
     kMacroOnMainSlot,
     {}},
    {"hardware_mappings",
     [](PresetData& p)
     {
         // The main entry and slot 2 are each reported; slot 1 at 0.5 does not pass the limit. The
         // text names no slot, hence two equal lines.
         p.parameters["HardwareMappingChanged"] = 1.0f;
         p.parameters["_Slot2_HardwareMappingChanged"] = 1.0f;
         p.parameters["_Slot1_HardwareMappingChanged"] = 0.5f;
     },
     true,
     kHardwareMappings,
     {"CalvenorV mappings changed in preset " + kFile,
      "CalvenorV mappings changed in preset " + kFile}},
    // Text rules.
    {"blank_comment", [](PresetData& p) { p.id.comment = " \t "; }, false, kNoComment, {kFile}},
    {"one_letter_comment", [](PresetData& p) { p.id.comment = "x"; }, false, kNoComment, {kFile}},
    {"short_comment",
     [](PresetData& p) { p.id.comment = "  Warm pad  "; },
     false,
     kCommentTooShort,
     {kFile}},
    {"comment_without_final_dot",
     [](PresetData& p) { p.id.comment = "  Warm pad  "; },
     false,
     kCommentFinalDot,
     {kFile}},
    {"comment_capital",
     [](PresetData& p) { p.id.comment = "warm and wide pad for chords."; },
     false,
     kCommentCapital,
     {kFile}},
    {"comment_digit",
     [](PresetData& p) { p.id.comment = "3 voices layered for a broad pad."; },
     false,
     kCommentCapital,
     {}},
    {"comment_26_intro",
     [](PresetData& p)
     {
         // An opening ".IN" is allowed for this instrument; the next row gives the same comment to
         // instrument 12 and is reported.
         p.id.instrumentId = 26;
         p.id.comment = ".IN the old hall, a quiet voice.";
     },
     false,
     kCommentCapital,
     {}},
    {"comment_intro_other_instrument",
     [](PresetData& p) { p.id.comment = ".IN the old hall, a quiet voice."; },
     false,
     kCommentCapital,
     {kFile}},
    {"pack_title_case",
     [](PresetData& p) { p.id.pack = "Deep and dark pads"; },
     true,
     kPackTitleCase,
     {"Pack Deep and dark pads for file Veltrane V2/Factory/Deep and dark pads/Slow Bloom"}},
    {"pack_small_words",
     [](PresetData& p) { p.id.pack = "Deep and Dark"; },
     true,
     kPackTitleCase,
     {}},
    {"pack_underscore",
     [](PresetData& p) { p.id.pack = "Deep_Pads"; },
     true,
     kPackUnderscore,
     {"Deep_Pads"}},
    {"pack_25_bytes",
     [](PresetData& p) { p.id.pack = "Abcdefghij Klmnopqrst Uvw"; },
     true,
     kPackNameLength,
     {"24 characters max for instrument Veltrane"}},
    {"pack_24_bytes",
     [](PresetData& p) { p.id.pack = "Abcdefghij Klmnopqrst Uv"; },
     true,
     kPackNameLength,
     {}},
    {"forbidden_word",
     [](PresetData& p) { p.id.name = "My KESTAVO Pad"; },
     true,
     kForbiddenWord,
     {"My KESTAVO Pad"}},
    {"exempt_name",
     [](PresetData& p) { p.id.name = "Kestavo Signature"; },
     true,
     kForbiddenWord,
     {}},
    {"name_brackets_open",
     [](PresetData& p) { p.id.name = "Pad ( Soft )"; },
     true,
     kNameOpeningBracketBlank,
     {"Veltrane V2/Factory/Deep Pads/Pad ( Soft )"}},
    {"name_brackets_close",
     [](PresetData& p) { p.id.name = "Pad ( Soft )"; },
     true,
     kNameClosingBracketBlank,
     {"Veltrane V2/Factory/Deep Pads/Pad ( Soft )"}},
    {"name_underscore",
     [](PresetData& p) { p.id.name = "Soft_Pad"; },
     true,
     kNameUnderscore,
     {"Veltrane V2/Factory/Deep Pads/Soft_Pad"}},
    {"name_lower_word",
     [](PresetData& p) { p.id.name = "A bright Pad"; },
     true,
     kNameTitleCase,
     {"Veltrane V2/Factory/Deep Pads/A bright Pad"}},
    {"name_allowed_words",
     [](PresetData& p) { p.id.name = "Low dB Pad d'Or wX Bright in the Air"; },
     true,
     kNameTitleCase,
     {}},
};

// The label serves as the test name, so each one must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, PresetCommonRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(PresetValidationTest, FactoryAndFavoriteRaiseTheChangedFlag)
{
    PresetData preset = CleanPreset();
    preset.id.isFactory = false;
    preset.id.isFavorite = true;
    const Lists lists = RunCommonRules(preset);
    EXPECT_EQ(lists.errors.Count(kFactory), 1u);
    EXPECT_EQ(lists.errors.Count(kFavorite), 1u);
    EXPECT_TRUE(lists.changed);
    const PresetIssue& issue = lists.errors.issues.at(kFactory).front();
    // Unlike the paths in the issue texts, the display path begins with a slash.
    EXPECT_EQ(issue.displayPath, "/Veltrane V2/User/Deep Pads/Slow Bloom");
    EXPECT_EQ(issue.reportedPath, issue.displayPath);
    // The issue carries the preset with its user setting, not a corrected one.
    EXPECT_FALSE(issue.preset.id.isFactory);
}

TEST(PresetValidationTest, PackNotAcceptedRaisesTheChangedFlag)
{
    PresetData preset = CleanPreset();
    // The pack itself is well formed; it fails because the accepted list lacks it.
    const Lists lists = RunCommonRules(preset, {"Another Pack"});
    EXPECT_EQ(lists.errors.Texts(kPack), Texts{"Deep Pads for file " + kFile});
    EXPECT_TRUE(lists.changed);
}

TEST(PresetValidationTest, SupersededInstrumentIsNotChecked)
{
    PresetData preset = CleanPreset();
    // Each of the values below would break a rule for a current instrument, and the empty accepted
    // list would refuse any pack.
    preset.id.instrumentId = 16;
    preset.id.isFactory = false;
    preset.id.comment = "  x ";
    preset.id.pack = "bad_pack";
    const Lists lists = RunCommonRules(preset, {});
    EXPECT_TRUE(lists.errors.Empty());
    EXPECT_TRUE(lists.warnings.Empty());
    // Still untrimmed, so the rules leave before they touch the preset.
    EXPECT_EQ(preset.id.comment, "  x ");
}

TEST(PresetValidationTest, CommentStaysTrimmed)
{
    PresetData preset = CleanPreset();
    preset.id.comment = "\n  A warm and wide pad for slow chords. \r\n";
    // The result is ignored on purpose: what counts is the comment written back into the caller's
    // preset.
    RunCommonRules(preset);
    EXPECT_EQ(preset.id.comment, "A warm and wide pad for slow chords.");
}

TEST(PresetValidationTest, Guidelines)
{
    PresetIssueList list;
    const PresetData preset = CleanPreset();
    LogCapture capture;
    // Both calls file under the same kind and add the final dot themselves. The plain form joins
    // the text with " - ", the failure form with " (failed). ".
    ReportGuideline(list, preset, "Check this");
    ReportGuidelineFailure(list, preset, "Fix that");
    EXPECT_EQ(list.Texts(kGuideline), (Texts{"[Veltrane] Slow Bloom - Check this.",
                                             "[Veltrane] Slow Bloom (failed). Fix that."}));
    EXPECT_TRUE(
        capture.Contains("common", LogLevel::Warning, "[Veltrane] Slow Bloom - Check this."));
}

/// A dictionary of our own, just big enough for the spelling tests.
class SpellCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Hunspell loads from files, so the small dictionary is written to disk for each test.
        const std::string aff =
            mFolder.Write("tiny.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
        // The first line gives the number of words, eight here; keep it in step when adding one.
        const std::string dic =
            mFolder.Write("tiny.dic", "8\nwarm\npad\ntape\nstrings\npads\nwith\na\nsoft\n");
        mChecker = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    }

    // Declared before the checker, so it is destroyed after it and the files outlast their reader.
    Kestavo::TestSupport::TempFolder mFolder;
    std::unique_ptr<Hunspell> mChecker;
};

TEST_F(SpellCheckTest, MisspelledWordsWithSuggestions)
{
    PresetData preset = CleanPreset();
    // Covers the token rules in one sentence: brackets and commas fall away, "Pads/Strings" is
    // looked up as two words, "()" is ignored, and "Warm" matches the small-letter entry. That
    // leaves "wram" and "xqzt".
    preset.id.comment = "Warm (tape), Pads/Strings with a wram xqzt soft () pad.";
    PresetIssueList warnings;
    CheckCommentSpelling(warnings, preset, *mChecker);
    const Texts texts = warnings.Texts(kCommentSpelling);
    ASSERT_EQ(texts.size(), 2u);
    // The suggestions are chosen by Hunspell, so the list is checked for "warm" and its frame, not
    // for its exact content.
    EXPECT_THAT(texts[0], ::testing::StartsWith("Slow Bloom: wram -> ("));
    EXPECT_THAT(texts[0], ::testing::HasSubstr("warm"));
    EXPECT_THAT(texts[0], ::testing::EndsWith(")"));
    // Without any suggestion the arrow and brackets are left out.
    EXPECT_EQ(texts[1], "Slow Bloom: xqzt");
}

TEST_F(SpellCheckTest, OldInstrumentsAreSkipped)
{
    for (const std::int32_t instrument : {16, 18})
    {
        PresetData preset = CleanPreset();
        preset.id.instrumentId = instrument;
        // Neither word is in the dictionary, so an empty list shows that the check was skipped.
        preset.id.comment = "xqzt wram";
        PresetIssueList warnings;
        CheckCommentSpelling(warnings, preset, *mChecker);
        EXPECT_TRUE(warnings.Empty());
    }
}

struct InstrumentRuleCase
{
    const char* label;
    std::int32_t instrument;
    // Can also set the changed flag, to show how a rule behaves after an earlier change.
    std::function<void(PresetData&, bool& changed)> setup;
    // Receives the preset as the rules left it, because a repair is visible there and not in the
    // lists.
    std::function<void(const Lists&, const PresetData&, const LogCapture&)> check;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const InstrumentRuleCase& row, std::ostream* out)
{
    *out << row.label;
}

class PresetInstrumentRuleTest : public ::testing::TestWithParam<InstrumentRuleCase>
{
};

TEST_P(PresetInstrumentRuleTest, Rule)
{
    PresetData preset = CleanPreset();
    preset.id.instrumentId = GetParam().instrument;
    Lists lists;
    GetParam().setup(preset, lists.changed);
    // Begins after the setup and just before the rules, so the log holds what the rules wrote.
    LogCapture capture;
    CheckInstrumentRules(lists.errors, lists.warnings, preset, lists.changed);
    GetParam().check(lists, preset, capture);
}

// Builds a guideline text as the rules word it: G(8, "LFO not connected - no empty slot", true)
// gives "[Product 8] Slow Bloom (failed). LFO not connected - no empty slot."
std::string G(std::int32_t instrument, const std::string& text, bool failed = false)
{
    return "[Product " + std::to_string(instrument) + "] Slow Bloom" +
           (failed ? " (failed). " : " - ") + text + ".";
}

// The values fill "FX 1", "FX 2" and so on, in the order of the list.
void SetFx(PresetData& p, std::initializer_list<float> values)
{
    int n = 1;
    for (const float value : values)
    {
        p.parameters["FX " + std::to_string(n++)] = value;
    }
}

// One step of a source selector, 1/27. Step 10 + k stands for envelope k: 13 steps select Env 3.
constexpr float kEnvelopeStep = 0.037037037f;

const InstrumentRuleCase kInstrumentRuleCases[] = {
    {"fx_slot_without_row", 14,
     [](PresetData& p, bool&)
     {
         // The slots hold an effect as a quarter step from 0 to 1, so 0.3 in slot 5 matches none.
         SetFx(p, {0.0f, 0.25f, 0.5f, 0.75f, 0.3f});
         for (const char* name :
              {"Flanger On/Off", "Phaser On/Off", "Chorus On/Off", "Delay On/Off"})
         {
             p.parameters[name] = 1.0f;
         }
     },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Texts(kEffectSlot),
                   (Texts{"[Vostrelle] Slow Bloom", "[Vostrelle] Slow Bloom"}));
         // An unknown value is reported but not replaced.
         EXPECT_FLOAT_EQ(p.parameters.at("FX 5"), 0.3f);
         EXPECT_FALSE(l.changed);
     }},
    {"fx_reorder", 14,
     [](PresetData& p, bool&)
     {
         // Overdrive, value 1.0, is the one active effect and sits in slot 5. The repair brings it
         // to slot 1 and lines up the inactive ones behind it by rising value: 0.5, 0.75, 0, 0.25,
         // 1 becomes 1, 0, 0.25, 0.5, 0.75.
         SetFx(p, {0.5f, 0.75f, 0.0f, 0.25f, 1.0f});
         p.parameters["Overdrive On/Off"] = 1.0f;
     },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         const float expected[] = {1.0f, 0.0f, 0.25f, 0.5f, 0.75f};
         for (int n = 1; n <= 5; ++n)
         {
             EXPECT_FLOAT_EQ(p.parameters.at("FX " + std::to_string(n)), expected[n - 1]);
         }
         EXPECT_TRUE(l.changed);
         EXPECT_TRUE(l.errors.Empty());
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   Texts{G(14, "FX 5 active will not be accessible on Calvenor - please reorder "
                               "your fx")});
     }},
    {"fx_same_effect_twice", 14,
     [](PresetData& p, bool&)
     {
         // Slots 1 and 2 both hold 0.5, which is an error. The slots then stay as they are,
         // although the active Overdrive in slot 5 would otherwise cause a reorder.
         SetFx(p, {0.5f, 0.5f, 0.3f, 0.0f, 1.0f});
         p.parameters["Chorus On/Off"] = 1.0f;
         p.parameters["Overdrive On/Off"] = 1.0f;
     },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         EXPECT_EQ(l.errors.Texts(kAlgorithm), Texts{"[Vostrelle] Slow Bloom"});
         EXPECT_EQ(l.warnings.Texts(kEffectSlot), Texts{"[Vostrelle] Slow Bloom"});
         EXPECT_FLOAT_EQ(p.parameters.at("FX 1"), 0.5f);
         EXPECT_FALSE(l.changed);
     }},
    {"fx_all_active", 14,
     [](PresetData& p, bool&)
     {
         // With five active effects no order frees slot 5, so there is a warning and no repair
         // text.
         SetFx(p, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
         for (const char* name : {"Flanger On/Off", "Phaser On/Off", "Chorus On/Off",
                                  "Delay On/Off", "Overdrive On/Off"})
         {
             p.parameters[name] = 1.0f;
         }
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   Texts{G(14, "All slots active. Knob 5 will not be accessible on Calvenor")});
     }},
    {"section_volumes", 12,
     [](PresetData& p, bool&)
     {
         // An instrument is up while its section volume is at zero. The repair raises the section
         // to 0.5 and sets the instrument to 0, so that opening the section adds no sound by
         // itself.
         p.parameters["Cello"] = 0.3f;
         p.parameters["Bass Volume"] = 0.0f;
     },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Count(kGuideline), 1u);
         EXPECT_THAT(l.warnings.Texts(kGuideline)[0],
                     ::testing::StartsWith("[Veltrane] Slow Bloom - Some Bass instrument active"));
         EXPECT_FLOAT_EQ(p.parameters.at("Bass Volume"), 0.5f);
         EXPECT_FLOAT_EQ(p.parameters.at("Cello"), 0.0f);
         EXPECT_TRUE(l.changed);
     }},
    {"lfo_routing_after_change", 8, [](PresetData&, bool& changed) { changed = true; },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         // The flag was already raised by the setup, so the rule warns but makes no repair.
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   Texts{G(8, "LFO not connected on modulation matrix / filter / vco1 / vco2")});
         EXPECT_TRUE(l.errors.Empty());
         // count is used because at would throw for a missing key; the rule must not have created
         // one.
         EXPECT_EQ(p.parameters.count("Modulation 1 Source"), 0u);
     }},
    {"lfo_routing_repair", 8,
     [](PresetData& p, bool&) { p.parameters["Modulation 1 Source"] = 0.5f; },
     [](const Lists& l, const PresetData& p, const LogCapture& log)
     {
         // Slot 1 is taken by the setup, so the repair goes into slot 2.
         EXPECT_FLOAT_EQ(p.parameters.at("Modulation 2 Source"), 0.875f);
         EXPECT_FLOAT_EQ(p.parameters.at("Modulation 2 Destination"), 0.30769232f);
         EXPECT_TRUE(l.changed);
         EXPECT_TRUE(log.Contains("common", LogLevel::Warning, "[TARVO] Slow Bloom (modified)"));
     }},
    {"lfo_routing_no_slot", 8,
     [](PresetData& p, bool&)
     {
         // All eight slots have a source. The warning is then followed by an error, because the
         // repair finds no place.
         for (int n = 1; n <= 8; ++n)
         {
             p.parameters["Modulation " + std::to_string(n) + " Source"] = 0.25f;
         }
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Count(kGuideline), 1u);
         EXPECT_EQ(l.errors.Texts(kGuideline),
                   Texts{G(8, "LFO not connected - no empty slot", true)});
     }},
    {"envelopes_all_in_use", 13,
     [](PresetData& p, bool&)
     {
         // Steps 11 to 15 put all five envelopes to use, so none is left to assign and both
         // missing connections become errors.
         for (int k = 1; k <= 5; ++k)
         {
             p.parameters["Voice1_ModSlot" + std::to_string(k) + "_src"] =
                 static_cast<float>(10 + k) * kEnvelopeStep;
         }
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_THAT(l.errors.Texts(kGuideline),
                     ::testing::Contains(
                         G(13, "No Env mapped on Filter Freq/Res - no Env available", true)));
         EXPECT_THAT(l.errors.Texts(kGuideline),
                     ::testing::Contains(G(13, "No Env mapped on VCA2", true)));
     }},
    {"envelope_patched", 13,
     [](PresetData& p, bool&)
     {
         // Slots 1 to 6 are taken by a source that is no envelope, 0.9 lying near step 24, so slot
         // 7 is the first free one.
         for (int s = 1; s <= 6; ++s)
         {
             p.parameters["Voice1_ModSlot" + std::to_string(s) + "_src"] = 0.9f;
         }
         // Steps 11 and 12 use Env 1 and Env 2 outside the modulation slots. The search has to see
         // these inputs too, which makes Env 3 the first unused envelope.
         p.parameters["Voice1_Lag_In"] = 11.0f * kEnvelopeStep;
         p.parameters["Voice1_LFO2_Input"] = 12.0f * kEnvelopeStep;
     },
     [](const Lists& l, const PresetData& p, const LogCapture& log)
     {
         EXPECT_TRUE(log.Contains("[Ulvane] Slow Bloom (failed). Assign unused Env 3 to Filter "
                                  "Freq on modulation slot 7"));
         EXPECT_FLOAT_EQ(p.parameters.at("Voice1_ModSlot7_src"), 13.0f * kEnvelopeStep);
         EXPECT_FLOAT_EQ(p.parameters.at("Voice1_ModSlot7_dest"), 0.14893617f);
         EXPECT_FLOAT_EQ(p.parameters.at("Voice1_Env3_Decay"), 0.41269842f);
         EXPECT_TRUE(l.changed);
     }},
    {"voice_slots", 26,
     [](PresetData& p, bool&)
     {
         p.children.resize(10);
         for (size_t i = 0; i < 10; ++i)
         {
             // Slot 2 is the empty one: it lies among the first four while ten are defined.
             p.children[i].name = i == 1 ? "Empty" : "Voice";
         }
     },
     [](const Lists& l, const PresetData&, const LogCapture& log)
     {
         EXPECT_TRUE(log.Contains("[Rothwick] Slow Bloom (failed). There is an empty slot on the "
                                  "4 first slot, but more than 4 slot defined."));
         // The failure form is no warning, and the empty slot also keeps the warning of the next
         // case away.
         EXPECT_EQ(l.warnings.Count(kGuideline), 0u);
     }},
    {"voices_more_than_8", 26,
     [](PresetData& p, bool&)
     {
         // The same ten voices without a gap give the single warning instead.
         p.children.resize(10);
         for (auto& child : p.children)
         {
             child.name = "Voice";
         }
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     { EXPECT_EQ(l.warnings.Count(kGuideline), 1u); }},
    {"unison_and_polyphony", 51,
     [](PresetData& p, bool&)
     {
         // Replaces the whole parameter map. UnisonNb 0.5 reads as 5 voices and Polyphony 0.2 as
         // 3, and the advice is their product, 15. The other entries satisfy the effect and mod
         // wheel checks, so no error joins the warning.
         p.parameters = {{"UnisonNb", 0.5f},       {"Polyphony", 0.2f},  {"FX1_ModuleType", 0.2f},
                         {"FX2_ModuleType", 0.2f}, {"FX1_Bypass", 1.0f}, {"FX2_Bypass", 1.0f},
                         {"ModMatrixDest6", 0.3f}, {"UnisonOn", 1.0f}};
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_EQ(
             l.warnings.Texts(kGuideline),
             Texts{G(51, "Uni = 5 and poly = 3. You should consider changing the poly to 15")});
         EXPECT_TRUE(l.errors.Empty());
     }},
    {"polyphony_10", 51,
     [](PresetData& p, bool&) {
         // The effect and matrix entries are left out: the rule reports missing entries as
         // failures and does not skip them.
         p.parameters = {{"UnisonNb", 0.5f}, {"Polyphony", 0.95f}};
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_TRUE(l.warnings.Empty());
         EXPECT_EQ(l.errors.Texts(kGuideline), (Texts{G(51, ": Modwheel is not assigned", true),
                                                      G(51, ": No FX is selected on slot 1", true),
                                                      G(51, ": FX 1 is bypassed", true),
                                                      G(51, ": No FX is selected on slot 2", true),
                                                      G(51, ": FX 2 is bypassed", true)}));
     }},
    {"host_switch_off", 60,
     [](PresetData& p, bool&)
     {
         p.parameters["FX2_OnOff"] = 0.0f;
         // The length is given because the text holds a zero byte; without it the string would end
         // after "Wob".
         p.stringParameters["__Macro1_Name"] = std::string("Wob\0ble", 7);
     },
     [](const Lists& l, const PresetData&, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   (Texts{"[Calvenor] Slow Bloom - Macro 1 has a defined name but no assigned "
                          "paramaters.",
                          "[Calvenor] Slow Bloom - : FX2_OnOff is OFF."}));
     }},
    {"equalizer", 28,
     [](PresetData& p, bool&)
     {
         // Band 3 has no Active entry and a Q of 0.4, so it is reset to 0.1. Band 1 has the same Q
         // but is active and keeps it, and band 2 is at 0.1 already.
         p.parameters = {
             {"Equalizer Low Shelf Active", 1.0f}, {"Equalizer High Shelf Active", 0.0f},
             {"Equalizer Band 1 Gain", 0.7f},      {"Equalizer Band 1 Active", 1.0f},
             {"Equalizer Band 1 Q", 0.4f},         {"Equalizer Band 2 Q", 0.1f},
             {"Equalizer Band 3 Q", 0.4f}};
     },
     [](const Lists& l, const PresetData& p, const LogCapture& log)
     {
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   (Texts{G(28, "Equalizer High Shelf Not Active"),
                          G(28, "Bad Equalizer Band 3 Q default value -> set to 0.1f")}));
         EXPECT_FLOAT_EQ(p.parameters.at("Equalizer Band 3 Q"), 0.1f);
         EXPECT_FLOAT_EQ(p.parameters.at("Equalizer Band 1 Q"), 0.4f);
         EXPECT_TRUE(log.Contains("[Lunderby] Slow Bloom (modified)."));
     }},
    {"lfo_to_cutoff", 3,
     [](PresetData& p, bool&)
     {
         // An input is set without an output, so the rule proposes slot 3 and fills in its output.
         p.parameters["MODULATION03_INPUT"] = 0.80000007f;
         p.parameters["TRAPPE_MODUL"] = 1.0f;
         p.parameters["VST3_CtrlModWheel"] = 0.25f;
     },
     [](const Lists& l, const PresetData& p, const LogCapture&)
     {
         EXPECT_EQ(l.warnings.Texts(kGuideline),
                   (Texts{G(3, "LFO must be connected on CUTOFF on modulation matrix (Slot 3 "
                               "Available)"),
                          G(3, "Mod Wheel activated 0.250000")}));
         EXPECT_FLOAT_EQ(p.parameters.at("MODULATION03_OUTPUT"), 0.31428573f);
     }},
    {"template_skips_rule_3", 3, [](PresetData& p, bool&) { p.id.type = "Template"; },
     [](const Lists& l, const PresetData&, const LogCapture&) { EXPECT_TRUE(l.warnings.Empty()); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PresetInstrumentRuleTest, ::testing::ValuesIn(kInstrumentRuleCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Satisfies each pattern check at once: two highlights, a mod wheel amount, four macro amounts and
// two effect types. A test then removes or changes one part, and a warning can be traced to it.
PresetData Kovalith(const std::string& version)
{
    PresetData preset = CleanPreset();
    preset.id.instrumentId = 22;
    preset.id.instrumentVersion = version;
    preset.stringParameters = {{"Highlight_A", "1"}, {"Highlight_B", "1"}};
    preset.parameters = {{"Modulations_Osc_MW_Amount", 0.5f},
                         {"Modulations_A_Macro 1_Amount", 0.5f},
                         {"Modulations_A_Macro 2_Amount", 0.5f},
                         {"Modulations_A_Macro 3_Amount", 0.5f},
                         {"Modulations_A_Macro 4_Amount", 0.5f},
                         {"FX1_ModuleType", 0.2f},
                         {"FX2_ModuleType", 0.2f}};
    return preset;
}

// Returns the guideline warnings alone. Errors go to the caller's list, or are dropped when none
// is given, so a test that expects errors has to pass one.
Texts PatternWarnings(const PresetData& preset, PresetIssueList* errors = nullptr)
{
    PresetIssueList ownErrors;
    PresetIssueList warnings;
    CheckParameterPatterns(errors != nullptr ? *errors : ownErrors, warnings, preset);
    return warnings.Texts(kGuideline);
}

std::string K(const std::string& text)
{
    return "[Product 22] Slow Bloom - " + text + ".";
}

TEST(PresetParameterPatternsTest, CompletePresetPasses)
{
    EXPECT_TRUE(PatternWarnings(Kovalith("3.0")).empty());
    PresetData preset = Kovalith("3.0");
    preset.id.name = "Default";
    // Without parameters an ordinary preset would be reported; the name Default exempts this one.
    preset.parameters.clear();
    EXPECT_TRUE(PatternWarnings(preset).empty());
}

TEST(PresetParameterPatternsTest, HighlightCount)
{
    // Both ends of the range are included: 2 and 8 pass, while 0, 1 and 9 are reported with their
    // count.
    for (const int count : {0, 1, 2, 8, 9})
    {
        PresetData preset = Kovalith("3.0");
        preset.stringParameters.clear();
        for (int i = 0; i < count; ++i)
        {
            preset.stringParameters["Highlight_" + std::to_string(i)] = "1";
        }
        const Texts expected =
            count >= 2 && count <= 8
                ? Texts{}
                : Texts{K(": Invalid number (2-8) of highlighted parameters. Current: " +
                          std::to_string(count))};
        EXPECT_EQ(PatternWarnings(preset), expected) << count;
    }
}

TEST(PresetParameterPatternsTest, MacroAmountPattern)
{
    PresetData preset = Kovalith("3.0");
    preset.parameters.erase("Modulations_A_Macro 3_Amount");
    // An amount for macro 5 does not make up for the missing macro 3.
    preset.parameters["Modulations_Filter_Macro 5_Amount_X"] = 0.5f;
    EXPECT_EQ(PatternWarnings(preset), Texts{K(": Macro3 is not assigned")});
    // The module name may differ and text may follow "Amount"; the macro number is what has to
    // match.
    preset.parameters["Modulations_Filter_Macro 3_Amount_X"] = 0.5f;
    EXPECT_TRUE(PatternWarnings(preset).empty());
}

TEST(PresetParameterPatternsTest, SelectorBucketsCompareVersionsAsText)
{
    struct Case
    {
        std::string version;
        // Number of entries in the source selector for this version.
        int sources;
        // Position of the mod wheel among them, counted from 0.
        int modWheel;
    };

    // As text "10.0" sorts after "1.0" but before "2.9", so it gets 27 sources and not the 31 of
    // the newest group. "3.1.10" likewise sorts before "3.2".
    const Case cases[] = {
        {"1.0", 26, 18}, {"10.0", 27, 18}, {"2.9", 29, 20}, {"3.1.10", 29, 20}, {"3.2", 31, 22}};
    for (const Case& c : cases)
    {
        PresetData preset = Kovalith(c.version);
        // Removes the other mod wheel connection, so VCA_Source alone decides the result.
        preset.parameters.erase("Modulations_Osc_MW_Amount");
        // Aims at the middle of the entry, away from rounding at its edges. For "1.0" this is 18.5
        // / 26, about 0.712; read with 27 sources it would fall on entry 19, so a wrong group
        // shows up.
        preset.parameters["VCA_Source"] =
            (static_cast<float>(c.modWheel) + 0.5f) / static_cast<float>(c.sources);
        EXPECT_TRUE(PatternWarnings(preset).empty()) << c.version;
        // The first entry is another source, so the warning returns.
        preset.parameters["VCA_Source"] = 0.0f;
        EXPECT_EQ(PatternWarnings(preset), Texts{K(": Modwheel is not assigned")}) << c.version;
    }
}

TEST(PresetParameterPatternsTest, MissingVersionIsReportedOnce)
{
    PresetData preset = Kovalith("");
    // Three selectors each need the version to be read, yet the error may appear once in the list.
    preset.parameters["VCA_Source"] = 0.5f;
    preset.parameters["Combinate1_Source"] = 0.5f;
    preset.parameters["Modulations_LFO_SideChain"] = 0.5f;
    PresetIssueList errors;
    LogCapture capture;
    // The returned warnings are not needed; the errors are collected through the pointer.
    PatternWarnings(preset, &errors);
    EXPECT_EQ(
        errors.Texts(kGuideline),
        Texts{"[Product 22] Slow Bloom (failed). ERROR : No Kovalith version in the preset."});
    EXPECT_EQ(capture.Count("No Kovalith version in the preset"), 2u); // log line and guideline
    EXPECT_TRUE(
        capture.Contains("Preset Guideline", LogLevel::Error, "No Kovalith version in the preset"));
}

TEST(PresetParameterPatternsTest, EffectConfiguration)
{
    PresetData preset = Kovalith("3.0");
    // FX1 is still set, so one empty effect slot is enough for the warning.
    preset.parameters["FX2_ModuleType"] = 0.0f;
    EXPECT_EQ(PatternWarnings(preset), Texts{K(": Invalid FX configuration")});
}

} // namespace
