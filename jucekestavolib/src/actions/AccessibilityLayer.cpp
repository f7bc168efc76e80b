/*
 * Keeps an ordered list of widgets for one node of a layer tree and works out which widget comes
 * next in either direction. A step tries the layer's own widgets, then its child layers, and
 * otherwise climbs through LeaveLayer to the parent, which continues after the child it came from.
 * The top layer hands over to the manager, as do the focus group calls. Listener callbacks keep
 * the current index right as focus moves and widgets disappear. The walk relies on SetParent and
 * SetChildLayers agreeing about each layer's place.
 */
#include "actions/AccessibilityLayer.h"

#include "CException.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "actions/AccessibilityLayersManager.h"

#include <algorithm>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

// Stores only the names of the widgets; AddComponents looks them up later, when they must already
// exist.
AccessibilityLayer::AccessibilityLayer(const std::string& name, AccessibilityLayersManager& manager,
                                       bool keepFocus, int32_t indexInParent,
                                       std::string parentName,
                                       std::vector<std::string> componentNames)
    : ISmartComponentListener(name)
    , mManager(manager)
    , mKeepFocus(keepFocus)
    , mIndexInParent(indexInParent)
    , mParentName(std::move(parentName))
    , mComponentNames(std::move(componentNames))
{
}

AccessibilityLayer::~AccessibilityLayer()
{
    // Widgets deleted earlier were erased by onSmartComponentDeleted, so the pointers left here
    // belong to widgets this layer still listens to.
    for (SmartComponent* component : mComponents)
    {
        component->RemoveListener(this);
        Release(component);
    }
}

void AccessibilityLayer::AddComponents(DeclarativeUI::SShared& shared)
{
    SmartComponent* root = nullptr;
    if (DeclarativeUI::UIBuilder* builder = shared.GetBuilder())
    {
        root = builder->GetRootComponent();
    }
    for (const std::string& name : mComponentNames)
    {
        SmartComponent* component = shared.FindComponent(name);
        // The fallback to the root is tried only when the lookup by name fails, and without a
        // builder there is no root to compare with.
        if (component == nullptr && root != nullptr && root->getName().toStdString() == name)
        {
            component = root;
        }
        if (component == nullptr)
        {
            // Names before the missing one have already been added and stay in the layer.
            KESTAVO_THROW("[AccessibilityLayer] The component " + name +
                          ", child of the accessibility layer " + GetName() +
                          " has not been found.");
        }
        AddComponent(component, static_cast<int32_t>(mComponents.size()));
    }
}

bool AccessibilityLayer::AddComponent(SmartComponent* component, int32_t index)
{
    // An index equal to the number of widgets is valid and appends.
    if (component == nullptr || index < 0 || index > static_cast<int32_t>(mComponents.size()))
    {
        return false;
    }
    // mMembers holds the same widgets as mComponents for quick membership tests, so both must
    // change together.
    if (mMembers.count(component) != 0)
    {
        KESTAVO_THROW("[AccessibilityLayer] The component " + component->getName().toStdString() +
                      " is already a child of " + GetName());
    }
    // A layer filled by appending ends with its current index just past its last widget; a
    // widget inserted before the current one moves it one place on.
    if (index <= mCurrentComponent)
    {
        // Appending three widgets to a new layer takes the index from 0 to 1, 2 and 3. Appending a
        // fourth while the focus is on widget 0 leaves it at 0.
        ++mCurrentComponent;
    }
    mComponents.insert(mComponents.begin() + index, component);
    mMembers.insert(component);
    component->SetFocusGroup(this);
    component->AddListener(this);
    component->setWantsKeyboardFocus(true);
    return true;
}

int32_t AccessibilityLayer::IndexOf(const SmartComponent* component) const
{
    if (mMembers.count(component) == 0)
    {
        return -1;
    }
    // The set has already confirmed membership, so the search always finds the widget.
    const auto found = std::find(mComponents.begin(), mComponents.end(), component);
    return static_cast<int32_t>(found - mComponents.begin());
}

