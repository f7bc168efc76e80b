#pragma once

#include "Midi/MidiAssignmentConfig.h"
#include "Midi/MidiTakeover.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/**
 * The two takeover memories of 2080 controls, indexed by cc + 130 x channel: memory 0 for the
 * edit-controller road (message thread), memory 1 for the audio-thread road. Each road reads and
 * writes only its own; resets come from the message thread and clear both. Memory 1 is never
 * written by the message thread: a reset bumps an atomic generation per control, and the audio
 * thread clears its entry the next time it reads it.
 */
class MidiTakeoverMemory
{
public:
    static constexpr int32_t kEditControllerMemory = 0;
    static constexpr int32_t kAudioMemory = 1;

    MidiTakeoverMemory();

    /** Clears one control in both memories. @thread message */
    void Reset(int32_t index);

    /** Clears every control in both memories. @thread message */
    void ResetAll();

    /** Memory 0's entry. @thread message */
    TakeoverState& EditControllerEntry(int32_t index) { return mEditController[Slot(index)]; }

    /** Memory 1's entry, cleared first when a reset is pending. @thread audio */
    TakeoverState& AudioEntry(int32_t index) noexcept;

    /** Whether the index names a control (0 to 2079). */
    static bool IsValidIndex(int32_t index) noexcept
    {
        return index >= 0 && index < MidiAssignmentConfig::kNbAssignableControllers;
    }

private:
    static size_t Slot(int32_t index) noexcept { return static_cast<size_t>(index); }

    std::array<TakeoverState, MidiAssignmentConfig::kNbAssignableControllers> mEditController;
    std::array<TakeoverState, MidiAssignmentConfig::kNbAssignableControllers> mAudio;
    /** Generation of the last reset per control (message thread writes, audio thread reads). */
    std::array<std::atomic<uint32_t>, MidiAssignmentConfig::kNbAssignableControllers>
        mResetGeneration;
    /** The generation each audio entry was last cleared at (audio thread only). */
    std::array<uint32_t, MidiAssignmentConfig::kNbAssignableControllers> mAudioGeneration{};
};
} // namespace Kestavo::JuceKestavoLib
