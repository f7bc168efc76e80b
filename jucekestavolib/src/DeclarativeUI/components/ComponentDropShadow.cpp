/*
 * Paints a shadow around a SmartComponent's outline and works out how far that shadow reaches
 * beyond the component's bounds. Both results use the component's render scale, with 1 standing in
 * when the bounds are asked for a component that is not a SmartComponent.
 */
#include "DeclarativeUI/components/ComponentDropShadow.h"

#include "DeclarativeUI/components/SmartComponent.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
float RenderScaleOf(const juce::Component& component)
{
    const auto* smart = dynamic_cast<const SmartComponent*>(&component);
    return smart != nullptr ? smart->GetRenderScale() : 1.0f;
}
} // namespace

ComponentDropShadow::ComponentDropShadow()
    : ComponentFX(kBehindContent)
{
    mShadow.mEnabled = true;
}

juce::Rectangle<int> ComponentDropShadow::GetPaintedBounds(const juce::Component& component) const
{
    const float scale = RenderScaleOf(component);
    // The limit is applied while the value is still a double, because casting an out-of-range or
    // non-finite double to int is undefined. Radius 10 at scale 1.5 gives 15, so with no offset
    // bounds (20, 20, 100, 50) become (5, 5, 130, 80).
    const double grown = std::round(static_cast<double>(mShadow.mRadius) * scale);
    const int growth = static_cast<int>(std::clamp(std::isfinite(grown) ? grown : 0.0,
                                                   double(-ShadowEffect::kMaxScaledRadius),
                                                   double(ShadowEffect::kMaxScaledRadius)));
    const juce::Rectangle<int> bounds = component.getBounds() + mShadow.GetScaledOffset(scale);
    // A negative radius shrinks the rectangle, and the zero floor keeps its size from going
    // negative.
    return {bounds.getX() - growth, bounds.getY() - growth,
            std::max(0, bounds.getWidth() + 2 * growth),
            std::max(0, bounds.getHeight() + 2 * growth)};
}

std::string ComponentDropShadow::GetTypeName() const
{
    return std::string(kTypeName);
}

std::unique_ptr<ComponentFX> ComponentDropShadow::Clone() const
{
    return std::make_unique<ComponentDropShadow>(*this);
}

void ComponentDropShadow::PaintEffect(juce::Graphics& g, juce::Rectangle<int>)
{
    if (const auto* component = dynamic_cast<const SmartComponent*>(GetComponent()))
    {
        mShadow.DrawForShape(g, component->GetOutline(), component->GetRenderScale(),
                             mAllowApproximation);
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
