// The mouse and keyboard editing of FreePianoRoll. Every drag event starts again from the table
// as it was at mouse-down, so a gesture never accumulates rounding; the data parameter is written
// when the gesture ends and by key commands, never while dragging.

#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/pianoroll/PianoRollOverlaps.h"
#include "widgets/pianoroll/PianoRollScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Moves of less than this stay at the mouse-down place until the drag has started. */
constexpr float kMoveThreshold = 0.2f;
// In steps, and the floor for both resizes, so dragging one end of a note past the other leaves a
// sliver instead of a zero or negative length, which reading the image back would drop.
constexpr float kShortestNote = 0.1f;
/** What Alt moves a start or a length by, in steps. */
constexpr float kFineNudge = 0.025f;
/** Velocity steps per pixel are this over the roll's height. */
constexpr float kVelocityRange = 2540.0f;
/** Pointer distances beyond this many steps, rows or pixels mean nothing more. */
constexpr float kFarOff = 1.0e6f;

/** A float made an int without overflow: NaN is 0, far values are clamped. */
int32_t ToIntClamped(float value)
{
    // NaN is the only value unequal to itself. std::clamp would hand it back unchanged, and
    // converting it to an integer is undefined.
    if (!(value == value))
    {
        return 0;
    }
    // The cast truncates towards zero: 2.9 gives 2 and -0.4 gives 0. A caller that needs the row
    // below zero floors the value first.
    return static_cast<int32_t>(std::clamp(value, -kFarOff, kFarOff));
}

/** lo .. hi, or lo when the bounds cross (a note already outside the grid). */
float Bound(float value, float lo, float hi)
{
    // std::clamp is undefined when lo is above hi, so the order of min and max matters here:
    // Bound(5, 3, 1) first gives 1, then 3, which is lo. A NaN value also ends as lo.
    return std::max(lo, std::min(value, hi));
}

int32_t Bound(int32_t value, int32_t lo, int32_t hi)
{
    return std::max(lo, std::min(value, hi));
}
} // namespace

template <std::size_t N>
juce::MouseCursor::StandardCursorType FreePianoRoll<N>::CursorOf(MouseMode mode)
{
    switch (mode)
    {
        case kModeResizeStart:
            return juce::MouseCursor::LeftEdgeResizeCursor;
        case kModeResizeEnd:
            return juce::MouseCursor::RightEdgeResizeCursor;
        case kModeMove:
            return juce::MouseCursor::UpDownLeftRightResizeCursor;
        case kModeVelocity:
            return juce::MouseCursor::UpDownResizeCursor;
        // Covers no mode, the rubber band and the toggle, which have no cursor of their own.
        default:
            return juce::MouseCursor::NormalCursor;
    }
}

template <std::size_t N> float FreePianoRoll<N>::StepAt(float x) const
{
    const float width = static_cast<float>(getWidth());
    // The result is not limited to the grid: a pointer dragged out of the component gives negative
    // steps or steps beyond mSteps, and callers bound them where it matters. With 32 steps over
    // 640 pixels, x = 100 is step 5.0. A component without width gives 0 instead of a division by
    // zero.
    return width > 0.0f ? Bound(static_cast<float>(mSteps) * x / width, -kFarOff, kFarOff) : 0.0f;
}

template <std::size_t N> float FreePianoRoll<N>::RowAt(float y) const
{
    const float height = static_cast<float>(getHeight());
    // Pixels count down from the top and rows up from the bottom, hence height - y. With 128 rows
    // over 1280 pixels, y = 1275 gives 0.5, inside the lowest row.
    return height > 0.0f
               ? Bound((height - y) * static_cast<float>(mRows) / height, -kFarOff, kFarOff)
               : 0.0f;
}

