/*
 * Draws bands, rings, filled shapes, shader curves and a blurred glow with fixed-function OpenGL
 * calls. Bands send their vertices one by one, while rings, ellipses and rectangles go as flat x,
 * y lists through one array helper. Callbacks carry the caller's own drawing into a stencil mask
 * or a frame buffer, and the glow chains two such buffers before its last pass draws at the
 * widget's bounds. Apart from the buffers in GlowState, the state lives in the OpenGL context, so
 * binds, enables and the order of calls matter.
 */
#include "widgets/filterScreen/GLDrawing.h"

#include "CLog.h"
#include "graphics/GLRenderContext.h"

#include <array>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using namespace juce::gl;

namespace
{
void SetColour(juce::Colour colour)
{
    glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
              colour.getFloatAlpha());
}

// Expects packed x, y pairs. No buffer may be bound to GL_ARRAY_BUFFER, or OpenGL would read the
// pointer as an offset into it.
void DrawArray(const std::vector<float>& vertices, GLenum mode, juce::Colour colour)
{
    if (vertices.empty())
    {
        return;
    }
    SetColour(colour);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Vertex(GLPoint p)
{
    glVertex2f(p.x, p.y);
}

// A zero vector stays zero instead of becoming NaN, so callers may pass a missing neighbour as a
// zero-length edge.
GLPoint UnitVector(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length > 0.0f ? GLPoint{x / length, y / length} : GLPoint{};
}

// An unknown name gives location -1, which the glUniform calls ignore, so a uniform the shader
// lacks is skipped without an error.
GLint Location(juce::OpenGLShaderProgram& program, const char* name)
{
    return glGetUniformLocation(program.getProgramID(), name);
}

/** Sets the float uniform when the program has it. */
void SetUniform(juce::OpenGLShaderProgram* program, const char* name, float value)
{
    if (program != nullptr)
    {
        glUniform1f(Location(*program, name), value);
    }
}

// Samplers need this overload, as glUniform1f on one is an invalid operation: "sourceTexture" is
// set to 0, not 0.0f.
void SetUniform(juce::OpenGLShaderProgram* program, const char* name, int value)
{
    if (program != nullptr)
    {
        glUniform1i(Location(*program, name), value);
    }
}

void TexturedQuad(float x, float y, float width, float height)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + height);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + width, y + height);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + width, y);
    glEnd();
}

/** The buffer at the bounds' size (whole pixels), made when missing. */
void EnsureBuffer(std::unique_ptr<juce::OpenGLFrameBuffer>& buffer, juce::OpenGLContext& context,
                  juce::Rectangle<float> bounds)
{
    // An existing buffer is kept without a size check; the caller resets it when the size changes.
    if (buffer != nullptr)
    {
        return;
    }
    buffer = std::make_unique<juce::OpenGLFrameBuffer>();
    // Fractions are cut, 200.9 to 200, and the floor of 1 avoids an empty buffer.
    const int width = std::max(1, static_cast<int>(bounds.getWidth()));
    const int height = std::max(1, static_cast<int>(bounds.getHeight()));
    if (!buffer->initialise(context, width, height))
    {
        CLog::Log("gui", LogLevel::Error, "[GLDrawing] frame buffer of ", width, " x ", height,
                  " could not be made");
        // Left null, so the next call tries again, and logs again if that fails.
        buffer.reset();
    }
}
} // namespace

void DrawArcBand(int32_t n, GLPoint centre, float radiusA, juce::Colour colourA, float radiusB,
                 juce::Colour colourB, float start, float end)
{
    std::vector<GLPoint> arcA;
    std::vector<GLPoint> arcB;
    AppendArcPoints(arcA, centre, radiusA, n, start, end);
    AppendArcPoints(arcB, centre, radiusB, n, start, end);
    // AppendArcPoints gives n + 1 points, or none for n <= 0 or start >= end, which ends here.
    // With n = 4 there are 5 points and 4 quads.
    if (arcA.size() < 2 || arcA.size() != arcB.size())
    {
        return;
    }
    glBegin(GL_QUADS);
    for (size_t k = 0; k + 1 < arcA.size(); ++k)
    {
        // Out along arc A and back along arc B walks round the quad; the same direction on both
        // would cross its sides.
        SetColour(colourA);
        Vertex(arcA[k]);
        Vertex(arcA[k + 1]);
        SetColour(colourB);
        Vertex(arcB[k + 1]);
        Vertex(arcB[k]);
    }
    glEnd();
}

