#pragma once

namespace Kestavo
{
// Whether c is one of the ASCII digits 0 to 9, whatever the locale (the readers of numbers in
// StringTools and ArithmeticExpression).
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace Kestavo
