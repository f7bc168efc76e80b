// The store controller's stepping through the current pack's preset list: each step shows the
// row's comment at once, and the row the steps rest on for a second is loaded.

#include "CLog.h"
#include "Orvanta/controller/OrvantaController.h"

#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The load kind of a preset chosen in the store's list. */
constexpr std::int32_t kStoreLoadKind = 3;

std::int32_t FirstSelected(const IStoreView& view)
{
    const std::vector<std::int32_t> selected = view.GetSelectedPresetRows();
    return selected.empty() ? -1 : selected.front();
}

/** The store view when it shows a pack preset list to step through; null otherwise. */
IStoreView* StepList(IStoreView* view)
{
    return view != nullptr && view->HasPackPresetList() ? view : nullptr;
}

/** The row a step starts from: the current one, else the first selected, else -1. */
std::int32_t StepStart(const IStoreView& view)
{
    const std::int32_t row = view.GetCurrentPresetRow();
    return row >= 0 ? row : FirstSelected(view);
}

std::int32_t RowCount(const IStoreView& view)
{
    return static_cast<std::int32_t>(view.GetPackPresetRows().size());
}
} // namespace

void OrvantaController::ShowStepRow(IStoreView& view, std::int32_t row)
{
    view.SetCurrentPresetRow(row);
    view.ShowPresetCommentForRow(row);
    startTimer(kStepLoadTimerId, kStepLoadDelayMs);
}

std::int32_t OrvantaController::SelectNextResult(bool wrap)
{
    if (!mStoreOpen)
        return PresetBrowserController::SelectNextResult(wrap);
    IStoreView* view = StepList(mStoreComponent);
    if (view == nullptr)
        return -1;
    const std::int32_t row = StepStart(*view);
    if (row < 0)
        ShowStepRow(*view, 0);
    else if (row + 1 < RowCount(*view))
        ShowStepRow(*view, row + 1);
    return -1;
}

std::int32_t OrvantaController::SelectPreviousResult(bool wrap)
{
    if (!mStoreOpen)
        return PresetBrowserController::SelectPreviousResult(wrap);
    IStoreView* view = StepList(mStoreComponent);
    if (view == nullptr)
        return -1;
    const std::int32_t row = StepStart(*view);
    // A row past the end (a stale step) is never loaded: timer 5 checks it.
    if (row - 1 >= 0)
        ShowStepRow(*view, row - 1);
    return -1;
}

void OrvantaController::SelectNext(bool fromHardware)
{
    if (!mStoreOpen)
    {
        PresetBrowserController::SelectNext(fromHardware);
        return;
    }
    SelectNextResult(false);
}

void OrvantaController::SelectPrevious(bool fromHardware)
{
    if (!mStoreOpen)
    {
        PresetBrowserController::SelectPrevious(fromHardware);
        return;
    }
    SelectPreviousResult(false);
}

void OrvantaController::LoadCurrentPackPresetRow()
{
    stopTimer(kStepLoadTimerId);
    if (mStoreComponent == nullptr || !mStoreComponent->HasPackPresetList())
        return;
    IStoreView& view = *mStoreComponent;
    const std::int32_t row = view.GetCurrentPresetRow();
    if (row < 0 || row >= RowCount(view))
        return;
    // A copy: selecting the row may let the view replace its rows.
    const StoreResultListRow chosen = view.GetPackPresetRows()[static_cast<std::size_t>(row)];
    if (!chosen.mAllowed || chosen.mPath.empty())
        return;
    view.SelectPresetRow(row);
    try
    {
        LoadPresetFromPath(0, 0, chosen.mPath, kStoreLoadKind);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "[OrvantaController] Loading the pack's preset ",
                  "failed: ", error.what());
    }
}
} // namespace Kestavo::JuceKestavoLib
