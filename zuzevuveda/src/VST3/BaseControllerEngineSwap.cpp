// Engine exchange from the message thread: the request the audio thread takes up at a block
// boundary, the wait for it, the release of the outgoing engine, slot locks and slot accessors.
#include "CLog.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr auto kSwapWait = std::chrono::milliseconds(500);
constexpr auto kFadeWait = std::chrono::milliseconds(100);
constexpr int kReleaseInterval = 10; // ms

void SleepOneMillisecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

void BaseController::SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set)
{
    if (slot < kSlotCount)
    {
        mEngineChanged[set == 1 ? 1 : 0][slot] = changed;
    }
}

bool BaseController::IsSlotEngineChanged(uint32_t slot, int32_t set) const
{
    return slot < kSlotCount && mEngineChanged[set == 1 ? 1 : 0][slot];
}

bool BaseController::IsSlotGuiVisible(uint32_t slot) const
{
    return slot < kSlotCount && mSlotGuiVisible[slot].load();
}

void BaseController::SetSlotGuiVisible(uint32_t slot, bool visible)
{
    if (slot < kSlotCount)
    {
        mSlotGuiVisible[slot].store(visible);
    }
}

bool BaseController::SlotHasProcessor(uint32_t slot) const
{
    return GetSlotProcessorId(slot) != 0;
}

int32_t BaseController::GetSlotProcessorId(uint32_t slot) const
{
    return slot < kSlotCount ? GetSlotInstrumentId(slot) : 0;
}

bool BaseController::IsHostProcessingUnderSlotLocks(uint32_t slots)
{
    // While the slots are held no block runs their engines: a block that set the mark has
    // finished with them, and the next one sees whatever the caller decides under the same hold.
    std::array<std::optional<ScopedSlotLock>, kSlotCount> held;
    if (mPlugInsManager != nullptr)
    {
        for (uint32_t slot = 0; slot < std::min(slots, mPlugInsManager->GetSlotCount()); ++slot)
        {
            held[slot].emplace(mPlugInsManager->GetSlotLock(slot));
        }
    }
    return IsHostProcessing();
}

void BaseController::FadeOutSlotAndWait(uint32_t slot)
{
    if (slot >= kSlotCount || mRestoringState.load() || !IsHostProcessingUnderSlotLocks(slot + 1))
    {
        return;
    }
    SlotTransition& transition = mSlotTransitions[slot];
    int32_t idle = 0;
    transition.mFadeState.compare_exchange_strong(idle, 1);
    const auto deadline = Clock::now() + kFadeWait;
    for (int32_t state = transition.mFadeState.load(); (state == 1 || state == 2);
         state = transition.mFadeState.load())
    {
        if (Clock::now() >= deadline)
        {
            return; // given up silently: the preset change goes on
        }
        SleepOneMillisecond();
    }
}

void BaseController::SwapSlotEngine(uint32_t slot, int32_t id, int32_t set)
{
    std::array<int32_t, kSlotCount> ids{};
    std::array<bool, kSlotCount> only{};
    if (slot >= kSlotCount || !IsSlotEngineChanged(slot, set))
    {
        return;
    }
    ids[slot] = id;
    // The other slots' flags are not this call's business.
    for (uint32_t other = 0; other < kSlotCount; ++other)
    {
        only[other] = mEngineChanged[set == 1 ? 1 : 0][other];
        mEngineChanged[set == 1 ? 1 : 0][other] = other == slot;
    }
    try
    {
        SwapEngines(ids, set);
    }
    catch (...)
    {
        mEngineChanged[set == 1 ? 1 : 0] = only;
        throw;
    }
    mEngineChanged[set == 1 ? 1 : 0] = only;
}

