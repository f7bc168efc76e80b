/*
 * Fills shapes with a colour or gradient that is resolved through the chain of parent drawables at
 * the moment of painting. The attribute table, the setters and the XML reader all write to the
 * same three optional values, and the getters look through them to the parents. Draw passes its
 * rectangle to FillShape, which other shapes can use directly and which relies only on the
 * getters, so a parent's change shows at the next paint.
 */
#include "graphics/FilledDrawable.h"

#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

namespace Kestavo::JuceKestavoLib
{
const AttributeList& FilledDrawable::GetClassAttributeList()
{
    // Built once, on the first call, and then shared by all instances; accessors therefore receive
    // the holder to work on instead of capturing one.
    static const AttributeList table = []
    {
        AttributeList list("filled-drawable");
        list.AddColourAccessors<FilledDrawable>("color", &FilledDrawable::GetColour,
                                                &FilledDrawable::SetColour);
        list.AddBoolAccessors<FilledDrawable>("gradient", false, &FilledDrawable::GetUseGradient,
                                              &FilledDrawable::SetUseGradient);
        // Reading goes through the resolved gradient, but writing goes through
        // GetGradientForChange. Setting a single gradient attribute thus gives the drawable a
        // complete gradient of its own, and the other gradient settings stop following the parent.
        AddGradientAttributes(
            list, "",
            [](const AttributesHolder& holder) -> const Gradient&
            { return AttributeList::As<FilledDrawable>(holder).GetGradient(); },
            [](AttributesHolder& holder) -> Gradient&
            { return AttributeList::As<FilledDrawable>(holder).GetGradientForChange(); });
        return list;
    }();
    return table;
}

juce::Colour FilledDrawable::GetColour() const
{
    static const juce::Colour fallback;
    return InheritedGet<FilledDrawable, juce::Colour>(*this, &FilledDrawable::mColour, fallback);
}

bool FilledDrawable::GetUseGradient() const
{
    static const bool fallback = false;
    return InheritedGet<FilledDrawable, bool>(*this, &FilledDrawable::mUseGradient, fallback);
}

const Gradient& FilledDrawable::GetGradient() const
{
    return InheritedGet<FilledDrawable, Gradient>(*this, &FilledDrawable::mGradient,
                                                  Gradient::Default());
}

void FilledDrawable::SetColour(juce::Colour colour)
{
    InheritedSet<FilledDrawable, juce::Colour>(*this, &FilledDrawable::mColour, colour);
}

void FilledDrawable::SetUseGradient(bool useGradient)
{
    InheritedSet<FilledDrawable, bool>(*this, &FilledDrawable::mUseGradient, useGradient);
}

void FilledDrawable::SetGradient(Gradient gradient)
{
    InheritedSet<FilledDrawable, Gradient>(*this, &FilledDrawable::mGradient, std::move(gradient));
}

Gradient& FilledDrawable::GetGradientForChange()
{
    return IDrawable::GetForChange<FilledDrawable, Gradient>(*this, &FilledDrawable::mGradient,
                                                             Gradient::Default());
}

void FilledDrawable::Draw(juce::Graphics& g)
{
    FillShape(g, DrawableShape::FromRectangle(GetRelativeBounds()));
}

void FilledDrawable::InitFromXML(const XmlNode* element, const XmlNode* style,
                                 const DeclarativeUI::BasicShared& context, std::string_view prefix,
                                 bool readPosition)
{
    // Everything is read before anything is stored, so a failure leaves the drawable as it was.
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
        useGradient.Set(GetAttributeValue(attribute,
                                          std::string(element->name(), element->name_size()),
                                          context.GetDoubleConstants()));
    }
    InheritedValue<Gradient> gradient;
    if (auto read = Gradient::ReadFromXML(element, style, context, prefix))
    {
        gradient.Set(std::move(*read));
    }
    // Values without an attribute are stored as unset, so reading a second element drops own
    // values from the first instead of merging them. Plain assignment also skips the comparison
    // and repaint request of the setters.
    mColour = colour;
    mUseGradient = useGradient;
    mGradient = std::move(gradient);
    if (readPosition)
    {
        ReadRelativePosition(element, style, context, prefix);
    }
}

void FilledDrawable::FillShape(juce::Graphics& g, const DrawableShape& shape)
{
    if (shape.mRectangle.getWidth() <= 0.0f || shape.mRectangle.getHeight() <= 0.0f)
    {
        return;
    }
    // Restores the fill set below when the function returns, on the early return as well, so the
    // caller's colour or gradient is not disturbed.
    const juce::Graphics::ScopedSaveState state(g);
    const juce::Path path = shape.mKind == DrawableShape::Rectangle ? juce::Path() : shape.ToPath();
    // The area is what gets covered, while the shape's rectangle remains the span of the gradient.
    // A path from x = 10 to 30 in a rectangle 100 wide has an area 20 wide but shows only that
    // part of a gradient spread over 100.
    const juce::Rectangle<float> area =
        shape.mKind == DrawableShape::Rectangle ? shape.mRectangle : path.getBounds();
    // A false result means there is nothing left to fill here, so the shape is skipped.
    if (!mAngularImage.SetShapeFill(g, GetUseGradient(), GetColour(), GetGradient(),
                                    shape.mRectangle, area))
    {
        return;
    }
    if (shape.mKind == DrawableShape::Rectangle)
    {
        g.fillRect(shape.mRectangle);
    }
    else
    {
        g.fillPath(path);
    }
}
} // namespace Kestavo::JuceKestavoLib
