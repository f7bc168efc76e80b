/*
 * Turns mouse and keyboard input into edits of the roll's own copy of the grid. UpdateHoverMode
 * runs on mouse moves and chooses the gesture in mMode; mouseDown then fixes the edited cell and
 * its length, OnDrag follows the pointer and OnUp finishes. Resizing and moving only record
 * offsets and lengths while the drag lasts, and OnUp hands them to the note operations; value,
 * track-length and free-draw drags change the copy as they go. OnUp ends by pushing the layers to
 * the parameters and then announcing the edited note. The note operations keep one encoding: the
 * first cell of a note holds its length and the cells it covers hold 0, with FindNoteStart leading
 * back from a covered cell to the first.
 */
#include "CLog.h"
#include "widgets/keyboards/PianoRoll.h"
#include "widgets/keyboards/RollShared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Fractions of a step's width that size the grab zones at note edges and around the track-length
// handle.
constexpr float kThird = 0.33333334f;
constexpr float kSixth = 0.16666667f;

/** a + b within the int range: offsets from preset lengths may be anything. */
int32_t Offset(int64_t a, int64_t b)
{
    // The sum is taken in 64 bits, so two 32-bit operands cannot overflow before the clamp.
    // 2147483647 + 1 stays at 2147483647, which the grid's Contains then refuses like other cells
    // outside.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/** A coordinate limited to 0 .. size; 0 for no number. */
double Limit(double value, double size)
{
    // Only NaN differs from itself. std::clamp would hand a NaN back unchanged, as both of its
    // comparisons are false, so it is caught first.
    if (!(value == value))
    {
        return 0.0;
    }
    return std::clamp(value, 0.0, size);
}
} // namespace

// Both coordinates are scaled by the grid's counts in double before truncation. With 16 steps over
// a width of 320, x = 110 gives 5.5 and so step 5, while x = 320 gives step 16, one past the last.
// Callers that index a layer or a per-row vector with the result must check it or limit it first.
PianoRoll::Cell PianoRoll::CellAt(float x, float y) const
{
    const double width = getWidth();
    const double height = getHeight();
    if (width <= 0.0 || height <= 0.0)
    {
        // Without a size there is nothing to divide by; the row and step counts name a cell that
        // Contains refuses.
        return {static_cast<int32_t>(mRows), static_cast<int32_t>(mSteps)};
    }
    const double limitedX = Limit(x, width);
    const double limitedY = Limit(y, height);
    return {SaturatedTrunc(limitedY / height * mRows), SaturatedTrunc(limitedX / width * mSteps)};
}

// The row is always whole; only the step can carry a half. With 16 steps over a width of 320, x =
// 110 gives trunc(11) x 0.5 = 5.5, where CellAt gives 5. Without half-step lengths the two agree.
PianoRoll::CellPosition PianoRoll::CellPositionAt(float x, float y) const
{
    const Cell cell = CellAt(x, y);
    CellPosition position{static_cast<float>(cell.mRow), static_cast<float>(cell.mStep)};
    const double width = getWidth();
    if (mAttributes.mLengthInHalfSteps && width > 0.0)
    {
        position.mStep =
            static_cast<float>(SaturatedTrunc(2.0 * mSteps * Limit(x, width) / width)) * 0.5f;
    }
    return position;
}

// Walks left from the cell until a length reaches back to it. A note at step 4 of length 3 covers
// 4, 5 and 6: from 6 the distance 2 is below 3, from 7 the distance 3 is not. Where notes overlap,
// the nearest start to the left wins, and a shorter note in between does not stop the search.
int32_t PianoRoll::FindNoteStart(int64_t row, int64_t step) const
{
    if (!mStateGrid.Contains(row, step))
    {
        return -1;
    }
    for (int64_t s = step; s >= 0; --s)
    {
        const float length = LengthAt(row, s);
        if (length != 0.0f && length > static_cast<float>(step - s))
        {
            return static_cast<int32_t>(s);
        }
    }
    return -1;
}

// The same walk with a fractional distance: a note at step 4 of length 1.5 covers the positions
// 4.0, 4.5 and 5.0, but not 5.5.
int32_t PianoRoll::FindNoteStartHalf(float row, float step) const
{
    // The negated comparisons also refuse NaN, which must not reach the integer casts below.
    if (!(row >= 0.0f) || !(step >= 0.0f) || row >= static_cast<float>(mRows) ||
        step >= static_cast<float>(mSteps))
    {
        return -1;
    }
    const auto r = static_cast<int64_t>(row);
    for (auto s = static_cast<int64_t>(step); s >= 0; --s)
    {
        const float length = LengthAt(r, s);
        if (length != 0.0f && length > step - static_cast<float>(s))
        {
            return static_cast<int32_t>(s);
        }
    }
    return -1;
}

// A maximum that reaches the row count can never bind, since each row has one cell per step, so it
// is reported as no limit. With 8 rows a maximum of 4 gives 4, and 8 gives 0.
uint32_t PianoRoll::PolyphonyLimit() const
{
    return mAttributes.mMaxStepsPerColumn < mRows ? mAttributes.mMaxStepsPerColumn : 0;
}

// Counts starts only: a longer note that began earlier and still sounds on this step does not use
// up the limit.
uint32_t PianoRoll::NotesStartingOn(int32_t step) const
{
    uint32_t count = 0;
    for (uint32_t row = 0; row < mRows; ++row)
    {
        count += LengthAt(row, step) > 0.0f ? 1 : 0;
    }
    return count;
}

