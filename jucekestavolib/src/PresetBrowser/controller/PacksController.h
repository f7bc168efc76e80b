#pragma once

#include "PresetBrowser/controller/SmartFilledController.h"

#include <map>
#include <set>

namespace Kestavo::JuceKestavoLib
{
/**
 * A banks list: every bank before "Factory", factory banks before user banks, then by lower-cased
 * name. Remembers which listed banks are purchasable packs of the store and copies their store
 * icons into the widgets' image folders as bank images. @thread message
 */
class PacksController : public SmartFilledController
{
public:
    static constexpr const char* kFactoryBank = "Factory";

    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;
    /** Reads the store packs among the query's banks, then loads the items as the base does. */
    void LoadItems(const SqlQuery& query, bool dropVanishedSelection) override;
    /** Copies a store pack's icon to "<image folder>/<bank>.png" first when it is missing. */
    std::string GetItemImagePath(const std::string& name) override;
    void RefreshComponents() override;

    /** The home page's banks widget: filled at once, empty while "Factory" is the only bank. */
    void SetSecondaryComponent(IFilledComponentView* component);

    /** Pack name -> store product id. */
    std::map<std::string, std::int32_t> mStorePackIds;
    /** The folder of the store packs' icons, "/"-terminated as the store writes it. */
    std::string mStoreIconsFolder;

private:
    void FillSecondary();
    /** Copies the store icon into one widget's image folder when it is missing there. */
    void CopyStoreIcon(const std::string& name, std::int32_t productId,
                       IFilledComponentView& component);

    /** Banks whose icon copy was refused, logged once each. */
    std::set<std::string> mRefusedIconCopies;
};
} // namespace Kestavo::JuceKestavoLib