void DrawQuadBand(const std::vector<GLPoint>& a, juce::Colour colourA,
                  const std::vector<GLPoint>& b, juce::Colour colourB)
{
    if (a.size() < 2 || a.size() != b.size())
    {
        return;
    }
    glBegin(GL_QUADS);
    for (size_t i = 0; i + 1 < a.size(); ++i)
    {
        SetColour(colourA);
        Vertex(a[i + 1]);
        Vertex(a[i]);
        SetColour(colourB);
        Vertex(b[i]);
        Vertex(b[i + 1]);
    }
    glEnd();
}

void DrawEdgeFade(const std::vector<GLPoint>& outline, juce::Colour colourA, juce::Colour colourB)
{
    const size_t n = outline.size();
    if (n < 3)
    {
        return;
    }
    // When the last point repeats the first, the neighbour across the seam is n - 2 or 1. In an
    // open list an end is its own neighbour and gives a zero edge.
    const bool closed = outline.front() == outline.back();
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i < n; ++i)
    {
        const GLPoint& p = outline[i];
        const GLPoint previous = i > 0 ? outline[i - 1] : (closed ? outline[n - 2] : outline[i]);
        const GLPoint next = i + 1 < n ? outline[i + 1] : (closed ? outline[1] : outline[i]);
        const GLPoint in = UnitVector(p.x - previous.x, p.y - previous.y);
        const GLPoint out = UnitVector(next.x - p.x, next.y - p.y);
        const GLPoint t = UnitVector(in.x + out.x, in.y + out.y);
        SetColour(colourA);
        Vertex(p);
        SetColour(colourB);
        // (t.y, -t.x) is t turned a quarter: travel along (1, 0) puts this vertex at (0, -3) from
        // p. The distance stays 3 at corners, so at a right angle the strip is about 2.12 wide
        // along each edge.
        glVertex2f(p.x + 3.0f * t.y, p.y - 3.0f * t.x);
    }
    glEnd();
}

void DrawPolylineBand(const std::vector<GLPoint>& points, juce::Colour colourA,
                      juce::Colour colourB)
{
    const size_t n = points.size();
    if (n < 3)
    {
        return;
    }
    const bool closed = points.front() == points.back();
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i < n; ++i)
    {
        const GLPoint& p = points[i];
        const GLPoint previous = i > 0 ? points[i - 1] : (closed ? points[n - 2] : points[i]);
        const GLPoint next = i + 1 < n ? points[i + 1] : (closed ? points[1] : points[i]);
        const GLPoint in = UnitVector(p.x - previous.x, p.y - previous.y);
        const GLPoint out = UnitVector(next.x - p.x, next.y - p.y);
        GLPoint t = UnitVector(in.x + out.x, in.y + out.y);
        // At a corner the band keeps its width along both edges.
        const float cosine = t.x * out.x + t.y * out.y;
        // The cosine is that of half the turn: a right angle gives 0.707 and a width of 4.24,
        // which keeps 3 units to both edges. The 0.2 limit holds the width below 15 where a near
        // reversal would shoot out a spike. At the end of an open line the cosine is 0 and the
        // plain width applies.
        const float width = cosine > 0.2f ? 3.0f / cosine : 3.0f;
        SetColour(colourA);
        Vertex(p);
        SetColour(colourB);
        glVertex2f(p.x + width * t.y, p.y - width * t.x);
    }
    glEnd();
}

