#include "dialogs/input/InputPopupWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "dialogs/input/BrowserComboboxMessagePopup.h"
#include "dialogs/input/TextInputPopup.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterInputPopupWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "text-input-popup",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TextInputPopup::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("combobox-popup",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return BrowserComboboxMessagePopup::Create(request.mNode, request.mName,
                                                                      request.mShared);
                       });
}
} // namespace Kestavo::JuceKestavoLib
