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
 * "signal_dispatcher" (SignalDispatcher),
 * "unisonpolyconstrainer" (UnisonPolyConstrainer), "positionner" (Positionner),
 * "relative-positionner" (RelativePositionner) and "multicomponentlistener"
 * (MultiComponentListener); also "param_block_modifier" (ParamBlockModifier) and
 * "param_block_selector" (ParamBlockSelector).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
