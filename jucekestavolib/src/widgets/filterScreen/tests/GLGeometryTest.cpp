/*
 * Checks the vertex lists, polylines and chunk plans behind the drawing functions; these are plain
 * calculations, so no window or OpenGL context is set up. Flat float lists hold x and y in turn:
 * half the size is the vertex count, and index 1 is the first vertex's y. Some tests pass one
 * output vector to several calls, which works because strokes and Beziers replace its content.
 */
#include "widgets/filterScreen/GLGeometry.h"

#include "widgets/filterScreen/GLDrawing.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// True for an empty list too, so the callers check the size as well.
bool AllFinite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}
} // namespace

TEST(GLGeometryTest, RingsAndEllipsesUseOneSegmentPerTwoUnitsAndAtLeastTwenty)
{
    // Radius 100 gives 100 / 2 = 50 segments, so 51 outer and 51 inner points, 102 in all. The
    // smaller ring falls back to 20 segments: 21 * 2 = 42.
    EXPECT_EQ(RingVertices({0, 0}, 10.0f, 30.0f, 2.0f).size() / 2, 42u);
    EXPECT_EQ(RingVertices({0, 0}, 100.0f, 100.0f, 2.0f).size() / 2, 102u);
    const std::vector<float> ellipse = EllipseVertices({5, 5}, 10.0f, 10.0f);
    EXPECT_EQ(ellipse.size() / 2, 22u) << "centre and 21 points";
    // Indices 0 and 1 hold the centre, so the rim starts at index 2.
    EXPECT_FLOAT_EQ(ellipse[2], 5.0f) << "starts straight up the y axis: (cx, cy + r)";
    EXPECT_FLOAT_EQ(ellipse[3], 15.0f);
    const std::vector<float> ring = RingVertices({0, 0}, 10.0f, 10.0f, 4.0f);
    // Outer and inner points alternate at the radius plus and minus half the width: 10 + 2 and 10
    // - 2.
    EXPECT_FLOAT_EQ(ring[1], 12.0f) << "outer first";
    EXPECT_FLOAT_EQ(ring[3], 8.0f);
}

TEST(GLGeometryTest, ArcsAndBeziers)
{
    std::vector<GLPoint> arc;
    AppendArcPoints(arc, {0, 0}, 1.0f, 8, 1.0f, 1.0f);
    EXPECT_TRUE(arc.empty()) << "start equal to end";
    AppendArcPoints(arc, {0, 0}, 2.0f, 4, 0.0f, juce::MathConstants<float>::halfPi);
    // Four segments need five points; the quarter turn ends on the y axis at radius 2.
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc.back().x, 0.0f, 1e-5f);
    EXPECT_NEAR(arc.back().y, 2.0f, 1e-5f);

    // The stale point shows that even an empty input clears the output.
    std::vector<GLPoint> curve{{9, 9}};
    BezierToPolyline({}, curve);
    EXPECT_TRUE(curve.empty()) << "no segment: nothing";
    BezierToPolyline({{{0, 0}, {1, 2}, {3, 2}, {4, 0}}}, curve);
    ASSERT_EQ(curve.size(), 21u);
    EXPECT_EQ(curve.back(), (GLPoint{4, 0}));
    BezierToPolyline({{{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {{4, 0}, {5, 0}, {6, 0}, {7, 0}}}, curve);
    // A segment adds 20 points and the joint is shared: 1 + 2 * 20 = 41.
    EXPECT_EQ(curve.size(), 41u);
}

TEST(GLGeometryTest, ThickLines)
{
    std::vector<float> strip;
    StrokeToTriangleStrip({{0, 0}, {10, 0}, {20, 0}}, strip, 2.0f);
    // Each of the two segments gives 4 vertices of 2 floats. Half of width 2 puts the sides at y =
    // 1 and y = -1.
    EXPECT_EQ(strip.size(), 16u) << "8 vertices for a straight 3-point line";
    EXPECT_FLOAT_EQ(strip[1], 1.0f);
    EXPECT_FLOAT_EQ(strip[3], -1.0f);

    StrokeToTriangleStrip({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, strip, 2.0f);
    // Five sides of 4 vertices, 2 floats each, make 40.
    EXPECT_EQ(strip.size(), 40u) << "a closed square: 20 vertices, the first side twice";
    EXPECT_TRUE(AllFinite(strip));
    EXPECT_FLOAT_EQ(std::abs(strip[0]), 1.0f) << "mitred corner at (0, 0)";

    StrokeToTriangleStrip({{0, 0}, {10, 0}, {0, 0.5f}}, strip, 2.0f);
    // Two segments give 8 vertices and the bevel 3 more: 11 * 2 = 22.
    EXPECT_EQ(strip.size(), 22u) << "a hairpin adds one bevel triangle";

    // Two equal points have no direction, and normalising a zero length would give values that are
    // not finite.
    StrokeToTriangleStrip({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {20, 0}}, strip, 2.0f);
    EXPECT_EQ(strip.size(), 16u) << "repeated points are skipped";
    EXPECT_TRUE(AllFinite(strip));
    StrokeToTriangleStrip({{3, 3}, {3, 3}}, strip, 2.0f);
    EXPECT_TRUE(strip.empty());

    std::vector<float> flat;
    FlattenPoints({{1, 2}, {3, 4}}, flat);
    EXPECT_EQ(flat, (std::vector<float>{1, 2, 3, 4}));
}

TEST(GLGeometryTest, PathsFlattenIntoPolylines)
{
    std::vector<std::vector<GLPoint>> polylines;
    FlattenPath(juce::Path(), polylines);
    EXPECT_TRUE(polylines.empty());
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    square.addRectangle(20.0f, 0.0f, 5.0f, 5.0f);
    FlattenPath(square, polylines);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].size(), 5u) << "four corners and the closing point";
    EXPECT_EQ(polylines[0].front(), polylines[0].back());
}

