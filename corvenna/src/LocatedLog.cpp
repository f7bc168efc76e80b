/*
 * Puts a source position, a function name and a message into one CLog line.
 */
#include "LocatedLog.h"

namespace Kestavo::Corvenna
{
void LogLocated(std::string_view category, LogLevel level, const char* file, int line,
                std::string_view function, std::string_view message)
{
    if (!CLog::IsEnabled(category, level))
    {
        return;
    }
    // The last separator counts: "A::B::Run" becomes "Run"; a name without one stays whole.
    const size_t colons = function.rfind("::");
    if (colons != std::string_view::npos)
    {
        function.remove_prefix(colons + 2);
    }
    CLog::Log(category, level, file, ":", line, " [", function, "] ", message);
}
} // namespace Kestavo::Corvenna
