/*
 * Turns the accessibility layer elements of the GUI XML into linked layer objects and answers
 * keyboard focus and shortcut queries over them. The work has two phases: AddDeclaration and
 * ReadComponent fill mDeclarations and mShortcuts and set the widgets' texts at once, then
 * BuildLayers creates the AccessibilityLayer objects in mLayers, checks and links them and sets
 * mMainLayer. Focus queries move over positions, a layer together with an index in it, while
 * FindShortcut needs just the shortcut map. Before BuildLayers has run, the main layer is null and
 * the queries for the first or last widget give nothing.
 */
#include "actions/AccessibilityLayersManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ISimpleFilledAccessibility.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
/** The description of the control's main parameter; empty when it is bound to none. */
std::string BoundParameterDescription(SmartComponent& component)
{
    // The order of these tests matters: entry 0 may be read only once the count is known not to be
    // zero, and the id -1 marks an entry without a parameter. A widget that is no IViewControlled
    // fails the cast and gives the empty text too.
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(&component);
    if (view == nullptr || !view->HasControllers() || view->GetEntryCount() == 0 ||
        view->GetEntry(0).mParamId == -1)
    {
        return {};
    }
    return view->GetParamDescription(view->GetEntry(0).mParamId);
}

// The attribute with constants resolved; empty when absent.
std::string OptionalText(const XmlNode* element, std::string_view name,
                         const DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, element, nullptr);
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}
} // namespace

AccessibilityLayersManager::ShortcutWatcher::ShortcutWatcher(AccessibilityLayersManager& manager)
    : ISmartComponentListener("AccessibilityLayersManager shortcuts")
    , mManager(manager)
{
}

void AccessibilityLayersManager::ShortcutWatcher::onSmartComponentDeleted(SmartComponent* component)
{
    // One widget may hold several shortcuts, so the whole map is searched. erase returns the
    // iterator after the removed entry, so the loop must not advance again in that case. Without
    // the removal FindShortcut could return a pointer to a deleted widget.
    for (auto entry = mManager.mShortcuts.begin(); entry != mManager.mShortcuts.end();)
    {
        entry = entry->second.mComponent == component ? mManager.mShortcuts.erase(entry)
                                                      : std::next(entry);
    }
}

AccessibilityLayersManager::AccessibilityLayersManager()
    : mShortcutWatcher(*this)
{
}

// Members are destroyed in reverse order of declaration, so mShortcutWatcher, declared last, goes
// before the map it edits.
AccessibilityLayersManager::~AccessibilityLayersManager() = default;

// The declaration is filled locally and stored at the end, after the recursion has stored the
// nested layers, so children enter mDeclarations before their parent. An exception on the way
// leaves this declaration unstored, while nested ones already read and widget texts already set
// remain.
void AccessibilityLayersManager::AddDeclaration(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared,
                                                const std::string& parentName, int32_t index)
{
    Declaration declaration;
    declaration.mName = name;
    declaration.mParentName = parentName;
    declaration.mIndex = index;
    declaration.mKeepFocus =
        ReadBoolAttribute("keep-focus", element, nullptr, false, shared.GetDoubleConstants());
    // Counts nested layers only, not the widgets between them. For the children widget, "Effects",
    // widget, "Filter" the layers get the indices 0 and 1.
    int32_t nestedCount = 0;
    DeclarativeUI::BuildArrayNodesWithCallback(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string tag = ActionHelpers::TagOf(child);
            if (tag == "smartcomponent")
            {
                ReadComponent(child, shared, declaration);
            }
            else if (tag == "accessibilitylayer")
            {
                const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "");
                AddDeclaration(child, title, shared, name, nestedCount);
                ++nestedCount;
            }
            else
            {
                KESTAVO_THROW("[AccessibilityLayersManager] Unknown node " + tag + " ");
            }
        },
        0);

    // Looked up only after the children have been read, because the recursion adds entries to the
    // same map.
    const auto existing = mDeclarations.find(name);
    if (existing == mDeclarations.end())
    {
        mDeclarations.emplace(name, std::move(declaration));
    }
    else if (!parentName.empty())
    {
        // A nested element that names a layer declared elsewhere only places it.
        existing->second.mParentName = parentName;
        existing->second.mIndex = index;
    }
    else
    {
        // When a nested element came first, this top-level one supplies the widgets and leaves
        // parent and index alone, so the layer keeps its place in the tree. For the focus flag,
        // true in either element is enough.
        existing->second.mComponentTitles = std::move(declaration.mComponentTitles);
        existing->second.mKeepFocus = existing->second.mKeepFocus || declaration.mKeepFocus;
    }
}

