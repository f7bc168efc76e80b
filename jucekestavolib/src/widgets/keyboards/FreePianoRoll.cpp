/*
 * Draws and edits a table of notes that lives in one binary parameter, and keeps attached
 * listeners in step with it. A change of that parameter is decoded by ReadImage into mCurrent; an
 * edit goes the other way through SetNotes, which encodes the table, writes the parameter and
 * tells the listeners. While a gesture is in progress, mPreview is drawn in place of mCurrent and
 * nothing is written until it is committed. Edits that move or add notes end in Compact, which
 * restores the start order that Paste and MakeLegato rely on. The other parameters supply
 * playback, track length and scale.
 */
#include "widgets/keyboards/FreePianoRoll.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/RollCreatorSpecs.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/ColourText.h"
#include "widgets/keyboards/RollShared.h"
#include "widgets/keyboards/RollStepLines.h"
#include "widgets/pianoroll/PianoRollOverlaps.h"
#include "widgets/pianoroll/PianoRollScale.h"
#include "widgets/pianoroll/PianoRollSlots.h"
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// The image is the notes' own bytes in file order: the build only targets little-endian machines.
static_assert(std::endian::native == std::endian::little,
              "the free piano roll's data image is little-endian");

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Black keys' rows are this much darker. */
constexpr float kBlackRowFactor = 0.8333333f;
/** How far a scale's rows are tinted towards the note colour. */
constexpr float kScaleRowTint = 0.25f;
/** Shortest note drawn, in steps. */
constexpr float kShortestDrawn = 0.1f;
// One bit for each pitch class, counted from C = 0, set for the five black keys. Pitch 61 gives 61
// % 12 = 1, a set bit, so its row is dark; pitch 60 gives 0, a clear one.
constexpr int32_t kBlackKeyClasses = (1 << 1) | (1 << 3) | (1 << 6) | (1 << 8) | (1 << 10);

// The sign test comes first because the remainder of a negative pitch is negative, and shifting by
// a negative amount is undefined.
bool IsBlackRow(int32_t pitch)
{
    return pitch >= 0 && ((kBlackKeyClasses >> (pitch % 12)) & 1) != 0;
}

juce::Colour Darkened(juce::Colour colour)
{
    // The cast truncates: 255 becomes 212. Alpha is passed through unscaled, so a translucent row
    // colour stays as translucent as it was.
    const auto scale = [](juce::uint8 component)
    { return static_cast<juce::uint8>(static_cast<float>(component) * kBlackRowFactor); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()),
                        colour.getAlpha());
}

// Stores the usable number of notes back into count, so that code which then reads count directly,
// such as the sort in Compact or the append in Paste, can index with it.
template <class Table> void ClampCount(Table& table)
{
    table.count = static_cast<uint32_t>(table.GetUsedCount());
}
} // namespace

// Detaches itself so that the roll does not keep a pointer to a dead listener. The roll's
// destructor does the reverse by clearing mRoll, so either side may be destroyed first.
template <std::size_t N> FreePianoRollListener<N>::~FreePianoRollListener()
{
    if (mRoll != nullptr)
    {
        mRoll->RemoveListener(*this);
    }
}

// Finds the roll by name and attaches only if it has the same note capacity N; with no match the
// listener silently stays detached. It is sent the notes and the range at once, since it would
// otherwise show nothing until the next change.
template <std::size_t N>
void FreePianoRollListener<N>::AttachToRoll(DeclarativeUI::SShared& shared,
                                            const std::string& rollName)
{
    auto* roll = dynamic_cast<FreePianoRoll<N>*>(shared.FindComponent(rollName));
    if (roll == nullptr)
    {
        return;
    }
    roll->AddListener(*this);
    NotesChanged(roll->GetShownNotes());
    RangeChanged(roll->GetRangeStart(), roll->GetRangeEnd());
}

// Shows the notes as a preview in the roll, without writing the parameter; CommitNotesToRoll is
// the call that makes them permanent. Like the other two senders, it does nothing while detached.
template <std::size_t N> void FreePianoRollListener<N>::SendNotesToRoll(const NoteTable& notes)
{
    if (mRoll != nullptr)
    {
        mRoll->ReceiveNotes(*this, notes);
    }
}

template <std::size_t N> void FreePianoRollListener<N>::SendRangeToRoll(float start, float end)
{
    if (mRoll != nullptr)
    {
        mRoll->ReceiveRange(*this, start, end);
    }
}

template <std::size_t N> void FreePianoRollListener<N>::CommitNotesToRoll(const NoteTable& notes)
{
    if (mRoll != nullptr)
    {
        mRoll->ReceiveCommit(*this, notes);
    }
}

template <std::size_t N> const std::vector<std::string>& FreePianoRoll<N>::RoleNames()
{
    // The position of a name has to match its Role value, because roles index mParamList and
    // UpdateViewFromModel casts an index back to a Role.
    static const std::vector<std::string> names = {"IsRunning",   "CurentPosition", "Data",
                                                   "TrackLength", "Scale",          "ScaleMode"};
    return names;
}

