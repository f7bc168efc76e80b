// Playlist archives written from a real playlist folder and read back with unzip and Python's
// zipfile; copied entries pasted into playlists as copies of their own.
#include "LogCapture.h"
#include "PlaylistChangesTestSupport.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "UserPresets/PlaylistControllerTestAccess.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
using Strings = std::vector<std::string>;

// One line of the listing script's output, as List() parses it. The -1 defaults are values that no
// listed entry can have, so a field that was left unset cannot pass for a stored or empty entry.
struct ArchiveEntry
{
    // A folder's name ends in a slash, which is how the zip format marks it; the tests tell
    // folders from files by that alone.
    std::string name;
    // The zip compression method number: 0 is stored as is, 8 is deflated.
    int method = -1;
    long size = -1;
};

// Prints one entry per line as name, method and uncompressed size, split by tabs, in the order of
// the archive's own directory. List() splits on the first two tabs, so entry names in these tests
// must hold neither a tab nor a line break.
constexpr const char* kListScript = R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    for info in archive.infolist():
        print("%s\t%d\t%d" % (info.filename, info.compress_type, info.file_size))
)";

// Each test builds a playlist on disk, has the controller export it or paste into it, and then
// reads the result back by other means: foreign zip tools for archives, and the JSON file, the
// catalogue rows and the folder listing for pastes. That way a mistake shared by the program's own
// writer and reader still shows.
class PlaylistExportTest : public PlaylistChangesTest
{
protected:
    /** The entries as Python's zipfile lists them, in the archive's order. */
    std::vector<ArchiveEntry> List(const std::filesystem::path& archive)
    {
        // The script is written on the first call and reused after that. It lies in the output
        // folder itself, which is why OutFiles() has to leave it out.
        const std::filesystem::path script = mOut.Path() / "list.py";
        if (!std::filesystem::exists(script))
            std::ofstream(script) << kListScript;
        // The single quotes keep a path with a space in it, such as "Gig again.kplst", one
        // argument.
        const ToolRun run =
            RunTool("python3", "'" + script.string() + "' '" + archive.string() + "'");
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a
        // failed run the parsing below goes on with whatever was printed.
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        std::vector<ArchiveEntry> entries;
        std::istringstream lines(run.mOutput);
        for (std::string line; std::getline(lines, line);)
        {
            // For "Gig/Gig.json\t8\t412" the tabs are at 12 and 14, which gives the name, 8 and
            // 412. A line without two tabs is skipped; when the first is missing, first + 1 wraps
            // to 0 and the second search finds nothing either.
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            // stoi stops at the first character that is no digit, so the rest of the line behind
            // the second tab does no harm here.
            entries.push_back({line.substr(0, first), std::stoi(line.substr(first + 1)),
                               std::stol(line.substr(second + 1))});
        }
        return entries;
    }

    static Strings Names(const std::vector<ArchiveEntry>& entries)
    {
        Strings names;
        for (const ArchiveEntry& entry : entries)
            names.push_back(entry.name);
        return names;
    }