void AccessibilityLayersManager::ReadComponent(const XmlNode* element,
                                               DeclarativeUI::SShared& shared,
                                               Declaration& declaration)
{
    const std::string title = shared.GetRequiredAttribute("title", element, nullptr, "");
    // Recorded before the lookup, so that a missing widget still reaches the layer's list. The
    // texts, the shortcut and the fill options below need the widget itself and are applied only
    // if it exists at this moment.
    declaration.mComponentTitles.push_back(title);
    SmartComponent* component = shared.FindComponent(title);
    if (component == nullptr)
    {
        // The layer reports it when it is built.
        return;
    }
    const std::string name = OptionalText(element, "name", shared);
    std::string description = OptionalText(element, "description", shared);
    if (description.empty())
    {
        // Without a text of its own a parameter-bound control says its parameter's
        // description.
        description = BoundParameterDescription(*component);
    }
    std::string help = OptionalText(element, "help", shared);
    const std::string shortcut = OptionalText(element, "shortcut", shared);
    if (!shortcut.empty())
    {
        // The shortcut is put in front of the help text: "Ctrl+k" with the help "Opens the list"
        // becomes "Shortcut: Ctrl+k . Opens the list".
        help = "Shortcut: " + shortcut + " . " + help;
        // The normalized text is the map key, so "Ctrl+K" and "Ctrl+k" count as the same shortcut
        // and the second one is refused.
        const std::string key = NormalizeShortcut(shortcut);
        if (mShortcuts.count(key) != 0)
        {
            KESTAVO_THROW("[AccessibilityLayersManager] The shortcut " + shortcut +
                          " is already used ");
        }
        ShortcutEntry entry;
        entry.mText = shortcut;
        entry.mComponent = component;
        // Fills the entry's flags and key. FindShortcut compares map keys and not these fields, so
        // an entry whose text does not parse is stored all the same.
        ParseShortcut(entry);
        mShortcuts.emplace(key, entry);
        // The entry holds a plain pointer to the widget; the watcher removes it when the widget is
        // deleted.
        component->AddListener(&mShortcutWatcher);
    }
    component->SetAccessibilityTexts(name, description, help, false);
    if (auto* filled = dynamic_cast<DeclarativeUI::ISimpleFilledAccessibility*>(component))
    {
        // Each of these options is passed on only when its attribute is present, so an absent one
        // leaves the widget's setting untouched instead of forcing false or an empty text.
        if (GetAttributeFromNodeOrStyle("simplefilled-arrow-keys-navigation", element, nullptr) !=
            nullptr)
        {
            filled->SetArrowKeysNavigation(ReadBoolAttribute("simplefilled-arrow-keys-navigation",
                                                             element, nullptr, false,
                                                             shared.GetDoubleConstants()));
        }
        if (GetAttributeFromNodeOrStyle("simplefilled-accessibility-title-end", element, nullptr) !=
            nullptr)
        {
            filled->SetAccessibilityTitleEnd(
                OptionalText(element, "simplefilled-accessibility-title-end", shared));
        }
    }
}

