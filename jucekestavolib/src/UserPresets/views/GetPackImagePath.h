#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The icon of a pack of the store: "<folder>/<id>.png" when it exists, else
 * "<folder>/default.png" when that exists, else "". An empty folder gives "": nothing is looked
 * up in the working folder. Nothing is logged. @thread any
 */
std::string GetPackImagePath(std::int64_t packId, const std::string& imagesFolder);
} // namespace Kestavo::JuceKestavoLib