template <std::size_t N> void FreePianoRoll<N>::HoverTest(const juce::MouseEvent& event)
{
    const float step = StepAt(event.position.x);
    const float row = RowAt(event.position.y);
    EmitHoveredNote(mLowestNote + ToIntClamped(row));

    // Floored before the conversion, because truncation would turn -0.4, a pointer just below the
    // grid, into row 0 and hit the notes there.
    const int32_t wholeRow = ToIntClamped(std::floor(row));
    mHoveredNote = -1;
    // The search runs on the current table even while a preview is shown, so mHoveredNote is an
    // index into mCurrent. The start belongs to a note and the end does not, so of two adjoining
    // notes just the later one is hit. Where notes overlap, the first in the table wins.
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = mCurrent.notes[index];
        if (note.pitch - mLowestNote == wholeRow && note.start <= step &&
            step < note.start + note.length)
        {
            mHoveredNote = static_cast<int32_t>(index);
            break;
        }
    }
    if (mHoveredNote < 0)
    {
        // Off the notes each mode falls back to none except the rubber band, which stays until
        // mouseUp clears it.
        if (mMouseMode != kModeRubberBand)
        {
            mMouseMode = kModeNone;
        }
        return;
    }
    const PianoRollNote& note = mCurrent.notes[static_cast<std::size_t>(mHoveredNote)];
    if (note.length == 0.0f)
    {
        return;
    }
    // Alt is tested before Shift, so with both held the note gets a velocity drag. Either key
    // replaces the edge and middle zones over the whole note.
    if (event.mods.isAltDown())
    {
        mMouseMode = kModeVelocity;
        return;
    }
    if (event.mods.isShiftDown())
    {
        mMouseMode = kModeToggle;
        return;
    }
    const float stepWidth = StepWidth();
    const float noteWidth = note.length * stepWidth;
    // An edge zone takes 30 % of the note, at most 15 pixels times the render scale, so the middle
    // keeps at least 40 % for moving. At scale 1 a note 100 pixels wide has edges of 15 and a
    // middle of 70; one 20 pixels wide has edges of 6 and a middle of 8.
    const float edge = std::min(0.3f * noteWidth, 15.0f * GetRenderScale());
    const float dx = event.position.x - note.start * stepWidth;
    mMouseMode = dx < edge ? kModeResizeStart : dx < noteWidth - edge ? kModeMove : kModeResizeEnd;
}

template <std::size_t N> void FreePianoRoll<N>::mouseMove(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseMove(event);
    const bool wasPreview = mPreviewOn;
    // Kept before HoverTest overwrites the index, so the old note's flag can be cleared below.
    const int32_t previous = mHoveredNote;
    HoverTest(event);
    setMouseCursor(juce::MouseCursor(CursorOf(mMouseMode)));
    // The cursor is set before this return because the mode can change within one note, from edge
    // to middle. Listeners and the repaint are needed only when another note, or none, is under
    // the pointer.
    if (mHoveredNote == previous)
    {
        return;
    }
    NoteTable& table = wasPreview ? mPreview : mCurrent;
    // The indices come from the current table but the flags go to the shown one, which may hold
    // fewer notes, so both are checked against its count.
    if (previous >= 0 && static_cast<std::size_t>(previous) < table.GetUsedCount())
    {
        table.notes[static_cast<std::size_t>(previous)].flags &=
            static_cast<uint8_t>(~PianoRollNote::kHovered);
    }
    if (mHoveredNote >= 0 && static_cast<std::size_t>(mHoveredNote) < table.GetUsedCount())
    {
        table.notes[static_cast<std::size_t>(mHoveredNote)].flags |= PianoRollNote::kHovered;
    }
    NotifyNotes(table);
    repaint();
}

template <std::size_t N> void FreePianoRoll<N>::mouseExit(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseExit(event);
    EmitHoveredNote(-1);
}

template <std::size_t N>
std::pair<float, float> FreePianoRoll<N>::SelectionSpan(const NoteTable& table, float start,
                                                        float end, bool withFloor) const
{
    // Without the floor, low starts beyond the grid and high below it, so the first selected note
    // replaces both. With 32 steps they start at 33 and -1, and selected notes at 2..3 and 5..7
    // give 2..7.
    float low = withFloor ? std::max(start, 0.0f) : static_cast<float>(mSteps) + 1.0f;
    float high = withFloor ? end : -1.0f;
    for (std::size_t index = 0; index < table.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = table.notes[index];
        if (note.IsSelected())
        {
            low = std::min(low, note.start);
            high = std::max(high, note.start + note.length);
        }
    }
    // The bounds are still crossed when nothing was selected and there was no floor, or when the
    // floor itself was reversed; both give the empty range at 0.
    if (low > high)
    {
        return {0.0f, 0.0f};
    }
    return {low, high};
}

