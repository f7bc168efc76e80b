/*
 * Keeps an ordered list of draggable points and turns their centres into the path that is painted.
 * Changes come from presses on the editor's own area, from callbacks of the points and from
 * layout; they pass through ConstrainPoint for the position and UpdateCurvePaths for the picture.
 * The order of mPoints is the left-to-right order and indices refer to it, so an insert or erase
 * is followed by Renumber. Positions are held as pixels of the child components, so LayoutChildren
 * rescales them against the bounds remembered from the layout before.
 */
#include "widgets/curves/BasicCurveEditor.h"

#include "Utils/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
BasicCurveEditor::BasicCurveEditor(const std::string& name, bool firstXFixed, bool lastXFixed,
                                   int32_t gapSize)
    : SmartComponent(name)
    , mFirstXFixed(firstXFixed)
    , mLastXFixed(lastXFixed)
    , mCurve(gapSize, kDefaultPointSize)
{
}

BasicCurveEditor::~BasicCurveEditor()
{
    // The points were given this editor as their owner, so they are detached and deleted while its
    // members still exist.
    DeleteAllPoints();
}

int32_t BasicCurveEditor::ReadIntegerAttribute(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node != nullptr ? node->first_attribute(name) : nullptr;
    if (attribute == nullptr)
    {
        return 0;
    }
    const std::string text = AttributeText(attribute);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped first.
    // Parsing stops at the first character that is no digit: " +12px" gives 12, while
    // "99999999999" is out of range and gives 0.
    while (begin != end && (*begin == ' ' || *begin == '\t'))
    {
        ++begin;
    }
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() ? value : 0;
}

std::unique_ptr<BasicCurveEditor> BasicCurveEditor::Create(const XmlNode* node,
                                                           const std::string& name)
{
    // Text such as "true" reads as 0 and leaves that end free. A missing gap-size also reads as 0,
    // which gives an unbroken stroke.
    return std::make_unique<BasicCurveEditor>(
        name, ReadIntegerAttribute(node, "firstxaxisfixed") == 1,
        ReadIntegerAttribute(node, "lastxaxisfixed") == 1, ReadIntegerAttribute(node, "gap-size"));
}

float BasicCurveEditor::Scale() const
{
    return mCurve.Scale(getHeight());
}

int32_t BasicCurveEditor::ScaledDiameter() const
{
    return mCurve.ScaledPointSize(getHeight());
}

juce::Point<int> BasicCurveEditor::GetCentre(size_t index) const
{
    // The width serves both axes because points are square. An index past the end throws
    // std::out_of_range here.
    const DraggablePoint& point = *mPoints.at(index);
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

void BasicCurveEditor::Renumber()
{
    // Has to run after each insert or erase, since points behind the changed place have moved by
    // one.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i]->mIndex = static_cast<int32_t>(i);
    }
}

void BasicCurveEditor::DeleteAllPoints()
{
    for (const std::unique_ptr<DraggablePoint>& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    mPoints.clear();
    // The index would otherwise refer to a point that is gone, and the next drag would move
    // whichever point took its place.
    mDraggedPoint = -1;
}

int32_t BasicCurveEditor::AddPoint(float x, float y)
{
    const int32_t before = static_cast<int32_t>(mPoints.size());
    // The index given here is provisional; Renumber sets the final one once the place in the list
    // is known.
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(before),
                                                  this, before, juce::Point<int>());
    const int32_t diameter = ScaledDiameter();
    point->setBounds(point->getX(), point->getY(), diameter, diameter);
    point->SetNormalizedPosition(x, y);
    for (const char* key : {"bg-image", "bg-image-hover"})
    {
        const std::string path = GetImagePath(key);
        if (!path.empty())
        {
            point->SetImage(key, path, false);
        }
    }
    // The component tree takes no ownership: the point is moved into mPoints below. Bringing it to
    // the front with false keeps keyboard focus where it is.
    addAndMakeVisible(*point);
    point->toFront(false);

    // Searches for the first centre strictly to the right, so a point of equal x stays in front of
    // the new one. With centres 0, 100 and 200, an x of 100.7 is cut to 100 and the new point gets
    // index 2.
    const auto truncatedX = static_cast<int32_t>(std::trunc(x));
    auto position = std::find_if(mPoints.begin(), mPoints.end(),
                                 [&](const std::unique_ptr<DraggablePoint>& other)
                                 { return other->getX() + other->getWidth() / 2 > truncatedX; });
    position = mPoints.insert(position, std::move(point));
    Renumber();
    return static_cast<int32_t>(position - mPoints.begin());
}

void BasicCurveEditor::RemovePoint(int32_t index)
{
    // With two points or fewer no index passes this test, so both ends of the curve survive.
    if (index <= 0 || index >= static_cast<int32_t>(mPoints.size()) - 1)
    {
        return;
    }
    const auto position = mPoints.begin() + index;
    removeChildComponent(position->get());
    mPoints.erase(position);
    if (mDraggedPoint == index)
    {
        mDraggedPoint = -1;
    }
    else if (mDraggedPoint > index)
    {
        // Keeps the index on the same point after the list closes up: dragging 3 while 1 is
        // removed becomes 2.
        --mDraggedPoint;
    }
    Renumber();
    UpdateCurvePaths();
}

void BasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    // Pixel y grows downwards, so the full height is the bottom. Both ends are added before
    // constraining, because the limit of a free end is its neighbour's centre.
    AddPoint(0.0f, static_cast<float>(getHeight()));
    AddPoint(static_cast<float>(getWidth()), 0.0f);
    ConstrainAllPoints();
}

