/*
 * Turns the actions section of a GUI document into registered action objects and signal-to-slot
 * connections. BuildActionsNode walks the section and hands its elements to BuildActionElement,
 * which recurses for a nested section, makes a connection, passes on an accessibility declaration,
 * or creates and registers an action. Connections look up their endpoints by name in the
 * registries of mShared at the moment they are read, so an action has to stand before a connection
 * that uses it. Broken input is reported by throwing, not by a false result.
 */
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/BuildTimingTicks.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Matched as whole, case-sensitive names: "Tutorial" is on the list, "Tutorial2" would not be.
constexpr std::array<std::string_view, 5> kMainSlotOnlyComponents{
    "Smart_preset_browser", "Toolbar_Preset_Lib", "Toolbar_MidiConfig_AssignOn", "Tutorial",
    "ProjectSavePopup"};

std::string TagOf(const XmlNode* node)
{
    // Uses the stored length because rapidxml names need not be zero-terminated; they can point
    // straight into the parsed text.
    return std::string(node->name(), node->name_size());
}

// A connection without signal owner (no "signal" and "src") cannot be made.
bool Connect(Signals* signals, Slots& slots, const std::string& signal, const std::string& slot)
{
    return signals != nullptr && SignalConnector(signals, &slots).ConnectByName(signal, slot);
}

// Shared by both connection kinds; the prefix is empty for "connect" and "[multi_connect] " for
// the other, so the log tells which element failed.
[[noreturn]] void ThrowCannotConnect(const std::string& prefix, const std::string& signal,
                                     const std::string& source, const std::string& slot,
                                     const std::string& destination)
{
    KESTAVO_THROW(prefix + "Cannot connect signal " + signal + " from component  (" + source +
                  ") to slot " + slot + " for component (" + destination + ")");
}
} // namespace

bool UIBuilder::IsMainSlotOnlyComponent(std::string_view name)
{
    return std::find(kMainSlotOnlyComponents.begin(), kMainSlotOnlyComponents.end(), name) !=
           kMainSlotOnlyComponents.end();
}

void UIBuilder::RecordActionTiming(const std::string& tag, int64_t ticks)
{
    AddTiming(mActionTiming, tag, ticks);
}

bool UIBuilder::BuildActionsNode(const XmlNode* node, SmartComponent* owner)
{
    // Cleared before the null test, so a document without an actions section also leaves no
    // entries of an earlier build behind.
    mActionsWorkList.clear();
    bool result = true;
    if (node == nullptr)
    {
        return result;
    }
    // Sections can nest, so the outer owner is put back on leaving, on the normal path and on a
    // throw alike; otherwise a failed section would leave its owner behind in the member.
    SmartComponent* const previousOwner = std::exchange(mActionsOwner, owner);
    try
    {
        BuildArrayNodesWithCallback(
            node, mShared,
            [&](const XmlNode* element) { BuildActionElement(element, TagOf(element), result); },
            0);
    }
    catch (...)
    {
        mActionsOwner = previousOwner;
        throw;
    }
    mActionsOwner = previousOwner;
    return result;
}

void UIBuilder::BuildActionElement(const XmlNode* element, const std::string& elementTag,
                                   bool& result)
{
    // A nested section keeps the current owner. It needs no title and gets no timing record of its
    // own.
    if (elementTag == "actions")
    {
        (void)BuildActionsNode(element, mActionsOwner);
        return;
    }
    if (mShared.IsRecordingUsedComponents())
    {
        // Records the tag as written in the XML, before the replacement below; timing and the
        // factory see the replaced tag.
        mShared.RecordUsedComponent(elementTag);
    }
    const auto start = std::chrono::steady_clock::now();
    std::string tag = elementTag;
    if (tag == "sliding_tabbed_group" && IsSecondarySlotOf(kSiblingProductId))
    {
        tag = "tabbed_group";
    }
    // Handled before the title is read, because a connection is no object and needs no name.
    if (tag == "connect" || tag == "multi_connect")
    {
        const bool connected =
            tag == "connect" ? BuildConnectNode(element) : BuildMultiConnectNode(element);
        result = connected && result;
        RecordActionTiming(tag, TicksSince(start));
        return;
    }
    const std::string name = mShared.GetRequiredAttribute("title", element, nullptr, "");
    CLog::Log("gui", LogLevel::Notice, "[XML] Add actions ", tag, " (", name, ")");
    if (tag == "accessibilitylayer")
    {
        mAccessibilityLayers->AddDeclaration(element, name, mShared, std::string(), 0);
        return;
    }
    // Remembered before the factory runs, since CreateAction may overwrite mTutorialAction with
    // the new object.
    ISmartComponentListener* previousTutorial = mTutorialAction;
    std::unique_ptr<ISmartComponentListener> action = CreateAction(element, tag, name);
    if (action == nullptr)
    {
        // A tutorial action that the factory does not make is left out quietly; for other tags a
        // null result is an error.
        if (tag == "tuto_action")
        {
            return;
        }
        KESTAVO_THROW("Actions - Node not existing " + tag + " title = " + name);
    }
    ISmartComponentListener* created = action.get();
    // A refused action is destroyed here: nothing the factory noted may keep pointing at it.
    const auto forget = [&]
    {
        mActionsWorkList.erase(
            std::remove(mActionsWorkList.begin(), mActionsWorkList.end(), created),
            mActionsWorkList.end());
        if (mTutorialAction == created)
        {
            mTutorialAction = previousTutorial;
        }
    };
    // Components and actions share one set of names, because connections look up both by name. A
    // name whose widget has been deleted reads as null here and counts as free.
    if (mShared.FindComponent(name) != nullptr)
    {
        forget();
        KESTAVO_THROW("Name already used for component " + name + ".");
    }
    // AddAction would replace and delete an existing action of this name, leaving earlier
    // connections without their object, so a duplicate has to be stopped before it.
    if (mShared.GetActions().count(name) != 0)
    {
        forget();
        KESTAVO_THROW("ComponentListener " + name + " already found.");
    }
    AddAction(name, std::move(action));
    RecordActionTiming(tag, TicksSince(start));
}

