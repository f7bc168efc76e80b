/*
 * Keeps the takeover state of each control for two threads without a lock. A reset clears the
 * message thread's entry at once but only raises a counter for the audio thread, which clears its
 * own entry on its next access.
 */
#include "Midi/MidiTakeoverMemory.h"

namespace Kestavo::JuceKestavoLib
{
MidiTakeoverMemory::MidiTakeoverMemory()
{
    for (auto& generation : mResetGeneration)
    {
        generation.store(0, std::memory_order_relaxed);
    }
}

void MidiTakeoverMemory::Reset(int32_t index)
{
    if (!IsValidIndex(index))
    {
        return;
    }
    mEditController[Slot(index)].Reset();
    mResetGeneration[Slot(index)].fetch_add(1, std::memory_order_release);
}

void MidiTakeoverMemory::ResetAll()
{
    for (int32_t index = 0; index < MidiAssignmentConfig::kNbAssignableControllers; ++index)
    {
        Reset(index);
    }
}

TakeoverState& MidiTakeoverMemory::AudioEntry(int32_t index) noexcept
{
    const size_t slot = Slot(index);
    const uint32_t generation = mResetGeneration[slot].load(std::memory_order_acquire);
    // Only a difference matters, so several resets between two reads cause a single clear.
    if (generation != mAudioGeneration[slot])
    {
        mAudioGeneration[slot] = generation;
        mAudio[slot].Reset();
    }
    return mAudio[slot];
}
} // namespace Kestavo::JuceKestavoLib
