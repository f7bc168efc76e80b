#include "widgets/curves/VelocityCurveEditor.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kWrongCount = "Velocity curve editor - Wrong number of curve parameters";

/** The list after the indicators and the count; throws when it cannot hold pairs. */
std::vector<int32_t> PointParams(const std::vector<int32_t>& ids)
{
    // Fewer than two pairs would leave the two points the editor always holds without
    // parameters.
    if (ids.size() < VelocityCurveEditor::kMinimumIds ||
        (ids.size() - VelocityCurveEditor::kIndicatorCount - 1) % 2 != 0)
    {
        KESTAVO_THROW(kWrongCount);
    }
    return {ids.begin() + VelocityCurveEditor::kIndicatorCount + 1, ids.end()};
}

/** round(value x 127) / 127 with halves away from zero. */
float OnVelocitySteps(float value)
{
    return std::round(value * 127.0f) / 127.0f;
}
} // namespace

VelocityCurveEditor::VelocityCurveEditor(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& ids, bool firstXFixed,
                                         bool lastXFixed, int32_t gapSize)
    : BasicCurveEditor(name, firstXFixed, lastXFixed, gapSize)
    , IViewControlled(generator, ids, this)
    , mPointCountParam(ids.size() > kIndicatorCount ? ids[kIndicatorCount] : -1)
    , mPointParams(PointParams(ids))
    , mIndicatorParams(ids.begin(), ids.begin() + kIndicatorCount)
{
    SetMaximumPoints(static_cast<int64_t>(mPointParams.size() / 2));
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    stopTimer();
    CloseGestures();
}

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    auto editor = std::make_unique<VelocityCurveEditor>(
        name, shared.GetParameterControllerGenerator(), ids,
        ReadIntegerAttribute(node, "firstxaxisfixed") == 1,
        ReadIntegerAttribute(node, "lastxaxisfixed") == 1, ReadIntegerAttribute(node, "gap-size"));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *editor, false);
    return editor;
}

