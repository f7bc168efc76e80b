/*
 * Links two XML element names to the factories that build the save widgets, so a layout can
 * contain them once registration has run. Both entries pass on the request's node, name and shared
 * state, and take the preset manager from the builder that handles the request.
 */
#include "PresetBrowser/save/BrowserSaveWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/save/PresetSavePopup.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterBrowserSaveWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The manager is looked up inside the lambda, on each build, so one registration serves
    // builders with different managers and nothing is captured that could outlive its owner.
    catalogue.Register("browsercombobox",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return BrowserCombobox::Create(request.mNode, request.mName,
                                                          request.mShared,
                                                          request.mBuilder.GetPresetManager());
                       });
    catalogue.Register("preset-save-popup",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetSavePopup::Create(request.mNode, request.mName,
                                                          request.mShared,
                                                          request.mBuilder.GetPresetManager());
                       });
}
} // namespace Kestavo::JuceKestavoLib