template <std::size_t N> void FreePianoRoll<N>::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseDown(event);
    // Pending notes are committed before the hover test, because HoverTest looks in mCurrent and
    // the index it stores must refer to the table this gesture edits.
    ApplyPendingNotes();
    HoverTest(event);
    // The origin of the gesture: mouseDrag measures its step, row and pixel deltas from these
    // values, not from the previous event.
    mDownStep = StepAt(event.position.x);
    mDownRow = RowAt(event.position.y);
    mDownY = Bound(event.position.y, -kFarOff, kFarOff);
    mDragDelta = 0.0f;
    mDragRows = 0;
    mDragStarted = false;
    mPressed = true;
    // The temporary marks are cleared before the table is copied to the preview, so that neither
    // copy carries them into the gesture or its commit.
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        mCurrent.notes[index].flags &=
            static_cast<uint8_t>(~(PianoRollNote::kHighlighted | PianoRollNote::kHovered));
    }

    const bool shift = event.mods.isShiftDown();
    if (mMouseMode == kModeNone)
    {
        // A press on empty space acts on the nearest step line, so 4.6 becomes 5, not the start of
        // the step it falls in.
        const float x = std::round(mDownStep);
        if (!shift)
        {
            DeselectAll();
            SetRange(x, x);
        }
        else
        {
            // Shift extends the range. An empty range grows towards the press; otherwise the
            // nearer end moves, and at equal distance the right end does. With range 4..8, a press
            // at 5 gives 5..8 and one at 6 gives 4..6.
            if (mRangeStart == mRangeEnd)
            {
                (x < mRangeStart ? mRangeStart : mRangeEnd) = x;
            }
            else if (std::abs(x - mRangeStart) < std::abs(x - mRangeEnd))
            {
                mRangeStart = x;
            }
            else
            {
                mRangeEnd = x;
            }
            // The new range is a floor here: it is widened where selected notes reach outside it,
            // and the listeners are told.
            RecomputeRangeFromSelection(true);
        }
    }
    else if (mHoveredNote >= 0)
    {
        PianoRollNote& note = mCurrent.notes[static_cast<std::size_t>(mHoveredNote)];
        // An unselected note pressed without Shift becomes the whole selection, and the range its
        // span. A note already selected falls through all branches when Shift is up, which keeps
        // the group together for a drag.
        if (!note.IsSelected() && !shift)
        {
            DeselectAll();
            SetRange(0.0f, 0.0f);
            note.flags |= PianoRollNote::kSelected;
            SetRange(note.start, note.start + note.length);
        }
        else if (!note.IsSelected())
        {
            note.flags |= PianoRollNote::kSelected;
            // Only an empty range takes the span of the added note; an existing one is kept.
            if (mRangeStart == mRangeEnd)
            {
                mRangeStart = note.start;
                mRangeEnd = note.start + note.length;
            }
            NotifyRange(mRangeStart, mRangeEnd);
        }
        else if (shift)
        {
            note.flags &= static_cast<uint8_t>(~PianoRollNote::kSelected);
            // With the index gone, a following drag reports the pitch at the pointer's row instead
            // of that of the note just deselected.
            mHoveredNote = -1;
            RecomputeRangeFromSelection(false);
        }
    }
    mPreviewRangeStart = mRangeStart;
    mPreviewRangeEnd = mRangeEnd;

    // From here until the release, drags change mPreview only. mCurrent keeps the mouse-down
    // state, which each drag event copies again and which stays in place if nothing is committed.
    mPreviewOn = true;
    mRangePreview = mMouseMode == kModeMove;
    mPreview = mCurrent;
    NotifyNotes(mCurrent);
    repaint();
}

template <std::size_t N>
float FreePianoRoll<N>::ThresholdAndSnap(float delta, float fraction, bool move)
{
    // Once the pointer has gone more than one step away, the drag counts as started until the
    // release, so coming back close to the origin still snaps.
    if (std::abs(delta) > 1.0f)
    {
        mDragStarted = true;
    }
    // A whole delta keeps the reference edge at its offset within the step, so there is nothing to
    // snap. Alt and the keyboard nudges set mNoSnapping to get the exact delta.
    if (mNoSnapping || delta == std::floor(delta))
    {
        return delta;
    }
    // Before the start, a resize follows the pointer freely, and so does a move of kMoveThreshold
    // or more. A smaller move goes on to the snapping, which gives 0 for a note that lies on the
    // grid.
    if (!mDragStarted && (!move || std::abs(delta) >= kMoveThreshold))
    {
        return delta;
    }
    const float whole = std::floor(delta);
    const float part = delta - whole;
    // Three targets compete within a step: keep the offset (0), reach the grid line (1 - fraction)
    // or go a whole step (1); the limits lie midway between them. For an edge at 2.25, half is
    // 0.375: a delta of 1.3 gives 1 and ends at 3.25, 1.5 gives 1.75 and ends at 4, and 1.9 gives
    // 2 and ends at 4.25.
    const float half = (1.0f - fraction) / 2.0f;
    if (part < half)
    {
        return whole;
    }
    if (part >= half + 0.5f)
    {
        return std::ceil(delta);
    }
    return whole + (1.0f - fraction);
}

template <std::size_t N> void FreePianoRoll<N>::ResizeStarts(float delta)
{
    for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
    {
        PianoRollNote& note = mPreview.notes[index];
        if (!note.IsSelected())
        {
            continue;
        }
        // The end is fixed first, and the length is derived from it after the start is bounded. A
        // note at 2..3 dragged by 1.5 stops at start 2.9 with length 0.1.
        const float end = note.start + note.length;
        const float start = Bound(note.start + delta, 0.0f, end - kShortestNote);
        note.start = start;
        note.length = end - start;
        ResolveOverlaps(index, mPreview, mSteps);
    }
}

