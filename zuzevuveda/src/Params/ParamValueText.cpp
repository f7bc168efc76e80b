#include "Params/ParamValueText.h"

#include "math/FloatToString.h"

#include <algorithm>
#include <cmath>

namespace Kestavo
{
std::string FormatParamValueText(const ParameterDescriptors& descriptor, float value, bool withUnit)
{
    std::string text;
    if (descriptor.mIsList)
    {
        const ParamItemList& items = descriptor.GetItemList();
        const auto count = static_cast<int64_t>(items.GetCount());
        if (count > 0)
        {
            // Limited before the conversion so that any value converts safely.
            const double scaled =
                std::clamp(static_cast<double>(count) * value, 0.0, static_cast<double>(count));
            const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(scaled), 0, count - 1);
            text = items.mTexts[static_cast<size_t>(index)];
        }
    }
    else
    {
        text = FloatToString(descriptor.mapping.FromNormalized(value),
                             descriptor.mapping.GetPrecision());
    }
    if (withUnit && !descriptor.unit.empty())
    {
        text += " " + descriptor.unit;
    }
    return text;
}

std::string FormatParamValueText(const InstrumentParamDescProxy& proxy, int32_t instrumentId,
                                 ParamId id, float value, bool withUnit)
{
    return FormatParamValueText(proxy.GetDescriptor(id, instrumentId), value, withUnit);
}

double InterpolateWithCurve(double x0, double y0, double x1, double y1, double x, double curve)
{
    if (x0 == x1)
    {
        return (y0 + y1) / 2.0;
    }
    const double low = std::min(y0, y1);
    const double high = std::max(y0, y1);
    double y = 0.0;
    double farEnd = y1;
    if (curve == 0.0)
    {
        y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    else if (curve >= 1000.0)
    {
        return y0;
    }
    else if (curve <= -1000.0)
    {
        return y1;
    }
    else
    {
        const double g = -std::fabs(curve);
        if (curve < 0.0)
        {
            const double t = (x - x0) / (x1 - x0);
            y = y0 + (y1 - y0) * std::expm1(t * g) / std::expm1(g);
        }
        else
        {
            // The same bend mirrored: measured from the far point back towards the near one.
            const double t = (x1 - x) / (x1 - x0);
            y = y1 + (y0 - y1) * std::expm1(t * g) / std::expm1(g);
            farEnd = y0;
        }
    }
    if (std::isnan(y))
    {
        y = farEnd;
    }
    return std::clamp(y, low, high);
}
} // namespace Kestavo