// Works in passes that depend on each other: create all layers, refuse cycles, register the names,
// fill the layers and group them by parent, then link. Parents are looked up in mLayers, so
// linking has to wait until every layer is there.
void AccessibilityLayersManager::BuildLayers(DeclarativeUI::SShared& shared)
{
    for (const auto& [name, declaration] : mDeclarations)
    {
        // A top-level layer that no nested element has placed has no parent and is left out,
        // unless it is the main layer.
        if (declaration.mParentName.empty() && name != mMainLayerName)
        {
            continue;
        }
        // Names are unique within mDeclarations, so this is met only when BuildLayers runs again
        // with layers already built.
        if (mLayers.count(name) != 0)
        {
            KESTAVO_THROW("[AccessibilityLayersManager] The name " + name +
                          " is already taken by an other layer ");
        }
        mLayers.emplace(name, std::make_unique<AccessibilityLayer>(
                                  name, *this, declaration.mKeepFocus, declaration.mIndex,
                                  declaration.mParentName, declaration.mComponentTitles));
    }
    // Parents that lead back to a layer would make every walk up the parents endless.
    CheckParentCycles();
    // Registered only after the cycle check, so a refused tree leaves no names behind. The actions
    // are passed as plain pointers; mLayers stays their owner.
    for (const auto& [name, layer] : mLayers)
    {
        shared.RegisterAction(name, layer.get());
        mRegisteredNames.push_back(name);
    }

    std::map<AccessibilityLayer*, std::vector<AccessibilityLayer*>> groups;
    for (const auto& [name, layer] : mLayers)
    {
        layer->AddComponents(shared);
        const std::string& parentName = layer->GetParentName();
        if (!parentName.empty())
        {
            // The parent may itself have been left out above. The child then exists and is
            // registered, but gets no parent link.
            if (AccessibilityLayer* parent = FindLayer(parentName))
            {
                groups[parent].push_back(layer.get());
            }
        }
        else if (name == mMainLayerName)
        {
            mMainLayer = layer.get();
        }
    }
    for (auto& [parent, children] : groups)
    {
        // Two elements for the same parent both count their nested layers from 0, so equal indices
        // can occur. The stable sort then keeps the name order in which mLayers was walked.
        std::stable_sort(children.begin(), children.end(),
                         [](const AccessibilityLayer* a, const AccessibilityLayer* b)
                         { return a->GetIndexInParent() < b->GetIndexInParent(); });
        for (size_t i = 0; i < children.size(); ++i)
        {
            // Children get their position after sorting, not the declared index, so the numbers
            // have no gaps: declared indices 0 and 2 become 0 and 1.
            children[i]->SetParent(parent, static_cast<int32_t>(i));
        }
        parent->SetChildLayers(std::move(children));
    }
}

void AccessibilityLayersManager::CheckParentCycles() const
{
    // Each built layer's parents are followed until one without a built parent; meeting a layer
    // twice on the way is a cycle.
    for (const auto& [name, layer] : mLayers)
    {
        // The set starts with the layer itself, so a layer that is its own parent is caught on the
        // first step. With A under B and B under A, the walk from A adds B, then fails to add A
        // and throws.
        std::set<const AccessibilityLayer*> seen{layer.get()};
        for (const AccessibilityLayer* parent = FindLayer(layer->GetParentName());
             parent != nullptr; parent = FindLayer(parent->GetParentName()))
        {
            if (!seen.insert(parent).second)
            {
                KESTAVO_THROW("[AccessibilityLayersManager] Cycle in the parents of layer " + name);
            }
        }
    }
}

AccessibilityLayer* AccessibilityLayersManager::FindLayer(const std::string& name) const
{
    // The empty name stands for "no parent" and ends a walk up the parents.
    if (name.empty())
    {
        return nullptr;
    }
    const auto found = mLayers.find(name);
    return found != mLayers.end() ? found->second.get() : nullptr;
}

AccessibilityLayer::Position AccessibilityLayersManager::GetFirstOrLastPosition(bool first) const
{
    if (mMainLayer == nullptr)
    {
        return {};
    }
    return mMainLayer->GetFirstOrLastPosition(first);
}

SmartComponent* AccessibilityLayersManager::GetFirstOrLastFocusable(bool first) const
{
    // A position without a layer means that there is nothing to index, so it must be tested before
    // mIndex is used. The widget found there is returned without asking IsFocusable.
    const AccessibilityLayer::Position position = GetFirstOrLastPosition(first);
    if (position.mLayer == nullptr)
    {
        return nullptr;
    }
    return position.mLayer->GetComponents()[static_cast<size_t>(position.mIndex)];
}

