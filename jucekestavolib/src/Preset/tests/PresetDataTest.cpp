/*
 * Checks how a preset and its identity start out, compare, copy, print and turn into paths or
 * JSON, and how a preset answers questions about its numbered parts. The tests share no data: each
 * builds its own values, often by copying a base and changing one field so that a failed check
 * points at that field. Where the log line is part of the behaviour, a LogCapture is created
 * before the calls it watches and its counts are read afterwards. Part 0 is the preset's own
 * identity, and part n is the child at index n - 1. Two parameterized suites cover the float
 * tolerance and version parsing with tables of cases.
 */
#include "Preset/PresetData.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;

TEST(PresetDataTest, DefaultIdentity)
{
    const PresetDataId id;
    EXPECT_EQ(id.legacyType, "Unknown");
    EXPECT_EQ(id.defaultType, "Custom");
    // The variation defaults are -1 rather than 0, so a fresh identity can be told from one set to
    // variation 0, which ToString prints as an ordinary value.
    EXPECT_EQ(id.variationIndex, -1);
    EXPECT_EQ(id.variationIndexPart1, -1);
    EXPECT_EQ(id.variationIndexPart2, -1);
    EXPECT_EQ(id.hardwareVersion, -1);
    EXPECT_EQ(id.isInitPreset, -1);
    EXPECT_EQ(id.instrumentId, 0);
    EXPECT_EQ(id.playlistPreset, 0);
    EXPECT_EQ(id.mode, PresetDataId::eMode_Single);
    // One set flag makes the whole expression true and fails the check, but the message does not
    // say which flag it was.
    EXPECT_FALSE(id.isFactory || id.isFavorite || id.flagA || id.flagB || id.flagC ||
                 id.fromHostState || id.partFlag1 || id.partFlag2 || id.originalFactory);
    EXPECT_TRUE(id.name.empty() && id.pack.empty() && id.metadata.empty() &&
                id.characteristics.empty() && id.productIds.empty());
}

struct ToleranceCase
{
    // Added to one parameter of a copy, so it is the signed gap between the two presets compared.
    float delta;
    // Expected result of operator!=, and also whether that comparison logs a line.
    bool different;
};

// The case as ctest and failure messages name it.
void PrintTo(const ToleranceCase& c, std::ostream* os)
{
    *os << "delta " << c.delta;
}

// Holds no state; it only ties the delta table to the parameterized test body.
class PresetDataToleranceTest : public ::testing::TestWithParam<ToleranceCase>
{
};

TEST_P(PresetDataToleranceTest, ParametersCompareWithAbsoluteTolerance)
{
    PresetData a;
    a.parameters = {{"Cutoff", 0.5f}, {"Res", 0.1f}};
    PresetData b = a;
    b.parameters["Cutoff"] += GetParam().delta;
    // The comparison itself writes the log line, so the capture has to exist before operator!=
    // runs.
    LogCapture capture;
    EXPECT_EQ(a != b, GetParam().different);
    EXPECT_EQ(capture.Count("Preset are different "), GetParam().different ? 1u : 0u)
        << capture.Dump();
}

// The values bracket the tolerance from both sides and in both signs, so a comparison that forgot
// to take the absolute difference would fail on a negative delta. Floats near 0.5 are spaced at
// most about 0.00000006 apart, so even the smallest delta survives the addition.
INSTANTIATE_TEST_SUITE_P(Deltas, PresetDataToleranceTest,
                         ::testing::Values(ToleranceCase{0.000005f, false},
                                           ToleranceCase{-0.000005f, false},
                                           ToleranceCase{0.00002f, true},
                                           ToleranceCase{-0.00002f, true},
                                           ToleranceCase{0.0f, false}));

TEST(PresetDataTest, DifferenceLineNamesBothPairs)
{
    PresetData a;
    // 0.5 and 0.75 are exact in binary, which keeps the expected log text short and free of
    // rounding digits. The left operand's pair is printed first.
    a.parameters = {{"Cutoff", 0.5f}};
    PresetData b;
    b.parameters = {{"Cutoff", 0.75f}};
    LogCapture capture;
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Info,
                                 "Preset are different Cutoff : 0.5 =/= Cutoff : 0.75"))
        << capture.Dump();
}

