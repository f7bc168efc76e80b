/*
 * Draws one cycle of an LFO as a curve and lets a drag edit its shape and symmetry. LayoutChildren
 * fills one table per waveform, a sample per pixel of width; RebuildComposite blends two
 * neighbouring tables and applies symmetry, phase and smoothing to get the vertices. Parameter
 * changes reach UpdateViewFromModel, which sets mDirty when the curve itself changes and asks for
 * a redraw. Whichever of PaintSmartComponent and RenderOpenGL runs next rebuilds a dirty curve
 * before it reads the vertices or the sample-and-hold weight. Positions are kept with y counted
 * upwards, so the software pass flips them and the OpenGL pass uses them as they are.
 */
#include "widgets/screens/LfoShapeScreen.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/ADrawable.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/ValueRange.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kLfoShapeProgram = "common/FunctionTracer";
constexpr const char* kLfoShapeDefaultProgram = "common/Default";
constexpr float kLfoShapeFloatMax = std::numeric_limits<float>::max();
constexpr float kLfoShapePi = 3.14159265358979323846f;
// Pixels of drag for the whole 0 to 1 range.
constexpr float kPixelsPerRange = 600.0f;

// Both of these start a cycle at their lowest value, unlike the others, so RebuildComposite shifts
// them to begin at the rising zero crossing.
bool IsSineOrTriangle(int32_t waveform)
{
    return waveform == LfoShapeScreen::kSine || waveform == LfoShapeScreen::kTriangle;
}

void SetUniformColour(juce::OpenGLShaderProgram& program, const char* name, juce::Colour c)
{
    // juce::Colour holds 0 to 255 per channel while the shader takes 0 to 1, so 204 is passed as
    // 0.8.
    juce::gl::glUniform4f(UniformLocation(program, name), c.getRed() / 255.0f,
                          c.getGreen() / 255.0f, c.getBlue() / 255.0f, c.getAlpha() / 255.0f);
}
} // namespace

// A name's index is the waveform number that SetAttributes stores and WaveformValue switches on,
// so the order must stay that of the waveform constants.
const std::array<const char*, LfoShapeScreen::kWaveformCount> LfoShapeScreen::kWaveformNames = {
    "Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp"};

// The constructor uses a name's index as the role, so the order must match the role constants.
// Smooth, KeyTrack and Fade must stay adjacent: UpdateViewFromModel reaches them as kSmooth plus
// 0, 1 and 2.
const std::array<const char*, LfoShapeScreen::kRoleCount> LfoShapeScreen::kRoleNames = {
    "Shape",   "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar",      "Phase",
    "Setting", "Smooth",   "KeyTrack",  "Fade",         "PhaseFeedback", "ValueFeedback"};

// The level from -1 to 1 at x, a position from 0 to 1 in the cycle. An unknown waveform gives a
// flat 0.
float LfoShapeScreen::WaveformValue(int32_t waveform, float x)
{
    switch (waveform)
    {
        case kSine:
            // The quarter turn back makes the sine start at -1, cross 0 at x = 0.25 and peak at
            // 0.5, in step with the triangle, so the two blend without cancelling.
            return std::sin(2.0f * kLfoShapePi * x - kLfoShapePi / 2.0f);
        case kTriangle:
            // Rises from -1 at x = 0 to 1 at 0.5, then falls: x = 0.75 gives 3 - 3 = 0.
            return x > 0.5f ? 3.0f - 4.0f * x : 4.0f * x - 1.0f;
        case kSquare:
        case kSampleAndHold:
            // Sample and hold has no fixed shape, so its table is that of the square.
            return x > 0.5f ? -1.0f : 1.0f;
        case kSaw:
            return 1.0f - 2.0f * x;
        case kRamp:
            return 2.0f * x - 1.0f;
        default:
            return 0.0f;
    }
}

LfoShapeScreen::LfoShapeScreen(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids,
                               const std::vector<std::string>& titles)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mWaveforms{kSine, kTriangle, kSquare, kSampleAndHold}
{
    SetNeedsGLRepaint(true);
    if (ids.size() > static_cast<size_t>(kRoleCount))
    {
        KESTAVO_THROW("[LfoShapeScreen] Too many parameters.");
    }
    // -1 marks a role without a parameter; the code that looks up ids or reads the smoothing range
    // tests for it.
    mRoleIds.fill(-1);
    for (size_t i = 0; i < titles.size() && i < ids.size(); ++i)
    {
        // Titles pair with ids by position. A title that names no role is ignored, and when a
        // title occurs twice the later id wins.
        for (size_t role = 0; role < kRoleNames.size(); ++role)
        {
            if (titles[i] == kRoleNames[role])
            {
                mRoleIds[role] = ids[i];
            }
        }
    }
    // The two slots switch the fade overlay only; the curve stays valid, so a redraw is enough and
    // mDirty is left alone.
    RegisterSlot<void()>("DisplayFadeCurve",
                         [this]
                         {
                             mFadeCurveShown = true;
                             Redraw();
                         });
    RegisterSlot<void()>("HideFadeCurve",
                         [this]
                         {
                             mFadeCurveShown = false;
                             Redraw();
                         });
}

