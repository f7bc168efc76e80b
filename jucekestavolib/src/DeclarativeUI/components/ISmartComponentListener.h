#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * Observer of smart components that are not its children: popups, tooltip managers, lists and
 * the non-visual actions of GUI XML. Every notification does nothing by default (the queries
 * answer so that nothing is blocked or consumed). The listener remembers the components it
 * watches, so that destroying it leaves none of them pointing at it; a component destroyed first
 * tells it (onSmartComponentDeleted) and drops out of its set.
 * @thread message
 */
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name = {});
    virtual ~ISmartComponentListener();

    ISmartComponentListener(const ISmartComponentListener&) = delete;
    ISmartComponentListener& operator=(const ISmartComponentListener&) = delete;

    virtual void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}

    virtual void onSmartComponentFocusGained(SmartComponent*) {}

    virtual void onSmartComponentFocusLost(SmartComponent*) {}

    /** Sent by buttons after their toggle state changed. */
    virtual void onSmartComponentStateChanged(SmartComponent*) {}

    /** Sent by text boxes when their text changed. */
    virtual void onSmartComponentTextChanged(SmartComponent*) {}

    /** Sent by text boxes when an edit ends. */
    virtual void onSmartComponentTextEditEnded(SmartComponent*, bool /*accepted*/) {}

    /** Return on a component that does not turn Return into a click. */
    virtual void onSmartComponentReturnKey(SmartComponent*) {}

    /** Whether the key was used; the component ORs every listener's answer. */
    virtual bool onSmartComponentEscapeKey(SmartComponent*) { return false; }

    /** As the Escape key; up is true for the up arrow. */
    virtual bool onSmartComponentUpDownKey(SmartComponent*, bool /*up*/) { return false; }

    virtual void onSmartComponentResized(SmartComponent*) {}

    virtual void onSmartComponentMoved(SmartComponent*) {}

    /** The component changes its visibility only when every listener answers true. */
    virtual bool canSmartComponentChangeVisibility(SmartComponent*, bool /*visible*/)
    {
        return true;
    }

    virtual void onSmartComponentShowingChanged(SmartComponent*, bool /*showing*/) {}

    /** Sent from the component's destructor. */
    virtual void onSmartComponentDeleted(SmartComponent*) {}

    /** Sent by the UI builder to each declared action once the whole GUI is built. */
    virtual void onAllGUILoaded() {}

    /** Drops the component from the watched set; nothing for null, an unknown component or
        while the listener is being destroyed. Called by SmartComponent::RemoveListener. */
    void ForgetComponent(SmartComponent* component);

    const std::string& GetListenerName() const { return mName; }

    const std::unordered_set<SmartComponent*>& GetWatchedComponents() const { return mWatched; }

private:
    friend class SmartComponent;

    /** Called by SmartComponent::AddListener. */
    void WatchComponent(SmartComponent* component) { mWatched.insert(component); }

    std::string mName;
    std::unordered_set<SmartComponent*> mWatched;
    bool mDestroying = false;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
