#version 120
// Horizontal box blur of a snapshot drawn while it moves: the mean of the texels within
// blurSize pixels across (at most 129), so a flat picture stays flat; bloom scales the result
// (1.0 keeps the brightness). width is the texture width in pixels.
uniform sampler2D texture0;
uniform float width;
uniform float blurSize;
uniform float bloom;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float radius = min(floor(max(blurSize, 1.0) * 0.5), 64.0);
    float texel = 1.0 / max(width, 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -64; i <= 64; ++i)
    {
        float d = float(i);
        if (abs(d) <= radius)
        {
            sum += texture2D(texture0, uv + vec2(d * texel, 0.0));
            total += 1.0;
        }
    }
    gl_FragColor = (sum / total) * bloom;
}
