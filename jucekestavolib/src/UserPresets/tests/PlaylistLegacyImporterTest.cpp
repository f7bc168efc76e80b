// Legacy concert files read from inline fixtures, and their presets relocated into playlist
// folders of a temp user presets folder: names, copies, refusals and hostile concerts.
#include "UserPresets/PlaylistLegacyImporter.h"

#include "LogCapture.h"
#include "PathTools.h"
#include "PlaylistTestFiles.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetsRootBuilder.h"
#include "ScopedDataRoot.h"
#include "TempFolder.h"
#include "Vocabulary/ProductTable.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
namespace fs = std::filesystem;

/** The user presets folder lives in a data root of this test process, set before anything
    reads the environment. */
class PlaylistLegacyImporterTest : public ::testing::Test
{
protected:
    // The per-user data folder of this test, away from the user's own: first, so that the
    // members below read it.
    ScopedDataRoot mDataRoot;

    // Members are built in the order they are declared, so mDataRoot is in place by the time
    // GetUserPresetsFolder() gives mUser its value. Moving mUser above mDataRoot would break that.
    // The iterator takes no error code, so the folder must exist here or the constructor throws.
    PlaylistLegacyImporterTest()
        : mUser(GetUserPresetsFolder())
    {
        for (const auto& entry : fs::directory_iterator(mUser))
            fs::remove_all(entry.path());
    }

    // The body runs before any member is destroyed, so mUser and the data root still hold.
    // Emptying the folder matters because MakeUniqueName looks at what is on disk: a "Gig" left by
    // one test would change the suffix another one expects.
    ~PlaylistLegacyImporterTest() override
    {
        for (const auto& entry : fs::directory_iterator(mUser))
            fs::remove_all(entry.path());
    }

    fs::path PlaylistFolder() const { return mConcert.Path() / "Playlist"; }

    // There is one fixed file name, so each call puts its text where the one before was, and
    // messages that quote the path can be built before the file is written.
    std::string WriteConcert(const std::string& xml) const
    {
        return mConcert.Write("Playlist/plugin.concert.xml", xml);
    }

    /** A preset file at Playlist / playlist / relative; gives its path. */
    std::string WritePreset(const std::string& playlist, const std::string& relative) const
    {
        // The relative part may hold folders: "Set" with "Strings/Lush" gives
        // Playlist/Set/Strings/Lush, so the parent folders are made first. The preset itself is
        // named after the last part only.
        const fs::path path = PlaylistFolder() / playlist / relative;
        fs::create_directories(path.parent_path());
        PresetData preset = PresetsRootBuilder::MakePreset(path.filename().string(), "Mine", false);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path.generic_string();
    }

    // Writes the text, reads it back and checks the result against expected. A mismatch is
    // recorded without ending the test, as gtest's fatal checks need a void function, so callers
    // assert on the size before they index. The message shows 200 characters at most, which keeps
    // the very large fixtures readable.
    std::vector<LegacyPlaylist> Parse(const std::string& xml, bool expected = true) const
    {
        std::vector<LegacyPlaylist> playlists;
        EXPECT_EQ(PlaylistLegacyImporter::ParseFromFile(WriteConcert(xml), playlists), expected)
            << xml.substr(0, 200);
        return playlists;
    }

