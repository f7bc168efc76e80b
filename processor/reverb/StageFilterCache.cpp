#include "reverb/StageFilterCache.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <tuple>

namespace Kestavo::Processor
{
namespace
{

struct Entry
{
    std::weak_ptr<const ConvolutionStage::Filter> filter;
    bool building = false;
};

// Everything below is guarded by the mutex; a build runs without it.
struct Shared
{
    std::mutex mutex;
    std::condition_variable built;
    std::map<StageFilterCache::Key, Entry> entries;
};

Shared& State()
{
    // Never destroyed (an engine's worker may still ask while the process exits), and not on the
    // heap: once every filter is freed the table holds nothing, so unloading the module leaves
    // no allocation behind.
    alignas(Shared) static unsigned char storage[sizeof(Shared)];
    static Shared* const shared = new (storage) Shared;
    return *shared;
}

// The entry of a segment leaves the table when its filter is freed, unless the segment is being
// built again or a newer filter took its place.
void Forget(const StageFilterCache::Key& key)
{
    Shared& shared = State();
    std::lock_guard<std::mutex> lock(shared.mutex);
    const auto entry = shared.entries.find(key);
    if (entry != shared.entries.end() && !entry->second.building && entry->second.filter.expired())
    {
        shared.entries.erase(entry);
    }
}

// The filter as the stages hold it: freeing it also forgets its entry.
std::shared_ptr<const ConvolutionStage::Filter>
Tracked(std::shared_ptr<const ConvolutionStage::Filter> filter, const StageFilterCache::Key& key)
{
    const ConvolutionStage::Filter* const data = filter.get();
    return std::shared_ptr<const ConvolutionStage::Filter>(
        data,
        [owner = std::move(filter), key](const ConvolutionStage::Filter*) mutable
        {
            owner.reset();
            Forget(key);
        });
}

std::atomic<std::uint64_t> gBuilds{0};

} // namespace

bool StageFilterCache::Key::operator<(const Key& other) const noexcept
{
    return std::tie(model, rate, responseLength, channels, offset, length, fftSize) <
           std::tie(other.model, other.rate, other.responseLength, other.channels, other.offset,
                    other.length, other.fftSize);
}

std::shared_ptr<const ConvolutionStage::Filter> StageFilterCache::Acquire(const Key& key,
                                                                          const Builder& build)
{
    Shared& shared = State();
    std::unique_lock<std::mutex> lock(shared.mutex);
    while (true)
    {
        Entry& entry = shared.entries[key];
        if (auto live = entry.filter.lock())
        {
            return live;
        }
        if (!entry.building)
        {
            entry.building = true;
            break;
        }
        shared.built.wait(lock);
    }
    lock.unlock();

    std::shared_ptr<const ConvolutionStage::Filter> filter;
    try
    {
        filter = build();
        if (filter)
        {
            filter = Tracked(std::move(filter), key);
        }
    }
    catch (...)
    {
        filter.reset(); // out of memory: nothing is kept
    }
    if (filter)
    {
        gBuilds.fetch_add(1, std::memory_order_relaxed);
    }

    lock.lock();
    // The entry stays while it is being built: found without allocating.
    const auto built = shared.entries.find(key);
    if (built != shared.entries.end())
    {
        built->second.building = false;
        built->second.filter = filter;
    }
    // Segments nobody holds or builds any more leave the table (a failed one too).
    for (auto it = shared.entries.begin(); it != shared.entries.end();)
    {
        it = !it->second.building && it->second.filter.expired() ? shared.entries.erase(it)
                                                                 : std::next(it);
    }
    lock.unlock();
    shared.built.notify_all();
    return filter;
}

std::uint64_t StageFilterCache::BuildCount() noexcept
{
    return gBuilds.load(std::memory_order_relaxed);
}

std::size_t StageFilterCache::LiveCount()
{
    Shared& shared = State();
    std::lock_guard<std::mutex> lock(shared.mutex);
    std::size_t live = 0;
    for (const auto& [key, entry] : shared.entries)
    {
        live += entry.filter.expired() ? 0 : 1;
    }
    return live;
}

std::size_t StageFilterCache::EntryCount()
{
    Shared& shared = State();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.entries.size();
}

} // namespace Kestavo::Processor
