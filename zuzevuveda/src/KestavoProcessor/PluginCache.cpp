/*
 * Stores spare engines in a vector that Insert extends at the end, so the first match for an id is
 * its oldest engine. Take moves that entry into a slot's place, while the evict methods pass
 * entries to the collector, whose thread then runs the engine's destructor. Engines are told when
 * they enter and when Take brings them out, but not when they are evicted.
 */
#include "KestavoProcessor/PluginCache.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
void TellEngine(PluginSlot& place, bool entering)
{
    // The version test has to come before the cast: only engines reporting version 6 or later are
    // treated as IProcessor_V6.
    if (place.handler == nullptr || place.handler->GetInfo().mInfoVersion < 6)
    {
        return;
    }
    auto* engine = static_cast<Processor::IProcessor_V6*>(place.handler->GetProcessor());
    if (engine == nullptr)
    {
        return;
    }
    if (entering)
    {
        engine->OnEnterCache();
    }
    else
    {
        engine->OnLeaveCache();
    }
}
} // namespace

PluginCache::~PluginCache()
{
    // Empties the entries while the collector member still exists.
    Clear();
}

std::uint32_t PluginCache::CountOf(std::int32_t processorId) const
{
    std::uint32_t count = 0;
    for (const PluginSlot& entry : mEntries)
    {
        count += entry.processorId == processorId ? 1u : 0u;
    }
    return count;
}

std::optional<std::size_t> PluginCache::FindFirst(std::int32_t processorId) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].processorId == processorId)
        {
            return i;
        }
    }
    return std::nullopt;
}

bool PluginCache::Take(std::int32_t processorId, PluginSlot& place)
{
    const auto position = FindFirst(processorId);
    if (!position.has_value())
    {
        return false;
    }
    PluginSlot entry = std::move(mEntries[*position]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(*position));
    // Swapping keeps the place's former engine alive in the local entry; a move assignment would
    // destroy it on this thread.
    entry.Swap(place);
    if (entry.HasEngine())
    {
        // The place's former engine.
        mCollector.Collect(std::move(entry));
    }
    TellEngine(place, false);
    return true;
}

bool PluginCache::Insert(PluginSlot&& place)
{
    if (!place.HasEngine())
    {
        return false;
    }
    // The engine is told first, because the move on the next line leaves the place without a
    // handler.
    TellEngine(place, true);
    mEntries.push_back(std::move(place));
    return true;
}

void PluginCache::EvictAt(std::size_t position)
{
    PluginSlot entry = std::move(mEntries[position]);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(position));
    mCollector.Collect(std::move(entry));
}

bool PluginCache::EvictFirstOf(std::int32_t processorId)
{
    const auto position = FindFirst(processorId);
    if (!position.has_value())
    {
        return false;
    }
    EvictAt(*position);
    return true;
}
} // namespace Kestavo::ZuzevuvEda