    /** Every regular file below the folder, relative, sorted. */
    static std::vector<std::string> Files(const fs::path& folder)
    {
        std::vector<std::string> files;
        std::error_code code;
        // With the error code, a folder that can't be opened gives the end iterator, and so an
        // empty list. Links to folders are not entered by default, so files behind them don't show
        // up here.
        for (auto it = fs::recursive_directory_iterator(folder, code);
             it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file())
                files.push_back(it->path().lexically_relative(folder).generic_string());
        // Directory order is unspecified, so only a sorted list can be compared with a fixed one.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The three places of an import: mUser is where copies go, mConcert is where the concert and
    // its presets are read from, and mOutside is a folder that no import may read from or write
    // to.
    fs::path mUser;
    TempFolder mConcert;
    TempFolder mOutside;
};

TEST_F(PlaylistLegacyImporterTest, AConcertFileBecomesPlaylistsOfEntries)
{
    // The fixture mixes in elements the importer has to pass over. They don't count for positions:
    // "Empty" is the third child of the root but the second playlist, so its position is 1.
    // Repeated attributes are not well-formed XML, yet they must be accepted here.
    const std::string xml = R"(<?xml version="1.0"?>
<rootnode version="1">
  <playlist name="Gig" notes="front row" name="second">
    <preset path="Strings/Lush"/>
    <preset path="Strings\Lush"/>
    <preset path="Pads/Warm" name="Warm Pad" name="Other"/>
    <other path="x"/>
  </playlist>
  <ignored name="x"/>
  <playlist name="Empty"/>
</rootnode>)";
    const std::vector<LegacyPlaylist> first = Parse(xml);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].position, 0);
    EXPECT_EQ(first[0].name, "Gig") << "the first of two attributes wins";
    EXPECT_EQ(first[0].notes, "front row");
    EXPECT_EQ(first[1].position, 1);
    EXPECT_EQ(first[1].notes, "");
    EXPECT_TRUE(first[1].presets.empty());
    ASSERT_EQ(first[0].presets.size(), 3u);
    // Without a name attribute, the name is the last part of the path. Only "/" separates parts:
    // "Strings/Lush" gives "Lush", while "Strings\Lush" stays whole. A name attribute goes before
    // the path, as with "Warm Pad".
    const std::string names[] = {"Lush", "Strings\\Lush", "Warm Pad"};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(first[0].presets[i].position, i);
        EXPECT_EQ(first[0].presets[i].name, names[i]);
        // Only the length can be checked, as the value is new at each parse.
        EXPECT_EQ(first[0].presets[i].uuid.size(), 19u);
    }
    EXPECT_EQ(first[0].presets[1].path, "Strings\\Lush");

    // The same text read twice gives the same names but other uuids. They are made during the
    // parse and don't derive from the path, so two imports of one concert don't share destination
    // folders.
    const std::vector<LegacyPlaylist> second = Parse(xml);
    ASSERT_EQ(second.size(), 2u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(second[0].presets[i].name, first[0].presets[i].name);
        EXPECT_NE(second[0].presets[i].uuid, first[0].presets[i].uuid);
    }
}

