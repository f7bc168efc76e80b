#pragma once

#include "CLog.h"

#include <sstream>
#include <string>
#include <string_view>

// Logs parts prefixed with the source location and the short function name, the form of the
// parameter model's messages.
#define KESTAVO_PARAM_LOG(category, level, ...)                                                    \
    Kestavo::CLog::Log((category), (level), __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",    \
                       __VA_ARGS__)

namespace Kestavo
{
// One dump line of a range-check message: "\n[LOG] ## " name " = " value.
template <typename Value> std::string DumpLine(std::string_view name, const Value& value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << "\n[LOG] ## " << name << " = " << value;
    return stream.str();
}
} // namespace Kestavo
