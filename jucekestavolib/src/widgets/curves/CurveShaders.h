#pragma once

// What the curve widgets that draw through the resources' shader programs (the ADSR envelope, the
// function editor) share: the plain program and the setting of a program's uniforms. GL thread.

#include <juce_graphics/juce_graphics.h>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
inline constexpr const char* kDefaultProgram = "common/Default";

inline GLint Location(juce::OpenGLShaderProgram& program, const char* name)
{
    return juce::gl::glGetUniformLocation(program.getProgramID(), name);
}

inline void SetColourUniform(juce::OpenGLShaderProgram& program, const char* name, juce::Colour c)
{
    juce::gl::glUniform4f(Location(program, name), c.getRed() / 255.0f, c.getGreen() / 255.0f,
                          c.getBlue() / 255.0f, c.getAlpha() / 255.0f);
}
} // namespace Kestavo::JuceKestavoLib
