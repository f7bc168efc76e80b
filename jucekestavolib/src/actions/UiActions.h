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
 * "signal_dispatcher" (SignalDispatcher) and
 * "unisonpolyconstrainer" (UnisonPolyConstrainer).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
