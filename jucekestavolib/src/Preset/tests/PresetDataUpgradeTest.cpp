/*
 * Checks how a loaded preset is brought up to date: its type words, its characteristic lists and
 * its version-dependent parameters. Table rows carry the input and the expected outcome, and one
 * parameterised body per table runs them; the plain tests cover exceptions, log output and a
 * save-and-load round trip. Rows that set up a PresetDataId go through UpgradeTypes or
 * FilterCharacteristics, while rows that build a PresetData go through NormalizeAfterLoad. Product
 * and variation tables are swapped through scoped overrides, so a table is built first and stays
 * alive beside its override. Mapped values travel as byte strings, written by Int and read by
 * MappedUnsigned.
 */
#include "LogCapture.h"
#include "Preset/PresetData.h"
#include "Preset/PresetMappingValue.h"
#include "TempFolder.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ProductTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Characteristics = std::map<std::string, std::vector<std::string>>;
using Words = std::vector<std::string>;

// Top bit of a 32-bit mapped value. It is unsigned so that it can be combined with a low number by
// | without touching a sign; some rows expect it to survive an upgrade, and the rebase row expects
// it to be added.
constexpr std::uint32_t kMappedHighBit = 0x80000000u;

// Takes an unsigned value so that rows can pass numbers with the top bit set; the cast keeps the
// bit pattern, and such a number is stored as a negative one.
std::string Int(std::uint32_t value)
{
    return PresetMappingValue::Write(static_cast<std::int32_t>(value));
}

// Reverses Int. Bytes that can't be read count as 0, which no row expects, so a broken value shows
// up as a failed comparison and not as an exception.
std::uint32_t MappedUnsigned(const std::string& bytes)
{
    return static_cast<std::uint32_t>(PresetMappingValue::Read(bytes).value_or(0));
}

/// The built-in product table with the effect category on the given ids.
ProductTable TableWithEffects(std::initializer_list<std::uint32_t> effects)
{
    // Rows are pushed in id order from 0, so a row's index equals its id and rows[id] below hits
    // the right product. Each id must be below kRowCount, and the built-in table must have a row
    // for every one, since the result of Find is dereferenced unchecked.
    std::vector<ProductRow> rows;
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
    {
        rows.push_back(*ProductTable::Builtin().Find(id));
    }
    for (const std::uint32_t id : effects)
    {
        rows[id].category = ProductTable::kEffectCategory;
    }
    return ProductTable(rows, ProductTable::Builtin().GetShortNames());
}

// One conversion row: setup edits a prepared id, and the other fields hold what UpgradeTypes must
// leave behind. legacyWords is the expected legacy list after the call, not the input, because
// factory presets may have theirs rewritten.
struct TypeCase
{
    const char* label;
    std::function<void(PresetDataId&)> setup;
    std::string type;
    std::string subtype;
    Words legacyWords;
    Characteristics characteristics;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const TypeCase& row, std::ostream* out)
{
    *out << row.label;
}

class PresetTypeConversionTest : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(PresetTypeConversionTest, UpgradeTypes)
{
    // The table is a named local declared ahead of its override: locals are destroyed in reverse
    // order, so the override ends while the table still exists. The same holds for the variation
    // map below.
    const ProductTable table = TableWithEffects({44});
    ProductTable::ScopedOverride products(table);
    const InstrumentVariationTable::Map variations = {
        {28, {"Piano_Model", {"Piano Upright", "Piano Grand"}, false}}};
    InstrumentVariationTable::ScopedOverride scope(variations);

    // The name and product 12 are defaults that a row may replace, so setup has to run after them.
    // Rows that say nothing about the product are therefore judged as product 12, which decides
    // the subtype in some factory rows.
    PresetDataId id;
    id.name = "Some Preset";
    id.instrumentId = 12;
    GetParam().setup(id);
    EXPECT_TRUE(id.UpgradeTypes());
    EXPECT_EQ(id.type, GetParam().type);
    EXPECT_EQ(id.subtype, GetParam().subtype);
    EXPECT_EQ(id.legacyCharacteristics, GetParam().legacyWords);
    EXPECT_EQ(id.characteristics, GetParam().characteristics);
}

