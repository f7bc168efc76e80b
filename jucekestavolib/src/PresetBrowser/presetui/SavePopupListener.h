#pragma once

#include "Preset/PresetDataId.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * What the preset save popup tells the one that opened it: a confirmed save with the identity the
 * user composed (the name and pack entered), and the popup's closing. The multi-preset loader,
 * the browser's preset toolbar and the save popup's other users implement it. No data.
 * @thread message
 */
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;

    /** The user confirmed the save of `identity`; the popup passes true as `confirmed`. */
    virtual void OnPresetSave(const PresetDataId& identity, bool confirmed) = 0;

    /** The popup closed, whether a save was confirmed or not. */
    virtual void OnSavePopupClosed() {}
};
} // namespace Kestavo::JuceKestavoLib
