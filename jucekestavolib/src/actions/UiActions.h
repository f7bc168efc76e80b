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
 * "function-generator" (FunctionGenerator), "signal_dispatcher" (SignalDispatcher),
 * "unisonpolyconstrainer" (UnisonPolyConstrainer), "positionner" (Positionner),
 * "relative-positionner" (RelativePositionner) and "multicomponentlistener"
 * (MultiComponentListener).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
