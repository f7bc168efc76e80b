#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the action tags of this library with the action factory: "data_dispatcher"
 * (DataDispatcher), "expression" (Expression), "file-path-formatter" (FilePathFormatter),
 * "function-generator" (FunctionGenerator), "mouse_dispatcher" (MouseDispatcher),
 * "ms-component-animator" (MultipleStepComponentAnimator), "signal_dispatcher"
 * (SignalDispatcher),
 * "unisonpolyconstrainer" (UnisonPolyConstrainer), "positionner" (Positionner),
 * "relative-positionner" (RelativePositionner), "multicomponentlistener"
 * (MultiComponentListener), "param_block_modifier" (ParamBlockModifier), "param_block_selector"
 * (ParamBlockSelector), "tabbed_group" (TabbedGroup, or TabbedGroupControlled when its "default"
 * names a parameter), "layout" (Layout), "animated-layout" (AnimatedLayout) and
 * "component-animator" (ComponentAnimator), "group_dispatcher" (GroupDispatcher).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
