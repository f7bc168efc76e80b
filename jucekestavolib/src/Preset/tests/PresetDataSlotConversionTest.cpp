/*
 * Tests how PresetData moves between a preset for one instrument and a host preset (instrument 60)
 * with two slots, and how its macro names and mappings are edited. A slot's values live in the
 * same maps as the host's and are told apart by the name prefixes "_Slot1_" and "_Slot2_", so most
 * conversions rename, drop or keep entries by prefix. Mapping numbers are stored as encoded
 * strings, which the tests write and read through small helpers. Refused operations share one
 * table and must leave the preset unchanged, while the successful ones are checked field by field.
 */
#include "LogCapture.h"
#include "Preset/MacroMappingEditor.h"
#include "Preset/PresetData.h"
#include "Preset/PresetMappingValue.h"
#include "Vocabulary/InstrumentVariationTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;

// The preset is taken by value, so saving it cannot alter the one under test. The result serves as
// a fingerprint for comparing states.
std::string Serialise(PresetData preset)
{
    std::ostringstream out;
    preset.SaveToArchiveStream(out);
    return out.str();
}

std::string Int(std::int32_t value)
{
    return PresetMappingValue::Write(value);
}

// Bytes that cannot be read give -12345. No test expects that number, so an unreadable mapping
// fails the comparison instead of passing for a real value.
std::int32_t MappedInt(const std::string& bytes)
{
    return PresetMappingValue::Read(bytes).value_or(-12345);
}

// A preset for one instrument whose three hardware mappings cover separate cases: a normal number
// (3), the unmapped value (-1) and two bytes that do not form a readable number. The wrapping
// tests depend on all three.
PresetData Single(std::int32_t instrument = 12, const std::string& name = "Warm")
{
    PresetData preset;
    preset.id.name = name;
    preset.id.pack = "Pads";
    preset.id.instrumentId = instrument;
    preset.id.instrumentVersion = "2.13.4";
    preset.id.variationIndex = 1;
    preset.parameters = {{"Cello", 0.25f}, {"Violin", 0.75f}};
    preset.stringParameters = {{"__HW_Mapped__0", Int(3)},
                               {"__HW_Mapped__1", Int(-1)},
                               {"__HW_Mapped__2", std::string("\x01\x02", 2)},
                               {"__Macro1_Name", "Bloom"}};
    return preset;
}

// A complete host preset: both slots have a child id and a matching part number, 12 and 13. Slot 2
// holds mapping 23, which is 3 plus the slot 2 offset of 20. "FX1_SELECTOR" has no slot prefix
// because it belongs to the host itself.
PresetData HostMulti()
{
    PresetData preset;
    preset.id.name = "Layered";
    preset.id.pack = "Multis";
    preset.id.instrumentId = 60;
    preset.id.mode = PresetDataId::eMode_Multi;
    preset.id.instrumentPart1 = 12;
    preset.id.instrumentPart2 = 13;
    preset.children.resize(2);
    preset.childParts.resize(2);
    preset.children[0].name = "Part One";
    preset.children[0].instrumentId = 12;
    preset.children[1].name = "Part Two";
    preset.children[1].instrumentId = 13;
    preset.parameters = {{"_Slot1_Cello", 0.5f}, {"_Slot2_Cutoff", 0.1f}, {"FX1_SELECTOR", 0.0f}};
    preset.stringParameters = {{"_Slot2___HW_Mapped__0", Int(23)},
                               {"_Slot2___HW_Mapped__1", Int(-1)},
                               {"_Slot1___HW_Mapped__0", Int(5)}};
    return preset;
}

// One operation that must be refused: how to build the preset, what to call on it, and a text that
// has to appear in the log. The preset is built by a function so that each test starts from a
// fresh one.
struct RefusedCase
{
    const char* label;
    std::function<PresetData()> make;
    std::function<bool(PresetData&)> operation;
    const char* message;
};

/// Test names show the row label rather than the row's bytes.
void PrintTo(const RefusedCase& row, std::ostream* out)
{
    *out << row.label;
}

class PresetRefusedOperationTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(PresetRefusedOperationTest, ReturnsFalseLogsAndLeavesThePresetByteIdentical)
{
    PresetData preset = GetParam().make();
    // The fingerprint is taken before the operation runs. Comparing all the serialised bytes
    // afterwards also catches a partial change in a field that no single check would name.
    const std::string before = Serialise(preset);
    LogCapture capture;
    EXPECT_FALSE(GetParam().operation(preset));
    EXPECT_EQ(Serialise(preset), before);
    EXPECT_TRUE(capture.Contains(GetParam().message)) << capture.Dump();
}

// Only the mode differs from HostMulti, and both children stay. A refusal to extract slot 2 is
// therefore due to the mode and not to an absent child.
PresetData HostSingleMode()
{
    PresetData preset = HostMulti();
    preset.id.mode = PresetDataId::eMode_Single;
    return preset;
}

// The id still names instrument 13 for part 2, but there is just one child left. This shows that
// the number of children is checked, not only the part fields.
PresetData HostOneChild()
{
    PresetData preset = HostMulti();
    preset.children.resize(1);
    preset.childParts.resize(1);
    return preset;
}

// Slots count from 1, so 0 and 3 lie just outside the valid range on either side. Macro indices
// count from 0, so 4 is the first one past the four macros. "child_no_parts" uses instrument 12,
// which is refused, while ChildDataMovesToAnotherChild makes the same move with instrument 13 and
// succeeds.
const RefusedCase kRefusedCases[] = {
    {"wrap_slot_0", [] { return Single(); },
     [](PresetData& p) { return p.ConvertPresetToCalvenorSlot(0, 1); },
     "Cannot load a preset on slot 0 p : Warm"},
    {"wrap_slot_3", [] { return Single(); },
     [](PresetData& p) { return p.ConvertPresetToCalvenorSlot(3, 1); },
     "Cannot convert on slot bigger than 2 (calvenor slots nb)p : Warm"},
    {"extract_slot_0", HostMulti,
     [](PresetData& p) { return p.ConvertCalvenorSlotToPluginSingle(0, false); },
     "Cannot convert slot 0 (Not supported) - "},
    {"extract_not_host", [] { return Single(); },
     [](PresetData& p) { return p.ConvertCalvenorSlotToPluginSingle(1, false); },
     "Can convert ONLY calvenor - "},
    {"extract_slot_2_of_single", HostSingleMode,
     [](PresetData& p) { return p.ConvertCalvenorSlotToPluginSingle(2, false); },
     "Cannot convert slot 2 as the current slot is a Single - "},
    {"extract_missing_child", HostOneChild,
     [](PresetData& p) { return p.ConvertCalvenorSlotToPluginSingle(2, false); },
     "Trying to extract slot 2 to single when preset only has 1 children - "},
    {"replace_slot_0", HostMulti,
     [](PresetData& p) { return p.ReplaceCalvenorSlotWithPluginSingle(Single(), 0); },
     "Cannot load a preset on slot 0 "},
    {"replace_slot_3", HostMulti,
     [](PresetData& p) { return p.ReplaceCalvenorSlotWithPluginSingle(Single(), 3); },
     "Cannot convert on slot bigger than 2 (calvenor slots nb)"},
    {"replace_in_single", [] { return Single(); },
     [](PresetData& p) { return p.ReplaceCalvenorSlotWithPluginSingle(Single(), 1); },
     "Cannot replace a slot in a preset that is not an calvenor preset."},
    {"replace_with_host", HostMulti,
     [](PresetData& p) { return p.ReplaceCalvenorSlotWithPluginSingle(HostMulti(), 1); },
     "Must replace an calvenor slot with a single instrument preset data source."},
    {"replace_in_single_mode", HostSingleMode,
     [](PresetData& p) { return p.ReplaceCalvenorSlotWithPluginSingle(Single(), 1); },
     "Calvenor presets must have eMode_Multi."},
    {"remove_slot_0", HostMulti, [](PresetData& p) { return p.RemoveSlot(0); },
     "This preset is a Single - cannot remove slot - "},
    {"remove_not_host", [] { return Single(); }, [](PresetData& p) { return p.RemoveSlot(1); },
     "Can remove slot ONLY on calvenor - "},
    {"remove_missing_child", HostOneChild, [](PresetData& p) { return p.RemoveSlot(2); },
     "Trying to remove slot 2 when preset only has 1 children - "},
    {"child_identical", [] { return Single(13); },
     [](PresetData& p) { return p.ConvertPresetChildXToChildY(1, 1); },
     "Do not convert when src and dest are identical"},
    {"child_no_parts", [] { return Single(12); },
     [](PresetData& p) { return p.ConvertPresetChildXToChildY(0, 1); },
     "Cannot convert slot when no instrument specified - "},
    {"remove_macro_index_4", [] { return Single(); },
     [](PresetData& p) { return p.RemoveMacrosParameters(0, 4); },
     "Cannot remove macro at index 4"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PresetRefusedOperationTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(PresetDataSlotConversionTest, WrapIntoSlot2)
{
    PresetData preset = Single();
    const PresetDataId single = preset.id;
    LogCapture capture;
    ASSERT_TRUE(preset.ConvertPresetToCalvenorSlot(2, PresetDataId::eMode_Multi));
    // The wrap logs this error and still succeeds, so an undefined version string must not stop a
    // conversion.
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error, "VERSION_STRING not defined !"));
    EXPECT_EQ(preset.id.instrumentId, 60);
    EXPECT_EQ(preset.id.mode, PresetDataId::eMode_Multi);
    ASSERT_EQ(preset.children.size(), 2u);
    ASSERT_EQ(preset.childParts.size(), 2u);
    // The slot that was not filled gets a default id, and the wrapped preset's own id moves into
    // the child of slot 2. That stored id is what makes the later extraction able to restore it.
    EXPECT_EQ(preset.children[0], PresetDataId{});
    EXPECT_EQ(preset.children[1], single);
    EXPECT_EQ(preset.id.instrumentPart2, 12);
    EXPECT_EQ(preset.id.variationIndexPart2, 1);
    EXPECT_EQ(preset.id.instrumentVersionPart2, "2.13.4");
    EXPECT_EQ(preset.id.instrumentPart1, 0);
    // The prefix goes in front of the full old name. "__Macro1_Name" therefore turns into
    // "_Slot2___Macro1_Name", with three underscores in a row.
    EXPECT_EQ(preset.parameters,
              (std::map<std::string, float>{{"_Slot2_Cello", 0.25f}, {"_Slot2_Violin", 0.75f}}));
    // Wrapping into slot 2 adds 20 to readable mappings: 3 becomes 23, and even the unmapped -1
    // becomes 19. The entry whose bytes cannot be read as a number is dropped, as the count of
    // zero below shows.
    EXPECT_EQ(MappedInt(preset.stringParameters.at("_Slot2___HW_Mapped__0")), 23);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("_Slot2___HW_Mapped__1")), 19);
    EXPECT_EQ(preset.stringParameters.count("_Slot2___HW_Mapped__2"), 0u);
    EXPECT_EQ(preset.stringParameters.at("_Slot2___Macro1_Name"), "Bloom");

    // Extracting slot 2 again takes the offset back off.
    ASSERT_TRUE(preset.ConvertCalvenorSlotToPluginSingle(2, false));
    // The whole id comes back, name and variation included, because extraction takes it from the
    // child. The mappings lose the 20 again, so 19 returns to -1.
    EXPECT_EQ(preset.id, single);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__HW_Mapped__0")), 3);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__HW_Mapped__1")), -1);
}

