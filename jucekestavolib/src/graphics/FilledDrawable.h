#pragma once

#include "graphics/AngularGradientImage.h"
#include "graphics/DrawableShape.h"
#include "graphics/Gradient.h"
#include "graphics/IDrawable.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * Paints a filled area in one colour or with a gradient. Every attribute it leaves unset comes
 * from its parent drawable (the same part of the parent look); unset everywhere, the colour is
 * transparent black, so nothing is painted. Table "filled-drawable": "color", "gradient" and the
 * five gradient attributes. @thread message
 */
class FilledDrawable : public IDrawable
{
public:
    FilledDrawable() = default;
    FilledDrawable(const FilledDrawable&) = default;
    FilledDrawable& operator=(const FilledDrawable&) = default;

    static const AttributeList& GetClassAttributeList();

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    /** Fills the rectangle of GetRelativeBounds. */
    void Draw(juce::Graphics& g) override;

    /** prefix + "color", "gradient", the gradient attributes and, with readPosition, the
        position; an absent attribute leaves the value unset (inherited). */
    void InitFromXML(const XmlNode* element, const XmlNode* style,
                     const DeclarativeUI::BasicShared& context, std::string_view prefix,
                     bool readPosition) override;

    /** Paints the shape with the resolved attributes; an empty shape rectangle paints nothing. */
    void FillShape(juce::Graphics& g, const DrawableShape& shape);

    /** Resolved values (own, else inherited, else the fallback). */
    juce::Colour GetColour() const;
    bool GetUseGradient() const;
    const Gradient& GetGradient() const;

    /** Compare, store, and ask the repaint handler when changed. */
    void SetColour(juce::Colour colour);
    void SetUseGradient(bool useGradient);
    /** Replaces the own gradient settings unless they equal the given ones. */
    void SetGradient(Gradient gradient);

    /** The own gradient, copied from the inherited one first when there is none. */
    Gradient& GetGradientForChange();

    bool HasOwnColour() const { return mColour.mIsSet; }

    /** Drops the own colour, so the colour is inherited again; no repaint. */
    void UnsetColour() { mColour.Unset(); }

    bool HasOwnGradient() const { return mGradient.mIsSet; }

private:
    InheritedValue<juce::Colour> mColour;
    InheritedValue<Gradient> mGradient;
    InheritedValue<bool> mUseGradient;
    AngularGradientImage mAngularImage;
};
} // namespace Kestavo::JuceKestavoLib
