// Playlist archives imported into a real catalogue and presets root in a temp per-user data
// folder: archives written by Export, broken and hostile ones made with Python's zipfile, legacy
// packages, two imports at once, and the message loop kept turning while an import runs.
#include "LogCapture.h"
#include "PathTools.h"
#include "PlaylistControllerTestSupport.h"
#include "PlaylistTestFiles.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetsRootBuilder.h"
#include "ScopedDataRoot.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::TestSupport;

namespace
{
namespace fs = std::filesystem;
using Songs = std::vector<std::pair<std::string, std::vector<std::string>>>;

/** One data root for the test process, set before anything reads the environment (another
    test file of this binary may have set it first). */
constexpr const char* kImportInstrument = "Veltrane V2";

// The first argument picks the mode, the second is the archive; a third is read by "folder" and
// "entry" only. "folder" also writes entries for empty folders. "link" marks its entry as a Unix
// symbolic link through the upper 16 bits of the attributes. "crc" changes a byte after writing,
// which works because that archive is stored uncompressed, so the text can be found in it. "bomb"
// and "bigjson" unpack to 300 and 100 MiB from small files, and "deepjson" nests 10000 arrays.
constexpr const char* kMakeImportArchive = R"(import os, sys, zipfile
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
        z.writestr('Gig/Gig.json', '{}')
        z.writestr(zipfile.ZipInfo(sys.argv[3]), 'x')
elif mode == 'link':
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr('Gig/Gig.json', '{"instrument": "Veltrane V2"}')
        info = zipfile.ZipInfo('Gig/Verse')
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        z.writestr(info, '/tmp')
elif mode == 'many':
    with zipfile.ZipFile(archive, 'w') as z:
        for index in range(20000):
            z.writestr('Gig/f%05d' % index, '')
elif mode == 'bomb':
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        with z.open('Gig/big', 'w') as out:
            chunk = bytes(1 << 20)
            for index in range(300):
                out.write(chunk)
elif mode == 'crc':
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr('Gig/Gig.json', '{"instrument": "Veltrane V2"}' + ' HELLOWORLD' * 4)
    patch(b'HELLOWORLD HELLOWORLD', b'HELLOWORLD HELLOWORLE')
elif mode == 'bigjson':
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
        with z.open('Gig/Gig.json', 'w') as out:
            out.write(b'{"instrument": "Veltrane V2", "pad": "')
            chunk = b' ' * (1 << 20)
            for index in range(100):
                out.write(chunk)
            out.write(b'"}')
elif mode == 'deepjson':
    with zipfile.ZipFile(archive, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('Gig/Gig.json', '[' * 10000 + ']' * 10000)
)";

/** A browser controller that records the scan the import asks for. */
class RecordingBrowser : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    // Notes the instrument id, then does the real work. The lock covers the note only, so two
    // imports can still be inside the base method at the same time.
    void FillPathsAndStamps(KnownPresetFiles& knownFiles, std::int32_t instrumentId) override
    {
        {
            const std::lock_guard<std::mutex> lock(mRecording);
            mFilledFor.push_back(instrumentId);
        }
        PresetBrowserController::FillPathsAndStamps(knownFiles, instrumentId);
    }

    bool processPresetsFiles(const std::string& folder, KnownPresetFiles& knownFiles,
                             const std::string& packFilter, bool forceHidden) override
    {
        {
            const std::lock_guard<std::mutex> lock(mRecording);
            mScanned.push_back(folder);
            // Copied before the base method gets its reference, since that call may change the
            // map. The tests need what was known when the scan began.
            mKnownAtScan = knownFiles;
        }
        return PresetBrowserController::processPresetsFiles(folder, knownFiles, packFilter,
                                                            forceHidden);
    }

    /** An import task asks for the presets root first thing: a test holds or fails the task
        there. The message thread's own questions never run it. */
    std::filesystem::path GetPresetsRoot() override
    {
        // Asks without creating, so that a question from a worker thread never brings a message
        // manager into being.
        const juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
        // Off the message thread this is taken as the import task asking. The hook runs on that
        // thread, so it can hold the task by blocking or fail it by throwing. It may run more than
        // once in an import, which hooks must allow for.
        if (mImportTaskStarted && (messages == nullptr || !messages->isThisTheMessageThread()))
            mImportTaskStarted();
        return PresetBrowserController::GetPresetsRoot();
    }

    /** Set before the import starts and left alone while it runs. */
    std::function<void()> mImportTaskStarted;

    /** The imports of two controllers may scan at once. */
    std::mutex mRecording;
    // The instrument ids asked for, in order of the calls; tests clear it before the step they
    // check.
    std::vector<std::int32_t> mFilledFor;
    std::vector<std::string> mScanned;
    // Holds the last scan only; each scan replaces it.
    KnownPresetFiles mKnownAtScan;
};

// Runs real imports against a user presets folder of the test's own. The usual path is
// MakePlaylist, then Export or Stage and Zip to get an archive, then ImportAndWait, and last a
// look at the folders, the catalogue rows, the log and tmp/. The catalogue file lies inside the
// same folder as the presets, so the browser controller has to be gone before the folder is
// emptied.
class PlaylistImportTest : public ::testing::Test
{
protected:
    // The per-user data folder of this test, away from the user's own: first, so that the
    // members below read it.
    ScopedDataRoot mDataRoot;

