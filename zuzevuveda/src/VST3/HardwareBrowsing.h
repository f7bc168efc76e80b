#pragma once

#include "Params/ParamIds.h"
#include "VST3/ControlEvents.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserController;
}

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;

/**
 * Preset browsing from a hardware keyboard, one topic of the controller: the browsing rows of the
 * reserved parameters (encoders, their push buttons, Previous/Next, Shift, the filter buttons),
 * the gate that drops what a blocked source sends, the remap of a controller with fixed browsing
 * parameters, the validate button's long press, the load of the browsed preset and the browser
 * page the keyboard's screens ask for. It holds the browsing buttons' state, whether the last
 * load was the screens' and whether the browser page waits for an editor; the controller's
 * methods of the same names forward here. Each step needs the preset browser controller when a
 * preset manager exists (std::runtime_error otherwise) and does nothing without a preset
 * manager. None waits for the catalogue. @thread message
 */
class HardwareBrowsing
{
public:
    /** Reads the controller's parameters, preset manager, hardware managers and timers. */
    explicit HardwareBrowsing(ControllerServices& services);

    HardwareBrowsing(const HardwareBrowsing&) = delete;
    HardwareBrowsing& operator=(const HardwareBrowsing&) = delete;

    /** A browsing row: the gate, then the encoders and their push buttons, then every row that
        reads the browser (its first browse started). */
    EventOutcome OnControl(BrowsingControl control, const ControlEvent& event);

    /** See BaseController::IsHardwareBrowsingBlocked. */
    bool IsBlocked(int32_t source) const;
    /** A controller with fixed browsing parameters: Shift held makes the preset browse and
        validate controls the filter ones, Shift released the reverse; other ids stay. */
    ParamId RemapFixedBrowsingParam(ParamId id) const;
    // See the controller's methods of the same names.
    void BrowsePreset(RelativeStep step);
    void ValidatePreset(bool pressed);
    void BrowseFilter(RelativeStep step, bool presetsOnly);
    void ValidateFilter(bool pressed);
    void OnValidateLongPress(bool fired);
    void LoadBrowsedPreset(bool stop);
    void OpenPresetBrowserPanel();

    /** A validate long press fired and its release has not come yet. */
    bool IsValidateLongPressFired() const { return mValidateLongPressFired; }

private:
    friend class BaseControllerTestAccess;

    /** "Browse Preset": the device's own browsing step, or the browser's. */
    EventOutcome OnBrowsePresetEncoder(const ControlEvent& event, float value);
    /** The rows that read the browser (its first browse already started); browser may be null. */
    EventOutcome OnBrowserReadingControl(BrowsingControl control, const ControlEvent& event,
                                         float value,
                                         JuceKestavoLib::PresetBrowserController* browser);
    /** "Select Preset Timeout": one step away from the centre loads the neighbour; the encoder
        is written back to its centre. */
    void StepAndCentreSelectEncoder(JuceKestavoLib::PresetBrowserController& browser,
                                    const ControlEvent& event, float value);
    /** The TessaroMk2's snapshot encoder: odd positions select a type of the category shown. */
    void SelectTessaroMk2Snapshot(JuceKestavoLib::PresetBrowserController& browser, float value);
    /** "Previous Preset" and "Next Preset": presets, or filter entries with Shift held on a
        controller that can select its filtering mode. */
    EventOutcome OnPresetStepButton(JuceKestavoLib::PresetBrowserController& browser,
                                    const ControlEvent& event, float value, bool next);
    /** "Shift" held or released; released, the panes and the device's screen are redrawn. */
    void OnShiftButton(JuceKestavoLib::PresetBrowserController* browser, float value);
    /** "Active Filter Preset" pressed: the browse ends on the selected preset, which the device
        shows outside playlist mode. */
    void ActivateFilterPreset(JuceKestavoLib::PresetBrowserController& browser);
    /** Opens the browser page of the editor's widget tree when it is not open. */
    void OpenBrowserPage();
    /** The hardware's usage event (category "HW"). */
    void LogHardwareEvent(const std::string& name, int64_t value);

    ControllerServices& mServices;
    bool mValidateLongPressFired = false; // timer 1 fired; the next release only clears it
    bool mFilterPresetHeld = false;       // "Active Filter Preset" at least 0.5
    bool mFilterCategoryHeld = false;     // "Active Filter Category" at least 0.5
    bool mLoadedFromHardware = false;   // the last load was the screens' (LoadBrowsedPreset, stop)
    bool mBrowserPageRequested = false; // asked for the browser page while no editor was open
};
} // namespace Kestavo::ZuzevuvEda
