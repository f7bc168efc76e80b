// The free piano roll's "loadfile": a Standard MIDI File read into the roll's notes.

#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/keyboards/FreePianoRoll.h"

#include <algorithm>
#include <array>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMissing = ". The file may be missing.";
constexpr const char* kCorrupted = ". The file may be corrupted.";
constexpr const char* kInvalid = ". The file is not a valid MIDI file.";
constexpr int kKeys = 16 * 128;

int KeyOf(const juce::MidiMessage& message)
{
    return (message.getChannel() - 1) * 128 + message.getNoteNumber();
}

/**
 * A note-on or note-off whose data bytes are data bytes. The reader takes the bytes after a
 * status as they stand, so a broken file can give notes and velocities of 128 and above; such an
 * event neither starts nor ends a note.
 */
bool IsNoteEvent(const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() && message.getRawDataSize() >= 3 &&
           message.getNoteNumber() < 128 && message.getVelocity() < 128;
}

/**
 * For every event of the track, the time of the note-off that ends it when it is a note-on that
 * sounds, else -1. The pairing is the reader's own (MidiMessageSequence::updateMatchedPairs): a
 * note-on ends at the next event of its key, a note-off or another note-on; one without any
 * later event of its key has no end. Found from the back, so a track costs its length and not
 * its length squared.
 */
std::vector<double> MatchedEnds(const juce::MidiMessageSequence& track)
{
    const int count = track.getNumEvents();
    std::vector<double> ends(static_cast<std::size_t>(std::max(count, 0)), -1.0);
    std::array<double, kKeys> next;
    next.fill(-1.0);
    for (int index = count - 1; index >= 0; --index)
    {
        const juce::MidiMessage& message = track.getEventPointer(index)->message;
        if (!IsNoteEvent(message))
        {
            continue;
        }
        const int key = KeyOf(message);
        if (message.isNoteOn())
        {
            ends[static_cast<std::size_t>(index)] = next[static_cast<std::size_t>(key)];
        }
        next[static_cast<std::size_t>(key)] = message.getTimeStamp();
    }
    return ends;
}
} // namespace

template <std::size_t N>
void FreePianoRoll<N>::ReportImportFailure(const std::string& path, const char* reason)
{
    const std::string message = "An error occured when trying to open the file " + path + reason;
    CLog::Log(kGui, LogLevel::Error, "[FreePianoRoll] ", getName().toStdString(), ": ", message);
    if (mPopup == nullptr || mPopupComponent == nullptr)
    {
        mPopup = mGuiRoot != nullptr ? IMessagePopup::FindSharedPopup(*mGuiRoot) : nullptr;
        mPopupComponent = mPopup != nullptr ? &mPopup->GetComponent() : nullptr;
    }
    if (mPopup == nullptr || mPopupComponent == nullptr)
    {
        return;
    }
    mPopup->SetType(IMessagePopup::kTypeError);
    if (DeclarativeUI::SmartComponent* text = mPopup->GetMessage())
    {
        text->setVisible(!message.empty());
        text->SetText(message);
    }
    mPopup->SetMessage(message);
    mPopup->GetComponent().ShowComponent();
}

template <std::size_t N> void FreePianoRoll<N>::LoadMidiFile(const std::string& path)
{
    // The path is only ever a file name; a relative one would be taken against whatever the
    // host's working folder is, so it is not resolved.
    const juce::String name = ToJuceString(path);
    if (path.empty() || !juce::File::isAbsolutePath(name))
    {
        ReportImportFailure(path, kMissing);
        return;
    }
    const juce::File file(name);
    if (!file.existsAsFile())
    {
        ReportImportFailure(path, kMissing);
        return;
    }
    if (file.getSize() > kMaxMidiFileBytes)
    {
        ReportImportFailure(path, kInvalid);
        return;
    }
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        ReportImportFailure(path, kCorrupted);
        return;
    }
    // A file that grew since its size was taken is still read no further than the cap.
    juce::SubregionStream bounded(&stream, 0, kMaxMidiFileBytes, false);
    juce::MidiFile midi;
    if (!midi.readFrom(bounded, false) || midi.getTimeFormat() <= 0)
    {
        ReportImportFailure(path, kInvalid);
        return;
    }

    mCurrent = NoteTable{};
    mPreviewOn = false;
    mRangePreview = false;
    const double ticks = static_cast<double>(midi.getTimeFormat());
    const double steps = static_cast<double>(mSteps);
    std::size_t taken = 0;
    for (int trackIndex = 0; trackIndex < midi.getNumTracks() && taken < N; ++trackIndex)
    {
        const juce::MidiMessageSequence& track = *midi.getTrack(trackIndex);
        const std::vector<double> ends = MatchedEnds(track);
        for (int index = 0; index < track.getNumEvents() && taken < N; ++index)
        {
            const juce::MidiMessage& message = track.getEventPointer(index)->message;
            const double off = ends[static_cast<std::size_t>(index)];
            if (!IsNoteEvent(message) || !message.isNoteOn() || off < 0.0)
            {
                continue;
            }
            const double start = message.getTimeStamp() / ticks;
            const double end = off / ticks;
            if (!(end < steps))
            {
                continue;
            }
            PianoRollNote note;
            note.start = static_cast<float>(start);
            note.length = static_cast<float>(end) - note.start;
            // A note that ends where it starts is no note: reading the notes back drops it.
            if (!(note.length > 0.0f))
            {
                continue;
            }
            note.pitch = static_cast<uint8_t>(message.getNoteNumber());
            note.drawnPitch = note.pitch;
            note.velocity = message.getVelocity();
            note.channel = static_cast<uint8_t>(message.getChannel());
            note.flags = 0;
            mCurrent.notes[taken++] = note;
        }
    }
    mCurrent.count = static_cast<uint32_t>(taken);
    std::stable_sort(mCurrent.notes.begin(), mCurrent.notes.begin() + taken,
                     [](const PianoRollNote& a, const PianoRollNote& b)
                     { return a.start < b.start; });
    RequantiseShown();

    // Whole octaves into the rows, when the notes fit there.
    int32_t lowest = 128;
    int32_t highest = 0;
    for (std::size_t index = 0; index < taken; ++index)
    {
        lowest = std::min<int32_t>(lowest, mCurrent.notes[index].drawnPitch);
        highest = std::max<int32_t>(highest, mCurrent.notes[index].drawnPitch);
    }
    const int32_t bottom = mLowestNote;
    const int32_t top = mLowestNote + mRows;
    int32_t shift = 0;
    if (lowest < bottom && highest <= top)
    {
        do
        {
            if (highest + shift + 12 >= top)
            {
                break;
            }
            shift += 12;
        } while (lowest + shift < bottom);
    }
    else if (lowest >= bottom && highest >= top)
    {
        int32_t moved = highest;
        do
        {
            if (lowest + (moved - highest) - 12 < bottom)
            {
                break;
            }
            shift -= 12;
            moved -= 12;
        } while (moved >= top);
    }
    if (shift != 0)
    {
        TransposeNotes(shift);
    }

    std::size_t outside = 0;
    for (std::size_t index = 0; index < taken; ++index)
    {
        PianoRollNote& note = mCurrent.notes[index];
        if (note.drawnPitch < bottom || note.drawnPitch >= top)
        {
            note.start = static_cast<float>(mSteps) + 1.0f;
            ++outside;
        }
    }
    Compact(outside);
}

template void FreePianoRoll<1024>::LoadMidiFile(const std::string&);
template void FreePianoRoll<1024>::ReportImportFailure(const std::string&, const char*);
} // namespace Kestavo::JuceKestavoLib
