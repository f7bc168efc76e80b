/*
 * Strokes the outline of a shape in a colour or gradient, solid or dashed, and exposes its
 * settings as attributes. InitFromXML and the setters store values in InheritedValue members, and
 * the getters resolve them with a fallback for what is unset. Draw hands its own bounds to
 * StrokeShape, which does all the painting and reads its settings through those getters, so it
 * works with scaled sizes and inherited values.
 */
#include "graphics/StrokeDrawable.h"

#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Thinner strokes would vanish; they are drawn this wide.
constexpr float kThinnestStroke = 0.1f;

// A dashed outline holds at most this many dashes: a tiny dash length from XML would otherwise
// build millions of segments. Longer paths get proportionally longer dashes.
constexpr float kMaxDashes = 20000.0f;
} // namespace

const AttributeList& StrokeDrawable::GetClassAttributeList()
{
    // Built on the first call and shared by all instances afterwards. The entries go through the
    // public getters and setters, so access by attribute name gets the same scaling and
    // inheritance as a direct call.
    static const AttributeList table = []
    {
        AttributeList list("stroke-drawable");
        list.AddFloatAccessors<StrokeDrawable>("thickness", 0.0f, &StrokeDrawable::GetThickness,
                                               &StrokeDrawable::SetThickness);
        list.AddColourAccessors<StrokeDrawable>("color", &StrokeDrawable::GetColour,
                                                &StrokeDrawable::SetColour);
        list.AddBoolAccessors<StrokeDrawable>("gradient", false, &StrokeDrawable::GetUseGradient,
                                              &StrokeDrawable::SetUseGradient);
        list.AddFloatAccessors<StrokeDrawable>("dash-length", 0.0f, &StrokeDrawable::GetDashLength,
                                               &StrokeDrawable::SetDashLength);
        AddGradientAttributes(
            list, "",
            [](const AttributesHolder& holder) -> const Gradient&
            { return AttributeList::As<StrokeDrawable>(holder).GetGradient(); },
            [](AttributesHolder& holder) -> Gradient&
            { return AttributeList::As<StrokeDrawable>(holder).GetGradientForChange(); });
        return list;
    }();
    return table;
}

float StrokeDrawable::GetThickness() const
{
    // The fallback of 0 means that a stroke with no thickness set draws nothing, since StrokeShape
    // refuses 0.
    return ScaledGet<StrokeDrawable>(*this, &StrokeDrawable::mThickness, 0.0f);
}

float StrokeDrawable::GetDashLength() const
{
    // A fallback of 0 selects the solid outline in StrokeShape.
    return ScaledGet<StrokeDrawable>(*this, &StrokeDrawable::mDashLength, 0.0f);
}

juce::Colour StrokeDrawable::GetColour() const
{
    // A default juce::Colour is fully transparent, so without a colour or a gradient StrokeShape
    // returns early.
    static const juce::Colour fallback;
    return InheritedGet<StrokeDrawable, juce::Colour>(*this, &StrokeDrawable::mColour, fallback);
}

bool StrokeDrawable::GetUseGradient() const
{
    static const bool fallback = false;
    return InheritedGet<StrokeDrawable, bool>(*this, &StrokeDrawable::mUseGradient, fallback);
}

const Gradient& StrokeDrawable::GetGradient() const
{
    return InheritedGet<StrokeDrawable, Gradient>(*this, &StrokeDrawable::mGradient,
                                                  Gradient::Default());
}

void StrokeDrawable::SetThickness(float thickness)
{
    // At a render scale of 2, setting 6 stores 3; GetThickness then returns 6 and GetOwnThickness
    // 3.
    ScaledSet<StrokeDrawable>(*this, &StrokeDrawable::mThickness, thickness);
}

void StrokeDrawable::SetDashLength(float dashLength)
{
    ScaledSet<StrokeDrawable>(*this, &StrokeDrawable::mDashLength, dashLength);
}

void StrokeDrawable::SetColour(juce::Colour colour)
{
    InheritedSet<StrokeDrawable, juce::Colour>(*this, &StrokeDrawable::mColour, colour);
}

void StrokeDrawable::SetUseGradient(bool useGradient)
{
    InheritedSet<StrokeDrawable, bool>(*this, &StrokeDrawable::mUseGradient, useGradient);
}

Gradient& StrokeDrawable::GetGradientForChange()
{
    return IDrawable::GetForChange<StrokeDrawable, Gradient>(*this, &StrokeDrawable::mGradient,
                                                             Gradient::Default());
}

std::optional<float> StrokeDrawable::GetOwnThickness() const
{
    // Reads the member directly, without render scale or parent lookup, so the caller can tell an
    // unset thickness from one set to 0.
    return mThickness.mIsSet ? std::optional<float>(mThickness.mValue) : std::nullopt;
}

