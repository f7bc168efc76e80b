#pragma once

#include "DeclarativeUI/components/ComponentFX.h"
#include "graphics/ShadowEffect.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A shadow falling inside the component's border outline ("inner-shadow"), painted over the
 * content, or over the children too. Drawn at the component's render scale, inside the outline
 * only. @thread message
 */
class ComponentInnerShadow : public ComponentFX
{
public:
    static constexpr std::string_view kTypeName = "inner-shadow";

    /** Over the content; shadow {on, opaque black, radius 0, offset 0,0, inside}. */
    ComponentInnerShadow();

    ShadowEffect& GetShadow() { return mShadow; }

    const ShadowEffect& GetShadow() const { return mShadow; }

    bool GetAllowApproximation() const { return mAllowApproximation; }

    void SetAllowApproximation(bool allow) { mAllowApproximation = allow; }

    /** The component's bounds. */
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
