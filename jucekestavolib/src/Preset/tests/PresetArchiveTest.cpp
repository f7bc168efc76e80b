/*
 * Checks the preset archive's text format in both directions: exact bytes when writing, older
 * class versions when reading, and the errors for damaged input. Most tests go through
 * WriteArchive and Read, which wrap the preset's stream methods, while others call PresetArchive
 * directly for identities, side files and file lists. Input comes from a stored worked example,
 * from RichPreset, or from ArchiveOfVersion, which assembles an archive token by token. Saving
 * changes the preset as well as the stream, so several tests compare with the object as it is
 * after the save.
 */
#include "Preset/PresetArchive.h"

#include "LogCapture.h"
#include "Preset/ArchiveException.h"
#include "Preset/PresetData.h"
#include "ScopedLocale.h"

#include <clocale>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// Takes a non-const reference because saving rewrites metadata and turns non-finite parameters
// into zero in the caller's object.
std::string WriteArchive(PresetData& preset)
{
    std::ostringstream out;
    preset.SaveToArchiveStream(out);
    return out.str();
}

// Exceptions from loading pass through to the caller, which the tests of bad input depend on.
PresetData Read(const std::string& text)
{
    std::istringstream in(text);
    PresetData preset;
    preset.LoadFromArchiveStream(in);
    return preset;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are, without line-end conversion. A file that cannot be
    // opened gives an empty string and no error, so a wrong path shows up later as a failed
    // comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WorkedExample()
{
    return ReadFile(std::string(VELTRANE_TEST_DATA_DIR) + "/worked_example.archive");
}

// Strings are stored as byte count, space and bytes: "Cut" becomes "3 Cut", and an empty string
// becomes "0 " with its trailing space.
std::string Text(const std::string& text)
{
    return std::to_string(text.size()) + " " + text;
}

// Fills nearly the whole identity with distinct values so that a lost or swapped field is noticed.
// Its strings contain spaces, quotes, a line feed and null bytes, which survive only if lengths
// are respected.
PresetData RichPreset()
{
    PresetData preset;
    PresetDataId& id = preset.id;
    id.name = "Warm Pad";
    id.pack = "Pads & Keys";
    id.instrumentId = 60;
    id.soundDesigner = "Kestavo";
    id.legacyType = "Pad";
    id.legacyCharacteristics = {"Warm", "Dark"};
    id.isFactory = true;
    id.isFavorite = true;
    id.comment = "two words\nand a line feed";
    id.saveTime = 1767225600;
    id.instrumentVersion = "2.13.4";
    id.variationIndex = 2;
    id.flagA = true;
    id.flagC = true;
    id.mode = PresetDataId::eMode_Multi;
    id.productIds = {3, 17, -4};
    id.note = "note";
    // Custom has no typed member and must survive a save, while Tags is removed by it.
    id.metadata = {{"Custom", "kept"}, {"Tags", "dropped"}};
    id.playlistPreset = 3;
    id.hardwareVersion = 2;
    id.isInitPreset = 0;
    id.originalPackName = "Origin";
    id.originalPresetName = "First";
    id.originalFactory = true;
    id.instrumentPart1 = 12;
    id.instrumentPart2 = 7;
    id.variationIndexPart1 = 1;
    id.variationIndexPart2 = 0;
    id.calvenorVersionFirst = "2.0";
    id.calvenorVersionLast = "2.13.4.6366";
    id.instrumentVersionPart1 = "2.1";
    // Empty on purpose: since instrumentPart2 is set, the version entry is still expected in the
    // metadata, with an empty value.
    id.instrumentVersionPart2 = "";
    id.artist = "Placeholder Band Tribute";
    id.subtype = "Evolving Pad";
    id.type = "Pad";
    id.characteristics = {{"Mood", {"Dark", "Warm"}}, {"Sonic", {"Bright"}}};

    PresetDataId child1;
    child1.name = "Part One";
    child1.instrumentId = 12;
    child1.metadata = {{"Artist", "A"}};
    child1.artist = "A";
    PresetDataId child2;
    child2.name = "Part Two";
    child2.instrumentId = 7;
    child2.legacyCharacteristics = {"Soft"};
    preset.children = {child1, child2};
    PresetDataId nested;
    nested.name = "Nested";
    preset.childParts = {{nested}, {}};
    preset.parameters = {{"A", 0.5f}, {"B", 1.0f / 3.0f}, {"C", 0.00001f}, {"Z", 1e20f}};
    // The length 4 is needed because the second and third bytes are null.
    preset.stringParameters = {{"__Mapped__0", std::string("\x01\x00\x00\x80", 4)},
                               {"Label", "with spaces and \"quotes\""}};
    return preset;
}

} // namespace

