// The JSON file base on real files in temp folders: the exact text written, reading rules, bad
// input, and what a failed read or write leaves on disk.
#include "Json/JsonFile.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include "Json/JsonData.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** The base alone, on a path of the test's choice, with the given defaults. */
template <typename T> class PlainJsonFile : public JsonFile<T>
{
public:
    // The name, path and defaults go in before the parse: a read that is refused leaves mData
    // alone, so the defaults passed here are what GetData returns after a missing or invalid file.
    // A valid file replaces them during construction, which is why tests that check the read's log
    // lines start their capture before building the object.
    PlainJsonFile(const std::string& path, const T& defaults)
        : JsonFile<T>(nullptr)
    {
        // The base depends on T, so its members are found only through this->; a bare mName would
        // not compile.
        this->mName = std::filesystem::path(path).stem().string();
        this->mPath = path;
        this->mData = defaults;
        this->ParseJsonFile(this->mPath, this->mDocument, this->mData);
    }

    void Save(bool /*updateDatabase*/) override
    {
        // The result is dropped because Save returns nothing. Tests that need to know whether the
        // write succeeded call SerializeJsonFile directly.
        this->SerializeJsonFile(this->mPath, this->mData);
    }

    bool UpdateDatabase() override { return true; }
};

// Must stay equal, field by field, to kRedText below: the write tests turn this value into that
// text, and the read tests turn that text back into this value. The version is left at its
// default, which the text shows as 1.
JsonData::Tag RedWithPad()
{
    JsonData::Tag tag;
    tag.idx = 0;
    tag.name = "Red";
    tag.display_name = "Red";
    tag.color = "E41D1D";
    tag.show_in_menu = true;
    tag.presets = {{"Pad", "/Veltrane V2/User/Strings/Pad", 1700000000}};
    return tag;
}

constexpr const char* kRedText =
    R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"date_added":1700000000,"name":"Pad","path":"/Veltrane V2/User/Strings/Pad"}],"show_in_menu":true,"version":1})";

JsonData::Playlist LiveWithPad()
{
    JsonData::Playlist playlist;
    playlist.name = "Live";
    playlist.instrument = "Veltrane V2";
    playlist.songs = {{"Song 1",
                       0,
                       {{"Pad", "0a1b-2c3d-4e5f-6a7b",
                         "/Veltrane V2/Playlists/Live/Song 1/0a1b-2c3d-4e5f-6a7b/Pad", 0}}}};
    return playlist;
}

// The bytes expected for LiveWithPad. Keys are sorted at each level (idx, name, presets within a
// song; idx, name, path, uuid within a preset), whatever order the structs are filled in, so a new
// field belongs at its sorted place here.
constexpr const char* kLiveText =
    R"({"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"Song 1","presets":[{"idx":0,"name":"Pad","path":"/Veltrane V2/Playlists/Live/Song 1/0a1b-2c3d-4e5f-6a7b/Pad","uuid":"0a1b-2c3d-4e5f-6a7b"}]}],"version":2})";

class JsonFileTest : public ::testing::Test
{
protected:
    // Gives a path without creating anything there, which is how a test starts with no file;
    // mFolder.Write puts the file in place first.
    std::string FilePath(const std::string& relative) const { return mFolder.File(relative); }

    TempFolder mFolder;
};
} // namespace

TEST_F(JsonFileTest, ATagIsWrittenCompactWithSortedKeysAndTheSameBytesTwice)
{
    const std::string path = FilePath("Red.json");
    PlainJsonFile<JsonData::Tag> file(path, RedWithPad());
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_EQ(TempFolder::Read(path), kRedText);
    // The second write goes over an existing file, the first one did not. Both must give the same
    // text, with nothing appended or reordered.
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_EQ(TempFolder::Read(path), kRedText);
}

TEST_F(JsonFileTest, ATagOfAnotherVersionIsWrittenAsVersionOne)
{
    const std::string path = FilePath("Red.json");
    JsonData::Tag tag = RedWithPad();
    // The text expected below still ends in version 1, so the writer sets the version itself and
    // does not pass on the number held in the data.
    tag.version = 3;
    PlainJsonFile<JsonData::Tag> file(path, tag);
    file.Save(false);
    EXPECT_EQ(TempFolder::Read(path), kRedText);
}

