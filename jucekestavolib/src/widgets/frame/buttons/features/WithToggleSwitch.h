#pragma once

#include "graphics/ADrawable.h"
#include "graphics/ShadowEffect.h"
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
 * A switch knob drawn over the button at one side per state ("switch-pos" inactive, default
 * left; "switch-active-pos" active, default right), with an optional drop shadow. The knob has
 * six looks (normal, hover, disabled for each state), under the prefixes "switch-",
 * "switch-hover-", "switch-disable-", "switch-active-", "switch-hover-active-" and
 * "switch-disable-active-"; its size is what its own "w" and "h" attributes give.
 * @thread message
 */
class WithToggleSwitch : public ButtonFeature
{
public:
    WithToggleSwitch();

    /** Throws the side parser's errors for bad letters in the positions and the shadow reader's
        for a bad shadow. */
    void SetAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    /** The knob's area follows the button's (after the button's own layout). */
    void LayoutSwitch();

    /** The knob look of the button's state, over the button, its shadow first. */
    void PaintSwitch(juce::Graphics& g);

    /** The look the state choice picks: disabled, hovered or plain, of the current state. */
    ADrawable& GetCurrentSwitch();

    /** The six knob sub-tables and the two positions. */
    static void AddAttributes(AttributeList& list);

    /** Places a knob look of its own size at a side of the button. */
    void PlaceSwitch(ADrawable& look, int32_t sides);

    int32_t GetInactivePosition() const { return mInactivePosition; }

    int32_t GetActivePosition() const { return mActivePosition; }

    const ShadowEffect& GetShadow() const { return mShadow; }

    ADrawable& GetSwitch() { return mSwitch; }

    ADrawable& GetSwitchActive() { return mSwitchActive; }

private:
    void LinkLooks();

    ADrawable mSwitch;
    ADrawable mSwitchHover;
    ADrawable mSwitchDisable;
    ADrawable mSwitchActive;
    ADrawable mSwitchHoverActive;
    ADrawable mSwitchDisableActive;
    int32_t mInactivePosition = ADrawable::kSideLeft;
    int32_t mActivePosition = ADrawable::kSideRight;
    ShadowEffect mShadow;
};
} // namespace Kestavo::JuceKestavoLib
