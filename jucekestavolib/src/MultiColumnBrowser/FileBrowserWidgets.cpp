#include "MultiColumnBrowser/FileBrowserWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "MultiColumnBrowser/LocalPresetManager.h"
#include "MultiColumnBrowser/MCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBDispatcher.h"
#include "MultiColumnBrowser/MCBFileBrowser.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "MultiColumnBrowser/MCBToolbarBrowser.h"
#include "MultiColumnBrowser/MiniFileBrowser.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterFileBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "MCBItemseparator",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MCBSeparator::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "MCBBrowserlistcontainer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MCBBrowserListContainer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "MCBBrowsertextitem",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MCBBrowserItem::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "MCBFileBrowser",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MCBFileBrowser::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("MCBToolbarPresetBrowser",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return MCBToolbarBrowser::Create(request.mNode, request.mName,
                                                            request.mShared,
                                                            request.mBuilder.GetPresetManager());
                       });
    catalogue.Register(
        "MCBDispatcher",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MCBDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("mini_file_browser",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return MiniFileBrowser::Create(request.mNode, request.mName,
                                                          request.mBuilder.GetCurrentFile(),
                                                          request.mShared);
                       });
    catalogue.RegisterAction("localpresetmanager",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return LocalPresetManager::Create(
                                     request.mNode, request.mName,
                                     request.mBuilder.GetPresetManager(), request.mBuilder);
                             });
}
} // namespace Kestavo::JuceKestavoLib
