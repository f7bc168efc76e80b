/*
 * Paints a level meter as a bar cut into coloured segments at zone thresholds, with an optional
 * peak cursor, a lightened middle and a glow beside the bar. InitFromXML reads the zones, and
 * ThresholdFromText puts their thresholds on the scale the shown level uses, so painting compares
 * plain numbers. The two threshold setters change a stored zone later by its index.
 * PaintSmartComponent picks the extent and colours of each segment, and PaintSegment turns them
 * into pixels for the four combinations of orientation and inversion. The segment starting at zero
 * has to be painted first, because it also lays down the bar's background.
 */
#include "widgets/displays/SoftVuMeter.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/mapping/ValueRange.h"
#include "math/mapping/VuMeterCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr double kMaxAttribute = 1.0e6;

/** Each of red, green and blue moved towards white: 255 - (255 - c) / (backlight + 1). */
juce::Colour Lighter(juce::Colour colour, float backlight)
{
    const auto channel = [backlight](uint8_t c)
    {
        // The distance to white is divided by backlight + 1: a channel of 55 with backlight 1
        // gives 255 - 200 / 2 = 155. Backlight 0 leaves the channel as it is, and larger values
        // approach 255 without passing it.
        const float lit = 255.0f - (255.0f - static_cast<float>(c)) / (backlight + 1.0f);
        return static_cast<uint8_t>(std::clamp(std::trunc(lit), 0.0f, 255.0f));
    };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()),
                        channel(colour.getBlue()), colour.getAlpha());
}

/** The two ends in the zone colour, the middle lighter. */
juce::ColourGradient BacklightGradient(juce::Colour colour, float backlight, juce::Point<float> a,
                                       juce::Point<float> b)
{
    juce::ColourGradient gradient(colour, a, colour, b, false);
    gradient.addColour(0.5, Lighter(colour, backlight));
    return gradient;
}

// Cuts towards zero, so 12.9 gives 12 and -0.5 gives 0.
int32_t Truncated(double value)
{
    // The negated comparison also catches NaN, for which every ordered comparison is false. Such
    // values, infinities and magnitudes from 1e9 up become 0, since converting a double outside
    // the int32_t range is undefined.
    if (!(std::abs(value) < 1.0e9))
    {
        return 0;
    }
    return static_cast<int32_t>(std::trunc(value));
}
} // namespace

SoftVuMeter::SoftVuMeter(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

std::unique_ptr<SoftVuMeter> SoftVuMeter::Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    return CreateMeter<SoftVuMeter>(node, name, shared);
}

float SoftVuMeter::ThresholdFromText(double value)
{
    if (mMapping == Mapping::Ppm)
    {
        // The value is in decibels here: -20 becomes 10^(-20 * 0.05) = 0.1 as a linear gain, which
        // then goes through the meter curve.
        return MappingTools::VuMeterCurve(static_cast<float>(std::pow(10.0, value * 0.05)));
    }
    // Outside Ppm the value is in the units of the first controller's parameter, whose range maps
    // it to the normalized scale.
    return GetControllerChecked(0).GetValueRange().ToNormalized(static_cast<float>(value));
}

SoftVuMeter::ColourZone SoftVuMeter::ReadZone(const XmlNode* element,
                                              DeclarativeUI::SShared& shared,
                                              double defaultThreshold)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    ColourZone zone;
    // The default passes through the same conversion as a written threshold, so under Ppm a
    // default of 0.0 means 0 dB, a gain of 1, and not the bottom of the bar.
    zone.mThreshold = ThresholdFromText(CheckAttributeMax(
        "threshold", element, nullptr, defaultThreshold, kMaxAttribute, constants));
    zone.mColour = ReadColourAttribute("color", element, nullptr, shared, getName().toStdString());
    // Presence of the attribute alone switches the gradient on; without it mGradientColour is left
    // alone and PaintSegment does not read it.
    zone.mHasGradient = GetAttributeFromNodeOrStyle("gradient-color", element, nullptr) != nullptr;
    if (zone.mHasGradient)
    {
        zone.mGradientColour = ReadColourAttribute("gradient-color", element, nullptr, shared,
                                                   getName().toStdString());
    }
    return zone;
}

