/*
 * Fills a catalogue with one creator per action tag, so that the tag of an XML element decides
 * which action class is built. RegisterUiActions builds no action itself: it hands over lambdas,
 * and each later receives an ActionRequest carrying the element's node, name and shared state.
 * Most forward these three to a static Create that reads the element; some add the builder, a
 * parameter id or an owner, and a few construct the object directly. The lambdas capture nothing,
 * so whatever an action needs must arrive through the request.
 */
#include "actions/UiActions.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "actions/ABComparison.h"
#include "actions/AnimatedLayout.h"
#include "actions/ComponentAnimator.h"
#include "actions/DataDispatcher.h"
#include "actions/DiscreteParamConverter.h"
#include "actions/EnvelopePanels.h"
#include "actions/Expression.h"
#include "actions/FilePathFormatter.h"
#include "actions/FunctionGenerator.h"
#include "actions/GroupDispatcher.h"
#include "actions/Layout.h"
#include "actions/LinkedComponentParamDispatcher.h"
#include "actions/MouseDispatcher.h"
#include "actions/MultiComponentListener.h"
#include "actions/MultipleStepComponentAnimator.h"
#include "actions/ParamBlockModifier.h"
#include "actions/ParamBlockSelector.h"
#include "actions/ParamCopier.h"
#include "actions/Positionner.h"
#include "actions/RelativePositionner.h"
#include "actions/ResizableTabbedGroup.h"
#include "actions/SignalDispatcher.h"
#include "actions/SlidingTabbedGroup.h"
#include "actions/TabbedGroup.h"
#include "actions/UnisonPolyConstrainer.h"
#include "actions/ViewLinked.h"