bool UIBuilder::BuildConnectNode(const XmlNode* node)
{
    // Must come before the source is resolved: a secondary slot drops this connection and reports
    // success.
    if (mSlotIndex != 0)
    {
        const XmlAttribute* source = FindAttribute(node, "src");
        if (source != nullptr && IsMainSlotOnlyComponent(AttributeText(source)))
        {
            return true;
        }
    }
    std::string signal;
    std::string src;
    Signals* signals = mShared.ReadConnectorSource(node, signal, src);
    const std::string slot = mShared.GetRequiredAttribute("slot", node, nullptr, "");
    const std::string dest = mShared.GetRequiredAttribute("dest", node, nullptr, "");
    const bool subname =
        ReadBoolAttribute("subname", node, nullptr, false, mShared.GetDoubleConstants());
    // With subname, dest is a piece of text to find anywhere in a name: "knob" reaches
    // "big_knob_1" and "knob2". When nothing matches, the result is still true.
    if (dest == "*" || subname)
    {
        const bool everyone = dest == "*";
        // A component registered under two names is connected once.
        std::unordered_set<const SmartComponent*> connected;
        for (const auto& [componentName, component] : mShared.GetComponents())
        {
            // A null entry is a component that was deleted after its registration.
            if (component == nullptr ||
                (!everyone && componentName.find(dest) == std::string::npos))
            {
                continue;
            }
            if (!connected.insert(component).second)
            {
                continue;
            }
            // A matching component that cannot be connected ends the build step with an exception,
            // while actions below without the slot are just passed over.
            if (!Connect(signals, *component, signal, slot))
            {
                ThrowCannotConnect({}, signal, src, slot, componentName);
            }
        }
        for (const auto& [actionName, action] : mShared.GetActions())
        {
            // An action interface need not have slots, hence the cast. Only actions registered up
            // to this element are reached.
            auto* slots = dynamic_cast<Slots*>(action);
            if (slots == nullptr || !slots->HasSlot(slot) ||
                (!everyone && actionName.find(dest) == std::string::npos))
            {
                continue;
            }
            (void)Connect(signals, *slots, signal, slot);
        }
        return true;
    }
    if (!Connect(signals, mShared.GetSlotsByName(dest), signal, slot))
    {
        ThrowCannotConnect({}, signal, src, slot, dest);
    }
    return true;
}

// Connects every source with every destination. Sources a, b and destinations b, c give four
// connections, or three with self_connection off, as b to b is left out.
bool UIBuilder::BuildMultiConnectNode(const XmlNode* node)
{
    const std::string signal = mShared.GetRequiredAttribute("signal", node, nullptr, "");
    const std::string slot = mShared.GetRequiredAttribute("slot", node, nullptr, "");
    const bool selfConnection =
        ReadBoolAttribute("self_connection", node, nullptr, true, mShared.GetDoubleConstants());
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are also child nodes in rapidxml.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag = TagOf(child);
        const XmlAttribute* name = FindAttribute(child, "name");
        if ((tag != "src" && tag != "dest") || name == nullptr)
        {
            KESTAVO_THROW("[multi_connect] Unknown node " + tag + ", or missing name attribute");
        }
        (tag == "src" ? sources : destinations)
            .push_back(mShared.ResolveConstant(AttributeText(name)));
    }
    if (sources.empty() || destinations.empty())
    {
        KESTAVO_THROW("[multi_connect] Missing sources or destinations");
    }
    for (const std::string& source : sources)
    {
        for (const std::string& destination : destinations)
        {
            if (!selfConnection && destination == source)
            {
                continue;
            }
            Signals* signals = mShared.FindComponent(source);
            if (signals == nullptr)
            {
                // A component wins over an action of the same name. An unknown name and an action
                // without signals both end up null here.
                signals = dynamic_cast<Signals*>(mShared.FindAction(source));
            }
            if (mSlotIndex != 0 && IsMainSlotOnlyComponent(source))
            {
                return true;
            }
            if (signals == nullptr)
            {
                KESTAVO_THROW("[multi_connect] Connector src (" + source +
                              ") not found on component or listener");
            }
            if (!Connect(signals, mShared.GetSlotsByName(destination), signal, slot))
            {
                ThrowCannotConnect("[multi_connect] ", signal, source, slot, destination);
            }
        }
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
