#pragma once

#include "Params/ParamIds.h"
#include "VST3/ControlEvents.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;

/**
 * The parts of a two-part preset from a hardware keyboard, one topic of the controller: the
 * transposition, MIDI channel and key-range steps of a part, the map tabs ("Live", "Part 1",
 * "Part 2") and the map-tab button with its long press, and the hand-over of an edit to the
 * parts whose tab is active. It holds the long press's state; the controller's methods of the
 * same names forward here. @thread message
 */
class PartControls
{
public:
    /** Reads and writes the controller's parameters, mapping manager, preset manager and
        hardware managers. */
    explicit PartControls(ControllerServices& services);

    PartControls(const PartControls&) = delete;
    PartControls& operator=(const PartControls&) = delete;

    /** A part row: the octave and transpose buttons, the tab buttons, the map-tab button. */
    EventOutcome OnControl(PartControl control, const ControlEvent& event);

    void StepPartTransposition(int32_t part, int32_t delta, bool semitones);
    void StepPartMidiChannel(int32_t part, int32_t delta);
    void StepRangeBoundary(int32_t delta);
    void ApplyEditToParts(ParamId id);
    void CycleMapTab();

    /** The map-tab button went down (the long-press timer starts) or up. */
    void OnMapTabButton(bool pressed);
    /** The long-press timer fired: the split settings, or the next tab. */
    void OnMapTabLongPress();

    bool IsMapTabLongPressFired() const { return mMapTabLongPressFired; }

private:
    /** Speaks the text when announcements are on (through the browser when there is one). */
    void Announce(const std::string& text);

    ControllerServices& mServices;
    bool mMapTabLongPressFired = false; // the timer fired; the release only clears it
};
} // namespace Kestavo::ZuzevuvEda
