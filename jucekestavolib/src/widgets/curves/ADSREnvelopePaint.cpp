/*
 * Draws the envelope in two ways from one set of samples. BuildEnvelopeSamples turns the points,
 * curve amounts and sustain style into a polyline with y down, and GetFeedbackMarker places the
 * playing voice on it. PaintSmartComponent strokes and fills that line in software when there is
 * no feedback type; otherwise RenderOpenGL draws it with the tracer shader. The OpenGL side caches
 * flipped vertices in BuildCurveVertices and rebuilds them only while the dirty flag is set, so a
 * change of shape has to set that flag.
 */
#include "graphics/GLRenderContext.h"
#include "lookandfeel/ALookAndFeel.h"
#include "widgets/curves/ADSREnvelope.h"
#include "widgets/curves/CurveShaders.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kTracerProgram = "common/FunctionTracer";

/** The colour with its alpha byte replaced by min(255, nearest integer of alpha x factor). */
juce::Colour AlphaTimes(juce::Colour colour, float factor)
{
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * factor);
    // The cast selects the byte overload of withAlpha; a float argument would be read as an
    // opacity of 0 to 1.
    return colour.withAlpha(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
}

/** The alpha byte of a fill amount: 0 up to 0, 255 from 1, else the nearest of a x 255. */
uint8_t AlphaOfAmount(float amount)
{
    // Written as a negation so that NaN also ends here instead of reaching the cast. An amount of
    // 0.2 gives 51.
    if (!(amount > 0.0f))
    {
        return 0;
    }
    if (amount >= 1.0f)
    {
        return 255;
    }
    return static_cast<uint8_t>(std::nearbyint(amount * 255.0f));
}

/** The stage number of v(11): 1 delay .. 5 release, 0 for none. */
int StageOf(float value)
{
    if (!std::isfinite(value))
    {
        return 0;
    }
    // The range is checked while the value is still a float, so the cast only sees 1 to 5. A value
    // of 2.9 counts as stage 2.
    const float stage = std::trunc(value);
    return stage >= 1.0f && stage <= 5.0f ? static_cast<int>(stage) : 0;
}

/** The stage's end point m and start point s. */
std::pair<int, int> StagePoints(int stage)
{
    if (stage <= 3)
    {
        return {stage, stage - 1};
    }
    return stage == 4 ? std::pair<int, int>{3, 3} : std::pair<int, int>{4, 3};
}

/** (e^(c u) - 1) / (e^c - 1) of the span, or 1 (the end level) when that is not a number. */
float CurvedShare(float u, float c)
{
    const float share = (std::exp(u * c) - 1.0f) / (std::exp(c) - 1.0f);
    return std::isfinite(share) ? share : 1.0f;
}

void SetGLColour(juce::Colour c)
{
    // The factor is 1 / 255 and brings the colour bytes into OpenGL's range of 0 to 1.
    juce::gl::glColor4f(0.003921569f * c.getRed(), 0.003921569f * c.getGreen(),
                        0.003921569f * c.getBlue(), 0.003921569f * c.getAlpha());
}
} // namespace

// A bound curve role wins, even at 0. Without one, decay uses the shared fake curve, and release
// prefers its own fake curve and falls back to the shared one only when that is 0. The segment to
// point 1 is straight.
float ADSREnvelope::SegmentCurve(int point) const
{
    const auto value = [this](int32_t role) { return mRoleValues[static_cast<size_t>(role)]; };
    switch (point)
    {
        case 2:
            return IsRoleBound(kAttackCurve) ? value(kAttackCurve) : 0.0f;
        case 3:
            return IsRoleBound(kDecayCurve) ? value(kDecayCurve) : mFakeDecayReleaseCurve;
        case 4:
            if (IsRoleBound(kReleaseCurve))
            {
                return value(kReleaseCurve);
            }
            return mFakeReleaseCurve != 0.0f ? mFakeReleaseCurve : mFakeDecayReleaseCurve;
        default:
            return 0.0f;
    }
}

float ADSREnvelope::StageCurve(int endPoint) const
{
    return SegmentCurve(endPoint);
}

