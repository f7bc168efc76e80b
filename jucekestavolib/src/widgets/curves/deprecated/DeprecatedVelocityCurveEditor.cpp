/*
 * Keeps a curve of draggable points and a set of parameters in step, in both directions. Mouse
 * edits end in WriteCurve, which sends the point count and then the x and y of the points through
 * one gesture set; PointReleased and the destructor close those gestures. Model changes arrive in
 * UpdateViewFromModel, which feeds an indicator, moves one point or rebuilds the points for a new
 * count. Points are held as top-left pixel corners, so both directions scale by the room left
 * beside one point size. A timer repaints while indicators are running.
 */
#include "widgets/curves/deprecated/DeprecatedVelocityCurveEditor.h"

#include "CException.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids, bool firstXFixed, bool lastXFixed, int32_t gapSize)
    : DeprecatedBasicCurveEditor(name, firstXFixed, lastXFixed, gapSize)
    , IViewControlled(generator, ids, this)
    , mParams(ids)
{
    SetMaximumPoints(static_cast<int64_t>(mParams.MaximumPoints()));
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    // The timer stops first so that no tick reaches an editor being torn down. Gestures are closed
    // here because Close needs the whole editor, and a drag may still be open when it goes away.
    stopTimer();
    mGestures.Close(*this);
}

std::unique_ptr<DeprecatedVelocityCurveEditor>
DeprecatedVelocityCurveEditor::Create(const XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    return CreateVelocityCurveEditor<DeprecatedVelocityCurveEditor>(node, name, shared);
}

float DeprecatedVelocityCurveEditor::ToValue(int corner, int room)
{
    // A corner at 45 in a room of 180 gives 0.25. An editor no larger than one point has no room
    // and gives 0 instead of dividing by zero.
    return room > 0 ? static_cast<float>(corner) / static_cast<float>(room) : 0.0f;
}

std::vector<DeprecatedVelocityCurveEditor::CurvePoint>
DeprecatedVelocityCurveEditor::GetCurvePoints() const
{
    const int32_t s = ScaledPointSize();
    std::vector<CurvePoint> points;
    points.reserve(GetPointCount());
    for (size_t i = 0; i < GetPointCount(); ++i)
    {
        const juce::Point<int> corner = GetCorner(i);
        // Pixel y grows downwards while the value grows upwards, hence the flip: at height 110 and
        // point size 10, a corner y of 25 gives 1 - 25 / 100 = 0.75.
        points.emplace_back(ToValue(corner.x, getWidth() - s),
                            1.0f - ToValue(corner.y, getHeight() - s));
    }
    return points;
}

