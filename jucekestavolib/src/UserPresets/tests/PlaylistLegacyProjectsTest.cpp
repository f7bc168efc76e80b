// The legacy host's "projects" folder in a temp per-user data folder: project archives made here
// with Python's zipfile, imported into playlists of a real catalogue by the population, the
// folder replaced by a verified backup; hostile archives, names and links.
#include "ConfinedZipExtractor.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "PlaylistControllerTestSupport.h"
#include "PlaylistTestFiles.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetsRootBuilder.h"
#include "Resources.h"
#include "ScopedDataRoot.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <stdexcept>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
namespace fs = std::filesystem;

/** One data root for the test process, set before anything reads the environment (another
    test file of this binary may have set it first). */
constexpr const char* kMakeLegacyArchive = R"(import os, sys, zipfile
mode, archive = sys.argv[1], sys.argv[2]
def patch(old, new):
    data = open(archive, 'rb').read()
    open(archive, 'wb').write(data.replace(old, new))
if mode == 'folder':
    folder = sys.argv[3]
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(dirs) + sorted(files):
                path = os.path.join(root, name)
                z.write(path, os.path.relpath(path, folder))
elif mode == 'entry':
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr('a.txt', 'first')
        z.writestr(zipfile.ZipInfo(sys.argv[3]), 'x')
elif mode == 'nul':
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr('nul@x', 'x')
    patch(b'nul@x', b'nul\x00x')
elif mode == 'link':
    with zipfile.ZipFile(archive, 'w') as z:
        info = zipfile.ZipInfo('Live.cvconcert/Playlist/plugin.concert.xml')
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        z.writestr(info, sys.argv[3])
elif mode == 'many':
    with zipfile.ZipFile(archive, 'w') as z:
        for index in range(20000):
            z.writestr('f%05d' % index, '')
elif mode == 'bomb':
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        with z.open('big', 'w') as out:
            chunk = bytes(1 << 20)
            for index in range(2047):
                out.write(chunk)
elif mode == 'crc':
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr('data.txt', 'HELLOWORLD' * 4)
    patch(b'HELLOWORLDHELLOWORLD', b'HELLOWORLDHELLOWORLE')
)";

/** Relative path -> bytes of every regular file below the folder (links not followed). */
std::map<std::string, std::string> FolderSnapshot(const fs::path& folder)
{
    // Only regular files enter the map, so two snapshots compare equal even when empty folders or
    // links differ. Keys use forward slashes, as in "Show/Verse/Lush".
    std::map<std::string, std::string> files;
    // With the error code, a missing or unreadable folder gives the end iterator and so an empty
    // map instead of an exception.
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(folder, code);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && !it->is_symlink())
            files[it->path().lexically_relative(folder).generic_string()] = Bytes(it->path());
    return files;
}

/** One legacy playlist of a concert: its name and its presets' file names ("!" in front: a
    file that is no preset). */
struct Concert
{
    // Goes unescaped into an XML attribute and becomes the folder name below "Playlist", so it has
    // to be plain text that is valid in both places.
    std::string name;
    std::vector<std::string> presets;
};

// Each test writes marker and archives below Projects(), runs the importer directly or through the
// browser's population, then checks the log, the files and the catalogue rows. Members are
// destroyed in reverse order, so the data root outlives everything that lives in it.
class PlaylistLegacyProjectsTest : public ::testing::Test
{
protected:
    // The per-user data folder of this test, away from the user's own: first, so that the
    // members below read it.
    ScopedDataRoot mDataRoot;

    // The order matters: the paths are read from the redirected data root, old content goes, the
    // presets folder is made again, and only then is the controller given a database path inside
    // it.
    PlaylistLegacyProjectsTest()
    {
        // If no message manager exists yet, JUCE creates it here and takes the calling thread as
        // the message thread.
        juce::MessageManager::getInstance();
        // Without its trailing "/": the log's paths are built without one.
        mData = fs::path(Resources::GetInstance().GetUserDataFolder()).parent_path();
        mUser = fs::path(GetUserPresetsFolder());
        // Several tests compare the whole data folder or list its entries, so files left by an
        // earlier test would break them.
        Clean();
        fs::create_directories(mUser);
        mBrowser = std::make_unique<PresetBrowserController>((mUser / "db.db3").string(), &mManager,
                                                             std::vector<std::string>{kInstrument});
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before Python() first runs it.
        std::ofstream(mScripts.Path() / "make.py") << kMakeLegacyArchive;
    }

