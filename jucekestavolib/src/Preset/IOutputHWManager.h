#pragma once

#include "Preset/IUndoSystem.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The texts a hardware controller's screen shows while the user browses from it. */
struct BrowseDisplay
{
    /** The selected entry, "Back", a result name or a playlist entry. */
    std::string line1;
    /** The level's name or the song name. */
    std::string line2;
    /** An extra text, such as the liked mark. */
    std::string line3;
    /** The shown result is the loaded preset. */
    bool isCurrent = false;

    bool operator==(const BrowseDisplay&) const = default;
};

/** The browser line a hardware browser shows (the preset browser controller's filter info). */
using FilterInfo = BrowseDisplay;

/** A preset that carries only an identity, as a browser shows a result it has not loaded. */
inline PresetData PresetWithIdentity(const PresetDataId& identity)
{
    PresetData preset;
    preset.id = identity;
    return preset;
}

/**
 * What the preset browser and the plug-in controller ask of the manager of the connected hardware
 * controllers (keyboards with a screen, encoder and part buttons). The preset manager hands it out
 * (IPresetManager::GetOutputHWManager); without one the browser's hardware forwards do nothing.
 * The operations below the first block do nothing unless a manager says otherwise.
 * @thread message
 */
class IOutputHWManager
{
public:
    virtual ~IOutputHWManager() = default;

    /** Shows a preset on the device; `refreshBrowser` returns its screens home, `clearHighlight`
        shows it as the loaded one. */
    virtual void OnPresetChanged(const PresetData& preset, bool refreshBrowser,
                                 bool clearHighlight) = 0;
    /** Shows the preset manager's current preset as the loaded one. */
    virtual void OnCurrentPresetChanged(bool refreshBrowser) = 0;
    /** The browser line under the browser's cursor. */
    virtual void ShowBrowserLine(const FilterInfo& line) = 0;
    /** The split point (note; top bit set: none) and whether the split is on. */
    virtual void ShowSplitPoint(std::uint8_t note, bool on) = 0;
    /** The liked state of the named preset; false when the device cannot show it. */
    virtual bool ShowLiked(bool liked, const std::string& name) = 0;
    virtual void RefreshSplitAndRanges() = 0;
    /** Part 1 or 2. */
    virtual void ShowPartOctave(std::int32_t part) = 0;
    /** Part 1 or 2. */
    virtual void ShowPartMidiChannel(std::int32_t part) = 0;
    virtual void AskRemovePart2() = 0;
    /** The device's validate button, handled as the controller's "Validate Preset". */
    virtual void ValidatePreset(bool pressed) = 0;
    virtual void BrowseFilter(std::int32_t step, float value, bool flag) = 0;
    virtual void ValidateFilter(bool validated) = 0;
    /** The controlled part changed: its screen and its LED. */
    virtual void OnControlledPartChanged() = 0;
    /** The preset browser controller's answer for a part. */
    virtual bool QueryBrowserController(std::int32_t part) = 0;
    /** The device enters (true) or leaves filter browsing. */
    virtual void SetBrowsing(bool browsing) = 0;
    /** The text shown next to a liked preset. */
    virtual std::string GetFavoriteMark() const = 0;
    virtual bool ShowAddOrReplacePart(std::int32_t part) = 0;
    /** The mapping back on slot 0 and the part LED updated. */
    virtual void ResetMappingSlot() = 0;
    virtual void StartBrowsing() = 0;
    /** The browser's liked mode (only liked presets listed). */
    virtual void SetLikedMode(bool liked) = 0;
    /** Whether the connected keyboard is a "Tessaro Essential mk3". */
    virtual bool IsTessaroEssentialMk3() const = 0;
    /** Whether the connected keyboard is a "Pellino 3". */
    virtual bool IsPellino3() const = 0;
    /** Whether the connected keyboard is a "Tessaro mk3". */
    virtual bool IsTessaroMk3() const = 0;
    /** Whether the current keyboard's description lets it choose the filtering mode. */
    virtual bool CanSelectFilteringMode() const = 0;
    /** Shows the device's browsing state again; `force` redraws its screens. */
    virtual void RefreshBrowsing(bool force) = 0;
    /** Has the device's browser screens read the browser's filters again. */
    virtual void RefreshFilters() = 0;

    /** The device asks to hot-swap a part (slot 1 or 2; 0 returns to the first). */
    virtual void SelectSlot(std::int32_t slot) = 0;
    /** The part LED of the entry-level keyboard. */
    virtual void UpdatePartLEDState() = 0;

