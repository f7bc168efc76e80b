#pragma once

#include "Preset/PresetData.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * Where the default preset of a bank is and how it is read. The search, in order: the user's own
 * default file (per-user "tmp/defaultpreset.pref"), the first fitting entry of the product's
 * featured list ("<root>/<product>/<featured file>", items with a "path" below the root of the
 * form "/product/Factory/bank/file"), the first preset file of the factory bank folder.
 * @thread message
 */
namespace DefaultPresetSearch
{
/**
 * The user default file (absolute) or a path relative to `root` (an item's path without its
 * leading "/"); empty when none is found, including when the featured list is missing or
 * unreadable. An item path that could leave the root (a ".." part) is passed over. Throws
 * std::runtime_error for an item without "path".
 */
std::string FindDefaultPresetPath(const std::string& product, const std::string& root,
                                  const std::string& featuredName, const std::string& variant);

/**
 * Reads the preset: an absolute path as it is, a relative one under `root` only (never the
 * working directory). `out` changes only when the read succeeds; failures are logged.
 */
bool LoadDefaultPresetFile(const std::string& path, const std::string& root,
                           JuceKestavoLib::PresetData& out);
} // namespace DefaultPresetSearch
} // namespace Kestavo::ZuzevuvEda
