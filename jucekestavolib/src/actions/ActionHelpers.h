#pragma once

// Small helpers that several of this folder's actions read their GUI XML with, and the limits they
// share; for the actions' own sources only (callers of the library include the actions' headers).

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "xml_tools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::ActionHelpers
{
// The largest parameter id the parameter block actions accept.
inline constexpr int64_t kMaxId = std::numeric_limits<int32_t>::max();

inline constexpr int64_t kNanosPerMs = 1'000'000;

inline std::string TagOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

// The base-10 integer at the start of a text, kept within the int range (0 without digits).
inline int32_t DecimalInteger(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

// Whether the attribute is present and evaluates to exactly 1.
inline bool IsOne(const XmlNode* node, std::string_view name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr &&
           Detail::EvaluateAttribute(attribute, &shared.GetDoubleConstants()) == 1.0;
}

// An expression over the constants, truncated and kept within the int range (0 when not a number).
inline int32_t TruncatedExpression(const XmlAttribute* attribute,
                                   const DeclarativeUI::SShared& shared)
{
    const double value = shared.EvaluateExpression(AttributeText(attribute));
    if (std::isnan(value))
    {
        return 0;
    }
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}
} // namespace Kestavo::JuceKestavoLib::ActionHelpers
