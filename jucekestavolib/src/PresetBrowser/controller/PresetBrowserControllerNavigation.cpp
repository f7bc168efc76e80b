/*
 * Polls for catalogue changes from a timer and moves the current selection through the result
 * rows. One tick collects a finished population task, or applies a requested refresh, or compares
 * the stored update counter and population status with what was last seen. The selection methods
 * change the model before they tell the browser view, which may be null. While the playlist menu
 * shows the current preset, stepping goes to the playlist controller instead.
 */
#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <chrono>
#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Browse nodes whose announcement tells how many presets they show. */
bool ShowsResultCount(std::int32_t kind)
{
    // Kinds 5, 7 and 8 pass; 6 lies within the range but is excluded.
    return kind >= 5 && kind <= 8 && kind != 6;
}
} // namespace

void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId != kTimerId)
        return;
    try
    {
        // Restarted before any work, so the interval is set to kPollingTimerMs whatever the rest
        // of the tick does, an early return or an exception included.
        startTimer(kTimerId, kPollingTimerMs);
        if (mPopulationTask.valid())
        {
            // Waits a millisecond at most, so a running population does not hold up the timer's
            // thread.
            if (mPopulationTask.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
            {
                CompletePopulation();
                return;
            }
        }
        // Reached while the population task still runs as well, which lets presets of folders
        // already scanned appear before the whole fill ends.
        if (mRefreshRequested.load())
        {
            Refilter(false);
            mRefreshRequested.exchange(false);
            RefreshResults(true, true);
            return;
        }
        // The fill itself moves the update counter, so the counter is not compared until this
        // instance's task has been collected.
        if (mPopulationTask.valid())
            return;

        std::string counter;
        std::uint64_t counterTime = 0;
        const bool counterRead =
            mModel.GetStatus("UpdateCounter", counter, counterTime) == 0 && !counter.empty();
        // A counter that cannot be read or is empty counts as unchanged.
        const bool changed = counterRead && counter != mLastUpdateCounter;
        bool idle = false;
        if (mWaitingForOtherPopulation.load())
        {
            std::string population;
            std::uint64_t populationTime = 0;
            const bool read = mModel.GetStatus("DBUpdate", population, populationTime) == 0;
            // While another fill is awaited, "complete" ends the wait and "incomplete" means that
            // fill stopped early, so this instance takes over. Any other status keeps it waiting.
            idle = read && population == kPopulationComplete;
            if (read && population == kPopulationIncomplete)
            {
                TakeOverPopulation();
                return;
            }
        }
        if (!changed && !idle)
            return;
        mLastUpdateCounter = counter;
        // The end of the awaited fill takes precedence over a changed counter: the flags drop and
        // the preset manager is told. A changed counter alone only filters again.
        if (idle)
        {
            mWaitingForOtherPopulation.exchange(false);
            mPopulating.exchange(false);
            if (mPresetManager != nullptr)
                mPresetManager->OnCatalogueChanged();
        }
        else
            Refilter(false);
    }
    catch (const std::exception& error)
    {
        // Also receives an exception that the population task stored and CompletePopulation
        // rethrew; none may escape into the timer's caller.
        CLog::Log(kDatabaseCategory, LogLevel::Error,
                  "Exception caught in PresetBrowserController::timerCallback: ", error.what());
    }
    catch (...)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error,
                  "Unknown Exception caught in PresetBrowserController::timerCallback");
    }
}

void PresetBrowserController::CompletePopulation()
{
    // A copy: the task's state is released even when its result is an exception.
    std::future<void> task = std::move(mPopulationTask);
    // Rethrows an exception of the task, and then nothing below runs. The caller has checked that
    // the task is ready, otherwise this would block.
    task.get();
    if (mPresetManager != nullptr)
        mPresetManager->OnCatalogueChanged();
    if (mTagMenu)
        mTagMenu->ReloadTags();
    BuildTagCategory();
    // A fill that changed something leaves this flag set; dropping it keeps the next tick from
    // refreshing for the same change.
    mRefreshRequested.exchange(false);
    if (mBrowserBindPending)
        FinishBrowserBind();
}

// Returns the selected row, or -1 when no row was selected here, as in playlist mode. With 5 rows
// and row 4 current, next becomes 5, which wraps to 0 or, without wrap, returns -1.
std::int32_t PresetBrowserController::SelectNextResult(bool wrap)
{
    if (IsPlaylistModeActive())
    {
        mPlaylistController->SelectNextPreset();
        return -1;
    }
    const auto rowCount = static_cast<std::int32_t>(mModel.mResultRows.size());
    const auto selectFirst = [this]
    {
        mModel.SelectNextResultRow(0);
        if (mBrowserView != nullptr)
            mBrowserView->SetSelectedResult(0);
        return 0;
    };
    if (mModel.mCurrentPreset.name.empty() && rowCount > 0)
        return selectFirst();
    // The position is looked up anew, because filtering may have moved or removed the current
    // preset. If it is no longer listed, stepping starts at row 0.
    const std::int32_t current = mModel.FindResultRow(mModel.mCurrentPreset, mModel.mCurrentRow);
    if (current == -1)
        return rowCount > 0 ? selectFirst() : -1;
    std::int32_t next = current + 1;
    if (next >= rowCount)
    {
        if (!wrap)
            return -1;
        next = 0;
    }
    mModel.SelectNextResultRow(next);
    if (mBrowserView != nullptr)
        mBrowserView->SetSelectedResult(next);
    return mModel.mCurrentRow;
}