bool AccessibilityLayer::StepPast(SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index < 0)
    {
        return false;
    }
    // Only this layer's index moves: the keyboard focus and the ancestors' current child layer
    // stay as they are, unlike in onSmartComponentFocusGained.
    mCurrentComponent = index;
    return true;
}

void AccessibilityLayer::SetCurrentComponent(int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(mComponents.size()))
    {
        mCurrentComponent = index;
    }
}

bool AccessibilityLayer::HasShowingComponent() const
{
    return std::any_of(mComponents.begin(), mComponents.end(),
                       [](const SmartComponent* component)
                       { return component->isVisible() && component->isShowing(); });
}

SmartComponent* AccessibilityLayer::GetNextComponent(bool forward)
{
    const Position next = GetNextPosition(mCurrentComponent, forward);
    if (next.mLayer == nullptr)
    {
        return nullptr;
    }
    // The index counts within the layer that was found, which may be a parent, child or sibling,
    // so it must not be used on this layer's list.
    return next.mLayer->mComponents[static_cast<size_t>(next.mIndex)];
}

AccessibilityLayer::Position AccessibilityLayer::GetNextPosition(int32_t index, bool forward)
{
    const auto count = static_cast<int32_t>(mComponents.size());
    if (forward)
    {
        if (index + 1 < count)
        {
            // The lower bound makes any negative index start at the first widget.
            return {this, std::max(index + 1, 0)};
        }
        // Past the own widgets: the child layers in order.
        return PositionAfterChild(-1, true);
    }
    if (index - 1 >= 0)
    {
        // Right after the build the index is one past the end: with three widgets, 3 leads back to
        // 2, the last one.
        return {this, std::min(index - 1, count - 1)};
    }
    // Own widgets come before the child layers, so going back from the first of them leaves the
    // layer without looking at the children.
    return LeaveLayer(false);
}

// Continues the walk beside the child at childIndex; -1 stands before the first child. Take a
// layer with widgets A and B and child layers X and Y: going back from Y (1) gives the last widget
// of X, and going back from X (0) gives B.
AccessibilityLayer::Position AccessibilityLayer::PositionAfterChild(int32_t childIndex,
                                                                    bool forward)
{
    const auto children = static_cast<int32_t>(mChildLayers.size());
    if (forward)
    {
        for (int32_t i = childIndex + 1; i < children; ++i)
        {
            const Position first =
                mChildLayers[static_cast<size_t>(i)]->GetFirstOrLastPosition(true);
            // A child layer without any widget in its subtree reports no position and is passed
            // over.
            if (first.mLayer != nullptr)
            {
                mCurrentChildLayer = i;
                return first;
            }
        }
        return LeaveLayer(true);
    }
    for (int32_t i = std::min(childIndex, children) - 1; i >= 0; --i)
    {
        const Position last = mChildLayers[static_cast<size_t>(i)]->GetFirstOrLastPosition(false);
        if (last.mLayer != nullptr)
        {
            mCurrentChildLayer = i;
            return last;
        }
    }
    // Before the first child layer come the own widgets.
    if (!mComponents.empty())
    {
        return {this, static_cast<int32_t>(mComponents.size()) - 1};
    }
    return LeaveLayer(false);
}

AccessibilityLayer::Position AccessibilityLayer::LeaveLayer(bool forward)
{
    // Tested before the parent, so a layer that keeps the focus starts over instead of climbing.
    // With none of its own widgets showing, the walk goes on outside.
    if (mKeepFocus && HasShowingComponent())
    {
        return GetFirstOrLastPosition(forward);
    }
    if (mParent != nullptr)
    {
        // The parent resumes at this layer's place in its list. If nothing is left there it calls
        // its own LeaveLayer, so the walk climbs one level at a time.
        return mParent->PositionAfterChild(mIndexAmongChildren, forward);
    }
    return mManager.GetFirstOrLastPosition(forward);
}

