#version 120
// The tracer's batch quad: the fragment shader works in the widget's own pixels (the projection
// runs from 0 to the width and from 0 to the height, y upwards), so the position is passed as it
// is; fixed-function matrices.
varying vec2 position;

void main()
{
    position = gl_Vertex.xy;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