LfoShapeScreen::~LfoShapeScreen() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
LfoShapeScreen::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    // The titles read here decide which role each id takes in the constructor, so both lists must
    // keep the same order.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<LfoShapeScreen>(name, shared.GetParameterControllerGenerator(),
                                            params.mIds, params.mTitles);
}

// Reads each attribute from the element or else its style. The current size and foreground colour
// serve as defaults for the feedback attributes, so both have to be set before this runs.
void LfoShapeScreen::SetAttributes(const XmlNode* node, const XmlNode* style,
                                   DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const char* attribute, float current)
    {
        // A missing attribute leaves the given current value in place.
        return ReadBoundedFloatAttribute(attribute, node, style, constants, kLfoShapeFloatMax)
            .value_or(current);
    };
    const auto colour = [&](const char* attribute, juce::Colour current)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found == nullptr ? current : ParseColourAttribute(found, shared);
    };
    const std::string name = getName().toStdString();

    mUnipolar = flag("unipolar", mUnipolar);

    if (const XmlAttribute* list = GetAttributeFromNodeOrStyle("waveforms", node, style))
    {
        const std::string text =
            SubstituteConstantsInString(AttributeText(list), shared.GetStringConstants());
        // Collected in a local list first, so that an unknown name throws before mWaveforms has
        // been touched.
        std::vector<int32_t> waveforms;
        for (const std::string& piece : SplitString(text, ","))
        {
            if (piece.empty())
            {
                continue;
            }
            // The comparison is exact, upper and lower case included.
            const auto found = std::find_if(kWaveformNames.begin(), kWaveformNames.end(),
                                            [&piece](const char* n) { return piece == n; });
            if (found == kWaveformNames.end())
            {
                KESTAVO_THROW(name + ": waveforms: '" + piece + "' not found.");
            }
            waveforms.push_back(static_cast<int32_t>(found - kWaveformNames.begin()));
        }
        // The display needs a waveform: a list without any is refused like an unknown name.
        if (waveforms.empty())
        {
            KESTAVO_THROW(name + ": waveforms: '' not found.");
        }
        // The list's order is the order in which the shape parameter runs through the waveforms.
        // It stays non-empty, which ShapePositionOf relies on when it subtracts 1 from the size.
        mWaveforms = std::move(waveforms);
        mDirty = true;
    }

    mDrawGlow = flag("draw-glow", mDrawGlow);
    // Unlike the flags, both colours fall back to a fixed source when absent, white here and the
    // foreground for the feedback, not to the value set before.
    mFadeColour = colour("fade-color", juce::Colour(0xFFFFFFFFu));
    mDrawSampleAndHold = flag("draw-snh", mDrawSampleAndHold);
    mLineThickness = number("line-thickness", mLineThickness);
    mFeedbackColour = colour("feedback-color", GetForeground().GetColour());
    mFeedbackWidth = number("feedback-width", static_cast<float>(getWidth()) / 2.0f);
    const auto height = static_cast<float>(getHeight());
    const float pointDiameter = number("feedback-point-size", 0.08f * height);
    // The radius as a fraction of the height; a height of 0 keeps the default.
    if (height > 0.0f)
    {
        // Kept relative so that the point grows with the widget: the default at a height of 200 is
        // a diameter of 16, a radius of 8 and a stored 0.04.
        mFeedbackPointSize = pointDiameter / 2.0f / height;
    }

    const std::string type = ReadAttributeOrDefault("feedback-type", node, style, "");
    if (type == "smooth-scanner")
    {
        mFeedbackType = kSmoothScanner;
    }
    else if (type == "hard-scanner")
    {
        mFeedbackType = kHardScanner;
    }
    else if (type == "vertical-bar")
    {
        mFeedbackType = kVerticalBar;
    }
    else if (type == "point")
    {
        mFeedbackType = kPoint;
    }
    else if (!type.empty())
    {
        // An absent or empty type keeps the current one; any other unknown text is refused.
        KESTAVO_THROW(name + ": feedback-type unknown: " + type);
    }
}

void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    const float scale = GetRenderScale();
    if (scale > 0.0f)
    {
        // Both passes multiply the thickness by the scale again, so dividing here makes the
        // attribute count in final pixels: 4 at scale 2 is stored as 2 and drawn 4 high. A second
        // run would divide again.
        mLineThickness /= scale;
    }
}

