// The soft knob's data: construction, attribute reading, geometry, pointer zones, the view hooks
// that answer features and the slots. Its painting is in SoftKnobPaint.cpp, its attribute table
// in SoftKnobAttributeList.cpp.

#include "widgets/sliders/views/SoftKnob.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/BasicShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The knob's attributes, with its outlines' attribute families. */
class KnobReader : public ViewAttributeReader
{
public:
    using ViewAttributeReader::ViewAttributeReader;

    // Reads one outline's attributes, each named from the prefix, into the matching fields. The
    // two flags carry what differs between outlines: "center-outline" is read with its gradient on
    // when the attribute is absent and its hover colour following its colour, the outer and extra
    // outlines with neither.
    void Outline(const std::string& prefix, SoftKnob::CenterOutline& outline, bool gradientAbsent,
                 bool hoverFollowsColour) const
    {
        Real(prefix, outline.mWidth);
        Real(prefix + "-contrast", outline.mContrast);
        Bool(prefix + "-gradient", outline.mGradient, gradientAbsent);
        Bool(prefix + "-gradient-follow-value", outline.mFollowValue, false);
        Real(prefix + "-gradient-size", outline.mGradientSize);
        Real(prefix + "-gradient-angle", outline.mGradientAngle);
        Colour(prefix + "-gradient-start-color", outline.mGradientStart);
        Colour(prefix + "-gradient-end-color", outline.mGradientEnd);
        Colour(prefix + "-color", outline.mColour);
        // The copy must come after the colour is read and before the hover colour is. Earlier it
        // would take a stale colour, later it would overwrite the hover colour given in the XML.
        if (hoverFollowsColour)
        {
            outline.mHoverColour = outline.mColour;
        }
        Colour(prefix + "-hover-color", outline.mHoverColour);
    }
};

constexpr std::array<std::string_view, 3> kCenterLayers{"under-everything", "over-outlines",
                                                        "over-outlines-ring"};
constexpr std::array<std::string_view, 3> kRingShadowArcs{"all", "foreground", "background"};

/** Ring and centre share 0.94 of R: a missing size takes the rest. */
void NormaliseSizes(float& ring, float& centre)
{
    // A size of exactly 0 counts as not given. Ring 0.3 with centre 0 gives centre 0.64; ring 0
    // with centre 0.5 gives ring 0.44; both 0 give 0.4 and 0.54. When both are given they are kept
    // as they are, so their sum need not be 0.94.
    if (centre == 0.0f)
    {
        if (ring == 0.0f)
        {
            ring = 0.4f;
        }
        centre = 0.94f - ring;
    }
    else if (ring == 0.0f)
    {
        ring = 0.94f - centre;
    }
}
} // namespace

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    mRingInnerShadow.mInner = true;
    // Agrees with the true passed for the gradient of "center-outline" in SetViewAttributes, so
    // the first outline has its gradient on both before and after a read that doesn't mention it.
    // Change the two together.
    mOutlines[0].mGradient = true;
}

SoftKnob::~SoftKnob() = default;

void SoftKnob::SetKnobColour(juce::Colour colour)
{
    // Equal colours alone are not enough to return early: a foreground that has no colour of its
    // own must still be given this one, even if it shows the same colour at the moment.
    if (GetForeground().HasOwnColour() && GetForeground().GetColour() == colour)
    {
        return;
    }
    GetForeground().SetColour(colour);
    repaint();
}

