#pragma once

#include "Catalogue/CatalogueKeyLookups.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/PresetQueryFragments.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/ActiveFilterList.h"
#include "PresetBrowser/controller/FilterCharacteristicsController.h"
#include "PresetBrowser/controller/FilterDesignersController.h"
#include "PresetBrowser/controller/FilterSubtypesController.h"
#include "PresetBrowser/controller/FilterTypesController.h"
#include "PresetBrowser/controller/FilterVariationsController.h"
#include "PresetBrowser/controller/IPresetToolbarView.h"
#include "PresetBrowser/controller/PacksController.h"
#include "PresetBrowser/controller/PresetInfoEdit.h"
#include "PresetBrowser/controller/ResultMenuDescription.h"
#include "PresetBrowser/controller/SmartFilledController.h"
#include "PresetBrowser/controller/Subvisitable.h"
#include "PresetBrowser/controller/TagsController.h"
#include "PresetBrowser/controller/UserPresetViews.h"
#include "UserPresets/IPlaylistBrowser.h"
#include "UserPresets/PlaylistController.h"
#include "widgets/dialogs/ITextInputPopup.h"

#include <array>
#include <atomic>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <juce_events/juce_events.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace juce
{
class Button;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
class IPresetBrowserView;

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI
class IPresetManager;
class IPresetToolbarView;
struct PresetData;
struct PresetDataId;

/** A filter item a hardware controller browses, as the screen reader hears it. */
struct BrowsedItem
{
    std::string name;
    std::string categoryName;
};

struct PresetLoadRequest;

/** A step of the previous/next buttons or of a hardware encoder: whole steps (negative
    backwards) and the part of an encoder step not yet used. */
struct PresetStep
{
    std::int32_t count = 0;
    float fraction = 0.0f;
};

/**
 * What a hardware controller's description says of browsing, copied by the plug-in controller
 * whenever a controller is selected (the description's flag word, bits 1 to 9). Lock in
 * category, the back button and the first preset on a category change set the browse options;
 * the two "All" entries set the type and subtype lists; the rest is kept for the hardware
 * manager.
 */
struct HardwareBrowseSettings
{
    bool canSelectFilteringMode = false;
    bool lockInCategory = false;
    bool addBackButtonInCategory = false;
    bool selectFirstPresetOnCategoryChange = false;
    bool dontDisplayLikeAnimation = false;
    bool includeAllTypeSubtype = false;
    bool includeAllTypeSubtypeOnlyOnController = false;
    bool singleInstanceLink = false;

    bool operator==(const HardwareBrowseSettings&) const = default;
};

/** One answer of FindPresetFiles: a preset file and the instrument it belongs to. */
struct PresetFileMatch
{
    std::string filePath;
    std::int32_t instrumentKey = 0;

    bool operator==(const PresetFileMatch&) const = default;
};

/** The pieces every browser query shares, filled by BuildFilterConditions. */
struct FilterPieces
{
    /** Conditions of every query: the first after " WHERE ", each further one after " AND ". */
    SqlQuery conditions;
    // The condition of each list's selection.
    SqlQuery bankCondition;
    SqlQuery typeCondition;
    SqlQuery characteristicsCondition;
    SqlQuery variationCondition;
    SqlQuery artistCondition;
    SqlQuery designerCondition;
    SqlQuery instrumentCondition;
    /** The search and metadata condition. */
    SqlQuery searchCondition;
    /** Joins the selections and the result mode need. */
    SqlQuery joins;
    /** The instrument filter's WITH prefix, put in front of every SELECT. */
    SqlQuery withPrefix;
};

/** For one matching update: the names of each list that still lead to presets. */
struct MatchingNameSets
{
    std::set<std::string> banks;
    std::set<std::string> types;
    std::set<std::string> subtypes;
    std::set<std::string> characteristics;
    std::set<std::string> instruments;
    std::set<std::string> artists;
    std::set<std::string> designers;
};

/**
 * The preset browser's non-visual side, one per plug-in instance, owned by the preset manager.
 * Owns the catalogue model, the eight filter controllers, the playlist controller, the tag menu's
 * tags and the tree a hardware controller browses the filters through, and fills the catalogue
 * from the preset folders on a background task.
 *
 * Several plug-in instances share one catalogue file. At start-up an instance exchanges the
 * "DBUpdate" status row ("1" while some instance populates, "0" once a population ran to its
 * end, empty when none did or the last one stopped or failed before its end, with the time of
 * the change): it populates when the mark is empty, when a mark of "1" is older than 120 s
 * (abandoned) or when the last complete population ended 10 s ago or more; otherwise it waits for
 * the other one, and takes the fill over when that one leaves the mark empty.
 *
 * Timer 0 runs on the message thread. The population task runs on a worker thread with a
 * catalogue connection of its own and shares only the atomic flags with the message thread.
 * @thread message unless said otherwise
 */
class PresetBrowserController : public juce::MultiTimer,
                                public IPlaylistBrowser,
                                public IPresetBrowserMidiTarget
{
public:
    /** The catalogue status row that marks a population: "1" while one runs. */
    static constexpr const char* kPopulationStatus = "DBUpdate";
    /** The "DBUpdate" mark of a population that ran to its end. */
    static constexpr const char* kPopulationComplete = "0";
    /** The "DBUpdate" mark of a catalogue that still needs a fill (as a catalogue that never had
        one): a population stopped or failed before its end. */
    static constexpr const char* kPopulationIncomplete = "";
    /** A "1" mark older than this many seconds is taken as abandoned by its instance. */
    static constexpr std::uint64_t kAbandonedPopulationSeconds = 120;
    /** A background start-up skips the population another instance ended this recently. */
    static constexpr std::uint64_t kRecentPopulationSeconds = 10;
    /** The controller's one timer (its MultiTimer id). */
    static constexpr int kTimerId = 0;
    /** Timer 0 while another instance populates, or when the status exchange failed. */
    static constexpr int kWaitingTimerMs = 500;
    /** Timer 0 while this instance populates in the background. */
    static constexpr int kPopulatingTimerMs = 1000;
    /** Timer 0 once it has ticked. */
    static constexpr int kPollingTimerMs = 5000;
    /** The population writes its preset rows in transactions of this many records. */
    static constexpr int kScanRecordsPerCommit = 33;
    /** The repair pass of untyped presets commits every this many rows. */
    static constexpr int kRepairRowsPerCommit = 31;
    /** FillPathsAndStamps for every instrument. */
    static constexpr std::int32_t kAllInstruments = 105;

    /** Opens the catalogue (creating or upgrading its schema) through the model; queries
        nothing itself. The preset manager may be null. Throws DatabaseError when the file cannot
        be opened. */
    PresetBrowserController(const std::string& databasePath, IPresetManager* presetManager,
                            const std::vector<std::string>& instrumentNames);
    /** Stops the timer, asks a running population to stop and waits for it (an exception it
        ended with is dropped), then frees the playlists and the tags. */
    ~PresetBrowserController() override;

    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    /** Start-up, once, right after construction: playlists, the status exchange with the other
        instances, the population (on a background task, or here when `inBackground` is false),
        timer 0, the filter controllers and the browse categories. */
    void Init(bool inBackground);

    /** Starts the population on a worker thread with its own catalogue connection. A task that
        throws before or around its fill leaves "DBUpdate" incomplete. */
    std::future<void> StartPopulationTask();

    /** Timer 0 while waiting for another instance that left the catalogue incomplete: claims the
        fill and runs it as Init would have. */
    void TakeOverPopulation();
    /** The population task's last step: has the message thread complete the population (the
        page's bind) at once rather than at the timer's next tick. @thread the population task */
    void PostPopulationEnded();

    /** The first time the browser shows or a hardware controller browses: completes a finished
        population, else refilters. Never blocks; once per controller. */
    void OnFirstBrowse();

    /**
     * Brings the catalogue in line with the preset files under the presets root: vanished files
     * go, the variations of every instrument are registered, the product's own folder and then
     * the other instrument folders are scanned, then the instrument folders of the bundle's
     * factory presets (GetShippedPresetsFolder), renamed and untyped presets are repaired, and
     * featured presets, descriptions and the default tags are loaded. Then the status rows
     * "DBUpdate" and "UpdateCounter" read "0", the log is checkpointed (passive) and the wait for
     * another instance ends. A pass that did not run to its end (a stop request, an exception, a
     * statement the catalogue refused for want of room or of the lock) leaves "DBUpdate" empty
     * instead: the catalogue still needs a fill. An empty presets root ends the pass after the
     * clean-up, with the status rows as they were. Throws nothing. Runs on the task's thread, or
     * inside Init for a start-up that is not in the background.
     * @thread the population task, or message
     */
    void populateDatabase();

    /** The factory presets the bundle carries (resources folder / "presets"), scanned after the
        presets root; empty when no resources folder is known. */
    std::filesystem::path GetShippedPresetsFolder() const override;

    /**
     * Scans one instrument folder (forward slashes): bank / pack / preset files and the
     * "Playlists" folder. Only files whose last-write time differs from the stored one are read,
     * each whole (the pack files on up to four threads); `knownFiles` loses the known files that
     * no longer read. A file the reader refuses gets no row and is kept in Refused_Files with its
     * last-write time and size: it is read (and logged) again only once either changed. A non-empty
     * `packFilter` keeps the pack folders of that name in any case; `forceHidden` records every
     * preset hidden. Gives true when a preset row was inserted or updated.
     * @thread the population task, or message
     */
    bool processPresetsFiles(const std::string& folder, KnownPresetFiles& knownFiles,
                             const std::string& packFilter, bool forceHidden) override;

    /** The files the population refused (Refused_Files: no row, so no query finds them) that
        lie in `folder` or below it, as the catalogue keeps them (absolute, "/" separators), in
        byte order; none without a catalogue. @thread message */
    std::vector<std::string> GetRefusedFiles(const std::filesystem::path& folder);

    /** Fills `knownFiles` from the catalogue's preset rows of one instrument, or of all with
        kAllInstruments. */
    void FillPathsAndStamps(KnownPresetFiles& knownFiles, std::int32_t instrumentId) override;

    /** Adds one to the status row "UpdateCounter" ("0" over a text that is no number), which
        tells the other instances that the catalogue changed, and checkpoints the log. */
    void IncrementUpdateCounter();

    /** Gives the rows of the variation-table instruments still on variation key 1 the variation
        their file selects. */
    void FixDefaultVariationPresets();
    /** One preset of FixDefaultVariationPresets; a file that does not read is left alone. */
    void FixPresetVariation(const std::string& path);

    /** Makes sure root/Shared/Tags holds the built-in tags' files and the catalogue their rows,
        and drops every other tag row. */
    void SyncDefaultTags();

    /** Loads "descriptions.xml" of the resources folder into Descriptions. False, writing
        nothing, when the file is missing or does not parse; an item without one of its three
        attributes throws (its transaction rolls back). */
    bool ImportDescriptions();

    /** Deletes the rows of this browser's instruments' presets whose file is gone, and, while
        the running bundle's factory presets are known, the factory rows of files outside the
        presets root and that bundle (a bundle that ran from another place); then the rows
        nothing refers to any more, and increments the update counter. */
    void RemoveMissingPresetFiles();
    /** Whether factory rows name files outside the presets root and the running bundle's
        factory presets (a bundle that ran from another place); false while that bundle's
        presets are not known. */
    bool HasFactoryRowsOfAnotherBundle();

    /** Deletes the dimension and link rows no preset refers to (factory packs stay), in a
        transaction of its own when asked and no population holds one. */
    void DeleteUnreferencedRows(bool useTransaction);

    /** Records a new preset file (time 0: the file's last-write time) with the scan's key maps;
        in a transaction of its own when asked and no population holds one. Gives the new key.
        Exceptions reach the caller. */
    virtual std::int32_t InsertPresetFromFile(const PresetDataId& identity, const std::string& path,
                                              const CatalogueKeyLookups& keys, std::uint64_t time,
                                              bool useTransaction, bool hidden);

    /** Rewrites the row of `presetKey` from a changed file's identity; a failure is logged with
        the identity and swallowed. Opens no transaction. */
    void updatePresetFromFile(const PresetDataId& identity, const std::string& presetKey,
                              const CatalogueKeyLookups& keys, std::uint64_t time, bool hidden);

    /** Sets time_last_open of the preset of that path to now; nothing for a preset the
        catalogue does not hold. */
    void RecordPresetOpened(const std::string& path);

    /** Once per population: marks the factory presets of instruments with a former folder name
        (instrument_renamed) and rewrites the rows without type or subtype from their files. */
    void FixRenamedAndUntypedPresets();

    // IPresetFileCatalogue.
    PresetBrowserModel& GetPresetBrowserModel() override { return mModel; }

    /** Time 0: the file's last-write time, the current time when the file is gone. */
    std::int32_t AddOrUpdatePresetFromFile(const PresetDataId& identity, const std::string& path,
                                           std::uint64_t time, bool useTransaction) override;
    /** Deletes the rows (in a transaction of their own unless a population holds one), then the
        file; a file already gone is no failure. False, logged, when either fails, or, touching
        nothing, for a path outside the presets root. */
    bool DeletePreset(const std::string& presetKey, const std::string& path) override;
    /** The playlist controller's name, else the first free "Song " + n. */
    std::string MakeNewSongName(const std::string& playlistName,
                                const std::string& instrumentKey) override;

    /** Timer 0: completes the population task, runs a refresh it asked for, and polls the
        status rows for changes made by the other instances; exceptions are logged. */
    void timerCallback(int timerId) override;

    // Filter conditions and the filter lists.

    /** Fills the pieces from the filter state: with `baseOnly` only the instrument, hidden-preset
        and variation conditions, otherwise also every list's selection, the result list mode
        (1 liked, 2 the selected tag, 3 user banks) and the search. */
    void BuildFilterConditions(const std::string& search, FilterPieces& pieces, bool baseOnly);
    /** Reloads every list's items under the base conditions (not the lists' own selections);
        then, when asked, the results. Nothing before the first browse. */
    virtual void Refilter(bool refilterResults);
    /** For each list that wants it, the names still matching every other list's selection and
        the search; then the hardware controllers' browse screens. */
    virtual void UpdateSmartFilledMatchingNames();
    /** Each list's widgets shown or hidden by its own shown flag. */
    virtual void ApplyFilterDisplayFlags();
    /** Refilters lists and results while the result list shows every preset (mode 0). */
    virtual void RefilterAllResults();
    /** The instrument filter of the keys (see BuildInstrumentFilter). */
    virtual InstrumentFilter BuildInstrumentCondition(const std::vector<std::string>& keys,
                                                      bool skipSubstituted);
    /** The condition leaving out the presets hidden in the browser. */
    virtual SqlQuery GetHiddenPresetCondition(bool baseOnly);
    /** Filters every browser query on the variation of that name of this instrument (empty: no
        variation filter); refilters when the name changed. An unknown name is logged and
        filters nothing. */
    void SelectVariation(const std::string& name);
    /** Row callback: the first column's text into the std::set<std::string> (NULL skipped). */
    static int ReadFirstColumnIntoSet(void* set, int columnCount, char** texts, char** names);

    // The result query.

    /** Stores the query state in the model, runs the result query into its rows (shuffled when
        mRandomOrder is set) and, unless limited to one row, updates the matching names. */
    void filterPresetList(const std::string& search, std::int32_t resultsMode, bool favoritesFirst,
                          bool featuredOrder, std::int32_t sortKey, bool sortDescending,
                          std::int32_t secondarySortKey, bool secondarySortDescending);
    /** Runs the stored query again (when `refilter` is set) and hands the rows to the view.
        Does nothing while a refresh runs. */
    void RefreshResults(bool refilter, bool reselect);
    /** Clears the search and every list's selection (the browser's second bank list only with
        `refresh`), the view's search field and filter display. */
    virtual void ResetFilters(bool refresh);
    /** More than one type, any other selection or a search text. */
    bool HasActiveFilters() const;
    /** Any selection but the types, or a search text. */
    bool HasActiveFiltersBesidesTypes() const;

    /** Whether the pack store's view is attached and open: its queries leave out the liked-only
        mode and the favourites ordering. No store here. */
    virtual bool IsStoreViewOpen() const { return false; }

    // Browse categories and catalogue queries.

    /** The instrument key of the queries for any instrument. */
    static constexpr std::int32_t kAnyInstrument = 105;
    /** The instrument key of the queries for the model's instrument list. */
    static constexpr std::int32_t kInstrumentList = 60;

    /** Rebuilds the browse categories under mRootNode from the enabled filter lists, the tags
        and the playlists. */
    virtual void BuildFilterCategories();
    /** "My Favorites": "Liked Sounds" and the tags shown in menus. */
    void BuildTagCategory();
    /** "My Playlists", only while the playlist controller has playlists. */
    void BuildPlaylistCategory() override;
    /** The shown presets of the mode (0 single, 1 multi, 2 any) and instrument key (a key,
        kAnyInstrument or kInstrumentList), in the model's sort order. */
    std::vector<PresetDataId> GetPresets(std::int32_t mode, std::int32_t instrumentKey);
    /** The shown presets of a pack (empty: any), pack origin (0 factory, 1 user, 2 both), type,
        subtype and instrument, carrying every listed characteristic. The instrument list counts
        only with `useInstrumentList`. */
    std::vector<PresetDataId> GetPresetsByTypesAndPacks(
        std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
        std::int32_t instrumentKey, const std::string& subtype,
        const std::vector<std::string>& characteristics, bool useInstrumentList);
    /** The types of the shown presets, by name. */
    std::vector<std::string> GetAvailableTypes(std::int32_t mode, const std::string& pack,
                                               std::int32_t factory, std::int32_t instrumentKey);
    /** The banks of the shown presets, by name. */
    std::vector<std::string> GetPackNames(std::int32_t factory, std::int32_t mode,
                                          std::int32_t instrumentKey);
    /** The banks (0 factory, 1 user, other both) in creation order; banks holding only single
        presets of instrument 26 are left out, except for user banks. */
    virtual std::vector<std::string> GetPackNamesByFactory(std::int32_t factory);
    static SqlQuery BuildPackNamesQuery(std::int32_t factory);
    /** The names of a filter list's table used by shown presets of this instrument that match
        the LIKE pattern (a bound value, see MakeSqlLikePattern). Only the tables of the filter
        lists with their key column are accepted; anything else is logged and gives an empty
        query. */
    SqlQuery BuildNameSuggestionQuery(const std::string& table, const std::string& column,
                                      const SqlQuery& pattern);
    /** Characteristic type to names: the catalogue's (of instruments that are not effects) with
        the built-in taxonomy merged in; the taxonomy alone in sound-design mode. */
    CharacteristicLists GetCharacteristicsByType();
    void QueryCharacteristicsByType(CharacteristicLists& result);
    /** Every name of GetCharacteristicsByType, types in map order. */
    std::vector<std::string> GetCharacteristicNames();
    static std::vector<std::string> FlattenNameMap(const CharacteristicLists& names);
    /** Takes the finished population's result (its exception is thrown here), tells the preset
        manager and reloads the tags. */
    virtual void CompletePopulation();

    /** The next result row (row 0 when the current preset is none of them) becomes current;
        gives its index, or -1 when nothing moved (always -1 in playlist mode, which moves the
        playlist instead). */
    virtual std::int32_t SelectNextResult(bool wrap);
    virtual std::int32_t SelectPreviousResult(bool wrap);
    /** Makes the first row of that path current; false, with no current preset, when none. */
    bool SelectResultByPath(const std::string& path);
    /** Forgets where the steps stand (the pending row and the gathered encoder fraction) and
        answers the first result row's identity (empty without rows); with `refresh` the view
        shows the results again. */
    PresetDataId ResetResultPosition(bool refresh);
    void SelectResultRow(const PresetResultRow& row, const std::string& path);
    void ClearCurrentResult();
    /** Loads the first result row, when there is one. */
    void LoadFirstResult();
    virtual bool HasAtMostOneSelectedResult();
    virtual bool IsPlaylistModeActive();
    /** Tells a screen reader which filter item a hardware controller browses; the category
        prefix only when it changed. */
    void AnnounceBrowsing(const BrowsedItem& item);
    /** Hands an announcement to the screen reader (PostAccessibilityAnnouncement). */
    virtual void PostAnnouncement(const std::string& text);
    /** Refreshes the preset results after a filter change. */
    virtual void RefreshAll();
    /** A filter list's selection changed (SmartFilledController::NotifySelectionChanged):
        RefreshAll here; a derived browser reacts per list. */
    virtual void OnFilterSelectionChanged(SmartFilledController& list);

    // Loading presets from the browser.

    /** Slot 0 with an empty path is refused, and every load while the preset's information is
        edited. A path that does not exist is looked for below the presets root (the catalogue's
        folder); a relative one only there, and never outside it. Flags lose their bit of value
        2; `option` non-zero loads on the loader's worker. True when a request was submitted. */
    bool LoadPresetFromPath(std::int32_t option, std::int32_t slot, const std::string& path,
                            std::int32_t flags) override;
    /** Every identity the catalogue lists can be loaded here. */
    bool IsPresetAvailable(const PresetDataId& identity) const override;
    /** The preset manager's hardware keyboard refreshes its browser screens. */
    void RefreshHardwareDisplay() override;

    // The bank select and program change of the plug-in's MIDI input.

    /** Bank select MSB: the playlist of that index becomes current. */
    void SelectPlaylist(std::int32_t playlist) override;
    /** Bank select LSB: the song the program changes count from. */
    void SelectSong(std::int32_t song) override;
    /** Program change: in playlist mode the preset at that position from the song; nothing
        outside it. */
    void SelectProgram(std::int32_t program) override;
    /** Makes the row current and asks for its load; false for an index outside the rows, a row
        without a path, or without a preset manager. */
    bool LoadResult(std::int32_t row);
    /** A load into `slot` ended: the loaded preset's row becomes current (or the list's marks are
        cleared when it is none of the results), then the view and toolbar refresh. */
    void NotifyPresetLoaded(std::int32_t slot);
    /** Hands the request to the preset manager; a whole-preset load drops the playlist's entry
        selection first. */
    void SubmitLoadRequest(const PresetLoadRequest& request);
    /** Moves the pending selection by whole steps (wrapping at both ends, skipping rows of
        instrument 0) plus whole steps gathered from the fractions; gives its identity. */
    PresetDataId SelectPresetAtStep(PresetStep step);
    /** The playlist's current entry in playlist mode, else the pending (or current) result. */
    virtual void LoadSelectedPreset();
    /** Loads the pending (or current) row; an exception is logged and lowers the loading state. */
    void LoadSelectedResult();

    // A load chosen on a hardware keyboard: the selection as an index, its preset, its load.

    /** The playlist's current entry in playlist mode, else the pending (or current) result
        row; -1 for none. */
    std::int32_t GetSelectionIndex() const;
    /** The preset at a selection index: a result row, or a playlist entry in playlist mode; an
        empty identity outside them (and for a song's header). */
    PresetDataId GetPresetAtIndex(std::int32_t index) const;
    /** Loads the preset at a selection index chosen on the hardware: the row becomes the current
        result (the pending selection is dropped) and its load is asked for, as LoadSelectedResult
        does; in playlist mode the entry is selected and loads. */
    void LoadChosenPreset(std::int32_t index);
    /** Busy while a preset load runs (the preset manager's loading state): a keyboard's part
        selection then waits. */
    virtual bool IsBusy() const;
    void StepAndLoad(std::int32_t count);
    PresetDataId GetSelectedPresetId();
    /** The previous and next buttons (from the browser or a hardware controller). */
    virtual void SelectPrevious(bool fromHardware);
    virtual void SelectNext(bool fromHardware);
    /** 0 all presets, 1 liked, 2 the selected tag, 3 the playlist view. The same mode again
        does nothing. */
    void SetResultListMode(std::int32_t mode, bool resetFilters);

    /** The result-list mode, as the host's state keeps it. */
    std::int32_t GetViewMode() const { return mModel.mResultsMode; }

    /** The result-list mode from the host's state; the filters stay. */
    void SetViewMode(std::int32_t mode, bool /*refresh*/) { SetResultListMode(mode, false); }

    /** Whether the stage view of the playlists is open, as the host's state keeps it. */
    bool IsStageView() const { return mStageView; }

    /** The stage view sets it when it opens and clears it when it closes; a restored state
        sets it, and the stage view follows (mStageViewChanged). */
    void SetStageView(bool on);

    /** Told of every change of the stage-view flag, with its new value. */
    boost::signals2::signal<void(bool)> mStageViewChanged;

    /** Whether the preset of the identity is liked in the catalogue; false when not found. */
    bool IsPresetLiked(const PresetDataId& identity);
    /** Set when a host state brought back a browsing context (liked view, playlist entry or
        stage view); 0 until then. */
    std::uint8_t mRestoredContext = 0;
    /** In playlist mode: cursor down (65576) skips to the next preset entry, cursor up (65574)
        goes to the entry before; true when the key was used. */
    bool HandlePlaylistKey(std::int32_t keyCode);
    /** Opens the playlist of that index (GetPlaylistNames order); no song is pending then. */
    bool OpenPlaylistAt(std::int32_t index);
    /** Whether the pending song has a preset at that position; false without entries. */
    bool IsPlaylistEntryAvailable(std::int32_t index) const;
    /** The song whose presets are picked by position; false for an index outside the songs. */
    bool SetPendingPlaylistIndex(std::int32_t index);
    PresetDataId GetCurrentPresetId() const;
    std::string GetInstrumentBaseNameOfPreset(const PresetDataId& identity) const;
    std::string GetInstrumentBaseNameOfId(std::int32_t instrumentId) const;
    /** Where the identity's file lies below the presets root (UTF-8, forward slashes). */
    std::string GetPresetFileOfId(const PresetDataId& identity) const;
    bool IsToolbarPopupShown() const;
    /** Shown in the view's information line when there is a view; kept in mInfoText. */
    void ShowInfoMessage(const std::string& text);
    void SetInfoState(std::int32_t state);
    void RefreshInfoPanel();
    void RefreshViewPanel();
    /** The result list's second column, liked and featured toggles from the preferences. */
    void ApplyResultListPreferences();
    /** The model's search text; a non-empty one is reported as a usage event. */
    void SetSearchText(const std::string& text);

    /** Called with the path of each request before it is handed over; nothing here. */
    virtual void OnBeforeLoadRequest(const std::string& /*path*/) {}

    /** The stepped selection moved to another row; nothing here. */
    virtual void OnBrowsedResultChanged() {}

    // Browsing the filters from a hardware controller.

    /** Starts filter browsing at the root (the first category entered at once unless the
        device is a "Tessaro mk3") and shows it on the device. */
    void BrowseEnter();
    /** One encoder movement; the texts for the device's screen. */
    BrowseDisplay BrowseStep(PresetStep step, bool singleStep);
    BrowseDisplay BrowseValidate(bool apply);
    /** Ends filter browsing; the selected (or current) result. */
    PresetDataId BrowseExit(bool updateView);
    void BrowseSoundBanks();
    void BrowseRefreshDisplay();
    /** Jumps to the category of that kind (browsing flag off); an unknown kind is logged. */
    void SetCurrentFilterCategory(std::int32_t kind);
    BrowseDisplay GetBrowseDisplay();
    /** The type buttons: codes 1 to 8 select a type, 9 the multi presets, the same code again
        or 0 nothing; then the selected result is loaded. Always true. */
    bool SelectTypeByCode(std::int32_t previous, std::int32_t code);
    /** Up one level, passing levels that offer a single entry. */
    void BrowseBack(bool reset);
    void MoveBrowseSelection(std::int32_t count, std::int32_t levelCode, bool singleStep);
    void OpenBrowseSelection(std::int32_t levelCode, bool apply);
    void ApplyBrowseItem(bool apply);
    void ApplyItemAsFilter();
    /** The previous and next buttons while browsing: the neighbouring entry of the level above
        is chosen and its results shown. */
    void StepResultsInBrowse(std::int32_t count);
    void UpdateBrowseHighlight();
    /** Clicks the node's button unless it is already on. */
    void ClickItemButton(Subvisitable* node);

    // The hardware controller's side of browsing (its buttons' hold flags, its settings).

    /** The multi-filter button; the plain browser has none: false, not handled. */
    virtual bool SelectMultiFilter(bool /*pressed*/) { return false; }

    /** The part a hardware browse loads into: 0 none, 1 or 2; the plain browser has none. */
    virtual std::int32_t GetPartTarget() const { return 0; }

    /** A hardware keyboard names the part it works on; the plain browser takes any: true. */
    virtual bool OnHardwarePart(std::int32_t /*part*/) { return true; }

    /** The keyboard's settings screen opened or closed; nothing in the plain browser. */
    virtual void OnHardwareKeyboardSettings(bool /*open*/) {}

    /** The keyboard edits the preset (or stops); nothing in the plain browser. */
    virtual void OnHardwareEditPreset(bool /*editing*/) {}

    /** The genre filter's title, as the hardware's genre category names it. */
    std::string mGenreFilterTitle;

    /** Marks of the hardware browse road while it browses from the device; false until it sets
        them. While one is set, a refresh of the device shows the current browser line. */
    std::array<bool, 3> mHardwareBrowseMarks{};

    /** Set while a keyboard's screens browse from the hardware, with the state they are in (5:
        a result is chosen, which a load from the hardware takes). */
    bool mBrowsingFromHardware = false;
    std::int32_t mHardwareBrowseState = 0;

    /** The text the keyboard's screen shows for the browser; empty for none. */
    std::string mHardwareText;

    /** The browser's hardware area shows the text; nothing in the plain browser. */
    virtual void UpdateHardwareText(const std::string& /*text*/) {}

    /** Whether the browser's hardware panel is visible and showing; never in the plain one. */
    virtual bool IsHardwarePanelShowing() const { return false; }

    /** The browser's hardware panel reads its state again; nothing in the plain browser. */
    virtual void RefreshHardwarePanel() {}

    /** Updates the browser from a validated browse state; nothing in the plain browser. */
    virtual void ApplyBrowseState(const BrowseDisplay& /*state*/) {}

    /** Remembers the hardware controller's name. */
    void SetControllerName(const std::string& name) { mHardwareControllerName = name; }

    const std::string& GetControllerName() const { return mHardwareControllerName; }

    /** The bound browser view; null while none is. */
    IPresetBrowserView* GetBrowserView() const { return mBrowserView; }

    /** Keeps the settings and applies their browse options and "All" entries. */
    void ApplyHardwareBrowseSettings(const HardwareBrowseSettings& settings);

    const HardwareBrowseSettings& GetHardwareBrowseSettings() const { return mHardwareSettings; }

    /** The browser mode the plug-in controller sets (0, 1 or 2: 2 locks the MIDI controller). */
    void SetBrowserMode(std::int32_t mode) { mBrowserMode = mode; }

    std::int32_t GetBrowserMode() const { return mBrowserMode; }

    // Set while the hardware's buttons are down; the device's display reads them.
    bool mPreviousHeld = false;
    bool mNextHeld = false;
    bool mValidateHeld = false;
    /** Also the filter-browsing state of the encoder and of Previous and Next. */
    bool mShiftHeld = false;
    /** The "Live", "Part 1" and "Part 2" tab buttons. */
    std::array<bool, 3> mTabHeld{};

    // Forwards to the hardware-controller manager; nothing without one.

    void HWShowCurrentPreset(bool flag);
    void HWSelectPart(std::int32_t part);
    void HWUpdatePartLeds();
    void HWResyncSelection();
    void HWShowPreset(const PresetDataId& identity);
    void HWShowBrowseDisplay(const BrowseDisplay& display);

    /** The browse level changed (level code); nothing here. */
    virtual void OnBrowseLevelChanged(std::int32_t /*levelCode*/) {}

    /** A browse step was made; nothing here. */
    virtual void OnBrowseStep() {}

    /** Speaks the text to a screen reader when announcements are on; nothing here. */
    virtual void AnnounceToScreenReader(const std::string& text);

    // Name look-ups of the remote console. Each empties its list first and stays within the
    // product's instruments (mInstrumentKeys of the model, or the one given).

    /** The files of the presets named exactly so, in one bank (empty: any) and of one
        instrument (0: any of the product). */
    void FindPresetFiles(std::vector<PresetFileMatch>& matches, const std::string& presetName,
                         const std::string& bankName, std::int32_t instrumentId);
    /** The distinct preset names beginning with the typed text (ASCII case ignored, "%" and "_"
        as LIKE wildcards), ascending. */
    void FindPresetNames(std::vector<std::string>& names, const std::string& typed,
                         const std::string& bankName, std::int32_t instrumentId);
    /** The distinct bank names beginning with the typed text that hold a preset of the
        product's instruments, ascending. */
    void FindBankNames(std::vector<std::string>& names, const std::string& typed,
                       const std::string& presetName, std::int32_t instrumentId);
    /** The distinct names of the product's instruments beginning with the typed text that have
        a matching preset, ascending. */
    void FindInstrumentNames(std::vector<std::string>& names, const std::string& typed,
                             const std::string& presetName, const std::string& bankName);
    /** Row callback of FindPresetFiles: (file path, instrument key) into a
        std::vector<PresetFileMatch>; rows of fewer than two columns are skipped. */
    static int ReadPathAndInstrumentRow(void* matches, int columnCount, char** texts, char** names);
    // The view.

    /** The preset toolbar; null throws std::runtime_error and keeps the one set. */
    virtual void SetToolbar(IPresetToolbarView* toolbar);
    /** Forgets the toolbar when it is the one set (a toolbar going away); nothing otherwise. */
    void ClearToolbar(const IPresetToolbarView* toolbar);

    /** The registered toolbar; null when none. */
    IPresetToolbarView* GetToolbar() const { return mToolbar; }

    /** False when the last result query marked the path as not loadable; true otherwise. */
    bool IsLoadableResult(const std::string& path) const;
    /** Marks a path of the current results as not loadable until the next result query. */
    void MarkResultNotLoadable(const std::string& path);
    /**
     * The browser view registers: its filter widgets, found by name under `component`, are
     * attached to the filter controllers, the active-filters strip to the registry of user-preset
     * views, and the browse categories are rebuilt. A widget of the right name but another kind
     * counts as missing. A null view throws std::runtime_error; no packs or no types widget
     * throws CException (after the strip, before any filter widget).
     */
    virtual void setBrowserComponent(IPresetBrowserView* view,
                                     DeclarativeUI::SmartComponent* component);
    virtual void ClearBrowserComponent();
    /** Refreshes the tag and playlist views registered with that controller. */
    static void RefreshViews(PresetBrowserController& controller);

    /** Whether the preset manager's browser controller is the pack store's; none here. */
    virtual PresetBrowserController* GetStoreController() const { return nullptr; }

    /** Shows a start page of the browser (the "StartPage" index); the plain browser has no
        start pages, so nothing happens. */
    virtual void ShowStartPage(std::int32_t /*page*/) {}

    /** Shown: the first browse. Hidden: forgets the view and empties every filter controller's
        widgets, so none points into the closed view. */
    virtual void SetBrowserShown(bool shown);

    /** Whether a browser page is bound to this controller now. */
    bool IsBrowserAttached() const { return mBrowserAttached; }

    /** True marks a page bound at once (a second page then binds nothing) and finishes the
        bind now when no population task runs, else once the task has ended (timer 0, after
        CompletePopulation); false forgets the view, the chips, every filter controller's
        widgets, which go with the page, and a bind still pending. */
    void SetBrowserAttached(bool attached);

    /** Leaves the hardware's tag-category browsing, gives the identity of the current result,
        sets the preset manager's internal parameter 11 to 1 and shows the identity on the
        hardware display (not in playlist mode); with `showExplorePage` and an attached view
        its panels close and it opens its explore page. */
    PresetDataId SwitchToFilterMode(bool showExplorePage);

    /** The hardware output refreshes its browse display / shows the current preset again. */
    void NotifyHardwareBrowser();
    void RefreshHardwarePreset();

    /** The preset file's path relative to the presets root, '/' separated; empty when the
        identity names no safe file. */
    std::string GetRelativePresetPath(const PresetDataId& identity) const;

    /** The display name of the result's instrument. */
    std::string GetResultInstrumentName(const PresetResultRow& result) const;

    /** Every result of this instrument is available. */
    bool IsResultAvailable(const PresetResultRow&) const { return true; }

    /** The hardware MIDI controller shown on the attached page: its name and whether the page
        offers to link it ("ChangeMidiController", "ShowLinkMidiControllerBtn"). */
    void SetMidiController(const std::string& name, bool showLinkButton);
    /** The state of the page's MIDI focus button ("ChangeMidiFocusBtnState"). */
    void SetMidiFocusState(std::int32_t state);

    const std::string& GetMidiControllerName() const { return mMidiControllerName; }

    bool IsMidiLinkButtonShown() const { return mMidiLinkButtonShown; }

    std::int32_t GetMidiFocusState() const { return mMidiFocusState; }

    /** Whether the attached page waits for the population task to end. */
    bool IsBrowserBindPending() const { return mBrowserBindPending; }

    /** The first browse (or, after one, a fresh list and chips) and the view told that its
        bind is finished. */
    void FinishBrowserBind();

    /** The filter lists whose panels the browser page opens and closes, by the page's filter
        index: 0 variations, 1 types, 2 characteristics, 3 packs, 4 designers, 5 artists; null
        beyond. Their matching-update flag is the "panel open" flag. */
    SmartFilledController* GetPanelFilter(std::int32_t index);

    /** Marks every filter panel closed and updates the matching names. */
    void CloseFilterPanelFlags();
    /** The playlists of this browser: none until the playlist files land. Throws
        std::runtime_error for a playlist controller without a browser controller. */
    virtual std::unique_ptr<PlaylistController> CreatePlaylistController();

    // The preset library: identity and path look-ups, counts and the default preset.

    /** The identity of the catalogue's preset row that meets `condition` (empty: any row; the
        last row read wins), with its variation index, characteristics and metadata, and that
        row's key_id text in `keyText` (empty when none matched: the identity stays default). */
    PresetDataId QueryPresetIdentity(const SqlQuery& condition, std::string& keyText);
    virtual PresetDataId GetPresetIdentityByKey(std::int32_t key);
    /** The path in any form the catalogue's path keys accept. */
    PresetDataId GetPresetIdentityByPath(const std::string& path);
    /** The stored file_path of the key_id text; empty for no such row or a text that is no key. */
    std::string GetPresetFilePathByKey(const std::string& keyText);
    /** Whether any preset row (hidden ones too) has that name. */
    virtual bool IsPresetNameUsed(const std::string& name);
    /** The names of all preset rows (hidden ones too) that begin with `prefix`, each once: the
        taken names an import renames against, read in one query. */
    virtual std::vector<std::string> GetPresetNamesStartingWith(const std::string& prefix);
    /** Whether any pack row has that name, factory or user. */
    virtual bool IsPackNameUsed(const std::string& name);
    /** The model's look-ups by name, instrument and pack (and factory flag when asked). */
    virtual bool PresetExists(const PresetDataId& identity, bool matchFactory);
    virtual std::string FindPresetFilePath(const PresetDataId& identity, bool matchFactory);
    virtual std::int64_t CountAllPresets();
    /** The presets of this browser's instruments. */
    virtual std::int64_t CountInstrumentPresets();
    virtual std::string GetDefaultPresetName();
    /** <presets root>/<instrument folder>/Factory/<variation folder or "Factory">/Default. */
    virtual std::string GetDefaultPresetPath();

    // Saving presets.

    /** The preset manager saves this preset (with its live values); nothing here. */
    virtual void OnPresetSavedByManager(const PresetData& /*preset*/) {}

    /** Whether the preset being edited (`current`) may be saved under, renamed or moved to the
        target's name and bank, or a bank renamed to the target's: false with the user's message
        in `message` (left as it was on true). Several selected rows are checked one by one. */
    bool CheckSaveTarget(const PresetInfoEdit& target, const PresetInfoEdit& current,
                         std::string& message);
    /** Before the toolbar saves: the identity it writes (a part's for the host product) with
        the request's part set, and the request turned into "save as" when the current preset
        cannot be saved in place. Reports the usage event. */
    PresetDataId PrepareToolbarSave(SaveRequest& request);
    /** Saves the current preset (or one part of it) under the identity through the preset
        manager, making it current; false for an identity without name or pack, or without a
        preset manager. */
    virtual bool SavePresetWithIdentity(const PresetDataId& identity, std::int32_t part);
    /** The toolbar's save (its dialog when `saveAs`), for keys, the console and MIDI; nothing
        without a toolbar. */
    void SaveFromToolbar(bool saveAs);
    /** IsCurrentPresetOverwritable. */
    virtual bool CanSaveCurrentPreset();
    /** The current preset is not hidden in the browser. */
    virtual bool IsCurrentPresetShown();
    /** True in sound-design mode and for every preset but a shown factory one; false without a
        preset manager. */
    virtual bool IsCurrentPresetOverwritable();
    /** Clicks the button with a synthetic mouse-down and mouse-up at its origin when its toggle
        state is off; nothing for null. */
    static void ClickToggleButtonIfOff(juce::Button* button);
    /** mImportWildcard from the two extensions: "*.ext;*.backup", either alone, or "". */
    void UpdateImportFileWildcard();

    // The preset library: packs, copies and info edits. Every file these touch lies below the
    // presets root (ConfinedLibraryPath); a name or stored path that would lead elsewhere is
    // refused, logged, before anything changes.

    /** Makes <root>/<instrument folder>/User/<name> with its user pack row, then refreshes the
        lists; `folder` is that folder. False, changing nothing, when the folder exists or the
        name is not one safe component. Throws std::runtime_error when a file that is no folder
        has that place, std::filesystem::filesystem_error when the folder cannot be made. */
    bool CreatePack(const std::string& name, std::filesystem::path& folder);
    bool CreatePack(const std::string& name);
    /** Writes a copy of the preset into the pack (a factory pack unless the catalogue holds a
        user pack of that name) and records it; false, writing nothing, when the pack already
        has a preset of that name and instrument, or the file cannot be written. */
    bool CopyPresetToPack(PresetData preset, const std::string& pack);
    /** Copies each readable preset file into the pack, then refreshes the lists. */
    void CopyPresetsToPack(const std::string& pack, const std::vector<std::string>& paths);
    /**
     * Applies the info panel's edit to the preset of `keyText`: renames its file, moves it into
     * another pack, rewrites it and its catalogue row and moves its tags along. False, changing
     * nothing, for a key text that is no number, a file that does not read, a name that is not
     * one safe component, or a target that is another preset's file. A failed rename throws
     * std::filesystem::filesystem_error, the preset left as it was. The caller runs
     * DeleteUnreferencedRows(false) after the last preset of a selection.
     */
    virtual bool ApplyPresetInfoEdit(const PresetInfoEdit& edit, const std::string& keyText,
                                     bool replaceCharacteristics);

    // Favourites and deletion.

    /**
     * Likes or unlikes the preset of `keyText` in its file (a factory preset in its ".info"
     * side file only), in the catalogue when asked, in the result rows (row `rowIndex`, or the
     * first row of the key when out of range) and in the view; with `notify` also in the preset
     * manager, the toolbar and the hardware display. False, changing nothing, when the file
     * cannot be read or written.
     */
    virtual bool SetFavorite(const std::string& keyText, bool liked, bool notify,
                             std::int32_t rowIndex, bool updateCatalogue);
    /** The preset manager's current preset (part 1 of a single preset of a multi host). */
    void LikeCurrentPreset(bool liked);
    /** Toggles the like of the browser's current preset; the new state (false without one). */
    bool ToggleSelectedFavorite();
    /** Deletes the model's selected rows' presets, refreshes, and loads the row that takes the
        place of the current one. */
    void DeleteSelectedPresets();

    // Banks: user packs with a folder per instrument, a JSON file, an image and a shared folder.

    static constexpr const char* kFactoryBankName = FactoryBankName;
    static constexpr const char* kHostFactoryBankName = "Calvenor Factory";
    /** The characters and length a new bank name may have in the new-bank popup. */
    static constexpr const char* kBankNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr std::size_t kBankNameMaxLength = 256;

    /** Deletes a bank of the catalogue with this instrument's presets and files, then refreshes;
        false, touching nothing, for "Factory", a bank the catalogue does not list or a name that
        is not one safe component. */
    bool DeleteBank(const std::string& name);
    /** The bank's presets of that instrument (kInstrumentList: of every instrument), its JSON
        file, image and shared folder, its emptied folders, and its Packs row once no preset
        refers to it. A preset that cannot be deleted keeps its file and rows and stops the rest
        (the bank stays, false); other failures are logged and the rest goes on. */
    bool DeleteBankContent(const std::string& name, std::int32_t instrumentKey);
    /** Renames a user bank (not a protected one) to a name no user bank has; false otherwise,
        and when its files could not be moved (then nothing changed). Every view of the bank
        follows (FollowRenamedBank), then the lists, results and chips refresh. */
    bool RenameBank(const std::string& oldName, const std::string& newName);
    /** After a bank rename: the bank filters' selections take the new name, and a current preset
        of that bank (at `currentPath` before the move) takes the new bank and its moved file. */
    void FollowRenamedBank(const std::string& oldName, const std::string& newName,
                           const std::string& currentPath);
    /**
     * Moves the bank's folders (one per instrument) and image, then points its catalogue rows at
     * the new folders and renames its Packs row. A target that exists (a folder, even one
     * holding only other files, or another image) refuses the whole move before anything moves;
     * a move that fails puts back what moved. False, logged, with no file moved and no row
     * changed, in either case.
     */
    bool MoveBankFiles(const std::string& oldName, const std::string& newName);
    /** Points the tag files' entries of moved preset files (old path, new path) at the new
        paths and names; a tag file that cannot be used is logged and keeps its entries. */
    void FollowMovedPresetsInTags(const std::vector<std::pair<std::string, std::string>>& moves);
    /** No menu here. */
    virtual ResultMenuDescription GetResultMenu();

    /** The preset the toolbar's "New Preset" starts from; empty: this instrument ships no
        template, so the entry is absent. */
    virtual std::string GetNewPresetTemplatePath() const { return {}; }

    /** "Copy To Bank": one item per user bank in catalogue order, then "+ New Bank", which asks
        for the name in `popup` and shows refusals in `target` (the popup itself when null). */
    virtual ResultMenuDescription BuildCopyToBankMenu(const std::vector<std::string>& paths,
                                                      ITextInputPopup* popup,
                                                      ITextInputPopup* target);
    void ShowNewBankPopup(const std::vector<std::string>& paths, ITextInputPopup& popup,
                          ITextInputPopup* target);
    /** The popup's OK: a valid name makes the bank and copies the presets into it (true); an
        invalid one shows "Cannot create bank" with the reason in `target` (false). */
    bool CreateBankFromPopup(const std::string& name, const std::vector<std::string>& paths,
                             ITextInputPopup& target);
    /** The folder of the bank images (Resources' pack-image folder); empty when there is none. */
    virtual std::filesystem::path GetBankImagesFolder() const;

    IPresetManager* mPresetManager;
    PresetBrowserModel mModel;
    /** Re-entry guard of the result refresh. */
    bool mRefreshing = false;
    /** A hardware controller browses the filter tree. */
    bool mBrowsingFilters = false;
    /** Conditions (with their leading " WHERE ") of the last result query that was not limited
        to one row; the characteristics list matches against them. */
    SqlQuery mCharacteristicsMatchWhere;
    UserPresetViews mUserPresetViews;
    PacksController mPacksController;
    FilterTypesController mTypesController;
    FilterSubtypesController mSubtypesController;
    FilterCharacteristicsController mCharacteristicsController;
    FilterVariationsController mVariationsController;
    SmartFilledController mArtistsController;
    FilterDesignersController mDesignersController;
    /** The browser view's second banks list ("Browser Sound Banks Filter"). */
    PacksController mBrowserBanksController;
    /** The active filter chips; refreshed at the end of every RefreshAll. */
    ActiveFilterList mActiveFilterList;
    /** Root of the filter-browsing tree; its children are the filter categories. */
    Subvisitable mRootNode;
    Subvisitable* mCurrentNode = nullptr;
    // Browse options, set by the hardware-controller code.
    bool mBrowseResultsAtLeaf = false;
    bool mBrowseTypeOnly = false;
    bool mBrowseBackItem = false;
    bool mValidateLoadsFirst = false;
    bool mBrowseOptionUnused = false;
    bool mBrowseStopAtFirst = false;
    bool mInfoHighlight = false;
    /** Accumulated fractional encoder movement. */
    float mStepFraction = 0.0f;
    IPresetBrowserView* mBrowserView = nullptr;
    /** The browser page's component given with the view (its widgets are found by name under
        it); null until then and after ClearBrowserComponent. */
    DeclarativeUI::SmartComponent* mBrowserPageComponent = nullptr;
    bool mBrowserAttached = false;
    bool mBrowserBindPending = false;
    std::string mMidiControllerName;
    std::string mHardwareControllerName;
    HardwareBrowseSettings mHardwareSettings;
    std::int32_t mBrowserMode = 0;
    bool mMidiLinkButtonShown = false;
    std::int32_t mMidiFocusState = 0;
    std::string mDatabasePath;
    bool mBrowserShown = false;
    bool mFirstBrowseDone = false;
    IPresetToolbarView* mToolbar = nullptr;
    /** Paths of the last result query that the toolbar's steps skip. */
    std::set<std::string> mNotLoadablePaths;
    /** Result rows are shuffled after each query. */
    bool mRandomOrder = false;
    std::string mBrowsingAnnouncePrefix;
    /** Optional condition on the preset metadata table (alias "metadata"); empty by default. */
    SqlQuery mMetadataCondition;
    std::string mVariationName;
    std::optional<std::int32_t> mVariationKey;
    std::string mImportExtension;
    std::string mBackupExtension;
    std::string mImportWildcard;
    std::string mInfoText;
    std::int32_t mInfoState = 0;
    /** From start-up until this instance's (or the other instance's) population ended.
        @thread any */
    std::atomic<bool> mPopulating{false};
    std::future<void> mPopulationTask;
    /** Alive while the controller is: the message the ended population task posts checks it.
        @thread message */
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    /** Set by the population when the results must be refreshed; consumed by the timer.
        @thread any */
    std::atomic<bool> mRefreshRequested{false};
    /** Asks the population to stop at its next check. @thread any */
    std::atomic<bool> mStopRequested{false};
    /** Last value seen in the status row "UpdateCounter". */
    std::string mLastUpdateCounter = "0";
    /** Set by Init; cleared by the population, or by the timer once "DBUpdate" reads "0".
        @thread any */
    std::atomic<bool> mWaitingForOtherPopulation{false};
    /** The catalogue file existed before this controller; set before Init. */
    bool mCatalogueExisted = true;
    std::unique_ptr<TagsController> mTagMenu;
    bool mLoadingFirstResult = false;
    std::unique_ptr<PlaylistController> mPlaylistController;
    /** This instrument's catalogue key (its product id), put into every load request. */
    std::int32_t mInstrumentKey;
    /** Variation names are folder names of the default preset (effects only). */
    bool mVariationFolders;

    /** Runs on the population task's thread before the population, outside its exception
        guard. Set before Init; empty in normal use. Tests block the task on it until a stop is
        requested, or throw from it. @thread the population task */
    std::function<void()> mPopulationProbe;
    /** Counts the preset files read by the scan's visitor (tests). @thread the population task */
    std::atomic<int> mPresetFilesRead{0};

private:
    /** Loads the row `row` gives (-1: none) and closes the result popup; an exception is logged
        and lowers the loading state. */
    void LoadRowLogged(const std::function<std::int32_t()>& row);
    /** The row of the model's current preset path selected again (none: no current preset). */
    void SelectCurrentPresetRow();
    IOutputHWManager* GetHardware() const;
    /** " pi.instrument_variation_key_id = <key>" while a variation is selected. */
    SqlQuery VariationCondition() const;
    /** Steps 3 to 7 of Init: the status exchange and the population it decides. */
    void StartUpPopulation(bool inBackground);
    /** Init's `inBackground`: where a population of this instance runs. */
    bool mPopulatesInBackground = true;
    bool mStageView = false;
    /** Enables the variations filter by the instrument's variation table and shows or hides its
        widgets to match. */
    void ApplyVariationsDisplayRule();
    void InitFilterControllers();
};
} // namespace Kestavo::JuceKestavoLib