// Resizes everything that depends on the width. Tables and composite must have the same length, or
// RebuildComposite skips the blend.
void LfoShapeScreen::LayoutChildren()
{
    const int width = std::max(0, getWidth());
    const auto n = static_cast<size_t>(width);
    for (int32_t w = 0; w < kWaveformCount; ++w)
    {
        std::vector<float>& table = mTables[static_cast<size_t>(w)];
        table.resize(n);
        float x = 0.0f;
        for (float& sample : table)
        {
            sample = WaveformValue(w, x);
            // With a width of 4 the samples lie at 0, 0.25, 0.5 and 0.75. The clamp stops summed
            // rounding errors from passing 1, and a width of 0 leaves the tables empty, so the
            // division is not reached.
            x = std::clamp(x + 1.0f / static_cast<float>(width), 0.0f, 1.0f);
        }
    }
    mComposite.resize(n, 0.0f);
    mDirty = true;
    // A tenth of the height stays free above and below: a height of 100 gives a margin of 10 and a
    // band of 80.
    mBottomMargin = 0.1f * static_cast<float>(getHeight());
    mBandHeight = static_cast<float>(getHeight()) - 2.0f * mBottomMargin;
    Redraw();
}

float LfoShapeScreen::RoleValue(int32_t role)
{
    return GetController(mRoleIds[static_cast<size_t>(role)]).GetValue();
}

// Cases that break go on to the mDirty test at the end, which redraws; those that return have
// either redrawn already or show nothing.
void LfoShapeScreen::UpdateViewFromModel(int32_t id)
{
    // Unbound roles hold -1, so a search for -1 would wrongly match the first of them.
    if (id == -1)
    {
        return;
    }
    // An id bound to several roles counts as the first one: a parameter that is both Shape and
    // ShapeEdit is handled as Shape.
    const auto found = std::find(mRoleIds.begin(), mRoleIds.end(), id);
    if (found != mRoleIds.end())
    {
        const auto role = static_cast<int32_t>(found - mRoleIds.begin());
        const float v = RoleValue(role);
        switch (role)
        {
            case kShape:
            {
                const float position = ShapePositionOf(GetController(id), v);
                if (position != mShapePosition)
                {
                    mShapePosition = position;
                    mDirty = true;
                }
                break;
            }
            case kSymmetry:
                if (v != mSymmetry)
                {
                    mSymmetry = v;
                    mDirty = true;
                }
                break;
            case kShapeEdit:
            case kSymmetryEdit:
            case kKeyTrack:
                // The edit roles serve only as drag targets and key tracking is not drawn, so a
                // change of these needs no redraw.
                return;
            case kUnipolar:
                if ((v > 0.0f) != mUnipolar)
                {
                    mUnipolar = v > 0.0f;
                    mDirty = true;
                }
                break;
            case kPhase:
                if (v != mPhaseOffset)
                {
                    mPhaseOffset = v;
                    mDirty = true;
                }
                break;
            case kSetting:
            {
                const auto c = static_cast<int32_t>(GetController(id).GetItemIndex());
                if (c != mSettingIndex)
                {
                    mSettingIndex = c;
                    // The setting chooses which of smoothing, key tracking and fade is live. The
                    // chosen one takes its current value, the other two their defaults.
                    for (int32_t k = 0; k < 3; ++k)
                    {
                        const int32_t settingId = mRoleIds[static_cast<size_t>(kSmooth + k)];
                        DeclarativeUI::IParameterController& controller = GetController(settingId);
                        mSettingValues[static_cast<size_t>(k)] =
                            k == c ? controller.GetValue() : controller.GetDefaultValue();
                    }
                    mDirty = true;
                }
                break;
            }
            case kSmooth:
            case kFade:
            {
                const int32_t k = role - kSmooth;
                // A setting that is not selected keeps showing its default, so its changes are
                // ignored until kSetting selects it.
                if (mSettingIndex == k && v != mSettingValues[static_cast<size_t>(k)])
                {
                    mSettingValues[static_cast<size_t>(k)] = v;
                    // Smoothing alters the curve itself. The fade shapes only the overlay, so it
                    // needs a redraw, and just while that overlay is shown.
                    if (role == kSmooth)
                    {
                        mDirty = true;
                    }
                    else if (mFadeCurveShown)
                    {
                        Redraw();
                    }
                }
                break;
            }
            case kPhaseFeedback:
                if (v != mPhaseFeedback)
                {
                    // The trace moves over an unchanged curve, so nothing is recomputed.
                    mPhaseFeedback = v;
                    Redraw();
                }
                return;
            case kValueFeedback:
                if (v != mValueFeedback)
                {
                    mValueFeedback = v;
                    // The value is read only by GetPointPosition, and there only when sample and
                    // hold has some weight.
                    if (mSampleAndHoldWeight > 0.0f)
                    {
                        Redraw();
                    }
                }
                return;
            default:
                break;
        }
    }
    // Also reached for an id without a role, so a rebuild still pending gets its redraw.
    if (mDirty)
    {
        Redraw();
    }
}

