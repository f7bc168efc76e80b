#pragma once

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
} // namespace Kestavo::JuceKestavoLib
