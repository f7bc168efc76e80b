/*
 * Collects notes and controller moves from the command line and MIDI files into one list of timed
 * events. AddNote and AddMidiFile append without sorting, so the list is in order of arrival;
 * Sorted returns an ordered copy and EndTime scans the whole list. An event is either a raw MIDI
 * message or, when its target is set, a parameter change with a normalized value.
 */
#include "EventTimeline.h"

#include "RegularFile.h"

#include <algorithm>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace Veltrane::Render
{

namespace
{

// Standard MIDI files of songs are kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxMidiFileBytes = 16 * 1024 * 1024;

// A note-on with velocity 0 counts as a note-off, as MIDI defines it. The mask drops the channel:
// 0x93 becomes 0x90.
bool IsNoteOff(const TimedEvent& e)
{
    const int kind = e.mStatus & 0xF0;
    return e.mTarget == ControllerTarget::None && (kind == 0x80 || (kind == 0x90 && e.mData2 == 0));
}

} // namespace

void EventTimeline::AddNote(const NoteSpec& note)
{
    // Channels are 1..16 in the options but 0..15 in the status byte, so channel 10 gives 0x99 for
    // the note-on and 0x89 for the note-off.
    const auto channel = static_cast<std::uint8_t>(note.mChannel - 1);
    TimedEvent on;
    on.mTime = note.mStart;
    on.mStatus = static_cast<std::uint8_t>(0x90 | channel);
    on.mData1 = static_cast<std::uint8_t>(note.mKey);
    on.mData2 = static_cast<std::uint8_t>(note.mVelocity);
    TimedEvent off = on;
    off.mTime = note.mEnd;
    off.mStatus = static_cast<std::uint8_t>(0x80 | channel);
    off.mData2 = 0;
    mEvents.push_back(on);
    mEvents.push_back(off);
}

bool EventTimeline::AddMidiFile(const std::string& path, std::string& error)
{
    // A regular file, or standard input named /dev/stdin; a FIFO is refused without waiting.
    std::string bytes;
    const Kestavo::RegularFileStatus status =
        Kestavo::ReadToolInput(path, bytes, kMaxMidiFileBytes);
    if (status != Kestavo::RegularFileStatus::Ok)
    {
        error = "MIDI file: " + Kestavo::DescribeFileStatus(status, path, kMaxMidiFileBytes);
        return false;
    }
    // The false argument makes the stream read from bytes without copying, so bytes must stay
    // alive and unmodified while the file is parsed.
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    juce::MidiFile midi;
    if (!midi.readFrom(stream))
    {
        error = "not a standard MIDI file: " + path;
        return false;
    }
    // Must run before the events are read: until then the timestamps are ticks, and the tempo
    // events decide how long a tick lasts.
    midi.convertTimestampTicksToSeconds();

    std::vector<TimedEvent> read;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const juce::MidiMessageSequence* track = midi.getTrack(t);
        for (const juce::MidiMessageSequence::MidiEventHolder* holder : *track)
        {
            const juce::MidiMessage& m = holder->message;
            TimedEvent e;
            e.mTime = std::max(0.0, m.getTimeStamp());
            // These are three-byte messages, so raw[2] exists. The status byte is kept whole and
            // the channel survives; the controller branches below leave mStatus at 0 and lose it.
            if (m.isNoteOnOrOff() || m.isAftertouch())
            {
                const juce::uint8* raw = m.getRawData();
                e.mStatus = raw[0];
                e.mData1 = static_cast<std::uint8_t>(raw[1] & 0x7F);
                e.mData2 = static_cast<std::uint8_t>(raw[2] & 0x7F);
            }
            else if (m.isController() && m.getControllerNumber() == 1)
            {
                e.mTarget = ControllerTarget::ModWheel;
                e.mValue = static_cast<float>(m.getControllerValue()) / 127.0f;
            }
            else if (m.isController() && m.getControllerNumber() == 64)
            {
                e.mTarget = ControllerTarget::SustainPedal;
                // The pedal becomes a switch: 63 gives 0 and 64 gives 1.
                e.mValue = m.getControllerValue() >= 64 ? 1.0f : 0.0f;
            }
            else if (m.isPitchWheel())
            {
                e.mTarget = ControllerTarget::PitchBend;
                // The wheel is a 14-bit value, 0..16383, so its centre 8192 lands at about
                // 0.50003.
                e.mValue = static_cast<float>(m.getPitchWheelValue()) / 16383.0f;
            }
            else if (m.isChannelPressure())
            {
                e.mTarget = ControllerTarget::AfterTouch;
                e.mValue = static_cast<float>(m.getChannelPressureValue()) / 127.0f;
            }
            else
            {
                continue; // meta events, program changes, other controllers
            }
            read.push_back(e);
        }
    }
    mEvents.insert(mEvents.end(), read.begin(), read.end());
    return true;
}

std::vector<TimedEvent> EventTimeline::Sorted() const
{
    std::vector<TimedEvent> events = mEvents;
    // A note that ends at 1.0 s must release its key before the same key starts again at 1.0 s, or
    // the release would cut the new note. The stable sort keeps other ties in the order they were
    // added, such as a controller move placed before a note-on in its track.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b)
                     {
                         if (a.mTime != b.mTime)
                         {
                             return a.mTime < b.mTime;
                         }
                         return IsNoteOff(a) && !IsNoteOff(b);
                     });
    return events;
}

double EventTimeline::EndTime() const
{
    double end = 0.0;
    for (const TimedEvent& e : mEvents)
    {
        end = std::max(end, e.mTime);
    }
    return end;
}

} // namespace Veltrane::Render
