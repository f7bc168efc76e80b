// The interface commands: components of the editor found by name, simulated clicks and hovers,
// text committed into text boxes, items of filter lists clicked, and one slot of a component
// run through the console's own signal.
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/SShared.h"
#include "GUI/JucedUIBuilder.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "Remote/IRemoteControllerHost.h"
#include "Remote/RemoteController.h"
#include "VST3/JucedViewComp.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "widgets/basic/TextBox.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** The hover flag and the repaint the mouse-over handling makes with it. */
void SetHover(SmartComponent& component, bool hover)
{
    // The flag is set before the repaint is requested, so the painting that follows sees the new
    // state.
    component.SetForcedHover(hover);
    if (component.GetRepaintsOnMouseActivity())
    {
        component.repaint();
    }
}

/** std::stoi's reading of an index; nothing when it converts nothing or does not fit. */
std::optional<int32_t> ReadIndex(const std::string& text)
{
    try
    {
        // Reading stops at the first character that does not belong to the number, so "3abc" gives
        // 3 while "abc" gives nothing.
        return std::stoi(text);
    }
    catch (const std::logic_error&)
    {
        // Both exceptions of std::stoi, invalid_argument and out_of_range, derive from
        // logic_error, so this one handler covers them.
        return std::nullopt;
    }
}

/** The item components of a filter list, in display order: the buttons its fill shows (the
    list keeps them itself, beside its declared children), or else its declared children. */
std::vector<juce::Component*> ItemsOf(SmartComponent& list)
{
    std::vector<juce::Component*> items;
    if (const auto* filled = dynamic_cast<JuceKestavoLib::SimpleFilledComponent*>(&list);
        filled != nullptr && filled->GetShownCount() > 0)
    {
        // The smaller of the two counts bounds the loop, so GetItem is not asked for an index
        // beyond the items that exist.
        const int32_t shown = std::min(filled->GetShownCount(), filled->GetItemCount());
        for (int32_t i = 0; i < shown; ++i)
        {
            items.push_back(filled->GetItem(i));
        }
        return items;
    }
    JuceKestavoLib::SimpleFilledComponent::GetItemComponents(list, items);
    return items;
}
} // namespace

// Null stands for a missing controller or builder as well as for a failed lookup, so callers need
// to test only the result.
SmartComponent* RemoteController::FindComponent(const std::string& name) const
{
    JucedUIBuilder* builder = mController != nullptr ? mController->GetMainUIBuilder() : nullptr;
    return builder != nullptr ? builder->FindRegisteredComponent(name) : nullptr;
}

// Plays a whole click in the order hover on, press, release, hover off. Null is accepted and
// answered with an error, which lets callers pass on the result of a lookup or cast untested.
std::string RemoteController::SimulateClick(SmartComponent* component)
{
    if (component == nullptr)
    {
        return "Error: Component doesn't exists ";
    }
    // The name is copied before any event is sent, because a mouse handler may delete the
    // component and the reply still needs its name.
    const std::string name = component->getName().toStdString();
    // A SafePointer turns null when its component is deleted. It is tested again before the
    // release and before the hover is cleared, since either event handler can destroy the target.
    const juce::Component::SafePointer<SmartComponent> alive(component);
    SetHover(*component, true);
    component->mouseDown(JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(*component));
    if (alive != nullptr)
    {
        component->mouseUp(JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(*component));
    }
    if (alive != nullptr)
    {
        SetHover(*component, false);
    }
    return "MouseClick " + name;
}

