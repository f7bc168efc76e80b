// How the user edits a FunctionEditor: the background, the point, segment and pin handles, the
// keys, the menus, the selections and the drawing modes.

#include "widgets/curves/FunctionEditor.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/logic/CopyBlockComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Menu item ids.
constexpr int kReset = 1;
constexpr int kDuplicate = 2;
constexpr int kHorizontalFlip = 3;
constexpr int kVerticalFlip = 4;
constexpr int kDeleteSelected = 5;
// The copy items take every id from here up, so this stays the highest background id.
// ApplyBackgroundMenuResult sends any result of 6 or more to the copy block.
constexpr int kFirstCopyItem = 6;
// These ids start at 1 again: the point menu has its own result handler, so they never meet the
// background ids.
constexpr int kDeletePoint = 1;
constexpr int kDeleteSelectedPoints = 2;
constexpr int kSetLoopStart = 3;
// Serves both "Set sustain" and "Set loop end", as the loop end is held in the sustain index.
constexpr int kSetSustain = 4;
// Points strictly inside a drawn column lie this far from its edges at least.
constexpr float kColumnTolerance = 1e-6f;

// Compares pointers and never follows them, so it also works for a handle that has already been
// destroyed.
template <class T> void Erase(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

// The sustain test comes first, so a point that is both sustain and loop start gets the sustain
// colour.
juce::Colour FunctionEditor::OutlineColourOf(uint32_t index) const
{
    if (index == mSustainIndex)
    {
        return mSustainColour;
    }
    if (index == mLoopStartIndex)
    {
        return mLoopStartColour;
    }
    return mPointColour;
}

// Starts from the point's present style, so whatever is not set here survives. Without a value for
// ring the ring stays as it is, which lets a press or release recolour a handle without touching
// its hover state.
void FunctionEditor::SetPointLook(DraggablePoint& point, juce::Colour fill,
                                  std::optional<bool> ring)
{
    PointStyle style = point.GetStyle();
    style.mColour = OutlineColourOf(static_cast<uint32_t>(point.mIndex)).getARGB();
    style.mFillColour = fill.getARGB();
    style.mBorderThickness = mPointBorderSize;
    if (ring)
    {
        style.mRing = *ring;
    }
    point.ApplyPointStyle(style);
}

bool FunctionEditor::IsSelected(const DraggablePoint* point) const
{
    return std::find(mSelectedPoints.begin(), mSelectedPoints.end(), point) !=
           mSelectedPoints.end();
}

bool FunctionEditor::IsSelected(const BendableSegment* segment) const
{
    return std::find(mSelectedSegments.begin(), mSelectedSegments.end(), segment) !=
           mSelectedSegments.end();
}

// ----------------------------------------------------------------------------------------------
// The background

void FunctionEditor::mouseDown(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents())
    {
        return;
    }
    SmartComponent::mouseDown(event);
    // A press with Ctrl starts a rubber band, which mouseDrag builds, so it neither adds a point
    // nor clears the selection.
    if (mMenuShowing || event.mods.isCtrlDown())
    {
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        ShowBackgroundMenu();
        return;
    }
    // With a selection, the click only clears it. mSelectionJustCleared then keeps DrawGesture
    // from drawing for the rest of this drag, until mouseUp resets it.
    if (!mSelectedPoints.empty() || !mSelectedSegments.empty())
    {
        ClearSelection();
        mDraggedPoint = nullptr;
        mSelectionJustCleared = true;
        return;
    }
    if (mDrawMode != 0)
    {
        DrawGesture(event);
        return;
    }
    AddPointAt(event.x, event.y, false);
    if (mDraggedPoint == nullptr)
    {
        return;
    }
    DraggablePoint& point = *mDraggedPoint;
    // The press is passed on to the handle in its own coordinates, so the user can go on dragging
    // the point just added without a second click.
    point.mouseDown(event.getEventRelativeTo(&point));
    // Handling the press may have changed mDraggedPoint. The reference is used further only while
    // it is still the dragged point.
    if (mDraggedPoint != &point)
    {
        return;
    }
    SetPointLook(point, OutlineColourOf(static_cast<uint32_t>(point.mIndex)),
                 mSelectedPointCircleAround);
    mPoints.MovePoint(point, static_cast<float>(event.x), static_cast<float>(event.y), false);
    mCurveDirty = true;
}

void FunctionEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (IsDisabledForEvents() || event.mods.isRightButtonDown())
    {
        return;
    }
    SmartComponent::mouseDrag(event);
    if (mMenuShowing)
    {
        return;
    }
    // Without Ctrl the drag belongs to the drawing mode or to the dragged point. With Ctrl it
    // stretches the rubber band.
    if (!event.mods.isCtrlDown())
    {
        if (mDrawMode != 0)
        {
            DrawGesture(event);
        }
        else if (mDraggedPoint != nullptr)
        {
            mDraggedPoint->mouseDrag(event.getEventRelativeTo(mDraggedPoint));
        }
        return;
    }
    const juce::Point<int> from = event.mouseDownPosition.roundToInt();
    const juce::Point<int> to(static_cast<int>(event.position.x),
                              static_cast<int>(event.position.y));
    mRubberBand = juce::Rectangle<int>(from, to);
    // Both selections are built anew on each drag step, so a handle drops out again when the band
    // shrinks away from it.
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    for (FunctionPoint& element : mPoints)
    {
        DraggablePoint& point = *element.mPoint;
        // Half the width serves for both axes because the point handles are made square.
        const juce::Point<int> centre(point.getX() + point.getWidth() / 2,
                                      point.getY() + point.getWidth() / 2);
        const bool inside = mRubberBand.contains(centre);
        if (inside)
        {
            mSelectedPoints.push_back(&point);
        }
        PointStyle style = point.GetStyle();
        style.mRing = inside && mSelectedPointCircleAround;
        point.ApplyPointStyle(style);
        BendableSegment& segment = *element.mSegment;
        const bool segmentInside = mRubberBand.contains(segment.getBounds().getCentre());
        if (segmentInside)
        {
            mSelectedSegments.push_back(&segment);
        }
        // A selected segment shows its arrows all the time, an unselected one on hover only.
        segment.mArrowsOnHoverOnly = !segmentInside;
        point.repaint();
        segment.repaint();
    }
    MarkForGLRedraw();
}

void FunctionEditor::mouseUp(const juce::MouseEvent& event)
{
    // Reset before the disabled check, so the flag can't outlive the gesture when the editor is
    // disabled in the middle of it.
    mSelectionJustCleared = false;
    if (IsDisabledForEvents())
    {
        return;
    }
    SmartComponent::mouseUp(event);
    if (mDraggedPoint != nullptr)
    {
        DraggablePoint& point = *mDraggedPoint;
        point.mouseUp(event.getEventRelativeTo(&point));
        // The release can run callbacks that change mDraggedPoint, so it is compared again before
        // the handle is restyled.
        if (mDraggedPoint == &point)
        {
            std::optional<bool> ring;
            // While the mouse is over the handle its ring is the hover ring of PointEntered and
            // stays. Otherwise the ring goes back to showing whether the point is selected.
            if (!point.isMouseOver())
            {
                ring = IsSelected(&point) && mSelectedPointCircleAround;
            }
            SetPointLook(point, mUnselectedFillPointColour, ring);
        }
    }
    mRubberBand = {};
    // The next stroke starts afresh with its own column and is not joined to the last column of
    // this one.
    mDrawingInProgress = false;
    MarkForGLRedraw();
}

bool FunctionEditor::keyPressed(const juce::KeyPress& key)
{
    // X11 reports Delete as JUCE's own deleteKey code.
    const int code = key.getKeyCode();
    // The key is taken only when there are points to delete. Otherwise false is returned and JUCE
    // offers the key to other components.
    if ((code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) &&
        !mSelectedPoints.empty())
    {
        DeleteSelectedPoints();
        return true;
    }
    return false;
}