    PlaylistImportTest()
    {
        juce::MessageManager::getInstance();
        // Read here and not earlier, because the folder depends on the data root that the first
        // member sets up.
        mUser = fs::path(GetUserPresetsFolder());
        // Empties what an earlier test may have left; the folder has to exist again before the
        // catalogue can be opened in it.
        Clean();
        fs::create_directories(mUser);
        mBrowser = std::make_unique<RecordingBrowser>((mUser / "db.db3").string(), &mManager,
                                                      std::vector<std::string>{kImportInstrument});
        std::ofstream(mScripts.Path() / "make.py") << kMakeImportArchive;
        // The preset manager's temporary preset file: no import may take it away.
        fs::create_directories(mUser / "tmp");
        // Stands in tmp/ through every test. The checks that tmp/ holds exactly this name show two
        // things at once: the import removed its own working folder and touched nothing else
        // there.
        std::ofstream(mUser / "tmp" / "Edited.kpreset") << "temporary";
    }

    ~PlaylistImportTest() override
    {
        // The playlist controller uses the browser controller's model and pointer, so it goes
        // first. The browser controller then closes the catalogue before Clean() deletes its file.
        mController.reset();
        mBrowser.reset();
        Clean();
    }

    // Empties the user presets folder but keeps the folder itself.
    void Clean()
    {
        // With an error code a folder that does not exist yet gives an empty range instead of an
        // exception, which is the case on a first run.
        std::error_code code;
        for (const auto& entry : fs::directory_iterator(mUser, code))
            fs::remove_all(entry.path(), code);
    }

    // Makes the controller on first use and reads the playlist rows again on every call. Tests
    // rely on this to see what the last step left in the catalogue; a test that keeps the
    // reference does not get the reload.
    PlaylistController& Controller()
    {
        if (!mController)
            mController = std::make_unique<PlaylistController>(mBrowser->mModel, &mManager,
                                                               mBrowser.get(), true);
        mController->LoadPlaylistRows();
        return *mController;
    }

    // Writes a preset below User/Mine and returns its path. The same name gives the same path, so
    // playlists that share a preset name share the source file.
    std::string Source(const std::string& name)
    {
        return PresetsRootBuilder(mUser).Write(std::string(kImportInstrument) + "/User/Mine/" +
                                                   name,
                                               PresetsRootBuilder::MakePreset(name, "Mine", false));
    }

    // The ASSERTs leave this helper only, not the test that called it.
    void MakePlaylist(const std::string& name, const Songs& songs)
    {
        PlaylistFile file(name, kImportInstrument, mBrowser.get());
        for (const auto& [songName, presets] : songs)
        {
            ASSERT_NE(file.AddSong(songName, -1), nullptr) << songName;
            for (const std::string& preset : presets)
            {
                // Looked up by name before each AddPreset, so that no pointer into the song list
                // is kept across a call that changes the file's data. Song names must differ
                // within a playlist, as the last match wins.
                JsonData::Song* target = nullptr;
                for (auto& existing : file.GetData().songs)
                    if (existing.name == songName)
                        target = &existing;
                ASSERT_NE(target, nullptr);
                ASSERT_TRUE(file.AddPreset(Source(preset), *target, -1)) << preset;
            }
        }
        // The playlist reaches the disk here; until then the songs and entries are in the file
        // object's data.
        file.Save(true);
    }

    fs::path Playlists() const { return mUser / kImportInstrument / "Playlists"; }

    fs::path Folder(const std::string& name) const { return Playlists() / name; }

    /** Exports the playlist to out / archive name. */
    fs::path Export(const std::string& name, const std::string& archiveName = "")
    {
        const fs::path archive =
            mOut.Path() / (archiveName.empty() ? name + ".kplst" : archiveName);
        // The inner folder of the archive is always the playlist's own name, even when the archive
        // file is given another one. That is how the tests get archives whose two names differ.
        EXPECT_TRUE(Controller().Export(Controller().GetPlaylistRow(name), archive.string(), name));
        return archive;
    }

    void Python(const std::string& arguments) const
    {
        // Only the script's path is quoted here; callers quote the paths and arguments they pass.
        const ToolRun run =
            RunTool("python3", "'" + (mScripts.Path() / "make.py").string() + "' " + arguments);
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    }

    /** Zips the folder's contents into out / archive name. */
    fs::path Zip(const fs::path& folder, const std::string& archiveName)
    {
        // Entry names are relative to the given folder. Zipping the stage folder, which holds
        // "Gig", therefore gives "Gig/Gig.json" and so on, the layout an export has.
        const fs::path archive = mOut.Path() / archiveName;
        Python("folder '" + archive.string() + "' '" + folder.string() + "'");
        return archive;
    }

    /** A staged copy of the playlist's folder (stage / name), to be changed and zipped. */
    fs::path Stage(const std::string& name)
    {
        const fs::path staged = mStage.Path() / name;
        // Drops the earlier copy first, so that a change made for one case does not leak into the
        // next.
        fs::remove_all(staged);
        fs::copy(Folder(name), staged, fs::copy_options::recursive);
        return staged;
    }

    static nlohmann::json ReadJson(const fs::path& path)
    {
        return nlohmann::json::parse(Bytes(path));
    }

    static void WriteJson(const fs::path& path, const nlohmann::json& json)
    {
        // Truncates, because the new text may be shorter than the file it replaces.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << json.dump(1);
    }

