/*
 * Binds the widgets of the preset browser page by name and keeps them in step with a controller
 * that outlives the page. Input arrives through listener callbacks or slots named in the GUI,
 * changes the controller or its shared model, and usually ends in a refresh of the results. In the
 * other direction the model's rows, mode and current preset are copied to the list, the header and
 * the tabs. Signals tell the rest of the GUI what to show and exist only once something has asked
 * for them. Binding comes first, then a loading state, and selection is synchronised only after
 * the controller reports the bind as finished.
 */
#include "PresetBrowser/page/PresetBrowser.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/UrlLauncher.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"
#include "Utils/SharedTexts.h"
#include "rootview/ProductInformation.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Five of these names also stand in kIntSignals. CreateSignalOnDemand tests that list first, so
// those five are created with an int argument; a name gets a signal without arguments only if it
// is missing there.
constexpr std::array<const char*, 14> kVoidSignals = {
    "ResultListSelectionChanged", "CloseFilterPanels",      "OpenGuiPageLibrary",
    "OpenGuiPageExplore",         "OpenGuiPageInstrument",  "OpenGuiPageLiked",
    "OpenSidePanelSettings",      "CloseSidePanelSettings", "FlashMidiLed",
    "ShowHideBanksPanel",         "ShowHideResultButton",   "ShowHideSearchAndFiltersPanel",
    "HideShowMidiAssignPanel",    "ChangeMidiFocusBtnState"};
constexpr std::array<const char*, 6> kIntSignals = {
    "ShowHideBanksPanel",      "ShowHideSearchAndFiltersPanel", "ShowHideResultButton",
    "HideShowMidiAssignPanel", "ChangeMidiFocusBtnState",       "ShowLinkMidiControllerBtn"};
constexpr std::array<const char*, 3> kStringSignals = {"SetBankName", "SetBankImage",
                                                       "ChangeMidiController"};

bool IsIntSignal(const std::string& name)
{
    for (const char* n : kIntSignals)
        if (name == n)
            return true;
    return false;
}

PresetBrowserController& ControllerOf(IPresetManager& manager)
{
    return manager.GetPresetBrowserControllerOrThrow();
}
} // namespace

// Only the controller is touched here, because the children are loaded later: the widget pointers
// are filled by BindChildren. mUrlOpener is a replaceable function that starts out as the real
// launcher, so another one can be put in its place.
PresetBrowser::PresetBrowser(const std::string& name, IPresetManager& presetManager)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mUrlOpener([](const std::string& url) { return DeclarativeUI::UrlLauncher::Open(url); })
    , mPresetManager(presetManager)
    , mBrowser(ControllerOf(presetManager))
{
    mBrowser.CloseFilterPanelFlags();
}

// Detaches the controller only if this page completed BindChildren. A page that found the
// controller already attached never sets mBound there, so destroying it leaves the other page's
// attachment alone.
PresetBrowser::~PresetBrowser()
{
    if (mResultList != nullptr)
        mResultList->RemoveListener(this);
    // The cast on the first element gives the braced list a single element type, which the loop
    // needs since a Button pointer and SmartComponent pointers are mixed. Each pointer may be
    // null, as the layout can lack the widget or the bind may not have happened.
    for (SmartComponent* watched :
         {static_cast<SmartComponent*>(mClearSearchButton), mGridFilterPanel, mAnimatedFilterPanel})
    {
        if (watched != nullptr)
            watched->RemoveListener(this);
    }
    // The widgets the controller points at go with the page.
    if (mBound)
        mBrowser.SetBrowserAttached(false);
}

// The constructor takes the manager by reference, so a null pointer has to be turned into an
// exception before it is dereferenced.
std::unique_ptr<PresetBrowser> PresetBrowser::Create(const XmlNode*, const std::string& name,
                                                     DeclarativeUI::SShared&,
                                                     IPresetManager* presetManager)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return std::make_unique<PresetBrowser>(name, *presetManager);
}

// Gives null both when no child has the name and when the child is of another class, so a widget
// declared with the wrong type in the GUI counts as absent. Callers have to test the result.
template <class T> T* PresetBrowser::Bound(const char* name)
{
    return dynamic_cast<T*>(FindChildByName(name, true));
}

// A signal pointer is null until CreateSignalOnDemand has filled it, so raising one that nobody
// asked for does nothing. Callers index the maps directly, which at most adds a null entry that
// CreateSignalOnDemand later fills in place.
template <class Signal, class... Args>
void PresetBrowser::Raise(const char* name, std::unique_ptr<Signal>& signal, const Args&... args)
{
    if (signal != nullptr)
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, signal, args...);
}

void PresetBrowser::UpdateAfterChildrenLoading()
{
    // Registered before BindChildren, which can return early or throw. Clicks on this button
    // arrive in onSmartComponentClicked and refresh the results.
    if (SmartComponent* filterButton = FindChildByName("filter_button", false))
        filterButton->AddListener(this);
    BindChildren();
}

void PresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // The popup is looked up once here and kept as a plain pointer; ShowMissingFilesMessage does
    // nothing until this has run. The product information is likewise taken only if there is a
    // builder, so its users test it for null.
    mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", "", "");
    if (DeclarativeUI::UIBuilder* builder = shared.GetBuilder())
        mProductInformation = builder->GetInformationProvider();
    if (SmartComponent* shot = shared.FindComponent(kBeautyShot))
        shot->SetImage("bg-image",
                       std::string("__SHARED__/images/quillet8_images/bmp/__SIZE__/instruments/") +
                           kBeautyShotInstrument + ".png",
                       true);
    mPresetManager.SetInternalParameterByIndex(1.0f);
    mBrowser.ApplyFilterDisplayFlags();
    mBrowser.CloseFilterPanelFlags();
    // A signal does not remember its last value, so the MIDI state is sent explicitly once the GUI
    // is loaded. Sent earlier, it would be lost for every signal not yet requested.
    ShowMidiController(mBrowser.GetMidiControllerName(), mBrowser.IsMidiLinkButtonShown());
    ShowMidiFocusState(mBrowser.GetMidiFocusState());
}