TEST_F(JsonFileTest, APlaylistIsWrittenCompactWithSortedKeys)
{
    const std::string path = FilePath("Live.json");
    PlainJsonFile<JsonData::Playlist> file(path, LiveWithPad());
    file.Save(false);
    EXPECT_EQ(TempFolder::Read(path), kLiveText);
}

TEST_F(JsonFileTest, TheWrittenTextReadsBackToTheSameData)
{
    const std::string tagPath = mFolder.Write("Red.json", kRedText);
    // Empty defaults make the comparison meaningful: had the read been refused, the data would not
    // equal RedWithPad.
    PlainJsonFile<JsonData::Tag> tag(tagPath, {});
    EXPECT_EQ(tag.GetData(), RedWithPad());
    EXPECT_TRUE(tag.GetDocument().is_object());

    const std::string playlistPath = mFolder.Write("Live.json", kLiveText);
    PlainJsonFile<JsonData::Playlist> playlist(playlistPath, {});
    EXPECT_EQ(playlist.GetData(), LiveWithPad());
}

TEST_F(JsonFileTest, AMissingFileLeavesTheDocumentNullAndLogsNothing)
{
    LogCapture capture;
    JsonData::Tag defaults = RedWithPad();
    PlainJsonFile<JsonData::Tag> file(FilePath("Absent.json"), defaults);
    EXPECT_TRUE(file.GetDocument().is_null());
    EXPECT_EQ(file.GetData(), defaults);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
}

TEST_F(JsonFileTest, AnArrayFileIsLoggedAndKeepsTheDefaults)
{
    const std::string path = mFolder.Write("Red.json", "[1,2,3]");
    LogCapture capture;
    PlainJsonFile<JsonData::Tag> file(path, RedWithPad());
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json file is not valid " + path))
        << capture.Dump();
    // The text is sound JSON of the wrong kind. The document therefore holds the parsed array
    // while the data keeps the defaults, so a document that is not null does not prove that the
    // data was read.
    EXPECT_TRUE(file.GetDocument().is_array());
    EXPECT_EQ(file.GetData(), RedWithPad());
}

TEST_F(JsonFileTest, WritingIntoAMissingFolderCreatesItAndItsParents)
{
    const std::string path = FilePath("a/b/c/Red.json");
    PlainJsonFile<JsonData::Tag> file(path, RedWithPad());
    // None of the folders a, b and c exists at this point; the write itself has to make them.
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_EQ(TempFolder::Read(path), kRedText);
}

TEST_F(JsonFileTest, AFailedWriteLeavesThePreviousFileAsItWas)
{
    const std::string path = mFolder.Write("Red.json", kRedText);
    PlainJsonFile<JsonData::Tag> file(path, {});
    // A copy is spoiled and passed in, so the object's own data stays valid. SerializeJsonFile
    // writes the data it is given, not mData.
    JsonData::Tag broken = file.GetData();
    broken.display_name = "Bad \xff text"; // not UTF-8: the text cannot be made
    LogCapture capture;
    EXPECT_FALSE(file.SerializeJsonFile(path, broken));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json data is not valid " + path))
        << capture.Dump();
    EXPECT_EQ(TempFolder::Read(path), kRedText);
    // One entry in the folder means the failed write left neither a half-written helper file nor a
    // .bad copy beside Red.json.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.Path()), {}), 1);
}

