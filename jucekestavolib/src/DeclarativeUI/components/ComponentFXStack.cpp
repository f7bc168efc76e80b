/*
 * Builds a component's list of effects from numbered XML attributes and copies such lists between
 * components. Create asks an EffectReader for the keyword of each number, lets it make and
 * configure the matching effect, then ties that effect to the component and stores it. The stack
 * owns its effects, while each effect only refers to the component. CopyTo clones the effects and
 * ties the clones to the target.
 */
#include "DeclarativeUI/components/ComponentFXStack.h"

#include "CException.h"
#include "DeclarativeUI/components/ComponentDropShadow.h"
#include "DeclarativeUI/components/ComponentDualInnerShadow.h"
#include "DeclarativeUI/components/ComponentInnerShadow.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Reads one element's effect attributes, with the style as the second source. It keeps the node
// pointers and a reference to the builder without owning them, so it must not outlive the Create
// call that supplies them.
class EffectReader
{
public:
    EffectReader(const XmlNode* node, const XmlNode* style, const SShared& builder)
        : mNode(node)
        , mStyle(style)
        , mBuilder(builder)
    {
    }

    /** The keyword of "fx" + number; empty when absent. */
    std::string Keyword(size_t number) const
    {
        const XmlAttribute* attribute =
            GetAttributeFromNodeOrStyle("fx" + std::to_string(number), mNode, mStyle);
        return attribute != nullptr ? mBuilder.ResolveConstant(AttributeText(attribute))
                                    : std::string();
    }

    bool Bool(const std::string& name, bool defaultValue) const
    {
        return ReadBoolAttribute(name, mNode, mStyle, defaultValue, mBuilder.GetDoubleConstants());
    }

    std::unique_ptr<ComponentFX> Effect(const std::string& keyword, const std::string& prefix) const
    {
        if (keyword == ComponentDropShadow::kTypeName)
        {
            auto effect = std::make_unique<ComponentDropShadow>();
            ReadDropShadowEffect(effect->GetShadow(), mNode, mStyle, mBuilder, prefix);
            // Set after the read, so a declared shadow is on whatever the reader left in the flag.
            // P + "on" switches the effect itself, not this flag.
            effect->GetShadow().mEnabled = true;
            effect->SetAllowApproximation(Bool(prefix + "drop-shadow-allow-approximation", true));
            return effect;
        }
        if (keyword == ComponentInnerShadow::kTypeName)
        {
            auto effect = std::make_unique<ComponentInnerShadow>();
            ReadInnerShadowEffect(effect->GetShadow(), mNode, mStyle, mBuilder, prefix);
            effect->GetShadow().mEnabled = true;
            effect->GetShadow().mInner = true;
            effect->SetPosition(Layer(prefix + "inner-shadow-over-children"));
            effect->SetAllowApproximation(Bool(prefix + "inner-shadow-allow-approximation", true));
            return effect;
        }
        if (keyword == ComponentDualInnerShadow::kTypeName)
        {
            auto effect = std::make_unique<ComponentDualInnerShadow>();
            ShadowEffect& inner = effect->GetInnerShadow();
            ReadInnerShadowEffect(inner, mNode, mStyle, mBuilder, prefix + "dual-");
            inner.mEnabled = true;
            inner.mInner = true;
            ShadowEffect& border = effect->GetBorderShadow();
            // Copies the radius, offset, colour and enabled flag in one go, so it has to follow
            // all changes to the inner shadow. Only mInner then differs. Later changes to one
            // shadow do not reach the other.
            border = inner;
            border.mInner = false;
            effect->SetPosition(Layer(prefix + "dual-inner-shadow-over-children"));
            effect->SetAllowApproximation(
                Bool(prefix + "dual-inner-shadow-allow-approximation", true));
            return effect;
        }
        // No return follows, so this must leave the function by throwing.
        KESTAVO_THROW("[ComponentFXStack] Unknown fx type : " + keyword);
    }

private:
    int32_t Layer(const std::string& overChildren) const
    {
        return Bool(overChildren, false) ? ComponentFX::kOverChildren : ComponentFX::kOverContent;
    }

    const XmlNode* mNode;
    const XmlNode* mStyle;
    const SShared& mBuilder;
};
} // namespace

std::unique_ptr<ComponentFXStack> ComponentFXStack::Create(SmartComponent& component,
                                                           const XmlNode* node,
                                                           const XmlNode* style,
                                                           const SShared& builder)
{
    // The first keyword is read before a stack is made, so a component without effects gets null
    // rather than an empty stack.
    const EffectReader reader(node, style, builder);
    std::string keyword = reader.Keyword(1);
    if (keyword.empty())
    {
        return nullptr;
    }
    auto stack = std::make_unique<ComponentFXStack>();
    // Numbering must have no gaps: with "fx1" and "fx3" but no "fx2", the loop ends after the
    // first effect and "fx3" is not read.
    for (size_t number = 1; !keyword.empty(); keyword = reader.Keyword(++number))
    {
        // Number 2 gives "fx2-", so its cache switch is "fx2-use-cache".
        const std::string prefix = "fx" + std::to_string(number) + "-";
        // If this throws for a later number, the stack is destroyed with the effects already made,
        // and their destructors remove them from the component's listeners.
        std::unique_ptr<ComponentFX> effect = reader.Effect(keyword, prefix);
        effect->ListenTo(component);
        effect->SetUseCache(reader.Bool(prefix + "use-cache", true));
        effect->SetActive(reader.Bool(prefix + "on", true));
        effect->DropCachedImage();
        stack->Add(std::move(effect));
    }
    return stack;
}

void ComponentFXStack::Add(std::unique_ptr<ComponentFX> effect)
{
    // Null is dropped here, the only place that appends, so code walking the list can dereference
    // each entry unchecked.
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
    // The copies are made before any is appended: the target may be this stack's component.
    std::vector<std::unique_ptr<ComponentFX>> copies;
    copies.reserve(mEffects.size());
    for (const auto& effect : mEffects)
    {
        std::unique_ptr<ComponentFX> copy = effect->Clone();
        copy->ListenTo(target);
        copies.push_back(std::move(copy));
    }
    // A stack the target already has is kept, and the copies go after its effects. Copying a stack
    // of two onto its own component therefore leaves four.
    if (target.GetEffectStack() == nullptr)
    {
        target.SetEffectStack(std::make_unique<ComponentFXStack>());
    }
    ComponentFXStack& stack = *target.GetEffectStack();
    for (auto& copy : copies)
    {
        stack.Add(std::move(copy));
    }
    // The new effects may paint outside the target, so its paint bounds are brought up to date
    // before the repaint is requested.
    target.UpdatePaintBoundsSiblings();
    target.repaint();
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