// Slot 1 has no offset, so the mappings keep their numbers and the unreadable entry is carried
// over byte for byte. The preset's own three children are kept as well, in childParts[0].
TEST(PresetDataSlotConversionTest, WrapIntoSlot1KeepsMappingsAndChildren)
{
    PresetData preset = Single();
    preset.children.resize(3);
    ASSERT_TRUE(preset.ConvertPresetToCalvenorSlot(1, PresetDataId::eMode_Single));
    EXPECT_EQ(MappedInt(preset.stringParameters.at("_Slot1___HW_Mapped__0")), 3);
    EXPECT_EQ(preset.stringParameters.at("_Slot1___HW_Mapped__2"), std::string("\x01\x02", 2));
    EXPECT_EQ(preset.childParts[0].size(), 3u);
    EXPECT_EQ(preset.id.instrumentPart1, 12);
}

// Only names starting with "_Slot2_" survive, without that prefix. The slot 1 values and the
// host's "FX1_SELECTOR" are dropped.
TEST(PresetDataSlotConversionTest, ExtractSlot2KeepsOnlyItsNames)
{
    PresetData preset = HostMulti();
    ASSERT_TRUE(preset.ConvertCalvenorSlotToPluginSingle(2, false));
    EXPECT_EQ(preset.id.name, "Part Two");
    EXPECT_EQ(preset.parameters, (std::map<std::string, float>{{"Cutoff", 0.1f}}));
    // 23 minus 20 gives 3. The stored -1 must stay -1 and not become -21, so the offset is not
    // taken off an unmapped entry.
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__HW_Mapped__0")), 3);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__HW_Mapped__1")), -1);
    EXPECT_EQ(preset.stringParameters.size(), 2u);
}

