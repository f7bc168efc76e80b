/*
 * Connects the store's widgets to its controller. Incoming slots and list events are turned into
 * controller calls, and the controller's results come back through the view methods, which update
 * widgets or emit signals to the surrounding interface. InitAfterAllGUILoaded must run before most
 * of this has an effect, because it looks up the widgets, starts listening and registers this
 * component with the controller. Widgets may be absent, so the methods test their pointers before
 * use. The destructor undoes the listening and the registration.
 */
#include "Orvanta/widgets/Orvanta.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Orvanta/widgets/PackInfoViewer.h"
#include "Orvanta/widgets/StoreResultList.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/filters/SmartSearchBar.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// A SafePointer turns null when its component is deleted, so a page that has been destroyed counts
// as hidden.
bool IsHiddenOrMissing(const juce::Component::SafePointer<DeclarativeUI::SmartComponent>& page)
{
    return page == nullptr || !page->isVisible();
}
} // namespace

Orvanta::Orvanta(const std::string& name, OrvantaController& controller)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mController(controller)
{
    RegisterSignalsAndSlots();
}

// Badges that were deleted earlier are already null here, thanks to onSmartComponentDeleted, so
// RemoveListener is only called on live ones. The list and header are unhooked as well, since they
// could otherwise call into a destroyed object.
Orvanta::~Orvanta()
{
    for (DeclarativeUI::SmartComponent* badge :
         {mNewPacksPanelBadge, mFreePacksBadge, mNewPacksToolbarBadge})
        if (badge != nullptr)
            badge->RemoveListener(this);
    if (mPresetList != nullptr)
        mPresetList->RemoveListener(static_cast<ResultList::IListener*>(this));
    if (mPresetListHeader != nullptr)
        mPresetListHeader->RemoveListener(static_cast<ResultListHeader::IListener*>(this));
    // Destroying the component while the store is open clears the new flags, as no closing event
    // has to come first.
    if (mController.IsStoreOpen())
        mController.ClearNewFlags();
    // A rebuilt editor's store component may have taken the place already.
    if (mController.GetStoreComponent() == this)
        mController.SetStoreComponent(nullptr);
}

std::unique_ptr<Orvanta> Orvanta::Create(const XmlNode* /*node*/, const std::string& name,
                                         IPresetManager* presetManager,
                                         DeclarativeUI::SShared& /*shared*/)
{
    // dynamic_cast passes null through, so a missing preset manager, a missing controller and a
    // controller of another type all end in the same throw. The constructor can therefore take the
    // controller by reference.
    auto* store = dynamic_cast<OrvantaController*>(
        presetManager != nullptr ? presetManager->GetPresetBrowserController() : nullptr);
    if (store == nullptr)
        KESTAVO_THROW(kNoStoreController);
    return std::make_unique<Orvanta>(name, *store);
}

