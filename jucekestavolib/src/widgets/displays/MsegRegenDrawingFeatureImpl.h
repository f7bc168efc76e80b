/*
 * Extends an envelope editor with three ways to change many points at once: blending levels
 * towards random targets, drawing steps into grid columns, and deleting the points under a band
 * dragged with the right button. ReadAttributes notes which parameters drive the first two, and
 * UpdateViewFromModel handles their changes and leaves other ids to Editor. The mouse handlers
 * either run a tool or pass the event on. The tools find points by x in mPointCentres, a list
 * parallel to the editor's points that the listener callbacks and rebuilds keep in step.
 */
#pragma once

// The members of MsegRegenDrawingFeature, included only by the .cpp that instantiates it for one
// editor class.

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "math/InterpolateWithCurve.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
template <class Editor>
MsegRegenDrawingFeature<Editor>::MsegRegenDrawingFeature(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : Editor(name, generator, ids)
{
}

// Takes this object off the editor's listener list while the base is still whole. The base is
// destroyed after this class's own members, so an entry left behind could let a late notification
// reach centres that are gone.
template <class Editor> MsegRegenDrawingFeature<Editor>::~MsegRegenDrawingFeature()
{
    auto& listeners = this->mListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(),
                                static_cast<IMultiPointEnvelopeEditor::EnvelopeListener*>(this)),
                    listeners.end());
}

// ----------------------------------------------------------------------------------------------
// Reading and start-up

template <class Editor>
void MsegRegenDrawingFeature<Editor>::ReadAttributes(const std::vector<std::string>& parameterNames,
                                                     const XmlNode* node,
                                                     DeclarativeUI::SShared& shared)
{
    Editor::ReadAttributes(parameterNames, node, shared);
    // The position of a name is used later as an entry index, so names and entries must share one
    // order. "Regen On" and "Drawing Tool" must match exactly, while the amount may have text
    // around it; if a name occurs twice, the later one wins.
    for (size_t p = 0; p < parameterNames.size(); ++p)
    {
        const std::string& name = parameterNames[p];
        const int32_t position = static_cast<int32_t>(p);
        if (name == "Regen On")
        {
            mRegenOnEntry = position;
        }
        else if (name.find("Regen Amount") != std::string::npos)
        {
            mRegenAmountEntry = position;
        }
        else if (name == "Drawing Tool")
        {
            mDrawingToolEntry = position;
        }
    }
    // Without the attribute in the node or its style, mCursorColour keeps its present value.
    if (const XmlAttribute* colour =
            GetAttributeFromNodeOrStyle("cursor-color", node, shared.GetPredefinedStyle(node)))
    {
        mCursorColour = ParseColourAttribute(colour, shared);
    }
    auto* self = static_cast<IMultiPointEnvelopeEditor::EnvelopeListener*>(this);
    auto& listeners = this->mListeners;
    // Registers once even if the attributes are read again: with two entries, one insert or
    // removal would change mPointCentres twice and shift it against the points.
    if (std::find(listeners.begin(), listeners.end(), self) == listeners.end())
    {
        listeners.push_back(self);
    }
}

// The cursor images have mCursorColour drawn into them, so the attributes must have been read
// before this runs; a later colour change does not reach images already made.
template <class Editor> void MsegRegenDrawingFeature<Editor>::UpdateAfterChildrenLoading()
{
    Editor::UpdateAfterChildrenLoading();
    RebuildCentres();
    mPencilImage = MakeCursorImage(kPencilGlyph);
    mBandImage = MakeCursorImage(kBandGlyph);
    // The hot spot is the bottom-left pixel of the image, so the glyph stands above and to the
    // right of the position the mouse reports.
    mPencilCursor = juce::MouseCursor(mPencilImage, 0, kCursorSize - 1);
    mBandCursor = juce::MouseCursor(mBandImage, 0, kCursorSize - 1);
}

template <class Editor>
juce::Image MsegRegenDrawingFeature<Editor>::MakeCursorImage(juce::juce_wchar glyph) const
{
    // The last argument clears the image to transparent, leaving nothing but the glyph visible.
    juce::Image image(juce::Image::ARGB, kCursorSize, kCursorSize, true);
    juce::Graphics g(image);
    g.setColour(mCursorColour);
    g.setFont(ALookAndFeel::GetInstance().GetSymbolFont().withPointHeight(
        static_cast<float>(kCursorSize)));
    // The y argument is the text's baseline, so the glyph stands on the bottom edge of the image.
    g.drawSingleLineText(juce::String::charToString(glyph), 0, kCursorSize);
    return image;
}

