/*
 * Converts between the normalized and the plain value through a curve, and prints plain values
 * with two precisions. Going to plain, the position is reversed, limited, mapped and then scaled
 * to the range; going back, the steps run in the opposite order. Curves that yield plain values
 * themselves skip the scaling. The curve pointer is derived from the holder, so each replacement
 * of the holder here is followed by PointCurve.
 */
#include "math/mapping/ValueRange.h"

#include "math/FloatToString.h"
#include "math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::MappingTools
{
namespace
{
float LimitToUnit(float x)
{
    // A not-a-number position becomes 0.
    return x > 0.0f ? std::min(x, 1.0f) : 0.0f;
}
} // namespace

ValueRange::ValueRange()
{
    PointCurve();
}

ValueRange::ValueRange(float min, float max, unsigned type, float order)
    : mMin(type == 0 ? 0.0f : min)
    , mMax(type == 0 ? 1.0f : max)
{
    PotardMappingUtils::MakeMapping(mHolder, type, order, 0.5f);
    PointCurve();
}

// mCurve and mNoScaling are not copied: the other object's pointer may lead into its own holder,
// so PointCurve derives both anew.
ValueRange::ValueRange(const ValueRange& other)
    : mHolder(other.mHolder)
    , mMin(other.mMin)
    , mMax(other.mMax)
    , mPrecision(other.mPrecision)
    , mFinePrecision(other.mFinePrecision)
    , mReversed(other.mReversed)
{
    PointCurve();
}

ValueRange::ValueRange(ValueRange&& other) noexcept
    : ValueRange(static_cast<const ValueRange&>(other))
{
    // Only the source's curve is reset; its range, precisions and reversal stay as they were.
    other.mHolder = PotardMappingHolder();
    other.PointCurve();
}

ValueRange& ValueRange::operator=(const ValueRange& other)
{
    if (this != &other)
    {
        mHolder = other.mHolder;
        mMin = other.mMin;
        mMax = other.mMax;
        mPrecision = other.mPrecision;
        mFinePrecision = other.mFinePrecision;
        mReversed = other.mReversed;
        PointCurve();
    }
    return *this;
}

ValueRange& ValueRange::operator=(ValueRange&& other) noexcept
{
    if (this != &other)
    {
        *this = static_cast<const ValueRange&>(other);
        other.mHolder = PotardMappingHolder();
        other.PointCurve();
    }
    return *this;
}

void ValueRange::SetMapping(const PotardMappingHolder& holder)
{
    mHolder = holder;
    PointCurve();
}

// Must run after every change of mHolder, or the conversions would go on using the former curve
// and scaling choice.
void ValueRange::PointCurve()
{
    mCurve = mHolder.Get();
    mNoScaling = mCurve->IsAbsolute();
}

float ValueRange::FromNormalized(float x) const
{
    // Reversal comes before the limiting. For a linear curve over 20 to 120, a reversed x = 0.25
    // becomes 0.75 and gives 0.75 * 100 + 20 = 95.
    if (mReversed)
    {
        x = 1.0f - x;
    }
    x = LimitToUnit(x);
    if (mNoScaling)
    {
        return mCurve->Map(x);
    }
    return mCurve->Map(x) * (mMax - mMin) + mMin;
}

float ValueRange::ToNormalized(float v) const
{
    float x = v;
    if (!mNoScaling)
    {
        // The minimum may lie above the maximum, while std::clamp needs ordered bounds. With min
        // 10 and max 0, v = 7.5 gives -2.5 / -10 = 0.25. An empty range gives 0 instead of
        // dividing by zero.
        x = std::clamp(v, std::min(mMin, mMax), std::max(mMin, mMax));
        x = mMax == mMin ? 0.0f : (x - mMin) / (mMax - mMin);
    }
    float y = mCurve->Unmap(x);
    if (mReversed)
    {
        y = 1.0f - y;
    }
    // Unmap may leave the unit range, since absolute curves receive v without limiting; an
    // infinite result ends up as 1, or as 0 when reversed.
    return LimitToUnit(y);
}

std::string ValueRange::FormatValue(float value, int mode) const
{
    if (mode == 0)
    {
        return FloatToString(value, mPrecision);
    }
    if (mode == 1)
    {
        return FloatToString(value, mFinePrecision);
    }
    const int precision = mPrecision < 0 ? AutomaticPrecision(value) : mPrecision;
    const int finePrecision = mFinePrecision < 0 ? AutomaticPrecision(value) : mFinePrecision;
    std::string text = FloatToString(value, finePrecision);
    if (finePrecision > precision)
    {
        const auto point = text.find('.');
        if (point != std::string::npos)
        {
            // Drop the decimals beyond the coarse precision when they are all zeros.
            const size_t keep = point + 1 + static_cast<size_t>(precision);
            // With precision 1 and fine precision 3, "2.500" is cut to "2.5" while "2.530" stays
            // whole. With precision 0 the point goes too, so "2.000" becomes "2".
            if (keep < text.size() && text.find_first_not_of('0', keep) == std::string::npos)
            {
                text.erase(precision == 0 ? point : keep);
            }
        }
    }
    return text;
}

float ValueRange::RoundToDisplayPrecision(float value) const
{
    const float normal = RoundThroughText(value, mPrecision);
    const float fine = RoundThroughText(value, mFinePrecision);
    return fine - normal;
}
} // namespace Kestavo::MappingTools
