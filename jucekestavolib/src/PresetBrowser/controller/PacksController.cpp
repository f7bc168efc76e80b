/*
 * Builds, loads and shows a list of banks, and gives banks sold in the store their store icon.
 * LoadItems notes the product ids of the listed store packs; GetItemImagePath later uses them to
 * copy missing icons into the widgets' image folders before the base looks the image up. Refills
 * go to the attached widgets first and then to one optional secondary widget, which is held by
 * plain pointer and has to be detached with null before it goes.
 */
#include "PresetBrowser/controller/PacksController.h"

#include "CLog.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "ConfinedLibraryPath.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "graphics/KestavoImageManager.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
SqlQuery PacksController::BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                                          const std::string& alias, const SqlQuery& extraColumns,
                                          const std::string& prefix)
{
    // The prefix may carry a WITH clause, which SQL accepts only in front of the SELECT.
    SqlQuery query(prefix);
    // The comparison with the bank name gives 0 or 1, so ascending order puts Factory last; the
    // factory flag then sorts 1 before 0. Factory bank Mood and user banks zed and Abc come out as
    // Mood, Abc, zed, Factory.
    query.Append("SELECT DISTINCT p.name AS packname ")
        .Append(extraColumns)
        .Append(" FROM Preset_Id pi ")
        .Append(joins)
        .Append(condition)
        .Append(" ORDER BY packname = ")
        .Bind(kFactoryBank)
        .Append(" ASC, LOWER(")
        .Append(alias)
        .Append(".factory) DESC, LOWER(p.name) ASC");
    return query;
}

void PacksController::LoadItems(const SqlQuery& query, bool dropVanishedSelection)
{
    // Cleared even without a browser controller, so no bank keeps a product id from an earlier
    // list.
    mStorePackIds.clear();
    if (mBrowserController != nullptr)
    {
        // The bank query is nested whole as the IN list, and the ids are in place before the base
        // loads the items.
        SqlQuery store("SELECT DISTINCT pp.name, pp.product_id, pp.icons_folder FROM "
                       "Purchasable_Packs pp  WHERE pp.name IN (");
        store.Append(query).Append(")");
        StorePackRows rows{&mStorePackIds, &mStoreIconsFolder};
        mBrowserController->mModel.mCatalogue.execute(store, &StorePackRowCallback, &rows);
    }
    SmartFilledController::LoadItems(query, dropVanishedSelection);
}

void PacksController::CopyStoreIcon(const std::string& name, std::int32_t productId,
                                    IFilledComponentView& component)
{
    namespace fs = std::filesystem;
    // Folder "/store/icons/" and product id 42 give "/store/icons/42.png"; no separator is added
    // here, so the folder text must end with one.
    const std::string source = mStoreIconsFolder + std::to_string(productId) + ".png";
    const std::string folder = component.GetImageFolder();
    std::error_code error;
    if (folder.empty() || !fs::is_regular_file(source, error))
        return;
    const std::string targetFolder = KestavoImageManager::GetInstance().ResolveImagePath(folder);
    if (targetFolder.empty())
        return;
    const std::string target = targetFolder + name + ".png";
    // A picture already there wins, so a bank's own image is not replaced.
    if (fs::exists(target, error))
        return;
    // Bank and folder texts come from the catalogue: the icon may only land as one file of the
    // per-user data folder (never among the installed resources) and come from the store's own
    // icons folder.
    const std::string userFolder = Resources::GetInstance().GetUserDataFolder();
    if (!IsSafePathComponent(name) || userFolder.empty() ||
        !ConfinedLibraryPath::IsBelow(userFolder, target) ||
        !ConfinedLibraryPath::IsBelow(mStoreIconsFolder, source))
    {
        // Refusals and failed copies share this set: insert reports true only for a bank's first
        // entry, so repeated look-ups log one warning per bank.
        if (mRefusedIconCopies.insert(name).second)
            CLog::Log("gui", LogLevel::Warning, "[PacksController] Store icon of bank '", name,
                      "' not copied: ", target, " is outside the user image folder or ", source,
                      " outside the store icons");
        return;
    }
    fs::copy_file(source, target, fs::copy_options::skip_existing, error);
    if (error && mRefusedIconCopies.insert(name).second)
        CLog::Log("gui", LogLevel::Warning, "[PacksController] Could not copy ", source, " to ",
                  target, ": ", error.message());
}

std::string PacksController::GetItemImagePath(const std::string& name)
{
    const auto store = mStorePackIds.find(name);
    if (store != mStorePackIds.end() && !mStoreIconsFolder.empty())
    {
        for (IFilledComponentView* component : mFilledComponents)
        {
            if (component != nullptr)
                CopyStoreIcon(name, store->second, *component);
        }
    }
    return SmartFilledController::GetItemImagePath(name);
}

void PacksController::FillSecondary()
{
    if (mSecondaryComponent == nullptr)
        return;
    // An empty list is passed instead of returning early, so the widget also loses banks it showed
    // before.
    const bool onlyFactory = mItems.size() == 1 && mItems.front() == kFactoryBank;
    Fill(mSecondaryComponent, onlyFactory ? std::vector<std::string>() : mItems);
}

void PacksController::RefreshComponents()
{
    for (IFilledComponentView* component : mFilledComponents)
    {
        if (component == nullptr)
            continue;
        component->FillItems(mItems, false, true);
        component->UpdateListenersColour();
    }
    FillSecondary();
}

void PacksController::SetSecondaryComponent(IFilledComponentView* component)
{
    mSecondaryComponent = component;
    FillSecondary();
}
} // namespace Kestavo::JuceKestavoLib
