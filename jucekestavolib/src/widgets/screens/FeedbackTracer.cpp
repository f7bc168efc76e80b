/*
 * Draws a parameter's recent feedback values as a curve that fills from the right edge leftwards
 * and then scrolls. UpdateViewFromModel turns the controller's byte block into float samples, and
 * AppendSamples drops the oldest ones and packs the new ones into mHistory as nearly straight
 * runs, each a sample count and an end value. RenderOpenGL turns those runs into vertices and
 * draws them with a shader, while PaintSmartComponent draws the grid, graduation and centre lines
 * in the software layer. Both passes derive their insets from GetLineWidth and place values by the
 * same rule, so curve and lines agree. ReadAttributes has to run before samples arrive, because
 * mHistorySize sets both the capacity and the horizontal scale.
 */
#include "widgets/screens/FeedbackTracer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/ADrawable.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/ColourText.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <juce_opengl/juce_opengl.h>
#include <limits>
#include <random>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kFeedbackTracerProgram = "common/FeedbackTracer";
constexpr const char* kFeedbackTracerDefaultProgram = "common/Default";
// Serves both as the upper limit for number attributes and as a slope no real sample matches,
// which makes AppendSamples start a new run.
constexpr float kFeedbackTracerFloatMax = std::numeric_limits<float>::max();

// Widgets pulse out of step: each draws its phase once from one generator per process.
float DrawPhase()
{
    static std::mt19937 generator{std::random_device{}()};
    // Gives one of the hundred values 0.00, 0.01 .. 0.99.
    return static_cast<float>(generator() % 100u) * 0.01f;
}

juce::Colour ScaleAlpha(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    // The clamp comes before the cast because converting an out-of-range float to uint8 is
    // undefined. The cast also selects the 0 to 255 overload of withAlpha rather than the 0 to 1
    // float one. An alpha of 255 scaled by 0.35 gives 89.
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

// Index 0 counts as a multiple of everything, so the first grid line always gets full strength.
// `of` must not be 0.
bool IsMultiple(uint64_t i, uint64_t of)
{
    return i % of == 0;
}
} // namespace

FeedbackTracer::FeedbackTracer(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
    , mLastFrameTime(AnimationClock::Now())
    , mPhase(DrawPhase())
{
    SetNeedsGLRepaint(true);
}

std::unique_ptr<FeedbackTracer> FeedbackTracer::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto tracer = std::make_unique<FeedbackTracer>(name, shared.GetParameterControllerGenerator(),
                                                   params.mMainParamId);
    // Runs on the finished object because the fallback for the history size asks the controller of
    // entry 0. If it throws, the unique_ptr frees the tracer.
    tracer->ReadAttributes(node, name, shared);
    return tracer;
}

// Passes the current member values as fallbacks, so an absent attribute leaves the default in
// place; the grid colour, data type and history size are handled differently below.
void FeedbackTracer::ReadAttributes(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto colour = [&](const char* attribute, juce::Colour fallback)
    { return ReadColourAttributeOrDefault(attribute, node, style, fallback, shared); };
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const char* attribute, float current)
    {
        return ReadOptionalNumberAttribute<float>(attribute, node, style, current,
                                                  kFeedbackTracerFloatMax, &constants);
    };
    const auto count = [&](const char* attribute, uint64_t current, uint64_t maximum)
    {
        return ReadOptionalNumberAttribute<uint64_t>(attribute, node, style, current, maximum,
                                                     &constants);
    };

    mFeedbackColour = colour("feedback-color", mFeedbackColour);
    mCentreColour = colour("center-color", mCentreColour);
    mGraduationColour = colour("graduation-color", mGraduationColour);
    // Falls back to the graduation colour, not to its own member, so this has to follow the line
    // that reads "graduation-color".
    mGridColour = colour("grid-color", mGraduationColour);
    mGlowSize = number("glow-size", mGlowSize);
    mLineThickness = number("line-thickness", mLineThickness);
    mThicknessRelativeToWidth = flag("line-thickness-relative-to-width", mThicknessRelativeToWidth);
    mPretty = flag("pretty", mPretty);
    mPrettyDoubleGradient = flag("pretty-double-gradient", mPrettyDoubleGradient);
    mBipolar = flag("bipolar", mBipolar);
    mWithAlpha = flag("with-alpha", mWithAlpha);
    mWithAlphaDoubleGradient = flag("with-alpha-double-gradient", mWithAlphaDoubleGradient);
    mGraduationGradient = flag("graduation-gradient", mGraduationGradient);
    mPulse = flag("pulse", mPulse);
    mHorizontalGridCount = count("horizontal-grid", mHorizontalGridCount, kMaxGridCount);
    mVerticalGridCount = count("vertical-grid", mVerticalGridCount, kMaxGridCount);

    const std::string type = ReadAttributeOrDefault("feedback-data-type", node, style, "float");
    if (type == "float")
    {
        mDataType = kFloat;
    }
    else if (type == "byte")
    {
        mDataType = kByte;
    }
    else
    {
        KESTAVO_THROW(name + ": feedback-data-type unknown: " + type);
    }

    // 0 means that no size was given. The size is then taken from the controller's current data
    // block: its byte count, limited to kMaxHistorySize, becomes the number of samples.
    mHistorySize = count("feedback-history-size", 0, kMaxHistorySize);
    if (mHistorySize == 0 && GetEntryCount() > 0)
    {
        if (DeclarativeUI::IParameterController* controller = GetEntry(0).mController.get();
            controller != nullptr && controller->IsData())
        {
            size_t size = 0;
            controller->GetData(size);
            mHistorySize = std::min<uint64_t>(size, kMaxHistorySize);
        }
    }
}