std::string RemoteController::ClickSmartFilledItem(const std::string& name,
                                                   const std::string& index)
{
    SmartComponent* list = FindComponent(name);
    // A dynamic_cast of null yields null, so this one test refuses both an unknown name and a
    // component that is not a filter list.
    if (dynamic_cast<JuceKestavoLib::SimpleFilledComponent*>(list) == nullptr)
    {
        return "Error: Component " + name + " doesn't exists";
    }
    const std::optional<int32_t> position = ReadIndex(index);
    if (!position)
    {
        return "Error: Wrong index" + index;
    }
    const std::vector<juce::Component*> items = ItemsOf(*list);
    SmartComponent* item = nullptr;
    if (*position >= 0 && static_cast<std::size_t>(*position) < items.size())
    {
        // An index out of range and an item of another type both leave the pointer null, and
        // SimulateClick then replies with its own error.
        item = dynamic_cast<SmartComponent*>(items[static_cast<std::size_t>(*position)]);
    }
    return SimulateClick(item);
}

// Works like ClickSmartFilledItem but clicks the first child of the chosen item instead of the
// item itself.
std::string RemoteController::ClickSmartFilledChild(const std::string& name,
                                                    const std::string& index)
{
    SmartComponent* list = FindComponent(name);
    if (dynamic_cast<JuceKestavoLib::SimpleFilledComponent*>(list) == nullptr)
    {
        return "Error: Component " + name + " doesn't exists";
    }
    const std::optional<int32_t> position = ReadIndex(index);
    if (!position)
    {
        return "Error: Wrong index " + index;
    }
    const std::vector<juce::Component*> items = ItemsOf(*list);
    // The range is tested before the element is read, and a null entry is refused because the
    // item's children are asked for next. Position 2, for example, needs a list of at least three
    // items.
    if (*position < 0 || static_cast<std::size_t>(*position) >= items.size() ||
        items[static_cast<std::size_t>(*position)] == nullptr)
    {
        return "Error: Component not found";
    }
    juce::Component* item = items[static_cast<std::size_t>(*position)];
    // An item without children, or whose first child is not a SmartComponent, leads to the error
    // reply of SimulateClick.
    SmartComponent* child = item->getNumChildComponents() > 0
                                ? dynamic_cast<SmartComponent*>(item->getChildComponent(0))
                                : nullptr;
    return SimulateClick(child);
}

// Runs one slot of a named component by connecting it to the console's own signal, firing that
// signal once and disconnecting it again.
std::string RemoteController::SendSignal(const std::string& slot, const std::string& component)
{
    const std::string failure = "Error while sending signal : " + component;
    JucedUIBuilder* builder = mController != nullptr ? mController->GetMainUIBuilder() : nullptr;
    if (builder == nullptr)
    {
        return "Error: BaseController or UIBuilder not ready yet";
    }
    JuceKestavoLib::DeclarativeUI::Slots* slots = nullptr;
    try
    {
        // An exception from the lookup becomes a plain failure reply; its details go to standard
        // output and not to the caller.
        slots = &builder->GetShared().GetSlotsByName(component);
    }
    catch (const std::exception& error)
    {
        std::cout << failure << " - " << error.what() << std::endl;
        return failure;
    }
    JuceKestavoLib::DeclarativeUI::SignalConnector connector(this, slots);
    if (!connector.ConnectByName(kPreActionSignal, slot))
    {
        CLog::Log("gui", LogLevel::Error, "RemoteController - Couldn't connect signal ",
                  kPreActionSignal);
        CLog::Log("gui", LogLevel::Error,
                  "RemoteController - Couldn't send signal to : ", component);
        return "Error";
    }
    if (mPreActionSignal != nullptr)
    {
        (*mPreActionSignal)();
    }
    // The signal is a member that outlives this call. Without the disconnect, the next SendSignal
    // would run this slot again along with the newly requested one.
    connector.Disconnect(kPreActionSignal, slot);
    // The two names are joined without a separator: slot "Show" on component "Menu" replies
    // "ShowMenu".
    return slot + component;
}

