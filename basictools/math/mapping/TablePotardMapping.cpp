/*
 * Maps a position to a plain value by linear interpolation between table entries, and back by a
 * binary search for the segment followed by the inverse of the same line. The constructor checks
 * the table and appends a copy of its last entry, and both directions rely on that extra element
 * when they read one entry ahead. Single values and blocks share one interpolation routine.
 */
#include "math/mapping/TablePotardMapping.h"

#include "math/mapping/BlockForms.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::MappingTools
{
namespace
{
std::vector<float> Validated(std::vector<float> table)
{
    if (table.empty())
    {
        throw std::invalid_argument("TablePotardMapping: empty table.");
    }
    for (size_t i = 1; i < table.size(); ++i)
    {
        // Written so that a not-a-number entry is refused too.
        if (!(table[i] > table[i - 1]))
        {
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
        }
    }
    // At x = 1 the index is N - 1 and Interpolate reads entry N. The copy keeps that read inside
    // the vector and makes the difference 0, so the result is the last entry itself.
    table.push_back(table.back());
    return table;
}
} // namespace

// The count is taken from the extended mTable, hence the minus 1; this depends on mTable being
// declared before mEntryCount.
TablePotardMapping::TablePotardMapping(std::vector<float> table)
    : mTable(Validated(std::move(table)))
    , mEntryCount(static_cast<unsigned>(mTable.size() - 1))
{
}

float TablePotardMapping::Interpolate(float x) const
{
    // Value ranges limit x before calling; the limiting here keeps direct callers inside the
    // table as well (a not-a-number position reads as 0).
    x = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
    // For the entries 0, 10, 30 and x = 0.75, u is 1.5 and i is 1, giving 10 + 0.5 * 20 = 20.
    const float u = static_cast<float>(mEntryCount - 1) * x;
    const auto i = std::min(static_cast<unsigned>(u), mEntryCount - 1);
    return mTable[i] + (u - static_cast<float>(i)) * (mTable[i + 1] - mTable[i]);
}

float TablePotardMapping::Map(float x) const
{
    return Interpolate(x);
}

// For the entries 0, 10, 30 and y = 20, the search stops at 30 with k = 2, giving (1 + 10 / 20) /
// 2 = 0.75. The appended copy is left out of the search.
float TablePotardMapping::Unmap(float y) const
{
    const auto entriesEnd = mTable.begin() + mEntryCount;
    const auto k =
        static_cast<unsigned>(std::lower_bound(mTable.begin(), entriesEnd, y) - mTable.begin());
    // Reached for y at or below the first entry, and for a not-a-number y, which compares as not
    // greater than the first entry.
    if (k == 0)
    {
        return 0.0f;
    }
    // Above the last entry the segment has zero width: +infinity, which value ranges limit to 1.
    const float previous = mTable[k - 1];
    return (static_cast<float>(k - 1) + (y - previous) / (mTable[k] - previous)) /
           static_cast<float>(mEntryCount - 1);
}

float TablePotardMapping::GetOrder() const
{
    return 0.0f;
}

float TablePotardMapping::GetCenter() const
{
    return 0.0f;
}

void TablePotardMapping::MapBlock(float* values, unsigned count) const
{
    BlockForms::ForEachGroupOfFour(values, count,
                                   [this](float* v)
                                   {
                                       for (int lane = 0; lane < 4; ++lane)
                                       {
                                           v[lane] = Interpolate(v[lane]);
                                       }
                                   });
}

bool TablePotardMapping::IsAbsolute() const
{
    return true;
}

// Strict increase makes the first entry the smallest and the last the largest, so no search is
// needed.
float TablePotardMapping::GetMin() const
{
    return mTable.front();
}

float TablePotardMapping::GetMax() const
{
    return mTable[mEntryCount - 1];
}
} // namespace Kestavo::MappingTools