// Reads the attributes in an order that matters: a value that falls back on another one is first
// set to that other, already read, and then read itself. Moving a line above the one it copies
// from would make it inherit the previous value. Checks that compare several attributes come after
// the last of them is read.
void SoftKnob::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const KnobReader read(node, shared, getName().toStdString());

    read.Real("angle", mAngle);
    // With only "angle" given the sweep is symmetric: 2.4 makes the ring run from -2.4 to 2.4
    // radians, with 0 at the top.
    mLeftAngle = mAngle;
    read.Real("left-angle", mLeftAngle);
    read.Real("radius", mRadius);
    mHoverRadius = mRadius;
    read.Real("hover-radius", mHoverRadius);
    read.Real("ring-thickness", mRingThickness);
    // Reset before the test, so that reading a node without any "ring-" gradient attribute leaves
    // an empty gradient and not the one of an earlier read.
    mRingGradient = Gradient();
    if (HasGradientAttributes(node, read.GetStyle(), "ring-"))
    {
        mRingGradient.ReadAttributes(node, read.GetStyle(), shared, getName().toStdString(),
                                     "ring-");
    }
    read.Bool("ring-gradient-fit", mRingGradientFit);
    read.Bool("ring-rounded-corners", mRingRoundedCorners, false);
    read.Bool("ring-discrete", mRingDiscrete, false);
    read.Int("ring-discrete-nb-values", mRingDiscreteNbValues);
    if (mRingDiscreteNbValues > kMaxDiscreteDots)
    {
        read.Refuse("value of ring-discrete-nb-values should be at most " +
                    std::to_string(kMaxDiscreteDots) + " (" +
                    std::to_string(mRingDiscreteNbValues) + ")");
    }
    read.Real("ring-discrete-values-radius", mRingDiscreteValuesRadius);
    read.Real("ring-outline-thickness", mRingOutlineThickness);
    read.Bool("ring-outline-3D", mRingOutline3D, false);
    read.Colour("ring-outline-color", mRingOutlineColour);
    read.Colour("ring-hover-color", mRingHoverColour);
    // Copied while the ring thickness is still as read, before NormaliseSizes fills in a 0; the
    // hover sizes are completed as a pair of their own further down.
    mHoverRingThickness = mRingThickness;
    read.Real("hover-ring-thickness", mHoverRingThickness);
    read.Real("inner-ring-thickness", mInnerRingThickness);
    read.Bool("bipolar", mBipolar, false);
    read.Bool("reverse-ring-drawing", mReverseRingDrawing);
    if (mBipolar && mReverseRingDrawing)
    {
        read.Refuse("bipolar and reverse-ring-drawing can't be used at the same time.");
    }
    read.Bool("show-span-outline", mShowSpanOutline, false);
    read.Real("span-glow", mSpanGlow);
    mSpanHoverGlow = mSpanGlow;
    read.Real("span-hover-glow", mSpanHoverGlow);
    read.Real("value-marker-width", mValueMarkerWidth);
    read.Bool("value-marker-rounded", mValueMarkerRounded);
    read.Real("background-value-span-min", mBackgroundSpanMin);
    read.Real("background-value-span-max", mBackgroundSpanMax);
    // Written as a negated range test so that a NaN, for which every comparison is false, is
    // refused as well. The same holds for the two checks after it.
    if (!(mBackgroundSpanMin >= 0.0f && mBackgroundSpanMin < 1.0f))
    {
        read.Refuse("value of background-value-span-min should be in [0;1[");
    }
    if (!(mBackgroundSpanMax > 0.0f && mBackgroundSpanMax <= 1.0f))
    {
        read.Refuse("value of background-value-span-max should be in ]0;1]");
    }
    // The two range checks let a minimum of 0.6 with a maximum of 0.4 through, and equal values
    // too; this one refuses both, so the span kept is never empty or reversed.
    if (!(mBackgroundSpanMin < mBackgroundSpanMax))
    {
        read.Refuse("value of background-value-span-min should be strictly less than value of "
                    "background-value-span-max");
    }
    if (mRingOutline3D && (mBackgroundSpanMin != 0.0f || mBackgroundSpanMax != 1.0f))
    {
        read.Refuse("ring-outline-3D needs background-value-span-min 0 and "
                    "background-value-span-max 1.");
    }

    read.Colour("center-color", mCenterColour);
    read.Bool("center-gradient", mCenterGradientOn, false);
    mCenterGradient = Gradient();
    if (HasGradientAttributes(node, read.GetStyle(), "center-"))
    {
        mCenterGradient.ReadAttributes(node, read.GetStyle(), shared, getName().toStdString(),
                                       "center-");
    }
    read.Colour("center-hover-color", mCenterHoverColour);
    read.Colour("center-value-color", mCenterValueColour);
    // Both end colours start from the plain value colour, so "center-value-color" alone gives a
    // uniform value, and giving just one end makes it run between that end and the plain colour.
    mCenterValueMinColour = mCenterValueColour;
    read.Colour("center-value-min-color", mCenterValueMinColour);
    mCenterValueMaxColour = mCenterValueColour;
    read.Colour("center-value-max-color", mCenterValueMaxColour);
    read.Real("center-value-thickness", mCenterValueThickness);
    read.Real("center-value-width", mCenterValueWidth);
    read.Real("center-value-start", mCenterValueStart);
    read.Bool("center-text-display", mCenterTextDisplay);
    read.Bool("center-text-display-value", mCenterTextDisplayValue);
    read.Bool("center-text-value-unit-display", mCenterTextValueUnitDisplay);
    read.Bool("center-text-value-display-mapping", mCenterTextValueDisplayMapping);
    read.Bool("center-text-auto-rotate", mCenterTextAutoRotate);
    read.Real("center-text-size", mCenterTextSize);
    read.Colour("center-text-color", mCenterTextColour);
    read.Text("center-text-font", mCenterTextFontName);
    read.Text("center-text", mCenterText);
    read.Bool("center-value-display-as-icon", mCenterValueAsIcon, false);
    read.Colour("center-value-icon-color", mCenterValueIconColour);
    read.Text("center-value-icon-text", mCenterValueIconText);
    read.Real("center-value-icon-size", mCenterValueIconSize);
    read.Real("center-value-icon-position", mCenterValueIconPosition);
    read.Real("hittest-radius", mHitTestRadius);
    read.Bool("rounded-center-value", mRoundedCenterValue);
    read.Real("center-size", mCenterSize);
    mHoverCenterSize = mCenterSize;
    read.Real("hover-center-size", mHoverCenterSize);
    // Needs the centre, centre hover and centre value colours, all read above. The pointer
    // handling depends on the result.
    UpdateHasCenter();
    // The normal and hover pairs are completed separately, after the hover copies were made from
    // the raw sizes. Take ring 0.3, centre 0 and hover ring 0.4: the centre becomes 0.64 and the
    // hover centre 0.54. Had the hover centre been copied after this line, it would be 0.64 and
    // the hover pair would add up to 1.04, more than the radius.
    NormaliseSizes(mRingThickness, mCenterSize);
    NormaliseSizes(mHoverRingThickness, mHoverCenterSize);

    read.Outline("center-outline", mOutlines[0], true, true);
    read.Outline("center-outer-outline", mOutlines[1], false, false);
    read.Outline("center-extra-outline", mOutlines[2], false, false);

    read.Bool("center-shadow", mCenterShadow, false);
    read.Bool("center-hover-shadow", mCenterHoverShadow, false);
    read.Keyword("center-shadow-position", mCenterShadowPosition, kCenterLayers,
                 "center-shadow-position");
    read.Keyword("center-position", mCenterPosition, kCenterLayers, "center-position");
    read.Colour("shadow-color", mShadowColour);
    read.Real("shadow-offset-x-factor", mShadowOffsetX);
    read.Real("shadow-offset-y-factor", mShadowOffsetY);
    read.Real("center-shadow-size", mCenterShadowSize);
    mShadowHoverColour = mShadowColour;
    read.Colour("shadow-hover-color", mShadowHoverColour);
    read.Colour("border-hover-color", mBorderHoverColour);
    read.Bool("hover-color-on-ring", mHoverColourOnRing);
    read.Colour("max-angle-color", mMaxAngleColour);
    read.Real("bipolar-side-opacity", mBipolarSideOpacity);
    read.Bool("center-noise", mCenterNoise, false);
    // The texture is a required attribute only when the noise is on; a knob without noise may
    // leave it out.
    if (mCenterNoise)
    {
        const std::string texture = shared.ResolveConstant(
            ReadRequiredAttribute("center-noise-texture", node, read.GetStyle(), {}));
        SetImage("center-noise-texture", texture, true);
        read.Real("center-noise-alpha", mCenterNoiseAlpha);
    }
    read.Bool("features-intercept-center", mFeaturesInterceptCenter, false);
    read.Keyword("ring-inner-shadow-position", mRingInnerShadowPosition, kRingShadowArcs,
                 "ring shadow position");
    read.Keyword("ring-drop-shadow-position", mRingDropShadowPosition, kRingShadowArcs,
                 "ring shadow position");
    ReadInnerShadowEffect(mRingInnerShadow, node, read.GetStyle(), shared, "ring-");
    ReadDropShadowEffect(mRingDropShadow, node, read.GetStyle(), shared, "ring-");
    ReadDropShadowEffect(mCenterValueShadow, node, read.GetStyle(), shared, "center-value-");

    // The fonts are looked up once; an unknown font refuses the knob here rather than at paint.
    mTextFont.reset();
    // Both fonts are dropped before the lookups, so a second read that turns the text or the icon
    // off doesn't keep the font of the first.
    mIconFont.reset();
    if (mCenterTextDisplay)
    {
        mTextFont = AFont::GetInstance().GetFont(mCenterTextFontName);
    }
    if (mCenterValueAsIcon)
    {
        mIconFont = AFont::GetInstance().GetFont("Kestavo.ttf");
    }
}