// Turns the thickness from pixels at the loaded width into a fraction of the width, which
// GetLineWidth multiplies by the current width. A thickness of 2 at width 200 becomes 0.01 and
// gives 4 pixels at width 400. It must run once only, since a second call would divide again.
void FeedbackTracer::UpdateAfterChildrenLoading()
{
    if (mThicknessRelativeToWidth && getWidth() > 0)
    {
        mLineThickness /= static_cast<float>(getWidth());
    }
}

float FeedbackTracer::GetLineWidth() const
{
    const float base =
        mThicknessRelativeToWidth ? static_cast<float>(getWidth()) : GetRenderScale();
    return base * mLineThickness;
}

// Maps a value to pixels counted upwards from the bottom, inset by one line width at both ends.
// Bipolar spreads 0..1 over the whole span; unipolar puts 0.5 at the bottom and 1 at the top. With
// height 104 and line width 2 the span is 100, so 0.75 lies at 77 in bipolar mode and at 52 in
// unipolar mode.
float FeedbackTracer::ValueToY(float value) const
{
    const float u = GetLineWidth();
    const float span = static_cast<float>(getHeight()) - 2.0f * u;
    return u + (mBipolar ? value * span : 2.0f * (value - 0.5f) * span);
}

// Left end of the curve while the history is still filling. With 250 of 1000 samples written and
// width 400, the 750 empty places take 300 pixels. The min keeps the unsigned subtraction from
// wrapping.
float FeedbackTracer::GetStartX() const
{
    if (mHistorySize == 0)
    {
        return 0.0f;
    }
    const double unwritten = static_cast<double>(mHistorySize - std::min(mWritten, mHistorySize));
    return static_cast<float>(std::floor(unwritten * static_cast<double>(getWidth()) /
                                         static_cast<double>(mHistorySize)));
}

// Resets the count and the runs together, since GetStartX relies on the count matching the runs.
// It requests no repaint; the callers do that.
void FeedbackTracer::ClearHistory()
{
    mWritten = 0;
    mHistory.clear();
}

// Reads entry 0 whichever id changed. Samples that arrive while the feedback is hidden are
// dropped, so the curve starts empty when shown again.
void FeedbackTracer::UpdateViewFromModel(int32_t /*id*/)
{
    if (!mShown || GetEntryCount() == 0)
    {
        return;
    }
    const DeclarativeUI::IParameterController* controller = GetEntry(0).mController.get();
    if (controller == nullptr)
    {
        return;
    }
    size_t size = 0;
    const uint8_t* data = controller->GetData(size);
    if (data == nullptr || size == 0)
    {
        return;
    }
    if (mDataType == kByte)
    {
        mSamples.resize(size);
        for (size_t i = 0; i < size; ++i)
        {
            // Maps 0..255 to 0..1; a byte of 51 becomes 0.2.
            mSamples[i] = static_cast<float>(data[i]) / 255.0f;
        }
    }
    else
    {
        // Whole floats only; the bytes need not be aligned for a float.
        const size_t count = size / sizeof(float);
        mSamples.resize(count);
        if (count > 0)
        {
            std::memcpy(mSamples.data(), data, count * sizeof(float));
        }
        for (float& sample : mSamples)
        {
            // A NaN would fail every comparison in the slope test of AppendSamples and so be
            // merged into a run, and its value would reach the vertices.
            if (!std::isfinite(sample))
            {
                sample = 0.0f;
            }
        }
    }
    AppendSamples(mSamples.data(), mSamples.size());
}