std::string RemoteController::MouseCommand(const Tokens& tokens)
{
    if (tokens.Count() != 4)
    {
        return "Error: incorrect number of arguments in command 'mouse'.\n";
    }
    // "mouse up|down component" and "mouse hover true|false component": the component is
    // always the last argument, the hover state the one before it.
    const std::string& action = tokens.Get(1);
    const std::string& name = tokens.Get(3);
    SmartComponent* component = FindComponent(name);
    if (component == nullptr)
    {
        return "Error: Component doesn't exist " + name;
    }
    if (action == "down")
    {
        // Press and release are separate commands and leave the hover flag alone, so a script can
        // hold a component pressed between two calls. The component is not touched after the
        // event, so a handler that deletes it needs no guard here.
        component->mouseDown(JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(*component));
    }
    else if (action == "up")
    {
        component->mouseUp(JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(*component));
    }
    else if (action == "hover")
    {
        // Just the exact word "true" turns the hover on; every other word turns it off.
        SetHover(*component, tokens.Get(2) == "true");
    }
    else
    {
        return "Error:  Action not found " + action;
    }
    return "Simulated " + action;
}

std::string RemoteController::DebugRepaintCommand(const Tokens& tokens)
{
    // Every argument other than "1" switches the display off. The reply is empty whether or not
    // there is a root view to switch.
    const bool show = tokens.Get(1) == "1";
    if (JucedViewComp* root = mController != nullptr ? mController->GetRootViewComp() : nullptr)
    {
        root->SetShowRepaints(show);
    }
    return {};
}

std::string RemoteController::ClickCommand(const Tokens& tokens)
{
    // Testing the builder here gives its absence an error of its own; further down it would look
    // like an unknown component.
    if (mController == nullptr || mController->GetMainUIBuilder() == nullptr)
    {
        return "Error: UIBuilder not ready yet";
    }
    // The second word is either one of four keywords or a component name. Keywords are matched
    // first, so a component called "textbox" cannot be reached through the plain form at the end.
    const std::string& what = tokens.Get(1);
    if (what == "playlist")
    {
        if (tokens.Count() != 3)
        {
            return "Error: incorrect number of arguments in command 'playlist'";
        }
        // The length limit refuses "10" and "-1" before any number is read. A single character
        // that is not a digit passes here and is refused by ReadIndex.
        if (tokens.Get(2).size() > 1)
        {
            return "Error, should be a number between 0-9";
        }
        const std::optional<int32_t> index = ReadIndex(tokens.Get(2));
        if (!index)
        {
            return "Error: Wrong index";
        }
        auto* menu = dynamic_cast<JuceKestavoLib::PlaylistsMenu*>(FindComponent("Playlist Titles"));
        if (menu == nullptr)
        {
            return "Error: Couldn't get [Playlist Titles] (playlistsmenu) component ";
        }
        // A row that is not there selects nothing: say so rather than report a selection.
        if (*index < 0 || static_cast<std::size_t>(*index) >= menu->GetItems().size())
        {
            return "Error: Wrong index";
        }
        // As a pick in the menu: the row's own click.
        SimulateClick(menu->GetItems()[static_cast<std::size_t>(*index)].get());
        return "Selected playlist " + std::to_string(*index);
    }
    if (what == "smartfilled" || what == "smartfilledchild" || what == "textbox")
    {
        if (tokens.Count() != 4)
        {
            return "Error: incorrect number of arguments in command '" + what + "'.\n";
        }
        if (what == "smartfilled")
        {
            return ClickSmartFilledItem(tokens.Get(2), tokens.Get(3));
        }
        if (what == "smartfilledchild")
        {
            return ClickSmartFilledChild(tokens.Get(2), tokens.Get(3));
        }
        auto* box = dynamic_cast<JuceKestavoLib::TextBox*>(FindComponent(tokens.Get(2)));
        if (box == nullptr)
        {
            return "Error: Component " + tokens.Get(2) + " doesn't exists";
        }
        // The text goes in through the box's own SetText, without simulated mouse events, and the
        // reply is the box's name.
        box->SetText(tokens.Get(3));
        return box->getName().toStdString();
    }
    if (tokens.Count() != 2)
    {
        return "Error: incorrect number of arguments in command 'click'.\n";
    }
    // An unknown name gives null here, which SimulateClick answers with its error text.
    return SimulateClick(FindComponent(what));
}
} // namespace Kestavo::ZuzevuvEda
