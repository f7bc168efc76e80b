#pragma once

#include "PresetBrowser/controller/PacksController.h"
#include "PresetBrowser/controller/SmartFilledController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class OrvantaController;
struct PackListShape;

/**
 * The pack list widget of the store as its pack list drives it: per-item state and download
 * display, the progress of a pack's download and the "Free" label.
 * @thread message
 */
class IPurchasablePacksView
{
public:
    virtual ~IPurchasablePacksView() = default;
    /** Whether the list has an action-button template (only then do its items show a state). */
    virtual bool HasActionTemplate() const = 0;
    /** Index of the first item whose text is the name; -1 when none. */
    virtual std::int32_t FindItem(const std::string& name) const = 0;
    virtual void SetItemState(std::int32_t item, std::int32_t state, const std::string& name,
                              bool refreshPrices) = 0;
    virtual void SetItemProgress(const std::string& name, float fraction) = 0;
    virtual void UpdateDownloadState(std::int32_t item) = 0;
    /** Shows "Free" instead of the price on free packs, or not. */
    virtual void SetShowFreeLabel(bool shown) = 0;
};

/**
 * One list of the store's packs (all, library, promotions, cart, free): the packs of the
 * instrument in query order, newest first after the list's order term, restricted by its kind;
 * its selection narrows the store's preset list to the chosen packs.
 * @thread message
 */
class PurchasablePacksController : public PacksController
{
public:
    enum Kind : std::int32_t
    {
        All = 0,
        Owned = 1,
        Promotion = 2,
        FullPrice = 3,
        InCart = 4,
        Free = 5,
    };

    /** The base's Init, then keeps the store controller (null for another browser controller)
        and turns sorting off: the query gives the order. */
    void Init(const SmartFilledSettings& settings, PresetBrowserController* browser) override;

    /** The list's packs: the store's joins to subgenres and genres, the condition, the
        instrument, the kind's condition, ordered by the order term then newest first. The joins
        argument is not used. */
    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;

    /** Maps every pack of the catalogue to its product id (and takes the icons folder), then
        loads the listed names as the plain list does. */
    void LoadItems(const SqlQuery& query, bool dropVanishedSelection) override;

    /** Hovers as the base does, then brings the item into view in every widget. */
    void SetHoveredIndex(std::int32_t index, std::int32_t value) override;

    /** No pack chosen: the constant allowed-join, and "1=0" while the store is shown (no preset
        until a pack is chosen). Packs chosen: the presets of their product ids. */
    void BuildCondition(const std::string& separator, SqlQuery& condition,
                        SqlQuery& joins) override;

    void SetItemState(const std::string& name, std::int32_t state);
    void SetItemProgress(const std::string& name, float fraction);
    void RefreshItemDownloadButtons(const std::string& name);

    Kind mKind = All;
    std::string mOrderTerm;
    OrvantaController* mStoreController = nullptr;

private:
    template <typename Action> void ForEachPackView(Action action);
    /** The list's table, column test, kind and order term, under that alias. */
    PackListShape Shape(const std::string& alias) const;
};

/** A filter list of the store (genres, subgenres), knowing the store controller. */
class FilterStoreController : public SmartFilledController
{
public:
    void Init(const SmartFilledSettings& settings, PresetBrowserController* browser) override;

    OrvantaController* mStoreController = nullptr;
};

/** The genres of the packs that match the store's search, in query order. */
class FilterGenresController : public FilterStoreController
{
public:
    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;
    /** Genres keep the order of their query. */
    void SortItems(std::vector<std::string>& names) override;
    /** Clears this selection (notifying as asked) and the subgenres' (without). */
    void ClearSelection(bool notify) override;
    void RefreshComponents() override;
    /** Another genre chosen alone drops the subgenres of the old one, without a refilter. */
    void OnSelectionReplaced() override;
    /** The genres without a chosen subgenre, and the chosen subgenres, as one group. */
    void BuildCondition(const std::string& separator, SqlQuery& condition,
                        SqlQuery& joins) override;
};

/** The subgenres of the chosen genres (and of the genres of chosen subgenres). */
class FilterSubgenresController : public FilterStoreController
{
public:
    SqlQuery BuildItemsQuery(const SqlQuery& joins, const SqlQuery& condition,
                             const std::string& alias, const SqlQuery& extraColumns,
                             const std::string& prefix) override;
    /** Fills the widgets with the subgenres of the chosen genres; empty when none is chosen. */
    void RefreshComponents() override;
};
} // namespace Kestavo::JuceKestavoLib
