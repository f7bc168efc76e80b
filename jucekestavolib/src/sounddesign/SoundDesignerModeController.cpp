/*
 * Runs the sound-design window's operations one at a time and carries their results back to the
 * message thread. RunTask sets the atomic state to Running and runs the task in place or on the
 * worker; RunInBackground leaves Finished behind, and FinishTask then takes the results, tells the
 * observers and returns to Idle. Issue lists cross threads through HandOver and a mutex, the
 * status text through a second mutex, state and progress as atomics. Methods that touch the
 * browser or the preset manager first take the message-manager lock, and return early with an
 * empty or failed result when it is refused.
 */
#include "sounddesign/SoundDesignerModeController.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "LogCategories.h"
#include "PathTools.h"
#include "Preset/PresetFolders.h"
#include "Preset/SafeFileWrite.h"
#include "Preset/SpellChecker.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/ObserverSoundDesigner.h"
#include "sounddesign/SoundDesignerControllerCommon.h"

#include <algorithm>
#include <chrono>
#include <hunspell/hunspell.hxx>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <system_error>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using ControllerCommon::kBusy;
/** The longest file name the file systems take (NAME_MAX). */
constexpr std::size_t kMaxFileNameBytes = 255;
/** Between two attempts at the message-manager lock. */
constexpr std::chrono::milliseconds kLockRetry{2};
/** The multi-instrument host's key, whose presets play every instrument. */
constexpr std::int32_t kMultiHostInstrument = 60;
/** The controller whose background task runs on this thread (none on any other thread). */
thread_local const SoundDesignerModeController* tTaskOwner = nullptr;
} // namespace

PresetBrowserController& SoundDesignerModeController::Browser() const
{
    // No lock is taken here, so a caller on a background task must already hold the
    // message-manager lock. The exception reaches the user as an error status when RunInBackground
    // catches it.
    if (mPresetManager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return mPresetManager->GetPresetBrowserControllerOrThrow();
}

SoundDesignerModeController::MessageManagerLock::MessageManagerLock(
    MessageManagerLock&& other) noexcept
    : mOwned(std::exchange(other.mOwned, nullptr))
    , mLocked(std::exchange(other.mLocked, false))
{
}

SoundDesignerModeController::MessageManagerLock&
SoundDesignerModeController::MessageManagerLock::operator=(MessageManagerLock&& other) noexcept
{
    // On a self-move the Release below would give the lock up and leave this object empty.
    if (this != &other)
    {
        // The lock held so far is exited first; once mOwned is overwritten nothing else would
        // remember to exit it.
        Release();
        mOwned = std::exchange(other.mOwned, nullptr);
        mLocked = std::exchange(other.mLocked, false);
    }
    return *this;
}

void SoundDesignerModeController::MessageManagerLock::Release()
{
    // A lock that was only borrowed has mLocked true and mOwned null: exiting it here would take
    // it from the outer holder.
    if (mLocked && mOwned != nullptr)
    {
        mOwned->exit();
    }
    // Clearing both fields makes a second call harmless, which matters because the destructor
    // calls Release again after an explicit one.
    mOwned = nullptr;
    mLocked = false;
}

SoundDesignerModeController::SoundDesignerModeController(IPresetManager* presetManager,
                                                         std::int32_t instrumentId)
    : mPresetManager(presetManager)
    , mInstrumentId(instrumentId)
{
    // A missing presets folder must not stop the window from opening: the failure is logged and
    // the roots stay as they were default-constructed.
    try
    {
        const std::string root = GetUserPresetsFolder();
        mIssues.mErrors.presetsRoot = root;
        mIssues.mWarnings.presetsRoot = root;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] No user presets folder: ", error.what());
    }
    mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
    mSpellChecker = CreateSpellChecker();
}

