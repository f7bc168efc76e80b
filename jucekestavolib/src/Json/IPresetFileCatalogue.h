#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserModel;
struct PresetDataId;

/**
 * What the tag and playlist files need of the browser controller that owns the preset catalogue:
 * its model (the database and the presets root, the folder that holds the database file), the
 * two preset operations that touch files as well as rows, and the names of new songs (which the
 * controller's playlist controller gives once it has one). The browser controller implements it;
 * the files keep a pointer to it and never own it.
 * @thread the thread that uses the file object (the catalogue gives each thread its connection)
 */
class IPresetFileCatalogue
{
public:
    virtual ~IPresetFileCatalogue() = default;

    virtual PresetBrowserModel& GetPresetBrowserModel() = 0;

    /** The folder that holds the catalogue file; the model's own by default. */
    virtual std::filesystem::path GetPresetsRoot();

    /** The read-only folder of the factory presets shipped with the plug-in, whose presets the
        files name below it as they name the others below the presets root; none by default. */
    virtual std::filesystem::path GetShippedPresetsFolder() const { return {}; }

    /** Deletes the preset's catalogue rows (characteristics, metadata, product ids, tags and the
        preset row), then removes the file at `path`; false, logged, when that failed. */
    virtual bool DeletePreset(const std::string& presetKey, const std::string& path) = 0;

    /** Inserts or updates the catalogue rows of the preset file at `path` from its identity;
        `time` in seconds since 1970, 0 for the file's last-write time; with `useTransaction` in
        a transaction of its own. Gives the preset key, 0 when no row could be written. */
    virtual std::int32_t AddOrUpdatePresetFromFile(const PresetDataId& identity,
                                                   const std::string& path, std::uint64_t time,
                                                   bool useTransaction) = 0;

    /** A name for a new song of the playlist of that name and instrument key (the instrument id
        as decimal text). By default the first "Song " + n, n counting from 1, that the
        catalogue holds no song of for that playlist. */
    virtual std::string MakeNewSongName(const std::string& playlistName,
                                        const std::string& instrumentKey);
};
} // namespace Kestavo::JuceKestavoLib
