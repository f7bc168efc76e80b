#pragma once

#include "DeclarativeUI/ComponentFX.h"

#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * The ordered, owned effects of one component; each position paints its effects in this order.
 * @thread message
 */
class ComponentFXStack
{
public:
    ComponentFXStack() = default;

    ComponentFXStack(const ComponentFXStack&) = delete;
    ComponentFXStack& operator=(const ComponentFXStack&) = delete;

    void Add(std::unique_ptr<ComponentFX> effect);

    size_t Size() const { return mEffects.size(); }

    bool IsEmpty() const { return mEffects.empty(); }

    /** Null past the end. */
    ComponentFX* Get(size_t index) const;

    const std::vector<std::unique_ptr<ComponentFX>>& GetEffects() const { return mEffects; }

    /** Gives the target a copy of every effect (the target then owns its own stack). */
    void CopyTo(SmartComponent& target) const;

private:
    std::vector<std::unique_ptr<ComponentFX>> mEffects;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
