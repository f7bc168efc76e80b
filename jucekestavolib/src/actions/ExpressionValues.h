#pragma once

#include "Utils/ConstantTables.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The current variable values of an expression: numbers for numeric expressions, texts for text
 * expressions (string mode). Each setter answers whether the stored value changed, which is what
 * decides whether the expression evaluates again. @thread message
 */
class ExpressionValues
{
public:
    using NumberMap = std::map<std::string, double, std::less<>>;

    explicit ExpressionValues(bool stringMode)
        : mStringMode(stringMode)
    {
    }

    bool IsStringMode() const { return mStringMode; }

    /** In string mode the decimal text of the value, else the value as a number. */
    bool SetInt(const std::string& name, int32_t value);

    /**
     * In string mode the value printed as "%f" in the C locale. Otherwise a missing entry is
     * created at 0, and the value is stored only when one of the two is less than the other:
     * equal values and NaN (on either side) change nothing.
     */
    bool SetDouble(const std::string& name, double value);

    /** A missing entry is created empty; changed when the text differs. */
    bool SetString(const std::string& name, const std::string& value);

    const NumberMap& GetNumbers() const { return mNumbers; }

    const StringConstantMap& GetTexts() const { return mTexts; }

private:
    bool mStringMode;
    NumberMap mNumbers;
    StringConstantMap mTexts;
};
} // namespace Kestavo::JuceKestavoLib
