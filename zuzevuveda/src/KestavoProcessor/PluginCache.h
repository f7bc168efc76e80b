#pragma once

#include "KestavoProcessor/PluginGC.h"
#include "KestavoProcessor/PluginSlot.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * Spare, fully initialised engines, oldest first, and the collector that destroys discarded
 * ones. Engines entering the cache are told so (OnEnterCache, Info version 6 and later) and
 * again when they leave it for a slot (OnLeaveCache). What to keep and what to evict is the slot
 * manager's decision (PlugInsManager); this class only stores.
 *
 * Not locked: every operation runs on a non-audio thread and the slot manager serialises them.
 * Destruction destroys the cached engines on the destroying thread, then stops the collector.
 */
class PluginCache
{
public:
    PluginCache() = default;
    ~PluginCache();

    PluginCache(const PluginCache&) = delete;
    PluginCache& operator=(const PluginCache&) = delete;

    std::size_t GetSize() const { return mEntries.size(); }

    /** Cached engines of a processor id. */
    std::uint32_t CountOf(std::int32_t processorId) const;

    /** The processor id of the entry at an age position (0 oldest). */
    std::int32_t GetIdAt(std::size_t position) const { return mEntries[position].processorId; }

    /**
     * Moves the oldest cached engine of the id into `place`; the place's former engine goes to
     * the collector. False when none is cached.
     */
    bool Take(std::int32_t processorId, PluginSlot& place);

    /** Appends the place as the newest entry; an empty place is not kept. */
    bool Insert(PluginSlot&& place);

    /** Hands the entry at an age position to the collector. */
    void EvictAt(std::size_t position);

    /** Hands the oldest entry of the id to the collector; false when none is cached. */
    bool EvictFirstOf(std::int32_t processorId);

    /** Destroys every cached engine on the calling thread. */
    void Clear() { mEntries.clear(); }

    /** Keeps room for `capacity` entries, so that caching seldom allocates. */
    void Reserve(std::size_t capacity) { mEntries.reserve(capacity); }

    PluginGC& GetCollector() { return mCollector; }

private:
    std::optional<std::size_t> FindFirst(std::int32_t processorId) const;

    // Declared first: it outlives the entries, which the destructor clears beforehand anyway.
    PluginGC mCollector;
    std::vector<PluginSlot> mEntries; // age order, oldest first
};
} // namespace Kestavo::ZuzevuvEda