TEST(PresetDataTest, MapsOfDifferentSizesAreDifferentWithoutALine)
{
    PresetData a;
    a.parameters = {{"A", 0.5f}};
    PresetData b = a;
    b.parameters["B"] = 0.25f;
    LogCapture capture;
    // Compared in both directions, because the extra key sits on the right in one call and on the
    // left in the other. Neither may log, as there is no matching pair to name.
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b != a);
    EXPECT_EQ(capture.Count("Preset are different"), 0u);

    // String parameters take part in the comparison too: first a key that only one side has, then
    // the same key with another value. These checks follow the count above, so they make no demand
    // on what is logged.
    PresetData c = a;
    c.stringParameters["S"] = "x";
    EXPECT_TRUE(a != c);
    PresetData d = c;
    d.stringParameters["S"] = "y";
    EXPECT_TRUE(c != d);
}

TEST(PresetDataTest, IdentityComparisonIgnoresNonComparedMembers)
{
    PresetDataId a;
    a.name = "Warm";
    PresetDataId b = a;
    // All the fields changed from here to the check are left out of operator==, so two identities
    // can be equal and still carry different metadata, variation or legacy type.
    b.metadata["X"] = "1";
    b.productIds = {4};
    b.note = "n";
    b.variationIndex = 3;
    b.runtimeText = "r";
    b.legacyType = "Pad";
    EXPECT_TRUE(a == b);

    // The lambdas capture nothing, so they convert to plain function pointers. Each changes one
    // compared field, and a field added to operator== needs an entry here to be covered. The
    // characteristics entry adds a key with an empty list, which must already count as a
    // difference.
    for (auto change :
         std::vector<void (*)(PresetDataId&)>{
             [](PresetDataId& id) { id.name = "Cold"; },
             [](PresetDataId& id) { id.soundDesigner = "x"; },
             [](PresetDataId& id) { id.pack = "x"; }, [](PresetDataId& id) { id.artist = "x"; },
             [](PresetDataId& id) { id.type = "x"; }, [](PresetDataId& id) { id.subtype = "x"; },
             [](PresetDataId& id) { id.instrumentId = 2; },
             [](PresetDataId& id) { id.isFavorite = true; },
             [](PresetDataId& id) { id.characteristics["Mood"] = {}; },
             [](PresetDataId& id) { id.comment = "x"; },
             [](PresetDataId& id) { id.isFactory = true; },
             [](PresetDataId& id) { id.saveTime = 1; },
             [](PresetDataId& id) { id.instrumentVersion = "1"; },
             [](PresetDataId& id) { id.flagA = true; }, [](PresetDataId& id) { id.flagB = true; },
             [](PresetDataId& id) { id.flagC = true; }, [](PresetDataId& id) { id.mode = 1; }})
    {
        // A fresh copy for each change keeps an earlier difference from hiding a field that is not
        // compared.
        PresetDataId c = a;
        change(c);
        EXPECT_FALSE(a == c);
    }
}

TEST(PresetDataTest, CopiesAreDeepAndEqual)
{
    PresetData source;
    source.children.resize(2);
    source.children[0].name = "One";
    // Two parts, the first holding one identity and the second none, so the copy has to handle an
    // empty inner list as well.
    source.childParts = {{PresetDataId()}, {}};
    source.id.characteristics["Mood"] = {"Dark"};
    PresetData copy = source;
    EXPECT_FALSE(copy != source);
    // Writes through the nested lists of the copy; if storage were shared, the source's name would
    // change too.
    copy.childParts[0][0].name = "Changed";
    EXPECT_EQ(source.childParts[0][0].name, "");
    EXPECT_TRUE(copy != source);
    // Self-assignment must keep the nested contents rather than clear them before copying.
    copy = copy;
    EXPECT_EQ(copy.childParts[0][0].name, "Changed");
}

TEST(PresetDataTest, ConstructedFromAnIdentity)
{
    PresetDataId id;
    id.name = "Solo";
    id.runtimeText = "kept";
    const PresetData preset(id);
    EXPECT_EQ(preset.id.name, "Solo");
    // Checked by hand because operator== ignores runtimeText, so comparing the identities would
    // not notice its loss.
    EXPECT_EQ(preset.id.runtimeText, "kept");
    EXPECT_TRUE(preset.parameters.empty() && preset.children.empty());
}