    ~PlaylistLegacyProjectsTest() override
    {
        // The hook is static and outlives the test. One test sets a lambda that refers to a local
        // variable, which must not be called by a later test.
        PlaylistLegacyImporter::backupEntryWritten = nullptr;
        // The controller goes before Clean() deletes the files it works with, its database among
        // them.
        mBrowser.reset();
        Clean();
    }

    void Clean()
    {
        // Errors are ignored: a data folder that does not exist yet gives an empty loop. The
        // folder itself stays, only its entries are removed.
        std::error_code code;
        for (const auto& entry : fs::directory_iterator(mData, code))
            fs::remove_all(entry.path(), code);
    }

    fs::path Projects() const { return mData / "projects"; }

    // The importer acts on the folder only when project_info.xml is there; the tests write it for
    // every case that should get as far as the projects.
    void WriteMarker() const
    {
        fs::create_directories(Projects());
        std::ofstream(Projects() / "project_info.xml") << "<info/>";
    }

    // Callers put single quotes around each argument, so no value may contain one. The assertion
    // returns from this helper alone: the test is marked as failed, but its body runs on.
    void Python(const std::string& arguments) const
    {
        const ToolRun run =
            RunTool("python3", "'" + (mScripts.Path() / "make.py").string() + "' " + arguments);
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    }

    /** projects / name.kplst holding concertFolder / "Playlist" with the concert file and the
        presets of each playlist. */
    void WriteProject(const std::string& name, const std::vector<Concert>& concerts,
                      const std::string& concertFolder = "Live.cvconcert", bool withConcert = true)
    {
        // The tree is built outside the data folder and zipped relative to this folder, so entries
        // read like "Live.cvconcert/Playlist/Verse/Lush". It is removed on return, after the
        // archive has been written.
        TempFolder stage;
        const fs::path playlist = stage.Path() / concertFolder / "Playlist";
        fs::create_directories(playlist);
        std::string xml = "<?xml version=\"1.0\"?>\n<rootnode version=\"1\">\n";
        for (const Concert& concert : concerts)
        {
            // A playlist without presets, such as "Empty", gets its XML element but no folder,
            // because folders are made per preset below.
            xml += "  <playlist name=\"" + concert.name + "\">\n";
            for (const std::string& preset : concert.presets)
            {
                // The entry must not be empty, since its first character is read. "!Junk" becomes
                // a file "Junk" that holds plain text, while the concert lists it like any other
                // preset.
                const bool broken = preset.front() == '!';
                const std::string file = broken ? preset.substr(1) : preset;
                const fs::path path = playlist / concert.name / file;
                fs::create_directories(path.parent_path());
                if (broken)
                    std::ofstream(path) << "no preset";
                else
                {
                    PresetData data = PresetsRootBuilder::MakePreset(file, "Mine", false);
                    EXPECT_TRUE(PresetData::WritePresetFile(path, data)) << path;
                }
                xml += "    <preset path=\"" + file + "\"/>\n";
            }
            xml += "  </playlist>\n";
        }
        xml += "</rootnode>\n";
        // Without the concert file the archive still carries its preset files, so the project is a
        // sound zip that merely lacks its list.
        if (withConcert)
            std::ofstream(playlist / "plugin.concert.xml") << xml;
        fs::create_directories(Projects());
        // The archive's base name is what the playlist will be called: Show.kplst is imported as
        // "Show", whatever the concert folder inside is named.
        Python("folder '" + (Projects() / (name + ".kplst")).string() + "' '" +
               stage.Path().string() + "'");
    }