// Builds the roll from its node. The spec has to be read before construction, as the constructor
// takes its sizes and parameters from it, and the constructor throws when the data parameter does
// not fit, so Create either returns a usable roll or lets that exception through.
template <std::size_t N>
std::unique_ptr<FreePianoRoll<N>> FreePianoRoll<N>::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::FreePianoRollSpec spec =
        DeclarativeUI::ReadFreePianoRollSpec(node, name, shared, style);
    auto roll =
        std::make_unique<FreePianoRoll<N>>(name, shared.GetParameterControllerGenerator(), spec);
    roll->ReadColours(node, style, shared);
    roll->setWantsKeyboardFocus(true);
    return roll;
}

// Both the number of steps and the track length start from the spec's track length. mSteps is the
// width of the grid and the upper limit, while mTrackLength is later moved within it by its
// parameter or by DuplicateNotes.
template <std::size_t N>
FreePianoRoll<N>::FreePianoRoll(const std::string& name,
                                DeclarativeUI::IParameterControllerGenerator* generator,
                                const DeclarativeUI::FreePianoRollSpec& spec)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount,
                                                  spec.mParams.mGivenNames, spec.mParams.mGivenIds)
    , mRows(spec.mRows)
    , mSteps(spec.mTrackLength)
    , mLowestNote(spec.mMinNote)
    , mTrackLength(spec.mTrackLength)
{
    // A missing data parameter counts as size 0 and so fails the same test: the roll cannot exist
    // without one. The exact size matters because SetNotes hands over the whole image each time,
    // however few notes it holds.
    DeclarativeUI::IParameterController* data = RoleController(kData);
    const int32_t size = data != nullptr ? data->GetDataLength() : 0;
    if (size != static_cast<int32_t>(kImageSize))
    {
        KESTAVO_THROW("data param must be size of " + std::to_string(kImageSize) +
                      " because you have specified " + std::to_string(N) +
                      " notes, you can change it with the attribute 'nb-notes'.");
    }
}

// Listeners may outlive the roll, so their back pointers are cleared; their own destructors then
// skip RemoveListener instead of calling into a destroyed roll.
template <std::size_t N> FreePianoRoll<N>::~FreePianoRoll()
{
    stopTimer();
    for (Listener* listener : mListeners)
    {
        listener->mRoll = nullptr;
    }
}

template <std::size_t N>
void FreePianoRoll<N>::ReadColours(const XmlNode* node, const XmlNode* style,
                                   DeclarativeUI::SShared& shared)
{
    // The colour's present value is passed as the default, so an attribute that is absent leaves
    // the built-in colour in place.
    const auto read = [&](const char* attribute, juce::Colour& colour)
    { colour = ReadColourAttributeOrDefault(attribute, node, style, colour, shared); };
    ReadFreeRollGridColours(node, style, shared, mColours);
    read("edited-note-color", mColours.mEditedNote);
    read("track-length-color", mColours.mTrackLength);
    read("playback-line-color", mColours.mPlaybackLine);
    read("cursor-color", mColours.mCursor);
}

// A listener belongs to one roll at a time: attaching it here first removes it from another roll.
// Attaching it twice changes nothing, so it is never called twice for one notification.
template <std::size_t N> void FreePianoRoll<N>::AddListener(Listener& listener)
{
    if (std::find(mListeners.begin(), mListeners.end(), &listener) != mListeners.end())
    {
        return;
    }
    if (listener.mRoll != nullptr && listener.mRoll != this)
    {
        listener.mRoll->RemoveListener(listener);
    }
    listener.mRoll = this;
    mListeners.push_back(&listener);
}

template <std::size_t N> void FreePianoRoll<N>::RemoveListener(Listener& listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), &listener),
                     mListeners.end());
    if (listener.mRoll == this)
    {
        listener.mRoll = nullptr;
    }
}

// Passes the table to the listeners except the given one, which lets a sender push notes without
// having them echoed back to it.
template <std::size_t N>
void FreePianoRoll<N>::NotifyNotes(const NoteTable& notes, const Listener* except)
{
    // A listener may attach or detach others from inside its call: walk by index.
    for (std::size_t index = 0; index < mListeners.size(); ++index)
    {
        if (mListeners[index] != except)
        {
            mListeners[index]->NotesChanged(notes);
        }
    }
}

template <std::size_t N>
void FreePianoRoll<N>::NotifyRange(float start, float end, const Listener* except)
{
    // Walked by index for the same reason as in NotifyNotes: an attach during the call may
    // reallocate the vector and would invalidate iterators.
    for (std::size_t index = 0; index < mListeners.size(); ++index)
    {
        if (mListeners[index] != except)
        {
            mListeners[index]->RangeChanged(start, end);
        }
    }
}

// Takes a listener's unfinished edit as the preview. mCurrent and the parameter keep their old
// content, so the edit can still be replaced by the next one. The press position and the hovered
// index are cleared because they refer to the table that was just replaced.
template <std::size_t N>
void FreePianoRoll<N>::ReceiveNotes(const Listener& sender, const NoteTable& notes)
{
    mPreview = notes;
    ClampCount(mPreview);
    mPreviewOn = true;
    mDownStep = -1.0f;
    mDownRow = -1.0f;
    mHoveredNote = -1;
    NotifyNotes(mPreview, &sender);
    repaint();
}

template <std::size_t N>
void FreePianoRoll<N>::ReceiveRange(const Listener& sender, float start, float end)
{
    mRangeStart = start;
    mRangeEnd = end;
    NotifyRange(start, end, &sender);
    repaint();
}

