#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "joystick-path": a path of up to n points over a pad that a joystick position follows. Every
 * point has an X and a Y parameter (normalized, X 0 at the left, Y 1 at the top) and two rates;
 * a discrete parameter says which points are active, one point at a time is the edited point
 * whose values are mirrored into "edited" parameters, and a dot shows where the engine is on the
 * path. A click on empty space adds the next point, a right click removes the last one.
 *
 * The path never moves a point itself: gestures write parameters and points move when the model
 * answers (UpdateViewFromModel). Discrete roles are written as index / (n - 1), 0 when n is 1.
 * A role the element leaves unbound is never written. @thread message
 */
class JoystickPath : public DraggablePoint::Owner,
                     public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled
{
public:
    /** The largest "nb-points": the array cap of declarative XML. */
    static constexpr uint32_t kMaximumPoints = 4096;
    /** Point sizes and the dot at render scale 1, pixels. */
    static constexpr float kPointBase = 80.0f;
    static constexpr float kDotSize = 25.0f;
    static constexpr float kLineThickness = 4.0f;
    /** How close (normalized, both axes) a dragged point must come to point 0 to snap onto it. */
    static constexpr float kSnapDistance = 0.05f;
    static constexpr uint32_t kDefaultSegmentColour = 0xFF358ABEu;
    static constexpr uint32_t kCrosshairColour = 0xFFD3D3D3u;
    /** 0.35 of 255 to the nearest integer. */
    static constexpr uint8_t kCrosshairAlpha = 89;
    /** The largest value of the path's pseudo-random integers. */
    static constexpr int32_t kRandomMax = 32767;

    // The four per-point ranges start at index range x n; the single roles follow at 4n + role.
    enum Range : uint32_t
    {
        kX = 0,
        kY = 1,
        kRateSynced = 2,
        kRateFree = 3,
    };

    enum Role : uint32_t
    {
        kLastActivePoint = 0,
        kFeedbackNextPoint = 1,
        kFeedbackPosition = 2,
        kEditedPoint = 3,
        kEditedX = 4,
        kEditedY = 5,
        kEditedRateSynced = 6,
        kEditedRateFree = 7,
        kRoleCount = 8,
    };

    /**
     * "nb-points" (leading digits, 0 when absent; above kMaximumPoints refused before anything is
     * made), the parameters by name (MapPathParameters), the path, its point style, "min-points"
     * (default 1), "pt-img-index" (that point shows the style's "pt-img"), "segment-color".
     * Refusals are CException.
     */
    static std::unique_ptr<JoystickPath> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /**
     * The parameter list of n points (4n + 8 entries, -1 where unbound) from the bound ids and
     * their names: each name is tested for the role texts in a fixed order, the first contained
     * text deciding (case-sensitive); a point range takes id, id + 1, ... id + n - 1. Throws
     * "JoystickPath mandatory X or Y param missing" or "JoystickPath mandatory feedback param
     * missing".
     */
    static std::vector<int32_t> MapPathParameters(uint32_t n, const std::vector<int32_t>& ids,
                                                  const std::vector<std::string>& names);

    JoystickPath(uint32_t n, const std::string& name,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& parameters);
    ~JoystickPath() override;

    // DraggablePoint::Owner.
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;

    /** Limits both to 0 .. 1; below 0 or not a number gives 0. */
    virtual void ClampToUnit(float& x, float& y);
    /** trunc(render scale x 80). */
    virtual int GetPointSize();

    /** Right: removes the last point when allowed. Left: adds the next point at the mouse. The
        SmartComponent handling is not run. */
    void mouseDown(const juce::MouseEvent& event) override;
    /** Crosshair, segments between the active points, the engine's position dot. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Every point resized to GetPointSize and placed from its X and Y. */
    void LayoutChildren() override;
    /** The active points, the edited point (with its ring) and the engine's position as the
        model holds them at load; nothing is written. */
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t id) override;

    /** Centres point i at normalized (x, y), y 1 at the top. */
    void PlacePoint(int index, float x, float y);
    /** The normalized position of a centre in the path's pixels (the inverse of PlacePoint). */
    juce::Point<float> NormalizedAt(juce::Point<int> centre);
    /** Last active point -= 1 and the roles written. */
    void RemoveLastPoint();
    /** The "ResetPath" slot: only the first minimum points stay active, rates to point 0's
        default. */
    void ResetPath();
    /** The "GenerateRandomPath" slot; nothing with fewer than two points. */
    void GenerateRandomPath();

    /** An integer in 0 .. kRandomMax from the generator (as the path draws them). */
    static int32_t DrawRandom(std::minstd_rand& generator);

    std::minstd_rand& GetRandomGenerator() { return mRandom; }

    /** The list index of a per-point range entry or a single role. */
    uint32_t RangeIndex(Range range, uint32_t point) const { return mRangeStart[range] + point; }

    uint32_t RoleIndex(Role role) const { return mRoleStart + role; }

    /** The parameter id at a list index; -1 outside the list or where unbound. */
    int32_t IdAt(uint32_t index) const;

    uint32_t GetPointCount() const { return mPointCount; }

    int32_t GetLastActivePoint() const { return mLastActivePoint; }

    int32_t GetEditedPoint() const { return mEditedPoint; }

    int32_t GetFeedbackNextPoint() const { return mFeedbackNextPoint; }

    float GetFeedbackPosition() const { return mFeedbackPosition; }

    DraggablePoint& GetPathPoint(size_t index) { return *mPoints.at(index); }

    /** The centre of a point from its bounds (integer halving). */
    juce::Point<int> CentreOf(size_t index) const;

    const std::vector<int32_t>& GetParameterList() const { return mParameters; }

    int32_t mMinimumPoints = 1;
    juce::Colour mSegmentColour{kDefaultSegmentColour};

private:
    float ValueAt(uint32_t index);
    /** n - 1 as the divisor of discrete roles; 0 gives 0. */
    float Discrete(int32_t item) const;
    /** The item index of a bound discrete role, limited to the last point. */
    int32_t ItemAt(uint32_t index);
    /** Writes a bound list entry; an unbound one is skipped. */
    void Write(uint32_t index, float value, bool notify);
    void SetLastActive(int32_t last);
    void SetRing(int32_t index, bool on);
    void EndDragGesture();
    /** Slots run inside signal emissions: nothing may escape them. */
    template <class Body> void Guarded(const char* slot, Body body);

    uint32_t mPointCount;
    uint32_t mRangeStart[4];
    uint32_t mRoleStart;
    int32_t mLastActivePoint = 0;
    int32_t mEditedPoint = 0;
    int32_t mFeedbackNextPoint = 0;
    float mFeedbackPosition = 0.0f;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<int32_t> mParameters;
    float mFeedbackDotSize = kDotSize;
    float mRenderScale = 1.0f;
    std::minstd_rand mRandom;
    /** The point whose X and Y gestures are open (-1: none). */
    int32_t mGesturePoint = -1;
};
} // namespace Kestavo::JuceKestavoLib