// Runs from the constructor, before the widgets have been looked up, so slot bodies must cope with
// null widget pointers. Signals that stand for a yes or no carry an int, 1 or 0, which the Emit
// methods convert from bool.
void Orvanta::RegisterSignalsAndSlots()
{
    RegisterSignal<void(int)>("PackDownloading", &mPackDownloading);
    RegisterSignal<void(int)>("StoreInitializing", &mStoreInitializing);
    RegisterSignal<void()>("ShowPackPage", &mShowPackPage);
    RegisterSignal<void()>("ClosePackPage", &mClosePackPage);
    RegisterSignal<void(int)>("ShowPromos", &mShowPromos);
    RegisterSignal<void(int)>("ShowCollection", &mShowCollection);
    RegisterSignal<void(const std::string&)>("CollectionTitle", &mCollectionTitle);
    RegisterSignal<void(int)>("CartCount", &mCartCount);
    RegisterSignal<void()>("OpenStore", &mOpenStore);
    RegisterSignal<void()>("CloseStore", &mCloseStore);
    RegisterSignal<void(int)>("ShowNoResults", &mShowNoResults);
    RegisterSignal<void(const std::string&)>("NoResultsMessage", &mNoResultsMessage);
    // The catalogue could not be fetched: the page's error state, its reason and a retry.
    RegisterSignal<void(int)>("StoreUnreachable", &mStoreUnreachable);
    RegisterSignal<void(const std::string&)>("StoreUnreachableReason", &mStoreUnreachableReason);

    RegisterSlot<void(int)>("OrvantaOpened",
                            [this](int open)
                            {
                                if (open != 0)
                                {
                                    // Opening the store hides only the two general badges; the
                                    // free packs badge waits for its own tab. The remembered
                                    // counts stay untouched, so a badge hidden at 5 new packs
                                    // stays hidden until the count goes above the last one
                                    // recorded.
                                    for (DeclarativeUI::SmartComponent* badge :
                                         {mNewPacksPanelBadge, mNewPacksToolbarBadge})
                                        if (badge != nullptr && badge->isVisible())
                                            badge->setVisible(false);
                                }
                                mController.SetStoreOpen(open != 0);
                            });
    RegisterSlot<void()>("OrvantaFreeTabOpened",
                         [this]
                         {
                             if (mFreePacksBadge != nullptr && mFreePacksBadge->isVisible())
                                 mFreePacksBadge->setVisible(false);
                         });
    RegisterSlot<void(const std::string&)>("FilterBanks",
                                           [this](const std::string& text)
                                           {
                                               // The text has to be stored first, because the
                                               // refresh is given no search text of its own.
                                               mController.SetSearchText(text);
                                               mController.RefreshCatalogue(false);
                                           });
    RegisterSlot<void(const std::string&)>("OpenPackPage", [this](const std::string& name)
                                           { mController.SelectPackByName(name); });
    RegisterSlot<void()>("RetryStore", [this] { mController.RetryCatalogue(); });
    RegisterSlot<void()>("StopPlayingAudioDemo",
                         [this]
                         {
                             if (mController.mPresetManager != nullptr)
                                 mController.mPresetManager->StopDemoSong();
                         });
}

// Takes the member by reference so that it can fill it in. The members are plain pointers, and
// listening to the badge is what lets onSmartComponentDeleted set them back to null; a badge
// stored without this call could be left dangling.
void Orvanta::WatchBadge(DeclarativeUI::SmartComponent*& member, DeclarativeUI::SShared& shared,
                         const char* name)
{
    member = shared.FindComponent(name);
    if (member != nullptr)
        member->AddListener(this);
}