// Turns the shape parameter into a position in mWaveforms: whole numbers are waveforms and
// fractions blend two neighbours.
float LfoShapeScreen::ShapePositionOf(DeclarativeUI::IParameterController& controller,
                                      float value) const
{
    const auto last = static_cast<float>(mWaveforms.size() - 1);
    const size_t count = controller.GetItemCount();
    if (count < 2)
    {
        // A parameter without items moves continuously: with four waveforms, 0.75 gives 2.25, a
        // quarter of the way from the third to the fourth.
        return last * value;
    }
    // The engine plays whole items (the value times the count, truncated), whatever value the
    // host, an automation ramp or a MIDI controller sent: the screen shows that item alone.
    return last * static_cast<float>(controller.GetItemIndex()) / static_cast<float>(count - 1);
}

// Recomputes the blended curve, its vertices and the sample-and-hold weight, then clears mDirty.
// The order matters: smoothing works on the blended samples, and the vertices are made from the
// smoothed ones.
void LfoShapeScreen::RebuildComposite()
{
    const auto count = static_cast<int64_t>(mWaveforms.size());
    // A broken controller may send values outside 0 to 1: the position stays within the list.
    const float p = std::isfinite(mShapePosition) ? mShapePosition : 0.0f;
    // The whole part picks the first waveform. With four waveforms, 2.25 gives k = 2 and e = 0.25,
    // while 9 is held at k = 3.
    const auto k = static_cast<int64_t>(
        std::clamp(std::trunc(p), 0.0f, static_cast<float>(std::max<int64_t>(0, count - 1))));
    const int32_t a = mWaveforms[static_cast<size_t>(k)];
    // At the last waveform both indices are the same, so the blend is that waveform whatever e is.
    const int32_t b = mWaveforms[static_cast<size_t>(std::min(k + 1, count - 1))];
    const float e = std::clamp(p - static_cast<float>(k), 0.0f, 1.0f);

    const size_t n = mComposite.size();
    const auto nf = static_cast<float>(n);
    const float half = static_cast<float>(n / 2);
    const float symmetry = std::isfinite(mSymmetry) ? std::clamp(mSymmetry, 0.0f, 1.0f) : 0.5f;
    // The sample at which the first half of the cycle ends: symmetry 0.25 over 400 samples puts it
    // at 100.
    const float u = nf * symmetry;

    // The start shift in samples, before symmetry scales it. A quarter of the width brings a sine
    // or triangle to its rising zero crossing; the other waveforms need none.
    float t = 0.0f;
    const bool inA = IsSineOrTriangle(a);
    const bool inB = IsSineOrTriangle(b);
    if (inA && inB)
    {
        t = nf / 4.0f;
    }
    else if (inA)
    {
        // Leaving a sine or triangle, the shift shrinks to 0 by the middle of the blend, so the
        // curve does not jump. With n = 400 it is 100 at e = 0, about 66.7 at 0.25 and 0 from 0.5
        // on.
        t = e < 0.5f ? (1.0f - 2.0f * e) / (1.0f - e) * nf / 4.0f : 0.0f;
    }
    else if (inB)
    {
        // Moving towards a sine or triangle, the shift is complete by the middle of the blend:
        // with n = 400, e = 0.25 gives 50 and 0.5 gives 100.
        t = e < 0.5f ? 2.0f * e * nf / 4.0f : nf / 4.0f;
    }

    const std::vector<float>& tableA = mTables[static_cast<size_t>(a)];
    const std::vector<float>& tableB = mTables[static_cast<size_t>(b)];
    if (tableA.size() == n && tableB.size() == n)
    {
        const float phase = std::isfinite(mPhaseOffset) ? mPhaseOffset : 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            // The factor 2u / n scales the shift with the symmetry, so the start stays in the
            // middle of the first half. With n = 400, u = 100 and t = 100 the shift is 50, half of
            // u.
            const float pos = t * u * (2.0f / nf) + nf * phase + static_cast<float>(i);
            float v = std::fmod(pos, nf);
            // std::fmod keeps the sign of its input, so a negative phase offset needs one more
            // cycle added.
            if (v < 0.0f)
            {
                v += nf;
            }
            // Stretches the cycle so that samples before u read the table's first half and the
            // rest its second. With n = 400 and u = 100, v = 50 reads 100 and v = 250 reads 300.
            // At symmetry 0, u is 0 and the branch that divides by it is not taken.
            const float w = v < u ? v * half / u : (v - u) * half / (nf - u) + half;
            const float j = std::floor(w);
            const float f = w - j;
            const auto j0 = static_cast<int64_t>(j);
            // The double modulo keeps the index within the table for a negative j0 as well.
            const auto a0 =
                static_cast<size_t>(((j0 % static_cast<int64_t>(n)) + static_cast<int64_t>(n)) %
                                    static_cast<int64_t>(n));
            const size_t a1 = (a0 + 1) % n;
            // Interpolates linearly between neighbouring samples in each table, then mixes the two
            // tables by e. The last sample's neighbour is the first, as the cycle repeats.
            mComposite[i] = (1.0f - e) * (f * tableA[a1] + (1.0f - f) * tableA[a0]) +
                            e * ((1.0f - f) * tableB[a0] + f * tableB[a1]);
        }
    }

    if (mSettingValues[0] > 0.0f && n > 0)
    {
        float s = 0.0f;
        const int32_t smoothId = mRoleIds[kSmooth];
        if (smoothId != -1)
        {
            DeclarativeUI::IParameterController& controller = GetController(smoothId);
            // The smoothing time as a fraction of the cycle, half of the parameter's value in its
            // own range.
            s = 0.5f * controller.GetValueRange().FromNormalized(mSettingValues[0]);
        }
        // Written as a negation so that a value that is not a number is replaced too. At this
        // floor the coefficient is practically 0 and the curve passes unchanged.
        if (!(s > 0.000001f))
        {
            s = 0.000001f;
        }
        // A one-pole low-pass with a time constant of s times n samples. With s = 0.1 and n = 200
        // that is 20 samples: the coefficient is about 0.951, and each sample moves y some 4.9 %
        // towards the input.
        const float coefficient = std::exp(-1.0f / (s * nf));
        float y = 0.0f;
        for (float& sample : mComposite)
        {
            y += (sample - y) * (1.0f - coefficient);
            sample = y;
        }
    }

    mVertices.clear();
    mVertices.reserve(2 * n + kVertexPadding);
    for (size_t i = 0; i < n; ++i)
    {
        mVertices.push_back(static_cast<float>(i));
        // Maps -1 to the bottom margin and 1 to the top of the band: with a margin of 10 and a
        // band of 80, level 0 lies at 50.
        mVertices.push_back((mComposite[i] + 1.0f) * 0.5f * mBandHeight + mBottomMargin);
    }
    mVertexCount = static_cast<int32_t>(n);
    // The padding follows the real vertices and is left out of mVertexCount, so loops over the
    // curve must use that count and not the vector's size.
    mVertices.resize(mVertices.size() + kVertexPadding, 0.0f);

    // How far the display has moved to sample and hold. With the default list, position 2.25 gives
    // 0.25 and position 3 gives 1.
    mSampleAndHoldWeight = a == kSampleAndHold ? 1.0f : (b == kSampleAndHold ? e : 0.0f);
    mDirty = false;
}