ADSREnvelopeSamples ADSREnvelope::BuildEnvelopeSamples() const
{
    ADSREnvelopeSamples samples;
    std::vector<juce::Point<float>>& points = samples.mPoints;
    const auto height = static_cast<float>(getHeight());
    const int stage = StageOf(mRoleValues[kFeedbackCurrentPhase]);
    // -1 matches no segment, so without a stage the loop looks for no crossing.
    const int stageEnd = stage != 0 ? StagePoints(stage).first : -1;
    if (stage != 0)
    {
        // The end point's centre stands as the answer for straight segments and for curved ones
        // where no sample changes side of the level.
        samples.mFeedbackX = static_cast<float>(CentreOf(static_cast<size_t>(stageEnd)).x);
    }
    points.push_back(CentreOf(0).toFloat());
    for (int j = 1; j <= 4; ++j)
    {
        const float c = SegmentCurve(j);
        const juce::Point<float> end = CentreOf(static_cast<size_t>(j)).toFloat();
        // The flat stretch is added before the curve test, so a straight and a curved release both
        // start at its right end.
        if (j == 4 && mSustainStyle == 2)
        {
            const juce::Point<int> sustain = CentreOf(3);
            points.emplace_back(static_cast<float>(sustain.x) + mSustainWidth,
                                static_cast<float>(sustain.y));
        }
        if (c == 0.0f)
        {
            points.push_back(end);
            continue;
        }
        // Taken from the last sample rather than from the point's centre, which is what makes the
        // release start after the flat sustain.
        const juce::Point<float> start = points.back();
        const float span = end.x - start.x;
        if (span <= 0.0f)
        {
            points.push_back(end);
            continue;
        }
        // Only a start moved by a fractional sustain width leaves a remainder: from 110.5 to 113
        // the span is 2.5, with samples at 111.5 and 112.5. Between whole centres the last sample
        // falls on the end itself.
        const float n = std::trunc(span);
        if (n < 1.0f)
        {
            continue;
        }
        const bool crossing = j == stageEnd;
        // The feedback value is a height above the bottom edge, so it is flipped to y down and
        // then held within the segment's own heights.
        const float level = std::clamp(height - mRoleValues[kFeedbackValue],
                                       std::min(start.y, end.y), std::max(start.y, end.y));
        bool above = level - start.y >= 0.0f;
        const auto count = static_cast<int>(n);
        for (int k = 1; k <= count; ++k)
        {
            const auto kf = static_cast<float>(k);
            const float y = start.y + CurvedShare(kf / span, c) * (end.y - start.y);
            points.emplace_back(start.x + kf, y);
            if (crossing)
            {
                // The x kept is that of the first sample beyond the level. From (0, 100) to (100,
                // 20) with c = 2 and the level at y = 60, sample 71 is at about 60.7 and sample 72
                // at about 59.7, so the feedback x becomes 72.
                const bool nowAbove = level - y >= 0.0f;
                if (nowAbove != above)
                {
                    samples.mFeedbackX = start.x + kf;
                    samples.mCrossing = true;
                }
                above = nowAbove;
            }
        }
    }
    // Sustain shares end point 3 with decay, so the loop may have stored a crossing on the decay
    // curve. It is undone here, because a sustaining voice stays at point 3.
    if (stage == 4)
    {
        samples.mFeedbackX = static_cast<float>(CentreOf(3).x);
        samples.mCrossing = false;
    }
    return samples;
}

juce::Path ADSREnvelope::BuildEnvelopePath() const
{
    const ADSREnvelopeSamples samples = BuildEnvelopeSamples();
    juce::Path path;
    // front() relies on BuildEnvelopeSamples storing point 0 before anything else, so the list is
    // not empty.
    path.startNewSubPath(samples.mPoints.front());
    for (size_t i = 1; i < samples.mPoints.size(); ++i)
    {
        path.lineTo(samples.mPoints[i]);
    }
    return path;
}

std::optional<juce::Point<float>>
ADSREnvelope::GetFeedbackMarker(const ADSREnvelopeSamples& samples) const
{
    const int stage = StageOf(mRoleValues[kFeedbackCurrentPhase]);
    if (stage == 0)
    {
        return std::nullopt;
    }
    const auto [m, s] = StagePoints(stage);
    const juce::Point<float> from = CentreOf(static_cast<size_t>(s)).toFloat();
    const juce::Point<float> to = CentreOf(static_cast<size_t>(m)).toFloat();
    // The release is measured from the end of the flat sustain, not from point 3.
    const float o = m == 4 && mSustainStyle == 2 ? mSustainWidth : 0.0f;
    const float c = m >= 2 ? StageCurve(m) : 0.0f;
    const float run = to.x - from.x - o;
    // A bound feedback value fixes the height and the x is derived from it: by the sampled
    // crossing on a curve, by proportion on a straight line. From (100, 20) to (200, 100), y = 60
    // gives a ratio of 0.5 and x = 150.
    if (IsRoleBound(kFeedbackValue))
    {
        const float y = static_cast<float>(getHeight()) - mRoleValues[kFeedbackValue];
        if (c != 0.0f)
        {
            return juce::Point<float>(samples.mFeedbackX, y);
        }
        // A stage whose ends stand at one height has no ratio: the dot stays at its start.
        float ratio = (y - from.y) / (to.y - from.y);
        if (!std::isfinite(ratio))
        {
            ratio = 0.0f;
        }
        return juce::Point<float>(ratio * run + from.x + o, y);
    }
    // Without a feedback value the phase position, as a share of the stage, drives both
    // coordinates. In sustain both ends are point 3, so the run is 0 and the dot rests there.
    const float p = mRoleValues[kFeedbackPhasePosition];
    const float x = run * p + from.x + o;
    const float y =
        c == 0.0f ? from.y + (to.y - from.y) * p : from.y + CurvedShare(p, c) * (to.y - from.y);
    return juce::Point<float>(x, y);
}

