/*
 * Teaches a widget catalogue to build the two preset toolbars by name. Each registered lambda
 * turns a request into a toolbar: it passes the request's node, name and shared object to the base
 * class's Create template, adds the preset manager of the requesting builder, and returns the
 * result to the caller as owner.
 */
#include "PresetBrowser/toolbar/BrowserToolbarWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "PresetBrowser/toolbar/SimpleBrowserToolbarPreset.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterBrowserToolbarWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("browser_toolbar_preset",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           auto toolbar = BrowserToolbarPreset::Create<BrowserToolbarPreset>(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager());
                           // Set only once Create has returned, so code that runs inside Create
                           // cannot rely on this value.
                           toolbar->mBuilder = &request.mBuilder;
                           return toolbar;
                       });
    catalogue.Register("simple_browser_toolbar_preset",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Create is named through the base class; the template argument alone
                           // decides which toolbar type is built.
                           auto toolbar = BrowserToolbarPreset::Create<SimpleBrowserToolbarPreset>(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager());
                           toolbar->mBuilder = &request.mBuilder;
                           return toolbar;
                       });
}
} // namespace Kestavo::JuceKestavoLib
