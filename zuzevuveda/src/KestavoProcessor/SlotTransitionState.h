#pragma once

#include <array>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * The per-block record of preset transitions between the controller and the mixer
 * (PlugInsMixer::Process). The controller owns it: it sets mode, states, gains and fade steps
 * before each block and advances gains and ends transitions after it; the mixer reads it and
 * writes the fields its comments name. Audio thread only.
 */
struct SlotTransitionState
{
    static constexpr std::uint32_t kSlots = 3;

    /** 0 no transition handling, 1 switch at the first note, 2 play both. */
    std::uint32_t mode = 0;
    /** Per slot: 0 none, 1 new engine placed and waiting, 2 old and new engine both playing. */
    std::array<std::int32_t, kSlots> state{};
    /** Cleared by the controller; the mixer does not use them. */
    std::uint16_t reserved16 = 0;
    std::array<std::uint8_t, 2> reservedBytes{};
    /** Per slot: the outgoing engine's current fade gain (1 to 0). */
    std::array<float, kSlots> gain{};
    /** Per slot: 0 no fade, 1 fade with step A, 2 fade with step B. */
    std::array<std::int32_t, kSlots> fadeState{};
    /** Gain decrements per frame. */
    float fadeStepA = 0.0f;
    float fadeStepB = 0.0f;
    /** The controller's multi-threading switch: slot 2 may run on the mixer's slot thread. */
    std::uint8_t useSlotThread = 0;
    /** Set by the mixer: waiting slots start playing at the end of the block. */
    std::uint8_t promoteWaiting = 0;
    /** The slot manager's smooth-transition setting. */
    std::uint8_t smoothTransition = 0;
    /** Per slot, written by the mixer: the slot's engine could run; it is loading content. */
    std::array<std::uint8_t, kSlots> ready{};
    std::array<std::uint8_t, kSlots> loading{};
    /** Notes the outgoing engine still holds (note n: word n / 64, bit n % 64) and their count. */
    std::array<std::uint64_t, 2> heldNotes{};
    std::int32_t heldNoteCount = 0;
    /** 1 when a value flushed to a waiting engine hit one of its transition triggers. */
    std::int32_t parameterTrigger = 0;
    /** The controller's host kind. */
    std::uint32_t hostKind = 0;
};

/**
 * Advances the fade of every fading slot by a block of frames (what the mixer applied to the
 * block): gain -= step x frames, held at 0. For the controller, after each block.
 */
inline void AdvanceTransitionFades(SlotTransitionState& state, std::int32_t frames)
{
    for (std::uint32_t slot = 0; slot < SlotTransitionState::kSlots; ++slot)
    {
        const std::int32_t fade = state.fadeState[slot];
        if (fade == 0)
        {
            continue;
        }
        const float step = fade == 1 ? state.fadeStepA : state.fadeStepB;
        const float next = state.gain[slot] - step * static_cast<float>(frames);
        state.gain[slot] = next > 0.0f ? next : 0.0f;
    }
}
} // namespace Kestavo::ZuzevuvEda