const TypeCase kTypeCases[] = {
    {"bass_first_known_word",
     [](PresetDataId& id)
     {
         // An empty type is taken from the legacy type, and the legacy words then yield the
         // subtype. The same words are also sorted into categories: Short goes to Characteristics,
         // Warm and Dark to Styles, while the legacy list itself stays as it was.
         id.legacyType = "Bass";
         id.legacyCharacteristics = {"Warm", "Dark", "Short"};
     },
     "Bass",
     "Sub Bass",
     {"Warm", "Dark", "Short"},
     {{"Characteristics", {"Short"}}, {"Styles", {"Warm", "Dark"}}}},
    {"brass_user",
     [](PresetDataId& id)
     {
         // This row and the next have the same input apart from isFactory. The user preset gets
         // "Synth Brass", the factory preset of product 12 gets "Brass Synth"; the two spellings
         // are separate subtypes and must not be merged.
         id.legacyType = "Brass";
         id.legacyCharacteristics = {"Warm"};
     },
     "Brass & Winds",
     "Synth Brass",
     {"Warm"},
     {{"Styles", {"Warm"}}}},
    {"brass_factory_of_product_12",
     [](PresetDataId& id)
     {
         id.legacyType = "Brass";
         id.legacyCharacteristics = {"Warm"};
         id.isFactory = true;
     },
     "Brass & Winds",
     "Brass Synth",
     {"Warm"},
     {{"Styles", {"Warm"}}}},
    {"default_keeps_empty_subtype",
     [](PresetDataId& id)
     {
         // The name alone makes the difference here: a preset called "Default" gets its type from
         // the legacy type but keeps its subtype empty, even though it has a legacy word.
         id.name = "Default";
         id.legacyType = "Bass";
         id.legacyCharacteristics = {"Dark"};
     },
     "Bass",
     "",
     {"Dark"},
     {{"Styles", {"Dark"}}}},
    {"guitar_becomes_keys", [](PresetDataId& id) { id.type = "Guitar"; }, "Keys", "", {}, {}},
    {"unknown_type_moves_to_subtype",
     [](PresetDataId& id)
     {
         // A type that is already set wins over the legacy type, so "Pad" has no effect. The
         // unknown word isn't lost: it becomes the subtype, and the type turns into "Custom".
         id.type = "Glass Harp";
         id.legacyType = "Pad";
     },
     "Custom",
     "Glass Harp",
     {},
     {}},
    {"catalogue_type_stays",
     [](PresetDataId& id) { id.type = "Electric Piano"; },
     "Electric Piano",
     "",
     {},
     {}},
    {"factory_words_renamed_sorted_unique",
     [](PresetDataId& id)
     {
         // Four words, one of them twice, shrink to the single word Distorted. The shortened list
         // must appear in both the legacy words and the category map, so the renaming has to come
         // before the grouping.
         id.type = "Lead";
         id.subtype = "Hard Lead";
         id.isFactory = true;
         id.legacyCharacteristics = {"Quiet", "Overdrive", "Aggressive", "Overdrive"};
     },
     "Lead",
     "Hard Lead",
     {"Distorted"},
     {{"Characteristics", {"Distorted"}}}},
    {"factory_ambient_pad_with_soundtrack",
     [](PresetDataId& id)
     {
         // The next three rows separate the pad rules. A factory pad with Ambient and Soundtrack
         // becomes "Atmosphere", a factory pad with Soft becomes "Classic Synth Pad", and a user
         // pad with Soft stays "Ambient Pad".
         id.legacyType = "Pad";
         id.isFactory = true;
         id.legacyCharacteristics = {"Ambient", "Soundtrack"};
     },
     "Pad",
     "Atmosphere",
     {"Ambient", "Soundtrack"},
     {{"Genres", {"Ambient", "Soundtrack"}}}},
    {"factory_ambient_pad",
     [](PresetDataId& id)
     {
         id.legacyType = "Pad";
         id.isFactory = true;
         id.legacyCharacteristics = {"Soft"};
     },
     "Pad",
     "Classic Synth Pad",
     {"Soft"},
     {{"Styles", {"Soft"}}}},
    {"user_ambient_pad_stays",
     [](PresetDataId& id)
     {
         id.legacyType = "Pad";
         id.legacyCharacteristics = {"Soft"};
     },
     "Pad",
     "Ambient Pad",
     {"Soft"},
     {{"Styles", {"Soft"}}}},
    {"sequence_arp_in_name",
     [](PresetDataId& id)
     {
         // The name takes precedence over the words: with "ARPs" in it the subtype is "Arpeggio",
         // while the next row has the same word Noise under a neutral name and gets "Noise
         // Sequence". The match works inside a longer name and on capitals.
         id.name = "Big ARPs";
         id.legacyType = "Sequence";
         id.legacyCharacteristics = {"Noise"};
     },
     "Sequence",
     "Arpeggio",
     {"Noise"},
     {{"Characteristics", {"Noise"}}}},
    {"sequence_noise",
     [](PresetDataId& id)
     {
         id.legacyType = "Sequence";
         id.legacyCharacteristics = {"Noise"};
     },
     "Sequence",
     "Noise Sequence",
     {"Noise"},
     {{"Characteristics", {"Noise"}}}},
    {"keys_funky",
     [](PresetDataId& id)
     {
         id.legacyType = "Keys";
         id.legacyCharacteristics = {"Funky"};
     },
     "Keys",
     "Plucked Keys",
     {"Funky"},
     {{"Styles", {"Funky"}}}},
    {"sfx",
     [](PresetDataId& id)
     {
         // The legacy type is renamed on the way, from "SFX" to "Sound Effects". Dark comes first
         // in the list, yet the subtype is Noise, so the first word doesn't decide by mere
         // position.
         id.legacyType = "SFX";
         id.legacyCharacteristics = {"Dark", "Noise"};
     },
     "Sound Effects",
     "Noise",
     {"Dark", "Noise"},
     {{"Characteristics", {"Noise"}}, {"Styles", {"Dark"}}}},
    {"organ_product_18",
     [](PresetDataId& id) { id.instrumentId = 18; },
     "Organ",
     "Tonewheel Organ",
     {},
     {}},
    {"piano_variation",
     [](PresetDataId& id)
     {
         // No type or legacy type is given, so the product and its variation decide. Index 1
         // counts from zero and picks "Piano Grand" from the map installed by the test body, which
         // comes out as "Acoustic Grand".
         id.instrumentId = 28;
         id.variationIndex = 1;
     },
     "Piano",
     "Acoustic Grand",
     {},
     {}},
    {"effect_product_44",
     [](PresetDataId& id) { id.instrumentId = 44; },
     "Delay",
     "Tape Delay",
     {},
     {}},
    {"groups_from_the_catalogue",
     [](PresetDataId& id)
     {
         // Three words end up in three different categories, while type, subtype and the order of
         // the legacy list stay untouched.
         id.type = "Pad";
         id.subtype = "Bright Pad";
         id.legacyCharacteristics = {"Warm", "Latin", "Zither"};
     },
     "Pad",
     "Bright Pad",
     {"Warm", "Latin", "Zither"},
     {{"Characteristics", {"Zither"}}, {"Genres", {"Latin"}}, {"Styles", {"Warm"}}}},
    {"factory_characteristic_cleanup",
     [](PresetDataId& id)
     {
         id.type = "Pad";
         id.subtype = "Bright Pad";
         id.isFactory = true;
         // Existing groups are cleaned in place: the first word is dropped, "Long Release" becomes
         // "Long", and Warm remains under Characteristics although a legacy Warm would be filed
         // under Styles. Nothing is copied back into the legacy list.
         id.characteristics = {{"Characteristics", {"Dezoviv Ezirizi", "Long Release", "Warm"}}};
     },
     "Pad",
     "Bright Pad",
     {},
     {{"Characteristics", {"Long", "Warm"}}}},
    {"factory_piano_subtype_rename",
     [](PresetDataId& id)
     {
         // A factory preset can have its subtype renamed even when its type is already right, so a
         // filled type must not end the upgrade early.
         id.type = "Piano";
         id.subtype = "Grand Piano";
         id.isFactory = true;
     },
     "Piano",
     "Acoustic Grand",
     {},
     {}},
    {"factory_woodwind_kept_product",
     [](PresetDataId& id)
     {
         // Compare with the next row: "Woodwind" turns into "Winds Acoustic" for product 22 but
         // into "Winds Synth" for the default product 12. The other row also starts from "Brass",
         // so its type has to be renamed as well.
         id.instrumentId = 22;
         id.type = "Brass & Winds";
         id.subtype = "Woodwind";
         id.isFactory = true;
     },
     "Brass & Winds",
     "Winds Acoustic",
     {},
     {}},
    {"factory_woodwind_synth_form",
     [](PresetDataId& id)
     {
         id.type = "Brass";
         id.subtype = "Woodwind";
         id.isFactory = true;
     },
     "Brass & Winds",
     "Winds Synth",
     {},
     {}},
};