    /** A hostile archive of the mode's kind at projects / name.kplst. */
    void WriteHostile(const std::string& name, const std::string& mode,
                      const std::string& argument = "")
    {
        fs::create_directories(Projects());
        // The argument arrives as the script's third one, and only the "entry" and "link" modes
        // read it; the others are passed an empty string and ignore it.
        Python(mode + " '" + (Projects() / (name + ".kplst")).string() + "' '" + argument + "'");
    }

    /** The catalogue population, as the browser's initialisation runs it. */
    void Populate() { mBrowser->Init(false); }

    fs::path PlaylistsFolder() const { return mUser / kInstrument / "Playlists"; }

    // The statement has to yield a single number. Asking the catalogue directly checks the stored
    // rows independently of the playlist files.
    std::int64_t Rows(const std::string& sql)
    {
        return mBrowser->mModel.mCatalogue.executeInt(sql);
    }

    // Serves both as the one instrument the controller is given and as the folder name below the
    // presets root.
    static constexpr const char* kInstrument = "Veltrane V2";
    TempFolder mScripts;
    fs::path mData;
    fs::path mUser;
    // Declared before mBrowser, which keeps working with its address, so that it is destroyed
    // after it.
    PlaylistPresetManager mManager;
    std::unique_ptr<PresetBrowserController> mBrowser;
};

TEST_F(PlaylistLegacyProjectsTest, WithoutTheMarkerNothingIsTouched)
{
    WriteProject("Show", {{"Verse", {"Lush"}}});
    // The snapshot covers the whole data folder, so a playlist or a backup written anywhere in it
    // would show up, not just a change to the projects.
    const auto before = FolderSnapshot(mData);
    LegacyPlaylistMap map;
    // A missing marker counts as success: true with an empty map means there was nothing to do,
    // while false is kept for a failed import.
    EXPECT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(FolderSnapshot(mData), before);
    EXPECT_TRUE(fs::exists(Projects() / "Show.kplst"));
}

TEST_F(PlaylistLegacyProjectsTest, AMarkerWithoutProjectsKeepsTheFolderAndThePopulationGoesOn)
{
    // The marker promises projects, yet no .kplst file follows. That is a failure, and the folder
    // must survive it because nothing was imported or backed up.
    WriteMarker();
    std::ofstream(Projects() / "notes.txt") << "kept";
    // One ordinary user preset gives the population something to find, so its row proves that the
    // scan went on after the failed import.
    PresetsRootBuilder(mUser).Write(std::string(kInstrument) + "/User/Mine/Solo",
                                    PresetsRootBuilder::MakePreset("Solo", "Mine", false));
    LogCapture capture;
    {
        LegacyPlaylistMap map;
        EXPECT_FALSE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
        EXPECT_TRUE(map.empty());
    }
    EXPECT_TRUE(
        capture.Contains("init", LogLevel::Error, "No project detected " + Projects().string()));
    EXPECT_TRUE(fs::exists(Projects() / "project_info.xml"));
    EXPECT_TRUE(fs::exists(Projects() / "notes.txt"));

    // Drops the lines of the direct call, so that the next check can be met only by what the
    // population logs itself.
    capture.Clear();
    Populate();
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "[PresetBrowserController::populateDatabase] Couldn't parse "
                                 "legacy playlists"));
    EXPECT_EQ(Rows("SELECT count(*) FROM Preset_Id WHERE name = 'Solo'"), 1)
        << "the catalogue is filled as usual";
    EXPECT_TRUE(fs::exists(Projects() / "project_info.xml"));
}