    /** uuid -> "song/file" of every entry of the playlist's JSON file. */
    std::map<std::string, std::string> Entries(const std::string& name) const
    {
        // Reads the JSON file itself rather than the catalogue. An entry of Verse with the file
        // Lush becomes uuid -> "Verse/Lush". Entries that shared a uuid would collapse into one,
        // so comparing sizes also catches duplicates.
        std::map<std::string, std::string> entries;
        const nlohmann::json json = ReadJson(Folder(name) / (name + ".json"));
        // at() throws on a missing key, so a malformed file ends the test instead of passing as an
        // empty playlist.
        for (const nlohmann::json& song : json.at("songs"))
            for (const nlohmann::json& preset : song.at("presets"))
                entries[preset.at("uuid").get<std::string>()] =
                    song.at("name").get<std::string>() + "/" +
                    fs::path(preset.at("path").get<std::string>()).filename().string();
        return entries;
    }

    std::int64_t Rows(const std::string& sql)
    {
        return mBrowser->mModel.mCatalogue.executeInt(sql);
    }

    std::int64_t PlaylistRowCount(const std::string& name, const std::string& table)
    {
        // The name goes into the SQL as it stands and must hold no single quote. Without a
        // matching playlist row the subquery is NULL, which equals nothing, so the song and preset
        // counts come out as 0.
        const std::string key =
            "(SELECT key_id FROM Playlists_V2 WHERE name = '" + name + "' AND instrument_key = 12)";
        // The playlist table itself is counted by name alone, whatever the instrument.
        if (table == "Playlists_V2")
            return Rows("SELECT count(*) FROM Playlists_V2 WHERE name = '" + name + "'");
        return Rows("SELECT count(*) FROM " + table + " WHERE playlist_key = " + key);
    }

    /** Relative path -> bytes of every file below the user presets folder, the catalogue's own
        files aside. */
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (auto it = fs::recursive_directory_iterator(mUser);
             it != fs::recursive_directory_iterator(); ++it)
        {
            // The prefix test also skips the journal files that SQLite keeps beside the database
            // under its name. Their bytes change with any access and say nothing about the
            // presets.
            const std::string relative = it->path().lexically_relative(mUser).generic_string();
            if (relative.rfind("db.db3", 0) == 0)
                continue;
            // Folders are recorded too, so an empty folder left behind makes two snapshots differ.
            files[relative] = it->is_regular_file() ? Bytes(it->path()) : std::string("<dir>");
        }
        return files;
    }

    std::vector<std::string> TmpContents() const
    {
        // Not sorted; the tests compare it with a list of one name, where order does not matter.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mUser / "tmp"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::size_t ErrorLines(const LogCapture& capture) const
    {
        std::size_t count = 0;
        // Counts errors of the playlists category only, so that tests can ask for exactly one line
        // per failure, not merely at least one.
        for (const LogLine& line : capture.Lines())
            if (line.mCategory == "playlists" && line.mLevel == LogLevel::Error)
                ++count;
        return count;
    }

    // Shuts JUCE down after each test: the timer thread one test starts does not outlive it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // These three folders lie apart from the user presets folder, so scripts, archives and staged
    // copies never show in Snapshot() and are not scanned as presets.
    TempFolder mScripts;
    TempFolder mOut;
    TempFolder mStage;
    fs::path mUser;
    PlaylistPresetManager mManager;
    // Declared after the preset manager it points to and before the playlist controller that uses
    // it, so the reverse order of destruction fits as well.
    std::unique_ptr<RecordingBrowser> mBrowser;
    std::unique_ptr<PlaylistController> mController;
};

// Two songs and three presets. The row counts of 2 and 3 in the tests come from here.
const Songs kGig = {{"Verse", {"Lush", "Warm"}}, {"Chorus", {"Bright"}}};

TEST_F(PlaylistImportTest, AnExistingNameGivesNumberedCopiesUnderNewUuids)
{
    MakePlaylist("Gig", kGig);
    const fs::path archive = Export("Gig");
    const auto original = Entries("Gig");
    const auto before = Bytes(Folder("Gig") / "Gig.json");

    // The same archive twice while Gig exists: the first import finds "Gig" taken, the second
    // finds "Gig (1)" taken as well.
    for (const std::string name : {"Gig (1)", "Gig (2)"})
    {
        SCOPED_TRACE(name);
        LogCapture capture;
        ASSERT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
        ASSERT_TRUE(fs::is_regular_file(Folder(name) / (name + ".json")));
        // The JSON file has to be renamed with its folder, as a playlist is found by a file that
        // has the folder's name.
        EXPECT_FALSE(fs::exists(Folder(name) / "Gig.json"));
        const auto entries = Entries(name);
        ASSERT_EQ(entries.size(), original.size());
        std::vector<std::string> files;
        for (const auto& [uuid, file] : entries)
        {
            // No uuid of the original may come back, or two playlists would claim the same entry.
            // The file must then lie in the folder named by the new uuid.
            EXPECT_EQ(original.count(uuid), 0u) << uuid << " kept";
            const fs::path song = fs::path(file).parent_path();
            EXPECT_TRUE(
                fs::is_regular_file(Folder(name) / song / uuid / fs::path(file).filename()));
            files.push_back(file);
        }
        std::vector<std::string> originalFiles;
        for (const auto& [uuid, file] : original)
            originalFiles.push_back(file);
        // The maps are ordered by uuid, which differs between original and copy, so the song and
        // file names are sorted before they are compared.
        std::sort(files.begin(), files.end());
        std::sort(originalFiles.begin(), originalFiles.end());
        EXPECT_EQ(files, originalFiles);
        // No uuid folder without its entry.
        for (const auto& song : {"Verse", "Chorus"})
            for (const auto& uuid : fs::directory_iterator(Folder(name) / song))
                EXPECT_EQ(entries.count(uuid.path().filename().string()), 1u) << uuid.path();

        EXPECT_EQ(PlaylistRowCount(name, "Playlists_V2"), 1);
        EXPECT_EQ(PlaylistRowCount(name, "Playlist_Songs"), 2);
        EXPECT_EQ(PlaylistRowCount(name, "Playlist_Presets"), 3);
        // The slash after the name ends the match there, so copies of a playlist whose name merely
        // begins alike are not counted.
        EXPECT_EQ(Rows("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/" + name +
                       "/%'"),
                  3);
        const auto names = Controller().GetPlaylistNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
    }
    EXPECT_EQ(Bytes(Folder("Gig") / "Gig.json"), before) << "the original is left alone";
    EXPECT_EQ(Entries("Gig"), original);
}