template <std::size_t N> void FreePianoRoll<N>::ResizeEnds(float delta)
{
    // Runs from the last note to the first. The test comes before the decrement, so the unsigned
    // index reaches 0 without wrapping.
    for (std::size_t index = mPreview.GetUsedCount(); index-- > 0;)
    {
        // Shrinking stops at kShortestNote: a delta of -3 on a one-step note is bounded to -0.9.
        PianoRollNote& note = mPreview.notes[index];
        if (!note.IsSelected())
        {
            continue;
        }
        // The end stays within the steps: the delta is bounded by the room left after the note.
        note.length += Bound(delta, kShortestNote - note.length,
                             static_cast<float>(mSteps) - note.start - note.length);
        ResolveOverlaps(index, mPreview, mSteps);
    }
}

template <std::size_t N> void FreePianoRoll<N>::GroupMove(float delta, int32_t rows)
{
    // Snapping needs one note to align. It is the hovered one when there is one, else the first
    // selected; with neither there is nothing to move.
    int32_t reference = -1;
    if (mHoveredNote >= 0 && static_cast<std::size_t>(mHoveredNote) < mPreview.GetUsedCount())
    {
        reference = mHoveredNote;
    }
    for (std::size_t index = 0; index < mPreview.GetUsedCount() && reference < 0; ++index)
    {
        if (mPreview.notes[index].IsSelected())
        {
            reference = static_cast<int32_t>(index);
        }
    }
    if (reference < 0)
    {
        return;
    }
    const std::size_t ref = static_cast<std::size_t>(reference);
    const float refStart =
        ref < mCurrent.GetUsedCount() ? mCurrent.notes[ref].start : mPreview.notes[ref].start;
    // The delta is snapped for the reference note alone and then applied to the whole group, so
    // the distances between the notes survive.
    float d = ThresholdAndSnap(delta, refStart - std::floor(refStart), true);

    const PianoRollNote& first = mPreview.notes[ref];
    float lowD = -first.start;
    float highD = static_cast<float>(mSteps) - (first.start + first.length);
    int32_t lowR = mLowestNote - first.pitch;
    int32_t highR = mLowestNote + mRows - 1 - first.pitch;
    // Narrows the limits to what each selected note allows. In 32 steps, notes at 3..5 and 28..31
    // leave -3..1; with 128 rows from note 0, pitches 60 and 120 leave -60..7.
    for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = mPreview.notes[index];
        if (note.IsSelected())
        {
            lowD = std::max(lowD, -note.start);
            highD = std::min(highD, static_cast<float>(mSteps) - (note.start + note.length));
            lowR = std::max(lowR, mLowestNote - note.pitch);
            highR = std::min(highR, mLowestNote + mRows - 1 - note.pitch);
        }
    }
    // Bounded after the snapping, so the group stops as a block at the edge of the grid instead of
    // being squeezed against it.
    d = Bound(d, lowD, highD);
    const int32_t r = Bound(rows, lowR, highR);
    // The deltas really applied, not those asked for: mouseUp commits a move only if one of them
    // is not 0, so a group pushed against the edge writes nothing.
    mDragDelta = d;
    mDragRows = r;
    for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
    {
        PianoRollNote& note = mPreview.notes[index];
        if (note.IsSelected())
        {
            note.start += d;
            // Quantise works from the drawn pitch, so it has to move along with the pitch; moving
            // the pitch alone would be undone by the snap to the scale. The clamp keeps the sum in
            // the MIDI range before it is narrowed to a byte.
            note.pitch = static_cast<uint8_t>(std::clamp(note.pitch + r, 0, 127));
            note.drawnPitch = static_cast<uint8_t>(std::clamp(note.drawnPitch + r, 0, 127));
            Quantise(mPreview, index);
        }
    }
    // A second pass, because overlaps may be resolved only when the whole group has moved; in one
    // pass a moved note would be checked against companions still at their old place.
    for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
    {
        if (mPreview.notes[index].IsSelected())
        {
            ResolveOverlaps(index, mPreview, mSteps);
        }
    }
    // Derived from the committed range, which stays unchanged during the gesture, so repeated
    // calls do not add up.
    mPreviewRangeStart = mRangeStart + d;
    mPreviewRangeEnd = mRangeEnd + d;
    NotifyRange(mPreviewRangeStart, mPreviewRangeEnd);
}