// ----------------------------------------------------------------------------------------------
// Menus

void FunctionEditor::FillBackgroundMenu(juce::PopupMenu& menu)
{
    // With points selected, deleting them is the one choice. The items that act on the whole curve
    // are left out.
    if (!mSelectedPoints.empty())
    {
        menu.addItem(kDeleteSelected, "Delete selected points");
        return;
    }
    menu.addItem(kReset, "Reset");
    menu.addItem(kDuplicate, "Duplicate");
    menu.addItem(kHorizontalFlip, "Horizontal Flip");
    menu.addItem(kVerticalFlip, "Vertical Flip");
    // "Save as..." comes with the mini file browser, which no editor has yet.
    if (mCopyBlock != nullptr)
    {
        juce::PopupMenu copy;
        mCopyBlock->FillCopyMenu(copy, kFirstCopyItem, "");
        menu.addSubMenu("Copy to", copy);
    }
}

void FunctionEditor::ApplyBackgroundMenuResult(int result)
{
    switch (result)
    {
        case kReset:
            ResetFunction(true);
            mFunctionReset();
            break;
        case kDuplicate:
            DoubleCurve();
            break;
        case kHorizontalFlip:
            MirrorHorizontal();
            break;
        case kVerticalFlip:
            MirrorVertical();
            break;
        case kDeleteSelected:
            DeleteSelectedPoints();
            break;
        default:
            // A dismissed menu returns 0, which lands here and does nothing, as it lies below the
            // first copy id.
            if (result >= kFirstCopyItem && mCopyBlock != nullptr)
            {
                mCopyBlock->PerformCopy(result, kFirstCopyItem);
            }
            break;
    }
}

void FunctionEditor::FillPointMenu(juce::PopupMenu& menu, int index)
{
    // The menu stays empty for an index outside the list.
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    if (IsSelected(mPoints[static_cast<size_t>(index)].mPoint.get()))
    {
        menu.addItem(kDeleteSelectedPoints, "Delete selected points");
        return;
    }
    const auto last = static_cast<int>(mPoints.size()) - 1;
    // DeletePoint refuses the two end points unless the edges are continuous, so the item is not
    // offered for them.
    if ((index != 0 && index != last) || mEdgeContinuity)
    {
        menu.addItem(kDeletePoint, "Delete point");
    }
    const auto i = static_cast<uint32_t>(index);
    if (mMode == 1)
    {
        menu.addItem(kSetSustain, "Set sustain");
    }
    else if (mMode == 2)
    {
        // Keeps the loop start at or before the loop end. With the start at 1 and the end at 3,
        // point 0 offers only the start, point 2 offers both and point 5 only the end.
        if (i <= mSustainIndex)
        {
            menu.addItem(kSetLoopStart, "Set loop start");
        }
        if (i >= mLoopStartIndex)
        {
            menu.addItem(kSetSustain, "Set loop end");
        }
    }
}

void FunctionEditor::ApplyPointMenuResult(int result, int index)
{
    switch (result)
    {
        case kSetSustain:
            SetSustainIndex(static_cast<uint32_t>(index));
            break;
        case kSetLoopStart:
            SetLoopStartIndex(static_cast<uint32_t>(index));
            break;
        case kDeletePoint:
            DeletePoint(index);
            break;
        case kDeleteSelectedPoints:
            DeleteSelectedPoints();
            break;
        default:
            break;
    }
}

void FunctionEditor::ShowBackgroundMenu()
{
    juce::PopupMenu menu;
    FillBackgroundMenu(menu);
    menu.setLookAndFeel(&getLookAndFeel());
    // show() blocks in a modal loop while mouse events can still arrive. The flag makes the mouse
    // handlers ignore them, and it is cleared before the result is applied.
    mMenuShowing = true;
    const int result = menu.show();
    mMenuShowing = false;
    ApplyBackgroundMenuResult(result);
}

