#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A point of the OpenGL drawing functions, in the caller's projection. */
struct GLPoint
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const GLPoint& other) const { return x == other.x && y == other.y; }
};

/** Start, first control, second control, end. */
struct CubicSegment
{
    GLPoint mStart;
    GLPoint mControl1;
    GLPoint mControl2;
    GLPoint mEnd;
};

/** One quad of a curve drawn through the segment shader. */
struct CurveChunk
{
    /** Index of the first point handed to the shader, and how many (at most 64). */
    size_t mStart = 0;
    size_t mCount = 0;
    /** Left and right x of the quad. */
    float mOffsetX = 0.0f;
    float mRightEdge = 0.0f;
    /** Chunk number, from 0 ("iter"). */
    int32_t mIteration = 0;
};

// The geometry of the OpenGL drawing functions (GLDrawing.h): plain functions without OpenGL,
// computed on the CPU once per frame. @thread any

/** Polylines of a JUCE path, flattened with JUCE's measuring tolerance; each closed sub-path ends
    with its closing point. An empty path gives nothing. */
void FlattenPath(const juce::Path& path, std::vector<std::vector<GLPoint>>& polylines);

/** The path flattened with the tolerance, one polyline per sub-path; a closed sub-path ends
    with its first point. An empty path gives none. */
std::vector<std::vector<GLPoint>> FlattenPathToPolylines(const juce::Path& path, float tolerance);

/** Appends n + 1 points of the arc from start to end (radians); nothing when start >= end or n is
    not above 0. */
void AppendArcPoints(std::vector<GLPoint>& points, GLPoint centre, float radius, int32_t n,
                     float start, float end);

/** Segments of rings and ellipses: one per 2 units of the larger radius, at least 20. */
int32_t EllipseSegmentCount(float radiusX, float radiusY);

/** The vertex list (x, y pairs) of an elliptical ring, outer and inner point alternately,
    2 (n + 1) vertices, drawn as a quad strip. */
std::vector<float> RingVertices(GLPoint centre, float radiusX, float radiusY, float thickness);

/** The vertex list of a filled ellipse: the centre, then n + 1 points (a triangle fan). */
std::vector<float> EllipseVertices(GLPoint centre, float radiusX, float radiusY);

/** 20 samples per segment and the last end point; an empty list gives nothing. */
void BezierToPolyline(const std::vector<CubicSegment>& segments, std::vector<GLPoint>& points);

/**
 * The triangle-strip vertices of a line of that thickness: four per segment, mitred joins, a
 * bevel triangle where the line turns back by more than about 139 degrees; a closed line (last
 * point on the first) closes the strip on itself. Repeated consecutive points are skipped; fewer
 * than 2 distinct points give nothing.
 */
void StrokeToTriangleStrip(const std::vector<GLPoint>& points, std::vector<float>& vertices,
                           float thickness);

/** x, y of every point. */
void FlattenPoints(const std::vector<GLPoint>& points, std::vector<float>& vertices);

/**
 * How a curve of `count` points (increasing x) is cut into shader chunks of at most 64 points
 * for a line `lineWidth` wide: consecutive chunks overlap by at least one line width of points,
 * and every chunk advances at least one point, so dense points still end.
 */
std::vector<CurveChunk> PlanCurveChunks(const std::vector<GLPoint>& points, size_t count,
                                        int32_t lineWidth);
} // namespace Kestavo::JuceKestavoLib
