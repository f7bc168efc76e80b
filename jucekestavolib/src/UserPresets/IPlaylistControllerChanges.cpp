// The change operations of the playlist controller: playlists, songs and presets created,
// renamed, duplicated, moved and deleted, and the clipboard. Each opens the playlist's file,
// makes one change through it and saves it, so that rows, file and folder stay in step.
#include "CLog.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/IPlaylistController.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPlaylistMissing = "This playlist does not exist";
constexpr const char* kPlaylistTaken = "This playlist already exists";

/** Logs a folder or file the operation could not move and gives the system's message for the
    user. */
std::string ReportFileError(const char* operation, const std::filesystem::filesystem_error& error)
{
    CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistController::", operation, "] ",
              error.what());
    // The user gets only the system's text for the code, while the log keeps what(), which can
    // also name the paths.
    return error.code().message();
}

/**
 * Moves the elements that `isMoved` picks right after the one at `target` (-1: to the front),
 * keeping the order within the moved and within the others: a stable partition of those after
 * the target (moved first), then of those up to the target (moved last).
 */
template <typename T, typename Pred> void MoveAfter(std::vector<T>& items, int target, Pred isMoved)
{
    // With A B C D E, target 1 and A and D picked, this call turns C D E into D C E and the next
    // turns A B into B A, giving B A D C E. The two moved runs meet at the boundary and form one
    // block.
    const auto after = items.begin() + (target + 1);
    std::stable_partition(after, items.end(), isMoved);
    if (target >= 0)
        std::stable_partition(items.begin(), after,
                              [&isMoved](const T& item) { return !isMoved(item); });
}

// Must hold before MoveAfter, which builds an iterator from the target unchecked. For 3 items, -1
// to 2 pass; for an empty list only -1 does. The cast to int matters, as comparing -1 with an
// unsigned size would refuse it.
bool IsValidTarget(int target, std::size_t count)
{
    return target >= -1 && target < static_cast<int>(count);
}
} // namespace

PlaylistFile IPlaylistController::OpenPlaylistFile(const std::string& name) const
{
    return PlaylistFile(name, instrumentName, browser);
}

// On success `name` may have been replaced by a numbered one, so callers go on with `name` as it
// stands afterwards. On failure `name` is unchanged and `error` holds the message.
bool IPlaylistController::ValidateNewPlaylistName(std::string& name, std::string& error,
                                                  bool autoNumber) const
{
    const std::int32_t code = CheckNameValidity(name);
    if (code != eName_Valid)
    {
        error = GetNameValidityMessage(GetPlaylistLabel(false), code);
        return false;
    }
    if (!PlaylistExists(name))
        return true;
    if (!autoNumber)
    {
        error = GetNameValidityMessage(GetPlaylistLabel(false), eName_AlreadyExists);
        return false;
    }
    // If "Live" and "Live (1)" exist, n = 1 is refused and n = 2 gives "Live (2)". The number goes
    // after the whole given name, so a taken "Live (1)" becomes "Live (1) (1)".
    for (int n = 1;; ++n)
    {
        std::string numbered = name + " (" + std::to_string(n) + ")";
        if (!PlaylistExists(numbered))
        {
            name = std::move(numbered);
            return true;
        }
    }
}

// Same contract as ValidateNewPlaylistName, but a name is looked up within one playlist, so two
// playlists can each hold a song of the same name.
bool IPlaylistController::ValidateNewSongName(const PlaylistRow& playlist, std::string& name,
                                              std::string& error, bool autoNumber) const
{
    const std::int32_t code = CheckNameValidity(name);
    if (code != eName_Valid)
    {
        error = GetNameValidityMessage(GetSongLabel(false), code);
        return false;
    }
    // The catalogue is asked with the instrument's id as decimal text, not with its name.
    const std::string key = std::to_string(GetInstrumentIdFromName(instrumentName));
    if (!model.SongExists(playlist.name, key, name))
        return true;
    if (!autoNumber)
    {
        error = GetNameValidityMessage(GetSongLabel(false), eName_AlreadyExists);
        return false;
    }
    for (int n = 1;; ++n)
    {
        std::string numbered = name + " (" + std::to_string(n) + ")";
        if (!model.SongExists(playlist.name, key, numbered))
        {
            name = std::move(numbered);
            return true;
        }
    }
}

