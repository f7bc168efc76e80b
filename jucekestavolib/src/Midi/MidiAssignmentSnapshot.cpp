#include "Midi/MidiAssignmentSnapshot.h"

namespace Kestavo::JuceKestavoLib
{
MidiSnapshotExchange::~MidiSnapshotExchange()
{
    delete mPending.exchange(nullptr);
    delete mRetired.exchange(nullptr);
    delete mCurrent;
}

void MidiSnapshotExchange::Publish(std::unique_ptr<MidiAssignmentSnapshot> snapshot)
{
    CollectRetired();
    // A snapshot still pending was never seen by the audio thread.
    delete mPending.exchange(snapshot.release(), std::memory_order_acq_rel);
}

void MidiSnapshotExchange::CollectRetired()
{
    delete mRetired.exchange(nullptr, std::memory_order_acq_rel);
}

const MidiAssignmentSnapshot* MidiSnapshotExchange::Acquire() noexcept
{
    // Only this thread fills mRetired: once it is seen empty it stays empty until filled here.
    if (mRetired.load(std::memory_order_acquire) == nullptr)
    {
        MidiAssignmentSnapshot* latest = mPending.exchange(nullptr, std::memory_order_acq_rel);
        if (latest != nullptr)
        {
            mRetired.store(mCurrent, std::memory_order_release);
            mCurrent = latest;
        }
    }
    return mCurrent;
}
} // namespace Kestavo::JuceKestavoLib
