#pragma once

#include "Preset/PresetData.h"

#include <filesystem>
#include <string>

namespace Kestavo::JuceKestavoLib
{
// What the playlist controller and the catalogue scan hand to the content operations of
// PlaylistFile: plain records that the callers fill, of which PlaylistFile reads only the fields
// below.

/** One line of the playlist editor: a song header, or a preset of the song above it. */
struct PlaylistEntry
{
    bool isSongHeader = false;
    /** For a header: the song's name. */
    std::string songName;
    /** For a preset: the copy's file name. */
    std::string presetName;
    /** For a preset: the copy's full path (UTF-8, "/" separators). */
    std::string presetPath;
    /** For a preset: the entry's "xxxx-xxxx-xxxx-xxxx" identity within the playlist. */
    std::string uuid;
    /** A line that stands for no preset: skipped. */
    bool hasNoPreset = false;
};

/** A line removed in the playlist editor: the preset entry it held. */
struct RemovedPlaylistPreset
{
    std::string uuid;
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
