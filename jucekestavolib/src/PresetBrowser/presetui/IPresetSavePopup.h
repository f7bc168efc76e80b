#pragma once

#include "Preset/PresetDataId.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
class SavePopupListener;

/**
 * What the widgets that save a preset need of the shared save popup ("PresetSavePopup"): it is
 * prepared for an identity and a listener, then shown. When the user confirms, the popup calls the
 * listener's OnPresetSave with the identity as the user named it; when it closes,
 * OnSavePopupClosed. The popup widget implements it. @thread message
 */
class IPresetSavePopup
{
public:
    virtual ~IPresetSavePopup() = default;

    /** Prepares the popup for `identity`; `listener` (not owned) must outlive the popup's use of
        it; `number` is the part's number from 1 shown to the user (0: the whole preset). */
    virtual void SetPresetToSave(const PresetDataId& identity, SavePopupListener* listener,
                                 std::int32_t number) = 0;

    /** Opens the prepared popup. */
    virtual void ShowSavePopup() = 0;
};
} // namespace Kestavo::JuceKestavoLib