SoundDesignerModeController::~SoundDesignerModeController()
{
    // The stop is stored before the abort. In the other order, a waiting task could wake, find no
    // stop requested and go back to waiting for the message thread, which is blocked in the join.
    mTaskState.store(kStopped);
    // A task waiting for the lock gives up: the message thread is here, in the join below.
    mMessageManagerLock.abort();
    if (!mWorker.joinable())
    {
        return;
    }
    if (mWorker.get_id() == std::this_thread::get_id())
    {
        // A task that ends its own window: a join would throw out of the destructor.
        CLog::Log(
            kPresetCategory, LogLevel::Error,
            "[SoundDesign] The controller is destroyed by its own task; it is not waited for");
        // A std::thread destroyed while still joinable terminates the program, so the handle is
        // given up instead.
        mWorker.detach();
        return;
    }
    // The members are destroyed only after this body ends, so the task can go on using them until
    // it has returned.
    mWorker.join();
}

void SoundDesignerModeController::AddObserver(ObserverSoundDesigner* observer)
{
    if (observer != nullptr)
    {
        mObservers.push_back(observer);
    }
}

void SoundDesignerModeController::SetStatus(std::int32_t kind, const std::string& message)
{
    CLog::Log(kPresetCategory, LogLevel::Debug, "[SoundDesign] Status ", kind, ": ", message);
    // Kind and text change under one lock, so that GetStatus cannot pair a new kind with an old
    // message.
    const std::lock_guard<std::mutex> lock(mStatusMutex);
    mStatusKind = kind;
    mStatusMessage = message;
}

SoundDesignerModeController::Status SoundDesignerModeController::GetStatus() const
{
    const std::lock_guard<std::mutex> lock(mStatusMutex);
    return {mStatusKind, mStatusMessage};
}

void SoundDesignerModeController::RefreshInfoBar()
{
    if (mInfoBar != nullptr)
    {
        mInfoBar->RefreshInfoBar();
    }
}

void SoundDesignerModeController::RunTask(Task task, bool background)
{
    // The state is read once and every decision below uses that copy, because the worker can move
    // it to Finished at any moment.
    const std::int32_t state = mTaskState.load();
    // A background start during Stopped passes this test and returns silently further down; only a
    // synchronous start is told it is busy in that state.
    if (state == kRunning || (!background && state == kStopped))
    {
        SetStatus(kWarning, kBusy);
        RefreshInfoBar();
        return;
    }
    if (!background)
    {
        // What a background task handed over comes first: this task's results replace it.
        TakeTaskResults();
        mProgress.store(0.0);
        mTaskState.store(kRunning);
        RefreshInfoBar();

        // Restores Idle through its destructor, so the state also recovers when the task throws.
        // On the normal path it runs after TellTaskFinished: an observer that starts another task
        // from its callback still finds Running and is refused.
        struct BackToIdle
        {
            std::atomic<std::int32_t>& mState;

            ~BackToIdle() { mState.store(kIdle); }
        } backToIdle{mTaskState};

        task();
        TellTaskFinished();
        return;
    }
    if (state != kIdle)
    {
        // Stopped: the task has not returned yet; Finished: the bar has not told the observers.
        return;
    }
    // An earlier worker stays joinable after its function ended, and assigning to a joinable
    // std::thread terminates the program. The wait is short, since Idle after a background task
    // means the worker had already stored Finished, its last step.
    if (mWorker.joinable())
    {
        mWorker.join();
    }
    mProgress.store(0.0);
    // Running is stored before the thread exists. Stored afterwards, it could overwrite the
    // Finished of a very short task, and FinishTask would never see that task end.
    mTaskState.store(kRunning);
    RefreshInfoBar();
    try
    {
        mWorker = std::thread([this, task = std::move(task)] { RunInBackground(task); });
    }
    catch (...)
    {
        // No worker was made, so nothing would ever store Finished; without this the controller
        // would refuse each later task as busy.
        mTaskState.store(kIdle);
        throw;
    }
}

