#include "graphics/StackBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/**
 * The triangular kernel is two box sums of radius + 1 values in a row (one window ending at a
 * position, the next starting there), so each line takes two running sums over the line padded
 * with radius copies of its edge values on both sides.
 */
class LineBlur
{
public:
    explicit LineBlur(int radius)
        : mRadius(radius)
        , mDivisor(static_cast<uint64_t>(radius + 1) * static_cast<uint64_t>(radius + 1))
    {
    }

    void Run(uint8_t* data, int count, int stride)
    {
        const int r = mRadius;
        const int padded = count + 2 * r;
        mValues.resize(static_cast<size_t>(padded) + 1);
        mBoxes.resize(static_cast<size_t>(padded) + 1);
        // mValues[t + 1]: sum of the padded line up to t.
        mValues[0] = 0;
        for (int t = 0; t < padded; ++t)
        {
            const int source = std::clamp(t - r, 0, count - 1);
            mValues[static_cast<size_t>(t) + 1] =
                mValues[static_cast<size_t>(t)] + data[static_cast<ptrdiff_t>(source) * stride];
        }
        // mBoxes[t + 1]: sum over u = r .. t of the box of r + 1 values ending at u.
        mBoxes[static_cast<size_t>(r)] = 0;
        for (int t = r; t < padded; ++t)
        {
            const uint64_t box =
                mValues[static_cast<size_t>(t) + 1] - mValues[static_cast<size_t>(t - r)];
            mBoxes[static_cast<size_t>(t) + 1] = mBoxes[static_cast<size_t>(t)] + box;
        }
        for (int i = 0; i < count; ++i)
        {
            const size_t centre = static_cast<size_t>(i + r);
            const uint64_t sum = mBoxes[centre + static_cast<size_t>(r) + 1] - mBoxes[centre];
            data[static_cast<ptrdiff_t>(i) * stride] =
                static_cast<uint8_t>((sum + mDivisor / 2) / mDivisor);
        }
    }

private:
    int mRadius;
    uint64_t mDivisor;
    std::vector<uint64_t> mValues;
    std::vector<uint64_t> mBoxes;
};
} // namespace

void StackBlur(juce::Image& image, int radius)
{
    if (!image.isValid() || image.getFormat() != juce::Image::SingleChannel)
    {
        return;
    }
    radius = std::clamp(radius, kStackBlurMinRadius, kStackBlurMaxRadius);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readWrite);
    LineBlur blur(radius);
    for (int y = 0; y < bitmap.height; ++y)
    {
        blur.Run(bitmap.getLinePointer(y), bitmap.width, bitmap.pixelStride);
    }
    for (int x = 0; x < bitmap.width; ++x)
    {
        blur.Run(bitmap.getPixelPointer(x, 0), bitmap.height, bitmap.lineStride);
    }
}
} // namespace Kestavo::JuceKestavoLib
