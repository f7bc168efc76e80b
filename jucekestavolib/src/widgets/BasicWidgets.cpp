#include "widgets/BasicWidgets.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/WidgetFactory.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CircularButton.h"
#include "widgets/buttons/Button.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetRequest;

void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    const auto button = [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Button::Create(request.mNode, request.mName, request.mShared); };
    catalogue.Register("button", button);
    catalogue.Register("icon-button", button);
    // The bound buttons take part in MIDI learn as the other controlled widgets do.
    const auto controlled = [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    {
        return ButtonControlled::Create(request.mNode, request.mName, request.mShared,
                                        request.mBuilder.GetMidiAssignmentManager());
    };
    catalogue.Register("buttoncontrolled", controlled);
    catalogue.Register("icon-buttoncontrolled", controlled);
    catalogue.Register("circularbutton",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           return CircularButton::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetMidiAssignmentManager());
                       });
}
} // namespace Kestavo::JuceKestavoLib