TEST_F(PlaylistImportTest, AFreeNameImportsWithItsUuidsAndTheScanRegistersIt)
{
    MakePlaylist("Gig", kGig);
    const fs::path archive = Export("Gig");
    const auto original = Entries("Gig");
    // Removes the folder and the rows, so the name is free. The two ASSERTs below make sure of
    // that; otherwise the import would take the numbered path that the previous test covers.
    ASSERT_TRUE(Controller().DeletePlaylist("Gig"));
    Controller().ReloadPlaylists();
    ASSERT_FALSE(fs::exists(Folder("Gig")));
    ASSERT_EQ(PlaylistRowCount("Gig", "Playlists_V2"), 0);
    // Forgets scans asked for while setting up, so the list below holds the import's own.
    mBrowser->mScanned.clear();

    LogCapture capture;
    ASSERT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
    // With a free name nothing needs new uuids: the map is equal key by key. The last check of
    // this test confirms through the log that no uuid update was reported.
    EXPECT_EQ(Entries("Gig"), original);
    // One scan of the whole instrument folder, not one per file or per playlist.
    EXPECT_EQ(mBrowser->mScanned,
              std::vector<std::string>{(mUser / kImportInstrument).generic_string()});
    EXPECT_EQ(PlaylistRowCount("Gig", "Playlists_V2"), 1);
    EXPECT_EQ(PlaylistRowCount("Gig", "Playlist_Presets"), 3);
    const auto names = Controller().GetPlaylistNames();
    EXPECT_EQ(names, std::vector<std::string>{"Gig"});
    EXPECT_FALSE(capture.Contains("UpdateUUID"));
}

TEST_F(PlaylistImportTest, ARenamedArchiveImportsUnderItsFolderName)
{
    MakePlaylist("Gig", kGig);
    // The file is called Other while the folder inside is still Gig.
    const fs::path archive = Export("Gig", "Other.kplst");
    LogCapture capture;
    ASSERT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Warning,
                                 "[PlaylistController::Import] Playlist filename has been changed "
                                 "from Gig to Other"));
    // The inner folder decides. As Gig exists, the number is added to that name, and nothing is
    // made under the name of the file.
    EXPECT_TRUE(fs::is_regular_file(Folder("Gig (1)") / "Gig (1).json"));
    EXPECT_FALSE(fs::exists(Folder("Other")));
}

TEST_F(PlaylistImportTest, TheFileStemNamesThePlaylistWhateverItsJsonSays)
{
    // Double quotes, a percent sign and an apostrophe in song names: characters that break SQL or
    // format strings put together carelessly.
    MakePlaylist("Gig", {{"Say \"hi\" 100%", {"Lush"}}, {"It's", {"Warm"}}});
    const fs::path staged = Stage("Gig");
    nlohmann::json json = ReadJson(staged / "Gig.json");
    // The name inside the JSON is made to disagree with the file's name, to show that it has no
    // say.
    json["name"] = "Else";
    WriteJson(staged / "Gig.json", json);
    const fs::path archive = Zip(mStage.Path(), "Gig.kplst");

    LogCapture capture;
    ASSERT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
    EXPECT_FALSE(fs::exists(Folder("Else")));
    EXPECT_EQ(PlaylistRowCount("Gig (1)", "Playlist_Songs"), 2);
    EXPECT_EQ(PlaylistRowCount("Gig (1)", "Playlist_Presets"), 2);
    // Two rows, one for the original Gig and one for the imported "Gig (1)", both with the name
    // unchanged.
    EXPECT_EQ(Rows("SELECT count(*) FROM Playlist_Songs WHERE name = 'Say \"hi\" 100%'"), 2);
}

