#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/CurvePaths.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A curve of straight segments between draggable points, with a glow along it and a fill fading
 * under it ("basiccurveeditor"). A left click on an empty place adds a point that then follows the
 * mouse; a right click on a point removes it, except the first and the last, which can also be
 * pinned to the left and right edges. Each point's centre stays between its neighbours' and
 * inside the editor. The editor binds no parameter; the velocity curve editor does.
 *
 * Sizes are given at the design height (the height when the children loaded) and scale with the
 * height. Points are square children of an even diameter, centre (x + d / 2, y + d / 2).
 * @thread message
 */
class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DraggablePoint::Owner
{
public:
    /** The diameter at the design height without a "bg-image". */
    static constexpr int32_t kDefaultPointSize = 50;
    static constexpr int64_t kDefaultMaximumPoints = 32;

    BasicCurveEditor(const std::string& name, bool firstXFixed, bool lastXFixed, int32_t gapSize);
    ~BasicCurveEditor() override;

    /** Reads "firstxaxisfixed", "lastxaxisfixed" (true only for the number 1) and "gap-size"
        on the node itself. */
    static std::unique_ptr<BasicCurveEditor> Create(const XmlNode* node, const std::string& name);

    /** The integer of an attribute's text; 0 when absent, no number, or beyond an int. */
    static int32_t ReadIntegerAttribute(const XmlNode* node, const char* name);

    /** Adds a point centred at (x, y) in pixels, in x order (after points of the same x), and
        gives its index. Neither constrains it nor redraws. */
    virtual int32_t AddPoint(float x, float y);
    /** Removes and deletes the point unless it is the first or the last, then redraws. */
    virtual void RemovePoint(int32_t index);
    /** Rebuilds the stroke and fill from the points and repaints. */
    virtual void UpdateCurvePaths();
    /** Replaces every point by the bottom-left and the top-right corner. */
    virtual void ResetPoints();

    /** Moves the point to the nearest centre allowed by its neighbours, the pins and the
        editor's bounds; an index out of range does nothing. */
    void ConstrainPoint(int32_t index, int32_t x, int32_t y);
    void ConstrainAllPoints();

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;

    size_t GetPointCount() const { return mPoints.size(); }

    DraggablePoint& GetPoint(size_t index) const { return *mPoints.at(index); }

    /** The point's centre in editor pixels. */
    juce::Point<int> GetCentre(size_t index) const;

    int64_t GetMaximumPoints() const { return mMaximumPoints; }

    int32_t GetPointSize() const { return mCurve.GetPointSize(); }

    int32_t GetDesignHeight() const { return mCurve.GetDesignHeight(); }

    /** The diameter at the current height (point size x H / H0, in integers). */
    int32_t ScaledDiameter() const;

    /** H / H0; 1 until the design height is known. */
    float Scale() const;

    const juce::Path& GetStrokePath() const { return mCurve.GetStrokePath(); }

    const juce::Path& GetFillPath() const { return mCurve.GetFillPath(); }

    bool IsFirstXFixed() const { return mFirstXFixed; }

    bool IsLastXFixed() const { return mLastXFixed; }

    int32_t GetGapSize() const { return mCurve.GetGapSize(); }

protected:
    void SetMaximumPoints(int64_t maximum) { mMaximumPoints = maximum; }

    /** Deletes every point (children and the list). */
    void DeleteAllPoints();

    /** The index of the point the editor drags after adding it; -1 for none. */
    int32_t mDraggedPoint = -1;

private:
    void Renumber();

    bool mFirstXFixed;
    bool mLastXFixed;
    PointCurve mCurve;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    int64_t mMaximumPoints = kDefaultMaximumPoints;
};
} // namespace Kestavo::JuceKestavoLib
