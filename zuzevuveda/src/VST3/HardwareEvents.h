#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "VST3/ControlEvents.h"

#include <atomic>
#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;
class HardwareBrowsing;
class ReservedParameters;

/**
 * What the changes of the reserved parameters do, one topic of the controller: the prologue of
 * every change (the take-over preview, MIDI learn, the on-screen keys, the remap of fixed
 * browsing parameters), the rows of the dispatch table (ReservedParameters) and the follow-up
 * that runs after most of them (MPE, multi-core, latency, the preview player, the start page,
 * the soft connect, the browser's MIDI event, the NKS key colours). It holds the settings the
 * changes keep: the MIDI-assign flag, the MIDI channel index, the multi-core flag and the
 * latency flag. The controller's methods of the same names forward here. @thread message,
 * unless said otherwise
 */
class HardwareEvents
{
public:
    /** Acts on the controller's parameters, editor, hardware managers, preset manager and
        timers; the rows come from the table, the remap of fixed browsing parameters from the
        browsing. */
    HardwareEvents(ControllerServices& services, const ReservedParameters& table,
                   const HardwareBrowsing& browsing);

    HardwareEvents(const HardwareEvents&) = delete;
    HardwareEvents& operator=(const HardwareEvents&) = delete;

    /** One change of a parameter the controller listens to: prologue, row, follow-up. */
    void Dispatch(ParamId id, const ParamValue& value, int32_t source);

    /** See BaseController::UpdateMpeSettings. */
    bool UpdateMpeSettings(ParamId id);

    /** Releases the MIDI device link once the controller lock has gone off (timer 5). */
    void OnMidiLockReleaseTimer();

    /** MIDI learn armed ("MIDI Assign" at least 0.5). @thread any */
    bool IsMidiAssignArmed(std::memory_order order = std::memory_order_seq_cst) const noexcept
    {
        return mMidiAssignFlag.load(order);
    }

    int32_t GetMidiChannelIndex() const { return mMidiChannelIndex; }

    void SetMidiChannelIndex(int32_t index) { mMidiChannelIndex = index; }

    /** @thread any */
    bool IsMultiCoreEnabled() const { return mMultiCore.load(); }

    /** The audio thread reads it: written with an exchange, as every writer does. */
    void SetMultiCoreEnabled(bool on) { mMultiCore.exchange(on); }

private:
    // The table's rows name the handlers.
    friend class ReservedParameters;

    void RunFollowUp(ParamId id, const ParamValue& value, int32_t source);

    EventOutcome OnMidiChannel(const ControlEvent& event);
    EventOutcome OnGlobalInputMidiChannel(const ControlEvent& event);
    EventOutcome OnMidiControllerLock(const ControlEvent& event);
    EventOutcome OnMidiControllerRow(const ControlEvent& event);
    EventOutcome OnEnableAccessibility(const ControlEvent& event);
    EventOutcome OnGuiSize(const ControlEvent& event);
    EventOutcome OnAntiAliasing(const ControlEvent& event);
    EventOutcome OnFrameLimiter(const ControlEvent& event);
    EventOutcome OnBrowsingRow(const ControlEvent& event);
    EventOutcome OnPartRow(const ControlEvent& event);
    EventOutcome OnHardwareDisplayControl(const ControlEvent& event);
    EventOutcome OnHardwareSaveControl(const ControlEvent& event);
    EventOutcome OnHardwareUndoRedoControl(const ControlEvent& event); // control 0 undo, 1 redo
    EventOutcome OnHardwareBackControl(const ControlEvent& event);
    EventOutcome OnSendValuesToMidiController(const ControlEvent& event);
    EventOutcome OnMidiTakeoverMode(const ControlEvent& event);

    ControllerServices& mServices;
    const ReservedParameters& mTable;
    const HardwareBrowsing& mBrowsing;
    std::atomic<bool> mMidiAssignFlag{false}; // MIDI learn armed ("MIDI Assign" >= 0.5)
    int32_t mMidiChannelIndex = 0;            // the last discrete index of "MIDI Channel"
    std::atomic<bool> mMultiCore{false};      // "MultiCore": slot 2 on a thread of its own
    bool mLatencyUpdated = false;             // "LatencyUpdated" above 0.5 last time
};
} // namespace Kestavo::ZuzevuvEda
