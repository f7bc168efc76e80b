/*
 * Binds element names of the gui XML to the functions that create the tutorial components and the
 * tutorial action. A builder can only create these elements once its catalogue has been through
 * here, so the call comes before the build. The lambdas capture nothing: the node, the name and
 * the shared state arrive with each request, and nothing here keeps them.
 */
#include "Tutorials/TutorialWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutoTextDisplay.h"
#include "Tutorials/TutoZoneSelection.h"
#include "Tutorials/TutorialAction.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterTutorialWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The return type is spelled out so that the lambda hands back a pointer to the base
    // component, whatever Create returns.
    catalogue.Register(
        "tuto_text_display",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TutoTextDisplay::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "tuto_focus_component",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TutoFocusComponent::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("tuto-list",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // The children are the list's styles, not widgets.
                           request.mBuildChildren = false;
                           // The flag set above travels back through the request, although the
                           // request itself is const; the other registrations leave it untouched.
                           return TutoListComponent::Create(request.mNode, request.mName,
                                                            request.mShared);
                       });
    catalogue.Register(
        "tuto_zones_selection",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TutoZoneSelection::Create(request.mNode, request.mName, request.mShared); });
    // Actions have their own registration and yield a listener instead of a component. This one
    // also needs the preset manager, which it takes from the requesting builder.
    catalogue.RegisterAction("tuto_action",
                             [](const DeclarativeUI::ActionRequest& request)
                                 -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
                             {
                                 return TutorialAction::Create(request.mNode, request.mName,
                                                               request.mBuilder.GetPresetManager(),
                                                               request.mShared);
                             });
}
} // namespace Kestavo::JuceKestavoLib