TEST_F(JsonFileTest, AWriteOntoAFolderFailsWithTheLogLine)
{
    const std::string path = FilePath("Red.json");
    // A folder with something in it occupies the target path, so the write can neither replace it
    // with a file nor clear it away as an empty folder.
    std::filesystem::create_directories(std::filesystem::path(path) / "inside");
    PlainJsonFile<JsonData::Tag> file(path, RedWithPad());
    LogCapture capture;
    EXPECT_FALSE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json data is not valid " + path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(JsonFileTest, AnUnreadableFileIsKeptBesideBeforeTheFirstWriteReplacesIt)
{
    const std::string path = mFolder.Write("Red.json", "{not json");
    // An earlier kept copy is already in the way. The check further down expects the new
    // unreadable text in its place, so .bad holds the latest such text and not the first.
    mFolder.Write("Red.json.bad", "older");
    PlainJsonFile<JsonData::Tag> file(path, RedWithPad());
    // Capturing starts after construction, which has already met the bad text, so the warning
    // looked for here comes from the write.
    LogCapture capture;
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Warning, "is kept as " + path + ".bad"))
        << capture.Dump();
    EXPECT_EQ(TempFolder::Read(path), kRedText);
    EXPECT_EQ(TempFolder::Read(path + ".bad"), "{not json");

    // Only the unreadable text is kept: the next write just replaces the file.
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    // By now Red.json holds kRedText; a second copy would have put that text over the one worth
    // keeping.
    EXPECT_EQ(TempFolder::Read(path + ".bad"), "{not json");
}

TEST_F(JsonFileTest, AValidFileIsReplacedWithoutACopy)
{
    const std::string path = mFolder.Write("Red.json", kRedText);
    PlainJsonFile<JsonData::Tag> file(path, {});
    // GetData hands out a reference to the object's own data, so this edit is what the next line
    // writes.
    file.GetData().display_name = "Rouge";
    ASSERT_TRUE(file.SerializeJsonFile(path, file.GetData()));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    EXPECT_NE(TempFolder::Read(path).find(R"("display_name":"Rouge")"), std::string::npos);
}

TEST_F(JsonFileTest, ACopySharesTheLinksAndHoldsTheSameData)
{
    const std::string path = mFolder.Write("Live.json", kLiveText);
    PlainJsonFile<JsonData::Playlist> file(path, {});
    const PlainJsonFile<JsonData::Playlist> copy(file);
    EXPECT_EQ(copy.GetData(), file.GetData());
    EXPECT_EQ(copy.GetDocument(), file.GetDocument());
    EXPECT_EQ(copy.GetName(), "Live");
    EXPECT_EQ(copy.GetPath(), path);
}

namespace
{
/** A tag file's text with one field's JSON replaced. */
std::string TagText(const std::string& field, const std::string& value)
{
    // A value is itself JSON text: "\"0\"" gives the string 0, "1" a number and "{}" an object,
    // while an empty value removes the field. It has to parse, since an exception here would end
    // the program while the case table is being built, before any test runs.
    nlohmann::json object = nlohmann::json::parse(kRedText);
    if (value.empty())
        object.erase(field);
    else
        object[field] = nlohmann::json::parse(value);
    return object.dump();
}

// The date is pasted in as raw text, not sent through the JSON library as TagText does, so the
// reader meets the number exactly as the row spells it, for instance 1e20 or 1.75.
std::string PresetDateText(const std::string& date)
{
    return R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"date_added":)" +
           date + R"(,"name":"Pad","path":"/p"}],"show_in_menu":true,"version":1})";
}

/** A tag file listing `count` presets. */
std::string ManyPresets(std::size_t count)
{
    nlohmann::json object = nlohmann::json::parse(kRedText);
    object["presets"] = nlohmann::json::array();
    // A braced list whose items are each a string and a value becomes a JSON object, so each push
    // adds one preset entry.
    for (std::size_t i = 0; i < count; ++i)
        object["presets"].push_back({{"date_added", 1700000000}, {"name", "Pad"}, {"path", "/p"}});
    return object.dump();
}

std::string Nested(int levels)
{
    // The outer object is the first level and the arrays supply the rest: Nested(64) holds 63
    // arrays inside the object. The count must be at least 1, as 0 would turn into a huge string
    // length. The valid row at 64 also shows that an unknown key such as "deep" does not make a
    // file invalid.
    return R"({"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[],"show_in_menu":true,"version":1,"deep":)" +
           std::string(static_cast<std::size_t>(levels - 1), '[') +
           std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
}

// The defaults for idx and date match kRedText, so a row spells them out only where its text
// differs.
struct TagReadCase
{
    const char* label;
    std::string text;
    bool valid;
    /** idx read when valid. */
    std::int32_t idx = 0;
    // Compared only when the file read has presets; the Nested texts have none.
    std::uint64_t date = 1700000000;
    /** Makes the text in place of text: a large one is made by the test that reads it, not by
        every run of the program (the table is built before any test starts). */
    std::string (*make)() = nullptr;
};