TEST_F(PlaylistLegacyProjectsTest, ProjectsBecomePlaylistsOnceWithABackupOfTheFolder)
{
    WriteMarker();
    // "Empty" has no presets and must not appear as a song: the expected list for Show goes
    // straight from Verse to Chorus.
    WriteProject("Show", {{"Verse", {"Lush", "Warm"}}, {"Empty", {}}, {"Chorus", {"Bright"}}});
    // Here the concert folder already bears the name Gig.kplst, the form that Show's
    // Live.cvconcert has to be renamed to.
    WriteProject("Gig", {{"Set", {"Deep"}}}, "Gig.kplst");
    // A well-formed project that is nevertheless expected to give no playlist, purely because of
    // its name. Its archive still has to be in the backup.
    WriteProject("Demo Playlist", {{"Demo", {"Any"}}});
    std::ofstream(Projects() / "Broken.kplst") << "no zip at all";
    WriteProject("NoConcert", {{"Set", {"Deep"}}}, "Live.cvconcert", false);
    // With no readable preset at all the project yields no playlist, whereas in Partial a single
    // good one is enough, and its song "Two" arrives without entries.
    WriteProject("Unreadable", {{"Set", {"!Junk", "!Junk2"}}});
    WriteProject("Partial", {{"One", {"!Junk", "Good"}}, {"Two", {"!Other"}}});
    // Taking ".kplst" off these two names leaves ".." and an empty string. Used as folder names
    // they would point at the parent or at the folder itself, so both projects are to be skipped.
    std::ofstream(Projects() / "...kplst") << "dots";
    std::ofstream(Projects() / ".kplst") << "empty name";
    // Taken before the import, as the reference for the unpacked backup once the folder is gone.
    const auto before = FolderSnapshot(Projects());

    LogCapture capture;
    Populate();

    EXPECT_TRUE(capture.Contains("init", LogLevel::Notice,
                                 "Renaming " + (Projects() / "Show" / "Live.cvconcert").string() +
                                     " To \"" + (Projects() / "Show" / "Show.kplst").string() +
                                     "\""))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "Failed to unzip " + (Projects() / "Broken.kplst").string() +
                                     " ERROR CODE : "))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "Can't find plugin.concert.xml For project: " +
                                     (Projects() / "NoConcert.kplst").string()));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error, "Project \"..\" skipped"));
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error, "Project \"\" skipped"));
    // Single projects that fail are logged and passed over; they do not make the import as a whole
    // report failure.
    EXPECT_FALSE(capture.Contains("Couldn't parse legacy playlists"));

    // The playlist files: songs in concert order, each entry with its uuid and its copy.
    for (const auto& [name, songs] :
         std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>>{
             {"Show", {{"Verse", {"Lush", "Warm"}}, {"Chorus", {"Bright"}}}},
             {"Gig", {{"Set", {"Deep"}}}},
             // An unreadable preset keeps its old path: its song comes, the entry does not.
             {"Partial", {{"One", {"Good"}}, {"Two", {}}}}})
    {
        SCOPED_TRACE(name);
        // The file has to be there before PlaylistFile is built on its name and its content is
        // judged.
        ASSERT_TRUE(fs::exists(PlaylistsFolder() / name / (name + ".json")));
        PlaylistFile file(name, kInstrument, mBrowser.get());
        const auto& data = file.GetData();
        // Sizes are asserted, not just expected, because the loops below index both lists in step.
        ASSERT_EQ(data.songs.size(), songs.size());
        for (std::size_t index = 0; index < songs.size(); ++index)
        {
            EXPECT_EQ(data.songs[index].name, songs[index].first);
            ASSERT_EQ(data.songs[index].presets.size(), songs[index].second.size());
            for (std::size_t entry = 0; entry < songs[index].second.size(); ++entry)
            {
                const auto& preset = data.songs[index].presets[entry];
                // Each entry has its own folder named by its uuid: Show, then Verse, then the
                // uuid, then the file Lush.
                const fs::path copy = PlaylistsFolder() / name / songs[index].first / preset.uuid /
                                      songs[index].second[entry];
                // Entries keep their path below the presets root.
                EXPECT_EQ(fs::path(preset.path).generic_string(),
                          "/" + copy.lexically_relative(mUser).generic_string());
                EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
            }
        }
        EXPECT_EQ(Rows("SELECT count(*) FROM Playlists_V2 WHERE name = '" + name + "'"), 1);
        // Presets are counted over all songs: Show has 2 songs with 2 + 1 = 3 presets, Partial has
        // 2 songs with 1 + 0 = 1.
        std::size_t presets = 0;
        for (const auto& song : songs)
            presets += song.second.size();
        EXPECT_EQ(Rows("SELECT count(*) FROM Playlist_Songs s JOIN Playlists_V2 p ON "
                       "s.playlist_key = p.key_id WHERE p.name = '" +
                       name + "'"),
                  static_cast<std::int64_t>(songs.size()));
        EXPECT_EQ(Rows("SELECT count(*) FROM Playlist_Presets r JOIN Playlists_V2 p ON "
                       "r.playlist_key = p.key_id WHERE p.name = '" +
                       name + "'"),
                  static_cast<std::int64_t>(presets));
    }
    for (const char* skipped : {"Demo Playlist", "Unreadable", "NoConcert", "Broken"})
        EXPECT_FALSE(fs::exists(PlaylistsFolder() / skipped)) << skipped;

    // The folder is gone, its marker with it; the backup holds every file it had.
    EXPECT_FALSE(fs::exists(Projects()));
    const fs::path backup = mData / "ProjectsBackup.zip";
    ASSERT_TRUE(fs::exists(backup));
    // With -t unzip checks every entry against its CRC without writing files, and a zero status
    // means that no error was found.
    EXPECT_EQ(RunTool("unzip", "-tq '" + backup.string() + "'").mStatus, 0);
    TempFolder unpacked;
    ASSERT_EQ(RunTool("unzip", "-q '" + backup.string() + "' -d '" + unpacked.Path().string() + "'")
                  .mStatus,
              0);
    // Entry names in the backup start with "projects/". The map is not const because operator[] is
    // used on it below.
    auto restored = FolderSnapshot(unpacked.Path() / "projects");
    // Compares in one direction: each file from before must be in the backup unchanged, while
    // further files in the backup would not fail the test.
    for (const auto& [name, bytes] : before)
    {
        ASSERT_EQ(restored.count(name), 1u) << name;
        EXPECT_EQ(restored[name], bytes) << name;
    }
    EXPECT_EQ(restored.count("Demo Playlist.kplst"), 1u);

    // A second start finds no marker and imports nothing.
    const auto after = FolderSnapshot(mData);
    // The marker went away with the folder, so this call takes the same path as a data folder that
    // never had projects.
    LegacyPlaylistMap again;
    EXPECT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(again));
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(FolderSnapshot(mData), after);
}

