// The operations of PlaylistFile that change a playlist's content: songs, the preset copies in
// them, and whole duplicates. Each keeps the data of the next Save, the folder of copies and the
// catalogue rows of the copies and songs in step.
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"
#include "Preset/PresetData.h"
#include "StringTools.h"
#include "Vocabulary/ProductTable.h"

#include "Json/PlaylistFile.h"
#include "Json/PlaylistPaths.h"
#include <algorithm>
#include <initializer_list>
#include <set>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The multi preset of the host product, whose parts are presets of other instruments. */
constexpr std::uint32_t kContentHostMultiId = 60;
/** Draws of a new uuid before the last one is taken as it is; a clash is one in 2^64. */
constexpr int kUuidDraws = 8;

// Callers come here before they build a path from the refused name, so the message can say that
// nothing changed. `what` is the label the caller gave the name.
void LogRefused(const char* operation, const std::string& what, const std::string& name)
{
    CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::", operation, "] ", what, " \"",
              name, "\" is not a valid file or folder name: nothing changed");
}

using NamedText = std::pair<const char*, const std::string*>;

/** Whether the playlist's own names and each named text are single path components; the first
    that is not is logged. */
bool AreComponents(const PlaylistFile& playlist, const char* operation,
                   std::initializer_list<NamedText> names)
{
    // The playlist's own names are tested on every call, so a call with an empty list `{}` asks
    // about them alone.
    if (!playlist.HasValidNames())
    {
        LogRefused(operation, "Playlist name", playlist.GetData().name);
        return false;
    }
    // The pairs hold pointers to the caller's strings, which need to live only for the length of
    // the call. The test ends at the first bad name, so one refusal gives one log line.
    for (const auto& [what, name] : names)
        if (!IsSafePathComponent(*name))
        {
            LogRefused(operation, what, *name);
            return false;
        }
    return true;
}

// The message for a path that may be well formed but lies outside the playlist's copies. `path` is
// logged as it is passed, so it can be a source, a destination or a folder.
void LogNotACopy(const char* operation, const std::string& path, const std::string& playlist)
{
    CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::", operation, "] ", path,
              " is not a preset copy of playlist ", playlist, ": nothing changed");
}

// Searches one song's presets and returns null when none matches. The pointer leads into the
// vector, so an insert or erase there makes it invalid.
JsonData::PlaylistPreset* FindEntry(std::vector<JsonData::PlaylistPreset>& presets,
                                    const std::string& uuid)
{
    const auto found =
        std::find_if(presets.begin(), presets.end(),
                     [&uuid](const JsonData::PlaylistPreset& entry) { return entry.uuid == uuid; });
    return found != presets.end() ? &*found : nullptr;
}

// Searches the songs in order and returns the first match, so a lookup by uuid alone needs uuids
// that are unique in the whole playlist, not just in one song.
JsonData::PlaylistPreset* FindEntry(JsonData::Playlist& data, const std::string& uuid)
{
    for (JsonData::Song& song : data.songs)
        if (JsonData::PlaylistPreset* entry = FindEntry(song.presets, uuid))
            return entry;
    return nullptr;
}

// Restores the rule that a preset's idx equals its position in the vector. Entries before `from`
// are left alone: after an insert at 1 into three presets, `from` is 2 and the last two get 2 and
// 3.
void Renumber(std::vector<JsonData::PlaylistPreset>& presets, std::size_t from)
{
    for (std::size_t index = from; index < presets.size(); ++index)
        presets[index].idx = static_cast<std::int32_t>(index);
}

/** A uuid that no entry of the playlist and no folder of the song carries. */
std::string DrawUuid(JsonData::Playlist& data, const std::filesystem::path& songFolder)
{
    // The first draw is made here, so the loop tests at most seven draws. The eighth is returned
    // untested.
    std::string uuid = FillRandomHex(kUuidTemplate);
    for (int draw = 1; draw < kUuidDraws; ++draw)
    {
        // Both places are asked because each can know a uuid the other lacks: an entry of another
        // song has its folder elsewhere, and a folder on disk may have no entry.
        if (FindEntry(data, uuid) == nullptr && !JsonFilePathExists(songFolder / uuid))
            break;
        uuid = FillRandomHex(kUuidTemplate);
    }
    return uuid;
}

