// The soft bar's data: construction, attribute reading, the inner box and its conversion to
// fractions, pointer zones, the geometry hooks and the slots. Its painting is in SoftBarPaint.cpp,
// its attribute table in SoftBarAttributeList.cpp.

#include "widgets/sliders/views/SoftBar.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/BasicShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "graphics/Gradient.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The bar's attributes: a shadow position is one of three keywords. */
class BarReader : public ViewAttributeReader
{
public:
    using ViewAttributeReader::ViewAttributeReader;

    // Gives both shadow attributes the same list of accepted words.
    void ShadowPosition(std::string_view name, int32_t& field) const
    {
        static constexpr std::array<std::string_view, 3> kKeywords{"all", "foreground",
                                                                   "background"};
        Keyword(name, field, kKeywords, "shadow position");
    }
};

/** One side of the inner box: a size, or minus a margin; the fraction 1 when neither. */
float ReadSide(const BarReader& read, std::string_view size, std::string_view margin,
               const std::string& title)
{
    // Zero stands for "not given", so an explicit 0 has the same effect as leaving the attribute
    // out.
    int32_t pixels = 0;
    int32_t marginPixels = 0;
    read.Int(size, pixels);
    read.Int(margin, marginPixels);
    if (pixels != 0 && marginPixels != 0)
    {
        KESTAVO_THROW("Can't have both " + std::string(size) + " and " + std::string(margin) +
                      " for slider " + title);
    }
    if (pixels != 0)
    {
        return static_cast<float>(pixels);
    }
    if (marginPixels != 0)
    {
        // The sign tells SideFraction which kind of length it gets: a size of 120 is stored as
        // 120, a margin of 20 as -20.
        return -static_cast<float>(marginPixels);
    }
    return 1.0f;
}

/** A stored side as a fraction of the component's extent: a margin (negative) takes what it
    leaves, never below nothing; a size above 1 is divided by the extent; 1 and below stay. */
float SideFraction(float stored, int extent)
{
    // The extent must be above zero, since it is used as a divisor; ConvertSizes checks this
    // before calling.
    const float length = static_cast<float>(extent);
    if (stored < 0.0f)
    {
        // The margin is the total for both edges, not for each one: 20 out of 200 leaves 0.9, and
        // centring the box then puts 10 on each side. A margin of 20 in an extent of 10 gives 0.
        return std::max(0.0f, (length + stored) / length);
    }
    if (stored > 1.0f)
    {
        return stored / length;
    }
    return stored;
}
} // namespace

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    mBarInnerShadow.mInner = true;
}

SoftBar::~SoftBar() = default;

void SoftBar::SetBarColour(juce::Colour colour)
{
    // Skips the repaint when nothing changes. Both tests count: a foreground without its own
    // colour is given one even if GetColour already matches.
    if (GetForeground().HasOwnColour() && GetForeground().GetColour() == colour)
    {
        return;
    }
    GetForeground().SetColour(colour);
    repaint();
}

void SoftBar::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string title = getName().toStdString();
    const BarReader read(node, shared, title);
    // The address is kept for the SetForegroundGradientColor slot, which parses its text with it
    // later. The shared object must therefore stay alive for as long as that slot can be called.
    mShared = &shared;

    // Both sides may still be pixels or negative margins after this; ConvertSizes turns them into
    // fractions once the component has a size.
    mInnerWidth = ReadSide(read, "inner-width", "margin-width", title);
    mInnerHeight = ReadSide(read, "inner-height", "margin-height", title);
    read.Real("marker-size", mMarkerSize);
    read.Real("main-param-handle-size", mMainParamHandleSize);
    read.Real("span-thickness", mSpanThickness);
    read.Real("span-gap", mSpanGap);
    read.Bool("bipolar", mBipolar, false);
    read.Bool("bipolar-equal-thickness", mBipolarEqualThickness, false);
    read.Bool("full-position", mFullPosition, true);
    read.Bool("inner-center", mInnerCenter, false);
    read.Real("center-thickness", mCenterThickness);
    read.Colour("bar-hover-color", mBarHoverColour);
    read.Colour("center-color", mCenterColour);
    read.Colour("border-hover-color", mBorderHoverColour);
    read.Int("hover-behavior", mHoverBehavior);
    read.Bool("reverse-bar-drawing", mReverseBarDrawing, false);
    read.ShadowPosition("bar-inner-shadow-position", mBarInnerShadowPosition);
    read.ShadowPosition("bar-drop-shadow-position", mBarDropShadowPosition);
    ReadInnerShadowEffect(mBarInnerShadow, node, read.GetStyle(), shared, "bar-");
    ReadDropShadowEffect(mBarDropShadow, node, read.GetStyle(), shared, "bar-");
}

// The inner box.

void SoftBar::UpdateAfterChildrenLoading()
{
    // The conversion runs after the base class's update and uses the width and height the
    // component has at that point.
    ISlider::UpdateAfterChildrenLoading();
    ConvertSizes();
}

