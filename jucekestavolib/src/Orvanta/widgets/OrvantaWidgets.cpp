/*
 * Fills the widget catalogue with one creator per store widget name. Each creator is a lambda
 * without captures that takes what it needs from the request and passes it to the widget's own
 * Create. Registering builds no widget; that happens when a creator is called.
 */
#include "Orvanta/widgets/OrvantaWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Orvanta/widgets/Orvanta.h"
#include "Orvanta/widgets/PackInfoViewer.h"
#include "Orvanta/widgets/PurchasablePacksFilter.h"
#include "Orvanta/widgets/StoreResultList.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterOrvantaWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The preset manager is read from the request's builder when the creator runs, so none is held
    // here. The stated return type turns the pointer to the concrete widget into one to the common
    // base.
    catalogue.Register("purchasablepacksfilter",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PurchasablePacksFilter::Create(
                               request.mNode, request.mName, request.mBuilder.GetPresetManager(),
                               request.mShared);
                       });
    catalogue.Register(
        "storeresultlist",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return StoreResultList::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "storeresultlistheader",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return StoreResultListHeader::Create(request.mNode, request.mName, request.mShared); });
    // The page gets no node, since it finds its parts by name among its children. Its Create
    // throws if the preset manager is null or its browser controller is not the store's.
    catalogue.Register("pack-info-viewer",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PackInfoViewer::Create(request.mName, request.mShared,
                                                         request.mBuilder.GetPresetManager());
                       });
    // The view's Create likewise requires the store's controller.
    catalogue.Register("orvanta",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return Orvanta::Create(request.mNode, request.mName,
                                                  request.mBuilder.GetPresetManager(),
                                                  request.mShared);
                       });
}
} // namespace Kestavo::JuceKestavoLib