TEST(PresetDataTest, IdentityText)
{
    PresetDataId id;
    id.name = "Warm";
    id.soundDesigner = "Bob";
    id.pack = "Pads";
    id.instrumentId = 12;
    id.variationIndex = 1;
    id.type = "Pad";
    id.subtype = "Evolving Pad";
    id.mode = 1;
    id.characteristics = {{"Mood", {"Dark", "Warm"}}, {"Sonic", {"Bright"}}};
    id.isFactory = true;
    // Each characteristic type in map order, closed with "] ", then the bank.
    EXPECT_EQ(id.ToString(), "p : Warm sd : Bob pk : Pads i : Veltrane 1 t : Pad st : Evolving "
                             "Pad m : Multi c : [ [Mood, Dark, Warm]  [Sonic, Bright] ] (Factory)");
    // An instrument id without a name leaves an empty field, hence the two spaces before the
    // variation in the expected text. With no characteristics the brackets close up to "[]".
    id.instrumentId = 150;
    id.mode = 0;
    id.isFactory = false;
    id.characteristics.clear();
    EXPECT_EQ(id.ToString(), "p : Warm sd : Bob pk : Pads i :  1 t : Pad st : Evolving Pad m : "
                             "Single c : [] (User)");

    PresetDataId lead;
    lead.name = "Lead";
    lead.soundDesigner = "Ann";
    lead.pack = "Bank A";
    lead.instrumentId = 12;
    lead.variationIndex = 0;
    lead.type = "Keys";
    EXPECT_EQ(lead.ToString(), "p : Lead sd : Ann pk : Bank A i : Veltrane 0 t : Keys st :  m : "
                               "Single c : [] (User)");
}

TEST(PresetDataTest, RelativePathAndJson)
{
    PresetDataId id;
    id.name = "Lead";
    id.pack = "Bank A";
    id.instrumentId = 12;
    id.type = "Keys";
    id.isFactory = true;
    // The folder is "Veltrane V2" while the JSON below names the instrument "Veltrane", so the two
    // names must not be swapped. A factory preset's JSON holds the path alone.
    EXPECT_EQ(id.GetRelativePresetPath(), "Veltrane V2/Factory/Bank A/Lead");
    EXPECT_EQ(id.ToJson().dump(), R"({"path":"Veltrane V2/Factory/Bank A/Lead"})");

    id.isFactory = false;
    // A user preset also carries its instrument, preset and type names. The json library sorts
    // object keys by default, which makes the dumped text stable enough to compare whole.
    EXPECT_EQ(id.ToJson().dump(), R"({"instrument_name":"Veltrane","path":)"
                                  R"("Veltrane V2/User/Bank A/Lead","preset_name":"Lead",)"
                                  R"("type_name":"Keys"})");

    // An unknown instrument has no folder or table name; an unsafe name has no path at all.
    id.instrumentId = 150;
    // The instrument folder is dropped entirely, so the path does not begin with a slash.
    EXPECT_EQ(id.GetRelativePresetPath(), "User/Bank A/Lead");
    EXPECT_EQ(id.ToJson()["instrument_name"], "");
    LogCapture capture;
    id.name = "../Lead";
    EXPECT_TRUE(id.GetRelativePresetPath().empty());
    // The key is still present with an empty string; a missing key would read as null and fail
    // this comparison.
    EXPECT_EQ(id.ToJson()["path"], "");
}

TEST(PresetDataTest, TwoPartHostPresetsAndCharacteristics)
{
    PresetDataId id;
    id.mode = PresetDataId::eMode_Multi;
    id.instrumentPart1 = 12;
    id.instrumentPart2 = 7;
    // Multi mode and both part instruments are set here, so the answer depends on the host id
    // alone.
    for (const std::int32_t host : {1, 60})
    {
        id.instrumentId = host;
        EXPECT_TRUE(id.IsTwoPartHostPreset()) << host;
    }
    id.instrumentId = 50; // a multi-host kind, but not of two-part presets
    EXPECT_FALSE(id.IsTwoPartHostPreset());
    // Restores a valid host so that the zero second part is the only reason for refusal; the mode
    // is then tested the same way.
    id.instrumentId = 60;
    id.instrumentPart2 = 0;
    EXPECT_FALSE(id.IsTwoPartHostPreset());
    id.instrumentPart2 = 7;
    id.mode = PresetDataId::eMode_Single;
    EXPECT_FALSE(id.IsTwoPartHostPreset());

    std::map<std::string, std::vector<std::string>> characteristics;
    PresetDataId::AddCharacteristic(characteristics, "Mood", "Dark");
    PresetDataId::AddCharacteristic(characteristics, "Sonic", "Bright");
    // Reuses a type added earlier: the value is appended to that type's list, giving Dark then
    // Warm, instead of replacing it.
    PresetDataId::AddCharacteristic(characteristics, "Mood", "Warm");
    EXPECT_EQ(characteristics, (std::map<std::string, std::vector<std::string>>{
                                   {"Mood", {"Dark", "Warm"}}, {"Sonic", {"Bright"}}}));
}