// The second argument asks to keep the host's name, but it takes effect only if a part is empty.
// With both parts filled the child's name wins. With instrumentPart2 at 0 the host's name and pack
// stay, while the instrument number still comes from the child.
TEST(PresetDataSlotConversionTest, KeepNameOnlyFromIncompleteHostPresets)
{
    PresetData complete = HostMulti();
    ASSERT_TRUE(complete.ConvertCalvenorSlotToPluginSingle(1, true));
    EXPECT_EQ(complete.id.name, "Part One");

    PresetData incomplete = HostMulti();
    incomplete.id.instrumentPart2 = 0;
    ASSERT_TRUE(incomplete.ConvertCalvenorSlotToPluginSingle(1, true));
    EXPECT_EQ(incomplete.id.name, "Layered");
    EXPECT_EQ(incomplete.id.pack, "Multis");
    EXPECT_EQ(incomplete.id.instrumentId, 12);
}

// Replacing a slot differs from wrapping into it: the mapping stays 3 even in slot 2, with no 20
// added.
TEST(PresetDataSlotConversionTest, ReplaceCopiesMappingsUnchanged)
{
    for (const unsigned slot : {1u, 2u})
    {
        PresetData preset = HostMulti();
        ASSERT_TRUE(preset.ReplaceCalvenorSlotWithPluginSingle(Single(11, "Organ"), slot));
        const std::string prefix = "_Slot" + std::to_string(slot) + "_";
        EXPECT_EQ(MappedInt(preset.stringParameters.at(prefix + "__HW_Mapped__0")), 3);
        EXPECT_EQ(preset.children[slot - 1].name, "Organ");
        EXPECT_EQ(slot == 1 ? preset.id.instrumentPart1 : preset.id.instrumentPart2, 11);
        // In slot 1 the new preset brings its own "Cello", which takes the place of the old 0.5.
        // That is why the check below expects one entry for slot 1, but none for slot 2, whose old
        // "Cutoff" has no successor.
        EXPECT_FLOAT_EQ(preset.parameters.at(prefix + "Cello"), 0.25f);
        // The slot's old entries are gone, the other slot's stay.
        EXPECT_EQ(preset.parameters.count(slot == 1 ? "_Slot1_Cello" : "_Slot2_Cutoff"),
                  slot == 1 ? 1u : 0u);
        EXPECT_EQ(preset.parameters.count(slot == 1 ? "_Slot2_Cutoff" : "_Slot1_Cello"), 1u);
    }
}

TEST(PresetDataSlotConversionTest, RemoveSlot2)
{
    PresetData preset = HostMulti();
    ASSERT_TRUE(preset.RemoveSlot(2));
    // Removing a slot keeps two children, because position decides which slot a child belongs to.
    // The removed one is reset to a default id, its part number to 0 and its variation index to
    // -1.
    ASSERT_EQ(preset.children.size(), 2u);
    EXPECT_EQ(preset.children[1], PresetDataId{});
    EXPECT_EQ(preset.id.instrumentPart2, 0);
    EXPECT_EQ(preset.id.variationIndexPart2, -1);
    EXPECT_EQ(preset.parameters,
              (std::map<std::string, float>{{"FX1_SELECTOR", 0.0f}, {"_Slot1_Cello", 0.5f}}));
    EXPECT_EQ(preset.stringParameters.size(), 1u);
}