TEST_F(PlaylistLegacyImporterTest, ConcertFilesThatAreRefused)
{
    const std::string path = (PlaylistFolder() / "plugin.concert.xml").string();
    // 30,000 bytes of opening tags, none of them closed. The depth has to end in an ordinary parse
    // error and must not exhaust the stack.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    // About 900,000 bytes of well-formed XML, so this row is about the number of presets and not
    // about syntax.
    std::string many = "<rootnode><playlist name=\"Big\">";
    for (int i = 0; i < 50000; ++i)
        many += "<preset path=\"p\"/>";
    many += "</playlist></rootnode>";
    // Rows add the reason where the importer words it itself. The others give this prefix alone,
    // which matches whatever text the parser puts after it.
    const std::string parseError =
        "[ImportLegacyCalvenorV::ParseFromFile][XML] Error on parse playlist file " + path + " : ";
    const std::string openError =
        "[ImportLegacyCalvenorV::ParseFromFile] Error on opening playlist XML file : " + path;

    struct Case
    {
        const char* what;
        std::string xml;
        std::string logged;
    };

    // An empty result is an error however it comes about: the first row has no playlist element at
    // all, the last has four whose names are all dropped. A missing required attribute is stricter
    // and fails the whole file, even with the good playlist "A" before it.
    const Case cases[] = {
        {"no playlist", "<rootnode><list name=\"A\"/></rootnode>",
         "[ImportLegacyCalvenorV::ParseFromFile] Failed to parse playlist file, outInfo is empty" +
             path},
        {"a playlist without a name",
         "<rootnode><playlist name=\"A\"/><playlist notes=\"n\"/></rootnode>",
         parseError + "Attribute (name) required not defined"},
        {"a preset without a path",
         "<rootnode><playlist name=\"A\"><preset/></playlist></rootnode>",
         parseError + "Attribute (path) required not defined"},
        {"another root", "<concert><playlist name=\"A\"/></concert>", openError},
        {"not XML", "this is no XML at all <", parseError},
        {"cut in the middle", "<rootnode><playlist name=\"A\"><preset path=\"x", parseError},
        {"nested 10,000 deep", deep, parseError},
        {"50,000 presets", many, openError},
        {"only names that are no file names",
         "<rootnode><playlist name=\"..\"/><playlist name=\"a/b\"/><playlist name=\"\"/>"
         "<playlist name=\"x&#0;y\"/></rootnode>",
         "Failed to parse playlist file, outInfo is empty"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        // A new capture for each row, so that a message from an earlier row can't satisfy this
        // one.
        LogCapture capture;
        Parse(row.xml, false);
        EXPECT_TRUE(capture.Contains("init", LogLevel::Error, row.logged));
    }

    // Past the size cap, however well formed.
    {
        // The filler sits in an XML comment, so the document stays valid and its one playlist
        // would be accepted. The comment alone is as long as the cap, and the tags around it take
        // the file past it.
        std::string big = "<rootnode><playlist name=\"A\"/><!--";
        big.append(PlaylistLegacyImporter::kMaxConcertFileBytes, 'x');
        big += "--></rootnode>";
        LogCapture capture;
        Parse(big, false);
        EXPECT_TRUE(capture.Contains("init", LogLevel::Error, openError));
    }

    // A file that isn't there also gives false, but is logged as Info and not as Error. The call
    // is made directly because Parse would write the file first.
    LogCapture capture;
    std::vector<LegacyPlaylist> playlists;
    const std::string missing = (mConcert.Path() / "none.xml").string();
    EXPECT_FALSE(PlaylistLegacyImporter::ParseFromFile(missing, playlists));
    EXPECT_TRUE(
        capture.Contains("init", LogLevel::Info,
                         "[ImportLegacyCalvenorV::ParseFromFile] File not found : " + missing));

    // A playlist whose name is no file name is left out; the others stay.
    const std::vector<LegacyPlaylist> kept =
        Parse("<rootnode><playlist name=\"..\"/><playlist name=\"Gig\"/></rootnode>");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Gig");
}

TEST_F(PlaylistLegacyImporterTest, UniqueNamesLookAtEveryProductsPlaylists)
{
    const std::string own = GetProductDisplayName();
    ASSERT_EQ(own, "Veltrane V2");
    // The name must not be empty: mUser / "" / "Playlists" would be the shared folder of the last
    // case, and this product's own folder would go untested.
    const std::string other = GetInstrumentName(40, true);
    ASSERT_FALSE(other.empty());

    // Two names are taken, so the counter has to pass 1 to reach "Gig (2)".
    fs::create_directories(mUser / own / "Playlists" / "Gig");
    fs::create_directories(mUser / own / "Playlists" / "Gig (1)");
    std::string name = "Gig";
    PlaylistLegacyImporter::MakeUniqueName(name);
    EXPECT_EQ(name, "Gig (2)");
    EXPECT_TRUE(PlaylistLegacyImporter::UserPresetPathExists(own + "/Playlists/Gig (1)"));
    EXPECT_FALSE(PlaylistLegacyImporter::UserPresetPathExists(own + "/Playlists/Gig (2)"));

    // With the own product's folder gone, only the other product's "Gig" can cause the suffix.
    fs::remove_all(mUser / own);
    fs::create_directories(mUser / other / "Playlists" / "Gig");
    name = "Gig";
    PlaylistLegacyImporter::MakeUniqueName(name);
    EXPECT_EQ(name, "Gig (1)");

    // Id 0 is the user presets folder's own "Playlists"; the counter goes on from there.
    fs::remove_all(mUser / other);
    fs::create_directories(mUser / "Playlists" / "Gig");
    fs::create_directories(mUser / own / "Playlists" / "Gig (1)");
    name = "Gig";
    PlaylistLegacyImporter::MakeUniqueName(name);
    // The suffix goes onto the name as it stands, not onto the first one. "Gig" is taken in the
    // shared folder and becomes "Gig (1)"; that is taken in the product's folder, and the next
    // count is added to it.
    EXPECT_EQ(name, "Gig (1) (2)");

    name = "../Gig";
    PlaylistLegacyImporter::MakeUniqueName(name);
    EXPECT_EQ(name, "../Gig");
}

TEST_F(PlaylistLegacyImporterTest, ReadablePresetsAreCopiedToUuidFoldersOfTheTarget)
{
    // Two presets with the same file name from different folders. In one flat destination folder
    // the second would overwrite the first.
    const std::string lushA = WritePreset("Set", "Strings/Lush");
    const std::string lushB = WritePreset("Set", "Pads/Lush");
    std::vector<LegacyPlaylist> playlists =
        Parse(R"(<rootnode><playlist name="Set"><preset path="Strings/Lush"/>
                 <preset path="Missing/Gone"/><preset path="Pads/Lush"/></playlist></rootnode>)");
    ASSERT_EQ(playlists.size(), 1u);
    LegacyImportTarget target{"Imported", {}};

    {
        LogCapture capture;
        // This step plans: it adds a move for each readable preset to target.moves and rewrites
        // that entry's path to its destination. CopyPlaylists does the copying afterwards from the
        // moves.
        ASSERT_TRUE(PlaylistLegacyImporter::UpdatePathPresetToMove(PlaylistFolder().string(),
                                                                   playlists, target));
        const std::string gone = PlaylistFolder().string() + "/Set/Missing/Gone";
        EXPECT_EQ(capture.Count("[ImportLegacyCalvenorV::UpdatePathPresetToMove] Preset "), 1u);
        EXPECT_TRUE(capture.Contains("init", LogLevel::Warning,
                                     "[ImportLegacyCalvenorV::UpdatePathPresetToMove] Preset " +
                                         gone + " could not be read"));
    }
    ASSERT_EQ(target.moves.size(), 2u);
    // A skipped entry keeps its concert path and gets no move, so move and preset indexes differ:
    // presets 0 and 2 stand against two moves.
    EXPECT_EQ(playlists[0].presets[1].path, "Missing/Gone");
    const fs::path base = mUser / "Veltrane V2" / "Playlists" / "Imported" / "Set";
    for (const std::size_t i : {std::size_t(0), std::size_t(2)})
    {
        const LegacyPresetEntry& entry = playlists[0].presets[i];
        EXPECT_EQ(entry.path, (base / entry.uuid / "Lush").string());
    }
    EXPECT_NE(target.moves[0].destinationFolder, target.moves[1].destinationFolder);

    // A file already at a destination is replaced.
    fs::create_directories(target.moves[1].destinationFolder);
    std::ofstream(target.moves[1].destinationFile) << "an older file";
    ASSERT_TRUE(PlaylistLegacyImporter::CopyPlaylists(target.moves));
    EXPECT_EQ(Bytes(playlists[0].presets[0].path), Bytes(lushA));
    EXPECT_EQ(Bytes(playlists[0].presets[2].path), Bytes(lushB));
    // Two files also show that the older file was replaced in place, with no renamed copy beside
    // it.
    EXPECT_EQ(Files(base).size(), 2u) << "both Lush survive";

    // Nothing readable: the target keeps its plan.
    std::vector<LegacyPlaylist> none =
        Parse(R"(<rootnode><playlist name="Set"><preset path="Nope"/></playlist></rootnode>)");
    LogCapture capture;
    EXPECT_FALSE(
        PlaylistLegacyImporter::UpdatePathPresetToMove(PlaylistFolder().string(), none, target));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Warning,
                                 "[ImportLegacyCalvenorV::UpdatePathPresetToMove] No preset to "
                                 "move from playlists "));
    EXPECT_EQ(target.moves.size(), 2u);
    EXPECT_EQ(none[0].presets[0].path, "Nope");
}

