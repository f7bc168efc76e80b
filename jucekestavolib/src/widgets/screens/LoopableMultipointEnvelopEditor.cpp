/*
 * Keeps a loop start index and a sustain index on top of the basic envelope editor and holds them
 * in step with their parameters, the two pins and the point list. Changes arrive from the model
 * through UpdateViewFromModel, from the mouse through the pin callbacks or a double click, and
 * from point edits. Each path updates mLoopStart and mSustain, writes back what it had to correct
 * through WriteIndex, and places the pins. The single rules may leave an index out of range for a
 * moment, so these paths, except the double click, finish with KeepIndexesInOrder. The mode and
 * mDisplaySustainPoint decide whether pins or a point image show the result.
 */
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The largest pin side, pixels: far beyond any editor, and far from int overflow.
constexpr double kLargestPinSide = 1 << 20;

// A substring match, so a parameter name may carry a prefix or suffix around the key.
bool Contains(const std::string& name, std::string_view key)
{
    return name.find(key) != std::string::npos;
}
} // namespace

// The pins are created in the order of kStartPin and kEndPin, so these constants index mPins
// directly. They become child components only in UpdateAfterChildrenLoading.
LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : BasicMultiPointEnvelopEditor(name, generator, ids)
    , mPins{std::make_unique<LooperPin>(name + "StartPin", kStartPin, this),
            std::make_unique<LooperPin>(name + "EndPin", kEndPin, this)}
{
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    // A pin being dragged must not outlive its owner's pin list.
    for (auto& pin : mPins)
    {
        if (pin != nullptr)
        {
            removeChildComponent(pin.get());
            pin.reset();
        }
    }
}

float LoopableMultipointEnvelopEditor::IndexValue(int index, int maxPoints)
{
    // Keeps the division below from having a divisor of 0.
    if (maxPoints <= 1)
    {
        return 0.0f;
    }
    // With 9 points at most, index 2 gives 2 / 8 = 0.25 and index 8 gives 1. The divisor is the
    // largest possible count, not the current one, so adding a point does not change the value of
    // an index.
    const float value = static_cast<float>(index) / static_cast<float>(maxPoints - 1);
    return std::clamp(value, 0.0f, 1.0f);
}

// ----------------------------------------------------------------------------------------------
// Parameters

int LoopableMultipointEnvelopEditor::ItemIndexOf(int32_t id, int fallback)
{
    // -1 marks a role without a parameter; the caller passes its current index as fallback, so an
    // unbound role reads as unchanged.
    if (id == -1)
    {
        return fallback;
    }
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mController != nullptr && entry.mParamId == id)
        {
            // The item index is unsigned and may be wider than int, so it is limited before the
            // cast and cannot turn negative.
            const size_t item = entry.mController->GetItemIndex();
            return static_cast<int>(
                std::min<size_t>(item, static_cast<size_t>(std::numeric_limits<int>::max())));
        }
    }
    return fallback;
}

// Writes the model only: the caller sets mSustain or mLoopStart itself. The parameter joins the
// edit gesture before its value is set.
void LoopableMultipointEnvelopEditor::WriteIndex(int32_t id, int index)
{
    if (id == -1)
    {
        return;
    }
    JoinEditGesture(id);
    static_cast<DeclarativeUI::IViewControlled&>(*this).SetValue(id, IndexValue(index, mMaxPoints),
                                                                 false);
}

