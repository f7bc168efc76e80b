/*
 * Copies the playlist names into the list at construction and hands the chosen index to the
 * manager; later changes to the playlists do not reach an existing list.
 */
#include "Midi/Controllers/Tessaro3/TQR3PlaylistView.h"

#include "Midi/OutputHWManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "UserPresets/PlaylistController.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
TQR3PlaylistView::TQR3PlaylistView(std::string name, OutputHWManager* manager)
    : TQR3PlainListView(std::move(name), "Playlists", manager)
{
    JuceKestavoLib::PresetBrowserController* controller =
        mManager != nullptr ? mManager->GetPresetBrowser() : nullptr;
    if (controller == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    // Without a playlist controller the list stays empty, whereas a missing browser controller
    // throws.
    if (controller->mPlaylistController == nullptr)
    {
        return;
    }
    mList.mEnabled = false;
    for (std::string& playlist : controller->mPlaylistController->GetPlaylistNames())
    {
        if (!playlist.empty())
        {
            // The line has no action of its own, as SelectElement works from the index alone.
            mList.AddItem({std::move(playlist), {}, std::nullopt});
        }
    }
    mList.mEnabled = true;
}

TQR3PlaylistView::~TQR3PlaylistView() = default;

bool TQR3PlaylistView::SelectElement(size_t index)
{
    if (mManager != nullptr)
    {
        // Capped before the cast, so an index above INT32_MAX becomes INT32_MAX instead of a
        // negative number.
        mManager->SetActivePlaylist(static_cast<int32_t>(std::min<size_t>(index, INT32_MAX)));
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
