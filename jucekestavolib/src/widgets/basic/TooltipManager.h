#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamTooltipManager.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/TextTooltipManager.h"

#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class MessageManager;
class MessageManagerControlled;
class Tooltip;

/**
 * Decides when the tip of a watched widget is shown, refreshed and hidden. The manager listens to
 * every widget it watches; entering (or clicking, double clicking) one makes it current and shows
 * its tip at once, and from then on the tip is shown again every 50 ms until it is hidden.
 *
 * The display target is a `Tooltip` bubble or a message bar (`MessageManager`, addressed through
 * its forward target when it has one); operations that do not apply to the target's kind do
 * nothing. Neither the target nor the widgets are owned: the manager follows them with safe
 * pointers, and a deleted widget leaves the map (the listener base drops it too).
 *
 * T is SmartComponent for text tips (the widget itself) or IViewControlled for parameter tips (the
 * widget's binding); Interface is the builder-facing interface the manager implements.
 * @thread message
 */
template <class T, class Interface> class TooltipManager : public juce::Timer, public Interface
{
public:
    static constexpr int kPollMs = 50;
    static constexpr int kFadeDelayMs = 50;

    /** target: a Tooltip or a MessageManager, not owned (may be null: nothing shows). */
    explicit TooltipManager(juce::Component* target);
    /** Hides any tip, stops listening to every watched widget and stops the timer. */
    ~TooltipManager() override;

    TooltipManager(const TooltipManager&) = delete;
    TooltipManager& operator=(const TooltipManager&) = delete;

    /** Polls the current widget: shows its tip, or logs once that it is not watched; then the
        timer runs again in 50 ms. */
    void timerCallback() override;

    /** Shows the tip of that watched value; null hides what its kind allows. */
    virtual void ShowTip(T* value) = 0;

    /** Stops polling and hides the current tip (the bubble after the delay). */
    void HideTip(int fadeDelayMs);

    /** Adds the widget with its value to the map and listens to it; a watched widget keeps its
        first value. */
    void Watch(DeclarativeUI::SmartComponent* widget, T* value);

    /** The watched value of the widget, or null. */
    T* FindWatched(const juce::Component* widget) const;

    bool IsWatched(const juce::Component* widget) const { return FindWatched(widget) != nullptr; }

    void SetEnabled(bool enabled) { mEnabled = enabled; }

    bool IsEnabled() const { return mEnabled; }

    DeclarativeUI::SmartComponent* GetCurrent() const { return mCurrent.getComponent(); }

    juce::Component* GetTarget() const { return mTarget.getComponent(); }

    size_t GetWatchedCount() const { return mWatched.size(); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

protected:
    /** The message bar the tips go to (the target's forward target or the target), or null
        when the target is no message bar. */
    MessageManager* GetBar() const;
    MessageManagerControlled* GetControlledBar() const;
    Tooltip* GetBubble() const;

    /** Makes the widget current and polls it at once. */
    void ShowNow(DeclarativeUI::SmartComponent* widget);
    void SetCurrent(DeclarativeUI::SmartComponent* widget);

    void SetTarget(juce::Component* target) { mTarget = target; }

private:
    bool mEnabled = true;
    std::map<const juce::Component*, T*> mWatched;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mCurrent;
    juce::Component::SafePointer<juce::Component> mTarget;
    // The widget whose "not found in map" error was logged: logged once per current widget.
    const juce::Component* mReportedMissing = nullptr;
};

/**
 * The text tips: each watched widget's own "tooltip" text, in the bubble or the message bar (the
 * bar's text popup when "text-popup-active"). Made by "text_tooltip" with a bubble it owns, or by
 * "messagemanager" aimed at the bar.
 * @thread message
 */
class TextTooltipManager
    : public TooltipManager<DeclarativeUI::SmartComponent, DeclarativeUI::TextTooltipManager>
{
public:
    /** Shows in the message bar (or another target it does not own). */
    explicit TextTooltipManager(juce::Component* target);
    /** Shows in a bubble of its own. */
    TextTooltipManager();
    ~TextTooltipManager() override;

    void WatchText(DeclarativeUI::SmartComponent* widget) override;

    /** With a bar whose text popup is on: arms it for a watched widget, attaches the popup and
        restarts its delay with the widget's "tooltip-delay-ms"; then shows the tip at once. */
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget,
                                    const juce::MouseEvent& event) override;

    void ShowTip(DeclarativeUI::SmartComponent* widget) override;

    /** The bubble it owns, or null. */
    Tooltip* GetOwnedBubble() const { return mOwnedBubble.get(); }

private:
    std::unique_ptr<Tooltip> mOwnedBubble;
};

/**
 * The parameter tips of parameter-bound widgets whose "param-tooltip" is on, in the message bar:
 * the binding's titles, descriptions or value texts by the bar's "show-description", and its
 * value records in the popup when the binding's popup switch is on. With a parameter-bound bar
 * (MessageManagerControlled) the bar also watches the hovered parameter.
 * @thread message
 */
class ParamTooltipManager
    : public TooltipManager<DeclarativeUI::IViewControlled, DeclarativeUI::ParamTooltipManager>
{
public:
    explicit ParamTooltipManager(juce::Component* target);
    ~ParamTooltipManager() override;

    DeclarativeUI::IViewControlled*
    FindView(DeclarativeUI::SmartComponent* component) const override;
    void MapView(DeclarativeUI::SmartComponent* component,
                 DeclarativeUI::IViewControlled* view) override;

    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* widget,
                                   const juce::MouseEvent& event) override;

    /** Composes the binding's message (and popup records); null or a binding without its tooltip
        switch hides the message. */
    void ShowTip(DeclarativeUI::IViewControlled* binding) override;

    /** The widget's binding (itself when bound, else its watched entry) becomes current, its tip
        is shown and the bar watches its parameter. */
    void ShowParamTipFor(DeclarativeUI::SmartComponent* widget);

    const std::vector<DeclarativeUI::ControlledParamInfo>& GetPopupRows() const
    {
        return mPopupRows;
    }

private:
    DeclarativeUI::IViewControlled* BindingOf(DeclarativeUI::SmartComponent* widget) const;

    std::vector<DeclarativeUI::ControlledParamInfo> mPopupRows;
    std::vector<DeclarativeUI::ControlledParamInfo> mMessageRows;
};

extern template class TooltipManager<DeclarativeUI::SmartComponent,
                                     DeclarativeUI::TextTooltipManager>;
extern template class TooltipManager<DeclarativeUI::IViewControlled,
                                     DeclarativeUI::ParamTooltipManager>;
} // namespace Kestavo::JuceKestavoLib
