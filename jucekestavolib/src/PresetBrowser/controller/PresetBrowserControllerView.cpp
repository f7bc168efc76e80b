/*
 * Binds the browser page to the controller and takes it off again. setBrowserComponent finds the
 * page's widgets by name and hands each one the filter controller that feeds it, so the list and
 * grid forms of a filter share one item list and one selection. SetBrowserAttached(true) then
 * finishes the bind through FinishBrowserBind, or leaves it pending while the population task is
 * still held. SetBrowserAttached(false) drops the pointers to the page, to its filter widgets and
 * to the active filter strip. The toolbar, the paths marked as not loadable and the stage view
 * flag are kept apart from this cycle.
 */
#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/IFilledComponentView.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The filter widget of that name under the component, when it is one. */
IFilledComponentView* FindFilterWidget(DeclarativeUI::SmartComponent* component,
                                       const std::string& name)
{
    if (component == nullptr)
        return nullptr;
    // A dynamic_cast of null gives null, so a missing child and a child of another kind look the
    // same to the callers.
    return dynamic_cast<IFilledComponentView*>(component->FindChildByName(name, true));
}

// Narrows FindFilterWidget to widgets that report themselves as characteristics lists; a filter
// widget of another kind under that name counts as absent.
IFilledComponentView* FindCharacteristicsWidget(DeclarativeUI::SmartComponent* component,
                                                const std::string& name)
{
    IFilledComponentView* widget = FindFilterWidget(component, name);
    return widget != nullptr && widget->IsCharacteristicsList() ? widget : nullptr;
}

// Null is skipped so that optional widgets can be passed straight from the lookup.
// AddFilledComponent comes last: it fills the widget with the controller's current items, and the
// widget knows its controller by then.
void AttachFilled(IFilledComponentView* widget, SmartFilledController& controller)
{
    if (widget == nullptr)
        return;
    widget->SetDisplayFlagAndRefresh(true);
    widget->SetFilterController(&controller);
    controller.AddFilledComponent(widget);
}

// Counterpart of AttachFilled for the one secondary widget a controller holds besides its list of
// filled ones. The current items are pushed here directly.
void AttachSecondary(IFilledComponentView* widget, SmartFilledController& controller)
{
    if (widget == nullptr)
        return;
    widget->SetDisplayFlagAndRefresh(true);
    widget->SetFilterController(&controller);
    controller.SetSecondaryComponentPointer(widget);
    widget->FillItems(controller.mItems, false, true);
}

// Names both forms in the message, since either one would have been enough. The reported line is
// the one in this function, not the caller's.
[[noreturn]] void ThrowMissing(const char* list, const char* grid)
{
    throw CException(std::string("SmartFilledComponent named \"") + list + "\" or \"" + grid +
                         "\" not found",
                     "PresetBrowserController::setBrowserComponent", __LINE__);
}
} // namespace

void PresetBrowserController::SetToolbar(IPresetToolbarView* toolbar)
{
    if (toolbar == nullptr)
        throw std::runtime_error("Failed to load toolbar browser");
    mToolbar = toolbar;
}

// Clears the pointer only when it still refers to the given toolbar, so a toolbar that goes away
// after its successor was set does not unregister the successor.
void PresetBrowserController::ClearToolbar(const IPresetToolbarView* toolbar)
{
    if (mToolbar == toolbar)
        mToolbar = nullptr;
}

// Paths count as loadable until MarkResultNotLoadable records them; the comparison is on the exact
// text.
bool PresetBrowserController::IsLoadableResult(const std::string& path) const
{
    return mNotLoadablePaths.count(path) == 0;
}

void PresetBrowserController::MarkResultNotLoadable(const std::string& path)
{
    mNotLoadablePaths.insert(path);
}

