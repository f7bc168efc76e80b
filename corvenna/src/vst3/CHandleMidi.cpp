/*
 * Sorts the packets of one AAX MIDI node by status byte into two outputs: an event list and the
 * block's parameter changes. Controller-like messages go through HandleMappedValue, which looks
 * the parameter up in the loader's table for the channel, writes a point and also queues the value
 * in a ring with one writer and one reader. Controllers and program changes have no effect until
 * SetLoader has supplied a loader; notes do not need one.
 */
#include "CHandleMidi.h"

#include "CLog.h"
#include "CVST3Loader.h"
#include "aax/AAX_IMIDINode.h"

#include <cstdio>

namespace Kestavo::Corvenna
{
using namespace Steinberg;

namespace
{
constexpr const char* kHandleMidiCategory = "midi";

// The level is tested before formatting, so a disabled category costs the audio thread no
// snprintf. Text beyond 223 characters is cut to fit the stack buffer.
template <typename... Parts> void LogMidi(LogLevel level, const char* format, Parts... parts)
{
    if (!CLog::IsEnabled(kHandleMidiCategory, level))
    {
        return;
    }
    char line[224];
    std::snprintf(line, sizeof(line), format, parts...);
    CLog::LogRealtime(kHandleMidiCategory, level, line);
}

// Fills the fields common to the event kinds; the caller still has to set type and the union
// member that belongs to it.
Vst::Event MakeEvent(const AAX_CMidiPacket& packet)
{
    Vst::Event event{};
    event.busIndex = 0;
    event.sampleOffset = static_cast<int32>(packet.mTimestamp);
    event.ppqPosition = 0;
    event.flags = packet.mIsImmediate ? Vst::Event::kIsLive : 0;
    return event;
}
} // namespace

// The slot at mWrite is not yet visible to the reader, so it can be filled before the test for
// room; the release store then publishes it. If advancing would meet mRead, the index stays put
// and the value is lost: with mWrite 128 and mRead 0, next wraps to 0 and nothing is published.
void CHandleMidi::PushControllerValue(uint32_t id, double value)
{
    const int32_t write = mWrite.load(std::memory_order_relaxed);
    mRing[static_cast<size_t>(write)] = {id, value};
    const int32_t next = write + 1 == kRingSize ? 0 : write + 1;
    if (next != mRead.load(std::memory_order_acquire))
    {
        mWrite.store(next, std::memory_order_release);
    }
}

// Empty means mRead equals mWrite, which is why one of the 129 slots stays unused. The value is
// copied out before mRead moves on, since the writer may reuse the slot from then on.
bool CHandleMidi::PopControllerValue(ControllerValue& value)
{
    const int32_t read = mRead.load(std::memory_order_relaxed);
    if (read == mWrite.load(std::memory_order_acquire))
    {
        return false;
    }
    value = mRing[static_cast<size_t>(read)];
    mRead.store(read + 1 == kRingSize ? 0 : read + 1, std::memory_order_release);
    return true;
}

// logMissing is true for control changes only; unmapped pitch bend and channel pressure are
// dropped without a log entry.
void CHandleMidi::HandleMappedValue(int32_t channel, int32_t entry, double value, int32_t timestamp,
                                    ParameterChanges& changes, bool logMissing)
{
    const int32_t* table = mLoader != nullptr ? mLoader->GetMidiControllerTable(channel) : nullptr;
    if (table == nullptr)
    {
        if (logMissing)
        {
            LogMidi(LogLevel::Error, "%s",
                    "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty");
        }
        return;
    }
    const int32_t id = table[entry];
    if (id == -1)
    {
        if (logMissing)
        {
            LogMidi(LogLevel::Warning, "%s", "CHandleMidi::PushInputMidiEvents Param not define");
        }
        return;
    }
    int32 index = 0;
    if (Vst::IParamValueQueue* queue = changes.addParameterData(static_cast<uint32>(id), index))
    {
        LogMidi(LogLevel::Debug,
                "CHandleMidi::PushInputMidiEvents kController AddPoint index %d - value %g "
                "timestamp %d",
                index, value, timestamp);
        queue->addPoint(timestamp, value, index);
    }
    // Queued even if the block had no queue to give, so the ring's reader still learns the value.
    PushControllerValue(static_cast<uint32_t>(id), value);
}

void CHandleMidi::PushInputMidiEvents(AAX_IMIDINode* node, EventList* events,
                                      ParameterChanges& changes)
{
    if (node == nullptr)
    {
        return;
    }
    AAX_CMidiStream* stream = node->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr)
    {
        return;
    }
    constexpr float kVelocity = 1.0f / 127.0f;
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        // An AAX packet holds at most four data bytes, and an empty one has no status byte to
        // read.
        if (packet.mLength == 0 || packet.mLength > 4)
        {
            continue;
        }
        const uint8_t status = packet.mData[0];
        // Status 0x93 splits into kind 0x90 and channel 3.
        const int32_t kind = status & 0xF0;
        const int16 channel = static_cast<int16>(status & 0x0F);
        const uint8_t d1 = packet.mData[1];
        const uint8_t d2 = packet.mData[2];
        const int32_t timestamp = static_cast<int32_t>(packet.mTimestamp);
        switch (kind)
        {
            case 0x80:
            case 0x90:
            {
                LogMidi(LogLevel::Debug,
                        kind == 0x80 ? "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:%d"
                                     : "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:%d",
                        d1);
                Vst::Event event = MakeEvent(packet);
                if (kind == 0x80)
                {
                    event.type = Vst::Event::kNoteOffEvent;
                    // The two structs order their fields differently: velocity is third in
                    // noteOff, but fourth in noteOn, after the tuning.
                    event.noteOff = {channel, static_cast<int16>(d1), d2 * kVelocity, -1, 0.0f};
                }
                else
                {
                    event.type = Vst::Event::kNoteOnEvent;
                    event.noteOn = {channel, static_cast<int16>(d1), 0.0f, d2 * kVelocity, 0, -1};
                }
                if (events != nullptr)
                {
                    events->addEvent(event);
                }
                break;
            }
            case 0xA0:
            {
                LogMidi(LogLevel::Debug, "%s", "CHandleMidi::PushInputMidiEvents kPolyPressure");
                Vst::Event event = MakeEvent(packet);
                event.type = Vst::Event::kPolyPressureEvent;
                event.polyPressure = {channel, static_cast<int16>(d1 & 0x7F),
                                      (d2 & 0x7F) * kVelocity, -1};
                if (events != nullptr)
                {
                    events->addEvent(event);
                }
                break;
            }
            case 0xB0:
                HandleMappedValue(channel, d1 & 0x7F, d2 * (1.0 / 127.0), timestamp, changes, true);
                break;
            case 0xE0:
                LogMidi(LogLevel::Debug, "%s", "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
                // Two 7-bit halves make one 14-bit number, d2 being the high one: d2 64 and d1 0
                // give 8192, which divided by 16383 is about 0.50003.
                HandleMappedValue(channel, CVST3Loader::kPitchBend,
                                  ((d2 & 0x7F) * 128 + (d1 & 0x7F)) / 16383.0, timestamp, changes,
                                  false);
                break;
            case 0xD0:
                LogMidi(LogLevel::Debug, "%s",
                        "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
                HandleMappedValue(channel, CVST3Loader::kChannelAftertouch,
                                  (d1 & 0x7F) * (1.0 / 127.0), timestamp, changes, false);
                break;
            case 0xC0:
            {
                LogMidi(LogLevel::Debug, "%s",
                        "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
                const int32_t id =
                    mLoader != nullptr ? mLoader->GetProgramChangeParameter(channel) : -1;
                // An id of 0 or more can only have come from mLoader, so the pointer needs no
                // second test.
                const int32 steps = id >= 0 ? mLoader->GetProgramChangeSteps(channel) : 0;
                // Zero steps would divide by zero below. A program beyond the last step is
                // dropped, not clamped; with 127 steps, program 64 becomes about 0.504.
                if (steps > 0 && d1 <= steps)
                {
                    // Straight into this block's changes: the render thread never writes the ring
                    // that the non-real-time side fills.
                    int32 index = 0;
                    if (Vst::IParamValueQueue* queue =
                            changes.addParameterData(static_cast<uint32>(id), index))
                    {
                        queue->addPoint(timestamp, static_cast<double>(d1) / steps, index);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}
} // namespace Kestavo::Corvenna
