/*
 * Gives free piano roll tests a model to bind to and ways to see results. AddRollParameters must
 * run before the roll is built, since the XML in kRollParams refers to its parameters by name.
 * Note makes table entries to hand to the roll, and At reads numbers back from the raw image the
 * model then holds. RecordingListener turns callbacks into lines of text, so listeners sharing one
 * log also show the order of their calls.
 */
#pragma once

#include "TestParameterController.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/FreePianoRollListener.h"
#include "widgets/keyboards/FreePianoRollTestAccess.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The free piano roll's parameters in the test model and a companion that records what reaches it.

namespace Kestavo::KeyboardsTest
{
using JuceKestavoLib::FreePianoRoll1024;
using JuceKestavoLib::FreePianoRollListener;
using JuceKestavoLib::FreePianoRollNoteTable;
using JuceKestavoLib::FreePianoRollTestAccess;
using JuceKestavoLib::PianoRollNote;

inline constexpr int32_t kRunningId = 300;
inline constexpr int32_t kPositionId = 301;
inline constexpr int32_t kNotesId = 302;
inline constexpr int32_t kLengthId = 303;
inline constexpr int32_t kScaleId = 304;
inline constexpr int32_t kModeId = 305;
inline constexpr std::size_t kImageSize = 12292;

// Each `param` repeats a name that AddRollParameters registers, so the two change together.
inline const std::string kRollParams =
    R"(<multiple_params param="Running" title="IsRunning"/>)"
    R"(<multiple_params param="Position" title="CurentPosition"/>)"
    R"(<multiple_params param="Notes" title="Data"/>)"
    R"(<multiple_params param="Length" title="TrackLength"/>)"
    R"(<multiple_params param="Scale" title="Scale"/>)"
    R"(<multiple_params param="Mode" title="ScaleMode"/>)";

// `drawnPitch` starts equal to `pitch`, as for a note that no scale has moved.
inline PianoRollNote Note(float start, float length, uint8_t pitch, uint8_t velocity = 100,
                          uint8_t channel = 0, uint8_t flags = 0)
{
    PianoRollNote note;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    note.velocity = velocity;
    note.channel = channel;
    note.flags = flags;
    note.drawnPitch = pitch;
    return note;
}

// Stream formatting keeps log lines short: 2.0f gives "2", where std::to_string would give
// "2.000000".
inline std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

/** A companion that writes what reaches it into a shared log, with its name. */
class RecordingListener : public FreePianoRollListener<1024>
{
public:
    RecordingListener(std::string name, std::vector<std::string>& log)
        : mName(std::move(name))
        , mLog(log)
    {
    }

    void NotesChanged(const NoteTable& notes) override
    {
        mLast = notes;
        mLog.push_back(mName + " notes " + std::to_string(notes.count));
    }

    void RangeChanged(float start, float end) override
    {
        mLog.push_back(mName + " range " + Number(start) + " " + Number(end));
    }

    std::string mName;
    // Held by reference, so the log must outlive the listener.
    std::vector<std::string>& mLog;
    NoteTable mLast;
};

/** The parameters of the roll's six roles in the test model. */
inline void AddRollParameters(TestSupport::TestParameterControllerGenerator& model,
                              int32_t dataLength = static_cast<int32_t>(kImageSize))
{
    model.AddParameter(kRunningId, "Running");
    model.AddParameter(kPositionId, "Position");
    TestSupport::TestParameter& notes = model.AddParameter(kNotesId, "Notes");
    notes.mDataLength = dataLength;
    notes.mIsData = true;
    TestSupport::TestParameter& length = model.AddParameter(kLengthId, "Length");
    // The items are "1" to "32", matching the track-max-length the import tests build with.
    for (int step = 1; step <= 32; ++step)
    {
        length.mItems.push_back(std::to_string(step));
    }
    length.mValue = 1.0f;
    model.AddParameter(kScaleId, "Scale").mItems.resize(18, "scale");
    model.AddParameter(kModeId, "Mode").mItems = {"Down", "Nearest", "Nearest up", "Up"};
}

// Copies with memcpy because `offset` need not be aligned for T. Nothing checks the range, so test
// the size of `bytes` first.
template <class T> T At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
} // namespace Kestavo::KeyboardsTest
