#pragma once

#include "Catalogue/PresetResultRow.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetDataId.h"
#include "Preset/PresetIssue.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class Hunspell;

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class BottomInfoBar;
class ObserverSoundDesigner;

/**
 * The model of the sound-design window: the preset manager it works through, the choice of
 * presets (a bank, the browser's result list or its selection), the status text and progress the
 * information bar shows, the one background task with its stop request, the two issue lists of
 * a validation, the spell checker, and the export folder. The window creates it first and
 * destroys it last; its tabs, toolbar and information bar keep plain pointers to it. Every
 * operation of the sound-design tools is a method of it and starts through RunTask.
 *
 * The task model. At most one background task runs, on the worker thread "SoundDesignTask":
 *   Idle -> Running      RunTask in the background (or synchronously, from Idle or Finished)
 *   Running -> Stopped   RequestStop (CANCEL) or the destructor; the task sees it at its next
 *                        check (IsStopRequested) and returns when it likes
 *   Running/Stopped -> Finished   the background task returned (or threw: its text becomes a
 *                        status of kind kError)
 *   Finished -> Idle     FinishTask, at the information bar's next tick on the message thread:
 *                        the observers are told there, after the task returned
 *   Running -> Idle      a synchronous task returned (the observers told on the caller's thread)
 * A task advances GetProgress (0 to 1) and sets its messages with SetStatus; both reach the
 * screen at the bar's next tick (RefreshInfoBar restarts its timer and flash). What a task finds
 * for the tabs (the issue lists) it builds on its own and hands over whole as it ends; the
 * message thread takes it in FinishTask, before the observers are told, and the tabs read it
 * there through the const accessors (GetErrors, GetWarnings). The window's deletion joins the
 * worker first: a task never outlives its controller, and what it handed over goes with it.
 *
 * What a task may touch. The preset manager, the browser controller and its model, the
 * preferences and every JUCE object belong to the message thread: a background task reaches
 * them only while it holds AcquireMessageManagerLock, which SavePresetOnMessageThread,
 * ReplacePreset, GetPresetsToProcess, GetPackNames, DeletePreset and ReadExportFolder take for
 * their own calls. The lock gives up once a stop is requested, so that the destructor's join,
 * which runs on the message thread, always returns. Files below the presets root are written
 * through the preset manager's save road (SavePresetOnMessageThread), except what the imports
 * and the In App export write with PresetData::WritePresetFile (the catalogue learns an
 * imported bundle through AddPresetsToDataBase); a preset that replaces its own file, under the
 * same or a new name, goes through ReplacePreset, which saves first and deletes the old file
 * only after that save succeeded elsewhere. Exports go to
 * ExportFilePath(ReadExportFolder(), name), read once at the export's start, through
 * SafeFileWrite.
 *
 * @thread message, unless a member says otherwise
 */
class SoundDesignerModeController
{
public:
    /** The catalogue's key of this instrument, which the window passes. */
    static constexpr std::int32_t kInstrumentId = 12;

    /** The bank box's two entries that choose the browser's result list. */
    static constexpr const char* kFullResultList = "Full Result List";
    static constexpr const char* kFromSelection = "From Selection";

    /** The slot-0 text setting that holds the export folder. */
    static constexpr const char* kExportFolderSetting = "SoundDesign_export_folder_path";

    enum TaskState : std::int32_t
    {
        kIdle = 0,
        kStopped = 1,
        kRunning = 2,
        kFinished = 3,
    };

    /** The kinds of status texts; the bar flashes in the kind's colour (BottomInfoBar). */
    enum StatusKind : std::int32_t
    {
        kError = 0,
        kSuccess = 1,
        kWarning = 2,
        kImport = 3,
        /** The help text of an issue group, set on the bar itself, never as the status. */
        kHelp = 4,
    };

    /** The tabs' indexes as the tab container reports them (GetCurrentTab). */
    enum TabIndex : std::int32_t
    {
        kValidationTab = 0,
        kUtilitiesTab = 1,
        kExportTab = 2,
        kRecoTab = 3,
    };

    using Task = std::function<void()>;

    /** A copy of the status the bar shows. */
    struct Status
    {
        std::int32_t mKind = kSuccess;
        std::string mMessage;
    };

    /**
     * The JUCE message-manager lock as AcquireMessageManagerLock gives it: held (true) until it
     * goes or Release is called. On the message thread, or on a thread that holds the lock
     * already, it is true and releases nothing. Move-only; one thread uses it. @thread the one
     * that acquired it
     */
    class MessageManagerLock
    {
    public:
        MessageManagerLock() = default;
        MessageManagerLock(MessageManagerLock&& other) noexcept;
        MessageManagerLock& operator=(MessageManagerLock&& other) noexcept;
        MessageManagerLock(const MessageManagerLock&) = delete;
        MessageManagerLock& operator=(const MessageManagerLock&) = delete;

        ~MessageManagerLock() { Release(); }

        explicit operator bool() const { return mLocked; }

        void Release();

    private:
        friend class SoundDesignerModeController;

        MessageManagerLock(const juce::MessageManager::Lock* owned, bool locked)
            : mOwned(owned)
            , mLocked(locked)
        {
        }

        /** The lock to exit when this one goes; null when it holds nothing of its own. */
        const juce::MessageManager::Lock* mOwned = nullptr;
        bool mLocked = false;
    };