template <std::size_t N> void FreePianoRoll<N>::DragRubberBand(float step, float row)
{
    // A press on empty space or a Shift press becomes a rubber band with its first drag. The mode
    // is stored so that mouseUp commits it as one.
    mMouseMode = kModeRubberBand;
    mRangePreview = true;
    // The band, and so the range it sets, stays on the grid however far the pointer goes.
    step = Bound(step, 0.0f, static_cast<float>(mSteps));
    row = Bound(row, 0.0f, static_cast<float>(mRows));
    mRubberBand = {std::min(mDownStep, step), std::min(mDownRow, row), std::abs(step - mDownStep),
                   std::abs(row - mDownRow)};
    const float left = mRubberBand.getX();
    const float right = mRubberBand.getRight();
    const float bottom = mRubberBand.getY();
    // The rectangle's y counts rows upwards, so its getBottom is the upper edge of the band.
    const float top = mRubberBand.getBottom();
    for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
    {
        PianoRollNote& note = mPreview.notes[index];
        const float noteRow = static_cast<float>(note.pitch - mLowestNote);
        // A note fills its time span and one row from noteRow to noteRow + 1. The comparisons are
        // strict, so a note that only touches the band's edge is not hit.
        if (note.start < right && left < note.start + note.length && noteRow < top &&
            bottom < noteRow + 1.0f)
        {
            // Inverts instead of setting, so a band over selected notes deselects them. mouseDrag
            // has just renewed the preview, so a note the band leaves again has its mouse-down
            // state back.
            note.flags ^= PianoRollNote::kSelected;
        }
    }
    // A band from 2.3 to 6.8 gives 2..7. A range that was not empty is joined to it, so 4..10
    // becomes 2..10, and the selected notes then widen the result where they stick out.
    float start = std::round(left);
    float end = std::round(right);
    if (mRangeStart != mRangeEnd)
    {
        start = std::min(mRangeStart, start);
        end = std::max(mRangeEnd, end);
    }
    const auto [low, high] = SelectionSpan(mPreview, start, end, true);
    mPreviewRangeStart = low;
    mPreviewRangeEnd = high;
    NotifyRange(low, high);
}

template <std::size_t N> void FreePianoRoll<N>::mouseDrag(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseDrag(event);
    if (!mPressed)
    {
        return;
    }
    mPreview = mCurrent;
    mNoSnapping = event.mods.isAltDown();
    const float step = StepAt(event.position.x);
    const float row = RowAt(event.position.y);
    const float delta = step - mDownStep;
    // The preview already equals the current table here, so a right-button drag applies no gesture
    // to it.
    if (event.mods.isRightButtonDown())
    {
        return;
    }
    const bool onNote =
        mHoveredNote >= 0 && static_cast<std::size_t>(mHoveredNote) < mCurrent.GetUsedCount();
    const PianoRollNote reference =
        onNote ? mCurrent.notes[static_cast<std::size_t>(mHoveredNote)] : PianoRollNote{};
    switch (mMouseMode)
    {
        case kModeResizeStart:
        {
            const float d =
                ThresholdAndSnap(delta, reference.start - std::floor(reference.start), false);
            mDragDelta = d;
            ResizeStarts(d);
            break;
        }
        case kModeResizeEnd:
        {
            // The end is the edge that moves, so its fraction decides the snapping: start 1.25 and
            // length 0.5 give 0.75.
            const float end = reference.start + reference.length;
            const float d = ThresholdAndSnap(delta, end - std::floor(end), false);
            mDragDelta = d;
            ResizeEnds(d);
            break;
        }
        case kModeMove:
            if (event.mods.isCommandDown())
            {
                // With the command key the drag copies. Each selected note is appended with its
                // selection, and its original in the preview is deselected, so GroupMove carries
                // the copies and the originals stay. When the table is full, the remaining notes
                // keep their selection and are moved themselves.
                const std::size_t sources = mCurrent.GetUsedCount();
                for (std::size_t index = 0; index < sources && mPreview.count < N; ++index)
                {
                    if (mCurrent.notes[index].IsSelected())
                    {
                        mPreview.notes[mPreview.count++] = mCurrent.notes[index];
                        mPreview.notes[index].flags &=
                            static_cast<uint8_t>(~PianoRollNote::kSelected);
                    }
                }
            }
            // Truncated, so the pitch changes only after a full row from the press point: 0.9 rows
            // give 0 and -1.2 give -1.
            GroupMove(delta, ToIntClamped(row - mDownRow));
            break;
        case kModeVelocity:
        {
            const float height = static_cast<float>(std::max(getHeight(), 1));
            const float dy = Bound(event.position.y, -kFarOff, kFarOff) - mDownY;
            // Up is negative in pixels, hence the minus sign. At a height of 508 each pixel counts
            // 5, so 3 pixels up add 15.
            const int32_t dv = ToIntClamped(-std::round(dy) * kVelocityRange / height);
            for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
            {
                PianoRollNote& note = mPreview.notes[index];
                if (note.IsSelected())
                {
                    // Each note is bounded to 1..127 by itself. Because the preview restarts from
                    // the mouse-down velocities, differences flattened at a limit come back when
                    // the pointer returns.
                    note.velocity = static_cast<uint8_t>(
                        note.velocity + Bound(dv, 1 - note.velocity, 127 - note.velocity));
                }
            }
            break;
        }
        default:
            // Reached with no mode, with the toggle and with a band already under way.
            DragRubberBand(step, row);
            break;
    }
    NotifyNotes(mPreview);
    const bool hovering =
        mHoveredNote >= 0 && static_cast<std::size_t>(mHoveredNote) < mPreview.GetUsedCount();
    // Reports the dragged note's pitch after the move and the snap to the scale, which can differ
    // from the row under the pointer.
    EmitHoveredNote(hovering ? mPreview.notes[static_cast<std::size_t>(mHoveredNote)].pitch
                             : mLowestNote + ToIntClamped(row));
    repaint();
}