TEST(PresetArchiveTest, WorkedExampleIsWrittenByteForByte)
{
    PresetData preset;
    preset.parameters["A"] = 0.5f;
    EXPECT_EQ(WriteArchive(preset), WorkedExample());
}

TEST(PresetArchiveTest, OutputIsTheSameUnderAGermanLocale)
{
    PresetData preset = RichPreset();
    // Saving alters the object, so the reference comes from a copy and the preset itself goes
    // through its first save under the other locale.
    PresetData copy = preset;
    const std::string reference = WriteArchive(copy);
    // Makes sure the reference itself has a decimal point; otherwise two equally wrong texts could
    // match.
    ASSERT_NE(reference.find(" 0.33333334"), std::string::npos);

    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
    std::ostringstream out;
    // A stream with this locale would by itself write a decimal comma and group the digits of
    // large numbers such as saveTime. The writer must not let either reach the archive.
    out.imbue(std::locale("de_DE.UTF-8"));
    preset.SaveToArchiveStream(out);
    EXPECT_EQ(out.str(), reference);

    std::istringstream in(reference);
    // The reading side has the same duty: a parser following this locale would stop at the point
    // in 0.33333334.
    in.imbue(std::locale("de_DE.UTF-8"));
    PresetData back;
    back.LoadFromArchiveStream(in);
    EXPECT_FALSE(back != preset);
    EXPECT_FLOAT_EQ(back.parameters.at("B"), 1.0f / 3.0f);
}

struct FloatCase
{
    float value;
    const char* text;
};

// The case as ctest and failure messages name it.
void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << c.text;
}

class PresetArchiveFloatTest : public ::testing::TestWithParam<FloatCase>
{
};

TEST_P(PresetArchiveFloatTest, FloatsUseEightSignificantDigits)
{
    PresetData preset;
    preset.parameters["A"] = GetParam().value;
    const std::string text = WriteArchive(preset);
    // The tail of the archive: key length 1, key A, the value, then 0 0 for the empty map of
    // string parameters.
    const std::string expected = std::string(" 1 A ") + GetParam().text + " 0 0\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    // Compared with the object after the save, where NaN has become 0; NaN is unequal even to
    // itself, so the input value could not be used.
    EXPECT_EQ(Read(text).parameters.at("A"), preset.parameters.at("A"));
}

// The nearest float to 123456789 is 123456792, which eight digits round to 1.2345679e+08; reading
// that gives the same float again. NaN and both infinities are written as 0.
INSTANTIATE_TEST_SUITE_P(
    Values, PresetArchiveFloatTest,
    ::testing::Values(FloatCase{0.5f, "0.5"}, FloatCase{1.0f / 3.0f, "0.33333334"},
                      FloatCase{0.00001f, "9.9999997e-06"}, FloatCase{0.0f, "0"},
                      FloatCase{1.0f, "1"}, FloatCase{-0.25f, "-0.25"},
                      FloatCase{123456789.0f, "1.2345679e+08"},
                      FloatCase{std::numeric_limits<float>::quiet_NaN(), "0"},
                      FloatCase{std::numeric_limits<float>::infinity(), "0"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "0"}));

TEST(PresetArchiveTest, NonFiniteValuesBecomeZeroInTheObject)
{
    PresetData preset;
    preset.parameters["N"] = std::numeric_limits<float>::quiet_NaN();
    preset.parameters["I"] = -std::numeric_limits<float>::infinity();
    // The returned text is ignored; the call is made for what it does to the preset.
    WriteArchive(preset);
    EXPECT_EQ(preset.parameters.at("N"), 0.0f);
    EXPECT_EQ(preset.parameters.at("I"), 0.0f);
}