void PresetBrowser::ShowMidiController(const std::string& name, bool showLinkButton)
{
    Raise("ChangeMidiController", mStringSignals["ChangeMidiController"], name);
    Raise("ShowLinkMidiControllerBtn", mIntSignals["ShowLinkMidiControllerBtn"],
          showLinkButton ? 1 : 0);
}

void PresetBrowser::ShowMidiFocusState(std::int32_t state)
{
    Raise("ChangeMidiFocusBtnState", mIntSignals["ChangeMidiFocusBtnState"], state);
}

// Skips the repaint while the page or one of its parents is hidden, and records in
// mShowingAtBrowseRepaint which of the two cases applied at the last call.
void PresetBrowser::RepaintBrowsePanes()
{
    mShowingAtBrowseRepaint = isShowing();
    if (!mShowingAtBrowseRepaint)
        return;
    UpdateBrowsingDisplay();
    if (mResultList != nullptr)
        mResultList->repaint();
}

void PresetBrowser::UpdateBrowsingDisplay()
{
    for (juce::Component* panel : {static_cast<juce::Component*>(mGridFilterPanel),
                                   static_cast<juce::Component*>(mAnimatedFilterPanel)})
        if (panel != nullptr)
            panel->repaint();
}

void PresetBrowser::OpenExplorePage()
{
    // A tab counts only if it is both lit and on screen; a lit button on a hidden page does not
    // keep the explore page from opening.
    const auto shownOn = [](Button* button)
    { return button != nullptr && button->isShowing() && button->GetToggleState(); };
    if (shownOn(mBanksButton) || shownOn(mLikedButton))
        return;
    // Read before the signal is raised, because opening the explore page may switch the home tab
    // off and change the answer. The flag is used up by the next call of the "FocusSearchBar"
    // slot, which then leaves the focus where it is.
    mSkipNextSearchFocus = IsHomePageActive();
    Raise("OpenGuiPageExplore", mVoidSignals["OpenGuiPageExplore"]);
}

void PresetBrowser::SelectPack(const std::string& bank, bool closePanels)
{
    // Filter mode is entered before the packs are examined, so it stays switched on even when the
    // function returns below because there is no filled pack component to toggle.
    mBrowser.SwitchToFilterMode(true);
    const auto& packs = mBrowser.mPacksController.GetFilledComponents();
    if (packs.empty() || packs.front() == nullptr)
        return;
    // The mode and the filters are reset before ToggleItem, so that the bank is chosen on top of a
    // fresh state; in the other order the reset would act on the bank just chosen.
    mBrowser.SetResultListMode(0, false);
    mBrowser.ResetFilters(false);
    if (closePanels)
        CloseAllPanels();
    mBrowser.mPacksController.ToggleItem(bank, false, true);
    // Runs after CloseAllPanels, which has just hidden the banks panel, so this call decides the
    // final state. With closePanels true and bank "Brass" the panel is sent 0 and then 1 and ends
    // up shown; with an empty bank, or with closePanels false, the last value sent is 0.
    ShowBanksPanel(closePanels && !bank.empty());
    if (!bank.empty())
    {
        Raise("SetBankName", mStringSignals["SetBankName"], bank);
        // Stays empty when there is no images folder or when Join yields no path for the bank's
        // name. The signal is raised in either case, so receivers are told about the missing
        // picture instead of keeping the previous bank's. For bank "Brass" the file looked for is
        // "Brass.png"; generic_string gives forward slashes on every platform.
        std::string image;
        const std::filesystem::path images = mBrowser.GetBankImagesFolder();
        if (!images.empty())
            if (const std::optional<std::filesystem::path> path =
                    ConfinedLibraryPath::Join(images, {bank + ".png"}, "SelectPack"))
                image = path->generic_string();
        Raise("SetBankImage", mStringSignals["SetBankImage"], image);
    }
    if (mResultList != nullptr)
    {
        mResultList->UpdateAccessibilityText(bank, false);
        mResultList->ShowAndFocus();
    }
}

void PresetBrowser::ShowMissingFilesMessage()
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(IMessagePopup::kTypeError);
    static constexpr const char* kMissing =
        "Some files are missing\nSoftware can be used but you might miss some content.";
    if (DeclarativeUI::SmartComponent* message = mMessagePopup->GetMessage())
    {
        message->setVisible(true);
        message->SetText(kMissing);
    }
    mMessagePopup->SetMessage(kMissing);
    // Fills one button slot of the popup and skips slots that have no button, so a popup with
    // fewer buttons still opens. The stored action outlives this call, and the "Reinstall" one
    // holds this page's pointer, so it must not run after the page is gone.
    const auto offer = [this](size_t index, const char* text, std::function<bool()> action)
    {
        IMessagePopup::ButtonSlot& slot = mMessagePopup->GetButtonSlot(index);
        if (slot.mButton == nullptr)
            return;
        slot.mButton->SetText(text);
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
        slot.mCallback = std::move(action);
        slot.mCloses = true;
    };
    // The link is looked up when the button is pressed, not when the popup opens. Every path
    // returns true, so a missing, refused or unopenable link gives the popup the same answer as a
    // link that was opened.
    offer(1, "Reinstall",
          [this]
          {
              if (mProductInformation == nullptr)
                  return true;
              const std::optional<std::string> url = DeclarativeUI::GetUrlFromJsonInfo(
                  *mProductInformation, DeclarativeUI::IProductInformationProvider::kLinksItem,
                  std::string(SharedTexts::kResourcesUrlKey));
              if (!url)
                  return true;
              // Only a web address, started without a shell.
              if (!DeclarativeUI::UrlLauncher::IsOpenable(*url))
              {
                  CLog::Log("gui", LogLevel::Warning, "[PresetBrowser] refused link: ", *url);
                  return true;
              }
              if (mUrlOpener)
                  mUrlOpener(*url);
              return true;
          });
    offer(0, "Ok", [] { return true; });
    // Opened last, when the type, the text and both button slots are in place.
    mMessagePopup->OpenComponent();
}

