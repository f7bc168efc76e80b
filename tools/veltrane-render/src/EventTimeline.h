#pragma once
// The notes and controller moves to play, in seconds, from --note options and MIDI files.

#include "RenderOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veltrane::Render
{

// Engine parameters a MIDI file's controllers move (the engine takes them as parameters).
enum class ControllerTarget
{
    None,
    ModWheel,     // CC 1
    SustainPedal, // CC 64
    PitchBend,    // pitch-bend messages
    AfterTouch    // channel pressure
};

struct TimedEvent
{
    double mTime = 0.0; // seconds
    std::uint8_t mStatus = 0;
    std::uint8_t mData1 = 0;
    std::uint8_t mData2 = 0;
    ControllerTarget mTarget = ControllerTarget::None; // set: a parameter change, not MIDI
    float mValue = 0.0f;                               // normalized parameter value
};

class EventTimeline
{
public:
    void AddNote(const NoteSpec& note);

    // Reads a standard MIDI file (all tracks) from a regular file, or from standard input named
    // "/dev/stdin". Returns false with a message when the path is no regular file (a FIFO is
    // refused without waiting), is missing, empty or too large, or holds no MIDI file; the
    // timeline is then unchanged.
    bool AddMidiFile(const std::string& path, std::string& error);

    // Events ordered by time; at equal times note-offs come first.
    std::vector<TimedEvent> Sorted() const;

    // Time of the last event, 0 when empty.
    double EndTime() const;

    bool IsEmpty() const { return mEvents.empty(); }

private:
    std::vector<TimedEvent> mEvents;
};

} // namespace Veltrane::Render