// Removes `excess` samples from the old end. The head run is special: its value is where the curve
// starts, and its count is a level stretch at that value, while later runs are straight lines from
// the previous value to their own. That is why the last remaining run is kept with count 0 instead
// of being removed.
void FeedbackTracer::Trim(double excess)
{
    double d = excess;
    while (d > 0.0 && !mHistory.empty())
    {
        FeedbackRun& head = mHistory.front();
        if (d <= head.mCount)
        {
            head.mCount = static_cast<float>(head.mCount - d);
            return;
        }
        if (mHistory.size() == 1)
        {
            head.mCount = 0.0f;
            return;
        }
        // With head {0, 0.0}, next {4, 1.0} and d = 1, the head value becomes 1 - 1 * 3 / 4 = 0.25
        // and next keeps 3 samples, so the rest of the line does not move.
        FeedbackRun& next = mHistory[1];
        d -= head.mCount;
        if (d < next.mCount)
        {
            // The cut falls inside the next run: the head marks the start at the run's
            // straight-line value there.
            head.mValue = static_cast<float>(next.mValue - (next.mValue - head.mValue) *
                                                               (next.mCount - d) / next.mCount);
            head.mCount = 0.0f;
            next.mCount = static_cast<float>(next.mCount - d);
            return;
        }
        // The cut reaches at least the end of the next run, which now becomes the head. The
        // following pass takes d off its count, leaving its end value as the starting point.
        mHistory.pop_front();
    }
}

// Adds a block of samples, oldest first. Returns false when the picture would be unchanged and no
// redraw was requested.
bool FeedbackTracer::AppendSamples(const float* samples, size_t count)
{
    const uint64_t oldWritten = mWritten;
    mWritten += count;
    if (mWritten > mHistorySize)
    {
        mWritten = mHistorySize;
        // Makes room before the new samples go in. With a size of 1000, 900 written and 256
        // arriving, 156 old samples are removed.
        Trim(static_cast<double>(oldWritten + count - mHistorySize));
    }
    if (count > 0 && samples != nullptr)
    {
        float slope = 0.0f;
        if (mHistory.empty())
        {
            // A run of length 0 marks the starting height. The loop then gives the first sample a
            // run of its own, because it never extends a lone head.
            mHistory.push_back({0.0f, samples[0]});
        }
        else if (mHistory.size() == 1)
        {
            slope = kFeedbackTracerFloatMax;
        }
        else
        {
            const FeedbackRun& last = mHistory.back();
            const FeedbackRun& previous = mHistory[mHistory.size() - 2];
            // Picks up the slope of the newest run so that a straight line can continue across
            // block borders. A run without length has no slope, so the sentinel forces a new one.
            slope = last.mCount > 0.0f ? (last.mValue - previous.mValue) / last.mCount
                                       : kFeedbackTracerFloatMax;
        }
        float anchor = mHistory.back().mValue;
        float run = 1.0f;
        for (size_t i = 0; i < count; ++i)
        {
            const float g = samples[i];
            // Slope from the anchor to this sample, `run` samples further on. The anchor is the
            // first sample of a run begun in this block, or the end of the run carried over from
            // the last one.
            const float k = (g - anchor) / run;
            FeedbackRun& last = mHistory.back();
            // A sample joins the run while its slope stays within 8 % plus 0.001 of the run's
            // slope. After 0.1, 0.2, 0.3 the slope is 0.1 and the tolerance 0.009; another 0.3
            // gives 0.2 / 3 = 0.067 and starts a new run. Only the end value of a run is kept, so
            // the limit of 8 samples bounds how far the detail can drift.
            if (mHistory.size() == 1 || last.mCount >= 8.0f ||
                std::abs(slope - k) > 0.08f * std::abs(slope) + 0.001f)
            {
                mHistory.push_back({1.0f, g});
                slope = k;
                run = 1.0f;
                anchor = g;
            }
            else
            {
                last.mCount += 1.0f;
                last.mValue = g;
                run += 1.0f;
            }
        }
    }

    // A level, full history packs into runs of 8, plus the head and one partly trimmed run: at
    // most 130 for 1024 samples. The cheap size test thus spares most moving curves the scan
    // below. A history still filling is never flat here, because its left end moves.
    bool flat =
        mWritten == mHistorySize && !mHistory.empty() && mHistory.size() <= mHistorySize / 8 + 2;
    if (flat)
    {
        const float head = mHistory.front().mValue;
        flat = std::all_of(mHistory.begin(), mHistory.end(),
                           [head](const FeedbackRun& r)
                           { return std::abs(r.mValue - head) <= 0.001f; });
    }
    if (flat)
    {
        const float value = mHistory.back().mValue;
        // Scrolling a level line shows no change, so only the first flat block at a given value is
        // drawn.
        if (value == mLastConstantValue)
        {
            return false;
        }
        mLastConstantValue = value;
    }
    else
    {
        // Forgets the level, so that the next flat history is drawn once even if it settles at the
        // earlier value.
        mLastConstantValue = -1.0f;
    }
    ++mRedrawRequests;
    MarkForGLRedraw();
    return true;
}

