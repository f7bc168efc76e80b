// The two cursors into the flattened current playlist: the current entry (loaded) and the focused
// entry (the cursor of lists and hardware screens), their stepping and the entries' texts.
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/PlaylistController.h"

#include <algorithm>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Moves two cursors, `current` and `focused`, over `entries`, a flat list in which each song
// header is followed by its presets. Loading goes through SelectEntry, which also brings the focus
// to the loaded entry. The Focus methods move `focused` alone and load nothing; SelectFocusedEntry
// then hands that entry to SelectEntry. A song's `position` links the two lists: it identifies the
// header in `entries` and serves as the index into `songs`. Views are told of changes over a copy
// of the `views` list, so a callback may add or remove views without upsetting the loop.
IOutputHWManager* HardwareOf(const IPresetManager* presetManager)
{
    return presetManager != nullptr ? presetManager->GetOutputHWManager() : nullptr;
}

// The sign is tested before the cast, since -1 (no entry) would turn into a huge unsigned number.
bool IsValidIndex(int index, const std::vector<PlaylistEntry>& entries)
{
    return index >= 0 && static_cast<std::size_t>(index) < entries.size();
}

// Signed, so that it can be compared with cursors that may be -1; against an unsigned size, -1
// would count as larger than any list.
int Count(const std::vector<PlaylistEntry>& entries)
{
    return static_cast<int>(entries.size());
}
} // namespace

// Index -1 clears the current entry. A header's index leaves the current entry as it is, but still
// shows it again and returns true. With selectOnly the cursor moves without a load. False means an
// index out of range, a call made during another selection, or a failed load.
bool PlaylistController::SelectEntry(int index, bool selectOnly)
{
    if (index < -1 || index >= Count(entries) || busy)
        return false;
    // Turns away selections that come back in from the load or from a view's callback. Every
    // return below has to reset it, or no later selection would be accepted.
    busy = true;
    if (index == -1)
    {
        current = -1;
        currentUuid.clear();
    }
    else if (!entries[static_cast<std::size_t>(index)].isSongHeader)
    {
        const PlaylistPresetRecord& preset = entries[static_cast<std::size_t>(index)].preset;
        if (selectOnly)
        {
            current = index;
            currentUuid = preset.uuid;
        }
        else
        {
            if (presetManager != nullptr)
            {
                // Runs ahead of the backup below, so after a failed load the uuid goes back to the
                // cleared value, not to the one before it.
                const PresetData* loaded = presetManager->GetCurrentPreset();
                if (loaded == nullptr || loaded->id.playlistPreset == 0)
                    currentUuid.clear();
                presetManager->BeginPresetChange(false);
            }
            // The cursor moves before the load, so code that the load calls already sees the new
            // entry; these two values restore it when the load fails.
            const std::int32_t previous = current;
            const std::string previousUuid = currentUuid;
            current = index;
            currentUuid = preset.uuid;
            // Copied: the load may come back into this controller.
            const std::string path = preset.filePath;
            if (!browser->LoadPresetFromPath(1, 0, path, 2))
            {
                current = previous;
                currentUuid = previousUuid;
                busy = false;
                return false;
            }
        }
    }
    // Skipped after clearing with -1, which leaves the focus where it was and does not call the
    // views.
    if (current != -1)
    {
        ShowEntry(current);
        // Has to precede the hardware text: it makes `focused` equal to `current`, and
        // GetEntryDisplayName adds its marker only when the two are equal.
        SetFocusedEntry(current, false);
        IOutputHWManager* hardware = HardwareOf(presetManager);
        if (hardware != nullptr && focused != -1 && hardware->IsPlaylistDisplayActive())
        {
            // Stays empty when the focus is on a header; the song name is still sent.
            std::string text;
            if (IsValidIndex(focused, entries) &&
                !entries[static_cast<std::size_t>(focused)].isSongHeader)
                text = GetEntryDisplayName(entries[static_cast<std::size_t>(focused)].preset, true);
            hardware->ShowBrowserLine({text, GetFocusedSongName(), "", false});
        }
        for (IView* view : std::vector<IView*>(views))
            view->CurrentEntryChanged(current);
        // This instrument has no playlist-position parameter to publish the index to.
    }
    busy = false;
    return true;
}

