/*
 * Draws curves with the common/FunctionTracer program in a real OpenGL window and checks the
 * pixels read back against the geometry each case implies. A test fills a TracerUniforms, Curve
 * passes it with the points to DrawCurveSegments inside Frame, and Frame returns the image, which
 * At addresses with y up. Frame sets viewport, projection, clearing and blending anew, so one
 * picture does not depend on the one before. OpenGL calls belong inside the callbacks given to
 * RenderFrame, and the program has to be current there before its uniforms are set. The
 * parameterised fixtures derive from the one that owns the window and the shader context.
 */
#include "GLTestWindow.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "graphics/GLRenderContext.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace juce::gl;

// The curve program of the LFO, function and envelope screens, drawn on real Mesa in a 200 x 100
// window with a y-up pixel projection. Its own fractions: the glow starts at 0.6 of the line's
// alpha and falls as (1 - u)^2 to nothing at glow_size past the line's edge; the fill is 0.3 of
// the colour's alpha.

namespace
{
// The window, the viewport and the projection all use these two numbers, so one unit of a curve
// point is one pixel; probe coordinates in the cases rely on that.
constexpr int kTracerWidth = 200;
constexpr int kTracerHeight = 100;
constexpr const char* kProgram = "common/FunctionTracer";
const juce::Colour kTracerRed(0xFFFF0000u);
const juce::Colour kTracerBlue(0xFF0000FFu);

/** What a widget's uniform setter hands the program besides the chunk's own uniforms. */
struct TracerUniforms
{
    float time = 0.0f;
    // The full thickness: 4 reaches 2 to either side of the curve.
    float thickness = 4.0f;
    float glowSize = 0.0f;
    // The tinted window ends at feedbackX0 and reaches this far to its left: with x0 = 120 and a
    // width of 40 it covers 80 to 120.
    float feedbackWidth = 0.0f;
    float feedbackX0 = 0.0f;
    float feedbackX1 = 0.0f;
    float marginBottom = 0.0f;
    int looped = 0;
    int fillUnderCurve = 0;
    int alphaFill = 0;
    int bipolar = 0;
    int curveFeedback = 0;
    int fillFeedback = 0;
    int feedbackType = 0;
    int stereo = 0;
    juce::Colour colour = kTracerRed;
    // Shares no channel with the line's red, so how far a pixel is tinted can be read from red and
    // blue alone.
    juce::Colour feedbackColour = kTracerBlue;
};

// Passes the colour as four fractions, not premultiplied (0x80 alpha becomes 128 / 255, about
// 0.502), since the blend function multiplies by alpha later. glUniform4f writes to the current
// program, so `program` has to be that one.
void SetColour(juce::OpenGLShaderProgram& program, const char* name, juce::Colour colour)
{
    glUniform4f(glGetUniformLocation(program.getProgramID(), name),
                static_cast<float>(colour.getRed()) / 255.0f,
                static_cast<float>(colour.getGreen()) / 255.0f,
                static_cast<float>(colour.getBlue()) / 255.0f,
                static_cast<float>(colour.getAlpha()) / 255.0f);
}

// `program` has to be current, as glUniform acts on the current program and not on `id`. A uniform
// the linker dropped has location -1, which OpenGL ignores silently, so setting all of them is
// harmless even when the shader reads fewer.
void SetTracerUniforms(juce::OpenGLShaderProgram& program, const TracerUniforms& u)
{
    const GLuint id = program.getProgramID();
    for (const auto& [name, value] :
         {std::pair{"time", u.time}, std::pair{"thickness", u.thickness},
          std::pair{"glow_size", u.glowSize}, std::pair{"feedback_width", u.feedbackWidth},
          std::pair{"feedback_x0", u.feedbackX0}, std::pair{"feedback_x1", u.feedbackX1},
          std::pair{"margin_bottom", u.marginBottom}})
    {
        glUniform1f(glGetUniformLocation(id, name), value);
    }
    // The integers need their own loop: OpenGL rejects glUniform1f on an int uniform and leaves
    // its value as it was.
    for (const auto& [name, value] :
         {std::pair{"looped", u.looped}, std::pair{"fill_under_curve", u.fillUnderCurve},
          std::pair{"alpha_fill", u.alphaFill}, std::pair{"bipolar", u.bipolar},
          std::pair{"curve_feedback", u.curveFeedback}, std::pair{"fill_feedback", u.fillFeedback},
          std::pair{"feedback_type", u.feedbackType}, std::pair{"stereo", u.stereo}})
    {
        glUniform1i(glGetUniformLocation(id, name), value);
    }
    SetColour(program, "color", u.colour);
    SetColour(program, "feedback_color", u.feedbackColour);
}

/** The pixel at OpenGL pixel (x, y), y up. */
juce::Colour At(const juce::Image& image, int x, int y)
{
    // Image rows count from the top, OpenGL rows from the bottom: y = 0 reads image row 99 and y =
    // 99 reads row 0. Coordinates outside the image give transparent black.
    return image.getPixelAt(x, kTracerHeight - 1 - y);
}

std::string Describe(juce::Colour colour)
{
    // The leading space lets the text follow a number or another colour directly in a failure
    // message; `true` includes the alpha.
    return " " + colour.toDisplayString(true).toStdString();
}

bool IsEmpty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The whole ARGB value is compared, so a pixel passes only if it was left as the clear
            // wrote it or blended back to exactly zero.
            if (image.getPixelAt(x, y).getARGB() != 0)
            {
                return false;
            }
        }
    }
    return true;
}

