/*
 * Turns paths, arcs, ellipses, Bezier curves and strokes into point lists or flat x, y vertex
 * lists, and plans how a long curve is split for the segment shader. It is plain computation on
 * its arguments, with no OpenGL calls and no shared state. Path flattening and arcs append to the
 * caller's list, while the Bezier, stroke and FlattenPoints functions replace its content. The
 * vertex order is tied to one primitive: strips for rings and strokes, a fan for ellipses.
 */
#include "widgets/filterScreen/GLGeometry.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// At two floats a point this fills the 128-float array into which DrawCurveSegments copies a
// chunk; a larger value would overrun it.
constexpr size_t kChunkPoints = 64;

GLPoint operator+(GLPoint a, GLPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

GLPoint operator-(GLPoint a, GLPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

GLPoint operator*(float s, GLPoint a)
{
    return {s * a.x, s * a.y};
}

float Dot(GLPoint a, GLPoint b)
{
    return a.x * b.x + a.y * b.y;
}

GLPoint Perp(GLPoint v)
{
    return {-v.y, v.x};
}

GLPoint Unit(GLPoint v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? GLPoint{v.x / length, v.y / length} : GLPoint{};
}

void Append(std::vector<float>& vertices, GLPoint p)
{
    vertices.push_back(p.x);
    vertices.push_back(p.y);
}
} // namespace

// Each line adds its start, and the closing line also its end: a closed triangle gives A, B, C, A,
// the repeated first point by which DrawEdgeFade and DrawPolylineBand know a closed outline.
void FlattenPath(const juce::Path& path, std::vector<std::vector<GLPoint>>& polylines)
{
    if (path.isEmpty())
    {
        return;
    }
    juce::PathFlatteningIterator it(path, juce::AffineTransform(),
                                    juce::Path::defaultToleranceForMeasurement);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
        {
            polylines.emplace_back();
            startNew = false;
        }
        polylines.back().push_back({it.x1, it.y1});
        if (it.closesSubPath)
        {
            polylines.back().push_back({it.x2, it.y2});
            startNew = true;
        }
    }
}

// Takes the first start and then each line's end, which gives the same A, B, C, A for a closed
// triangle. A smaller tolerance gives more points on curves.
std::vector<std::vector<GLPoint>> FlattenPathToPolylines(const juce::Path& path, float tolerance)
{
    std::vector<std::vector<GLPoint>> polylines;
    if (path.isEmpty())
    {
        return polylines;
    }
    juce::PathFlatteningIterator it(path, juce::AffineTransform(), tolerance);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
        {
            polylines.emplace_back();
            polylines.back().push_back({it.x1, it.y1});
            startNew = false;
        }
        polylines.back().push_back({it.x2, it.y2});
        if (it.closesSubPath)
        {
            startNew = true;
        }
    }
    return polylines;
}