float VelocityCurveEditor::ReadUnit(int32_t id)
{
    const float value = GetController(id).GetValue();
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

juce::Point<int> VelocityCurveEditor::TargetCentre(size_t point, bool forceEnds)
{
    float x = ReadUnit(mPointParams[2 * point]);
    const float y = ReadUnit(mPointParams[2 * point + 1]);
    if (forceEnds && point == 0)
    {
        x = 0.0f;
    }
    else if (forceEnds && point + 1 == GetPointCount())
    {
        x = 1.0f;
    }
    return {static_cast<int>(std::trunc(static_cast<float>(getWidth()) * x)),
            static_cast<int>(std::trunc(static_cast<float>(getHeight()) * (1.0f - y)))};
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    UpdateViewFromModel(mPointCountParam);
    for (const int32_t id : mPointParams)
    {
        UpdateViewFromModel(id);
    }
}

void VelocityCurveEditor::UpdateViewFromModel(int32_t id)
{
    const auto indicator = std::find(mIndicatorParams.begin(), mIndicatorParams.end(), id);
    if (indicator != mIndicatorParams.end())
    {
        const float value = GetController(id).GetValue();
        if (!(value > 0.0f && value <= 1.0f))
        {
            return;
        }
        const auto slot = static_cast<size_t>(indicator - mIndicatorParams.begin());
        mIndicatorCounters[slot] = kIndicatorLife;
        mIndicatorPositions[slot] = value;
        startTimer(kIndicatorTickMs);
        return;
    }

    const auto pointParam = std::find(mPointParams.begin(), mPointParams.end(), id);
    if (pointParam != mPointParams.end())
    {
        const auto point = static_cast<size_t>(pointParam - mPointParams.begin()) / 2;
        if (point >= GetPointCount())
        {
            return;
        }
        const juce::Point<int> target = TargetCentre(point, true);
        if (GetCentre(point) == target)
        {
            return;
        }
        GetPoint(point).SetNormalizedPosition(static_cast<float>(target.x),
                                              static_cast<float>(target.y));
        UpdateCurvePaths();
        return;
    }

    if (id == mPointCountParam && id != -1)
    {
        const auto wanted = static_cast<int64_t>(GetController(id).GetItemIndex());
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
        ConstrainAllPoints();
    }
}

void VelocityCurveEditor::Write(int32_t id, float value, bool inDrag)
{
    if (inDrag && std::find(mOpenGestures.begin(), mOpenGestures.end(), id) == mOpenGestures.end())
    {
        GetController(id).BeginEdit(0);
        mOpenGestures.push_back(id);
    }
    SetValue(id, value, false);
}

void VelocityCurveEditor::CloseGestures()
{
    for (const int32_t id : mOpenGestures)
    {
        GetController(id).EndEdit(0);
    }
    mOpenGestures.clear();
}

void VelocityCurveEditor::WriteCurveToParams()
{
    WriteCurve(false);
}

void VelocityCurveEditor::WriteCurve(bool inDrag)
{
    const int64_t maximum = GetMaximumPoints();
    Write(mPointCountParam,
          maximum > 0 ? static_cast<float>(GetPointCount()) / static_cast<float>(maximum) : 0.0f,
          inDrag);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    for (size_t i = 0; i < GetPointCount() && 2 * i + 1 < mPointParams.size(); ++i)
    {
        const juce::Point<int> centre = GetCentre(i);
        const float x = width > 0.0f ? static_cast<float>(centre.x) / width : 0.0f;
        const float y = height > 0.0f ? 1.0f - static_cast<float>(centre.y) / height : 0.0f;
        Write(mPointParams[2 * i], OnVelocitySteps(x), inDrag);
        Write(mPointParams[2 * i + 1], OnVelocitySteps(y), inDrag);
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
    CloseGestures();
}

void VelocityCurveEditor::PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                                       const juce::MouseEvent& event)
{
    BasicCurveEditor::PointDragged(point, index, position, event);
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
    CloseGestures();
}

void VelocityCurveEditor::timerCallback()
{
    int32_t sum = 0;
    for (int32_t& counter : mIndicatorCounters)
    {
        counter = std::max(counter - 1, 0);
        sum += counter;
    }
    if (sum <= 0)
    {
        stopTimer();
    }
    repaint();
}

int32_t VelocityCurveEditor::IndicatorX(float position) const
{
    const int32_t diameter = ScaledDiameter();
    return static_cast<int32_t>(std::trunc(static_cast<float>(getWidth() - diameter) * position +
                                           static_cast<float>(diameter / 2)));
}

void VelocityCurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    BasicCurveEditor::PaintSmartComponent(g);
    const size_t count = GetPointCount();
    if (count < 2)
    {
        return;
    }
    const auto height = static_cast<float>(getHeight());
    for (size_t i = 0; i < kIndicatorCount; ++i)
    {
        const int32_t counter = mIndicatorCounters[i];
        if (counter <= 0)
        {
            continue;
        }
        const float alpha = static_cast<float>(counter) * 0.05f;
        const uint8_t alphaByte =
            alpha <= 0.0f
                ? 0
                : (alpha >= 1.0f ? 255 : static_cast<uint8_t>(std::nearbyint(alpha * 255.0f)));
        const int32_t x = IndicatorX(mIndicatorPositions[i]);
        size_t segment = 0;
        for (size_t k = 1; k + 1 < count; ++k)
        {
            if (GetCentre(k).x <= x)
            {
                ++segment;
            }
        }
        const juce::Point<int> a = GetCentre(segment);
        const juce::Point<int> b = GetCentre(segment + 1);
        const float y = b.x == a.x ? static_cast<float>(a.y)
                                   : static_cast<float>(a.y) + static_cast<float>(b.y - a.y) *
                                                                   static_cast<float>(x - a.x) /
                                                                   static_cast<float>(b.x - a.x);
        if (y < height)
        {
            g.setColour(juce::Colour(kIndicatorColour).withAlpha(alphaByte));
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x), y, 1.0f, height - y));
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