bool IPlaylistController::CreatePlaylist(std::string& name, std::string& error, bool autoNumber,
                                         const std::vector<PlaylistPresetToAdd>& presets)
{
    // Comes first because it may number the name: the usage event and the file then use the final
    // name, which the caller also reads back.
    if (!ValidateNewPlaylistName(name, error, autoNumber))
        return false;
    if (presetManager != nullptr)
        presetManager->LogUsageEvent("Playlist", "Add", name, 1);
    PlaylistFile file = OpenPlaylistFile(name);
    file.AddPresetsToLastSong(presets);
    file.Save(true);
    ReloadPlaylists();
    return true;
}

// The checks all come before the copy, so a refusal by one of them leaves files and rows as they
// were. Unlike CreatePlaylist, a taken name is refused here, not numbered.
bool IPlaylistController::DuplicatePlaylist(const PlaylistRow& source, const std::string& newName,
                                            std::string& error)
{
    if (newName == source.name)
    {
        error = "You must select a different name";
        return false;
    }
    if (!PlaylistExists(source.name))
    {
        error = "This playlist you try to duplicate does not exist";
        return false;
    }
    if (PlaylistExists(newName))
    {
        error = kPlaylistTaken;
        return false;
    }
    if (const std::int32_t code = CheckNameValidity(newName); code != eName_Valid)
    {
        error = GetNameValidityMessage(GetPlaylistLabel(false), code);
        return false;
    }
    if (!localPlaylists)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "Cannot duplicate a non local playlist");
        error = "Cannot duplicate a non local playlist";
        return false;
    }
    PlaylistFile original = OpenPlaylistFile(source.name);
    std::optional<PlaylistFile> duplicate = original.Duplicate(newName);
    if (!duplicate)
    {
        // Duplicate has logged why: a folder of that name without a row, or a bad name.
        error = kPlaylistTaken;
        return false;
    }
    duplicate->Save(true);
    ReloadPlaylists();
    // The copy becomes current only after the save and the reload, when its file is written and
    // the rows have been read again.
    SetCurrentPlaylist(newName);
    return true;
}

// An unchanged name skips the checks and the folder's rename, yet the playlist is still saved,
// touched and reloaded. A new name must pass both the catalogue's check and the file's own rename
// before anything is saved.
bool IPlaylistController::RenamePlaylist(const PlaylistRow& playlist, const std::string& newName,
                                         std::string& error)
{
    if (newName != playlist.name)
    {
        if (!PlaylistExists(playlist.name))
        {
            error = kPlaylistMissing;
            return false;
        }
        if (PlaylistExists(newName))
        {
            error = kPlaylistTaken;
            return false;
        }
        if (const std::int32_t code = CheckNameValidity(newName); code != eName_Valid)
        {
            error = GetNameValidityMessage(GetPlaylistLabel(false), code);
            return false;
        }
    }
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    // The file's own rename refuses an existing folder, which its own name always is.
    if (newName != playlist.name && !file.Rename(newName))
    {
        error = kPlaylistTaken;
        return false;
    }
    file.Save(false);
    model.TouchPlaylist(newName);
    ReloadPlaylists();
    if (playlist.name == currentPlaylist)
        SetCurrentPlaylist(newName);
    return true;
}