std::vector<std::string> AccessibilityLayersManager::GetRegisteredNames() const
{
    return mRegisteredNames;
}

size_t AccessibilityLayersManager::CountComponents() const
{
    size_t count = 0;
    for (const auto& [name, layer] : mLayers)
    {
        count += layer->GetComponents().size();
    }
    return count;
}

bool AccessibilityLayersManager::IsFocusable(const SmartComponent& component)
{
    // isVisible is the widget's own flag, while isShowing also depends on its parents and its
    // window. All conditions must hold at the moment of the call, so the answer should not be
    // cached.
    if (!component.isVisible() || !component.isShowing() || !component.isEnabled() ||
        !component.getWantsKeyboardFocus() || !component.isAccessible())
    {
        return false;
    }
    // The handler exists only for a component in a window.
    if (juce::AccessibilityHandler* handler =
            const_cast<SmartComponent&>(component).getAccessibilityHandler())
    {
        // A widget can pass the tests above and still be ignored through its handler's role or
        // state, so both are looked at. Without a handler the tests above decide alone.
        if (handler->getRole() == juce::AccessibilityRole::ignored ||
            handler->getCurrentState().isIgnored())
        {
            return false;
        }
    }
    return true;
}

SmartComponent* AccessibilityLayersManager::FindNextFocusable(SmartComponent* component,
                                                              bool forward,
                                                              const SmartComponent* excluded)
{
    if (component == nullptr)
    {
        return nullptr;
    }
    // The walk needs a starting index, so a widget whose focus group is no accessibility layer, or
    // whose layer does not list it, ends the search here.
    auto* layer = dynamic_cast<AccessibilityLayer*>(component->GetFocusGroup());
    const int32_t index = layer != nullptr ? layer->IndexOf(component) : -1;
    if (index < 0)
    {
        return nullptr;
    }
    AccessibilityLayer::Position position{layer, index};
    // Every widget is tried at most once: a layer that keeps the focus while all its widgets
    // are showing but disabled would otherwise be walked for ever.
    const size_t attempts = CountComponents() + 1;
    for (size_t attempt = 0; attempt < attempts; ++attempt)
    {
        // The step may lead into another layer, which is why layer and index are replaced
        // together. A position without a layer ends the search.
        position = position.mLayer->GetNextPosition(position.mIndex, forward);
        if (position.mLayer == nullptr)
        {
            return nullptr;
        }
        SmartComponent* candidate =
            position.mLayer->GetComponents()[static_cast<size_t>(position.mIndex)];
        // isParentOf covers children at any depth, so a container being deleted rules out
        // everything inside it.
        const bool inExcluded =
            excluded != nullptr && (candidate == excluded || excluded->isParentOf(candidate));
        if (!inExcluded && IsFocusable(*candidate))
        {
            return candidate;
        }
        // Reached only for a rejected candidate; an accepted one is returned without this call.
        // The next step starts from the rejected position.
        position.mLayer->SetCurrentComponent(position.mIndex);
    }
    return nullptr;
}

SmartComponent* AccessibilityLayersManager::FindShortcut(const juce::KeyPress& key) const
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    int32_t flags = 0;
    if (modifiers.isCtrlDown())
    {
        flags |= kShortcutCtrl;
    }
    if (modifiers.isShiftDown())
    {
        flags |= kShortcutShift;
    }
    if (modifiers.isAltDown())
    {
        flags |= kShortcutAlt;
    }
    // The modifiers are written in a fixed order whatever order they were pressed in. Ctrl, Shift
    // and K give the flags 2 + 1 = 3 and the text "Ctrl+Shift+k", which is then looked up as a map
    // key.
    const std::string text = ShortcutToString(flags, key.getKeyCode());
    if (text.empty())
    {
        return nullptr;
    }
    const auto found = mShortcuts.find(text);
    return found != mShortcuts.end() ? found->second.mComponent : nullptr;
}
} // namespace Kestavo::JuceKestavoLib
