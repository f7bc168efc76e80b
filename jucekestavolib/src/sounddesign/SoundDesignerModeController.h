#pragma once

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
 * screen at the bar's next tick (RefreshInfoBar restarts its timer and flash).
 *
 * What a task may touch. The preset manager, the browser controller and its model, the
 * preferences and every JUCE object belong to the message thread: a background task reaches
 * them only while it holds AcquireMessageManagerLock, which SavePresetOnMessageThread,
 * GetPresetsToProcess, GetPackNames, DeletePreset and ReadExportFolder take for their own
 * calls. The lock gives up once a stop is requested, so that the destructor's join, which runs
 * on the message thread, always returns. Files below the presets root are written through the
 * preset manager's save road (SavePresetOnMessageThread); exports go to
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

    /** The bank the operations name, "Full Result List" for the result list. */
    const std::string& GetSelectedPack() const { return mSelectedPack; }

    bool UsesResultList() const { return mUseResultList; }

    bool UsesSelection() const { return mUseSelection; }

    /** The refresh button's task, and the bank box's, on the Validation tab (in the
        background). The bank's presets are read and counted: "<bank>: N presets" (kSuccess);
        the checks of each preset join it with the Validation tab. @thread the task's */
    void ValidatePack();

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

    // The tabs.

    void SetCurrentTab(std::int32_t tab) { mCurrentTab = tab; }

    std::int32_t GetCurrentTab() const { return mCurrentTab; }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

    std::int32_t GetInstrumentId() const { return mInstrumentId; }

    /** The spell checker of the preset texts; null when its dictionaries are missing. */
    Hunspell* GetSpellChecker() const { return mSpellChecker.get(); }

    /** The last same-instrument check found one instrument for the whole choice. */
    bool mAllSameInstrument = false;
    /** That instrument is the multi-instrument host's (60). */
    bool mAllCalvenorPresets = false;
    /** Errors and warnings of the last validation; cleared at its start, read by the Validation
        tab when it finishes. Written by the task, read on the message thread after it. */
    PresetIssueList mErrors;
    PresetIssueList mWarnings;
    /** The file and bank the Export tab chose for an import. Message thread only: the tab hands
        a task copies of them. */
    std::string mImportFile;
    std::string mImportBank;
    /** Held by the validation while it works on one preset. */
    std::mutex mMutex;
    /** The resources folder when the controller was made (empty when none was known). */
    std::string mResourcesFolder;
    /** The export folder ReadExportFolder read last; written under the message-manager lock. */
    std::string mExportFolder;

private:
    /** The presets of the result list's paths, in their order; unreadable files left out. */
    static std::vector<PresetDataId> ReadIdentities(const std::vector<std::string>& paths);
    /** The worker's body: the task, its exception as a kError status, then Finished. */
    void RunInBackground(const Task& task);
    void TellTaskFinished();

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
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
