#pragma once

#include "graphics/AngularGradientImage.h"
#include "graphics/DrawableShape.h"
#include "graphics/Gradient.h"
#include "graphics/IDrawable.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * Paints an outline in one colour or with a gradient, solid or dashed. Thickness and dash length
 * are design sizes: they are stored as given in XML and multiplied by the render scale when read.
 * Unset attributes come from the parent drawable. Table "stroke-drawable": "thickness", "color",
 * "gradient", "dash-length" and the five gradient attributes. @thread message
 */
class StrokeDrawable : public IDrawable
{
public:
    StrokeDrawable() = default;
    StrokeDrawable(const StrokeDrawable&) = default;
    StrokeDrawable& operator=(const StrokeDrawable&) = default;

    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    /** Strokes the rectangle of GetRelativeBounds. */
    void Draw(juce::Graphics& g) override;

    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /**
     * Strokes the shape: mitred joints, butt ends; a thickness between 0 and 0.1 pixels is drawn
     * 0.1 wide, a thickness not above 0 or an empty shape rectangle draws nothing; a dash length
     * above 0 gives dashes and gaps of that length.
     */
    void StrokeShape(juce::Graphics& g, const DrawableShape& shape);

    /** Resolved values; the sizes in pixels (times the render scale). */
    float GetThickness() const;
    float GetDashLength() const;
    juce::Colour GetColour() const;
    bool GetUseGradient() const;
    const Gradient& GetGradient() const;

    /** Sizes in pixels, stored divided by the render scale. */
    void SetThickness(float thickness);
    void SetDashLength(float dashLength);
    void SetColour(juce::Colour colour);
    void SetUseGradient(bool useGradient);

    Gradient& GetGradientForChange();

    /** The stored thickness in design pixels, or nothing when unset here. */
    std::optional<float> GetOwnThickness() const;

private:
    InheritedValue<float> mThickness;
    InheritedValue<juce::Colour> mColour;
    InheritedValue<Gradient> mGradient;
    InheritedValue<bool> mUseGradient;
    InheritedValue<float> mDashLength;
    AngularGradientImage mAngularImage;
};
} // namespace Kestavo::JuceKestavoLib