TEST_F(PlaylistImportTest, AnExtraUuidFolderFailsARenamedImportAndNotAFreeOne)
{
    MakePlaylist("Gig", kGig);
    const fs::path staged = Stage("Gig");
    // A uuid folder with no entry in the JSON. The archive script writes empty folders as entries
    // too, so it survives the zipping.
    fs::create_directories(staged / "Verse" / "ffff-ffff-ffff-ffff");
    const fs::path archive = Zip(mStage.Path(), "Gig.kplst");

    {
        LogCapture capture;
        // Gig still exists here, so each uuid folder needs a new uuid, and the extra one has no
        // entry to go with it.
        EXPECT_FALSE(Controller().ImportAndWait(archive.string()));
        EXPECT_TRUE(capture.Contains("[PlaylistFile::UpdateUUID] Preset not found : "))
            << capture.Dump();
        EXPECT_FALSE(fs::exists(Folder("Gig (1)")));
        // Opening the playlist file registered it; the failure leaves those rows.
        EXPECT_EQ(PlaylistRowCount("Gig (1)", "Playlists_V2"), 1);
        EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
    }
    // Frees the name Gig, and the next line clears the rows that the failed import left for "Gig
    // (1)".
    ASSERT_TRUE(Controller().DeletePlaylist("Gig"));
    Controller().RemoveOrphanPlaylistRows();
    LogCapture capture;
    EXPECT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
    // Without renaming, the uuid folders are not matched against entries, and the extra one is
    // simply kept.
    EXPECT_TRUE(fs::is_directory(Folder("Gig") / "Verse" / "ffff-ffff-ffff-ffff"));
}

/** A change to the staged copy of Gig before it is zipped, and what the import logs. */
struct BrokenCase
{
    const char* label;
    // Gets the path of the staged Gig folder, not of its parent.
    std::function<void(const fs::path& staged)> change;
    std::string archiveName;
    // Part of the expected log line. Most cases stop before the path, which differs with each run.
    std::string fragment;
};

TEST_F(PlaylistImportTest, BrokenArchivesFailAndLeaveNothing)
{
    // The cases follow the import's steps: a JSON file has to be there, to parse, to name an
    // instrument and to name the right one. The instrument of 42 shows that a value that is no
    // string is reported as a wrong instrument, not as an invalid file.
    const std::vector<BrokenCase> cases = {
        {"another instrument",
         [](const fs::path& staged)
         {
             nlohmann::json json = ReadJson(staged / "Gig.json");
             json["instrument"] = "Other Synth V1";
             WriteJson(staged / "Gig.json", json);
         },
         "Gig.kplst",
         "[PlaylistController::Import] Wrong instrument : Other Synth V1 | Veltrane V2"},
        {"an instrument of 42",
         [](const fs::path& staged)
         {
             nlohmann::json json = ReadJson(staged / "Gig.json");
             json["instrument"] = 42;
             WriteJson(staged / "Gig.json", json);
         },
         "Gig.kplst", "[PlaylistController::Import] Wrong instrument : 42 | Veltrane V2"},
        {"no instrument",
         [](const fs::path& staged)
         {
             nlohmann::json json = ReadJson(staged / "Gig.json");
             json.erase("instrument");
             WriteJson(staged / "Gig.json", json);
         },
         "Gig.kplst", "[PlaylistController::Import] Invalid Json file : "},
        {"no JSON file", [](const fs::path& staged) { fs::remove(staged / "Gig.json"); },
         "Gig.kplst", "[PlaylistController::Import] The playlist doesn't contain any JSON file : "},
        {"no JSON file under another name",
         [](const fs::path& staged) { fs::remove(staged / "Gig.json"); }, "Other.kplst",
         "[PlaylistController::Import] The playlist doesn't contain any JSON file : "},
        {"a JSON that is no JSON",
         [](const fs::path& staged) { std::ofstream(staged / "Gig.json") << "{nope"; }, "Gig.kplst",
         "[PlaylistController::Import] Failed to load : "},
    };
    // The staged folder is taken from a playlist that exists while staging.
    for (const BrokenCase& broken : cases)
    {
        SCOPED_TRACE(broken.label);
        // Made anew for every case, since the case before deleted it.
        MakePlaylist("Gig", kGig);
        const fs::path staged = Stage("Gig");
        // The name has to be free, so that the failure comes from the change in the archive and
        // not from a clash of names.
        Controller().DeletePlaylist("Gig");
        Controller().RemoveOrphanPlaylistRows();
        broken.change(staged);
        const fs::path archive = Zip(mStage.Path(), broken.archiveName);
        // Taken after the playlist was deleted and before the import, so that equality means the
        // import left nothing.
        const auto before = Snapshot();
        LogCapture capture;
        EXPECT_FALSE(Controller().ImportAndWait(archive.string()));
        EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error, broken.fragment))
            << capture.Dump();
        // The cause is logged once, without further errors from steps that follow it.
        EXPECT_EQ(ErrorLines(capture), 1u) << capture.Dump();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(fs::exists(Folder("Gig")));
        EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
    }
}

/** A hostile archive made by the script's mode, and what the import logs. */
struct ImportHostileCase
{
    // The mode of the archive script.
    const char* mode;
    // The entry name for the "entry" mode. The other modes ignore it, but it is still passed, as
    // an empty argument.
    const char* argument;
    const char* fragment;
};