template <class Editor> juce::MouseCursor MsegRegenDrawingFeature<Editor>::ToolCursor() const
{
    return mDrawingTool != 0 ? mPencilCursor
                             : juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
}

// ----------------------------------------------------------------------------------------------
// Point centres

template <class Editor> juce::Point<int> MsegRegenDrawingFeature<Editor>::CentreOf(int index) const
{
    // The index must lie inside both the point count and the vector, as either could be the
    // smaller. Otherwise the result is (-1, -1), which callers store like a centre, so the list
    // keeps its length.
    if (index < 0 || index >= this->mPointCount ||
        static_cast<size_t>(index) >= this->mPoints.size())
    {
        return {-1, -1};
    }
    const DraggablePoint& point = *this->mPoints[static_cast<size_t>(index)];
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

// Restores the rule that entry i is the centre of point i, with exactly mPointCount entries. The
// tools call it when the sizes differ, before they rely on the list.
template <class Editor> void MsegRegenDrawingFeature<Editor>::RebuildCentres()
{
    mPointCentres.clear();
    for (int i = 0; i < this->mPointCount; ++i)
    {
        mPointCentres.push_back(CentreOf(i));
    }
}

template <class Editor> void MsegRegenDrawingFeature<Editor>::RebuildPoints(bool notify)
{
    Editor::RebuildPoints(notify);
    // A rebuild makes every point again without telling the listeners of inserts or removals.
    RebuildCentres();
}

// Shifts the later centres up by one, as the editor's points have moved: with five centres, an
// insert at 2 turns the old entries 2 to 4 into 3 to 5. An index at or past the end, or a negative
// one, appends instead.
template <class Editor> void MsegRegenDrawingFeature<Editor>::PointAdded(int index)
{
    const juce::Point<int> centre = CentreOf(index);
    if (index >= 0 && static_cast<size_t>(index) < mPointCentres.size())
    {
        mPointCentres.insert(mPointCentres.begin() + index, centre);
    }
    else
    {
        mPointCentres.push_back(centre);
    }
}

// Closes the gap so that later centres match the renumbered points. Returns false, with the list
// untouched, when there is no entry at the index.
template <class Editor> bool MsegRegenDrawingFeature<Editor>::PointRemoved(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPointCentres.size())
    {
        return false;
    }
    mPointCentres.erase(mPointCentres.begin() + index);
    return true;
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::PointMoved(DraggablePoint& /*point*/, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < mPointCentres.size())
    {
        mPointCentres[static_cast<size_t>(index)] = CentreOf(index);
    }
}

// ----------------------------------------------------------------------------------------------
// Regeneration

template <class Editor> bool MsegRegenDrawingFeature<Editor>::IsEntry(int32_t entry, int32_t id)
{
    // The range is tested before GetEntry is reached, so an entry position that was never found is
    // simply no match. An id of -1 matches nothing, even if an entry's own id were -1.
    if (id == -1 || entry < 0 || static_cast<size_t>(entry) >= this->GetEntryCount() ||
        this->GetEntry(static_cast<size_t>(entry)).mController == nullptr)
    {
        return false;
    }
    return this->GetParamIdFromIdx(entry) == id;
}

// Does no checks of its own: call it only after IsEntry has accepted the entry, which proves the
// index and the controller.
template <class Editor> float MsegRegenDrawingFeature<Editor>::EntryValue(int32_t entry) const
{
    return this->GetEntry(static_cast<size_t>(entry)).mController->GetValue();
}

// Takes a snapshot of the levels and draws a random target for each, without moving a point;
// ApplyRegenAmount does the blending later. Targets may leave 0 to 1, as clamping waits until the
// blend: level 0.5 with r = 0.8 gives 1.3.
template <class Editor> void MsegRegenDrawingFeature<Editor>::Regenerate()
{
    const int n = std::max(this->mPointCount, 0);
    const size_t count = static_cast<size_t>(n);
    mBaseValues.resize(count, 0.0f);
    mTargetValues.resize(count, 0.0f);
    constexpr float kOutputs = 4294967296.0f; // 2^32 outputs of the 32-bit engine
    for (size_t i = 0; i < count; ++i)
    {
        const float level = this->mYValues[i];
        mBaseValues[i] = level;
        // A last point linked to the first gets no random target of its own, and no number is
        // drawn for it.
        if (i + 1 == count && this->mLinkFirstLast)
        {
            mTargetValues[i] = mBaseValues[0];
            continue;
        }
        // Maps the generator's output to -1 to 1: a quarter of the range gives 2 * 0.25 - 1 =
        // -0.5.
        const float r = 2.0f * (static_cast<float>(mGenerator()) / kOutputs) - 1.0f;
        mTargetValues[i] = level + r;
    }
}

