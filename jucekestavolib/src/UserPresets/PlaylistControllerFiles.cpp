// The playlist controller's operations on preset files: adding preset files to playlists,
// deleting presets with their copies, and pasting copied entries as copies of their own.
#include "CLog.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Preset/PresetData.h"
#include "StringTools.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/PlaylistController.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Edits playlists by opening a PlaylistFile, changing its songs in memory and saving it. The
// adding methods first ask IsKnownPlaylist, then save and report the change through
// PlaylistModified. Pasting does its disk work first: it copies each preset file into a new uuid
// folder, registers the copy with the browser, and only then rewrites the target's entries, so a
// refusal on the way leaves the playlist file as it was. The legacy import groups its input by
// playlist name and is the one path here that calls Save(false).
constexpr const char* kPasteTag = "[PlaylistController::PasteCopiedElements] ";

/** Removes the folder when nothing is in it (a uuid folder whose copy failed). */
void RemoveIfEmpty(const std::filesystem::path& folder)
{
    // The error_code overloads keep this from throwing, which matters because it runs inside a
    // catch block. A folder that does not exist sets the code and is left alone.
    std::error_code code;
    if (std::filesystem::is_empty(folder, code) && !code)
        std::filesystem::remove(folder, code);
}
} // namespace

// An empty name is refused before the lookup. The adding methods return on false before they call
// OpenPlaylistFile, so a refused name touches no file; `operation` only names the caller in the
// log.
bool PlaylistController::IsKnownPlaylist(const PlaylistRow& playlist, const char* operation) const
{
    if (!playlist.name.empty() && PlaylistExists(playlist.name))
        return true;
    CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistController::", operation, "] ",
              "The playlist ", playlist.name, " does not exist: nothing added");
    return false;
}

void PlaylistController::AddPresetFiles(const std::vector<std::string>& presetPaths,
                                        const PlaylistRow& playlist)
{
    if (!IsKnownPlaylist(playlist, "AddPresetFiles"))
        return;
    std::vector<PlaylistPresetToAdd> presets;
    presets.reserve(presetPaths.size());
    // Each path is read as UTF-8 and paired with a default-constructed PresetData.
    for (const std::string& path : presetPaths)
        presets.push_back({PresetData(), std::filesystem::u8path(path)});
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    file.AddPresetsToLastSong(presets);
    // Saved before PlaylistModified, so that whatever reads the file in response finds the added
    // presets.
    file.Save(true);
    PlaylistModified(playlist.name);
}

void PlaylistController::AddPresetFileToSong(const std::string& presetPath,
                                             const PlaylistRow& playlist,
                                             const std::string& songName)
{
    // The index -1 stands for the end of the song.
    AddPresetFilesToSong({{presetPath, -1}}, playlist, songName);
}

void PlaylistController::AddPresetFilesToSong(const std::vector<std::pair<std::string, int>>& items,
                                              const PlaylistRow& playlist,
                                              const std::string& songName)
{
    if (!IsKnownPlaylist(playlist, "AddPresetFilesToSong"))
        return;
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    // Items go in one by one in list order, each with its own index, and the file is saved once
    // after the last.
    for (const auto& [path, index] : items)
        file.AddPresetToSong(path, songName, index);
    file.Save(true);
    PlaylistModified(playlist.name);
}

void PlaylistController::DeletePresets(const PlaylistRow& playlist,
                                       const std::vector<PlaylistPresetRecord>& presets)
{
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    // Every song is given the whole list, so the caller need not know which song holds which
    // preset.
    for (JsonData::Song& song : file.GetData().songs)
        file.RemovePresetsOfEntries(song, presets);
    // Placeholders lose their entry like the others, but no file is deleted for them.
    for (const PlaylistPresetRecord& preset : presets)
        if (!preset.placeholder)
            file.DeletePresetFile(preset.filePath);
    file.Save(true);
}