void SoftBar::resized()
{
    ISlider::resized();
    // Converts only if an earlier attempt found no size. Later resizes keep the fraction, so the
    // box scales with the bar: a margin of 20 set at width 200 becomes 0.9, which gives a box 180
    // wide there and 360 wide at width 400.
    if (mConversionPending)
    {
        ConvertSizes();
    }
}

void SoftBar::ConvertSizes()
{
    // A bar without a size yet cannot turn pixels into fractions: its first layout does.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        // One missing extent postpones both sides, so the flag holds for width and height
        // together.
        mConversionPending = true;
        return;
    }
    mConversionPending = false;
    mInnerWidth = SideFraction(mInnerWidth, getWidth());
    mInnerHeight = SideFraction(mInnerHeight, getHeight());
}

juce::Rectangle<float> SoftBar::GetInnerBox() const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Sizes still in pixels count as the full side until they are converted.
    const float fw = mConversionPending ? 1.0f : mInnerWidth;
    const float fh = mConversionPending ? 1.0f : mInnerHeight;
    // With w = 200 and fw = 0.9 the box is 180 wide and starts at x = 10.
    const float iw = std::max(0.0f, w * fw);
    const float ih = std::max(0.0f, h * fh);
    return {(w - iw) / 2.0f, (h - ih) / 2.0f, iw, ih};
}

float SoftBar::BarLength() const
{
    // The length along the direction in which the value moves, taken from the inner box rather
    // than the whole component.
    const juce::Rectangle<float> box = GetInnerBox();
    return IsHorizontalBar() ? box.getWidth() : box.getHeight();
}

float SoftBar::CornerSize() const
{
    return GetRoundedCornersSize();
}

// The marker travels over the box length less its own, so it stays inside at both ends when it
// fits. In a box from x = 10 with width 180, a marker of 10 starts at 10 for value 0 and at 180
// for value 1, ending on the box's right edge. Vertical bars use 1 - v because y grows downwards,
// which puts value 1 at the top.
juce::Rectangle<float> SoftBar::GetMarkerBounds(float value)
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    const float l = GetRenderScale() * mMarkerSize;
    const juce::Rectangle<float> box = GetInnerBox();
    if (IsHorizontalBar())
    {
        return {box.getX() + (box.getWidth() - l) * v, box.getY(), l, box.getHeight()};
    }
    return {box.getX(), box.getY() + (box.getHeight() - l) * (1.0f - v), box.getWidth(), l};
}

bool SoftBar::IsActive() const
{
    return isEnabled() || GetReactToMouseWhenDisabled();
}

bool SoftBar::IsBarHovered()
{
    // Zone 1 is the bar or its main handle and zone 2 another parameter, as UpdatePointerZone sets
    // them. Behaviour 0 reacts to the first and 1 to the second; other values light the bar for a
    // hover or a drag anywhere on the slider.
    switch (mHoverBehavior)
    {
        case 0:
            return mPointerZone == 1;
        case 1:
            return mPointerZone == 2;
        default:
            return IsHovered() || IsDragging();
    }
}

// Pointer zones.

void SoftBar::mouseMove(const juce::MouseEvent& event)
{
    // Must be created before the base call, whose handling may delete this component. After that,
    // touching a member would be undefined behaviour.
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseMove(event);
    if (checker.shouldBailOut())
    {
        return;
    }
    // Standard exceptions are logged here so that they do not escape into JUCE's event dispatch.
    try
    {
        UpdatePointerZone(event);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": mouseMove: ", error.what());
    }
}

void SoftBar::UpdatePointerZone(const juce::MouseEvent& event)
{
    const int32_t main = GetMainParamId();
    int32_t id = main;
    const int32_t saved = mPointerZone;
    // InterceptMouseEvent forces the main parameter while the zone is 1, so the old zone would
    // influence the answer it is about to be replaced by. It is cleared for the call, then
    // restored so that the comparison below still sees a change.
    mPointerZone = 0;
    InterceptMouseEvent(kSliderMouseMove, event, id);
    mPointerZone = saved;

    // Whole pixels: left and top inclusive, right and bottom exclusive.
    const juce::Point<float> at = event.getPosition().toFloat();
    int32_t zone = 0;
    int32_t under = main;
    // No other parameter claimed the pointer, so only the inner box decides between bar and
    // outside.
    if (id == main)
    {
        zone = GetInnerBox().contains(at) ? 1 : 0;
    }
    else
    {
        zone = 2;
        // Where the main parameter's handle overlaps another parameter, the main one wins and
        // becomes the target again. A handle size of zero or less turns this off.
        if (mMainParamHandleSize > 0.0f &&
            GetValueBounds(GetViewValue(main), GetRenderScale() * mMainParamHandleSize)
                .contains(at))
        {
            zone = 1;
        }
        under = zone == 1 ? main : id;
    }
    // Set on every move, not only on a zone change, because the pointer can go from one secondary
    // parameter to another while staying in zone 2.
    SetTargetedParamId(under);
    if (zone != mPointerZone)
    {
        mPointerZone = zone;
        UpdateCursor();
        repaint();
    }
}