// Blends from the snapshot and not from the current levels, so moving the amount back and forth
// does not add up, and 0 brings the snapshot back. An amount equal to the last one changes
// nothing.
template <class Editor> void MsegRegenDrawingFeature<Editor>::ApplyRegenAmount(float amount)
{
    if (amount != mLastAmount)
    {
        const int n = this->mPointCount;
        // Points added since the snapshot keep their levels: the snapshot covers its own count.
        const int covered = static_cast<int>(std::min(
            {static_cast<size_t>(std::max(n, 0)), mBaseValues.size(), mTargetValues.size()}));
        for (int i = 0; i < n; ++i)
        {
            const size_t at = static_cast<size_t>(i);
            // A linked end copies point 0, which the loop has already updated, so both ends stay
            // equal. This holds even if the end lies beyond the snapshot.
            const bool linkedEnd = this->mLinkFirstLast && n >= 2 && i == n - 1;
            if (!linkedEnd && i >= covered)
            {
                continue;
            }
            float v = this->mYValues[0];
            if (!linkedEnd)
            {
                // With base 0.5 and target 1.3, an amount of 0.5 gives 0.9, while 1.0 gives 1.3,
                // clamped to 1.0. NaN is tested first because std::clamp would let it through.
                v = mBaseValues[at] + (mTargetValues[at] - mBaseValues[at]) * amount;
                v = std::isnan(v) ? mBaseValues[at] : std::clamp(v, 0.0f, 1.0f);
            }
            this->mYValues[at] = v;
            this->SendPointValues(i);
        }
        // Positions and segments are refreshed once from the first point, after all levels are
        // set, and not once per point.
        this->UpdatePointPositionsFrom(0);
        this->UpdateSegmentsFrom(0);
    }
    mLastAmount = amount;
}

template <class Editor> void MsegRegenDrawingFeature<Editor>::UpdateViewFromModel(int32_t id)
{
    // Both regeneration entries act only while the editor is visible; otherwise the id falls
    // through to the editor's own update.
    if (IsEntry(mRegenOnEntry, id) && this->isVisible())
    {
        const bool on = EntryValue(mRegenOnEntry) > 0.5f;
        // Only the step from off to on draws new targets. A repeated "on" keeps the snapshot, so
        // the amount goes on blending towards the same shape.
        if (on && !mRegenOn)
        {
            Regenerate();
        }
        mRegenOn = on;
        return;
    }
    if (IsEntry(mRegenAmountEntry, id) && mRegenOn && this->isVisible())
    {
        ApplyRegenAmount(EntryValue(mRegenAmountEntry));
        return;
    }
    if (IsEntry(mDrawingToolEntry, id))
    {
        mDrawingTool = static_cast<int32_t>(
            this->GetEntry(static_cast<size_t>(mDrawingToolEntry)).mController->GetItemIndex());
        this->setMouseCursor(ToolCursor());
        return;
    }
    Editor::UpdateViewFromModel(id);
}

// ----------------------------------------------------------------------------------------------
// Drawing

