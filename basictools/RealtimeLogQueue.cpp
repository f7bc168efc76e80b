/*
 * Passes log messages through a ring in which each slot's sequence number tells whose turn it is.
 * For position p, the slot is free at p, filled at p + 1, and free for the next lap at p +
 * kCapacity. Producers race for mWrite, while mRead belongs to the consumer alone.
 */
#include "RealtimeLogQueue.h"

#include <algorithm>
#include <cstring>

namespace Kestavo
{
RealtimeLogQueue::RealtimeLogQueue()
    : mSlots(std::make_unique<Slot[]>(kCapacity))
{
    for (size_t i = 0; i < kCapacity; ++i)
    {
        mSlots[i].mSequence.store(i, std::memory_order_relaxed);
    }
}

bool RealtimeLogQueue::Push(std::string_view category, LogLevel level,
                            std::string_view text) noexcept
{
    size_t position = mWrite.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    while (true)
    {
        slot = &mSlots[position % kCapacity];
        const size_t sequence = slot->mSequence.load(std::memory_order_acquire);
        // Zero means free for this position, negative that the message of the previous lap is
        // still unread, positive that another producer took the position.
        const auto difference =
            static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
        if (difference == 0)
        {
            // On failure this reloads position, so the loop simply tries again.
            if (mWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                break;
            }
        }
        else if (difference < 0)
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
        {
            position = mWrite.load(std::memory_order_relaxed);
        }
    }
    slot->mLevel = level;
    slot->mCategoryLength = static_cast<uint8_t>(std::min(category.size(), kCategorySize));
    std::memcpy(slot->mCategory.data(), category.data(), slot->mCategoryLength);
    slot->mTextLength = static_cast<uint8_t>(std::min(text.size(), kTextSize));
    std::memcpy(slot->mText.data(), text.data(), slot->mTextLength);
    // Must come last: the release makes the fields above visible to Pop's acquire.
    slot->mSequence.store(position + 1, std::memory_order_release);
    return true;
}

bool RealtimeLogQueue::Pop(std::string& category, LogLevel& level, std::string& text)
{
    Slot& slot = mSlots[mRead % kCapacity];
    // A slot claimed but not yet filled also ends here, holding back later messages.
    if (slot.mSequence.load(std::memory_order_acquire) != mRead + 1)
    {
        return false;
    }
    category.assign(slot.mCategory.data(), slot.mCategoryLength);
    level = slot.mLevel;
    text.assign(slot.mText.data(), slot.mTextLength);
    slot.mSequence.store(mRead + kCapacity, std::memory_order_release);
    ++mRead;
    return true;
}
} // namespace Kestavo
