#include "widgets/logic/LogicWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/logic/CopyBlockComponent.h"
#include "widgets/logic/Cursor.h"
#include "widgets/logic/HighlightContainer.h"
#include "widgets/logic/HighlightMenu.h"
#include "widgets/logic/HighlightOverlay.h"
#include "widgets/logic/LiveClock.h"
#include "widgets/logic/TextLayout.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterLogicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("copyblockcomp",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return CopyBlockComponent::Create(request.mNode, request.mName,
                                                             request.mShared,
                                                             request.mBuilder.GetPresetManager());
                       });
    catalogue.Register("cursor",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return Cursor::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("text-layout",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return TextLayout::Create(request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register("liveclock",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return LiveClock::Create(request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register(
        "highlightcontainer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightContainer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "highlight_overlay",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightOverlay::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "highlightmenu",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightMenu::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
