#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The image file of a pack: "<icons folder>/<product id>.png" when that file exists, else
 * "<icons folder>/default.png" when that one exists, else empty. An empty icons folder gives
 * empty: the pack has no images, and nothing is looked up relative to the working folder.
 * @thread any
 */
std::string GetPackImagePath(const std::string& iconsFolder, std::int32_t productId);
} // namespace Kestavo::JuceKestavoLib
