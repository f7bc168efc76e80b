/*
 * Paints two shadows in one pass to give a border depth, both at the component's render scale and
 * neither reaching past its bounds.
 */
#include "DeclarativeUI/components/ComponentDualInnerShadow.h"

#include "DeclarativeUI/components/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ComponentDualInnerShadow::ComponentDualInnerShadow()
    : ComponentFX(kOverContent)
{
    // mInner is set on the inner shadow alone; that flag is what tells the two apart.
    mBorderShadow.mEnabled = true;
    mInnerShadow.mEnabled = true;
    mInnerShadow.mInner = true;
}

juce::Rectangle<int>
ComponentDualInnerShadow::GetPaintedBounds(const juce::Component& component) const
{
    return component.getBounds();
}

std::string ComponentDualInnerShadow::GetTypeName() const
{
    return std::string(kTypeName);
}

std::unique_ptr<ComponentFX> ComponentDualInnerShadow::Clone() const
{
    return std::make_unique<ComponentDualInnerShadow>(*this);
}

void ComponentDualInnerShadow::PaintEffect(juce::Graphics& g, juce::Rectangle<int>)
{
    if (const auto* component = dynamic_cast<const SmartComponent*>(GetComponent()))
    {
        const float scale = component->GetRenderScale();
        // The outer outline is drawn first, so where the two shadows overlap the one cast by the
        // border outline lies on top.
        mInnerShadow.DrawForShape(g, component->GetOutline(), scale, mAllowApproximation);
        mBorderShadow.DrawForShape(g, component->GetBorderOutline(), scale, mAllowApproximation);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
