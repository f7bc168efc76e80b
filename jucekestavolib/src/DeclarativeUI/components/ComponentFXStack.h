#pragma once

#include "DeclarativeUI/components/ComponentFX.h"
#include "xml_tools.h"

#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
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

    /**
     * The stack GUI XML declares for the component: the effects named by the attributes "fx1",
     * "fx2", ... (element, then predefined style; constants substituted) in that order, up to
     * the first one absent or empty; null without "fx1". With P = "fx" + N + "-", the keywords:
     *   - "drop-shadow": ComponentDropShadow, the shadow read with ReadDropShadowEffect(P) and
     *     switched on, P + "drop-shadow-allow-approximation" (default true);
     *   - "inner-shadow": ComponentInnerShadow, ReadInnerShadowEffect(P) switched on,
     *     P + "inner-shadow-over-children" (default false: over the content),
     *     P + "inner-shadow-allow-approximation";
     *   - "dual-inner-shadow": ComponentDualInnerShadow, the inner shadow read with
     *     ReadInnerShadowEffect(P + "dual-") and switched on, the border shadow the same outside,
     *     P + "dual-inner-shadow-over-children", P + "dual-inner-shadow-allow-approximation".
     * Each effect then listens to the component and reads P + "use-cache" and P + "on" (both
     * default true). Another keyword throws CException "[ComponentFXStack] Unknown fx type : " +
     * keyword; reader errors throw their own texts. Nothing is kept when it throws.
     */
    static std::unique_ptr<ComponentFXStack> Create(SmartComponent& component, const XmlNode* node,
                                                    const XmlNode* style, const SShared& builder);

    void Add(std::unique_ptr<ComponentFX> effect);

    size_t Size() const { return mEffects.size(); }

    bool IsEmpty() const { return mEffects.empty(); }

    /** Null past the end. */
    ComponentFX* Get(size_t index) const;

    const std::vector<std::unique_ptr<ComponentFX>>& GetEffects() const { return mEffects; }

    /** Appends a copy of every effect to the target's stack (made when it has none); the copies
        listen to the target and start without a cached image. */
    void CopyTo(SmartComponent& target) const;

private:
    std::vector<std::unique_ptr<ComponentFX>> mEffects;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