TEST_F(PlaylistLegacyProjectsTest, ThePopulationTaskImportsUnlessStopped)
{
    WriteMarker();
    WriteProject("Show", {{"Verse", {"Lush"}}});
    const auto before = FolderSnapshot(Projects());
    // populateDatabase() is called directly here, without Init(), so the test puts the playlist
    // controller in place itself.
    mBrowser->mPlaylistController =
        std::make_unique<PlaylistController>(mBrowser->mModel, &mManager, mBrowser.get(), true);
    mBrowser->mStopRequested = true;
    mBrowser->populateDatabase();
    EXPECT_EQ(FolderSnapshot(Projects()), before) << "a stop skips the import";

    // The flag has to be cleared before the second run, or that run would skip the import too.
    mBrowser->mStopRequested = false;
    mBrowser->Init(true);
    // Waiting on an invalid future is undefined, hence the assertion. The wait must end before the
    // files and rows are looked at, since the task may still be writing them.
    ASSERT_TRUE(mBrowser->mPopulationTask.valid());
    mBrowser->mPopulationTask.wait();
    EXPECT_FALSE(fs::exists(Projects()));
    EXPECT_TRUE(fs::exists(PlaylistsFolder() / "Show" / "Show.json"));
    EXPECT_EQ(Rows("SELECT count(*) FROM Playlist_Presets r JOIN Playlists_V2 p ON "
                   "r.playlist_key = p.key_id WHERE p.name = 'Show'"),
              1);
}

