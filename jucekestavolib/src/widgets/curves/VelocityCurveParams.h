#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * What the velocity curve editors (the current and the legacy one) share: the split of their id
 * list, the fading indicator marks and the host gestures of a drag.
 */
struct VelocityCurveParams
{
    static constexpr size_t kIndicatorCount = 128;
    /** The indicators, the count and two pairs: the two points an editor always holds. */
    static constexpr size_t kMinimumIds = kIndicatorCount + 1 + 4;

    /** Splits the list: 128 indicators, the point count, then x, y pairs. Throws "Velocity curve
        editor - Wrong number of curve parameters" for a list that cannot hold two pairs. */
    explicit VelocityCurveParams(const std::vector<int32_t>& ids);

    /** The slot of an indicator parameter; -1 for another id. */
    int32_t IndicatorSlot(int32_t id) const;
    /** The list position of a point parameter (2 t for x of point t, 2 t + 1 for y); -1 else. */
    int32_t PointParamPosition(int32_t id) const;

    size_t MaximumPoints() const { return mPoints.size() / 2; }

    std::vector<int32_t> mIndicators;
    int32_t mCount = -1;
    std::vector<int32_t> mPoints;
};

/**
 * A velocity curve editor (the current or the legacy one) for its element: the parameters of
 * "param" and the lists, then "firstxaxisfixed", "lastxaxisfixed" (true only for the number 1)
 * and "gap-size" on the node itself.
 */
template <class Editor>
std::unique_ptr<Editor> CreateVelocityCurveEditor(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    auto editor = std::make_unique<Editor>(
        name, shared.GetParameterControllerGenerator(), ids,
        BasicCurveEditor::ReadIntegerAttribute(node, "firstxaxisfixed") == 1,
        BasicCurveEditor::ReadIntegerAttribute(node, "lastxaxisfixed") == 1,
        BasicCurveEditor::ReadIntegerAttribute(node, "gap-size"));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *editor, false);
    return editor;
}

/**
 * The 128 marks of the velocities just played: each lives 20 ticks of 60 ms from its value's
 * arrival, fading from full to a twentieth of the light grey's alpha.
 */
class VelocityIndicators
{
public:
    static constexpr int32_t kLife = 20;
    static constexpr int kTickMs = 60;
    static constexpr uint32_t kColour = 0xFFD3D3D3u;

    /** A value in (0, 1] starts the slot's mark; others are ignored (false). */
    bool Set(size_t slot, float value);
    /** One tick of every mark; false once none is left. */
    bool Tick();

    int32_t GetCounter(size_t slot) const { return mCounters.at(slot); }

    float GetPosition(size_t slot) const { return mPositions.at(slot); }

    /** The grey's alpha for a counter: counter x 0.05 of full, to the nearest step. */
    static uint8_t Alpha(int32_t counter);

    /**
     * Each live mark as a one-pixel column from the curve through the points (in x order) down to
     * the bottom; xOf gives a mark's column from its position. Needs at least two points.
     */
    template <class XOf>
    void Paint(juce::Graphics& g, const std::vector<juce::Point<float>>& points, XOf xOf,
               float height) const
    {
        for (size_t i = 0; i < mCounters.size(); ++i)
        {
            if (mCounters[i] > 0)
            {
                PaintMark(g, points, xOf(mPositions[i]), Alpha(mCounters[i]), height);
            }
        }
    }

private:
    static void PaintMark(juce::Graphics& g, const std::vector<juce::Point<float>>& points, int x,
                          uint8_t alpha, float height);

    std::array<int32_t, VelocityCurveParams::kIndicatorCount> mCounters{};
    std::array<float, VelocityCurveParams::kIndicatorCount> mPositions{};
};

/**
 * The host gestures of one drag: each parameter's first write inside the drag opens its
 * gesture, the release closes all of them in opening order. Writes outside a drag open none.
 */
class DragGestureSet
{
public:
    /** SetValue without notification, after BeginEdit when the drag writes the id first. */
    void Write(DeclarativeUI::IViewControlled& view, int32_t id, float value, bool inDrag);
    void Close(DeclarativeUI::IViewControlled& view);

private:
    std::vector<int32_t> mOpen;
};
} // namespace Kestavo::JuceKestavoLib