// Takes a listener's finished edit as the current notes and writes it to the parameter. The
// preview is switched off before SetNotes, so that anything that asks for the shown notes during
// the notifications gets the committed table. ResetEditState comes after the new table is in
// place, since it picks its reference note from mCurrent.
template <std::size_t N>
void FreePianoRoll<N>::ReceiveCommit(const Listener& sender, const NoteTable& notes)
{
    mCurrent = notes;
    ClampCount(mCurrent);
    mPreviewOn = false;
    SetNotes(mCurrent);
    ResetEditState();
    mDownStep = -1.0f;
    mDownRow = -1.0f;
    mHoveredNote = -1;
    NotifyNotes(mCurrent, &sender);
    repaint();
}

// Makes the preview the base for the next edit, together with its range, and sets the nudges back
// to zero. It writes no parameter and notifies nobody; the caller does that, as Paste does through
// Compact.
template <std::size_t N> void FreePianoRoll<N>::ApplyPendingNotes()
{
    if (!mPreviewOn)
    {
        return;
    }
    mCurrent = mPreview;
    mRangeStart = mPreviewRangeStart;
    mRangeEnd = mPreviewRangeEnd;
    mNudgePosition = 0.0f;
    mNudgePitch = 0;
    mNudgeLength = 0.0f;
    mPreviewOn = false;
}

// Prepares the next nudge. The first selected note becomes the reference, and the fraction of its
// start tells whether it lies on a step: a start of 5.25 gives 0.25 and off the grid, a start of 5
// gives 0 and on it. With no selection the reference is -1 and the state counts as on the grid.
template <std::size_t N> void FreePianoRoll<N>::ResetEditState()
{
    mNudgePosition = 0.0f;
    mNudgePitch = 0;
    mNudgeLength = 0.0f;
    mPreviewOn = false;
    mNudgeReference = -1;
    mNudgeFraction = 0.0f;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        if (mCurrent.notes[index].IsSelected())
        {
            mNudgeReference = static_cast<int32_t>(index);
            const float start = mCurrent.notes[index].start;
            mNudgeFraction = start - std::floor(start);
            break;
        }
    }
    mNudgeOnGrid = mNudgeFraction == 0.0f;
}

// Encodes a table as a 32-bit count followed by fixed-size records: start and length as floats at
// 0 and 4, then pitch, velocity, channel and flags as single bytes at 8 to 11. Fields are copied
// one by one, so drawnPitch, which exists only in memory, is not stored. ReadImage has to follow
// the same layout.
template <std::size_t N> void FreePianoRoll<N>::BuildImage(const NoteTable& notes)
{
    // Clearing first keeps records of an earlier, longer table from staying behind the new last
    // note.
    mImage.fill(0);
    const auto count = static_cast<uint32_t>(notes.GetUsedCount());
    std::memcpy(mImage.data(), &count, sizeof(count));
    for (std::size_t k = 0; k < count; ++k)
    {
        const PianoRollNote& note = notes.notes[k];
        uint8_t* record = mImage.data() + 4 + kRecordSize * k;
        std::memcpy(record, &note.start, sizeof(note.start));
        std::memcpy(record + 4, &note.length, sizeof(note.length));
        std::memcpy(record + 8, &note.pitch, 1);
        std::memcpy(record + 9, &note.velocity, 1);
        std::memcpy(record + 10, &note.channel, 1);
        std::memcpy(record + 11, &note.flags, 1);
    }
}

// The single place where notes reach the parameter. With no parameter bound (-1) the image is
// still built and the listeners are still told.
template <std::size_t N> void FreePianoRoll<N>::SetNotes(const FreePianoRollNoteTable& notes)
{
    // Listeners are told of a copy: one of them may push a table back into ours meanwhile.
    BuildImage(notes);
    const int32_t id = mParamList[kData];
    if (id != -1)
    {
        SetValueFromData(id, mImage.data(), mImage.size(), false);
    }
    NotifyNotes(notes);
}