TEST_F(PlaylistLegacyProjectsTest, ATakenNameGetsANumber)
{
    WriteMarker();
    WriteProject("Gig", {{"Set", {"Deep"}}});
    // An empty folder is enough to take the name; no playlist file has to be in it.
    fs::create_directories(PlaylistsFolder() / "Gig");
    LegacyPlaylistMap map;
    ASSERT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    ASSERT_EQ(map.size(), 1u);
    // The map is keyed by the name finally given, not by the archive's name.
    EXPECT_EQ(map.begin()->first, "Gig (1)");
    EXPECT_TRUE(fs::is_directory(PlaylistsFolder() / "Gig (1)" / "Set"));
    EXPECT_TRUE(fs::is_empty(PlaylistsFolder() / "Gig"));
}

TEST_F(PlaylistLegacyProjectsTest, ABackupCutShortKeepsEveryProjectAndTheNextStartTriesAgain)
{
    WriteMarker();
    WriteProject("Show", {{"Verse", {"Lush"}}});
    WriteProject("Gig", {{"Set", {"Deep"}}});
    const auto before = FolderSnapshot(Projects());
    int entries = 0;
    // The first entry passes and the second throws, so the backup breaks off when part of it is
    // already written. The counter is captured by reference, so the hook must not be used after
    // this test.
    PlaylistLegacyImporter::backupEntryWritten = [&entries](const std::string&)
    {
        if (++entries > 1)
            throw std::runtime_error("disk full");
    };
    LogCapture capture;
    {
        LegacyPlaylistMap map;
        EXPECT_FALSE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    }
    EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                 "[ImportLegacyCalvenorV::BackupFolder] Couldn't archive : \n" +
                                     (mData / "ProjectsBackup.zip").string()));
    EXPECT_EQ(FolderSnapshot(Projects()), before) << "the folder and every archive byte for byte";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(mData))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"preset", "projects"}))
        << "no backup, no temporary file";

    PlaylistLegacyImporter::backupEntryWritten = nullptr;
    LegacyPlaylistMap map;
    ASSERT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    // The first attempt had created the playlists Gig and Show before its backup failed, and they
    // stay. The names are therefore taken on the second attempt, and both get a number.
    EXPECT_EQ(names, (std::vector<std::string>{"Gig (1)", "Show (1)"}));
    EXPECT_FALSE(fs::exists(Projects()));
    EXPECT_TRUE(fs::exists(mData / "ProjectsBackup.zip"));
}

TEST_F(PlaylistLegacyProjectsTest, AnExistingBackupIsNeverReplaced)
{
    WriteMarker();
    WriteProject("Show", {{"Verse", {"Lush"}}});
    // Any file of this name blocks it, even one that is no zip. The new backup takes the next free
    // name, with the number before the extension.
    std::ofstream(mData / "ProjectsBackup.zip") << "the first backup";
    LegacyPlaylistMap map;
    ASSERT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    EXPECT_EQ(Bytes(mData / "ProjectsBackup.zip"), "the first backup");
    const fs::path second = mData / "ProjectsBackup (1).zip";
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(RunTool("unzip", "-tq '" + second.string() + "'").mStatus, 0);
}

TEST_F(PlaylistLegacyProjectsTest, ALinkInTheFolderIsNeitherArchivedNorFollowed)
{
    TempFolder elsewhere;
    elsewhere.Write("keep/me.txt", "mine");
    WriteMarker();
    WriteProject("Show", {{"Verse", {"Lush"}}});
    // The link points to a folder with a file in it, so following it would show in two ways: the
    // file would be archived, or it would be deleted together with the projects.
    fs::create_directory_symlink(elsewhere.Path() / "keep", Projects() / "link");
    LegacyPlaylistMap map;
    ASSERT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    // symlink_status() does not follow links, so even a dangling link left at this path would fail
    // the check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Projects())));
    EXPECT_EQ(Bytes(elsewhere.Path() / "keep" / "me.txt"), "mine");
    const ToolRun listing =
        RunTool("unzip", "-l '" + (mData / "ProjectsBackup.zip").string() + "'");
    EXPECT_EQ(listing.mOutput.find("projects/link"), std::string::npos) << listing.mOutput;
    EXPECT_NE(listing.mOutput.find("projects/Show.kplst"), std::string::npos);
}

