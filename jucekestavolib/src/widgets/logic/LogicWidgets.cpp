#include "widgets/logic/LogicWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/logic/CopyBlockComponent.h"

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
}
} // namespace Kestavo::JuceKestavoLib
