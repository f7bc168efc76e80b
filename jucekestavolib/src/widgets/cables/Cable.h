#pragma once

#include "widgets/cables/CableNode.h"
#include "widgets/cables/CableSettings.h"
#include "widgets/cables/CableStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * One patch cable: a hanging rope of 40 nodes between two pinned ends, each node pulled by
 * springs towards its neighbours, by gravity, and pushed away by the mouse pointer (the finger),
 * integrated in substeps of the settings' time step; drawn by its own CableStyle component,
 * which fades while the pointer rests on the middle of the rope (with the finger inactive).
 * The owner (the cable manager) places the ends with ComputeCurve, steps the simulation from
 * its timer and hands the rope to the drawing with CopyCurveToStyle. @thread message
 */
class Cable
{
public:
    static constexpr int32_t kNodeCount = 40;
    /** Substeps of one Step: one per 10 ms since the previous step, within 1..100. */
    static constexpr int32_t kMaxSubsteps = 100;

    /** The drawing component (hidden, without a parent) named name with thickness 5, and the
        rope between (x0, y0) and (x1, y1). settings is not owned and must outlive the cable. */
    Cable(const std::string& name, double x0, double y0, double x1, double y1,
          const CableSettings& settings);
    ~Cable();

    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    /**
     * Lays the nodes out evenly on the line from (x0, y0) to (x1, y1), at rest, with the mass of
     * the settings; only the two ends are pinned. The rest length becomes the distance between
     * the ends.
     */
    void ComputeCurve(double x0, double y0, double x1, double y1);

    /**
     * Advances the simulation to nowMs (milliseconds of a steady clock) and runs the hover fade;
     * answers the number of substeps run. A rope whose positions ran away (not finite) is laid
     * out again between its ends.
     */
    int32_t Step(int64_t nowMs);

    /** Hands the nodes to the drawing once they moved by more than 10 in the summed measure
        trunc(sqrt(|dx| + |dy|)) of their rounded positions against the drawn points. */
    void CopyCurveToStyle();

    CableStyle& GetStyle() { return *mStyle; }

    const CableStyle& GetStyle() const { return *mStyle; }

    /** From the start end to the far end. The owner may move nodes (the free end of a dragged
        cable) and then hand them to the drawing. */
    std::vector<CableNode>& GetNodes() { return mNodes; }

    const std::vector<CableNode>& GetNodes() const { return mNodes; }

    double GetRestLength() const { return mRestLength; }

    void SetRestLength(double length) { mRestLength = length; }

    /** The cable being dragged: it never fades. */
    bool IsCurrent() const { return mCurrent; }

    void SetCurrent(bool current) { mCurrent = current; }

private:
    void UpdateHover(int64_t nowMs);
    void UpdateVelocity(CableNode& node) const;
    juce::Point<double> Projected(const CableNode& node) const;
    bool HasRunAway() const;

    std::unique_ptr<CableStyle> mStyle;
    std::vector<CableNode> mNodes;
    /** 64-bit milliseconds: a 32-bit count of a steady clock wraps after 24 days of uptime. */
    int64_t mLastStepTime = 0;
    int64_t mLastNotHoveredTime = 0;
    const CableSettings* mSettings;
    double mRestLength = 0.0;
    bool mCurrent = false;
};
} // namespace Kestavo::JuceKestavoLib