std::string PresetsAtTheCap()
{
    return ManyPresets(kMaxJsonFileEntries);
}

std::string PresetsAboveTheCap()
{
    return ManyPresets(kMaxJsonFileEntries + 1);
}

// Fractions are cut towards zero (2.9 gives 2, -1.5 gives -1), while numbers outside the field's
// type are refused, not clamped: 2147483647 fits idx, 2147483648 does not. In NotUtf8InString,
// offset 16 is the closing quote of the colour, so the two bytes end up inside that string; c3
// opens a two-byte character that 28 cannot continue. BracketsInStrings has an escaped quote
// before its brace, which must not be taken for the end of the string.
const TagReadCase kTagReadCases[] = {
    {"Whole", kRedText, true},
    {"NotJson", "{\"color\":", false},
    {"Empty", "", false},
    {"MissingColor", TagText("color", ""), false},
    {"MissingPresets", TagText("presets", ""), false},
    {"MissingVersion", TagText("version", ""), false},
    {"IdxAsText", TagText("idx", "\"0\""), false},
    {"ShowInMenuAsNumber", TagText("show_in_menu", "1"), false},
    {"PresetsAsObject", TagText("presets", "{}"), false},
    {"NameAsNull", TagText("name", "null"), false},
    {"IdxFractionCut", TagText("idx", "2.9"), true, 2},
    {"IdxNegativeFractionCut", TagText("idx", "-1.5"), true, -1},
    {"IdxLargest", TagText("idx", "2147483647"), true, 2147483647},
    {"IdxAboveInt32", TagText("idx", "2147483648"), false},
    {"IdxBelowInt32", TagText("idx", "-2147483649"), false},
    {"IdxHugeFloat", TagText("idx", "1e300"), false},
    {"DateFractionCut", PresetDateText("1.75"), true, 0, 1},
    {"DateLargest", PresetDateText("18446744073709551615"), true, 0, 18446744073709551615ull},
    {"DateNegative", PresetDateText("-1"), false},
    {"DateTooLarge", PresetDateText("1e20"), false},
    {"DateAsText", PresetDateText("\"1\""), false},
    {"NotUtf8InString", std::string(kRedText).replace(16, 0, "\xc3\x28"), false},
    {"NestedSixtyFour", Nested(64), true},
    {"NestedSixtyFive", Nested(65), false},
    {"NestedVeryDeep", Nested(100000), false},
    // Brackets inside strings are text, not nesting.
    {"BracketsInStrings", TagText("display_name", "\"" + std::string(200, '[') + "\\\"{\""), true},
    {"PresetsAtTheCap", {}, true, 0, 1700000000, &PresetsAtTheCap},
    {"PresetsAboveTheCap", {}, false, 0, 1700000000, &PresetsAboveTheCap},
};

class JsonFileReadTest : public ::testing::TestWithParam<TagReadCase>
{
protected:
    TempFolder mFolder;
};
} // namespace

TEST_P(JsonFileReadTest, ATagFileIsReadWholeOrNotAtAll)
{
    const TagReadCase& row = GetParam();
    const std::string path = mFolder.Write("Red.json", row.make != nullptr ? row.make() : row.text);
    JsonData::Tag defaults;
    // A name other than "Red" tells the two outcomes apart, and comparing the whole struct at the
    // end catches a refused file that still changed some fields.
    defaults.name = "defaults";
    LogCapture capture;
    PlainJsonFile<JsonData::Tag> file(path, defaults);
    const bool logged = capture.Contains("preset", LogLevel::Error,
                                         "[INVALID JSON] The json file is not valid " + path);
    // Checked in both directions: an invalid file must be logged, and a valid one must not be.
    EXPECT_EQ(logged, !row.valid) << capture.Dump();
    if (row.valid)
    {
        EXPECT_EQ(file.GetData().name, "Red");
        EXPECT_EQ(file.GetData().idx, row.idx);
        if (!file.GetData().presets.empty())
        {
            EXPECT_EQ(file.GetData().presets[0].date_added, row.date);
        }
    }
    else
        EXPECT_EQ(file.GetData(), defaults);
}

