#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

/**
 * What a save dialog builds on: the identity a preset is saved under, and the four questions the
 * dialog answers before it saves. @thread message
 */
class PresetSaveAsHelper
{
public:
    /** The manager is not owned and may be null (no sound-design mode then). */
    PresetSaveAsHelper(IPresetManager* manager, PresetDataId source)
        : mPresetManager(manager)
        , mSourceIdentity(std::move(source))
    {
    }

    virtual ~PresetSaveAsHelper() = default;

    /** The source identity stamped with the current time (whole seconds since 1970): a factory
        identity in sound-design mode, else a user identity; a user copy of a factory preset
        remembers its original pack and name. */
    virtual PresetDataId BuildIdentityToSave();
    /** True when the save must stop (the dialog shows why). */
    virtual bool RefuseInvalidSave(const PresetDataId& identity, std::int32_t number) = 0;
    /** True when a preset of that identity exists and may not be replaced. */
    virtual bool RefuseExistingPreset(const PresetDataId& identity) = 0;
    virtual bool ConfirmFactoryOverwrite() = 0;
    virtual bool ConfirmOverwrite(const PresetDataId& identity) = 0;

protected:
    IPresetManager* mPresetManager;
    PresetDataId mSourceIdentity;
};
} // namespace Kestavo::JuceKestavoLib
