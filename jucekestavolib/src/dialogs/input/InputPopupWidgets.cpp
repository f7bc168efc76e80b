/*
 * Ties three element names to the popups that ask the user for input, so that the widget factory
 * can make them. Each lambda passes the request's node, name and shared data to the popup's
 * Create; the one for missing samples also makes its popup known to the builder.
 */
#include "dialogs/input/InputPopupWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/core/SShared.h"
#include "dialogs/input/BrowserComboboxMessagePopup.h"
#include "dialogs/input/SampleMissingPopup.h"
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
                           // Create returns the concrete type; the lambda's declared return type
                           // turns it into a pointer to SmartComponent and passes the ownership
                           // on.
                           return BrowserComboboxMessagePopup::Create(request.mNode, request.mName,
                                                                      request.mShared);
                       });
    catalogue.Register("sample-missing-popup",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Kept in a local because the builder needs its address before the
                           // ownership goes to the caller.
                           auto popup = SampleMissingPopup::Create(request.mNode, request.mName,
                                                                   request.mShared);
                           // The controller registers the samples managers with the last one made.
                           if (DeclarativeUI::UIBuilder* builder = request.mShared.GetBuilder())
                           {
                               // The builder receives a plain pointer and does not become the
                               // owner through this call.
                               builder->SetSampleMissingPopup(popup.get());
                           }
                           return popup;
                       });
}
} // namespace Kestavo::JuceKestavoLib