juce::Colour ADSREnvelope::GetGridLineColour(uint64_t line) const
{
    const uint64_t n = mHorizontalGrid;
    if (n < 12)
    {
        return mGridColour;
    }
    if (n == 12)
    {
        return AlphaTimes(mGridColour, line % 3 == 0 ? 1.0f : 0.35f);
    }
    if (n == 16)
    {
        return AlphaTimes(mGridColour, line % 4 == 0 ? 1.0f : 0.35f);
    }
    if (n == 32)
    {
        if (line % 8 == 0)
        {
            return mGridColour;
        }
        return AlphaTimes(mGridColour, line % 4 == 0 ? 0.675f : 0.35f);
    }
    return AlphaTimes(mGridColour, line % 8 == 0 ? 1.0f : 0.35f);
}

void ADSREnvelope::SetGridLineColour(juce::Graphics& g, uint64_t line) const
{
    g.setColour(GetGridLineColour(line));
}

juce::Colour ADSREnvelope::CurveColour(bool byStatus) const
{
    // The look's accessor is not const; reading its colour changes nothing.
    const juce::Colour disabled =
        const_cast<ADSREnvelope*>(this)->GetDisabledLook().GetTextPart().GetColour();
    // A fully transparent disabled colour counts as not set, and the usual colours then apply.
    if (!isEnabled() && disabled.getAlpha() > 0)
    {
        return disabled;
    }
    const juce::Colour foreground = GetForeground().GetColour();
    if (!byStatus)
    {
        return foreground;
    }
    switch (mStatus)
    {
        case 0:
            return mDefaultColour;
        case 1:
            // 76 and 153 are alpha bytes, about 0.3 and 0.6 of full opacity.
            return foreground.withAlpha(static_cast<uint8_t>(76));
        case 2:
            return mHighlightColour.withAlpha(static_cast<uint8_t>(153));
        default:
            return foreground;
    }
}

