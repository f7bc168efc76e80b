#pragma once

#include <algorithm>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ActiveFilterList;
class PresetBrowserController;
class UserPresetViews;

/** The browser's active-filters strip: it shows the selections of the filter lists and reaches
    the browser controllers through the registry it is given. */
class IActiveFiltersView
{
public:
    virtual ~IActiveFiltersView() = default;
    virtual void SetUserPresetViews(UserPresetViews* registry) = 0;

    /** The list the strip shows and removes chips through (not owned). */
    virtual void SetActiveFilterList(ActiveFilterList* /*list*/) {}
};

/** A tag or playlist view of the browser, refreshed after every filter change. */
class IUserPresetView
{
public:
    virtual ~IUserPresetView() = default;
    virtual void RefreshUserPresetView() = 0;
};

/**
 * The registry of the browser's tag and playlist views. The views register and unregister
 * themselves; the registry only points at them. The second list view is an optional further
 * list that the browser forgets when its view closes. @thread message
 */
class UserPresetViews
{
public:
    /** A view registered twice stays once; null is ignored. */
    void Add(IUserPresetView* view)
    {
        if (view != nullptr && std::find(mViews.begin(), mViews.end(), view) == mViews.end())
            mViews.push_back(view);
    }

    void Remove(IUserPresetView* view)
    {
        mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
        if (mSecondListView == view)
            mSecondListView = nullptr;
    }

    const std::vector<IUserPresetView*>& GetViews() const { return mViews; }

    IUserPresetView* mSecondListView = nullptr;
    /** The browser controller of the view, the pack store's controller (null without a store)
        and the active-filters strip; set when the view registers. */
    PresetBrowserController* mBrowserController = nullptr;
    PresetBrowserController* mStoreController = nullptr;
    IActiveFiltersView* mActiveFilters = nullptr;

private:
    std::vector<IUserPresetView*> mViews;
};

/** Refreshes every registered view, then the second list view. */
inline void RefreshUserPresetViews(UserPresetViews& registry)
{
    // A copy: a view may unregister while it refreshes.
    const std::vector<IUserPresetView*> views = registry.GetViews();
    for (IUserPresetView* view : views)
        view->RefreshUserPresetView();
    if (registry.mSecondListView != nullptr)
        registry.mSecondListView->RefreshUserPresetView();
}
} // namespace Kestavo::JuceKestavoLib
