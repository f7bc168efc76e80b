#pragma once

#include <juce_opengl/juce_opengl.h>
#include <vector>

// The small OpenGL steps that several screens draw with, besides the drawing functions of
// widgets/filterScreen/GLDrawing.h.
namespace Kestavo::JuceKestavoLib
{
/** Sets the colour of the fixed-function drawings that follow. */
inline void SetGLColour(juce::Colour colour)
{
    using namespace juce::gl;
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
              colour.getFloatAlpha());
}

/** Draws a triangle strip of x, y pairs in the current colour; nothing under three points. */
inline void DrawTriangleStrip(const std::vector<float>& strip)
{
    using namespace juce::gl;
    if (strip.size() < 6)
    {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

/** Draws a triangle strip of x, y pairs in the colour; nothing under three points. */
inline void DrawStrip(const std::vector<float>& strip, juce::Colour colour)
{
    if (strip.size() < 6)
    {
        return;
    }
    SetGLColour(colour);
    DrawTriangleStrip(strip);
}

/** The location of a uniform of the program (-1 when it has none of that name). */
inline GLint UniformLocation(juce::OpenGLShaderProgram& program, const char* name)
{
    return juce::gl::glGetUniformLocation(program.getProgramID(), name);
}
} // namespace Kestavo::JuceKestavoLib
