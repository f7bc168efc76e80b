/*
 * Builds the identity for a save from a copy of the source, which stays unchanged, so each call
 * starts afresh with a new time.
 */
#include "Preset/PresetSaveAsHelper.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetLog.h"

#include <chrono>

namespace Kestavo::JuceKestavoLib
{
PresetDataId PresetSaveAsHelper::BuildIdentityToSave()
{
    PresetDataId identity = mSourceIdentity;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    identity.saveTime =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
    {
        PRESET_LOG(LogLevel::Notice, "Sound Design Mode : save into Factory");
        identity.isFactory = true;
        return identity;
    }
    identity.isFactory = false;
    // Tests the source, because the copy's flag is already cleared. A user source skips this and
    // keeps the original pack and name it already carries.
    if (mSourceIdentity.isFactory)
    {
        identity.originalFactory = mSourceIdentity.isFactory;
        identity.originalPackName = mSourceIdentity.pack;
        identity.originalPresetName = mSourceIdentity.name;
    }
    return identity;
}
} // namespace Kestavo::JuceKestavoLib