template <class Editor> float MsegRegenDrawingFeature<Editor>::SegmentBend(int segment) const
{
    // Segment i joins points i and i + 1. A missing segment counts as bend 0, and a stored bend is
    // held within the editor's tension limit before it is used for interpolation.
    if (segment < 0 || static_cast<size_t>(segment) >= this->mSegments.size())
    {
        return 0.0f;
    }
    const float bend = this->mSegments[static_cast<size_t>(segment)]->mBend;
    return std::clamp(bend, -this->mMaxTension, this->mMaxTension);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::MoveCellPoint(size_t position, int x, int y)
{
    // The position is a slot in mCellList, not a point index. A slot that could not be filled, for
    // instance because the editor is at its maximum, is skipped.
    if (position < mCellList.size())
    {
        this->MovePoint(x, y, static_cast<int>(mCellList[position]), true, false);
    }
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::ApplyDrawingTool(const juce::MouseEvent& event)
{
    const int columns = this->mGridColumns;
    if (columns < 1)
    {
        // A drag calls this again and again, so the warning is logged once per editor.
        if (!mLoggedNoColumns)
        {
            mLoggedNoColumns = true;
            CLog::Log("gui", LogLevel::Warning, "[MsegRegenDrawingFeature] ",
                      this->getName().toStdString(), ": grid-size ", columns,
                      " below 1: nothing is drawn");
        }
        return;
    }
    const int width = this->getWidth();
    const int height = this->getHeight();
    // The width divides the mouse position below.
    if (width <= 0)
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    const float w = static_cast<float>(width);
    const float n = static_cast<float>(columns);
    // With width 320 and 16 columns, x = 50 gives 2.5, so column 2 from 40 to 60. The clamp keeps
    // a drag outside the component in the first or last column: x = 400 gives 20, held at 15.
    const float c = std::clamp(std::floor(static_cast<float>(at.x) / w * n), 0.0f, n - 1.0f);
    const int column = static_cast<int>(c);
    const int left = static_cast<int>(std::trunc((1.0f / n) * c * w));
    const int right = static_cast<int>(std::trunc((c + 1.0f) * (1.0f / n) * w));

    // The column is prepared once, on entry, to hold up to four points: slots 0 and 3 join the
    // curve at its borders, and slots 1 and 2 form the drawn step. Further drags inside the column
    // move slots 1 and 2 only.
    if (column != mLastPaintedCell)
    {
        mLastPaintedCell = column;
        mCellList.clear();
        // Points slightly outside the borders count as the column's own, so those sitting on a
        // border are reused: at scale 1, column 40 to 60 collects from 36 to 64.
        const float margin = 4.0f * this->GetRenderScale();
        const float low = static_cast<float>(left) - margin;
        const float high = static_cast<float>(right) + margin;
        if (mPointCentres.size() != static_cast<size_t>(std::max(this->mPointCount, 0)))
        {
            RebuildCentres();
        }
        const int points = static_cast<int>(mPointCentres.size());
        // The curve's heights at the borders are read before any point is inserted, removed or
        // moved, so slots 0 and 3 can keep the neighbouring curve where it was.
        float leftEdge = 0.0f;
        float rightEdge = 0.0f;
        int crossing = 0;
        for (int i = 0; i < points; ++i)
        {
            const juce::Point<float> p = mPointCentres[static_cast<size_t>(i)].toFloat();
            if (low <= p.x && p.x <= high)
            {
                mCellList.push_back(i);
            }
            if (i + 1 >= points)
            {
                continue;
            }
            const juce::Point<float> q = mPointCentres[static_cast<size_t>(i + 1)].toFloat();
            if (p.x < low && low <= q.x)
            {
                leftEdge = InterpolateWithCurve(p.x, p.y, q.x, q.y, static_cast<float>(left),
                                                SegmentBend(i));
                // Remembers the last point before the column, after which inserts are counted when
                // the column has no points: crossing 3 gives the slots 4, 5, 6 and 7.
                crossing = i;
            }
            if (p.x <= high && high < q.x)
            {
                rightEdge = InterpolateWithCurve(p.x, p.y, q.x, q.y, static_cast<float>(right),
                                                 SegmentBend(i));
            }
        }
        const size_t k = mCellList.size();
        if (k < 4)
        {
            // The editor's maximum limits the inserts: with one point in the column and room for
            // two, three slots result and slot 3 stays empty.
            const int room = this->mMaxPoints - this->mPointCount;
            for (int a = std::min(static_cast<int>(4 - k), room); a > 0; --a)
            {
                if (this->InsertPoint(left, 0, 0.5f, 0.5f, true) < 0)
                {
                    break;
                }
                // Every insert lands on the column's left edge, right after the column's points.
                mCellList.push_back((mCellList.empty() ? crossing : mCellList.back()) + 1);
            }
        }
        else
        {
            // Removing the last entry but one keeps the column's outermost point, which moves down
            // one index: for entries 5 to 9, point 8 goes, the old 9 becomes 8, and the list ends
            // as 5 to 8.
            for (size_t extra = k - 4; extra > 0; --extra)
            {
                // Refused by the editor (at its minimum count) or not: the entry goes.
                this->RemovePoint(static_cast<int>(mCellList.back() - 1), true);
                mCellList.pop_back();
            }
        }
        // The first column has no curve to its left, so its slot 0 starts at the bottom edge; in
        // the last column slot 3 is not moved at all.
        MoveCellPoint(0, left, column == 0 ? height : static_cast<int>(std::trunc(leftEdge)));
        if (column != columns - 1)
        {
            MoveCellPoint(3, right, static_cast<int>(std::trunc(rightEdge)));
        }
    }

    // y grows downwards, so height is the bottom edge. Tool 1 draws a flat step at the mouse, tool
    // 2 a rise from the bottom to it, and tool 3 a fall from it to the bottom.
    int yLeft = height;
    int yRight = height;
    switch (mDrawingTool)
    {
        case 1:
            yLeft = at.y;
            yRight = at.y;
            break;
        case 2:
            yRight = at.y;
            break;
        case 3:
            yLeft = at.y;
            break;
        default:
            break;
    }
    MoveCellPoint(1, left, yLeft);
    MoveCellPoint(2, right, yRight);
}

// ----------------------------------------------------------------------------------------------
// Mouse and painting

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDown(const juce::MouseEvent& event)
{
    // A disabled editor ignores the mouse, its tools included.
    if (this->IsDisabledForEvents())
    {
        return;
    }
    // A band of zero width marks a press without a drag. It also discards an earlier band, so
    // mouseUp cannot delete points for one that is out of date.
    mBand = {juce::roundToInt(event.position.x), 0, 0, this->getHeight()};
    if (event.mods.isRightButtonDown())
    {
        this->setMouseCursor(mBandCursor);
        return;
    }
    Editor::mouseDown(event);
    if (mDrawingTool != 0)
    {
        ApplyDrawingTool(event);
    }
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDrag(const juce::MouseEvent& event)
{
    if (this->IsDisabledForEvents())
    {
        return;
    }
    // The band starts at the smaller x, so dragging left works too: pressed at 100 and now at 60,
    // it covers 60 to 100.
    if (event.mods.isRightButtonDown())
    {
        const int press = juce::roundToInt(event.mouseDownPosition.x);
        mBand = {std::min(press, event.x), 0,
                 juce::roundToInt(std::fabs(event.position.x - event.mouseDownPosition.x)),
                 this->getHeight()};
        this->repaint();
        return;
    }
    // The editor's own drag is left out while a tool is active, as it would handle the same
    // movement a second time.
    if (mDrawingTool != 0)
    {
        ApplyDrawingTool(event);
        return;
    }
    Editor::mouseDrag(event);
}

template <class Editor> void MsegRegenDrawingFeature<Editor>::mouseUp(const juce::MouseEvent& event)
{
    if (this->IsDisabledForEvents())
    {
        return;
    }
    if (mBand.getWidth() > 0)
    {
        if (mPointCentres.size() != static_cast<size_t>(std::max(this->mPointCount, 0)))
        {
            RebuildCentres();
        }
        // Runs from the end because a removal renumbers the points after it, while those still to
        // be visited keep their indices. Point 0 is never removed, and both edges of the band are
        // included.
        for (int i = this->mPointCount - 1; i >= 1; --i)
        {
            if (static_cast<size_t>(i) >= mPointCentres.size())
            {
                continue;
            }
            const int x = mPointCentres[static_cast<size_t>(i)].x;
            if (x >= mBand.getX() && x <= mBand.getRight())
            {
                this->RemovePoint(i, true);
            }
        }
        mBand = {};
        this->repaint();
    }
    else
    {
        Editor::mouseUp(event);
    }
    // No column has the number -1, so the next stroke prepares its column afresh, even if it is
    // the one drawn last.
    mLastPaintedCell = -1;
    this->setMouseCursor(ToolCursor());
}

// The band is painted after the editor's own front drawables, so it tints them too.
template <class Editor> void MsegRegenDrawingFeature<Editor>::PaintFrontDrawables(juce::Graphics& g)
{
    Editor::PaintFrontDrawables(g);
    if (mBand.getWidth() >= 1)
    {
        g.setColour(mCursorColour.withAlpha(kBandAlpha));
        g.fillRect(mBand);
    }
}
} // namespace Kestavo::JuceKestavoLib
