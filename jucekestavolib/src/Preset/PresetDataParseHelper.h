#pragma once

#include "Preset/PresetArchive.h"
#include "Preset/PresetDataId.h"

#include <istream>

namespace Kestavo::JuceKestavoLib
{
/** Load-only view of a preset archive: reads the identity (with the legacy values of the oldest
    version) and leaves the rest of the stream unread, so listing presets never parses their
    parameters. @thread any */
struct PresetDataParseHelper
{
    PresetDataId id;

    /** Throws as PresetData::LoadFromArchiveStream does; `id` changes only on success. */
    void LoadFromArchiveStream(std::istream& in) { id = PresetArchive::ReadIdentity(in); }
};
} // namespace Kestavo::JuceKestavoLib