    /** Reads the resources folder and sets up the spell checker (none when its dictionaries
        are missing); both issue lists start empty with the user presets folder as root. */
    SoundDesignerModeController(IPresetManager* presetManager, std::int32_t instrumentId);
    /** Requests a stop and joins the worker; a task that waits for the message-manager lock
        gives up. */
    virtual ~SoundDesignerModeController();

    SoundDesignerModeController(const SoundDesignerModeController&) = delete;
    SoundDesignerModeController& operator=(const SoundDesignerModeController&) = delete;

    /** Called by the validation after each preset with the two lists and the preset; nothing
        here. @thread the task's */
    virtual void OnPresetValidated(const PresetIssueList& /*errors*/,
                                   const PresetIssueList& /*warnings*/,
                                   const PresetData& /*preset*/)
    {
    }

    // Observers and the information bar.

    /** Appends the observer (not owned; it dies before the controller). */
    void AddObserver(ObserverSoundDesigner* observer);

    const std::vector<ObserverSoundDesigner*>& GetObservers() const { return mObservers; }

    /** The bar that shows the status; it registers and unregisters itself. */
    void SetInfoBar(BottomInfoBar* bar) { mInfoBar = bar; }

    BottomInfoBar* GetInfoBar() const { return mInfoBar; }

    /** The status text and its kind; shown at the bar's next tick. @thread any */
    void SetStatus(std::int32_t kind, const std::string& message);
    /** A copy of the status, read whole. @thread any */
    Status GetStatus() const;
    /** The bar shows CANCEL, lays itself out for a running task, and restarts its flash and its
        3 ms timer; nothing without a bar. Operations call it after they change the status. */
    void RefreshInfoBar();

    // Tasks.

    /**
     * The only way an operation starts. In the background (the tabs' way): from Idle, joins the
     * previous worker, sets the progress to 0 and Running, refreshes the bar and starts the
     * worker on a copy of the task (std::system_error when no thread can be made, the state back
     * to Idle); while a task runs, shows kind kWarning "A task is running. Wait or cancel it"
     * and starts nothing; while Stopped or Finished, does nothing. Synchronously (from Idle or
     * Finished): progress 0, Running, the bar refreshed, the task run here, every observer told
     * OnTaskFinished, Idle; an exception of the task leaves it (after Idle) without telling the
     * observers, and an empty task throws std::bad_function_call. A synchronous start while a
     * background task runs is refused as busy: its Idle at the end would let the next start join
     * a worker that waits for this thread.
     */
    void RunTask(Task task, bool background);

    TaskState GetTaskState() const { return static_cast<TaskState>(mTaskState.load()); }

    /** The state the bar reads at each tick. */
    const std::atomic<std::int32_t>* GetTaskStateValue() const { return &mTaskState; }

    /** CANCEL: Running becomes Stopped; any other state stays (a stop that comes after the task
        returned would leave no task to end it). True when it stopped one. @thread any */
    bool RequestStop();

    /** Whether a stop was requested; a task checks it where its operation says. @thread any */
    bool IsStopRequested() const { return mTaskState.load() == kStopped; }

    /** The bar's tick: when a background task has finished, tells every observer
        OnTaskFinished with the current tab, in registration order, then Idle; true when it did.
        Nothing in any other state. */
    bool FinishTask();

    /** The running task's progress, 0 to 1. @thread any */
    double GetProgress() const { return mProgress.load(); }

    void SetProgress(double progress) { mProgress.store(progress); }

    /** Adds to the progress (commonly 1/N per element of N). @thread any */
    void AdvanceProgress(double step);

    /** The progress the bar draws while Running. */
    const std::atomic<double>* GetProgressValue() const { return &mProgress; }

    /**
     * The JUCE message-manager lock for a background task: attempted again, with short sleeps,
     * until it is held or a stop is requested (then it gives up: false, logged). True at once on
     * the message thread or on a thread that holds the lock already (it then releases nothing);
     * false without a message manager. @thread any (a background task's)
     */
    MessageManagerLock AcquireMessageManagerLock();

    // The choice of presets.

    /** Chooses what the operations work on (the bank box's text): "Full Result List" the
        browser's results, "From Selection" their selected rows (stored as "Full Result List"),
        any other name that bank. Shows "Selected Pack " + name (kSuccess) and true when it holds
        presets, "No Preset in bank " + name (kError) and false when not; the observers are told
        OnPackSelected either way, then the bar refreshed. While a background task runs the
        choice stays (the task reads it) and the busy status shows. */
    bool SelectPack(const std::string& name);

    /**
     * The presets of the choice, in order, taken before an operation's loop: the identities
     * read from the result list's files (its selected rows, or all of them; unreadable files
     * left out), else the bank's presets from the catalogue; empty with a kError status when
     * the selection or the view is missing ("Unable to get presets from the result list
     * selection") or nothing was chosen ("Please select a pack"). Throws std::runtime_error
     * "The preset Browser Controller hasn't been created yet" without a browser controller.
     * From a task the browser is read under AcquireMessageManagerLock (empty when it gave up).
     * @thread any
     */
    std::vector<PresetDataId> GetPresetsToProcess();