void BaseController::SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set)
{
    if (mPlugInsManager == nullptr)
    {
        return;
    }
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    std::array<bool, kSlotCount> flagged{};
    bool any = false;
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        flagged[slot] = IsSlotEngineChanged(slot, set);
        any = any || flagged[slot];
    }
    if (!any)
    {
        return;
    }

    // The process-called mark is taken while the slots are held, and the exchange is decided
    // and done (or requested) under the same hold: no block falls between the two. With no
    // transition kind the audio thread takes up no request: the slot is exchanged here, as when
    // the host does not process.
    std::array<bool, kSlotCount> swapped{};
    bool processing = false;
    {
        std::array<std::optional<ScopedSlotLock>, kSlotCount> held;
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            held[slot].emplace(mPlugInsManager->GetSlotLock(slot));
        }
        processing =
            IsHostProcessing() && mPlugInsManager->GetTransitionKind() != 0 && mMixer != nullptr;
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            if (!flagged[slot])
            {
                continue;
            }
            SlotTransition& transition = mSlotTransitions[slot];
            if (processing)
            {
                OnSlotChangeRequested(slot);
                transition.mNextProcessorId = ids[slot];
                transition.mSwapState.store(1);
            }
            else if (mPlugInsManager->SwapPreloadedIntoPlay(slot))
            {
                transition.mPreviousProcessorId = transition.mCurrentProcessorId;
                transition.mCurrentProcessorId = ids[slot];
                StartSlotProcessing(slot);
                swapped[slot] = true;
            }
        }
    }
    if (!processing)
    {
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            if (swapped[slot])
            {
                AfterSlotEngineChange(slot);
            }
        }
        return;
    }
    if (mMessageListener != nullptr)
    {
        mMessageListener->startTimer(BaseControllerMessageListener::kSlotSwapTimer,
                                     kReleaseInterval);
    }

    // Nothing is held while waiting: the audio thread takes the request at its next block.
    const auto anyRequested = [&]
    {
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            if (flagged[slot] && mSlotTransitions[slot].mSwapState.load() == 1)
            {
                return true;
            }
        }
        return false;
    };
    const auto deadline = Clock::now() + kSwapWait;
    while (anyRequested() && Clock::now() < deadline)
    {
        SleepOneMillisecond();
    }
    if (anyRequested())
    {
        CLog::Log("internal", LogLevel::Error, "Timeout before end of engine swap");
    }
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        if (flagged[slot] && mSlotTransitions[slot].mSwapState.load() != 1)
        {
            AfterSlotEngineChange(slot);
        }
    }
    ReleaseSwappedEngines();
}

void BaseController::AfterSlotEngineChange(uint32_t slot)
{
    if (mProcessDataManager == nullptr || mPlugInsManager == nullptr)
    {
        return;
    }
    // Only this thread changes which engines a slot holds, so reading the playing one needs no
    // lock; the streams are resized under the slot lock, and only when the count changes.
    if (PlugInHandler* handler = mPlugInsManager->GetPlayingHandler(slot))
    {
        const auto count =
            static_cast<size_t>(std::max(handler->GetInfo().mFeedbackChannelCount, 0));
        if (count != mProcessDataManager->GetFeedbackStreams(slot).size())
        {
            ScopedSlotLock lock(mPlugInsManager->GetSlotLock(slot));
            mProcessDataManager->SetFeedbackStreamCount(slot, static_cast<uint32_t>(count),
                                                        mPlugInsManager->GetSampleRate());
        }
    }
    try
    {
        BindSlotStreams(GetSlotProcessorId(slot), slot);
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", LogLevel::Error, error.what());
    }
}

void BaseController::ReleaseSwappedEngines()
{
    if (mPlugInsManager == nullptr)
    {
        return;
    }
    bool busy = false;
    const uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        SlotTransition& transition = mSlotTransitions[slot];
        const int32_t state = transition.mSwapState.load();
        if (state == 3)
        {
            // Takes the outgoing lock the way the audio thread always lets in, and hands the
            // engine to the cache or the collector thread: never destroyed here or in process.
            mPlugInsManager->ReleaseOutgoingEngine(slot);
            transition.mSwapState.store(0);
        }
        else if (state != 0)
        {
            busy = true;
        }
    }
    if (mMessageListener == nullptr)
    {
        return;
    }
    if (busy)
    {
        if (!mMessageListener->isTimerRunning(BaseControllerMessageListener::kSlotSwapTimer))
        {
            mMessageListener->startTimer(BaseControllerMessageListener::kSlotSwapTimer,
                                         kReleaseInterval);
        }
    }
    else
    {
        mMessageListener->stopTimer(BaseControllerMessageListener::kSlotSwapTimer);
    }
}

void BaseController::ProcessPendingSlotSwaps()
{
    ReleaseSwappedEngines();
}

void BaseController::LockSlotsFromUI(bool lock, uint32_t slot)
{
    if (!lock && slot == 0)
    {
        const auto multiCore = GetMandatoryParamId(18, 0);
        mEvents.SetMultiCoreEnabled(multiCore && GetParamValue(*multiCore) > 0.5f);
    }
    if (mMixer == nullptr || mPlugInsManager == nullptr)
    {
        return;
    }
    mPlugInsManager->LockSlotFromUI(lock, slot);
    if (slot == 0)
    {
        for (uint32_t other = 1; other < mPlugInsManager->GetSlotCount(); ++other)
        {
            mPlugInsManager->LockSlotFromUI(lock, other);
        }
    }
}

void BaseController::QueueGuiAction(std::function<void()> action)
{
    mGuiActions.push_back(std::move(action));
}
} // namespace Kestavo::ZuzevuvEda