juce::Colour LfoShapeScreen::GetCurveColour() const
{
    const juce::Colour disabled = GetDisabledOverlayColour();
    // A fully transparent overlay colour counts as none, and a disabled screen then keeps its
    // foreground colour.
    if (IsDisabledForEvents() && disabled.getAlpha() != 0)
    {
        return disabled;
    }
    return GetForeground().GetColour();
}

juce::Colour LfoShapeScreen::GetZeroLineColour() const
{
    const juce::Colour border = GetBorderPart().GetColour();
    const float alpha = std::nearbyint(static_cast<float>(border.getAlpha()) * 0.8f);
    // The cast selects the withAlpha overload that takes 0 to 255; a float would be read as 0 to
    // 1. An opaque border gives 204.
    return border.withAlpha(static_cast<juce::uint8>(std::min(alpha, 255.0f)));
}

// The trace's position across the screen, as a fraction of the width. The curve is drawn shifted
// by the phase offset, so the offset is taken off again: feedback 0.1 with offset 0.25 gives
// -0.15, wrapped to 0.85.
float LfoShapeScreen::GetTracePhase() const
{
    if (mPhaseFeedback == 0.0f)
    {
        return 0.0f;
    }
    const float x = mPhaseFeedback - mPhaseOffset;
    return x < 0.0f ? x + 1.0f : x;
}

