#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::JsonData
{
/** One tagged preset of a tag file. */
struct TagPreset
{
    /** File name of the preset, extension included. */
    std::string name;
    /** Path below the presets root as GetRelativePathKey gives it ("/" first). */
    std::string path;
    /** Seconds since 1970 at which the preset was tagged. */
    std::uint64_t date_added = 0;

    bool operator==(const TagPreset&) const = default;
};

/** The content of one tag file. */
struct Tag
{
    /** Always 1 in the files written. */
    std::int32_t version = 1;
    /** Position in the tag lists and menus, from 0. */
    std::int32_t idx = 0;
    /** One of the built-in tag names; the file's stem. */
    std::string name;
    std::string display_name;
    /** RGB as six upper-case hexadecimal digits, no prefix. */
    std::string color;
    bool show_in_menu = false;
    /** In the order they were tagged. */
    std::vector<TagPreset> presets;

    bool operator==(const Tag&) const = default;
};

/** One preset entry of a playlist song: a private copy in its own uuid folder. */
struct PlaylistPreset
{
    /** File name of the copy (the source file's name). */
    std::string name;
    /** "xxxx-xxxx-xxxx-xxxx", lower-case hexadecimal; names the copy's folder. */
    std::string uuid;
    /** The copy's path below the presets root ("/" first). */
    std::string path;
    /** Position in the song, from 0. */
    std::int32_t idx = 0;

    bool operator==(const PlaylistPreset&) const = default;
};

struct Song
{
    /** Unique within the playlist; names the song's folder. */
    std::string name;
    std::int32_t idx = 0;
    std::vector<PlaylistPreset> presets;

    bool operator==(const Song&) const = default;
};

/** The content of one playlist file. */
struct Playlist
{
    /** 2 in every file written; files of version 1 carry no "idx". */
    std::int32_t version = 2;
    /** The stem of the playlist's file and the name of its folder. */
    std::string name;
    /** The instrument's display name with its version ("Veltrane V2"). */
    std::string instrument;
    /** Position among the playlists of the instrument, from 0. */
    std::int32_t idx = 0;
    std::vector<Song> songs;

    bool operator==(const Playlist&) const = default;
};

// Conversions to and from the files' objects. Reading needs every key of the format with its
// JSON type: a number field takes any JSON number, fractions cut, and throws std::out_of_range
// for a value outside the field's range; a missing key or a wrong type throws as well, so a file
// is either read whole or not at all. Writing a tag always writes "version" 1.

void to_json(nlohmann::json& json, const TagPreset& value);
void from_json(const nlohmann::json& json, TagPreset& value);
void to_json(nlohmann::json& json, const Tag& value);
void from_json(const nlohmann::json& json, Tag& value);
void to_json(nlohmann::json& json, const PlaylistPreset& value);
void from_json(const nlohmann::json& json, PlaylistPreset& value);
void to_json(nlohmann::json& json, const Song& value);
void from_json(const nlohmann::json& json, Song& value);
/** "idx" is read only from files whose "version" is above 1; older ones leave it 0. */
void to_json(nlohmann::json& json, const Playlist& value);
void from_json(const nlohmann::json& json, Playlist& value);

/** The entries a file of this data holds as its reader counts them against
    kMaxJsonFileEntries: a tag's presets; a playlist's songs and all their presets. */
std::size_t CountFileEntries(const Tag& value);
std::size_t CountFileEntries(const Playlist& value);
} // namespace Kestavo::JuceKestavoLib::JsonData