/** The largest difference of any channel over both images (of the same size), from column
    `firstColumn` on. */
int LargestDifference(const juce::Image& a, const juce::Image& b, int firstColumn, int* worstX,
                      int* worstY)
{
    // Stays 0 for equal images, and then worstX and worstY keep the values the caller gave them.
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = firstColumn; x < a.getWidth(); ++x)
        {
            // Premultiplied channels weigh a colour by its alpha. Red at alpha 1 against an empty
            // pixel differs by 1 here, whereas the plain colours would differ by 255 in red
            // although nothing can be seen.
            const juce::PixelARGB p = a.getPixelAt(x, y).getPixelARGB();
            const juce::PixelARGB q = b.getPixelAt(x, y).getPixelARGB();
            for (const int d : {p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(),
                                p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue()})
            {
                // Strictly greater, so among equal differences the first one found is reported,
                // scanning from the top row down.
                if (std::abs(d) > largest)
                {
                    largest = std::abs(d);
                    // The position is written only when both pointers are given.
                    if (worstX != nullptr && worstY != nullptr)
                    {
                        *worstX = x;
                        *worstY = kTracerHeight - 1 - y;
                    }
                }
            }
        }
    }
    return largest;
}

std::vector<GLPoint> Horizontal(float y)
{
    return {{0, y}, {50, y}, {100, y}, {150, y}, {200, y}};
}

/** Real OpenGL under the test display; a missing context fails the test. */
class FunctionTracerShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the folder serves all tests of the process and outlives each fixture; the
        // environment variable set from it would otherwise name a folder that is gone.
        static TestSupport::TempFolder dataRoot;
        // The last argument 0 keeps a value that is already set in the environment.
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mContent.setBounds(0, 0, kTracerWidth, kTracerHeight);
        mWindow =
            std::make_unique<TestSupport::GLTestWindow>(mContent, kTracerWidth, kTracerHeight);
        // A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs, so it
        // has to cope with a window whose context never came up.
        ASSERT_TRUE(mWindow->WaitForContext()) << mWindow->GetProblem();
        mContext.SetOpenGLContext(&mWindow->GetContext());
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
        {
            // The programs belong to the window's context, so they are released in a frame, while
            // it is current, and before the window is destroyed below.
            mWindow->RenderFrame([this] { mContext.ReleaseShaderPrograms(); });
        }
        mWindow.reset();
    }

    /** Runs `draw` with the tracer program current, in a frame cleared to transparent black,
        blending as the widgets' OpenGL pass does, and gives the pixels it left. */
    juce::Image Frame(const std::string& picture,
                      const std::function<void(juce::OpenGLShaderProgram&)>& draw)
    {
        // Remains a null image if no frame is rendered. Reading a pixel of it gives transparent
        // black, so checks for empty pixels would pass; the expectation on `rendered` below is
        // what reports the failure.
        juce::Image pixels;
        const bool rendered = mWindow->RenderFrame(
            [&]
            {
                glViewport(0, 0, kTracerWidth, kTracerHeight);
                // glClear obeys the scissor rectangle too, so one left enabled would keep old
                // pixels outside it.
                glDisable(GL_SCISSOR_TEST);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                // One unit per pixel with y up. Row y has its centre at y + 0.5, which decides
                // whether a row near an edge counts as inside.
                glOrtho(0.0, kTracerWidth, 0.0, kTracerHeight, -1.0, 1.0);
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                // Alpha has its own source factor of GL_ONE. Red at alpha 0.5 over the cleared
                // buffer leaves red 0.5 and alpha 0.5, which is premultiplied; with GL_SRC_ALPHA
                // for both, alpha would end at 0.25.
                glEnable(GL_BLEND);
                // The frame buffer keeps premultiplied colour, as ReadPixels's image expects.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                mContext.UseShaderProgram(kProgram);
                // Without a program the frame is still completed and read, so the test reports the
                // failure instead of calling `draw` with a null program.
                if (juce::OpenGLShaderProgram* program = mContext.GetCurrentShaderProgram())
                {
                    draw(*program);
                }
                else
                {
                    ADD_FAILURE() << "no program";
                }
                mContext.UseShaderProgram("common/Default");
                // Read inside the callback, while the context is current and the frame's pixels
                // are still in the buffer.
                pixels = mWindow->ReadPixels();
            });
        EXPECT_TRUE(rendered) << "no frame was rendered";
        // Pictures are written only when this variable names a folder; otherwise nothing touches
        // the disk.
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"); folder != nullptr)
        {
            juce::File file = juce::File(folder).getChildFile("tracer_" + picture + ".png");
            // A FileOutputStream on an existing file appends to it, so an old picture has to go
            // first or the new one would end up behind it.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(pixels, out);
        }
        return pixels;
    }

    /** The curve drawn through DrawCurveSegments over `bounds` with these uniforms. */
    juce::Image Curve(const std::string& picture, std::vector<GLPoint> points,
                      const TracerUniforms& uniforms, int32_t margin = 4,
                      juce::Rectangle<float> bounds = {0.0f, 0.0f, kTracerWidth, kTracerHeight})
    {
        // The whole curve is handed over; DrawCurveSegments cuts it into chunks and calls the
        // setter below for the uniforms that are not a chunk's own.
        const size_t count = points.size();
        return Frame(picture,
                     [&](juce::OpenGLShaderProgram& program)
                     {
                         DrawCurveSegments(
                             points, count, margin, bounds,
                             [&](juce::OpenGLShaderProgram& p) { SetTracerUniforms(p, uniforms); },
                             program);
                     });
    }

    // Declared first, so JUCE is initialised before the component and the window are made and shut
    // down after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    juce::Component mContent;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    GLRenderContext mContext;
};
} // namespace

