#pragma once

#include "KestavoProcessorContract.h"

#include <cstdint>
#include <optional>
#include <pluginterfaces/vst/ivstevents.h>

namespace Kestavo::ZuzevuvEda
{
/**
 * A host note-on, note-off or poly-pressure event as a 16-byte channel message (velocity and
 * pressure times 127, truncated); false for every other event, which the engine does not take
 * (system-exclusive data still marks the record 0xF0 with its size). `record` starts zeroed.
 * @thread audio
 */
bool SteinbergToKestavoMIDIPacket(const Steinberg::Vst::Event& event,
                                  Processor::MidiEventRecord& record) noexcept;

/**
 * A channel message back to a host event: note on and off, and channel pressure, poly pressure,
 * control change and pitch bend as legacy MIDI CC output; false for other messages. The channel
 * is the override when given. @thread audio
 */
bool ConvertToVst3Event(const Processor::MidiEventRecord& record, Steinberg::Vst::Event& event,
                        std::optional<std::uint16_t> channelOverride) noexcept;
} // namespace Kestavo::ZuzevuvEda