    /** Every pack name of this instrument's presets shown in the browser, factory and user, in
        byte order; empty names stay. Throws without a browser controller. @thread any */
    std::vector<std::string> GetPackNames();

    /**
     * The presets of every factory pack of this instrument (every instrument's for the
     * multi-instrument host's, 60), pack after pack in GetPackNames order and each in the
     * catalogue's order; user packs add nothing. Shows "Getting all presets... " (kWarning)
     * without refreshing the bar. A pack with an empty name is left out: its query would ask
     * for every pack. Empty when the message-manager lock gave up. Throws without a browser
     * controller. @thread any (the message thread while the Utilities tab is built)
     */
    std::vector<PresetDataId> GetAllPresets();

    /**
     * The recommendation files of a bank below `folder` / "recommendation" (which is not made:
     * without it no file is written). The presets: GetAllPresets when `useAllPresets` (none for
     * an effect product), else the chosen bank's (none for the result list or no choice). Each
     * is listed as "<pack>/<name> - <instrument with version> - Path : <relative path>", with
     * the progress and "Generating ..." status; a stop ends the loop before the next preset.
     * Writes "dataset_mfcc.json" (the JSON null) when `writeJson`, and, when a preset was
     * listed, "<bank>_CHECKED.txt" (`checkMode`) or "<bank>_GENERATED.txt" with the lines; each
     * file replaced whole. Status: "Generated k / n files" (kSuccess), or in check mode "OK"
     * (kSuccess) or "Failed to generate k files" (kWarning). True only when no preset was
     * listed and not `resultAlwaysFalse`. @thread the task's
     */
    bool GenerateRecommendationDataset(const std::filesystem::path& folder, bool useAllPresets,
                                       bool checkMode, bool writeJson, bool resultAlwaysFalse);

    // Filters and one parameter over the choice. Each runs as the Utilities tab's background
    // task, without a stop check or progress. A filter that matched replaces the browser's result
    // rows with its own in one step under the message-manager lock (ShowResultRows); a match
    // that the catalogue does not hold (no whole-number key for its path) is left out, logged.
    // Each throws std::runtime_error without a browser controller. @thread the task's

    /** The comparisons of FilterByParameterValue, in the operator box's order. */
    enum Comparison : std::int32_t
    {
        kEqual = 0,
        kLessOrEqual = 1,
        kGreaterOrEqual = 2,
        kLess = 3,
        kGreater = 4,
        kNotEqual = 5,
    };

    /** The text as one float, read as IsNumber accepts it (classic locale, no blank
        skipped); 0 when it holds none. */
    static float ReadNumber(const std::string& text);

    /** Whether `stored` compares true with `entered` (32-bit floats); false for a code outside
        Comparison. */
    static bool Compare(float stored, std::int32_t comparison, float entered);

    /** Every preset of GetAllPresets whose sound designer is `designer` (byte for byte), or all
        of them for "ALL", into the result list: "N presets match. See the result list"
        (kSuccess), else "No preset match" (kWarning) with the rows as they were. */
    void FilterBySoundDesigner(const std::string& designer);

    /**
     * The presets of the choice whose float parameter `parameterName` compares true with
     * `entered` (a preset without it never matches) into the result list, and the matches into
     * "<key>.csv" in the export folder: "Preset,Value", then "<path>,<value>" per match (six
     * significant digits). The key is the name, "_Slot1_" + name when the choice is of the
     * multi-instrument host (mAllCalvenorPresets): its first part. A key that is no safe file
     * name, or a folder that cannot take the file, writes no file (logged); the rows still go
     * to the list. No match: "No preset match" (kWarning), nothing written.
     */
    void FilterByParameterValue(const std::string& parameterName, const std::int32_t& comparison,
                                float entered);

    /**
     * Sets `value` on the parameter `parameterName` of every preset of the choice and stores
     * each changed preset through ReplacePreset. A value that reads whole as one float
     * (IsNumber) must lie in [0, 1] and goes to the float parameter of that name (added
     * when missing and `createMissing`); any other value is a text for an existing text
     * parameter (never added). A preset that does not read or cannot take the value shows its
     * error (kError) and is skipped. The end: "<name>  changed to <value> for N presets"
     * (kSuccess), N the whole list.
     */
    void SetParameterOnAllPresets(const std::string& parameterName, const std::string& value,
                                  bool createMissing);

    /** The bank the operations name, "Full Result List" for the result list. */
    const std::string& GetSelectedPack() const { return mSelectedPack; }

    bool UsesResultList() const { return mUseResultList; }

    bool UsesSelection() const { return mUseSelection; }

    // Validation and fixes.

    /** Newer preset-data class versions than this one are not read by the released host
        product (issue 37). */
    static constexpr std::int32_t kHighestReleasedClassVersion = 7;

    /**
     * The refresh button's task, and the bank box's, on the Validation tab (in the background):
     * "Validating Pack " + the bank (kWarning), then every preset of the choice checked in
     * order into two new issue lists: its file read whole (unreadable:
     * issue 43 and "Can't read " + its place, kError), its file head (34, 38, 37 above
     * kHighestReleasedClassVersion), the library's rules with the bank as the only allowed
     * pack, its names, the comment's spelling (with a spell checker), the instrument's own
     * rules, then OnPresetValidated; then each file of the bank's folders that the catalogue
     * refused (GetRefusedFiles: broken before it was first scanned) as issue 43 with its place;
     * the progress grows by 0.75 / N a preset and ends at 1. A
     * stop is seen between presets: "Validation cancelled" (kWarning). The end: the bank + " is
     * not valid" (kWarning) when either list holds an issue, else + " is valid !" (kSuccess).
     * The issues' paths lie below the catalogue's presets root. The two lists, even empty
     * (no preset chosen, a stop), replace the shown ones once the task ended (GetErrors,
     * GetWarnings). Throws std::runtime_error without a browser controller. @thread the task's
     */
    void ValidatePack();

