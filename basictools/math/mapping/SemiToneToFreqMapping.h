#pragma once

#include "math/mapping/IPotardMapping.h"

namespace Kestavo::MappingTools
{
// Frequency raised by x (b - 1) semitones above a base; yields plain values.
class SemiToneToFreqMapping final : public IPotardMapping
{
public:
    // base: frequency at x = 0; b - 1: semitones over the whole travel.
    SemiToneToFreqMapping(float base, float b);

    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const override;
    float GetCenter() const override;
    void MapBlock(float* values, unsigned count) const override;
    bool IsAbsolute() const override;

private:
    float mBase;
    float mStepCount;    // b - 1
    float mOneTwelfth;   // 1/12 as a float constant
    float mInvBase;      // 1 / a
    float mInvStepCount; // 1 / (b - 1)
};
} // namespace Kestavo::MappingTools
