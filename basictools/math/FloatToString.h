#pragma once

#include <string>
#include <string_view>

namespace Kestavo
{
// Decimals chosen from |value| when no precision is set: below 0.0005 -> 2, below 1 -> 3,
// below 10 -> 2, below 100 -> 1, else 0.
int AutomaticPrecision(double value);

// value rounded to precision decimals (a negative precision chooses them with
// AutomaticPrecision) and printed in fixed notation in the C locale. A rounded magnitude below
// 2^-23 prints as zero, never with a minus sign.
std::string FloatToString(double value, int precision);

// The number at the start of text read as a float in the C locale, whatever LC_NUMERIC says (the
// texts FloatToString makes always read). No number there throws std::invalid_argument
// ("invalid stof argument"), one beyond the float range std::out_of_range ("stof argument out of
// range").
float ReadFloatText(std::string_view text);

// value as FloatToString(value, precision) prints it, read back with ReadFloatText: what a display
// with that precision shows.
float RoundThroughText(float value, int precision);

// value printed in fixed notation with exactly decimals digits after the point, in the C locale.
std::string FormatFixed(double value, int decimals);

// value with six significant digits in general notation ("%g"), in the C locale; "nan" when it
// cannot be printed.
std::string FormatGeneral(double value);
} // namespace Kestavo
