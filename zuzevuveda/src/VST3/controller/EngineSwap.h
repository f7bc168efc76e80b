#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
class BaseControllerMessageListener;
class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;

/**
 * A slot's engine exchange as the message thread asks for it and the audio thread runs it.
 * Swap: 0 idle, 1 requested, 2 running, 3 finished (the outgoing engine waits for release).
 * Fade: 0 none, 1 fade-out requested, 2 fading, 3 faded out. The states are the only fields
 * both threads write; the processor ids are written by whichever thread holds the exchange
 * (the message thread before it requests, the audio thread while it runs it).
 */
struct SlotTransition
{
    std::atomic<int32_t> mSwapState{0};
    std::atomic<int32_t> mFadeState{0};
    int32_t mPreviousProcessorId = -1;
    int32_t mCurrentProcessorId = -1;
    int32_t mNextProcessorId = -1;
};

/**
 * The engine exchange of the controller's processor slots, from the message thread: the
 * request the audio thread takes up at a block boundary, the wait for it, the release of the
 * outgoing engines, the fast fade-out before a preset change, and the UI's hold on the slots.
 *
 * Owns the engine-changed flags of each record set (set by a preset load for every slot whose
 * engine must change; they select the slots an exchange touches) and the slots' transition
 * records, which the audio thread reads and advances through Transition.
 *
 * Threads: everything but Transition runs on the message thread; Transition is also called on
 * the audio thread (it neither locks nor allocates). Whether the host processes is asked while
 * the slots are held, so callers hold no slot lock.
 *
 * Needs the controller (Controller): the processor host, mixer, process data and message
 * listener, each read at the moment of use (the controller builds, replaces and drops them),
 * whether it restores a state, whether the host processes, its hooks around an exchange, and
 * the binding of a slot's processing and streams.
 */
class EngineSwap
{
public:
    static constexpr uint32_t kSlotCount = 3;

    /** What the exchange asks of the controller. @thread message */
    class Controller
    {
    public:
        virtual ~Controller() = default;

        /** The processor host and its parts; null while none exists. */
        virtual PlugInsManager* GetPlugInsManager() const = 0;
        virtual PlugInsMixer* GetMixer() const = 0;
        virtual ProcessDataManager* GetProcessDataManager() const = 0;
        /** The listener whose timer releases finished exchanges; null while none exists. */
        virtual BaseControllerMessageListener* GetMessageListener() const = 0;

        /** While a restored state or a default preset is applied. */
        virtual bool IsRestoringState() const = 0;
        /** Whether the host called process since the last question (clears the mark). */
        virtual bool IsHostProcessing() = 0;
        /** Before an exchange of the slot's engine is requested. */
        virtual void OnSlotChangeRequested(uint32_t slot) = 0;
        /** Binds the slot's playing engine to its parameters; the caller holds the slot lock. */
        virtual bool StartSlotProcessing(uint32_t slot) = 0;
        /** Hands the slot's stream parameters the engine's stream addresses (may throw). */
        virtual void BindSlotStreams(int32_t processorId, uint32_t slot) = 0;
        virtual int32_t GetSlotProcessorId(uint32_t slot) const = 0;
        /** Reads "MultiCore" again as slot 0's hold ends. */
        virtual void ReadMultiCoreSetting() = 0;
    };

    explicit EngineSwap(Controller& controller);

    EngineSwap(const EngineSwap&) = delete;
    EngineSwap& operator=(const EngineSwap&) = delete;

    // `set` 1 names the alternate record set, anything else the current one.
    void SetSlotEngineChanged(uint32_t slot, bool changed, int32_t set);
    bool IsSlotEngineChanged(uint32_t slot, int32_t set) const;

    /** Asks the audio thread for a fast fade-out of the slot; waits up to 100 ms for it. */
    void FadeOutSlotAndWait(uint32_t slot);
    /** Puts each flagged slot's prepared engine into play (one id per slot). */
    void SwapEngines(const std::array<int32_t, kSlotCount>& ids, int32_t set);
    /** SwapEngines for the one slot, whatever the other slots' flags say (they are kept). */
    void SwapSlotEngine(uint32_t slot, int32_t id, int32_t set);
    /** Hands finished exchanges' outgoing engines to the cache or the collector; the
        listener's timer runs while an exchange is still busy. */
    void ReleaseSwappedEngines();
    /** Slot 0 stands for every slot; unlocking slot 0 re-reads "MultiCore". */
    void LockSlotsFromUI(bool lock, uint32_t slot);

    /** The slot's transition record (slot below kSlotCount). @thread message or audio */
    SlotTransition& Transition(uint32_t slot) noexcept { return mTransitions[slot]; }

    /** Throws std::out_of_range past the last slot. @thread message */
    SlotTransition& TransitionAt(uint32_t slot) { return mTransitions.at(slot); }

private:
    /** IsHostProcessing asked while the first `slots` slots are held from the audio thread. */
    bool IsHostProcessingUnderSlotLocks(uint32_t slots);
    /** After a slot's engine changed: its stream count and stream bindings. */
    void AfterSlotEngineChange(uint32_t slot);

    std::array<bool, kSlotCount>& Flags(int32_t set) { return mEngineChanged[set == 1 ? 1 : 0]; }

    Controller& mController;
    std::array<std::array<bool, kSlotCount>, 2> mEngineChanged{}; // [current, alternate][slot]
    std::array<SlotTransition, kSlotCount> mTransitions;
};
} // namespace Kestavo::ZuzevuvEda