// The filter number is the position of the slot's name in kPanelSlots, 0 to 5, and also indexes
// kButtons below. It must stay in that range: GetPanelFilter's null result is the only check made
// before the array is read.
void PresetBrowser::SetFilterPanelVisible(std::int32_t filter, bool visible)
{
    SmartFilledController* controller = mBrowser.GetPanelFilter(filter);
    if (controller == nullptr)
        return;
    if (visible)
    {
        // Done before this panel's mUpdateMatching is set further down, so that closing the flags
        // cannot undo the one being opened.
        mBrowser.CloseFilterPanelFlags();
    }
    else
    {
        // Closing a panel hands the keyboard focus back to the button that belongs to it.
        // "SetPacksFilterVisible" with 0 gives filter 3 and so focuses "Packs Filter Button";
        // filters 0 and 4 have no entry and leave the focus alone.
        static constexpr std::array<const char*, 6> kButtons = {
            nullptr, "Types Filter Button",  "Characteristics Filter Button", "Packs Filter Button",
            nullptr, "Artists Filter Button"};
        if (const char* name = kButtons[static_cast<size_t>(filter)])
        {
            if (auto* button = Bound<Button>(name))
            {
                // JUCE does not give the focus to a component that does not want it, so this has
                // to precede grabKeyboardFocus.
                button->setWantsKeyboardFocus(true);
                button->grabKeyboardFocus();
            }
        }
    }
    // Set before the observer runs, so that whatever the observer triggers already sees this
    // filter as open.
    controller->mUpdateMatching = visible;
    if (visible && controller->mPanelOpenedObserver)
        controller->mPanelOpenedObserver();
}

