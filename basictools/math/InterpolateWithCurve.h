#pragma once

namespace Kestavo
{
// A point on a curved segment from (x0, y0) to (x1, y1) at x: x0 == x1 gives the midpoint height,
// curve 0 the straight line, >= 1000 holds y0 and <= -1000 jumps to y1; other curves bend
// exponentially ((e^(g u) - 1) / (e^g - 1) with g = -|curve|), a negative curve leaving y0 fast and
// a positive one arriving at y1 fast. The result stays between y0 and y1; a computation that gives
// no number yields the far end. The single-precision form is the one the envelope editors draw
// with.
float InterpolateWithCurve(float x0, float y0, float x1, float y1, float x, float curve);
double InterpolateWithCurve(double x0, double y0, double x1, double y1, double x, double curve);
} // namespace Kestavo
