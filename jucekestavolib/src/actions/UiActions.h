#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * Registers the action tags of this library with the action factory: "expression"
 * (Expression) and "file-path-formatter" (FilePathFormatter).
 */
void RegisterUiActions(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
