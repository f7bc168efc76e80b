/*
 * Looks on disk at each call for the pack's own icon and then for the shared default, and gives
 * the first path that exists.
 */
#include "UserPresets/views/GetPackImagePath.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The error_code overload reports a failed lookup instead of throwing, and such a path counts as
// missing. The path is read as UTF-8.
bool EntryExists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::u8path(path), error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::none;
}
} // namespace

std::string GetPackImagePath(std::int64_t packId, const std::string& imagesFolder)
{
    if (imagesFolder.empty())
        return {};
    const std::string base = imagesFolder + "/";
    const std::string candidate = base + std::to_string(packId) + ".png";
    if (EntryExists(candidate))
        return candidate;
    const std::string fallback = base + "default.png";
    return EntryExists(fallback) ? fallback : std::string();
}
} // namespace Kestavo::JuceKestavoLib