// Gives the feedback point with y counted upwards, or false when there is none to draw; a phase
// feedback of exactly 0 means no trace. The curve must have been rebuilt first, since the
// composite and the weight are read here.
bool LfoShapeScreen::GetPointPosition(GLPoint& point) const
{
    if (mPhaseFeedback == 0.0f || mFeedbackType != kPoint || mComposite.empty() || getWidth() <= 0)
    {
        return false;
    }
    const float x = GetTracePhase() * static_cast<float>(getWidth());
    const size_t n = mComposite.size();
    float y = 0.0f;
    if (mSampleAndHoldWeight == 0.0f)
    {
        const float whole = std::floor(x);
        const float f = x - whole;
        // A point on the right edge wraps round to the first sample.
        const auto j = static_cast<size_t>(std::fmod(std::max(0.0f, whole), static_cast<float>(n)));
        const size_t j1 = (j + 1) % n;
        y = mBottomMargin +
            mBandHeight * ((1.0f - f) * mComposite[j] + f * mComposite[j1] + 1.0f) * 0.5f;
    }
    else if (mUnipolar)
    {
        // A unipolar display uses the upper half of the value: 0.5 lies on the bottom margin and 1
        // at the top of the band.
        y = (2.0f * mValueFeedback - 1.0f) * mBandHeight + mBottomMargin;
    }
    else
    {
        // Here the whole value range fills the band: with a height of 100 and a band of 80, 0 lies
        // at 10 and 1 at 90.
        y = ((2.0f * mValueFeedback - 1.0f) * mBandHeight + static_cast<float>(getHeight())) * 0.5f;
    }
    point = {x, y};
    return true;
}

// Passes the display state to the tracer program. RenderOpenGL has to set mElapsedSeconds,
// mTraceWidth and mGlow for the frame beforehand.
void LfoShapeScreen::SetTracerUniforms(juce::OpenGLShaderProgram& program) const
{
    using namespace juce::gl;
    const float scale = GetRenderScale();
    const float x = GetTracePhase() * static_cast<float>(getWidth());
    // The point is drawn separately as an ellipse, so the shader's own trace is switched off for
    // that type.
    const int feedbackCurve = mFeedbackType != kPoint ? 1 : 0;
    glUniform1f(UniformLocation(program, "time"), mElapsedSeconds);
    glUniform1i(UniformLocation(program, "looped"), 1);
    glUniform1f(UniformLocation(program, "thickness"), 3.0f * scale);
    glUniform1f(UniformLocation(program, "glow_size"), mGlow);
    glUniform1i(UniformLocation(program, "fill_under_curve"), 1);
    glUniform1i(UniformLocation(program, "alpha_fill"), 1);
    glUniform1i(UniformLocation(program, "bipolar"), mUnipolar ? 0 : 1);
    SetUniformColour(program, "color", GetCurveColour());
    glUniform1i(UniformLocation(program, "curve_feedback"), feedbackCurve);
    glUniform1i(UniformLocation(program, "fill_feedback"), feedbackCurve);
    glUniform1f(UniformLocation(program, "feedback_width"), mTraceWidth);
    glUniform1f(UniformLocation(program, "feedback_x0"), x);
    glUniform1f(UniformLocation(program, "feedback_x1"), x);
    SetUniformColour(program, "feedback_color", mFeedbackColour);
    glUniform1i(UniformLocation(program, "feedback_type"),
                mFeedbackType == kPoint ? 0 : mFeedbackType);
    glUniform1i(UniformLocation(program, "stereo"), 0);
    glUniform1f(UniformLocation(program, "margin_bottom"),
                (static_cast<float>(getHeight()) - mBandHeight) / 2.0f);
}

// Requests both passes, because which one shows is decided only at paint time.
void LfoShapeScreen::Redraw()
{
    MarkForGLRedraw();
    repaint();
}