void PianoRoll::ResetParams(int32_t row, int32_t step)
{
    if (IsBound(kSequencerParam1State) && mParam1Grid.Contains(row, step))
    {
        mParam1Grid.At(row, step) = mAttributes.mParam1DefaultVal;
    }
    if (IsBound(kSequencerParam2State) && mParam2Grid.Contains(row, step))
    {
        mParam2Grid.At(row, step) = mAttributes.mParam2DefaultVal;
    }
}

// The two cells are compared before the hovered one changes; setting the hovered cell first would
// make the comparison fail and leave the selection at the old place.
void PianoRoll::FollowMovedNote(int32_t row, int32_t step)
{
    if (GetSelectedCell() == GetHoveredCell())
    {
        SetSelectedCell({row, step});
    }
    SetHoveredCell({row, step});
}

// The order of the tests is the priority of the gestures: the track-length handle wins over a note
// below it, then come the note's edges, then its top quarter, then moving. The result stays in
// mMode for the press that may follow, since mouseDown does not choose a mode itself.
void PianoRoll::UpdateHoverMode(float x, float y, bool shift)
{
    // Keeps the row height below from dividing by zero.
    if (mRows == 0)
    {
        return;
    }
    const Cell previous = GetHoveredCell();
    const Cell cell = CellAt(x, y);
    const CellPosition position = CellPositionAt(x, y);
    const bool half = mAttributes.mLengthInHalfSteps;
    const int32_t start = half ? FindNoteStartHalf(position.mRow, position.mStep)
                               : FindNoteStart(cell.mRow, cell.mStep);
    // Over a note the hovered step is the note's first one, so sliding along a long note counts as
    // one cell and is not announced again at each step.
    SetHoveredCell({cell.mRow, start >= 0 ? start : cell.mStep});
    const float stepWidth = static_cast<float>(getWidth()) / static_cast<float>(mSteps);
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(mRows);
    const bool param1 = IsBound(kSequencerParam1State);
    const bool param2 = IsBound(kSequencerParam2State);
    // The bottom edge yields the row one past the last, which must not index mTrackLength.
    const bool rowInside = cell.mRow >= 0 && cell.mRow < static_cast<int32_t>(mRows);
    bool handle = false;
    if (IsBound(kTrackLength) && rowInside)
    {
        const float length = mTrackLength[static_cast<size_t>(cell.mRow)];
        // The handle reaches a third of a step to each side of the length. For length 4 and steps
        // 30 wide it lies between x = 110 and x = 130.
        handle = std::isfinite(length) && length * stepWidth - stepWidth * kThird < x &&
                 x < (length + kThird) * stepWidth;
    }
    if (handle)
    {
        mMode = DragTrackLength;
    }
    else if (start >= 0 && mAttributes.mEnableStepEdit)
    {
        const float length = LengthAt(cell.mRow, start);
        // The last step covered, as a position: a note at 4 of length 3 ends at 6, and with half
        // steps a note at 4 of length 2.5 ends at 5.5.
        const float end = static_cast<float>(start) + length - 1.0f;
        // A note shorter than a step gets narrower edge zones so that its middle can still be
        // grabbed. With steps 30 wide a half-step note spans 15, of which each edge takes 5.
        const float zone = half && length < 1.0f ? stepWidth * kSixth : stepWidth * kThird;
        const float left = static_cast<float>(cell.mStep) * stepWidth;
        const float rightEnd =
            half ? (end + 1.0f) * stepWidth : (std::trunc(end) + 1.0f) * stepWidth;
        const bool inLeft = left < x && x < left + zone;
        const bool inRight = rightEnd - zone < x && x < rightEnd;
        // In half steps the last piece of a note can lie half a step beyond its end value: length
        // 2.5 from step 4 ends at 5.5 while its last half begins at 6.0, hence the tolerance of
        // 0.5.
        const bool onLastStep = half ? std::fabs(position.mStep - end) <= 0.5f
                                     : static_cast<float>(cell.mStep) == std::trunc(end);
        const float top = static_cast<float>(cell.mRow) * rowHeight;
        const bool topQuarter = top <= y && y < top + rowHeight * 0.25f;
        if (mAttributes.mEnableNotesResizing && cell.mStep == start && inLeft)
        {
            mMode = DragResizeStart;
        }
        else if (mAttributes.mEnableNotesResizing && onLastStep && inRight)
        {
            mMode = DragResizeEnd;
        }
        else if (mAttributes.mEnableDragTopStep && topQuarter)
        {
            if (param2)
            {
                if (shift)
                {
                    mMode = DragParam2;
                }
                else if (param1)
                {
                    mMode = DragParam1;
                }
            }
            else
            {
                mMode = param1 ? DragParam1 : DragMove;
            }
        }
        else
        {
            mMode = DragMove;
        }
    }
    else if (start >= 0 && mAttributes.mEnableDragTopStep)
    {
        // With step editing off a note can be neither moved nor resized, so its whole area, not
        // just the top quarter, starts a value drag.
        mMode = param2 && shift ? DragParam2 : (param1 ? DragParam1 : DragNone);
    }
    else if (start >= 0 || mMode != DragRubberBand)
    {
        mMode = DragNone;
    }
    SetCursorForMode();
    // Announces only when the hovered cell changed, not on each mouse move within it.
    if (mMode != DragNone && !(GetHoveredCell() == previous))
    {
        NotifyEditedStep();
    }
}