void SoftVuMeter::InitFromXML(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    IVuMeter::InitFromXML(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The member's present value is handed over as the fallback for an attribute that is set
    // neither on the node nor in the style.
    const auto number = [&](std::string_view attribute, float current)
    {
        return static_cast<float>(
            CheckAttributeMax(attribute, node, style, current, kMaxAttribute, constants));
    };
    mBacklight = number("backlight", mBacklight);
    mGlow = number("glow", mGlow);
    mGlowAlpha = number("glow-alpha", mGlowAlpha);
    mSeparationThickness = number("separation-thickness", mSeparationThickness);

    // The zones are data: the node's own, or when it has none the style's.
    const XmlNode* zoneHolder = node->first_node("optionalcolor") != nullptr ? node : style;
    // Emptied first so that a repeated initialisation replaces the zones instead of appending to
    // them.
    mColourZones.clear();
    if (zoneHolder != nullptr)
    {
        for (const XmlNode* zone = zoneHolder->first_node("optionalcolor"); zone != nullptr;
             zone = zone->next_sibling("optionalcolor"))
        {
            // Zones keep their document order and are not sorted. Painting stops at the first
            // threshold that is not exceeded, so they need to ascend: with 0.8 before 0.5, a level
            // of 0.6 shows neither zone. The threshold is converted under the mapping in force now
            // and is not converted again if the mapping changes.
            mColourZones.push_back(ReadZone(zone, shared, 0.0));
        }
    }
    // Looked up separately from the zones, so a node with its own zones can still take its
    // clipping zone from the style.
    const XmlNode* clipping = node->first_node("optionalclippingcolor");
    if (clipping == nullptr && style != nullptr)
    {
        clipping = style->first_node("optionalclippingcolor");
    }
    mHasClippingZone = clipping != nullptr;
    if (mHasClippingZone)
    {
        mClippingZone = ReadZone(clipping, shared, 1.0);
    }

    // The index in both slots is the zone's position in document order, starting at 0.
    RegisterSlot<void(double, int)>("SetOptionalColorThreshold", [this](double value, int index)
                                    { SetOptionalColorThreshold(value, index); });
    RegisterSlot<void(double, int)>("SetOptionalColorThresholdDB", [this](double value, int index)
                                    { SetOptionalColorThresholdDB(value, index); });
}

void SoftVuMeter::SetOptionalColorThreshold(double value, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mColourZones.size())
    {
        return;
    }
    // Under Ppm the value is a linear gain, so 0.1 here sets the same threshold as -20 through the
    // decibel slot. Otherwise it is taken as already normalized. The next paint uses the new
    // value.
    mColourZones[static_cast<size_t>(index)].mThreshold =
        mMapping == Mapping::Ppm ? MappingTools::VuMeterCurve(static_cast<float>(value))
                                 : static_cast<float>(value);
}

void SoftVuMeter::SetOptionalColorThresholdDB(double value, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mColourZones.size())
    {
        return;
    }
    // This mapping converts through a controller's value range, so without a controller the
    // threshold stays unchanged.
    if (mMapping == Mapping::Param && !HasControllers())
    {
        return;
    }
    mColourZones[static_cast<size_t>(index)].mThreshold = ThresholdFromText(value);
}

bool SoftVuMeter::NeedsRepaint(float oldValue, float newValue, bool /*isPeak*/)
{
    // A fall to zero is let through before the pixel test. On a 200 pixel bar, going from 0.002 to
    // 0 truncates to pixel 0 both times and would otherwise leave the last sliver on screen.
    if (newValue == 0.0f && oldValue != 0.0f)
    {
        return true;
    }
    const double length = mVertical ? getHeight() : getWidth();
    // Only a move to another whole pixel counts. At 200 pixels, 0.501 and 0.504 both land on pixel
    // 100 and are skipped, while 0.506 lands on 101. The second test drops tiny jitter that
    // happens to straddle a pixel boundary.
    if (Truncated(length * newValue) == Truncated(length * oldValue) ||
        std::abs(oldValue - newValue) <= 1e-5f)
    {
        return false;
    }
    return true;
}

const AttributeList& SoftVuMeter::GetClassAttributeList()
{
    // Built once, on the first call, from a copy of the base component's list, then shared by all
    // meters.
    static const AttributeList table = []
    {
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("softvumeter");
        list.AddFloatMember<SoftVuMeter>("backlight", &SoftVuMeter::mBacklight, 0.0f);
        list.AddFloatMember<SoftVuMeter>("glow", &SoftVuMeter::mGlow, 0.0f);
        list.AddFloatMember<SoftVuMeter>("glow-alpha", &SoftVuMeter::mGlowAlpha, 0.2f);
        list.AddFloatMember<SoftVuMeter>("separation-thickness", &SoftVuMeter::mSeparationThickness,
                                         1.0f);
        return list;
    }();
    return table;
}

const AttributeList& SoftVuMeter::GetAttributeList() const
{
    return GetClassAttributeList();
}