TEST(GLGeometryTest, CurvesAreCutIntoOverlappingChunks)
{
    std::vector<GLPoint> points;
    for (int i = 0; i < 100; ++i)
    {
        points.push_back({static_cast<float>(i), 0.0f});
    }
    // Points lie 1 apart, so the first chunk ends at x = 63 and its right edge is 63 - 3 = 60. The
    // next starts at 60 - 3 = 57, and its edge is 99 + 3 = 102.
    const std::vector<CurveChunk> chunks = PlanCurveChunks(points, points.size(), 3);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].mStart, 0u);
    EXPECT_EQ(chunks[0].mCount, 64u);
    EXPECT_FLOAT_EQ(chunks[0].mRightEdge, 60.0f);
    EXPECT_EQ(chunks[1].mStart, 57u);
    EXPECT_EQ(chunks[1].mIteration, 1);
    EXPECT_FLOAT_EQ(chunks[1].mOffsetX, 60.0f);
    EXPECT_LE(points[chunks[1].mStart].x, chunks[0].mRightEdge - 3.0f);
    EXPECT_FLOAT_EQ(chunks[1].mRightEdge, 102.0f) << "the last chunk reaches one width further";

    // Points denser than the line width still end, advancing at least one point per chunk.
    std::vector<GLPoint> dense(300, GLPoint{1.0f, 0.0f});
    // With equal x values no point ever lies further left, so progress depends on the minimum step
    // of one point.
    const std::vector<CurveChunk> many = PlanCurveChunks(dense, dense.size(), 3);
    ASSERT_FALSE(many.empty());
    for (size_t i = 1; i < many.size(); ++i)
    {
        EXPECT_GT(many[i].mStart, many[i - 1].mStart);
    }
    EXPECT_EQ(many.back().mStart + many.back().mCount, dense.size());
    EXPECT_TRUE(PlanCurveChunks(points, 0, 3).empty());
    EXPECT_EQ(PlanCurveChunks(points, 1000, 3).size(), 2u) << "the count is capped at the list";
}

TEST(GLGeometryTest, ErrorNames)
{
    EXPECT_STREQ(GetGLErrorName(1280), "GL_INVALID_ENUM");
    EXPECT_STREQ(GetGLErrorName(1281), "GL_INVALID_VALUE");
    EXPECT_STREQ(GetGLErrorName(1282), "GL_INVALID_OPERATION");
    EXPECT_STREQ(GetGLErrorName(1285), "GL_OUT_OF_MEMORY");
    EXPECT_STREQ(GetGLErrorName(1286), "Unknown error");
}