// Child indices count from 0 while the names count from 1, so moving child 0 to child 1 renames
// "Voice1_" to "Voice2_". The old value 0.4 of the target gives way to 0.2, and "Global", which
// belongs to neither child, is dropped.
TEST(PresetDataSlotConversionTest, ChildDataMovesToAnotherChild)
{
    PresetData preset = Single(13);
    preset.parameters = {{"Voice1_Cutoff", 0.2f}, {"Voice2_Cutoff", 0.4f}, {"Global", 1.0f}};
    preset.stringParameters = {{"Voice1_Name", "Lead"}};
    ASSERT_TRUE(preset.ConvertPresetChildXToChildY(0, 1));
    EXPECT_EQ(preset.parameters, (std::map<std::string, float>{{"Voice2_Cutoff", 0.2f}}));
    EXPECT_EQ(preset.stringParameters,
              (std::map<std::string, std::string>{{"Voice2_Name", "Lead"}}));
}

// The selectors depend on the first child's instrument, since it is the one thing that changes
// between rows while the second child stays 13. With no instrument there (0) both are zero.
// "FX1_SELECTOR" already exists in the preset, so the call must overwrite it.
TEST(PresetDataSlotConversionTest, DefaultFxSelectors)
{
    struct Case
    {
        std::int32_t firstChild;
        float fx1;
        float fx2;
    };

    // 0.083333336 is one twelfth as a float, so the second selector is written in twelfths: four
    // steps give about 0.3333 and seven about 0.5833.
    const Case cases[] = {{0, 0.0f, 0.0f},
                          {12, 0.5f, 4 * 0.083333336f},
                          {38, 0.33333334f, 7 * 0.083333336f},
                          {36, 0.4166667f, 4 * 0.083333336f},
                          {17, 0.4166667f, 0.5f},
                          {99, 0.4166667f, 7 * 0.083333336f}};
    for (const Case& c : cases)
    {
        PresetData preset = HostMulti();
        preset.children[0].instrumentId = c.firstChild;
        ASSERT_TRUE(preset.SetDefaultFxSelectors());
        EXPECT_FLOAT_EQ(preset.parameters.at("FX1_SELECTOR"), c.fx1) << c.firstChild;
        EXPECT_FLOAT_EQ(preset.parameters.at("FX2_SELECTOR"), c.fx2) << c.firstChild;
    }
    // A preset that is not a host has no such selectors to set, so the call returns false.
    PresetData single = Single();
    EXPECT_FALSE(single.SetDefaultFxSelectors());
}

TEST(PresetDataSlotConversionTest, UpdateVariationIndex)
{
    // Instrument 7 takes its variation from the parameter "Mode" with three names. The parameter
    // runs from 0 to 1 over the indices 0 to 2, so 0.5 gives 1 and 1.0 gives 2.
    InstrumentVariationTable::Map table = {{7, {"Mode", {"Whole", "Split", "Layer"}, false}},
                                           {30, {"Model", {"A", "B"}, false}}};
    InstrumentVariationTable::ScopedOverride scope(table);

    // The instrument is listed but its parameter is absent. The call returns false and still
    // resets the index from 1 to 0, while the mode stays as it was.
    PresetData listedWithout = Single(7);
    listedWithout.parameters.clear();
    listedWithout.id.mode = PresetDataId::eMode_Multi;
    EXPECT_FALSE(listedWithout.UpdateVariationIndex());
    EXPECT_EQ(listedWithout.id.variationIndex, 0);
    EXPECT_EQ(listedWithout.id.mode, PresetDataId::eMode_Multi);

    PresetData listed = Single(7);
    listed.parameters["Mode"] = 0.5f;
    EXPECT_TRUE(listed.UpdateVariationIndex());
    EXPECT_EQ(listed.id.variationIndex, 1);
    EXPECT_EQ(listed.id.mode, PresetDataId::eMode_Multi);

    listed.parameters["Mode"] = 1.0f;
    EXPECT_TRUE(listed.UpdateVariationIndex());
    EXPECT_EQ(listed.id.variationIndex, 2);

    // A second override with an empty table covers the first one, so instrument 7 is no longer
    // listed. That case succeeds, with index 0 and the mode forced back to eMode_Single. The map
    // is declared before the override and so outlives it.
    const InstrumentVariationTable::Map none;
    InstrumentVariationTable::ScopedOverride empty(none);
    PresetData unlisted = Single(7);
    unlisted.id.mode = PresetDataId::eMode_Multi;
    EXPECT_TRUE(unlisted.UpdateVariationIndex());
    EXPECT_EQ(unlisted.id.variationIndex, 0);
    EXPECT_EQ(unlisted.id.mode, PresetDataId::eMode_Single);
}