/** After a failed write the uuid folder made for it goes, when nothing else is in it. */
void RemoveEmptyFolder(const std::filesystem::path& folder)
{
    // The overloads with an error code keep this cleanup from throwing. A folder that was never
    // made sets the code and is left at that.
    std::error_code code;
    if (std::filesystem::is_empty(folder, code) && !code)
        std::filesystem::remove(folder, code);
}
} // namespace

// Adds the entry to the data, then the folder, then the catalogue row. The result points into
// mData.songs, so it holds only until a song is added or removed. Null means the name was refused
// and nothing was added.
JsonData::Song* PlaylistFile::AddSong(const std::string& name, std::int32_t idx)
{
    if (!AreComponents(*this, "AddSong", {{"Song name", &name}}))
        return nullptr;
    // A negative idx means after the last: with three songs, -1 becomes 3. A given idx is stored
    // as it is while the entry still goes to the end of the vector, which lets Duplicate carry
    // over the original numbers.
    const std::int32_t position = idx < 0 ? static_cast<std::int32_t>(mData.songs.size()) : idx;
    mData.songs.push_back({name, position, {}});
    const std::filesystem::path folder = GetPlaylistFolder() / name;
    std::error_code code;
    // A folder that already exists is no error. When it cannot be made, the failure is logged and
    // the song still gets its entry and row.
    std::filesystem::create_directories(folder, code);
    if (code)
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::AddSong] Cannot create ",
                  folder.generic_string(), ": ", code.message());
    mModel->InsertPlaylistSong(mPlaylistKey, name, position);
    return &mData.songs.back();
}

// Moves the folder first, then brings each entry's path and each copy's row to the new folder, and
// last the song's own row. The copies keep their uuids and file names.
bool PlaylistFile::RenameSong(const std::string& oldName, const std::string& newName)
{
    // Both names become folder names below, so the old one is tested as strictly as the new one.
    if (!AreComponents(*this, "RenameSong", {{"Song name", &oldName}, {"Song name", &newName}}))
        return false;
    if (oldName == newName)
        return true;
    // Two songs of one name would share a folder and a row.
    if (FindSong(newName) != nullptr)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::RenameSong] Playlist ",
                  mData.name, " already has a song ", newName, ": ", oldName, " is not renamed");
        return false;
    }
    const std::filesystem::path playlistFolder = GetPlaylistFolder();
    const std::filesystem::path oldFolder = playlistFolder / oldName;
    const std::filesystem::path newFolder = playlistFolder / newName;
    // A song without a folder is renamed in the data and the catalogue alone. If the move fails,
    // this overload throws filesystem_error out of the method while data and rows still have the
    // old name.
    if (JsonFilePathExists(oldFolder))
        std::filesystem::rename(oldFolder, newFolder);

    if (JsonData::Song* song = FindSong(oldName))
    {
        song->name = newName;
        for (JsonData::PlaylistPreset& entry : song->presets)
        {
            // The paths below are built from uuid and name, so both must be single components, and
            // the entry must point into the playlist. An entry that fails keeps its path and row,
            // and the others are still updated.
            if (!IsSafePathComponent(entry.uuid) || !IsSafePathComponent(entry.name) ||
                !IsPlaylistEntryInside(mPresetsRootText, entry.path, playlistFolder))
            {
                LogNotACopy("RenameSong", JoinEntryPath(mPresetsRootText, entry.path), mData.name);
                continue;
            }
            // For a song A renamed to B, the copy's path changes from A/uuid/name to B/uuid/name
            // below the playlist folder. The row is found by the first and gets the second.
            const std::string oldFile = (oldFolder / entry.uuid / entry.name).generic_string();
            const std::string newFile = (newFolder / entry.uuid / entry.name).generic_string();
            mModel->UpdatePresetFilePath(oldFile, newFile);
            entry.path = mModel->GetRelativePathKey(newFile);
        }
    }
    mModel->RenameSong(mPlaylistKey, oldName, newName);
    return true;
}

