#pragma once

#include "math/mapping/PotardMappingHolder.h"

#include <string>

namespace Kestavo::MappingTools
{
// A curve with its plain range, reversal and display precisions: converts between the normalized
// value (host automation, knob position) and the plain value shown and used. One per parameter
// view; used by one thread at a time (the conversions may run on the audio thread).
class ValueRange
{
public:
    // Linear curve over 0 to 1.
    ValueRange();

    // The curve of PotardMappingUtils::MakeMapping(type, order, center 0.5); type 0 replaces the
    // range by 0 to 1. Throws CException for an unknown type or a refused curve.
    ValueRange(float min, float max, unsigned type, float order);

    ValueRange(const ValueRange& other);
    // Leaves the source holding the linear curve.
    ValueRange(ValueRange&& other) noexcept;
    ValueRange& operator=(const ValueRange& other);
    // Leaves the source holding the linear curve.
    ValueRange& operator=(ValueRange&& other) noexcept;
    ~ValueRange() = default;

    // Normalized (reversed when set, limited to [0, 1]) to plain value.
    float FromNormalized(float x) const;

    // Plain value to normalized, limited to [0, 1]; not-a-number gives 0.
    float ToNormalized(float v) const;

    // mode 0: the precision; 1: the fine precision; 2: the fine precision with trailing zero
    // decimals beyond the precision dropped. Negative precisions choose decimals from |value|.
    std::string FormatValue(float value, int mode) const;

    // What the fine precision shows beyond the normal one: the value printed with each
    // (FloatToString) and read back in the C locale, fine minus normal. Displays use the fine
    // precision when the result is not 0.
    float RoundToDisplayPrecision(float value) const;

    // Replaces the curve (a copy of the holder; a custom curve is referred to, not owned).
    void SetMapping(const PotardMappingHolder& holder);

    const PotardMappingHolder& GetMappingHolder() const { return mHolder; }

    const IPotardMapping& GetMapping() const { return *mCurve; }

    float GetMin() const { return mMin; }

    float GetMax() const { return mMax; }

    void SetMin(float min) { mMin = min; }

    void SetMax(float max) { mMax = max; }

    void SetRange(float min, float max)
    {
        mMin = min;
        mMax = max;
    }

    // Display decimals ("mapping-precision"); -1 when not set.
    int GetPrecision() const { return mPrecision; }

    void SetPrecision(int precision) { mPrecision = precision; }

    // Display decimals for fine adjustment ("mapping-precision-finetune"); -1 when not set.
    int GetFinePrecision() const { return mFinePrecision; }

    void SetFinePrecision(int precision) { mFinePrecision = precision; }

    // The normalized axis is inverted ("mapping-flipped").
    bool IsReversed() const { return mReversed; }

    void SetReversed(bool reversed) { mReversed = reversed; }

    // The curve yields plain values itself (its IsAbsolute).
    bool IsNoScaling() const { return mNoScaling; }

private:
    void PointCurve();

    const IPotardMapping* mCurve = nullptr; // into mHolder, or the custom curve of kind 16
    PotardMappingHolder mHolder;
    float mMin = 0.0f;
    float mMax = 1.0f;
    int mPrecision = -1;
    int mFinePrecision = -1;
    bool mNoScaling = false;
    bool mReversed = false;
};
} // namespace Kestavo::MappingTools