void DrawRing(GLPoint centre, float radiusX, float radiusY, juce::Colour colour, float thickness)
{
    DrawArray(RingVertices(centre, radiusX, radiusY, thickness), GL_QUAD_STRIP, colour);
}

void FillEllipse(GLPoint centre, float radiusX, float radiusY, juce::Colour colour)
{
    DrawArray(EllipseVertices(centre, radiusX, radiusY), GL_TRIANGLE_FAN, colour);
}

void FillRectangle(juce::Rectangle<float> rectangle, juce::Colour colour)
{
    const std::vector<float> corners{rectangle.getX(), rectangle.getY(),     rectangle.getRight(),
                                     rectangle.getY(), rectangle.getRight(), rectangle.getBottom(),
                                     rectangle.getX(), rectangle.getBottom()};
    DrawArray(corners, GL_QUADS, colour);
}

// A fan over a concave outline also covers points outside it, but an even number of times, so the
// marking in DrawStencilMasked cancels them.
void StencilFill(const std::vector<float>& vertices, const std::function<void()>& draw)
{
    if (vertices.empty())
    {
        return;
    }
    DrawStencilMasked(vertices.data(), static_cast<int32_t>(vertices.size() / 2), 0, draw,
                      GL_TRIANGLE_FAN);
}

// The count is in vertices, not floats, and a stride of 0 means packed pairs. The bound frame
// buffer needs stencil bits, or the callback draws unmasked. The callback must not use this
// function or StencilFill itself, since the inner call clears the marks and turns the test off.
void DrawStencilMasked(const float* vertices, int32_t count, int32_t strideBytes,
                       const std::function<void()>& draw, uint32_t mode)
{
    if (vertices == nullptr || count <= 0)
    {
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // GL_NEVER fails each fragment, so the first GL_INVERT runs and no colour is written. A point
    // covered once goes from 0 to all ones; covered twice, it is back at 0.
    glStencilFunc(GL_NEVER, 0, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, strideBytes, vertices);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Only the lowest bit is compared, which odd coverage has left at 1.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (draw)
    {
        draw();
    }
    glDisable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
}

// The program must already be current, since the glUniform calls act on the current one. Only the
// size of the bounds is used: the quads start at y = 0 and take x from the points.
void DrawCurveSegments(const std::vector<GLPoint>& points, size_t count, int32_t lineWidth,
                       juce::Rectangle<float> bounds,
                       const std::function<void(juce::OpenGLShaderProgram&)>& setUniforms,
                       juce::OpenGLShaderProgram& program)
{
    const std::vector<CurveChunk> chunks = PlanCurveChunks(points, count, lineWidth);
    const float height = bounds.getHeight();
    const float totalWidth = bounds.getWidth();
    for (const CurveChunk& chunk : chunks)
    {
        // Pairs past the chunk's points carry no meaning: zeros, never memory past the list.
        std::array<float, 128> segments{};
        // A chunk has at most 64 points (kChunkPoints), which fill the 128 floats exactly.
        for (size_t i = 0; i < chunk.mCount; ++i)
        {
            segments[2 * i] = points[chunk.mStart + i].x;
            segments[2 * i + 1] = points[chunk.mStart + i].y;
        }
        const float width = chunk.mRightEdge - chunk.mOffsetX;
        glUniform1fv(Location(program, "segments"), 128, segments.data());
        glUniform1i(Location(program, "nb_segments"), static_cast<GLint>(chunk.mCount));
        glUniform1fv(Location(program, "width"), 1, &width);
        glUniform1fv(Location(program, "total_width"), 1, &totalWidth);
        glUniform1fv(Location(program, "offset_x"), 1, &chunk.mOffsetX);
        glUniform1fv(Location(program, "height"), 1, &height);
        glUniform1i(Location(program, "iter"), chunk.mIteration);
        if (setUniforms)
        {
            // Runs after the uniforms above, so the callback can override them for each chunk.
            setUniforms(program);
        }
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(chunk.mOffsetX, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(chunk.mOffsetX, height);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(chunk.mRightEdge, height);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(chunk.mRightEdge, 0.0f);
        glEnd();
    }
}

void RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* buffer, const std::function<void()>& draw,
                           FrameBufferClear clear)
{
    // The attribute stack covers viewport, scissor, blending and clear colour, but neither the
    // frame buffer binding nor the shader program, so a callback that changes the program must
    // switch it back.
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const int width = buffer != nullptr ? buffer->getWidth() : 0;
    const int height = buffer != nullptr ? buffer->getHeight() : 0;
    if (buffer != nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, buffer->getFrameBufferID());
    }
    glViewport(0, 0, width, height);
    // glClear ignores the viewport but obeys the scissor: without a buffer, the 0 x 0 box keeps
    // the clear off whatever is bound.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    // The callback starts from identity and sets its own projection, as the glow's second pass
    // does with glOrtho.
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Alpha adds up as coverage: 0.5 over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75. The colour factors
    // would give 0.5 and leave the buffer too transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    if (clear.mClear)
    {
        glClearColor(clear.mColour.getFloatRed(), clear.mColour.getFloatGreen(),
                     clear.mColour.getFloatBlue(), clear.mColour.getFloatAlpha());
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (draw)
    {
        draw();
    }
    if (buffer != nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Popped before the matrix because the attributes include the matrix mode: if the callback
    // changed it, glPopMatrix still works on the stack that was pushed.
    glPopAttrib();
    glPopMatrix();
}

// glOrtho multiplies into the current matrix and is not undone here, so the caller supplies an
// identity matrix and restores it, as RenderIntoFrameBuffer does. The rectangle's position is
// ignored.
void DrawTextureQuad(uint32_t textureId, juce::Rectangle<int> rectangle, bool halfTurn, bool clear)
{
    const float width = static_cast<float>(rectangle.getWidth());
    const float height = static_cast<float>(rectangle.getHeight());
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
    if (clear)
    {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const std::array<GLPoint, 4> corners{GLPoint{0.0f, 0.0f}, GLPoint{0.0f, height},
                                         GLPoint{width, height}, GLPoint{width, 0.0f}};
    const std::array<GLPoint, 4> plain{GLPoint{0, 0}, GLPoint{0, 1}, GLPoint{1, 1}, GLPoint{1, 0}};
    // Each pair is (1 - x, 1 - y) of the plain one: a turn by 180 degrees, not a mirror image.
    const std::array<GLPoint, 4> turned{GLPoint{1, 1}, GLPoint{1, 0}, GLPoint{0, 0}, GLPoint{0, 1}};
    const std::array<GLPoint, 4>& texture = halfTurn ? turned : plain;
    glBegin(GL_QUADS);
    for (size_t i = 0; i < 4; ++i)
    {
        glTexCoord2f(texture[i].x, texture[i].y);
        Vertex(corners[i]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawInnerShade(float width, float height, float horizontalBand, float verticalBand)
{
    const juce::Colour edge = juce::Colours::black.withAlpha(static_cast<juce::uint8>(153));
    const juce::Colour inner = juce::Colours::transparentBlack;
    const float bx = horizontalBand;
    const float by = verticalBand;
    // The first two points of a band lie on the edge and the last two inside, which the loop's
    // colours rely on. Bands overlap in the corners, where ordinary alpha blending reaches 1 - 0.4
    // * 0.4 = 0.84.
    const std::array<std::array<GLPoint, 4>, 4> bands{{
        {{{0, 0}, {0, height}, {bx, height}, {bx, 0}}},
        {{{width, 0}, {width, height}, {width - bx, height}, {width - bx, 0}}},
        {{{0, 0}, {width, 0}, {width, by}, {0, by}}},
        {{{0, height}, {width, height}, {width, height - by}, {0, height - by}}},
    }};
    for (const auto& band : bands)
    {
        glBegin(GL_QUADS);
        SetColour(edge);
        Vertex(band[0]);
        Vertex(band[1]);
        SetColour(inner);
        Vertex(band[2]);
        Vertex(band[3]);
        glEnd();
    }
}

// The callback draws into mFirst, the vertical blur reads that and writes mSecond, and the
// horizontal blur reads mSecond and draws in the caller's projection. Two buffers are needed
// because a texture cannot be sampled while it is being rendered to.
void RenderGlowBlurPass(GlowState& state, GLRenderContext* context, juce::Rectangle<float> bounds,
                        const std::function<void()>& draw)
{
    if (context == nullptr)
    {
        return;
    }
    juce::OpenGLContext* openGL = context->GetOpenGLContext();
    if (openGL == nullptr)
    {
        openGL = juce::OpenGLContext::getCurrentContext();
    }
    if (openGL == nullptr)
    {
        return;
    }
    // Only the size counts, so a widget that merely moves keeps its buffers. The floats are
    // compared: 200.2 to 200.7 remakes them though both give 200 pixels.
    if (bounds.getWidth() != state.mLastBounds.getWidth() ||
        bounds.getHeight() != state.mLastBounds.getHeight())
    {
        state.mFirst.reset();
        state.mSecond.reset();
    }
    const float width = bounds.getWidth();
    const float height = bounds.getHeight();
    const float sigma = context->GetRenderScale() * state.mSigma;
    const FrameBufferClear transparent{juce::Colours::transparentBlack, true};

    EnsureBuffer(state.mFirst, *openGL, bounds);
    RenderIntoFrameBuffer(state.mFirst.get(), draw, transparent);

    EnsureBuffer(state.mSecond, *openGL, bounds);
    juce::OpenGLFrameBuffer* first = state.mFirst.get();
    RenderIntoFrameBuffer(
        state.mSecond.get(),
        [&]
        {
            glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
            context->UseShaderProgram("common/ConvoBlurY");
            juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram();
            SetUniform(program, "height", height);
            SetUniform(program, "sourceTexture", 0);
            SetUniform(program, "sigma", sigma);
            SetUniform(program, "glowMultiplier", state.mMultiplier);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, first != nullptr ? first->getTextureID() : 0);
            TexturedQuad(0.0f, 0.0f, width, height);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            context->UseShaderProgram("common/Default");
        },
        transparent);

    context->UseShaderProgram("common/ConvoBlurX");
    juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram();
    SetUniform(program, "width", width);
    SetUniform(program, "sourceTexture", 0);
    SetUniform(program, "sigma", sigma);
    SetUniform(program, "glowMultiplier", state.mMultiplier);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, state.mSecond != nullptr ? state.mSecond->getTextureID() : 0);
    TexturedQuad(bounds.getX(), bounds.getY(), width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    context->UseShaderProgram("common/Default");
    state.mLastBounds = bounds;
}

// Other codes, such as 1286 (GL_INVALID_FRAMEBUFFER_OPERATION), get the default text; CheckGLError
// logs the number beside it.
const char* GetGLErrorName(uint32_t code)
{
    switch (code)
    {
        case 1280:
            return "GL_INVALID_ENUM";
        case 1281:
            return "GL_INVALID_VALUE";
        case 1282:
            return "GL_INVALID_OPERATION";
        case 1285:
            return "GL_OUT_OF_MEMORY";
        default:
            return "Unknown error";
    }
}

// glGetError returns one recorded error and clears it, hence the loop. It must not run between
// glBegin and glEnd, where glGetError is itself an error.
void CheckGLError(const char* file, int line)
{
    for (int i = 0; i < 64; ++i)
    {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
        {
            return;
        }
        CLog::Log("gui", LogLevel::Warning, "[OpenGL Error] ", static_cast<uint32_t>(error), ": ",
                  GetGLErrorName(error), " at ", file, ": ", line);
    }
}
} // namespace Kestavo::JuceKestavoLib
