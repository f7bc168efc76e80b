#pragma once

#include "Midi/Controllers/Tessaro3/TQR3ListView.h"

#include <cstddef>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The keyboard's list of the instrument's playlists, titled "Playlists": the names the browser
 * controller's playlist controller gives, in its order, read once when the list is made (empty
 * names left out, the others whole). Choosing one goes to the hardware feedback manager, which
 * cannot make it the active playlist from the keyboard yet. @thread message
 */
class TQR3PlaylistView : public TQR3PlainListView
{
public:
    /** Throws "[SYXML] Controller browser not initialized " without manager or browser, and
        std::runtime_error "The preset Browser Controller hasn't been created yet" without
        browser controller. */
    TQR3PlaylistView(std::string name, OutputHWManager* manager);
    ~TQR3PlaylistView() override;

    /** OutputHWManager::SetActivePlaylist (index); true. */
    bool SelectElement(size_t index) override;
};
} // namespace Kestavo::ZuzevuvEda
