#include "VST3/AsyncPresetLoader.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "VST3/BaseController.h"
#include "VST3/MultiCapableInstruments.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetLoadRequest;

namespace
{
thread_local bool tLoaderThread = false;

} // namespace

AsyncPresetLoader::AsyncPresetLoader(JuceKestavoLib::IPresetManager& manager,
                                     BaseController* controller)
    : PresetLoader(manager)
    , mController(controller)
{
    mWorker.Start(kThreadName);
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    mWorker.Stop();
}

bool AsyncPresetLoader::IsLoaderThread()
{
    return tLoaderThread;
}

size_t AsyncPresetLoader::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(mRingMutex);
    return static_cast<size_t>((mWriteIndex + kRingSlots - mReadIndex) % kRingSlots);
}

void AsyncPresetLoader::HoldWorker(bool hold)
{
    mHold.store(hold);
    if (!hold)
    {
        mWorker.Wake();
    }
}

void AsyncPresetLoader::RequestLoad(const PresetLoadRequest& request)
{
    if (request.mAsync != 0)
    {
        {
            std::lock_guard<std::mutex> lock(mRingMutex);
            if ((mWriteIndex + 1) % kRingSlots == mReadIndex)
            {
                // Full (a user clicking "next" quickly): the newest request must still win.
                CoalesceRingLocked();
            }
            mRing[mWriteIndex] = request;
            mWriteIndex = (mWriteIndex + 1) % kRingSlots;
        }
        mWorker.Wake();
        return;
    }

    CancelQueued();
    PresetData preset;
    if (InitPresetToLoad(request, preset, true) == kLoaded)
    {
        LoadCheckedPreset(GetCurrentRequest(), preset);
    }
}

void AsyncPresetLoader::CoalesceRingLocked()
{
    // What the worker would load of the waiting requests: the newest whole-preset request and,
    // after it, the newest request of each part. Nothing else can win, so only these stay, in
    // that order, and the ring has room again.
    std::array<std::optional<PresetLoadRequest>, 3> kept;
    for (std::uint64_t i = mReadIndex; i != mWriteIndex; i = (i + 1) % kRingSlots)
    {
        const PresetLoadRequest& waiting = mRing[i];
        if (waiting.mPart == 0)
        {
            kept = {};
            kept[0] = waiting;
        }
        else if (waiting.mPart == 1 || waiting.mPart == 2)
        {
            kept[static_cast<size_t>(waiting.mPart)] = waiting;
        }
    }
    mWriteIndex = mReadIndex;
    for (const std::optional<PresetLoadRequest>& request : kept)
    {
        if (request.has_value())
        {
            mRing[mWriteIndex] = *request;
            mWriteIndex = (mWriteIndex + 1) % kRingSlots;
        }
    }
}

void AsyncPresetLoader::CancelQueued()
{
    if (!mWorker.IsRunning() || IsLoaderThread())
    {
        return;
    }
    {
        // Idle with nothing waiting: nothing to throw away and nothing to let go of. Only this
        // thread fills the ring, so the worker cannot find work behind this test.
        std::lock_guard<std::mutex> lock(mRingMutex);
        if (IsRingEmptyLocked() && !mInExecute.load())
        {
            return;
        }
    }
    std::unique_lock<std::mutex> lock(mCancelMutex);
    mCancel.store(true);
    lock.unlock();
    mWorker.Wake();
    lock.lock();
    // The worker clears the flag, under the same mutex, once it has emptied the ring and
    // finished or abandoned its load.
    mCancelDone.wait(lock, [this] { return !mCancel.load() || mWorker.IsStopRequested(); });
}

std::vector<std::uint32_t> AsyncPresetLoader::SlotsOfPart(std::int32_t part) const
{
    std::vector<std::uint32_t> slots;
    for (std::uint32_t slot = 0; slot < BaseController::kSlotCount; ++slot)
    {
        const bool wanted = part == 0 || static_cast<std::uint32_t>(part) == slot;
        if (wanted && mController->GetSlotDataOfSet(slot, false).mSlot->mInstrumentId != 0)
        {
            slots.push_back(slot);
        }
    }
    return slots;
}

bool AsyncPresetLoader::IsSuperseded(std::int32_t part) const
{
    std::lock_guard<std::mutex> lock(mRingMutex);
    if (IsRingEmptyLocked())
    {
        return false;
    }
    for (std::uint64_t i = mReadIndex; i != mWriteIndex; i = (i + 1) % kRingSlots)
    {
        if (mRing[i].mPart == 0 || mRing[i].mPart == part)
        {
            return true;
        }
    }
    return false;
}

