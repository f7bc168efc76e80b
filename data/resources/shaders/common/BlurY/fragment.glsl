#version 120
// Vertical box blur of a snapshot drawn while it moves: the mean of the texels within
// blurSize pixels up and down (at most 129), so a flat picture stays flat; bloom scales the
// result (1.0 keeps the brightness). height is the texture height in pixels.
uniform sampler2D texture0;
uniform float height;
uniform float blurSize;
uniform float bloom;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float radius = min(floor(max(blurSize, 1.0) * 0.5), 64.0);
    float texel = 1.0 / max(height, 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -64; i <= 64; ++i)
    {
        float d = float(i);
        if (abs(d) <= radius)
        {
            sum += texture2D(texture0, uv + vec2(0.0, d * texel));
            total += 1.0;
        }
    }
    gl_FragColor = (sum / total) * bloom;
}