void LfoShapeScreen::PaintSmartComponent(juce::Graphics& g)
{
    // The OpenGL pass then supplies the picture, and painting here would draw it twice.
    if (OpenGLRenderedSmartComponent::IsOpenGLDrawingShown(*this))
    {
        return;
    }
    if (mDirty)
    {
        RebuildComposite();
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float scale = GetRenderScale();
    // The OpenGL pass counts y upwards from the bottom edge.
    const auto flip = [height](float y) { return height - y; };

    // A unipolar curve has its zero at the bottom of the band, and the line sits a little below it
    // to stay visible. A bipolar zero is the middle of the height.
    const float y0 = mUnipolar ? mBottomMargin - 3.0f * scale : height / 2.0f;
    const float h = scale * mLineThickness / 2.0f;
    g.setColour(GetZeroLineColour());
    g.fillRect(juce::Rectangle<float>(0.0f, flip(y0 + h), width, 2.0f * h));

    const juce::Colour colour = GetCurveColour();
    // A path needs two points. A display that is wholly sample and hold is left out unless
    // draw-snh asks for it; the zero line, point and fade are still drawn.
    if (mVertexCount > 1 && !(mSampleAndHoldWeight == 1.0f && !mDrawSampleAndHold))
    {
        juce::Path curve;
        curve.startNewSubPath(mVertices[0], flip(mVertices[1]));
        for (int32_t i = 1; i < mVertexCount; ++i)
        {
            curve.lineTo(mVertices[2 * static_cast<size_t>(i)],
                         flip(mVertices[2 * static_cast<size_t>(i) + 1]));
        }
        // The fill between the curve and the zero line, fading towards the line.
        const float zero = flip(mUnipolar ? mBottomMargin : height / 2.0f);
        juce::Path fill(curve);
        fill.lineTo(mVertices[2 * static_cast<size_t>(mVertexCount - 1)], zero);
        fill.lineTo(mVertices[0], zero);
        fill.closeSubPath();
        g.setGradientFill(juce::ColourGradient(
            colour.withMultipliedAlpha(0.45f), 0.0f, flip(mBottomMargin + mBandHeight),
            colour.withMultipliedAlpha(0.0f), 0.0f, zero, false));
        // A bipolar fill has to fade towards zero from both sides, so it is painted in two clipped
        // halves with opposite gradients. Both clips use the same truncated row, so they meet
        // without overlapping.
        if (!mUnipolar)
        {
            g.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.0f), 0.0f, zero,
                                                   colour.withMultipliedAlpha(0.45f), 0.0f,
                                                   flip(mBottomMargin), false));
            g.saveState();
            g.reduceClipRegion(
                juce::Rectangle<int>(0, static_cast<int>(zero), getWidth(), getHeight()));
            g.fillPath(fill);
            g.restoreState();
            g.setGradientFill(juce::ColourGradient(
                colour.withMultipliedAlpha(0.45f), 0.0f, flip(mBottomMargin + mBandHeight),
                colour.withMultipliedAlpha(0.0f), 0.0f, zero, false));
            g.saveState();
            g.reduceClipRegion(juce::Rectangle<int>(0, 0, getWidth(), static_cast<int>(zero)));
            g.fillPath(fill);
            g.restoreState();
        }
        else
        {
            g.fillPath(fill);
        }
        g.setColour(colour);
        g.strokePath(curve, juce::PathStrokeType(std::max(1.0f, 1.5f * scale),
                                                 juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    if (GLPoint point; GetPointPosition(point))
    {
        const float radius = height * mFeedbackPointSize;
        g.setColour(colour);
        g.fillEllipse(point.x - radius, flip(point.y) - radius, 2.0f * radius, 2.0f * radius);
    }

    if (mFadeCurveShown)
    {
        juce::Path ramp;
        // The area under the fade-in, reaching full height at the fade's fraction of the width:
        // 0.25 on a width of 200 puts the corner at 50.
        ramp.startNewSubPath(0.0f, height);
        ramp.lineTo(width * mSettingValues[2], 0.0f);
        ramp.lineTo(width, 0.0f);
        ramp.lineTo(width, height);
        ramp.closeSubPath();
        g.setColour(mFadeColour);
        g.fillPath(ramp);
    }
}

void LfoShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    if (mDirty)
    {
        RebuildComposite();
    }
    const juce::Colour curveColour = GetCurveColour();
    const float scale = GetRenderScale();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with y upwards from the bottom edge, the same system as mVertices, so no
    // flipping is needed here.
    glOrtho(0.0, width, 0.0, height, -10.0, 10.0);

    const float y0 = mUnipolar ? mBottomMargin - 3.0f * scale : height / 2.0f;
    const float h = scale * mLineThickness / 2.0f;
    FillRectangle({0.0f, y0 - h, width, 2.0f * h}, GetZeroLineColour());

    // The first frame starts the clock: the shader's time counts from the widget's first frame.
    const int64_t now = AnimationClock::Now();
    const int64_t elapsed = mFirstFrame ? 0 : now - mLastFrameTime;
    mFirstFrame = false;
    mLastFrameTime = now;
    // The integer division drops the last three digits before the conversion to float: 16,000,000
    // becomes 16,000 and then 0.016 seconds.
    mElapsedSeconds += static_cast<float>(elapsed / 1000) * 0.000001f;

    GLRenderContext* context = FindGLContext();
    if (context != nullptr && mVertexCount > 0 &&
        !(mSampleAndHoldWeight == 1.0f && !mDrawSampleAndHold))
    {
        context->UseShaderProgram(kLfoShapeProgram);
        // A negative width stands for a quarter of the screen; other widths follow the render
        // scale.
        mTraceWidth = mFeedbackWidth < 0.0f ? width / 4.0f : scale * mFeedbackWidth;
        mGlow = mDrawGlow ? 6.0f * scale : 0.0f;
        // Leaves room around the curve for the wider of glow and line, rounded up: at scale 1.5
        // that is 9 with glow and 5 without.
        const auto margin = static_cast<int32_t>(std::ceil(std::max(mGlow, 3.0f * scale)));
        if (juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram())
        {
            std::vector<GLPoint> points(mVertices.size() / 2);
            for (size_t i = 0; i < points.size(); ++i)
            {
                points[i] = {mVertices[2 * i], mVertices[2 * i + 1]};
            }
            DrawCurveSegments(
                points, static_cast<size_t>(mVertexCount), margin, {0.0f, 0.0f, width, height},
                [this](juce::OpenGLShaderProgram& current) { SetTracerUniforms(current); },
                *program);
        }
        // Put back even when no tracer program was current, so that the point and the fade below
        // are not drawn with the tracer.
        context->UseShaderProgram(kLfoShapeDefaultProgram);
    }

    if (GLPoint point; GetPointPosition(point))
    {
        const float radius = height * mFeedbackPointSize;
        FillEllipse(point, radius, radius, curveColour);
    }

    if (mFadeCurveShown)
    {
        const juce::Colour c = mFadeColour;
        glColor4f(c.getRed() / 255.0f, c.getGreen() / 255.0f, c.getBlue() / 255.0f,
                  c.getAlpha() / 255.0f);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(width * mSettingValues[2], height);
        glVertex2f(width, height);
        glVertex2f(width, 0.0f);
        glEnd();
    }
}