// Writes one vertex at the start of each run and one at the end of the last. At width 400 and 1000
// samples a run of 8 covers 3.2 pixels. Returns the number of real vertices, as mVertices also
// holds kVertexPadding zero points behind them; callers must not use its size as the count.
size_t FeedbackTracer::BuildVertices()
{
    mVertices.clear();
    if (!mHistory.empty())
    {
        const float m = mHistorySize > 0
                            ? static_cast<float>(getWidth()) / static_cast<float>(mHistorySize)
                            : 0.0f;
        float x = GetStartX();
        float y = ValueToY(mHistory.front().mValue);
        for (const FeedbackRun& run : mHistory)
        {
            if (mVertices.size() >= kMaxDrawnRuns)
            {
                break;
            }
            mVertices.push_back({x, y});
            x += m * run.mCount;
            y = ValueToY(run.mValue);
        }
        // The end of the last run too: the newest sample lies at the right edge.
        if (mVertices.size() < kMaxDrawnRuns)
        {
            mVertices.push_back({x, y});
        }
    }
    const size_t count = mVertices.size();
    mVertices.resize(count + kVertexPadding, GLPoint{});
    return count;
}

// glUniform calls write to the program in use, so this has to be called while `program` is
// current; RenderOpenGL hands it to DrawCurveSegments as a callback.
void FeedbackTracer::SetShaderUniforms(juce::OpenGLShaderProgram& program) const
{
    using namespace juce::gl;
    const float u = GetLineWidth();
    glUniform1f(UniformLocation(program, "time"), mElapsedSeconds + mPhase);
    // The core is 80 % of the line width but never thinner than one pixel: a width of 2 gives 1.6,
    // a width of 1 gives 1.
    glUniform1f(UniformLocation(program, "thickness"), std::max(0.8f * u, 1.0f));
    glUniform1f(UniformLocation(program, "glow_size"), GetRenderScale() * mGlowSize * 0.6f);
    glUniform1i(UniformLocation(program, "white_right"), mPretty ? 1 : 0);
    glUniform1i(UniformLocation(program, "curve_gradient_opacity"), mPrettyDoubleGradient ? 1 : 0);
    glUniform1i(UniformLocation(program, "fill_with_alpha"), mWithAlpha ? 1 : 0);
    glUniform1i(UniformLocation(program, "fill_gradient_opacity"),
                mWithAlphaDoubleGradient ? 1 : 0);
    glUniform1i(UniformLocation(program, "pulse"), mPulse ? 1 : 0);
    glUniform1i(UniformLocation(program, "bipolar"), mBipolar ? 1 : 0);
    const juce::Colour c = mFeedbackColour;
    glUniform4f(UniformLocation(program, "color"), c.getRed() / 255.0f, c.getGreen() / 255.0f,
                c.getBlue() / 255.0f, c.getAlpha() / 255.0f);
}

void FeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    GLRenderContext* context = FindGLContext();
    if (context == nullptr)
    {
        return;
    }
    const int64_t now = AnimationClock::Now();
    const int64_t elapsed = now - mLastFrameTime;
    mLastFrameTime = now;
    // The clock difference is scaled by 1e-9 in two steps: 16666667 becomes 16666 by integer
    // division, then about 0.0167 seconds.
    mElapsedSeconds += static_cast<float>(elapsed / 1000) * 1e-6f;

    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so it needs the identity first. The projection puts
    // the origin at the bottom left in component pixels, as ValueToY expects.
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -width, width);
    // JUCE paints the software layer over the OpenGL pass: the background fill goes here, under
    // the curve, instead of over it.
    if (const juce::Colour background = GetBackground().GetColour(); background.getAlpha() != 0)
    {
        FillRectangle({0.0f, 0.0f, width, height}, background);
    }
    // Comes after the background fill, so an empty history still shows the background.
    if (mHistory.empty())
    {
        return;
    }
    const size_t count = BuildVertices();
    context->UseShaderProgram(kFeedbackTracerProgram);
    juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram();
    if (program != nullptr)
    {
        const float u = GetLineWidth();
        const auto margin = static_cast<int32_t>(std::trunc(std::max(u, mGlowSize)));
        DrawCurveSegments(
            mVertices, count, margin, {0.0f, 0.0f, width, height},
            [this](juce::OpenGLShaderProgram& current) { SetShaderUniforms(current); }, *program);
    }
    // Runs whether or not the tracer's program was available, so later drawing does not inherit
    // it.
    context->UseShaderProgram(kFeedbackTracerDefaultProgram);
}

juce::Colour FeedbackTracer::GridLineColour(uint64_t i) const
{
    const uint64_t n = mHorizontalGridCount;
    float factor = 0.35f;
    if (n < 12)
    {
        factor = 1.0f;
    }
    else if (n == 12)
    {
        factor = IsMultiple(i, 3) ? 1.0f : 0.35f;
    }
    else if (n == 16)
    {
        factor = IsMultiple(i, 4) ? 1.0f : 0.35f;
    }
    else if (n == 32)
    {
        factor = IsMultiple(i, 8) ? 1.0f : (IsMultiple(i, 4) ? 0.675f : 0.35f);
    }
    else
    {
        factor = IsMultiple(i, 8) ? 1.0f : 0.35f;
    }
    return ScaleAlpha(mGridColour, factor);
}

void FeedbackTracer::FillLine(juce::Graphics& g, juce::Rectangle<float> area,
                              juce::Colour colour) const
{
    const float u = GetLineWidth();
    const auto width = static_cast<float>(getWidth());
    if (mGraduationGradient)
    {
        // Fades from transparent at both insets to the full colour in the middle. The ends come
        // from the component width, not from `area`, which fits because the callers pass areas
        // from u to width - u.
        juce::ColourGradient gradient(colour.withAlpha(static_cast<juce::uint8>(0)), u, 0.0f,
                                      colour.withAlpha(static_cast<juce::uint8>(0)), width - u,
                                      0.0f, false);
        gradient.addColour(0.5, colour);
        g.setGradientFill(gradient);
    }
    else
    {
        g.setColour(colour);
    }
    g.fillRect(area);
}

