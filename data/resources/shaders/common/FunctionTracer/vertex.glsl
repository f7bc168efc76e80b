#version 120
// The quad of one chunk of a function curve. Reads no uniform: the fragment shader rebuilds the
// fragment's position in the widget's pixels from the texture coordinate, which runs from 0 to
// 1 across the quad (s along x, t along y); fixed-function matrices.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