void PianoRoll::SetCursorForMode()
{
    // Stored once, before the first change below; reading it on a later call would return a resize
    // cursor set here. The default case restores it for the modes without a cursor of their own.
    if (!mDefaultCursor)
    {
        mDefaultCursor = getMouseCursor();
    }
    const bool resizing = mAttributes.mEnableNotesResizing;
    switch (mMode)
    {
        case DragResizeStart:
            setMouseCursor(resizing ? juce::MouseCursor::LeftEdgeResizeCursor
                                    : juce::MouseCursor::NormalCursor);
            break;
        case DragResizeEnd:
            setMouseCursor(resizing ? juce::MouseCursor::RightEdgeResizeCursor
                                    : juce::MouseCursor::NormalCursor);
            break;
        case DragMove:
            setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
            break;
        case DragTrackLength:
            setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
            break;
        case DragParam1:
        case DragParam2:
            setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
            break;
        default:
            setMouseCursor(*mDefaultCursor);
            break;
    }
}

void PianoRoll::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    UpdateHoverMode(event.position.x, event.position.y, event.mods.isShiftDown());
}

// Fixes what the gesture works on: the screen position that OnDrag measures scrolling against, the
// edited cell (the note's first step, or the pressed step when empty) and the length that both
// drag and release start from. The grid itself is not changed here.
void PianoRoll::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    ClearEditState();
    mScreenPosAtMouseDown = getScreenPosition();
    const Cell cell = CellAt(event.position.x, event.position.y);
    if (!mSelection.empty())
    {
        // A press counts as on the selection when it falls on a step covered by a selected note,
        // not just on its first step, so a group can be dragged by the tail of one of its notes.
        const bool onSelected = std::any_of(
            mSelection.begin(), mSelection.end(),
            [&](const Cell& selected)
            {
                return selected.mRow == cell.mRow && selected.mStep <= cell.mStep &&
                       static_cast<float>(cell.mStep) < static_cast<float>(selected.mStep) +
                                                            LengthAt(selected.mRow, selected.mStep);
            });
        if (!onSelected)
        {
            // A press beside the selection only drops it. The return comes before the edited cell
            // is set, so that cell stays as ClearEditState left it.
            mSelection.clear();
            Repaint();
            return;
        }
    }
    const CellPosition position = CellPositionAt(event.position.x, event.position.y);
    const auto row = static_cast<int32_t>(position.mRow);
    const int32_t start = mAttributes.mLengthInHalfSteps
                              ? FindNoteStartHalf(position.mRow, position.mStep)
                              : FindNoteStart(row, static_cast<int32_t>(position.mStep));
    mEditedRow = row;
    mEditedStep = start >= 0 ? start : static_cast<int32_t>(position.mStep);
    mOriginalLength = LengthAt(mEditedRow, mEditedStep);
    mCurrentLength = mOriginalLength;
    Repaint();
}

void PianoRoll::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    OnDrag(event);
}

