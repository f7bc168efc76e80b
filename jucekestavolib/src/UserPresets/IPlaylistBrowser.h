#pragma once

#include "Json/IPresetFileCatalogue.h"
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
struct PresetDataId;

/** Catalogue file_path text -> (time_last_save text, key_id text) of every row the scan may meet;
    a row whose time text is empty is never re-read. */
using KnownPresetFiles = std::unordered_map<std::string, std::pair<std::string, std::string>>;

/**
 * What the playlist controller needs of the browser controller that owns it, besides the
 * catalogue: loading a preset file as a browser click does, the availability of a preset
 * identity, the hardware keyboard's browser refresh and the "My Playlists" filter refill. The
 * browser controller implements it. @thread message
 */
class IPlaylistBrowser : public IPresetFileCatalogue
{
public:
    /** Asks for an asynchronous load of the preset file; false when the browser refuses (an
        empty path, a preset whose information is being edited). */
    virtual bool LoadPresetFromPath(std::int32_t option, std::int32_t slot, const std::string& path,
                                    std::int32_t flags) = 0;

    /** Whether a preset of that identity can be loaded here. */
    virtual bool IsPresetAvailable(const PresetDataId& /*identity*/) const { return true; }

    /** Has a connected hardware keyboard refresh its browser screens. */
    virtual void RefreshHardwareDisplay() {}

    /** Refills the "My Playlists" filter category from the playlist controller's playlists. */
    virtual void BuildPlaylistCategory() {}

    /** Fills `knownFiles` from the catalogue's preset rows of the instrument id (105: every
        instrument). @thread message, or an import task */
    virtual void FillPathsAndStamps(KnownPresetFiles& /*knownFiles*/, std::int32_t /*id*/) {}

    /** Scans the instrument folder (forward slashes) for preset files not in `knownFiles` as
        they stand; true when a preset row changed. @thread message, or an import task */
    virtual bool processPresetsFiles(const std::string& /*folder*/,
                                     KnownPresetFiles& /*knownFiles*/,
                                     const std::string& /*packFilter*/, bool /*forceHidden*/)
    {
        return false;
    }
};
} // namespace Kestavo::JuceKestavoLib