TEST_F(FunctionTracerShaderTest, TheProgramLinksAndReadsOnlyTheUniformsTheWidgetsSet)
{
    // Created before the program is first used, so that errors logged while it is compiled and
    // linked are caught and can be shown below.
    TestSupport::LogCapture capture;
    GLint current = 0;
    std::vector<std::string> active;
    mWindow->RenderFrame(
        [&]
        {
            mContext.UseShaderProgram(kProgram);
            // Asks OpenGL itself which program is current. `current` stays 0 if no frame ran or no
            // program was installed, and the check after the frame then fails.
            glGetIntegerv(GL_CURRENT_PROGRAM, &current);
            if (current > 0)
            {
                const auto id = static_cast<GLuint>(current);
                GLint count = 0;
                glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
                for (GLint i = 0; i < count; ++i)
                {
                    std::array<char, 128> name{};
                    GLsizei length = 0;
                    GLint size = 0;
                    GLenum type = 0;
                    // `length` leaves out the terminating zero, so the name is built from exactly
                    // that many characters.
                    glGetActiveUniform(id, static_cast<GLuint>(i), name.size(), &length, &size,
                                       &type, name.data());
                    active.emplace_back(name.data(), static_cast<size_t>(length));
                }
            }
            mContext.UseShaderProgram("common/Default");
        });
    EXPECT_GT(current, 0) << capture.Dump();
    EXPECT_FALSE(capture.Contains("gui", LogLevel::Error, "")) << capture.Dump();

    // What DrawCurveSegments and the widgets' setters provide; an array is listed as "name[0]".
    const std::set<std::string> provided{
        "segments[0]",      "nb_segments", "width",       "total_width",    "height",
        "offset_x",         "iter",        "time",        "thickness",      "glow_size",
        "feedback_width",   "feedback_x0", "feedback_x1", "margin_bottom",  "looped",
        "fill_under_curve", "alpha_fill",  "bipolar",     "curve_feedback", "fill_feedback",
        "feedback_type",    "stereo",      "color",       "feedback_color"};
    EXPECT_FALSE(active.empty());
    // The check runs one way only. A provided uniform the shader does not use is fine, but one it
    // reads and nobody sets would silently hold OpenGL's initial 0.
    for (const std::string& name : active)
    {
        // Names with this prefix are OpenGL's built-in uniforms, such as the matrices, which the
        // fixed-function calls fill.
        if (name.rfind("gl_", 0) != 0)
        {
            EXPECT_EQ(provided.count(name), 1u) << name << " is read but no widget sets it";
        }
    }
}

TEST_F(FunctionTracerShaderTest, ALineTakesItsColourAndItsGlowFadesWithTheDistance)
{
    TracerUniforms u;
    const juce::Image line = Curve("line", Horizontal(50), u);
    EXPECT_EQ(At(line, 100, 50), kTracerRed) << Describe(At(line, 100, 50));
    EXPECT_EQ(At(line, 100, 55).getARGB(), 0u) << Describe(At(line, 100, 55));
    EXPECT_EQ(At(line, 100, 45).getARGB(), 0u) << Describe(At(line, 100, 45));
    // Thickness 4 about y = 50: rows 48 ... 51 are inside, 52 and 47 only touch the edge.
    for (const int y : {48, 49, 51})
    {
        EXPECT_EQ(At(line, 100, y), kTracerRed) << y;
    }
    // Rows are judged at their centres: row 51 at 51.5 lies 1.5 from the line, within the half
    // thickness of 2, while row 52 at 52.5 lies 2.5 away.
    EXPECT_EQ(At(line, 100, 52).getAlpha(), 0);

    TracerUniforms translucent = u;
    translucent.colour = juce::Colour(0x80FF0000u);
    const juce::Image faint = Curve("line_translucent", Horizontal(50), translucent);
    // A colour whose alpha was applied twice would show here as about 64 instead of 128.
    EXPECT_NEAR(At(faint, 100, 50).getAlpha(), 128, 1) << "the colour's own alpha";
    EXPECT_GE(At(faint, 100, 50).getRed(), 250) << "red, read back through 8-bit premultiplied";

    // With half the thickness, 2, the glow now reaches 12 from the curve, so row 60 (10.5 away)
    // still has some and row 63 (13.5 away) has none.
    u.glowSize = 10.0f;
    const juce::Image glow = Curve("glow", Horizontal(50), u);
    EXPECT_EQ(At(glow, 100, 50), kTracerRed);
    // Rows above the line and their mirror images below it (row 50 + k and 49 - k).
    int previous = 256;
    // By the formula above, row 54 lies 4.5 from the curve, so u = (4.5 - 2) / 10 = 0.25 and alpha
    // is 0.6 * 0.5625 * 255, about 86. Row 57 gives about 31 and row 60 about 3, so each row must
    // be weaker than the last yet not empty.
    for (const int y : {54, 57, 60})
    {
        const juce::Colour above = At(glow, 100, y);
        // Row 54 (centre 54.5) pairs with row 45 (centre 45.5), both 4.5 from the curve at 50.
        const juce::Colour below = At(glow, 100, 99 - y);
        EXPECT_GT(above.getAlpha(), 0) << y;
        EXPECT_LT(above.getAlpha(), previous) << y;
        // Only alpha may fade: the colour read back is no longer premultiplied, so red stays at
        // 255 however weak the glow.
        EXPECT_EQ(above.getRed(), 255) << y << Describe(above);
        EXPECT_EQ(above.getBlue(), 0) << y << Describe(above);
        EXPECT_EQ(below.getARGB(), above.getARGB()) << y << Describe(below) << Describe(above);
        previous = above.getAlpha();
    }
    EXPECT_EQ(At(glow, 100, 63).getAlpha(), 0);
    EXPECT_EQ(At(glow, 100, 36).getAlpha(), 0);
    EXPECT_LT(At(glow, 100, 54).getAlpha(), 255 * 0.6 + 1) << "the glow stays under the line";
}

