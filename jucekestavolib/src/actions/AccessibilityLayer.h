#pragma once

#include "DeclarativeUI/components/IFocusGroup.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class AccessibilityLayersManager;

/**
 * One layer of the keyboard focus order: its widgets in order, then its child layers (sorted by
 * their index in the parent), depth first. Tab walks that order forward, Shift+Tab exactly
 * backward; off the end of a layer the walk goes on in its parent after it, or, for a layer that
 * keeps the focus and has a widget showing, starts the layer again; off the end of the top layer
 * it wraps to the manager's first (or last) focusable widget.
 *
 * It is the focus group of each of its widgets (SmartComponent::SetFocusGroup), watches them as a
 * listener named like the layer to follow the focus and to drop the deleted ones, and makes them
 * want the keyboard focus. Layers are made, linked and deleted by the manager.
 * @thread message
 */
class AccessibilityLayer : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IFocusGroup
{
public:
    /** Where a walk stands: a widget index of a layer (null layer: nowhere). */
    struct Position
    {
        AccessibilityLayer* mLayer = nullptr;
        int32_t mIndex = 0;
    };

    AccessibilityLayer(const std::string& name, AccessibilityLayersManager& manager, bool keepFocus,
                       int32_t indexInParent, std::string parentName,
                       std::vector<std::string> componentNames);
    ~AccessibilityLayer() override;

    AccessibilityLayer(const AccessibilityLayer&) = delete;
    AccessibilityLayer& operator=(const AccessibilityLayer&) = delete;

    /**
     * Appends the declared widgets, looked up by name among the registered components (the root
     * component's own name too). Throws "[AccessibilityLayer] The component " + name + ", child
     * of the accessibility layer " + layer + " has not been found." for a missing one.
     */
    void AddComponents(DeclarativeUI::SShared& shared);

    /**
     * Inserts a widget at index (0 to the number of widgets); false and nothing changes for null
     * or another index. A widget already in the layer throws "[AccessibilityLayer] The component "
     * + its name + " is already a child of " + layer.
     */
    bool AddComponent(DeclarativeUI::SmartComponent* component, int32_t index) override;

    /** The widget after (before) the current one in the walk order, without skipping any; null
        only when nothing at all is focusable. */
    DeclarativeUI::SmartComponent* GetNextComponent(bool forward);

    /** The position after (before) the widget at index of this layer; no layer when nothing. */
    Position GetNextPosition(int32_t index, bool forward);

    /** The first (last) widget of the layer's walk order, child layers included. */
    Position GetFirstOrLastPosition(bool first);

    /** Makes the widget the current one, as if it had the focus; false when not in the layer. */
    bool StepPast(DeclarativeUI::SmartComponent* component);

    /** StepPast by index (0 to the number of widgets - 1; others are ignored). */
    void SetCurrentComponent(int32_t index);

    /** The widget's index in the layer; -1 when not in it. */
    int32_t IndexOf(const DeclarativeUI::SmartComponent* component) const override;

    /** Whether a widget of the layer itself is showing. */
    bool HasShowingComponent() const;

    // IFocusGroup: the manager's search, first or last widget and shortcut table.
    juce::Component* GetNextFocusable(juce::Component* from, bool forward) override;
    juce::Component* GetFirstOrLastFocusable(bool first) override;
    juce::Component* FindShortcut(const juce::KeyPress& key) override;

    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    /** A widget going while it (or a child of it) has the focus first passes the focus to the
        widget Tab would reach; then it leaves the layer. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Set by the manager while it links the layers.
    void SetParent(AccessibilityLayer* parent, int32_t indexAmongChildren);
    void SetChildLayers(std::vector<AccessibilityLayer*> children);

    const std::string& GetName() const { return GetListenerName(); }

    const std::string& GetParentName() const { return mParentName; }

    int32_t GetIndexInParent() const { return mIndexInParent; }

    bool GetKeepFocus() const { return mKeepFocus; }

    AccessibilityLayer* GetParent() const { return mParent; }

    const std::vector<AccessibilityLayer*>& GetChildLayers() const { return mChildLayers; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetComponents() const { return mComponents; }

    /** The widget that last had the focus (or was stepped past); the number of widgets after
        the build. */
    int32_t GetCurrentComponent() const { return mCurrentComponent; }

    /** The child layer the focus is in or last was in. */
    int32_t GetCurrentChildLayer() const { return mCurrentChildLayer; }

private:
    Position PositionAfterChild(int32_t childIndex, bool forward);
    Position LeaveLayer(bool forward);
    void Release(DeclarativeUI::SmartComponent* component);

    AccessibilityLayersManager& mManager;
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
    std::unordered_set<const DeclarativeUI::SmartComponent*> mMembers;
    std::vector<AccessibilityLayer*> mChildLayers;
    bool mKeepFocus;
    int32_t mIndexInParent;
    std::string mParentName;
    std::vector<std::string> mComponentNames;
    AccessibilityLayer* mParent = nullptr;
    /** This layer's place in its parent's child list. */
    int32_t mIndexAmongChildren = 0;
    int32_t mCurrentChildLayer = 0;
    int32_t mCurrentComponent = 0;
};
} // namespace Kestavo::JuceKestavoLib