void LoopableMultipointEnvelopEditor::ReadAttributes(const std::vector<std::string>& parameterNames,
                                                     const XmlNode* node,
                                                     DeclarativeUI::SShared& shared)
{
    // The basic editor goes first, because the loop below corrects the position lists that it has
    // filled.
    BasicMultiPointEnvelopEditor::ReadAttributes(parameterNames, node, shared);
    std::vector<int32_t> taken;
    for (size_t p = 0; p < parameterNames.size(); ++p)
    {
        const std::string& name = parameterNames[p];
        // Two kinds of number are in play: the role stores the parameter id that IdAt gives for
        // the position, while taken stores the position itself, as mPointParams and mTensionParams
        // do.
        const int32_t position = static_cast<int32_t>(p);
        int32_t* role = nullptr;
        if (Contains(name, "Sustain Point"))
        {
            role = &mSustainParam;
        }
        else if (Contains(name, "Loop Start"))
        {
            role = &mLoopStartParam;
        }
        else if (Contains(name, "Display Sust Point"))
        {
            role = &mDisplayParam;
        }
        if (role != nullptr)
        {
            *role = IdAt(position);
            taken.push_back(position);
        }
    }
    // As with the basic editor's own roles: in a list shorter than the layout, a point or tension
    // position that holds a loop parameter has no parameter of its own.
    for (std::vector<int32_t>* list : {&mPointParams, &mTensionParams})
    {
        for (int32_t& position : *list)
        {
            if (std::find(taken.begin(), taken.end(), position) != taken.end())
            {
                position = -1;
            }
        }
    }
    LooperPinAttributes::ReadAttributes(node, shared);
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(int32_t id)
{
    // The test for -1 must come first: an unbound role is also -1, and a full refresh would
    // otherwise be taken for a change of that role.
    if (id != -1)
    {
        if (id == mSustainParam)
        {
            LoopEndChanged();
            KeepIndexesInOrder();
            return;
        }
        if (id == mLoopStartParam)
        {
            ApplyLoopStartParameter();
            KeepIndexesInOrder();
            return;
        }
        if (id == mDisplayParam)
        {
            SetDisplaySustainPoint(GetXParamValue(id) > 0.0f);
            return;
        }
    }
    // All other parameters, and the full refresh, belong to the basic editor.
    BasicMultiPointEnvelopEditor::UpdateViewFromModel(id);
    if (id == -1 && mPointCount > 0)
    {
        // Every point was made again: the marks, colours and the loop are read again too.
        ApplyLoopParameters();
    }
}

void LoopableMultipointEnvelopEditor::ApplyLoopStartParameter()
{
    // Both indexes are read from the model, with the current ones as fallback, because the pair
    // has to be judged together.
    const int d = ItemIndexOf(mLoopStartParam, mLoopStart);
    const int e = ItemIndexOf(mSustainParam, mSustain);
    mSustain = e;
    if (d == mLoopStart)
    {
        return;
    }
    // The start must lie before the sustain point, or may share its index when empty loops are
    // supported.
    const bool orderValid = d < e || (mSupportEmptyLoop && d == e);
    const bool endValid = e <= HighestSustainIndex();
    if (orderValid && endValid)
    {
        mLoopStart = d;
    }
    else if (endValid)
    {
        // The start wins and pushes the sustain point ahead of it: start 4 with sustain 3 gives
        // sustain 5. With 6 points the highest sustain index may be 4; the callers'
        // KeepIndexesInOrder then settles on sustain 4 and start 3.
        mLoopStart = d;
        mSustain = mSupportEmptyLoop ? d : d + 1;
        WriteIndex(mSustainParam, mSustain);
        PlacePin(kEndPin);
    }
    else
    {
        // The sustain parameter is itself beyond the highest index, so the start is derived from
        // it, and KeepIndexesInOrder brings both back into range.
        mLoopStart = mSupportEmptyLoop ? e : e - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    PlacePin(kStartPin);
}

void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    // The start is refreshed first, since the new sustain index is compared with it below.
    mLoopStart = ItemIndexOf(mLoopStartParam, mLoopStart);
    const int a = ItemIndexOf(mSustainParam, mSustain);
    if (!mDisplaySustainPoint)
    {
        // With the pins hidden, a sustain on a forbidden last point moves one back and is written
        // to the model. Any other index came from the model, so it is applied without writing.
        if (!mLoopOnLastPoint && a == mPointCount - 1)
        {
            SetSustainPoint(a - 1, true);
        }
        else
        {
            SetSustainPoint(a, false);
        }
        return;
    }
    if (a == mSustain)
    {
        return;
    }
    // The sustain point was moved onto or before the start, so the start gives way. With start 3
    // and a new sustain of 2, the start becomes 1, or 2 when empty loops are supported.
    if (a <= mLoopStart && (mLoopStart >= 1 || (mLoopStart == 0 && mSupportEmptyLoop)))
    {
        // The first point is never the sustain point: one asked for takes the second.
        mSustain = std::max(a, 1);
        mLoopStart = mSupportEmptyLoop ? mSustain : mSustain - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
        if (mSustain != a)
        {
            WriteIndex(mSustainParam, mSustain);
        }
        PlacePin(kStartPin);
    }
    else if (a <= mLoopStart && mLoopStart == 0)
    {
        // The start is at 0 and cannot move further back, so the sustain point is held at 1 and
        // the model corrected.
        mSustain = mLoopStart + 1;
        WriteIndex(mSustainParam, mSustain);
    }
    else
    {
        const int highest = HighestSustainIndex();
        if (a > highest)
        {
            mSustain = highest;
            WriteIndex(mSustainParam, mSustain);
            CLog::Log("gui", LogLevel::Warning, "[MSEG] Pt ", mSustain);
        }
        else
        {
            mSustain = a;
        }
    }
    PlacePin(kEndPin);
}

void LoopableMultipointEnvelopEditor::SetSustainPoint(int index, bool notify)
{
    // An index out of range is ignored, not clamped: the old sustain point stays.
    if (index < 1 || index > HighestSustainIndex())
    {
        return;
    }
    // Moves the start out of the way: start 3 with index 3 gives start 2. As index is at least 1
    // here, the result is never negative.
    if (mLoopStart >= index && mLoopStart >= 1)
    {
        mLoopStart = index - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    mSustain = index;
    if (!mDisplaySustainPoint)
    {
        MarkSustainPointOnly();
    }
    // Callers pass false when the model already holds the index, either because it came from there
    // or because they wrote it just before.
    if (notify)
    {
        WriteIndex(mSustainParam, mSustain);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::KeepIndexesInOrder()
{
    // The lower bound is applied last, so it wins when there are too few points: with 2 points and
    // the last one not allowed, the highest index is 0 and the result is still 1.
    const int sustain = std::max(1, std::min(mSustain, HighestSustainIndex()));
    if (sustain != mSustain)
    {
        mSustain = sustain;
        WriteIndex(mSustainParam, mSustain);
    }
    // The sustain point is settled before the start, whose upper limit depends on it.
    const int latest = mSupportEmptyLoop ? mSustain : mSustain - 1;
    const int start = std::clamp(mLoopStart, 0, std::max(latest, 0));
    if (start != mLoopStart)
    {
        mLoopStart = start;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    PlacePin(kStartPin);
    PlacePin(kEndPin);
    if (!mDisplaySustainPoint && mMode == kEditingMode)
    {
        MarkSustainPointOnly();
    }
}

// With 5 points this is 4 or 3. With very few points it can be 0 or below, so callers must not
// take it for a valid index.
int LoopableMultipointEnvelopEditor::HighestSustainIndex() const
{
    return mLoopOnLastPoint ? mPointCount - 1 : mPointCount - 2;
}

// ----------------------------------------------------------------------------------------------
// Pins

int LoopableMultipointEnvelopEditor::CentreX(int index) const
{
    // The count and the list are both checked, because the count alone does not prove that the
    // point components exist.
    if (index < 0 || index >= mPointCount || static_cast<size_t>(index) >= mPoints.size())
    {
        return -1;
    }
    const DraggablePoint& point = *mPoints[static_cast<size_t>(index)];
    return point.getX() + point.getWidth() / 2;
}

int LoopableMultipointEnvelopEditor::PinSide() const
{
    const double side =
        std::trunc(static_cast<double>(getHeight()) * static_cast<double>(mPinSize));
    // Written as a negated comparison so that not-a-number also gives 0. A height of 200 and a pin
    // size of 0.125 give a side of 25.
    if (!(side >= 1.0))
    {
        return 0;
    }
    return static_cast<int>(std::min(side, kLargestPinSide));
}

void LoopableMultipointEnvelopEditor::PlacePin(int pinIndex)
{
    if (pinIndex < 0 || pinIndex > kEndPin || mPins[static_cast<size_t>(pinIndex)] == nullptr)
    {
        return;
    }
    // The pins meet at the centre of a point from opposite sides: with a centre of 100 and a width
    // of 12, the start pin begins at 100 and the end pin at 88. Two pins on one point therefore
    // sit side by side. The end pin needs its size before it is placed.
    LooperPin& pin = *mPins[static_cast<size_t>(pinIndex)];
    if (pinIndex == kStartPin)
    {
        pin.setTopLeftPosition(CentreX(mLoopStart), 0);
    }
    else
    {
        pin.setTopLeftPosition(CentreX(mSustain) - pin.getWidth(), 0);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::ShowPins(bool shown)
{
    // A pin without a size is never made one to drag.
    const bool show = shown && PinSide() > 0;
    for (auto& pin : mPins)
    {
        if (pin == nullptr)
        {
            continue;
        }
        if (show)
        {
            pin->toFront(false);
        }
        else
        {
            pin->toBack();
        }
        // Visibility, enabling and mouse clicks are switched together, so a hidden pin does not
        // take clicks meant for the points behind it.
        pin->setVisible(show);
        pin->setEnabled(show);
        pin->setInterceptsMouseClicks(show, show);
    }
    if (!show)
    {
        mActivePin = -1;
    }
}

// Marks and pins are switched on only in the editing mode. In other modes the choice is stored,
// and SetMode applies it by calling this again on entry to editing.
void LoopableMultipointEnvelopEditor::SetDisplaySustainPoint(bool on)
{
    mDisplaySustainPoint = on;
    const bool editing = mMode == kEditingMode;
    if (on)
    {
        if (editing)
        {
            // The pins now show the sustain point, so no point keeps its image.
            for (int i = 0; i < static_cast<int>(mPoints.size()); ++i)
            {
                SetSustainMark(i, false);
            }
        }
        PlacePin(kStartPin);
        PlacePin(kEndPin);
        if (editing)
        {
            ShowPins(true);
        }
    }
    else
    {
        if (editing)
        {
            MarkSustainPointOnly();
        }
        ShowPins(false);
    }
    repaint();
}

int LoopableMultipointEnvelopEditor::NearestPoint(int x) const
{
    int nearest = -1;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int i = 0; i < mPointCount && static_cast<size_t>(i) < mPoints.size(); ++i)
    {
        // The difference is taken in 64 bits, so a far-off x cannot overflow it. The strict
        // comparison below keeps the first of two equal distances: for centres 10 and 20, x = 15
        // picks the point at 10.
        const int64_t distance = std::llabs(static_cast<int64_t>(CentreX(i)) - x);
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void LoopableMultipointEnvelopEditor::PinPressed(int pinIndex)
{
    // The first pin pressed holds the drag; a second press before its release starts no further
    // gesture.
    if (mActivePin == -1)
    {
        mActivePin = pinIndex;
        EditGestureStarted();
    }
}

void LoopableMultipointEnvelopEditor::PinReleased(int pinIndex)
{
    // Only the release of the active pin ends the gesture, which pairs each end here with the
    // start in PinPressed.
    if (mActivePin == pinIndex)
    {
        mActivePin = -1;
        EditGestureEnded();
    }
}

// The x of position is compared with point centres, so it must be in this editor's coordinates.
// The index moves from point to point, and nothing is written while the nearest point stays the
// same.
void LoopableMultipointEnvelopEditor::PinDragged(int pinIndex, juce::Point<int> position)
{
    if (pinIndex != mActivePin)
    {
        return;
    }
    const int nearest = NearestPoint(position.x);
    const int current = pinIndex == kStartPin ? mLoopStart : mSustain;
    if (nearest < 0 || nearest == current)
    {
        return;
    }
    if (pinIndex == kStartPin)
    {
        // The start stops at the sustain point: dragged to point 5 with sustain 3, it becomes 2,
        // or 3 with empty loops.
        mLoopStart = std::min(nearest, mSupportEmptyLoop ? mSustain : mSustain - 1);
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    else
    {
        const int lowest = mSupportEmptyLoop ? mLoopStart : mLoopStart + 1;
        // The upper limit is applied last: with 6 points, start 3 and a highest index of 4, a drag
        // to point 5 gives 4.
        mSustain = std::min(std::max(nearest, lowest), HighestSustainIndex());
        WriteIndex(mSustainParam, mSustain);
    }
    PlacePin(pinIndex);
    KeepIndexesInOrder();
    repaint();
}

// ----------------------------------------------------------------------------------------------
// Sustain mark and point colours

void LoopableMultipointEnvelopEditor::SetSustainMark(int index, bool on)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    DraggablePoint& point = *mPoints[static_cast<size_t>(index)];
    PointStyle style = point.GetStyle();
    // The style is applied only when the image changes, as MarkSustainPointOnly runs over all
    // points each time.
    if (style.mShowImage != on)
    {
        style.mShowImage = on;
        point.ApplyPointStyle(style);
    }
}

void LoopableMultipointEnvelopEditor::MarkSustainPointOnly()
{
    for (int i = 0; i < static_cast<int>(mPoints.size()); ++i)
    {
        SetSustainMark(i, i == mSustain);
    }
}

// Colours already set are left alone, so this can run again after each insertion and each full
// refresh.
void LoopableMultipointEnvelopEditor::GiveUnsetPointsSegmentColour()
{
    for (auto& point : mPoints)
    {
        if (point->GetStyle().mColour == PointStyle::kUnsetColour)
        {
            PointStyle style = point->GetStyle();
            style.mColour = mSegmentColour.getARGB();
            point->ApplyPointStyle(style);
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Start-up, layout, painting, modes

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    const int side = PinSide();
    for (auto& pin : mPins)
    {
        pin->setBounds(pin->getX(), pin->getY(), side, side);
        // This makes the pins visible whatever the display setting, so ApplyLoopParameters has to
        // follow: with the display off it hides them again.
        addAndMakeVisible(pin.get());
    }
    ApplyLoopParameters();
}

void LoopableMultipointEnvelopEditor::ApplyLoopParameters()
{
    GiveUnsetPointsSegmentColour();
    // Without a display parameter the pins keep the current (hidden) state.
    SetDisplaySustainPoint(mDisplayParam != -1 ? GetXParamValue(mDisplayParam) > 0.0f
                                               : mDisplaySustainPoint);
    LoopEndChanged();
    ApplyLoopStartParameter();
    KeepIndexesInOrder();
}

void LoopableMultipointEnvelopEditor::LayoutChildren()
{
    BasicMultiPointEnvelopEditor::LayoutChildren();
    const int side = PinSide();
    for (auto& pin : mPins)
    {
        if (pin != nullptr)
        {
            // The size is set before PlacePin, which subtracts the end pin's width.
            pin->setSize(side, side);
        }
    }
    PlacePin(kStartPin);
    PlacePin(kEndPin);
    repaint();
}

void LoopableMultipointEnvelopEditor::PaintFrontDrawables(juce::Graphics& g)
{
    const LooperPin* start = mPins[kStartPin].get();
    const LooperPin* end = mPins[kEndPin].get();
    // The setting alone is not enough: outside the editing mode it can be on while ShowPins has
    // hidden the pins.
    if (mDisplaySustainPoint && start != nullptr && end != nullptr && start->isVisible() &&
        end->isVisible())
    {
        LooperPinAttributes::Paint(*start, *end, g, getHeight(), 0);
    }
}

void LoopableMultipointEnvelopEditor::SetMode(int mode)
{
    BasicMultiPointEnvelopEditor::SetMode(mode);
    if (mode == kEditingMode)
    {
        // Passing the stored value back changes no setting; it brings marks and pins in line with
        // the mode just entered.
        SetDisplaySustainPoint(mDisplaySustainPoint);
        SendLastPointPosition();
    }
    else
    {
        ShowPins(false);
    }
}

// ----------------------------------------------------------------------------------------------
// Point edits

int LoopableMultipointEnvelopEditor::InsertPoint(int x, int y, float leftTension,
                                                 float rightTension, bool notify)
{
    const int r =
        BasicMultiPointEnvelopEditor::InsertPoint(x, y, leftTension, rightTension, notify);
    const int last = mPointCount - 1;
    // On an insertion that notifies while the editor is showing, the level of the last point is
    // set to 0 in both the view and the model. Points hold two positions each in mPointParams, so
    // the level of point 3 is entry 7.
    if (mHasLevel && mZeroLastY && isShowing() && notify && last >= 0)
    {
        const size_t at = static_cast<size_t>(last);
        mYValues[at] = 0.0f;
        WriteAt(mPointParams[2 * at + 1], 0.0f);
        UpdatePointPosition(last);
    }
    GiveUnsetPointsSegmentColour();
    SetPointsEditable(mMode == kEditingMode);
    // Only an insertion that notifies shifts the loop. SetPointCount inserts without notification
    // and leaves the indexes to KeepIndexesInOrder.
    if (r >= 0 && notify)
    {
        // The points from r on have moved up by one, so an index at or after r follows its point:
        // inserting at 2 takes sustain 3 to 4.
        if (mSustain >= r)
        {
            WriteIndex(mSustainParam, mSustain + 1);
            if (mDisplaySustainPoint)
            {
                ++mSustain;
                PlacePin(kEndPin);
            }
            else
            {
                // The value is already written, so SetSustainPoint is asked only to check the
                // range and move the mark.
                SetSustainPoint(mSustain + 1, false);
            }
        }
        if (mLoopStart >= r)
        {
            ++mLoopStart;
            WriteIndex(mLoopStartParam, mLoopStart);
            PlacePin(kStartPin);
        }
        KeepIndexesInOrder();
    }
    return r;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int index, bool notify)
{
    // The count is compared afterwards to learn whether the basic editor really removed the point;
    // if it refused, the indexes must not shift.
    const int before = mPointCount;
    BasicMultiPointEnvelopEditor::RemovePoint(index, notify);
    if (index <= 0 || !notify || mPointCount == before)
    {
        return;
    }
    // The start shifts first, and the sustain test below relies on the shifted value. With start 3
    // and sustain 4, removing point 2 gives start 2 and then sustain 3.
    if (mLoopStart >= index)
    {
        --mLoopStart;
        WriteIndex(mLoopStartParam, mLoopStart);
        PlacePin(kStartPin);
    }
    if (index <= mSustain)
    {
        // If the sustain index directly follows the start, it stays, and the next point moves into
        // its place: with start 3 and sustain 4, removing point 4 leaves both numbers unchanged
        // while a later point remains.
        if (mSustain - 1 != mLoopStart)
        {
            WriteIndex(mSustainParam, mSustain - 1);
            if (mDisplaySustainPoint)
            {
                --mSustain;
                PlacePin(kEndPin);
            }
            else
            {
                SetSustainPoint(mSustain - 1, false);
            }
        }
        else if (mSustain == mPointCount - 1)
        {
            // No later point is left to take over, so with the pins shown both indexes step back:
            // from 6 points, start 3 and sustain 4, removing point 4 gives sustain 3 and start 2.
            // KeepIndexesInOrder corrects a start that falls below 0.
            if (mDisplaySustainPoint)
            {
                mSustain = mLoopStart;
                --mLoopStart;
                PlacePin(kStartPin);
                PlacePin(kEndPin);
                WriteIndex(mSustainParam, mSustain);
            }
            WriteIndex(mLoopStartParam, mLoopStart);
        }
    }
    KeepIndexesInOrder();
}

void LoopableMultipointEnvelopEditor::SetPointCount(int count)
{
    if (mPoints.empty())
    {
        // Nothing laid out yet: the basic editor builds the points from the model.
        BasicMultiPointEnvelopEditor::SetPointCount(count);
        return;
    }
    const int capacity = std::min(mMaxPoints, static_cast<int>(mXValues.size()));
    // The lower bound is limited to the capacity, since clamp needs its bounds in order. With a
    // minimum of 2 and a capacity of 12, a count of 20 becomes 12.
    const int target = std::clamp(count, std::min(mMinPoints, capacity), capacity);
    if (target > mPointCount)
    {
        while (mPointCount < target)
        {
            const DraggablePoint& last = *mPoints[static_cast<size_t>(mPointCount - 1)];
            const int half = last.getWidth() / 2;
            // New points are stacked on the centre of the last one, without notification. A
            // refused insertion ends the loop, which would otherwise never reach its target.
            if (InsertPoint(last.getX() + half, last.getY() + half, 0.5f, 0.5f, false) < 0)
            {
                break;
            }
        }
        const int last = mPointCount - 1;
        const float x = GetModelPointX(last);
        // Not-a-number has to be tested apart, because clamp would pass it through.
        mXValues[static_cast<size_t>(last)] = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
        UpdatePointPosition(last);
    }
    else
    {
        // Shrinking removes the point before the last and keeps the last one, which first takes
        // over the removed point's level. Going from 6 to 4 points does this twice. The test for
        // at least 2 points keeps last - 1 a valid index.
        for (int k = mPointCount - target; k > 0 && mPointCount >= 2; --k)
        {
            const size_t last = static_cast<size_t>(mPointCount - 1);
            mYValues[last] = mYValues[last - 1];
            // An absolute x is copied like the level; a relative x cannot be carried over this way
            // and is set to 1 with rates and 0 without.
            mXValues[last] = mXRelative ? (mUsingRates ? 1.0f : 0.0f) : mXValues[last - 1];
            const int before = mPointCount;
            RemovePoint(mPointCount - 2, false);
            // The count did not drop, so the basic editor refused the removal and further rounds
            // would change nothing.
            if (mPointCount == before)
            {
                break;
            }
        }
    }
    SetPointsEditable(mMode == kEditingMode);
    KeepIndexesInOrder();
}

// A pin has a fixed position taken from its point's centre, so it has to be placed again whenever
// that point moves.
void LoopableMultipointEnvelopEditor::NotifyPointChanged(int index)
{
    BasicMultiPointEnvelopEditor::NotifyPointChanged(index);
    if (index < 0 || index > mPointCount - 1)
    {
        return;
    }
    if (index == mLoopStart)
    {
        PlacePin(kStartPin);
    }
    else if (index == mSustain)
    {
        PlacePin(kEndPin);
    }
    repaint();
}

void LoopableMultipointEnvelopEditor::PointDoubleClicked(DraggablePoint& /*point*/, int index,
                                                         const juce::MouseEvent& /*event*/)
{
    // With the pins shown, the sustain point is set by dragging, and a double click does nothing.
    if (mDisplaySustainPoint)
    {
        return;
    }
    // SetSustainPoint ignores the first point and those above the highest index, so a double click
    // there changes nothing.
    SetSustainPoint(index, true);
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
