/*
 * Shows a filter's response as a curve and lets the mouse drag its parameters. Parameter changes,
 * layout and attributes set mDirty. The next painter to run, RenderOpenGL or PaintSmartComponent,
 * calls UpdateCurve, which has ComputeResponse fill mValues for mFrequencies and builds the
 * points, strips and fill outline from them. Both painters share this geometry, whose x runs in
 * half pixels and whose y runs upwards from the bottom. ReadFilterScreenAttributes must run before
 * values are taken from the model, because it chooses the cutoff range they are converted with.
 */
#include "widgets/screens/IFilterScreen.h"

#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "graphics/FilledDrawable.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kFilterScreenFloatMax = std::numeric_limits<float>::max();
// +-1.05 pi: the all-pass phase reaches +-pi and a little room shows its ends.
constexpr float kPhaseLimit = 3.2986722f;
constexpr float kDefaultLevelMin = -80.0f;
constexpr float kDefaultLevelMax = 60.0f;
// The fill fades out from the top edge to this fraction of the height.
constexpr float kFillFadeEnd = 0.15f;
constexpr float kShadowSize = 30.0f;
constexpr unsigned kFilterScreenLinear = 1;
constexpr unsigned kFilterScreenExponential = 4;

// Puts the origin at the bottom left with y upwards, matching the points from UpdateCurve. Callers
// pass twice the component's width, since the curve has two points per pixel.
void SetProjection(float width, float height)
{
    using namespace juce::gl;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
}
} // namespace

// The four shared names come first, so a screen's own roles start at index 4 in the order given.
std::vector<std::string> IFilterScreen::RoleNames(const std::vector<std::string>& ownNames)
{
    std::vector<std::string> names{"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};
    names.insert(names.end(), ownNames.begin(), ownNames.end());
    return names;
}

IFilterScreen::IFilterScreen(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::string>& ownNames,
                             const std::vector<std::string>& titles,
                             const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(ownNames),
                                   kBaseRoleCount + ownNames.size(), titles, ids)
    , mCutoffRange(0.0f, 1.0f, kFilterScreenLinear, 1.0f)
    , mResonanceRange(0.0f, 1.0f, kFilterScreenLinear, 1.0f)
    , mLevelRange(kDefaultLevelMin, kDefaultLevelMax, kFilterScreenLinear, 1.0f)
    , mPhaseRange(-kPhaseLimit, kPhaseLimit, kFilterScreenLinear, 1.0f)
{
    mGlow.mSigma = 8.0f;
    mGlow.mMultiplier = 1.0f;
    SetNeedsGLRepaint(true);
    // CopyRange needs at least one of its two roles bound. With neither, resonance keeps the plain
    // 0 to 1 range set above.
    if (RoleId(kResonanceContRole) != -1 || RoleId(kResonanceRole) != -1)
    {
        mResonanceRange = CopyRange(kResonanceContRole, kResonanceRole);
    }
    // The colour is looked up while drawing and is not part of the stored geometry, so a redraw is
    // enough and mDirty stays as it is.
    RegisterSlot<void(const std::string&)>("SetAlphaColor",
                                           [this](const std::string& text)
                                           {
                                               mFillColour = ColourFromHexText(text);
                                               RequestRedraw();
                                           });
}

IFilterScreen::~IFilterScreen() = default;

void IFilterScreen::RequestRedraw()
{
    MarkForGLRedraw();
    // The software layer's copy of the curve (PaintSmartComponent) follows too.
    repaint();
}

// Prefers the first role and falls back to the second. Callers check that one of them has an id,
// since -1 would otherwise be passed on to GetController.
MappingTools::ValueRange IFilterScreen::CopyRange(size_t role, size_t fallbackRole)
{
    const int32_t id = RoleId(role) != -1 ? RoleId(role) : RoleId(fallbackRole);
    // The parameter's own range, conversion included: a curve whose output is already plain
    // (semitones to hertz, harmonics, tables) must not be scaled a second time.
    return GetController(id).GetValueRange();
}

void IFilterScreen::ReadFilterScreenAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const char* attribute, float current)
    {
        return ReadOptionalNumberAttribute<float>(attribute, node, style, current,
                                                  kFilterScreenFloatMax, &constants);
    };

    mDrawShadows = flag("draw-shadows", false);
    mDrawGlow = flag("draw-glow", false);
    const float top = number("dB-scale-max", kDefaultLevelMax);
    const float bottom = number("dB-scale-min", kDefaultLevelMin);
    SetLevelRange(bottom, top);
    mAdaptive = flag("adaptative-y-axis", false);
    // Taken after SetLevelRange so that it holds the top actually in force, even if the attributes
    // were refused. UpdateCurve does not ask for an adaptive top below this value.
    if (mAdaptive)
    {
        mAdaptiveFloor = mLevelRange.GetMax();
    }
    const float freqMax = number("freq-max", 20000.0f);
    const float freqMin = number("freq-min", 20.0f);
    // Not checked: a minimum of 0 or below, or not below the maximum, draws a wrong curve.
    mFrequencyAxis = LogFrequencyScale(freqMin, freqMax);
    const bool defaultMapping = flag("default-cutoff-mapping", false);
    // The fixed 20 to 20000 mapping applies on request, even with a cutoff parameter bound, and
    // also when neither cutoff role has an id to copy a range from.
    if (defaultMapping || (RoleId(kCutoffContRole) == -1 && RoleId(kCutoffRole) == -1))
    {
        mCutoffRange = MappingTools::ValueRange(20.0f, 20000.0f, kFilterScreenExponential, 6.0f);
    }
    else
    {
        mCutoffRange = CopyRange(kCutoffContRole, kCutoffRole);
    }
    mLineThickness = number("line-thickness", 4.0f);
    mAlphaAmount = number("pretty-alpha-amount", 0.4f);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("alpha-color", node, style))
    {
        mFillColour = ParseColourAttribute(colour, shared);
    }
    mDirty = true;
}

