#pragma once

#include "xml_tools.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class Button;

/**
 * The look of the stage view's song and preset buttons, read from the GUI XML of the widget
 * that shows them: "item-text-color-active", "item-text-color-inactive", "item-bg-color-active",
 * "item-hover-color" (ARGB), "item-height" and "item-text-x-pos" (unscaled pixels).
 * @thread message
 */
struct PlaylistLiveItemAttributes
{
    /** Each attribute of the node, else of its predefined style; an absent one keeps the
        member's value. A malformed colour or number throws as the builder's readers do. */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** The state text colours, the hover and on-state backgrounds (the undefined colour
        0x00FFFFFF gives no hover background), text left-aligned and vertically centred, no
        border, clicks over the whole button, and the text box's left edge at textX × scale. */
    void ApplyToItem(Button& item, float scale) const;

    std::uint32_t textColourActive = 0;
    std::uint32_t textColourInactive = 0;
    std::uint32_t backgroundColourActive = 0;
    std::uint32_t hoverColour = 0;
    std::int32_t itemHeight = 60;
    std::int32_t textX = 0;
};
} // namespace Kestavo::JuceKestavoLib