// Packs and types must each be present as a list or a grid, otherwise CException is thrown; the
// other filter widgets are optional. A null view is refused before anything is stored. A null
// component finds no widgets and so ends in the exception for the packs filter.
void PresetBrowserController::setBrowserComponent(IPresetBrowserView* view,
                                                  DeclarativeUI::SmartComponent* component)
{
    if (view == nullptr)
        throw std::runtime_error("Failed to load preset browser");
    mBrowserView = view;
    mBrowserPageComponent = component;

    if (component != nullptr)
    {
        if (auto* strip = dynamic_cast<IActiveFiltersView*>(
                component->FindChildByName("Active Filters", true)))
        {
            mUserPresetViews.mBrowserController = this;
            mUserPresetViews.mStoreController = GetStoreController();
            mUserPresetViews.mActiveFilters = strip;
            strip->SetUserPresetViews(&mUserPresetViews);
            mActiveFilterList.mBrowserController = this;
            mActiveFilterList.mStoreController = GetStoreController();
            mActiveFilterList.mView = dynamic_cast<IFilledComponentView*>(strip);
            strip->SetActiveFilterList(&mActiveFilterList);
        }
    }

    IFilledComponentView* packsList = FindFilterWidget(component, "List Packs Filter");
    IFilledComponentView* packsGrid = FindFilterWidget(component, "Grid Packs Filter");
    IFilledComponentView* typesList = FindFilterWidget(component, "List Types Filter");
    IFilledComponentView* typesGrid = FindFilterWidget(component, "Grid Types Filter");
    // The required widgets are checked before the first AttachFilled, so a page without them
    // leaves no filter controller holding one of its widgets.
    if (packsList == nullptr && packsGrid == nullptr)
        ThrowMissing("List Packs Filter", "Grid Packs Filter");
    if (typesList == nullptr && typesGrid == nullptr)
        ThrowMissing("List Types Filter", "Grid Types Filter");

    IFilledComponentView* subtypesList = FindFilterWidget(component, "List Subtypes Filter");
    IFilledComponentView* designersList = FindFilterWidget(component, "List Designers Filter");
    IFilledComponentView* designersGrid = FindFilterWidget(component, "Grid Designers Filter");
    IFilledComponentView* artistsList = FindFilterWidget(component, "List Artists Filter");

    AttachFilled(packsList, mPacksController);
    AttachFilled(packsGrid, mPacksController);
    AttachFilled(typesList, mTypesController);
    AttachFilled(typesGrid, mTypesController);
    AttachFilled(subtypesList, mSubtypesController);
    AttachFilled(designersList, mDesignersController);
    AttachFilled(designersGrid, mDesignersController);
    AttachFilled(artistsList, mArtistsController);

    // Widget name and the characteristic type it shows. One controller serves all of these
    // widgets, so the type has to be registered along with each of them.
    static constexpr std::pair<const char*, const char*> kCharacteristicsWidgets[] = {
        {"List Characteristics Styles Filter", "Styles"},
        {"Grid Characteristics Styles Filter", "Styles"},
        {"List Characteristics Genres Filter", "Genres"},
        {"Grid Characteristics Genres Filter", "Genres"},
        {"List Characteristics Characteristics Filter", "Characteristics"},
        {"Grid Characteristics Characteristics Filter", "Characteristics"},
    };
    for (const auto& [name, type] : kCharacteristicsWidgets)
    {
        if (IFilledComponentView* widget = FindCharacteristicsWidget(component, name))
        {
            widget->SetFilterController(&mCharacteristicsController);
            mCharacteristicsController.RegisterTypeComponent({type, widget});
        }
    }

    AttachFilled(FindFilterWidget(component, "Browser Sound Banks Filter"),
                 mBrowserBanksController);
    AttachSecondary(FindFilterWidget(component, "Home Instruments Filter"), mVariationsController);
    AttachSecondary(FindFilterWidget(component, "Home Types Filter"), mTypesController);
    AttachSecondary(FindFilterWidget(component, "Home Designers Filter"), mDesignersController);
    // This widget is handed over through SetSecondaryComponent of the packs controller rather than
    // through AttachSecondary, and it gets no FillItems call here.
    if (IFilledComponentView* homeBanks = FindFilterWidget(component, "Home Banks Filter"))
    {
        homeBanks->SetDisplayFlagAndRefresh(true);
        homeBanks->SetFilterController(&mPacksController);
        mPacksController.SetSecondaryComponent(homeBanks);
    }

    BuildFilterCategories();
    RefreshUserPresetViews(mUserPresetViews);
}

