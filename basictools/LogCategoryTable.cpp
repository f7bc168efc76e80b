/*
 * Stores thresholds in an open-addressed hash table of atomic pointers. Find probes for a name and
 * can add it; IsEnabled, Set and Contains go through it, while Replace and Snapshot walk the
 * slots. Once an entry is in a slot, its name stays fixed and its threshold alone changes.
 */
#include "LogCategoryTable.h"

#include <functional>

namespace Kestavo
{
LogCategoryTable::~LogCategoryTable()
{
    for (auto& slot : mSlots)
    {
        delete slot.load(std::memory_order_acquire);
    }
}

// Probing starts at the hash modulo the slot count and wraps from slot 1023 to 0. An empty slot
// ends the search, which is right only while filled slots are never emptied.
LogCategoryTable::Entry* LogCategoryTable::Find(std::string_view category, bool create)
{
    const size_t start = std::hash<std::string_view>{}(category) % kSlotCount;
    for (size_t probe = 0; probe < kSlotCount; ++probe)
    {
        auto& slot = mSlots[(start + probe) % kSlotCount];
        Entry* entry = slot.load(std::memory_order_acquire);
        if (entry == nullptr)
        {
            if (!create)
            {
                return nullptr;
            }
            auto fresh = std::make_unique<Entry>();
            // The name must be complete before the exchange below makes the entry visible to other
            // threads.
            fresh->mName.assign(category);
            Entry* expected = nullptr;
            if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
            {
                return fresh.release();
            }
            // Another thread filled the slot first. Its entry may have this name or another, so
            // the test below decides; the fresh one is freed.
            entry = expected;
        }
        if (entry->mName == category)
        {
            return entry;
        }
    }
    return nullptr;
}

bool LogCategoryTable::IsEnabled(std::string_view category, LogLevel level, LogLevel fallback)
{
    Entry* entry = Find(category, true);
    if (entry == nullptr)
    {
        // The table is full of other names: the fallback decides and is not stored.
        return level >= fallback;
    }
    int32_t threshold = entry->mThreshold.load(std::memory_order_acquire);
    if (threshold == kAbsent)
    {
        // Another thread may set it meanwhile: its value wins.
        if (entry->mThreshold.compare_exchange_strong(threshold, static_cast<int32_t>(fallback),
                                                      std::memory_order_acq_rel))
        {
            threshold = static_cast<int32_t>(fallback);
        }
    }
    // With a threshold of Notice (2), Warning (3) passes and Info (1) does not.
    return static_cast<int32_t>(level) >= threshold;
}

void LogCategoryTable::Set(std::string_view category, LogLevel level)
{
    if (Entry* entry = Find(category, true))
    {
        entry->mThreshold.store(static_cast<int32_t>(level), std::memory_order_release);
    }
}

void LogCategoryTable::Replace(const std::map<std::string, LogLevel, std::less<>>& categories)
{
    for (auto& slot : mSlots)
    {
        if (Entry* entry = slot.load(std::memory_order_acquire))
        {
            entry->mThreshold.store(kAbsent, std::memory_order_release);
        }
    }
    for (const auto& [name, level] : categories)
    {
        Set(name, level);
    }
}

bool LogCategoryTable::Contains(std::string_view category) const
{
    // Find writes nothing when `create` is false, so the cast leaves the table unchanged.
    auto* self = const_cast<LogCategoryTable*>(this);
    const Entry* entry = self->Find(category, false);
    return entry != nullptr && entry->mThreshold.load(std::memory_order_acquire) != kAbsent;
}

std::map<std::string, LogLevel, std::less<>> LogCategoryTable::Snapshot() const
{
    std::map<std::string, LogLevel, std::less<>> result;
    for (const auto& slot : mSlots)
    {
        if (const Entry* entry = slot.load(std::memory_order_acquire))
        {
            const int32_t threshold = entry->mThreshold.load(std::memory_order_acquire);
            if (threshold != kAbsent)
            {
                result.emplace(entry->mName, static_cast<LogLevel>(threshold));
            }
        }
    }
    return result;
}
} // namespace Kestavo