void Orvanta::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // When this returns false, everything below is skipped, including the registration with the
    // controller. It also has to come before UpdateNewPacksBadges, which does nothing while the
    // interface is not marked as initialised.
    if (!mController.MarkStoreGuiInitialised())
        return;

    const auto find = [this](const char* name) { return FindChildByName(name, true); };
    // The cast gives null both when the child is missing and when it has another type, and later
    // calls treat the two alike.
    mPackInfo = dynamic_cast<PackInfoViewer*>(find("Pack Info Viewer"));
    mHomePage = find("Store Home Page");
    mBrowsePage = find("Store Browse Page");
    mLibraryPage = find("Store Library Page");
    mPackPage = find("Store Pack Page");
    WatchBadge(mNewPacksPanelBadge, shared, "Left_Panel_Orvanta_New_Packs");
    WatchBadge(mFreePacksBadge, shared, "Store_New_Free_Packs");
    WatchBadge(mNewPacksToolbarBadge, shared, "Toolbar_New_Packs");
    mSearchBar = dynamic_cast<SmartSearchBar*>(shared.FindComponent("SearchBar Orvanta"));
    mPresetCommentContainer = find("Orvanta Comments Container");
    mPresetComment = find("Orvanta Preset Comments");
    mPresetList = dynamic_cast<StoreResultList*>(find("Store PRL Body"));
    // The cast names which listener base is meant, and the destructor must remove the listener
    // through the same one.
    if (mPresetList != nullptr)
        mPresetList->AddListener(static_cast<ResultList::IListener*>(this));
    mPresetListHeader = dynamic_cast<StoreResultListHeader*>(find("Store PRL Header"));
    if (mPresetListHeader != nullptr)
        mPresetListHeader->AddListener(static_cast<ResultListHeader::IListener*>(this));
    mBanksViewport = dynamic_cast<ZoomableComponent*>(find("Sound Banks Viewport"));
    // A missing viewport is only logged and the setup goes on.
    if (mBanksViewport == nullptr)
        CLog::Log("browser", LogLevel::Warning, kNoViewportMessage);
    // The popup is looked up through the shared registry, not among this component's children, and
    // the cart widgets are then searched inside it. Without a popup all three stay unset.
    if (DeclarativeUI::SmartComponent* popup = shared.FindComponent("Store Cart Popup"))
    {
        mCartList =
            dynamic_cast<SmartFilledComponent*>(popup->FindChildByName("Store Cart List", true));
        mCartCountText = popup->FindChildByName("Store Cart Nb Banks", true);
        mCartTotalText = popup->FindChildByName("Store Cart Total", true);
    }
    mController.SetStoreComponent(this);
    // The badges tell of the catalogue's new packs from the start, not from its next refresh.
    UpdateNewPacksBadges();
}

IFilledComponentView* Orvanta::FindFilledList(const std::string& name)
{
    return dynamic_cast<IFilledComponentView*>(FindChildByName(name, true));
}

// Returns null if the list was never found or has since been deleted, so callers must check.
IFilledComponentView* Orvanta::GetCartList()
{
    return mCartList.getComponent();
}

IPackPageView* Orvanta::GetPackPage()
{
    return mPackInfo.getComponent();
}

bool Orvanta::IsShowing() const
{
    return isShowing();
}

// Looks at the home, browse and library pages only. The pack page is left out, so this is true
// while it alone is visible, and also when none of the three was found.
bool Orvanta::ArePagesHidden() const
{
    return IsHiddenOrMissing(mHomePage) && IsHiddenOrMissing(mBrowsePage) &&
           IsHiddenOrMissing(mLibraryPage);
}

void Orvanta::UpdateCartSummary(std::uint64_t count, const std::string& total)
{
    if (mCartCountText != nullptr)
    {
        // Counts below 2 take the singular: "0 bank", "1 bank", "2 banks". The signal below is
        // sent even when the text widget is missing.
        mCartCountText->SetText(std::to_string(count) + (count < 2 ? " bank" : " banks"));
        mCartCountText->repaint();
    }
    Signals::Emit(&mCartCount, static_cast<int>(count));
    if (mCartTotalText != nullptr)
    {
        mCartTotalText->SetText(total);
        mCartTotalText->repaint();
    }
}

// Returns the pack page to its starting state: nothing selected, first column sorted ascending,
// comment empty and hidden. The signal that shows the page goes out last, so it appears already
// reset.
void Orvanta::ResetPackPage()
{
    if (mPresetList != nullptr)
        mPresetList->SetSelection({}, true);
    if (mPresetListHeader != nullptr && !mPresetListHeader->mColumns.empty())
    {
        ResultListColumn& first = mPresetListHeader->mColumns.front();
        first.mDirection = true;
        if (first.mSortButton != nullptr)
        {
            // The glyph is set for the inactive, active and current text, so the button shows
            // ascending in either state and agrees with mDirection.
            first.mSortButton->SetTextInactive(kAscendingGlyph);
            first.mSortButton->SetTextActive(kAscendingGlyph);
            first.mSortButton->SetText(kAscendingGlyph);
            first.mSortButton->LayoutChildren();
            first.mSortButton->repaint();
        }
        mPresetListHeader->SetActiveColumn(0);
        // Tells the header's listeners, this component among them, so the order reaches the
        // controller through OnSortChanged. Setting the active column above only concerns the
        // header.
        mPresetListHeader->NotifySortChanged(0, first.mCurrentOption, true);
    }
    if (mPresetComment != nullptr)
    {
        mPresetComment->SetText("");
        mPresetComment->repaint();
    }
    if (mPresetCommentContainer != nullptr)
        mPresetCommentContainer->setVisible(false);
    Signals::Emit(&mShowPackPage);
}