void PresetBrowser::BindChildren()
{
    // The controller serves one page at a time. A page arriving while another is attached binds
    // nothing here, and its methods then rely on their null checks.
    if (mBrowser.IsBrowserAttached())
        return;
    mResultList = Bound<PresetBrowserResultList>("PRL Body");
    // The result list is the only widget the page cannot do without. The exception is thrown
    // before this method adds a listener or informs the controller, so there is nothing to undo
    // here; every other widget may be null and is tested where it is used.
    if (mResultList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    mHeader = Bound<PresetBrowserResultListHeader>("PRL Header");
    mSearchBar = Bound<SmartSearchBarPresetBrowser>("searchbar");
    mClearSearchButton = Bound<Button>("clear_searchbar_button");
    mLikedButton = Bound<Button>("Liked Sounds Button");
    mUserFilterButton = Bound<Button>("User Filter Button");
    mCurrentTagTitle = FindChildByName("Browse Panel Title Current Tag", true);
    mAllSoundsButton = Bound<Button>("All Sounds Button");
    mHomeButton = Bound<Button>("Home Page Button");
    mBanksButton = Bound<Button>("Browser Sound Banks Button");
    mHomePanel = FindChildByName("Home Panel", true);
    mGridFilterPanel = FindChildByName("Grid Filter Panel", true);
    mAnimatedFilterPanel = FindChildByName("Animated Filter Panel", true);
    // Emptied first so that binding again does not enter the same buttons twice. HandleTabSwitch
    // shows and hides exactly the buttons collected here, which is why the artists button joins
    // them only in sound design mode.
    mFilterButtons.clear();
    for (const char* name : {"Types Filter Button", "Variations Filter Button",
                             "Characteristics Filter Button", "Packs Filter Button"})
    {
        if (auto* button = Bound<Button>(name))
            mFilterButtons.push_back(button);
    }
    if (mPresetManager.IsSoundDesignMode())
    {
        if (auto* button = Bound<Button>("Artists Filter Button"))
            mFilterButtons.push_back(button);
    }
    // The clear button is watched for clicks, and the two panels for the Escape key, handled in
    // onSmartComponentEscapeKey.
    for (SmartComponent* watched :
         {static_cast<SmartComponent*>(mClearSearchButton), mGridFilterPanel, mAnimatedFilterPanel})
    {
        if (watched != nullptr)
            watched->AddListener(this);
    }
    mResultList->AddListener(this);
    if (mHeader != nullptr)
        mHeader->AddListener(this);
    if (mLikedButton != nullptr)
        mLikedButton->SetAccessibilityTexts(kLikedTitle, kLikedDescription, "", false);
    mLoadingSpinner = FindChildByName(kLoadingSpinner, true);
    mBrowser.setBrowserComponent(this, this);
    mBrowser.ApplyResultListPreferences();
    mBound = true;
    // While the catalogue is populated the page shows its loading state; the controller
    // finishes the bind (OnBrowserBindFinished) now or once the population has ended.
    ShowLoading(true);
    // Has to be the last step: the controller may call OnBrowserBindFinished from inside this
    // call. If ShowLoading(true) ran afterwards it would disable the page again with nothing left
    // to enable it.
    mBrowser.SetBrowserAttached(true);
}

void PresetBrowser::ShowLoading(bool loading)
{
    // NotifyShowingChanged reads this flag and leaves the selection alone while it is set;
    // OnBrowserBindFinished makes up for that.
    mLoading = loading;
    // A disabled page takes neither clicks nor keys; the spinner only shows.
    for (juce::Component* child : getChildren())
    {
        if (child != mLoadingSpinner)
            child->setEnabled(!loading);
    }
    if (mLoadingSpinner != nullptr)
    {
        mLoadingSpinner->setVisible(loading);
        // The argument keeps the spinner from taking the keyboard focus when it is raised above
        // its siblings.
        if (loading)
            mLoadingSpinner->toFront(false);
    }
}

void PresetBrowser::OnBrowserBindFinished()
{
    ShowLoading(false);
    // The lists were attached in their reduced display and skipped by the display flags while
    // the loading state disabled them: now that they take input, they show what the flags say
    // (every item of a shown list), not only their selected items.
    mBrowser.ApplyFilterDisplayFlags();
    // The tabs follow the mode the controller already has, then the selection follows the current
    // preset, and only then is there a selected row to scroll to.
    SyncTabsWithBrowseMode();
    SyncSelectionWithCurrentPreset();
    BringSelectionIntoView();
}

void PresetBrowser::NotifyShowingChanged(bool showing)
{
    // The base class call and the selection change below can run GUI handlers that delete this
    // page. The checker lives on the stack, so it can be asked before a member is read; after a
    // deletion even mBound would be out of reach.
    const juce::Component::BailOutChecker checker(this);
    SmartComponent::NotifyShowingChanged(showing);
    if (!showing || checker.shouldBailOut() || !mBound || mLoading)
        return;
    SyncSelectionWithCurrentPreset();
    if (!checker.shouldBailOut())
        BringSelectionIntoView();
}

void PresetBrowser::SyncTabsWithBrowseMode()
{
    // One of the two tabs is lit from the start: the one whose presets the list shows.
    const std::int32_t mode = mBrowser.mModel.mResultsMode;
    // Mode 1 lights the liked tab, modes 0 and 3 light the all sounds tab, and mode 2 lights
    // neither. Each button is compared before it is set, so one that already agrees is not set
    // again.
    const bool liked = mode == 1;
    const bool all = mode == 0 || mode == 3;
    if (mAllSoundsButton != nullptr && mAllSoundsButton->GetToggleState() != all)
        mAllSoundsButton->SetToggleState(all);
    if (mLikedButton != nullptr && mLikedButton->GetToggleState() != liked)
        mLikedButton->SetToggleState(liked);
}

// Appends one row per model result, in the model's order, and expects an empty vector. Other
// methods use a list row number directly as an index into mResultRows, so no result may be skipped
// or reordered here.
void PresetBrowser::BuildResultRows(std::vector<SBrowserRow>& rows)
{
    const std::vector<PresetResultRow>& results = mBrowser.mModel.mResultRows;
    rows.reserve(results.size());
    for (const PresetResultRow& result : results)
    {
        SBrowserRow row;
        row.mName = result.id.name;
        // The more specific text wins: type "Bass" with subtype "Sub" shows "Sub", and with an
        // empty subtype it shows "Bass".
        row.mTypeText = result.id.subtype.empty() ? result.id.type : result.id.subtype;
        row.mThirdText = result.id.soundDesigner;
        row.mLiked = result.id.isFavorite;
        row.mFeatured = result.featured;
        rows.push_back(row);
    }
}

void PresetBrowser::RebuildResultList()
{
    if (mResultList == nullptr)
        return;
    // The new rows are built aside and moved in whole; RowsChanged then tells the list that its
    // rows were replaced.
    std::vector<SBrowserRow> rows;
    BuildResultRows(rows);
    mResultList->mRows = std::move(rows);
    mResultList->RowsChanged();
}

void PresetBrowser::SyncSelectionWithCurrentPreset()
{
    const PresetBrowserModel& model = mBrowser.mModel;
    const std::string& path = model.mCurrentPresetPath;
    std::int32_t index = -1;
    const auto count = static_cast<std::int32_t>(model.mResultRows.size());
    // A playlist's preset is never selected in the list.
    if (!path.empty() && model.mCurrentPreset.playlistPreset == 0)
    {
        // The remembered row is preferred while it still holds the current path, because a preset
        // can be listed more than once. With paths A, B, A and current row 2, row 2 stays
        // selected, where a plain search would give row 0. After a new sort the row may hold
        // another path, and the search below takes over.
        if (model.mCurrentRow >= 0 && model.mCurrentRow < count &&
            model.mResultRows[static_cast<size_t>(model.mCurrentRow)].path == path)
        {
            index = model.mCurrentRow;
        }
        else
        {
            // A bank filter that leaves out the current preset's bank selects nothing.
            const std::vector<std::string> banks = mBrowser.mPacksController.GetSelection();
            const bool bankShown =
                banks.empty() ||
                std::find(banks.begin(), banks.end(), model.mCurrentPreset.pack) != banks.end();
            // Stops at the first match, since index is then no longer negative. When the bank is
            // filtered out the loop does not run, and -1 clears the selection.
            for (std::int32_t i = 0; bankShown && i < count && index < 0; ++i)
                if (model.mResultRows[static_cast<size_t>(i)].path == path)
                    index = i;
        }
    }
    SetSelectedResult(index);
}

void PresetBrowser::SetResultEntryLiked(std::int64_t presetKey, bool liked)
{
    if (mResultList == nullptr)
        return;
    // The list's rows are the model's results, in their order.
    const std::vector<PresetResultRow>& results = mBrowser.mModel.mResultRows;
    // Does not stop at the first match, so every row that carries the same key gets the new state.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].key == presetKey)
            mResultList->ShowLiked(static_cast<std::int32_t>(i), liked);
}

void PresetBrowser::SetSelectedResult(std::int32_t row)
{
    if (mResultList == nullptr)
        return;
    // A negative row gives an empty selection, which clears the list. The header receives the
    // selected count and the total: row 4 of 120 results gives 1 and 120, row -1 gives 0 and 120.
    std::vector<std::int32_t> selection;
    if (row >= 0)
        selection.push_back(row);
    mResultList->SetSelection(selection, true);
    if (mHeader != nullptr)
        mHeader->SetResultCount(static_cast<std::int32_t>(selection.size()),
                                static_cast<std::int32_t>(mBrowser.mModel.mResultRows.size()));
}

void PresetBrowser::BringSelectionIntoView()
{
    // Scrolls only for a single selected row; with none or several there is no one row to bring
    // into view.
    if (mResultList != nullptr && mResultList->GetSelection().size() == 1)
        mResultList->ScrollRowIntoView(mResultList->GetSelection().front());
}

std::vector<std::int32_t> PresetBrowser::GetSelectedResultRows() const
{
    return mResultList != nullptr ? mResultList->GetSelection() : std::vector<std::int32_t>{};
}

void PresetBrowser::ScrollResultsToTop()
{
    if (mResultList != nullptr)
        mResultList->ScrollToRow(0);
}

DeclarativeUI::SmartComponent* PresetBrowser::GetLikedSoundsButton() const
{
    return mLikedButton;
}

void PresetBrowser::FocusResultList()
{
    if (mResultList != nullptr)
        mResultList->ShowAndFocus();
}

TextBox* PresetBrowser::GetSearchBox() const
{
    return mSearchBar;
}

// The banks panel and the search and filters panel exclude each other, so they are always sent
// opposite values: showing the banks sends 1 and 0, hiding them sends 0 and 1.
void PresetBrowser::ShowBanksPanel(bool show)
{
    Raise("ShowHideBanksPanel", mIntSignals["ShowHideBanksPanel"], show ? 1 : 0);
    Raise("ShowHideSearchAndFiltersPanel", mIntSignals["ShowHideSearchAndFiltersPanel"],
          show ? 0 : 1);
}

void PresetBrowser::CloseAllPanels()
{
    ShowBanksPanel(false);
    Raise("CloseFilterPanels", mVoidSignals["CloseFilterPanels"]);
    Raise("ShowHideResultButton", mIntSignals["ShowHideResultButton"], 0);
}

void PresetBrowser::ClearSearch()
{
    if (mSearchBar != nullptr)
        mSearchBar->ClearSearchBar();
    // Runs even without a search bar, because the active filters can have changed independently of
    // the text.
    mBrowser.mActiveFilterList.Refresh();
}

void PresetBrowser::FocusSearchBar(bool selectAll)
{
    // Closing the panels also sends 1 to the search and filters panel, which can bring the bar
    // back on screen. That is why isShowing is tested only afterwards.
    CloseAllPanels();
    if (mSearchBar == nullptr || !mSearchBar->isShowing())
        return;
    if (selectAll)
        mSearchBar->GrabFocusAndSelectAll();
    else
        mSearchBar->TakeFocus();
}

void PresetBrowser::ToggleUserMode(bool on)
{
    CloseAllPanels();
    // Mode 3 lists the user's presets and mode 0 all of them; SyncTabsWithBrowseMode lights the
    // same tab for both.
    mBrowser.SetResultListMode(on ? 3 : 0, true);
    if (mUserFilterButton != nullptr)
        mUserFilterButton->SetAccessibilityTexts(
            on ? "User Filter: On. Currently filters only the user's presets. Press Enter to "
                 "filter all presets."
               : "User Filter: Off. Currently filters all presets. Press Enter to filter only "
                 "the user's presets.",
            "", "", true);
}

void PresetBrowser::ShowCurrentTag(const std::string& tag)
{
    if (mCurrentTagTitle == nullptr)
        return;
    // Only the tag "Liked" is extended, to "Liked Presets"; any other tag is shown as it is. The
    // results are refreshed only in mode 2, the one set by "SetTagsMode".
    mCurrentTagTitle->SetText(tag == "Liked" ? tag + " Presets" : tag);
    mCurrentTagTitle->repaint();
    if (mBrowser.mModel.mResultsMode == 2)
        mBrowser.RefreshResults(true, true);
}

void PresetBrowser::UpdateSearchText()
{
    const std::string text = mSearchBar != nullptr ? mSearchBar->GetBoxText() : std::string();
    mBrowser.SetSearchText(text);
    mBrowser.RefreshResults(true, true);
    // The highlighted row number referred to the previous results, so it is dropped once they have
    // been refreshed.
    if (mResultList != nullptr)
        mResultList->SetHighlightedRow(-1);
}

void PresetBrowser::HandleTabSwitch(std::int32_t tab)
{
    // Tab numbers depend on whether the layout has a home button. With one, 0 is home and the
    // banks are tab 2, since 2 - 1 = 1; without one, the banks are tab 1. Home hides the list and
    // the filter buttons but keeps the search bar, while the banks tab hides all three.
    const bool home = mHomeButton != nullptr;
    bool list = true;
    bool search = true;
    if (home && tab == 0)
    {
        list = false;
    }
    else if ((home ? tab - 1 : tab) == 1 && mBanksButton != nullptr)
    {
        list = false;
        search = false;
    }
    if (mResultList != nullptr)
        mResultList->setVisible(list);
    for (Button* button : mFilterButtons)
        button->setVisible(list);
    if (mSearchBar != nullptr)
        mSearchBar->setVisible(search);
}

bool PresetBrowser::IsAllSoundsActive() const
{
    return mAllSoundsButton != nullptr && mAllSoundsButton->isShowing() &&
           mAllSoundsButton->GetToggleState();
}

bool PresetBrowser::IsHomePageActive() const
{
    return mHomeButton != nullptr && mHomeButton->GetToggleState() && mHomePanel != nullptr &&
           mHomePanel->isShowing();
}

bool PresetBrowser::IsLikedSoundsActive() const
{
    return mLikedButton != nullptr && mLikedButton->isShowing() && mLikedButton->GetToggleState();
}

bool PresetBrowser::onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr ||
        (component != mGridFilterPanel && component != mAnimatedFilterPanel))
        return false;
    // The lit button is searched for before the panels are closed, because closing them may switch
    // the button off and leave nothing to return the focus to. Only the first lit button gets it.
    for (const char* name :
         {"Types Filter Button", "Variations Filter Button", "Characteristics Filter Button",
          "Packs Filter Button", "Artists Filter Button"})
    {
        auto* button = Bound<Button>(name);
        if (button != nullptr && button->GetToggleState())
        {
            button->setWantsKeyboardFocus(true);
            button->grabKeyboardFocus();
            break;
        }
    }
    CloseAllPanels();
    return true;
}