namespace
{
struct FillCase
{
    const char* name;
    int fill;
    int bipolar;
    // Also names the row where the line is checked, so it should be a whole number inside the
    // window.
    float curveY;
    // Rows of column 100, in the gap between the line and its floor; a row within the line's own
    // thickness would be opaque and fail the alpha check.
    std::vector<int> filled;
    std::vector<int> empty;
};

// gtest finds this overload by argument lookup and prints the name in failure messages instead of
// the bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << c.name;
}

class FunctionTracerFillTest : public FunctionTracerShaderTest,
                               public ::testing::WithParamInterface<FillCase>
{
};
} // namespace

TEST_P(FunctionTracerFillTest, TheFillLiesBetweenTheCurveAndItsFloor)
{
    const FillCase& c = GetParam();
    TracerUniforms u;
    u.fillUnderCurve = c.fill;
    u.bipolar = c.bipolar;
    // The floor of a unipolar fill: with the curve at 60, row 15 is filled while rows 9 and 5 are
    // not.
    u.marginBottom = 10.0f;
    const juce::Image pixels = Curve(std::string("fill_") + c.name, Horizontal(c.curveY), u);
    const int lineAlpha = At(pixels, 100, static_cast<int>(c.curveY)).getAlpha();
    EXPECT_EQ(lineAlpha, 255);
    for (const int y : c.filled)
    {
        const juce::Colour fill = At(pixels, 100, y);
        EXPECT_GT(fill.getAlpha(), 0) << y;
        // The fill has 0.3 of the colour's alpha, about 77 against the line's 255, so a line drawn
        // too thick would be noticed here.
        EXPECT_LT(fill.getAlpha(), lineAlpha) << y;
        // One step of slack, because red is recovered by dividing an 8-bit premultiplied value by
        // its alpha.
        EXPECT_GE(fill.getRed(), 254) << y << Describe(fill);
    }
    for (const int y : c.empty)
    {
        EXPECT_EQ(At(pixels, 100, y).getARGB(), 0u) << y << Describe(At(pixels, 100, y));
    }
}