// The search flag picks the title only. The title is sent even when the collection is being
// hidden.
void Orvanta::SetCollectionMode(bool show, bool search)
{
    Signals::Emit(&mShowCollection, show ? 1 : 0);
    Signals::Emit(&mCollectionTitle, std::string(search ? "SEARCH RESULTS" : "LATEST BANKS"));
}

// Takes the first row with this name and ignores later duplicates. If no row matches, the
// selection and the loaded preset stay as they are.
void Orvanta::SelectPresetByName(const std::string& name)
{
    if (mPresetList == nullptr)
        return;
    const std::vector<StoreResultListRow>& rows = mPresetList->GetStoreRows();
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        if (rows[row].mName != name)
            continue;
        const auto index = static_cast<std::int32_t>(row);
        mPresetList->SetSelection({index}, true);
        // Passes the row on as a click, so the preset loads and its comment appears just as for a
        // user's choice. Returning straight after matters, because loading may change the rows
        // being looped over.
        OnPresetRowSelected(index, ResultList::kClick);
        return;
    }
}

void Orvanta::SelectFirstPreset()
{
    if (mPresetList == nullptr)
        return;
    mPresetList->grabKeyboardFocus();
    // Taking the focus can run other code, so the list is tested again before it is used.
    if (mPresetList == nullptr || mPresetList->GetStoreRows().empty())
        return;
    mPresetList->SetSelection({0}, true);
    OnPresetRowSelected(0, ResultList::kClick);
}

// A missing list or a row outside the list, such as -1, gives empty text.
std::string Orvanta::CommentOfRow(std::int32_t row) const
{
    if (mPresetList == nullptr)
        return {};
    const std::vector<StoreResultListRow>& rows = mPresetList->GetStoreRows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
        return {};
    return mController.GetPresetComment(rows[static_cast<std::size_t>(row)].mPath);
}

void Orvanta::OnPresetRowSelected(std::int32_t row, std::int32_t kind)
{
    // Double clicks are dropped here, so they neither load the preset again nor touch the comment.
    if (mPresetList == nullptr || kind == ResultList::kDoubleClick)
        return;
    const std::vector<StoreResultListRow>& rows = mPresetList->GetStoreRows();
    // A copy, not a reference, since the path is needed again after the load, during which the
    // list's rows may be replaced. A row out of range gives a default record.
    const StoreResultListRow picked = row >= 0 && static_cast<std::size_t>(row) < rows.size()
                                          ? rows[static_cast<std::size_t>(row)]
                                          : StoreResultListRow{};
    // A row that is not allowed skips the load, but its comment is still shown.
    if (picked.mAllowed)
        mController.LoadPresetFromPath(1, 0, picked.mPath, 2);
    if (mPresetComment != nullptr)
        SetPresetComment(mController.GetPresetComment(picked.mPath));
}

// The container follows the text: empty text hides it, so no blank comment box remains.
void Orvanta::SetPresetComment(const std::string& text)
{
    if (mPresetComment != nullptr)
    {
        mPresetComment->SetText(text);
        mPresetComment->repaint();
    }
    if (mPresetCommentContainer != nullptr)
        mPresetCommentContainer->setVisible(!text.empty());
}