void PresetBrowserController::ClearBrowserComponent()
{
    mBrowserView = nullptr;
    mBrowserPageComponent = nullptr;
}

// Attaching may finish later, detaching is done on return. The caller sets the page with
// setBrowserComponent, as nothing here looks widgets up.
void PresetBrowserController::SetBrowserAttached(bool attached)
{
    mBrowserAttached = attached;
    if (attached)
    {
        // The page never waits for the population task on the message thread: timer 0
        // finishes the bind once the task has ended.
        if (mPopulationTask.valid())
            mBrowserBindPending = true;
        else
            FinishBrowserBind();
        return;
    }
    // Dropped first, so that no bind stays pending for a page that is gone.
    mBrowserBindPending = false;
    ClearBrowserComponent();
    // The casts give the braced list the single element type that the loop needs. A filter
    // controller added to setBrowserComponent belongs here too, or it keeps pointers to widgets of
    // the old page.
    for (SmartFilledController* controller :
         {static_cast<SmartFilledController*>(&mPacksController),
          static_cast<SmartFilledController*>(&mTypesController),
          static_cast<SmartFilledController*>(&mSubtypesController),
          static_cast<SmartFilledController*>(&mCharacteristicsController),
          static_cast<SmartFilledController*>(&mVariationsController), &mArtistsController,
          static_cast<SmartFilledController*>(&mDesignersController),
          static_cast<SmartFilledController*>(&mBrowserBanksController)})
        controller->ClearFilledComponents();
    mActiveFilterList.mView = nullptr;
    mUserPresetViews.mActiveFilters = nullptr;
}

// Runs directly from SetBrowserAttached or later for a pending bind, so it checks again that the
// page is still attached.
void PresetBrowserController::FinishBrowserBind()
{
    mBrowserBindPending = false;
    if (!mBrowserAttached)
        return;
    // Read before SetBrowserShown, so it tells whether a browse was done before this page was
    // shown; only then is RefreshAll needed on top.
    const bool browsed = mFirstBrowseDone;
    SetBrowserShown(true);
    if (browsed)
        RefreshAll();
    if (mBrowserView != nullptr)
        mBrowserView->OnBrowserBindFinished();
}

void PresetBrowserController::RefreshViews(PresetBrowserController& controller)
{
    RefreshUserPresetViews(controller.mUserPresetViews);
}

// Maps a panel index to its filter. The subtypes and sound bank filters have no index, and a
// number outside 0 to 5 gives null.
SmartFilledController* PresetBrowserController::GetPanelFilter(std::int32_t index)
{
    switch (index)
    {
        case 0:
            return &mVariationsController;
        case 1:
            return &mTypesController;
        case 2:
            return &mCharacteristicsController;
        case 3:
            return &mPacksController;
        case 4:
            return &mDesignersController;
        case 5:
            return &mArtistsController;
        default:
            return nullptr;
    }
}

void PresetBrowserController::CloseFilterPanelFlags()
{
    // The limit matches the cases of GetPanelFilter, whose result is used without a null check:
    // index 6 would give null. Change both together.
    for (std::int32_t i = 0; i < 6; ++i)
        GetPanelFilter(i)->mUpdateMatching = false;
    UpdateSmartFilledMatchingNames();
}

// Reports real changes only. The flag is stored before the callback, so a listener that calls back
// with the same value returns at once.
void PresetBrowserController::SetStageView(bool on)
{
    if (mStageView == on)
        return;
    mStageView = on;
    mStageViewChanged(on);
}
} // namespace Kestavo::JuceKestavoLib