TEST_F(PlaylistLegacyImporterTest, AFolderThatCannotBeMadeStopsTheCopies)
{
    WritePreset("Set", "One");
    WritePreset("Set", "Two");
    std::vector<LegacyPlaylist> playlists = Parse(
        R"(<rootnode><playlist name="Set"><preset path="One"/><preset path="Two"/></playlist></rootnode>)");
    LegacyImportTarget target{"Imported", {}};
    ASSERT_TRUE(PlaylistLegacyImporter::UpdatePathPresetToMove(PlaylistFolder().string(), playlists,
                                                               target));
    ASSERT_EQ(target.moves.size(), 2u);
    // The second move is blocked and not the first, so that one copy is already made when the
    // failure comes. A plain file of the same name keeps the folder from being created.
    const std::string blocked = target.moves[1].destinationFolder;
    fs::create_directories(fs::path(blocked).parent_path());
    std::ofstream(blocked) << "a file where the folder goes";

    LogCapture capture;
    EXPECT_FALSE(PlaylistLegacyImporter::CopyPlaylists(target.moves));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "[ImportLegacyCalvenorV::CopyPlaylists] Couldn't create "
                                 "directory : " +
                                     blocked + " "));
    EXPECT_TRUE(fs::exists(target.moves[0].destinationFile)) << "the copy made before stays";

    // A plan that leads out of the playlists folder is refused whole.
    const std::vector<PresetFileMove> escape = {
        {target.moves[0].source, mOutside.Path().string(), (mOutside.Path() / "One").string()}};
    // The source is a good preset, so the destination alone is the ground for refusal.
    EXPECT_FALSE(PlaylistLegacyImporter::CopyPlaylists(escape));
    EXPECT_TRUE(fs::is_empty(mOutside.Path()));
}