void SoundDesignerModeController::RunInBackground(const Task& task)
{
    // Linux allows 16 bytes for a thread name, the terminating NUL included; these 15 characters
    // just fit, and a longer name would be refused.
    pthread_setname_np(pthread_self(), "SoundDesignTask");
    // Marks this thread as the controller's worker. HandOver compares the mark to decide whether
    // results must wait for the message thread.
    tTaskOwner = this;
    try
    {
        // An exception that leaves a thread's function terminates the program, so both handlers
        // below turn it into a status. An empty task also ends there, as std::bad_function_call.
        task();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] The task failed: ", error.what());
        SetStatus(kError, error.what());
    }
    catch (...)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] The task failed");
        SetStatus(kError, "The task failed");
    }
    // The task's last step: the bar tells the observers once it sees it.
    mTaskState.store(kFinished);
}

bool SoundDesignerModeController::RequestStop()
{
    // The exchange needs a variable for the expected value and writes the actual state into it on
    // failure; that value is not used.
    std::int32_t running = kRunning;
    // Test and change are one atomic step. With a separate load and store, the worker could store
    // Finished in between and have it overwritten by Stopped, which nobody would then clear.
    return mTaskState.compare_exchange_strong(running, kStopped);
}

bool SoundDesignerModeController::FinishTask()
{
    if (mTaskState.load() != kFinished)
    {
        return false;
    }
    // Results are taken before the observers are told, because their callbacks read the issue
    // lists. Idle comes last, so a background task started from a callback is ignored instead of
    // joining the worker in the middle of the loop.
    TakeTaskResults();
    TellTaskFinished();
    mTaskState.store(kIdle);
    return true;
}

void SoundDesignerModeController::HandOver(TaskResults results)
{
    // True on the message thread, and also on a worker that belongs to another controller.
    if (tTaskOwner != this)
    {
        ShowResults(std::move(results));
        return;
    }
    const std::lock_guard<std::mutex> lock(mHandedOverMutex);
    if (!mHandedOver)
    {
        mHandedOver = std::move(results);
        return;
    }
    // A second operation of the same task: a validation replaces, issues are added.
    if (results.mValidation)
    {
        // The new validation replaces the shown lists, so errors added before it go too. Two added
        // errors, then a validation, then one more error leave the validation's lists plus that
        // last one.
        mHandedOver->mValidation = std::move(results.mValidation);
        mHandedOver->mAddedErrors.clear();
    }
    for (AddedIssue& issue : results.mAddedErrors)
    {
        mHandedOver->mAddedErrors.push_back(std::move(issue));
    }
}

SoundDesignerModeController::HandOverAtEnd::~HandOverAtEnd()
{
    // Destructors are noexcept, and this one may run while another exception unwinds the
    // operation; anything that escaped would terminate the program.
    try
    {
        mController.HandOver(std::move(mResults));
    }
    catch (const std::exception& error)
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] The task's results were not handed over: ", error.what());
    }
}

void SoundDesignerModeController::TakeTaskResults()
{
    std::optional<TaskResults> results;
    {
        const std::lock_guard<std::mutex> lock(mHandedOverMutex);
        // The swap empties mHandedOver, so the same results are not shown twice, and the mutex is
        // free again before ShowResults does the longer work.
        results.swap(mHandedOver);
    }
    if (results)
    {
        ShowResults(std::move(*results));
    }
}

void SoundDesignerModeController::ShowResults(TaskResults results)
{
    // The validation goes first because it replaces both lists; errors added before it would be
    // lost.
    if (results.mValidation)
    {
        mIssues = std::move(*results.mValidation);
    }
    for (const AddedIssue& issue : results.mAddedErrors)
    {
        AssignPresetFilePath(mIssues.mErrors, issue.mKind, issue.mText, issue.mPreset);
    }
}

void SoundDesignerModeController::TellTaskFinished()
{
    // Read once, so every observer gets the same tab even if one of them switches tabs in its
    // callback.
    const std::int32_t tab = mCurrentTab;
    // By index: an observer made while the others are told joins the end of the list.
    for (std::size_t i = 0; i < mObservers.size(); ++i)
    {
        mObservers[i]->OnTaskFinished(tab);
    }
}

void SoundDesignerModeController::AdvanceProgress(double step)
{
    // Atomic, but not clamped: the caller's steps must add up to at most 1, as four steps of 0.25
    // do.
    mProgress.fetch_add(step);
}