// Removes the copies one by one, then the song's row, its folder and finally its entry. A song
// that is not in the data returns at once, with nothing logged or deleted.
void PlaylistFile::DeleteSong(const std::string& name)
{
    const auto found =
        std::find_if(mData.songs.begin(), mData.songs.end(),
                     [&name](const JsonData::Song& song) { return song.name == name; });
    if (found == mData.songs.end())
        return;
    // This must come before the first deletion: a name with path steps in it would let remove_all
    // below reach past the song's own folder.
    if (!AreComponents(*this, "DeleteSong", {{"Song name", &name}}))
        return;
    const std::filesystem::path songFolder = GetPlaylistFolder() / name;
    for (const JsonData::PlaylistPreset& entry : found->presets)
    {
        const std::string fullPath = JoinEntryPath(mPresetsRootText, entry.path);
        // A listed copy outside the song's folder belongs to no folder that goes with the song.
        if (IsPathStrictlyInside(fullPath, songFolder))
            DeletePresetFile(fullPath);
        else
            LogNotACopy("DeleteSong", fullPath, mData.name);
    }
    // A key text that gives no number skips only the row. Both conditions are needed because other
    // playlists can have a song of the same name.
    if (const std::optional<std::int64_t> key = ParseKeyText(mPlaylistKey))
        mModel->mCatalogue.execute(SqlQuery("DELETE FROM Playlist_Songs WHERE name = ")
                                       .Bind(name)
                                       .Append("   AND playlist_key = ")
                                       .Bind(*key));
    // remove_all removes a symbolic link itself, never what it points to.
    std::error_code code;
    // A failure here is logged but does not stop the rest, so the song leaves the data even when
    // its folder stays.
    std::filesystem::remove_all(songFolder, code);
    if (code)
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::DeleteSong] Cannot remove ",
                  songFolder.generic_string(), ": ", code.message());
    // The number is read now because the erase makes `found` invalid.
    const std::int32_t deletedIdx = found->idx;
    mData.songs.erase(found);
    // Closes the gap in the numbers: with songs 0, 1, 2 and 3, deleting 1 turns 2 into 1 and 3
    // into 2. The comparison goes by idx and not by vector position, since the two may differ.
    for (JsonData::Song& song : mData.songs)
        if (song.idx > deletedIdx)
            --song.idx;
}

// Converts `source` into a new uuid folder of the song, registers the copy and then lists it.
// `song` must be an element of mData.songs. The entry is made last, so a refused or failed copy
// leaves the data as it was.
bool PlaylistFile::AddPreset(const std::string& source, JsonData::Song& song, std::int32_t position)
{
    const std::string fileName = std::filesystem::path(source).filename().string();
    if (!AreComponents(*this, "AddPreset",
                       {{"Song name", &song.name}, {"Preset file name", &fileName}}))
        return false;
    const std::filesystem::path songFolder = GetPlaylistFolder() / song.name;
    // A folder of its own for each copy lets the same preset be in a song twice under one file
    // name.
    const std::string uuid = DrawUuid(mData, songFolder);
    const std::filesystem::path uuidFolder = songFolder / uuid;
    const std::string destination = (uuidFolder / fileName).generic_string();
    // A song folder that is a link leading elsewhere takes no copy.
    if (!IsPresetCopyPath(destination))
    {
        LogNotACopy("AddPreset", destination, mData.name);
        return false;
    }
    PresetData preset;
    // The conversion writes the destination, so on failure only the folder made for it has to go.
    // Neither the catalogue nor the data has been touched at this point.
    if (!ConvertPresetToPlaylistPreset(preset, source, destination))
    {
        RemoveEmptyFolder(uuidFolder);
        return false;
    }
    // Must follow the conversion, which gets `preset` to fill and writes the file that is
    // registered here.
    mBrowserController->AddOrUpdatePresetFromFile(preset.id, destination, 0, true);

    const std::size_t count = song.presets.size();
    // Positions from 0 to the count are taken as given, anything else appends: with three presets,
    // 1 stays 1, while 3, 7 and -1 all give 3. The sign is tested before the cast because a
    // negative value would turn into a huge one.
    const std::size_t at = position >= 0 && static_cast<std::size_t>(position) <= count
                               ? static_cast<std::size_t>(position)
                               : count;
    song.presets.insert(
        song.presets.begin() + static_cast<std::ptrdiff_t>(at),
        {fileName, uuid, mModel->GetRelativePathKey(destination), static_cast<std::int32_t>(at)});
    // The new entry already has its number, so only those it pushed back by one are renumbered.
    Renumber(song.presets, at + 1);
    return true;
}