void SoftVuMeter::PaintSmartComponent(juce::Graphics& g)
{
    ADrawable& look = GetCurrentDrawable();
    const float level = std::clamp(mShownLevel, 0.0f, 1.0f);
    const float peak = std::clamp(mPeak, 0.0f, 1.0f);
    // The peak counts as well as the level, so the clipping colour stays while a high peak is
    // held, even after the level has dropped. It then replaces the colour of every segment and of
    // the peak cursor.
    const bool clipping = mHasClippingZone && mClippingZone.mThreshold <= std::max(level, peak);

    ColourZone base;
    base.mColour = look.GetForeground().GetColour();
    if (look.GetForeground().GetUseGradient())
    {
        base.mGradientColour = look.GetBackground().GetColour();
        base.mHasGradient = true;
    }

    // The first segment ends at the first threshold the level exceeds; each zone's segment at the
    // next threshold the level exceeds; the segment that ends at the level is the last.
    const size_t zoneCount = mColourZones.size();
    bool ended = !(zoneCount > 0 && level > mColourZones[0].mThreshold);
    // Runs even at level 0, because this call also fills the background. With zones at 0.5 and 0.8
    // and a level of 0.9, it paints 0 to 0.5 in the base colour, and the loop adds 0.5 to 0.8 and
    // 0.8 to 0.9. A level equal to a threshold does not enter that zone.
    PaintSegment(g, 0.0f, ended ? level : mColourZones[0].mThreshold,
                 clipping ? mClippingZone : base, true);
    for (size_t i = 0; i < zoneCount && !ended; ++i)
    {
        const bool hasNext = i + 1 < zoneCount && level > mColourZones[i + 1].mThreshold;
        ended = !hasNext;
        PaintSegment(g, mColourZones[i].mThreshold,
                     hasNext ? mColourZones[i + 1].mThreshold : level,
                     clipping ? mClippingZone : mColourZones[i], false);
    }

    // The last zone in the unbroken run of exceeded thresholds gives the cursor its colour. An
    // explicit peak colour wins over the zones, but not over clipping.
    juce::Colour peakColour = mHasPeakColour ? mPeakColour : base.mColour;
    if (clipping)
    {
        peakColour = mClippingZone.mColour;
    }
    else
    {
        for (const ColourZone& zone : mColourZones)
        {
            if (!(peak > zone.mThreshold))
            {
                break;
            }
            peakColour = mHasPeakColour ? mPeakColour : zone.mColour;
        }
    }

    // Compared with the unclamped level: at a shown level of 1.2 the peak, clamped to 1, is not
    // above it and no cursor is drawn.
    if (mShowPeak && peak > mShownLevel)
    {
        const int width = getWidth();
        const int height = getHeight();
        // The cursor is as thick as the bar, leaving the glow margins free: glow 0.25 on a width
        // of 20 gives 10 pixels starting at x = 5.
        const double narrow = 1.0 - 2.0 * static_cast<double>(mGlow);
        juce::Rectangle<int> peakArea;
        if (mVertical)
        {
            const int h = Truncated(mPeakCursorRatio * static_cast<double>(height));
            const int k = Truncated(narrow * width);
            // The cursor is centred on the peak, and y grows downwards, hence 1 - peak when not
            // inverted. For height 200, peak 0.75 and h = 4, the top is 50 - 2 = 48.
            peakArea = {(width - k) / 2,
                        Truncated(height * static_cast<double>(mInvert ? peak : 1.0f - peak)) -
                            h / 2,
                        k, h};
        }
        else
        {
            const int w = Truncated(static_cast<double>(width) * mPeakCursorRatio);
            const int k = Truncated(narrow * height);
            peakArea = {Truncated(width * static_cast<double>(mInvert ? 1.0f - peak : peak)) -
                            w / 2,
                        (height - k) / 2, w, k};
        }
        const juce::Rectangle<float> area = peakArea.toFloat();
        if (mBacklight <= 0.0f)
        {
            g.setColour(peakColour);
        }
        else if (mVertical)
        {
            g.setGradientFill(BacklightGradient(peakColour, mBacklight, area.getBottomLeft(),
                                                area.getBottomRight()));
        }
        else
        {
            g.setGradientFill(
                BacklightGradient(peakColour, mBacklight, area.getBottomLeft(), area.getTopLeft()));
        }
        g.fillRect(area);
    }
    // Once over the whole picture: a translucent border painted with every segment would darken
    // with the number of zones.
    look.DrawBorder(g);
}

