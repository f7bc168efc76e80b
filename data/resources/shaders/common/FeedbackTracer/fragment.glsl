#version 120
// One batch of the feedback tracer's curve: up to 64 points (x, y pairs in "segments", widget
// pixels) joined by straight segments. The line is "thickness" wide in "color" with a soft edge;
// a glow fades from the line to nothing over "glow_size"; with "fill_with_alpha" the area between
// the curve and its base (the bottom, or the middle when bipolar) is filled at a partial alpha,
// fading towards the base with "fill_gradient_opacity"; "curve_gradient_opacity" fades the older
// (left) part of the curve; "white_right" whitens the newest (right) end; "pulse" lets the
// brightness breathe with "time" (seconds). Output is straight alpha, blended SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA.
uniform float segments[128];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform float time;
uniform float thickness;
uniform float glow_size;
uniform bool white_right;
uniform bool curve_gradient_opacity;
uniform bool fill_with_alpha;
uniform bool fill_gradient_opacity;
uniform bool pulse;
uniform bool bipolar;
uniform vec4 color;

varying vec2 position;

float SegmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float lengthSquared = dot(ab, ab);
    float t = lengthSquared > 0.0 ? clamp(dot(p - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

void main()
{
    vec2 p = position;
    float nearest = 1.0e9;
    float curveY = 0.0;
    bool overCurve = false;
    for (int i = 0; i < 63; ++i)
    {
        if (i + 1 >= nb_segments)
        {
            break;
        }
        vec2 a = vec2(segments[2 * i], segments[2 * i + 1]);
        vec2 b = vec2(segments[2 * i + 2], segments[2 * i + 3]);
        nearest = min(nearest, SegmentDistance(p, a, b));
        if (p.x >= a.x && p.x < b.x)
        {
            curveY = mix(a.y, b.y, (p.x - a.x) / (b.x - a.x));
            overCurve = true;
        }
    }

    float halfThickness = 0.5 * thickness;
    float lineAlpha = clamp(halfThickness + 0.5 - nearest, 0.0, 1.0);
    if (glow_size > 0.0)
    {
        float g = clamp(1.0 - (nearest - halfThickness) / glow_size, 0.0, 1.0);
        lineAlpha = max(lineAlpha, 0.45 * g * g);
    }
    float along = clamp(p.x / max(total_width, 1.0), 0.0, 1.0);
    if (curve_gradient_opacity)
    {
        lineAlpha *= mix(0.25, 1.0, along);
    }
    float fillAlpha = 0.0;
    if (fill_with_alpha && overCurve)
    {
        float base = bipolar ? 0.5 * height : 0.0;
        float low = min(base, curveY);
        float high = max(base, curveY);
        if (p.y >= low && p.y <= high)
        {
            fillAlpha = 0.3;
            if (fill_gradient_opacity && high > low)
            {
                fillAlpha *= abs(p.y - base) / (high - low);
            }
        }
    }

    // Only the line whitens towards its newest end; the fill keeps the colour.
    vec3 lineRgb = color.rgb;
    if (white_right)
    {
        lineRgb = mix(lineRgb, vec3(1.0), 0.7 * pow(along, 6.0));
    }
    float alpha = max(lineAlpha, fillAlpha);
    vec3 rgb = alpha > 0.0 ? mix(color.rgb, lineRgb, lineAlpha / alpha) : color.rgb;
    if (pulse)
    {
        rgb *= 0.8 + 0.2 * sin(6.2831853 * time);
    }
    gl_FragColor = vec4(rgb, alpha * color.a);
}
