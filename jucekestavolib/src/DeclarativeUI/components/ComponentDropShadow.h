#pragma once

#include "DeclarativeUI/components/ComponentFX.h"
#include "graphics/ShadowEffect.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A shadow cast outside the component's outline ("drop-shadow"), painted behind the content.
 * The shadow is drawn at the component's render scale; the component's own area is left out.
 * @thread message
 */
class ComponentDropShadow : public ComponentFX
{
public:
    static constexpr std::string_view kTypeName = "drop-shadow";

    /** Behind the content; shadow {on, opaque black, radius 0, offset 0,0, outside}; rectangles
        and ellipses drawn by their gradient forms. */
    ComponentDropShadow();

    ShadowEffect& GetShadow() { return mShadow; }

    const ShadowEffect& GetShadow() const { return mShadow; }

    bool GetAllowApproximation() const { return mAllowApproximation; }

    /** With false every outline goes through the exact path form. */
    void SetAllowApproximation(bool allow) { mAllowApproximation = allow; }

    /** The component's bounds moved by the scaled offset and grown by the scaled radius
        (round(radius x scale), at most ShadowEffect::kMaxScaledRadius). */
    juce::Rectangle<int> GetPaintedBounds(const juce::Component& component) const override;
    std::string GetTypeName() const override;
    std::unique_ptr<ComponentFX> Clone() const override;

protected:
    void PaintEffect(juce::Graphics& g, juce::Rectangle<int> localArea) override;

private:
    ShadowEffect mShadow;
    bool mAllowApproximation = true;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
