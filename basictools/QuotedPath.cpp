/*
 * Runs the path text through std::quoted: a"b&c comes out as "a&"b&&c".
 */
#include "QuotedPath.h"

#include <iomanip>
#include <sstream>

namespace Kestavo
{
std::string QuotedPath(const std::filesystem::path& path)
{
    std::ostringstream stream;
    stream << std::quoted(path.string(), '"', '&');
    return stream.str();
}
} // namespace Kestavo