AccessibilityLayer::Position AccessibilityLayer::GetFirstOrLastPosition(bool first)
{
    if (first)
    {
        if (!mComponents.empty())
        {
            return {this, 0};
        }
        for (AccessibilityLayer* child : mChildLayers)
        {
            const Position found = child->GetFirstOrLastPosition(true);
            if (found.mLayer != nullptr)
            {
                return found;
            }
        }
        return {};
    }
    // The exact reverse of the forward order: child layers from last to first, then the own
    // widgets. Any other order would make Shift+Tab differ from Tab walked backward.
    for (auto child = mChildLayers.rbegin(); child != mChildLayers.rend(); ++child)
    {
        const Position found = (*child)->GetFirstOrLastPosition(false);
        if (found.mLayer != nullptr)
        {
            return found;
        }
    }
    if (!mComponents.empty())
    {
        return {this, static_cast<int32_t>(mComponents.size()) - 1};
    }
    // A position without a layer tells the caller to try the next sibling.
    return {};
}

juce::Component* AccessibilityLayer::GetNextFocusable(juce::Component* from, bool forward)
{
    // The cast gives null for a component that is not a SmartComponent, and the manager's search
    // then gets null as its start.
    return mManager.FindNextFocusable(dynamic_cast<SmartComponent*>(from), forward);
}

juce::Component* AccessibilityLayer::GetFirstOrLastFocusable(bool first)
{
    return mManager.GetFirstOrLastFocusable(first);
}

juce::Component* AccessibilityLayer::FindShortcut(const juce::KeyPress& key)
{
    return mManager.FindShortcut(key);
}

void AccessibilityLayer::onSmartComponentFocusGained(SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index >= 0)
    {
        mCurrentComponent = index;
    }
    // Every ancestor remembers which of its child layers holds the focus now.
    const AccessibilityLayer* child = this;
    // If the focus lands in the layer at place 2 of a parent that is itself at place 0 of the top
    // layer, the parent remembers 2 and the top layer 0.
    for (AccessibilityLayer* parent = mParent; parent != nullptr; parent = parent->mParent)
    {
        parent->mCurrentChildLayer = child->mIndexAmongChildren;
        child = parent;
    }
}

void AccessibilityLayer::onSmartComponentDeleted(SmartComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index < 0)
    {
        return;
    }
    // The widget's own key handling must not run on an object being destroyed: the focus goes
    // straight to where Tab would take it, never to the widget's own children.
    if (component->hasKeyboardFocus(true))
    {
        // The search runs before the widget is erased, while it still has a place in the walk
        // order.
        if (SmartComponent* next = mManager.FindNextFocusable(component, true, component))
        {
            next->grabKeyboardFocus();
        }
    }
    Release(component);
    mComponents.erase(mComponents.begin() + index);
    mMembers.erase(component);
    // Read after the focus has moved on, which may have changed it. If widget 1 goes and the focus
    // passed to widget 2, the index drops from 2 to 1 and still names the same widget.
    if (index < mCurrentComponent)
    {
        --mCurrentComponent;
    }
}

void AccessibilityLayer::SetParent(AccessibilityLayer* parent, int32_t indexAmongChildren)
{
    // The index must match this layer's place in the parent's child list, since PositionAfterChild
    // continues from it.
    mParent = parent;
    mIndexAmongChildren = indexAmongChildren;
}

void AccessibilityLayer::SetChildLayers(std::vector<AccessibilityLayer*> children)
{
    // The pointers do not own the layers, and the children's parent links are not touched;
    // SetParent sets those separately.
    mChildLayers = std::move(children);
}

void AccessibilityLayer::Release(SmartComponent* component)
{
    component->setWantsKeyboardFocus(false);
    // The widget may have been given another focus group in the meantime; that one must stay.
    if (component->GetFocusGroup() == this)
    {
        component->SetFocusGroup(nullptr);
    }
}
} // namespace Kestavo::JuceKestavoLib