TEST_F(PlaylistImportTest, HostileArchivesFailWithOneLineAndWriteNothingOutside)
{
    // Absolute names, names that climb out, an empty name, a link, too many entries, too much data
    // and a wrong checksum all fail while unpacking. Only "deepjson" unpacks and is then refused
    // as a JSON file, hence its different message.
    const std::vector<ImportHostileCase> cases = {
        {"entry", "../x", "Couldn't unzip : "}, {"entry", "/x", "Couldn't unzip : "},
        {"entry", "..", "Couldn't unzip : "},   {"entry", "../", "Couldn't unzip : "},
        {"entry", "", "Couldn't unzip : "},     {"entry", "Gig/../../x", "Couldn't unzip : "},
        {"link", "", "Couldn't unzip : "},      {"many", "", "Couldn't unzip : "},
        {"bomb", "", "Couldn't unzip : "},      {"crc", "", "Couldn't unzip : "},
        {"bigjson", "", "Couldn't unzip : "},   {"deepjson", "", "Failed to load : "},
    };
    // Exists before the first snapshot, so that the folder itself cannot count as a difference.
    fs::create_directories(Playlists());
    for (const ImportHostileCase& hostile : cases)
    {
        SCOPED_TRACE(std::string(hostile.mode) + " " + hostile.argument);
        const fs::path archive = mOut.Path() / "Gig.kplst";
        fs::remove(archive);
        Python(std::string(hostile.mode) + " '" + archive.string() + "' '" + hostile.argument +
               "'");
        const auto before = Snapshot();
        LogCapture capture;
        EXPECT_FALSE(Controller().ImportAndWait(archive.string()));
        EXPECT_TRUE(
            capture.Contains("playlists", LogLevel::Error,
                             std::string("[PlaylistController::Import] ") + hostile.fragment))
            << capture.Dump();
        EXPECT_EQ(ErrorLines(capture), 1u) << capture.Dump();
        // A file of a playlist archive is read up to 16 MiB: no more of it reaches tmp/.
        if (std::string(hostile.mode) == "bomb" || std::string(hostile.mode) == "bigjson")
        {
            // 16 MiB is 16 * 1024 * 1024 = 16777216 bytes. The two archives inflate to 300 and
            // just over 100 MiB, far past that.
            EXPECT_TRUE(capture.Contains("inflates beyond 16777216 bytes")) << capture.Dump();
        }
        // Covers everything below the user presets folder, so also an entry that climbed out of
        // the import's working folder into tmp/.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
        // One level above the user presets folder, which the snapshot does not reach.
        EXPECT_FALSE(fs::exists(mUser.parent_path() / "x"));
        EXPECT_FALSE(fs::exists(mUser / "x"));
    }
}

TEST_F(PlaylistImportTest, AFileThatIsNoZipLeavesNoImportFolder)
{
    const fs::path archive = mOut.Path() / "Gig.kplst";
    std::ofstream(archive) << "no zip at all";
    LogCapture capture;
    EXPECT_FALSE(Controller().ImportAndWait(archive.string()));
    // The working folder's name starts with "import-" and goes on differently each time, so the
    // text compared stops there. The check of tmp/ below shows that this folder was removed again.
    EXPECT_TRUE(
        capture.Contains("playlists", LogLevel::Error,
                         "[PlaylistController::Import] Couldn't unzip : " + archive.string() +
                             " to " + (mUser / "tmp").generic_string() + "/import-"))
        << capture.Dump();
    EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
}

/** Set.kplst / Playlist with the concert file and the presets of each playlist, zipped. */
fs::path
WriteLegacyPackage(const fs::path& stage, const fs::path& archive,
                   const std::vector<std::pair<std::string, std::vector<std::string>>>& concerts,
                   const std::function<void(const std::string&)>& python)
{
    // "Set.kplst" is a folder inside the archive here, not a file: the package holds
    // Set.kplst/Playlist with the concert file and one folder per playlist.
    const fs::path playlist = stage / "Set.kplst" / "Playlist";
    fs::create_directories(playlist);
    // Names go into the XML unescaped, so callers must pass none with markup characters.
    std::string xml = "<?xml version=\"1.0\"?>\n<rootnode version=\"1\">\n";
    for (const auto& [name, presets] : concerts)
    {
        xml += "  <playlist name=\"" + name + "\">\n";
        for (const std::string& preset : presets)
        {
            // A leading "!" asks for a file that is no preset: "!Junk" writes plain text to "Junk"
            // and lists it in the XML as "Junk". Names must not be empty, as the first character
            // is read.
            const bool broken = preset.front() == '!';
            const std::string file = broken ? preset.substr(1) : preset;
            const fs::path path = playlist / name / file;
            fs::create_directories(path.parent_path());
            if (broken)
                std::ofstream(path) << "no preset";
            else
            {
                PresetData data = PresetsRootBuilder::MakePreset(file, "Mine", false);
                EXPECT_TRUE(PresetData::WritePresetFile(path, data));
            }
            xml += "    <preset path=\"" + file + "\"/>\n";
        }
        xml += "  </playlist>\n";
    }
    xml += "</rootnode>\n";
    std::ofstream(playlist / "plugin.concert.xml") << xml;
    // Zips the whole stage folder, so its content must be this one package.
    python("folder '" + archive.string() + "' '" + stage.string() + "'");
    return archive;
}

