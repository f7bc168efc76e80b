#version 120
// Horizontal Gaussian pass of the glow: sigma in device pixels, width the texture width in
// pixels; the sum is scaled by glowMultiplier.
uniform sampler2D sourceTexture;
uniform float width;
uniform float sigma;
uniform float glowMultiplier;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float s = max(sigma, 0.001);
    float radius = min(ceil(3.0 * s), 32.0);
    float texel = 1.0 / max(width, 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -32; i <= 32; ++i)
    {
        float d = float(i);
        if (abs(d) <= radius)
        {
            float w = exp(-0.5 * d * d / (s * s));
            sum += w * texture2D(sourceTexture, uv + vec2(d * texel, 0.0));
            total += w;
        }
    }
    gl_FragColor = gl_Color * (sum / total) * glowMultiplier;
}
