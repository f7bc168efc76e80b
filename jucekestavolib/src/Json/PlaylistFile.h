#pragma once

#include "Json/JsonData.h"
#include "Json/JsonFile.h"
#include "Json/PlaylistEntry.h"
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct PresetData;

/**
 * One playlist of an instrument: the folder presets root / instrument / "Playlists" / name with
 * the file name + ".json" and a private copy of every preset in song / uuid / file name, mirrored
 * in the catalogue (Playlists_V2, Playlist_Songs, Playlist_Presets; every copy is a Preset_Id row).
 *
 * Construction reads the file and registers the playlist and its songs; operations change the
 * folder and some rows at once (the copies' Preset_Id rows, the Playlist_Songs rows) and the data
 * in memory; the file is written only by Save (or SerializeJsonFile), and the Playlist_Presets
 * rows only by Save(true). A song name, uuid or file name that is not a single path component,
 * and an entry whose path does not lie inside the playlist's folder, change nothing on disk or in
 * the catalogue: the operation logs it on "playlists" and passes over it. A playlist or instrument
 * name that is not a single path component (IsSafePathComponent) makes an inert object:
 * nothing is read, registered, written, moved or deleted through it.
 * @thread message, or the worker task of an import or of the catalogue scan (one thread per
 * object; two objects of one playlist must not be used at once)
 */
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    /** Throws CException without a browser controller. */
    PlaylistFile(const std::string& playlistName, const std::string& instrumentName,
                 IPresetFileCatalogue* browserController);
    ~PlaylistFile() override = default;

    PlaylistFile(const PlaylistFile&) = default;
    PlaylistFile& operator=(const PlaylistFile&) = default;

    /** Writes the file ("Saving playlist " + name at info on "playlists"), after UpdateDatabase
        when asked (nothing when that failed). */
    void Save(bool updateDatabase) override;

    /** Drops the entries whose copy is gone (CheckPresets), then replaces the playlist's
        Playlist_Presets rows in one transaction; false, rolled back, when that failed. */
    bool UpdateDatabase() override;

    /**
     * Entry path -> preset key of every entry whose copy has a catalogue row and a file inside
     * the playlist's folder. The others are logged and dropped; a copy that is gone has its rows
     * deleted through the browser controller, an entry leaving the folder has nothing deleted.
     * A song that lost entries numbers the rest 0, 1, 2, ...
     */
    std::map<std::string, std::string> CheckPresets();

    /** Sets the position among the instrument's playlists, in the data and the row. */
    void SetIndex(std::int32_t position);

    /**
     * Renames the playlist folder (with its copies), then removes the file of the old name in it,
     * then renames the row and the copies' catalogue paths and entry paths; the caller writes the
     * file under the new name. Refused (false, logged, nothing changed) for an invalid name, an
     * existing target folder or a failed folder rename.
     */
    bool Rename(const std::string& newName);

    /** Deletes every copy (rows and files), the playlist's rows and its folder. */
    void Delete();

    /**
     * Reads the preset file at `source` into `preset`, makes it a user preset ("User" pack,
     * "PlaylistPreset" 1, a factory source's pack and name kept as its origin) of the playlist's
     * instrument, and writes it to `destination` (which may be `source`). False, logged on
     * "internal", when reading or writing failed; nothing is written when reading failed.
     */
    bool ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& source,
                                       const std::string& destination);

    /** Deletes a copy's catalogue rows and file, then its uuid folder. Refused (false) for a path
        that does not lie inside a song folder of this playlist. */
    bool DeletePresetFile(const std::string& fullPath);

    /** The first entry with that uuid over the songs in order. */
    std::optional<JsonData::PlaylistPreset> FindPresetByUuid(const std::string& uuid) const;

    // Songs and presets. Positions are kept equal to the vector positions, from 0, except where
    // said. The operations write no file; the caller ends with Save.

    /**
     * Appends the song {name, idx, no presets} (idx the number of songs when negative) whatever
     * its idx, creates its folder and adds its Playlist_Songs row (kept when present). Gives the
     * new last song, valid until the songs change; null, logged, for a name that is not a path
     * component (nothing added).
     */
    JsonData::Song* AddSong(const std::string& name, std::int32_t idx);

    /**
     * Renames the song's folder when it exists (std::filesystem::rename; its error is thrown as
     * std::filesystem::filesystem_error before anything else changed), then the song of that
     * name with its copies' catalogue paths and entry paths, then, in every case, the row of that
     * name. False, logged, with nothing changed, for a name that is not a path component or a
     * new name that another song of the playlist carries.
     */
    bool RenameSong(const std::string& oldName, const std::string& newName);

    /**
     * Deletes the song of that name: its copies (rows, files and uuid folders), its row and its
     * folder; later songs' idx go down by one. Nothing when no song has that name. An entry of
     * the song whose copy lies outside the song's folder is logged and nothing is deleted
     * through it.
     */
    void DeleteSong(const std::string& name);

    /**
     * Copies the preset file at `source` into a new uuid folder of the song, converted into a
     * playlist copy (ConvertPresetToPlaylistPreset), registers the copy in the catalogue and
     * inserts its entry at `position` (the end when negative or beyond it); the later entries are
     * renumbered. False when nothing was added (the conversion logs why).
     */
    bool AddPreset(const std::string& source, JsonData::Song& song, std::int32_t position);

    /** AddPreset into the first song of that name; else at the end of the last song; else at
        the end of a new song named by the browser controller (MakeNewSongName). */
    bool AddPresetToSong(const std::string& source, const std::string& songName,
                         std::int32_t position);

    /** AddPreset of each path, in order, at the end of the last song (a new song, named by the
        browser controller, when there is none). Gives the number of presets added. */
    std::size_t AddPresetsToLastSong(const std::vector<PlaylistPresetToAdd>& presets);

    /**
     * For the catalogue scan: preset files that already lie in this playlist's folder. A file
     * that an entry already lists is converted in place only when it is a multi preset of the
     * host and the playlist is of another instrument; another file is converted in place and
     * appended to the song with its uuid. A file is taken only as song folder / uuid / file name
     * of this song inside the folder; the others are logged and left alone. The catalogue rows
     * of the files are the scan's. Gives the number of entries appended.
     */
    std::size_t AddPresetFilesToSong(JsonData::Song& song,
                                     const std::vector<PlaylistPresetFile>& files);

    /**
     * Gives the copy of that uuid exactly the new file name in its uuid folder (a file of that
     * name there is replaced), its entry and its catalogue row the new name and path. False for
     * an unknown uuid, or, logged, an invalid name or an entry that is no copy of this playlist.
     * Throws std::filesystem::filesystem_error when the file cannot be renamed.
     */
    bool RenamePreset(const std::string& uuid, const std::string& newName);

    /**
     * Moves the uuid folder of the song's entry `oldUuid` to `newUuid` and updates the entry and
     * the copy's catalogue path. False, logged, for an uuid no entry of the song has ("Preset not
     * found"), for a name that is not a path component, or when the folder cannot be moved.
     */
    bool UpdateUUID(const std::string& songName, const std::string& oldUuid,
                    const std::string& newUuid);

    /** Erases the song's entries whose uuid one of the records names and renumbers the rest;
        the copies and their rows are the caller's to delete (DeletePresetFile). */
    void RemovePresetsOfEntries(JsonData::Song& song,
                                const std::vector<PlaylistPresetRecord>& removed);

    /**
     * Rebuilds every song and entry from the editor's lines in order: a header starts a song
     * (idx counting from 0), a preset line is appended to the song above it (idx counting from 0
     * in each song) after its copy was moved into that song's folder (MovePresetIntoSong); lines
     * before the first header and lines without a preset are dropped. A copy that cannot be
     * moved is logged and keeps its place and path. False when some copy could not be moved.
     */
    bool SetContentFromEntries(const std::vector<PlaylistEntry>& entries);

    /**
     * Moves the entry's copy to song folder / uuid / file name of the song, unless it is there
     * already: the target folder is made, the file renamed over any file there, the old uuid
     * folder removed, and the entry's path and the catalogue path follow. False, logged, with
     * nothing changed, when the entry is no copy of this playlist or a name is not a path
     * component. Throws std::filesystem::filesystem_error when a folder or the file cannot be
     * made or moved (the file then stays where it was).
     */
    bool MovePresetIntoSong(JsonData::PlaylistPreset& entry, const JsonData::Song& song);

    /**
     * A new playlist of the name, of this playlist's instrument, with a copy of every song and
     * entry under new uuids (same order and idx values), the copies registered in one
     * transaction; the caller saves it. Nothing (logged) for an invalid name, this playlist's
     * own name or a name whose folder exists. This playlist is left as it was.
     */
    std::optional<PlaylistFile> Duplicate(const std::string& newName);

    /** Decimal key_id of the Playlists_V2 row; empty for an inert object. */
    const std::string& GetPlaylistKey() const { return mPlaylistKey; }

    /** presets root / instrument / "Playlists" / name. */
    std::filesystem::path GetPlaylistFolder() const;

    /** Whether the playlist and instrument names are single path components. */
    bool HasValidNames() const;

private:
    std::filesystem::path GetPlaylistFolder(const std::string& playlistName) const;

    /** Whether the path is playlist folder / song / uuid / file with single path components,
        inside the folder with its links followed: the only place a copy may be. */
    bool IsPresetCopyPath(const std::filesystem::path& fullPath) const;

    /** The instrument id of the playlist as decimal text. */
    std::string GetInstrumentKey() const;

    JsonData::Song* FindSong(const std::string& name);

    std::string mPlaylistKey;
    std::filesystem::path mPresetsRoot;
    /** mPresetsRoot with "/" separators; root text + an entry path = the copy's full path. */
    std::string mPresetsRootText;
};
} // namespace Kestavo::JuceKestavoLib
