#pragma once

#include "DeclarativeUI/components/ComponentFX.h"
#include "graphics/ShadowEffect.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * Two shadows that make a border look sunk ("dual-inner-shadow"): an inner shadow inside the
 * component's outline, then a shadow cast by the border outline (the outline inset by the
 * border) onto the border around it. Painted over the content, or over the children too.
 * @thread message
 */
class ComponentDualInnerShadow : public ComponentFX
{
public:
    static constexpr std::string_view kTypeName = "dual-inner-shadow";

    /** Over the content; both shadows {on, opaque black, radius 0, offset 0,0}, the inner one
        inside, the border one outside. */
    ComponentDualInnerShadow();

    ShadowEffect& GetInnerShadow() { return mInnerShadow; }

    const ShadowEffect& GetInnerShadow() const { return mInnerShadow; }

    ShadowEffect& GetBorderShadow() { return mBorderShadow; }

    const ShadowEffect& GetBorderShadow() const { return mBorderShadow; }

    bool GetAllowApproximation() const { return mAllowApproximation; }

    void SetAllowApproximation(bool allow) { mAllowApproximation = allow; }

    /** The component's bounds. */
    juce::Rectangle<int> GetPaintedBounds(const juce::Component& component) const override;
    std::string GetTypeName() const override;
    std::unique_ptr<ComponentFX> Clone() const override;

protected:
    void PaintEffect(juce::Graphics& g, juce::Rectangle<int> localArea) override;

private:
    ShadowEffect mBorderShadow;
    ShadowEffect mInnerShadow;
    bool mAllowApproximation = true;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