// The label becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JsonFileReadTest, ::testing::ValuesIn(kTagReadCases),
                         [](const auto& entry) { return std::string(entry.param.label); });

TEST_F(JsonFileTest, AFileAboveTheSizeCapIsInvalid)
{
    // Valid JSON padded with blanks beyond 16 MiB.
    std::string text = kRedText;
    // Trailing blanks are allowed in JSON, so size is the one reason to refuse this text. Adding
    // the full cap to a text that is not empty is sure to exceed it.
    text.append(kMaxJsonFileBytes, ' ');
    const std::string path = mFolder.Write("Red.json", text);
    LogCapture capture;
    PlainJsonFile<JsonData::Tag> file(path, {});
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The json file is not valid " + path));
    // Unlike the array file, which was parsed and then refused, a file that is too large leaves no
    // document at all.
    EXPECT_TRUE(file.GetDocument().is_null());
}

TEST_F(JsonFileTest, APlaylistOfVersionOneHasNoPositionToRead)
{
    const std::string path = mFolder.Write(
        "Old.json", R"({"instrument":"Veltrane V2","name":"Old","songs":[],"version":1,"idx":7})");
    PlainJsonFile<JsonData::Playlist> file(path, {});
    EXPECT_EQ(file.GetData().version, 1);
    // The file says 7, yet 0 is read: the version decides whether idx counts. In version 1 it is
    // ignored, and in version 2, as the second file shows, its absence makes the file invalid.
    EXPECT_EQ(file.GetData().idx, 0);
    EXPECT_EQ(file.GetData().name, "Old");

    const std::string withoutIdx = mFolder.Write(
        "New.json", R"({"instrument":"Veltrane V2","name":"New","songs":[],"version":2})");
    LogCapture capture;
    PlainJsonFile<JsonData::Playlist> newer(withoutIdx, {});
    EXPECT_TRUE(capture.Contains("[INVALID JSON] The json file is not valid " + withoutIdx));
}

TEST_F(JsonFileTest, APlaylistNeedsEverySongAndPresetKey)
{
    nlohmann::json object = nlohmann::json::parse(kLiveText);
    object["songs"][0]["presets"][0].erase("uuid");
    const std::string path = mFolder.Write("Live.json", object.dump());
    LogCapture capture;
    PlainJsonFile<JsonData::Playlist> file(path, {});
    EXPECT_TRUE(capture.Contains("[INVALID JSON] The json file is not valid " + path));
    // One key missing from one preset costs the whole playlist; neither the song nor its other
    // fields are kept.
    EXPECT_TRUE(file.GetData().songs.empty());
}

TEST_F(JsonFileTest, APlaylistCountsItsSongsAndTheirPresetsAgainstOneCap)
{
    nlohmann::json object = nlohmann::json::parse(kLiveText);
    // Copied out first, because read replaces the songs array that this element sits in.
    const nlohmann::json song = object["songs"][0];
    // Writes a playlist of that many identical songs over the same file and returns how many were
    // read back. A refused file keeps the empty defaults and so gives 0.
    const auto read = [&](std::size_t songs)
    {
        object["songs"] = nlohmann::json::array();
        for (std::size_t i = 0; i < songs; ++i)
            object["songs"].push_back(song);
        const std::string path = mFolder.Write("Live.json", object.dump());
        LogCapture capture;
        PlainJsonFile<JsonData::Playlist> file(path, {});
        return file.GetData().songs.size();
    };
    const std::size_t presets = song["presets"].size();
    // Each song counts as one entry plus one for each of its presets. With the single preset of
    // kLiveText a song costs 2, so half the cap fits, rounded down, and one song more goes past it
    // whether the cap is even or odd.
    const std::size_t fits = kMaxJsonFileEntries / (1 + presets);
    EXPECT_EQ(read(fits), fits);
    EXPECT_EQ(read(fits + 1), 0u) << "a song with its presets past the cap makes the file invalid";
}
