/*
 * Turns a zip archive into a playlist of the current instrument. ImportAndWait runs
 * ImportInNewThread on a task of its own and waits for it, pumping messages when the caller is the
 * message thread. The archive is unpacked into a fresh folder below tmp; a package in the legacy
 * layout goes on to ImportLegacy, otherwise the unpacked folder is renamed into Playlists, its
 * JSON is checked and, after a change of name, its uuids are replaced. Both ways pass through
 * ProcessPresetsFromImport before they report success. Scope guards delete what a failed import
 * leaves, so the order in which they are created and dismissed matters.
 */
#include "CLog.h"
#include "Catalogue/PresetBrowserModel.h"
#include "ConfinedZipExtractor.h"
#include "Preset/PresetData.h"
#include "QuotedPath.h"
#include "StringTools.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include "Json/JsonFileText.h"
#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <juce_events/juce_events.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kPlaylistImportTag = "[PlaylistController::Import] ";
constexpr const char* kLegacyTag = "[PlaylistController::ImportLegacy] ";
/** Instrument key 60 asks for the known files of every instrument. */
/** A playlist archive holds one playlist's JSON file and its preset files, each of which its
    reader takes up to 16 MiB: the caps of its extraction into the presets root's tmp folder. */
constexpr std::uint64_t kMaxArchiveFileBytes =
    std::max<std::uint64_t>(kMaxJsonFileBytes, PresetData::kMaxPresetFileBytes);
// Bounds the sum over the archive's files: 256 * 1024 * 1024 = 268,435,456 bytes, room for sixteen
// files at the 16 MiB limit.
constexpr std::uint64_t kMaxArchiveBytes = 256ull * 1024 * 1024;

// ProcessPresetsFromImport swaps this key for kAllInstruments before it asks the browser, so an
// instrument key of "60" is looked up as 105.
constexpr std::int32_t kEveryInstrumentKey = 60;
constexpr std::int32_t kAllInstruments = 105;

/** Song folder -> old uuid folder -> new uuid, in byte order. */
using ImportUuidMap = std::map<std::string, std::map<std::string, std::string>>;

/** Removes a folder of the import (its own import folder, a moved playlist folder that did not
    make it) whatever way the import leaves, an exception too, unless dismissed. */
class ImportFolderRemover
{
public:
    explicit ImportFolderRemover(fs::path folder)
        : mFolder(std::move(folder))
    {
    }

    // Runs during stack unwinding too; ClearPath reports a failing delete by its log and return
    // value, not by an exception.
    ~ImportFolderRemover() { Remove(); }

    // A copy would delete the folder at its own end, even after the original was dismissed.
    ImportFolderRemover(const ImportFolderRemover&) = delete;
    ImportFolderRemover& operator=(const ImportFolderRemover&) = delete;

    // The empty path marks a dismissed guard, which Remove and so the destructor pass over.
    void Dismiss() { mFolder.clear(); }

    void Remove()
    {
        // An early call is fine: the destructor then finds nothing there, and this test keeps
        // ClearPath from logging a missing directory. With symlink_status a dangling link still
        // counts as present and is removed.
        std::error_code code;
        if (!mFolder.empty() && fs::exists(fs::symlink_status(mFolder, code)))
            PlaylistLegacyImporter::ClearPath(mFolder);
    }

private:
    fs::path mFolder;
};

/** Gives the calling task a catalogue connection of its own for the import's length. */
class ImportConnection
{
public:
    explicit ImportConnection(PresetBrowserModel& model)
        : mModel(model)
    {
        // Opened and closed by one local object, so both happen on the task's thread and an
        // exception in between cannot leave the connection open.
        mModel.mCatalogue.OpenThreadConnection();
    }

    ~ImportConnection() { mModel.mCatalogue.CloseThreadConnection(); }

    ImportConnection(const ImportConnection&) = delete;
    ImportConnection& operator=(const ImportConnection&) = delete;

private:
    PresetBrowserModel& mModel;
};

bool IsFolder(const fs::path& path)
{
    // symlink_status does not follow links, so a link to a folder is no folder here; a status that
    // cannot be read gives false as well.
    std::error_code code;
    return fs::is_directory(fs::symlink_status(path, code));
}

/** A fresh folder below `tmp` that no other import uses; throws when none can be made. */
fs::path MakeImportFolder(const fs::path& tmp)
{
    fs::create_directories(tmp);
    // create_directory returns true only when this call made the folder, so a name already taken
    // leads to the next attempt. After 100 failures the exception travels up to ImportAndWait,
    // which logs it and returns false.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path candidate = tmp / ("import-" + FillRandomHex("%%%%%%%%%%%%%%%%"));
        std::error_code code;
        if (fs::create_directory(candidate, code) && !code)
            return candidate;
    }
    throw std::runtime_error("no fresh import folder below " + tmp.string());
}