    /** The files of the output folder, the listing script aside. */
    Strings OutFiles() const
    {
        Strings names;
        for (const auto& entry : std::filesystem::directory_iterator(mOut.Path()))
            if (entry.path().filename() != "list.py")
                names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before tests compare
        // them with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    /** Every path below the presets root, sorted. */
    Strings Everything() const
    {
        // Holds paths, not contents: it shows files and folders that came or went, while a changed
        // file needs a Bytes() comparison beside it. Links to directories are listed but not
        // followed, which is the iterator's default.
        Strings paths;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(mCatalogue.PresetsRoot()))
            paths.push_back(entry.path().generic_string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Takes the archives, the listing script and unpacked files, so that the tests' own output
    // stays out of the playlist folders they check.
    TempFolder mOut;
};

TEST_F(PlaylistExportTest, AnArchiveHoldsThePlaylistFolderBelowItsName)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}, {"Finale", {"Lead", "Bass"}}});
    PlaylistController& controller = Controller();
    // The list is flat, each song followed by its presets: Intro 0, Pad 1, Finale 2, Lead 3, Bass
    // 4. The indices 4 and 1 used below come from this order.
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    const PlaylistPresetRecord bass = controller.entries[4].preset;
    ASSERT_EQ(bass.name, "Bass");
    // Empties the copy of Bass on disk. A file of zero bytes is the one case expected to be stored
    // rather than deflated, checked further down.
    std::ofstream(bass.filePath, std::ios::trunc | std::ios::binary).close();
    // A file that the playlist's JSON does not know. The export takes the folder as it is on disk,
    // so this must be in the archive too.
    mLibrary.WriteText("Veltrane V2/Playlists/Gig/leftover copy", "stray bytes");
    // Links inside the folder to what lies outside it.
    const std::string secret = mLibrary.WriteText("secret.txt", "not for sharing");
    // One link to a file and one to a folder. Neither the links nor what they lead to may reach
    // the archive, so a shared playlist carries nothing from elsewhere on the disk.
    std::filesystem::create_symlink(secret, Folder("Gig") / "outside.txt");
    std::filesystem::create_directory_symlink(mCatalogue.PresetsRoot() / "Veltrane V2" / "User",
                                              Folder("Gig") / "Intro" / "elsewhere");

    const std::filesystem::path archive = mOut.Path() / "Gig.kplst";
    ASSERT_TRUE(controller.Export({"Gig", 0}, archive.string(), "Gig"));
    // The -t option makes unzip read every entry and check its CRC without writing anything.
    EXPECT_EQ(RunTool("unzip", "-tq '" + archive.string() + "'").mStatus, 0);

    const std::vector<ArchiveEntry> entries = List(archive);
    const Strings names = Names(entries);
    const std::string bassUuid = bass.uuid;
    const std::string padUuid = controller.entries[1].preset.uuid;
    for (const std::string& expected :
         {std::string("Gig/Gig.json"), std::string("Gig/Intro/"), "Gig/Intro/" + padUuid + "/",
          "Gig/Intro/" + padUuid + "/Pad", "Gig/Finale/" + bassUuid + "/Bass",
          std::string("Gig/leftover copy")})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // 1 + 1 + 2 + 3 + 3 = 10. An exact count also rules out the two links and an entry for the top
    // folder itself.
    EXPECT_EQ(names.size(), 10u) << "json, stray file, 2 songs, 3 uuid folders, 3 copies";
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        // rfind with position 0 looks at the start only, so this is a "starts with" test.
        EXPECT_EQ(names[i].rfind("Gig/", 0), 0u);
        EXPECT_NE(names[i], "Gig/");
        EXPECT_EQ(names[i].find("outside"), std::string::npos);
        EXPECT_EQ(names[i].find("elsewhere"), std::string::npos);
        // A folder comes before everything in it.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(names[j].size() > names[i].size() && names[i].back() == '/' &&
                         names[j].rfind(names[i], 0) == 0)
                << names[j];
        // Tells folders from files by the trailing slash; the method is checked for files only.
        const bool folder = names[i].back() == '/';
        const bool empty = names[i] == "Gig/Finale/" + bassUuid + "/Bass";
        if (!folder)
        {
            // 0 for the emptied Bass, 8 for everything that has bytes to deflate.
            EXPECT_EQ(entries[i].method, empty ? 0 : 8);
        }
        if (empty)
        {
            EXPECT_EQ(entries[i].size, 0);
        }
    }

    // The same playlist again gives the same entries in the same order, and nothing is left
    // beside the archives.
    const std::filesystem::path again = mOut.Path() / "Gig again.kplst";
    ASSERT_TRUE(controller.Export({"Gig", 0}, again.string(), "Gig"));
    // Names() keeps the archive's order, so this compares the order as well as the set.
    EXPECT_EQ(Names(List(again)), names);
    // The space sorts before the dot, hence "Gig again.kplst" first. A temporary file left by
    // either export would make the list longer.
    EXPECT_EQ(OutFiles(), (Strings{"Gig again.kplst", "Gig.kplst"}));
}