std::int32_t AsyncPresetLoader::LoadStep(PresetData& preset, const PresetLoadRequest& request,
                                         JuceKestavoLib::IPresetParamWrapper* wrapper)
{
    const auto abandoned = [&] { return mWorker.IsStopRequested() || mCancel.load(); };
    // A synchronous load is never superseded by the queue: it emptied it first.
    const auto superseded = [&] { return request.mAsync != 0 && IsSuperseded(request.mPart); };
    if (mController == nullptr || abandoned() || superseded() || wrapper == nullptr)
    {
        return 2;
    }
    const std::string label = "Load '" + preset.id.name + "' Step 1 " +
                              (request.mAsync != 0 ? std::string("Async") : std::string("Sync"));
    const auto start = std::chrono::steady_clock::now();

    if (IsMultiCapable(preset.id.instrumentId))
    {
        // Multi presets switch the processors of their parts; this plug-in plays one
        // instrument, so its slots keep theirs.
        CLog::Log("preset", LogLevel::Warning,
                  "Multi preset parts are not switched by this instrument: ", preset.id.ToString());
    }

    std::int32_t result = 2;
    if (!abandoned() && !superseded())
    {
        bool applied = false;
        if (request.mAsync != 0)
        {
            // Off the message thread the values go into the shadow set of the part's slots,
            // which the completion exchanges with the playing set in one step.
            const BaseController::ShadowSetScope scope(*mController);
            const std::vector<std::uint32_t> slots = SlotsOfPart(request.mPart);
            for (const std::uint32_t slot : slots)
            {
                mController->PrepareShadowSlot(
                    slot, mController->GetSlotDataOfSet(slot, false).mSlot->mInstrumentId);
            }
            // The values the instrument keeps across presets are read from the playing set,
            // which the message thread writes meanwhile: its commit carries them over.
            applied =
                LoadPreset(preset, request.mPart, *wrapper, mController->IsRestoringState(), 1);
        }
        else
        {
            applied =
                LoadPreset(preset, request.mPart, *wrapper, mController->IsRestoringState(), 0);
        }
        if (!abandoned() && !superseded())
        {
            result = applied ? 0 : 1;
        }
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CLog::Log("timing", LogLevel::Notice, label, " : ", elapsed, " ms");
    {
        std::lock_guard<std::mutex> lock(mRingMutex);
        mLastStepLabel = label;
    }
    return result;
}

std::string AsyncPresetLoader::GetLastStepLabel() const
{
    std::lock_guard<std::mutex> lock(mRingMutex);
    return mLastStepLabel;
}

void AsyncPresetLoader::StopLoading()
{
    mWorker.Stop();
}

void AsyncPresetLoader::Execute()
{
    tLoaderThread = true;
    mInExecute.store(true);
    while (!mWorker.IsStopRequested() && !mCancel.load() && !mHold.load())
    {
        std::array<std::optional<PresetLoadRequest>, 3> table;
        {
            std::lock_guard<std::mutex> lock(mRingMutex);
            if (IsRingEmptyLocked())
            {
                break;
            }
            for (; mReadIndex != mWriteIndex; mReadIndex = (mReadIndex + 1) % kRingSlots)
            {
                const PresetLoadRequest& request = mRing[mReadIndex];
                if (request.mPart == 0)
                {
                    table = {};
                    table[0] = request;
                }
                else if (request.mPart == 1 || request.mPart == 2)
                {
                    table[static_cast<size_t>(request.mPart)] = request;
                }
            }
        }
        for (size_t part = 0; part < table.size() && !mWorker.IsStopRequested(); ++part)
        {
            if (mCancel.load() || !table[part].has_value())
            {
                continue;
            }
            mLoading.store(true);
            const PresetLoadRequest& request = *table[part];
            PresetData preset;
            std::int32_t code = InitPresetToLoad(request, preset, false);
            try
            {
                if (code == kLoaded && !LoadCheckedPreset(request, preset))
                {
                    code = kFailed;
                }
            }
            catch (const std::exception& error)
            {
                CLog::Log("preset", LogLevel::Error, "Preset load failed: ", error.what());
                code = kFailed;
            }
            mManager.OnPresetLoadResult(code);
            mLoading.store(false);
        }
    }
    if (mCancel.load())
    {
        {
            std::lock_guard<std::mutex> lock(mRingMutex);
            mReadIndex = mWriteIndex;
        }
        {
            std::lock_guard<std::mutex> lock(mCancelMutex);
            mCancel.store(false);
        }
        mCancelDone.notify_all();
    }
    mInExecute.store(false);
    tLoaderThread = false;
}
} // namespace Kestavo::ZuzevuvEda
