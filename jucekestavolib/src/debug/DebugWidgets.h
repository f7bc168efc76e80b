#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/**
 * The developer tools of the builder: sets the maker of the "Debug Tool Window"'s controller
 * (DebugController) among the builder's shared makers. No GUI XML tag. @thread message
 */
void RegisterDebugWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
