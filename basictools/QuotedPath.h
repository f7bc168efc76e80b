#pragma once

#include <filesystem>
#include <string>

namespace Kestavo
{
/**
 * How log lines quote a file-system path: between double quotes, with "&" before every double
 * quote or "&" inside it (the path's native text). @thread any
 */
std::string QuotedPath(const std::filesystem::path& path);
} // namespace Kestavo