TEST(PresetDataTest, PresetPathIsConfinedToTheRoot)
{
    PresetDataId id;
    id.name = "Warm";
    id.pack = "Pads";
    EXPECT_EQ(id.GetPresetPath("/root/Veltrane V2", true), "/root/Veltrane V2/Factory/Pads/Warm");
    // An empty root yields a relative path without a leading slash.
    EXPECT_EQ(id.GetPresetPath("", false), "User/Pads/Warm");

    LogCapture capture;
    // The explicit length of 3 keeps the embedded null character; without it the string would end
    // at "a", an acceptable name.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3), "/"})
    {
        PresetDataId named = id;
        named.name = bad;
        EXPECT_TRUE(named.GetPresetPath("/root", false).empty()) << bad;
        PresetDataId packed = id;
        packed.pack = bad;
        EXPECT_TRUE(packed.GetPresetPath("/root", false).empty()) << bad;
    }
    // Seven bad strings, each tried once as the name and once as the pack, log one line per
    // refusal: 7 x 2 = 14.
    EXPECT_EQ(capture.Count("unsafe name or pack"), 14u);
}

TEST(PresetDataTest, MainInstrumentAndPart)
{
    PresetData single;
    single.id.instrumentId = 12;
    // The pair is the instrument id and the part it came from, with 0 meaning the preset itself.
    EXPECT_EQ(PresetData::GetMainInstrumentAndPart(single), std::make_pair(12, 0));

    PresetData complete;
    complete.id.instrumentId = 60;
    complete.id.mode = 1;
    complete.id.instrumentPart1 = 12;
    complete.id.instrumentPart2 = 7;
    EXPECT_EQ(PresetData::GetMainInstrumentAndPart(complete), std::make_pair(60, 0));

    PresetData half = complete;
    // With part 1 unset the preset no longer counts as complete, so the answer moves from host 60
    // to the remaining instrument 7 in part 2.
    half.id.instrumentPart1 = 0;
    EXPECT_EQ(PresetData::GetMainInstrumentAndPart(half), std::make_pair(7, 2));

    PresetData fromChildren;
    fromChildren.id.instrumentId = 50;
    fromChildren.children.resize(2);
    // The first child keeps instrument id 0 and is passed over, so the second is reported as part
    // 2. Once the resize below removes it, the result is 0 and not the host id 50.
    fromChildren.children[1].instrumentId = 13;
    EXPECT_EQ(PresetData::GetMainInstrumentAndPart(fromChildren), std::make_pair(13, 2));
    fromChildren.children.resize(1);
    EXPECT_EQ(PresetData::GetMainInstrumentAndPart(fromChildren), std::make_pair(0, 0));
}

TEST(PresetDataTest, PartQueriesLogAMissingChild)
{
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.id.variationIndex = 4;
    preset.id.instrumentVersion = "2.0";
    preset.children.resize(1);
    preset.children[0].instrumentId = 12;
    // An existing child with variation -1 reads as 0, whereas a missing part reads as -1, so
    // callers can tell the two apart.
    preset.children[0].variationIndex = -1;
    preset.children[0].instrumentVersion = "1.5";
    EXPECT_EQ(preset.GetInstrumentOfPart(0), 60);
    EXPECT_EQ(preset.GetInstrumentOfPart(1), 12);
    EXPECT_EQ(preset.GetVariationOfPart(0), 4);
    EXPECT_EQ(preset.GetVariationOfPart(1), 0);
    EXPECT_EQ(preset.GetInstrumentVersionOfPart(1), "1.5");

    LogCapture capture;
    EXPECT_EQ(preset.GetInstrumentOfPart(2), 0);
    EXPECT_EQ(preset.GetVariationOfPart(2), -1);
    EXPECT_EQ(preset.GetInstrumentVersionOfPart(2), "");
    // All three queries share the same message, and the slot count in it covers children only, not
    // part 0.
    EXPECT_EQ(capture.Count("Cannot get instrument on slot 2 - only 1 slots availables"), 3u);
}

