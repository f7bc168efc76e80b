#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/CurvePaths.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The legacy twin of the basic curve editor, the base of the legacy velocity curve editor (no
 * GUI XML tag of its own). The same curve, glow and fill, but its points are plain components of
 * its own placed by their top-left corners over 0 .. W - s and 0 .. H - s (s the point size at
 * the current height), points are added in normalized coordinates, and a point added by a click
 * stays where it was put. A click that adds a point marks the curve modified. @thread message
 */
class DeprecatedBasicCurveEditor : public DeclarativeUI::SmartComponent
{
public:
    /** A handle of the legacy editor: its image, dragged by its corner. */
    class DeprecatedBasicPoint : public DeclarativeUI::SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor& editor,
                             int32_t index);

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void PaintSmartComponent(juce::Graphics& g) override;

        bool IsPressed() const { return mPressed; }

        int32_t mIndex;

    private:
        juce::Point<int> mDragStart;
        bool mPressed = false;
        DeprecatedBasicCurveEditor& mEditor;
    };

    static constexpr int32_t kDefaultPointSize = 40;
    static constexpr int64_t kDefaultMaximumPoints = 32;

    DeprecatedBasicCurveEditor(const std::string& name, bool firstXFixed, bool lastXFixed,
                               int32_t gapSize);
    ~DeprecatedBasicCurveEditor() override;

    /** From a point while it is dragged: its proposed top-left corner. */
    virtual void PointDragged(int32_t index, juce::Point<int> corner);
    /** From a point on mouse down; a right press removes it (not the first or the last). */
    virtual void PointPressed(int32_t index, const juce::MouseEvent& event);
    /** From a point on mouse up. */
    virtual void PointReleased(int32_t index);
    /** A point with its corner at (nx (W - s), ny (H - s)), in corner order. */
    virtual void AddPoint(float nx, float ny);
    virtual void RemovePoint(int32_t index);
    virtual void UpdateCurvePaths();
    /** The bottom-left and the top-right corner. */
    virtual void ResetPoints();

    /** Moves the point's corner to the nearest place its neighbours, pins and the editor allow. */
    void ConstrainPoint(int32_t index, int32_t x, int32_t y);
    void ConstrainAllPoints();

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& event) override;

    size_t GetPointCount() const { return mPoints.size(); }

    DeprecatedBasicPoint& GetPoint(size_t index) const { return *mPoints.at(index); }

    /** The point's top-left corner. */
    juce::Point<int> GetCorner(size_t index) const { return mPoints.at(index)->getPosition(); }

    int64_t GetMaximumPoints() const { return mMaximumPoints; }

    int32_t GetPointSize() const { return mCurve.GetPointSize(); }

    /** s: the point size at the current height, in integers (the point size until the design
        height is known). */
    int32_t ScaledPointSize() const;

    float Scale() const;

    bool IsModified() const { return mModified; }

    /** Cleared by whoever loads a curve into the editor. */
    void SetModified(bool modified) { mModified = modified; }

    const juce::Path& GetStrokePath() const { return mCurve.GetStrokePath(); }

protected:
    void SetMaximumPoints(int64_t maximum) { mMaximumPoints = maximum; }

    /** Deletes every point, the last first. */
    void DeleteAllPoints();

private:
    void Renumber();

    bool mFirstXFixed;
    bool mLastXFixed;
    PointCurve mCurve;
    std::vector<std::unique_ptr<DeprecatedBasicPoint>> mPoints;
    int64_t mMaximumPoints = kDefaultMaximumPoints;
    bool mModified = true;
};
} // namespace Kestavo::JuceKestavoLib