void PresetBrowser::OnResultSelectionChanged()
{
    // The selection is copied to the model before the header and the signals, so receivers that
    // read the model see the new rows.
    if (mResultList != nullptr)
        mBrowser.mModel.mSelectedRows = mResultList->GetSelection();
    if (mHeader != nullptr)
        mHeader->SetResultCount(static_cast<std::int32_t>(mBrowser.mModel.mSelectedRows.size()),
                                static_cast<std::int32_t>(mBrowser.mModel.mResultRows.size()));
    Raise("NewPresetToDisplay", mNewPresetToDisplay, std::string(), 0);
    // A receiver of the signal may call the "UpdateResultListToCurrentPreset" slot, which would
    // replace the user's selection with the current preset. The slot returns at once while this
    // flag is set, and the setter restores the old value on leaving, even by an exception.
    const juce::ScopedValueSetter<bool> guard(mNotifyingSelection, true);
    Raise("ResultListSelectionChanged", mVoidSignals["ResultListSelectionChanged"]);
}

void PresetBrowser::OnSelectionChanged(const std::vector<std::int32_t>&)
{
    OnResultSelectionChanged();
}

void PresetBrowser::OnRowActivated(std::int32_t row, std::int32_t kind)
{
    if (kind == 0)
        return;
    // The usage event reads mCurrentPreset, so the load comes first. Activations of kind 0 have
    // already been dropped and load nothing.
    mBrowser.LoadResult(row);
    mPresetManager.LogUsageEvent("Preset", "Clicked", mBrowser.mModel.mCurrentPreset.ToJson(), 1);
    if (mSearchBar != nullptr)
        mSearchBar->SetCommitOnFocusLost(true);
}

