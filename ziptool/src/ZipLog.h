#pragma once

#include <string>

namespace Kestavo::zip::ZipLog
{

/// Logs `message` as an error under "common" and throws it as a `CException` that names the
/// reporting source position.
[[noreturn]] void Fail(const std::string& message, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE());

} // namespace Kestavo::zip::ZipLog
