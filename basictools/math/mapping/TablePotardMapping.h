#pragma once

#include "math/mapping/IPotardMappingCustom.h"

#include <vector>

namespace Kestavo::MappingTools
{
// A curve given by N strictly increasing plain values at the normalized positions i / (N - 1),
// interpolated linearly. Its owner (the description's table registry or a view) keeps it alive
// for as long as value ranges point to it.
class TablePotardMapping final : public IPotardMappingCustom
{
public:
    // Throws std::invalid_argument for an empty or not strictly increasing table.
    explicit TablePotardMapping(std::vector<float> table);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;
    float GetMin() const override;
    float GetMax() const override;

    // The table's entries (without the repeated last entry).
    const float* GetEntries() const { return mTable.data(); }

    unsigned GetEntryCount() const { return mEntryCount; }

private:
    float Interpolate(float x) const;

    std::vector<float> mTable; // the N entries followed by one more copy of the last
    unsigned mEntryCount;      // N
};
} // namespace Kestavo::MappingTools
