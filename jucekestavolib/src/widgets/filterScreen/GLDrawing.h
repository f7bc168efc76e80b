#pragma once

#include "widgets/filterScreen/GLGeometry.h"

#include <cstdint>
#include <functional>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class GLRenderContext;

/** The two frame buffers and last bounds of one widget's glow. */
struct GlowState
{
    float mSigma = 1.0f;
    float mMultiplier = 1.0f;
    std::unique_ptr<juce::OpenGLFrameBuffer> mFirst;
    std::unique_ptr<juce::OpenGLFrameBuffer> mSecond;
    juce::Rectangle<float> mLastBounds;
};

/** Whether, and to which colour, RenderIntoFrameBuffer clears the buffer first. */
struct FrameBufferClear
{
    juce::Colour mColour;
    bool mClear = false;
};

// The OpenGL drawing functions of the screens that render through OpenGL (filter screens,
// shapes, tracers, OpenGL sliders). Fixed-function OpenGL in the caller's projection; none of
// them changes the matrix mode. Colours go to glColor4f as fractions of 255.
// @thread the OpenGL render thread, with the widget's context current

/** Quads between two concentric arcs of n segments, colour A on arc A, colour B on arc B. */
void DrawArcBand(int32_t n, GLPoint centre, float radiusA, juce::Colour colourA, float radiusB,
                 juce::Colour colourB, float start, float end);

/** Quads between two polylines of as many points (at least 2): for each i, A[i + 1] and A[i] in
    colour A, then B[i] and B[i + 1] in colour B; lists of unequal or too few points draw nothing.
 */
void DrawQuadBand(const std::vector<GLPoint>& a, juce::Colour colourA,
                  const std::vector<GLPoint>& b, juce::Colour colourB);

/** A strip 3 units wide along a closed polyline, from colour A on it to colour B outside;
    fewer than 3 points draw nothing. */
void DrawEdgeFade(const std::vector<GLPoint>& outline, juce::Colour colourA, juce::Colour colourB);

void DrawRing(GLPoint centre, float radiusX, float radiusY, juce::Colour colour, float thickness);
void FillEllipse(GLPoint centre, float radiusX, float radiusY, juce::Colour colour);
void FillRectangle(juce::Rectangle<float> rectangle, juce::Colour colour);

/** A quad strip 3 units wide on the left of the polyline's direction of travel (outside a
    clockwise outline on screen), colour A on the polyline and colour B on the far edge; fewer
    than 3 points draw nothing. */
void DrawPolylineBand(const std::vector<GLPoint>& points, juce::Colour colourA,
                      juce::Colour colourB);

/** Draws the callback only inside the polygon of the vertex list (concave ones too), through the
    stencil buffer; an empty list draws nothing. */
void StencilFill(const std::vector<float>& vertices, const std::function<void()>& draw);

/** Marks in the stencil buffer the points the primitive covers an odd number of times and draws
    the callback there; nothing for a null pointer or no vertex. */
void DrawStencilMasked(const float* vertices, int32_t count, int32_t strideBytes,
                       const std::function<void()>& draw, uint32_t mode);

/** The segment shader's chunks (PlanCurveChunks): uniforms "segments" (128 floats),
    "nb_segments", "width", "total_width", "offset_x", "height", "iter", then the callback, then one
    textured quad per chunk. */
void DrawCurveSegments(const std::vector<GLPoint>& points, size_t count, int32_t lineWidth,
                       juce::Rectangle<float> bounds,
                       const std::function<void(juce::OpenGLShaderProgram&)>& setUniforms,
                       juce::OpenGLShaderProgram& program);

/** Renders the callback into the buffer (a 0 x 0 viewport without one), all state restored. */
void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* buffer, const std::function<void()>& draw,
                           FrameBufferClear clear);

/** One textured quad over (0, 0, width, height) in its own orthographic projection. */
void DrawTextureQuad(uint32_t textureId, juce::Rectangle<int> rectangle, bool halfTurn, bool clear);

/** Bands darkening the screen's edges: black at 60 % on the edge fading to nothing. */
void DrawInnerShade(float width, float height, float horizontalBand, float verticalBand);

/** The callback's drawing blurred vertically then horizontally ("common/ConvoBlurY",
    "common/ConvoBlurX") and drawn at the bounds; nothing without a render context. The frame
    buffers are kept while the bounds keep their size. */
void RenderGlowBlurPass(GlowState& state, GLRenderContext* context, juce::Rectangle<float> bounds,
                        const std::function<void()>& draw);

/** "GL_INVALID_ENUM" and friends; "Unknown error" for other codes. @thread any */
const char* GetGLErrorName(uint32_t code);

/** Logs every pending OpenGL error on "gui" (warning): "[OpenGL Error] <code>: <name> at
    <file>: <line>". Reads at most 64 errors, so a lost context cannot keep it looping. */
void CheckGLError(const char* file, int line);
} // namespace Kestavo::JuceKestavoLib

#define KESTAVO_CHECK_GL_ERROR() Kestavo::JuceKestavoLib::CheckGLError(__FILE__, __LINE__)