    /**
     * The repair of the issue's kind (0 to 16; any other kind changes nothing and counts as
     * fixed) on the issue's preset copy, and on its current path for the renaming kinds;
     * nothing is written. True when the issue counts as fixed; false, with nothing changed,
     * for a preset without a name or a pack. Kind 12 loads the copy into the plug-in
     * (IPresetManager::ApplyControllerState) and takes the plug-in's state back when the
     * plug-in repaired a macro (HasRepairedMacros, GetControllerState). @thread message
     */
    bool ApplyFixes(PresetIssue& issue);

    /**
     * Stores the issue's preset copy by ReplacePreset: on success the issue leaves its list and
     * the other issues of its file carry its copy and the path written; on failure nothing
     * changes on disk and the issue stays. Then the catalogue's unreferenced rows go and the
     * browser refilters and shows its results again. With `notify`: "Fixed " + name (kSuccess)
     * or "Error when trying to fix " + name (kError), the bar refreshed, every observer told
     * OnTaskFinished. Refused as busy while a task runs (ReportBusy). True when the preset was
     * stored. Throws std::runtime_error, before anything is written, without a browser
     * controller. @thread message
     */
    bool FixPreset(PresetIssue& issue, bool notify);

    /**
     * "Fix All": ApplyFixes on each issue in order, and FixPreset (without notify) on those it
     * fixed, while no stop is requested; after each, the progress grows by 1 / N and the
     * message loop runs for 100 ms (the bar repaints, CANCEL can be pressed). The end:
     * "Fixing cancelled" (kWarning, progress 1), "Fixed N Presets" (kSuccess) when all were
     * fixed and stored, else "Some Fixes failed" (kWarning); the observers are told, then
     * Finished (the bar tells them once more and sets Idle). Runs as the task itself (Running
     * meanwhile); refused as busy while a task runs. True when every issue was fixed and
     * stored. @thread message
     */
    bool FixPresets(std::vector<PresetIssue> issues);

    /** While a task runs (Running or Stopped, "Fix All" included): shows kWarning "A task is
        running. Wait or cancel it" and answers true; false otherwise. */
    bool ReportBusy();

    /** Whether FixPresets runs (its message loop may be where the caller is). */
    bool IsFixingPresets() const { return mFixingPresets; }

    /** While FixPresets runs: requests its stop and keeps `action` to run as FixPresets' last
        step, once its message loop has returned, in place of telling the observers (the
        window's deletion: the action may delete this controller); false, `action` dropped,
        otherwise. @thread message, or a thread that holds the message-manager lock */
    bool CallWhenFixesReturn(std::function<void()> action);

    /**
     * The store that never loses a preset, for every operation that rewrites a preset whose
     * file lies at `oldPath`: refused (logged, nothing written) when `oldPath` lies outside the
     * presets root, when no file is there any more, or when the place the save road would
     * write holds another preset's file
     * (names compared without case; the preset's own file is no other); then the preset is
     * saved through SavePresetOnMessageThread (a temporary file and a rename). Only when that
     * succeeded under another path than `oldPath`, the old file and its catalogue rows are
     * deleted and its bank folder too when it is now empty and lies strictly below the
     * instrument's "Factory" or "User" folder; under the same path the file was replaced in
     * place and its row updated. An empty `oldPath` only saves. The save's result comes back
     * (not ok after a refusal). Throws std::runtime_error without a browser controller.
     * @thread any (a background task's: it takes the message-manager lock)
     */
    PresetSaveResult ReplacePreset(const PresetData& preset, const std::string& oldPath);

    // Batch edits: every preset of the choice (GetPresetsToProcess) changed at once. Each is
    // read from the file the catalogue knows for it (a row outside the presets root is refused,
    // logged, like a file that does not read) and stored again, by ReplacePreset (the renaming
    // edits: saved first, the former file and row deleted only after) or in place
    // (PresetData::WritePresetFile, temporary file and rename; the catalogue is not touched).
    // A preset the edit leaves as it was is not stored by replacement (a store in sound-design
    // mode also moves the preset into the factory tree), and a name edit that changed no name
    // says so (kWarning) in place of its end status.
    // A preset that cannot be read or stored shows "Error when loading preset" or "Error when
    // saving preset " + its name (kError) and is left as it was; the edit goes on with the next
    // one, or ends there when its own failures end it. The edits that go on end with their
    // success status, unless a preset could not be stored: its error then stays. A stop request
    // ends the edits that honour it before the next preset and leaves their start status.
    // @thread the task's, unless said otherwise