// Chooses the song in three steps: the named one, else the last one, else a new one. Only the
// named song honours `position`; the other two get the preset at the end.
bool PlaylistFile::AddPresetToSong(const std::string& source, const std::string& songName,
                                   std::int32_t position)
{
    if (JsonData::Song* song = FindSong(songName))
        return AddPreset(source, *song, position);
    if (!mData.songs.empty())
        return AddPreset(source, mData.songs.back(), -1);
    // Tests the playlist's own names before a song name is made from them.
    if (!AreComponents(*this, "AddPresetToSong", {}))
        return false;
    // The pointer stays valid through AddPreset, which changes the presets of a song but not the
    // vector of songs.
    JsonData::Song* created =
        AddSong(mBrowserController->MakeNewSongName(mData.name, GetInstrumentKey()), -1);
    return created != nullptr && AddPreset(source, *created, -1);
}

// Returns how many presets were added. One that cannot be copied is skipped and the next is tried,
// while a refused playlist or song name ends the run.
std::size_t PlaylistFile::AddPresetsToLastSong(const std::vector<PlaylistPresetToAdd>& presets)
{
    std::size_t added = 0;
    for (const PlaylistPresetToAdd& item : presets)
    {
        if (!AreComponents(*this, "AddPresetsToLastSong", {}))
            return added;
        // The target is looked up afresh for each preset. In an empty playlist the first turn
        // creates the song, and later turns find it as the last one.
        JsonData::Song* target =
            !mData.songs.empty()
                ? &mData.songs.back()
                : AddSong(mBrowserController->MakeNewSongName(mData.name, GetInstrumentKey()), -1);
        // AddSong has logged a new name that is no path component.
        if (target == nullptr)
            return added;
        if (AddPreset(item.path.generic_string(), *target, -1))
            ++added;
    }
    return added;
}

// Lists preset files that already lie in the song's uuid folders, converting each where it is
// instead of copying it. A file that is refused or fails is skipped, and the result counts only
// the new entries.
std::size_t PlaylistFile::AddPresetFilesToSong(JsonData::Song& song,
                                               const std::vector<PlaylistPresetFile>& files)
{
    std::size_t appended = 0;
    const std::filesystem::path songFolder = GetPlaylistFolder() / song.name;
    for (const PlaylistPresetFile& file : files)
    {
        // Steps such as ".." are resolved first, as the parent folder is compared further down.
        const std::filesystem::path fullPath = std::filesystem::path(file.path).lexically_normal();
        // A conversion in place rewrites the file: only a copy of this playlist may be rewritten.
        if (!IsPresetCopyPath(fullPath))
        {
            LogNotACopy("AddPresetFilesToSong", file.path, mData.name);
            continue;
        }
        // An empty key means the path could not be expressed below the presets root. It matches no
        // entry here and is refused by the placement test below.
        const std::string key = mModel->GetRelativePathKey(file.path);
        bool listed = false;
        // All songs are searched, not just `song`, so a file listed under another one does not get
        // a second entry.
        for (const JsonData::Song& each : mData.songs)
            for (const JsonData::PlaylistPreset& entry : each.presets)
                listed = listed || (!key.empty() && entry.path == key);
        if (listed)
        {
            // A multi preset of the host in a playlist of another instrument is a copy that
            // slipped in unconverted.
            PresetDataId identity;
            // The file is converted again only if its id can be read, it is the multi preset and
            // the playlist belongs to another instrument. In every case a listed file gets no new
            // entry and is not counted.
            if (PresetData::ReadPresetId(fullPath, identity,
                                         PresetData::eRead_CheckAgainstFileSystem |
                                             PresetData::eRead_UpdateDerived) &&
                identity.instrumentId == kContentHostMultiId &&
                GetInstrumentName(kContentHostMultiId, true) != mData.instrument)
            {
                PresetData preset;
                ConvertPresetToPlaylistPreset(preset, file.path, file.path);
            }
            continue;
        }
        // The file must lie directly in the folder of its uuid: songFolder/uuid/name passes, while
        // a file one level deeper or under another uuid does not. Otherwise entry.uuid would not
        // name the folder that UpdateUUID and RenameSong build their paths from.
        if (!IsSafePathComponent(song.name) || !IsSafePathComponent(file.uuid) ||
            fullPath.parent_path() != (songFolder / file.uuid).lexically_normal() || key.empty())
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::AddPresetFilesToSong] ",
                      file.path, " is not in the folder of uuid ", file.uuid, " of song ",
                      song.name, ": not added");
            continue;
        }
        PresetData preset;
        // Source and destination are the same file. If the conversion fails, it stays unlisted.
        if (!ConvertPresetToPlaylistPreset(preset, file.path, file.path))
            continue;
        // The size is read before the entry goes in, so the third preset gets idx 2.
        song.presets.push_back({fullPath.filename().string(), file.uuid, key,
                                static_cast<std::int32_t>(song.presets.size())});
        ++appended;
    }
    return appended;
}

