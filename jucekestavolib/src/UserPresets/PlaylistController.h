#pragma once

#include "UserPresets/IPlaylistController.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The playlist controller of the browser controller: the catalogue's playlists of this
 * instrument, selection with preset loading, and the hooks of the catalogue population and the
 * imports. @thread message unless said otherwise
 */
class PlaylistController : public IPlaylistController
{
public:
    /** Throws std::runtime_error without a browser controller. */
    PlaylistController(PresetBrowserModel& model, IPresetManager* presetManager,
                       IPlaylistBrowser* browser, bool localPlaylists);

    void ReloadPlaylists() override;
    bool SetCurrentPlaylist(std::string_view name) override;
    void ForwardToBrowser(int, int, int) override;
    bool PasteCopiedElements(int index, const std::string& playlist) override;
    bool SelectEntry(int index, bool selectOnly) override;
    bool Export(const PlaylistRow& playlist, const std::string& archivePath,
                const std::string& nameInArchive) override;

    /** Copies the preset files to the end of the playlist's last song (a new song when it has
        none). A playlist that does not exist is logged and gets nothing. */
    virtual void AddPresetFiles(const std::vector<std::string>& presetPaths,
                                const PlaylistRow& playlist);
    /** Copies the preset file to the end of the song (else of the last song, else of a new
        one). */
    virtual void AddPresetFileToSong(const std::string& presetPath, const PlaylistRow& playlist,
                                     const std::string& songName);
    virtual void AddPresetFilesToSong(const std::vector<std::pair<std::string, int>>& items,
                                      const PlaylistRow& playlist, const std::string& songName);
    /** Removes the presets' entries from the playlist and deletes their copies. */
    virtual void DeletePresets(const PlaylistRow& playlist,
                               const std::vector<PlaylistPresetRecord>& presets);

    /** The preset at `offset` counted over the presets of the songs from startSong on (song
        headers skipped) is loaded; false when there is none. */
    bool SelectPresetByPosition(int offset);
    /** SelectPresetByPosition's arithmetic without selecting: whether that preset exists. */
    bool HasPresetAtPosition(int offset) const;

    /** Deletes the Playlists_V2 rows (of every instrument) whose playlist folder is gone, with
        their songs and presets. @thread the catalogue population task, or message */
    virtual void RemoveOrphanPlaylistRows();

    /**
     * Writes one playlist file per entry of the map (playlist named by its key): each legacy
     * playlist with entries adds its preset copies, with their uuids, to the first song of its
     * name (a new song at the end when there is none). The files are saved without their
     * Playlist_Presets rows: the catalogue scan that follows writes them. @thread the catalogue
     * population task, or an import task
     */
    virtual void SaveLegacyPlaylists(const LegacyPlaylistMap& legacyMap);

    /**
     * Imports the playlist archive at `path` on a task of its own and waits for it, letting the
     * message loop run in 100 ms slices between 1 ms waits when called on the message thread
     * (another thread only waits). True: the playlists are reloaded. Throws nothing: whatever
     * the task throws is logged on "playlists" and answered false.
     */
    virtual bool ImportAndWait(const std::string& path);

    /**
     * The import itself: the archive unpacked (confined, capped, CRCs checked) into a fresh
     * folder of its own below presets root / "tmp", its playlist folder found (its stem, else
     * the first entry's top-level folder; a "<name>.kplst" package goes to ImportLegacy), moved
     * under a free name into the instrument's playlists, its instrument checked, its presets
     * given new uuids when the name changed, then scanned into the catalogue. Only its own
     * import folder is removed, in every case. False, logged, on a failure.
     * @thread an import task
     */
    bool ImportInNewThread(const std::string& path);

    /** The catalogue scan of the instrument's folder against its known files (instrument key
        60 reads as every instrument); false, logged, when it threw. @thread an import task */
    bool ProcessPresetsFromImport();

    /**
     * An unpacked legacy playlist package ("<name>.kplst" with "Playlist/plugin.concert.xml"):
     * its concert becomes the playlist of the free name made from `name`, with the concert's
     * playlists as songs, then scanned and, on the message thread, the playlists reloaded.
     * False, logged, when the concert cannot be read or none of its presets copied.
     * @thread an import task
     */
    bool ImportLegacy(const std::string& name, const std::string& packageFolder);

    /** The leaving of the playlist view: the menu is no longer told to show the current
        playlist, and later on the message loop rebuilds its items. */
    void LeavePlaylistMode();

    /** The preset file of the current preset entry; empty for none or a header. */
    std::string GetCurrentEntryPath() const;

    /** The row of the playlist of that name; {name, -1} when it is none of the playlists. */
    PlaylistRow GetPlaylistRow(const std::string& name) const;

    /** The names of the playlists, in position order. */
    std::vector<std::string> GetPlaylistNames() const;

    /** The song SelectPresetByPosition counts from; -1 until it first runs. */
    std::int32_t startSong = -1;

private:
    friend class PlaylistControllerTestAccess;

    /** Called by Export after each entry it wrote, with the entry's name; an exception thrown
        here fails the export like a failed write. Unset in the product. */
    std::function<void(const std::string& entryName)> exportEntryWritten;

    /** Whether the row names an existing playlist; logged when not. */
    bool IsKnownPlaylist(const PlaylistRow& playlist, const char* operation) const;

    /** The target entry of SelectPresetByPosition, or -1; h is the start song's header. */
    int FindPresetByPosition(int offset, int& header) const;
};
} // namespace Kestavo::JuceKestavoLib
