#pragma once

#include "Midi/Controllers/Tessaro3/TQR3ListView.h"
#include "Preset/IOutputHWManager.h"

#include <boost/signals2/connection.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SmartFilledController;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
/**
 * The keyboard's filter list: the filter values of one category of the preset browser, read from
 * the matching filter controller of the browser controller, each mode with its title and side
 * icons: 0 the types ("TYPES", each type's icon), 1 the subtypes of one type (titled with the
 * type, its icon on every line), 2 the instruments ("INSTRUMENTS", each instrument's icon), 3 the
 * genres and characteristics ("GENRES"), 4 the sound banks ("BANKS").
 *
 * The encoder browses the browser's filter list through the hardware feedback manager, which
 * answers with a filter line (the browser's filter information): the line's category picks the
 * mode and its item the selected line. The value validated in each filter category is
 * remembered by the manager, and brought back the next time the keyboard enters that category.
 * An empty list shows "No presets found" over "CLEAR BROWSING FILTERS"; back then takes the
 * keyboard home. Names are catalogue texts and stay whole in the lines; empty ones are left out.
 *
 * Rebuilds whenever it is shown and whenever its mode changes. @thread message
 */
class TQR3BrowseFiltersScreen : public TQR3PlainListView
{
public:
    enum Mode : int32_t
    {
        kTypes = 0,
        kSubtypes = 1,
        kInstruments = 2,
        kGenres = 3,
        kBanks = 4,
    };

    /** Throws "[SYXML] Controller browser not initialized " without manager or browser. */
    TQR3BrowseFiltersScreen(std::string name, OutputHWManager* manager);
    ~TQR3BrowseFiltersScreen() override;

    /** The list, or the empty-list notice when the last rebuild found no name. */
    void DisplayImpl() override;

    /**
     * Turns browse the filter list, pushes and releases validate (remembering the selected value
     * outside mode 1), back leaves the level through the manager (or, on an empty list, goes
     * home and undoes); other kinds go to the list.
     */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    /** Title of the mode, then the lines again (nothing sent meanwhile); sends when display is
        set. Throws std::runtime_error without browser controller. */
    void UpdateContent(bool display) override;

    /** True: the validation goes through the manager, not through the list. */
    bool SelectElement(size_t index) override;

    /**
     * "Types" 0, "Instruments" 2, "Genres" and "Characteristics" 3, "Sound Banks" 4; in mode 0 a
     * type the types filter lists gives mode 1 for that type. Anything else is logged and
     * changes nothing. A new mode rebuilds and (unless it goes from 1 back to 0) asks the
     * manager to restore the category's remembered value.
     */
    void SetFilteringModeFromString(const std::string& text);

    /** Selects the first line with that text; logged when none has it; nothing for "". */
    void SetSelected(const std::string& text);

    /** A filter line of the browser: its category text (line 2) and item text (line 1). */
    void OnFilterInfo(const JuceKestavoLib::FilterInfo& info);

    int32_t GetFilteringMode() const { return mFilteringMode; }

    const std::string& GetSelectedType() const { return mSelectedType; }

    bool HasLines() const { return mHasLines; }

    /** The title of each mode but 1 (which shows its type). */
    static const char* ModeTitle(int32_t mode);

private:
    void SetFilteringMode(int32_t mode);

    void Rebuild();

    /** The mode's filter controller; null without preset manager, throws without browser
        controller. */
    JuceKestavoLib::SmartFilledController* ModeController() const;

    /** The mode's names in the filter controller's order. */
    std::vector<std::string> ModeNames() const;

    int32_t mFilteringMode = kTypes;
    std::string mSelectedType;
    bool mHasLines = false;
    boost::signals2::scoped_connection mFilterInfoConnection;
};
} // namespace Kestavo::ZuzevuvEda
