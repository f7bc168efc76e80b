#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** A save from the toolbar: in place, or through the save dialog (`saveAs`); `part` 0 saves the
    whole preset, n part n of a multi preset. */
struct SaveRequest
{
    bool saveAs = false;
    std::int32_t part = 0;
};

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

    /** The toolbar's save action: asks PrepareToolbarSave, then opens the save dialog or saves
        at once. */
    virtual void Save(SaveRequest /*request*/) {}

    /** The like button shows the current preset liked or not. */
    virtual void SetLikeButtonState(bool /*liked*/) {}

    /** The result code of a finished load request (PresetLoader's codes: 0 loaded, 1 not found,
        2 made by a newer version, others refused or failed). */
    virtual void ShowLoadResult(std::int32_t /*code*/) {}

    /** Takes the browser model's current preset: shows it and loads it after the toolbar's
        load delay (a choice in the toolbar's preset menu). */
    virtual void TakeBrowserPreset() {}

    /** Exports a bank's presets as one bundle (the bank list's menu). */
    virtual void ExportBank(const std::string& /*bank*/) {}

    /** The results changed: the browser's current result is found again among them from the
        preset manager's current preset (one loaded before its row was there, at a start while
        the catalogue fills). */
    virtual void FollowCurrentPresetInResults() {}
};
} // namespace Kestavo::JuceKestavoLib