// The hovered row wins, then the first selected row, then nothing. With row 4 selected, hovering
// over row 2 shows the comment of row 2, and leaving the list with -1 brings back that of row 4.
void Orvanta::ShowPresetCommentForRow(std::int32_t row)
{
    if (mPresetComment == nullptr)
        return;
    if (row >= 0)
    {
        SetPresetComment(CommentOfRow(row));
        return;
    }
    if (mPresetList != nullptr && !mPresetList->GetSelection().empty())
    {
        SetPresetComment(CommentOfRow(mPresetList->GetSelection().front()));
        return;
    }
    mPresetComment->SetText("");
    mPresetComment->repaint();
    if (mPresetCommentContainer != nullptr)
        mPresetCommentContainer->setVisible(false);
}

std::int64_t Orvanta::CountNewPacks(bool freeOnly)
{
    return mController.mModel.mCatalogue.executeInt(NewPackCountQuery(freeOnly));
}

// Writes the count into the badge's label and decides on visibility. Zero hides the badge and a
// count above the previous one shows it; an equal or smaller positive count leaves it as it is, so
// a badge the user has dismissed doesn't return. With 5 recorded, 6 shows it again and 4 only
// changes the text.
void Orvanta::ShowCount(DeclarativeUI::SmartComponent* badge, std::int64_t count,
                        std::int64_t shown)
{
    if (badge == nullptr)
        return;
    DeclarativeUI::SmartComponent* text =
        badge->FindChildByName(badge->getName().toStdString() + kCountSuffix, false);
    if (text == nullptr)
        return;
    // 99 is written out and 100 becomes "99+".
    text->SetText(count < 100 ? std::to_string(count) : std::string("99+"));
    text->repaint();
    if (count <= 0)
        badge->setVisible(false);
    else if (count > shown)
        badge->setVisible(true);
}

void Orvanta::UpdateNewPacksBadges()
{
    // Before initialisation the badge pointers are unset, and recording counts now would later
    // keep the badges from appearing.
    if (!mController.IsStoreGuiInitialised())
        return;
    const std::int64_t newPacks = CountNewPacks(false);
    ShowCount(mNewPacksPanelBadge, newPacks, mShownNewPacks);
    ShowCount(mNewPacksToolbarBadge, newPacks, mShownNewPacks);
    // Updated only after both badges have been compared with the old value; doing it earlier would
    // make count > shown false for the second one.
    mShownNewPacks = newPacks;
    const std::int64_t newFreePacks = CountNewPacks(true);
    ShowCount(mFreePacksBadge, newFreePacks, mShownNewFreePacks);
    mShownNewFreePacks = newFreePacks;
}

void Orvanta::ClearSearchText()
{
    if (mSearchBar != nullptr)
        mSearchBar->ClearSearchBar();
}

bool Orvanta::HasPackPresetList() const
{
    return mPresetList != nullptr;
}

void Orvanta::SetPackPresetRows(std::vector<StoreResultListRow> rows)
{
    if (mPresetList == nullptr)
        return;
    // The selection is by row: the presets it holds are found again in the new rows, so that a
    // re-sorted list still marks the preset that was loaded.
    const std::vector<std::int32_t> selected = mPresetList->GetSelection();
    // Paths identify the presets across the change, as row numbers mean nothing once the rows are
    // replaced. They must be collected before SetRows.
    std::vector<std::string> chosen;
    for (const std::int32_t row : selected)
        if (row >= 0 && static_cast<std::size_t>(row) < mPresetList->GetStoreRows().size())
            chosen.push_back(mPresetList->GetStoreRows()[static_cast<std::size_t>(row)].mPath);
    // The highlight is a row number of the old list, so it is dropped rather than left on an
    // unrelated preset.
    mPresetList->SetHighlightedRow(-1);
    // The rows are not moved into the list because the search below still reads them.
    mPresetList->SetRows(rows);
    if (chosen.empty() || mPresetList == nullptr)
        return;
    std::vector<std::int32_t> found;
    for (const std::string& path : chosen)
    {
        // If the preset at row 0 now stands at row 1, a selection of {0} becomes {1}. Presets that
        // are gone are left out, so losing all of them clears the selection.
        const auto row =
            std::find_if(rows.begin(), rows.end(),
                         [&path](const StoreResultListRow& r) { return r.mPath == path; });
        if (row != rows.end())
            found.push_back(static_cast<std::int32_t>(row - rows.begin()));
    }
    // Skipped when the row numbers come out the same, so an unchanged selection isn't set again.
    if (found != selected)
        mPresetList->SetSelection(found, false);
}

