#pragma once

namespace Kestavo::JuceKestavoLib
{
class PresetBrowserController;
class PresetBrowserModel;

/**
 * What a preset result list reaches the catalogue through: the preset manager's browser
 * controller and that controller's model, neither owned. The list owns it; both pointers live as
 * long as the editor. @thread message
 */
class PresetsResultListController
{
public:
    explicit PresetsResultListController(PresetBrowserController& browserController);
    virtual ~PresetsResultListController() = default;

    PresetsResultListController(const PresetsResultListController&) = delete;
    PresetsResultListController& operator=(const PresetsResultListController&) = delete;

    virtual PresetBrowserModel* GetModel();

    /** Never null. */
    PresetBrowserController* mBrowserController;
    PresetBrowserModel* mModel;
};
} // namespace Kestavo::JuceKestavoLib