// The children are the source and the part fields of the id are filled from them. The cleared
// instrumentPart1 is restored to 12, and a negative variation index such as -3 is stored as 0.
TEST(PresetDataSlotConversionTest, UpdatePartMetadata)
{
    PresetData preset = HostMulti();
    preset.children[1].variationIndex = -3;
    preset.children[1].instrumentVersion = "1.2.3";
    preset.id.instrumentPart1 = 0;
    ASSERT_TRUE(preset.UpdatePartMetadata());
    EXPECT_EQ(preset.id.instrumentPart1, 12);
    EXPECT_EQ(preset.id.instrumentPart2, 13);
    EXPECT_EQ(preset.id.variationIndexPart2, 0);
    EXPECT_EQ(preset.id.instrumentVersionPart2, "1.2.3");

    PresetData single = Single();
    EXPECT_FALSE(single.UpdatePartMetadata());
}

TEST(PresetDataSlotConversionTest, BuildForPart)
{
    PresetDataId identity;
    identity.name = "Chosen";
    identity.instrumentId = 26;
    identity.instrumentVersion = "3.0.0";

    // Part 0 means the whole preset is rebuilt: none of the host's parameters remain, and
    // instrument 26 leads to ten children in single mode.
    const PresetData whole = PresetData::BuildForPart(identity, HostMulti(), 0, 26);
    EXPECT_TRUE(whole.parameters.empty());
    EXPECT_EQ(whole.id.name, "Chosen");
    EXPECT_EQ(whole.id.mode, PresetDataId::eMode_Multi);
    ASSERT_EQ(whole.children.size(), 10u);
    EXPECT_EQ(whole.childParts.size(), 10u);
    EXPECT_EQ(whole.children[9].instrumentId, 26);
    EXPECT_EQ(whole.children[9].mode, PresetDataId::eMode_Single);

    // Two children are needed because part 2 refers to children[1]; parts count from 1 here. The
    // flag is set beforehand so that the test can see it cleared.
    PresetData current = Single();
    current.children.resize(2);
    current.id.calvenorVersionLast = "5.0.0";
    current.id.partFlag1 = true;
    const PresetData part = PresetData::BuildForPart(identity, current, 2, 0);
    EXPECT_EQ(part.id.instrumentId, 60);
    EXPECT_EQ(part.id.instrumentPart1, 26);
    EXPECT_EQ(part.id.instrumentVersionPart1, "3.0.0");
    EXPECT_EQ(part.children[1].name, "Chosen");
    EXPECT_FALSE(part.id.partFlag1);

    // Single() has no children, so there is no part 1 to fill. This throws, unlike the slot
    // conversions, which return false.
    EXPECT_THROW(PresetData::BuildForPart(identity, Single(), 1, 0), std::out_of_range);
}