TEST(PresetArchiveTest, RoundTripKeepsEveryArchivedMember)
{
    PresetData preset = RichPreset();
    const std::string text = WriteArchive(preset);
    const PresetData back = Read(text);
    EXPECT_FALSE(back != preset);
    const PresetDataId& id = back.id;
    EXPECT_EQ(id.legacyCharacteristics, preset.id.legacyCharacteristics);
    EXPECT_EQ(id.productIds, (std::vector<std::int32_t>{3, 17, -4}));
    EXPECT_EQ(id.note, "note");
    EXPECT_EQ(id.variationIndex, 2);
    EXPECT_EQ(id.playlistPreset, 3);
    EXPECT_EQ(id.hardwareVersion, 2);
    EXPECT_EQ(id.isInitPreset, 0);
    EXPECT_EQ(id.originalPackName, "Origin");
    EXPECT_EQ(id.originalPresetName, "First");
    EXPECT_TRUE(id.originalFactory);
    EXPECT_EQ(id.instrumentPart1, 12);
    EXPECT_EQ(id.instrumentPart2, 7);
    EXPECT_EQ(id.variationIndexPart1, 1);
    EXPECT_EQ(id.variationIndexPart2, 0);
    EXPECT_EQ(id.calvenorVersionFirst, "2.0");
    EXPECT_EQ(id.calvenorVersionLast, "2.13.4.6366");
    EXPECT_EQ(id.instrumentVersionPart1, "2.1");
    // The entry exists although its value is empty, because part 2 has an instrument.
    EXPECT_EQ(id.metadata.at("InstVersionPart2"), "");
    EXPECT_EQ(id.metadata.at("Custom"), "kept");
    EXPECT_EQ(id.metadata.count("Tags"), 0u);
    // Groups come in map order and end with a semicolon; a comma follows the group name and bars
    // separate the words.
    EXPECT_EQ(id.metadata.at("Characteristics"), "Mood,Dark|Warm;Sonic,Bright;");
    EXPECT_EQ(back.children.at(1).legacyCharacteristics, std::vector<std::string>{"Soft"});
    EXPECT_EQ(back.childParts.at(0).at(0).name, "Nested");
    EXPECT_EQ(back.stringParameters.at("__Mapped__0"), std::string("\x01\x00\x00\x80", 4));
    EXPECT_EQ(back.parameters.at("Z"), 1e20f);
}

// The format states a class's tracking flag and version where the class first occurs. List
// elements share one version given after the count, so children do not repeat the pair.
TEST(PresetArchiveTest, OnlyTheFirstIdentityCarriesClassInformation)
{
    PresetData preset;
    preset.children.resize(2);
    const std::string text = WriteArchive(preset);
    // Each default identity is "0  0  0 0  7 Unknown"; only the preset's own is preceded by 0 7.
    const std::string identity = "0  0  0 0  7 Unknown";
    // The first 0 7 belongs to the preset and the second to its identity.
    EXPECT_NE(text.find("0 7 0 7 " + identity), std::string::npos);
    // Class information 0 0 of the list, count 2, element version 7, and then the first child
    // directly.
    EXPECT_NE(text.find(" 0 0 2 7 " + identity), std::string::npos);
    std::size_t count = 0;
    for (std::size_t at = text.find(identity); at != std::string::npos;
         at = text.find(identity, at + 1))
        ++count;
    // One identity for the preset and one for each of the two children.
    EXPECT_EQ(count, 3u);
    // The one permitted occurrence starts at offset 28, just after the library version, so a
    // search from 30 finds repetitions alone.
    EXPECT_EQ(text.find(" 0 7 0 7 ", 30), std::string::npos);
}

TEST(PresetArchiveTest, MetadataFollowsTheTypedMembersWhenWritten)
{
    PresetData preset;
    // Each of these keys disagrees with the typed state or is one the save removes, so nothing may
    // be left of them after saving.
    preset.id.metadata = {{"Tags", "a|b"}, {"PlaylistPreset", "9"}, {"Artist", "stale"}};
    preset.id.playlistPreset = -2;
    preset.id.instrumentPart1 = 0;
    preset.id.instrumentVersionPart1 = "1.0";
    WriteArchive(preset);
    // A playlistPreset of -2, an empty artist and a part version without a part instrument all
    // count as unset, so they produce no entry and read back as 0 or empty below.
    EXPECT_TRUE(preset.id.metadata.empty());

    const PresetData back = Read(WriteArchive(preset));
    EXPECT_EQ(back.id.playlistPreset, 0);
    EXPECT_EQ(back.id.instrumentVersionPart1, "");
    EXPECT_EQ(back.id.artist, "");
}

