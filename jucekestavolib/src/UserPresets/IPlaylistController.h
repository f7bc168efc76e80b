#pragma once

#include "Catalogue/SqlQuery.h"

#include "Json/PlaylistEntry.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace juce
{
class PopupMenu;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
class IPlaylistBrowser;
class IPlaylistsMenu;
class IPresetManager;
class PlaylistFile;
class PopupsHelper;
class PresetBrowserModel;

/** "Preset", or "Presets" when plural. */
std::string GetPresetLabel(bool plural);

/**
 * The instrument's playlists as the catalogue mirrors them, the current playlist flattened into
 * entries (one song header per song, then that song's presets), the current entry (the one whose
 * preset was loaded), the focused entry (the cursor of lists and hardware screens) and the
 * clipboard of copied entries. Everything is read from the catalogue; every change goes through
 * PlaylistFile. No lock: the browser controller's population task calls only
 * RemoveOrphanPlaylistRows, the import task only GetPlaylistFileExtension, UsesFixedSlots and
 * OnPlaylistImported. @thread message
 */
class IPlaylistController
{
public:
    /** A view of the current playlist; told synchronously, in registration order. */
    class IView
    {
    public:
        virtual ~IView() = default;

        /** The entry list was rebuilt. */
        virtual void PlaylistReloaded() = 0;
        virtual void CurrentEntryChanged(int index) = 0;
        /** The entry is brought into view. */
        virtual void ShowEntry(int index) = 0;
        virtual void FocusedEntryChanged(int index) = 0;
    };

    /** The extension of playlist archives, with its dot. */
    static constexpr const char* kPlaylistExtension = ".kplst";

    IPlaylistController(PresetBrowserModel& model, IPresetManager* presetManager,
                        IPlaylistBrowser* browser, bool localPlaylists);
    virtual ~IPlaylistController();

    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;

    /** "Playlist" or "Playlists". */
    virtual std::string GetPlaylistLabel(bool plural) const;
    /** "Song" or "Songs". */
    virtual std::string GetSongLabel(bool plural) const;
    /** kPlaylistExtension. @thread any */
    virtual std::string GetPlaylistFileExtension() const;
    /** Appends the playlist's songs with their presets, in song order; true when the query ran. */
    virtual bool LoadSongs(const std::string& playlist, std::vector<PlaylistSongRecord>& out);

    // A fixed-slot layout is not part of this instrument: every caller takes the free form.

    /** @thread any */
    virtual bool UsesFixedSlots() const { return false; }

    virtual std::optional<unsigned> GetSongSlotCount() const { return std::nullopt; }

    virtual std::optional<unsigned> GetPresetSlotCount() const { return std::nullopt; }

    /** "n Song(s) - Last updated on dd/mm/yyyy - HH:MM" of the current playlist; empty without
        one. */
    virtual std::string GetCurrentPlaylistInfo();
    /** Stamps the playlist's change time and rebuilds when it is the current one. */
    virtual void PlaylistModified(const std::string& playlist);
    /** Reads the playlists again and, later on the message loop, rebuilds the menu's items. */
    virtual void ReloadPlaylists();

    // The change operations. Each opens the playlist's PlaylistFile, makes one change through it
    // and saves it (with the Playlist_Presets rows where presets changed). A refusal answers
    // false with a text for the user in `error`; a folder or file that cannot be moved is logged
    // on "playlists", answered false with the system's message, and nothing is saved.

    /** Creates the playlist (numbered "name (n)" when asked and the name is taken) with the
        presets in one song; `name` receives the final name. */
    virtual bool CreatePlaylist(std::string& name, std::string& error, bool autoNumber,
                                const std::vector<PlaylistPresetToAdd>& presets);
    virtual bool DuplicatePlaylist(const PlaylistRow& source, const std::string& newName,
                                   std::string& error);
    /** Makes the playlist of that name current; false when it already is and the menu shows
        it, else whether the menu's refresh could be posted. */
    virtual bool SetCurrentPlaylist(std::string_view name);
    /** Moves the playlist at `position` right after the one at `target` (-1: first). */
    virtual void MovePlaylist(int position, int target);
    /** Moves the entries of the moved presets (by uuid) right after entry `target` (-1: first);
        `entries` is left in the new order. */
    virtual void MovePresets(const PlaylistRow& playlist, std::vector<PlaylistEntry>& entries,
                             const std::vector<PlaylistPresetRecord>& moved, int target);
    /** Moves the moved songs (by position and key) right after song `target` (-1: first);
        `songs` is left in the new order and numbered. */
    virtual void MoveSongs(const PlaylistRow& playlist, std::vector<PlaylistSongRecord>& songs,
                           const std::vector<PlaylistSongRecord>& moved, int target);

    /** After every click on a playlist row of the menu; the arguments carry nothing. */
    virtual void ForwardToBrowser(int, int, int) {}

    /** After a successful import. @thread any */
    virtual void OnPlaylistImported(const std::string& /*name*/) {}

    virtual bool AddSong(const PlaylistRow& playlist, const std::string& name, std::string& error,
                         bool autoNumber);
    virtual bool RenameSong(const PlaylistRow& playlist, const std::string& oldName,
                            const std::string& newName, std::string& error);
    virtual bool RenamePreset(const PlaylistRow& playlist, const std::string& oldName,
                              const std::string& uuid, const std::string& newName,
                              std::string& error);
    virtual bool RenamePlaylist(const PlaylistRow& playlist, const std::string& newName,
                                std::string& error);
    virtual bool DeletePlaylist(const std::string& name);
    virtual void DeleteSongs(const PlaylistRow& playlist,
                             const std::vector<PlaylistSongRecord>& songs);
    /** With index -1 appends the presets to the last song (a new one when there is none); any
        other index adds nothing (callers append, then move: MoveLastPresets). */
    virtual void AddPresets(const std::vector<PlaylistPresetToAdd>& presets,
                            const PlaylistRow& playlist, int index);
    /** Inserts copies of the clipboard's presets after entry `index` (-2: at the end; -1 and 0:
        after the first header) of the playlist (empty: the current one). */
    virtual bool PasteCopiedElements(int index, const std::string& playlist) = 0;
    /** Deletes the presets of those entries of the current playlist (copies and rows) and drops
        them from the clipboard; the caller refreshes. */
    virtual void DeleteEntries(const std::set<int>& indices);
    /** Makes the entry current; loads its preset unless `selectOnly`. -1 clears the current
        entry. False for an index outside the entries, a refused load, or while busy. */
    virtual bool SelectEntry(int index, bool selectOnly) = 0;
    /** Writes the playlist's folder to a playlist archive at `archivePath`, every entry below
        `nameInArchive`; false, logged, when no archive was made (an earlier file there stays). */
    virtual bool Export(const PlaylistRow& playlist, const std::string& archivePath,
                        const std::string& nameInArchive) = 0;

    /** Just before a playlist popup menu shows: room for further items. */
    virtual void ExtendPlaylistMenu(juce::PopupMenu& /*menu*/, PopupsHelper& /*helper*/,
                                    const std::string& /*playlist*/)
    {
    }

    /** Appends the song's presets in their order (only those whose type and subtype rows exist). */
    virtual void LoadSongPresets(std::vector<PlaylistPresetRecord>& out,
                                 const std::string& playlist, int songKey);

    // Not virtual.

    void RemoveView(IView* view);
    /** A copy of the row; an empty row (position -1), logged, outside the playlists. */
    PlaylistRow GetPlaylist(int index) const;
    /** Whether the instrument has a playlist of that name. */
    bool PlaylistExists(const std::string& name) const;
    /** Reads the instrument's playlists in position order. */
    void LoadPlaylistRows();
    /** Flattens the playlist: a header per song followed by its presets. */
    void BuildEntries(const std::string& playlist, std::vector<PlaylistSongRecord>& songsOut,
                      std::vector<PlaylistEntry>& entriesOut);
    /** Reads the current playlist again, tells the views, then finds the current entry again by
        its uuid. Nothing while busy. */
    void Rebuild();
    /** "Song n", the first n from 1 that the current playlist has no song of. */
    std::string MakeNewSongName() const;
    /** Refuses (false, the reason in `error`) an invalid name, or one a playlist has unless
        `autoNumber`, which makes it "name (n)" for the first free n. */
    bool ValidateNewPlaylistName(std::string& name, std::string& error, bool autoNumber) const;
    /** The same for a song of the playlist. */
    bool ValidateNewSongName(const PlaylistRow& playlist, std::string& name, std::string& error,
                             bool autoNumber) const;
    /** The presets of those entries, in index order; headers and indexes outside the entries
        give nothing. */
    std::vector<PlaylistPresetRecord> CollectPresets(const std::set<int>& indices) const;
    /** The songs of those header entries, in index order. */
    std::vector<PlaylistSongRecord> CollectSongs(const std::set<int>& indices) const;
    /** The clipboard becomes the preset entries among those, from the current playlist. */
    void CopyEntries(const std::set<int>& indices);
    /** After a drop appended `count` presets to the playlist: makes it current and moves them
        after entry `target`; nothing for target -2. */
    void MoveLastPresets(const std::string& playlist, int count, int target);
    /** PlaylistModified of the current playlist when it is one of the playlists. */
    void RefreshIfCurrentListed();
    /** The song carried by the nearest header at or before the entry; a default song (position
        -1) when there is none. */
    PlaylistSongRecord GetSongOfEntry(int index) const;

    // Selection, stepping, focus and texts.

    /** Nothing for an index past the entries; with `skipHeader` a header gives way to the entry
        after it. The views hear of it (and are shown the entry when it is one). */
    void SetFocusedEntry(int index, bool skipHeader);
    /** -1 means the current entry. */
    void ShowEntry(int index);
    /** The next preset entry after the current one is loaded; the headers passed become
        current on the way (so a playlist ending in empty songs stops on its last header). */
    void SelectNextPreset();
    void SelectPreviousPreset();
    /** Selects (without loading) the first entry of that uuid; false when none has it. */
    bool SelectEntryByUuid(const std::string& uuid);
    bool SelectSongPreset(int song, int preset, bool selectOnly);
    /** The focus goes to the first preset when the current entry is no valid preset. */
    void EnsureValidSelection();
    void FocusNextPreset();
    void FocusPreviousPreset();
    void FocusNextSong();
    void FocusPreviousSong();
    void SelectFocusedEntry();
    /** The first preset of the next (or previous) song that has presets, wrapping. */
    void StepSong(bool forward);
    /** {song name, preset name} of the current entry. */
    std::pair<std::string, std::string> GetCurrentSongAndPreset() const;
    std::string GetFocusedSongName() const;
    /** The preset's name, numbered "position+1 name" when asked, the current entry marked the
        way the connected keyboard shows it. */
    std::string GetEntryDisplayName(const PlaylistPresetRecord& preset, bool numbered) const;
    std::string GetFocusedEntryDisplayName(bool numbered) const;

    /** Runs a query of the fourteen preset columns and appends its rows. */
    void QueryPresets(std::vector<PlaylistPresetRecord>& out, const SqlQuery& sql);

    PresetBrowserModel& model;
    /** May be null. */
    IPresetManager* presetManager;
    /** The owning browser controller; never null. */
    IPlaylistBrowser* browser;
    /** The registered playlists menu; null until it registers. */
    IPlaylistsMenu* playlistsMenu = nullptr;
    std::vector<IView*> views;
    /** The instrument's playlists in position order. */
    std::vector<PlaylistRow> playlists;
    std::vector<PlaylistSongRecord> songs;
    std::vector<PlaylistEntry> entries;
    /** The playlist view's row selection; the controller does not read it. */
    std::set<int> selection;
    std::vector<PlaylistEntry> clipboard;
    std::string clipboardSource;
    /** Indexes into entries; -1 for none. */
    std::int32_t current = -1;
    std::int32_t focused = -1;
    /** The uuid of the current entry's preset; survives rebuilds and the plug-in state. */
    std::string currentUuid;
    /** The instrument's id as decimal text. */
    std::string instrumentKey;
    std::string instrumentName;
    /** The playlists menu was told to show the current playlist. */
    bool menuShowsCurrent = false;
    std::string currentPlaylist;
    bool localPlaylists;
    /** Re-entry guard of SelectEntry and Rebuild. */
    bool busy = false;

protected:
    /** Posts the closure to the message loop; it runs only while this controller lives. False
        when it could not be posted. */
    bool PostWhileAlive(std::function<void(IPlaylistController&)> closure);

    /** The playlist's file, read (and registered when it has no row yet). */
    PlaylistFile OpenPlaylistFile(const std::string& name) const;

private:
    /** Cleared by the destructor; posted closures test it first. */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Kestavo::JuceKestavoLib