template <std::size_t N> void FreePianoRoll<N>::mouseUp(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseUp(event);
    if (!mPressed)
    {
        return;
    }
    mPressed = false;
    // Must be off before Compact runs below: Compact works on the shown table, which has to be
    // mCurrent by then.
    mPreviewOn = false;
    mRangePreview = false;
    mDragStarted = false;
    switch (mMouseMode)
    {
        case kModeResizeStart:
        case kModeResizeEnd:
            // A press and release without a delta leaves the notes and the data parameter alone.
            if (mDragDelta != 0.0f)
            {
                mCurrent = mPreview;
                Compact(0);
            }
            break;
        case kModeMove:
            if (mDragDelta != 0.0f || mDragRows != 0)
            {
                mCurrent = mPreview;
                Compact(0);
                // The range moves with the notes but may be wider than they are, so it can leave
                // the grid: range 0..8 with a note moved by -3 would become -3..5 and is committed
                // as 0..5.
                SetRange(Bound(mPreviewRangeStart, 0.0f, static_cast<float>(mSteps)),
                         Bound(mPreviewRangeEnd, 0.0f, static_cast<float>(mSteps)));
            }
            break;
        case kModeRubberBand:
            // Assigned directly, because DragRubberBand has already told the listeners this range.
            mRangeStart = mPreviewRangeStart;
            mRangeEnd = mPreviewRangeEnd;
            mCurrent = mPreview;
            // The band changed selection flags only, so the notes need no sorting or snapping by
            // Compact before they are written.
            SetNotes(mCurrent);
            // HoverTest leaves this mode alone, so without the reset it would outlast the gesture.
            mMouseMode = kModeNone;
            break;
        case kModeVelocity:
        {
            // Committed whenever a velocity changed, however little the pointer moved.
            bool changed = false;
            for (std::size_t index = 0;
                 index < std::min(mCurrent.GetUsedCount(), mPreview.GetUsedCount()); ++index)
            {
                changed =
                    changed || mCurrent.notes[index].velocity != mPreview.notes[index].velocity;
            }
            if (changed)
            {
                mCurrent = mPreview;
                SetNotes(mCurrent);
            }
            break;
        }
        default:
            break;
    }
    repaint();
    mDragDelta = 0.0f;
    mDragRows = 0;
    ResetEditState();
}

template <std::size_t N> void FreePianoRoll<N>::AddNoteAt(float step, float row)
{
    const int32_t pitch = mLowestNote + ToIntClamped(row);
    // The range is checked first, which keeps the remainder and the shift from going negative. The
    // mask has one bit per pitch class: pitch 61 tests bit 1.
    if (pitch < 0 || pitch > 127 || ((GetPianoRollScaleMask(mScaleIndex) >> (pitch % 12)) & 1) == 0)
    {
        return;
    }
    const float x = std::floor(step);
    std::size_t marked = 0;
    NoteTable& table = GetShownNotes();
    for (std::size_t index = 0; index < table.GetUsedCount(); ++index)
    {
        PianoRollNote& note = table.notes[index];
        if (std::floor(note.start) == x && note.pitch == pitch)
        {
            // A start beyond the last step marks the note for removal: Compact sorts it to the end
            // of the table and drops that many notes there.
            note.start = static_cast<float>(mSteps) + 1.0f;
            ++marked;
        }
    }
    if (marked > 0)
    {
        Compact(marked);
    }
    // Tested after Compact, so a replaced note has freed its slot and replacing works in a full
    // table.
    if (table.GetUsedCount() >= N)
    {
        return;
    }
    PianoRollNote note;
    note.start = x;
    note.length = 1.0f;
    note.pitch = static_cast<uint8_t>(pitch);
    note.drawnPitch = static_cast<uint8_t>(pitch);
    note.velocity = 100;
    note.flags = PianoRollNote::kSelected;
    // Appended out of order and not yet written to the data parameter; the caller has to run
    // Compact afterwards, as mouseDoubleClick does.
    table.notes[table.count++] = note;
    mRangeStart = mPreviewRangeStart = x;
    mRangeEnd = mPreviewRangeEnd = x + 1.0f;
    NotifyRange(mRangeStart, mRangeEnd);
}

