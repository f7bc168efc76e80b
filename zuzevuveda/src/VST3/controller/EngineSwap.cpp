// The engine exchange from the message thread: the request the audio thread takes up at a block
// boundary, the wait for it, the release of the outgoing engine and the slot locks.
#include "VST3/controller/EngineSwap.h"

#include "CLog.h"
#include "KestavoProcessor/PlugInHandler.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "VST3/BaseControllerMessageListener.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using SwapClock = std::chrono::steady_clock;

constexpr auto kEngineSwapWait = std::chrono::milliseconds(500);
constexpr auto kSlotFadeWait = std::chrono::milliseconds(100);
constexpr int kSwapReleaseInterval = 10; // ms

void SleepBeforeSwapPoll()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

EngineSwap::EngineSwap(Controller& controller)
    : mController(controller)
{
}

void EngineSwap::SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set)
{
    if (slot < kSlotCount)
    {
        Flags(set)[slot] = changed;
    }
}

bool EngineSwap::IsSlotEngineChanged(uint32_t slot, int32_t set) const
{
    return slot < kSlotCount && mEngineChanged[set == 1 ? 1 : 0][slot];
}

bool EngineSwap::IsHostProcessingUnderSlotLocks(uint32_t slots)
{
    // While the slots are held no block runs their engines: a block that set the mark has
    // finished with them, and the next one sees whatever the caller decides under the same hold.
    std::array<std::optional<ScopedSlotLock>, kSlotCount> held;
    if (PlugInsManager* manager = mController.GetPlugInsManager())
    {
        for (uint32_t slot = 0; slot < std::min(slots, manager->GetSlotCount()); ++slot)
        {
            held[slot].emplace(manager->GetSlotLock(slot));
        }
    }
    return mController.IsHostProcessing();
}

void EngineSwap::FadeOutSlotAndWait(uint32_t slot)
{
    if (slot >= kSlotCount || mController.IsRestoringState() ||
        !IsHostProcessingUnderSlotLocks(slot + 1))
    {
        return;
    }
    SlotTransition& transition = mTransitions[slot];
    int32_t idle = 0;
    transition.mFadeState.compare_exchange_strong(idle, 1);
    const auto deadline = SwapClock::now() + kSlotFadeWait;
    for (int32_t state = transition.mFadeState.load(); (state == 1 || state == 2);
         state = transition.mFadeState.load())
    {
        if (SwapClock::now() >= deadline)
        {
            return; // given up silently: the preset change goes on
        }
        SleepBeforeSwapPoll();
    }
}

void EngineSwap::SwapSlotEngine(uint32_t slot, int32_t id, int32_t set)
{
    std::array<int32_t, kSlotCount> ids{};
    std::array<bool, kSlotCount> only{};
    if (slot >= kSlotCount || !IsSlotEngineChanged(slot, set))
    {
        return;
    }
    ids[slot] = id;
    // The other slots' flags are not this call's business.
    std::array<bool, kSlotCount>& flags = Flags(set);
    for (uint32_t other = 0; other < kSlotCount; ++other)
    {
        only[other] = flags[other];
        flags[other] = other == slot;
    }
    try
    {
        SwapEngines(ids, set);
    }
    catch (...)
    {
        flags = only;
        throw;
    }
    flags = only;
}