    /** "Setting Affix": `affix` put before (`isPrefix`) or after every preset name, or, when
        not `add`, its first occurrence taken out; "Affix Changed". A name that does not change
        is not stored: an empty affix reads nothing ("The affix is empty: no preset name
        changed", kWarning), and a removal that no name holds ends "No preset name holds " +
        affix + ": no preset name changed" (kWarning). Honours a stop. */
    void SetAffix(bool isPrefix, bool add, const std::string& affix);
    /** "Setting AAA -> Aaa": FormatPresetName on every name; "Conversion Done". Honours a stop. */
    void FormatPresetNames();
    /** The name with each capital letter after the first of its word (words end at spaces and
        underscores) in lower case; only ASCII A to Z change. @thread any */
    static std::string FormatPresetName(const std::string& name);
    /** Moves every preset to the instrument `instrumentId`; after each, "Instrument ID changed
        to " + its table name + " - Please reload the bank" (kSuccess). */
    void SetInstrumentId(const int& instrumentId);
    /** Whether every preset of the choice plays one instrument: the first that names one
        (presets of id 0 and presets that do not read before it do not count) against all that
        follow. Sets mAllSameInstrument, and mAllCalvenorPresets when every preset is one and
        that instrument is the host's (60). @thread message */
    void CheckSameInstrument();
    /**
     * "Reseting Macros": ResetPresetMacros on every preset, each stored whatever it reported;
     * "Reset Macros Done". A preset that does not read ends it. Loads the presets into the
     * plug-in: started synchronously (RunTask without the background), it leaves the plug-in
     * holding the last preset it loaded. Refused (kError, nothing read) on any other thread
     * than the message thread. @thread message
     */
    void ResetMacros(std::optional<int> macroIndex);
    /**
     * The macros (all, or the chosen one, 0 to 3) of one preset rebuilt from the instrument
     * description through the plug-in: in the host product (instrument 60) a single preset is
     * turned into a host multi first when one macro is asked for (elsewhere the plug-in plays
     * the single itself), the old macro parameters removed, the preset loaded into the
     * plug-in, its macros generated (a two-part host multi) or reloaded (parts 0 to 2), and the
     * plug-in's state taken back into the preset (as a single again when it was converted). A
     * single preset without a chosen macro only loses its macros. False, with "Error when
     * loading preset " + name (kError), when the plug-in could not load it or answered with a
     * state of another instrument: the preset keeps the rest of what it had. @thread message
     */
    bool ResetPresetMacros(PresetData& preset, std::optional<int> macroIndex);
    /** "Renaming Macros " + "All" or the macro's number: the default macro names written in
        place; "Rename Macros Done". */
    void RenameMacros(std::optional<int> macroIndex);
    /** "Reformat Macros Name": each macro name in lower case with a capital first letter ("fx"
        becomes "FX"), written in place; "Reformat Macros Done". */
    void ReformatAllMacroNames();
    /** "Converting to Multi": every single preset made a host multi (60, mode Multi) with
        itself in part 1; host multis stay. "Conversion Done". Honours a stop. */
    void ConvertPresetsToMulti();
    /** "Duplicate FX from " + the base: every "FXBus..." value of the last preset of the choice
        named `basePresetName` set in each other host multi of the choice; "Preset " + name +
        " must be an Calvenor preset" for another; presets of the base's name stay untouched.
        Honours a stop. */
    void DuplicateFX(const std::string& basePresetName);
    /**
     * Writes each preset of the choice again as a preset of the effect's variation `variation`
     * (its pack, its variation index, its variation parameter set), under the instrument's
     * folder; the sources stay. A copy written before is replaced (through the save road's
     * temporary file), a folder at its place is left alone. Ends "Convert to Variation" + the
     * name + ": OK " + the counts "(Presets :c created, r replaced, l left)". Honours a stop
     * ("Convertion cancelled " + the counts).
     */
    void ConvertToVariation(const std::string& variation);

    // Files.

    /**
     * Writes the preset's file below the presets root and updates the catalogue and the
     * browser (the preset manager's SavePresetFileAndUpdatePresetList with part slot 0,
     * versions stamped and the results reselected) under the message-manager lock; its result
     * (success, and the path written) comes back. Nothing is written when the lock gave up (a
     * stop was requested: the window closes). @thread any (a background task's)
     */
    PresetSaveResult SavePresetOnMessageThread(const PresetData& preset);

    /** Deletes the preset file at the path and its catalogue rows through the browser
        controller (paths outside the presets root are refused there); false when nothing was
        deleted. Throws without a browser controller. @thread any */
    bool DeletePreset(const std::string& path);

    /**
     * The export folder of this export, read once at its start: the slot-0 setting
     * "SoundDesign_export_folder_path", else the XDG Desktop folder; kept in mExportFolder.
     * From a task under AcquireMessageManagerLock; empty (mExportFolder unchanged) when the
     * lock gave up or no folder is known. @thread any
     */
    std::string ReadExportFolder();

    /** The file `name` below `folder` when the name is one safe file name (IsSafePathComponent,
        at most 255 bytes) and the folder is known; none, with a logged refusal, otherwise.
        @thread any */
    static std::optional<std::filesystem::path> ExportFilePath(const std::string& folder,
                                                               const std::string& name);

    // The table exports. Each reads the export folder once, builds its file whole and writes it
    // through SafeFileWrite: a failed export leaves the previous file as it was. Columns are
    // joined by kCsvSeparator without quoting; only a comment is cleaned (each ";" becomes ".").
    // @thread the task's