// The first preset with this uuid becomes current without being loaded; headers are not compared.
bool IPlaylistController::SelectEntryByUuid(const std::string& uuid)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].isSongHeader && entries[i].preset.uuid == uuid)
            return SelectEntry(static_cast<int>(i), true);
    return false;
}

// `song` is matched against the headers' positions and `preset` counts from 0 within the song.
// Either one out of range gives false and selects nothing.
bool IPlaylistController::SelectSongPreset(int song, int preset, bool selectOnly)
{
    int header = -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isSongHeader && entries[i].song.position == song)
        {
            header = static_cast<int>(i);
            break;
        }
    if (song < 0 || static_cast<std::size_t>(song) >= songs.size() || header == -1)
        return false;
    const auto& presets = songs[static_cast<std::size_t>(song)].presets;
    if (preset < 0 || static_cast<std::size_t>(preset) >= presets.size())
        return false;
    // A song's presets directly follow its header: with the header at entry 4, preset 2 is entry
    // 7.
    return SelectEntry(header + 1 + preset, selectOnly);
}

// Take the entries header, preset, preset, header, preset with start song 0. For offset 2 the
// window starts as 0 to 2; the header at 0 widens it to 3, which takes in the header at 3, so the
// target is 0 + 2 + 2 = 4, the third preset. Offset 3 gives 5, past the end, and so -1.
int PlaylistController::FindPresetByPosition(int offset, int& header) const
{
    header = -1;
    // An unset start song counts as the first one, without being written, which keeps
    // HasPresetAtPosition free of side effects.
    const int start = startSong < 0 ? 0 : startSong;
    if (offset < 0 || start >= static_cast<int>(songs.size()))
        return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isSongHeader && entries[i].song.position == start)
        {
            header = static_cast<int>(i);
            break;
        }
    // Every header inside the window widens it by one, so that the offset counts presets only.
    int headers = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].isSongHeader)
            continue;
        const int e = static_cast<int>(i);
        if (header <= e && e <= header + offset + headers)
            ++headers;
    }
    const int target = header + offset + headers;
    return target < Count(entries) ? target : -1;
}

bool PlaylistController::SelectPresetByPosition(int offset)
{
    if (offset < 0 || startSong >= static_cast<int>(songs.size()))
        return false;
    // Set before the search, so the start song stays 0 even when no preset is found.
    if (startSong == -1)
        startSong = 0;
    int header = -1;
    const int target = FindPresetByPosition(offset, header);
    if (target < 0)
        return false;
    if (header != -1)
        SelectEntry(target, false);
    // True says that the position exists; the result of SelectEntry is not passed on.
    return true;
}

bool PlaylistController::HasPresetAtPosition(int offset) const
{
    int header = -1;
    return FindPresetByPosition(offset, header) >= 0;
}

void IPlaylistController::SelectNextPreset()
{
    for (int i = current + 1; i <= Count(entries) - 1; ++i)
    {
        if (!entries[static_cast<std::size_t>(i)].isSongHeader)
        {
            SelectEntry(i, false);
            return;
        }
        // Headers stepped over become current on the way. With preset, header, preset and current
        // 0, `current` is 1 when SelectEntry(2) begins, and that is what a failed load goes back
        // to.
        current = i;
    }
}

void IPlaylistController::SelectPreviousPreset()
{
    // With no current entry (-1) this starts at -2 and does nothing, whereas SelectNextPreset
    // starts at entry 0.
    for (int i = current - 1; i >= 0; --i)
    {
        if (!entries[static_cast<std::size_t>(i)].isSongHeader)
        {
            SelectEntry(i, false);
            return;
        }
        current = i;
    }
}

// Loads the first preset of the next or previous song that has presets, wrapping round at both
// ends. With fewer than two songs there is nowhere to go.
void IPlaylistController::StepSong(bool forward)
{
    const int count = static_cast<int>(songs.size());
    if (count < 2)
        return;
    const int start = GetSongOfEntry(current).position;
    const auto step = [count, forward](int song)
    {
        // With 3 songs, forward from 2 gives 3, which wraps to 0; back from 0 gives -1, which
        // wraps to 2.
        int next = forward ? song + 1 : song - 1;
        if (next >= count)
            next = 0;
        if (next < 0)
            next = count - 1;
        return next;
    };
    int song = step(start);
    if (song == start)
        return;
    while (song >= 0 && songs[static_cast<std::size_t>(song)].presets.empty())
    {
        song = step(song);
        // Back at the start song, no other song has presets, so nothing is loaded.
        if (song == start)
            return;
    }
    SelectSongPreset(song, 0, false);
}

