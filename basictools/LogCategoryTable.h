#pragma once

#include "LogLevel.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * The shared category-to-threshold table of the logger. Lookups and the insertion of a category
 * seen for the first time take no lock (the audio thread logs too): the table is a fixed array of
 * atomic slots filled by compare-and-swap, and entries live as long as the table. Removing a
 * category only marks it absent, so a reader never sees freed memory.
 * @thread any
 */
class LogCategoryTable
{
public:
    LogCategoryTable() = default;
    ~LogCategoryTable();

    LogCategoryTable(const LogCategoryTable&) = delete;
    LogCategoryTable& operator=(const LogCategoryTable&) = delete;

    /** Whether `level` reaches the category's threshold; an absent category is added at `fallback`. */
    bool IsEnabled(std::string_view category, LogLevel level, LogLevel fallback);

    /** Sets the threshold, adding the category when absent. */
    void Set(std::string_view category, LogLevel level);

    /** Makes the table hold exactly these categories (every other one becomes absent). */
    void Replace(const std::map<std::string, LogLevel, std::less<>>& categories);

    /** Whether the category is present. */
    bool Contains(std::string_view category) const;

    /** A copy of the present categories, in name order. */
    std::map<std::string, LogLevel, std::less<>> Snapshot() const;

private:
    static constexpr int32_t kAbsent = -1;
    static constexpr size_t kSlotCount = 1024;

    struct Entry
    {
        std::string mName;
        std::atomic<int32_t> mThreshold{kAbsent};
    };

    /** The entry of the name, made when `create` is set; null when absent and not made, or full. */
    Entry* Find(std::string_view category, bool create);

    std::array<std::atomic<Entry*>, kSlotCount> mSlots{};
};
} // namespace Kestavo