// Removes the playlist's folder or just its rows, clears the selection if it was the current one,
// then closes the gap in the positions of the others. Returns false only when no loaded row has
// that name.
bool IPlaylistController::DeletePlaylist(const std::string& name)
{
    const auto found = std::find_if(playlists.begin(), playlists.end(),
                                    [&name](const PlaylistRow& row) { return row.name == name; });
    if (found == playlists.end())
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistController] Error : GetPlaylist() called with argument ", name,
                  " which does not exist.");
        CLog::Log(kPlaylistsCategory, LogLevel::Warning, "Error: ", "The playlist ", name,
                  " does not exist");
        return false;
    }
    // Copied now because LoadPlaylistRows below reads `playlists` again, after which `found` must
    // not be used.
    const std::int32_t deletedPosition = found->position;
    // Delete acts on the folder the name leads to, so it runs only for a name that is a single
    // path component. For other names the rows are removed through their catalogue key.
    if (IsSafePathComponent(name))
        OpenPlaylistFile(name).Delete();
    else if (!name.empty())
    {
        // A name from an edited catalogue that names no folder of its own: only its rows go.
        CLog::Log(kPlaylistsCategory, LogLevel::Warning, "Deleting the rows of the playlist ", name,
                  ", which is no folder name");
        model.DeletePlaylist(model.GetPlaylistKey(name, instrumentKey));
    }
    else
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Warning,
                  "Cleaning an empty playlist. That should not be possible.");
        model.DeletePlaylist(model.GetPlaylistKey("", instrumentKey));
        // Only the file named just ".json" in the instrument's playlists folder.
        const std::filesystem::path stray = browser->GetPresetsRoot() /
                                            std::filesystem::u8path(instrumentName) / "Playlists" /
                                            ".json";
        std::error_code code;
        // symlink_status does not follow links, so a link or a folder of that name stays in place.
        // The error_code overloads keep a failure from throwing, and a missing file simply fails
        // the test.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(stray, code)))
            std::filesystem::remove(stray, code);
    }
    if (name == currentPlaylist)
        SetCurrentPlaylist("");
    LoadPlaylistRows();
    // Deleting position 1 out of 0 to 3 leaves 0, 2 and 3; the last two are saved as 1 and 2. The
    // rows in memory keep their old numbers until ReloadPlaylists.
    for (const PlaylistRow& row : playlists)
        if (row.position > deletedPosition)
        {
            PlaylistFile later = OpenPlaylistFile(row.name);
            later.SetIndex(row.position - 1);
            later.Save(false);
        }
    ReloadPlaylists();
    return true;
}

// `position` is the stored position of the row to move, and `target` the index, counted before the
// move, that it goes after. In a list of four, moving position 0 to target 2 gives the old
// positions 1, 2, 0, 3.
void IPlaylistController::MovePlaylist(int position, int target)
{
    if (!IsValidTarget(target, playlists.size()))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "Trying to move playlist to invalid index ",
                  target);
        return;
    }
    MoveAfter(playlists, target,
              [position](const PlaylistRow& row) { return row.position == position; });
    // One move can shift many rows, so every playlist is renumbered and saved. Positions then
    // equal the vector indices again, with no gap or duplicate.
    for (std::size_t index = 0; index < playlists.size(); ++index)
    {
        PlaylistRow& row = playlists[index];
        row.position = static_cast<std::int32_t>(index);
        PlaylistFile file = OpenPlaylistFile(row.name);
        file.SetIndex(row.position);
        file.Save(false);
    }
    // The lambda captures nothing and is handed the controller when it runs. The menu pointer is
    // tested at that moment, since it can be null.
    PostWhileAlive(
        [](IPlaylistController& controller)
        {
            if (controller.playlistsMenu != nullptr)
                controller.playlistsMenu->RebuildItems(true);
        });
}

// Reorders the caller's vector in place and then writes the playlist's content from it. `target`
// counts song headers too: with H1 a b H2 c, moving a to target 3 gives H1 b H2 a c, so a now
// stands below the second header.
void IPlaylistController::MovePresets(const PlaylistRow& playlist,
                                      std::vector<PlaylistEntry>& entriesToMove,
                                      const std::vector<PlaylistPresetRecord>& moved, int target)
{
    CLog::Log(kPlaylistsCategory, LogLevel::Info, "Order Presets in playlist ", playlist.name,
              " moving to index ", target);
    if (!IsValidTarget(target, entriesToMove.size()))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "Trying to move presets to invalid index ",
                  target);
        return;
    }
    // Presets are picked by uuid, so entries that share a uuid move together. Headers are never
    // picked and keep their order.
    std::set<std::string> uuids;
    for (const PlaylistPresetRecord& preset : moved)
        uuids.insert(preset.uuid);
    MoveAfter(entriesToMove, target,
              [&uuids](const PlaylistEntry& entry)
              { return !entry.isSongHeader && uuids.count(entry.preset.uuid) != 0; });
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    file.SetContentFromEntries(entriesToMove);
    file.Save(true);
}