void IFilterScreen::SetLevelRange(float min, float max)
{
    // Written as a negation so that NaN is refused along with equal or reversed limits. A refused
    // pair leaves the current range in place.
    if (!(min < max) || (min == kDefaultLevelMin && max == kDefaultLevelMax))
    {
        return;
    }
    mLevelRange = MappingTools::ValueRange(min, max, kFilterScreenLinear, 1.0f);
}

float IFilterScreen::FrequencyAt(float position) const
{
    // The axis's own mapping, with a clamp that stays defined when a broken GUI gives a minimum
    // that is not below the maximum.
    const float x = std::clamp(position, 0.0f, 1.0f);
    const float f = std::pow(10.0f, x * mFrequencyAxis.mSpan + mFrequencyAxis.mOffset);
    // The minimum is applied last, so it wins if the two limits cross. std::clamp would be
    // undefined for such a pair.
    return std::max(mFrequencyAxis.mMin, std::min(f, mFrequencyAxis.mMax));
}

// Takes two samples per pixel of width, so a width of 300 gives 600 frequencies. The last position
// is 599/600, just short of the axis end. At zero width the list is empty and the division is not
// reached.
void IFilterScreen::LayoutChildren()
{
    const size_t n = 2 * static_cast<size_t>(std::max(getWidth(), 0));
    mFrequencies.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        mFrequencies[i] = FrequencyAt(static_cast<float>(i) / static_cast<float>(n));
    }
    mDirty = true;
    RequestRedraw();
}