void FunctionEditor::ShowPointMenu(int index)
{
    // The index is kept over the modal loop and handed on with the result, so the choice applies
    // to the point the menu was opened for.
    juce::PopupMenu menu;
    FillPointMenu(menu, index);
    menu.setLookAndFeel(&getLookAndFeel());
    mMenuShowing = true;
    const int result = menu.show();
    mMenuShowing = false;
    ApplyPointMenuResult(result, index);
}

// ----------------------------------------------------------------------------------------------
// Point handles

void FunctionEditor::PointPressed(DraggablePoint& point, int index, juce::Point<int>,
                                  const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        if (!mMenuShowing)
        {
            ShowPointMenu(index);
        }
        return;
    }
    SetPointLook(point, mSelectedFillPointColour);
    if (event.mods.isCtrlDown())
    {
        // Ctrl toggles the pressed point in the selection and leaves the other selected points
        // alone.
        if (IsSelected(&point))
        {
            Erase(mSelectedPoints, &point);
            SetPointLook(point, mUnselectedFillPointColour, false);
        }
        else
        {
            mSelectedPoints.push_back(&point);
            SetPointLook(point, mSelectedFillPointColour, mSelectedPointCircleAround);
        }
    }
    else if (!IsSelected(&point))
    {
        // Pressing an unselected point drops the old selection, so it will be dragged alone.
        // Pressing a selected one keeps the group for a common drag. ClearSelection also refreshes
        // the point colours, so the pressed look is set again after it.
        ClearSelection();
        SetPointLook(point, mSelectedFillPointColour);
    }
    for (DraggablePoint* selected : mSelectedPoints)
    {
        // The press reaches one handle only, so the drag start of the whole selection is recorded
        // here, as handle centres.
        selected->mDragStart = {selected->getX() + selected->getWidth() / 2,
                                selected->getY() + selected->getWidth() / 2};
        SetPointLook(*selected, mSelectedFillPointColour);
    }
}

void FunctionEditor::PointDragged(DraggablePoint& point, int, juce::Point<int> position,
                                  const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || mMenuShowing)
    {
        return;
    }
    // Shift inverts the snap control for as long as it is held: with the control on it turns
    // snapping off, with the control off it turns it on. Ctrl goes to MovePoint as the bypass and
    // overrides both.
    mPoints.mSnapToGrid =
        IsBound(kSnapToGrid) &&
        ((GetController(RoleId(kSnapToGrid)).GetValue() >= 0.5f) != event.mods.isShiftDown());
    mPoints.MovePoint(point, static_cast<float>(position.x), static_cast<float>(position.y),
                      event.mods.isCtrlDown());
    // The drags forwarded to the other selected handles come back into this method. The flag keeps
    // them from forwarding again, which would never end.
    if (!mForwardingDrag)
    {
        mForwardingDrag = true;
        // Works on a copy, as a forwarded drag could change the selection. IsSelected is asked
        // again before each handle is used.
        const std::vector<DraggablePoint*> others = mSelectedPoints;
        for (DraggablePoint* other : others)
        {
            if (other != &point && IsSelected(other))
            {
                other->mouseDrag(event.getEventRelativeTo(other));
            }
        }
        mForwardingDrag = false;
    }
    // A pin sits on its point, so it has to follow when that point moves.
    const auto index = static_cast<uint32_t>(point.mIndex);
    if (index == mLoopStartIndex)
    {
        PlacePin(*mStartPin, index, false);
    }
    if (index == mSustainIndex)
    {
        PlacePin(*mEndPin, index, true);
    }
    CommitFunction();
    mCurveDirty = true;
    MarkForGLRedraw();
}

void FunctionEditor::PointReleased(DraggablePoint& point, int, juce::Point<int>,
                                   const juce::MouseEvent&)
{
    for (DraggablePoint* selected : mSelectedPoints)
    {
        SetPointLook(*selected, mUnselectedFillPointColour);
    }
    SetPointLook(point, mUnselectedFillPointColour);
    // Undoes the Shift override of the drag, so that later edits follow the snap control again.
    mPoints.mSnapToGrid =
        IsBound(kSnapToGrid) && GetController(RoleId(kSnapToGrid)).GetValue() >= 0.5f;
}

