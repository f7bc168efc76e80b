/*
 * Turns the mouse events of listened-to widgets into showing, refreshing and hiding a tip in a
 * bubble or a message bar. The template holds the shared part: a map from widget to value, one
 * current widget, and a timer that keeps calling the virtual ShowTip for whatever is current. Text
 * tips take that route for all their events, while parameter tips on a parameter-bound bar are
 * mostly refreshed by the mouse events themselves. HideTip ends both the polling and the current
 * widget, so a handler that wants a tip again has to set the current widget anew. The target and
 * the current widget are held by safe pointers and can turn null between two calls, which is why
 * the kind of target is looked up again at each use.
 */
#include "widgets/basic/TooltipManager.h"

#include "CLog.h"
#include "LogCategories.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/Tooltip.h"
#include "widgets/basic/WidgetLog.h"
#include "widgets/frame/MessageManager.h"
#include "widgets/frame/MessageManagerControlled.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::ControlledParamInfo;
using DeclarativeUI::IViewControlled;
using DeclarativeUI::SmartComponent;

constexpr const char* kListenerName = "Tooltip_Listener";

SmartComponent* TooltipContainerOf(SmartComponent* widget)
{
    // The cast gives null for an unset container as well, so null covers three cases: no widget,
    // no container, or a container of another type.
    return widget != nullptr ? dynamic_cast<SmartComponent*>(widget->GetTooltip().mContainer)
                             : nullptr;
}

std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
    {
        // The separator depends on the text so far, not on the position: "Gain" and "Pan" give
        // "Gain, Pan", and empty parts at the front add no separator.
        if (!text.empty())
        {
            text += ", ";
        }
        text += part;
    }
    return text;
}
} // namespace

template <class T, class Interface>
TooltipManager<T, Interface>::TooltipManager(juce::Component* target)
    : Interface(kListenerName)
    , mTarget(target)
{
}

template <class T, class Interface> TooltipManager<T, Interface>::~TooltipManager()
{
    // HideTip is not virtual and does not reach ShowTip, which is pure at this level and must not
    // be called from here. A bubble owned by the derived class is already destroyed at this point,
    // so the target reads as null and only the current widget is cleared.
    HideTip(kFadeDelayMs);
    mWatched.clear();
    stopTimer();
    // The listener base removes the manager from every widget it still listens to.
}

template <class T, class Interface> MessageManager* TooltipManager<T, Interface>::GetBar() const
{
    auto* bar = dynamic_cast<MessageManager*>(mTarget.getComponent());
    if (bar == nullptr)
    {
        return nullptr;
    }
    // The forward target is followed for one step only; its own forward target is not looked at.
    MessageManager* root = bar->GetForwardTarget();
    return root != nullptr ? root : bar;
}

template <class T, class Interface>
MessageManagerControlled* TooltipManager<T, Interface>::GetControlledBar() const
{
    return dynamic_cast<MessageManagerControlled*>(GetBar());
}

template <class T, class Interface> Tooltip* TooltipManager<T, Interface>::GetBubble() const
{
    return dynamic_cast<Tooltip*>(mTarget.getComponent());
}

template <class T, class Interface>
void TooltipManager<T, Interface>::Watch(SmartComponent* widget, T* value)
{
    // Refusing null values keeps FindWatched unambiguous: a null result can only mean that the
    // widget is not in the map.
    if (widget == nullptr || value == nullptr)
    {
        return;
    }
    mWatched.emplace(widget, value);
    widget->AddListener(this);
}

template <class T, class Interface>
T* TooltipManager<T, Interface>::FindWatched(const juce::Component* widget) const
{
    const auto found = mWatched.find(widget);
    return found != mWatched.end() ? found->second : nullptr;
}

template <class T, class Interface>
void TooltipManager<T, Interface>::SetCurrent(SmartComponent* widget)
{
    // The comparison has to come before the assignment. Polling the same widget again keeps its
    // error marked as logged, while a change of widget, also to null, allows a new log entry.
    if (widget != mCurrent.getComponent())
    {
        mReportedMissing = nullptr;
    }
    mCurrent = widget;
}