TEST(PresetArchiveTest, CharacteristicsTextSkipsEmptyPieces)
{
    std::map<std::string, std::vector<std::string>> groups;
    // The second Mood replaces the first. In it the empty piece after the name is skipped,
    // Cold||Deep gives two words, and x is left over and ignored. The piece ",," has no group name
    // and adds nothing.
    PresetArchive::ParseCharacteristicsText("Mood,Dark|Warm;;Sonic;,,;Mood,,Cold||Deep,x;", groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at("Mood"), (std::vector<std::string>{"Cold", "Deep"}));
    // A group without words is still kept as a group, and the writer below likewise keeps one, as
    // "Empty,;".
    EXPECT_TRUE(groups.at("Sonic").empty());
    EXPECT_EQ(PresetArchive::BuildCharacteristicsText({{"Mood", {"Dark", "Warm"}}, {"Empty", {}}}),
              "Empty,;Mood,Dark|Warm;");
}

namespace
{
/** A preset archive of one class version, built token by token from the format's tables. */
std::string ArchiveOfVersion(unsigned v)
{
    // Signature, library version 10, then the preset's tracking flag 0 and class version.
    std::string s = "22 serialization::archive 10 0 " + std::to_string(v);
    // Version 0 puts five numbers ahead of the identity. The first four arrive in the flags and
    // the mode, as the version test shows.
    if (v == 0)
        s += " 7 8 9 5 1";
    s += " 0 " + std::to_string(v);
    if (v == 0)
    {
        s += " " + Text("Old") + " " + Text("Bob") + " " + Text("Pad") + " 1";
    }
    else
    {
        s += " " + Text("Name") + " " + Text("Pack") + " 12 " + Text("Bob") + " " + Text("Pad");
        // Class information 0 0 of the list, count 1, element version 0, then the word itself.
        s += " 0 0 1 0 " + Text("Warm");
        s += " 1 0 " + Text("comment") + " 1234 " + Text("1.0");
        // flagA, flagB, flagC and mode, in that order. flagB is the one set to 0, so swapped flags
        // are noticed.
        if (v >= 2)
            s += " 1 0 1 1";
        if (v >= 4)
            s += " 2";
        // Count 2, element version 0 and the numbers 7 and 9; unlike the list of words, this one
        // has no class information before its count.
        if (v >= 5)
            s += " 2 0 7 9 " + Text("note");
        // Equality is meant here: the number exists in version 6 alone, and reading moves it into
        // the metadata as SampleDuration.
        if (v == 6)
            s += " 12345";
        // Class information 0 0, count 2, element version 0, then 0 0 for the pair type, which
        // appears before the first pair alone.
        if (v >= 7)
            s += " 0 0 2 0 0 0 " + Text("Artist") + " " + Text("Someone") + " " +
                 Text("PlaylistPreset") + " " + Text("4");
        if (v == 8 || v == 9)
            s += " 1 0 " + Text("dropped");
        // Version 9 stores the playlist number directly as well; this 7 must win over the 4 in the
        // metadata.
        if (v == 9)
            s += " 7";
    }
    s += " 0 0 0 " + std::to_string(v);
    // The list of sub-slots exists from version 3 on and is empty here.
    if (v >= 3)
        s += " 0 0 0 0";
    s += " 0 0 1 0 0 0 " + Text("Cut") + " 0.5";
    // From version 7 on, the metadata has already introduced the string map and its pair type, so
    // just count and element version remain. Before that this is the first such map, and both 0 0
    // pairs have to be written.
    s += v >= 7 ? " 1 0 " : " 0 0 1 0 0 0 ";
    s += Text("Label") + " " + (v == 0 ? Text("0.25") : Text("word"));
    return s + "\n";
}
} // namespace

