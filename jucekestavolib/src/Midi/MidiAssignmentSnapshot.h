#pragma once

#include "Midi/MidiAssignmentConfig.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
/**
 * What every control does under the current configurations, resolved on the message thread for
 * the audio thread: entry cc + 130 x channel holds the answer of
 * MidiConfigManager::GetAssignment(cc, channel, true). Never changed once published.
 */
struct MidiAssignmentSnapshot
{
    std::array<MidiAssignmentInfo, MidiAssignmentConfig::kNbAssignableControllers> mAssignments{};
    int32_t mGlobalTakeoverMode = kTakeoverNone;
};

/**
 * Hands snapshots from the message thread to the audio thread without locks. The message thread
 * publishes a new snapshot; the audio thread adopts the latest one when it reads and hands the one
 * it leaves back; the message thread frees that one at its next publish or collection, so the
 * audio thread never frees memory and never reads a snapshot that is being freed.
 */
class MidiSnapshotExchange
{
public:
    MidiSnapshotExchange() = default;
    ~MidiSnapshotExchange();

    MidiSnapshotExchange(const MidiSnapshotExchange&) = delete;
    MidiSnapshotExchange& operator=(const MidiSnapshotExchange&) = delete;

    /** Offers a snapshot to the audio thread; frees what the audio thread left. @thread message */
    void Publish(std::unique_ptr<MidiAssignmentSnapshot> snapshot);

    /** Frees the snapshot the audio thread left, if any. @thread message */
    void CollectRetired();

    /** Adopts the latest published snapshot; null before the first. @thread audio */
    const MidiAssignmentSnapshot* Acquire() noexcept;

    /** The snapshot adopted last, without looking for a newer one. @thread audio */
    const MidiAssignmentSnapshot* GetCurrent() const noexcept { return mCurrent; }

private:
    std::atomic<MidiAssignmentSnapshot*> mPending{nullptr};
    /** Left by the audio thread, freed by the message thread; while set, nothing is adopted. */
    std::atomic<MidiAssignmentSnapshot*> mRetired{nullptr};
    /** Owned by the audio thread while it runs. */
    MidiAssignmentSnapshot* mCurrent = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