TEST_F(PlaylistExportTest, NamesOutsideAsciiAreReadAsUtf8ByOtherTools)
{
    // Written as UTF-8 bytes, so the test does not depend on the encoding of the source file. The
    // hex escape ends before the "m", which is no hex digit.
    const std::string greek = "\xCE\xA9mega Lead 30";
    const std::string cjk = "\xE5\xBC\xA6\xE6\xA5\xBD";
    MakePlaylist("Gig", {{cjk, {greek}}, {"Plain", {"Bass"}}});
    PlaylistController& controller = Controller();
    controller.BuildEntries("Gig", controller.songs, controller.entries);
    const std::filesystem::path archive = mOut.Path() / "Gig.kplst";
    ASSERT_TRUE(controller.Export({"Gig", 0}, archive.string(), "Gig"));

    // Python decodes a name without the UTF-8 flag as code page 437: these read as written.
    const Strings names = Names(List(archive));
    // Entry 0 is the first song, so entry 1 is its preset with the non-ASCII name.
    const std::string uuid = controller.entries[1].preset.uuid;
    for (const std::string& expected :
         {"Gig/" + cjk + "/", "Gig/" + cjk + "/" + uuid + "/" + greek, std::string("Gig/Plain/")})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // And Info-ZIP's unzip extracts them under their own names.
    const std::filesystem::path out = mOut.Path() / "out";
    EXPECT_EQ(RunTool("unzip", "-qq '" + archive.string() + "' -d '" + out.string() + "'").mStatus,
              0);
    // u8path reads the bytes as UTF-8 whatever the platform's narrow encoding is; building the
    // path from the plain string would depend on that encoding.
    EXPECT_TRUE(std::filesystem::is_regular_file(out / "Gig" / std::filesystem::u8path(cjk) / uuid /
                                                 std::filesystem::u8path(greek)));
    std::filesystem::remove_all(out);
}