template <std::size_t N> void FreePianoRoll<N>::mouseDoubleClick(const juce::MouseEvent& event)
{
    // The press before the double click copied the notes into the preview: commit that copy, so
    // the edit below is made on the table that is kept.
    ApplyPendingNotes();
    HoverTest(event);
    const float step = StepAt(event.position.x);
    const float row = RowAt(event.position.y);
    if (mHoveredNote < 0)
    {
        AddNoteAt(step, row);
        Compact(0);
    }
    else
    {
        // The same removal mark as in AddNoteAt, for the one note that Compact(1) then drops.
        mCurrent.notes[static_cast<std::size_t>(mHoveredNote)].start =
            static_cast<float>(mSteps) + 1.0f;
        Compact(1);
    }
    ResetEditState();
    SetNotes(mCurrent);
    repaint();
}

template <std::size_t N> void FreePianoRoll<N>::DeleteSelectedNotes()
{
    // Switched off first, so Compact works on mCurrent and an uncommitted nudge or drag is
    // discarded. The nudge totals go with it, or the next arrow key would apply them again.
    mPreviewOn = false;
    mRangePreview = false;
    mNudgePosition = 0.0f;
    mNudgePitch = 0;
    mNudgeLength = 0.0f;
    std::size_t marked = 0;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        if (mCurrent.notes[index].IsSelected())
        {
            mCurrent.notes[index].start = static_cast<float>(mSteps) + 1.0f;
            ++marked;
        }
    }
    Compact(marked);
    mRangeEnd = mRangeStart;
    mPreviewRangeStart = mPreviewRangeEnd = mRangeStart;
    NotifyRange(mRangeStart, mRangeEnd);
    SetNotes(mCurrent);
}

template <std::size_t N> float FreePianoRoll<N>::GridAwareStep(bool right)
{
    // The fraction is the notes' offset within a step, and the keys alternate between the grid
    // line and that offset. From 2.25, Right gives 0.75, then 0.25, then 0.75: positions 3, 3.25
    // and 4. Left gives -0.25, then -0.75: 2 and 1.25. Two presses make one whole step.
    const float fraction = mNudgeFraction;
    if (fraction == 0.0f)
    {
        mNudgeOnGrid = true;
        return right ? 1.0f : -1.0f;
    }
    if (!mNudgeOnGrid)
    {
        mNudgeOnGrid = true;
        return right ? 1.0f - fraction : -fraction;
    }
    mNudgeOnGrid = false;
    return right ? fraction : -(1.0f - fraction);
}

template <std::size_t N> void FreePianoRoll<N>::Nudge(int32_t pitch, float length, float position)
{
    // What the deltas were, to go back to when the nudge changes nothing.
    const float oldPosition = mNudgePosition;
    const int32_t oldPitch = mNudgePitch;
    const float oldLength = mNudgeLength;
    const float oldFraction = mNudgeFraction;
    const bool oldOnGrid = mNudgeOnGrid;
    // These are totals since the last commit. Each nudge applies them to a fresh copy of mCurrent,
    // so many small steps do not pile up rounding.
    mNudgePitch += pitch;
    mNudgeLength += length;
    mNudgePosition += position;

    // Compared with what was shown before this key: the preview of the earlier nudges, or the
    // committed notes when no nudge is pending (the preview table then holds an older gesture).
    mNudgeSnapshot = GetShownNotes();
    // Has to follow the snapshot, which may have been taken from this very table.
    mPreview = mCurrent;
    mPreviewOn = true;
    // Nudge amounts are exact, so snapping is off for the calls below; otherwise a fine nudge
    // could be pulled to the grid. ThresholdAndSnap may also set mDragStarted, so both flags are
    // restored at the end.
    const bool snapping = mNoSnapping;
    const bool started = mDragStarted;
    mNoSnapping = true;
    // Lengths change before the move, so the limits GroupMove computes already fit the new ends.
    ResizeEnds(mNudgeLength);
    GroupMove(mNudgePosition, mNudgePitch);
    Compact(0);
    const bool changed = mPreview.count != mNudgeSnapshot.count ||
                         std::memcmp(mPreview.notes.data(), mNudgeSnapshot.notes.data(),
                                     sizeof(PianoRollNote) * mPreview.GetUsedCount()) != 0;
    // Without going back, presses against the edge would add up unseen: after three times Up on a
    // note at 127, it would take four times Down before it moved.
    if (!changed)
    {
        mNudgePosition = oldPosition;
        mNudgePitch = oldPitch;
        mNudgeLength = oldLength;
        mNudgeFraction = oldFraction;
        mNudgeOnGrid = oldOnGrid;
    }
    mNoSnapping = snapping;
    mDragStarted = started;
    // The preview is written but not copied into mCurrent, and it stays on, so the next nudge
    // starts again from the same base.
    SetNotes(mPreview);
}

