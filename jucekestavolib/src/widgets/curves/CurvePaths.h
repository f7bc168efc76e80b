#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The curve of the point editors (the basic and velocity curve editors and their legacy forms):
 * straight segments between point centres, stroked with a glow, over a fill that fades towards the
 * bottom edge. Coordinates are component pixels, y downwards.
 */
struct CurveGeometry
{
    /** The point centres in increasing x order. */
    std::vector<juce::Point<int>> mCentres;
    /** The gap at the design height between each centre and the segments that meet it; 0 or less
        draws one unbroken polyline. */
    int mGapSize = 0;
    int mWidth = 0;
    int mHeight = 0;
    /** The design height the gap is given at; 0 (not known yet) scales by 1. */
    int mDesignHeight = 0;
};

/**
 * Rebuilds the stroke and fill paths from the centres. With a gap every segment starts and ends
 * the scaled gap away from its centres; coinciding centres leave no segment, and when no segment
 * results both paths stay as they are and the answer is false. The fill runs from the bottom-left
 * corner up to the first centre's height, through every centre and down at the right edge.
 */
bool BuildCurvePaths(const CurveGeometry& geometry, juce::Path& stroke, juce::Path& fill);

/**
 * The stroke with the look-and-feel's glow (thickness 3 s, glow 30 s) and the fill with a gradient
 * from the colour at half its alpha at the top to transparent at the bottom (height pixels).
 */
void PaintCurvePaths(juce::Graphics& g, const juce::Path& stroke, const juce::Path& fill,
                     juce::Colour colour, float scale, int height);

/**
 * The curve of a point editor with the sizes it is drawn at: the stroke and fill paths, the gap,
 * and the point size given at the design height (the editor's height when its children loaded;
 * 0 until a height is known, then sizes scale by 1), with the bounds of the last layout that a
 * resize scales the points from.
 */
class PointCurve
{
public:
    PointCurve(int32_t gapSize, int32_t defaultPointSize);

    /** At the children's loading: the bounds, the design height, and the point size (the width
        of the point image when it is valid, else the default). */
    void TakeDesignSize(juce::Rectangle<int> bounds, const juce::Image& pointImage);
    /** An editor loaded without a height takes its first height as the design height. */
    void AdoptHeight(int32_t height);

    /** H / H0; 1 until the design height is known. */
    float Scale(int32_t height) const;
    /** The point size at the height, in integers (point size x H / H0). */
    int32_t ScaledPointSize(int32_t height) const;
    /** The points' size at a layout: the scaled size cut to an integer, made even. */
    int32_t LayoutPointSize(int32_t height) const;

    /** Rebuilds the paths from the centres (BuildCurvePaths); false when they stay as they were. */
    bool Rebuild(const std::vector<juce::Point<int>>& centres, int32_t width, int32_t height);
    void Paint(juce::Graphics& g, juce::Colour colour, int32_t height) const;

    const juce::Path& GetStrokePath() const { return mStroke; }

    const juce::Path& GetFillPath() const { return mFill; }

    int32_t GetGapSize() const { return mGapSize; }

    int32_t GetPointSize() const { return mPointSize; }

    int32_t GetDesignHeight() const { return mDesignHeight; }

    juce::Rectangle<int> GetLastBounds() const { return mLastBounds; }

    void SetLastBounds(juce::Rectangle<int> bounds) { mLastBounds = bounds; }

private:
    juce::Path mStroke;
    juce::Path mFill;
    int32_t mGapSize;
    int32_t mDefaultPointSize;
    int32_t mPointSize;
    int32_t mDesignHeight = 0;
    juce::Rectangle<int> mLastBounds;
};
} // namespace Kestavo::JuceKestavoLib