void StrokeDrawable::Draw(juce::Graphics& g)
{
    StrokeShape(g, DrawableShape::FromRectangle(GetRelativeBounds()));
}

void StrokeDrawable::InitFromXML(const XmlNode* element, const XmlNode* style,
                                 const DeclarativeUI::BasicShared& context, std::string_view prefix,
                                 bool readPosition)
{
    const auto& constants = context.GetDoubleConstants();
    // Passed as the upper bound so that reading does not cap the sizes; StrokeShape deals with
    // extreme values when drawing.
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    // Everything is read before anything is stored, so a failure leaves the drawable as it was.
    InheritedValue<float> thickness;
    if (const auto read =
            ReadBoundedFloatAttribute("thickness", prefix, element, style, constants, kNoLimit))
    {
        thickness.Set(*read);
    }
    InheritedValue<juce::Colour> colour;
    if (const XmlAttribute* attribute =
            GetAttributeTextFromNodeOrStyle("color", prefix, element, style))
    {
        colour.Set(ParseColourAttribute(attribute, context));
    }
    InheritedValue<bool> useGradient;
    if (const XmlAttribute* attribute =
            GetAttributeTextFromNodeOrStyle("gradient", prefix, element, style))
    {
        // The name is built with its explicit length, so it does not depend on a terminating zero.
        // The element must not be null here, even when the attribute came from the style.
        useGradient.Set(GetAttributeValue(
            attribute, std::string(element->name(), element->name_size()), constants));
    }
    InheritedValue<Gradient> gradient;
    if (auto read = Gradient::ReadFromXML(element, style, context, prefix))
    {
        gradient.Set(std::move(*read));
    }
    InheritedValue<float> dashLength;
    if (const auto read =
            ReadBoundedFloatAttribute("dash-length", prefix, element, style, constants, kNoLimit))
    {
        dashLength.Set(*read);
    }
    // All five members are replaced, including those whose attribute was absent: their locals are
    // still unset, so a second call clears earlier values and lets inheritance apply again.
    mThickness = thickness;
    mColour = colour;
    mUseGradient = useGradient;
    mGradient = std::move(gradient);
    mDashLength = dashLength;
    if (readPosition)
    {
        ReadRelativePosition(element, style, context, prefix);
    }
}

void StrokeDrawable::StrokeShape(juce::Graphics& g, const DrawableShape& shape)
{
    float thickness = GetThickness();
    // The thickness already includes the render scale, so the minimum counts drawn pixels: 0.05 at
    // scale 1.5 is 0.075 and becomes 0.1. Zero is left alone and is rejected below.
    if (thickness > 0.0f && thickness < kThinnestStroke)
    {
        thickness = kThinnestStroke;
    }
    // The rectangle is tested for every kind of shape, paths included, because it is also handed
    // to the fill further down. The negated comparison catches a NaN thickness.
    if (shape.mRectangle.getWidth() <= 0.0f || shape.mRectangle.getHeight() <= 0.0f ||
        !(thickness > 0.0f) || !std::isfinite(thickness))
    {
        return;
    }
    const juce::Graphics::ScopedSaveState state(g);
    const bool useGradient = GetUseGradient();
    const juce::Colour colour = GetColour();
    // A transparent colour ends the drawing only without a gradient, which brings its own colours.
    if (!useGradient && colour.getAlpha() == 0)
    {
        return;
    }
    const juce::Path path = shape.ToPath();
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt);
    juce::Path outline;
    const float dash = GetDashLength();
    if (dash > 0.0f && std::isfinite(dash))
    {
        // A path 100000 long with a dash length of 1 gets 100000 / 20000 = 5. Dash and gap are
        // equally long, so that makes about 10000 dashes, each followed by a gap of 5.
        const float length = std::max(dash, path.getLength() / kMaxDashes);
        const float pattern[] = {length, length};
        stroke.createDashedStroke(outline, path, pattern, 2, {}, 1.0f);
    }
    else
    {
        // The physical pixel scale raises the accuracy with which curves are flattened, so they
        // stay smooth on high-density displays.
        stroke.createStrokedPath(outline, path, {},
                                 g.getInternalContext().getPhysicalPixelScaleFactor());
    }
    // The stroke is centred on the path and reaches half the thickness beyond it, so the outline's
    // bounds are passed besides the shape's rectangle. The outline is filled only if this call
    // reports true.
    if (mAngularImage.SetShapeFill(g, useGradient, colour, GetGradient(), shape.mRectangle,
                                   outline.getBounds()))
    {
        g.fillPath(outline);
    }
}
} // namespace Kestavo::JuceKestavoLib