void BasicCurveEditor::ConstrainPoint(int32_t index, int32_t x, int32_t y)
{
    const auto count = static_cast<int32_t>(mPoints.size());
    if (index < 0 || index >= count)
    {
        return;
    }
    const int32_t width = getWidth();
    int32_t low = 0;
    int32_t high = width;
    // A lone point takes this branch, never the last one, so only the first pin can hold it;
    // unpinned it may use the whole width. With centres 0, 100 and 300, asking for x 350 on the
    // middle point gives 300.
    if (index == 0)
    {
        high = mFirstXFixed ? 0 : (count < 2 ? width : GetCentre(1).x);
    }
    else if (index == count - 1)
    {
        low = mLastXFixed ? width : GetCentre(static_cast<size_t>(index - 1)).x;
    }
    else
    {
        low = GetCentre(static_cast<size_t>(index - 1)).x;
        high = GetCentre(static_cast<size_t>(index + 1)).x;
    }
    // Neighbours that crossed (a pin against a moved neighbour) keep the low bound.
    x = std::max(std::min(x, high), low);
    // std::clamp needs a lower limit no greater than the upper one, hence the floor of 0 under the
    // height. The x line above avoids std::clamp because low may exceed high there: low 120 and
    // high 100 give 120.
    y = std::clamp(y, 0, std::max(getHeight(), 0));
    mPoints[static_cast<size_t>(index)]->SetNormalizedPosition(static_cast<float>(x),
                                                               static_cast<float>(y));
}

void BasicCurveEditor::ConstrainAllPoints()
{
    // Runs from left to right, so each point is limited by a left neighbour already in place and a
    // right neighbour not yet adjusted.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const juce::Point<int> centre = GetCentre(i);
        ConstrainPoint(static_cast<int32_t>(i), centre.x, centre.y);
    }
    UpdateCurvePaths();
}

void BasicCurveEditor::UpdateCurvePaths()
{
    std::vector<juce::Point<int>> centres;
    centres.reserve(mPoints.size());
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        centres.push_back(GetCentre(i));
    }
    // A false result means there was nothing to build, and the former paths stay on screen without
    // a repaint.
    if (mCurve.Rebuild(centres, getWidth(), getHeight()))
    {
        repaint();
    }
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    // Must come before ResetPoints, because AddPoint takes its diameter from the design height and
    // point size set here.
    mCurve.TakeDesignSize(getBounds(), GetImageFromCache("bg-image"));
    ResetPoints();
}

void BasicCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    mCurve.Paint(g, GetBackground().GetColour(), getHeight());
}

void BasicCurveEditor::LayoutChildren()
{
    // Until points exist nothing is adopted or remembered, so the design size is left to
    // UpdateAfterChildrenLoading.
    if (mPoints.empty())
    {
        return;
    }
    mCurve.AdoptHeight(getHeight());
    const int32_t diameter = mCurve.LayoutPointSize(getHeight());
    const int32_t previousWidth = mCurve.GetLastBounds().getWidth();
    const int32_t previousHeight = mCurve.GetLastBounds().getHeight();
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        // Read before setBounds, because the centre is derived from the width that is about to
        // change.
        const juce::Point<int> centre = GetCentre(i);
        DraggablePoint& point = *mPoints[i];
        point.setBounds(point.getX(), point.getY(), diameter, diameter);
        // Keeps the point's share of the width: a centre at 50 in a width of 200 moves to 100 in a
        // width of 400. A former size of 0 has no ratio, so the pixel value is kept.
        const float x = previousWidth > 0
                            ? static_cast<float>(centre.x) / static_cast<float>(previousWidth) *
                                  static_cast<float>(getWidth())
                            : static_cast<float>(centre.x);
        const float y = previousHeight > 0
                            ? static_cast<float>(centre.y) / static_cast<float>(previousHeight) *
                                  static_cast<float>(getHeight())
                            : static_cast<float>(centre.y);
        point.SetNormalizedPosition(x, y);
    }
    // Stored only after the loop, which needs the former size for each point.
    mCurve.SetLastBounds(getBounds());
    ConstrainAllPoints();
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    if (!event.mods.isLeftButtonDown() || static_cast<int64_t>(mPoints.size()) >= mMaximumPoints)
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    // JUCE keeps sending a drag to the component that was pressed, which is the editor and not the
    // new child. The index is remembered so that mouseDrag can pass the events on, and the press
    // is handed over first.
    mDraggedPoint = AddPoint(static_cast<float>(at.x), static_cast<float>(at.y));
    mPoints[static_cast<size_t>(mDraggedPoint)]->mouseDown(event);
    ConstrainAllPoints();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mDraggedPoint >= 0 && mDraggedPoint < static_cast<int32_t>(mPoints.size()))
    {
        mPoints[static_cast<size_t>(mDraggedPoint)]->mouseDrag(event);
    }
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // Ends the forwarding; later drags reach no point until another one is added by a press.
    mDraggedPoint = -1;
}

void BasicCurveEditor::PointDragged(DraggablePoint& /*point*/, int index, juce::Point<int> position,
                                    const juce::MouseEvent& /*event*/)
{
    if (index < 0 || index >= static_cast<int>(mPoints.size()))
    {
        return;
    }
    // Only the dragged point is limited; its neighbours stay put and act as its walls.
    ConstrainPoint(index, position.x, position.y);
    UpdateCurvePaths();
}

void BasicCurveEditor::PointPressed(DraggablePoint& /*point*/, int index,
                                    juce::Point<int> /*position*/, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && index >= 0 && index < static_cast<int>(mPoints.size()))
    {
        RemovePoint(index);
        UpdateCurvePaths();
    }
}
} // namespace Kestavo::JuceKestavoLib
