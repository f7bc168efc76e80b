#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/PresetsResultListHeader.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class IPresetManager;
class MessagePopup;
class PresetBrowserController;
class SmartSearchBarPresetBrowser;

namespace DeclarativeUI
{
class IProductInformationProvider;
class SShared;
} // namespace DeclarativeUI

/**
 * The preset browser page ("presetbrowser"): it binds its named children (the result list "PRL
 * Body", required, its header "PRL Header", the search bar "searchbar", the tab and filter
 * buttons), hands itself to the browser controller, which binds the filter widgets below it,
 * and is the controller's view: it fills the result list's rows from the catalogue's results,
 * keeps the selection on the current preset, opens and closes the panels and hands the keyboard
 * between the search bar and the list. Only the first page built for a controller binds; its
 * destructor unbinds it. @thread message
 */
class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public PresetsResultListHeader::IListener,
                      public PresetsResultList::IListener,
                      public IPresetBrowserView
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using TextIntSignal = boost::signals2::signal<void(const std::string&, int)>;

    static constexpr const char* kLikedTitle = "Liked presets";
    static constexpr const char* kLikedDescription = "Opens the liked presets tab";

    /** Throws std::runtime_error "The preset Browser Controller hasn't been created yet"
        without a browser controller. */
    PresetBrowser(const std::string& name, IPresetManager& presetManager);
    ~PresetBrowser() override;

    static std::unique_ptr<PresetBrowser> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared,
                                                 IPresetManager* presetManager);

    /** Binds the children and the controller; nothing when another page is bound. */
    void BindChildren();
    void ShowBanksPanel(bool show);
    void ClearSearch();
    void FocusSearchBar(bool selectAll);
    void ToggleUserMode(bool on);
    void ShowCurrentTag(const std::string& tag);
    void UpdateSearchText();
    /** Tab 0 is the home page when there is a home page button; then the banks page when
        there is a banks button; the rest show the list, the search bar and the filters. */
    void HandleTabSwitch(std::int32_t tab);
    /** The message popup tells that content files are missing, with "Reinstall" (the
        product's "ResourcesUrl", http or https only) and "Ok"; nothing without the popup. */
    void ShowMissingFilesMessage() override;

    /** Opens an address in the web browser; UrlLauncher::Open by default. */
    std::function<bool(const std::string&)> mUrlOpener;

    /** Filter index as PresetBrowserController::GetPanelFilter; open or closed. */
    void SetFilterPanelVisible(std::int32_t filter, bool visible);
    bool IsAllSoundsActive() const;
    /** "All Sounds Button" on while the list shows every preset (or the user's), "Liked Sounds
        Button" while it shows the liked ones; run once the page is bound. */
    void SyncTabsWithBrowseMode();
    bool IsHomePageActive() const;
    bool IsLikedSoundsActive() const;
    /** The list's rows from the model's results, in its order. */
    void BuildResultRows(std::vector<SBrowserRow>& rows);
    void SyncSelectionWithCurrentPreset();

    bool IsBound() const { return mBound; }

    /** The shared picture of the instrument the page shows when the GUI has one. */
    static constexpr const char* kBeautyShot = "Info Beauty Shot";
    static constexpr const char* kBeautyShotInstrument = "Veltrane";

    /** The explore page with the bank selected in the packs filter, the other filters
        cleared; with `closePanels` the panels close and the banks panel shows the bank. */
    void SelectPack(const std::string& bank, bool closePanels);

    /** Set when the explore page opened from the home page: the next "FocusSearchBar" is
        passed over. */
    bool IsSkippingNextSearchFocus() const { return mSkipNextSearchFocus; }

    /** The optional spinner child shown while the bind waits for the catalogue. */
    static constexpr const char* kLoadingSpinner = "PRL Loading";

    /** Whether the page waits for the catalogue's population (its children disabled). */
    bool IsLoading() const { return mLoading; }

    PresetBrowserResultList* GetResultList() const { return mResultList; }

    PresetBrowserResultListHeader* GetHeader() const { return mHeader; }

    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }

    // IPresetBrowserView.
    void RebuildResultList() override;
    void FocusResultList() override;
    DeclarativeUI::SmartComponent* GetLikedSoundsButton() const override;
    void CloseAllPanels() override;
    TextBox* GetSearchBox() const override;
    void OnBrowserBindFinished() override;
    void OpenExplorePage() override;
    void ShowMidiController(const std::string& name, bool showLinkButton) override;
    void ShowMidiFocusState(std::int32_t state) override;
    /** Repaints the filter panels and the result list when the page shows. */
    void RepaintBrowsePanes() override;
    /** The filter panels are the page's browsing display: they repaint. */
    void UpdateBrowsingDisplay() override;

    /** Whether the page showed at the last RepaintBrowsePanes. */
    bool WasShowingAtBrowseRepaint() const { return mShowingAtBrowseRepaint; }

    void ClearSearchField() override { ClearSearch(); }

    void ReselectCurrentPreset() override { SyncSelectionWithCurrentPreset(); }

    void SetSelectedResult(std::int32_t row) override;
    void SetResultEntryLiked(std::int64_t presetKey, bool liked) override;

    void UpdateSelectionAndCounts() override { OnResultSelectionChanged(); }

    std::vector<std::int32_t> GetSelectedResultRows() const override;
    void ScrollResultsToTop() override;

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** Shown, the page selects the current preset's row and brings it into view. */
    void NotifyShowingChanged(bool showing) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // ISmartComponentListener.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /** Escape on a filter panel: its toggled filter button takes the focus, the panels close. */
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;

    void SetSecondColumnType(std::uint32_t type) override;
    void SetLikedToggle(bool on) override;
    void SetFeaturedToggle(bool on) override;

    /** The model takes the list's selection; the counts, "NewPresetToDisplay" and
        "ResultListSelectionChanged" follow. */
    virtual void OnResultSelectionChanged();

    // PresetsResultList::IListener.
    void OnSelectionChanged(const std::vector<std::int32_t>& rows) override;
    /** Kind 0 (a double click) loads nothing. */
    void OnRowActivated(std::int32_t row, std::int32_t kind) override;
    void OnLikedChanged(const std::map<std::int32_t, SBrowserRow>& rows) override;

    // PresetsResultListHeader::IListener.
    void OnColumnOptionChanged(std::int32_t column, std::int32_t option, bool notify) override;
    void OnSortChanged(std::int32_t column, std::int32_t option, bool direction) override;
    void OnFavoritesToggled(bool on, bool notify) override;
    void OnFeaturedToggled(bool on, bool notify) override;

