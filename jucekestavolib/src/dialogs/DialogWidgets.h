#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the popups with the widget factory: "message-popup". */
void RegisterDialogWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
