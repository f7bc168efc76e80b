#pragma once

#include "KestavoProcessorContract.h"

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * The queues towards the hardware controller's output, filled by the processor host after each
 * block: engine output parameters flagged for real-time MIDI, and the engine's notes while the
 * output forwards them. Every operation takes no lock and allocates nothing (a full queue logs
 * through the real-time log and drops the entry). @thread audio
 */
class IHardwareOutputQueues
{
public:
    virtual ~IHardwareOutputQueues() = default;

    /** Queues one engine output parameter change; false when the queue was full. */
    virtual bool AddParameterPacketOnAudioMidiOutputQueue(
        const Processor::OutputParameterChange& packet) noexcept = 0;

    /** Queues a note on (isNoteOn 1) or off (0) of a slot on a channel. */
    virtual bool AddMidiNoteOnAudioMidiOutputQueue(std::uint8_t note, std::uint8_t velocity,
                                                   std::uint8_t isNoteOn, std::uint8_t part,
                                                   std::uint8_t channel) noexcept = 0;

    /** Queues all notes off on a channel. */
    virtual bool SendAllNotesOffOnAudioMidiOutputQueue(std::uint8_t channel) noexcept = 0;

    /** Whether the engine's notes go to the hardware: 0 no, 1 every note, 2 per part. */
    virtual std::int32_t GetAudioNoteForwarding() const noexcept = 0;

    /** After a block: wakes the output's worker when a queue holds entries. */
    virtual void WakeOutputWorkerIfQueued() noexcept = 0;
};
} // namespace Kestavo::ZuzevuvEda
