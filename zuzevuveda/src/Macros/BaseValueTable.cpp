/*
 * Keeps parameter values in a plain vector and mirrors its first kPublishedCapacity entries into
 * atomics that a reader copies without a lock. Each change ends in Publish, which brackets its
 * stores with two increments of mSequence; CopyTo accepts a copy only if that counter was even and
 * did not move. The vector has no lock, so Find and the changing methods must not overlap across
 * threads.
 */
#include "Macros/BaseValueTable.h"

#include "CLog.h"
#include "Macros/MappingAudioTable.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int kCopyAttempts = 4;

uint64_t Pack(ParamId id, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // One word holds both halves, so a reader never pairs an id with another entry's value. Id 7
    // with 1.0f gives 0x000000073F800000.
    return static_cast<uint64_t>(id) << 32 | bits;
}

std::pair<ParamId, float> Unpack(uint64_t word)
{
    const auto bits = static_cast<uint32_t>(word & 0xFFFFFFFFu);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return {static_cast<ParamId>(word >> 32), value};
}
} // namespace

BaseValueTable::BaseValueTable()
{
    mPairs.reserve(100);
}

std::optional<float> BaseValueTable::Find(ParamId id) const
{
    const auto found = std::find_if(mPairs.begin(), mPairs.end(),
                                    [id](const auto& pair) { return pair.first == id; });
    return found == mPairs.end() ? std::nullopt : std::optional<float>(found->second);
}

void BaseValueTable::Set(ParamId id, float value)
{
    const auto found = std::find_if(mPairs.begin(), mPairs.end(),
                                    [id](const auto& pair) { return pair.first == id; });
    if (found != mPairs.end())
    {
        found->second = value;
    }
    else
    {
        mPairs.emplace_back(id, value);
    }
    Publish();
}

void BaseValueTable::Erase(ParamId id)
{
    const auto found = std::find_if(mPairs.begin(), mPairs.end(),
                                    [id](const auto& pair) { return pair.first == id; });
    if (found != mPairs.end())
    {
        mPairs.erase(found);
        Publish();
    }
}

void BaseValueTable::Clear()
{
    if (!mPairs.empty())
    {
        mPairs.clear();
        Publish();
    }
}

void BaseValueTable::Publish()
{
    // Entries past the capacity stay visible to Find but are not published; this is logged once
    // per table.
    const size_t count = std::min(mPairs.size(), kPublishedCapacity);
    if (count < mPairs.size() && !mOverflowLogged)
    {
        mOverflowLogged = true;
        CLog::Log("parameters", LogLevel::Error, "Base Value table holds ", mPairs.size(),
                  " values; only the first ", kPublishedCapacity, " reach the audio thread");
    }
    // The counter is odd while the stores run, say 4, 5, then 6. The fence keeps them from showing
    // before the odd number.
    mSequence.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < count; ++i)
    {
        mPublished[i].store(Pack(mPairs[i].first, mPairs[i].second), std::memory_order_relaxed);
    }
    mPublishedCount.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    mSequence.fetch_add(1, std::memory_order_release);
}

bool BaseValueTable::CopyTo(MappingAudioScratch& scratch) const noexcept
{
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt)
    {
        const uint32_t before = mSequence.load(std::memory_order_acquire);
        // A publish is under way; the retry uses up an attempt, so the loop stays bounded.
        if ((before & 1u) != 0)
        {
            continue;
        }
        // A rejected attempt may have left pairs behind.
        scratch.Clear();
        const uint32_t count = mPublishedCount.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < count && i < kPublishedCapacity; ++i)
        {
            const auto [id, value] = Unpack(mPublished[i].load(std::memory_order_relaxed));
            scratch.Add(id, value);
        }
        // Keeps the loads above ahead of the second counter read, which would otherwise prove
        // nothing about them.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (mSequence.load(std::memory_order_relaxed) == before)
        {
            return true;
        }
    }
    // No partial copy is left; false tells this from an empty table, which returns true.
    scratch.Clear();
    return false;
}
} // namespace Kestavo::ZuzevuvEda