void PresetBrowser::OnLikedChanged(const std::map<std::int32_t, SBrowserRow>& rows)
{
    PresetBrowserModel& model = mBrowser.mModel;
    std::vector<std::string> keys;
    bool liked = false;
    for (const auto& [index, row] : rows)
    {
        // Indexes outside the model's results are skipped, as they have no key. The single
        // SetFavorites call after the loop takes the state of the last valid row for all keys, so
        // the rows of one call are expected to share one liked state.
        if (index < 0 || index >= static_cast<std::int32_t>(model.mResultRows.size()))
            continue;
        const std::string key = std::to_string(model.mResultRows[static_cast<size_t>(index)].key);
        keys.push_back(key);
        liked = row.mLiked;
        mBrowser.SetFavorite(key, row.mLiked, index == model.mCurrentRow, index, false);
    }
    if (!keys.empty())
        model.SetFavorites(keys, liked);
    // Liking a preset changes the order only when favourites come first, and changes which rows
    // belong to the list only in mode 1; otherwise the rows stay as they are and no refresh is
    // needed.
    if (model.mFavoritesFirst || model.mResultsMode == 1)
        mBrowser.RefreshResults(true, true);
}

namespace
{
/** The sort key of the third column's choices: designer, bank, instrument. */
std::int32_t ThirdColumnKey(std::int32_t option)
{
    // The keys do not rise with the options: option 1 gives 5 and option 2 gives 4. An unknown
    // option gives 0, which IsThirdColumnKey does not accept.
    switch (option)
    {
        case 0:
            return 3;
        case 1:
            return 5;
        case 2:
            return 4;
        default:
            return 0;
    }
}

bool IsThirdColumnKey(std::int32_t key)
{
    return key == 3 || key == 4 || key == 5;
}
} // namespace

void PresetBrowser::OnColumnOptionChanged(std::int32_t column, std::int32_t option, bool notify)
{
    if (column != 2)
        return;
    PresetBrowserModel& model = mBrowser.mModel;
    const std::int32_t key = ThirdColumnKey(option);
    // The new key takes the place of the old third column key, whether that was the main or the
    // secondary one, and the directions are kept. With main key 1, secondary key 3 and option 2,
    // the secondary key becomes 4. If neither is a third column key, the sort keys stay untouched.
    if (IsThirdColumnKey(model.mSortKey))
        model.mSortKey = key;
    else if (IsThirdColumnKey(model.mSecondarySortKey))
        model.mSecondarySortKey = key;
    mPresetManager.SetPreferenceValue("Pref_presetbrowserresultlist_column2_type",
                                      std::to_string(option), false);
    mBrowser.RefreshResults(notify, true);
}

void PresetBrowser::OnSortChanged(std::int32_t column, std::int32_t option, bool direction)
{
    PresetBrowserModel& model = mBrowser.mModel;
    // Keys 1 and 6 both count as sorting by name. The secondary key is replaced only when the sort
    // moves between name and another column: from type (2) to name gives main 1 and secondary 2,
    // while from type to designer gives main 3 and keeps the secondary key.
    const bool nameFirst = model.mSortKey == 1 || model.mSortKey == 6;
    std::int32_t key = 1;
    if (column == 0)
    {
        if (!nameFirst)
        {
            model.mSecondarySortKey = model.mSortKey;
            model.mSecondarySortDescending = model.mSortDescending;
        }
    }
    else
    {
        key = column == 1 ? 2 : ThirdColumnKey(option);
        if (nameFirst)
        {
            model.mSecondarySortKey = model.mSortKey;
            model.mSecondarySortDescending = model.mSortDescending;
        }
    }
    model.mSortKey = key;
    // The header's flag is true for ascending order, while the model stores descending, hence the
    // negation.
    model.mSortDescending = !direction;
    if (mHeader != nullptr)
    {
        // Choosing a column ends the featured and random orders, and favourites-first below, since
        // they would compete with it. This happens before the final refresh, so the results are
        // sorted by the chosen column.
        if (model.mFeaturedOrder && mHeader->mFeaturedButton != nullptr)
        {
            mHeader->mFeaturedButton->SetToggleState(false);
            mHeader->NotifyFeaturedToggled(false, false);
        }
        if (mBrowser.mRandomOrder)
        {
            if (mHeader->mRandomButton != nullptr)
                mHeader->mRandomButton->SetToggleState(false);
            mBrowser.mRandomOrder = false;
        }
    }
    model.mFavoritesFirst = false;
    mBrowser.RefreshResults(true, true);
}