/** The first path component of the entry name that sorts first byte-wise; empty for none. */
std::string TopLevelName(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    // Taking the smallest name makes the choice independent of the order of the entries: "b/x" and
    // "a/y/z" select "a/y/z", which gives "a". A name without a separator comes back whole,
    // because find_first_of then yields npos.
    const std::string& first = *std::min_element(names.begin(), names.end());
    return first.substr(0, first.find_first_of("/\\"));
}

/** The part from the last "." when it comes after the last "\"; else the whole text. */
std::string ExtensionOf(const std::string& text)
{
    // "Set.v1" gives ".v1" and "Set" gives "Set"; "a.b\c" comes back whole, because its dot at 1
    // lies before its backslash at 3.
    const std::size_t dot = text.rfind('.');
    const std::size_t backslash = text.rfind('\\');
    if (dot == std::string::npos || (backslash != std::string::npos && dot < backslash))
        return text;
    return text.substr(dot);
}

/** Every sub-folder of the playlist folder as a song, every sub-folder of a song as a uuid. */
ImportUuidMap BuildUuidMap(const fs::path& playlistFolder)
{
    ImportUuidMap map;
    for (const fs::directory_entry& song : fs::directory_iterator(playlistFolder))
    {
        // The playlist's JSON file lies beside the song folders and is passed over here.
        if (!IsFolder(song.path()))
            continue;
        // A song without uuid folders still gets an entry, an empty one, for which the later
        // update loop has nothing to do.
        auto& uuids = map[song.path().filename().string()];
        for (const fs::directory_entry& uuid : fs::directory_iterator(song.path()))
            if (IsFolder(uuid.path()))
                uuids[uuid.path().filename().string()] = FillRandomHex(kUuidTemplate);
    }
    return map;
}
} // namespace

bool PlaylistController::ImportAndWait(const std::string& path)
{
    std::future<bool> task =
        std::async(std::launch::async,
                   [this, path]() -> bool
                   {
                       try
                       {
                           // Declared inside the try block, so the connection is closed before a
                           // handler logs the error and before the future becomes ready.
                           ImportConnection connection(model);
                           return ImportInNewThread(path);
                       }
                       catch (const std::exception& error)
                       {
                           CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                                     "Import of ", path, " failed : ", error.what());
                       }
                       catch (...)
                       {
                           CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                                     "Import of ", path, " failed with an unknown exception");
                       }
                       return false;
                   });
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messages != nullptr && messages->isThisTheMessageThread();
    // The task may itself need the message thread: ImportLegacy blocks in
    // callFunctionOnMessageThread until its reload has run there. Without the dispatch loop both
    // threads would wait for each other. On another thread the loop merely polls each millisecond.
    while (task.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        if (onMessageThread)
            messages->runDispatchLoopUntil(100);
    // The task has ended, so the reload runs on the caller's thread with the import's files in
    // place.
    const bool imported = task.get();
    if (imported)
        ReloadPlaylists();
    return imported;
}

