#pragma once

#include "Json/JsonData.h"
#include "Json/JsonFile.h"
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
struct PresetData;

/**
 * One playlist of an instrument: the folder presets root / instrument / "Playlists" / name with
 * the file name + ".json" and a private copy of every preset in song / uuid / file name, mirrored
 * in the catalogue (Playlists_V2, Playlist_Songs, Playlist_Presets; every copy is a Preset_Id row).
 *
 * Construction reads the file and registers the playlist and its songs; operations change the
 * folder and some rows at once and the data in memory; the file is written only by Save (or
 * SerializeJsonFile). A playlist or instrument name that is not a single path component
 * (IsValidPlaylistPathComponent) makes an inert object: nothing is read, registered, written,
 * moved or deleted through it.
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

    /** Decimal key_id of the Playlists_V2 row; empty for an inert object. */
    const std::string& GetPlaylistKey() const { return mPlaylistKey; }

    /** presets root / instrument / "Playlists" / name. */
    std::filesystem::path GetPlaylistFolder() const;

    /** Whether the playlist and instrument names are single path components. */
    bool HasValidNames() const;

private:
    std::filesystem::path GetPlaylistFolder(const std::string& playlistName) const;

    std::string mPlaylistKey;
    std::filesystem::path mPresetsRoot;
    /** mPresetsRoot with "/" separators; root text + an entry path = the copy's full path. */
    std::string mPresetsRootText;
};
} // namespace Kestavo::JuceKestavoLib