// Converts the controller's normalized value through the matching range and marks the curve dirty
// if the result differs, which spares a recomputation for repeated values.
void IFilterScreen::UpdateViewFromModel(int32_t id)
{
    const float v = GetController(id).GetValue();
    if (id == RoleId(kCutoffRole))
    {
        const float c = mCutoffRange.FromNormalized(v);
        if (c != mCutoff)
        {
            mCutoff = c;
            mDirty = true;
        }
    }
    else if (id == RoleId(kResonanceRole))
    {
        const float r = mResonanceRange.FromNormalized(v);
        if (r != mResonance)
        {
            mResonance = r;
            // Lets the next UpdateCurve refit the level axis in adaptive mode. A cutoff change
            // does not set this, so the axis holds still while the cutoff moves.
            mLevelRefreshPending = true;
            mDirty = true;
        }
    }
    else if (id == RoleId(kCutoffContRole) || id == RoleId(kResonanceContRole))
    {
    }
    else
    {
        OnParameterChanged(id, mDirty);
    }
    if (mDirty)
    {
        RequestRedraw();
    }
}

// Fetches the starting cutoff and resonance from the model, so that the first curve does not
// depend on a parameter change arriving. Unbound roles are skipped.
void IFilterScreen::UpdateAfterChildrenLoading()
{
    for (const size_t role :
         {static_cast<size_t>(kCutoffRole), static_cast<size_t>(kResonanceRole)})
    {
        if (RoleId(role) != -1)
        {
            UpdateViewFromModel(RoleId(role));
        }
    }
}

// Converts a value to a height above the bottom edge: on a linear range of -80 to 60 and a height
// of 200, -10 lands at 100. Values outside the range go kOutsideOffset beyond the edge, so the
// line leaves the view instead of running along its border.
float IFilterScreen::PlaceValue(const MappingTools::ValueRange& range, float value,
                                float height) const
{
    // NaN has to be caught first, because both comparisons below are false for it and it would end
    // up as a coordinate.
    if (std::isnan(value))
    {
        return 0.0f;
    }
    if (value < range.GetMin())
    {
        return -kOutsideOffset;
    }
    if (value > range.GetMax())
    {
        return height + kOutsideOffset;
    }
    return range.ToNormalized(value) * height;
}

void IFilterScreen::UpdateCurve()
{
    const size_t n = mFrequencies.size();
    mValues.assign(n, 0.0f);
    ComputeResponse(mFrequencies, mValues);
    // Runs before the points are placed, since it may replace the range they are placed with. With
    // a configured top of 24, a peak of 30 raises the top to 33, while a peak of 10 asks for 24
    // again.
    if (mAdaptive && mLevelRefreshPending && n > 0)
    {
        float peak = -std::numeric_limits<float>::infinity();
        bool found = false;
        for (const float value : mValues)
        {
            if (!std::isnan(value) && (!found || value > peak))
            {
                peak = value;
                found = true;
            }
        }
        // An infinite peak, or a response made up of NaN, would give no usable top, so the range
        // is kept.
        if (found && std::isfinite(peak))
        {
            SetLevelRange(mLevelRange.GetMin(), std::max(peak + 3.0f, mAdaptiveFloor));
        }
    }
    mLevelRefreshPending = false;

    const MappingTools::ValueRange& range = mPhaseDisplay ? mPhaseRange : mLevelRange;
    const auto height = static_cast<float>(getHeight());
    mPoints.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The index serves directly as x, which makes one unit half a pixel.
        mPoints[i] = {static_cast<float>(i), PlaceValue(range, mValues[i], height)};
    }
    const float scale = GetRenderScale();
    mLineStrip.clear();
    mGlowStrip.clear();
    StrokeToTriangleStrip(mPoints, mLineStrip, scale * mLineThickness);
    if (mDrawGlow)
    {
        StrokeToTriangleStrip(mPoints, mGlowStrip, scale * 3.0f * mLineThickness);
    }
    mFillOutline.clear();
    if (n > 0)
    {
        FlattenPoints(mPoints, mFillOutline);
        const auto width = static_cast<float>(n);
        // Closes the shape with x and y pairs: down to the bottom right corner, along to the
        // bottom left, and back up to the first point.
        mFillOutline.insert(mFillOutline.end(), {width, 0.0f, 0.0f, 0.0f, 0.0f, mPoints[0].y});
    }
}

