#pragma once

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class CreatorCatalogue;
} // namespace DeclarativeUI

/** Registers the popups and dialogs with the widget factory: "message-popup", "dialog",
    "okcanceldialog" and "progressbar-popup". */
void RegisterDialogWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
