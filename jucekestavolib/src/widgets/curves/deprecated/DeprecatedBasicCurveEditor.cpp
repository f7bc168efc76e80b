/*
 * Keeps a curve's points as draggable child components and rebuilds the drawn curve whenever they
 * move. The points stand in mPoints from left to right, and each one holds its position there as
 * the index it passes back with mouse events, so the vector and the indices must change together.
 * Adding, dragging and laying out all end in the same way: corners are limited by ConstrainPoint,
 * then UpdateCurvePaths hands the point centres to mCurve. Positions are kept in pixels, not in
 * normalized form, which is why a change of size has to rescale them.
 */
#include "widgets/curves/deprecated/DeprecatedBasicCurveEditor.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(
    const std::string& name, DeprecatedBasicCurveEditor& editor, int32_t index)
    : SmartComponent(name)
    , mIndex(index)
    , mEditor(editor)
{
    SetTextDisplay(false);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& event)
{
    // Drags are measured from this corner and not from the last position, so limits applied on the
    // way do not add up to an offset from the pointer.
    mDragStart = getPosition();
    // Pressed before the editor hears of it: a right press deletes the point there.
    mPressed = true;
    // A right press on an inner point destroys this object during the call, so nothing after it
    // may touch a member.
    mEditor.PointPressed(mIndex, event);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // Total travel since the press, in whole pixels: a corner at (100, 50) moved by (12.6, -3.2)
    // is proposed at (113, 47).
    const auto dx = static_cast<int>(std::nearbyint(event.position.x - event.mouseDownPosition.x));
    const auto dy = static_cast<int>(std::nearbyint(event.position.y - event.mouseDownPosition.y));
    // Only a coarse limit, since the full width and height still ignore the point's own size;
    // ConstrainPoint narrows it to the neighbours and to W - s, H - s.
    const juce::Point<int> corner(
        std::clamp(mDragStart.x + dx, 0, std::max(mEditor.getWidth(), 0)),
        std::clamp(mDragStart.y + dy, 0, std::max(mEditor.getHeight(), 0)));
    mEditor.PointDragged(mIndex, corner);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent&)
{
    mPressed = false;
    mEditor.PointReleased(mIndex);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::PaintSmartComponent(juce::Graphics& g)
{
    if (mPressed && HasImage("bg-image-hover"))
    {
        // An image that cannot be loaded falls through to the normal drawing, so a pressed point
        // does not vanish.
        const juce::Image image = GetImageFromCache("bg-image-hover");
        if (image.isValid())
        {
            g.drawImage(image, getLocalBounds().toFloat());
            return;
        }
    }
    SmartComponent::PaintSmartComponent(g);
}

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, bool firstXFixed,
                                                       bool lastXFixed, int32_t gapSize)
    : SmartComponent(name)
    , mFirstXFixed(firstXFixed)
    , mLastXFixed(lastXFixed)
    , mCurve(gapSize, kDefaultPointSize)
{
}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    // The points hold a reference to this editor, so they go while it is still whole.
    DeleteAllPoints();
}

float DeprecatedBasicCurveEditor::Scale() const
{
    return mCurve.Scale(getHeight());
}

int32_t DeprecatedBasicCurveEditor::ScaledPointSize() const
{
    return mCurve.ScaledPointSize(getHeight());
}

// Must follow each insertion or erasure: a point with an old index would drag or delete its
// neighbour.
void DeprecatedBasicCurveEditor::Renumber()
{
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i]->mIndex = static_cast<int32_t>(i);
    }
}

void DeprecatedBasicCurveEditor::DeleteAllPoints()
{
    while (!mPoints.empty())
    {
        // Detached from the parent first, while the component still exists.
        removeChildComponent(mPoints.back().get());
        mPoints.pop_back();
    }
}