void IFilterScreen::DrawFill(juce::Colour curve, float width, float height)
{
    using namespace juce::gl;
    // White with zero alpha stands for "no fill colour set" and selects the curve's colour.
    const juce::Colour colour = mFillColour == juce::Colour(0x00FFFFFFu) ? curve : mFillColour;
    uint8_t alpha = 0;
    // The limits are handled separately so that the cast sees a value that fits a byte: 0.4
    // becomes 102, 1 or more becomes 255, and 0, negative amounts or NaN become 0.
    if (mAlphaAmount >= 1.0f)
    {
        alpha = 255;
    }
    else if (mAlphaAmount > 0.0f)
    {
        alpha = static_cast<uint8_t>(std::lround(mAlphaAmount * 255.0f));
    }
    const juce::Colour top = colour.withAlpha(alpha);
    const juce::Colour faded = colour.withAlpha(static_cast<uint8_t>(0));
    const float fadeEnd = kFillFadeEnd * height;
    // The outline masks a single gradient quad. On a height of 200 the quad runs from 200 down to
    // 30, so nothing is filled below that even where the curve is lower.
    StencilFill(mFillOutline,
                [&]
                {
                    glBegin(GL_QUADS);
                    SetGLColour(top);
                    glVertex2f(0.0f, height);
                    glVertex2f(width, height);
                    SetGLColour(faded);
                    glVertex2f(width, fadeEnd);
                    glVertex2f(0.0f, fadeEnd);
                    glEnd();
                });
}

void IFilterScreen::RenderOpenGL()
{
    GLRenderContext* context = FindGLContext();
    if (context == nullptr)
    {
        // Leaves before mDirty is touched, so the recomputation is still due when a context is
        // available.
        return;
    }
    const auto width = 2.0f * static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    ADrawable& drawable = GetCurrentDrawable();
    const juce::Colour curve = drawable.GetForeground().GetColour();
    if (mDirty || mLineStrip.empty())
    {
        UpdateCurve();
        mDirty = false;
    }
    SetProjection(width, height);

    // Marks level 0 on the level axis. It is drawn first, which keeps it behind the fill and the
    // curve.
    const float zero = mLevelRange.ToNormalized(0.0f) * height;
    FillRectangle({0.0f, zero - 1.0f, width, 1.0f}, drawable.GetBackground().GetColour());

    if (!mFillOutline.empty())
    {
        DrawFill(curve, width, height);
    }
    if (mDrawGlow && !mGlowStrip.empty())
    {
        // The callback sets its own projection, and it is set once more afterwards, so neither
        // drawing depends on the matrix the blur pass leaves behind.
        RenderGlowBlurPass(mGlow, context, {0.0f, 0.0f, width, height},
                           [this, curve, width, height]
                           {
                               SetProjection(width, height);
                               SetGLColour(curve);
                               DrawTriangleStrip(mGlowStrip);
                           });
        SetProjection(width, height);
    }
    SetGLColour(curve);
    DrawTriangleStrip(mLineStrip);
    if (mDrawShadows)
    {
        const float s = GetRenderScale() * kShadowSize;
        // The horizontal size is doubled because x runs in half pixels; on screen the shade is
        // then equally deep in both directions.
        DrawInnerShade(width, height, 2.0f * s, s);
    }
    KESTAVO_CHECK_GL_ERROR();
}