TEST_F(PlaylistLegacyImporterTest, HostileConcertsReadAndWriteNothingOutside)
{
    const std::string outsideFile = mOutside.Write("outside.preset", "");
    PresetData preset = PresetsRootBuilder::MakePreset("outside", "Mine", false);
    // A readable preset replaces the empty file, so that a refusal below can't be put down to bad
    // content.
    ASSERT_TRUE(PresetData::WritePresetFile(outsideFile, preset));
    WritePreset("Set", "Good");
    WritePreset("Set", "Strings/Lush");
    // Inside the concert, but not inside its "Playlist" folder.
    ASSERT_TRUE(PresetData::WritePresetFile(mConcert.Path() / "outside.preset", preset));
    // Both links have paths inside "Set" and lead out of it. Comparing path text alone would let
    // them through; the links have to be resolved.
    fs::create_symlink(outsideFile, PlaylistFolder() / "Set" / "link.preset");
    fs::create_directory_symlink(mOutside.Path(), PlaylistFolder() / "Set" / "away");
    // From "Playlist/Set" up through ".." to the file in the other temp folder.
    const std::string relativeOutside =
        fs::path(outsideFile).lexically_relative(PlaylistFolder() / "Set").generic_string();

    // The first six entries fail by their path, the next four by their name although "Good" is
    // readable. Only the last, index 10, may be copied. "Strings\Lush" fails although Strings/Lush
    // exists, as the backslash is part of the name.
    std::vector<LegacyPlaylist> playlists = Parse("<rootnode><playlist name=\"Set\">"
                                                  "<preset path=\"" +
                                                  relativeOutside +
                                                  "\"/>"
                                                  "<preset path=\"../../outside.preset\"/>"
                                                  "<preset path=\"/etc/hostname\"/>"
                                                  "<preset path=\"Strings\\Lush\"/>"
                                                  "<preset path=\"link.preset\"/>"
                                                  "<preset path=\"away/outside.preset\"/>"
                                                  "<preset path=\"Good\" name=\"..\"/>"
                                                  "<preset path=\"Good\" name=\"a/b\"/>"
                                                  "<preset path=\"Good\" name=\"\"/>"
                                                  "<preset path=\"Good\" name=\"x&#0;y\"/>"
                                                  "<preset path=\"Good\"/>"
                                                  "</playlist></rootnode>");
    ASSERT_EQ(playlists.size(), 1u);
    // All eleven are still here: unlike a playlist, a preset with an unusable name is not dropped
    // by the parse but refused when the moves are planned.
    ASSERT_EQ(playlists[0].presets.size(), 11u);
    LegacyImportTarget target{"Imported", {}};
    LogCapture capture;
    ASSERT_TRUE(PlaylistLegacyImporter::UpdatePathPresetToMove(PlaylistFolder().string(), playlists,
                                                               target));
    // Each refused entry is logged with both texts, so both counts are 11 less the one that
    // passes.
    EXPECT_EQ(capture.Count("could not be read"), 10u);
    EXPECT_EQ(capture.Count("is no file of the concert's folder or no single file name"), 10u);
    ASSERT_EQ(target.moves.size(), 1u);
    EXPECT_EQ(target.moves[0].source, PlaylistFolder().string() + "/Set/Good");
    ASSERT_TRUE(PlaylistLegacyImporter::CopyPlaylists(target.moves));
    const fs::path imported = mUser / "Veltrane V2" / "Playlists" / "Imported";
    // The whole tree is compared, so a stray file anywhere under "Imported" would fail the test
    // too.
    EXPECT_EQ(Files(imported),
              std::vector<std::string>{"Set/" + playlists[0].presets[10].uuid + "/Good"});
    EXPECT_EQ(Files(mOutside.Path()), std::vector<std::string>{"outside.preset"});
}

