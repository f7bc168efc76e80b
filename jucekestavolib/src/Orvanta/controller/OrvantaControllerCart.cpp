// The store's cart: the in_cart flags of the catalogue, the cart list with its count and total.

#include "Orvanta/StoreCartTotal.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"

#include <nlohmann/json.hpp>

namespace Kestavo::JuceKestavoLib
{
void OrvantaController::AddToCart(std::int32_t productId)
{
    mModel.mCatalogue.execute(SetPackInCartStatement(productId, true));
    RefreshCatalogue(false);
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Add to cart",
                                      nlohmann::json(GetPackName(productId)), 1);
}

void OrvantaController::RemoveFromCart(std::int32_t productId)
{
    mModel.mCatalogue.execute(SetPackInCartStatement(productId, false));
    RefreshCatalogue(false);
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Removed from cart",
                                      nlohmann::json(GetPackName(productId)), 1);
}

void OrvantaController::RemovePacksFromCart(std::vector<std::int32_t>& productIds)
{
    if (productIds.empty())
        return;
    mModel.mCatalogue.execute(RemovePacksFromCartStatement(productIds));
    RefreshCatalogue(false);
    if (mPresetManager != nullptr)
        for (const std::int32_t id : productIds)
            mPresetManager->LogUsageEvent(kStatsCategory, "Removed from cart",
                                          nlohmann::json(GetPackName(id)), 1);
    productIds.clear();
}

std::vector<std::int32_t> OrvantaController::GetCartProductIds()
{
    std::vector<std::int32_t> ids;
    mModel.mCatalogue.execute(CartProductsQuery(mInstrumentId), &ReadProductIdRow, &ids);
    return ids;
}

void OrvantaController::RemoveOwnedPacksFromCart()
{
    std::vector<std::int32_t> owned;
    for (const std::int32_t id : GetCartProductIds())
        if (IsPackOwned(id))
            owned.push_back(id);
    if (!owned.empty())
        RemovePacksFromCart(owned);
}

void OrvantaController::UpdateCart()
{
    if (mPopulating.load())
        return;
    const SqlQuery none;
    mCartPacks.LoadItems(mCartPacks.BuildItemsQuery(none, none, "pp", none, ""), true);
    StoreCartTotal prices;
    mModel.mCatalogue.execute(mCartPacks.BuildItemsQuery(none, none, "pp", SqlQuery(", price"), ""),
                              &ReadCartPriceRow, &prices);
    if (mStoreComponent != nullptr)
        mStoreComponent->UpdateCartSummary(prices.GetCount(), prices.GetText());
}
} // namespace Kestavo::JuceKestavoLib