void IFilterScreen::PaintSmartComponent(juce::Graphics& g)
{
    // Avoids drawing the curve a second time in software while the OpenGL picture is shown.
    if (OpenGLRenderedSmartComponent::IsOpenGLDrawingShown(*this))
    {
        return;
    }
    // The OpenGL pass recomputes under the message-manager lock, so the curve is not shared
    // with a frame in flight.
    if (mDirty || mLineStrip.empty())
    {
        UpdateCurve();
        mDirty = false;
    }
    const auto height = static_cast<float>(getHeight());
    const auto width = static_cast<float>(getWidth());
    ADrawable& drawable = GetCurrentDrawable();
    const juce::Colour curve = drawable.GetForeground().GetColour();
    // Doubled x units and y upwards to component pixels.
    const auto at = [height](GLPoint p) { return juce::Point<float>(p.x * 0.5f, height - p.y); };

    const float zero = height - mLevelRange.ToNormalized(0.0f) * height;
    g.setColour(drawable.GetBackground().GetColour());
    g.fillRect(0.0f, zero, width, 1.0f);
    if (mPoints.empty())
    {
        return;
    }
    juce::Path line;
    line.startNewSubPath(at(mPoints.front()));
    for (size_t i = 1; i < mPoints.size(); ++i)
    {
        line.lineTo(at(mPoints[i]));
    }
    // The fill works on a copy, so the edges that close it along the sides and bottom are not
    // stroked with the curve.
    juce::Path fill(line);
    fill.lineTo(width, height);
    fill.lineTo(0.0f, height);
    fill.closeSubPath();
    const juce::Colour colour = mFillColour == juce::Colour(0x00FFFFFFu) ? curve : mFillColour;
    const float amount = std::clamp(mAlphaAmount, 0.0f, 1.0f);
    if (amount > 0.0f)
    {
        // The y axis points down here, so the fade ends at 85 percent of the height. That is the
        // same place as 15 percent from the bottom in DrawFill: 170 for a height of 200.
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(amount), 0.0f, 0.0f,
                                               colour.withAlpha(0.0f), 0.0f,
                                               height * (1.0f - kFillFadeEnd), false));
        g.fillPath(fill);
    }
    g.setColour(curve);
    g.strokePath(line, juce::PathStrokeType(mLineThickness * 0.5f));
}

void IFilterScreen::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    // OpenGL resources have to be released before their context goes away, so this cannot wait for
    // the destructor. The blur settings in mGlow are kept.
    mGlow.mFirst.reset();
    mGlow.mSecond.reset();
}

int32_t IFilterScreen::GetHorizontalDragParam()
{
    return RoleId(kCutoffContRole);
}

int32_t IFilterScreen::GetVerticalDragParam()
{
    return RoleId(kResonanceContRole);
}

void IFilterScreen::mouseDown(const juce::MouseEvent& event)
{
    mDrag.Press(event.position.roundToInt());
    juce::MouseInputSource source = event.source;
    // Unbounded movement lets a drag go on past the edge of the desktop. The copy is needed
    // because the event is const, and it still refers to the same input source.
    source.enableUnboundedMouseMovement(true);
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& event)
{
    const std::optional<AxisLockedDrag::Step> step = mDrag.Move(event.position.roundToInt());
    if (!step)
    {
        return;
    }
    const int32_t id = step->horizontal ? GetHorizontalDragParam() : GetVerticalDragParam();
    // A drag along an axis whose role is unbound does nothing.
    if (id != -1)
    {
        DeclarativeUI::IParameterController& controller = mGestures.Touch(id);
        // The pixel step is added to the controller's current normalized value, so movement past
        // either end is not stored up and turning back takes effect at once.
        const float value = std::clamp(
            controller.GetValue() + static_cast<float>(step->pixels) * kDragPerPixel, 0.0f, 1.0f);
        SetValue(id, value, true);
    }
}

// Touch was called for the dragged parameters in mouseDrag, and EndAll is its counterpart here.
// Leaving it out would keep those gestures open after the button is released.
void IFilterScreen::mouseUp(const juce::MouseEvent& event)
{
    mDrag.Unlock();
    mGestures.EndAll();
    RestoreMousePosition(event);
}
} // namespace Kestavo::JuceKestavoLib