TEST_F(PlaylistImportTest, ALegacyPackageBecomesAPlaylistEachTime)
{
    TempFolder stage;
    // Python() is a member of the fixture, so the free function gets it as a callback.
    const auto python = [this](const std::string& arguments) { Python(arguments); };
    // Named as its package (rule 2), then under another name (its top-level folder, rule 3).
    const fs::path named =
        WriteLegacyPackage(stage.Path(), mOut.Path() / "Set.kplst",
                           {{"Intro", {"Lush", "Warm"}}, {"Outro", {"Deep"}}}, python);
    // The same bytes under another name. The playlist is still called after the inner folder, and
    // since "Set" exists by then it becomes "Set (1)", not "Pack".
    const fs::path other = mOut.Path() / "Pack.kplst";
    fs::copy_file(named, other);

    for (const auto& [archive, name] :
         std::vector<std::pair<fs::path, std::string>>{{named, "Set"}, {other, "Set (1)"}})
    {
        SCOPED_TRACE(name);
        LogCapture capture;
        ASSERT_TRUE(Controller().ImportAndWait(archive.string())) << capture.Dump();
        // Opens the imported playlist from disk, independent of what the controller has in memory.
        PlaylistFile file(name, kImportInstrument, mBrowser.get());
        const auto& songs = file.GetData().songs;
        ASSERT_EQ(songs.size(), 2u);
        // The order of the playlists in the XML becomes the order of the songs.
        EXPECT_EQ(songs[0].name, "Intro");
        EXPECT_EQ(songs[1].name, "Outro");
        ASSERT_EQ(songs[0].presets.size(), 2u);
        ASSERT_EQ(songs[1].presets.size(), 1u);
        // Each entry must have its file under song, uuid and file name, the same layout as a
        // playlist made in the program.
        for (const auto& song : songs)
            for (const auto& preset : song.presets)
                EXPECT_TRUE(fs::is_regular_file(Folder(name) / song.name / preset.uuid /
                                                fs::path(preset.path).filename()))
                    << preset.path;
        // Two presets from Intro and one from Outro.
        EXPECT_EQ(PlaylistRowCount(name, "Playlist_Presets"), 3);
        const auto names = Controller().GetPlaylistNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
    }
}