    static constexpr const char* kCsvSeparator = ";";

    /** The issue kind of a preset that the In App export cannot read or rewrite. */
    static constexpr std::int32_t kUnreadablePresetIssue = 43;

    /**
     * The pack for in-app distribution, below the export folder: "<pack>_InApp/<YYYYMMDD_HHhMM>"
     * (local time) holding each preset file under presets/<slug>/ and each sample it plays
     * under samples/<slug of the sample's instrument>/ (copies made only when missing), then the
     * bundle "<pack>.<bank extension>" of every preset that read. A preset file that does not
     * read (or, written by class version 8 or 9, cannot be rewritten first) is added to the
     * shown errors once the export ended, and left out; a missing sample ends the export. Then the
     * recommendation step (GenerateRecommendationDataset on the stamp folder, which never reports
     * success for this export): the export ends with "Error - Recommendation generation failed".
     * Cancellable before each preset and after the bundle.
     */
    void ExportToInApp();
    /** "<pack>_info.yml": the pack descriptor of BuildPackDescriptor. Not cancellable. */
    void ExportToYaml();
    /** The pack descriptor's text: the pack's figures (designers, presets, their types and
        instruments, the host products that play them), fixed defaults and "TBD" where the pack
        must be described by hand. `onStep` is called once per preset in each of the four
        passes (the progress). @thread any */
    static std::string BuildPackDescriptor(const std::string& pack,
                                           const std::vector<PresetDataId>& presets,
                                           const std::function<void()>& onStep);

    /** "<pack>.csv": a header, then one row per preset whose file reads (name, designer, bank,
        instrument, type, subtype, artist, comment). The only cancellable one: a stop keeps the
        rows so far and shows "Export cancelled". */
    void ExportToCsv();
    /** "<pack>_COMMENTS.csv": the preset's path below the presets root, then its comment, the
        layout ImportComments reads back. */
    void ExportComments();
    /** "<pack>_ARTISTS.csv": name and artist. Its start status stays as the end's. */
    void ExportArtists();
    /** "preset_spell_issues.txt": the comment spelling issues of the last validation, in the
        order they were found; an empty file when there are none. */
    void ExportSpellIssues();

    /**
     * The presets selected in the browser's result list side by side (never the bank box's
     * choice), written whole to `path` (UTF-8), the file the user chose: each preset a column,
     * each identity field, metadata entry, parameter and data parameter a row, in tables of
     * their own for host multi presets and their parts (PresetComparisonTable). With `diffOnly`
     * the rows on which the presets agree are left out, and two presets also get the rows only
     * one of them has in sections of their own. Status "Exporting to CSV..." (kImport), then
     * "Export done" (kSuccess) or the failure (kError): no view or selection, too few presets,
     * "Failed to read " + the unreadable files' names (nothing written), or "Error when trying to
     * open file". Leaves the progress and the task state alone: it cannot be cancelled. Throws
     * std::runtime_error without a browser controller.
     */
    void ExportParamsToCsv(const std::string& path, bool diffOnly);

    /**
     * The text of a data parameter's stored bytes: a mapped parameter ("__Mapped...",
     * "__HW_Mapped...", or "Macro..." holding "Mapped") names the parameter of the little-endian
     * 32-bit id its first four bytes hold ("None" for -1, the id in decimal when it has no name;
     * shorter values are read as the other texts are); a "SampleObject" gives its audio sample
     * as AudioSample("path", kind, folder), or "AudioSample()"; bytes that are no text give
     * "(hexdump) " and every byte in lowercase hexadecimal; a text loses its NUL bytes (a run
     * inside becomes one blank). @thread any
     */
    std::string DataParamValueToText(const std::string& name, const std::string& value) const;

    /** The export folder every later export writes into: stored as the slot-0 setting (the
        listeners not told), read back, then "New path : " + the folder (kSuccess) shown. */
    void SetExportFolder(const std::string& folder);

    // The bank imports, each given the Export tab's file (and bank) as it chose them. A bundle
    // is read under the message-manager lock, its presets added to the library under their
    // bundle identities (AddPresetsToDataBase), then written again as the import says, each
    // through the read-back write: an existing file is replaced only by a whole new one.
    // @thread the task's

    /** The bundle's one preset as the instrument's "Default" template of the factory bank
        "Factory"; `bank` only names the import in its status. A bundle of any other count ends
        "Should have only one preset" and adds nothing to the library. */
    void ImportAsDefault(const std::string& file, const std::string& bank);
    /** Every preset of the bundle as a factory preset of `bank`, its samples checked first
        (CheckFactorySamples; both slots of a host preset), each file catalogued once written so
        that the bank is in the bank box at once. A preset that cannot be written is logged and
        ends the import with an error; cancellable after each preset. */
    void ImportAsFactory(const std::string& file, const std::string& bank);
    /** "path;comment" or "path,comment" lines (the first separator splits; a comment in double
        quotes loses them): each comment into the preset file at that path below the presets
        root; a path that climbs out, is absolute or names no preset file is refused. The first bad
       line ends the import; the lines before it stay applied. */
    void ImportComments(const std::string& file);

    // The tabs.

    void SetCurrentTab(std::int32_t tab) { mCurrentTab = tab; }

    std::int32_t GetCurrentTab() const { return mCurrentTab; }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