// Decodes the data parameter into mCurrent and starts afresh: the preview, the range and the
// pointer state are dropped, because they describe notes that may no longer exist. Nothing is
// written back to the parameter.
template <std::size_t N> void FreePianoRoll<N>::ReadImage()
{
    DeclarativeUI::IParameterController* controller = RoleController(kData);
    size_t size = 0;
    const uint8_t* data = controller != nullptr ? controller->GetData(size) : nullptr;
    // The copy is limited by both sizes, and a shorter block leaves the rest of the image zero. A
    // missing controller or block gives zero bytes and therefore an empty table.
    const std::size_t bytes = data != nullptr ? std::min(size, kImageSize) : 0;
    mImage.fill(0);
    if (bytes > 0)
    {
        std::memcpy(mImage.data(), data, bytes);
    }

    uint32_t count = 0;
    std::memcpy(&count, mImage.data(), sizeof(count));
    // The stored count is not taken at its word: it is limited by the capacity N and by the whole
    // records that arrived. The test for 4 bytes keeps the unsigned subtraction from wrapping
    // round on a block too short for the count.
    const std::size_t records = std::min<std::size_t>(
        {static_cast<std::size_t>(count), N, bytes >= 4 ? (bytes - 4) / kRecordSize : 0});
    mCurrent = NoteTable{};
    std::size_t kept = 0;
    for (std::size_t k = 0; k < records; ++k)
    {
        const uint8_t* record = mImage.data() + 4 + kRecordSize * k;
        PianoRollNote note;
        std::memcpy(&note.start, record, sizeof(note.start));
        std::memcpy(&note.length, record + 4, sizeof(note.length));
        note.pitch = record[8];
        note.velocity = record[9];
        note.channel = record[10];
        // Selection belongs to the editing session, so a stored selection flag is cleared on
        // loading; the other flags are kept.
        note.flags = static_cast<uint8_t>(record[11] & ~PianoRollNote::kSelected);
        note.drawnPitch = note.pitch;
        // Sorting a table that holds a NaN start would be undefined; such notes mean nothing.
        if (!std::isfinite(note.start) || !std::isfinite(note.length) || !(note.length > 0.0f))
        {
            continue;
        }
        // Skipped records leave no gaps, as kept advances only for valid notes. It can therefore
        // end below records, and is what becomes the count.
        mCurrent.notes[kept++] = note;
    }
    mCurrent.count = static_cast<uint32_t>(kept);

    mRangeStart = mRangeEnd = 0.0f;
    mPreviewRangeStart = mPreviewRangeEnd = 0.0f;
    NotifyRange(0.0f, 0.0f);
    mPreviewOn = false;
    mRangePreview = false;
    mDownStep = -1.0f;
    mDownRow = -1.0f;
    mHoveredNote = -1;
    NotifyNotes(mCurrent);
    // Sends the fields and not zeros, so a range that a listener set while it was being told of
    // the notes is the one passed on.
    NotifyRange(mRangeStart, mRangeEnd);
    repaint();
}

template <std::size_t N> void FreePianoRoll<N>::Quantise(NoteTable& table, std::size_t index) const
{
    SnapPitchToScale(index, table, mScaleIndex, mScaleMode);
}

template <std::size_t N> void FreePianoRoll<N>::RequantiseShown()
{
    NoteTable& shown = GetShownNotes();
    for (std::size_t index = 0; index < shown.GetUsedCount(); ++index)
    {
        Quantise(shown, index);
    }
}

template <std::size_t N> void FreePianoRoll<N>::ResolveNoteOverlaps(std::size_t index)
{
    ResolveOverlaps(index, GetShownNotes(), mSteps);
}

// Sorts the shown notes by start, drops the last ones, snaps the rest to the scale and writes
// them. To delete notes, a caller gives them starts later than those of the notes to keep and
// passes their number; 0 only sorts and trims. If removed exceeds the count, neither the sort nor
// the drop takes place.
template <std::size_t N> void FreePianoRoll<N>::Compact(std::size_t removed)
{
    NoteTable& table = GetShownNotes();
    ClampCount(table);
    if (table.count >= removed)
    {
        // The sort is stable, so notes with the same start, such as those of a chord, keep their
        // order from one edit to the next.
        std::stable_sort(table.notes.begin(), table.notes.begin() + table.count,
                         [](const PianoRollNote& a, const PianoRollNote& b)
                         { return a.start < b.start; });
        table.count -= static_cast<uint32_t>(removed);
    }
    // Looks only at the end, because after the sort the latest start is there. With 16 steps and
    // starts 0, 3 and 16, the third note goes and the loop stops at 3.
    while (table.count > 0 && table.notes[table.count - 1].start >= static_cast<float>(mSteps))
    {
        --table.count;
    }
    mDownStep = -1.0f;
    mDownRow = -1.0f;
    mHoveredNote = -1;
    RequantiseShown();
    SetNotes(table);
    repaint();
}

// Clears the flags in mCurrent only and writes nothing; the caller stores the result when it
// matters.
template <std::size_t N> void FreePianoRoll<N>::DeselectAll()
{
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        mCurrent.notes[index].flags &= static_cast<uint8_t>(~PianoRollNote::kSelected);
    }
}

template <std::size_t N> void FreePianoRoll<N>::SetRange(float start, float end)
{
    mRangeStart = start;
    mRangeEnd = end;
    NotifyRange(start, end);
}

// Fits the range around the selected notes. With withFloor the present range is the starting point
// and can only grow: 3 to 5 with selected notes spanning 2 to 7 becomes 2 to 7. Without it the
// limits start crossed, at mSteps + 1 and -1, so the first selected note replaces both; if none is
// selected they stay crossed and the range becomes 0 to 0.
template <std::size_t N> void FreePianoRoll<N>::RecomputeRangeFromSelection(bool withFloor)
{
    float start = withFloor ? std::max(mRangeStart, 0.0f) : static_cast<float>(mSteps) + 1.0f;
    float end = withFloor ? mRangeEnd : -1.0f;
    const NoteTable& shown = GetShownNotes();
    for (std::size_t index = 0; index < shown.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = shown.notes[index];
        if (note.IsSelected())
        {
            start = std::min(start, note.start);
            end = std::max(end, note.start + note.length);
        }
    }
    if (start > end)
    {
        start = end = 0.0f;
    }
    SetRange(start, end);
}

