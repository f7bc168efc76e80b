#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Kestavo
{
namespace
{
// More decimals than a float carries are never useful; the cap also bounds the buffer.
constexpr int kMaxDecimals = 20;
} // namespace

int AutomaticPrecision(double value)
{
    const double magnitude = std::fabs(value);
    if (magnitude < 0.0005)
    {
        return 2;
    }
    if (magnitude < 1.0)
    {
        return 3;
    }
    if (magnitude < 10.0)
    {
        return 2;
    }
    if (magnitude < 100.0)
    {
        return 1;
    }
    return 0;
}

std::string FormatFixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // 309 integer digits for the largest double, a sign, a point and the decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
    {
        return {};
    }
    return std::string(buffer, result.ptr);
}

std::string FloatToString(double value, int precision)
{
    if (precision < 0)
    {
        precision = AutomaticPrecision(value);
    }
    precision = std::min(precision, kMaxDecimals);
    const double scale = std::pow(10.0, precision);
    double rounded = std::round(value * scale) / scale;
    if (std::fabs(rounded) < 1.0 / 8388608.0)
    {
        rounded = 0.0;
    }
    return FormatFixed(rounded, precision);
}

float ReadFloatText(std::string_view text)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
    {
        throw std::invalid_argument("invalid stof argument");
    }
    if (error == std::errc::result_out_of_range)
    {
        throw std::out_of_range("stof argument out of range");
    }
    return value;
}

float RoundThroughText(float value, int precision)
{
    return ReadFloatText(FloatToString(static_cast<double>(value), precision));
}

std::string FormatGeneral(double value)
{
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}
} // namespace Kestavo