void SoftBar::UpdateCursor()
{
    // The resize cursor appears only over another parameter, and only while the bar accepts the
    // mouse; its arrows follow the bar's direction.
    if (!IsActive() || mPointerZone != 2)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    setMouseCursor(IsHorizontalBar() ? juce::MouseCursor::LeftRightResizeCursor
                                     : juce::MouseCursor::UpDownResizeCursor);
}

void SoftBar::mouseExit(const juce::MouseEvent& event)
{
    // The same guard as in mouseMove: the base handling may delete the bar.
    const juce::Component::BailOutChecker checker(this);
    ISlider::mouseExit(event);
    if (checker.shouldBailOut())
    {
        return;
    }
    // Clearing the zone also stops InterceptMouseEvent from forcing the main parameter.
    mPointerZone = 0;
    UpdateCursor();
    repaint();
}

// View hooks.

bool SoftBar::IsBipolar(int32_t)
{
    // One flag serves the whole bar, so the parameter id is ignored.
    return mBipolar;
}

// With full position the rectangle travels over the whole component and spans its full thickness;
// otherwise it keeps to the inner box. Unlike GetMarkerBounds it does not clamp the value, and it
// uses the size as given, so the caller applies the render scale. At width 200, size 10 and value
// 0.5 it starts at x = 95.
juce::Rectangle<float> SoftBar::GetValueBounds(float value, float size)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mFullPosition)
    {
        if (IsHorizontalBar())
        {
            return {(w - size) * value, 0.0f, size, h};
        }
        return {0.0f, (h - size) * (1.0f - value), w, size};
    }
    const juce::Rectangle<float> box = GetInnerBox();
    if (IsHorizontalBar())
    {
        return {box.getX() + (box.getWidth() - size) * value, box.getY(), size, box.getHeight()};
    }
    return {box.getX(), box.getY() + (box.getHeight() - size) * (1.0f - value), box.getWidth(),
            size};
}

// Only redirects the id, and only in zone 1; in the other zones the caller's id is left alone. The
// result is false in both cases.
bool SoftBar::InterceptMouseEvent(int32_t, const juce::MouseEvent&, int32_t& paramId)
{
    if (mPointerZone == 1)
    {
        paramId = GetMainParamId();
    }
    return false;
}

bool SoftBar::FeaturesMayIntercept()
{
    return true;
}

bool SoftBar::IsPointerOver()
{
    // Zone 1 does not count here: resting on the bar itself gives false.
    return mPointerZone == 2;
}

void SoftBar::RepaintValueRange(float from, float to)
{
    for (const float value : {from, to})
    {
        const juce::Rectangle<float> bounds = GetMarkerBounds(value);
        // Negative sizes are raised to zero first. Rounding outwards then covers partly touched
        // pixels: an edge pair of 12.4 and 22.4 becomes 12 and 23.
        repaint(bounds.withWidth(std::max(0.0f, bounds.getWidth()))
                    .withHeight(std::max(0.0f, bounds.getHeight()))
                    .getSmallestIntegerContainer());
    }
}

void SoftBar::RepaintValues(const FeedbackRange&, const FeedbackRange&)
{
    // Repaints the whole bar whatever the two ranges are.
    repaint();
}

// Slots.

bool SoftBar::CreateSlotOnDemand(const std::string& name)
{
    // Each known name registers its slot when first asked for. The handlers capture this, so they
    // must not be called after the bar is destroyed.
    if (name == "SetForegroundColor")
    {
        RegisterSlot<void(const std::string&)>(
            name,
            [this](const std::string& text)
            {
                // A text that yields no colour changes nothing.
                if (const auto colour = ParseColourSlot(text, "SetForegroundColor"))
                {
                    SetBarColour(*colour);
                }
            });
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
    else if (name == "SetBorderHoverColor")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   mBorderHoverColour = ColourFromHexText(text);
                                                   repaint();
                                               });
    }
    else if (name == "SetCenterColor")
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this](const std::string& text)
                                               {
                                                   mCenterColour = ColourFromHexText(text);
                                                   repaint();
                                               });
    }
    else if (name == "SetForegroundGradientColor")
    {
        RegisterSlot<void(const std::string&)>(
            name,
            [this](const std::string& text)
            {
                // Parsed into a local list first, so a text that throws is logged and leaves the
                // current gradient as it was.
                std::vector<GradientStop> stops;
                try
                {
                    stops = ParseGradientAttribute(text, mShared);
                }
                catch (const std::exception& error)
                {
                    CLog::Log("gui", LogLevel::Error, "Error on parsing gradient color ", text,
                              " : ", error.what());
                    return;
                }
                // Replaces only the colour stops and leaves the gradient's other settings alone.
                GetForeground().GetGradientForChange().mStops = std::move(stops);
                repaint();
            });
    }
    else
    {
        // Names not handled here go to the base class, whose answer is passed on.
        return ISlider::CreateSlotOnDemand(name);
    }
    return true;
}

const AttributeList& SoftBar::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