// Called for each drag event, with offsets always taken from the press and not from the previous
// event, so nothing accumulates. For resizing and moving the grid stays untouched here:
// mDragSteps, mDragRows, mDragExtension and mCurrentLength carry the preview, and OnUp applies it.
void PianoRoll::OnDrag(const juce::MouseEvent& event)
{
    // A roll inside a scrolling view moves under the pointer: the anchor stays on the grid.
    const juce::Point<int> moved = getScreenPosition() - mScreenPosAtMouseDown;
    const Cell cell = CellAt(event.position.x - static_cast<float>(moved.x),
                             event.position.y - static_cast<float>(moved.y));
    const CellPosition position = CellPositionAt(event.position.x, event.position.y);
    // A right drag erases whatever mMode says, and returns before the gesture handling and its
    // notification.
    if (event.mods.isRightButtonDown())
    {
        if (EraseNote(cell.mRow, cell.mStep, true))
        {
            Repaint();
        }
        return;
    }
    // A selected cell that is not the hovered one belongs to an earlier gesture and is dropped.
    if (!(GetSelectedCell() == GetHoveredCell()))
    {
        SetSelectedCell({-1, -1});
    }
    const bool selection = mMultiSelect && !mSelection.empty();
    const bool resizing = mAttributes.mEnableNotesResizing;
    const bool half = mAttributes.mLengthInHalfSteps;
    switch (mMode)
    {
        case DragResizeStart:
        {
            if (!resizing)
            {
                break;
            }
            int32_t dx = Offset(cell.mStep, -int64_t{mEditedStep});
            if (selection)
            {
                // The group shares one offset, narrowed note by note: each keeps at least one step
                // and none starts before step 0. With an offset of 3 and lengths 4 and 2, the
                // first note allows 3 and the second cuts it to 1.
                for (const Cell& selected : mSelection)
                {
                    const float length = LengthAt(selected.mRow, selected.mStep);
                    dx = length - static_cast<float>(dx) >= 1.0f ? std::max(dx, -selected.mStep)
                                                                 : SaturatedTrunc(length - 1.0f);
                }
                mDragSteps = dx;
                mCurrentLength = mOriginalLength - static_cast<float>(dx);
            }
            else
            {
                float length = mOriginalLength - static_cast<float>(dx);
                if (!half && length < 1.0f)
                {
                    // The start stops where one step is left: a note of length 3 dragged by 5
                    // would have length -2, so the offset becomes 2 and the length 1.
                    dx = SaturatedTrunc(mOriginalLength) - 1;
                    length = std::max(1.0f, mOriginalLength - static_cast<float>(dx));
                }
                else if (half && length < 0.5f)
                {
                    // Half lengths may shrink to their last half: length 2.5 dragged by 3 gives
                    // the offset ceil(2.5) - 1 = 2 and the length 0.5. A whole length moves in
                    // whole steps and so keeps at least 1.
                    dx = SaturatedTrunc(std::ceil(mOriginalLength)) - 1;
                    const float least =
                        mOriginalLength == std::trunc(mOriginalLength) ? 1.0f : 0.5f;
                    length = std::max(least, mOriginalLength - static_cast<float>(dx));
                }
                mDragSteps = dx;
                mCurrentLength = length;
            }
            Repaint();
            break;
        }
        case DragResizeEnd:
        {
            if (!resizing)
            {
                break;
            }
            float maxExtension = static_cast<float>(mSteps) - static_cast<float>(mEditedStep) - 1;
            float minExtension = 1.0f - mOriginalLength;
            if (selection)
            {
                for (const Cell& selected : mSelection)
                {
                    maxExtension =
                        std::min(maxExtension, static_cast<float>(mSteps) -
                                                   static_cast<float>(selected.mStep) - 1.0f);
                    minExtension =
                        std::max(minExtension, 1.0f - LengthAt(selected.mRow, selected.mStep));
                }
            }
            float extension = 0.0f;
            if (!half)
            {
                const int64_t low = SaturatedTrunc(minExtension);
                const int64_t high = SaturatedTrunc(maxExtension);
                // The extension that makes the pointer's cell the last one covered. A note at step
                // 4 of length 3 with the pointer on step 9 gives 9 - 3 - 4 + 1 = 3, so length 6,
                // covering steps 4 to 9. The lower limit, 1 - length, keeps one step.
                int64_t whole =
                    int64_t{cell.mStep} - SaturatedTrunc(mOriginalLength) - mEditedStep + 1;
                whole = whole < low ? low : std::min(whole, high);
                mDragExtension = static_cast<int32_t>(whole);
                extension = static_cast<float>(whole);
            }
            else
            {
                // The half-step grid allows a shortest length of 0.5 where whole steps allow 1.
                // For a note at 4 of length 2 and the pointer at 7.5, the extension is 7.5 - 5.5 =
                // 2, which ends the note at 8, just after the pointer's half step.
                minExtension -= 0.5f;
                extension =
                    position.mStep - (static_cast<float>(mEditedStep) + mOriginalLength - 0.5f);
                extension =
                    extension < minExtension ? minExtension : std::min(extension, maxExtension);
                mDragExtension = SaturatedTrunc(extension);
            }
            mCurrentLength = mOriginalLength + extension;
            Repaint();
            break;
        }
        case DragMove:
        {
            const Cell anchor = CellAt(std::round(event.mouseDownPosition.x),
                                       std::round(event.mouseDownPosition.y));
            // The ranges in which the note stays inside the grid. With a selection each note
            // narrows them further, so the group moves as one block and stops when its first
            // member meets an edge. A note at step 12 of length 3 in 16 steps can move right by 1.
            int32_t lowSteps = -mEditedStep;
            int32_t highSteps = SaturatedTrunc(static_cast<float>(mSteps) -
                                               (static_cast<float>(mEditedStep) + mOriginalLength));
            int32_t lowRows = -mEditedRow;
            int32_t highRows = static_cast<int32_t>(mRows) - 1 - mEditedRow;
            if (selection)
            {
                for (const Cell& selected : mSelection)
                {
                    const float length = LengthAt(selected.mRow, selected.mStep);
                    lowSteps = std::max(lowSteps, -selected.mStep);
                    highSteps = std::min(
                        highSteps, SaturatedTrunc(static_cast<float>(mSteps) -
                                                  (static_cast<float>(selected.mStep) + length)));
                    lowRows = std::max(lowRows, -selected.mRow);
                    highRows = std::min(highRows, static_cast<int32_t>(mRows) - 1 - selected.mRow);
                }
            }
            mDragSteps = cell.mStep - anchor.mStep;
            mDragRows = cell.mRow - anchor.mRow;
            // std::clamp requires low <= high; a note that already reaches past the grid's end may
            // leave no valid range, and then the offset is 0.
            mDragSteps = lowSteps <= highSteps ? std::clamp(mDragSteps, lowSteps, highSteps) : 0;
            mDragRows = lowRows <= highRows ? std::clamp(mDragRows, lowRows, highRows) : 0;
            Repaint();
            break;
        }
        case DragTrackLength:
        {
            const double width = getWidth();
            if (width <= 0.0)
            {
                break;
            }
            // Half a step's width is added so that truncation rounds to the nearest step line.
            // With 16 steps over 320, x = 95 becomes 105 and gives 5, while x = 89 becomes 99 and
            // gives 4.
            const double x =
                Limit(event.position.x + (getWidth() / static_cast<int64_t>(mSteps)) * 0.5, width);
            if (SetTrackLength(mEditedRow, SaturatedTrunc(x / width * mSteps)))
            {
                Repaint();
            }
            break;
        }
        case DragParam1:
        {
            // Screen y grows downwards, so the sign is turned and dragging up raises the value: 50
            // pixels up at a sensitivity of 0.004 add 0.2.
            const float dy = std::round(event.position.y - event.mouseDownPosition.y);
            ChangeParam1(mEditedRow, mEditedStep, -dy * mAttributes.mParam1Sensitivity);
            if (!mAttributes.mEnableStepEdit)
            {
                Repaint();
            }
            break;
        }
        case DragParam2:
        {
            const float dy = std::round(event.position.y - event.mouseDownPosition.y);
            ChangeParam2(mEditedRow, mEditedStep, -dy * mAttributes.mParam2Sensitivity);
            break;
        }
        default:
        {
            // The pointer's cell can be one past the last row or step at the edges; band and free
            // draw need a cell inside.
            const auto limit = [](int32_t value, uint32_t count)
            { return std::clamp<int32_t>(value, 0, static_cast<int32_t>(count) - 1); };
            const Cell limited{limit(cell.mRow, mRows), limit(cell.mStep, mSteps)};
            if (mMultiSelect && !(cell == GetHoveredCell()))
            {
                // The band spans from the hovered cell, which does not follow the pointer during a
                // drag, to the pointer's cell, in either direction and with both ends included.
                // From row 2, step 3 to row 5, step 1 it starts at step 1, row 2 and covers 3
                // steps and 4 rows.
                mMode = DragRubberBand;
                const Cell hovered{limit(mHoveredRow, mRows), limit(mHoveredStep, mSteps)};
                mBand.mStep = static_cast<uint32_t>(std::min(limited.mStep, hovered.mStep));
                mBand.mRow = static_cast<uint32_t>(std::min(limited.mRow, hovered.mRow));
                mBand.mSteps = static_cast<uint32_t>(std::abs(hovered.mStep - limited.mStep) + 1);
                mBand.mRows = static_cast<uint32_t>(std::abs(hovered.mRow - limited.mRow) + 1);
                SelectRect(mBand);
                Repaint();
            }
            else if (mFreeDraw)
            {
                // Free draw writes the parameters at each drag event, so a drawn line takes effect
                // before the button is released.
                mMode = DragFreeDraw;
                AddNote(limited.mRow, limited.mStep);
                SetEditedCell(limited);
                PushToParameters();
                Repaint();
            }
            else
            {
                // With nothing to drag, the mode falls back to DragNone, and OnUp then treats the
                // release as a click on the pressed cell.
                mMode = DragNone;
            }
            break;
        }
    }
    NotifyEditedStep();
}