    std::int32_t GetInstrumentId() const { return mInstrumentId; }

    /** The spell checker of the preset texts; null when its dictionaries are missing. */
    Hunspell* GetSpellChecker() const { return mSpellChecker.get(); }

    /** Replaces the spell checker (null: the comments are not spell-checked). Not while a task
        runs. */
    void SetSpellChecker(std::unique_ptr<Hunspell> checker);

    /** The last same-instrument check found one instrument for the whole choice. */
    bool AllSameInstrument() const { return mAllSameInstrument; }

    /** That instrument is the multi-instrument host's (60). */
    bool AllCalvenorPresets() const { return mAllCalvenorPresets; }

    /** The errors and warnings the Validation tab shows: those of the last validation (the In
        App export adds its unreadable presets to the errors), as the task handed them over when
        it ended, less the issues fixed since. */
    const PresetIssueList& GetErrors() const { return mIssues.mErrors; }

    const PresetIssueList& GetWarnings() const { return mIssues.mWarnings; }

    /** The file and bank the Export tab chose for an import; the tab hands a task copies. */
    const std::string& GetImportFile() const { return mImportFile; }

    const std::string& GetImportBank() const { return mImportBank; }

    void SetImportFile(std::string file) { mImportFile = std::move(file); }

    void SetImportBank(std::string bank) { mImportBank = std::move(bank); }

    /** The resources folder when the controller was made (empty when none was known). */
    const std::string& GetResourcesFolder() const { return mResourcesFolder; }

    /** The export folder ReadExportFolder read last. @thread message, or a task that holds the
        message-manager lock */
    const std::string& GetExportFolder() const { return mExportFolder; }

private:
    friend class SoundDesignerModeControllerTestAccess;

    /** The two issue lists of a validation. */
    struct IssueLists
    {
        PresetIssueList mErrors;
        PresetIssueList mWarnings;
    };

    /** An issue that a task other than the validation found (the In App export's unreadable
        presets), for the shown errors. */
    struct AddedIssue
    {
        PresetIssueKind mKind = 0;
        std::string mText;
        PresetData mPreset;
    };

    /** What a task hands to the message thread as it ends: a validation's lists, which replace
        the shown ones, and issues added to the shown errors. */
    struct TaskResults
    {
        std::optional<IssueLists> mValidation;
        std::vector<AddedIssue> mAddedErrors;
    };

    /** Hands its results over as it goes, however the operation ends (HandOver). */
    struct HandOverAtEnd
    {
        SoundDesignerModeController& mController;
        TaskResults mResults;

        ~HandOverAtEnd();
    };

    /** The browser controller; std::runtime_error "The preset Browser Controller hasn't been
        created yet" without one. */
    PresetBrowserController& Browser() const;
    /** One preset of ValidatePack: its file at `path`, `allowedPacks`, the run's changed flag;
        its issues go to `found`. */
    void ValidatePreset(IssueLists& found, const PresetDataId& preset, const std::string& path,
                        const std::vector<std::string>& allowedPacks, bool& changed);
    /** Issue 43 for a file of the bank that the catalogue refused (it has no row), named by
        its place in the library; its status "Can't read " + the place (kError). */
    void ReportRefusedFile(IssueLists& found, const std::filesystem::path& file);
    /** The checks of ValidatePreset on the preset read (`read`) from `path`, in their order. */
    void CheckPreset(IssueLists& found, PresetData& preset, bool read, const PresetDataId& identity,
                     const std::string& path, const std::vector<std::string>& allowedPacks,
                     bool& changed);

    /** Hands an operation's results over as it ends. From the worker they wait, whole, for the
        task's end on the message thread (TakeTaskResults); anywhere else (a synchronous task,
        an operation called on the message thread) they are shown at once. @thread any */
    void HandOver(TaskResults results);
    /** What the last background task handed over becomes what the tabs show; nothing when it
        handed over nothing. */
    void TakeTaskResults();
    void ShowResults(TaskResults results);

    /** How one batch edit reads, stores and reports (SetAffix and the others). */
    struct BatchEdit
    {
        /** The start status (kWarning); none when empty. */
        std::string mStartStatus;
        bool mHonoursStop = false;
        /** A preset that does not read (or cannot be stored) ends the edit; its message then
            names it. */
        bool mStopOnFailure = false;
        bool mInPlace = false;
        /** Each stored preset adds its share to the progress. */
        bool mCountsProgress = true;
        /** The end status (kSuccess); none when empty. */
        std::string mEndStatus;
        /** The end status (kWarning) in place of mEndStatus when the edit changed no preset
            at all (none was stored); mEndStatus when empty. */
        std::string mUnchangedStatus;
    };

    /** What a batch edit's step did with one preset. */
    enum class EditOutcome
    {
        /** Changed: stored, and counted in the progress. */
        kStore,
        /** Left as it was: neither stored nor counted. */
        kSkip,
    };

