#pragma once

#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"

#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The preset screen of the keyboard: the shown preset's name (with "*" when it is the loaded,
 * modified one) over its subtype or type, and the instrument icons of its parts. The encoder
 * browses (a turn moves the selection, a release loads it); on a hot-swap screen the release
 * loads the browsed preset into the part being swapped.
 *
 * Follows the browser's preset-changed and preset-modified notifications.
 * Slot: "SetSelectedIcon" (0, 1 or 2; anything else 0). @thread message
 */
class TQR3BrowsePresetsScreen : public TQR3Screen2L
{
public:
    TQR3BrowsePresetsScreen(std::string name, OutputHWManager* manager);
    ~TQR3BrowsePresetsScreen() override;

    /** Turns browse without loading; a release loads; a push is taken and does nothing. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    void UpdateContent(bool display) override;

    /** Line 1: the shown preset's display name, "*" after it when loaded and modified. */
    void UpdateName();

    /**
     * The name, then the icons of the shown (or loaded) preset's kinds and line 2. Throws
     * std::runtime_error while a highlighted preset is shown and the preset manager has no browser
     * controller.
     */
    void UpdateIcons();

    void SetHotswapSlot(bool hotswap) { mHotswapSlot = hotswap; }

    bool IsHotswapSlot() const { return mHotswapSlot; }

private:
    bool mHotswapSlot = false;
    boost::signals2::scoped_connection mPresetChangedConnection;
    boost::signals2::scoped_connection mPresetModifiedConnection;
};
} // namespace Kestavo::ZuzevuvEda
