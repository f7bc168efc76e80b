#version 120
// One chunk of a function curve (an LFO shape, a function, an envelope): its line, glow, the
// fill under it and the playback feedback. Positions are the widget's pixels, y up; the fragment
// at texture coordinate (s, t) lies at (offset_x + s * width, t * height).
//
// Uniforms read:
//   segments[128]    x, y of the chunk's points (at most 64), including points beyond the quad's
//                    edges, which count for the distance to the line and the curve's height
//   nb_segments      points in "segments"; fewer than 2 draw nothing
//   width, offset_x  the quad's width and left x; height the widget's height
//   total_width      the widget's width: where a feedback window that runs left of 0 goes on
//                    when "looped" is 1
//   thickness        line width in pixels; below 1 pixel the line fades with it, 0 draws none
//   glow_size        glow beyond the line's edge in pixels; its alpha is 0.6 of the line's on
//                    the edge, falling as (1 - u)^2 to 0 at u = 1 (u = distance past the edge
//                    divided by glow_size); 0 or less: no glow
//   color            line colour, straight alpha; glow and fill take it at part of its alpha
//   fill_under_curve 1: fill between the curve and its floor at 0.3 of the colour's alpha; the
//                    floor is "margin_bottom" above the bottom edge, or the middle (height / 2)
//                    when "bipolar" is 1 (the fill then lies above or below the curve, towards
//                    the middle); unipolar, a curve under the floor fills nothing
//   alpha_fill       1: the fill fades linearly to 0 at the floor; 0: even
//   curve_feedback   1: feedback at "feedback_x0", and at "feedback_x1" too when "stereo" is 1
//   feedback_type    0 smooth scanner: the line and glow (and the fill when "fill_feedback" is
//                    1) turn towards "feedback_color" over the window "feedback_width" wide
//                    that ends at the position, the weight rising linearly from 0 at its left
//                    end to 1 at the position; 1 hard scanner: the same at weight 1 throughout;
//                    2 vertical bar: a bar "thickness" wide centred on the position, from the
//                    floor to the top edge, in "feedback_color" over everything else.
//                    Nothing right of the position; a width of 0 or less makes no window
//   looped           1: a window running left of 0 goes on from total_width leftwards; 0: it
//                    stops at 0
// "time" and "iter" are not read: the drawing does not animate.
// Output is straight alpha, for blending SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float height;
uniform float offset_x;
uniform float thickness;
uniform float glow_size;
uniform float feedback_width;
uniform float feedback_x0;
uniform float feedback_x1;
uniform float margin_bottom;
uniform int looped;
uniform int fill_under_curve;
uniform int alpha_fill;
uniform int bipolar;
uniform int curve_feedback;
uniform int fill_feedback;
uniform int feedback_type;
uniform int stereo;
uniform vec4 color;
uniform vec4 feedback_color;

const float kGlowPeak = 0.6;
const float kFillAlpha = 0.3;

// Distance from p to the segment a-b; a zero-length segment is the point a.
float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float lengthSquared = dot(ab, ab);
    float t = lengthSquared > 0.0 ? clamp(dot(p - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

// Weight of the scanner window ending at position x for a fragment at px: 0 outside it.
float ScannerWeight(float px, float x)
{
    if (feedback_width <= 0.0)
    {
        return 0.0;
    }
    float d = x - px;
    if (d < 0.0 && looped == 1)
    {
        d += total_width;
    }
    if (d < 0.0 || d > feedback_width)
    {
        return 0.0;
    }
    return feedback_type == 1 ? 1.0 : 1.0 - d / feedback_width;
}

// Coverage of the vertical bar centred on x at a fragment at px.
float BarCoverage(float px, float x, float halfWidth, float strength)
{
    return clamp(halfWidth + 0.5 - abs(px - x), 0.0, 1.0) * strength;
}

// a over the premultiplied colour below.
vec4 Over(vec4 below, vec3 rgb, float a)
{
    return vec4(rgb * a, a) + below * (1.0 - a);
}

void main()
{
    vec2 p = vec2(offset_x + gl_TexCoord[0].s * width, gl_TexCoord[0].t * height);
    int count = nb_segments < 64 ? nb_segments : 64;
    if (count < 2)
    {
        discard;
    }

    float nearest = 1.0e9;
    float curveY = 0.0;
    bool overCurve = false;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= count)
        {
            break;
        }
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        nearest = min(nearest, SegmentDistance(p, a, b));
        float left = min(a.x, b.x);
        float right = max(a.x, b.x);
        if (right > left && p.x >= left && p.x < right)
        {
            curveY = mix(a.y, b.y, (p.x - a.x) / (b.x - a.x));
            overCurve = true;
        }
    }

    float halfThickness = 0.5 * max(thickness, 0.0);
    float strength = clamp(thickness, 0.0, 1.0);
    float lineCoverage = clamp(halfThickness + 0.5 - nearest, 0.0, 1.0) * strength;
    float glow = 0.0;
    if (glow_size > 0.0)
    {
        float u = clamp((nearest - halfThickness) / glow_size, 0.0, 1.0);
        glow = kGlowPeak * (1.0 - u) * (1.0 - u);
    }

    float fillCoverage = 0.0;
    float floorY = bipolar == 1 ? 0.5 * height : margin_bottom;
    if (fill_under_curve == 1 && overCurve)
    {
        float low = bipolar == 1 ? min(floorY, curveY) : floorY;
        float high = bipolar == 1 ? max(floorY, curveY) : curveY;
        if (high > low && p.y >= low && p.y <= high)
        {
            fillCoverage = kFillAlpha;
            if (alpha_fill == 1)
            {
                fillCoverage *= clamp(abs(p.y - floorY) / (high - low), 0.0, 1.0);
            }
        }
    }

    vec4 lineColor = color;
    vec4 fillColor = color;
    float bar = 0.0;
    if (curve_feedback == 1)
    {
        if (feedback_type == 2)
        {
            if (p.y >= floorY)
            {
                bar = BarCoverage(p.x, feedback_x0, halfThickness, strength);
                if (stereo == 1)
                {
                    bar = max(bar, BarCoverage(p.x, feedback_x1, halfThickness, strength));
                }
            }
        }
        else
        {
            float w = ScannerWeight(p.x, feedback_x0);
            if (stereo == 1)
            {
                w = max(w, ScannerWeight(p.x, feedback_x1));
            }
            lineColor = mix(color, feedback_color, w);
            if (fill_feedback == 1)
            {
                fillColor = lineColor;
            }
        }
    }

    vec4 result = vec4(0.0);
    result = Over(result, fillColor.rgb, fillCoverage * fillColor.a);
    result = Over(result, lineColor.rgb, glow * lineColor.a);
    result = Over(result, lineColor.rgb, lineCoverage * lineColor.a);
    result = Over(result, feedback_color.rgb, bar * feedback_color.a);
    if (result.a <= 0.0)
    {
        discard;
    }
    gl_FragColor = vec4(result.rgb / result.a, result.a);
}
