#pragma once

#include "Midi/Controllers/Tessaro3/TQR3ListView.h"

#include <boost/signals2/connection.hpp>
#include <cstddef>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The keyboard's "more" menu, titled with the current preset's name in capitals: "EDIT PRESET",
 * then "REPLACE PARTS" and "REMOVE PART 2" for a multi preset or "ADD PART 2" for a single one,
 * then "KEYBOARD SETTINGS". Each line runs its action on the controller browser: the edit preset
 * page (OpenEditPreset), the hot-swap of part 1, the confirmation of the removal of part 2 (state
 * 3), the hot-swap of part 2, the keyboard settings page (OpenKeyboardSettings).
 *
 * Rebuilds whenever it is shown (reading whether the current preset is multi) and when told
 * whether the preset is multi; follows the browser's preset-changed notification while visible.
 * Slot: "SetIsMulti" (int; above 0 multi), heard only while visible. @thread message
 */
class TQR3MoreMenu : public TQR3ActionListView
{
public:
    /** Throws "[SYXML] Controller browser not initialized " without manager or browser. */
    TQR3MoreMenu(std::string name, OutputHWManager* manager);
    ~TQR3MoreMenu() override;

    /** The title, then the lines again; sends when display is set and the menu is ready. */
    void UpdateContent(bool display) override;

    /** Runs the line's action and answers what it answers; std::bad_function_call for a line
        without one, std::out_of_range for an index past the lines. */
    bool SelectElement(size_t index) override;

    /** Title = the current preset's name, every ASCII letter in capitals (empty without preset
        manager); then a display. */
    void UpdateTitle();

    bool IsMulti() const { return mIsMulti; }

private:
    /** The current preset is a two-part multi preset. */
    bool ReadIsMulti() const;

    bool mIsMulti = false;
    boost::signals2::scoped_connection mPresetChangedConnection;
};
} // namespace Kestavo::ZuzevuvEda