bool PlaylistController::PasteCopiedElements(int index, const std::string& playlist)
{
    if (clipboard.empty())
        return false;
    // The paste works on local lists: a named target is built afresh, an empty name takes copies
    // of the shown playlist's songs and entries. An early return therefore leaves the controller's
    // own lists unchanged.
    std::vector<PlaylistSongRecord> targetSongs;
    std::vector<PlaylistEntry> targetEntries;
    std::string target = playlist;
    if (!target.empty())
    {
        // An unknown name would otherwise become a new playlist holding the copies.
        if (!PlaylistExists(target))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPasteTag, "The playlist ", target,
                      " does not exist");
            return false;
        }
        BuildEntries(target, targetSongs, targetEntries);
    }
    else
    {
        if (currentPlaylist.empty())
            return false;
        target = currentPlaylist;
        targetSongs = songs;
        targetEntries = entries;
    }
    // Both names become folders in the path below, so each must be a single path component.
    if (!IsSafePathComponent(target) || !IsSafePathComponent(instrumentName))
        return false;
    // Presets belong to the song above them: without a song the copies would join nothing.
    if (std::none_of(targetEntries.begin(), targetEntries.end(),
                     [](const PlaylistEntry& entry) { return entry.isSongHeader; }))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, kPasteTag, "The playlist ", target,
                  " has no song to paste into");
        return false;
    }

    const std::filesystem::path playlistFolder = browser->GetPresetsRoot() /
                                                 std::filesystem::u8path(instrumentName) /
                                                 "Playlists" / std::filesystem::u8path(target);
    // Song folders this paste makes only to hold a copy until the copy joins its song.
    std::set<std::filesystem::path> madeSongFolders;
    // Runs on each exit once copying has begun. Only empty folders go, so a song folder that holds
    // a finished copy stays.
    const auto removeEmptySongFolders = [&madeSongFolders]
    {
        for (const std::filesystem::path& folder : madeSongFolders)
            RemoveIfEmpty(folder);
    };

    // The clipboard itself is not changed: the loop rewrites uuids and paths in this copy, so a
    // second paste starts from the same sources and makes further copies with uuids of their own.
    std::vector<PlaylistEntry> copied = clipboard;
    for (PlaylistEntry& entry : copied)
    {
        if (entry.preset.placeholder)
            continue;
        PlaylistPresetRecord& preset = entry.preset;
        // Names from the catalogue become folder and file names: each must be one component,
        // and the copy must land inside the target's folder (a song folder may be a link).
        if (!IsSafePathComponent(preset.songName) || !IsSafePathComponent(preset.name))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPasteTag,
                      "Failed to copy file : ", preset.filePath, " : the song \"", preset.songName,
                      "\" or preset \"", preset.name, "\" is not a valid file or folder name");
            removeEmptySongFolders();
            return false;
        }
        // A uuid folder per copy lets one song hold two presets of the same file name:
        // song/uuid1/name and song/uuid2/name do not collide.
        const std::string uuid = FillRandomHex(kUuidTemplate);
        const std::filesystem::path songFolder =
            playlistFolder / std::filesystem::u8path(preset.songName);
        const std::filesystem::path uuidFolder = songFolder / uuid;
        const std::filesystem::path destination = uuidFolder / std::filesystem::u8path(preset.name);
        std::error_code code;
        // Must be asked before create_directories, after which the song folder exists in any case
        // and could no longer be told from one that was there before.
        const bool songFolderExisted = std::filesystem::exists(songFolder, code);
        try
        {
            // Checked before any folder is made: a song folder that is a link leading elsewhere
            // takes nothing.
            if (!IsPathStrictlyInside(uuidFolder, playlistFolder))
                throw std::filesystem::filesystem_error(
                    "not inside the playlist's folder", destination,
                    std::make_error_code(std::errc::operation_not_permitted));
            // Noted before the folders are made, so a failure halfway through creating or copying
            // still gets the song folder cleaned up.
            if (!songFolderExisted)
                madeSongFolders.insert(songFolder);
            std::filesystem::create_directories(uuidFolder);
            // With copy_options::none an existing destination is an error and is not overwritten.
            std::filesystem::copy_file(std::filesystem::u8path(preset.filePath), destination,
                                       std::filesystem::copy_options::none);
        }
        catch (const std::filesystem::filesystem_error& failure)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPasteTag,
                      "Failed to copy file : ", preset.filePath, " to ",
                      destination.generic_string(), " : ", failure.what());
            // The exception may be the one thrown above for a folder outside the playlist; in that
            // case nothing out there is removed.
            if (IsPathStrictlyInside(uuidFolder, playlistFolder))
                RemoveIfEmpty(uuidFolder);
            removeEmptySongFolders();
            return false;
        }
        // From here the entry describes the copy, so the saved playlist refers to the new file and
        // not to the source.
        preset.uuid = uuid;
        preset.filePath = destination.generic_string();

        PresetDataId identity;
        if (!PresetData::ReadPresetId(destination, identity,
                                      PresetData::eRead_CheckAgainstFileSystem |
                                          PresetData::eRead_UpdateDerived))
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, kPasteTag,
                      "Cannot read the preset copy : ", preset.filePath);
            // Undone from the inside out: RemoveIfEmpty keeps a folder that still has something in
            // it, so the file has to go first, then the uuid folder, then the song folder.
            std::filesystem::remove(destination, code);
            RemoveIfEmpty(uuidFolder);
            removeEmptySongFolders();
            return false;
        }
        browser->AddOrUpdatePresetFromFile(identity, preset.filePath, 0, true);
    }

    const std::size_t count = targetEntries.size();
    // Position -2 appends; any other index inserts behind that entry. With 5 entries, index 2
    // gives 3, index 4 gives 5 (the end), and index 5 gives 6, which is refused. Index -1 is
    // raised to 0 and gives 1, so nothing is placed ahead of the first entry.
    const std::size_t at = index == -2 ? count : static_cast<std::size_t>(std::max(index, 0)) + 1;
    if (at > count)
    {
        removeEmptySongFolders();
        return false;
    }
    targetEntries.insert(targetEntries.begin() + static_cast<std::ptrdiff_t>(at), copied.begin(),
                         copied.end());
    PlaylistFile file = OpenPlaylistFile(target);
    file.SetContentFromEntries(targetEntries);
    file.Save(true);
    // Comes after the save, when copies may have left the folders made for them.
    removeEmptySongFolders();
    return true;
}