// The knob has a centre as soon as one of these three colours differs from the unset value. The
// result is kept in a member, so whatever changes one of the colours has to call this again; a
// colour slot can thereby give a knob a centre, and its pointer zones, while it is running.
void SoftKnob::UpdateHasCenter()
{
    mHasCenter = mCenterColour.getARGB() != kUnsetColour ||
                 mCenterHoverColour.getARGB() != kUnsetColour ||
                 mCenterValueColour.getARGB() != kUnsetColour;
}

bool SoftKnob::IsHoveredOrDragged()
{
    // Dragging counts as hovering so that the knob keeps its hover look when the pointer leaves it
    // in the middle of a drag.
    return IsHovered() || IsDragging();
}

// The radius as a fraction of half the component's smaller side. With the hover animation it is
// blended: 0.8 and hover 0.9 at an amount of 0.25 give 0.825. Without it, it jumps between the two
// values. The centre size and ring thickness below work alike, but are fractions of this radius.
float SoftKnob::GetCurrentRadius()
{
    if (mHoverAnimation)
    {
        const float a = GetHoverAmount();
        return mRadius * (1.0f - a) + mHoverRadius * a;
    }
    return IsHoveredOrDragged() ? mHoverRadius : mRadius;
}

float SoftKnob::GetCurrentCenterSize()
{
    if (mHoverAnimation)
    {
        const float a = GetHoverAmount();
        return mCenterSize * (1.0f - a) + mHoverCenterSize * a;
    }
    return IsHoveredOrDragged() ? mHoverCenterSize : mCenterSize;
}