// The label becomes part of the test name, so within a table labels must be unique and consist of
// letters, digits and underscores; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, PresetTypeConversionTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Googletest puts the instantiation prefix before the parameterised suite's name, so this plain
// test can share the name without needing a parameter. Index 5 points past a list of two entries,
// and the exception has to reach the caller of UpgradeTypes.
TEST(PresetTypeConversionTest, PianoVariationBeyondTheListIsOutOfRange)
{
    const InstrumentVariationTable::Map variations = {
        {28, {"Piano_Model", {"Piano Upright", "Piano Grand"}, false}}};
    InstrumentVariationTable::ScopedOverride scope(variations);
    PresetDataId id;
    id.instrumentId = 28;
    id.variationIndex = 5;
    EXPECT_THROW(id.UpgradeTypes(), std::out_of_range);
}

TEST(PresetTypeConversionTest, FilterCharacteristicsAndFixType)
{
    // Bogus is removed but the repeated Analog stays twice: the filter drops unlisted words and
    // doesn't remove duplicates. A category it doesn't know, here Moods, is passed through whole.
    PresetDataId id;
    id.instrumentId = 12;
    id.characteristics = {{"Characteristics", {"Analog", "Bogus", "Analog"}}, {"Moods", {"Odd"}}};
    EXPECT_TRUE(id.FilterCharacteristics());
    EXPECT_EQ(id.characteristics,
              (Characteristics{{"Characteristics", {"Analog", "Analog"}}, {"Moods", {"Odd"}}}));

    const ProductTable table = TableWithEffects({44});
    ProductTable::ScopedOverride products(table);
    // The subtype decides and the type follows: "Doubler" turns "Delay" into "Pitch". With a
    // subtype that belongs to no known type the call returns false, so the return value tells
    // whether a type was found.
    PresetDataId effect;
    effect.instrumentId = 44;
    effect.type = "Delay";
    effect.subtype = "Doubler";
    EXPECT_TRUE(effect.FixTypeFromSubtype());
    EXPECT_EQ(effect.type, "Pitch");
    effect.subtype = "Nothing Known";
    EXPECT_FALSE(effect.FixTypeFromSubtype());
}