SoundDesignerModeController::MessageManagerLock
SoundDesignerModeController::AcquireMessageManagerLock()
{
    // The creating variant would make the calling thread the message thread, which must not happen
    // on a worker.
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No message thread to lock");
        return {};
    }
    // Nested use is normal, for example when GetAllPresets runs on the message thread. The result
    // is true with no owner, so its Release leaves the outer lock in place.
    if (messageManager->currentThreadHasLockedMessageManager())
    {
        return MessageManagerLock(nullptr, true);
    }
    // The stop is tested before each attempt, so a stopped task is refused even when the lock is
    // free.
    while (!IsStopRequested())
    {
        // Waits until the message thread lets it in, or the destructor aborts the wait.
        if (mMessageManagerLock.tryEnter())
        {
            return MessageManagerLock(&mMessageManagerLock, true);
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    CLog::Log(kPresetCategory, LogLevel::Warning,
              "[SoundDesign] Stop requested: the message thread is not waited for");
    return {};
}

bool SoundDesignerModeController::SelectPack(const std::string& name)
{
    const std::int32_t state = mTaskState.load();
    // Stopped is refused as well: the task may go on reading the choice until it returns. Finished
    // is accepted, since the task has returned by then.
    if (state == kRunning || state == kStopped)
    {
        SetStatus(kWarning, kBusy);
        RefreshInfoBar();
        return false;
    }
    SetStatus(kSuccess, "Loading Pack " + name);
    // "From Selection" sets both flags and stores "Full Result List" as the pack; a bank name
    // clears both flags and is stored as it is.
    mUseResultList = name == kFullResultList || name == kFromSelection;
    mUseSelection = name == kFromSelection;
    mSelectedPack = mUseResultList ? std::string(kFullResultList) : name;

    const bool found = !GetPresetsToProcess().empty();
    // Replaces whatever error GetPresetsToProcess has set, such as the one for a missing
    // selection.
    SetStatus(found ? kSuccess : kError, (found ? "Selected Pack " : "No Preset in bank ") + name);
    // By index, because a callback may register another observer and reallocate the vector.
    for (std::size_t i = 0; i < mObservers.size(); ++i)
    {
        mObservers[i]->OnPackSelected();
    }
    RefreshInfoBar();
    return found;
}

std::vector<PresetDataId> SoundDesignerModeController::GetPresetsToProcess()
{
    // The choice is written on the message thread while no task runs (SelectPack): a task reads
    // it as it was when it started.
    if (!mUseResultList && mSelectedPack.empty())
    {
        SetStatus(kError, "Please select a pack");
        return {};
    }
    // Declared outside the locked block, so that the paths outlive the lock and the files can be
    // read without holding up the message thread.
    std::vector<std::string> paths;
    {
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            return {};
        }
        PresetBrowserController& browser = Browser();
        if (!mUseResultList)
        {
            return browser.GetPresetsByTypesAndPacks(2, mSelectedPack, 2, "", mInstrumentId, "", {},
                                                     false);
        }
        PresetBrowserModel& model = browser.GetPresetBrowserModel();
        if (mUseSelection)
        {
            // A browser without a view is treated like an empty selection and ends with the same
            // error.
            const IPresetBrowserView* view = browser.GetBrowserView();
            const std::vector<std::int32_t> rows =
                view != nullptr ? view->GetSelectedResultRows() : std::vector<std::int32_t>();
            if (rows.empty())
            {
                SetStatus(kError, "Unable to get presets from the result list selection");
                return {};
            }
            paths = model.GetResultPaths(rows);
        }
        else
        {
            paths.reserve(model.mResultRows.size());
            for (const PresetResultRow& row : model.mResultRows)
            {
                paths.push_back(row.path);
            }
        }
    }
    // The files are read without the lock: only their own bytes are touched.
    return ReadIdentities(paths);
}