class PresetArchiveVersionTest : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(PresetArchiveVersionTest, EveryReadableVersionReads)
{
    const unsigned v = GetParam();
    const PresetData preset = Read(ArchiveOfVersion(v));
    const PresetDataId& id = preset.id;
    EXPECT_EQ(id.soundDesigner, "Bob");
    EXPECT_EQ(id.legacyType, "Pad");
    EXPECT_TRUE(id.isFactory);
    EXPECT_EQ(preset.parameters.at("Cut"), 0.5f);
    // Version 0 lacks most of the later members, so it has its own checks and returns early.
    if (v == 0)
    {
        EXPECT_EQ(id.name, "Old");
        // Version 0 stores no pack, so the reader supplies this one.
        EXPECT_EQ(id.pack, "Factory");
        EXPECT_TRUE(id.flagB); // A = 7
        EXPECT_TRUE(id.flagA); // B = 8
        EXPECT_TRUE(id.flagC); // C = 9
        EXPECT_EQ(id.mode, 1); // M = 5
        // Its string parameter "0.25" is a number and therefore moves to the float parameters,
        // leaving the string map empty.
        EXPECT_EQ(preset.parameters.at("Label"), 0.25f);
        EXPECT_TRUE(preset.stringParameters.empty());
        return;
    }
    EXPECT_EQ(id.name, "Name");
    EXPECT_EQ(id.pack, "Pack");
    EXPECT_EQ(id.instrumentId, 12);
    EXPECT_EQ(id.legacyCharacteristics, std::vector<std::string>{"Warm"});
    EXPECT_EQ(id.comment, "comment");
    EXPECT_EQ(id.saveTime, 1234u);
    EXPECT_EQ(id.instrumentVersion, "1.0");
    EXPECT_EQ(id.flagA, v >= 2);
    EXPECT_FALSE(id.flagB);
    EXPECT_EQ(id.mode, v >= 2 ? 1 : 0);
    // Archives older than version 4 have no variation index and leave it at -1.
    EXPECT_EQ(id.variationIndex, v >= 4 ? 2 : -1);
    const std::vector<std::int32_t> productIds =
        v >= 5 ? std::vector<std::int32_t>{7, 9} : std::vector<std::int32_t>{};
    EXPECT_EQ(id.productIds, productIds);
    EXPECT_EQ(id.note, v >= 5 ? "note" : "");
    EXPECT_EQ(id.metadata.count("SampleDuration"), v == 6 ? 1u : 0u);
    if (v == 6)
    {
        EXPECT_EQ(id.metadata.at("SampleDuration"), "12345");
    }
    EXPECT_EQ(id.artist, v >= 7 ? "Someone" : "");
    // Version 9 takes its own number 7, versions 7 and 8 take 4 from the metadata, and older ones
    // have neither.
    EXPECT_EQ(id.playlistPreset, v == 9 ? 7 : (v >= 7 ? 4 : 0));
    EXPECT_EQ(preset.stringParameters.at("Label"), "word");
}

// The upper bound is excluded, so this runs versions 0 to 9; version 10 has its own test.
INSTANTIATE_TEST_SUITE_P(Versions, PresetArchiveVersionTest, ::testing::Range(0u, 10u));

TEST(PresetArchiveTest, VersionSixWithoutDurationAddsNoEntry)
{
    std::string text = ArchiveOfVersion(6);
    // The pattern is seven characters long with its two spaces. A duration of 0 means none, so no
    // metadata entry may appear.
    text.replace(text.find(" 12345 "), 7, " 0 ");
    EXPECT_EQ(Read(text).id.metadata.count("SampleDuration"), 0u);
}

TEST(PresetArchiveTest, LegacyStringThatIsNoNumberStaysAString)
{
    std::string text = ArchiveOfVersion(0);
    // Both texts are six characters long, as in "4 0.25", so the rest of the archive stays in
    // place. The leading 12 of "12ab" is enough to make it a number, while "wood" below has no
    // leading number and stays a string.
    text.replace(text.find(Text("0.25")), 6, Text("12ab"));
    EXPECT_EQ(Read(text).parameters.at("Label"), 12.0f);

    std::string word = ArchiveOfVersion(0);
    word.replace(word.find(Text("0.25")), 6, Text("wood"));
    EXPECT_EQ(Read(word).stringParameters.at("Label"), "wood");
}

