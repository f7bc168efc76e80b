#include "actions/UiActions.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "actions/AnimatedLayout.h"
#include "actions/ComponentAnimator.h"
#include "actions/DataDispatcher.h"
#include "actions/Expression.h"
#include "actions/FilePathFormatter.h"
#include "actions/Layout.h"
#include "actions/SignalDispatcher.h"
#include "actions/TabbedGroup.h"
#include "actions/UnisonPolyConstrainer.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.RegisterAction(
        "data_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return DataDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "expression", [](const DeclarativeUI::ActionRequest& request)
        { return Expression::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "file-path-formatter", [](const DeclarativeUI::ActionRequest& request)
        { return FilePathFormatter::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "signal_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return SignalDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "unisonpolyconstrainer", [](const DeclarativeUI::ActionRequest& request)
        { return UnisonPolyConstrainer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction("tabbed_group",
                             [](const DeclarativeUI::ActionRequest& request)
                                 -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
                             {
                                 if (request.mParameterBound)
                                 {
                                     return std::make_unique<TabbedGroupControlled>(
                                         request.mName, &request.mBuilder, request.mParamId);
                                 }
                                 return std::make_unique<TabbedGroup>(request.mName);
                             });
    catalogue.RegisterAction("layout",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return std::make_unique<Layout>(
                                     request.mName,
                                     Layout::GetLayoutAttribute(request.mNode, request.mShared));
                             });
    catalogue.RegisterAction(
        "animated-layout", [](const DeclarativeUI::ActionRequest& request)
        { return AnimatedLayout::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "component-animator", [](const DeclarativeUI::ActionRequest& request)
        { return ComponentAnimator::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
