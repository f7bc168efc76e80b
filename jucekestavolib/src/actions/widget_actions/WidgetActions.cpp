/*
 * Adds two actions to a catalogue, each as a markup name paired with a lambda that hands a
 * request's parts to the action's own Create. The lambdas capture nothing, so what they use comes
 * from the request.
 */
#include "actions/widget_actions/WidgetActions.h"

#include "DeclarativeUI/builder/ActionFactory.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "actions/widget_actions/Animation.h"
#include "actions/widget_actions/ClickAndDragSelector.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterWidgetActions(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.RegisterAction("animation",
                             [](const DeclarativeUI::ActionRequest& request) {
                                 // Unlike the selector's creator below, this one also passes on
                                 // the request's component.
                                 return Animation::Create(request.mNode, request.mName,
                                                          request.mComponent, request.mShared);
                             });
    catalogue.RegisterAction(
        "click_and_drag_selector", [](const DeclarativeUI::ActionRequest& request)
        { return ClickAndDragSelector::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
