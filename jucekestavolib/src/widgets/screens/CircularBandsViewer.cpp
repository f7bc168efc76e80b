/*
 * Draws a ring of parameter values as one smooth closed curve around the component's centre, with
 * a glow inside that strengthens with their average. Create reads the band count and parameter ids
 * from XML, and the constructor fixes one angle per band. Model and layout changes only mark the
 * geometry dirty; the next OpenGL render rebuilds curve, outline and level, then draws the glow
 * and the outline over it. The colour getters read that level, so they follow the values only once
 * the geometry has been rebuilt.
 */
#include "widgets/screens/CircularBandsViewer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kBandsViewerPi = 3.14159265358979323846f;
} // namespace

CircularBandsViewer::CircularBandsViewer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::string>& bandNames,
                                         const std::vector<std::string>& titles,
                                         const std::vector<int32_t>& ids, juce::Colour curveColour)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, bandNames, bandNames.size(), titles, ids)
    , mCurveColour(curveColour)
    , mBandCount(bandNames.size())
{
    SetNeedsGLRepaint(true);
    for (size_t band = 0; band < bandNames.size(); ++band)
    {
        CheckRequiredParam(band);
    }
    const auto n = static_cast<float>(mBandCount);
    mBandAngles.resize(mBandCount);
    for (size_t j = 0; j < mBandCount; ++j)
    {
        // Bands sit in the middle of equal sectors, hence the added half step: four bands lie at
        // 45, 135, 225 and 315 degrees, clockwise from the top.
        mBandAngles[j] = (2.0f * kBandsViewerPi / n) * static_cast<float>(j) + kBandsViewerPi / n;
    }
}

CircularBandsViewer::~CircularBandsViewer() = default;

std::unique_ptr<CircularBandsViewer> CircularBandsViewer::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const auto bands = ReadOptionalNumberAttribute<uint64_t>(
        "nb-bands", node, style, uint64_t{0}, kMaxBands, &shared.GetDoubleConstants());
    // A missing "nb-bands" reads as 0 and so ends in this exception too.
    if (bands < 4)
    {
        KESTAVO_THROW(name + ": You must have at least 4 bands");
    }
    const juce::Colour colour = ReadColourAttributeOrDefault("curve-color", node, nullptr,
                                                             juce::Colour(0xFFFF0000u), shared);
    std::vector<std::string> names;
    names.reserve(bands);
    for (uint64_t band = 0; band < bands; ++band)
    {
        names.push_back("Band" + std::to_string(band));
    }
    return std::make_unique<CircularBandsViewer>(name, shared.GetParameterControllerGenerator(),
                                                 names, params.mTitles, params.mIds, colour);
}

float CircularBandsViewer::EaseInOutCubic(float level)
{
    // Both halves meet at 0.5: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives 0.9375.
    if (level < 0.5f)
    {
        return 4.0f * level * level * level;
    }
    const float t = level - 1.0f;
    return 4.0f * t * t * t + 1.0f;
}

juce::uint8 CircularBandsViewer::AlphaByte(float fraction)
{
    // Written as a negated comparison so that NaN also gives 0 and never reaches the cast, where
    // converting it would be undefined.
    if (!(fraction > 0.0f))
    {
        return 0;
    }
    if (fraction >= 1.0f)
    {
        return 255;
    }
    return static_cast<juce::uint8>(std::round(fraction * 255.0f));
}

juce::Colour CircularBandsViewer::GetOutlineColour() const
{
    return mCurveColour.withAlpha(AlphaByte(mLevel));
}

juce::Colour CircularBandsViewer::GetGlowRimColour() const
{
    // The glow peaks at alpha 204 on the rim and 26 at the centre, so it fades inwards.
    return mCurveColour.withAlpha(AlphaByte(0.8f * EaseInOutCubic(mLevel)));
}

juce::Colour CircularBandsViewer::GetGlowCentreColour() const
{
    return mCurveColour.withAlpha(AlphaByte(0.1f * EaseInOutCubic(mLevel)));
}