void FunctionEditor::PointDoubleClicked(DraggablePoint& point, int index,
                                        const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        return;
    }
    // The handle may be deleted with its point: nothing of it is used afterwards.
    const bool selected = IsSelected(&point);
    // Whether the point was selected has to be read first, because DeletePoint takes it out of the
    // selection. Deleting a selected point keeps the rest of the selection, deleting another one
    // clears it.
    DeletePoint(index);
    if (!selected)
    {
        ClearSelection();
    }
}

void FunctionEditor::PointEntered(DraggablePoint& point, int, const juce::MouseEvent&)
{
    PointStyle style = point.GetStyle();
    style.mRing = mSelectedPointCircleAround;
    point.ApplyPointStyle(style);
}

void FunctionEditor::PointExited(DraggablePoint& point, int, const juce::MouseEvent&)
{
    // The ring of a selected point marks the selection, so leaving the handle doesn't remove it.
    if (IsSelected(&point))
    {
        return;
    }
    PointStyle style = point.GetStyle();
    style.mRing = false;
    point.ApplyPointStyle(style);
}

// ----------------------------------------------------------------------------------------------
// Segment handles

void FunctionEditor::OnSegmentPressed(BendableSegment& segment, int, juce::Point<int>,
                                      const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
    {
        if (IsSelected(&segment))
        {
            Erase(mSelectedSegments, &segment);
            segment.mArrowsOnHoverOnly = true;
        }
        else
        {
            mSelectedSegments.push_back(&segment);
            segment.mArrowsOnHoverOnly = false;
        }
        segment.repaint();
    }
    else if (!IsSelected(&segment))
    {
        ClearSelection();
    }
    // The drag offset in OnSegmentDragged is counted from the press and begins at 0. The other
    // selected segments get no press of their own, so their last offset is set to 0 here.
    for (BendableSegment* selected : mSelectedSegments)
    {
        selected->SetLastDragY(0.0f);
    }
}

void FunctionEditor::OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>,
                                      const juce::MouseEvent& event)
{
    segment.Bend(std::nearbyint(event.position.y - event.mouseDownPosition.y),
                 event.mods.isCtrlDown() || event.mods.isRightButtonDown());
    // Bends the other selected segments by the same gesture. As for the points, the flag stops a
    // forwarded drag from forwarding again, and the copied list allows the selection to change.
    if (!mForwardingDrag)
    {
        mForwardingDrag = true;
        const std::vector<BendableSegment*> others = mSelectedSegments;
        for (BendableSegment* other : others)
        {
            if (other != &segment && IsSelected(other))
            {
                other->mouseDrag(event.getEventRelativeTo(other));
            }
        }
        mForwardingDrag = false;
    }
    // The new bend has to reach mCurve before UpdateSegment, which commits the function.
    ApplySegmentCurve(index);
    UpdateSegment(index);
    if (!HandlesCurveSend())
    {
        SendSegmentCurve(index, 0, 0, &event);
    }
}

// Takes the bend the handle holds over into the stored curve value. Bends from -mBendScale to
// mBendScale map to 0 to 1, with 0.5 for a straight bend: a scale of 2 and a bend of 1 give 3 *
// 0.5 / 2 = 0.75.
void FunctionEditor::ApplySegmentCurve(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    FunctionPoint& element = mPoints[static_cast<size_t>(index)];
    const float bend = element.GetBend();
    element.mCurve = (bend + element.mBendScale) * 0.5f / element.mBendScale;
    element.mSegment->SetCurve(bend);
}

void FunctionEditor::UpdateSegment(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    mPoints.UpdateSegmentHandle(index);
    // DrawGesture calls this for many points in a row. The flag holds the commits back, so that it
    // can commit once at its end.
    if (!mSuppressCommit)
    {
        CommitFunction();
        mCurveDirty = true;
        MarkForGLRedraw();
    }
}