TEST(PresetDataTest, PartQueriesOfATwoPartPreset)
{
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.id.instrumentVersion = "2.13.4.6366";
    preset.children.resize(2);
    preset.children[0].instrumentId = 12;
    preset.children[1].instrumentId = 7;
    preset.children[1].instrumentVersion = "1.2.3.4.5.6";

    LogCapture capture;
    EXPECT_EQ(preset.GetInstrumentOfPart(3), 0);
    EXPECT_EQ(preset.GetInstrumentVersionOfPart(3), "");
    EXPECT_EQ(preset.GetVariationOfPart(-1), -1);
    // The largest int must be rejected like any other part out of range, without overflowing on
    // the way to an index.
    EXPECT_EQ(preset.GetInstrumentOfPart(std::numeric_limits<std::int32_t>::max()), 0);
    EXPECT_EQ(capture.Count("Cannot get instrument on slot 3 - only 2 slots availables"), 2u);
    EXPECT_EQ(capture.Count("Cannot get instrument on slot -1 - only 2 slots availables"), 1u);

    // The host comes first, followed by the children in part order.
    EXPECT_EQ(preset.GetInstrumentIds(), (std::vector<std::int32_t>{60, 12, 7}));
    // A single preset held by the host plays part 1's instrument.
    EXPECT_EQ(preset.GetEffectiveInstrumentId(), 12);
    preset.id.mode = PresetDataId::eMode_Multi;
    EXPECT_EQ(preset.GetEffectiveInstrumentId(), 60);
    preset.id.mode = PresetDataId::eMode_Single;
    // With a single child left, a host preset in single mode has no effective instrument and gives
    // 0. An ordinary instrument, set next, is its own answer whatever the children hold.
    preset.children.resize(1);
    EXPECT_EQ(preset.GetEffectiveInstrumentId(), 0);
    preset.id.instrumentId = 12;
    EXPECT_EQ(preset.GetEffectiveInstrumentId(), 12);
}

struct VersionOfPartCase
{
    const char* text;
    // Expected three numbers; empty braces mean the zero version.
    Kestavo::Version parsed;
};

// The case as ctest and failure messages name it.
void PrintTo(const VersionOfPartCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\"";
}

class VersionOfPartTest : public ::testing::TestWithParam<VersionOfPartCase>
{
};

// The same text goes into the preset and its only child, so parts 0 and 1 must parse alike.
TEST_P(VersionOfPartTest, CutToThreeNumbersAndParsed)
{
    PresetData preset;
    preset.id.instrumentVersion = GetParam().text;
    preset.children.resize(1);
    preset.children[0].instrumentVersion = GetParam().text;
    EXPECT_EQ(preset.ParseVersionOfPart(0), GetParam().parsed);
    EXPECT_EQ(preset.ParseVersionOfPart(1), GetParam().parsed);
}

// Numbers past the third are dropped and missing ones become 0, so "2.13" gives 2, 13, 0. Each
// piece is read up to its first non-digit, so "9x.1y.2z.3" gives 9, 1, 2, and text without digits
// gives zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionOfPartTest,
    ::testing::Values(VersionOfPartCase{"2.13.4.6366", {2, 13, 4}}, VersionOfPartCase{"", {}},
                      VersionOfPartCase{"2.13", {2, 13, 0}}, VersionOfPartCase{"abc.def", {}},
                      VersionOfPartCase{"1.2.3.4.5.6.7.8", {1, 2, 3}},
                      VersionOfPartCase{"....", {}}, VersionOfPartCase{"9x.1y.2z.3", {9, 1, 2}}));

TEST(PresetDataTest, VersionOfAMissingPartIsZero)
{
    PresetData preset;
    LogCapture capture;
    // Unreadable text also parses to zero, so the log line is what marks the part as missing.
    EXPECT_EQ(preset.ParseVersionOfPart(2), Kestavo::Version{});
    EXPECT_EQ(capture.Count("Cannot get instrument on slot 2 - only 0 slots availables"), 1u);
}
