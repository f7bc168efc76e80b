/*
 * Builds the pack store on top of the preset browser controller, ties its lists to the view and
 * takes both down again. The constructor configures five pack lists over one table plus a genre
 * and a subgenre filter, all reporting to this controller. SetStoreComponent later joins those
 * lists to the widgets that show them. From then on a selection arrives in
 * OnFilterSelectionChanged, which tells the lists apart by address and either chooses a pack,
 * refreshes the catalogue or hands over to the base.
 */
#include "Orvanta/controller/OrvantaController.h"

#include "CLog.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "PresetBrowser/controller/IFilledComponentView.h"

#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPackListsTable = "Purchasable_Packs";

std::int32_t FirstInstrumentId(const PresetBrowserModel& model)
{
    return model.mInstrumentKeys.empty() ? 0
                                         : ReadCatalogueInt(model.mInstrumentKeys.front().c_str());
}
} // namespace

// The initialisers depend on order: the base fills mModel, mInstrumentId is read from it, and
// mPacksCatalogue takes that id, so mInstrumentId must stay declared before mPacksCatalogue. For
// mTempFolder only a path is chosen here; CreateTemporaryFolder makes the folder.
OrvantaController::OrvantaController(const std::string& databasePath, IPresetManager* presetManager,
                                     const std::vector<std::string>& instrumentNames)
    : PresetBrowserController(databasePath, presetManager, instrumentNames)
    , mInstrumentId(FirstInstrumentId(mModel))
    , mPacksCatalogue(mModel.mCatalogue, mInstrumentId)
    , mTempFolder(fs::u8path(MakeTemporaryFolderPath()))
{
    SmartFilledSettings packs;
    packs.tableName = kPackListsTable;
    packs.displayName = "Banks";
    packs.alias = "p";
    packs.conditionColumn = "instrument_id";
    packs.conditionValue = std::to_string(mInstrumentId);
    const std::pair<PurchasablePacksController*, PurchasablePacksController::Kind> lists[] = {
        {&mPromosPacks, PurchasablePacksController::Promotion},
        {&mAllPacks, PurchasablePacksController::All},
        {&mLibraryPacks, PurchasablePacksController::Owned},
        {&mCartPacks, PurchasablePacksController::InCart},
        {&mFreePacks, PurchasablePacksController::Free},
    };
    // The lists share one settings record, so the kind is what makes each show a different part of
    // the instrument's packs.
    for (const auto& [list, kind] : lists)
    {
        list->Init(packs, this);
        if (list != &mCartPacks)
            list->SetDisplayFlag(false);
        list->mKind = kind;
    }
    mCartPacks.mOrderTerm = kCartOrderTerm;

    SmartFilledSettings genres;
    genres.tableName = "Genres";
    // The "sg" qualifier is the alias given to SubGenres below; the two must change together.
    genres.presetColumn = "sg.genre_id";
    genres.displayName = "Genres";
    genres.alias = "g";
    mGenresFilter.Init(genres, this);

    SmartFilledSettings subgenres;
    subgenres.tableName = "SubGenres";
    subgenres.presetColumn = "ppg.subgenre_id";
    subgenres.displayName = "Sub-Genres";
    subgenres.alias = "sg";
    mSubgenresFilter.Init(subgenres, this);
}

OrvantaController::~OrvantaController()
{
    for (const int timer : {0, kCloseTimerId, kDownloadRetryTimerId, kInstallTimerId})
        stopTimer(timer);
    // The population task may still run: it ends before the store's lists and records go.
    if (mPopulationTask.valid())
    {
        // Raised before the wait, so that the task can end early instead of holding up the
        // destructor for the whole population.
        mStopRequested.exchange(true);
        try
        {
            // get() waits for the task and rethrows what it threw. Both handlers are needed
            // because an exception that leaves a destructor ends the process.
            mPopulationTask.get();
        }
        catch (const std::exception& error)
        {
            CLog::Log(kStoreCategory, LogLevel::Warning,
                      "[OrvantaController] The population ended with: ", error.what());
        }
        catch (...)
        {
            CLog::Log(kStoreCategory, LogLevel::Warning,
                      "[OrvantaController] The population ended with an exception");
        }
        mPopulationTask = std::future<void>();
    }
    // Runs in the body because the lists are members and are destroyed only after it.
    for (SmartFilledController* list : std::initializer_list<SmartFilledController*>{
             &mPromosPacks, &mAllPacks, &mLibraryPacks, &mCartPacks, &mFreePacks, &mGenresFilter,
             &mSubgenresFilter})
        list->ClearFilledComponents();
    RemoveTemporaryFolder();
}

void OrvantaController::SetStoreComponent(IStoreView* view)
{
    mStoreComponent = view;
    mPackPage = view != nullptr ? view->GetPackPage() : nullptr;
    if (view == nullptr)
        return;
    const auto attach = [](SmartFilledController& list, IFilledComponentView* component)
    {
        if (component == nullptr)
            return;
        component->SetFilterController(&list);
        list.AddFilledComponent(component);
    };
    attach(mPromosPacks, view->FindFilledList(kPromosListName));
    attach(mAllPacks, view->FindFilledList(kAllPacksListName));
    // mAllPacks can feed two components, the store's list and the home page's preview. A missing
    // child, or one of another type, casts to null and attach skips it.
    if (mBrowserPageComponent != nullptr)
        attach(mAllPacks, dynamic_cast<IFilledComponentView*>(
                              mBrowserPageComponent->FindChildByName(kHomePreviewListName, true)));
    attach(mLibraryPacks, view->FindFilledList(kLibraryListName));
    attach(mCartPacks, view->GetCartList());
    attach(mFreePacks, view->FindFilledList(kFreeListName));
    attach(mGenresFilter, view->FindFilledList(kGenresListName));
    attach(mSubgenresFilter, view->FindFilledList(kSubgenresListName));
}

void OrvantaController::ResetStoreGuiState()
{
    mStoreComponent = nullptr;
    mPackPage = nullptr;
    // Lets MarkStoreGuiInitialised answer true once more: calls give true, false, then true again
    // after this reset.
    mStoreGuiInitialised = false;
}

void OrvantaController::OnFilterSelectionChanged(SmartFilledController& list)
{
    // Returns before the base call at the end, so a cart selection has no effect there either.
    if (&list == &mCartPacks)
        return;
    if (&list == &mAllPacks || &list == &mLibraryPacks || &list == &mPromosPacks ||
        &list == &mFreePacks)
    {
        // The downcast holds because the address test has just limited the list to four
        // PurchasablePacksController members.
        PurchasablePackSelected(static_cast<PurchasablePacksController&>(list));
        return;
    }
    if (&list == &mGenresFilter || &list == &mSubgenresFilter)
    {
        RefreshCatalogue(false);
        return;
    }
    PresetBrowserController::OnFilterSelectionChanged(list);
}

std::optional<std::string> OrvantaController::GetGenreOfSubgenre(const std::string& subgenre)
{
    const std::string genre = mModel.mCatalogue.executeText(GenreOfSubgenreQuery(subgenre));
    if (genre.empty())
        return std::nullopt;
    return genre;
}

std::vector<std::string> OrvantaController::GetSubgenresOfGenre(const std::string& genre)
{
    SqlStringList names;
    // The callback fills names through an untyped pointer, so its type must stay the one
    // SqlStringListCallback expects.
    mModel.mCatalogue.execute(SubgenresOfGenreQuery(genre), &SqlStringListCallback, &names);
    return names.texts;
}
} // namespace Kestavo::JuceKestavoLib