// One filter row: the characteristics before the call and those that must remain, for a given
// product. Comparing whole maps also catches a category that vanishes or appears.
struct FilterCase
{
    const char* label;
    std::int32_t instrumentId;
    Characteristics given;
    Characteristics kept;
};

void PrintTo(const FilterCase& row, std::ostream* out)
{
    *out << row.label;
}

class FilterCharacteristicsTest : public ::testing::TestWithParam<FilterCase>
{
};

// The fix-up keeps of each built-in category the words that the product's table lists, exactly.
TEST_P(FilterCharacteristicsTest, KeepsTheBuiltInWords)
{
    // No table override is installed here, so products 12 and 44 are judged by the built-in data.
    PresetDataId id;
    id.instrumentId = GetParam().instrumentId;
    id.characteristics = GetParam().given;
    EXPECT_TRUE(id.FilterCharacteristics());
    EXPECT_EQ(id.characteristics, GetParam().kept);
}

// Blanks are part of a word. " Ad Libs" stays and "Ad Libs" goes; product 44 keeps "Hip Hop /
// Trap" where product 12 keeps "Hip Hop/Trap". The last row shows that a category which loses its
// last word remains as an empty list, so callers can't take a present key to mean that there are
// words.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterCharacteristicsTest,
    ::testing::Values(FilterCase{"ad_libs_needs_its_blank",
                                 12,
                                 {{"Characteristics", {" Ad Libs", "Ad Libs", "Analog"}}},
                                 {{"Characteristics", {" Ad Libs", "Analog"}}}},
                      FilterCase{"effect_genre_with_blanks",
                                 44,
                                 {{"Genres",
                                   {"Hip Hop/Trap", "Hip Hop / Trap", "Latin", "Neo-Classical"}}},
                                 {{"Genres", {"Hip Hop / Trap", "Neo-Classical"}}}},
                      FilterCase{"instrument_genre_without_blanks",
                                 12,
                                 {{"Genres", {"Hip Hop/Trap", "Hip Hop / Trap", "Latin"}}},
                                 {{"Genres", {"Hip Hop/Trap", "Latin"}}}},
                      FilterCase{"ambient_is_a_genre_only",
                                 12,
                                 {{"Characteristics", {"Ambient"}}, {"Genres", {"Ambient"}}},
                                 {{"Characteristics", {}}, {"Genres", {"Ambient"}}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// Common starting point of the upgrade rows. Parameters and string parameters are left empty, so a
// row that checks their size counts exactly what it put in plus what the upgrade added.
PresetData Preset(std::int32_t instrument, const std::string& version, bool factory = false)
{
    PresetData preset;
    preset.id.name = "Test";
    preset.id.pack = "Pack";
    preset.id.type = "Pad";
    preset.id.subtype = "Bright Pad";
    preset.id.instrumentId = instrument;
    preset.id.instrumentVersion = version;
    preset.id.isFactory = factory;
    return preset;
}

// One upgrade row. make builds a fresh preset for the test, and check reads the result, mostly
// through at(), so an entry that the upgrade wrongly removed throws and fails the row.
struct UpgradeCase
{
    const char* label;
    std::function<PresetData()> make;
    std::function<void(const PresetData&)> check;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const UpgradeCase& row, std::ostream* out)
{
    *out << row.label;
}

class PresetUpgradeTest : public ::testing::TestWithParam<UpgradeCase>
{
};

TEST_P(PresetUpgradeTest, NormalizeAfterLoad)
{
    PresetData preset = GetParam().make();
    // True is expected for rows that change nothing as well, such as the untouched user preset, so
    // the return value doesn't mean that something was altered.
    EXPECT_TRUE(preset.NormalizeAfterLoad());
    GetParam().check(preset);
}

const UpgradeCase kUpgradeCases[] = {
    {"factory_12_resonator",
     []
     {
         // The mode is present but the bands are missing, so the upgrade adds them. The values
         // checked afterwards are ones it supplied itself.
         PresetData p = Preset(12, "2.0.0", true);
         p.parameters["Resonator Mode"] = 0.0f;
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Cutoff 2"), 0.83f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Gain 1"), 1.0f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Gain 3"), 0.0f);
     }},
    {"factory_12_resonator_off_keeps_its_own_bands",
     []
     {
         // Same product, version and mode as the row above, but with all six bands given. Each
         // must come back unchanged, so the defaults may not overwrite stored values.
         PresetData p = Preset(12, "2.0.0", true);
         p.parameters["Resonator Mode"] = 0.0f;
         p.parameters["Resonator Cutoff 1"] = 0.3f;
         p.parameters["Resonator Cutoff 2"] = 0.4f;
         p.parameters["Resonator Cutoff 3"] = 0.5f;
         p.parameters["Resonator Gain 1"] = 0.3f;
         p.parameters["Resonator Gain 2"] = 0.6f;
         p.parameters["Resonator Gain 3"] = 0.7f;
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Cutoff 1"), 0.3f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Cutoff 2"), 0.4f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Cutoff 3"), 0.5f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Gain 1"), 0.3f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Gain 2"), 0.6f);
         EXPECT_FLOAT_EQ(p.parameters.at("Resonator Gain 3"), 0.7f);
     }},
    {"factory_12_without_mode_gains_it", [] { return Preset(12, "2.0.0", true); },
     [](const PresetData& p)
     {
         EXPECT_EQ(p.parameters.at("Resonator Mode"), 0.0f);
         // Seven entries are the mode plus three cutoffs and three gains, all added to an empty
         // map.
         EXPECT_EQ(p.parameters.size(), 7u);
     }},
    {"user_12_left_alone",
     []
     {
         // Without the factory flag the bands aren't added: the one parameter given is still the
         // only one.
         PresetData p = Preset(12, "2.0.0");
         p.parameters["Resonator Mode"] = 0.0f;
         return p;
     },
     [](const PresetData& p) { EXPECT_EQ(p.parameters.size(), 1u); }},
    {"algorithm_1_32_grid",
     []
     {
         // The step number is kept and the divisor changes: 8/32 = 0.25 becomes 8/31, about 0.258.
         PresetData p = Preset(25, "1.0.0");
         p.parameters["Algorithm"] = 8.0f / 32.0f;
         return p;
     },
     [](const PresetData& p) { EXPECT_NEAR(p.parameters.at("Algorithm"), 8.0f / 31.0f, 1e-6f); }},
    {"algorithm_1_31_grid_stays",
     []
     {
         // 3/31 times 32 is about 3.1, not a whole step on the 32 grid, so the value counts as
         // converted already and must not be scaled again.
         PresetData p = Preset(25, "1.0.0");
         p.parameters["Algorithm"] = 3.0f / 31.0f;
         return p;
     },
     [](const PresetData& p) { EXPECT_NEAR(p.parameters.at("Algorithm"), 3.0f / 31.0f, 1e-6f); }},
    {"algorithm_off_grid_stays",
     []
     {
         // 0.4 lies on neither grid, as 0.4 × 32 = 12.8 and 0.4 × 31 = 12.4. It is left exactly as
         // it is, not rounded to a step.
         PresetData p = Preset(25, "1.0.0");
         p.parameters["Algorithm"] = 0.4f;
         return p;
     },
     [](const PresetData& p) { EXPECT_EQ(p.parameters.at("Algorithm"), 0.4f); }},
    {"host_macro_rename",
     []
     {
         // 4.89.9 lies just below the limit. Whole maps are compared in the check, which proves
         // that the old keys are gone and not merely copied; the next row shows that 4.90.0 itself
         // is no longer renamed.
         PresetData p = Preset(60, "4.89.9");
         p.parameters["Macro2"] = 0.3f;
         p.stringParameters["Macro2_Name"] = "Wobble";
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_EQ(p.parameters, (std::map<std::string, float>{{"__Macro2", 0.3f}}));
         EXPECT_EQ(p.stringParameters,
                   (std::map<std::string, std::string>{{"__Macro2_Name", "Wobble"}}));
     }},
    {"host_macro_rename_not_from_4_90",
     []
     {
         PresetData p = Preset(60, "4.90.0");
         p.parameters["Macro2"] = 0.3f;
         return p;
     },
     [](const PresetData& p) { EXPECT_EQ(p.parameters.count("Macro2"), 1u); }},
    {"compressor_gain_0_90_1_B",
     []
     {
         // The version has a fourth part that isn't a number and must still count as older than
         // 0.90.2. The three results fit 2x - 0.5 held to the range 0 to 1: 0.6 gives 0.7, 0.1
         // gives -0.3 and so 0, 0.9 gives 1.3 and so 1.
         PresetData p = Preset(51, "0.90.1.B");
         p.parameters["FX1_Compressor_InputGain"] = 0.6f;
         p.parameters["FX2_Compressor_InputGain"] = 0.1f;
         p.parameters["FX3_Compressor_InputGain"] = 0.9f;
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_NEAR(p.parameters.at("FX1_Compressor_InputGain"), 0.7f, 1e-6f);
         EXPECT_EQ(p.parameters.at("FX2_Compressor_InputGain"), 0.0f);
         EXPECT_EQ(p.parameters.at("FX3_Compressor_InputGain"), 1.0f);
     }},
    {"compressor_gain_0_90_2_stays",
     []
     {
         PresetData p = Preset(51, "0.90.2");
         p.parameters["FX2_Compressor_InputGain"] = 0.6f;
         return p;
     },
     [](const PresetData& p) { EXPECT_EQ(p.parameters.at("FX2_Compressor_InputGain"), 0.6f); }},
    {"destinations_75",
     []
     {
         // 95 moves up by 5 to 100 while 90 stays, so the shift begins somewhere above 90. With
         // the high bit set, even the low number 7 moves by 5, so the two number ranges have
         // separate starting points. The version is then set to 0.90.2.
         PresetData p = Preset(75, "0.90.1.2234");
         p.stringParameters["Macro1_Mapped3"] = Int(95);
         p.stringParameters["Macro1_Mapped4"] = Int(90);
         p.stringParameters["Macro4_Mapped36"] = Int(kMappedHighBit | 7);
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro1_Mapped3")), 100u);
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro1_Mapped4")), 90u);
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro4_Mapped36")),
                   (kMappedHighBit | 7) + 5);
         EXPECT_EQ(p.id.instrumentVersion, "0.90.2");
     }},
    {"destinations_68",
     []
     {
         // The same kind of shift with other figures: for product 68, 135 moves by 3 to 138 and 91
         // stays.
         PresetData p = Preset(68, "0.90.0");
         p.stringParameters["Macro2_Mapped1"] = Int(135);
         p.stringParameters["Macro2_Mapped2"] = Int(91);
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro2_Mapped1")), 138u);
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro2_Mapped2")), 91u);
     }},
    {"destinations_36",
     []
     {
         // Both numbers drop by 11010, 11032 to 22 and 11030 to 20, and the high bit is kept.
         PresetData p = Preset(36, "1.4.0");
         p.stringParameters["Macro4_Mapped1"] = Int(kMappedHighBit | 11032);
         p.stringParameters["Macro4_Mapped2"] = Int(kMappedHighBit | 11030);
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro4_Mapped1")), kMappedHighBit | 22);
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro4_Mapped2")), kMappedHighBit | 20);
     }},
    {"destinations_of_part_1",
     []
     {
         // A part's product and version decide about the keys with its slot prefix. _Slot1_
         // belongs to children[0], of product 75, so its 95 becomes 100; the unprefixed key
         // belongs to the host, product 60, and keeps 95. The new version must reach both the
         // child and the host's own field for part 1.
         PresetData p = Preset(60, "5.0.0");
         p.id.mode = PresetDataId::eMode_Multi;
         p.id.instrumentPart1 = 75;
         p.id.instrumentPart2 = 12;
         p.children.resize(2);
         p.childParts.resize(2);
         p.children[0].instrumentId = 75;
         p.children[0].instrumentVersion = "0.90.1";
         p.children[1].instrumentId = 12;
         p.stringParameters["_Slot1_Macro1_Mapped1"] = Int(95);
         p.stringParameters["Macro1_Mapped1"] = Int(95);
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("_Slot1_Macro1_Mapped1")), 100u);
         EXPECT_EQ(MappedUnsigned(p.stringParameters.at("Macro1_Mapped1")), 95u);
         EXPECT_EQ(p.children[0].instrumentVersion, "0.90.2");
         EXPECT_EQ(p.id.instrumentVersionPart1, "0.90.2");
     }},
    {"mapping_rebase_user",
     []
     {
         // In a user preset 370 becomes 1 with the high bit set. The next row has the same input
         // with the factory flag and keeps 370.
         PresetData p = Preset(38, "2.1.1");
         p.stringParameters["__Mapped__0"] = Int(370);
         return p;
     },
     [](const PresetData& p)
     { EXPECT_EQ(MappedUnsigned(p.stringParameters.at("__Mapped__0")), kMappedHighBit | 1); }},
    {"mapping_rebase_not_for_factory",
     []
     {
         PresetData p = Preset(38, "2.1.1", true);
         p.stringParameters["__Mapped__0"] = Int(370);
         return p;
     },
     [](const PresetData& p)
     { EXPECT_EQ(MappedUnsigned(p.stringParameters.at("__Mapped__0")), 370u); }},
    {"effect_mix_doubled",
     []
     {
         // 9.5/13 lies halfway between two steps of thirteen, so rounding errors can't push the
         // selector to a neighbour. The mix is doubled and capped: 0.3 gives 0.6, while 0.7 would
         // give 1.4 and ends at 1.0. Version 5.4.4 in the next row is left alone.
         PresetData p = Preset(60, "5.4.2");
         p.id.mode = PresetDataId::eMode_Multi;
         p.id.instrumentPart1 = 12;
         p.id.instrumentPart2 = 12;
         p.parameters = {{"FX1_SELECTOR", 9.5f / 13.0f},
                         {"FX1_Dry_Wet", 0.3f},
                         {"FX2_SELECTOR", 9.5f / 13.0f},
                         {"FX2_Dry_Wet", 0.7f}};
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_FLOAT_EQ(p.parameters.at("FX1_Dry_Wet"), 0.6f);
         EXPECT_FLOAT_EQ(p.parameters.at("FX2_Dry_Wet"), 1.0f);
     }},
    {"effect_mix_other_version",
     []
     {
         PresetData p = Preset(60, "5.4.4");
         p.id.mode = PresetDataId::eMode_Multi;
         p.id.instrumentPart1 = 12;
         p.id.instrumentPart2 = 12;
         p.parameters = {{"FX1_SELECTOR", 9.5f / 13.0f}, {"FX1_Dry_Wet", 0.3f}};
         return p;
     },
     [](const PresetData& p) { EXPECT_FLOAT_EQ(p.parameters.at("FX1_Dry_Wet"), 0.3f); }},
    {"product_58_single_drops_children",
     []
     {
         // The mode keeps its default here. children and childParts are parallel lists, so they
         // have to be emptied together.
         PresetData p = Preset(58, "1.0.0");
         p.children.resize(2);
         p.childParts.resize(2);
         return p;
     },
     [](const PresetData& p)
     {
         EXPECT_TRUE(p.children.empty());
         EXPECT_TRUE(p.childParts.empty());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PresetUpgradeTest, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(PresetUpgradeTest, IncompleteHostMultiLosesItsMainMacroMappings)
{
    // Part 2 is left unset, which makes the multi preset incomplete. The host's own mapping is
    // then removed with a notice, while the one with the slot prefix stays.
    PresetData preset = Preset(60, "5.0.0");
    preset.id.mode = PresetDataId::eMode_Multi;
    preset.id.instrumentPart1 = 12;
    preset.stringParameters["Macro1_Mapped1"] = Int(3);
    preset.stringParameters["_Slot1_Macro1_Mapped1"] = Int(3);
    LogCapture capture;
    preset.NormalizeAfterLoad();
    EXPECT_TRUE(capture.Contains("common", LogLevel::Notice,
                                 "Remove macros on slot 0 on calvenor single preset"));
    EXPECT_EQ(preset.stringParameters.count("Macro1_Mapped1"), 0u);
    EXPECT_EQ(preset.stringParameters.count("_Slot1_Macro1_Mapped1"), 1u);
}

TEST(PresetUpgradeTest, MissingAlgorithmAndMissingPartAreOutOfRange)
{
    // UpgradePart is called directly, so its exceptions are seen unaltered: product 25 has no
    // "Algorithm" entry to convert, and a preset without children has no part 1.
    PresetData preset = Preset(25, "1.0.0");
    EXPECT_THROW(preset.UpgradePart(0), std::out_of_range);
    PresetData single = Preset(12, "1.0.0");
    EXPECT_THROW(single.UpgradePart(1), std::out_of_range);
}

TEST(PresetUpgradeTest, DestinationShiftIsAppliedOnceAcrossSaveAndLoad)
{
    // The shift can't be recognised from the number, as 100 is itself a value that would move to
    // 105. What stops a second shift is the version 0.90.2 set by the first one, so it has to be
    // saved together with the mappings.
    Kestavo::TestSupport::TempFolder folder;
    PresetData preset = Preset(75, "0.90.1");
    preset.stringParameters["Macro1_Mapped3"] = Int(95);
    preset.NormalizeAfterLoad();
    ASSERT_EQ(MappedUnsigned(preset.stringParameters.at("Macro1_Mapped3")), 100u);

    // Saved as a file and read back the way the preset loaders read it.
    const auto path = folder.Path() / "Test";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // The value is checked once after reading and again after normalising, so a failure tells
    // which of the two steps shifted it a second time.
    PresetData loaded;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, loaded, PresetData::eRead_UpdateDerived));
    EXPECT_EQ(MappedUnsigned(loaded.stringParameters.at("Macro1_Mapped3")), 100u);

    loaded.NormalizeAfterLoad();
    EXPECT_EQ(MappedUnsigned(loaded.stringParameters.at("Macro1_Mapped3")), 100u);
}

} // namespace