    /** The batch loop over `presets` with the edit's choices; `edit` changes one preset read,
        `stored` (optional) runs after each store that succeeded. A preset the edit left as it
        was is not stored by replacement (its share of the progress still counts): that store
        would only move it (sound-design mode). */
    void RunBatchEdit(const BatchEdit& batch, const std::vector<PresetDataId>& presets,
                      const std::function<EditOutcome(PresetData&)>& edit,
                      const std::function<void()>& stored = {});
    /** The file of the preset as the catalogue knows it, read into `preset`; false (logged)
        when there is none, when it lies outside the presets root or when it does not read. */
    bool ReadCataloguePreset(const PresetDataId& identity, PresetData& preset, std::string& path);
    /** Where the save road writes the preset (its instrument's folder below `root`, the
        factory tree in sound-design mode); empty for names that are no file names. */
    std::filesystem::path SaveRoadPlace(const PresetDataId& identity,
                                        const std::filesystem::path& root) const;
    /** FixPreset without the busy check (FixPresets runs as the task itself). */
    bool StoreFix(PresetIssue& issue, bool notify);
    /** The catalogue's presets root (empty without one); the caller holds the message-manager
        lock. */
    std::filesystem::path PresetsRootLocked();
    /** The root the library's preset files lie below: the preset manager's, else the user
        presets folder. Under the message-manager lock. */
    static std::filesystem::path PresetsRootOf(IPresetManager* manager);
    /** Reads the bundle (its carried files below the presets root, given in `presetsRoot`)
        and adds the presets it read to the library, unless `expected` (0: any) differs from the
        presets it holds, read and refused: a bundle the import refuses adds nothing; `refused`
        counts those the reader refused (names that are no file names). False (logged) for a
        file that is missing or not a bundle, or when the lock gave up. */
    bool ReadImportBundle(const std::string& file, std::vector<PresetData>& presets,
                          std::filesystem::path& presetsRoot, std::size_t& refused,
                          std::size_t expected = 0);
    /** The imported preset file at `path` into the catalogue (a row of the bank), under the
        message-manager lock; logged when it could not be. */
    void CatalogueImportedPreset(const PresetDataId& identity, const std::filesystem::path& path);
    /** The preset's file as the browser's catalogue knows it, else below the presets root by
        the identity's own path; empty when neither is known. */
    std::filesystem::path FindPresetFile(const PresetDataId& identity);
    /** The export's file `name` in the export folder, written whole; false, logged, with
        nothing replaced when the name or the folder is refused or the write fails. */
    bool WriteExportFile(const std::string& folder, const std::string& name,
                         const std::string& text);

    /** The catalogue's file of each identity, in order (empty where it has none), as
        FindPresetFilePath finds it: the shown files of each instrument the identities play are
        read once, under the message-manager lock a bounded run of rows at a time; none when
        the lock gave up. */
    std::vector<std::string> FindPresetPaths(const std::vector<PresetDataId>& identities);
    /** The result row of the preset at `path`, the identity copied and the key the catalogue's
        for that path; none (logged) when the catalogue holds no whole-number key for it. The
        caller holds the message-manager lock. */
    std::optional<PresetResultRow> BuildResultRowLocked(const PresetDataId& identity,
                                                        const std::string& path);

    /** The result rows of the presets at the paths (BuildResultRowLocked), in order. */
    std::vector<PresetResultRow> BuildResultRows(const std::vector<PresetDataId>& identities,
                                                 const std::vector<std::string>& paths);
    /** Replaces the model's result rows with `rows` under the message-manager lock, shows their
        count, refreshes the browser's list without a query and has the view update its
        selection and counts. */
    void ShowResultRows(std::vector<PresetResultRow> rows);

    /** The presets of the result list's paths, in their order; unreadable files left out. */
    static std::vector<PresetDataId> ReadIdentities(const std::vector<std::string>& paths);
    /** The worker's body: the task, its exception as a kError status, then Finished. */
    void RunInBackground(const Task& task);
    void TellTaskFinished();

    /** See AllSameInstrument and AllCalvenorPresets; written by CheckSameInstrument. */
    bool mAllSameInstrument = false;
    bool mAllCalvenorPresets = false;
    /** The lists the tabs show. Written on the message thread while no task runs: a task's
        results are shown once it ended, and a fix is refused while a task runs. */
    IssueLists mIssues;
    /** What the running background task handed over, until the message thread takes it. */
    std::mutex mHandedOverMutex;
    std::optional<TaskResults> mHandedOver;
    std::string mImportFile;
    std::string mImportBank;
    std::string mResourcesFolder;
    /** The export folder ReadExportFolder read last; written under the message-manager lock. */
    std::string mExportFolder;

    IPresetManager* mPresetManager;
    std::int32_t mInstrumentId;
    std::vector<ObserverSoundDesigner*> mObservers;
    BottomInfoBar* mInfoBar = nullptr;
    bool mUseResultList = false;
    bool mUseSelection = false;
    std::string mSelectedPack;
    mutable std::mutex mStatusMutex;
    std::string mStatusMessage;
    std::int32_t mStatusKind = kSuccess;
    std::thread mWorker;
    std::atomic<std::int32_t> mTaskState{kIdle};
    std::atomic<double> mProgress{0.0};
    /** The worker's attempts at the message-manager lock; the destructor aborts a waiting one. */
    juce::MessageManager::Lock mMessageManagerLock;
    std::int32_t mCurrentTab = kValidationTab;
    std::unique_ptr<Hunspell> mSpellChecker;
    bool mFixingPresets = false;
    /** Run as FixPresets' last step (CallWhenFixesReturn). */
    std::function<void()> mWhenFixesReturn;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
