#pragma once

#include "graphics/TextDrawable.h"
#include "widgets/frame/buttons/ButtonFeature.h"
#include "xml_tools.h"

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
class AttributeList;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An icon text drawn per state beside the button's label (typically a symbol font glyph): six
 * text looks under "icon-", "icon-hover-", "icon-disable-", "icon-active-",
 * "icon-hover-active-" and "icon-disable-active-", the first inheriting from the label. With
 * "icon-auto-position" (a side, default left; "0" turns the layout off) icon and label are
 * centred together, the icon on that side, "icon-auto-position-padding" design pixels apart;
 * with "icon-linked-text-colors" (default on) the icon takes the label's colour.
 * @thread message
 */
class WithIcon : public ButtonFeature
{
public:
    WithIcon();

    /** Throws "[WithIcon] Cannot use '1' as a valid icon-auto-position. ..." for every side,
        and the side parser's errors for bad letters. */
    void SetAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    /** Before each paint: the icon's colour and, with the automatic layout, the places of label
        and icon. */
    void UpdateLayout();

    /** The icon of the state choice. */
    void PaintIcon(juce::Graphics& g);

    TextDrawable& GetCurrentIcon();

    /** The six icon sub-tables, the link switch, the side and the padding. */
    static void AddAttributes(AttributeList& list);

    bool GetLinkedTextColours() const { return mLinkedTextColours; }

    int32_t GetAutoPosition() const { return mAutoPosition; }

    float GetAutoPositionPadding() const { return mAutoPositionPadding; }

    TextDrawable& GetIcon() { return mIcon; }

private:
    void LinkLooks();

    bool mLinkedTextColours = true;
    int32_t mAutoPosition = 4;
    float mAutoPositionPadding = 10.0f;
    TextDrawable mIcon;
    TextDrawable mIconHover;
    TextDrawable mIconDisable;
    TextDrawable mIconActive;
    TextDrawable mIconHoverActive;
    TextDrawable mIconDisableActive;
};
} // namespace Kestavo::JuceKestavoLib
