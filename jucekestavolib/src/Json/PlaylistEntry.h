#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
// The records in which the playlist controller hands playlists, songs, presets and the flattened
// entries of a playlist to its views and to the content operations of PlaylistFile. Plain
// structures, copied by value.

/** One playlist of the instrument. */
struct PlaylistRow
{
    std::string name;
    /** -1 when there is no such playlist. */
    std::int32_t position = -1;

    bool operator==(const PlaylistRow&) const = default;
};

/** One preset of a song, as the catalogue lists it. */
struct PlaylistPresetRecord
{
    /** Place in its song (Playlist_Presets.idx); -1 when unset. */
    std::int32_t position = -1;
    /** Place of its song (Playlist_Songs.idx); -1 when unset. */
    std::int32_t songPosition = -1;
    std::string songName;
    /** The preset's name (Preset_Id.name). */
    std::string name;
    /** The copy's path (Preset_Id.file_path). */
    std::string filePath;
    /** This occurrence of the preset in the playlist ("xxxx-xxxx-xxxx-xxxx"). */
    std::string uuid;
    std::string typeName;
    std::string subtypeName;
    std::int32_t instrumentKey = 0;
    std::int32_t instrumentKeyPart1 = 0;
    std::int32_t instrumentKeyPart2 = 0;
    std::string instrumentVersion;
    std::string instrumentVersionPart1;
    std::string instrumentVersionPart2;
    /** The browser controller's verdict that the preset's identity can be loaded. */
    bool available = true;
    /** An empty-slot entry: copies, pastes and deletions pass over it. */
    bool placeholder = false;

    bool operator==(const PlaylistPresetRecord&) const = default;
};

/** One song of a playlist with its presets in order. */
struct PlaylistSongRecord
{
    std::int32_t position = -1;
    /** Playlist_Songs.key_id; -1 when unset. */
    std::int32_t key = -1;
    std::string name;
    std::vector<PlaylistPresetRecord> presets;

    bool operator==(const PlaylistSongRecord&) const = default;
};

/** One line of the flattened playlist: a song header (with a copy of its song) or a preset of
    the song above it (with a default song). PlaylistFile reads the header flag, the song's name
    and the preset's name, path, uuid and placeholder flag. */
struct PlaylistEntry
{
    bool isSongHeader = false;
    PlaylistSongRecord song;
    PlaylistPresetRecord preset;

    bool operator==(const PlaylistEntry&) const = default;
};

/** A preset to copy into a playlist, with the path of its file; only the path is read. */
struct PlaylistPresetToAdd
{
    PresetData preset;
    std::filesystem::path path;
};

/** A preset copy that the catalogue scan found in a playlist folder: song / uuid / file. */
struct PlaylistPresetFile
{
    std::string uuid;
    /** Full path of the file (UTF-8). */
    std::string path;
};
} // namespace Kestavo::JuceKestavoLib