void DeprecatedVelocityCurveEditor::SetCurvePoints(const std::vector<CurvePoint>& points)
{
    // Checked before DeleteAllPoints, since the old points cannot be brought back afterwards.
    if (static_cast<int64_t>(points.size()) > GetMaximumPoints())
    {
        KESTAVO_THROW("Velocity curve editor - Trying to load too many points");
    }
    DeleteAllPoints();
    // NaN passes std::clamp unchanged: not-a-number counts as 0 first.
    const auto unit = [](float value)
    { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; };
    for (const auto& [x, y] : points)
    {
        // AddPoint measures y from the top, so a value of 0.75 is placed at 0.25 of the room.
        AddPoint(unit(x), 1.0f - unit(y));
    }
    ConstrainAllPoints();
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count has to come first: the pair of a point that does not exist yet is dropped by
    // UpdateViewFromModel, so the points must be there before their positions are read.
    UpdateViewFromModel(mParams.mCount);
    for (const int32_t id : mParams.mPoints)
    {
        UpdateViewFromModel(id);
    }
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(int32_t id)
{
    if (const int32_t slot = mParams.IndicatorSlot(id); slot >= 0)
    {
        if (mIndicators.Set(static_cast<size_t>(slot), GetController(id).GetValue()))
        {
            startTimer(VelocityIndicators::kTickMs);
        }
        return;
    }

    const auto unit = [this](int32_t param)
    {
        const float value = GetController(param).GetValue();
        return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    };
    if (const int32_t position = mParams.PointParamPosition(id); position >= 0)
    {
        // The ids lie in x, y pairs: position 5 belongs to point 2, whose pair is entries 4 and 5.
        // Both are read whichever of them changed, because the corner is set as a whole.
        const auto point = static_cast<size_t>(position / 2);
        if (point >= GetPointCount())
        {
            return;
        }
        const int32_t s = ScaledPointSize();
        // With width 210 and point size 10, an x of 0.333 gives 66.6 and lands on pixel 67.
        const float x = unit(mParams.mPoints[2 * point]);
        const float y = unit(mParams.mPoints[2 * point + 1]);
        // The nearest pixel, as AddPoint places: the value written from a pixel comes back to it.
        const juce::Point<int> target(
            static_cast<int>(std::round(static_cast<float>(std::max(getWidth() - s, 0)) * x)),
            static_cast<int>(
                std::round(static_cast<float>(std::max(getHeight() - s, 0)) * (1.0f - y))));
        // A value that comes back from the pixel it was written from ends here, without another
        // pass of ConstrainAllPoints that could shift its neighbours.
        if (GetCorner(point) == target)
        {
            return;
        }
        GetPoint(point).setTopLeftPosition(target);
        ConstrainAllPoints();
        return;
    }

    // The count id can be -1, and UpdateAfterChildrenLoading passes it on as it is; the second
    // test keeps -1 from being looked up as a controller.
    if (id == mParams.mCount && id != -1)
    {
        const auto wanted = static_cast<int64_t>(GetController(id).GetItemIndex());
        // An unchanged count must not go further, because ResetPoints would throw away the
        // positions the user has set. Counts below 2 are ignored.
        if (wanted == static_cast<int64_t>(GetPointCount()) || wanted < 2)
        {
            return;
        }
        // The loop starts at 2 for the points ResetPoints provides: a wanted count of 5 adds three
        // more, or two if the maximum is 4.
        const int64_t count = std::min(wanted, GetMaximumPoints());
        ResetPoints();
        for (int64_t i = 2; i < count; ++i)
        {
            AddPoint(1.0f, 1.0f);
        }
        UpdateCurvePaths();
    }
}

void DeprecatedVelocityCurveEditor::WriteCurveToParams()
{
    WriteCurve(false);
}

void DeprecatedVelocityCurveEditor::WriteCurve(bool inDrag)
{
    const int64_t maximum = GetMaximumPoints();
    // The count is written as a share of the maximum: 4 points of 16 give 0.25. A maximum of 0
    // gives 0 rather than a division by zero.
    mGestures.Write(*this, mParams.mCount,
                    maximum > 0 ? static_cast<float>(GetPointCount()) / static_cast<float>(maximum)
                                : 0.0f,
                    inDrag);
    const std::vector<CurvePoint> points = GetCurvePoints();
    // Stops at whichever runs out first, the points or the complete id pairs; a last id without a
    // partner is not written.
    for (size_t i = 0; i < points.size() && 2 * i + 1 < mParams.mPoints.size(); ++i)
    {
        mGestures.Write(*this, mParams.mPoints[2 * i], points[i].first, inDrag);
        mGestures.Write(*this, mParams.mPoints[2 * i + 1], points[i].second, inDrag);
    }
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    // The base class handles the press first, so the write below carries whatever the press did to
    // the curve.
    DeprecatedBasicCurveEditor::mouseDown(event);
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    if (event.mods.isLeftButtonDown())
    {
        WriteCurve(false);
    }
}

void DeprecatedVelocityCurveEditor::PointDragged(int32_t index, juce::Point<int> corner)
{
    DeprecatedBasicCurveEditor::PointDragged(index, corner);
    // Marks the writes as part of a drag; PointReleased closes their gestures.
    WriteCurve(true);
}

void DeprecatedVelocityCurveEditor::PointPressed(int32_t index, const juce::MouseEvent& event)
{
    const bool right = event.mods.isRightButtonDown();
    // The point may be deleted here: nothing below touches it.
    DeprecatedBasicCurveEditor::PointPressed(index, event);
    // Deleting a point changes the count and moves the later points down one pair, so the whole
    // curve is written, not one pair.
    if (right)
    {
        WriteCurve(false);
    }
}

void DeprecatedVelocityCurveEditor::PointReleased(int32_t /*index*/)
{
    mGestures.Close(*this);
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    if (!mIndicators.Tick())
    {
        stopTimer();
    }
    // Also runs on the tick that stops the timer, so the indicators' final state gets drawn.
    repaint();
}

int32_t DeprecatedVelocityCurveEditor::IndicatorX(float position) const
{
    const int32_t s = ScaledPointSize();
    // Gives the middle of a point at that position: width 210, point size 10 and position 0.5 give
    // 200 x 0.5 + 5 = 105.
    return static_cast<int32_t>(
        std::trunc(static_cast<float>(getWidth() - s) * position + static_cast<float>(s / 2)));
}

void DeprecatedVelocityCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::PaintSmartComponent(g);
    const auto half = static_cast<float>(ScaledPointSize()) / 2.0f;
    std::vector<juce::Point<float>> points;
    points.reserve(GetPointCount());
    for (size_t i = 0; i < GetPointCount(); ++i)
    {
        // Corners are top-left, so half a point size moves them to the centres, where the curve's
        // points appear to sit.
        points.push_back(GetCorner(i).toFloat() + juce::Point<float>(half, half));
    }
    mIndicators.Paint(
        g, points, [this](float position) { return IndicatorX(position); },
        static_cast<float>(getHeight()));
}
} // namespace Kestavo::JuceKestavoLib