// The list holds songs alone, so `target` counts songs and not browser entries. The new order is
// written to the caller's records, the file's data and the catalogue.
void IPlaylistController::MoveSongs(const PlaylistRow& playlist,
                                    std::vector<PlaylistSongRecord>& songsToMove,
                                    const std::vector<PlaylistSongRecord>& moved, int target)
{
    if (!IsValidTarget(target, songsToMove.size()))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "Trying to move songs to invalid index ",
                  target);
        return;
    }
    MoveAfter(songsToMove, target,
              [&moved](const PlaylistSongRecord& song)
              {
                  // This comparison needs the positions from before the move; the loop below
                  // overwrites them.
                  return std::any_of(moved.begin(), moved.end(),
                                     [&song](const PlaylistSongRecord& each) {
                                         return each.position == song.position &&
                                                each.key == song.key;
                                     });
              });
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    std::vector<JsonData::Song>& fileSongs = file.GetData().songs;
    for (std::size_t index = 0; index < songsToMove.size(); ++index)
    {
        PlaylistSongRecord& song = songsToMove[index];
        song.position = static_cast<std::int32_t>(index);
        // Records and file songs are matched by name, and the first match ends the search. A file
        // song that no record names keeps its old idx.
        for (JsonData::Song& each : fileSongs)
            if (each.name == song.name)
            {
                each.idx = song.position;
                model.SetSongIndex(file.GetPlaylistKey(), song.name, song.position);
                break;
            }
    }
    // The file lists its songs in their order, as it is read back.
    std::stable_sort(fileSongs.begin(), fileSongs.end(),
                     [](const JsonData::Song& a, const JsonData::Song& b)
                     { return a.idx < b.idx; });
    file.Save(false);
}

bool IPlaylistController::AddSong(const PlaylistRow& playlist, const std::string& name,
                                  std::string& error, bool autoNumber)
{
    // Validation may number the name, so it works on a copy. The caller's string is left alone and
    // does not show the final name.
    std::string songName = name;
    if (!ValidateNewSongName(playlist, songName, error, autoNumber))
        return false;
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    // The file can still refuse a name that passed validation; nothing is saved then.
    if (file.AddSong(songName, -1) == nullptr)
    {
        error = GetNameValidityMessage(GetSongLabel(false), eName_NotAllowed);
        return false;
    }
    file.Save(false);
    PlaylistModified(playlist.name);
    return true;
}

// Returns true at once for an unchanged name, before the test for an existing song, which that
// name would fail against itself.
bool IPlaylistController::RenameSong(const PlaylistRow& playlist, const std::string& oldName,
                                     const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    const std::string key = std::to_string(GetInstrumentIdFromName(instrumentName));
    if (!model.SongExists(playlist.name, key, oldName))
    {
        error = "This song does not exist";
        return false;
    }
    if (model.SongExists(playlist.name, key, newName))
    {
        error = "This song already exists";
        return false;
    }
    if (const std::int32_t code = CheckNameValidity(newName); code != eName_Valid)
    {
        error = GetNameValidityMessage(GetSongLabel(false), code);
        return false;
    }
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    // The file's rename can throw a filesystem error as well as return false. Both ways end before
    // Save, so a failed rename is not written to the file as if it had worked.
    try
    {
        if (!file.RenameSong(oldName, newName))
        {
            error = "This song already exists";
            return false;
        }
    }
    catch (const std::filesystem::filesystem_error& failure)
    {
        error = ReportFileError("RenameSong", failure);
        return false;
    }
    file.Save(false);
    PlaylistModified(playlist.name);
    return true;
}

// Songs are found in the file by name, and one save after the loop covers all of them.
void IPlaylistController::DeleteSongs(const PlaylistRow& playlist,
                                      const std::vector<PlaylistSongRecord>& deleted)
{
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    for (const PlaylistSongRecord& song : deleted)
        file.DeleteSong(song.name);
    file.Save(true);
    PlaylistModified(playlist.name);
}

// The preset is found by its uuid; `oldName` serves only to see that the name has not changed. As
// in RenameSong, both a refusal and a filesystem error return before Save.
bool IPlaylistController::RenamePreset(const PlaylistRow& playlist, const std::string& oldName,
                                       const std::string& uuid, const std::string& newName,
                                       std::string& error)
{
    if (oldName == newName)
        return true;
    if (const std::int32_t code = CheckNameValidity(newName); code != eName_Valid)
    {
        error = GetNameValidityMessage(GetPresetLabel(false), code);
        return false;
    }
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    try
    {
        if (!file.RenamePreset(uuid, newName))
        {
            error = "This preset does not exist.";
            return false;
        }
    }
    catch (const std::filesystem::filesystem_error& failure)
    {
        error = ReportFileError("RenamePreset", failure);
        return false;
    }
    file.Save(false);
    PlaylistModified(playlist.name);
    return true;
}

