#include "Orvanta/widgets/OrvantaWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Orvanta/widgets/PurchasablePacksFilter.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterOrvantaWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("purchasablepacksfilter",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PurchasablePacksFilter::Create(
                               request.mNode, request.mName, request.mBuilder.GetPresetManager(),
                               request.mShared);
                       });
}
} // namespace Kestavo::JuceKestavoLib