void PianoRoll::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    OnUp(event);
}

// Applies the preview that OnDrag recorded, then the click actions, then resets the drag state.
// The reset must follow the note operations, which read the offsets, and the push must follow all
// edits, because the layers are written whole.
void PianoRoll::OnUp(const juce::MouseEvent& event)
{
    // The lengths are read before any edit, index for index with mSelection: changing one selected
    // note can overwrite the first cell of another, whose length could then no longer be read.
    std::vector<float> noted;
    if (mMultiSelect)
    {
        for (const Cell& selected : mSelection)
        {
            noted.push_back(LengthAt(selected.mRow, selected.mStep));
        }
    }
    const bool selection = mMultiSelect && !mSelection.empty();
    const bool resizing = mAttributes.mEnableNotesResizing;
    const bool half = mAttributes.mLengthInHalfSteps;
    bool changed = false;
    switch (mMode)
    {
        case DragResizeStart:
            if (!resizing)
            {
                break;
            }
            if (selection)
            {
                for (Cell& selected : mSelection)
                {
                    changed |= MoveNoteStart(selected.mRow, selected.mStep,
                                             Offset(selected.mStep, mDragSteps));
                    selected.mStep = Offset(selected.mStep, mDragSteps);
                }
            }
            else
            {
                changed |= MoveNoteStart(mEditedRow, mEditedStep, Offset(mEditedStep, mDragSteps));
            }
            break;
        case DragResizeEnd:
            if (!resizing)
            {
                break;
            }
            if (selection)
            {
                for (size_t i = 0; i < mSelection.size(); ++i)
                {
                    const Cell selected = mSelection[i];
                    // The group shares the change in length, not the length: when the edited note
                    // grows from 2 to 3, a selected note of length 4 becomes 5.
                    const float length = (mCurrentLength - mOriginalLength) + noted[i];
                    changed |=
                        half ? ResizeNoteEndHalf(selected.mRow, selected.mStep,
                                                 static_cast<float>(selected.mStep) + length - 1.0f)
                             : ResizeNoteEnd(
                                   selected.mRow, selected.mStep,
                                   Offset(selected.mStep, int64_t{SaturatedTrunc(length)} - 1));
                }
            }
            else
            {
                changed |=
                    half
                        ? ResizeNoteEndHalf(mEditedRow, mEditedStep,
                                            static_cast<float>(mEditedStep) + mCurrentLength - 1.0f)
                        : ResizeNoteEnd(
                              mEditedRow, mEditedStep,
                              Offset(mEditedStep, int64_t{SaturatedTrunc(mCurrentLength)} - 1));
            }
            break;
        case DragMove:
        {
            // Alt is read at the release, so holding it while letting go decides between copying
            // and moving.
            const bool copy = event.mods.isAltDown();
            const int32_t lastRow = static_cast<int32_t>(mRows) - 1;
            if (selection)
            {
                for (size_t i = 0; i < mSelection.size(); ++i)
                {
                    const Cell selected = mSelection[i];
                    const Cell target{std::min(Offset(selected.mRow, mDragRows), lastRow),
                                      Offset(selected.mStep, mDragSteps)};
                    changed |= MoveNote(selected.mRow, selected.mStep, target.mRow, target.mStep,
                                        copy, noted[i]);
                    mSelection[i] = target;
                }
            }
            else
            {
                // A length of 0 asks MoveNote to use the note's own.
                changed |= MoveNote(mEditedRow, mEditedStep,
                                    std::min(Offset(mEditedRow, mDragRows), lastRow),
                                    Offset(mEditedStep, mDragSteps), copy, 0.0f);
            }
            break;
        }
        case DragRubberBand:
            Repaint();
            break;
        default:
            break;
    }
    if (!event.mods.isRightButtonDown())
    {
        // DragNone at the release means the press landed on no handle or note gesture, so it is a
        // click that adds a note. AddNote leaves the grid alone when a note already covers the
        // cell.
        if (mAttributes.mEnableStepEdit && mMode == DragNone)
        {
            changed |= AddNote(mEditedRow, mEditedStep);
        }
        if (mEditSelect)
        {
            // Looked up after the edits, so a note that this click has just added becomes the
            // selected one.
            const int32_t start = FindNoteStart(mEditedRow, mEditedStep);
            SetSelectedCell(start >= 0 ? Cell{mEditedRow, start} : Cell{-1, -1});
            changed = true;
        }
    }
    else if (mAttributes.mEnableStepEdit)
    {
        changed |= EraseNote(mEditedRow, mEditedStep, true);
    }
    if (!mAttributes.mShowSelectedStep)
    {
        ClearEditState();
    }
    if (mMultiSelect)
    {
        // Cells cleared to -1 are not part of the grid and must not become the edited cell below.
        mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), Cell{-1, -1}),
                         mSelection.end());
        if (!mSelection.empty())
        {
            // NotifyEditedStep adds the drag offsets to the edited cell. They are already applied
            // to the grid, so they go back to 0 before the first selected note is announced.
            mDragSteps = 0;
            mDragRows = 0;
            mDragExtension = 0;
            SetEditedCell(mSelection.front());
            mOriginalLength = LengthAt(mEditedRow, mEditedStep);
            mCurrentLength = mOriginalLength;
        }
    }
    // -1 marks that no value drag is under way; ChangeParam then takes the next drag's starting
    // value from the layer.
    mParam1AtDragStart = -1.0f;
    mParam2AtDragStart = -1.0f;
    // No cell counts as hovered, so the next mouse move that finds a gesture announces its note
    // even if the pointer has not left the cell.
    SetHoveredCell({-1, -1});
    if (mMode == DragRubberBand)
    {
        mMode = DragNone;
    }
    // The parameters are written before the signals go out, so a listener that reads them finds
    // the edited layers.
    PushToParameters();
    NotifyEditedStep();
    if (changed || !mAttributes.mEnableStepEdit)
    {
        Repaint();
    }
}

