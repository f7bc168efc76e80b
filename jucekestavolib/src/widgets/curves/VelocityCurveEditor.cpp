/*
 * Keeps an editable curve and a set of controller parameters in step in both directions. Inward,
 * UpdateViewFromModel sorts a changed id into indicator, point coordinate or point count and
 * starts a mark, moves a point or rebuilds the points. Outward, the mouse handlers let the base
 * class edit the curve first and then send the result through WriteCurve and mGestures. Gestures
 * opened while dragging stay open until the release or the destructor closes them. The timer
 * starts with an indicator value and stops itself once the marks have faded.
 */
#include "widgets/curves/VelocityCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** round(value x 127) / 127 with halves away from zero. */
float OnVelocitySteps(float value)
{
    // For example 0.5 gives 63.5, which rounds to 64, so the result is 64/127, about 0.504.
    return std::round(value * 127.0f) / 127.0f;
}
} // namespace

VelocityCurveEditor::VelocityCurveEditor(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, bool firstXFixed,
                                         bool lastXFixed, int32_t gapSize)
    : BasicCurveEditor(name, firstXFixed, lastXFixed, gapSize)
    , IViewControlled(generator, ids, this)
    , mParams(ids)
{
    // The id list sets the limit: 133 ids leave 4 point parameters and so at most 2 points.
    SetMaximumPoints(static_cast<int64_t>(mParams.MaximumPoints()));
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    // No tick may reach the members during destruction, and a drag cut short here must still end
    // the gestures it began.
    stopTimer();
    mGestures.Close(*this);
}

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    return CreateVelocityCurveEditor<VelocityCurveEditor>(node, name, shared);
}

float VelocityCurveEditor::ReadUnit(int32_t id)
{
    const float value = GetController(id).GetValue();
    // The finite test has to come first, because std::clamp lets NaN through and a NaN cannot be
    // converted to a pixel. Infinity also becomes 0, not 1.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

juce::Point<int> VelocityCurveEditor::TargetCentre(size_t point, bool forceEnds)
{
    float x = ReadUnit(mParams.mPoints[2 * point]);
    const float y = ReadUnit(mParams.mPoints[2 * point + 1]);
    // UpdateViewFromModel passes false while it rebuilds, since the last point cannot be
    // recognised from GetPointCount until all points are added.
    if (forceEnds && point == 0)
    {
        x = 0.0f;
    }
    else if (forceEnds && point + 1 == GetPointCount())
    {
        x = 1.0f;
    }
    // Screen y grows downwards, hence 1 - y. In a 200 x 100 editor, x 0.5 and y 0.25 give (100,
    // 75); fractions of a pixel are cut.
    return {static_cast<int>(std::trunc(static_cast<float>(getWidth()) * x)),
            static_cast<int>(std::trunc(static_cast<float>(getHeight()) * (1.0f - y)))};
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first because the coordinate branch ignores ids of points that do not exist
    // yet.
    UpdateViewFromModel(mParams.mCount);
    for (const int32_t id : mParams.mPoints)
    {
        UpdateViewFromModel(id);
    }
}

void VelocityCurveEditor::UpdateViewFromModel(int32_t id)
{
    if (const int32_t slot = mParams.IndicatorSlot(id); slot >= 0)
    {
        // A refused value leaves a running mark to fade on. An accepted one restarts the interval
        // if the timer already runs.
        if (mIndicators.Set(static_cast<size_t>(slot), GetController(id).GetValue()))
        {
            startTimer(VelocityIndicators::kTickMs);
        }
        return;
    }

    if (const int32_t position = mParams.PointParamPosition(id); position >= 0)
    {
        // Position 5 belongs to point 2 and is its y. Whichever coordinate changed, both are read
        // again.
        const auto point = static_cast<size_t>(position / 2);
        if (point >= GetPointCount())
        {
            return;
        }
        const juce::Point<int> target = TargetCentre(point, true);
        // Changes that stay within the same pixel need no new paths.
        if (GetCentre(point) == target)
        {
            return;
        }
        GetPoint(point).SetNormalizedPosition(static_cast<float>(target.x),
                                              static_cast<float>(target.y));
        UpdateCurvePaths();
        return;
    }

    if (id == mParams.mCount && id != -1)
    {
        const auto wanted = static_cast<int64_t>(GetController(id).GetItemIndex());
        // A count below two is ignored, as is one that already matches; otherwise the points are
        // rebuilt from their parameters, not kept.
        if (wanted == static_cast<int64_t>(GetPointCount()) || wanted < 2)
        {
            return;
        }
        // An item beyond the pairs the list holds rebuilds only as many points as it has.
        const auto count = static_cast<size_t>(std::min(wanted, GetMaximumPoints()));
        DeleteAllPoints();
        for (size_t i = 0; i < count; ++i)
        {
            const juce::Point<int> centre = TargetCentre(i, false);
            AddPoint(static_cast<float>(centre.x), static_cast<float>(centre.y));
        }
        // Constraining waits until the whole set of points exists.
        ConstrainAllPoints();
    }
}

void VelocityCurveEditor::WriteCurveToParams()
{
    WriteCurve(false);
}

void VelocityCurveEditor::WriteCurve(bool inDrag)
{
    const int64_t maximum = GetMaximumPoints();
    // The count is sent as a fraction of the maximum: 3 points of 8 give 0.375.
    mGestures.Write(*this, mParams.mCount,
                    maximum > 0 ? static_cast<float>(GetPointCount()) / static_cast<float>(maximum)
                                : 0.0f,
                    inDrag);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const std::vector<int32_t>& pairs = mParams.mPoints;
    // The second bound stops at the last complete pair, should there be more points than pairs.
    for (size_t i = 0; i < GetPointCount() && 2 * i + 1 < pairs.size(); ++i)
    {
        const juce::Point<int> centre = GetCentre(i);
        // This reverses TargetCentre: in a 200 x 100 editor, centre (100, 75) gives 0.5 and 0.25,
        // written as 64/127 and 32/127. An editor without size writes 0 instead of dividing by
        // zero.
        const float x = width > 0.0f ? static_cast<float>(centre.x) / width : 0.0f;
        const float y = height > 0.0f ? 1.0f - static_cast<float>(centre.y) / height : 0.0f;
        mGestures.Write(*this, pairs[2 * i], OnVelocitySteps(x), inDrag);
        mGestures.Write(*this, pairs[2 * i + 1], OnVelocitySteps(y), inDrag);
    }
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    BasicCurveEditor::mouseDown(event);
    if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
    {
        return;
    }
    if (event.mods.isLeftButtonDown())
    {
        WriteCurve(false);
    }
}

void VelocityCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    BasicCurveEditor::mouseUp(event);
    // Close empties its list, so it does no harm that PointReleased may have closed the same drag
    // already.
    mGestures.Close(*this);
}