bool LfoShapeScreen::IgnoresMouse() const
{
    return IsDisabledForEvents() && !GetReactToMouseWhenDisabled();
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    // No gesture begins yet; it opens with the first edit, so a plain click leaves the parameters
    // untouched.
    mDrag.Press(event.getPosition());
    mItemDrag.reset();
    // Lets a long drag continue past the edge of the monitor; mouseUp puts the pointer back.
    event.source.enableUnboundedMouseMovement(true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& event)
{
    if (IgnoresMouse() || GetEntryCount() == 0)
    {
        return;
    }
    const std::optional<AxisLockedDrag::Step> step = mDrag.Move(event.getPosition());
    if (!step)
    {
        return;
    }
    // The drag writes to the edit roles, while the curve follows Shape and Symmetry, which may be
    // bound to other parameters.
    const int32_t id = mRoleIds[step->horizontal ? kSymmetryEdit : kShapeEdit];
    const size_t count = GetController(id).GetItemCount();
    if (!step->horizontal && count > 1)
    {
        StepShapeItems(id, count, step->pixels);
        return;
    }
    DeclarativeUI::IParameterController& controller = mGestures.Touch(id);
    // A step of 60 pixels changes the value by 0.1, and the clamp holds it within 0 to 1.
    const float delta = static_cast<float>(step->pixels) / kPixelsPerRange;
    SetValue(id, std::clamp(controller.GetValue() + delta, 0.0f, 1.0f), true);
}

// Moves a shape parameter with items by whole items. The count must be above 1, as the code
// divides by count - 1; mouseDrag checks this.
void LfoShapeScreen::StepShapeItems(int32_t id, size_t count, int32_t pixels)
{
    DeclarativeUI::IParameterController& controller = GetController(id);
    if (!mItemDrag)
    {
        mItemDrag = ItemDrag{static_cast<int64_t>(controller.GetItemIndex()), 0};
    }
    // Pixels add up over the whole drag, since single steps are usually too short for an item.
    // Travel beyond the first or last item counts too and has to be undone before the item changes
    // back.
    mItemDrag->mPixels += pixels;
    // The whole range is kPixelsPerRange: one item every range / (count - 1) pixels, counted
    // from the item the drag started on, up or down.
    const float perItem = kPixelsPerRange / static_cast<float>(count - 1);
    // With four items each takes 200 pixels, so 250 pixels give one step and -250 one step back.
    const auto steps =
        static_cast<int64_t>(std::trunc(static_cast<float>(mItemDrag->mPixels) / perItem));
    const int64_t item =
        std::clamp<int64_t>(mItemDrag->mStartItem + steps, 0, static_cast<int64_t>(count - 1));
    // Leaves before Touch, so movement within one item neither opens a gesture nor sends a value.
    if (item == static_cast<int64_t>(controller.GetItemIndex()))
    {
        return;
    }
    mGestures.Touch(id);
    // The item's own value, index / (count - 1), which the engine plays as that item.
    SetValue(id, static_cast<float>(item) / static_cast<float>(count - 1), true);
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& event)
{
    mDrag.Unlock();
    mItemDrag.reset();
    // Done before the disabled check, so gestures are closed even when the screen was disabled
    // during the drag.
    mGestures.EndAll();
    if (IgnoresMouse())
    {
        return;
    }
    RestoreMousePosition(event);
}
} // namespace Kestavo::JuceKestavoLib