// Expects the thread's catalogue connection to be open already. Returns false for the failures it
// logs and lets exceptions pass to the task's handlers; the guards clean up in both cases.
bool PlaylistController::ImportInNewThread(const std::string& path)
{
    const fs::path root = browser->GetPresetsRoot();
    const fs::path destination = root / fs::u8path(instrumentName) / "Playlists";
    fs::create_directories(destination);

    const fs::path archive = fs::u8path(path);
    const std::string stem = archive.stem().string();
    // The folder lies below the same presets root as the destination, so that the later fs::rename
    // can move the playlist without copying; a rename cannot cross file systems. The guard follows
    // at once, to cover each return below.
    const fs::path importFolder = MakeImportFolder(root / "tmp");
    ImportFolderRemover remover(importFolder);

    std::string error;
    std::vector<std::string> names;
    ConfinedZipExtractor::Options options;
    options.mMaxFileBytes = kMaxArchiveFileBytes;
    options.mMaxTotalBytes = kMaxArchiveBytes;
    options.mRefuseLinks = true;
    if (!ConfinedZipExtractor::Extract(archive, importFolder, options, error, names))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Couldn't unzip : ", path, " to ", importFolder.generic_string(), " : ", error);
        return false;
    }

    std::string playlistName;
    fs::path unpacked;
    // For "Set.zip" the folder "Set" is tried first, then "Set" plus the legacy extension, and
    // last whatever top-level folder the archive holds. The last case covers an archive file that
    // was renamed after its export.
    if (IsSafePathComponent(stem) && IsFolder(importFolder / stem))
    {
        playlistName = stem;
        unpacked = importFolder / stem;
    }
    else if (IsSafePathComponent(stem) && IsFolder(importFolder / (stem + kPlaylistExtension)))
    {
        // ImportLegacy copies its presets out of the package, so the import folder may go as soon
        // as this returns.
        return ImportLegacy(stem, (importFolder / (stem + kPlaylistExtension)).generic_string());
    }
    else
    {
        // An archive without entries gives an empty name, and joining that to importFolder yields
        // the import folder itself, which does exist. The folder test alone could not tell this
        // case apart.
        const std::string top = TopLevelName(names);
        const fs::path topFolder = importFolder / top;
        if (!IsSafePathComponent(top) || !IsFolder(topFolder))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Couldn't unzip to : ", QuotedPath(topFolder));
            return false;
        }
        CLog::Log(kPlaylistsCategory, LogLevel::Warning, kPlaylistImportTag,
                  "Playlist filename has been changed from ", top, " to ", stem);
        if (ExtensionOf(top) == ExtensionOf(kPlaylistExtension))
        {
            // A folder named by nothing but the extension leaves an empty name here, hence a
            // second check of the component.
            const std::string legacyName = top.substr(0, top.size() - ExtensionOf(top).size());
            if (!IsSafePathComponent(legacyName))
            {
                CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                          "Couldn't unzip to : ", QuotedPath(topFolder));
                return false;
            }
            return ImportLegacy(legacyName, topFolder.generic_string());
        }
        playlistName = top;
        unpacked = topFolder;
    }

    // The JSON must carry its folder's name, as in "Set/Set.json". Testing before the rename means
    // that an archive without it never touches the Playlists folder.
    const fs::path unpackedJson = unpacked / (playlistName + ".json");
    {
        std::error_code code;
        if (!fs::is_regular_file(fs::symlink_status(unpackedJson, code)))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "The playlist doesn't contain any JSON file : ", QuotedPath(unpackedJson));
            return false;
        }
    }

    // If "Set" is taken, finalName becomes for instance "Set (1)"; the old name is still needed to
    // find the JSON file after the move.
    std::string finalName = playlistName;
    PlaylistLegacyImporter::MakeUniqueName(finalName);
    const bool renamed = finalName != playlistName;
    if (!IsSafePathComponent(finalName))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Couldn't unzip to : ", QuotedPath(destination / finalName));
        return false;
    }
    // Read while the folder still stands at its unpacked place. A playlist that keeps its name
    // keeps its uuids as well, so its map stays empty.
    const ImportUuidMap uuids = renamed ? BuildUuidMap(unpacked) : ImportUuidMap();

    const fs::path playlistFolder = destination / fs::u8path(finalName);
    {
        std::error_code code;
        if (fs::exists(fs::symlink_status(playlistFolder, code)))
        {
            // Another import took the name since MakeUniqueName: never merge into its folder.
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Failed to rename  : ", unpacked.string(), " to ", playlistFolder.string(),
                      " : ", "the target exists");
            return false;
        }
        fs::rename(unpacked, playlistFolder, code);
        if (code)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Failed to rename  : ", unpacked.string(), " to ", playlistFolder.string(),
                      " : ", code.message());
            return false;
        }
        if (!fs::exists(fs::symlink_status(playlistFolder, code)))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Failed to rename  : ", unpacked.string(), " to ", playlistFolder.string());
            return false;
        }
    }
    // The playlist has left the import folder, so the remains can go. The guard on playlistFolder
    // must not be created before the rename: the return for an existing target would then delete a
    // playlist that belongs to someone else.
    remover.Remove();

    // From here every failure removes the moved playlist folder.
    ImportFolderRemover failedPlaylist(playlistFolder);

    // After a change of name the JSON follows its folder: "Set (1)/Set.json" becomes "Set (1)/Set
    // (1).json". Otherwise both paths are the same.
    const fs::path oldJson = playlistFolder / (playlistName + ".json");
    const fs::path json = playlistFolder / (finalName + ".json");
    if (renamed)
    {
        std::error_code code;
        fs::rename(oldJson, json, code);
        if (code)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Failed to rename  : ", oldJson.string(), " to ", json.string(), " : ",
                      code.message());
            return false;
        }
        if (!fs::exists(fs::symlink_status(json, code)))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                      "Failed to rename  : ", oldJson.string(), " to ", json.string());
            return false;
        }
    }

    nlohmann::json document;
    if (!ReadJsonDocument(json.string(), document, error))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Failed to load : ", json.string(), " : ", error);
        return false;
    }
    if (!document.is_object() || !document.contains("instrument"))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Invalid Json file : ", QuotedPath(json));
        return false;
    }
    const nlohmann::json& instrument = document.at("instrument");
    // Compared as JSON values, so a number or null is a mismatch rather than a type error. For the
    // log such a value is dumped, because get<std::string> would throw on it.
    if (instrument != nlohmann::json(instrumentName))
    {
        const std::string text =
            instrument.is_string() ? instrument.get<std::string>() : instrument.dump();
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Wrong instrument : ", text, " | ", instrumentName);
        return false;
    }

    // Swaps the uuids noted before the move for the new ones, then saves once. A failing update
    // leaves the playlist to its guard, which deletes the folder.
    if (renamed)
    {
        PlaylistFile file = OpenPlaylistFile(finalName);
        for (const auto& [song, songUuids] : uuids)
            for (const auto& [oldUuid, newUuid] : songUuids)
                if (!file.UpdateUUID(song, oldUuid, newUuid))
                    return false;
        file.Save(false);
    }

    OnPlaylistImported(finalName);
    if (!ProcessPresetsFromImport())
        return false;
    // Dismissed last, so that a failure or an exception while the presets are processed still
    // removes the playlist folder.
    failedPlaylist.Dismiss();
    return true;
}