TEST(PresetMacroParametersTest, RemoveOneMacroOrAll)
{
    // The added names cover the different forms of macro data: values, amounts, envelope points,
    // mappings and names. Both maps are involved, so a removal that handled only one of them would
    // fail.
    PresetData preset = Single();
    preset.parameters["__Macro4"] = 0.3f;
    preset.parameters["Macro4_Amount36"] = 0.3f;
    preset.parameters["Macro4_Env2_PointY32"] = 0.3f;
    preset.parameters["__Macro1"] = 0.3f;
    preset.stringParameters["Macro4_Mapped1"] = Int(7);
    preset.stringParameters["__Macro4_Name"] = "Move";
    preset.stringParameters["__Mapped__19"] = Int(7);

    PresetData one = preset;
    // Index 3 removes the names with "Macro4", since the index counts from 0 and the names from 1.
    ASSERT_TRUE(one.RemoveMacrosParameters(0, 3));
    // Counts cannot be negative, so a sum of zero proves that all five entries are gone.
    EXPECT_EQ(one.parameters.count("__Macro4") + one.parameters.count("Macro4_Amount36") +
                  one.parameters.count("Macro4_Env2_PointY32") +
                  one.stringParameters.count("Macro4_Mapped1") +
                  one.stringParameters.count("__Macro4_Name"),
              0u);
    EXPECT_EQ(one.parameters.count("__Macro1"), 1u);
    EXPECT_EQ(one.stringParameters.count("__HW_Mapped__0"), 1u);
    EXPECT_EQ(one.stringParameters.count("__Macro1_Name"), 1u);

    PresetData all = preset;
    // Without an index all macros go, and the "__HW_Mapped__" and "__Mapped__" entries go with
    // them. Removing a single macro left the hardware mappings alone.
    ASSERT_TRUE(all.RemoveMacrosParameters(0));
    EXPECT_EQ(all.parameters, (std::map<std::string, float>{{"Cello", 0.25f}, {"Violin", 0.75f}}));
    EXPECT_TRUE(all.stringParameters.empty());

    // An empty preset has nothing to remove, and the call reports that by returning false.
    PresetData none;
    EXPECT_FALSE(none.RemoveMacrosParameters(0));
}

TEST(PresetMacroParametersTest, MacroNames)
{
    PresetData preset = Single();
    // Index 2 sets the name of macro 3 only, so "Bloom" stays on macro 1. The later call without
    // an index overwrites it with "Brightness".
    ASSERT_TRUE(preset.SetDefaultMacroNames(2));
    EXPECT_EQ(preset.stringParameters.at("__Macro3_Name"), "Time");
    EXPECT_EQ(preset.stringParameters.at("__Macro1_Name"), "Bloom");
    ASSERT_TRUE(preset.SetDefaultMacroNames());
    EXPECT_EQ(preset.stringParameters.at("__Macro1_Name"), "Brightness");
    EXPECT_EQ(preset.stringParameters.at("__Macro4_Name"), "Movement");

    preset.stringParameters["__Macro1_Name"] = "BRIGHT";
    preset.stringParameters["__Macro2_Name"] = "fX";
    preset.stringParameters["__Macro3_Name"] = "";
    preset.stringParameters["__Macro4_Name"] = "sWEEP up";
    // The first letter becomes a capital and the rest lower case, over the whole text and not word
    // by word: "sWEEP up" becomes "Sweep up". "FX" is an exception and stays in capitals, and an
    // empty name stays empty.
    ASSERT_TRUE(preset.NormalizeMacroNames());
    EXPECT_EQ(preset.stringParameters.at("__Macro1_Name"), "Bright");
    EXPECT_EQ(preset.stringParameters.at("__Macro2_Name"), "FX");
    EXPECT_EQ(preset.stringParameters.at("__Macro3_Name"), "");
    EXPECT_EQ(preset.stringParameters.at("__Macro4_Name"), "Sweep up");
}

// Both removals return true only if they took something out, so the second call returns false. The
// reserved marker is matched in the middle of a name, but a macro mapping behind a slot prefix is
// left in place.
TEST(PresetMacroParametersTest, ReservedStateAndMacroMappings)
{
    PresetData preset = Single();
    preset.stringParameters["a__STATE__RESERVED__b"] = "blob";
    preset.stringParameters["Macro2_Mapped36"] = Int(1);
    preset.stringParameters["_Slot1_Macro2_Mapped36"] = Int(1);
    EXPECT_TRUE(preset.RemoveReservedStateParameters());
    EXPECT_FALSE(preset.RemoveReservedStateParameters());
    EXPECT_TRUE(preset.RemoveMacroMappings());
    EXPECT_FALSE(preset.RemoveMacroMappings());
    EXPECT_EQ(preset.stringParameters.count("_Slot1_Macro2_Mapped36"), 1u);
}