void PlaylistController::SaveLegacyPlaylists(const LegacyPlaylistMap& legacyMap)
{
    for (const auto& [name, legacyPlaylists] : legacyMap)
    {
        // All legacy playlists under one key share this file, which is saved once after the last
        // of them.
        PlaylistFile file = OpenPlaylistFile(name);
        for (const LegacyPlaylist& legacy : legacyPlaylists)
        {
            // Skipped before the song lookup, so an empty legacy playlist creates no empty song.
            if (legacy.presets.empty())
                continue;
            // Looked up anew for each legacy playlist, because AddSong may change the list this
            // pointer leads into. Two legacy playlists of the same name end up in one song: the
            // second finds what the first added.
            JsonData::Song* song = nullptr;
            for (JsonData::Song& existing : file.GetData().songs)
                if (existing.name == legacy.name)
                {
                    song = &existing;
                    break;
                }
            if (song == nullptr)
                song = file.AddSong(legacy.name, -1);
            if (song == nullptr)
                continue; // AddSong logged the name it refused
            std::vector<PlaylistPresetFile> files;
            files.reserve(legacy.presets.size());
            for (const LegacyPresetEntry& entry : legacy.presets)
                files.push_back({entry.uuid, entry.path});
            file.AddPresetFilesToSong(*song, files);
        }
        file.Save(false);
    }
}
} // namespace Kestavo::JuceKestavoLib
