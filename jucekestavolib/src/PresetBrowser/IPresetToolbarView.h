#pragma once

namespace Kestavo::JuceKestavoLib
{
/**
 * The operations of the preset toolbar (the preset name, its step arrows, like and save buttons
 * above the editor) that the browser controller calls. The toolbar registers itself with the
 * browser controller and unregisters before it goes. Every operation does nothing by default.
 * @thread message
 */
class IPresetToolbarView
{
public:
    virtual ~IPresetToolbarView() = default;

    virtual void RefreshPresetDisplay() {}

    virtual void RefreshStepDisplay() {}

    /** Whether one of the toolbar's popups (the preset menu, the save dialog) shows. */
    virtual bool IsPopupShown() const { return false; }

    /** The like button shows the current preset liked or not. */
    virtual void SetLikeButtonState(bool /*liked*/) {}
};
} // namespace Kestavo::JuceKestavoLib
