#pragma once

#include "ParameterChanges.h"

#include <atomic>
#include <vector>

namespace Kestavo::Corvenna
{
/**
 * A single-producer single-consumer ring of parameter changes. An entry is written at the write
 * index, which then advances (wrapping at the capacity) unless it would meet the read index: the
 * entry is then not published and the next write overwrites it. A ring of capacity c publishes at
 * most c - 1 entries; capacity 0 drops every entry. SetMaxParameters runs while neither side uses
 * the ring.
 */
class ParameterChangeTransfer
{
public:
    struct Change
    {
        Steinberg::Vst::ParamID mId = 0;
        Steinberg::Vst::ParamValue mValue = 0.0;
        Steinberg::int32 mOffset = 0;
    };

    /** Makes room for `capacity` entries and empties the ring. */
    void SetMaxParameters(Steinberg::int32 capacity)
    {
        mChanges.assign(static_cast<size_t>(capacity < 0 ? 0 : capacity), Change{});
        mRead.store(0);
        mWrite.store(0);
    }

    /** @thread the one producer */
    void addChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value,
                   Steinberg::int32 offset)
    {
        const size_t capacity = mChanges.size();
        if (capacity == 0)
        {
            return;
        }
        const size_t write = mWrite.load(std::memory_order_relaxed);
        mChanges[write] = {id, value, offset};
        const size_t next = write + 1 == capacity ? 0 : write + 1;
        if (next != mRead.load(std::memory_order_acquire))
        {
            mWrite.store(next, std::memory_order_release);
        }
    }

    /** @thread the one consumer */
    bool getNextChange(Change& change)
    {
        const size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
        {
            return false;
        }
        change = mChanges[read];
        mRead.store(read + 1 == mChanges.size() ? 0 : read + 1, std::memory_order_release);
        return true;
    }

    /** Every published entry becomes a point of its parameter's queue. @thread the consumer */
    void transferChangesTo(ParameterChanges& changes)
    {
        Change change;
        while (getNextChange(change))
        {
            Steinberg::int32 index = 0;
            if (Steinberg::Vst::IParamValueQueue* queue =
                    changes.addParameterData(change.mId, index))
            {
                queue->addPoint(change.mOffset, change.mValue, index);
            }
        }
    }

private:
    std::vector<Change> mChanges;
    // The producer's and the consumer's index on cache lines of their own.
    alignas(64) std::atomic<size_t> mRead{0};
    alignas(64) std::atomic<size_t> mWrite{0};
};
} // namespace Kestavo::Corvenna