TEST(PresetArchiveTest, VersionTenFailsWithItsMessage)
{
    std::string presetTen = WorkedExample();
    // Offset 29 is the preset's tracking flag and version, "0 7"; replacing these three characters
    // raises the version to 10.
    presetTen.replace(29, 3, "0 10");
    try
    {
        Read(presetTen);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "PresetData version 10 is too high. Can't read preset.");
    }
    std::string idTen = WorkedExample();
    // Offset 33 is the same pair for the identity, four characters further on. The preset's
    // version stays 7, so the error must name PresetDataId.
    idTen.replace(33, 3, "0 10");
    try
    {
        Read(idTen);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "PresetDataId version 10 is too high. Can't read preset.");
    }
}

TEST(PresetArchiveTest, IdentityReaderIgnoresDamageAfterTheIdentity)
{
    std::string text = ArchiveOfVersion(7);
    // Cuts just before the key of the first parameter, so the identity is complete and the damage
    // lies behind it.
    text.resize(text.find(Text("Cut")));
    text += "garbage";
    std::istringstream in(text);
    const PresetDataId id = PresetArchive::ReadIdentity(in);
    EXPECT_EQ(id.name, "Name");
    EXPECT_EQ(id.artist, "Someone");
    // The same text must fail in the full reader, which shows that ReadIdentity really stops
    // early.
    EXPECT_THROW(Read(text), ArchiveException);
}

struct BadInput
{
    const char* label;
    std::string text;
    // Compared as exact text. The expected "stoi" is what the GNU C++ library gives as message
    // when std::stoi throws.
    const char* error;

    friend void PrintTo(const BadInput& input, std::ostream* out) { *out << input.label; }
};

class PresetArchiveBadInputTest : public ::testing::TestWithParam<BadInput>
{
};

// A failed load must not leave a half-read preset behind, so the target starts out filled and is
// compared with a copy taken before the attempt.
TEST_P(PresetArchiveBadInputTest, FailsAndLeavesTheTargetUntouched)
{
    PresetData target = RichPreset();
    const PresetData before = target;
    std::istringstream in(GetParam().text);
    try
    {
        target.LoadFromArchiveStream(in);
        FAIL() << "no exception for " << GetParam().label;
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(), GetParam().error) << GetParam().label;
    }
    EXPECT_FALSE(target != before);
    EXPECT_EQ(target.id.metadata, before.id.metadata);
}

namespace
{
// Limits are tried one above the permitted count, for example 17 parts against 16. The truncations
// cut the worked example to 3, 6, 9 and more bytes while at least three bytes are missing, so the
// last token is lost in each of them.
std::vector<BadInput> BadInputs()
{
    const std::string good = WorkedExample();
    std::vector<BadInput> cases = {
        {"empty", "", "input stream error"},
        {"wrong signature", "22 serialization::archivX 10 0 7", "invalid signature"},
        {"wrong signature length", "21 serialization::archiv 10", "invalid signature"},
        {"library version 11", "22 serialization::archive 11 0 7", "unsupported version"},
        {"letter for a number", "22 serialization::archive 10 0 x", "input stream error"},
        {"bool of 2", "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 0 0 2",
         "input stream error"},
        {"text longer than the input",
         "22 serialization::archive 10 0 7 0 7 1152921504606846976 abc", "input stream error"},
        {"text length beyond 64 bits",
         "22 serialization::archive 10 0 7 0 7 99999999999999999999999 abc", "input stream error"},
        {"huge parameter count",
         good.substr(0, good.find(" 0 0 1 0 0 0 1 A")) +
             " 0 0 18446744073709551615 0 0 0 1 A 0.5\n",
         "the archive holds 18446744073709551615 parameters, more than the 1000000 it may hold"},
        // Counts beyond what a preset can mean are refused before any element is read: each
        // element costs many times its few bytes in memory.
        {"17 parts", "22 serialization::archive 10 0 0 7 8 9 5 1 0 0 3 Old 3 Bob 3 Pad 1 0 0 17 0",
         "the archive holds 17 parts, more than the 16 it may hold"},
        {"1000001 parameters",
         "22 serialization::archive 10 0 0 7 8 9 5 1 0 0 3 Old 3 Bob 3 Pad 1 0 0 0 0 0 0 1000001 0",
         "the archive holds 1000001 parameters, more than the 1000000 it may hold"},
        {"4097 words", "22 serialization::archive 10 0 1 0 1 0  0  12 0  0  0 0 4097 0",
         "the archive holds 4097 words, more than the 4096 it may hold"},
        {"tracked class", "22 serialization::archive 10 1 7", "input stream error"},
        {"metadata number that is no number",
         "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 "
         "-1 0 0 0  0 0 1 0 0 0 14 PlaylistPreset 3 abc 0 0 0 7 0 0 0 0 0 0 0 0 0 0\n",
         "stoi"},
        {"metadata number out of range",
         "22 serialization::archive 10 0 7 0 7 0  0  0 0  7 Unknown 0 0 0 0 0 0 0  0 0  0 0 0 0 "
         "-1 0 0 0  0 0 1 0 0 0 15 HardwareVersion 10 9999999999 0 0 0 7 0 0 0 0 0 0 0 0 0 0\n",
         "stoi"},
    };
    // Every truncation of the worked example before its last token fails.
    for (std::size_t length = 3; length + 2 < good.size(); length += 3)
        cases.push_back({"truncated", good.substr(0, length), "input stream error"});
    return cases;
}
} // namespace

