/*
 * Keeps expression variables in one of two maps and reports whether a write changed the entry. In
 * string mode the numeric setters turn their value into text and end in SetString.
 */
#include "actions/ExpressionValues.h"

#include "math/FloatToString.h"

namespace Kestavo::JuceKestavoLib
{
bool ExpressionValues::SetInt(const std::string& name, int32_t value)
{
    if (mStringMode)
    {
        return SetString(name, std::to_string(value));
    }
    return SetDouble(name, static_cast<double>(value));
}

bool ExpressionValues::SetDouble(const std::string& name, double value)
{
    if (mStringMode)
    {
        return SetString(name, FormatFixed(value, 6));
    }
    // A first write of 0 creates the entry yet returns false.
    double& stored = mNumbers.try_emplace(name, 0.0).first->second;
    if (stored < value || value < stored)
    {
        stored = value;
        return true;
    }
    return false;
}

bool ExpressionValues::SetString(const std::string& name, const std::string& value)
{
    std::string& stored = mTexts.try_emplace(name).first->second;
    if (stored == value)
    {
        return false;
    }
    stored = value;
    return true;
}
} // namespace Kestavo::JuceKestavoLib