void ADSREnvelope::PaintSmartComponent(juce::Graphics& g)
{
    // With a feedback type set, RenderOpenGL draws the widget, background and grid included.
    if (mFeedbackType != kFeedbackNone)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const juce::Colour background = GetBackground().GetColour();
    if (background.getAlpha() > 0)
    {
        g.fillAll(background);
    }
    const auto columns = static_cast<float>(mHorizontalGrid);
    for (uint64_t i = 0; i <= mHorizontalGrid; ++i)
    {
        SetGridLineColour(g, i);
        // Lines are 2 pixels wide and spread over width - 2, so the first and last stay inside the
        // widget: at width 402 with 4 columns they start at x = 1, 101, 201, 301 and 401.
        g.drawRect(juce::Rectangle<float>(static_cast<float>(i) * (width - 2.0f) / columns + 1.0f,
                                          1.0f, 2.0f, height - 2.0f),
                   1.0f);
    }
    g.setColour(AlphaTimes(mGridColour, 0.35f));
    const auto rows = static_cast<float>(mVerticalGrid);
    // Starts at 1 and stops before the count, so rows get inner lines only, unlike the columns
    // above.
    for (uint64_t j = 1; j < mVerticalGrid; ++j)
    {
        g.drawRect(juce::Rectangle<float>(1.0f,
                                          static_cast<float>(j) * (height - 2.0f) / rows + 1.0f,
                                          width - 2.0f, 2.0f),
                   1.0f);
    }

    const juce::Colour curve = CurveColour(true);
    // The samples are kept instead of calling BuildEnvelopePath, because the marker at the end
    // needs their feedback x.
    const ADSREnvelopeSamples samples = BuildEnvelopeSamples();
    juce::Path path;
    path.startNewSubPath(samples.mPoints.front());
    for (size_t i = 1; i < samples.mPoints.size(); ++i)
    {
        path.lineTo(samples.mPoints[i]);
    }

    if (mFillBelow && mStatus >= 1 && mStatus <= 3)
    {
        // The fill closes a copy along the bottom edge; closing the path itself would make the
        // stroke below run around the filled area.
        juce::Path below(path);
        below.lineTo(static_cast<float>(CentreOf(4).x), height);
        below.lineTo(0.0f, height);
        below.closeSubPath();
        const float amount = mPrettyAlpha ? mPrettyAlphaAmount : (mStatus == 3 ? 0.1f : 0.2f);
        const juce::Colour fill = (mStatus == 2 ? mHighlightColour : GetForeground().GetColour())
                                      .withAlpha(AlphaOfAmount(amount));
        if (mPrettyAlpha)
        {
            // The fill fades from its full amount at the top edge to nothing at nine tenths of the
            // height.
            g.setGradientFill(juce::ColourGradient(fill, 0.0f, 0.0f,
                                                   fill.withAlpha(static_cast<uint8_t>(0)), 0.0f,
                                                   height * 0.9f, false));
        }
        else
        {
            g.setColour(fill);
        }
        g.fillPath(below);
    }

    // Line, glow and marker grow with the widget: at height 300 and reference height 150, a
    // thickness of 4 is drawn as 8. The max keeps a reference height of 0 from dividing.
    const float scale = height / static_cast<float>(std::max(mReferenceHeight, 1));
    if (mStatus == 3 && mDrawGlow)
    {
        ALookAndFeel::GetInstance().StrokePathWithGlow(g, path, scale * mLineThickness,
                                                       scale * 32.0f, curve);
    }
    else
    {
        juce::Path stroked;
        juce::PathStrokeType(scale * mLineThickness, juce::PathStrokeType::mitered,
                             juce::PathStrokeType::butt)
            .createStrokedPath(stroked, path);
        g.setColour(curve);
        g.fillPath(stroked);
    }

    // Drawn last so that the dot lies on top of the curve and its fill.
    if (const std::optional<juce::Point<float>> marker = GetFeedbackMarker(samples))
    {
        const juce::Colour foreground = GetForeground().GetColour();
        g.setColour(mStatus == 2   ? AlphaTimes(mHighlightColour, 0.4f)
                    : mStatus == 3 ? foreground
                                   : AlphaTimes(foreground, 0.4f));
        const float d = scale * mFeedbackPointSize;
        g.fillEllipse(marker->x - d / 2.0f, marker->y - d / 2.0f, d, d);
    }
}

void ADSREnvelope::BuildCurveVertices()
{
    mFeedbackPosition = {0.0f, 0.0f};
    mCurveVertices.clear();
    // Half the rendered line thickness, added to each x so that the whole curve moves right by
    // that much.
    const float h = GetRenderScale() * mLineThickness * 0.5f;
    const auto height = static_cast<float>(getHeight());
    const ADSREnvelopeSamples samples = BuildEnvelopeSamples();
    mCurveVertices.reserve(samples.mPoints.size() * 2);
    for (const juce::Point<float>& point : samples.mPoints)
    {
        mCurveVertices.push_back(point.x + h);
        // Flipped because the projection in RenderOpenGL has its origin at the bottom left.
        mCurveVertices.push_back(height - point.y);
    }
    if (std::optional<juce::Point<float>> marker = GetFeedbackMarker(samples))
    {
        // An x taken from a crossing sample gets the same shift as the vertices, so the feedback
        // stays on the drawn curve. The marker's y remains y down; the uniforms use only its x.
        if (samples.mCrossing && IsRoleBound(kFeedbackValue) &&
            StageCurve(StagePoints(StageOf(mRoleValues[kFeedbackCurrentPhase])).first) != 0.0f)
        {
            marker->x = samples.mFeedbackX + h;
        }
        mFeedbackPosition = *marker;
    }
    mVertexCount = static_cast<int32_t>(mCurveVertices.size() / 2);
    mVerticesDirty = false;
}

