#pragma once

#include "PresetBrowser/controller/PresetBrowserController.h"

namespace Kestavo::JuceKestavoLib
{
// Whether the browser's menus show the current playlist in place of the library.
inline bool PlaylistModeOn(const PresetBrowserController& controller)
{
    return controller.mPlaylistController != nullptr &&
           controller.mPlaylistController->menuShowsCurrent;
}
} // namespace Kestavo::JuceKestavoLib
