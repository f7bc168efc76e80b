#version 120
// The texel as it is: premultiplied colour, drawn with blending ONE, ONE_MINUS_SRC_ALPHA. The
// current colour (white with alpha 0) does not take part.
uniform sampler2D texture0;

void main()
{
    gl_FragColor = texture2D(texture0, gl_TexCoord[0].st);
}