void ADSREnvelope::SetTracerUniforms(juce::OpenGLShaderProgram& program) const
{
    using namespace juce::gl;
    const float scale = GetRenderScale();
    // A negative width selects a quarter of the widget, 100 at a width of 400; other values are
    // scaled like the line thickness.
    const float feedbackWidth =
        mFeedbackWidth < 0.0f ? static_cast<float>(getWidth()) * 0.25f : scale * mFeedbackWidth;
    glUniform1f(Location(program, "time"), mElapsedTime);
    glUniform1i(Location(program, "looped"), 0);
    glUniform1f(Location(program, "thickness"), scale * mLineThickness);
    // RenderOpenGL repeats this formula for its margin, so the two have to change together.
    glUniform1f(Location(program, "glow_size"), mDrawGlow ? scale * 10.0f * 0.6f : 0.0f);
    glUniform1i(Location(program, "fill_under_curve"), 1);
    glUniform1i(Location(program, "alpha_fill"), 1);
    glUniform1i(Location(program, "bipolar"), 0);
    SetColourUniform(program, "color", CurveColour(false));
    glUniform1i(Location(program, "curve_feedback"), 1);
    glUniform1i(Location(program, "fill_feedback"), 1);
    glUniform1f(Location(program, "feedback_width"), feedbackWidth);
    glUniform1f(Location(program, "feedback_x0"), mFeedbackPosition.x);
    glUniform1f(Location(program, "feedback_x1"), mFeedbackPosition.x);
    SetColourUniform(program, "feedback_color", mFeedbackColour);
    glUniform1i(Location(program, "feedback_type"), mFeedbackType);
    glUniform1i(Location(program, "stereo"), 0);
    glUniform1f(Location(program, "margin_bottom"), 1.0f);
}

void ADSREnvelope::RenderOpenGL()
{
    using namespace juce::gl;
    if (mFeedbackType == kFeedbackNone)
    {
        return;
    }
    // Has to come before the drawing below, which reads the vertices, their count and the feedback
    // position from the members.
    if (mVerticesDirty)
    {
        BuildCurveVertices();
    }
    const float scale = GetRenderScale();
    const float thickness = scale * mLineThickness;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one widget pixel with y up, the space in which the vertices are stored.
    glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -10.0, 10.0);

    SetGLColour(GetBackground().GetColour());
    glRectf(0.0f, 0.0f, width, height);
    if (mGridColour.getAlpha() > 0)
    {
        const auto columns = static_cast<float>(mHorizontalGrid);
        for (uint64_t i = 0; i <= mHorizontalGrid; ++i)
        {
            SetGLColour(GetGridLineColour(i));
            const float x = static_cast<float>(i) * width / columns;
            glRectf(x, 0.0f, x + 2.0f, height);
        }
        SetGLColour(AlphaTimes(mGridColour, 0.35f));
        const auto rows = static_cast<float>(mVerticalGrid);
        for (uint64_t j = 1; j < mVerticalGrid; ++j)
        {
            const float y = static_cast<float>(j) * height / rows;
            glRectf(0.0f, y, width, y + 2.0f);
        }
    }

    GLRenderContext* context = FindGLContext();
    // The background and grid are already drawn here; only the curve is left out, and no program
    // has been switched that would need restoring.
    if (context == nullptr)
    {
        return;
    }
    context->UseShaderProgram(kTracerProgram);
    // The first frame starts the clock, so "time" counts the frame intervals from there.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (!mFirstFrame)
    {
        // Whole microseconds are scaled to seconds: a frame of 16,700,000 ns adds 16,700 x
        // 0.000001 = 0.0167.
        mElapsedTime += static_cast<float>((now - mLastFrameStamp) / 1000) * 0.000001f;
    }
    mFirstFrame = false;
    mLastFrameStamp = now;
    const float glow = mDrawGlow ? scale * 10.0f * 0.6f : 0.0f;
    // Room around the curve for whichever reaches further. At scale 1 with a thickness of 4, the
    // glow of 6 decides; without glow the thickness does.
    const auto margin = static_cast<int32_t>(std::ceil(std::max(glow, thickness)));
    if (juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram())
    {
        // The flat float list holds x and y alternately, so vertex i sits at 2i and 2i + 1.
        std::vector<GLPoint> points(static_cast<size_t>(mVertexCount));
        for (size_t i = 0; i < points.size(); ++i)
        {
            points[i] = {mCurveVertices[2 * i], mCurveVertices[2 * i + 1]};
        }
        DrawCurveSegments(
            points, static_cast<size_t>(mVertexCount), margin,
            {static_cast<float>(getX()), static_cast<float>(getY()), width, height},
            [this](juce::OpenGLShaderProgram& current) { SetTracerUniforms(current); }, *program);
    }
    // Runs even when no tracer program was available, so later drawing does not inherit the
    // switched program.
    context->UseShaderProgram(kDefaultProgram);
}
} // namespace Kestavo::JuceKestavoLib
