/*
 * Small checks that keep bad parameter lists, precisions and values from reaching the curve
 * widgets.
 */
#include "widgets/curves/BoundCurveSupport.h"

#include "CException.h"
#include "CLog.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <cstdlib>

namespace Kestavo::JuceKestavoLib::BoundCurveSupport
{
const std::vector<int32_t>& RequireEntries(const std::string& name, const std::vector<int32_t>& ids,
                                           size_t needed)
{
    if (ids.size() < needed)
    {
        KESTAVO_THROW(name + ": " + std::to_string(ids.size()) + " parameters bound, " +
                      std::to_string(needed) + " needed");
    }
    // The caller's own list is handed back by reference, not a copy, so it has to outlive the use
    // of the result.
    return ids;
}

int32_t ReadPrecision(std::string_view attribute, const XmlNode* node, const XmlNode* style,
                      int32_t fallback, const std::string& name)
{
    const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
    if (found == nullptr)
    {
        return fallback;
    }
    const int32_t precision = std::atoi(AttributeText(found).c_str());
    // Only 0 is replaced; a negative number is returned as it is, and "12px" counts as 12.
    if (precision == 0)
    {
        CLog::Log("gui", LogLevel::Warning, name, ": ", attribute, " \"", AttributeText(found),
                  "\" is no precision, ", fallback, " taken");
        return fallback;
    }
    return precision;
}

float Unit(float value)
{
    // Comparisons with NaN are false, so without this test the expression below would return NaN
    // unchanged.
    if (std::isnan(value))
    {
        return 0.0f;
    }
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace Kestavo::JuceKestavoLib::BoundCurveSupport
