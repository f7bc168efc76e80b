/*
 * Ties four element names to the dialogs' Create functions in the widget factory's catalogue, so
 * that a dialog is made when the factory is asked for its element.
 */
#include "dialogs/DialogWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "dialogs/KestavoDialog.h"
#include "dialogs/MessagePopup.h"
#include "dialogs/OkCancelDialog.h"
#include "dialogs/ProgressBarPopup.h"

namespace Kestavo::JuceKestavoLib
{
// The lambdas capture nothing and take all they need from the request. Their spelled-out return
// type turns the pointer Create returns into one to SmartComponent.
void RegisterDialogWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "message-popup",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MessagePopup::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "dialog",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return KestavoDialog::Create(request.mNode, request.mName, request.mShared); });
    // This Create takes the node and the name alone, without the shared data the other three are
    // given.
    catalogue.Register("okcanceldialog",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return OkCancelDialog::Create(request.mNode, request.mName); });
    catalogue.Register(
        "progressbar-popup",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return ProgressBarPopup::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