float SoftKnob::GetCurrentRingThickness()
{
    if (mHoverAnimation)
    {
        const float a = GetHoverAmount();
        return mRingThickness * (1.0f - a) + mHoverRingThickness * a;
    }
    return IsHoveredOrDragged() ? mHoverRingThickness : mRingThickness;
}

float SoftKnob::GetBaseRadius()
{
    // The halves are whole pixels, rounded down: a component of 101 by 80 gives 40, and a current
    // radius of 0.9 then makes 36 pixels. The result changes with hovering, since it uses the
    // current radius.
    const int half = std::min(getWidth() / 2, getHeight() / 2);
    return GetCurrentRadius() * static_cast<float>(half);
}

// Maps 0 to the left angle and 1 to the end angle, in radians clockwise from the top. With both
// angles at 2.4, a value of 0.25 gives 4.8 * 0.25 - 2.4 = -1.2, left of the top. The value is not
// clamped here; callers do that where they need it.
float SoftKnob::ValueToAngle(float value) const
{
    return (mAngle + mLeftAngle) * value - mLeftAngle;
}

float SoftKnob::ClampAngle(float angle) const
{
    // Not std::clamp: a GUI may give a left angle beyond the end angle.
    return std::min(std::max(angle, -mLeftAngle), mAngle);
}

juce::Point<float> SoftKnob::GetCentre() const
{
    return {static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f};
}

bool SoftKnob::IsFullCircle() const
{
    constexpr float kPi = juce::MathConstants<float>::pi;
    // The tolerance accepts an angle written as 3.1416 but not one written as 3.14, which is about
    // 0.0016 off.
    return std::fabs(mAngle - kPi) < 0.001f && std::fabs(mLeftAngle - kPi) < 0.001f;
}

bool SoftKnob::IsActive() const
{
    return isEnabled() || GetReactToMouseWhenDisabled();
}

// Pointer zones.