void DeprecatedBasicCurveEditor::AddPoint(float nx, float ny)
{
    const int32_t s = ScaledPointSize();
    const auto before = static_cast<int32_t>(mPoints.size());
    // The name takes the count before the insertion, not the final place: the second point added
    // ends in "1" wherever it lands.
    auto point = std::make_unique<DeprecatedBasicPoint>(
        getName().toStdString() + std::to_string(before), *this, before);
    // The nearest pixel: a value read back from its six decimals (a curve file, a parameter)
    // lands on the pixel it was written from, where truncation may fall one short.
    point->setBounds(static_cast<int>(std::round(static_cast<float>(getWidth() - s) * nx)),
                     static_cast<int>(std::round(static_cast<float>(getHeight() - s) * ny)), s, s);
    // The points draw with the images declared on the editor; a key without a path is left unset.
    for (const char* key : {"bg-image", "bg-image-hover"})
    {
        const std::string path = GetImagePath(key);
        if (!path.empty())
        {
            point->SetImage(key, path, false);
        }
    }
    addAndMakeVisible(*point);
    point->toFront(false);
    const int x = point->getX();
    // Stops at the first point strictly further right, so a point with an equal x goes behind
    // those already there: 40 added to 0, 40, 300 gets index 2.
    const auto position = std::find_if(mPoints.begin(), mPoints.end(),
                                       [x](const std::unique_ptr<DeprecatedBasicPoint>& other)
                                       { return other->getX() > x; });
    mPoints.insert(position, std::move(point));
    Renumber();
}

void DeprecatedBasicCurveEditor::RemovePoint(int32_t index)
{
    // Besides the two end points this also turns away negative and too large indices and an empty
    // list. With five points only 1, 2 and 3 can be removed.
    if (index <= 0 || index >= static_cast<int32_t>(mPoints.size()) - 1)
    {
        return;
    }
    const auto position = mPoints.begin() + index;
    removeChildComponent(position->get());
    mPoints.erase(position);
    Renumber();
    UpdateCurvePaths();
}

void DeprecatedBasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    // y grows downwards, so ny = 1 is the bottom edge and this pair gives a rising line.
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::ConstrainPoint(int32_t index, int32_t x, int32_t y)
{
    const auto count = static_cast<int32_t>(mPoints.size());
    if (index < 0 || index >= count)
    {
        return;
    }
    const int32_t s = ScaledPointSize();
    const int32_t right = getWidth() - s;
    int32_t low = 0;
    int32_t high = right;
    if (index == 0)
    {
        // A pinned first point has 0 as its only place; a free one may go as far as its right
        // neighbour, or across the whole width when it is alone.
        high = mFirstXFixed ? 0 : (count < 2 ? right : GetCorner(1).x);
    }
    else if (index == count - 1)
    {
        // When pinned, low equals high and the last point can only sit at W - s.
        low = mLastXFixed ? right : GetCorner(static_cast<size_t>(index - 1)).x;
    }
    else
    {
        low = GetCorner(static_cast<size_t>(index - 1)).x;
        high = GetCorner(static_cast<size_t>(index + 1)).x;
    }
    // The lower limit is applied last and wins if the limits cross, as they can after the editor
    // shrinks; std::clamp would be undefined there. With neighbours at 100 and 180, a request for
    // 220 gives 180.
    x = std::max(std::min(x, high), low);
    y = std::max(std::min(y, getHeight() - s), 0);
    mPoints[static_cast<size_t>(index)]->setTopLeftPosition(x, y);
}

void DeprecatedBasicCurveEditor::ConstrainAllPoints()
{
    // Runs from left to right, so each point is held against a left neighbour that has already
    // been corrected.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const juce::Point<int> corner = GetCorner(i);
        ConstrainPoint(static_cast<int32_t>(i), corner.x, corner.y);
    }
    UpdateCurvePaths();
}