// Renames the file inside its uuid folder, so the uuid stays the same. An unknown uuid returns
// false without a log line.
bool PlaylistFile::RenamePreset(const std::string& uuid, const std::string& newName)
{
    JsonData::PlaylistPreset* entry = FindEntry(mData, uuid);
    if (entry == nullptr)
        return false;
    // The stored name is tested too, because the path of the existing file is built from it.
    if (!AreComponents(*this, "RenamePreset",
                       {{"Preset file name", &newName}, {"Preset file name", &entry->name}}))
        return false;
    const std::filesystem::path current =
        std::filesystem::path(JoinEntryPath(mPresetsRootText, entry->path)).lexically_normal();
    if (!IsPresetCopyPath(current))
    {
        LogNotACopy("RenamePreset", current.generic_string(), mData.name);
        return false;
    }
    const std::filesystem::path folder = current.parent_path();
    const std::string oldFile = (folder / entry->name).generic_string();
    const std::string newFile = (folder / newName).generic_string();
    // This overload throws filesystem_error on failure. It stands before the changes to entry and
    // row, so both then still name the old file.
    std::filesystem::rename(oldFile, newFile);
    entry->path = mModel->GetRelativePathKey(newFile);
    entry->name = newName;
    mModel->RenamePresetFile(oldFile, newName, newFile);
    return true;
}

// Renames the copy's folder from the old uuid to the new one, then updates entry and row. The uuid
// is looked up only in the named song.
bool PlaylistFile::UpdateUUID(const std::string& songName, const std::string& oldUuid,
                              const std::string& newUuid)
{
    JsonData::Song* song = FindSong(songName);
    JsonData::PlaylistPreset* entry = song != nullptr ? FindEntry(song->presets, oldUuid) : nullptr;
    if (entry == nullptr)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::UpdateUUID] Preset not found : ", oldUuid);
        return false;
    }
    if (!AreComponents(*this, "UpdateUUID",
                       {{"Song name", &songName},
                        {"Uuid", &oldUuid},
                        {"Uuid", &newUuid},
                        {"Preset file name", &entry->name}}))
        return false;
    const std::filesystem::path playlistFolder = GetPlaylistFolder();
    const std::filesystem::path songFolder = playlistFolder / songName;
    const std::filesystem::path oldFolder = songFolder / oldUuid;
    const std::filesystem::path newFolder = songFolder / newUuid;
    // Through a song folder that is a link leading elsewhere nothing is moved.
    if (!IsPathStrictlyInside(oldFolder, playlistFolder) ||
        !IsPathStrictlyInside(newFolder, playlistFolder))
    {
        LogNotACopy("UpdateUUID", oldFolder.generic_string(), mData.name);
        return false;
    }
    try
    {
        // Unlike in RenameSong and RenamePreset, a failed move is caught and logged here, and the
        // caller gets false with entry and row unchanged.
        std::filesystem::rename(oldFolder, newFolder);
    }
    catch (const std::filesystem::filesystem_error& error)
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error,
                  "[PlaylistFile::UpdateUUID] Failed to rename  : ", oldFolder.generic_string(),
                  " to ", newFolder.generic_string(), error.what());
        return false;
    }
    const std::string oldFile = (oldFolder / entry->name).generic_string();
    const std::string newFile = (newFolder / entry->name).generic_string();
    entry->path = mModel->GetRelativePathKey(newFile);
    entry->uuid = newUuid;
    mModel->UpdatePresetFilePath(oldFile, newFile);
    return true;
}

// Takes the entries out of the song's data only: no file or row is deleted here. Records are
// matched by uuid alone.
void PlaylistFile::RemovePresetsOfEntries(JsonData::Song& song,
                                          const std::vector<PlaylistPresetRecord>& removed)
{
    std::set<std::string> uuids;
    for (const PlaylistPresetRecord& record : removed)
        uuids.insert(record.uuid);
    std::erase_if(song.presets, [&uuids](const JsonData::PlaylistPreset& entry)
                  { return uuids.count(entry.uuid) != 0; });
    // Removed entries can be anywhere, so numbering restarts at 0: taking the middle one of 0, 1,
    // 2 leaves 0 and 1.
    Renumber(song.presets, 0);
}

