/*
 * Ties the tag names of the GUI XML to the code that builds the browser widgets.
 * RegisterFileBrowserWidgets stores one lambda per tag in the catalogue and builds nothing itself;
 * a widget comes into being when a stored lambda is called with a request. The lambdas capture
 * nothing, so what a widget needs has to come from that request: its node, name, shared state and
 * builder. Most of them forward to the static Create of a widget class, while the controlled combo
 * box is put together here because it first needs a parameter id.
 */
#include "MultiColumnBrowser/FileBrowserWidgets.h"

#include "CException.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/LocalPresetComboboxBrowser.h"
#include "MultiColumnBrowser/LocalPresetManager.h"
#include "MultiColumnBrowser/MCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBDispatcher.h"
#include "MultiColumnBrowser/MCBFileBrowser.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "MultiColumnBrowser/MCBToolbarBrowser.h"
#include "MultiColumnBrowser/MiniFileBrowser.h"
#include "Utils/XMLUtils.h"

#include <limits>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Builds the combo box in two stages: the parameter id goes into the constructor, and the
// remaining attributes are read into the finished object. A node without a usable "param" ends in
// an exception, so the caller gets either a complete widget or none.
std::unique_ptr<DeclarativeUI::SmartComponent>
CreateControlledCombobox(const DeclarativeUI::WidgetRequest& request)
{
    DeclarativeUI::SShared& shared = request.mShared;
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(request.mNode, request.mName, shared, "param");
    // An id of -1 means that no parameter was found. The test comes before construction because
    // the widget takes its id there.
    if (params.mMainParamId == -1)
    {
        KESTAVO_THROW(request.mName + ": Attribute (param) required not defined");
    }
    auto widget = std::make_unique<LocalPresetComboboxBrowserControlled>(
        request.mName, shared.GetParameterControllerGenerator(), params.mMainParamId);
    widget->ReadBrowserAttributes(request.mNode, shared);
    const XmlNode* style = shared.GetPredefinedStyle(request.mNode);
    // The offset may come from the node or from its style. When the reader yields no value,
    // value_or turns that into 0, so a missing attribute leaves the target unshifted.
    widget->SetTargetOffset(ReadBoundedIntAttribute("target-id-offset", request.mNode, style,
                                                    shared.GetDoubleConstants(),
                                                    std::numeric_limits<int32_t>::max())
                                .value_or(0));
    return widget;
}
} // namespace

// The string given to Register is the key for the tag, so changing one breaks the GUI files that
// use it. The explicit return type of the widget lambdas converts the pointer from each Create to
// the common base type, giving them one signature.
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
                           // The preset manager is fetched from the builder when the widget is
                           // made, not when the tag is registered.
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
                           // The argument order differs from the other Create calls: the builder's
                           // current file stands before the shared state.
                           return MiniFileBrowser::Create(request.mNode, request.mName,
                                                          request.mBuilder.GetCurrentFile(),
                                                          request.mShared);
                       });
    catalogue.Register("localpresetcombobrowser",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return LocalPresetComboboxBrowser::Create(request.mNode, request.mName,
                                                                     request.mShared);
                       });
    catalogue.Register("localpresetcombobrowser_controlled",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return CreateControlledCombobox(request); });
    // Actions go through RegisterAction and receive an ActionRequest. This lambda has no declared
    // return type, so the result of Create is passed on as it is, without conversion to a
    // SmartComponent.
    catalogue.RegisterAction("localpresetmanager",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return LocalPresetManager::Create(
                                     request.mNode, request.mName,
                                     request.mBuilder.GetPresetManager(), request.mBuilder);
                             });
}
} // namespace Kestavo::JuceKestavoLib
