#pragma once

namespace Kestavo::JuceKestavoLib
{
/** How the playlist controller refreshes the preset browser's playlists menu; the controller
    always posts these to the message loop. @thread message */
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;

    /** The playlist rows are read again; `rebuild` when the list itself changed. */
    virtual void RebuildItems(bool rebuild) = 0;

    /** The row of that index (in the controller's playlist order) is marked; -1 marks none. */
    virtual void SelectedPlaylistChanged(int index) = 0;

    /** The current playlist's view opens. */
    virtual void OpenPlaylistsView() = 0;
};
} // namespace Kestavo::JuceKestavoLib