// Stores the selected notes relative to the start of the range, and the length of the range beside
// them. With a range of 4 to 8, a note at 5 is kept at 1 and the length is 4, so a gap before the
// first note survives pasting. The copies keep their selection flag, which Paste checks.
template <std::size_t N> void FreePianoRoll<N>::Copy()
{
    const NoteTable& shown = GetShownNotes();
    const float origin = mRangePreview ? mPreviewRangeStart : mRangeStart;
    const float end = mRangePreview ? mPreviewRangeEnd : mRangeEnd;
    mClipboard = NoteTable{};
    std::size_t count = 0;
    for (std::size_t index = 0; index < shown.GetUsedCount(); ++index)
    {
        if (shown.notes[index].IsSelected())
        {
            PianoRollNote note = shown.notes[index];
            note.start -= origin;
            mClipboard.notes[count++] = note;
        }
    }
    mClipboard.count = static_cast<uint32_t>(count);
    mClipboardLength = end - origin;
}

// Adds the clipboard at a position. A pending preview is taken over first so that its edits are
// not lost, then everything is deselected, which leaves just the pasted notes selected. Notes are
// added until the table holds N; the rest of the clipboard is dropped.
template <std::size_t N> void FreePianoRoll<N>::Paste(float position, bool keepSelected)
{
    ApplyPendingNotes();
    DeselectAll();
    mRangeStart = mRangeEnd = position;
    mPreviewRangeStart = mPreviewRangeEnd = position;
    NotifyRange(position, position);
    for (std::size_t index = 0; index < mClipboard.GetUsedCount() && mCurrent.count < N; ++index)
    {
        PianoRollNote note = mClipboard.notes[index];
        if (!note.IsSelected())
        {
            continue;
        }
        note.start += position;
        // Leaving the loop here is only right with the clipboard in start order, the order Compact
        // leaves in a table: the notes that follow would lie beyond the last step too.
        if (note.start >= static_cast<float>(mSteps))
        {
            break;
        }
        // The note is appended at the end and snapped before overlaps are resolved, as its final
        // pitch decides which notes it meets. Start order is restored by Compact after the loop.
        const std::size_t placed = mCurrent.count++;
        mCurrent.notes[placed] = note;
        Quantise(mCurrent, placed);
        ResolveOverlaps(placed, mCurrent, mSteps);
    }
    Compact(0);
    if (!keepSelected)
    {
        DeselectAll();
        mRangeStart = mRangeEnd = position;
        mPreviewRangeStart = mPreviewRangeEnd = position;
        NotifyRange(position, position);
    }
    SetNotes(mCurrent);
    // Set last, because the steps above collapse the range to the position. The range now spans
    // the pasted block, so duplicating again continues behind it: a block from 0 to 4 is pasted at
    // 4, then at 8.
    mRangeEnd = position + mClipboardLength;
}

// Scales a length of 1 to mSteps onto 0 to 1, the inverse of what ReadInteger plus 1 does. With 16
// steps, a length of 9 is stored as 8 / 15, which reads back as 8 + 1. A grid of one step would
// divide by zero and stores 0.
template <std::size_t N> void FreePianoRoll<N>::WriteTrackLength(int32_t length)
{
    const int32_t id = mParamList[kTrackLength];
    if (id == -1)
    {
        return;
    }
    const float value =
        mSteps <= 1 ? 0.0f : static_cast<float>(length - 1) / static_cast<float>(mSteps - 1);
    SetValue(id, std::clamp(value, 0.0f, 1.0f), false);
}

// Repeats the selected notes directly behind their range and leaves the copies selected. With
// nothing selected it repeats the whole track and doubles its length up to mSteps: 8 of 16 steps
// becomes 16. It works through Copy and Paste, so the clipboard is overwritten.
template <std::size_t N> void FreePianoRoll<N>::DuplicateNotes()
{
    bool anySelected = false;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        anySelected = anySelected || mCurrent.notes[index].IsSelected();
    }
    bool keepSelected = true;
    int32_t newTrackLength = mTrackLength;
    if (anySelected)
    {
        RecomputeRangeFromSelection(true);
    }
    else
    {
        for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
        {
            mCurrent.notes[index].flags |= PianoRollNote::kSelected;
        }
        SetRange(0.0f, static_cast<float>(mTrackLength));
        keepSelected = false;
        newTrackLength = std::min(mSteps, 2 * mTrackLength);
    }
    Copy();
    // The copy begins where the source range ends, so this is the paste position.
    mRangeStart = mRangeEnd;
    Paste(mRangeStart, keepSelected);
    if (newTrackLength >= 1 && newTrackLength <= mSteps)
    {
        mTrackLength = newTrackLength;
        WriteTrackLength(newTrackLength);
    }
    repaint();
}

