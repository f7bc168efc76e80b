/*
 * Keeps a component's effects in the order they were added and gives another component its own
 * clones in that same order.
 */
#include "DeclarativeUI/ComponentFXStack.h"

#include "DeclarativeUI/SmartComponent.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void ComponentFXStack::Add(std::unique_ptr<ComponentFX> effect)
{
    // Null never enters the vector, so CopyTo can call Clone on each entry without a check.
    if (effect != nullptr)
    {
        mEffects.push_back(std::move(effect));
    }
}

ComponentFX* ComponentFXStack::Get(size_t index) const
{
    return index < mEffects.size() ? mEffects[index].get() : nullptr;
}

void ComponentFXStack::CopyTo(SmartComponent& target) const
{
    auto copy = std::make_unique<ComponentFXStack>();
    for (const auto& effect : mEffects)
    {
        copy->Add(effect->Clone());
    }
    target.SetEffectStack(std::move(copy));
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
