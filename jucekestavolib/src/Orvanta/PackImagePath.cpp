/*
 * Picks a pack's image by testing the product's own file before the default one, and gives empty
 * when neither exists.
 */
#include "Orvanta/PackImagePath.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
std::string GetPackImagePath(const std::string& iconsFolder, std::int32_t productId)
{
    if (iconsFolder.empty())
        return {};
    std::string folder = iconsFolder;
    // Both "icons" and "icons/" lead to "icons/7.png" for product 7.
    if (folder.back() != '/')
        folder += '/';
    std::error_code error;
    for (const std::string& candidate :
         {folder + std::to_string(productId) + ".png", folder + "default.png"})
    {
        if (std::filesystem::is_regular_file(std::filesystem::u8path(candidate), error))
            return candidate;
    }
    return {};
}
} // namespace Kestavo::JuceKestavoLib