// Rebuilds the songs from a flat list in which each header opens a song and the presets after it
// belong to that song. The lines A, p, q, B, r give song 0 with presets 0 and 1, and song 1 with
// preset 0. False means that some copy is not in its place, yet the new content is still taken
// over.
bool PlaylistFile::SetContentFromEntries(const std::vector<PlaylistEntry>& entries)
{
    std::vector<JsonData::Song> songs;
    // Both counters are raised before use, so they start one below the first number, and each
    // header sets the preset counter back.
    std::int32_t songCounter = -1;
    std::int32_t presetCounter = -1;
    bool allInPlace = true;
    for (const PlaylistEntry& line : entries)
    {
        if (line.isSongHeader)
        {
            songs.push_back({line.song.name, ++songCounter, {}});
            presetCounter = -1;
            continue;
        }
        // Placeholder lines and presets above the first header are dropped without using up a
        // number.
        if (line.preset.placeholder || songs.empty())
            continue;
        JsonData::PlaylistPreset entry{line.preset.name, line.preset.uuid,
                                       mModel->GetRelativePathKey(line.preset.filePath),
                                       ++presetCounter};
        // The move is all or nothing: a copy that could not move keeps its path, and the data
        // still says where it is.
        try
        {
            // The move stands left of && so that it runs for every preset; the other way round,
            // one failure would keep all later copies from being moved.
            allInPlace = MovePresetIntoSong(entry, songs.back()) && allInPlace;
        }
        catch (const std::filesystem::filesystem_error& error)
        {
            CLog::Log(kPlaylistsCategory, LogLevel::Error,
                      "[PlaylistFile::SetContentFromEntries] Cannot move preset ", entry.name,
                      " into song ", songs.back().name, ": ", error.what());
            allInPlace = false;
        }
        songs.back().presets.push_back(std::move(entry));
    }
    // The new list replaces the old one only after all moves were tried, so the name checks and
    // paths inside the loop do not depend on a half-built list.
    mData.songs = std::move(songs);
    return allInPlace;
}

// Brings the copy's file to playlist/song/uuid/name. True means it is there, moved or not; false
// means it was refused and stays; a file system failure is thrown, for SetContentFromEntries to
// catch. The entry's path changes only after a successful move.
bool PlaylistFile::MovePresetIntoSong(JsonData::PlaylistPreset& entry, const JsonData::Song& song)
{
    if (!AreComponents(
            *this, "MovePresetIntoSong",
            {{"Song name", &song.name}, {"Uuid", &entry.uuid}, {"Preset file name", &entry.name}}))
        return false;
    const std::string current = JoinEntryPath(mPresetsRootText, entry.path);
    const std::filesystem::path lexicalTarget =
        GetPlaylistFolder() / song.name / entry.uuid / entry.name;
    // Both ends must be copies of this playlist, so the move neither takes in a file from outside
    // nor puts one there.
    if (!IsPresetCopyPath(current) || !IsPresetCopyPath(lexicalTarget))
    {
        LogNotACopy("MovePresetIntoSong", current, mData.name);
        return false;
    }
    const std::filesystem::path target =
        GetNormalizedPathKey(lexicalTarget.generic_string(), PathKeyForm::Canonical);
    // Both paths are compared in the same key form, so a difference in spelling alone starts no
    // move.
    if (GetNormalizedPathKey(current, PathKeyForm::Canonical) == target.generic_string())
        return true;
    // The catalogue row gets the text under which the next UpdateDatabase looks the copy up.
    const std::string targetPath = mModel->GetRelativePathKey(target.generic_string());
    // Asked before the move, because a file without a key could not be recorded in the entry
    // afterwards.
    if (targetPath.empty())
    {
        LogNotACopy("MovePresetIntoSong", target.generic_string(), mData.name);
        return false;
    }

    const std::filesystem::path currentFolder =
        std::filesystem::path(current).lexically_normal().parent_path();
    const std::filesystem::path targetFolder = target.parent_path();
    // The test is needed because std::filesystem::rename can replace an existing file without an
    // error.
    if (JsonFilePathExists(target))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::MovePresetIntoSong] ",
                  target.generic_string(), " exists; ", current, " stays");
        return false;
    }
    // Remembered for the failure below: only a folder that this call made may be taken away again.
    const bool targetFolderExisted = JsonFilePathExists(targetFolder);
    std::filesystem::create_directories(targetFolder);
    try
    {
        std::filesystem::rename(current, target);
    }
    catch (const std::filesystem::filesystem_error&)
    {
        if (!targetFolderExisted)
            RemoveEmptyFolder(targetFolder);
        throw;
    }
    // Only the copy's own uuid folder goes (IsPresetCopyPath above), and not when the copy only
    // changed its name inside it, nor while it still holds a file.
    if (GetNormalizedPathKey(currentFolder.generic_string(), PathKeyForm::Canonical) !=
        targetFolder.generic_string())
    {
        std::error_code code;
        // This call removes a directory only when it is empty. A folder that still holds something
        // gives an error, which is logged, and the move still counts as done.
        std::filesystem::remove(currentFolder, code);
        if (code)
            CLog::Log(kPlaylistsCategory, LogLevel::Error,
                      "[PlaylistFile::MovePresetIntoSong] Cannot remove ",
                      currentFolder.generic_string(), ": ", code.message());
    }
    entry.path = targetPath;
    // The row's new path is joined from the same key text that the entry now holds, so the two
    // agree in spelling.
    mModel->UpdatePresetFilePath(current, JoinEntryPath(mPresetsRootText, targetPath));
    return true;
}