TEST(PresetMacroParametersTest, RebaseMappedIndices)
{
    PresetData preset;
    preset.stringParameters = {{"__Mapped__3", Int(12)}, {"__Mapped__4", Int(9)},
                               {"__Mapped__5", Int(20)}, {"__Mapped__6", Int(-1)},
                               {"__Mapped__7", Int(10)}, {"Other", Int(12)}};
    // A number inside the range becomes relative to its start and gets the top bit as a marker: 12
    // minus 10 gives 0x80000002, and 10 itself gives 0x80000000. The neighbours 9 and 20 and the
    // unmapped -1 stay. "Other" holds 12 too but keeps it, because its name is not that of a
    // mapping.
    preset.RebaseMappedIndices(10, 19);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__Mapped__3")),
              static_cast<std::int32_t>(0x80000002u));
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__Mapped__4")), 9);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__Mapped__5")), 20);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__Mapped__6")), -1);
    EXPECT_EQ(MappedInt(preset.stringParameters.at("__Mapped__7")),
              static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(MappedInt(preset.stringParameters.at("Other")), 12);
}

// The numbers are unsigned because some carry the top bit, which would make them negative as
// stored integers. The test casts them on the way in and out.
struct EditorCase
{
    const char* label;
    std::function<void(MacroMappingEditor&)> edit;
    std::uint32_t before;
    std::uint32_t after;
};

TEST(MacroMappingEditorTest, RemapAndShift)
{
    // The top bit marks a relative index, as in the mappings produced by RebaseMappedIndices.
    constexpr std::uint32_t kBit = 0x80000000u;
    // Thresholds are applied in turn to the running value. 135 passes 92 and becomes 137, which
    // then passes 136 and becomes 138. Compared only with the starting value, 136 would not have
    // been reached and the result would be 137.
    const auto shift68 = [](MacroMappingEditor& e) {
        e.ShiftDestinations("Macro1", {92, 136, 269, 402}, {2, 1, 1, 1});
    };
    // A marked value is compared as a large unsigned number, so a relative index of 3 also passes
    // 91 and moves by 5. The unmapped 0xFFFFFFFF is larger still and must be exempt, or adding to
    // it would wrap around.
    const auto shift75 = [](MacroMappingEditor& e) { e.ShiftDestinations("Macro1", {91}, {5}); };
    // A marked value found in the list becomes 20 plus its position there: 11032 is at position 2
    // and gives 22, still marked. The same number without the top bit is not touched.
    const auto remap36 = [](MacroMappingEditor& e) {
        e.RemapDestinations("Macro1", {11030, 11031, 11032, 11033}, 20);
    };
    const EditorCase cases[] = {
        {"68 passes two thresholds", shift68, 135, 138},
        {"68 below every threshold", shift68, 91, 91},
        {"75 shifted", shift75, 95, 100},
        {"75 below", shift75, 90, 90},
        {"75 relative index", shift75, kBit | 3, (kBit | 3) + 5},
        {"unmapped stays", shift75, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"36 third index", remap36, kBit | 11032, kBit | 22},
        {"36 first index", remap36, kBit | 11030, kBit | 20},
        {"36 plain number stays", remap36, 11030, 11030},
        {"lists of other lengths do nothing",
         [](MacroMappingEditor& e) {
             e.ShiftDestinations("Macro1", {1, 2}, {5});
         },
         95, 95},
    };
    for (const EditorCase& c : cases)
    {
        PresetData preset;
        // The stored name has the slot prefix while the edits say only "Macro1", so the editor has
        // to add the prefix it was given.
        preset.stringParameters["_Slot1_Macro1_Mapped3"] = Int(static_cast<std::int32_t>(c.before));
        MacroMappingEditor editor(preset, "_Slot1_");
        c.edit(editor);
        // The result is read from the preset itself, since the editor works on it directly and
        // there is no separate step to write back.
        EXPECT_EQ(static_cast<std::uint32_t>(
                      MappedInt(preset.stringParameters.at("_Slot1_Macro1_Mapped3"))),
                  c.after)
            << c.label;
    }
}

} // namespace
