/*
 * Paints a shadow inside a component's border outline, at the component's render scale and within
 * its bounds.
 */
#include "DeclarativeUI/components/ComponentInnerShadow.h"

#include "DeclarativeUI/components/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ComponentInnerShadow::ComponentInnerShadow()
    : ComponentFX(kOverContent)
{
    mShadow.mEnabled = true;
    // Without this flag DrawForShape would treat the shadow as an outside one.
    mShadow.mInner = true;
}

juce::Rectangle<int> ComponentInnerShadow::GetPaintedBounds(const juce::Component& component) const
{
    return component.getBounds();
}

std::string ComponentInnerShadow::GetTypeName() const
{
    return std::string(kTypeName);
}

std::unique_ptr<ComponentFX> ComponentInnerShadow::Clone() const
{
    return std::make_unique<ComponentInnerShadow>(*this);
}

void ComponentInnerShadow::PaintEffect(juce::Graphics& g, juce::Rectangle<int>)
{
    // The cast also gives null when no component is listened to, so an unattached effect, such as
    // a fresh clone, paints nothing.
    if (const auto* component = dynamic_cast<const SmartComponent*>(GetComponent()))
    {
        mShadow.DrawForShape(g, component->GetBorderOutline(), component->GetRenderScale(),
                             mAllowApproximation);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