void DeprecatedBasicCurveEditor::UpdateCurvePaths()
{
    std::vector<juce::Point<int>> centres;
    centres.reserve(mPoints.size());
    for (const std::unique_ptr<DeprecatedBasicPoint>& point : mPoints)
    {
        centres.emplace_back(point->getX() + point->getWidth() / 2,
                             point->getY() + point->getHeight() / 2);
    }
    // Repaints only when the rebuild reports true.
    if (mCurve.Rebuild(centres, getWidth(), getHeight()))
    {
        repaint();
    }
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    // The design size comes first, because AddPoint sizes the new points from it.
    mCurve.TakeDesignSize(getBounds(), GetImageFromCache("bg-image"));
    ResetPoints();
}

void DeprecatedBasicCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    mCurve.Paint(g, GetBackground().GetColour(), getHeight());
}

void DeprecatedBasicCurveEditor::LayoutChildren()
{
    // Before the first ResetPoints there is nothing to rescale.
    if (mPoints.empty())
    {
        return;
    }
    mCurve.AdoptHeight(getHeight());
    const int32_t size = mCurve.LayoutPointSize(getHeight());
    const int32_t previousWidth = mCurve.GetLastBounds().getWidth();
    const int32_t previousHeight = mCurve.GetLastBounds().getHeight();
    for (const std::unique_ptr<DeprecatedBasicPoint>& point : mPoints)
    {
        // Scales the corner by the change of width: 100 in a width of 400 becomes 150 in 600. A
        // previous width of 0 keeps the position and avoids the division.
        const int x = previousWidth > 0
                          ? static_cast<int>(std::trunc(static_cast<float>(point->getX()) /
                                                        static_cast<float>(previousWidth) *
                                                        static_cast<float>(getWidth())))
                          : point->getX();
        const int y = previousHeight > 0
                          ? static_cast<int>(std::trunc(static_cast<float>(point->getY()) /
                                                        static_cast<float>(previousHeight) *
                                                        static_cast<float>(getHeight())))
                          : point->getY();
        point->setBounds(x, y, size, size);
    }
    // The next layout takes its ratios from these bounds.
    mCurve.SetLastBounds(getBounds());
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    // The check for an empty list also protects the front() call below.
    if (!event.mods.isLeftButtonDown() || static_cast<int64_t>(mPoints.size()) >= mMaximumPoints ||
        mPoints.empty())
    {
        return;
    }
    // Centred at the click: the first point's width gives the size.
    const int s1 = mPoints.front()->getWidth();
    // Inverse of the placement in AddPoint: with an extent of 440 and a size of 40, a click at 220
    // gives (220 - 20) / 400 = 0.5, which puts the corner at 200 and the centre back at 220. Close
    // to an edge the result can leave 0 .. 1, and ConstrainAllPoints then pulls the point inside.
    const auto axis = [s1](float at, int extent)
    {
        const int room = extent - s1;
        return room > 0 ? (at - static_cast<float>(s1 / 2)) / static_cast<float>(room) : 0.0f;
    };
    const juce::Point<int> at = event.getPosition();
    AddPoint(axis(static_cast<float>(at.x), getWidth()),
             axis(static_cast<float>(at.y), getHeight()));
    mModified = true;
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::PointDragged(int32_t index, juce::Point<int> corner)
{
    if (index < 0 || index >= static_cast<int32_t>(mPoints.size()))
    {
        return;
    }
    // The neighbours stay where they are and bound the move, so a drag cannot change the order of
    // the points.
    ConstrainPoint(index, corner.x, corner.y);
    UpdateCurvePaths();
}

void DeprecatedBasicCurveEditor::PointPressed(int32_t index, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && index >= 0 &&
        index < static_cast<int32_t>(mPoints.size()))
    {
        RemovePoint(index);
        UpdateCurvePaths();
    }
}

// Nothing is left to finish here, as each drag step has already limited the point and rebuilt the
// curve.
void DeprecatedBasicCurveEditor::PointReleased(int32_t /*index*/)
{
}
} // namespace Kestavo::JuceKestavoLib
