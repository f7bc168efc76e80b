#pragma once

#include "LogLevel.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * A bounded queue of log messages that the audio thread can fill without allocating, locking or
 * blocking: fixed slots claimed by compare-and-swap (many producers), read by one consumer.
 * Category and text are cut to their slot sizes; a full queue drops the message and counts it.
 */
class RealtimeLogQueue
{
public:
    static constexpr size_t kCapacity = 256;
    static constexpr size_t kCategorySize = 32;
    static constexpr size_t kTextSize = 224;

    RealtimeLogQueue();

    /** @thread any (audio included); false when the queue is full. */
    bool Push(std::string_view category, LogLevel level, std::string_view text) noexcept;

    /** Takes the oldest message; false when empty. @thread one consumer */
    bool Pop(std::string& category, LogLevel& level, std::string& text);

    /** Messages dropped because the queue was full, since the last call. @thread consumer */
    size_t TakeDroppedCount() { return mDropped.exchange(0); }

private:
    struct Slot
    {
        std::atomic<size_t> mSequence{0};
        LogLevel mLevel = LogLevel::Debug;
        uint8_t mCategoryLength = 0;
        uint8_t mTextLength = 0;
        std::array<char, kCategorySize> mCategory{};
        std::array<char, kTextSize> mText{};
    };

    std::unique_ptr<Slot[]> mSlots;
    alignas(64) std::atomic<size_t> mWrite{0};
    alignas(64) size_t mRead = 0;
    std::atomic<size_t> mDropped{0};
};
} // namespace Kestavo