std::vector<PresetDataId>
SoundDesignerModeController::ReadIdentities(const std::vector<std::string>& paths)
{
    std::vector<PresetDataId> identities;
    identities.reserve(paths.size());
    for (const std::string& path : paths)
    {
        PresetDataId identity;
        // The paths are UTF-8 text. An unreadable file is skipped, so the result can be shorter
        // than `paths` and its indexes do not match.
        if (PresetData::ReadPresetId(std::filesystem::u8path(path), identity,
                                     PresetData::eRead_CheckAgainstFileSystem |
                                         PresetData::eRead_UpdateDerived))
        {
            identities.push_back(std::move(identity));
        }
    }
    return identities;
}

std::vector<std::string> SoundDesignerModeController::GetPackNames()
{
    std::vector<std::string> names;
    {
        // The block ends before the sort, which needs only the copied names.
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            return {};
        }
        names = Browser().GetPackNames(2, 2, mInstrumentId);
    }
    // std::string compares its bytes as unsigned values: byte order, whatever the locale.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<PresetDataId> SoundDesignerModeController::GetAllPresets()
{
    SetStatus(kWarning, "Getting all presets... ");
    const std::int32_t instrument = mInstrumentId == kMultiHostInstrument
                                        ? PresetBrowserController::kAnyInstrument
                                        : mInstrumentId;
    std::vector<PresetDataId> presets;
    // GetPackNames has released its lock by the time the loop starts, and the loop takes it anew
    // for each pack. On a worker this lets the message thread run between packs.
    for (const std::string& pack : GetPackNames())
    {
        if (pack.empty())
        {
            continue;
        }
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            // The packs gathered so far are dropped: a caller gets the complete list or an empty
            // one.
            return {};
        }
        // Mode 2 (any), factory packs only (origin 0), any type and subtype.
        std::vector<PresetDataId> ofPack =
            Browser().GetPresetsByTypesAndPacks(2, pack, 0, "", instrument, "", {}, true);
        presets.insert(presets.end(), std::make_move_iterator(ofPack.begin()),
                       std::make_move_iterator(ofPack.end()));
    }
    return presets;
}

namespace
{
/** Replaces the file below the output folder by the text; a missing folder or a refused name
    writes nothing (logged). */
void WriteRecommendationFile(const std::filesystem::path& folder, const std::string& name,
                             const std::string& text)
{
    // With an error code the test reports failure as false instead of throwing, so an unreadable
    // folder is handled like a missing one.
    std::error_code failure;
    if (!std::filesystem::is_directory(folder, failure))
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] No recommendation folder: ", folder.string());
        return;
    }
    const std::optional<std::filesystem::path> path =
        SoundDesignerModeController::ExportFilePath(folder.string(), name);
    std::string error;
    // ExportFilePath has already logged a refused name, so only a failed write is reported here.
    if (path && !SafeFileWrite::WriteWhole(*path, text, error))
    {
        CLog::Log(kPresetCategory, LogLevel::Warning, "[SoundDesign] Not written: ", path->string(),
                  " ", error);
    }
}
} // namespace