TEST_F(PlaylistImportTest, ALegacyPackageWithoutAReadablePresetWritesNothing)
{
    TempFolder stage;
    const auto python = [this](const std::string& arguments) { Python(arguments); };
    // The package has a single preset and that one cannot be read, so nothing is left to build a
    // playlist from.
    const fs::path archive =
        WriteLegacyPackage(stage.Path(), mOut.Path() / "Set.kplst", {{"Intro", {"!Junk"}}}, python);
    fs::create_directories(Playlists());
    const auto before = Snapshot();
    LogCapture capture;
    EXPECT_FALSE(Controller().ImportAndWait(archive.string()));
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error,
                                 "[PlaylistController::ImportLegacy] Couldn't "
                                 "UpdatePathPresetToMove : "))
        << capture.Dump();
    // No empty playlist folder, no working folder and no partial copy may remain.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PlaylistImportTest, TwoImportsAtOnceKeepEachOthersFiles)
{
    MakePlaylist("Gig", kGig);
    MakePlaylist("Band", {{"Jam", {"Deep"}}});
    const fs::path gig = Export("Gig");
    const fs::path band = Export("Band");
    // Two plug-in instances: a browser controller and a playlist controller each, one
    // catalogue and one presets root.
    auto& first = Controller();
    RecordingBrowser otherBrowser((mUser / "db.db3").string(), &mManager,
                                  std::vector<std::string>{kImportInstrument});
    // Declared after the browser controller it uses, so it is destroyed first.
    PlaylistController second(otherBrowser.mModel, &mManager, &otherBrowser, true);
    // Both tasks have started before either goes on.
    std::atomic<int> started{0};
    // Each task counts itself in and waits for the other, for about ten seconds at least before it
    // gives up, so a task that never starts fails the test instead of hanging it. The condition is
    // "fewer than 2", so later calls in the same import, which push the count past 2, go straight
    // on.
    const auto meet = [&started]
    {
        ++started;
        for (int i = 0; i < 10000 && started.load() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    mBrowser->mImportTaskStarted = meet;
    otherBrowser.mImportTaskStarted = meet;
    // Plain bools are enough: each is written by one thread and read after that thread was joined.
    bool firstResult = false;
    bool secondResult = false;
    std::thread one([&] { firstResult = first.ImportInNewThread(gig.string()); });
    std::thread two([&] { secondResult = second.ImportInNewThread(band.string()); });
    // This thread waits here without turning the message loop, so both imports have to finish
    // without help from it.
    one.join();
    two.join();
    EXPECT_TRUE(firstResult);
    EXPECT_TRUE(secondResult);
    // Both originals still exist, so each import gets its own numbered name.
    EXPECT_TRUE(fs::is_regular_file(Folder("Gig (1)") / "Gig (1).json"));
    EXPECT_TRUE(fs::is_regular_file(Folder("Band (1)") / "Band (1).json"));
    // Both working folders are gone, and neither import swept away the other's while it was still
    // in use; that would have failed the checks above.
    EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
}

TEST_F(PlaylistImportTest, ImportAndWaitFromAnotherThreadOnlyWaits)
{
    MakePlaylist("Gig", kGig);
    const fs::path gig = Export("Gig");
    auto& controller = Controller();
    std::atomic<bool> result{false};
    std::atomic<bool> done{false};
    std::thread caller(
        [&]
        {
            // The result is stored before the flag, so a loop that sees the flag also finds the
            // result in place.
            result = controller.ImportAndWait(gig.string());
            done = true;
        });
    // Keeps the message loop going on its own thread, for about five seconds at most, while the
    // other thread waits for the import. The join below waits for the end in any case.
    RunMessagesUntil([&done] { return done.load(); });
    caller.join();
    EXPECT_TRUE(result);
    EXPECT_TRUE(fs::is_regular_file(Folder("Gig (1)") / "Gig (1).json"));
}

TEST_F(PlaylistImportTest, AnExceptionOfTheTaskIsLoggedAndAnsweredFalse)
{
    MakePlaylist("Gig", kGig);
    const fs::path archive = Export("Gig");
    // Thrown on the import's thread, at its first question for the presets root. An exception that
    // left that thread would end the whole process.
    mBrowser->mImportTaskStarted = [] { throw std::runtime_error("disk on fire"); };
    LogCapture capture;
    // Starts as true, so that the false checked below must come from the call.
    bool imported = true;
    EXPECT_NO_THROW(imported = Controller().ImportAndWait(archive.string()));
    EXPECT_FALSE(imported);
    EXPECT_TRUE(capture.Contains("playlists", LogLevel::Error, "disk on fire")) << capture.Dump();
    // The working folder must not outlive the exception either.
    EXPECT_EQ(TmpContents(), std::vector<std::string>{"Edited.kpreset"});
}

TEST_F(PlaylistImportTest, TheMessageLoopTurnsWhileAnImportRuns)
{
    MakePlaylist("Gig", kGig);
    const fs::path archive = Export("Gig");
    // Atomic because the timer counts on the message thread while the import's thread reads it.
    std::atomic<int> ticks{0};

    // Counts its callbacks. JUCE delivers them through the message loop, so the count stands still
    // while the message thread is blocked.
    struct Ticker : juce::Timer
    {
        explicit Ticker(std::atomic<int>& count)
            : mCount(count)
        {
        }

        void timerCallback() override { ++mCount; }

        std::atomic<int>& mCount;
    } ticker(ticks);

    ticker.startTimer(20);
    // The import holds until the timer has ticked a while: only a turning loop gets it there.
    bool sawTicks = false;
    // Holds the import until ten ticks have come, about 200 ms at 20 ms each. If the waiting call
    // blocked the message thread, no tick would arrive, the loop would give up after its 20000
    // rounds and the flag would stay false.
    mBrowser->mImportTaskStarted = [&ticks, &sawTicks]
    {
        for (int i = 0; i < 20000 && ticks.load() < 10; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawTicks = ticks.load() >= 10;
    };
    EXPECT_TRUE(Controller().ImportAndWait(archive.string()));
    ticker.stopTimer();
    // Written on the import's thread and read only after the import has returned.
    EXPECT_TRUE(sawTicks);
    EXPECT_TRUE(fs::exists(Folder("Gig (1)")));
}

TEST_F(PlaylistImportTest, TheScanTakesTheInstrumentKeyAndReReadsOnlyNewFiles)
{
    MakePlaylist("Gig", kGig);
    const fs::path archive = Export("Gig");
    auto& controller = Controller();
    // Pairs of the controller's key text and the id the browser controller is asked for: "12"
    // passes as 12, "60" becomes 105, and an empty key gives 0.
    for (const auto& [key, id] :
         std::vector<std::pair<std::string, std::int32_t>>{{"12", 12}, {"60", 105}, {"", 0}})
    {
        SCOPED_TRACE(key);
        // Set on the kept reference, so no further call to Controller() comes between this and the
        // scan.
        controller.instrumentKey = key;
        mBrowser->mFilledFor.clear();
        EXPECT_TRUE(controller.ProcessPresetsFromImport());
        EXPECT_EQ(mBrowser->mFilledFor, std::vector<std::int32_t>{id});
    }
    // Another instrument's preset is known only to the index of every instrument.
    const PresetData far = PresetsRootBuilder::MakePreset("Far", "Mine", false, "Pad", "Anna", 3);
    // A file outside this instrument's folder, entered into the catalogue by hand so that there is
    // something to tell the two indexes apart.
    const std::string foreign = PresetsRootBuilder(mUser).Write("Other/User/Mine/Far", far);
    ASSERT_NE(mBrowser->AddOrUpdatePresetFromFile(far.id, foreign, 0, true), 0);
    controller.instrumentKey = "60";
    controller.ProcessPresetsFromImport();
    // With key "60" the foreign file is among the known ones; with "12", two steps below, it is
    // not.
    EXPECT_EQ(mBrowser->mKnownAtScan.count(foreign), 1u);
    controller.instrumentKey = "12";
    controller.ProcessPresetsFromImport();
    EXPECT_EQ(mBrowser->mKnownAtScan.count(foreign), 0u);

    // Runs with the key "12" set above, so the import's scan knows this instrument's files only.
    ASSERT_TRUE(controller.ImportAndWait(archive.string()));
    // The scan of the import knew every old file and none of the new copies.
    for (const auto& [uuid, file] : Entries("Gig"))
        EXPECT_EQ(mBrowser->mKnownAtScan.count((Folder("Gig") / fs::path(file).parent_path() /
                                                uuid / fs::path(file).filename())
                                                   .generic_string()),
                  1u);
    // The copies were unknown when the scan began, which is what makes it read and register them.
    for (const auto& [uuid, file] : Entries("Gig (1)"))
        EXPECT_EQ(mBrowser->mKnownAtScan.count((Folder("Gig (1)") / fs::path(file).parent_path() /
                                                uuid / fs::path(file).filename())
                                                   .generic_string()),
                  0u);
}
} // namespace