void PresetBrowser::OnFavoritesToggled(bool on, bool notify)
{
    mBrowser.mModel.mFavoritesFirst = on;
    mBrowser.RefreshResults(notify, true);
    // After the refresh the favourites stand at the head of the list, so the view moves there;
    // switching off leaves the scroll position alone.
    if (on)
        ScrollResultsToTop();
    mPresetManager.SetPreferenceValue("Pref_presetbrowserresultlist_favorites", on ? "1" : "0",
                                      false);
}

void PresetBrowser::OnFeaturedToggled(bool on, bool notify)
{
    PresetBrowserModel& model = mBrowser.mModel;
    if (on)
    {
        // Featured order works on top of a name sort. Any other main key moves to second place
        // with its direction: key 3 descending becomes main 1 ascending with secondary 3
        // descending. Keys 1 and 6 are left as they are.
        if (model.mSortKey != 1 && model.mSortKey != 6)
        {
            model.mSecondarySortKey = model.mSortKey;
            model.mSecondarySortDescending = model.mSortDescending;
            model.mSortKey = 1;
            model.mSortDescending = false;
        }
        model.mFeaturedOrder = true;
        if (mHeader != nullptr)
            mHeader->ResetColumns(-1);
        mBrowser.RefreshResults(notify, true);
        ScrollResultsToTop();
    }
    else
    {
        // The sort keys are not put back: a key that moved to second place when featured order was
        // switched on stays there.
        model.mFeaturedOrder = false;
        mBrowser.RefreshResults(notify, true);
    }
    mPresetManager.SetPreferenceValue("Pref_presetbrowserresultlist_featured", on ? "1" : "0",
                                      false);
}

void PresetBrowser::SetSecondColumnType(std::uint32_t type)
{
    if (mHeader == nullptr || mHeader->mColumns.size() < 3)
        return;
    // The type is an index into the options of the third column, so at least three columns must
    // exist. A value past the end falls back to 0: with three options, type 5 selects option 0.
    const auto& options = mHeader->mColumns[2].mOptions;
    mHeader->ResetColumns(type < options.size() ? static_cast<std::int32_t>(type) : 0);
}

void PresetBrowser::SetLikedToggle(bool on)
{
    if (mHeader != nullptr && mHeader->mFavoritesButton != nullptr)
        mHeader->mFavoritesButton->SetToggleState(on);
    // The handler is called directly, so the model and the preference change even when the header
    // has no such button. Passing false for notify makes this a quiet change.
    OnFavoritesToggled(on, false);
}

void PresetBrowser::SetFeaturedToggle(bool on)
{
    if (mHeader != nullptr && mHeader->mFeaturedButton != nullptr)
        mHeader->mFeaturedButton->SetToggleState(on);
    OnFeaturedToggled(on, false);
}

void PresetBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    if (component == FindChildByName("filter_button", false))
    {
        mBrowser.RefreshResults(true, true);
        return;
    }
    // Clearing the search moves the focus on to the results: the bar is made inactive first, and
    // the list takes the focus after that.
    if (component == mClearSearchButton && mResultList != nullptr)
    {
        if (mSearchBar != nullptr)
        {
            mSearchBar->SetActive(false);
            mSearchBar->MoveCaretToEnd();
        }
        mResultList->ShowAndFocus();
    }
}