std::int32_t PresetBrowserController::SelectPreviousResult(bool wrap)
{
    if (IsPlaylistModeActive())
    {
        mPlaylistController->SelectPreviousPreset();
        return -1;
    }
    const auto rowCount = static_cast<std::int32_t>(mModel.mResultRows.size());
    if (mModel.mCurrentPreset.name.empty() && rowCount > 0)
    {
        mModel.SelectPreviousResultRow(0);
        return 0;
    }
    const std::int32_t current = mModel.FindResultRow(mModel.mCurrentPreset, mModel.mCurrentRow);
    if (current == -1)
    {
        if (rowCount == 0)
            return -1;
        mModel.SelectPreviousResultRow(0);
        if (mBrowserView != nullptr)
            mBrowserView->SetSelectedResult(0);
        return 0;
    }
    // With 5 rows and row 0 current, wrapping leads to row 4; row 3 simply leads to 2.
    std::int32_t previous = current - 1;
    if (current == 0)
    {
        if (!wrap)
            return -1;
        previous = rowCount - 1;
    }
    mModel.SelectPreviousResultRow(previous);
    if (mBrowserView != nullptr)
        mBrowserView->SetSelectedResult(previous);
    return mModel.mCurrentRow;
}

bool PresetBrowserController::SelectResultByPath(const std::string& path)
{
    for (const PresetResultRow& row : mModel.mResultRows)
        if (row.path == path)
        {
            SelectResultRow(row, path);
            return true;
        }
    // A path that is not among the rows also removes the old selection, so model and view never
    // keep a preset the caller did not ask for.
    ClearCurrentResult();
    return false;
}

PresetDataId PresetBrowserController::ResetResultPosition(bool refresh)
{
    mModel.mPendingRow = -1;
    mStepFraction = 0.0f;
    mLoadingFirstResult = false;
    // Copied before the refresh, which may replace the rows: the result is the first row as it
    // stood on entry, or a default identity for an empty list.
    const PresetDataId first =
        mModel.mResultRows.empty() ? PresetDataId() : mModel.mResultRows.front().id;
    if (refresh)
        RefreshResults(false, true);
    return first;
}

void PresetBrowserController::SelectResultRow(const PresetResultRow& row, const std::string& path)
{
    // The first row with this path gives the index. With no match it stays -1, and the model still
    // takes the preset while the view shows no selection.
    std::int32_t index = -1;
    for (std::size_t i = 0; i < mModel.mResultRows.size(); ++i)
        if (mModel.mResultRows[i].path == path)
        {
            index = static_cast<std::int32_t>(i);
            break;
        }
    // The row is copied first: it may be one of the result rows the model replaces.
    const PresetResultRow selected = row;
    mModel.SetCurrentPreset(selected, path, index);
    if (mBrowserView != nullptr)
        mBrowserView->SetSelectedResult(index);
}

void PresetBrowserController::ClearCurrentResult()
{
    mModel.ClearCurrentPreset();
    if (mBrowserView != nullptr)
        mBrowserView->SetSelectedResult(-1);
}

void PresetBrowserController::LoadFirstResult()
{
    if (mModel.mResultRows.empty())
        return;
    // Set just for the duration of the load, so code called from LoadSelectedPreset can tell this
    // load from one the user chose.
    mLoadingFirstResult = true;
    mModel.mPendingRow = 0;
    LoadSelectedPreset();
    mLoadingFirstResult = false;
}

bool PresetBrowserController::HasAtMostOneSelectedResult()
{
    return mBrowserView == nullptr || mBrowserView->GetSelectedResultRows().size() < 2;
}

bool PresetBrowserController::IsPlaylistModeActive()
{
    return mPlaylistController != nullptr && mPlaylistController->menuShowsCurrent;
}

void PresetBrowserController::AnnounceBrowsing(const BrowsedItem& item)
{
    std::string prefix = "Browsing " + item.categoryName + ", ";
    if (mCurrentNode != nullptr && ShowsResultCount(mCurrentNode->mKind))
        prefix += std::to_string(mModel.mResultRows.size()) + "presets, ";
    std::string text = item.name;
    // The prefix is spoken only when it differs from the last one. Two items "A" and "B" of an
    // uncounted category "Banks" give "Browsing Banks, A" and then "B".
    if (prefix != mBrowsingAnnouncePrefix)
    {
        mBrowsingAnnouncePrefix = prefix;
        text = prefix + item.name;
    }
    PostAnnouncement(text);
}

void PresetBrowserController::PostAnnouncement(const std::string& text)
{
    PostAccessibilityAnnouncement(text);
}
} // namespace Kestavo::JuceKestavoLib
