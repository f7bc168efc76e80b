#include "Tutorials/TutorialWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoTextDisplay.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterTutorialWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "tuto_text_display",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TutoTextDisplay::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "tuto_focus_component",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return TutoFocusComponent::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