bool PianoRoll::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::deleteKey && mAttributes.mEnableDelKey)
    {
        if (!mSelection.empty())
        {
            for (const Cell& selected : mSelection)
            {
                // Called with false because EraseNote would otherwise remove entries from
                // mSelection while this loop walks over it.
                EraseNote(selected.mRow, selected.mStep, false);
            }
            mSelection.clear();
            ClearEditState();
            PushToParameters();
            Repaint();
            return true;
        }
        // Without a selection Delete acts on the cell edited last.
        if (mEditedRow != -1 || mEditedStep != -1)
        {
            EraseNote(mEditedRow, mEditedStep, true);
            PushToParameters();
            Repaint();
            return true;
        }
        return false;
    }
    const int code = key.getKeyCode();
    if ((code == 'a' || code == 'A') && key.getModifiers().isCtrlDown())
    {
        if (mAttributes.mEnableSelectAll)
        {
            SelectRect({0, 0, mSteps, mRows});
        }
        // False even after selecting: JUCE takes the key as unused and goes on offering it to the
        // parent components.
        return false;
    }
    return false;
}

// True also when a note already covers the cell, since the click then has nothing to add. In free
// draw the column is cleared of starting notes first, so the polyphony limit is not needed.
bool PianoRoll::AddNote(int32_t row, int32_t step)
{
    if (!mStateGrid.Contains(row, step))
    {
        return false;
    }
    if (FindNoteStart(row, step) >= 0)
    {
        return true;
    }
    const uint32_t limit = PolyphonyLimit();
    if (!mFreeDraw && limit != 0 && NotesStartingOn(step) >= limit)
    {
        return false;
    }
    // In free draw the new note takes over param2 of the note it replaces on this step, so
    // redrawing a line keeps its velocities. If several notes start there, the lowest row's value
    // wins; without one the default is used.
    float param2 = mAttributes.mParam2DefaultVal;
    if (mFreeDraw)
    {
        for (uint32_t r = 0; r < mRows; ++r)
        {
            if (IsBound(kSequencerParam2State) && LengthAt(r, step) > 0.0f)
            {
                param2 = mParam2Grid.At(r, step);
            }
            mStateGrid.At(r, step) = 0.0f;
        }
    }
    mStateGrid.At(row, step) = 1.0f;
    if (IsBound(kSequencerParam1State))
    {
        const int32_t scale = GetNoteScale();
        // A drawn note gets its param1 from its row, scaled so that multiplying by the note scale
        // returns the row: row 60 at scale 127 gives 60 / 127. A scale of 0 gives 0 instead of a
        // division by zero.
        mParam1Grid.At(row, step) =
            mFreeDraw ? (scale == 0 ? 0.0f : static_cast<float>(row) / static_cast<float>(scale))
                      : mAttributes.mParam1DefaultVal;
    }
    if (IsBound(kSequencerParam2State) && mAttributes.mResetParam2)
    {
        mParam2Grid.At(row, step) = param2;
    }
    mOriginalLength = 1.0f;
    mCurrentLength = 1.0f;
    return true;
}

