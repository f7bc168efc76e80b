/*
 * Reads the look of the live view's buttons from an XML node and puts it on single buttons.
 * ReadAttributes fills the members once from the node or its style; ApplyToItem then runs for each
 * button the rebuild loops make. Those loops set the text bounds first, because ApplyToItem
 * adjusts the bounds it finds.
 */
#include "userpreset_views/PlaylistLiveItemAttributes.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/buttons/Button.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Left-aligned, vertically centred (juce::Justification::centredLeft). */
constexpr std::int32_t kItemJustification = 33;

// The colour is stored as packed ARGB, which ApplyToItem turns back into a juce::Colour.
void ReadItemColour(const char* name, const XmlNode* node, const XmlNode* style,
                    const DeclarativeUI::SShared& shared, std::uint32_t& member)
{
    if (const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style))
        member = ParseColourAttribute(attribute, shared).getARGB();
}
} // namespace

void PlaylistLiveItemAttributes::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    if (node == nullptr)
        return;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    ReadItemColour("item-text-color-active", node, style, shared, textColourActive);
    ReadItemColour("item-text-color-inactive", node, style, shared, textColourInactive);
    ReadItemColour("item-bg-color-active", node, style, shared, backgroundColourActive);
    ReadItemColour("item-hover-color", node, style, shared, hoverColour);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // The largest 32-bit value as upper limit means that neither number is capped in practice.
    constexpr std::int32_t kNoMaximum = std::numeric_limits<std::int32_t>::max();
    itemHeight = ReadOptionalNumberAttribute<std::int32_t>("item-height", node, style, itemHeight,
                                                           kNoMaximum, &constants);
    textX = ReadOptionalNumberAttribute<std::int32_t>("item-text-x-pos", node, style, textX,
                                                      kNoMaximum, &constants);
}

void PlaylistLiveItemAttributes::ApplyToItem(Button& item, float scale) const
{
    item.SetTextColourInactive(juce::Colour(textColourInactive));
    item.SetTextColourActive(juce::Colour(textColourActive));
    // SetBackgroundColourHover takes the undefined colour as "no hover background".
    item.SetBackgroundColourHover(juce::Colour(hoverColour));
    item.SetBackgroundColourActive(juce::Colour(backgroundColourActive));
    // Comes after the colour setters, so the state is painted with the new colours and not with
    // those the button had before.
    item.ApplyStateColours(item.GetToggleState());
    item.GetTextPart().SetJustification(kItemJustification);
    item.SetBorder(false);
    item.GetBorderPart().SetThickness(0.0f);
    // The alpha hit test of a button without images tests its off-state background, which these
    // buttons leave transparent: it would refuse every click on an off button. They take clicks
    // over their whole row.
    item.SetHitEverywhere(true);
    // Only x changes; y, width and height stay as the caller set them. A textX of 10 at scale 1.5
    // puts the edge at 15, and applying it again gives 15 once more, since x is replaced and not
    // added to.
    const juce::Rectangle<float> text = item.GetTextPart().GetRelativeBounds();
    item.GetTextPart().SetRelativeBounds(text.withX(static_cast<float>(textX) * scale));
}
} // namespace Kestavo::JuceKestavoLib