template <class T, class Interface>
void TooltipManager<T, Interface>::ShowNow(SmartComponent* widget)
{
    SetCurrent(widget);
    // Calling the timer handler directly shows the first tip without the 50 ms wait, and also
    // starts the polling.
    timerCallback();
}

template <class T, class Interface> void TooltipManager<T, Interface>::timerCallback()
{
    if (SmartComponent* current = mCurrent.getComponent())
    {
        if (T* value = FindWatched(current))
        {
            ShowTip(value);
        }
        else if (mReportedMissing != current)
        {
            mReportedMissing = current;
            KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Component ",
                               current->getName().toStdString(),
                               " not found in map, should never happen");
        }
    }
    // The timer is started again even when nothing is current or watched, so polling goes on until
    // HideTip stops it. A direct call from ShowNow also restarts the full interval.
    startTimer(kPollMs);
}

template <class T, class Interface> void TooltipManager<T, Interface>::HideTip(int fadeDelayMs)
{
    // The timer is stopped before the test for a current widget, because polling can be running
    // with none, for example after the widget was deleted.
    if (isTimerRunning())
    {
        stopTimer();
    }
    if (mCurrent == nullptr)
    {
        return;
    }
    if (MessageManager* bar = GetBar())
    {
        bar->HideMessage();
    }
    else if (Tooltip* bubble = GetBubble())
    {
        bubble->HideAfter(fadeDelayMs);
    }
    SetCurrent(nullptr);
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentClicked(SmartComponent* widget,
                                                           const juce::MouseEvent& /*event*/)
{
    if (dynamic_cast<Combobox*>(widget) != nullptr)
    {
        HideTip(kFadeDelayMs);
        // The tip goes, never the display: a message bar stays where it is with its message and
        // popup hidden, a bubble is the tip itself.
        if (MessageManager* bar = GetBar())
        {
            // HideTip returns early when no widget is current, so the bar is told to hide here in
            // any case.
            bar->HideMessage();
            bar->GetPopup().setVisible(false);
            bar->repaint();
        }
        else if (Tooltip* bubble = GetBubble())
        {
            bubble->setVisible(false);
            bubble->repaint();
        }
        SetCurrent(nullptr);
        return;
    }
    ShowNow(widget);
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentDoubleClicked(SmartComponent* widget,
                                                                 const juce::MouseEvent& /*event*/)
{
    ShowNow(widget);
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentMouseEnter(SmartComponent* widget,
                                                              const juce::MouseEvent& /*event*/)
{
    ShowNow(widget);
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentMouseExit(SmartComponent* /*widget*/,
                                                             const juce::MouseEvent& /*event*/)
{
    HideTip(kFadeDelayMs);
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentMouseDrag(SmartComponent* widget,
                                                             const juce::MouseEvent& /*event*/)
{
    // While polling runs, a drag leaves the current widget alone. Once a tip was hidden, the drag
    // picks its widget up again, and the tip follows at the next poll rather than at once.
    if (!isTimerRunning())
    {
        SetCurrent(widget);
        startTimer(kPollMs);
    }
}

template <class T, class Interface>
void TooltipManager<T, Interface>::onSmartComponentDeleted(SmartComponent* widget)
{
    HideTip(kFadeDelayMs);
    // The key is a plain pointer: left in the map, it could match a later widget created at the
    // same address.
    mWatched.erase(widget);
    // HideTip clears this mark only when a widget was current, so the deleted address is dropped
    // here too.
    if (mReportedMissing == widget)
    {
        mReportedMissing = nullptr;
    }
}

// The template bodies exist only in this source file and the header declares both instantiations
// extern, so another pair of arguments needs its own line here.
template class TooltipManager<SmartComponent, DeclarativeUI::TextTooltipManager>;
template class TooltipManager<IViewControlled, DeclarativeUI::ParamTooltipManager>;

// Text tips

TextTooltipManager::TextTooltipManager(juce::Component* target)
    : TooltipManager(target)
{
}

TextTooltipManager::TextTooltipManager()
    : TooltipManager(nullptr)
    , mOwnedBubble(std::make_unique<Tooltip>())
{
    // The base is constructed before the bubble member exists, so it starts with a null target and
    // receives the bubble here.
    SetTarget(mOwnedBubble.get());
}

// Defaulted here because destroying the unique_ptr needs the complete Tooltip type, which the
// header only forward declares.
TextTooltipManager::~TextTooltipManager() = default;

void TextTooltipManager::WatchText(SmartComponent* widget)
{
    Watch(widget, widget);
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget,
                                                    const juce::MouseEvent& event)
{
    if (MessageManager* bar = GetBar(); bar != nullptr && bar->IsTextPopupActive())
    {
        // Null is never a key in the map, so a null widget counts as unwatched and is not
        // dereferenced below.
        const bool watched = IsWatched(widget);
        bar->SetPopupArmed(watched);
        if (watched)
        {
            bar->PreparePopup(widget);
            bar->GetPopup().startTimer(widget->GetTooltip().mDelayMs);
        }
    }
    TooltipManager::onSmartComponentMouseEnter(widget, event);
}

void TextTooltipManager::ShowTip(SmartComponent* widget)
{
    if (!IsEnabled() || widget == nullptr)
    {
        return;
    }
    // The text is read again at each poll, so a changed tooltip text appears within about 50 ms
    // while the tip is up.
    const std::string& text = widget->GetTooltip().mText;
    if (MessageManager* bar = GetBar())
    {
        bar->ShowMessage(text);
        if (bar->IsTextPopupActive())
        {
            ControlledParamInfo row;
            row.mParamId = -1;
            row.mValueText = text;
            row.mColour = bar->GetPopupTextColour();
            bar->ShowPopup({row}, TooltipContainerOf(widget));
        }
    }
    else if (Tooltip* bubble = GetBubble())
    {
        // Each poll places the bubble again, so it follows a widget that moves. With no current
        // widget, the bubble keeps its position.
        bubble->ShowAt(GetCurrent(), text);
    }
}

// Parameter tips

ParamTooltipManager::ParamTooltipManager(juce::Component* target)
    : TooltipManager(target)
{
}

ParamTooltipManager::~ParamTooltipManager() = default;

IViewControlled* ParamTooltipManager::FindView(SmartComponent* component) const
{
    return FindWatched(component);
}

void ParamTooltipManager::MapView(SmartComponent* component, IViewControlled* view)
{
    Watch(component, view);
}

IViewControlled* ParamTooltipManager::BindingOf(SmartComponent* widget) const
{
    // A widget that is itself a binding wins over its map entry, so it needs no mapping to be
    // found here.
    if (auto* bound = dynamic_cast<IViewControlled*>(widget))
    {
        return bound;
    }
    return FindWatched(widget);
}

void ParamTooltipManager::ShowParamTipFor(SmartComponent* widget)
{
    IViewControlled* binding = BindingOf(widget);
    if (binding == nullptr || !binding->IsTooltipShown())
    {
        return;
    }
    // The widget is made current first because the exit handler only reacts to the current one.
    // This path starts no timer: later refreshes come from move and drag events.
    SetCurrent(widget);
    ShowTip(binding);
    if (MessageManagerControlled* bar = GetControlledBar())
    {
        bar->WatchParameter(binding);
    }
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget,
                                                     const juce::MouseEvent& /*event*/)
{
    if (IViewControlled* binding = BindingOf(widget);
        binding != nullptr && !binding->ShowParamOnHover())
    {
        return;
    }
    if (MessageManager* bar = GetBar(); bar != nullptr && bar->IsPopupActive())
    {
        // Only the map entry counts for the popup: a widget that is itself a binding but was never
        // mapped disarms it.
        IViewControlled* binding = FindWatched(widget);
        if (binding != nullptr && binding->IsTooltipAsPopup())
        {
            bar->SetPopupArmed(true);
            bar->PreparePopup(widget);
            bar->GetPopup().startTimer(widget->GetTooltip().mDelayMs);
        }
        else
        {
            bar->SetPopupArmed(false);
        }
    }
    if (GetControlledBar() != nullptr)
    {
        ShowParamTipFor(widget);
    }
    else
    {
        ShowNow(widget);
    }
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* widget,
                                                    const juce::MouseEvent& /*event*/)
{
    MessageManagerControlled* bar = GetControlledBar();
    if (bar == nullptr)
    {
        HideTip(kFadeDelayMs);
        return;
    }
    // If the pointer has already entered widget B when the exit of widget A arrives, B is current
    // and its tip must stay.
    if (widget == nullptr || widget != GetCurrent())
    {
        return;
    }
    IViewControlled* binding = BindingOf(widget);
    if (binding != nullptr && binding->IsTooltipShown())
    {
        SetCurrent(nullptr);
        ShowTip(nullptr);
        bar->WatchParameter(nullptr);
    }
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* widget,
                                                    const juce::MouseEvent& /*event*/)
{
    if (MessageManager* bar = GetBar(); bar != nullptr && bar->GetPopup().isTimerRunning())
    {
        // A popup still waiting for its delay is called off, so it does not open in the middle of
        // a drag.
        bar->GetPopup().stopTimer();
    }
    if (GetControlledBar() != nullptr)
    {
        ShowParamTipFor(widget);
    }
    else if (!isTimerRunning())
    {
        SetCurrent(widget);
        startTimer(kPollMs);
    }
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* widget,
                                                    const juce::MouseEvent& /*event*/)
{
    if (GetControlledBar() != nullptr && GetCurrent() != nullptr)
    {
        ShowParamTipFor(widget);
    }
}

void ParamTooltipManager::ShowTip(IViewControlled* binding)
{
    MessageManager* bar = GetBar();
    if (!IsEnabled() || bar == nullptr)
    {
        return;
    }
    if (binding == nullptr || !binding->IsTooltipShown())
    {
        bar->HideMessage();
        return;
    }
    // An inactive popup ends the call before the message is composed, so whatever the bar shows
    // stays unchanged.
    if (!bar->IsPopupActive())
    {
        return;
    }
    SmartComponent* owner = binding->GetOwner();
    if (binding->IsTooltipWithDescription())
    {
        // Take a row titled "Gain" with the value "3 dB" and the description "Output level". Mode
        // 0 gives "Gain", and mode 2 gives "Gain: 3 dB [Output level]", or just "Output level" on
        // a parameter-bound bar. Mode 1 takes its rows from the descriptions instead of the
        // values.
        const int32_t mode = bar->GetShowDescription();
        if (mode == 1)
        {
            binding->GetControlledParamsDescription(mMessageRows);
        }
        else
        {
            binding->GetControlledParamsInfo(mMessageRows);
        }
        const bool onlyNames = owner != nullptr && owner->GetTooltip().mShowOnlyParamName;
        std::vector<std::string> parts;
        for (const ControlledParamInfo& row : mMessageRows)
        {
            // Any one of these conditions drops the value, and an empty value also drops the
            // colon.
            const bool titleAlone =
                row.mValueText.empty() || mode == 0 || onlyNames || !binding->IsTooltipWithValue();
            parts.push_back(titleAlone ? row.mTitle : row.mTitle + ": " + row.mValueText);
        }
        std::string text = Joined(parts);
        if (mode == 2)
        {
            // The rows are filled a second time, which is possible because the titles and values
            // were already copied into the text.
            binding->GetControlledParamsDescription(mMessageRows);
            std::vector<std::string> descriptions;
            for (const ControlledParamInfo& row : mMessageRows)
            {
                if (!row.mValueText.empty())
                {
                    descriptions.push_back(row.mValueText);
                }
            }
            // Without any description the text built from titles and values stands, on both kinds
            // of bar.
            if (!descriptions.empty())
            {
                const std::string list = Joined(descriptions);
                if (dynamic_cast<MessageManagerControlled*>(bar) != nullptr)
                {
                    text = list;
                }
                else
                {
                    text += " [" + list + "]";
                }
            }
        }
        bar->ShowMessage(text);
    }
    // The popup does not depend on the description switch: a binding can fill the popup and leave
    // the message alone. The rows stay in the member afterwards, where GetPopupRows reads them.
    if (binding->IsTooltipAsPopup())
    {
        binding->GetControlledParamsInfo(mPopupRows);
        bar->ShowPopup(mPopupRows, TooltipContainerOf(owner));
    }
}
} // namespace Kestavo::JuceKestavoLib
