#include "dialogs/DialogWidgets.h"

#include "DeclarativeUI/WidgetFactory.h"
#include "dialogs/MessagePopup.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterDialogWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "message-popup",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return MessagePopup::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