bool PianoRoll::EraseNote(int32_t row, int32_t step, bool updateSelection)
{
    if (!mStateGrid.Contains(row, step))
    {
        return false;
    }
    // The cell may lie in the middle of a note; the length and the values are cleared at its first
    // step.
    const int32_t start = FindNoteStart(row, step);
    if (start < 0)
    {
        return true;
    }
    // With step editing off the note stays and only its values go back to their defaults.
    if (mAttributes.mEnableStepEdit)
    {
        mStateGrid.At(row, start) = 0.0f;
    }
    if (IsBound(kSequencerParam1State))
    {
        mParam1Grid.At(row, start) = mAttributes.mParam1DefaultVal;
    }
    if (IsBound(kSequencerParam2State) && mAttributes.mResetParam2)
    {
        for (uint32_t r = 0; r < mRows; ++r)
        {
            // In free draw the whole column's param2 is reset, matching AddNote, which treats a
            // column as holding one note.
            if (mFreeDraw || static_cast<int32_t>(r) == row)
            {
                mParam2Grid.At(r, start) = mAttributes.mParam2DefaultVal;
            }
        }
    }
    if (updateSelection)
    {
        if (mMultiSelect && !mSelection.empty())
        {
            mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), Cell{row, start}),
                             mSelection.end());
        }
        else
        {
            ClearEditState();
        }
    }
    return true;
}

// Moves the first cell while the end stays in place, so the length changes by the distance. Moving
// right hands the left part back as empty cells; moving left takes over the cells in between,
// along with notes that start there.
bool PianoRoll::MoveNoteStart(int32_t row, int32_t from, int32_t to)
{
    if (!mStateGrid.Contains(row, from) || !mStateGrid.Contains(row, to) || from == to ||
        FindNoteStart(row, from) < 0)
    {
        return false;
    }
    const uint32_t limit = PolyphonyLimit();
    if (limit != 0 && NotesStartingOn(to) >= limit)
    {
        // A full target step refuses the change but still answers true; the preview is taken back
        // so that the announced note is the one in the grid.
        mCurrentLength = mOriginalLength;
        mDragSteps = 0;
        mDragExtension = 0;
        return true;
    }
    const auto copyParams = [this, row](int32_t target, int32_t source)
    {
        if (IsBound(kSequencerParam1State))
        {
            mParam1Grid.At(row, target) = mParam1Grid.At(row, source);
        }
        if (IsBound(kSequencerParam2State))
        {
            mParam2Grid.At(row, target) = mParam2Grid.At(row, source);
        }
    };
    if (to > from)
    {
        const int32_t d = to - from;
        // A note at 4 of length 4 whose start moves to 6 keeps 4 - 2 = 2 steps, and cells 4 and 5
        // are emptied.
        const float length = LengthAt(row, from) - static_cast<float>(d);
        if (length <= 0.0f)
        {
            return true;
        }
        mStateGrid.At(row, to) = length;
        // The values are copied before the loop resets the old cells, the source among them.
        copyParams(to, from);
        for (int32_t k = 0; k < d; ++k)
        {
            mStateGrid.At(row, from + k) = 0.0f;
            ResetParams(row, from + k);
        }
    }
    else
    {
        const int32_t covering = FindNoteStart(row, to);
        if (covering >= 0 && covering < to)
        {
            // A note that runs into the new start is cut to end just before it: one at 0 of length
            // 3 is shortened to 2 when this start moves to 2. A note that begins exactly there is
            // overwritten below.
            mStateGrid.At(row, covering) = static_cast<float>(to - covering);
        }
        const int32_t d = from - to;
        const float length = static_cast<float>(d) + LengthAt(row, from);
        if (length <= 0.0f)
        {
            return true;
        }
        mStateGrid.At(row, to) = length;
        copyParams(to, from);
        // Runs from the cell after the new start up to and including the old start, whose length
        // would otherwise remain as a second note.
        for (int32_t k = 1; k <= d; ++k)
        {
            mStateGrid.At(row, to + k) = 0.0f;
            ResetParams(row, to + k);
        }
    }
    FollowMovedNote(row, to);
    return true;
}

// The end is the last step covered, itself included: start 4 and end 6 store length 3. Notes that
// start in the cells after the start, up to the end, are erased with their values.
bool PianoRoll::ResizeNoteEnd(int32_t row, int32_t start, int32_t end)
{
    if (!mStateGrid.Contains(row, start) || !mStateGrid.Contains(row, end) || end < start ||
        FindNoteStart(row, start) < 0)
    {
        return false;
    }
    for (int32_t i = start + 1; i <= end; ++i)
    {
        mStateGrid.At(row, i) = 0.0f;
        ResetParams(row, i);
    }
    mStateGrid.At(row, start) = static_cast<float>(end - start + 1);
    return true;
}

bool PianoRoll::ResizeNoteEndHalf(int32_t row, int32_t start, float end)
{
    // The end may lie half a step before the start, which is the shortest length: start 4 and end
    // 3.5 store 0.5.
    if (!mStateGrid.Contains(row, start) || !std::isfinite(end) ||
        end >= static_cast<float>(mSteps) || end < static_cast<float>(start) - 0.5f ||
        FindNoteStart(row, start) < 0)
    {
        return false;
    }
    // ceil(end) of an end in the last step's second half is one past the row.
    const int32_t last = std::min(SaturatedTrunc(std::ceil(end)), static_cast<int32_t>(mSteps) - 1);
    for (int32_t i = start + 1; i <= last; ++i)
    {
        mStateGrid.At(row, i) = 0.0f;
        ResetParams(row, i);
    }
    // Start 4 and end 5.5 store length 2.5; the loop above has cleared steps 5 and 6, as the note
    // reaches into step 6.
    mStateGrid.At(row, start) = end - static_cast<float>(start) + 1.0f;
    return true;
}