private:
    /** A single selected row is scrolled into the list's view when it does not show whole
        (the page opened, bound or shown again). */
    void BringSelectionIntoView();
    template <class T> T* Bound(const char* name);
    void ShowLoading(bool loading);
    template <class Signal, class... Args>
    void Raise(const char* name, std::unique_ptr<Signal>& signal, const Args&... args);

    IPresetManager& mPresetManager;
    MessagePopup* mMessagePopup = nullptr;
    const DeclarativeUI::IProductInformationProvider* mProductInformation = nullptr;
    PresetBrowserController& mBrowser;
    bool mBound = false;
    bool mNotifyingSelection = false;
    bool mLoading = false;
    bool mSkipNextSearchFocus = false;
    bool mShowingAtBrowseRepaint = false;
    DeclarativeUI::SmartComponent* mLoadingSpinner = nullptr;
    PresetBrowserResultList* mResultList = nullptr;
    PresetBrowserResultListHeader* mHeader = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    Button* mClearSearchButton = nullptr;
    Button* mLikedButton = nullptr;
    Button* mUserFilterButton = nullptr;
    DeclarativeUI::SmartComponent* mCurrentTagTitle = nullptr;
    Button* mAllSoundsButton = nullptr;
    Button* mHomeButton = nullptr;
    Button* mBanksButton = nullptr;
    DeclarativeUI::SmartComponent* mHomePanel = nullptr;
    DeclarativeUI::SmartComponent* mGridFilterPanel = nullptr;
    DeclarativeUI::SmartComponent* mAnimatedFilterPanel = nullptr;
    /** The types, variations, characteristics, packs and (sound design) artists buttons. */
    std::vector<Button*> mFilterButtons;
    std::map<std::string, std::unique_ptr<VoidSignal>> mVoidSignals;
    std::map<std::string, std::unique_ptr<IntSignal>> mIntSignals;
    std::map<std::string, std::unique_ptr<StringSignal>> mStringSignals;
    std::unique_ptr<TextIntSignal> mNewPresetToDisplay;
};
} // namespace Kestavo::JuceKestavoLib