// The bipolar cases pin the floor to the middle of the height, 50. Row 51 is filled under a curve
// at 80 and row 48 above one at 20; a floor halfway between the margin and the top, at 55, would
// leave row 51 empty. In underTheFloor the curve at 5 is below the floor at 10, and row 7, between
// the two and just outside the line, must stay empty.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionTracerFillTest,
                         ::testing::Values(FillCase{"unipolar", 1, 0, 60, {30, 15, 55}, {5, 9, 80}},
                                           FillCase{"bipolarAbove", 1, 1, 80, {65, 51}, {40, 90}},
                                           FillCase{"bipolarBelow", 1, 1, 20, {35, 48}, {60, 10}},
                                           FillCase{"underTheFloor", 1, 0, 5, {}, {7, 30}},
                                           FillCase{"off", 0, 0, 60, {}, {30, 15, 55}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FunctionTracerShaderTest, AnAlphaFillFadesTowardsTheFloor)
{
    TracerUniforms u;
    u.fillUnderCurve = 1;
    u.marginBottom = 10.0f;
    u.alphaFill = 1;
    const juce::Image faded = Curve("fill_faded", Horizontal(60), u);
    EXPECT_GT(At(faded, 100, 15).getAlpha(), 0);
    // Row 15 is near the floor at 10 and row 55 just under the line at 60, whose lower edge is 58,
    // so neither sample contains any of the line.
    EXPECT_LT(At(faded, 100, 15).getAlpha(), At(faded, 100, 55).getAlpha());
    EXPECT_LT(At(faded, 100, 30).getAlpha(), At(faded, 100, 55).getAlpha());

    u.alphaFill = 0;
    const juce::Image even = Curve("fill_even", Horizontal(60), u);
    EXPECT_EQ(At(even, 100, 15), At(even, 100, 55));
    // 255 * 0.3 = 76.5, so both 76 and 77 pass.
    EXPECT_NEAR(At(even, 100, 55).getAlpha(), 255 * 0.3, 1.0);
    EXPECT_GT(At(even, 100, 55).getAlpha(), At(faded, 100, 55).getAlpha());
}

namespace
{
struct SeamCase
{
    const char* name;
    float glowSize;
    // Thickness plus glow in both cases: 3 + 0 = 3 and 3 + 6 = 9. It has to cover the reach of the
    // line, or the overlap of two chunks would be too short to hide their seam.
    int32_t margin;
    int fill;
};

void PrintTo(const SeamCase& c, std::ostream* out)
{
    *out << c.name;
}

class FunctionTracerSeamTest : public FunctionTracerShaderTest,
                               public ::testing::WithParamInterface<SeamCase>
{
};

/** 150 points of one sine period across the window, led by `lead` points left of it. */
std::vector<GLPoint> Sine(int lead)
{
    std::vector<GLPoint> points;
    // Point i has the same x for every lead, so curves with different leads coincide inside the
    // window. Point 0 is at x = 0, point 149 at 200, and a lead of 20 starts at about -26.8.
    for (int i = -lead; i < 150; ++i)
    {
        const float x = static_cast<float>(i) * 200.0f / 149.0f;
        points.push_back(
            {x, 50.0f + 30.0f * std::sin(x * juce::MathConstants<float>::twoPi / 200.0f)});
    }
    return points;
}
} // namespace

TEST_P(FunctionTracerSeamTest, ChunkSeamsDoNotShow)
{
    const SeamCase& c = GetParam();
    TracerUniforms u;
    u.thickness = 3.0f;
    u.glowSize = c.glowSize;
    u.fillUnderCurve = c.fill;
    u.marginBottom = 5.0f;
    const std::vector<GLPoint> sine = Sine(0);
    // Planned with the same points and margin as the drawing below, so that the offsets tell where
    // its seams lie.
    const std::vector<CurveChunk> chunks = PlanCurveChunks(sine, sine.size(), c.margin);
    // Two chunks of 64 points hold at most 128 of the 150, so at least three are needed; fewer
    // seams would leave the checks below with less to look at.
    ASSERT_EQ(chunks.size(), 3u);
    const juce::Image pixels = Curve(std::string("seams_") + c.name, sine, u, c.margin);

    // The same curve led by 20 points left of the window puts its seams 20 points further on:
    // the window shows the same curve cut elsewhere. Only its start differs: there the first
    // curve ends and the led one goes on (the line's and the glow's reach).
    const std::vector<GLPoint> led = Sine(20);
    const std::vector<CurveChunk> otherChunks = PlanCurveChunks(led, led.size(), c.margin);
    // Starts at 1, because the left edge of chunk 0 is the start of the curve and not a seam.
    for (size_t i = 1; i < chunks.size(); ++i)
    {
        for (const CurveChunk& other : otherChunks)
        {
            // A flaw at a seam that both pictures share would cancel out in the comparison, so the
            // seams have to be well apart for it to prove anything.
            ASSERT_GT(std::abs(other.mOffsetX - chunks[i].mOffsetX), 5.0f) << "a seam in both";
        }
    }
    const juce::Image reference =
        Curve(std::string("seams_") + c.name + "_elsewhere", led, u, c.margin);
    int worstX = -1;
    int worstY = -1;
    // Columns before 10 are skipped: the line and glow reach 1.5 + 6 = 7.5 at most, so the
    // different starts of the two curves cannot show beyond that. The 8 allows for rounding and
    // slightly different blending.
    EXPECT_LE(LargestDifference(pixels, reference, 10, &worstX, &worstY), 8)
        << "at " << worstX << ", " << worstY << Describe(At(pixels, worstX, worstY))
        << Describe(At(reference, worstX, worstY));

    for (int x = 0; x < kTracerWidth; ++x)
    {
        // Finds the strongest pixel of the column at any height, since the sine moves between 20
        // and 80; a column lost between two chunks would stay below 255.
        int strongest = 0;
        for (int y = 0; y < kTracerHeight; ++y)
        {
            strongest = std::max(strongest, static_cast<int>(At(pixels, x, y).getAlpha()));
        }
        EXPECT_EQ(strongest, 255) << "column " << x << " has no line";
    }
    // On every row crossing a seam column its alpha lies within those one column either side:
    // a gap would leave it below both, a doubled blend above both.
    for (size_t i = 1; i < chunks.size(); ++i)
    {
        // The pixel column the seam falls in; its neighbours on both sides serve as the measure.
        const int seam = static_cast<int>(std::floor(chunks[i].mOffsetX));
        for (int y = 0; y < kTracerHeight; ++y)
        {
            const int left = At(pixels, seam - 1, y).getAlpha();
            const int middle = At(pixels, seam, y).getAlpha();
            const int right = At(pixels, seam + 1, y).getAlpha();
            EXPECT_GE(middle, std::min(left, right) - 8)
                << "seam " << seam << " row " << y << ": " << left << " " << middle << " " << right;
            // A fill of 0.3 blended twice gives 0.3 + 0.7 * 0.3 = 0.51, or 130 instead of 77, far
            // beyond the allowance of 8.
            EXPECT_LE(middle, std::max(left, right) + 8)
                << "seam " << seam << " row " << y << ": " << left << " " << middle << " " << right;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FunctionTracerSeamTest,
                         ::testing::Values(SeamCase{"line", 0.0f, 3, 0},
                                           SeamCase{"glowAndFill", 6.0f, 9, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

namespace
{
struct Probe
{
    int x;
    int y;
};

struct FeedbackCase
{
    const char* name;
    int curveFeedback;
    // As the cases show, 0 is a tint rising towards the position, 1 an even tint with hard edges
    // and 2 an upright bar.
    int type;
    float x0;
    int stereo;
    // The position of the second scanner, which counts only when `stereo` is set.
    float x1;
    int looped;
    std::vector<Probe> blue;
    std::vector<Probe> red;
    std::vector<Probe> empty;
    // Last and with a default, so that only the case that needs it has to name it in its
    // initialiser list.
    int bipolar = 0;
};

void PrintTo(const FeedbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class FunctionTracerFeedbackTest : public FunctionTracerShaderTest,
                                   public ::testing::WithParamInterface<FeedbackCase>
{
};

// The thresholds leave a gap on purpose: an even mix, about 128 of each, is neither blue nor red,
// so a half-tinted pixel fails whichever colour was expected.
bool IsBlue(juce::Colour c)
{
    return c.getAlpha() > 0 && c.getBlue() > 200 && c.getRed() < 60;
}

bool IsRed(juce::Colour c)
{
    return c.getAlpha() > 0 && c.getRed() > 200 && c.getBlue() < 60;
}

// A floor at 1 lets the bar cases tell row 1, which is drawn, from row 0, which is not.
TracerUniforms FeedbackUniforms()
{
    TracerUniforms u;
    u.marginBottom = 1.0f;
    u.feedbackWidth = 40.0f;
    return u;
}
} // namespace

TEST_P(FunctionTracerFeedbackTest, TheFeedbackTintsItsWindowOrDrawsItsBar)
{
    const FeedbackCase& c = GetParam();
    TracerUniforms u = FeedbackUniforms();
    u.curveFeedback = c.curveFeedback;
    u.feedbackType = c.type;
    u.feedbackX0 = c.x0;
    u.stereo = c.stereo;
    u.feedbackX1 = c.x1;
    u.looped = c.looped;
    u.bipolar = c.bipolar;
    // The level curve at 50 makes row 50 the line everywhere, so probes there show the tint and
    // probes on other rows show only a bar.
    const juce::Image pixels = Curve(std::string("feedback_") + c.name, Horizontal(50), u);
    for (const Probe& p : c.blue)
    {
        EXPECT_TRUE(IsBlue(At(pixels, p.x, p.y)))
            << p.x << ", " << p.y << Describe(At(pixels, p.x, p.y));
    }
    for (const Probe& p : c.red)
    {
        EXPECT_TRUE(IsRed(At(pixels, p.x, p.y)))
            << p.x << ", " << p.y << Describe(At(pixels, p.x, p.y));
    }
    for (const Probe& p : c.empty)
    {
        EXPECT_EQ(At(pixels, p.x, p.y).getARGB(), 0u)
            << p.x << ", " << p.y << Describe(At(pixels, p.x, p.y));
    }
}

// The bar at 120 is as thick as the line and covers 118 to 122, so column 117 (centre 117.5) keeps
// the line's red and column 123 is empty above it. A hard window covers 80 to 120: 119 is blue, 78
// and 120 are red. In "looped" the position 10 leaves 30 of the 40 units left of the curve's
// start, and they return at the right end as 170 to 200, so 175 is blue and 165 red. "notLooped"
// simply loses them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionTracerFeedbackTest,
    ::testing::Values(
        FeedbackCase{"bar",
                     1,
                     2,
                     120,
                     0,
                     0,
                     0,
                     {{120, 10}, {120, 90}, {120, 50}, {120, 1}, {120, 99}},
                     {{100, 50}, {130, 50}, {117, 50}},
                     {{150, 90}, {123, 90}, {120, 0}}},
        // Bipolar, the bar stands on the middle line, the floor of a bipolar fill.
        FeedbackCase{"barBipolar",
                     1,
                     2,
                     120,
                     0,
                     0,
                     0,
                     {{120, 60}, {120, 99}, {120, 50}},
                     {{100, 50}},
                     {{120, 40}, {120, 10}},
                     1},
        FeedbackCase{"hard",
                     1,
                     1,
                     120,
                     0,
                     0,
                     0,
                     {{85, 50}, {115, 50}, {119, 50}},
                     {{70, 50}, {130, 50}, {120, 50}, {78, 50}},
                     {{120, 90}}},
        FeedbackCase{"stereo",
                     1,
                     1,
                     120,
                     1,
                     40,
                     0,
                     {{85, 50}, {5, 50}, {35, 50}},
                     {{45, 50}, {70, 50}, {130, 50}},
                     {}},
        FeedbackCase{
            "stereoBars", 1, 2, 120, 1, 40, 0, {{120, 90}, {40, 90}}, {{80, 50}}, {{80, 90}}},
        FeedbackCase{"looped",
                     1,
                     1,
                     10,
                     0,
                     0,
                     1,
                     {{5, 50}, {190, 50}, {175, 50}},
                     {{20, 50}, {150, 50}, {165, 50}},
                     {}},
        FeedbackCase{"notLooped", 1, 1, 10, 0, 0, 0, {{5, 50}}, {{20, 50}, {190, 50}}, {}},
        FeedbackCase{"off", 0, 2, 120, 0, 0, 0, {}, {{120, 50}, {100, 50}}, {{120, 90}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FunctionTracerShaderTest, TheSmoothScannerRisesTowardsItsPosition)
{
    TracerUniforms u = FeedbackUniforms();
    u.curveFeedback = 1;
    u.feedbackType = 0;
    u.feedbackX0 = 120.0f;
    const juce::Image pixels = Curve("feedback_smooth", Horizontal(50), u);
    int previous = -1;
    // All within the window from 80 to 120, and in increasing order, since each must be bluer than
    // the one before.
    for (const int x : {82, 90, 100, 110, 118})
    {
        const juce::Colour c = At(pixels, x, 50);
        EXPECT_EQ(c.getAlpha(), 255) << x;
        EXPECT_GT(c.getBlue(), previous) << x << Describe(c);
        // A mix of pure red and pure blue keeps this sum: whatever one channel gains the other
        // loses.
        EXPECT_EQ(c.getRed() + c.getBlue(), 255) << x << Describe(c);
        previous = c.getBlue();
    }
    EXPECT_GT(At(pixels, 118, 50).getBlue(), 230);
    // 79 and 121 lie just outside the two ends: the tint stops at its strongest point instead of
    // fading out beyond it.
    for (const int x : {70, 79, 121, 150})
    {
        EXPECT_EQ(At(pixels, x, 50), kTracerRed) << x << Describe(At(pixels, x, 50));
    }
}

TEST_F(FunctionTracerShaderTest, TheFillTakesTheScannerOnlyWhenAskedTo)
{
    TracerUniforms u = FeedbackUniforms();
    u.fillUnderCurve = 1;
    u.curveFeedback = 1;
    u.feedbackType = 1;
    u.feedbackX0 = 120.0f;
    for (const int fillFeedback : {0, 1})
    {
        u.fillFeedback = fillFeedback;
        const juce::Image pixels =
            Curve("feedback_fill" + std::to_string(fillFeedback), Horizontal(50), u);
        // Row 25 is between the floor at 1 and the line at 50, so it shows the fill alone; column
        // 100 is inside the scanner's window and column 60 outside it.
        const juce::Colour inside = At(pixels, 100, 25);
        EXPECT_GT(inside.getAlpha(), 0);
        EXPECT_LT(inside.getAlpha(), 255);
        EXPECT_EQ(IsBlue(inside), fillFeedback == 1) << Describe(inside);
        EXPECT_EQ(IsRed(inside), fillFeedback == 0) << Describe(inside);
        EXPECT_TRUE(IsRed(At(pixels, 60, 25))) << Describe(At(pixels, 60, 25));
        EXPECT_TRUE(IsBlue(At(pixels, 100, 50))) << "the line takes it in both cases";
    }
}

TEST_F(FunctionTracerShaderTest, InputsWithoutACurveOrWidthDrawNothingTheyDoNotAskFor)
{
    // Glow, fill and a bar through the middle are all switched on, so an empty picture proves that
    // the point count alone silences each of them.
    TracerUniforms u;
    u.glowSize = 10.0f;
    u.fillUnderCurve = 1;
    u.curveFeedback = 1;
    u.feedbackType = 2;
    u.feedbackX0 = 100.0f;
    u.feedbackWidth = 40.0f;
    // Fewer than 2 points in a chunk: its quad (here the whole window) stays empty.
    for (const int count : {0, 1})
    {
        const juce::Image pixels =
            Frame("points" + std::to_string(count),
                  [&](juce::OpenGLShaderProgram& program)
                  {
                      // 64 points as x, y pairs; the values not given are 0. One real point at
                      // (100, 50) is there to be drawn wrongly as a dot when the count is 1.
                      const std::array<float, 128> segments{100.0f, 50.0f};
                      const GLuint id = program.getProgramID();
                      // The chunk's uniforms are set by hand here, because this test chooses the
                      // point count itself rather than leaving it to DrawCurveSegments.
                      glUniform1fv(glGetUniformLocation(id, "segments"), 128, segments.data());
                      glUniform1i(glGetUniformLocation(id, "nb_segments"), count);
                      glUniform1f(glGetUniformLocation(id, "width"), kTracerWidth);
                      glUniform1f(glGetUniformLocation(id, "total_width"), kTracerWidth);
                      glUniform1f(glGetUniformLocation(id, "height"), kTracerHeight);
                      glUniform1f(glGetUniformLocation(id, "offset_x"), 0.0f);
                      SetTracerUniforms(program, u);
                      // The texture coordinates run from 0 to 1 with the position, from the bottom
                      // left to the top right of the window.
                      glBegin(GL_QUADS);
                      glTexCoord2f(0.0f, 0.0f);
                      glVertex2f(0.0f, 0.0f);
                      glTexCoord2f(0.0f, 1.0f);
                      glVertex2f(0.0f, kTracerHeight);
                      glTexCoord2f(1.0f, 1.0f);
                      glVertex2f(kTracerWidth, kTracerHeight);
                      glTexCoord2f(1.0f, 0.0f);
                      glVertex2f(kTracerWidth, 0.0f);
                      glEnd();
                  });
        EXPECT_TRUE(IsEmpty(pixels)) << count;
    }

    // Thickness 0 without glow or fill: no line and no bar.
    TracerUniforms none;
    none.thickness = 0.0f;
    none.curveFeedback = 1;
    none.feedbackType = 2;
    none.feedbackX0 = 100.0f;
    EXPECT_TRUE(IsEmpty(Curve("thickness0", Horizontal(50), none)));

    // A negative glow is no glow; a scanner window of width 0 tints nothing; repeated points
    // draw the line they repeat.
    TracerUniforms plain;
    plain.marginBottom = 10.0f;
    plain.fillUnderCurve = 1;
    const juce::Image reference = Curve("plain", Horizontal(50), plain);
    TracerUniforms negativeGlow = plain;
    negativeGlow.glowSize = -5.0f;
    TracerUniforms noWindow = plain;
    noWindow.curveFeedback = 1;
    // The fill is asked to take the tint as well, so a window of width 0 would show in either the
    // line or the fill.
    noWindow.fillFeedback = 1;
    noWindow.feedbackX0 = 120.0f;
    noWindow.feedbackWidth = 0.0f;
    TracerUniforms noSmoothWindow = noWindow;
    // noWindow keeps type 0, the rising tint; this one covers the hard-edged type 1 with the same
    // width of 0.
    noSmoothWindow.feedbackType = 1;
    // The repeats at 100 and 150 make segments of length zero, which must add nothing and leave no
    // hole.
    const std::vector<GLPoint> repeated{{0, 50},   {50, 50},  {100, 50}, {100, 50},
                                        {100, 50}, {150, 50}, {150, 50}, {200, 50}};
    int x = 0;
    int y = 0;
    for (const auto& [name, image] :
         {std::pair{"negativeGlow", Curve("negativeGlow", Horizontal(50), negativeGlow)},
          std::pair{"noWindow", Curve("noWindow", Horizontal(50), noWindow)},
          std::pair{"noSmoothWindow", Curve("noSmoothWindow", Horizontal(50), noSmoothWindow)},
          std::pair{"repeated", Curve("repeated", repeated, plain)}})
    {
        // No tolerance: these inputs have to give the very same pixels as the plain curve.
        EXPECT_EQ(LargestDifference(image, reference, 0, &x, &y), 0)
            << name << " at " << x << ", " << y;
    }
}

TEST_F(FunctionTracerShaderTest, NothingIsDrawnOutsideTheQuad)
{
    // The quad spans x 50 ... 154 (the last point plus the margin 4) and y 0 ... 60; the glow,
    // the fill and a bar at x = 160 would reach beyond it.
    TracerUniforms u;
    u.glowSize = 20.0f;
    u.fillUnderCurve = 1;
    u.curveFeedback = 1;
    u.feedbackType = 2;
    u.feedbackX0 = 160.0f;
    const std::vector<GLPoint> points{{50, 50}, {100, 50}, {150, 50}};
    const juce::Image pixels = Curve("quad", points, u, 4, {0.0f, 0.0f, kTracerWidth, 60.0f});
    EXPECT_EQ(At(pixels, 100, 50), kTracerRed);
    EXPECT_GT(At(pixels, 100, 59).getAlpha(), 0) << "the glow up to the quad's top";
    // Column 153 lies past the last point at 150 but inside the margin, so what shows there is the
    // end of the curve, not its middle.
    EXPECT_GT(At(pixels, 153, 50).getAlpha(), 0) << "and to its right edge";
    for (int y = 0; y < kTracerHeight; ++y)
    {
        for (int x = 0; x < kTracerWidth; ++x)
        {
            if (x < 50 || x >= 154 || y >= 60)
            {
                // An assertion, so that a quad drawn too large ends the test at its first pixel
                // instead of reporting thousands.
                ASSERT_EQ(At(pixels, x, y).getARGB(), 0u) << x << ", " << y;
            }
        }
    }
}

TEST_F(FunctionTracerShaderTest, CurvesOutsideTheHeightOrGoingBackStayContinuous)
{
    TracerUniforms u;
    u.fillUnderCurve = 1;
    u.marginBottom = 5.0f;
    // From below the window to above it: only the part inside shows, every row it crosses.
    const juce::Image steep = Curve("outside", {{0, -60}, {100, 50}, {200, 160}}, u);
    for (int y = 0; y < kTracerHeight; ++y)
    {
        // The curve is y = 1.1 x - 60, solved for x at the row's centre: row 0 gives 60.5 / 1.1 =
        // 55 and row 99 gives 159.5 / 1.1 = 145.
        const int x = static_cast<int>(std::lround((static_cast<float>(y) + 60.5f) / 1.1f));
        EXPECT_EQ(At(steep, x, y).getAlpha(), 255) << x << ", " << y;
    }
    EXPECT_EQ(At(steep, 20, 90).getARGB(), 0u) << "above the curve";
    // At x = 20 the curve is at about -38, so row 2 lies above the curve yet under the floor at 5,
    // and no fill belongs there.
    EXPECT_EQ(At(steep, 20, 2).getARGB(), 0u) << "the curve is under the floor there";

    // A vertical run and a run going back left: the line has no gap.
    const juce::Image vertical = Curve("vertical", {{0, 20}, {100, 20}, {100, 80}, {200, 80}}, u);
    // Two points share x = 100, so one x has every height from 20 to 80; a shader that looked up a
    // single height per column would leave a gap here.
    for (int y = 20; y <= 80; ++y)
    {
        EXPECT_EQ(At(vertical, 100, y), kTracerRed) << y;
    }
    const juce::Image back = Curve("back", {{0, 30}, {120, 30}, {80, 70}, {200, 70}}, u);
    for (int y = 30; y <= 70; ++y)
    {
        // The segment runs from (120, 30) back to (80, 70), one column left per row up: row 50 is
        // crossed at x = 100. Columns 80 to 120 are passed three times, which breaks the
        // increasing x that PlanCurveChunks describes.
        const int x = 120 - (y - 30);
        EXPECT_EQ(At(back, x, y), kTracerRed) << x << ", " << y;
    }
}
