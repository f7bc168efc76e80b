#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
// Hash of a text that also takes views, so tables are searched without building a string.
struct TextHash
{
    using is_transparent = void;

    size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};

// Text constants, ordered by name in ascending byte order: the order of plain-name substitution.
using StringConstantMap = std::map<std::string, std::string, std::less<>>;

// Numeric constants: the named values of arithmetic expressions.
using DoubleConstantMap = std::unordered_map<std::string, double, TextHash, std::equal_to<>>;

// Colour constants as 32-bit ARGB values.
using ColourConstantMap = std::map<std::string, uint32_t, std::less<>>;

// A text built by constant substitution never grows beyond this many bytes: declarative files
// could otherwise make it explode (names that expand into names).
inline constexpr size_t kMaxConstantExpansion = 64 * 1024;
} // namespace Kestavo::JuceKestavoLib