bool SoundDesignerModeController::GenerateRecommendationDataset(const std::filesystem::path& folder,
                                                                bool useAllPresets, bool checkMode,
                                                                bool writeJson,
                                                                bool resultAlwaysFalse)
{
    std::vector<PresetDataId> presets;
    if (useAllPresets)
    {
        // An effect product gets no presets here. An id at or past the table's end skips the
        // category lookup and is treated as a product that has them.
        if (!(mInstrumentId < static_cast<std::int32_t>(ProductTable::kRowCount) &&
              GetInstrumentCategory(static_cast<std::uint32_t>(mInstrumentId)) ==
                  ProductTable::kEffectCategory))
        {
            presets = GetAllPresets();
        }
    }
    else if (!mUseResultList && !mSelectedPack.empty())
    {
        presets = GetPresetsToProcess();
    }
    const std::string count = std::to_string(presets.size());
    const std::string instrument =
        GetInstrumentName(static_cast<std::uint32_t>(mInstrumentId), true);
    std::string lines;
    std::size_t listed = 0;
    for (const PresetDataId& identity : presets)
    {
        // The break leaves only the loop. A stop seen before the third of ten presets keeps
        // `listed` at 2, and the file below is still written with those two lines.
        if (IsStopRequested())
        {
            SetProgress(1.0);
            SetStatus(kWarning,
                      "Generation cancelled, done " + std::to_string(listed) + "/" + count);
            break;
        }
        // Counts the preset about to be listed: with four presets the progress shows 0.25 during
        // the first and 1 during the last. The body runs only for a non-empty list, so the divisor
        // is never 0.
        SetProgress(static_cast<double>(listed + 1) / static_cast<double>(presets.size()));
        SetStatus(kWarning, "Generating " + identity.pack + "/" + identity.name + " - " +
                                std::to_string(listed + 1) + " / " + count);
        const std::string path =
            identity.GetPresetPath(std::filesystem::u8path(instrument), identity.isFactory)
                .generic_string();
        lines +=
            identity.pack + "/" + identity.name + " - " + instrument + " - Path : " + path + "\n";
        ++listed;
    }
    const std::filesystem::path output = folder / "recommendation";
    if (writeJson)
    {
        // No feature data is computed here: the dataset is the JSON null.
        WriteRecommendationFile(output, "dataset_mfcc.json", nlohmann::json().dump(4));
    }
    // With nothing listed no text file is written, and one from an earlier run stays as it was.
    if (listed > 0)
    {
        WriteRecommendationFile(
            output, mSelectedPack + (checkMode ? "_CHECKED" : "_GENERATED") + ".txt", lines);
    }
    if (!checkMode)
    {
        SetStatus(kSuccess, "Generated " + std::to_string(listed) + " / " + count + " files");
    }
    else if (listed == 0)
    {
        SetStatus(kSuccess, "OK");
    }
    else
    {
        SetStatus(kWarning, "Failed to generate " + std::to_string(listed) + " files");
    }
    return listed == 0 && !resultAlwaysFalse;
}

PresetSaveResult SoundDesignerModeController::SavePresetOnMessageThread(const PresetData& preset)
{
    if (mPresetManager == nullptr)
    {
        return {};
    }
    // Held until the save has returned, because the save also updates the catalogue and the
    // browser.
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        CLog::Log(kPresetCategory, LogLevel::Warning,
                  "[SoundDesign] Preset not saved: ", preset.id.name);
        return {};
    }
    return mPresetManager->SavePresetFileAndUpdatePresetList(preset, 0, false, true);
}

bool SoundDesignerModeController::DeletePreset(const std::string& path)
{
    // One lock spans the key lookup and the deletion, so the message thread cannot change the
    // catalogue between them.
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        return false;
    }
    PresetBrowserController& browser = Browser();
    return browser.DeletePreset(browser.GetPresetBrowserModel().GetPresetKeyFromPath(path), path);
}

std::string SoundDesignerModeController::ReadExportFolder()
{
    const MessageManagerLock lock = AcquireMessageManagerLock();
    if (!lock)
    {
        return {};
    }
    std::string folder;
    if (mPresetManager != nullptr)
    {
        folder = mPresetManager->GetSlotValue(kExportFolderSetting, 0).value_or(std::string());
    }
    // An empty setting counts as unset. Without a preset manager the folder is empty too, so the
    // desktop folder is tried in both cases.
    if (folder.empty() && (!GetKnownFolderPath(KnownFolder::Desktop, folder) || folder.empty()))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No export folder");
        return {};
    }
    // Stored only on success and while the lock is held; a failed read leaves the previous folder
    // in place.
    mExportFolder = folder;
    return folder;
}

std::optional<std::filesystem::path>
SoundDesignerModeController::ExportFilePath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[SoundDesign] No export folder for ", name);
        return std::nullopt;
    }
    // The limit counts bytes, not characters. With the 14 bytes of "_GENERATED.txt" added, a bank
    // name may take up to 241 bytes, and fewer letters when some are accented.
    if (!IsSafePathComponent(name) || name.size() > kMaxFileNameBytes)
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] Refused to export under a name that is no file name: ", name);
        return std::nullopt;
    }
    return std::filesystem::u8path(folder) / std::filesystem::u8path(name);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