void SoftKnob::mouseMove(const juce::MouseEvent& event)
{
    // The base class's handling may run code that deletes this component, so no member may be read
    // after it until the checker has been asked.
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseMove(event);
    if (checker.shouldBailOut() || !mHasCenter)
    {
        return;
    }
    try
    {
        UpdatePointerZone(event);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": mouseMove: ", error.what());
    }
}

// Works out what the pointer is on. Zone 2 means no parameter other than the main one was reported
// there, zone 1 the ring at a spot that belongs to another parameter, and zone 0 the centre side
// of such a spot, where the main parameter is targeted after all.
void SoftKnob::UpdatePointerZone(const juce::MouseEvent& event)
{
    const int32_t main = GetMainParamId();
    int32_t id = main;
    const int32_t saved = mPointerZone;
    // Our own InterceptMouseEvent writes the main parameter back while the zone is 0. Asking with
    // zone 2 keeps the answer independent of where the pointer was before; otherwise a pointer
    // once in the centre would go on getting the main parameter and could not be found on the
    // ring.
    mPointerZone = 2;
    InterceptMouseEvent(kSliderMouseMove, event, id);
    // Must be put back before SetPointerZone, which compares with the old zone to decide on the
    // cursor and the repaint. Left at 2, a move from the ring to zone 2 would go unnoticed.
    mPointerZone = saved;

    int32_t zone = 2;
    int32_t under = main;
    if (id != main)
    {
        const juce::Point<float> centre = GetCentre();
        const juce::Point<float> at = event.position;
        const float distance = at.getDistanceFrom(centre);
        // The arguments are swapped from the usual order so that 0 is the top and angles grow
        // clockwise, as in ValueToAngle: a point straight to the right gives pi/2.
        const float angle = std::atan2(at.x - centre.x, centre.y - at.y);
        const float radius = GetBaseRadius();
        const float t = GetCurrentRingThickness();
        const float c = GetCurrentCenterSize() * radius;
        // The border lies midway between the ring's inner edge and the centre's edge. With radius
        // 100, ring 0.3 and centre 0.6 that is (70 + 60) / 2 = 65 pixels. The angle gets 0.1
        // radian of slack, so the very ends of the ring are easier to hit.
        if (distance >= ((1.0f - t) * radius + c) / 2.0f && std::fabs(angle) <= mAngle + 0.1f)
        {
            zone = 1;
            under = id;
        }
        else
        {
            zone = 0;
        }
    }
    // Set apart from the zone, because the pointer can pass from one parameter to another inside
    // zone 1, where SetPointerZone returns early.
    SetTargetedParamId(under);
    SetPointerZone(zone);
}