void IPlaylistController::SelectFocusedEntry()
{
    // The focus may rest on a header or on nothing; neither can be loaded.
    if (IsValidIndex(focused, entries) && !entries[static_cast<std::size_t>(focused)].isSongHeader)
        SelectEntry(focused, false);
}

// An index past the end is ignored, but a negative one is stored as no focus and reported to the
// views.
void IPlaylistController::SetFocusedEntry(int index, bool skipHeader)
{
    if (index >= Count(entries))
        return;
    focused = index;
    // Moves on by one entry only, and not from the last: with 6 entries a header at 3 gives 4,
    // with 4 entries it stays 3.
    if (skipHeader && index >= 0 && index < Count(entries) - 1 &&
        entries[static_cast<std::size_t>(index)].isSongHeader)
        focused = index + 1;
    for (IView* view : std::vector<IView*>(views))
        view->FocusedEntryChanged(focused);
    if (focused >= 0)
        ShowEntry(focused);
}

void IPlaylistController::ShowEntry(int index)
{
    // -1 stands for the current entry; when there is none either, the range check below ends the
    // call.
    if (index == -1)
        index = current;
    if (!IsValidIndex(index, entries))
        return;
    for (IView* view : std::vector<IView*>(views))
        view->ShowEntry(index);
}

namespace
{
// Reports the focus as SetFocusedEntry does, for methods that have already written `focused`
// themselves.
void TellFocus(IPlaylistController& controller)
{
    for (IPlaylistController::IView* view :
         std::vector<IPlaylistController::IView*>(controller.views))
        view->FocusedEntryChanged(controller.focused);
    if (controller.focused >= 0)
        controller.ShowEntry(controller.focused);
}
} // namespace

void IPlaylistController::FocusNextPreset()
{
    for (int i = focused + 1; i < Count(entries); ++i)
        if (i >= 0 && !entries[static_cast<std::size_t>(i)].isSongHeader)
        {
            focused = i;
            TellFocus(*this);
            return;
        }
}

void IPlaylistController::FocusPreviousPreset()
{
    // The clamp covers a focus left beyond the end of a shorter list: with focus 9 and 4 entries
    // the search starts at 3.
    for (int i = std::min(focused, Count(entries)) - 1; i >= 0; --i)
        if (!entries[static_cast<std::size_t>(i)].isSongHeader)
        {
            focused = i;
            TellFocus(*this);
            return;
        }
}

void IPlaylistController::FocusNextSong()
{
    if (entries.empty())
        return;
    // The header of the last song is the limit: from there on no song follows, and the focus does
    // not wrap round.
    int lastHeader = -1;
    const int lastSong = static_cast<int>(songs.size()) - 1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isSongHeader && entries[i].song.position == lastSong)
            lastHeader = static_cast<int>(i);
    if (focused >= lastHeader)
        return;
    const std::string focusedSong = GetFocusedSongName();
    for (int i = focused + 1; i < Count(entries); ++i)
    {
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(i)];
        // Songs without presets are passed over, and so is a song with the same name as the
        // focused one, since songs are told apart by name here.
        if (!entry.isSongHeader || entry.song.name == focusedSong || entry.song.presets.empty())
            continue;
        if (i + 1 < Count(entries) && !entries[static_cast<std::size_t>(i + 1)].isSongHeader)
            SetFocusedEntry(i + 1, false);
        return;
    }
}