void SoftVuMeter::PaintSegment(juce::Graphics& g, float from, float to, const ColourZone& zone,
                               bool first)
{
    // Levels grow against the screen axis when a vertical bar fills upwards or a horizontal one
    // fills from the right. Mirroring turns 0.2 to 0.5 into 0.8 to 0.5, so from may exceed to
    // afterwards.
    if ((mVertical && !mInvert) || (!mVertical && mInvert))
    {
        from = 1.0f - from;
        to = 1.0f - to;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float glow = mGlow;
    juce::Rectangle<float> bar;
    if (mVertical)
    {
        // Each side gives up a glow margin; from glow 0.5 upwards nothing is left, and the limit
        // keeps the thickness from going negative.
        const float thickness = std::max(0.0f, (1.0f - 2.0f * glow) * width);
        bar = {(width - thickness) / 2.0f, 0.0f, thickness, height};
    }
    else
    {
        const float thickness = std::max(0.0f, (1.0f - 2.0f * glow) * height);
        bar = {0.0f, (height - thickness) / 2.0f, width, thickness};
    }

    ADrawable& look = GetCurrentDrawable();
    const float separation = mSeparationThickness;
    juce::Rectangle<float> segment;
    if (mVertical)
    {
        // In an upward bar of height 100 with separation 2, a segment from 0.5 to 0.8 covers y 21
        // to 49, and the first one, ending at 0.5, covers 51 to 100, leaving a 2 pixel gap. The
        // first segment gets no offset at its start, so it reaches the bar's edge.
        const float a = height * from - (first ? 0.0f : separation / 2.0f);
        const float b = height * to + separation / 2.0f;
        segment = {bar.getX(), std::min(a, b), bar.getWidth(), std::max(std::abs(b - a), 0.0f)};
    }
    else
    {
        const float a = width * from - separation / 2.0f;
        const float b = width * to + separation / 2.0f;
        segment = {std::min(a, b), bar.getY(), std::max(std::abs(b - a), 0.0f), bar.getHeight()};
    }
    {
        // Limits the rounded clip to the bar. The glow below reaches out to the component's edges
        // and would be cut off by it.
        const juce::Graphics::ScopedSaveState state(g);
        const float corners = look.GetRoundedCornersSize();
        if (corners > 0.0f)
        {
            juce::Path rounded;
            rounded.addRoundedRectangle(bar, corners);
            g.reduceClipRegion(rounded);
        }
        // Only once per paint: filling the background again would wipe out the segments already
        // drawn.
        if (first)
        {
            g.setColour(look.GetBackground().GetColour());
            g.fillRect(bar);
        }
        // Backlight takes precedence over the zone's own gradient and runs across the bar's
        // thickness, not along it.
        if (mBacklight > 0.0f)
        {
            g.setGradientFill(
                mVertical ? BacklightGradient(zone.mColour, mBacklight, segment.getBottomLeft(),
                                              segment.getBottomRight())
                          : BacklightGradient(zone.mColour, mBacklight, segment.getBottomLeft(),
                                              segment.getTopLeft()));
        }
        else if (zone.mHasGradient)
        {
            // The gradient spans this segment alone, so it stretches as the level moves. The zone
            // colour sits at the top or right end, whether or not the meter is inverted.
            g.setGradientFill(
                mVertical
                    ? juce::ColourGradient(zone.mColour, segment.getTopLeft(), zone.mGradientColour,
                                           segment.getBottomLeft(), false)
                    : juce::ColourGradient(zone.mColour, segment.getTopRight(),
                                           zone.mGradientColour, segment.getTopLeft(), false));
        }
        else
        {
            g.setColour(zone.mColour);
        }
        if (!segment.isEmpty())
        {
            g.fillRect(segment);
        }
    }

    // The glow spans the segment's extent along the bar, also when the bar has no thickness left.
    const float extent = mVertical ? segment.getHeight() : segment.getWidth();
    if (glow > 0.0f && extent > 0.0f)
    {
        const juce::Rectangle<float> band =
            mVertical ? juce::Rectangle<float>(0.0f, segment.getY(), width, segment.getHeight())
                      : juce::Rectangle<float>(segment.getX(), 0.0f, segment.getWidth(), height);
        const juce::Point<float> start =
            mVertical ? band.getBottomLeft() : juce::Point<float>(band.getX(), height);
        const juce::Point<float> end =
            mVertical ? band.getBottomRight() : juce::Point<float>(band.getX(), 0.0f);
        // The glow scales the zone's own opacity: alpha 255 with the default factor 0.2 gives 51.
        const float alpha =
            std::min(255.0f, std::round(static_cast<float>(zone.mColour.getAlpha()) * mGlowAlpha));
        const juce::Colour glowColour =
            zone.mColour.withAlpha(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
        // Transparent at both component edges and strongest between the two stops. With glow 0.25
        // and width 40 it rises over the first 10 pixels, stays level until 30 and fades out at
        // 40, so it also tints the bar, which is already painted.
        juce::ColourGradient gradient(zone.mColour.withAlpha(uint8_t{0}), start,
                                      zone.mColour.withAlpha(uint8_t{0}), end, false);
        // Stops beyond the ends (a glow above 1) are kept at the ends.
        gradient.addColour(std::clamp(static_cast<double>(glow), 0.0, 1.0), glowColour);
        gradient.addColour(std::clamp(1.0 - static_cast<double>(glow), 0.0, 1.0), glowColour);
        g.setGradientFill(gradient);
        g.fillRect(band);
    }
}
} // namespace Kestavo::JuceKestavoLib
