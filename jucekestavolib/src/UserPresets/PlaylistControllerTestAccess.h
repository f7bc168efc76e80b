#pragma once

#include "UserPresets/PlaylistController.h"

#include <functional>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
/** The tests' peer of the playlist controller: a write that fails in the middle of an export. */
class PlaylistControllerTestAccess
{
public:
    /** Run by Export after each entry it wrote; what it throws fails the export. */
    static void SetExportEntryWritten(PlaylistController& controller,
                                      std::function<void(const std::string& entryName)> written)
    {
        controller.exportEntryWritten = std::move(written);
    }
};
} // namespace Kestavo::JuceKestavoLib
