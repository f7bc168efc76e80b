#pragma once

#include "CLog.h"
#include "Preset/PresetDataId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserController;

/**
 * The playlists the browser steps through: playlists of songs, each song a list of preset
 * entries; the entries of the open playlist are numbered flat, song headers included. The browser
 * controller owns one (CreatePlaylistController). @thread message
 */
class IPlaylistController
{
public:
    /** Told when the browser makes an entry current: OnEntrySelected, then OnEntryActivated. */
    class IListener
    {
    public:
        virtual ~IListener() = default;

        virtual void OnEntrySelected(std::int32_t /*entry*/) {}

        virtual void OnEntryActivated(std::int32_t /*entry*/) {}
    };

    /** The extension of playlist files, with its dot. */
    static constexpr const char* kPlaylistExtension = ".kplst";

    virtual ~IPlaylistController() = default;

    /** The browser controller this playlist controller works for; never null once built. */
    virtual PresetBrowserController* GetBrowserController() const = 0;

    /** Whether the browser shows and steps through a playlist instead of the results. */
    virtual bool IsPlaylistModeActive() const = 0;

    /** The next preset entry, song headers skipped, selected. */
    virtual void SelectNextPreset() = 0;
    /** The previous preset entry, song headers skipped, selected. */
    virtual void SelectPreviousPreset() = 0;
    virtual void SelectPreviousPresetEntry() = 0;
    virtual void EnsureValidSelection() = 0;
    virtual void SkipSongHeaders() = 0;
    /** The first preset entry of the next (+1) or previous (-1) song. */
    virtual void StepSong(std::int32_t direction) = 0;
    virtual void SelectEntry(std::int32_t index, bool skipHeader) = 0;
    /** Selects the flat entry of that index; -1 clears the selection. */
    virtual void SetSelectedEntry(std::int32_t index, bool flag) = 0;
    virtual bool OpenPlaylistByName(const std::string& name) = 0;
    virtual std::string GetCurrentSongName() const = 0;
    virtual std::string GetEntryDisplayName(std::int32_t index) const = 0;
    virtual std::string GetCurrentEntryDisplayName() const = 0;

    /** The flat index of the selected entry; -1 when none. */
    virtual std::int32_t GetSelectedEntryIndex() const { return -1; }

    /** The preset file of the current entry; empty when none is current. */
    virtual std::string GetCurrentEntryPath() const { return {}; }

    /** Whether the flat entry of that index is a song's header. */
    virtual bool IsSongHeader(std::int32_t /*index*/) const { return false; }

    // The catalogue population calls these on its own thread, before it scans the folders.

    /** Brings in the playlists of legacy host projects; false when they could not be parsed. */
    virtual bool ImportLegacyPlaylists() { return true; }

    /** Removes the catalogue's playlists whose folder is gone. */
    virtual void DropMissingPlaylists() {}

    /** A name for a new song of the playlist; empty to leave it to the browser controller. */
    virtual std::string MakeNewSongName(const std::string& /*playlistName*/,
                                        const std::string& /*instrumentKey*/) const
    {
        return {};
    }

    /** The names of the playlists, in the controller's order; none by default. */
    virtual std::vector<std::string> GetPlaylistNames() const { return {}; }

    /** The number of songs of the open playlist. */
    virtual std::int32_t GetSongCount() const { return 0; }

    /** The number of flat entries of the open playlist, song headers included. */
    virtual std::int32_t GetEntryCount() const { return 0; }

    /** The identity of the preset of the flat entry of that index; an empty identity for a
        song's header or an index outside the entries. */
    virtual PresetDataId GetEntryPresetId(std::int32_t /*index*/) const { return {}; }

    /** Loads the preset of the selected entry; nothing when none is selected or it is a
        song's header. */
    virtual void LoadSelectedEntry() {}

    /** Playlist mode ends: the flag clears now, and the listeners hear of it later on the
        message thread. */
    virtual void LeavePlaylistMode() {}

    /** The song (index among the open playlist's songs, -1 for none) whose presets a hardware
        controller picks by position. */
    virtual void SetPendingSongIndex(std::int32_t /*song*/) {}

    /** Whether the pending song has a preset at that position (0 its first); false without a
        pending song. */
    virtual bool HasPendingSongPreset(std::int32_t /*position*/) const { return false; }

    /** The playlist view marks the playlist of that index (in GetPlaylistNames order); -1
        marks none. */
    virtual void MarkPlaylist(std::int32_t /*index*/) {}

    /** The preset file (full UTF-8 path) of the current song, where a playlist preset is
        saved; empty when there is no valid current song or its entry is a leading one. */
    virtual std::string GetCurrentSongPresetPath() const { return {}; }

    /** Adds copies of the preset files (full paths) to the last song of the playlist of that
        name, making a song when it has none, and saves the playlist. */
    virtual void AddPresetsToPlaylist(const std::vector<std::string>& paths,
                                      const std::string& playlistName) = 0;

    /** Imports the playlist file (kPlaylistExtension) at `path` on a worker task and keeps the
        message loop running until it ends; true when the playlist was imported. Whoever calls it
        must expect anything (its own deletion included) to happen meanwhile. False here. */
    virtual bool ImportAndWait(const std::string& /*path*/) { return false; }
};

/**
 * The playlist controller of a browser without playlists: no playlist opens, no entry exists,
 * playlist mode stays off and every step does nothing.
 */
class NullPlaylistController : public IPlaylistController
{
public:
    explicit NullPlaylistController(PresetBrowserController* browser)
        : mBrowser(browser)
    {
    }

    PresetBrowserController* GetBrowserController() const override { return mBrowser; }

    bool IsPlaylistModeActive() const override { return false; }

    void SelectNextPreset() override {}

    void SelectPreviousPreset() override {}

    void SelectPreviousPresetEntry() override {}

    void EnsureValidSelection() override {}

    void SkipSongHeaders() override {}

    void StepSong(std::int32_t /*direction*/) override {}

    void SelectEntry(std::int32_t /*index*/, bool /*skipHeader*/) override {}

    void SetSelectedEntry(std::int32_t /*index*/, bool /*flag*/) override {}

    bool OpenPlaylistByName(const std::string& /*name*/) override { return false; }

    std::string GetCurrentSongName() const override { return {}; }

    std::string GetEntryDisplayName(std::int32_t /*index*/) const override { return {}; }

    std::string GetCurrentEntryDisplayName() const override { return {}; }

    /** No playlist to add to: logged on "playlists". */
    void AddPresetsToPlaylist(const std::vector<std::string>& paths,
                              const std::string& playlistName) override
    {
        CLog::Log("playlists", LogLevel::Warning,
                  "[AddPresetsToPlaylist] No playlists here: ", paths.size(),
                  " preset(s) not added to `", playlistName, "`");
    }

    /** No playlists to import into: logged on "playlists", false. */
    bool ImportAndWait(const std::string& path) override
    {
        CLog::Log("playlists", LogLevel::Warning, "[ImportAndWait] No playlists here: `", path,
                  "` not imported");
        return false;
    }

private:
    PresetBrowserController* mBrowser;
};
} // namespace Kestavo::JuceKestavoLib