TEST_F(PlaylistExportTest, AFailedExportLeavesNoFileAndAnEarlierArchiveUntouched)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    PlaylistController& controller = Controller();

    // The parent folder does not exist. The export has to fail without creating it.
    const std::string missing = (mOut.Path() / "no such folder" / "Gig.kplst").string();
    {
        LogCapture capture;
        EXPECT_FALSE(controller.Export({"Gig", 0}, missing, "Gig"));
        EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                     "[PlaylistFile::Export] Couldn't zip : " + missing));
        EXPECT_FALSE(std::filesystem::exists(mOut.Path() / "no such folder"));
    }

    const std::filesystem::path archive = mOut.Path() / "Gig.kplst";
    // Plain text instead of a zip, so that even a partly written archive would show in the byte
    // comparison.
    std::ofstream(archive, std::ios::binary) << "the archive the user chose to replace";
    // Counts the calls of the hook, which throws on the first one only. The export is thereby
    // broken off after it has begun to write.
    int written = 0;
    const auto failFirstWrite = [&written](const std::string&)
    {
        if (++written == 1)
            throw std::runtime_error("disk full");
    };
    PlaylistControllerTestAccess::SetExportEntryWritten(controller, failFirstWrite);
    {
        LogCapture capture;
        EXPECT_FALSE(controller.Export({"Gig", 0}, archive.string(), "Gig"));
        EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                     "[PlaylistFile::Export] Couldn't zip : " + archive.string() +
                                         " : disk full"));
    }
    // The old file must survive byte for byte, and the next check shows that no half-written file
    // is left beside it.
    EXPECT_EQ(Bytes(archive), "the archive the user chose to replace");
    EXPECT_EQ(OutFiles(), Strings{"Gig.kplst"});
    // The hook refers to a local of this test while the controller belongs to the fixture and
    // outlives it, so it is taken out again. The exports below must also run without it.
    PlaylistControllerTestAccess::SetExportEntryWritten(controller, nullptr);

    // The name in the archive is one folder name; the playlist must exist.
    EXPECT_FALSE(controller.Export({"Gig", 0}, archive.string(), "../Gig"));
    EXPECT_FALSE(controller.Export({"Nope", -1}, archive.string(), "Nope"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Nope")));
    EXPECT_EQ(Bytes(archive), "the archive the user chose to replace");

    // The same target works once nothing interferes: the earlier failures left nothing behind that
    // blocks a later export.
    ASSERT_TRUE(controller.Export({"Gig", 0}, archive.string(), "Gig"));
    EXPECT_EQ(RunTool("unzip", "-tq '" + archive.string() + "'").mStatus, 0);
    EXPECT_EQ(OutFiles(), Strings{"Gig.kplst"});
}

TEST_F(PlaylistExportTest, PastedPresetsGetCopiesAndUuidsOfTheirOwn)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    MakePlaylist("Set", {{"Empty", {}}, {"Main", {"Lead"}}});
    PlaylistController& controller = WithCurrent("Gig");
    EXPECT_FALSE(controller.PasteCopiedElements(-2, "Set")) << "an empty clipboard";
    // Entry 0 is the song Intro, so index 1 copies the preset Pad.
    controller.CopyEntries({1});
    ASSERT_EQ(controller.clipboard.size(), 1u);

    // Position -2 appends to the end of the playlist, so both copies land under its last song,
    // Main. The clipboard is not used up by a paste.
    ASSERT_TRUE(controller.PasteCopiedElements(-2, "Set"));
    ASSERT_TRUE(controller.PasteCopiedElements(-2, "Set"));
    EXPECT_EQ(SongRows("Set"), (Strings{"Empty 0:", "Main 1: Lead Pad Pad"}));
    // The catalogue rows and the JSON file are written separately; they have to tell the same
    // story after each paste.
    EXPECT_EQ(JsonSongs("Set"), SongRows("Set"));
    // Each uuid folder reads as "U" in the listing. Three presets under Main give three of them,
    // as no two entries share a folder.
    EXPECT_EQ(Listing("Set"), (Strings{"Empty", "Main", "Main/U", "Main/U", "Main/U", "Main/U/Lead",
                                       "Main/U/Pad", "Main/U/Pad", "Set.json"}))
        << "no folder of the source's song is left behind";
    std::vector<PlaylistSongRecord> songList;
    std::vector<PlaylistEntry> list;
    controller.BuildEntries("Set", songList, list);
    // Empty 0, Main 1, Lead 2, then the two pasted copies at 3 and 4.
    ASSERT_EQ(list.size(), 5u);
    // Four groups of four characters and three hyphens: 4 * 4 + 3 = 19.
    EXPECT_EQ(list[3].preset.uuid.size(), 19u);
    EXPECT_TRUE(IsUuid(list[4].preset.uuid));
    EXPECT_NE(list[3].preset.uuid, list[4].preset.uuid);
    EXPECT_NE(list[3].preset.filePath, list[4].preset.filePath);
    EXPECT_NE(list[3].preset.filePath, controller.clipboard[0].preset.filePath);

    // -1 puts the copy under the first song, however empty.
    ASSERT_TRUE(controller.PasteCopiedElements(-1, "Set"));
    EXPECT_EQ(SongRows("Set"), (Strings{"Empty 0: Pad", "Main 1: Lead Pad Pad"}));

    // An empty name is the current playlist.
    ASSERT_TRUE(controller.PasteCopiedElements(-2, ""));
    EXPECT_EQ(SongRows("Gig"), Strings{"Intro 0: Pad Pad"});
    EXPECT_EQ(JsonSongs("Gig"), SongRows("Gig"));

    // Past the end: refused, the copy made stays where it was made, the file is unchanged.
    const std::string before = Bytes(JsonPath("Set"));
    // The list now has six entries, 0 to 5, so 7 lies past its end. The copy is made before the
    // position is refused.
    EXPECT_FALSE(controller.PasteCopiedElements(7, "Set"));
    EXPECT_EQ(Bytes(JsonPath("Set")), before);
    // Eleven paths were there: two songs, four uuid folders, four files and the JSON. The refused
    // paste adds Intro, its uuid folder and the copy of Pad, which makes 14.
    EXPECT_EQ(Listing("Set").size(), 14u)
        << "the copy made stays, in a folder of its source's song with its uuid folder";
    EXPECT_FALSE(controller.PasteCopiedElements(-2, "Nope"));
    EXPECT_FALSE(std::filesystem::exists(Folder("Nope")));

    // A playlist without a song takes no copy.
    MakePlaylist("Bare", {});
    // Bare was made after the controller last read its rows. Without this reload the paste could
    // be refused because the playlist is unknown, not because it has no song.
    controller.LoadPlaylistRows();
    EXPECT_FALSE(controller.PasteCopiedElements(-2, "Bare"));
    EXPECT_EQ(Listing("Bare"), Strings{"Bare.json"});

    controller.SetCurrentPlaylist("");
    EXPECT_FALSE(controller.PasteCopiedElements(-2, "")) << "no current playlist";
}

