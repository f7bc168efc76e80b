/*
 * Turns an incoming controller value into a parameter value, or holds it back until hardware and
 * parameter meet. ApplyIncomingValue maps the value into the assignment's range, then handles
 * relative assignments itself and passes absolute ones to Apply. Apply compares the new target
 * with the state left by the previous message, so one TakeoverState must serve one control and see
 * its messages in order.
 */
#include "Midi/MidiTakeover.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kPickUpDistance = 1.0f / 128.0f;
constexpr float kMinimumScaleStep = 1.0f / 64.0f;
constexpr float kScaleDamping = 0.8f;

bool PickUp(TakeoverState& state, float target, float& value) noexcept
{
    state.pickedUp = 1;
    state.hardwareValue = target;
    state.parameterValue = target;
    value = target;
    return true;
}

// Remembers the hardware position although the parameter stays put; the next message needs it to
// tell direction and crossing.
bool Wait(TakeoverState& state, float current, float target, float& value) noexcept
{
    state.parameterValue = current;
    state.hardwareValue = target;
    value = current;
    return false;
}
} // namespace

float MidiTakeover::LegacyRelativeValue(float target) noexcept
{
    const float scaled = target * 128.0f;
    int32_t m = 0;
    if (scaled >= 127.0f)
    {
        m = 127;
    }
    else if (scaled > 0.0f)
    {
        // Truncation gives the step: a target of 1/128 gives m = 1 and 65/127, one step above the
        // centre 64/127, while m = 127 gives 1/127.
        m = static_cast<int32_t>(scaled);
    }
    if (m < 64)
    {
        return static_cast<float>(m + 64) / 127.0f;
    }
    if (m > 64)
    {
        return static_cast<float>(128 - m) / 127.0f;
    }
    return 64.0f / 127.0f;
}

bool MidiTakeover::Apply(TakeoverState& state, int32_t mode, int32_t globalMode, float target,
                         float& value) noexcept
{
    if (mode == kTakeoverGlobal)
    {
        mode = globalMode;
    }
    // Handled before the state is touched, because a relative step has no hardware position to
    // remember.
    if (mode == kTakeoverLegacyRelative)
    {
        value = LegacyRelativeValue(target);
        return true;
    }
    const float current = value;
    // The comparison is exact, so any outside change ends the pick-up. Reset also forgets the
    // hardware position, and Hook and Scale then need one more message before they can judge a
    // movement.
    if (state.pickedUp == 1 && state.parameterValue != current)
    {
        state.Reset();
    }
    if (mode == kTakeoverNone || mode == kTakeoverKnob)
    {
        value = target;
        state.hardwareValue = target;
        state.parameterValue = target;
        return true;
    }
    if (state.pickedUp == 1)
    {
        value = target;
        state.hardwareValue = target;
        state.parameterValue = target;
        return true;
    }
    const float distance = target - current;
    if (std::fabs(distance) <= kPickUpDistance)
    {
        return PickUp(state, target, value);
    }
    // A repeated position has no direction, so it can neither cross the parameter nor scale it.
    if (target == state.hardwareValue)
    {
        return Wait(state, current, target, value);
    }
    const float previous = state.hardwareValue;
    if (mode == kTakeoverHook)
    {
        // A positive product means both hardware positions lie on the same side of the parameter.
        // With the parameter at 0.5, going from 0.3 to 0.4 waits; going on to 0.6 crosses it and
        // picks up.
        if (previous < 0.0f || (previous - current) * distance > 0.0f)
        {
            return Wait(state, current, target, value);
        }
        return PickUp(state, target, value);
    }
    if (mode == kTakeoverScale)
    {
        if (previous < 0.0f)
        {
            return Wait(state, current, target, value);
        }
        const float move = target - previous;
        const float room = move > 0.0f ? 1.0f - current : current;
        const float hardwareRoom = move > 0.0f ? 1.0f - target : target;
        float step = 0.0f;
        // At an end stop the hardware has no room left; the step stays 0 instead of dividing by
        // zero.
        if (hardwareRoom != 0.0f)
        {
            if (room > hardwareRoom)
            {
                // Parameter 0.2, hardware 0.5 to 0.6: room 0.8 against 0.4 doubles the move of
                // 0.1, so the parameter goes to 0.4.
                step = std::max(std::fabs(move) * room / hardwareRoom, kMinimumScaleStep);
                step = move < 0.0f ? -step : step;
            }
            else
            {
                step = move * room / hardwareRoom * kScaleDamping;
            }
        }
        const float moved = std::clamp(current + step, 0.0f, 1.0f);
        value = moved;
        // Still on the same side of the target, so the two have not met. Otherwise the step
        // overshot, and PickUp replaces it with the target itself.
        if ((target - moved) * distance > 0.0f)
        {
            state.parameterValue = moved;
            state.hardwareValue = target;
            return true;
        }
        return PickUp(state, target, value);
    }
    return Wait(state, current, target, value);
}

bool MidiTakeover::ApplyIncomingValue(TakeoverState& state, const MidiAssignmentInfo& info,
                                      int32_t globalMode, float x, bool checkOnlyIfChanged,
                                      float& value) noexcept
{
    // Written as a negated range test because NaN fails both comparisons and is refused too.
    if (!(x >= 0.0f && x <= 1.0f))
    {
        return false;
    }
    const float current = value;
    float target = info.min + x * (info.max - info.min);
    if (info.takeover == kTakeoverLegacyRelative)
    {
        float legacy = current;
        Apply(state, info.takeover, globalMode, target, legacy);
        target = legacy;
    }
    float result = current;
    if (info.relative)
    {
        // An inverted range has min above max, and std::clamp requires ordered bounds.
        const float low = std::min(info.min, info.max);
        const float high = std::max(info.min, info.max);
        result = std::clamp(current + (x - 64.0f / 127.0f) * (info.max - info.min), low, high);
    }
    else if (info.takeover == kTakeoverLegacyRelative)
    {
        result = target;
    }
    else if (!Apply(state, info.takeover, globalMode, target, result))
    {
        value = current;
        return false;
    }
    if (checkOnlyIfChanged && info.onlyIfChanged && result == current)
    {
        value = current;
        return false;
    }
    value = result;
    return true;
}
} // namespace Kestavo::JuceKestavoLib
