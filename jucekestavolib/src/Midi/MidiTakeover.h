#pragma once

#include "Midi/MidiAssignmentConfig.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/** The memory of one hardware control for the takeover modes. */
struct TakeoverState
{
    /** The last value that came from the hardware; -1 = none yet. */
    float hardwareValue = -1.0f;
    /** The parameter value this memory last saw or set; -1 = none. */
    float parameterValue = -1.0f;
    /** 1: the hardware holds the parameter and the parameter follows it directly. */
    int32_t pickedUp = 0;

    void Reset() noexcept { *this = TakeoverState{}; }

    bool operator==(const TakeoverState&) const = default;
};

/**
 * How an incoming controller value moves its parameter. All arithmetic is in single precision.
 * Nothing here allocates, locks or logs, so the audio thread may call it.
 *
 * Takeover modes, for a control whose hardware position and parameter value differ:
 * - None and Knob: the parameter jumps to the hardware value.
 * - Hook: the parameter stays until the hardware reaches it (within 1/128) or crosses it.
 * - Scale: the parameter moves towards the hardware in proportion to the room each has left,
 *   and follows directly once the two meet.
 * - LegacyRelative: the value is a relative step coded around 64 (see LegacyRelativeValue).
 * - Global: the manager's global mode.
 * A picked-up control loses its pick-up when its parameter is found at another value than the
 * memory last saw (the parameter was moved by something else).
 * @thread any
 */
class MidiTakeover
{
public:
    /** 1/127, one step of a 7-bit controller. */
    static constexpr float kStep = 1.0f / 127.0f;

    /**
     * Decides whether and how far the parameter follows. `value` holds the parameter's current
     * value on entry and the value to set on exit; gives true when the parameter is to be set.
     * `globalMode` replaces Global.
     */
    static bool Apply(TakeoverState& state, int32_t mode, int32_t globalMode, float target,
                      float& value) noexcept;

    /**
     * m = target x 128 truncated, clamped to 0..127: (m + 64)/127 below 64, (128 - m)/127 above,
     * 64/127 at 64.
     */
    static float LegacyRelativeValue(float target) noexcept;

    /**
     * The whole rule for an incoming controller value x (0 to 1) of an assignment that was found
     * and has a parameter: `value` holds the parameter's current value on entry. Gives true and
     * the new value when the parameter is to be set. checkOnlyIfChanged (the edit-controller
     * road) refuses an unchanged value for assignments marked onlyIfChanged. x outside 0..1 (or
     * NaN) is refused.
     */
    static bool ApplyIncomingValue(TakeoverState& state, const MidiAssignmentInfo& info,
                                   int32_t globalMode, float x, bool checkOnlyIfChanged,
                                   float& value) noexcept;
};
} // namespace Kestavo::JuceKestavoLib