// Stretches or shortens each selected note to reach the next one; with nothing selected, all notes
// are taken. The target is the next later start among the selected notes, failing that among all
// notes, failing that the track end. Notes at 0, 0 and 4 on a 16-step track get the lengths 4, 4
// and 12.
template <std::size_t N> void FreePianoRoll<N>::MakeLegato()
{
    bool anySelected = false;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        anySelected = anySelected || mCurrent.notes[index].IsSelected();
    }
    if (!anySelected)
    {
        for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
        {
            mCurrent.notes[index].flags |= PianoRollNote::kSelected;
        }
        WriteTrackLength(mTrackLength);
    }
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        PianoRollNote& note = mCurrent.notes[index];
        if (!note.IsSelected())
        {
            continue;
        }
        // A negative reach means that no target was found yet, and ends each search as soon as one
        // is.
        float reach = -1.0f;
        for (std::size_t later = index + 1; later < mCurrent.GetUsedCount() && reach < 0.0f;
             ++later)
        {
            const PianoRollNote& next = mCurrent.notes[later];
            // The start must be strictly later: a chord's notes share a start, and accepting one
            // of them would give a length of 0.
            if (next.IsSelected() && next.start > note.start)
            {
                reach = next.start;
            }
        }
        for (std::size_t later = index + 1; later < mCurrent.GetUsedCount() && reach < 0.0f;
             ++later)
        {
            if (mCurrent.notes[later].start > note.start)
            {
                reach = mCurrent.notes[later].start;
            }
        }
        // A last note that starts at or after the track end finds no target and keeps its length.
        if (reach < 0.0f && note.start < static_cast<float>(mTrackLength))
        {
            reach = static_cast<float>(mTrackLength);
        }
        if (reach >= 0.0f)
        {
            note.length = reach - note.start;
        }
        ResolveNoteOverlaps(index);
        // Compact may reorder or drop notes, so the note reference above must not be used after
        // this call, and the loop reads the used count anew on each pass.
        Compact(0);
    }
    SetNotes(mCurrent);
    RecomputeRangeFromSelection(true);
    repaint();
}

// Moves all notes or none, selected or not. One note that would leave the visible rows blocks the
// whole move, which keeps the intervals intact. With a lowest note of 36 and 48 rows the limit is
// 83, so a note drawn at 83 cannot go up by 1.
template <std::size_t N> void FreePianoRoll<N>::TransposeNotes(int semitones)
{
    const int32_t low = mLowestNote;
    const int32_t high = mLowestNote + mRows;
    bool fits = true;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount() && fits; ++index)
    {
        const int32_t moved = mCurrent.notes[index].drawnPitch + semitones;
        fits = moved >= low && moved < high;
    }
    if (fits)
    {
        for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
        {
            PianoRollNote& note = mCurrent.notes[index];
            // Both pitches move by the same amount before the note is snapped again. The check
            // above covers drawnPitch only, hence the separate clamp that keeps pitch within its
            // byte.
            note.drawnPitch = static_cast<uint8_t>(note.drawnPitch + semitones);
            note.pitch = static_cast<uint8_t>(std::clamp(note.pitch + semitones, 0, 255));
            Quantise(mCurrent, index);
        }
    }
    repaint();
}

template <std::size_t N> void FreePianoRoll<N>::EmitHoveredNote(int32_t note)
{
    if (mHoveredNoteSignal != nullptr)
    {
        (*mHoveredNoteSignal)(note);
    }
}

template <std::size_t N> bool FreePianoRoll<N>::CreateSlotOnDemand(const std::string& name)
{
    return PianoRollSlots::CreateSlot(*this, *this, name) ||
           DeclarativeUI::SmartComponent::CreateSlotOnDemand(name);
}

template <std::size_t N> bool FreePianoRoll<N>::CreateSignalOnDemand(const std::string& name)
{
    if (name != "HoveredNote")
    {
        return DeclarativeUI::SmartComponent::CreateSignalOnDemand(name);
    }
    // A signal already made is kept: the signal table points at it.
    if (mHoveredNoteSignal == nullptr)
    {
        mHoveredNoteSignal = std::make_unique<boost::signals2::signal<void(int)>>();
        RegisterSignal(name, mHoveredNoteSignal.get());
    }
    return true;
}

template <std::size_t N>
DeclarativeUI::IParameterController* FreePianoRoll<N>::RoleController(Role role)
{
    return ControllerOrNull(*this, mParamList[role]);
}

// Reads a parameter as a whole number. One with items gives its item index directly; another gives
// its 0 to 1 value scaled by span and rounded, so 0.5 with a span of 15 gives 8. No parameter
// gives 0.
template <std::size_t N> int32_t FreePianoRoll<N>::ReadInteger(Role role, int32_t span)
{
    DeclarativeUI::IParameterController* controller = RoleController(role);
    if (controller == nullptr)
    {
        return 0;
    }
    if (controller->GetItemCount() > 0)
    {
        return static_cast<int32_t>(controller->GetItemIndex());
    }
    const float value = controller->GetValue();
    // Written as a negated comparison so that NaN also ends here and never reaches lround.
    if (!(value > 0.0f))
    {
        return 0;
    }
    return static_cast<int32_t>(std::lround(std::min(value, 1.0f) * static_cast<float>(span)));
}

template <std::size_t N> void FreePianoRoll<N>::ReadMirroredValues()
{
    if (DeclarativeUI::IParameterController* playing = RoleController(kIsRunning))
    {
        mPlaying = playing->GetValue() >= 0.5f;
    }
    if (DeclarativeUI::IParameterController* position = RoleController(kPosition))
    {
        mPlaybackPosition = position->GetValue() * static_cast<float>(mSteps);
    }
    // Without a track length parameter the length from the spec stays; calling ReadInteger anyway
    // would return 0 and shrink the track to one step. The parameter counts from 0, hence the 1
    // added.
    if (RoleController(kTrackLength) != nullptr)
    {
        mTrackLength = ReadInteger(kTrackLength, std::max(mSteps - 1, 0)) + 1;
    }
    mScaleIndex = ReadInteger(kScale, static_cast<int32_t>(kPianoRollScaleMasks.size()) - 1);
    mScaleMode = ReadInteger(kScaleMode, e_snap_up);
}