void VelocityCurveEditor::PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                                       const juce::MouseEvent& event)
{
    BasicCurveEditor::PointDragged(point, index, position, event);
    // The base class moves the point first, so the new position is written. As the whole curve
    // goes out, the first drag step opens gestures for the count and all pairs written, not just
    // for the dragged point.
    WriteCurve(true);
}

void VelocityCurveEditor::PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                                       const juce::MouseEvent& event)
{
    const bool right = event.mods.isRightButtonDown();
    // The point may be deleted here: nothing below touches it.
    BasicCurveEditor::PointPressed(point, index, position, event);
    if (right)
    {
        WriteCurve(false);
    }
}

void VelocityCurveEditor::PointReleased(DraggablePoint& /*point*/, int /*index*/,
                                        juce::Point<int> /*position*/,
                                        const juce::MouseEvent& /*event*/)
{
    mGestures.Close(*this);
}

void VelocityCurveEditor::timerCallback()
{
    if (!mIndicators.Tick())
    {
        stopTimer();
    }
    // The tick that ends the last mark must repaint too, or that mark would stay on screen.
    repaint();
}

int32_t VelocityCurveEditor::IndicatorX(float position) const
{
    const int32_t diameter = ScaledDiameter();
    // Marks keep half a diameter away from the edges. With width 210 and diameter 11, position 0
    // gives 5, 0.5 gives 104 and 1 gives 204.
    return static_cast<int32_t>(std::trunc(static_cast<float>(getWidth() - diameter) * position +
                                           static_cast<float>(diameter / 2)));
}

void VelocityCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    BasicCurveEditor::PaintSmartComponent(g);
    std::vector<juce::Point<float>> centres;
    centres.reserve(GetPointCount());
    for (size_t i = 0; i < GetPointCount(); ++i)
    {
        // The centres are collected anew at each paint, so live marks follow a curve that is being
        // edited.
        centres.push_back(GetCentre(i).toFloat());
    }
    mIndicators.Paint(
        g, centres, [this](float position) { return IndicatorX(position); },
        static_cast<float>(getHeight()));
}
} // namespace Kestavo::JuceKestavoLib