TEST_F(PlaylistExportTest, AFailedCopyStopsThePasteAndLeavesNoFolder)
{
    MakePlaylist("Gig", {{"Intro", {"Pad", "Lead"}}});
    MakePlaylist("Set", {{"Main", {}}});
    PlaylistController& controller = WithCurrent("Gig");
    // The clipboard then holds Pad at 0 and Lead at 1; the second one's file is removed below, so
    // the paste fails halfway.
    controller.CopyEntries({1, 2});
    const std::string before = Bytes(JsonPath("Set"));

    // The copied preset's file went after it was copied.
    std::filesystem::remove(controller.clipboard[1].preset.filePath);
    {
        LogCapture capture;
        EXPECT_FALSE(controller.PasteCopiedElements(-2, "Set"));
        EXPECT_TRUE(
            capture.Contains("playlists", LogLevel::Error,
                             "[PlaylistController::PasteCopiedElements] Failed to copy file : " +
                                 controller.clipboard[1].preset.filePath));
    }
    // The JSON is unchanged although one file was already copied: a paste that fails partway adds
    // none of its entries.
    EXPECT_EQ(Bytes(JsonPath("Set")), before);
    EXPECT_EQ(Listing("Set"), (Strings{"Intro", "Intro/U", "Intro/U/Pad", "Main", "Set.json"}))
        << "the first entry's copy stays; no empty uuid folder";

    // The destination's folders cannot be made: a file where the song folder would go.
    std::filesystem::remove_all(Folder("Set") / "Intro");
    // A plain file now has the name of the folder the copy needs, so this time already the first
    // entry fails.
    mLibrary.WriteText("Veltrane V2/Playlists/Set/Intro", "a file");
    {
        LogCapture capture;
        EXPECT_FALSE(controller.PasteCopiedElements(-2, "Set"));
        EXPECT_TRUE(
            capture.Contains("playlists", LogLevel::Error,
                             "[PlaylistController::PasteCopiedElements] Failed to copy file : "));
    }
    EXPECT_EQ(Bytes(JsonPath("Set")), before);
    EXPECT_EQ(Listing("Set"), (Strings{"Intro", "Main", "Set.json"}));
}

TEST_F(PlaylistExportTest, ClipboardNamesThatAreNoSingleNameCopyNothing)
{
    MakePlaylist("Gig", {{"Intro", {"Pad"}}});
    MakePlaylist("Set", {{"Main", {}}});
    PlaylistController& controller = WithCurrent("Gig");
    controller.CopyEntries({1});
    const PlaylistEntry copied = controller.clipboard[0];
    // Taken after the last legitimate change, so any path that appears during the loop was made by
    // a refused paste.
    const Strings before = Everything();
    const std::string json = Bytes(JsonPath("Set"));

    for (const std::string& bad : {std::string("."), std::string(".."), std::string(""),
                                   std::string("a/b"), std::string("../../..")})
    {
        for (const bool song : {true, false})
        {
            SCOPED_TRACE(bad + (song ? " as song" : " as preset"));
            // A fresh copy for each case, with one field made bad, so that a refusal can be put
            // down to that field alone.
            PlaylistEntry entry = copied;
            (song ? entry.preset.songName : entry.preset.name) = bad;
            controller.clipboard = {entry};
            EXPECT_FALSE(controller.PasteCopiedElements(-2, "Set"));
            EXPECT_EQ(Everything(), before);
            EXPECT_EQ(Bytes(JsonPath("Set")), json);
        }
    }

    // A song folder that is a link leading out of the playlist takes no copy.
    const std::filesystem::path away = mOut.Path() / "away";
    std::filesystem::create_directories(away);
    std::filesystem::create_directory_symlink(away, Folder("Set") / "Intro");
    // The untouched entry again: its names are fine, which leaves the linked folder as the one
    // reason to refuse.
    controller.clipboard = {copied};
    EXPECT_FALSE(controller.PasteCopiedElements(-2, "Set"));
    // Checks the far side of the link, which Everything() does not reach.
    EXPECT_TRUE(std::filesystem::is_empty(away));
    EXPECT_EQ(Bytes(JsonPath("Set")), json);
}
} // namespace