TEST_F(PlaylistLegacyImporterTest, ClearingRemovesLinksNotWhatTheyPointTo)
{
    {
        LogCapture capture(LogLevel::Debug);
        // A folder that isn't there counts as cleared: the result is true, with a notice and no
        // error.
        EXPECT_TRUE(PlaylistLegacyImporter::ClearPath(mUser / "none"));
        EXPECT_TRUE(capture.Contains("init", LogLevel::Notice,
                                     "[ImportLegacyCalvenorV::ClearPath] The directory doesn't "
                                     "exist : \"" +
                                         (mUser / "none").string() + "\""));
        EXPECT_FALSE(capture.Contains("init", LogLevel::Error, "ClearPath"));
    }

    const std::string kept = mOutside.Write("keep/file.txt", "still here");
    const fs::path old = mUser / "old";
    fs::create_directories(old / "inner");
    std::ofstream(old / "inner" / "x") << "x";
    // The link sits one level down, so the recursive removal meets it on its way. It must delete
    // the link itself; going through it would take file.txt along.
    fs::create_directory_symlink(mOutside.Path() / "keep", old / "inner" / "link");
    EXPECT_TRUE(PlaylistLegacyImporter::ClearPath(old));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(Bytes(kept), "still here");

    LogCapture capture;
    // An empty path and the root are refused before anything is removed. Keep that check first in
    // ClearPath, as these calls run on the real file system.
    EXPECT_FALSE(PlaylistLegacyImporter::ClearPath(""));
    EXPECT_FALSE(PlaylistLegacyImporter::ClearPath("/"));
    EXPECT_TRUE(fs::exists(mUser));
}
} // namespace
