/*
 * Fills a creator catalogue with one factory per widget of the preset browser page. Each factory
 * receives a widget request, passes its node, name and shared state to the widget class's static
 * Create, and hands ownership of the result back as a base component pointer. Nothing is built
 * during registration; a widget comes into being only when its factory is run. Widgets that work
 * with presets also get the preset manager, taken from the builder named in the request.
 */
#include "PresetBrowser/page/BrowserPageWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/page/DropPresetComponent.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/page/PresetInfoViewer.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/PresetsResultListHeader.h"
#include "PresetBrowser/page/SearchResultDialog.h"
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
// The lambdas capture nothing, so everything a widget needs must arrive in its request, and the
// catalogue may outlive this call without leaving them with dangling references.
void RegisterBrowserPageWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The preset manager is looked up on each build, so two builders with different managers can
    // share one catalogue and each list gets the manager of its own builder.
    catalogue.Register("presetbrowserresultlist",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetBrowserResultList::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager());
                       });
    // This factory passes no preset manager, so code added to the header cannot count on getting
    // one through Create.
    catalogue.Register("presetbrowserresultlistheader",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return PresetBrowserResultListHeader::Create(
                               request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register("smartsearchbarpresetbrowser",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return SmartSearchBarPresetBrowser::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager());
                       });
    // The key is spelled with hyphens while its neighbours are run together; keep each string
    // exactly as it is, since it is the name the factory is registered under.
    catalogue.Register("search-result-dialog",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return SearchResultDialog::Create(request.mNode, request.mName,
                                                             request.mShared,
                                                             request.mBuilder.GetPresetManager());
                       });
    catalogue.Register("presetbrowser",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetBrowser::Create(request.mNode, request.mName,
                                                        request.mShared,
                                                        request.mBuilder.GetPresetManager());
                       });
    // Create returns a pointer to the concrete class here, and the declared return type of the
    // lambda converts it to the base pointer that the other factories also yield.
    catalogue.Register(
        "droppresetcomponent",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return DropPresetComponent::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("preset-viewer",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetInfoViewer::Create(request.mNode, request.mName,
                                                           request.mShared,
                                                           request.mBuilder.GetPresetManager());
                       });
}
} // namespace Kestavo::JuceKestavoLib