// Builds a second playlist with its own converted copies and new uuids, leaving this one
// unchanged. Songs and presets that are refused or fail are left out, so a returned playlist may
// hold less than the original. Save is not called here on the result.
std::optional<PlaylistFile> PlaylistFile::Duplicate(const std::string& newName)
{
    if (!AreComponents(*this, "Duplicate", {{"Playlist name", &newName}}))
        return std::nullopt;
    // Copies of this playlist must not be mixed into this or another existing playlist.
    if (newName == mData.name || JsonFilePathExists(GetPlaylistFolder(newName)))
    {
        CLog::Log(kPlaylistsCategory, LogLevel::Error, "[PlaylistFile::Duplicate] Playlist ",
                  newName, " already exists: ", mData.name, " is not duplicated");
        return std::nullopt;
    }
    PlaylistFile duplicate(newName, mData.instrument, mBrowserController);
    // Groups the rows of all songs and copies into one commit. Folders and files are outside it.
    ScopedTransaction transaction(mModel->mCatalogue);
    for (const JsonData::Song& song : mData.songs)
    {
        // The original idx is passed on so the songs keep their order. A refused name leaves out
        // the song with all its presets.
        JsonData::Song* copy = duplicate.AddSong(song.name, song.idx);
        if (copy == nullptr)
            continue;
        copy->presets.reserve(song.presets.size());
        const std::filesystem::path songFolder = duplicate.GetPlaylistFolder() / song.name;
        for (const JsonData::PlaylistPreset& entry : song.presets)
        {
            const std::string source = JoinEntryPath(mPresetsRootText, entry.path);
            // The source is tested against this playlist and the destination further down against
            // the duplicate, since each accepts only its own copies.
            if (!IsSafePathComponent(entry.name) || !IsPresetCopyPath(source))
            {
                LogNotACopy("Duplicate", source, mData.name);
                continue;
            }
            // Drawn against the duplicate's data, because that is where the uuid must be unique.
            const std::string uuid = DrawUuid(duplicate.mData, songFolder);
            const std::filesystem::path uuidFolder = songFolder / uuid;
            const std::string destination = (uuidFolder / entry.name).generic_string();
            if (!duplicate.IsPresetCopyPath(destination))
            {
                LogNotACopy("Duplicate", destination, newName);
                continue;
            }
            PresetData preset;
            if (!duplicate.ConvertPresetToPlaylistPreset(preset, source, destination))
            {
                RemoveEmptyFolder(uuidFolder);
                continue;
            }
            mBrowserController->AddOrUpdatePresetFromFile(preset.id, destination, 0, false);
            copy->presets.push_back(
                {entry.name, uuid, mModel->GetRelativePathKey(destination), entry.idx});
        }
    }
    transaction.Commit();
    return duplicate;
}
} // namespace Kestavo::JuceKestavoLib
