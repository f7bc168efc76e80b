/*
 * Takes the address of the model held by the browser controller at construction, and GetModel
 * hands that out unless a subclass overrides it.
 */
#include "PresetBrowser/page/PresetsResultListController.h"

#include "PresetBrowser/controller/PresetBrowserController.h"

namespace Kestavo::JuceKestavoLib
{
PresetsResultListController::PresetsResultListController(PresetBrowserController& browserController)
    : mBrowserController(&browserController)
    , mModel(&browserController.mModel)
{
}

PresetBrowserModel* PresetsResultListController::GetModel()
{
    return mModel;
}
} // namespace Kestavo::JuceKestavoLib