void IPlaylistController::AddPresets(const std::vector<PlaylistPresetToAdd>& presets,
                                     const PlaylistRow& playlist, int index)
{
    PlaylistFile file = OpenPlaylistFile(playlist.name);
    if (index == -1)
        file.AddPresetsToLastSong(presets);
    file.Save(true);
    RefreshIfCurrentListed();
}

// Turns indices of the shown list into copies of the preset records, which stay usable when
// `entries` changes. Song headers and indices out of range are dropped, so the result can be
// shorter than the set. A std::set runs in ascending order, so the list's order is kept.
std::vector<PlaylistPresetRecord>
IPlaylistController::CollectPresets(const std::set<int>& indices) const
{
    std::vector<PlaylistPresetRecord> presets;
    for (const int index : indices)
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size() &&
            !entries[static_cast<std::size_t>(index)].isSongHeader)
            presets.push_back(entries[static_cast<std::size_t>(index)].preset);
    return presets;
}

// The counterpart of CollectPresets: for a header, a preset and a header, indices 0 to 2 give two
// songs here and one preset there.
std::vector<PlaylistSongRecord>
IPlaylistController::CollectSongs(const std::set<int>& indices) const
{
    std::vector<PlaylistSongRecord> collected;
    for (const int index : indices)
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size() &&
            entries[static_cast<std::size_t>(index)].isSongHeader)
            collected.push_back(entries[static_cast<std::size_t>(index)].song);
    return collected;
}

// Deletes presets only; a song header among the indices is ignored. The records are collected
// first, because the clipboard, the songs and the preset files are all cleaned from that one list.
void IPlaylistController::DeleteEntries(const std::set<int>& indices)
{
    const std::vector<PlaylistPresetRecord> deleted = CollectPresets(indices);
    // Done even when no playlist is current, so the clipboard does not keep a preset that is being
    // deleted. Placeholder entries on the clipboard stay.
    for (const PlaylistPresetRecord& preset : deleted)
        std::erase_if(clipboard,
                      [&preset](const PlaylistEntry& entry) {
                          return !entry.isSongHeader && !entry.preset.placeholder &&
                                 entry.preset.uuid == preset.uuid;
                      });
    if (currentPlaylist.empty() || deleted.empty())
        return;
    PlaylistFile file = OpenPlaylistFile(currentPlaylist);
    for (JsonData::Song& song : file.GetData().songs)
        file.RemovePresetsOfEntries(song, deleted);
    // A placeholder is taken out of the songs like the others, but no file is deleted for it.
    for (const PlaylistPresetRecord& preset : deleted)
        if (!preset.placeholder)
            file.DeletePresetFile(preset.filePath);
    file.Save(true);
}

// Replaces the clipboard and remembers which playlist it came from. Selecting nothing, or headers
// only, leaves it empty. The entries are copies, so later changes to the list do not reach them.
void IPlaylistController::CopyEntries(const std::set<int>& indices)
{
    clipboardSource = currentPlaylist;
    clipboard.clear();
    for (const int index : indices)
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size() &&
            !entries[static_cast<std::size_t>(index)].isSongHeader)
            clipboard.push_back(entries[static_cast<std::size_t>(index)]);
}

// A target of -2 means no move, and not even the current playlist changes. Otherwise the playlist
// is made current first, because the indices below refer to `entries`.
void IPlaylistController::MoveLastPresets(const std::string& playlist, int count, int target)
{
    if (target == -2)
        return;
    SetCurrentPlaylist(playlist);
    const int total = static_cast<int>(entries.size());
    std::set<int> last;
    // With 10 entries and a count of 3 this takes indices 7, 8 and 9. A count above the total
    // starts at 0, and a negative one takes nothing.
    for (int index = std::max(0, total - std::max(count, 0)); index < total; ++index)
        last.insert(index);
    // MovePresets reads only the row's name, so -1 can stand as its position. CollectPresets hands
    // over copies, which matters because `entries` itself is reordered during the call.
    MovePresets({currentPlaylist, -1}, entries, CollectPresets(last), target);
    RefreshIfCurrentListed();
}
} // namespace Kestavo::JuceKestavoLib