void IPlaylistController::FocusPreviousSong()
{
    // Entries 0 and 1 are normally the first header and its first preset, with no earlier song
    // before them.
    if (focused < 2)
        return;
    const std::string focusedSong = GetFocusedSongName();
    int target = -1;
    for (int i = std::min(focused, Count(entries)) - 1; i >= 0; --i)
    {
        // The name test skips the focused song's own header. With header, preset, preset, header,
        // preset and focus 4, the header at 3 is skipped, the one at 0 is taken, and the focus
        // lands on 1, that song's first preset.
        const PlaylistEntry& entry = entries[static_cast<std::size_t>(i)];
        if (!entry.isSongHeader || entry.song.name == focusedSong || entry.song.presets.empty())
            continue;
        const bool nextIsHeader =
            i + 1 >= Count(entries) || entries[static_cast<std::size_t>(i + 1)].isSongHeader;
        target = nextIsHeader ? i : i + 1;
        break;
    }
    focused = target;
    TellFocus(*this);
}

// Does nothing while `current` is a preset with a position. Otherwise it only moves the focus to
// the start of the list: nothing is loaded and `current` stays as it is.
void IPlaylistController::EnsureValidSelection()
{
    if (IsValidIndex(current, entries) &&
        !entries[static_cast<std::size_t>(current)].isSongHeader &&
        entries[static_cast<std::size_t>(current)].preset.position != -1)
        return;
    if (entries.empty())
        return;
    // Prefers the entry behind a leading header; a list of just one entry gets focus 0.
    focused = entries.size() >= 2 && entries[0].isSongHeader ? 1 : 0;
    TellFocus(*this);
}

// Walks back to the nearest header, so a header yields its own song. An invalid index, or no
// header before the entry, yields a default record, which is why callers check its position before
// using it as an index.
PlaylistSongRecord IPlaylistController::GetSongOfEntry(int index) const
{
    if (!IsValidIndex(index, entries))
        return {};
    for (int i = index; i >= 0; --i)
        if (entries[static_cast<std::size_t>(i)].isSongHeader)
            return entries[static_cast<std::size_t>(i)].song;
    return {};
}

std::string IPlaylistController::GetFocusedSongName() const
{
    const int position = GetSongOfEntry(focused).position;
    if (position < 0 || static_cast<std::size_t>(position) >= songs.size())
        return {};
    return songs[static_cast<std::size_t>(position)].name;
}

// Both texts are empty without a current entry or a matching song. A current header, or a preset
// position outside the song, gives the song's name with "No preset".
std::pair<std::string, std::string> IPlaylistController::GetCurrentSongAndPreset() const
{
    if (current == -1)
        return {};
    const int position = GetSongOfEntry(current).position;
    if (position < 0 || static_cast<std::size_t>(position) >= songs.size())
        return {};
    const PlaylistSongRecord& song = songs[static_cast<std::size_t>(position)];
    const PlaylistEntry& entry = entries[static_cast<std::size_t>(current)];
    const int preset = entry.preset.position;
    if (entry.isSongHeader || preset < 0 || static_cast<std::size_t>(preset) >= song.presets.size())
        return {song.name, "No preset"};
    return {song.name, song.presets[static_cast<std::size_t>(preset)].name};
}

// The marker depends on the two cursors being equal, not on `preset`, so it fits only when the
// focused entry's preset is passed. For a preset "Lead" at position 2, numbered and marked,
// IsPellino3 hardware gets "*3 Lead", IsTessaroEssentialMk3 hardware "3 Lead", and other or no
// hardware "3 *Lead". Without the number only the first keeps its star.
std::string IPlaylistController::GetEntryDisplayName(const PlaylistPresetRecord& preset,
                                                     bool numbered) const
{
    const IOutputHWManager* hardware = HardwareOf(presetManager);
    const bool pellino = hardware != nullptr && hardware->IsPellino3();
    const bool essential = hardware != nullptr && hardware->IsTessaroEssentialMk3();
    const bool marked = current == focused;
    std::string text;
    if (marked && pellino)
        text.push_back('*');
    if (numbered)
    {
        text += std::to_string(preset.position + 1);
        text.push_back(' ');
        if (marked && !essential && !pellino)
            text.push_back('*');
    }
    return text + preset.name;
}

std::string IPlaylistController::GetFocusedEntryDisplayName(bool numbered) const
{
    // A header or an invalid focus gives an empty text.
    if (!IsValidIndex(focused, entries) || entries[static_cast<std::size_t>(focused)].isSongHeader)
        return {};
    return GetEntryDisplayName(entries[static_cast<std::size_t>(focused)].preset, numbered);
}
} // namespace Kestavo::JuceKestavoLib
