/*
 * Converts between VST3 events and the engine's MIDI records, one event per call and without
 * keeping any state but the log limiters. Towards the engine only notes and polyphonic pressure
 * become records; data events and other types are logged and refused. Towards the host, notes
 * become VST3 note events, while pressure, controllers and pitch bend become legacy MIDI
 * controller output events. Both directions return false for what they do not convert, and the
 * output argument may be partly written by then, so callers must use it only after true.
 */
#include "KestavoProcessor/MidiEventConversion.h"

#include "KestavoProcessor/ProcessLog.h"

#include <algorithm>
#include <cstring>
#include <pluginterfaces/vst/ivstmidicontrollers.h>

namespace Kestavo::ZuzevuvEda
{
using Steinberg::Vst::ControllerNumbers;
using Steinberg::Vst::DataEvent;
using Steinberg::Vst::Event;

namespace
{
// Shared by every instance: these lines are rare and informational.
RealtimeLogLimiter gDataEventLimiter;
// Data events and unhandled event types use separate limiters.
RealtimeLogLimiter gOtherEventLimiter;

// Maps 0 to 1 onto 0 to 127, cutting off the fraction: 0.5 gives 63.5 and so 63, and 1.0 gives
// 127. Larger values are held at 127.
std::uint8_t ToMidiByte(float value) noexcept
{
    const float scaled = value * 127.0f;
    // Written as a negated comparison so that NaN ends here too, along with zero and negative
    // values; converting NaN to an integer would be undefined.
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::min(scaled, 127.0f)));
}

void Fill(Processor::MidiEventRecord& record, std::uint8_t status, std::int16_t channel,
          std::int16_t data1, std::uint8_t data2) noexcept
{
    // Only the low four bits of the channel are kept, so the status nibble cannot be overwritten:
    // status 0x90 on channel 2 gives 0x92, and channel 17 wraps to 1.
    record.mStatus =
        static_cast<std::uint8_t>(status | (static_cast<std::uint8_t>(channel) & 0x0F));
    record.mData1 = static_cast<std::uint8_t>(data1);
    record.mData2 = data2;
    record.mKind = Processor::kMidiEventKindChannel; // three bytes
}
} // namespace

bool SteinbergToKestavoMIDIPacket(const Event& event, Processor::MidiEventRecord& record) noexcept
{
    record.mSampleOffset = event.sampleOffset;
    switch (event.type)
    {
        case Event::kNoteOnEvent:
            Fill(record, 0x90, event.noteOn.channel, event.noteOn.pitch,
                 ToMidiByte(event.noteOn.velocity));
            return true;
        case Event::kNoteOffEvent:
            Fill(record, 0x80, event.noteOff.channel, event.noteOff.pitch,
                 ToMidiByte(event.noteOff.velocity));
            return true;
        case Event::kPolyPressureEvent:
            Fill(record, 0xA0, event.polyPressure.channel, event.polyPressure.pitch,
                 ToMidiByte(event.polyPressure.pressure));
            return true;
        case Event::kDataEvent:
        {
            const DataEvent& data = event.data;
            // Null or empty data reads as first byte 0, which matches none of the cases below.
            const std::uint8_t first = data.bytes != nullptr && data.size > 0 ? data.bytes[0] : 0;
            const char* text = nullptr;
            switch (first & 0xF0)
            {
                case 0xA0:
                    text = "Receive Polyphonic aftertouch event : ignored";
                    break;
                case 0xB0:
                    text = "Receive CC event : ignored";
                    break;
                case 0xC0:
                    text = "Receive Program change event : already processed in processor";
                    break;
                case 0xD0:
                    text = "Receive Channel Aftertouch event : ignored";
                    break;
                case 0xE0:
                    text = "Receive Pitchbend event : ignored";
                    break;
                default:
                    break;
            }
            // A recognised status byte wins over the declared type, so only data without a text
            // yet can count as SysEx: either its first byte is 0xF0 or above, or the event is
            // typed as SysEx, as for a payload that starts with 0x43.
            if (text == nullptr && ((first & 0xF0) == 0xF0 || data.type == DataEvent::kMidiSysEx))
            {
                record.mStatus = 0xF0;
                // For SysEx the kind field holds the byte count instead of the channel-message
                // kind, so 12 bytes give 12. The bytes themselves are not stored, and the function
                // still returns false.
                record.mKind = static_cast<std::int64_t>(data.size);
                text = "Receive Sysex Data : ignored";
            }
            if (text != nullptr)
            {
                KESTAVO_REALTIME_LOG_PLAIN(gDataEventLimiter, "midi", LogLevel::Notice, text);
            }
            else
            {
                KESTAVO_REALTIME_LOG_PLAIN(gDataEventLimiter, "midi", LogLevel::Notice,
                                           "send data event not implemented");
            }
            return false;
        }
        default:
            KESTAVO_REALTIME_LOG(gOtherEventLimiter, "midi", LogLevel::Info,
                                 "This case is not handled here, steinberg event type is ",
                                 event.type);
            return false;
    }
}

