#pragma once

#include "Orvanta/PresetPackInfo.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One downloadable file the service names: an https URL with its size and SHA-256. */
struct StoreFileRef
{
    std::string mUrl;
    std::uint64_t mSize = 0;
    std::string mSha256;
    std::uint64_t mUnpackedSize = 0;

    bool operator==(const StoreFileRef&) const = default;
};

/** What a pack has besides its record: its icon and its download components by name ("presets",
    "samples", "" for the whole pack), read from the pack's "downloads" object. */
struct StorePackFiles
{
    std::optional<StoreFileRef> mIcon;
    std::map<std::string, StoreFileRef> mComponents;
};

struct StoreCatalogue
{
    std::vector<PresetPackInfo> mPacks;
    std::map<std::int32_t, StorePackFiles> mFiles;
};

inline constexpr std::size_t kStoreMaxPacks = 10000;
inline constexpr std::size_t kStoreMaxListNames = 10000;
inline constexpr std::size_t kStoreMaxText = 64 * 1024;
inline constexpr int kStoreMaxJsonDepth = 32;

/**
 * Reads the service's `{"packs":[…]}` (untrusted): bounded depth, sizes and counts; a pack with a
 * field of the wrong type, an unsafe name, a bad or repeated product id is skipped with one logged
 * line naming its product id; URLs that are not https are dropped with a line. Every pack's icons
 * folder is `iconsFolder`. False (with `error`) when the body is no such object.
 * @thread any
 */
bool ReadStoreCatalogue(const std::string& body, const std::string& iconsFolder,
                        StoreCatalogue& catalogue, std::string& error);

/** Reads `{"owned":[ids]}`; entries that are no product id are skipped. @thread any */
bool ReadOwnedPacks(const std::string& body, std::set<std::int32_t>& owned, std::string& error);
} // namespace Kestavo::JuceKestavoLib