void CircularBandsViewer::BuildGeometry()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const size_t n = mBandAngles.size();
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float m = std::min(width, height);
    // On a 200 pixel square the radius runs from 7 to 92: a value of 0 still leaves a small ring,
    // and the largest stays inside the edge.
    const float rMax = 0.46f * m;
    const float rMin = 0.035f * m;
    // Handle length, relative to the radius, with which a cubic segment approximates an arc of one
    // band step; for four bands it is about 0.552. Equal values therefore draw a near circle.
    const float k = 4.0f / 3.0f * std::tan(kBandsViewerPi / (2.0f * static_cast<float>(n)));
    mBandPoints.resize(n);
    std::vector<GLPoint> outgoing(n);
    std::vector<GLPoint> incoming(n);
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const int32_t id = GetParamList()[i];
        // An id of -1 marks a band without a parameter, which counts as 0.
        float v = id != -1 ? GetController(id).GetValue() : 0.0f;
        // The finite test is needed because clamp passes NaN through, and one NaN would spoil the
        // sum and thus the level.
        v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        sum += v;
        const float theta = mBandAngles[i];
        const float r = rMin + v * (rMax - rMin);
        // Screen y grows downwards, so subtracting the cosine puts angle 0 at the top.
        const GLPoint p{cx + std::sin(theta) * r, cy - std::cos(theta) * r};
        const float handle = k * r;
        mBandPoints[i] = p;
        // The two handles point in opposite directions at right angles to the radius, so
        // neighbouring segments share a tangent and the curve has no corner at a band.
        outgoing[i] = {p.x + handle * std::sin(theta + kBandsViewerPi / 2.0f),
                       p.y - handle * std::cos(theta + kBandsViewerPi / 2.0f)};
        incoming[i] = {p.x + handle * std::sin(theta - kBandsViewerPi / 2.0f),
                       p.y - handle * std::cos(theta - kBandsViewerPi / 2.0f)};
    }
    std::vector<CubicSegment> segments(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The modulo joins the last band to the first and closes the curve.
        const size_t next = (i + 1) % n;
        segments[i] = {mBandPoints[i], outgoing[i], incoming[next], mBandPoints[next]};
    }
    BezierToPolyline(segments, mCurve);
    StrokeToTriangleStrip(mCurve, mOutline, 2.0f * GetRenderScale());
    const float mean = n > 0 ? sum / static_cast<float>(n) : 0.0f;
    // Eases out, so low averages already show: a mean of 0 gives 0, 0.5 gives 0.875 and 1 gives 1.
    const float t = mean - 1.0f;
    mLevel = t * t * t + 1.0f;
}

void CircularBandsViewer::RenderOpenGL()
{
    using namespace juce::gl;
    // Returning before the dirty check keeps the flag set, so the rebuild happens once a context
    // exists.
    if (FindGLContext() == nullptr)
    {
        return;
    }
    if (mDirty)
    {
        BuildGeometry();
        mDirty = false;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection spans the component's own size, so the geometry's points are used without
    // scaling.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    // The closed curve's own points bound the glow: the outline strip's vertices, fanned, would
    // not cover the inside of the curve.
    std::vector<float> polygon;
    FlattenPoints(mCurve, polygon);
    const GLPoint centre{width * 0.5f, height * 0.5f};
    const juce::Colour rim = GetGlowRimColour();
    const juce::Colour middle = GetGlowCentreColour();
    StencilFill(polygon,
                [centre, width, height, rim, middle]
                {
                    // The disc's radius is half the smaller side, more than the 0.46 a band point
                    // can reach.
                    DrawArcBand(kGlowSegments, centre, std::min(width, height) * 0.5f, rim, 0.0f,
                                middle, 0.0f, 2.0f * kBandsViewerPi);
                });
    // Six floats are three vertices, the least a triangle strip needs.
    if (mOutline.size() >= 6)
    {
        const juce::Colour colour = GetOutlineColour();
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                  colour.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mOutline.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mOutline.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}

void CircularBandsViewer::LayoutChildren()
{
    // The radii and centre depend on the size, so a layout needs the same rebuild as a value
    // change.
    UpdateViewFromModel(-1);
}

void CircularBandsViewer::UpdateViewFromModel(int32_t)
{
    // The index is ignored because the level depends on every band. Several changes before a frame
    // cost a single rebuild.
    mDirty = true;
    repaint();
    MarkForGLRedraw();
}
} // namespace Kestavo::JuceKestavoLib