    // The playlist line of the device's screen.

    /** Whether a keyboard is connected whose model shows the playlist line. */
    virtual bool IsPlaylistDisplayActive() const { return false; }

    // The plug-in controller's side: its hardware events and its undo history.

    /** Shows a text on a device that can show text; `keep` makes it the current text. */
    virtual void DisplayText(const std::string& /*text*/, bool /*keep*/) {}

    /** A parameter moved through a MIDI assignment of control 0 to 129 (knob: the Knob takeover;
        applied: the takeover let the value through), for a device that displays values. */
    virtual void OnParameterChanged(std::int32_t /*id*/, float /*value*/,
                                    std::int32_t /*controlNumber*/, bool /*knob*/, bool /*applied*/)
    {
    }

    /** Sends the soft-connect state to the device. */
    virtual void SendSoftConnect(bool /*active*/) {}

    /** Redraws the device's browser display from the browser's hold flags. */
    virtual void RefreshBrowserDisplay(bool /*flag*/) {}

    /** The device reported its soft-connect event; true when its screens handled it. */
    virtual bool OnSoftConnect() { return false; }

    /** A display button of the screen, 0 to 7, pressed or released. */
    virtual void OnDisplayButton(std::int32_t /*index*/, bool /*pressed*/) {}

    /** The screen's back button pressed or released. */
    virtual void OnBackButton(bool /*pressed*/) {}

    /** The save light: off when the preset cannot be saved, on when it can, bright while the
        button is held. */
    virtual void UpdateSaveLed(bool /*pressed*/) {}

    /** The undo (or redo) light: off with nothing to undo (redo), on otherwise, bright while
        the button is held. */
    virtual void UpdateUndoRedoLed(bool /*undo*/, bool /*pressed*/) {}

    /** The listener the controller registers with its undo history (the lights follow it);
        null for none. */
    virtual IUndoSystem::Listener* GetUndoListener() { return nullptr; }

    // Browsing from the device: its own browse screens and the entry-level keyboard's browse
    // states take an encoder step or a validate press first; what they leave is the browser's.

    /** An encoder step of whole steps and a fraction; true when the device handled it. */
    virtual bool HandleBrowseStep(std::int32_t /*count*/, float /*fraction*/) { return false; }

    /** The validate button pressed or released; true when the device handled it. */
    virtual bool HandleValidate(bool /*pressed*/) { return false; }

    /** The controller is to load the preset chosen on the device (the browser's selection index
        and the preset there); true when the device loads it itself, and the controller then
        loads nothing. */
    virtual bool HandleChosenPreset(std::int32_t /*index*/, const PresetDataId& /*preset*/)
    {
        return false;
    }

    /** Shows the browsed preset's new like state; false when the device cannot show it (the
        browser then shows the selection). */
    virtual bool ShowLikeState(bool /*liked*/) { return false; }

    /** Redraws the browse screen after Shift is released. */
    virtual void RefreshBrowseScreen() {}

    /** Selects the "Live" map tab and refreshes the part lights. */
    virtual void SelectLiveTab() {}

    // The parts of a two-part preset on the device's screens.

    /** A part's transposition (part 1 or 2), in semitones or octaves, after a step of delta. */
    virtual void ShowPartTranspose(std::int32_t /*part*/, const std::string& /*text*/,
                                   bool /*semitones*/, std::int32_t /*delta*/)
    {
    }

    /** The part being edited with its MIDI channel text. */
    virtual void ShowEditingPart(std::int32_t /*part*/, const std::string& /*text*/) {}

    /** The split and key ranges screen at a range page (0 to 3). */
    virtual void ShowSplitAndRanges(std::int32_t /*page*/, bool /*flag*/) {}

    /** The split point setting screen, when the device has one. */
    virtual void ShowSplitPointSetting() {}

    /** Returns the mapping to a map tab (0 "Live") and clears the browser's part target. */
    virtual void SelectMapTab(std::int32_t /*tab*/) {}

    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*text*/) {}

    /** Whether the device edits a part now, which one (0 or 1) and its range page (0 to 3). */
    virtual bool IsEditingPart() const { return false; }

    virtual std::int32_t GetEditedPartIndex() const { return 0; }

    virtual std::int32_t GetRangePage() const { return 0; }
};
} // namespace Kestavo::JuceKestavoLib
