/*
 * Turns a normalized parameter value into display text, by picking a list item or by mapping it to
 * the shown range. The id-based overload only looks up the descriptor and hands over to the other.
 */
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
            // Each item covers an equal share of 0 to 1. With 4 items, 0.49 scales to 1.96 and
            // picks index 1, while 1.0 scales to 4 and is limited to index 3, the last.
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

} // namespace Kestavo
