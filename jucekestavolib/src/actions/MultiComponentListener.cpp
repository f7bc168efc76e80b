/*
 * Reports which of several components is the first visible one, by its position in a list. Create
 * expands the element's children, resolves each title against a working copy of the string
 * constants and hands the component found to AddComponent, which stores it and registers the
 * listener. Each later change of showing makes the listener scan the list from the front and emit
 * one position. The list holds raw pointers, so the first deletion empties it.
 */
#include "actions/MultiComponentListener.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/ArrayExpansion.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string Resolve(std::string_view text, const StringConstantMap& constants, bool braced)
{
    return braced ? ResolveBracedConstants(text, constants)
                  : ResolvePlainConstants(text, constants);
}

/** Gives the working copy's constants the repetition's values, each resolved against the copy
    as it is at that moment. */
void ApplyAliases(const DeclarativeUI::AliasMap& aliases, StringConstantMap& constants, bool braced)
{
    for (const auto& [alias, value] : aliases)
    {
        const auto found = constants.find(alias);
        // An alias can override an existing constant but not add one, so a mistyped alias fails
        // here and not later as a title that is not found.
        if (found == constants.end())
        {
            KESTAVO_THROW("Constant " + alias + " has not been defined in string constants");
        }
        found->second = Resolve(value, constants, braced);
    }
}
} // namespace

MultiComponentListener::MultiComponentListener(const std::string& name)
    : ISmartComponentListener(name)
{
    RegisterSignal("sendfirstvisible", &mSendFirstVisible);
}

MultiComponentListener::~MultiComponentListener()
{
    mSendFirstVisible.disconnect_all_slots();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
MultiComponentListener::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    auto listener = std::make_unique<MultiComponentListener>(name);
    const bool braced = shared.UsesBracedConstants();
    // Copied once, ahead of the loop: a value set by one repetition stays in force in the next one
    // unless that one sets it again.
    StringConstantMap constants = shared.GetStringConstants();
    for (const auto& [aliases, element] : DeclarativeUI::ReplaceNodeGetListOfAliasMap(node, shared))
    {
        ApplyAliases(aliases, constants, braced);
        for (const XmlNode* child = element->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
            {
                continue;
            }
            const std::string tag(child->name(), child->name_size());
            // The expansion has already dealt with these two tags; without this test they would
            // run into the unknown-node error.
            if (tag == "replace" || tag == "group")
            {
                continue;
            }
            if (tag != "smartcomponent")
            {
                KESTAVO_THROW("[MultiComponentListener] Unknown node " + tag);
            }
            const XmlAttribute* title = FindAttribute(child, "title");
            if (title == nullptr)
            {
                ThrowRequiredAttribute("title", "");
            }
            const std::string resolved = Resolve(AttributeText(title), constants, braced);
            DeclarativeUI::SmartComponent* component = shared.FindComponent(resolved);
            if (component == nullptr)
            {
                KESTAVO_THROW("The component " + resolved + " has not been found.");
            }
            listener->AddComponent(component);
        }
    }
    return listener;
}

void MultiComponentListener::AddComponent(DeclarativeUI::SmartComponent* component)
{
    // The index in this list is the number the signal sends, so the order of the calls matters and
    // a repeated component takes up a position of its own.
    mComponents.push_back(component);
    component->AddListener(this);
}

void MultiComponentListener::onSmartComponentShowingChanged(DeclarativeUI::SmartComponent*, bool)
{
    // The arguments are not used, as the whole list is looked at afresh. With the flags hidden,
    // visible, visible it sends 1, and sends 1 again at the next change even if the answer is the
    // same.
    for (size_t i = 0; i < mComponents.size(); ++i)
    {
        if (mComponents[i]->isVisible())
        {
            Emit(&mSendFirstVisible, static_cast<int>(i));
            return;
        }
    }
}

void MultiComponentListener::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // Dropping the whole list leaves no dangling pointer, whichever component was deleted, and
    // avoids shifting the positions of those that remain.
    mComponents.clear();
}
} // namespace Kestavo::JuceKestavoLib
