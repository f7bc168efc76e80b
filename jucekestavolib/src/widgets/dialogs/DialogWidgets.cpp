/*
 * Connects four element names with the dialog classes that build them. Registration creates no
 * widget: it stores a function for each name, which later passes the request's node and name to
 * the class's Create and returns the result as a SmartComponent.
 */
#include "widgets/dialogs/DialogWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/dialogs/KestavoDialog.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/dialogs/OkCancelDialog.h"
#include "widgets/dialogs/ProgressBarPopup.h"

namespace Kestavo::JuceKestavoLib
{
// The lambdas capture nothing, so they stay valid for as long as the catalogue keeps them.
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
    // Unlike the other three, this Create does not take the request's mShared.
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