namespace Kestavo::JuceKestavoLib
{
// Uses the catalogue only while it runs and keeps no state of its own. A further action needs its
// header included above and a RegisterAction call here. The tags mix underscores, hyphens and
// joined words, so a tag has to be copied exactly as it is spelled.
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The common form: the creator passes on node, name and shared state and returns what Create
    // gives back. Exceptions are not caught here, so one thrown by Create leaves through the
    // lambda to whoever asked for the action.
    catalogue.RegisterAction(
        "data_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return DataDispatcher::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "discrete_signal_converter", [](const DeclarativeUI::ActionRequest& request)
        { return DiscreteSignalConverter::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction("discrete_constant_converter",
                             [](const DeclarativeUI::ActionRequest& request) {
                                 return DiscreteConstantConverter::Create(
                                     request.mNode, request.mName, request.mShared);
                             });
    // Unlike the signal and constant converters, this one also gets the parameter id, the
    // notification flag and the builder. The builder is passed by address, so the converter works
    // with that same object and not with a copy.
    catalogue.RegisterAction("discrete_param_converter",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return DiscreteParamConverter::Create(
                                     request.mNode, request.mName, request.mShared,
                                     &request.mBuilder, request.mParamId,
                                     request.mNotifyOnParamChange);
                             });
    catalogue.RegisterAction(
        "expression", [](const DeclarativeUI::ActionRequest& request)
        { return Expression::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "file-path-formatter", [](const DeclarativeUI::ActionRequest& request)
        { return FilePathFormatter::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "function-generator", [](const DeclarativeUI::ActionRequest& request)
        { return FunctionGenerator::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "signal_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return SignalDispatcher::Create(request.mNode, request.mName, request.mShared); });
    // The only creator that passes on mActionsOwner. "component-animator" further down takes just
    // the common three arguments, so the two calls cannot be swapped by changing the class name
    // alone.
    catalogue.RegisterAction("ms-component-animator",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return MultipleStepComponentAnimator::Create(
                                     request.mNode, request.mName, request.mShared,
                                     request.mActionsOwner);
                             });
    catalogue.RegisterAction(
        "mouse_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return MouseDispatcher::Create(request.mNode, request.mName, request.mShared); });
    // Gets no builder although it works on parameters: Create takes the controller generator from
    // the shared state. Its constructor throws when fewer than four parameters are given or the
    // voice lists do not match, so a wrongly declared element fails at creation and not at the
    // first parameter change.
    catalogue.RegisterAction(
        "unisonpolyconstrainer", [](const DeclarativeUI::ActionRequest& request)
        { return UnisonPolyConstrainer::Create(request.mNode, request.mName, request.mShared); });
    // The preset manager is fetched from the builder when the creator runs, not at registration,
    // so the action receives the one the builder returns at that moment.
    catalogue.RegisterAction("view_linked",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return ViewLinked::Create(request.mNode, request.mName,
                                                           request.mShared,
                                                           request.mBuilder.GetPresetManager());
                             });
    // Same four arguments as "view_linked" but another class. Here the tag makes the choice,
    // whereas "tabbed_group" chooses between its two classes by looking at the request.
    catalogue.RegisterAction("view_linked_controlled",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return ViewLinkedControlled::Create(
                                     request.mNode, request.mName, request.mShared,
                                     request.mBuilder.GetPresetManager());
                             });
    catalogue.RegisterAction(
        "view_linked_group", [](const DeclarativeUI::ActionRequest& request)
        { return ViewLinkedGroup::Create(request.mNode, request.mName, request.mShared); });
    // The return type is spelled out because the two branches return unique_ptrs to different
    // classes; without it the lambda's type could not be deduced. Both convert to the listener
    // base.
    catalogue.RegisterAction("tabbed_group",
                             [](const DeclarativeUI::ActionRequest& request)
                                 -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
                             {
                                 // Decided once, at creation: a group built without a parameter
                                 // cannot be bound to one later, since only the controlled class
                                 // takes a generator and a parameter id.
                                 if (request.mParameterBound)
                                 {
                                     // The builder serves as the parameter controller generator,
                                     // through which the group reaches the parameter its page
                                     // follows.
                                     return std::make_unique<TabbedGroupControlled>(
                                         request.mName, &request.mBuilder, request.mParamId);
                                 }
                                 // mParamId is ignored on this path. As in the bound case only the
                                 // name and the binding go in: the group starts without pages, and
                                 // its attributes and tabs follow through InitFromXml and AddTab.
                                 return std::make_unique<TabbedGroup>(request.mName);
                             });
    // The layout never sees the node: its attribute is read first and only the result goes to the
    // constructor, so a failure while reading means that no Layout is built.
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
    catalogue.RegisterAction("linkedcompparamdispatcher",
                             [](const DeclarativeUI::ActionRequest& request) {
                                 return LinkedComponentParamDispatcher::Create(
                                     request.mNode, request.mName, request.mShared);
                             });
    catalogue.RegisterAction(
        "param_copier", [](const DeclarativeUI::ActionRequest& request)
        { return ParamCopier::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "abcomparison", [](const DeclarativeUI::ActionRequest& request)
        { return ABComparison::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "positionner", [](const DeclarativeUI::ActionRequest& request)
        { return Positionner::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "relative-positionner", [](const DeclarativeUI::ActionRequest& request)
        { return RelativePositionner::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "multicomponentlistener", [](const DeclarativeUI::ActionRequest& request)
        { return MultiComponentListener::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "param_block_modifier", [](const DeclarativeUI::ActionRequest& request)
        { return ParamBlockModifier::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "param_block_selector", [](const DeclarativeUI::ActionRequest& request)
        { return ParamBlockSelector::Create(request.mNode, request.mName, request.mShared); });
    catalogue.RegisterAction(
        "group_dispatcher", [](const DeclarativeUI::ActionRequest& request)
        { return GroupDispatcher::Create(request.mNode, request.mName, request.mShared); });
    // Builds the controlled class without testing mParameterBound, and goes through Create with
    // the node, unlike the "tabbed_group" and "resizable_tabbed_group" creators.
    catalogue.RegisterAction("sliding_tabbed_group",
                             [](const DeclarativeUI::ActionRequest& request)
                             {
                                 return SlidingTabbedGroupControlled::Create(
                                     request.mNode, request.mName, request.mShared,
                                     &request.mBuilder);
                             });
    // Mirrors "tabbed_group", explicit return type included, so a change to how one of them is
    // chosen or constructed probably concerns the other too.
    catalogue.RegisterAction("resizable_tabbed_group",
                             [](const DeclarativeUI::ActionRequest& request)
                                 -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
                             {
                                 if (request.mParameterBound)
                                 {
                                     return std::make_unique<ResizableTabbedGroupControlled>(
                                         request.mName, &request.mBuilder, request.mParamId);
                                 }
                                 return std::make_unique<ResizableTabbedGroup>(request.mName);
                             });
    catalogue.RegisterAction(
        "envelopepanelmanager", [](const DeclarativeUI::ActionRequest& request)
        { return EnvelopePanelManager::Create(request.mNode, request.mName, request.mShared); });
    // Despite its tag this one follows the common form: Create receives the node directly, and
    // neither the builder nor the parameter binding of the request is consulted.
    catalogue.RegisterAction(
        "env_tabbed_group", [](const DeclarativeUI::ActionRequest& request)
        { return EnvelopeTabbedGroup::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