template <std::size_t N> void FreePianoRoll<N>::UpdateViewFromModel(int32_t id)
{
    // Unbound roles also hold -1, so without this return an id of -1 would match each of them.
    if (id == -1)
    {
        return;
    }
    // The loop goes on after a match, as one parameter may be bound to several roles.
    for (std::size_t role = 0; role < kRoleCount && role < mParamList.size(); ++role)
    {
        if (mParamList[role] == id)
        {
            OnRoleChanged(static_cast<Role>(role));
        }
    }
}

template <std::size_t N> void FreePianoRoll<N>::OnRoleChanged(Role role)
{
    DeclarativeUI::IParameterController* controller = RoleController(role);
    if (controller == nullptr)
    {
        return;
    }
    const float stepWidth = StepWidth();
    const float scale = GetRenderScale();
    switch (role)
    {
        case kIsRunning:
            FollowRunning(*this, controller->GetValue(), mPlaying, mPlaybackPosition, stepWidth,
                          scale);
            break;
        case kPosition:
            FollowPosition(*this, controller->GetValue(), mSteps, mPlaybackPosition, stepWidth,
                           scale);
            break;
        case kData:
            ReadImage();
            break;
        case kTrackLength:
            FollowTrackLength(*this, ReadInteger(kTrackLength, std::max(mSteps - 1, 0)) + 1,
                              mTrackLength, stepWidth, scale);
            break;
        case kScale:
        case kScaleMode:
            if (role == kScale)
            {
                mScaleIndex =
                    ReadInteger(kScale, static_cast<int32_t>(kPianoRollScaleMasks.size()) - 1);
            }
            else
            {
                mScaleMode = ReadInteger(kScaleMode, e_snap_up);
            }
            // The new scale changes pitches, so the notes are snapped again and written to the
            // data parameter: changing the scale also changes the stored notes.
            RequantiseShown();
            SetNotes(GetShownNotes());
            repaint();
            break;
        case kRoleCount:
            break;
    }
}

template <std::size_t N> void FreePianoRoll<N>::UpdateAfterChildrenLoading()
{
    // What the parameters hold when the editor opens, read without writing anything back.
    ReadMirroredValues();
    ReadImage();
    // Started last, once the notes and range that timerCallback draws from are loaded.
    startTimer(kCursorTimerMs);
}

template <std::size_t N>
void FreePianoRoll<N>::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    if (DeclarativeUI::UIBuilder* builder = shared.GetBuilder())
    {
        mGuiRoot = builder->GetRootComponent();
    }
}

template <std::size_t N> void FreePianoRoll<N>::timerCallback()
{
    if (isShowing())
    {
        // Only the strip around the range start is repainted, which spares redrawing the whole
        // grid and its notes on each tick.
        repaint(StripAt(mRangePreview ? mPreviewRangeStart : mRangeStart));
    }
}

template <std::size_t N> float FreePianoRoll<N>::StepWidth() const
{
    return mSteps > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mSteps) : 0.0f;
}

template <std::size_t N> float FreePianoRoll<N>::RowHeight() const
{
    return static_cast<float>(getHeight()) / static_cast<float>(std::max(mRows, 1));
}

template <std::size_t N> juce::Rectangle<int> FreePianoRoll<N>::StripAt(float position) const
{
    return PlaybackStrip(position, StepWidth(), GetRenderScale(), getHeight());
}

template <std::size_t N> juce::Colour FreePianoRoll<N>::GetNoteColour(float velocity) const
{
    return VelocityColour::ForPianoRoll(mColours.mNotes, velocity);
}

template <std::size_t N>
void FreePianoRoll<N>::PaintCells(juce::Graphics& g, float width, float height) const
{
    // Fewer than 4 steps make no group, and the division below would be by zero.
    if (mSteps < 4)
    {
        return;
    }
    const int32_t groups = mSteps / 4;
    const float groupWidth = width / static_cast<float>(groups);
    const float rowHeight = height / static_cast<float>(mRows);
    const uint16_t mask = GetPianoRollScaleMask(mScaleIndex);
    // Groups narrower than a pixel column would blend dark and light in every column: the row is
    // filled once with that blend instead of once per group.
    const bool blended = groupWidth < 1.0f;
    const int32_t fills = blended ? 1 : groups;
    for (int32_t row = 0; row < mRows; ++row)
    {
        // Row 0 is at the top and holds the highest pitch: a lowest note of 36 with 48 rows puts
        // 83 there and 36 in row 47.
        const int32_t pitch = mLowestNote + mRows - 1 - row;
        // Scale index 0 is drawn without any tint, whatever its mask holds.
        const bool inScale = mScaleIndex != 0 && ((mask >> (pitch % 12)) & 1) != 0;
        for (int32_t group = 0; group < fills; ++group)
        {
            juce::Colour colour = blended
                                      ? mColours.mBgDark.interpolatedWith(mColours.mBgLight, 0.5f)
                                  : group % 2 == 0 ? mColours.mBgDark
                                                   : mColours.mBgLight;
            if (inScale)
            {
                colour = colour.interpolatedWith(mColours.mNotes, kScaleRowTint);
            }
            // Darkened after the tint, so a black key's row still stands out from its neighbours
            // when both belong to the scale.
            if (IsBlackRow(pitch))
            {
                colour = Darkened(colour);
            }
            g.setColour(colour);
            g.fillRect(static_cast<float>(group) * groupWidth, static_cast<float>(row) * rowHeight,
                       blended ? width : groupWidth, rowHeight);
        }
    }
}