void EngineSwap::SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set)
{
    PlugInsManager* manager = mController.GetPlugInsManager();
    if (manager == nullptr)
    {
        return;
    }
    const uint32_t slots = std::min(manager->GetSlotCount(), kSlotCount);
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
            held[slot].emplace(manager->GetSlotLock(slot));
        }
        processing = mController.IsHostProcessing() && manager->GetTransitionKind() != 0 &&
                     mController.GetMixer() != nullptr;
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            if (!flagged[slot])
            {
                continue;
            }
            SlotTransition& transition = mTransitions[slot];
            if (processing)
            {
                mController.OnSlotChangeRequested(slot);
                transition.mNextProcessorId = ids[slot];
                transition.mSwapState.store(1);
            }
            else if (manager->SwapPreloadedIntoPlay(slot))
            {
                transition.mPreviousProcessorId = transition.mCurrentProcessorId;
                transition.mCurrentProcessorId = ids[slot];
                mController.StartSlotProcessing(slot);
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
    if (BaseControllerMessageListener* listener = mController.GetMessageListener())
    {
        listener->startTimer(BaseControllerMessageListener::kSlotSwapTimer, kSwapReleaseInterval);
    }

    // Nothing is held while waiting: the audio thread takes the request at its next block.
    const auto anyRequested = [&]
    {
        for (uint32_t slot = 0; slot < slots; ++slot)
        {
            if (flagged[slot] && mTransitions[slot].mSwapState.load() == 1)
            {
                return true;
            }
        }
        return false;
    };
    const auto deadline = SwapClock::now() + kEngineSwapWait;
    while (anyRequested() && SwapClock::now() < deadline)
    {
        SleepBeforeSwapPoll();
    }
    if (anyRequested())
    {
        CLog::Log("internal", LogLevel::Error, "Timeout before end of engine swap");
    }
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        if (flagged[slot] && mTransitions[slot].mSwapState.load() != 1)
        {
            AfterSlotEngineChange(slot);
        }
    }
    ReleaseSwappedEngines();
}

void EngineSwap::AfterSlotEngineChange(uint32_t slot)
{
    ProcessDataManager* processData = mController.GetProcessDataManager();
    PlugInsManager* manager = mController.GetPlugInsManager();
    if (processData == nullptr || manager == nullptr)
    {
        return;
    }
    // Only this thread changes which engines a slot holds, so reading the playing one needs no
    // lock; the streams are resized under the slot lock, and only when the count changes.
    if (PlugInHandler* handler = manager->GetPlayingHandler(slot))
    {
        const auto count =
            static_cast<size_t>(std::max(handler->GetInfo().mFeedbackChannelCount, 0));
        if (count != processData->GetFeedbackStreams(slot).size())
        {
            ScopedSlotLock lock(manager->GetSlotLock(slot));
            processData->SetFeedbackStreamCount(slot, static_cast<uint32_t>(count),
                                                manager->GetSampleRate());
        }
    }
    try
    {
        mController.BindSlotStreams(mController.GetSlotProcessorId(slot), slot);
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", LogLevel::Error, error.what());
    }
}

void EngineSwap::ReleaseSwappedEngines()
{
    PlugInsManager* manager = mController.GetPlugInsManager();
    if (manager == nullptr)
    {
        return;
    }
    bool busy = false;
    const uint32_t slots = std::min(manager->GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        SlotTransition& transition = mTransitions[slot];
        const int32_t state = transition.mSwapState.load();
        if (state == 3)
        {
            // Takes the outgoing lock the way the audio thread always lets in, and hands the
            // engine to the cache or the collector thread: never destroyed here or in process.
            manager->ReleaseOutgoingEngine(slot);
            transition.mSwapState.store(0);
        }
        else if (state != 0)
        {
            busy = true;
        }
    }
    BaseControllerMessageListener* listener = mController.GetMessageListener();
    if (listener == nullptr)
    {
        return;
    }
    if (busy)
    {
        if (!listener->isTimerRunning(BaseControllerMessageListener::kSlotSwapTimer))
        {
            listener->startTimer(BaseControllerMessageListener::kSlotSwapTimer,
                                 kSwapReleaseInterval);
        }
    }
    else
    {
        listener->stopTimer(BaseControllerMessageListener::kSlotSwapTimer);
    }
}

void EngineSwap::LockSlotsFromUI(bool lock, uint32_t slot)
{
    if (!lock && slot == 0)
    {
        mController.ReadMultiCoreSetting();
    }
    PlugInsManager* manager = mController.GetPlugInsManager();
    if (mController.GetMixer() == nullptr || manager == nullptr)
    {
        return;
    }
    manager->LockSlotFromUI(lock, slot);
    if (slot == 0)
    {
        for (uint32_t other = 1; other < manager->GetSlotCount(); ++other)
        {
            manager->LockSlotFromUI(lock, other);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