// ----------------------------------------------------------------------------------------------
// Loop pins

void FunctionEditor::BeginPinGesture(int32_t role)
{
    // An edit is opened only while a pin is held, -1 meaning none.
    if (mDraggedPin == -1 || !IsBound(role))
    {
        return;
    }
    const int32_t id = RoleId(role);
    // One drag can set the same role many times. The list lets BeginEdit through once per role and
    // tells EndPinGestures which edits to close.
    if (std::find(mPinGestures.begin(), mPinGestures.end(), id) == mPinGestures.end())
    {
        mPinGestures.push_back(id);
        GetController(id).BeginEdit(0);
    }
}

void FunctionEditor::EndPinGestures()
{
    for (const int32_t id : mPinGestures)
    {
        GetController(id).EndEdit(0);
    }
    mPinGestures.clear();
}

void FunctionEditor::PinPressed(int pinIndex)
{
    // The first pin pressed owns the gesture. Presses and releases of the other pin are ignored
    // until it is let go.
    if (mDraggedPin == -1)
    {
        mDraggedPin = pinIndex;
    }
}

void FunctionEditor::PinReleased(int pinIndex)
{
    if (mDraggedPin == pinIndex)
    {
        mDraggedPin = -1;
        EndPinGestures();
    }
}

void FunctionEditor::PinDragged(int pinIndex, juce::Point<int> position)
{
    if (pinIndex != mDraggedPin || mPoints.empty())
    {
        return;
    }
    const auto x = static_cast<float>(position.x);
    // Finds the point nearest to the pin, relying on the points being in x order. With points at
    // 10, 50 and 90 a pin at 28 goes to the first, being 18 away from it and 22 from the second.
    // Right of every point it takes the last.
    const auto after = std::find_if(mPoints.begin(), mPoints.end(),
                                    [x](const FunctionPoint& p) { return p.mPixelX >= x; });
    auto n = static_cast<uint32_t>(after == mPoints.end() ? mPoints.size() - 1
                                                          : after - mPoints.begin());
    // The point before is taken when it is strictly nearer; a tie goes to the later point.
    if (after != mPoints.end() && n > 0 && x - mPoints[n - 1].mPixelX < mPoints[n].mPixelX - x)
    {
        --n;
    }
    // The smallest distance in points between loop start and loop end: 0 lets both share one
    // point, 1 keeps them apart.
    const uint32_t emptyLoop = mSupportEmptyLoop ? 0 : 1;
    if (pinIndex == 0)
    {
        if (n == mLoopStartIndex)
        {
            return;
        }
        // Without an empty loop a loop end at 0 leaves the start no place: it stays.
        if (mSustainIndex < emptyLoop)
        {
            return;
        }
        // The start can't pass the end: with the end at 4, a distance of 1 and the pin nearest to
        // point 6, the start becomes 3.
        SetLoopStartIndex(std::min(mSustainIndex - emptyLoop, n));
    }
    else
    {
        if (n == mSustainIndex)
        {
            return;
        }
        // Signed arithmetic, because the highest index can become -1: a single point that may not
        // carry the loop end leaves no place for it, and the chosen() test below skips the change.
        const auto count = static_cast<int64_t>(mPoints.size());
        const int64_t highest = count - 1 - (mLoopOnLastPoint ? 0 : 1);
        const int64_t lowest = static_cast<int64_t>(mLoopStartIndex) + emptyLoop;
        // With five points, no loop on the last one, the start at 1 and a distance of 1, the end
        // stays between 2 and 3. The upper limit is applied last and wins when the two conflict.
        const int64_t chosen = std::min<int64_t>(highest, std::max<int64_t>(lowest, n));
        if (chosen >= 0)
        {
            SetSustainIndex(static_cast<uint32_t>(chosen));
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Deleting and selecting

void FunctionEditor::DeletePoint(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    const auto last = static_cast<int>(mPoints.size()) - 1;
    // Without edge continuity the first and last points hold the ends of the curve and can't be
    // deleted. RemovePoint applies the same rule.
    if (!mEdgeContinuity && (index == 0 || index == last))
    {
        return;
    }
    FunctionPoint& element = mPoints[static_cast<size_t>(index)];
    // RemovePoint destroys both handles, so they are taken out of the container, the selections
    // and mDraggedPoint while they still exist. Otherwise those pointers would dangle.
    DraggablePoint* point = element.mPoint.get();
    BendableSegment* segment = element.mSegment.get();
    mPointContainer->removeChildComponent(point);
    mPointContainer->removeChildComponent(segment);
    Erase(mSelectedPoints, point);
    Erase(mSelectedSegments, segment);
    if (mDraggedPoint == point)
    {
        mDraggedPoint = nullptr;
    }
    // The curve never loses its last point: it is reset instead. Only edge continuity lets the
    // code get here with one point.
    if (mPoints.size() == 1)
    {
        ResetFunction(true);
        return;
    }
    const auto removed = static_cast<uint32_t>(index);
    const bool wasLast = index == last;
    mPoints.RemovePoint(index);
    // In the loopable mode a deleted loop end right after the loop start hands its index on to
    // the next point.
    const bool keepsLoopEnd =
        mMode == 2 && mSustainIndex == removed && removed == mLoopStartIndex + 1 && !wasLast;
    // Deleting a point at or before an index moves the index down by one. With sustain at 3,
    // deleting point 1 gives 2, which is still the same point.
    if (mSustainIndex > 0 && mSustainIndex >= removed && !keepsLoopEnd)
    {
        SetSustainIndex(mSustainIndex - 1);
    }
    if (mSustainIndex > 0 && mLoopStartIndex >= removed && mLoopStartIndex > 0)
    {
        SetLoopStartIndex(mLoopStartIndex - 1);
    }
    if (!mSuppressCommit)
    {
        CommitFunction();
        mCurveDirty = true;
    }
    PlacePins();
    RefreshPointColours();
    repaint();
}

void FunctionEditor::DeleteSelectedPoints()
{
    while (!mSelectedPoints.empty())
    {
        // The index is read anew for each point, because every removal renumbers the points behind
        // it.
        DraggablePoint* first = mSelectedPoints.front();
        DeletePoint(first->mIndex);
        // A point DeletePoint refuses leaves the selection, so the loop ends. The pointer is only
        // compared: the handle may be gone.
        Erase(mSelectedPoints, first);
    }
    ClearSelection();
}

void FunctionEditor::ClearSelection()
{
    // The looks are reset before the lists are emptied, as the lists are what tells which handles
    // were highlighted.
    for (BendableSegment* segment : mSelectedSegments)
    {
        segment->mColour = mCurveColour.getARGB();
        segment->mArrowsOnHoverOnly = true;
        segment->repaint();
    }
    for (DraggablePoint* point : mSelectedPoints)
    {
        if (point->GetStyle().mRing)
        {
            PointStyle style = point->GetStyle();
            style.mRing = false;
            point->ApplyPointStyle(style);
        }
    }
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    RefreshPointColours();
}

// Draws with the mouse by grid column. Entering a column inserts its shape and removes the points
// it covers; moving inside the same column only changes the level of the shape already there.
void FunctionEditor::DrawGesture(const juce::MouseEvent& event)
{
    // Without grid lines there are no columns, and edge() below would divide by zero.
    if (mSelectionJustCleared || mShownGridX == 0)
    {
        return;
    }
    const float uw = UsableWidth();
    const float uh = UsableHeight();
    if (uw <= 0.0f || uh <= 0.0f)
    {
        return;
    }
    const auto grid = static_cast<int32_t>(mShownGridX);
    const float xv = std::clamp((static_cast<float>(event.x) - mMargin) / uw, 0.0f, 1.0f);
    // The clamp matters at the right border: with 8 columns a position of 0.4 gives column 3,
    // while 1.0 gives 8, which becomes 7.
    const int32_t column =
        std::clamp(static_cast<int32_t>(std::floor(static_cast<float>(grid) * xv)), 0, grid - 1);
    const float level = std::clamp(1.0f - (static_cast<float>(event.y) - mMargin) / uh, 0.0f, 1.0f);
    // Draw modes 1 to 3 become shapes 0 to 2: flat, rising from 0 to the level, and falling from
    // the level to 0.
    const int shapeType = std::clamp(mDrawMode - 1, 0, 2);
    const auto edge = [grid](int32_t k)
    { return static_cast<float>(k) / static_cast<float>(grid); };
    // A shape can add four points. With less room than that under the limit, the points already
    // there are moved instead.
    if ((mDrawingInProgress && column == mLastDrawColumn) ||
        mPointsLimit < static_cast<int32_t>(mPoints.size()) + 4)
    {
        mPoints.SetShapeLevel(edge(column), edge(column + 1), level, shapeType);
        CommitFunction();
        mCurveDirty = true;
        MarkForGLRedraw();
        return;
    }
    int32_t from = column;
    int32_t to = column;
    if (mDrawingInProgress)
    {
        // A fast drag can skip columns, so those in between are filled with the present level too.
        // Going from column 2 to 6 draws 3 to 6, going from 5 to 0 draws 0 to 4.
        from = column > mLastDrawColumn ? mLastDrawColumn + 1 : column;
        to = column > mLastDrawColumn ? column : mLastDrawColumn - 1;
    }
    mSuppressCommit = true;
    for (int32_t k = from; k <= to; ++k)
    {
        const float x0 = edge(k);
        const float x1 = edge(k + 1);
        const FunctionPoints::HandleList made =
            mPoints.InsertShape(x0, x1, level, shapeType, this, this);
        if (made.empty())
        {
            continue;
        }
        mDraggedPoint = made.back().first;
        // The indices are read once the whole shape is in the list, as each insertion renumbers
        // the points behind it.
        uint32_t lowest = std::numeric_limits<uint32_t>::max();
        for (const auto& handle : made)
        {
            PointStyle style = handle.first->GetStyle();
            style.mColour = mPointColour.getARGB();
            handle.first->ApplyPointStyle(style);
            lowest = std::min(lowest, static_cast<uint32_t>(handle.first->mIndex));
        }
        AdoptHandles(made);
        const auto added = static_cast<uint32_t>(made.size());
        // New points push the loop indices on. With sustain at 2 and three new points of which the
        // lowest has index 1, sustain becomes 5.
        if (lowest <= mSustainIndex)
        {
            SetSustainIndex(mSustainIndex + added);
        }
        if (lowest <= mLoopStartIndex)
        {
            SetLoopStartIndex(mLoopStartIndex + added);
        }
        // The points the column covers go; the others' handles are placed again.
        for (size_t i = 0; i < mPoints.size();)
        {
            const float x = mPoints[i].mValueX;
            // The tolerance protects the points on the column's edges: for a column from 0.25 to
            // 0.5 a point at 0.3 goes, while those at 0.25 and 0.5 stay.
            if (x > x0 + kColumnTolerance && x < x1 - kColumnTolerance)
            {
                const size_t before = mPoints.size();
                DeletePoint(static_cast<int>(i));
                // After a removal the next point has moved to i, so i is not advanced. A point
                // that DeletePoint refuses has to be stepped over, or the loop would not end.
                if (mPoints.size() < before)
                {
                    continue;
                }
            }
            UpdateSegment(static_cast<int>(i));
            ++i;
        }
    }
    // The whole stroke step is finished, so it is committed once here instead of once for each
    // point.
    mSuppressCommit = false;
    RefreshPointColours();
    CommitFunction();
    mCurveDirty = true;
    MarkForGLRedraw();
    mLastDrawColumn = column;
    mDrawingInProgress = true;
}
} // namespace Kestavo::JuceKestavoLib