// Decides by the status byte and the data bytes alone; the record's kind is not consulted.
bool ConvertToVst3Event(const Processor::MidiEventRecord& record, Event& event,
                        std::optional<std::uint16_t> channelOverride) noexcept
{
    // Clears the whole event, so fields not set below, such as bus index, flags, tuning and note
    // length, reach the host as zero.
    std::memset(&event, 0, sizeof(event));
    // An override replaces the channel from the status byte and is not limited to 0 to 15: status
    // 0x93 gives channel 3, or 20 with an override of 20.
    const auto channel = static_cast<std::int16_t>(
        channelOverride.has_value() ? *channelOverride : (record.mStatus & 0x0F));
    event.sampleOffset = record.mSampleOffset;
    const std::uint8_t kind = record.mStatus & 0xF0;
    // By MIDI convention a note on with velocity 0 is a note off, so it falls through to the next
    // branch.
    if (kind == 0x90 && record.mData2 != 0)
    {
        event.type = Event::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = record.mData1;
        event.noteOn.velocity = record.mData2 / 127.0f;
        // -1 means that no note id is given; the note is then identified by channel and pitch.
        event.noteOn.noteId = -1;
        return true;
    }
    if (kind == 0x80 || kind == 0x90)
    {
        event.type = Event::kNoteOffEvent;
        event.noteOff.channel = channel;
        event.noteOff.pitch = record.mData1;
        event.noteOff.velocity = record.mData2 / 127.0f;
        event.noteOff.noteId = -1;
        return true;
    }
    event.type = Event::kLegacyMIDICCOutEvent;
    event.midiCCOut.channel = static_cast<Steinberg::int8>(channel);
    switch (kind)
    {
        // Channel pressure has a single data byte, so the second value stays 0.
        case 0xD0:
            event.midiCCOut.controlNumber = ControllerNumbers::kAfterTouch;
            event.midiCCOut.value = static_cast<Steinberg::int8>(record.mData1);
            return true;
        case 0xA0:
            event.midiCCOut.controlNumber = ControllerNumbers::kCtrlPolyPressure;
            event.midiCCOut.value = static_cast<Steinberg::int8>(record.mData1);
            event.midiCCOut.value2 = static_cast<Steinberg::int8>(record.mData2);
            return true;
        case 0xB0:
            event.midiCCOut.controlNumber = record.mData1;
            event.midiCCOut.value = static_cast<Steinberg::int8>(record.mData2);
            return true;
        // Pitch bend keeps its two 7-bit halves in MIDI order, low part first: the centre
        // position, bytes 0 and 64, gives value 0 and value2 64.
        case 0xE0:
            event.midiCCOut.controlNumber = ControllerNumbers::kPitchBend;
            event.midiCCOut.value = static_cast<Steinberg::int8>(record.mData1);
            event.midiCCOut.value2 = static_cast<Steinberg::int8>(record.mData2);
            return true;
        // Program changes (0xC0), system messages (0xF0) and bytes below 0x80 end here.
        default:
            return false;
    }
}
} // namespace Kestavo::ZuzevuvEda