const std::vector<StoreResultListRow>& Orvanta::GetPackPresetRows() const
{
    // Static, so the returned reference stays valid when there is no list.
    static const std::vector<StoreResultListRow> kNoRows;
    return mPresetList != nullptr ? mPresetList->GetStoreRows() : kNoRows;
}

// -1 stands for no highlighted row and is also the answer without a list.
std::int32_t Orvanta::GetCurrentPresetRow() const
{
    return mPresetList != nullptr ? mPresetList->GetHighlightedRow() : -1;
}

void Orvanta::SetCurrentPresetRow(std::int32_t row)
{
    if (mPresetList != nullptr)
        mPresetList->SetHighlightedRow(row);
}

std::vector<std::int32_t> Orvanta::GetSelectedPresetRows() const
{
    return mPresetList != nullptr ? mPresetList->GetSelection() : std::vector<std::int32_t>{};
}

// Unlike SelectPresetByName, this makes no call to OnPresetRowSelected. The list is tested again
// after the selection, which may run other code, and the highlight is then removed.
void Orvanta::SelectPresetRow(std::int32_t row)
{
    if (mPresetList == nullptr)
        return;
    mPresetList->SetSelection({row}, true);
    if (mPresetList != nullptr)
        mPresetList->SetHighlightedRow(-1);
}

void Orvanta::EmitPackDownloading(bool downloading)
{
    Signals::Emit(&mPackDownloading, downloading ? 1 : 0);
}

void Orvanta::EmitStoreInitializing(bool initializing)
{
    Signals::Emit(&mStoreInitializing, initializing ? 1 : 0);
}

void Orvanta::EmitShowPromos(bool shown)
{
    Signals::Emit(&mShowPromos, shown ? 1 : 0);
}

void Orvanta::EmitShowNoResults(bool shown)
{
    Signals::Emit(&mShowNoResults, shown ? 1 : 0);
}

void Orvanta::EmitNoResultsMessage(const std::string& message)
{
    Signals::Emit(&mNoResultsMessage, message);
}

void Orvanta::EmitOpenStore()
{
    Signals::Emit(&mOpenStore);
}

void Orvanta::EmitStoreUnreachable(bool shown, const std::string& reason)
{
    // The reason goes out before the state, so the error page has its text by the time it is
    // shown.
    Signals::Emit(&mStoreUnreachableReason, reason);
    Signals::Emit(&mStoreUnreachable, shown ? 1 : 0);
}

void Orvanta::OnRowActivated(int32_t row, int32_t kind)
{
    OnPresetRowSelected(row, kind);
}

void Orvanta::OnHoveredRowChanged(int32_t row)
{
    ShowPresetCommentForRow(row);
}

void Orvanta::OnSortChanged(int32_t column, int32_t /*option*/, bool ascending)
{
    // The sort has to be stored first, because the list update is not told the column or
    // direction.
    mController.SetPresetSort(column, ascending);
    mController.UpdatePackPresetList();
}

// Compares addresses only and doesn't touch the dying component. Clearing the pointer keeps
// ShowCount, the slots and the destructor from using a deleted badge.
void Orvanta::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    for (DeclarativeUI::SmartComponent** badge :
         {&mNewPacksPanelBadge, &mFreePacksBadge, &mNewPacksToolbarBadge})
        if (*badge == component)
            *badge = nullptr;
}
} // namespace Kestavo::JuceKestavoLib