bool PresetBrowser::CreateSignalOnDemand(const std::string& name)
{
    if (name == "NewPresetToDisplay")
    {
        if (mNewPresetToDisplay == nullptr)
            mNewPresetToDisplay = std::make_unique<TextIntSignal>();
        // A plain pointer is registered and the page keeps ownership. Asking again for the same
        // name finds the existing signal instead of replacing it, so earlier connections stay
        // valid.
        RegisterSignal(name, mNewPresetToDisplay.get());
        return true;
    }
    // Must come before the kVoidSignals loop, because the names found in both lists have to be
    // created with the int argument that Raise passes for them.
    if (IsIntSignal(name))
    {
        auto& signal = mIntSignals[name];
        if (signal == nullptr)
            signal = std::make_unique<IntSignal>();
        RegisterSignal(name, signal.get());
        return true;
    }
    for (const char* n : kStringSignals)
    {
        if (name == n)
        {
            auto& signal = mStringSignals[name];
            if (signal == nullptr)
                signal = std::make_unique<StringSignal>();
            RegisterSignal(name, signal.get());
            return true;
        }
    }
    for (const char* n : kVoidSignals)
    {
        if (name == n)
        {
            auto& signal = mVoidSignals[name];
            if (signal == nullptr)
                signal = std::make_unique<VoidSignal>();
            RegisterSignal(name, signal.get());
            return true;
        }
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool PresetBrowser::CreateSlotOnDemand(const std::string& name)
{
    // Wraps a slot's body so that a standard exception is logged with the slot's name and does not
    // travel back into whoever emitted the signal. The name is copied into the inner lambda, since
    // the parameter it refers to is gone by the time the slot runs.
    const auto guarded = [this, &name](auto body)
    {
        return [this, body, slot = name](auto... args)
        {
            try
            {
                body(args...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[PresetBrowser] ", getName().toStdString(),
                          ": slot ", slot, " failed: ", error.what());
            }
        };
    };
    const auto plain = [&](auto body)
    {
        RegisterSlot<void()>(name, guarded(body));
        return true;
    };
    const auto number = [&](auto body)
    {
        RegisterSlot<void(int32_t)>(name, guarded(body));
        return true;
    };
    if (name == "UpdateSearchBar")
        return plain([this] { UpdateSearchText(); });
    if (name == "ClearAllFilters")
        return plain(
            [this]
            {
                // The filters are reset before ClearSearch, whose refresh of the active filter
                // list then works on the cleared state.
                mBrowser.SwitchToFilterMode(false);
                mBrowser.ResetFilters(true);
                ClearSearch();
                ShowBanksPanel(false);
                ScrollResultsToTop();
                if (AreAccessibilityAnnouncementsEnabled())
                    PostAccessibilityAnnouncement("Clear all filters");
            });
    if (name == "UpdateResultListToCurrentPreset")
        return plain(
            [this]
            {
                // Set while OnResultSelectionChanged is telling its receivers; going on would
                // overwrite the selection the user has just made.
                if (mNotifyingSelection)
                    return;
                SyncSelectionWithCurrentPreset();
                Raise("NewPresetToDisplay", mNewPresetToDisplay, std::string(), 0);
            });
    if (name == "ScrollToCurrentPresetOnResultList")
        return plain([this] { SetSelectedResult(mBrowser.mModel.mCurrentRow); });
    if (name == "SelectFirstPreset")
        return plain(
            [this]
            {
                // Switched before the load, so that row 0 is taken from the results as they stand
                // after the change of mode.
                mBrowser.SwitchToFilterMode(true);
                mBrowser.LoadResult(0);
            });
    if (name == "SwitchToFilterModePreset")
        return plain([this] { mBrowser.SwitchToFilterMode(true); });
    if (name == "FocusResultList")
        return plain(
            [this]
            {
                mBrowser.RefreshResults(true, true);
                FocusResultList();
            });
    if (name == "SetHomeMode" || name == "SetLikedMode" || name == "SetTagsMode")
    {
        // Worked out once, when the slot is created, and captured by value: "SetHomeMode" gives 0,
        // "SetLikedMode" 1 and "SetTagsMode" 2.
        const std::int32_t mode = name == "SetHomeMode" ? 0 : name == "SetLikedMode" ? 1 : 2;
        return plain(
            [this, mode]
            {
                CloseAllPanels();
                mBrowser.SetResultListMode(mode, true);
            });
    }
    if (name == "SetExploreMode")
        return plain(
            [this]
            {
                // The panels close in any case, but while the home tab is lit the result mode is
                // left unchanged.
                CloseAllPanels();
                if (mHomeButton != nullptr && mHomeButton->GetToggleState())
                    return;
                mBrowser.SetResultListMode(0, mBanksButton != nullptr &&
                                                  mBanksButton->GetToggleState());
            });
    // The order is significant: each position is the filter number given to GetPanelFilter and the
    // index into kButtons in SetFilterPanelVisible. "SetPacksFilterVisible" is at position 3 and
    // so drives filter 3; moving a name would make it open another filter.
    static constexpr std::array<const char*, 6> kPanelSlots = {
        "SetVariationsFilterVisible",      "SetTypesFilterVisible",
        "SetCharacteristicsFilterVisible", "SetPacksFilterVisible",
        "SetDesignersFilterVisible",       "SetArtistsFilterVisible"};
    for (size_t i = 0; i < kPanelSlots.size(); ++i)
    {
        if (name == kPanelSlots[i])
            return number([this, i](int32_t value)
                          { SetFilterPanelVisible(static_cast<std::int32_t>(i), value != 0); });
    }
    if (name == "HandleTabSwitch")
        return number([this](int32_t tab) { HandleTabSwitch(tab); });
    if (name == "SelectVariation")
    {
        RegisterSlot<void(const std::string&)>(
            name, guarded([this](const std::string& text) { mBrowser.SelectVariation(text); }));
        return true;
    }
    if (name == "FocusSearchBar")
        return number(
            [this](int32_t value)
            {
                // Once after the explore page opened from the home page, and while the home
                // tab is on, the search bar does not take the focus.
                if (mSkipNextSearchFocus ||
                    (mHomeButton != nullptr && mHomeButton->GetToggleState()))
                {
                    // Cleared on this path whichever condition led here, so one opening of the
                    // explore page suppresses at most one focus request.
                    mSkipNextSearchFocus = false;
                    return;
                }
                FocusSearchBar(value != 0);
            });
    if (name == "ToggleUserMode")
        return number([this](int32_t value) { ToggleUserMode(value != 0); });
    if (name == "SetRandomPresetMode")
        return number(
            [this](int32_t value)
            {
                // Only positive values switch the random order on; a negative one switches it off,
                // unlike "ToggleUserMode", where any value but 0 means on.
                mBrowser.mRandomOrder = value > 0;
                mBrowser.RefreshResults(true, true);
            });
    if (name == "SetCurrentTag")
    {
        RegisterSlot<void(const std::string&)>(
            name, guarded([this](const std::string& tag) { ShowCurrentTag(tag); }));
        return true;
    }
    if (name == "SetSelectedPreset")
    {
        // The text argument is accepted because the signal type carries it, but only the index
        // decides which row is loaded.
        RegisterSlot<void(const std::string&, int32_t)>(
            name, guarded(
                      [this](const std::string&, int32_t index)
                      {
                          mBrowser.SwitchToFilterMode(true);
                          mBrowser.LoadResult(index);
                      }));
        return true;
    }
    if (name == "SelectPackInBrowser")
    {
        RegisterSlot<void(const std::string&)>(
            name, guarded([this](const std::string& bank) { SelectPack(bank, true); }));
        return true;
    }
    if (name == "SelectMidiController")
    {
        RegisterSlot<void(const std::string&)>(
            name, guarded([this](const std::string& controller)
                          { mPresetManager.SelectMidiController(controller); }));
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
