/*
 * Turns the attributes of an editor's XML element into the look of its points, writing straight
 * into the style that the owner holds. Four small readers, for text, colours, flags and numbers,
 * share one lookup that takes the element and its predefined style, and each of them settles what
 * an absent attribute yields. The fields are written one after the other, so an exception from a
 * reader leaves the earlier ones already changed.
 */
#include "widgets/curves/points/PointStyleAttributes.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
void ReadPointStyleAttributes(DraggablePoint::Owner& owner, const XmlNode* node,
                              DeclarativeUI::SShared& shared)
{
    PointStyle& style = owner.mPointStyle;
    const XmlNode* predefined = shared.GetPredefinedStyle(node);
    const std::string_view nodeName(node->name(), node->name_size());
    const auto find = [&](std::string_view name)
    { return GetAttributeFromNodeOrStyle(name, node, predefined); };
    const auto text = [&](std::string_view name, const std::string& absent)
    {
        const XmlAttribute* attribute = find(name);
        return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : absent;
    };
    const auto colour = [&](std::string_view name, uint32_t absent)
    {
        const XmlAttribute* attribute = find(name);
        return attribute != nullptr ? ParseColourAttribute(attribute, shared).getARGB() : absent;
    };
    // An absent flag reads as false, so it clears what the style held before; the null test comes
    // first because the value is parsed through the pointer.
    const auto flag = [&](std::string_view name)
    {
        const XmlAttribute* attribute = find(name);
        return attribute != nullptr &&
               GetAttributeValue(attribute, nodeName, shared.GetDoubleConstants());
    };
    const auto number = [&](std::string_view name, float absent)
    {
        return ReadOptionalNumberAttribute<float>(name, node, predefined, absent,
                                                  std::numeric_limits<float>::max(),
                                                  &shared.GetDoubleConstants());
    };

    // The default runs through the same comparison, so an element without the attribute turns a
    // square back into a circle. Case counts: "Circle" matches neither name.
    const std::string shape = text("pt-shape", "circle");
    if (shape == "circle")
    {
        style.mShape = 0;
    }
    else if (shape == "square")
    {
        style.mShape = 1;
    }
    // The current value is passed as the absent one, so a colour the owner set beforehand
    // survives.
    style.mColour = colour("pt-color", style.mColour);
    style.mFillColour = colour("pt-fill-color", style.mFillColour);
    style.mFlatDesign = flag("flat-design");
    style.mImagePath = text("pt-img", {});
    style.mFill = flag("pt-fill");
    style.mRing = flag("circled-pt");
    style.mRingColour = colour("circled-pt-color", PointStyle::kUnsetColour);
    style.mShowImage = flag("diplay-pt-img");
    style.mOnlyOnHover = flag("display-pt-on-hover");
    style.mShadow = flag("display-pt-shadow");
    style.mShadowColour = colour("pt-shadow-color", 0xFF000000u);
    style.mShadowSize = number("pt-shadow-size", 1.5f);
    style.mShadowX = number("pt-shadow-x", 0.0f);
    style.mShadowY = number("pt-shadow-y", 0.0f);
    style.mBorderThickness = number("pt-border-thickness", 2.0f);
    style.mDotColour = colour("pt-dot-color", 0x00000000u);
    style.mDotSize = number("pt-dot-size", 0.0f);
}
} // namespace Kestavo::JuceKestavoLib