bool PianoRoll::MoveNote(int32_t row, int32_t step, int32_t newRow, int32_t newStep, bool copy,
                         float length)
{
    if (!mStateGrid.Contains(row, step) || !mStateGrid.Contains(newRow, newStep) ||
        (row == newRow && step == newStep))
    {
        return false;
    }
    const uint32_t limit = PolyphonyLimit();
    if (limit != 0)
    {
        uint32_t starting = NotesStartingOn(newStep);
        // A note moved to another row on the same step is itself among those counted and must not
        // block its own move.
        if (newStep == step && starting > 0)
        {
            --starting;
        }
        if (starting >= limit)
        {
            mDragSteps = 0;
            mDragExtension = 0;
            return true;
        }
    }
    if (FindNoteStart(row, step) < 0)
    {
        return true;
    }
    const float len = length != 0.0f ? length : LengthAt(row, step);
    if (!(len > 0.0f))
    {
        return true;
    }
    // A length of 2.5 occupies 3 cells, and all of them must lie inside the row. The test is in
    // double, so an oversized length is refused before the cast to int.
    const double cells = std::ceil(static_cast<double>(len));
    if (static_cast<double>(newStep) + cells - 1.0 > static_cast<double>(mSteps) - 1.0)
    {
        return true;
    }
    const auto e = static_cast<int32_t>(cells);
    // Read before the writes below, since the new place can overlap the old one. ValueAt gives 0
    // for a layer that is unbound and so empty.
    const float param1 = mParam1Grid.ValueAt(row, step);
    const float param2 = mParam2Grid.ValueAt(row, step);
    const int32_t covering = FindNoteStart(newRow, newStep);
    // A note already covering the target is cut to end before it: one at 0 of length 8 becomes 5
    // for a drop at step 5. The moved note itself is left out, as it may cover its own new place.
    if (covering >= 0 && !(newRow == row && covering == step))
    {
        mStateGrid.At(newRow, covering) = static_cast<float>(newStep - covering);
    }
    mStateGrid.At(newRow, newStep) = len;
    if (!copy)
    {
        mStateGrid.At(row, step) = 0.0f;
    }
    // The values are spread over each cell of the note. Clearing the lengths starts at the second
    // cell, or it would wipe the length just stored.
    for (int32_t i = 0; i < e; ++i)
    {
        if (IsBound(kSequencerParam1State))
        {
            mParam1Grid.At(newRow, newStep + i) = param1;
        }
        if (IsBound(kSequencerParam2State))
        {
            mParam2Grid.At(newRow, newStep + i) = param2;
        }
        if (i > 0)
        {
            mStateGrid.At(newRow, newStep + i) = 0.0f;
        }
    }
    FollowMovedNote(newRow, newStep);
    return true;
}

bool PianoRoll::SetTrackLength(int32_t row, int32_t length)
{
    if (row < 0 || row >= static_cast<int32_t>(mRows) || length > static_cast<int32_t>(mSteps))
    {
        return false;
    }
    // Without polyrhythm the rows share one loop length, so dragging one row's handle sets them
    // all.
    if (mPolyrhythm)
    {
        mTrackLength[static_cast<size_t>(row)] = static_cast<float>(length);
    }
    else
    {
        std::fill(mTrackLength.begin(), mTrackLength.end(), static_cast<float>(length));
    }
    CLog::Log(kGui, LogLevel::Debug, "[PianoRoll Row ", row, "]: Moving Track Length to ", length);
    return true;
}

bool PianoRoll::ChangeParam(StepGrid& layer, float& atDragStart, int32_t row, int32_t step,
                            float delta)
{
    if (!layer.Contains(row, step))
    {
        return false;
    }
    // The value at the start is kept for the whole drag, because delta is measured from the press:
    // starting at 0.5, a delta of 0.2 gives 0.7 however many events led there. Dragging beyond 0
    // or 1 and back follows the pointer the same way.
    if (atDragStart == -1.0f)
    {
        atDragStart = layer.At(row, step);
    }
    float value = atDragStart + delta;
    value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    const int64_t cells = SaturatedTrunc(LengthAt(row, step));
    for (int64_t i = 0; i < cells && step + i < static_cast<int64_t>(mSteps); ++i)
    {
        layer.At(row, step + i) = value;
    }
    Repaint();
    return true;
}

bool PianoRoll::ChangeParam1(int32_t row, int32_t step, float delta)
{
    return IsBound(kSequencerParam1State) &&
           ChangeParam(mParam1Grid, mParam1AtDragStart, row, step, delta);
}

bool PianoRoll::ChangeParam2(int32_t row, int32_t step, float delta)
{
    return IsBound(kSequencerParam2State) &&
           ChangeParam(mParam2Grid, mParam2AtDragStart, row, step, delta);
}

void PianoRoll::SelectRect(const Band& band)
{
    // Makes the two lengths equal, so no length change from an earlier drag carries over to the
    // new selection.
    mOriginalLength = mCurrentLength;
    mSelection.clear();
    // Summed in 64 bits, so a large band cannot wrap around before it is limited to the grid.
    const uint64_t lastStep = std::min<uint64_t>(uint64_t{band.mStep} + band.mSteps, mSteps);
    const uint64_t lastRow = std::min<uint64_t>(uint64_t{band.mRow} + band.mRows, mRows);
    for (uint64_t step = band.mStep; step < lastStep; ++step)
    {
        for (uint64_t row = band.mRow; row < lastRow; ++row)
        {
            const int32_t start =
                FindNoteStart(static_cast<int64_t>(row), static_cast<int64_t>(step));
            const Cell cell{static_cast<int32_t>(row), start};
            if (start >= 0 &&
                std::find(mSelection.begin(), mSelection.end(), cell) == mSelection.end())
            {
                mSelection.push_back(cell);
            }
        }
    }
    Repaint();
}
} // namespace Kestavo::JuceKestavoLib
