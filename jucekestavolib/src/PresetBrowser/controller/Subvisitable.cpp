/*
 * Builds and prunes the navigation tree: a new node goes to the end of its parent's list, which
 * owns it, and callers get a plain pointer that stays valid while siblings are added.
 */
#include "PresetBrowser/controller/Subvisitable.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
Subvisitable::Subvisitable(std::string name, std::int32_t kind, SmartFilledController* controller,
                           juce::Button* button, Subvisitable* parent)
    : mName(std::move(name))
    , mController(controller)
    , mParent(parent)
    , mKind(kind)
    , mButton(button)
{
}

Subvisitable* Subvisitable::AddChild(const std::string& name, std::int32_t kind,
                                     SmartFilledController* controller, juce::Button* button)
{
    mChildren.push_back(std::make_unique<Subvisitable>(name, kind, controller, button, this));
    return mChildren.back().get();
}

Subvisitable* Subvisitable::AddItemsChild(std::int32_t kind, std::int32_t autoOpen,
                                          SmartFilledController* controller, juce::Button* button)
{
    mListsControllerItems = true;
    mAutoOpen = autoOpen;
    return AddChild(std::string(), kind, controller, button);
}

Subvisitable* Subvisitable::FindOrAddChild(const std::string& name, std::int32_t kind)
{
    for (const auto& child : mChildren)
    {
        // Both kind and name must match: a tag (8) and a playlist (10) both named "Bass" stay two
        // nodes.
        if (child->mKind == kind && child->mName == name)
            return child.get();
    }
    return AddChild(name, kind, nullptr, nullptr);
}

void Subvisitable::ClearChildren()
{
    // Frees the whole subtree, so pointers to nodes below this one dangle afterwards;
    // mSelectedIndex and mAutoOpen keep their values.
    mChildren.clear();
    mListsControllerItems = false;
}
} // namespace Kestavo::JuceKestavoLib
