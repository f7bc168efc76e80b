#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the action tags of this library with the action factory: "expression"
 * (Expression), "file-path-formatter" (FilePathFormatter), the dispatchers and the unison
 * constrainer, "positionner" (Positionner), "relative-positionner" (RelativePositionner) and
 * "multicomponentlistener" (MultiComponentListener).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