template <std::size_t N> bool FreePianoRoll<N>::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    // Upper case makes the commands independent of Shift and Caps Lock. Codes from 256 on become
    // 0, which matches no letter.
    const int letter =
        code < 256 ? juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)) : 0;
    const bool command = mods.isCommandDown();
    bool handled = true;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        DeleteSelectedNotes();
        ResetEditState();
    }
    else if (command && letter == 'A')
    {
        ApplyPendingNotes();
        for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
        {
            mCurrent.notes[index].flags |= PianoRollNote::kSelected;
        }
        RecomputeRangeFromSelection(false);
        mPreviewRangeStart = mRangeStart;
        mPreviewRangeEnd = mRangeEnd;
        ResetEditState();
        // Selecting changes flags only, so the listeners are told without a call to SetNotes.
        NotifyNotes(mCurrent);
    }
    else if (command && letter == 'C')
    {
        Copy();
    }
    else if (command && letter == 'X')
    {
        // Copy reads the selected notes, so it has to come before they are deleted.
        Copy();
        DeleteSelectedNotes();
        ResetEditState();
    }
    else if (command && letter == 'V')
    {
        Paste(mRangeStart, true);
        ResetEditState();
    }
    else if (command && letter == 'D')
    {
        ApplyPendingNotes();
        DuplicateNotes();
        ResetEditState();
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Without a reference note nothing moves, yet the arrow still counts as handled and JUCE
        // does not pass it on to the parent component.
        if (mNudgeReference >= 0)
        {
            const int32_t semitones = mods.isShiftDown() ? 12 : 1;
            Nudge(code == juce::KeyPress::upKey ? semitones : -semitones, 0.0f, 0.0f);
        }
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const bool right = code == juce::KeyPress::rightKey;
        if (mNudgeReference >= 0)
        {
            // Shift makes the horizontal arrows change the length instead of the position; with
            // Alt as well, by the fine amount.
            if (mods.isShiftDown())
            {
                const float amount = mods.isAltDown() ? kFineNudge : 1.0f;
                Nudge(0, right ? amount : -amount, 0.0f);
            }
            else if (mods.isAltDown())
            {
                const float amount = right ? kFineNudge : -kFineNudge;
                const std::size_t reference = static_cast<std::size_t>(mNudgeReference);
                const float start =
                    reference < mCurrent.GetUsedCount() ? mCurrent.notes[reference].start : 0.0f;
                // The fraction is taken where the note will land, so a plain arrow continues from
                // there: from 2, a fine nudge gives 2.025 and a fraction of 0.025, and the next
                // Right adds 0.975 to reach 3.
                const float moved = start + mNudgePosition + amount;
                mNudgeFraction = moved - std::floor(moved);
                mNudgeOnGrid = mNudgeFraction == 0.0f;
                Nudge(0, 0.0f, amount);
            }
            else
            {
                Nudge(0, 0.0f, GridAwareStep(right));
            }
        }
    }
    else
    {
        handled = false;
    }
    repaint();
    return handled;
}

// The header's extern template declaration suppresses implicit instantiation, so a member template
// defined in this source file needs its own line here; without it the linker finds no definition.
template void FreePianoRoll<1024>::mouseMove(const juce::MouseEvent&);
template void FreePianoRoll<1024>::mouseExit(const juce::MouseEvent&);
template void FreePianoRoll<1024>::mouseDown(const juce::MouseEvent&);
template void FreePianoRoll<1024>::mouseDrag(const juce::MouseEvent&);
template void FreePianoRoll<1024>::mouseUp(const juce::MouseEvent&);
template void FreePianoRoll<1024>::mouseDoubleClick(const juce::MouseEvent&);
template bool FreePianoRoll<1024>::keyPressed(const juce::KeyPress&);
template void FreePianoRoll<1024>::AddNoteAt(float, float);
template void FreePianoRoll<1024>::DeleteSelectedNotes();
template juce::MouseCursor::StandardCursorType FreePianoRoll<1024>::CursorOf(MouseMode);
template float FreePianoRoll<1024>::StepAt(float) const;
template float FreePianoRoll<1024>::RowAt(float) const;
template void FreePianoRoll<1024>::HoverTest(const juce::MouseEvent&);
template float FreePianoRoll<1024>::ThresholdAndSnap(float, float, bool);
template void FreePianoRoll<1024>::GroupMove(float, int32_t);
template void FreePianoRoll<1024>::ResizeEnds(float);
template void FreePianoRoll<1024>::ResizeStarts(float);
template void FreePianoRoll<1024>::DragRubberBand(float, float);
template std::pair<float, float> FreePianoRoll<1024>::SelectionSpan(const NoteTable&, float, float,
                                                                    bool) const;
template void FreePianoRoll<1024>::Nudge(int32_t, float, float);
template float FreePianoRoll<1024>::GridAwareStep(bool);
} // namespace Kestavo::JuceKestavoLib