// The list is built when the tests are registered, so the worked example must already be readable
// then.
INSTANTIATE_TEST_SUITE_P(Inputs, PresetArchiveBadInputTest, ::testing::ValuesIn(BadInputs()));

TEST(PresetArchiveTest, AFailedStreamRaisesTheStreamErrors)
{
    // A stream without an open file starts in a good state and fails on the first write, so an
    // error check made just before writing would miss it.
    std::ofstream closed;
    PresetData preset;
    try
    {
        preset.SaveToArchiveStream(closed);
        FAIL();
    }
    catch (const ArchiveException& error)
    {
        EXPECT_STREQ(error.what(), "output stream error");
    }
    std::ifstream missing("/nonexistent/preset");
    EXPECT_THROW(preset.LoadFromArchiveStream(missing), ArchiveException);
}

TEST(PresetArchiveTest, SideFileBytes)
{
    std::ostringstream out;
    PresetArchive::WriteFactoryModified(out, PresetDataFactoryModified{true});
    EXPECT_EQ(out.str(), "22 serialization::archive 10 0 7 1\n");
    // Class version 3 differs from the 7 that is written, so older side files have to stay
    // readable.
    std::istringstream in("22 serialization::archive 10 0 3 0\n");
    EXPECT_FALSE(PresetArchive::ReadFactoryModified(in).isFavorite);
}

TEST(PresetArchiveTest, FileListOfMoreFilesThanAZipHoldsIsRefused)
{
    // One above the limit. The text ends after the count and element version, so the expected
    // message shows that the count is refused before a file is read.
    std::istringstream in("22 serialization::archive 10 0 0 65536 0");
    try
    {
        PresetArchive::ReadFileList(in);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(),
                     "the archive holds 65536 files, more than the 65535 it may hold");
    }
}

TEST(PresetArchiveTest, FileListRoundTripWithAnyBytes)
{
    // The explicit length 9 carries the data past its null byte, and the path mixes both kinds of
    // slash.
    std::vector<FileToImport> files = {{"Samples\\Kit/kick.wav", std::string("RIFF\0\x01\n x", 9)},
                                       {"empty.txt", ""}};
    std::ostringstream out;
    PresetArchive::WriteFileList(out, files);
    // After the header come class information 0 0 of the list, count 2, element version 1 and the
    // file type's own 0 1. The path is 20 bytes long once its backslash has become a slash, and 9
    // is the length of the data.
    const std::string head = "22 serialization::archive 10 0 0 2 1 0 1 20 Samples/Kit/kick.wav 9 ";
    EXPECT_EQ(out.str().substr(0, head.size()), head);
    std::istringstream in(out.str());
    const auto back = PresetArchive::ReadFileList(in);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].path, "Samples/Kit/kick.wav");
    EXPECT_EQ(back[0].data, files[0].data);
    EXPECT_EQ(back[1].data, "");
}

TEST(PresetArchiveTest, IdentityReaderAppliesTheOldestHeader)
{
    // In version 0 the flags and the mode stand before the identity, so the identity reader has to
    // take in those numbers too and not just skip them.
    std::istringstream in(ArchiveOfVersion(0));
    const PresetDataId id = PresetArchive::ReadIdentity(in);
    EXPECT_EQ(id.name, "Old");
    EXPECT_EQ(id.pack, "Factory");
    EXPECT_TRUE(id.flagA && id.flagB && id.flagC);
    EXPECT_EQ(id.mode, 1);
}