void AppendArcPoints(std::vector<GLPoint>& points, GLPoint centre, float radius, int32_t n,
                     float start, float end)
{
    if (n <= 0)
    {
        return;
    }
    points.reserve(points.size() + static_cast<size_t>(n) + 1);
    if (start >= end)
    {
        return;
    }
    // Each angle comes from k rather than a running sum, so rounding does not build up. Both ends
    // are included: n = 4 from 0 to pi gives 5 points, pi / 4 apart.
    const float step = (end - start) / static_cast<float>(n);
    for (int32_t k = 0; k <= n; ++k)
    {
        const float angle = start + static_cast<float>(k) * step;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
}

// Half the larger radius, but at least 20: a radius of 100 gives 50, one of 30 gives 20.
int32_t EllipseSegmentCount(float radiusX, float radiusY)
{
    const float wanted = std::max(std::max(radiusX, radiusY) * 0.5f, 20.0f);
    // Bounded so that a huge radius cannot ask for an absurd vertex count.
    return static_cast<int32_t>(std::min(wanted, 100000.0f));
}

namespace
{
/** Visits the n + 1 unit vectors starting at (0, 1), turning by 2 pi / n. */
template <class Visit> void VisitTurns(int32_t n, Visit&& visit)
{
    // One cosine and sine serve all turns, as each vector is the previous one rotated. n must be
    // positive. The last visit is back at the start but for rounding, which closes the ring or
    // fan.
    const float step = juce::MathConstants<float>::twoPi / static_cast<float>(n);
    const float c = std::cos(step);
    const float s = std::sin(step);
    float u = 0.0f;
    float v = 1.0f;
    for (int32_t k = 0; k <= n; ++k)
    {
        visit(u, v);
        // Kept aside because the next line still needs the old u.
        const float nextU = u * c - v * s;
        v = u * s + v * c;
        u = nextU;
    }
}
} // namespace

std::vector<float> RingVertices(GLPoint centre, float radiusX, float radiusY, float thickness)
{
    const int32_t n = EllipseSegmentCount(radiusX, radiusY);
    std::vector<float> vertices;
    vertices.reserve(4 * (static_cast<size_t>(n) + 1));
    const float half = thickness / 2.0f;
    VisitTurns(
        n,
        [&](float u, float v)
        {
            // A radius of 10 and a thickness of 4 give points at 12 and 8; the strip needs outer
            // and inner in turn.
            Append(vertices, {centre.x + (radiusX + half) * u, centre.y + (radiusY + half) * v});
            Append(vertices, {centre.x + (radiusX - half) * u, centre.y + (radiusY - half) * v});
        });
    return vertices;
}

std::vector<float> EllipseVertices(GLPoint centre, float radiusX, float radiusY)
{
    const int32_t n = EllipseSegmentCount(radiusX, radiusY);
    std::vector<float> vertices;
    vertices.reserve(2 * (static_cast<size_t>(n) + 2));
    Append(vertices, centre);
    VisitTurns(n,
               [&](float u, float v) {
                   Append(vertices, {centre.x + radiusX * u, centre.y + radiusY * v});
               });
    return vertices;
}

// Segments are taken to join: the end of one comes from the next one's sample at t = 0, and only
// the last end is added. Two segments give 41 points.
void BezierToPolyline(const std::vector<CubicSegment>& segments, std::vector<GLPoint>& points)
{
    points.clear();
    if (segments.empty())
    {
        return;
    }
    points.reserve(20 * segments.size() + 1);
    for (const CubicSegment& segment : segments)
    {
        // Single precision on purpose: the accumulated t reaches 1.0000001 after 20 steps, so
        // each segment gives exactly 20 samples.
        for (float t = 0.0f; t < 1.0f; t += 0.05f)
        {
            const float u = 1.0f - t;
            const float b0 = u * u * u;
            const float b1 = 3.0f * t * u * u;
            const float b2 = 3.0f * t * t * u;
            const float b3 = t * t * t;
            points.push_back({b0 * segment.mStart.x + b1 * segment.mControl1.x +
                                  b2 * segment.mControl2.x + b3 * segment.mEnd.x,
                              b0 * segment.mStart.y + b1 * segment.mControl1.y +
                                  b2 * segment.mControl2.y + b3 * segment.mEnd.y});
        }
    }
    points.push_back(segments.back().mEnd);
}

void StrokeToTriangleStrip(const std::vector<GLPoint>& points, std::vector<float>& vertices,
                           float thickness)
{
    vertices.clear();
    const float hw = thickness * 0.5f;
    // A repeated point has no direction: its normals would be NaN.
    std::vector<GLPoint> line;
    line.reserve(points.size() + 3);
    for (const GLPoint& p : points)
    {
        if (line.empty() || !(p == line.back()))
        {
            line.push_back(p);
        }
    }
    const size_t n = line.size();
    if (n < 2)
    {
        return;
    }
    const GLPoint first = line.front();
    const GLPoint last = line.back();
    const bool closed = std::sqrt(Dot(last - first, last - first)) < 0.0001f && n >= 3;
    size_t segments = 0;
    if (closed)
    {
        // Neighbours are added on both sides: A, B, C, A becomes C, A, B, C, A, B, C. The four
        // segments are A-B, B-C, C-A and A-B again, which closes the strip.
        line.back() = first;
        const GLPoint second = line[1];
        const GLPoint third = line[2];
        const GLPoint beforeLast = line[n - 2];
        line.push_back(second);
        line.push_back(third);
        line.insert(line.begin(), beforeLast);
        segments = n;
    }
    else
    {
        // Mirrored points extend the line straight on, so that the loop can read i - 1 and i + 2
        // at the ends: (0, 0), (10, 0) gains (-10, 0) and (20, 0).
        const GLPoint after = 2.0f * last - line[n - 2];
        const GLPoint before = 2.0f * first - line[1];
        line.push_back(after);
        line.insert(line.begin(), before);
        segments = n - 1;
    }
    vertices.reserve(segments * 4 * 2 + 16);
    for (size_t i = 1; i <= segments; ++i)
    {
        const GLPoint p0 = line[i - 1];
        const GLPoint p1 = line[i];
        const GLPoint p2 = line[i + 1];
        const GLPoint p3 = line[i + 2];
        const GLPoint a = Unit(p1 - p0);
        const GLPoint b = Unit(p2 - p1);
        const GLPoint c = Unit(p2 - p3);
        const GLPoint normal = Perp(b);
        GLPoint o1;
        // The joint is mitred by stretching the bisecting normal until it lies hw from both edges,
        // 1.414 * hw at a right angle. At the limit of -0.75 the stretch is about 2.83; sharper
        // turns would give ever longer spikes and take the other branch.
        if (Dot(a, b) >= -0.75f)
        {
            const GLPoint m1 = Unit(Perp(a + b));
            o1 = (hw / Dot(m1, normal)) * m1;
        }
        else
        {
            if (p0.x * (-b.y) + p0.y * b.x > 0.0f)
            {
                Append(vertices, p1 + hw * Perp(a));
                Append(vertices, p1 + hw * normal);
            }
            else
            {
                Append(vertices, p1 - hw * normal);
                Append(vertices, p1 - hw * Perp(a));
            }
            Append(vertices, p1);
            o1 = hw * normal;
        }
        GLPoint o2;
        if (Dot(b, c) >= -0.75f)
        {
            const GLPoint m2 = Unit(Perp(b + c));
            o2 = (hw / Dot(m2, normal)) * m2;
        }
        else
        {
            o2 = hw * normal;
        }
        Append(vertices, p1 + o1);
        Append(vertices, p1 - o1);
        Append(vertices, p2 + o2);
        Append(vertices, p2 - o2);
    }
}

void FlattenPoints(const std::vector<GLPoint>& points, std::vector<float>& vertices)
{
    vertices.resize(2 * points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        vertices[2 * i] = points[i].x;
        vertices[2 * i + 1] = points[i].y;
    }
}

// Expects x not to fall along the list. Neighbouring chunks share points while their quads only
// touch. With x = 0, 1, ... 99 and a line width of 3, chunk 0 has points 0 to 63 and covers x from
// 0 to 60; chunk 1 starts at point 57 and covers 60 to 102.
std::vector<CurveChunk> PlanCurveChunks(const std::vector<GLPoint>& points, size_t count,
                                        int32_t lineWidth)
{
    std::vector<CurveChunk> chunks;
    count = std::min(count, points.size());
    const float w = static_cast<float>(lineWidth);
    size_t start = 0;
    size_t offset = 0;
    int32_t iteration = 0;
    while (start < count)
    {
        const size_t k = std::min(kChunkPoints, count - start);
        const float last = points[start + k - 1].x;
        size_t end = start + k - 1;
        const bool more = start + k < count;
        if (more)
        {
            // At least one point past the chunk's start stays, so the next chunk advances.
            while (end > start + 1 && last - points[end].x < w)
            {
                --end;
            }
        }
        // Only the final quad runs on by a line width, leaving room for the end of the stroke.
        const float right = points[end].x + (more ? 0.0f : w);
        chunks.push_back({start, k, points[offset].x, right, iteration});
        if (!more)
        {
            break;
        }
        offset = end;
        size_t next = end;
        while (next > start + 1 && right - points[next].x < w)
        {
            --next;
        }
        // next never passes end, so neighbouring chunks share a point and no segment is lost; the
        // maximum keeps the start moving forward.
        start = std::max(next, chunks.back().mStart + 1);
        ++iteration;
    }
    return chunks;
}
} // namespace Kestavo::JuceKestavoLib