template <std::size_t N> void FreePianoRoll<N>::PaintNotes(juce::Graphics& g) const
{
    const NoteTable& shown = mPreviewOn ? mPreview : mCurrent;
    const float stepWidth = StepWidth();
    const float rowHeight = RowHeight();
    for (std::size_t index = 0; index < shown.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = shown.notes[index];
        juce::Colour fill = GetNoteColour(static_cast<float>(note.velocity) / 127.0f);
        // Turns the hue by half the colour circle, so a note with this flag stands apart from the
        // others while its velocity shading is kept.
        if ((note.flags & 0x02) != 0)
        {
            fill = fill.withRotatedHue(0.5f);
        }
        // The row follows pitch and not drawnPitch, so the note appears at the pitch that is
        // stored in the parameter.
        const float row = static_cast<float>(mLowestNote + mRows - 1 - note.pitch);
        // The minimum of 0.1 steps applies to the drawing only; the length in the table is
        // untouched.
        const juce::Rectangle<float> box(note.start * stepWidth, row * rowHeight,
                                         std::max(note.length, kShortestDrawn) * stepWidth,
                                         rowHeight);
        g.setColour(fill);
        g.fillRect(box);
        g.setColour(note.IsSelected() ? mColours.mEditedNote : juce::Colours::black);
        g.drawRect(box, 1.0f);
    }
}

// Paints from back to front: cells, grid lines, cursor, the line at the hovered note, notes, track
// end and playback line, and the rubber band on top. Moving a step changes what covers what; the
// notes, for instance, hide the cursor where they meet.
template <std::size_t N> void FreePianoRoll<N>::PaintSmartComponent(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float stepWidth = StepWidth();
    const float rowHeight = RowHeight();
    const float scale = GetRenderScale();

    PaintCells(g, width, height);

    g.setColour(mColours.mLines);
    FillStepLines(mSteps, stepWidth,
                  [&g, this](int x, int columns) { g.fillRect(x, 0, columns, getHeight()); });
    for (int32_t row = 0; row < mRows; ++row)
    {
        g.fillRect(0, static_cast<int>(static_cast<float>(row) * rowHeight + 0.5f), getWidth(), 1);
    }

    const float rangeStart = mRangePreview ? mPreviewRangeStart : mRangeStart;
    const float rangeEnd = mRangePreview ? mPreviewRangeEnd : mRangeEnd;
    // The cursor is shown only for an empty range, where start and end are the same position.
    if (rangeStart == rangeEnd)
    {
        const float barWidth = 3.0f * scale;
        g.setColour(mColours.mCursor);
        g.fillRect(rangeStart * stepWidth - barWidth / 2.0f, 0.0f, barWidth, height);
    }

    // The hovered index is checked against the preview as well, because that table can be replaced
    // by a shorter one.
    if (mPreviewOn && mHoveredNote >= 0 &&
        static_cast<std::size_t>(mHoveredNote) < mPreview.GetUsedCount())
    {
        const PianoRollNote& hovered = mPreview.notes[static_cast<std::size_t>(mHoveredNote)];
        // The line marks the edge being dragged: the end of the note when its end is resized,
        // otherwise its start. It is twice as wide during a drag that snaps.
        const float at =
            mMouseMode == kModeResizeEnd ? hovered.start + hovered.length : hovered.start;
        const float barWidth = (mDragStarted && !mNoSnapping ? 4.0f : 2.0f) * scale;
        g.setColour(juce::Colours::black);
        g.fillRect(at * stepWidth - barWidth / 2.0f, 0.0f, barWidth, height);
    }

    PaintNotes(g);

    PaintTrackEndAndPlayback(g, *this, mTrackLength, stepWidth, scale, mPlaying, mPlaybackPosition,
                             {mColours.mTrackLength, mColours.mInactive, mColours.mPlaybackLine});

    if (mMouseMode == kModeRubberBand)
    {
        // The rubber band is kept in steps and rows, with rows counted from the bottom, so its top
        // edge is turned round here. With 48 rows, a band at row 10 that is 2 high starts 36 rows
        // below the top.
        const juce::Rectangle<float> band(
            mRubberBand.getX() * stepWidth,
            (static_cast<float>(mRows) - mRubberBand.getY() - mRubberBand.getHeight()) * rowHeight,
            mRubberBand.getWidth() * stepWidth, mRubberBand.getHeight() * rowHeight);
        g.setColour(juce::Colours::white);
        g.drawRect(band, 2.0f);
    }
}

// The member functions are defined in this source file, so code elsewhere can link only with the
// capacity instantiated here. Another number of notes needs both lines for its own value.
template class FreePianoRoll<1024>;
template class FreePianoRollListener<1024>;
} // namespace Kestavo::JuceKestavoLib
