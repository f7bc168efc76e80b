/*
 * Fills the catalogue with one creator for each XML name of the actions that depend on widget
 * classes. Each entry is a lambda without captures that hands parts of the ActionRequest to a
 * static Create function and returns its result. Registering builds nothing: a Create call runs
 * only when its entry's lambda is called.
 */
#include "widget_actions/WidgetActions.h"

#include "DeclarativeUI/builder/ActionFactory.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/core/SShared.h"
#include "widget_actions/Animation.h"
#include "widget_actions/ClickAndDragSelector.h"
#include "widget_actions/CopySelector.h"
#include "widget_actions/ExclusiveComboboxValue.h"
#include "widget_actions/GroupVoiceManager.h"
#include "widget_actions/KnobMover.h"
#include "widget_actions/MiniPresetManager.h"
#include "widget_actions/MouseBoundsScroll.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterWidgetActions(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The string is the name GUI XML uses for the action, so renaming it breaks the XML that holds
    // it. The spellings mix hyphens, underscores and joined words and must be kept as they are.
    catalogue.RegisterAction("animation",
                             [](const DeclarativeUI::ActionRequest& request) {
                                 return Animation::Create(request.mNode, request.mName,
                                                          request.mComponent, request.mShared);
                             });
    catalogue.RegisterAction(
        "exclusive_combobox", [](const DeclarativeUI::ActionRequest& request)
        { return ExclusiveComboboxValue::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction("knob-mover",
                             [](const DeclarativeUI::ActionRequest& request) {
                                 // Like the animation, this action also receives the request's
                                 // component; the other entries pass only the node, the name and
                                 // the shared context, plus a preset manager for the group voices.
                                 return KnobMover::Create(request.mNode, request.mName,
                                                          request.mComponent, request.mShared);
                             });
    catalogue.RegisterAction("groupvoicemanager",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 const DeclarativeUI::IParameterControllerGenerator* generator =
                                     request.mShared.GetParameterControllerGenerator();
                                 // A build without a parameter generator passes a null preset
                                 // manager on instead of dereferencing the null generator here.
                                 return GroupVoiceManager::Create(
                                     request.mNode, request.mName,
                                     generator != nullptr ? generator->GetPresetManager() : nullptr,
                                     request.mShared);
                             });
    catalogue.RegisterAction(
        "mini_preset_manager", [](const DeclarativeUI::ActionRequest& request)
        { return MiniPresetManager::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "click_and_drag_selector", [](const DeclarativeUI::ActionRequest& request)
        { return ClickAndDragSelector::Create(request.mNode, request.mName, request.mShared); });
    // This entry and the next one both come from MouseBoundsScroll.h, so removing that include
    // breaks two actions.
    catalogue.RegisterAction(
        "mouseboundsscroll", [](const DeclarativeUI::ActionRequest& request)
        { return MouseBoundsScroll::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "multienvautozoom", [](const DeclarativeUI::ActionRequest& request)
        { return MultiEnvAutoZoom::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "copyselector", [](const DeclarativeUI::ActionRequest& request)
        { return CopySelector::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