struct LegacyHostileCase
{
    // Becomes the test's name once spaces are replaced, so labels must be unique and otherwise
    // made of letters, digits and underscores.
    const char* label;
    const char* mode;
    const char* argument;
    /** What the log names. */
    const char* logged;
};

// The size cases exceed the logged limits clearly: 20000 entries against 10000, and 2047 chunks of
// 1 MiB against 16777216 bytes, which is 16 MiB. The "nul" and "crc" modes patch the finished
// archive with text of equal length, so its offsets stay valid; in "crc" the stored text then no
// longer matches its checksum. The log shows a NUL byte as the two characters \0.
const LegacyHostileCase kHostile[] = {
    {"parent", "entry", "../x", "../x"},
    {"absolute", "entry", "/abs/x", "/abs/x"},
    {"inner parent", "entry", "a/../../x", "a/../../x"},
    {"drive", "entry", "C:\\x", "C:\\x"},
    {"nul", "nul", "", "nul\\0x"},
    {"link", "link", "/etc/hostname", "Live.cvconcert/Playlist/plugin.concert.xml"},
    {"many entries", "many", "", "more than 10000 entries"},
    {"bomb", "bomb", "", "entry \"big\" inflates beyond 16777216 bytes"},
    {"crc", "crc", "", "entry \"data.txt\" cannot be inflated or fails its CRC check"},
};

// Joins the fixture with the parameter interface, so each row of kHostile runs with a fresh data
// folder and browser.
class HostileArchiveTest : public PlaylistLegacyProjectsTest,
                           public ::testing::WithParamInterface<LegacyHostileCase>
{
};

TEST_P(HostileArchiveTest, NothingLeavesTheFolderAndTheOthersImport)
{
    const LegacyHostileCase& hostile = GetParam();
    WriteMarker();
    // A good project beside the bad one shows that a refused archive does not end the import: the
    // call returns true and the map holds "Good" alone.
    WriteProject("Good", {{"Set", {"Deep"}}});
    WriteHostile("Bad", hostile.mode, hostile.argument);
    LogCapture capture;
    LegacyPlaylistMap map;
    ASSERT_TRUE(PlaylistLegacyImporter::ImportLegacyCalvenorV(map));
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "Good");
    EXPECT_TRUE(capture.Contains(hostile.logged)) << capture.Dump();
    // Nothing named x anywhere in the data root, nor a left-over extraction.
    std::error_code code;
    // The walk starts one level above the data folder to catch entries that climb. Unpacked in
    // projects/Bad, for example, "a/../../x" would land at projects/x.
    for (auto it = fs::recursive_directory_iterator(mData.parent_path(), code);
         it != fs::recursive_directory_iterator(); ++it)
        EXPECT_NE(it->path().filename(), "x") << it->path();
    // An absolute name would end up outside the walked tree, so it is looked for separately.
    EXPECT_FALSE(fs::exists("/abs/x"));
    EXPECT_FALSE(fs::exists(PlaylistsFolder() / "Bad"));
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileArchiveTest, ::testing::ValuesIn(kHostile),
                         [](const auto& row)
                         {
                             std::string name = row.param.label;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "inner parent" becomes "inner_parent".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(ConfinedZipExtractorNames, OnlyPlainRelativeNamesPass)
{
    // A trailing slash, as zip uses for folder entries, is accepted, although an empty part in the
    // middle, as in "a//b", is not.
    for (const char* name : {"a", "a/b", "a/b/", "Live.cvconcert/Playlist/plugin.concert.xml"})
        EXPECT_TRUE(ConfinedZipExtractor::IsAcceptableEntryName(name)) << name;
    // These are std::string objects because one name contains a NUL byte: the explicit length 3
    // keeps all of it, where a plain C string would end after "a" and pass as a valid name.
    for (const std::string& name :
         {std::string(""), std::string("/a"), std::string("../a"), std::string("a/../b"),
          std::string("a//b"), std::string("./a"), std::string("C:/a"), std::string("a\\b"),
          std::string("a\0b", 3), std::string("/")})
        EXPECT_FALSE(ConfinedZipExtractor::IsAcceptableEntryName(name)) << name;
}
} // namespace