void SoftKnob::SetPointerZone(int32_t zone)
{
    // Mouse moves come in quick succession; without this test each of them would repaint the knob.
    if (zone == mPointerZone)
    {
        return;
    }
    mPointerZone = zone;
    setMouseCursor(zone == 1 && IsActive() ? juce::MouseCursor::UpDownResizeCursor
                                           : juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseExit(event);
    if (checker.shouldBailOut() || !mHasCenter)
    {
        return;
    }
    // Assigned directly and not through SetPointerZone, whose early return would skip the repaint
    // when the zone is 2 already, while the hover look still has to go.
    mPointerZone = 2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftKnob::mouseEnter(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseEnter(event);
    if (checker.shouldBailOut() || !mHasCenter)
    {
        return;
    }
    // Entering repaints only if one of the hover colours or shadows compared here differs from its
    // normal counterpart; an unset ring hover colour counts as no difference.
    const bool unchanged =
        mCenterHoverColour == mCenterColour && mCenterHoverShadow == mCenterShadow &&
        mShadowHoverColour == mShadowColour && mRingHoverColour.getARGB() == kUnsetColour;
    if (!unchanged)
    {
        repaint();
    }
}

bool SoftKnob::hitTest(int x, int y)
{
    // The base class's refusal is final; the circle below can only narrow the area further. A
    // radius of 0 or less turns the circle off.
    if (!ISlider::hitTest(x, y))
    {
        return false;
    }
    if (mHitTestRadius <= 0.0f)
    {
        return true;
    }
    const juce::Point<float> centre = GetCentre();
    const float dx = static_cast<float>(x) - centre.x;
    const float dy = static_cast<float>(y) - centre.y;
    // Uses exact halves and the fixed attribute, not GetBaseRadius, so the clickable area doesn't
    // change size with hovering.
    const float limit = mHitTestRadius * std::min(static_cast<float>(getWidth()) * 0.5f,
                                                  static_cast<float>(getHeight()) * 0.5f);
    // Rounding the distance down lets in a point less than a pixel outside: with a limit of 40, a
    // distance of 40.9 still hits and 41 doesn't.
    return std::floor(std::sqrt(dx * dx + dy * dy)) <= limit;
}

// View hooks.

bool SoftKnob::IsBipolar(int32_t)
{
    return mBipolar;
}

// A square of the marker's size centred at 0.8 of the current radius, whatever the ring's
// thickness. With equal angles, a value of 0.5 and a radius of 50 put it 40 pixels straight above
// the centre. Values outside 0 to 1 are placed at the nearer end.
juce::Rectangle<float> SoftKnob::GetValueBounds(float value, float markerSize)
{
    const float angle = ValueToAngle(std::clamp(value, 0.0f, 1.0f));
    const float distance = 0.8f * GetBaseRadius();
    const juce::Point<float> centre = GetCentre();
    const juce::Point<float> point(centre.x + distance * std::sin(angle),
                                   centre.y - distance * std::cos(angle));
    return juce::Rectangle<float>(markerSize, markerSize).withCentre(point);
}

bool SoftKnob::InterceptMouseEvent(int32_t, const juce::MouseEvent&, int32_t& paramId)
{
    // In the centre zone the main parameter replaces whichever one the caller passed in; in the
    // other zones the caller's stays untouched, which UpdatePointerZone relies on.
    if (mHasCenter && mPointerZone == 0)
    {
        paramId = GetMainParamId();
    }
    return false;
}

bool SoftKnob::FeaturesMayIntercept()
{
    // False in a single case: the knob has a centre, the pointer is in its zone and
    // "features-intercept-center" is off.
    return mFeaturesInterceptCenter || !mHasCenter || mPointerZone != 0;
}

bool SoftKnob::IsPointerOver()
{
    return mPointerZone == 1 && IsActive();
}

// Repaints two separate areas, around the marker at each of the two values, and not the stretch of
// ring between them. Each is grown by the ring's thickness in pixels.
void SoftKnob::RepaintValueRange(float from, float to)
{
    const float grow = GetBaseRadius() * GetCurrentRingThickness();
    for (const float value : {from, to})
    {
        const juce::Rectangle<float> bounds = GetValueMarkerArc(value).getBounds().expanded(grow);
        const juce::Rectangle<int> area = bounds.withWidth(std::max(0.0f, bounds.getWidth()))
                                              .withHeight(std::max(0.0f, bounds.getHeight()))
                                              .getSmallestIntegerContainer();
        repaint(area);
    }
}

// Repaints the part of the ring covered by the range before or after the change, so that the old
// drawing is erased as well as the new one shown.
void SoftKnob::RepaintValues(const FeedbackRange& before, const FeedbackRange& after)
{
    const float radius = GetBaseRadius();
    const float t = GetCurrentRingThickness();
    // The middle line of the ring: radius 100 and thickness 0.2 give 90, with the ring from 80 to
    // 100.
    const float line = radius * (1.0f - t / 2.0f);
    const juce::Point<float> centre = GetCentre();
    const auto pointAt = [&](float angle)
    {
        return juce::Point<float>(centre.x + line * std::sin(angle),
                                  centre.y - line * std::cos(angle));
    };
    const auto boxOf = [&](float a, float b)
    {
        // Range ends may lie outside 0 to 1 or come in reverse order; clamped and sorted, they
        // give the start and end angles the test on extremes needs.
        a = std::clamp(a, 0.0f, 1.0f);
        b = std::clamp(b, 0.0f, 1.0f);
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        const float from = ValueToAngle(low);
        const float to = ValueToAngle(high);
        juce::Rectangle<float> box = juce::Rectangle<float>(pointAt(from), pointAt(to));
        // A box around the two end points alone would miss the bulge of the arc. From -1.2 to 1.2
        // both ends are at the same height and their box is flat; the middle angle, 0 on a
        // symmetric knob, adds the top. The outer two add the leftmost and rightmost points when
        // the arc passes them.
        const float extremes[] = {-juce::MathConstants<float>::halfPi, (mAngle - mLeftAngle) / 2.0f,
                                  juce::MathConstants<float>::halfPi};
        for (const float extreme : extremes)
        {
            if (extreme > from && extreme < to)
            {
                box = box.getUnion(juce::Rectangle<float>(pointAt(extreme), pointAt(extreme)));
            }
        }
        // Half the thickness reaches from the middle line to the ring's edges, and 3 pixels are
        // added as a margin: for radius 100 and thickness 0.2, 13 pixels on each side.
        return box.expanded(radius * t / 2.0f + 3.0f).getSmallestIntegerContainer();
    };
    const juce::Rectangle<int> first = boxOf(before.low, before.high);
    const juce::Rectangle<int> second = boxOf(after.low, after.high);
    if (first.isEmpty())
    {
        repaint(second);
    }
    else if (second.isEmpty())
    {
        repaint(first);
    }
    else
    {
        repaint(first.getUnion(second));
    }
}

// Slots.

void SoftKnob::RegisterColourSlot(const std::string& name, juce::Colour SoftKnob::*member)
{
    // The pointer to member lets one lambda serve different colours of the knob. It recomputes the
    // centre flag whichever colour is bound, so a colour the flag depends on can be bound without
    // further care.
    RegisterSlot<void(const std::string&)>(name,
                                           [this, member](const std::string& text)
                                           {
                                               this->*member = ColourFromHexText(text);
                                               UpdateHasCenter();
                                               repaint();
                                           });
}

// Registers a slot when its name is asked for and returns true; a name not known here is passed on
// to the base class, whose answer is returned.
bool SoftKnob::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetForegroundColor")
    {
        RegisterSlot<void(const std::string&)>(
            name,
            [this](const std::string& text)
            {
                // The result is optional: a text that gives no colour leaves the foreground as it
                // is. SetKnobColour also skips the repaint when nothing changes.
                if (const auto colour = ParseColourSlot(text, "SetForegroundColor"))
                {
                    SetKnobColour(*colour);
                }
            });
    }
    else if (name == "SetBorderHoverColor")
    {
        RegisterColourSlot(name, &SoftKnob::mBorderHoverColour);
    }
    else if (name == "SetCenterValueColor")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   const juce::Colour colour =
                                                       ColourFromHexText(text);
                                                   // All three are set, so the new colour also replaces
                                                   // separate minimum and maximum colours from the XML.
                                                   // The centre flag depends on the first, hence the
                                                   // update below.
                                                   mCenterValueColour = colour;
                                                   mCenterValueMinColour = colour;
                                                   mCenterValueMaxColour = colour;
                                                   UpdateHasCenter();
                                                   repaint();
                                               });
    }
    else if (name == "SetCenterOuterOutlineColor")
    {
        // RegisterColourSlot takes a colour that is a direct member of the knob, which one inside
        // an element of mOutlines is not, so the outline slots have lambdas of their own. Outline
        // colours don't affect the centre flag.
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   // The hover colour is left alone, in line with the
                                                   // XML, where this outline's hover colour doesn't
                                                   // follow its colour either.
                                                   mOutlines[1].mColour = ColourFromHexText(text);
                                                   repaint();
                                               });
    }
    else if (name == "SetCenterOuterOutlineHoverColor")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   mOutlines[1].mHoverColour =
                                                       ColourFromHexText(text);
                                                   repaint();
                                               });
    }
    else if (name == "SetCenterTextColor")
    {
        RegisterColourSlot(name, &SoftKnob::mCenterTextColour);
    }
    else if (name == "ShowSpanOutline")
    {
        RegisterSlot<void(int32_t)>(name,
                                    [this](int32_t show)
                                    {
                                        mShowSpanOutline = show != 0;
                                        repaint();
                                    });
    }
    else if (name == "SetCenterText")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   // Replaces the text only. The font is looked up in
                                                   // SetViewAttributes, and only if
                                                   // "center-text-display" was on then.
                                                   mCenterText = text;
                                                   repaint();
                                               });
    }
    else if (name == "SetRingHoverColor")
    {
        RegisterColourSlot(name, &SoftKnob::mRingHoverColour);
    }
    else
    {
        return ISlider::CreateSlotOnDemand(name);
    }
    return true;
}

const AttributeList& SoftKnob::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