bool PlaylistController::ProcessPresetsFromImport()
{
    try
    {
        // An empty key counts as 0. A key that is no number makes std::stoi throw, which the
        // handler below turns into false, so both kinds of import need to check just the result.
        std::int32_t key = instrumentKey.empty() ? 0 : std::stoi(instrumentKey);
        if (key == kEveryInstrumentKey)
            key = kAllInstruments;
        KnownPresetFiles index;
        browser->FillPathsAndStamps(index, key);
        const fs::path folder = browser->GetPresetsRoot() / fs::u8path(instrumentName);
        browser->processPresetsFiles(folder.generic_string(), index, "", false);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPlaylistImportTag,
                  "Failed to processPresetsFiles : ", error.what());
        return false;
    }
}

// Works in steps that build on each other: parse the concert, find a free name, plan the copies,
// copy, save the playlists, process the presets. The failure branches clear the package at once;
// after success it is left to the caller's guard.
bool PlaylistController::ImportLegacy(const std::string& name, const std::string& packageFolder)
{
    const std::string concertFolder = packageFolder + "/Playlist";
    const std::string concertFile = concertFolder + "/plugin.concert.xml";
    const fs::path package = fs::u8path(packageFolder);

    std::vector<LegacyPlaylist> legacy;
    if (!PlaylistLegacyImporter::ParseFromFile(concertFile, legacy))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kLegacyTag,
                  "Couldn't parse : ", concertFile);
        PlaylistLegacyImporter::ClearPath(package);
        return false;
    }
    LegacyImportTarget target;
    target.name = name;
    PlaylistLegacyImporter::MakeUniqueName(target.name);
    if (!PlaylistLegacyImporter::UpdatePathPresetToMove(concertFolder, legacy, target))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kLegacyTag,
                  "Couldn't UpdatePathPresetToMove : ", concertFile);
        PlaylistLegacyImporter::ClearPath(package);
        return false;
    }
    if (!PlaylistLegacyImporter::CopyPlaylists(target.moves))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kLegacyTag,
                  "Couldn't CopyPlaylists : ", concertFile);
        PlaylistLegacyImporter::ClearPath(package);
        return false;
    }
    // UpdatePathPresetToMove has changed the entries' paths in place, so what is saved here names
    // the copied files and not those in the package.
    SaveLegacyPlaylists(LegacyPlaylistMap{{target.name, legacy}});
    if (!ProcessPresetsFromImport())
    {
        PlaylistLegacyImporter::ClearPath(package);
        return false;
    }
    // The reload belongs on the message thread when there is one. callFunctionOnMessageThread
    // takes a plain function pointer, hence the lambda without captures and the controller passed
    // as void*; it blocks until the call is done.
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
        ReloadPlaylists();
    else
        messages->callFunctionOnMessageThread(
            [](void* controller) -> void*
            {
                static_cast<PlaylistController*>(controller)->ReloadPlaylists();
                return nullptr;
            },
            this);
    return true;
}
} // namespace Kestavo::JuceKestavoLib