void FeedbackTracer::PaintSmartComponent(juce::Graphics& g)
{
    // Under an OpenGL context the background is filled in the OpenGL pass (see RenderOpenGL).
    if (FindGLContext() == nullptr)
    {
        SmartComponent::PaintSmartComponent(g);
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float w = width - 2.0f;
    const float h = height - 2.0f;

    const uint64_t n = mHorizontalGridCount;
    // "horizontal-grid" divides the width, so these lines are vertical. Both edges are included,
    // giving n + 1 lines: with width 402 and n = 4 they start at 1, 101, 201, 301 and 401. A 1
    // pixel outline fills the 2 pixel wide rectangle completely.
    for (uint64_t i = 0; n > 0 && i <= n; ++i)
    {
        g.setColour(GridLineColour(i));
        g.drawRect(juce::Rectangle<float>(static_cast<float>(i) * w / static_cast<float>(n) + 1.0f,
                                          1.0f, 2.0f, h),
                   1.0f);
    }
    // The top and bottom borders are drawn even without a grid, in the strength of the last
    // vertical line; for n = 0 that is the full colour.
    g.setColour(GridLineColour(n));
    g.drawRect(juce::Rectangle<float>(1.0f, 1.0f, w, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(1.0f, h + 1.0f, w, 2.0f), 1.0f);

    const uint64_t m = mVerticalGridCount;
    g.setColour(ScaleAlpha(mGridColour, 0.35f));
    // Inner lines only, since the borders are already drawn; a count of 0 or 1 adds none.
    for (uint64_t j = 1; j < m; ++j)
    {
        g.drawRect(juce::Rectangle<float>(
                       1.0f, static_cast<float>(j) * h / static_cast<float>(m) + 1.0f, w, 2.0f),
                   1.0f);
    }

    const float u = GetLineWidth();
    const float hu = height - 2.0f * u;
    const float lineHeight = std::ceil(u / 2.0f);
    if (mGraduationColour.getAlpha() != 0)
    {
        const juce::Colour colour = ScaleAlpha(mGraduationColour, mShown ? 1.0f : 0.1f);
        // 0.5 is left out of both lists because the centre line below marks it.
        const float bipolarValues[] = {0.0f, 0.25f, 0.75f, 1.0f};
        const float unipolarValues[] = {0.625f, 0.75f, 0.875f, 1.0f};
        for (const float v : mBipolar ? bipolarValues : unipolarValues)
        {
            // The distance from the top of the band, as y runs downwards here: ValueToY mirrored.
            // With a band of 100, 0.25 in bipolar mode and 0.625 in unipolar mode both give 75.
            // Subtracting u / 4 below centres a line about u / 2 high on that position.
            const float k = mBipolar ? (1.0f - v) * hu : (v > 0.5f ? (2.0f - 2.0f * v) * hu : hu);
            FillLine(g, {u, std::round(u + k - u / 4.0f), width - 2.0f * u, lineHeight}, colour);
        }
    }
    const juce::Colour centreBase =
        mCentreColour == juce::Colour(0x00FFFFFFu) ? mGraduationColour : mCentreColour;
    const juce::Colour centre = ScaleAlpha(centreBase, mShown ? 1.0f : 0.5f);
    FillLine(
        g,
        {u, std::round((mBipolar ? hu / 2.0f : hu) + u - u / 4.0f), width - 2.0f * u, lineHeight},
        centre);
}

// Registers a slot when its name is first asked for and passes unknown names to the base class.
bool FeedbackTracer::CreateSlotOnDemand(const std::string& name)
{
    if (name == "ShowFeedback")
    {
        RegisterSlot<void(int)>(name, [this](int shown) { ShowFeedback(shown); });
        return true;
    }
    if (name == "SetBipolar")
    {
        RegisterSlot<void(int)>(name, [this](int bipolar) { SetBipolar(bipolar != 0); });
        return true;
    }
    if (name == "SetUnipolar")
    {
        // The argument is inverted: 0 selects bipolar, any other value unipolar.
        RegisterSlot<void(int)>(name, [this](int unipolar) { SetBipolar(unipolar == 0); });
        return true;
    }
    if (name == "SetFeedbackColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& hex)
                                               { SetFeedbackColour(hex); });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void FeedbackTracer::ShowFeedback(int shown)
{
    const bool show = shown != 0;
    if (show == mShown)
    {
        return;
    }
    mShown = show;
    if (!mShown)
    {
        // Hiding discards the curve, so old samples are not joined to those that arrive after it
        // is shown again.
        ClearHistory();
    }
    repaint();
}

void FeedbackTracer::SetBipolar(bool bipolar)
{
    // The history holds unmapped values and ValueToY applies the mode when drawing, so the runs
    // stay valid.
    mBipolar = bipolar;
    repaint();
}

void FeedbackTracer::SetFeedbackColour(const std::string& hex)
{
    // Checks only the first character, and a refused text leaves the old colour in place. The cast
    // is needed because isxdigit is undefined for negative char values.
    if (hex.empty() || std::isxdigit(static_cast<unsigned char>(hex.front())) == 0)
    {
        CLog::Log(kGui, LogLevel::Error, "[FeedbackTracer] ", getName().toStdString(),
                  ": SetFeedbackColor needs a hexadecimal ARGB colour, not \"", hex, "\"");
        return;
    }
    mFeedbackColour = ColourFromHexText(hex);
    // The colour is used only as a shader uniform, so the software layer needs no repaint.
    MarkForGLRedraw();
}

void FeedbackTracer::OnParamIdChanged(int32_t index, int32_t /*id*/)
{
    // The history belongs to the parameter of entry 0; samples of a new one must not continue the
    // old curve. mHistorySize keeps its value.
    if (index == 0 && mWritten != 0)
    {
        ClearHistory();
        repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib
