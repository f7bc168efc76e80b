/*
 * Turns action elements of the GUI XML into listener objects. CreateAction looks the tag up in the
 * action table, sends discrete converters, the notifier and two of the tabbed groups to code of
 * their own, and hands the rest to the creator registered in CreatorCatalogue. A tag that is not
 * in the table goes to CreatePluginAction. Creators must be registered before the elements that
 * need them are built. The caller owns the returned action, while the builder keeps plain pointers
 * to some of them.
 */
#include "DeclarativeUI/builder/ActionFactory.h"

#include "CException.h"
#include "DeclarativeUI/builder/IDiscreteConverter.h"
#include "DeclarativeUI/builder/ITabbedGroup.h"
#include "DeclarativeUI/builder/ParamChangedNotifier.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Utils/XMLUtils.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// Refuses a tag that is not in the table and an empty function, leaving the catalogue as it was.
// Registering a tag again replaces its creator.
bool CreatorCatalogue::RegisterAction(std::string_view tag, ActionCreator creator)
{
    const ActionTagRow* row = FindActionTag(tag);
    if (row == nullptr || !creator)
    {
        return false;
    }
    mActionCreators[ActionTagIndex(*row)] = std::move(creator);
    return true;
}

// Null means that the tag is known but has no creator yet. The pointer leads into the catalogue
// itself, so a later RegisterAction for the same tag changes what it points to.
const ActionCreator* CreatorCatalogue::FindAction(const ActionTagRow& row) const
{
    const ActionCreator& creator = mActionCreators[ActionTagIndex(row)];
    return creator ? &creator : nullptr;
}

namespace
{
// The main parameter, else the first of "multi-param" (-1 without either).
int32_t FirstParamId(const ParamAttributes& attributes)
{
    return attributes.mMainParamId;
}

// The ids a parameter view binds: those of "multi-param" and its children, else the main one.
std::vector<int32_t> ParamIds(const ParamAttributes& attributes)
{
    // The result is never empty: without a list it holds the main id alone, even if that is -1.
    return attributes.mIds.empty() ? std::vector<int32_t>{attributes.mMainParamId}
                                   : attributes.mIds;
}

// "timer-interval" in milliseconds: any double is accepted, then kept to 1 .. INT32_MAX before
// it becomes an int (a huge, negative or NaN value would make the conversion undefined).
int32_t ReadTimerInterval(const XmlNode* node, const SShared& shared)
{
    const double interval = ReadOptionalNumberAttribute<double>(
        "timer-interval", node, nullptr, ParamChangedNotifier::kDefaultIntervalMs,
        std::numeric_limits<double>::max(), &shared.GetDoubleConstants());
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1. An
    // interval of 0.5 gives 1 as well.
    if (!(interval >= 1.0))
    {
        return 1;
    }
    constexpr double kMaximum = static_cast<double>(std::numeric_limits<int32_t>::max());
    // The limit is applied before the cast: 16.7 becomes 16, and 1e12 becomes 2147483647, which a
    // double holds exactly.
    return static_cast<int32_t>(std::trunc(std::min(interval, kMaximum)));
}
} // namespace

std::unique_ptr<ISmartComponentListener>
UIBuilder::CreateAction(const XmlNode* node, const std::string& tag, const std::string& name)
{
    const ActionTagRow* row = FindActionTag(tag);
    if (row == nullptr)
    {
        return CreatePluginAction(node, name);
    }
    // Views the text of the table row, so the request made from it does not depend on the caller's
    // string.
    const std::string_view known = row->mTag;
    // Both tags share one call because CreateDiscreteConverter tells them apart by the element's
    // own name.
    if (known == "discrete_signal_converter" || known == "discrete_constant_converter")
    {
        return CreateDiscreteConverter(node, name, false);
    }
    if (known == "discrete_param_converter")
    {
        return CreateDiscreteConverter(node, name, true);
    }
    if (known == "param_changed_notifier")
    {
        const ParamAttributes attributes = ReadParamAttributes(node, name, mShared, "param");
        auto notifier = std::make_unique<ParamChangedNotifier>(name, this, ParamIds(attributes));
        notifier->SetInterval(ReadTimerInterval(node, mShared));
        return notifier;
    }
    if (known == "tabbed_group" || known == "resizable_tabbed_group")
    {
        return CreateTabbedGroup(node, std::string(known), name);
    }
    ActionRequest request{node, known, name, mShared, *this};
    request.mActionsOwner = mActionsOwner;
    // These two tags work on a component, so it is looked up before the creator receives the
    // request.
    if (known == "animation" || known == "knob-mover")
    {
        request.mComponent =
            GetComponentFromAttribute(FindAttribute(node, "component"), "component", name, true);
    }
    const ActionCreator* creator = mCreators.FindAction(*row);
    if (creator == nullptr)
    {
        return CreatePluginAction(node, name);
    }
    std::unique_ptr<ISmartComponentListener> action = (*creator)(request);
    // Leaving here keeps null out of the work list and the tutorial pointer below.
    if (action == nullptr)
    {
        return nullptr;
    }
    if (known == "layout" || known == "animated-layout")
    {
        // Only a plain pointer is stored, as ownership goes to the caller. The entry is good for
        // as long as the caller keeps the action alive.
        mActionsWorkList.push_back(action.get());
    }
    else if (known == "tuto_action")
    {
        // A later tuto_action replaces an earlier one.
        mTutorialAction = action.get();
    }
    else if (known == "sliding_tabbed_group")
    {
        // This group is made by the general path above, without the InitFromXml call that
        // CreateTabbedGroup adds, but it needs the same final set-up.
        SetUpTabbedGroup(action.get(), node, name);
    }
    return action;
}

// Creates the group, lets it read its XML and then sets it up, in that order. The tag must be in
// the action table; CreateAction passes the text of a row it has already found.
std::unique_ptr<ISmartComponentListener>
UIBuilder::CreateTabbedGroup(const XmlNode* node, const std::string& tag, const std::string& name)
{
    const ActionTagRow* row = FindActionTag(tag);
    ActionRequest request{node, row->mTag, name, mShared, *this};
    const XmlNode* defaultNode = FindChildElement(node, "default");
    // Only a "default" child with a "param" attribute binds the group to a parameter. Otherwise
    // the request keeps its initial values.
    if (defaultNode != nullptr && FindAttribute(defaultNode, "param") != nullptr)
    {
        request.mParameterBound = true;
        request.mParamId = FirstParamId(ReadParamAttributes(defaultNode, name, mShared, "param"));
    }
    const ActionCreator* creator = mCreators.FindAction(*row);
    if (creator == nullptr)
    {
        return CreatePluginAction(node, name);
    }
    std::unique_ptr<ISmartComponentListener> action = (*creator)(request);
    // The cast gives null for a missing action as well as for one that is no ITabbedGroup, and the
    // XML is then not read here.
    if (auto* group = dynamic_cast<ITabbedGroup*>(action.get()))
    {
        group->InitFromXml(node, name, mShared);
        if (tag == "resizable_tabbed_group")
        {
            group->ReadResizeAttributes(node, mShared);
        }
    }
    SetUpTabbedGroup(action.get(), node, name);
    return action;
}

// Picks the class tag, creates the converter and then connects its input and output as the XML
// names them. With parameterBound the parameter comes from the node's own attributes.
std::unique_ptr<ISmartComponentListener> UIBuilder::CreateDiscreteConverter(const XmlNode* node,
                                                                            const std::string& name,
                                                                            bool parameterBound)
{
    const std::string elementName(node->name(), node->name_size());
    std::string_view classTag = "discrete_signal_converter";
    ActionRequest request{node, classTag, name, mShared, *this};
    if (parameterBound)
    {
        classTag = "discrete_param_converter";
        request.mParameterBound = true;
        request.mParamId = FirstParamId(ReadParamAttributes(node, name, mShared, "param"));
        request.mNotifyOnParamChange = ReadBoolAttribute("signal_on_param_changed", node, nullptr,
                                                         true, mShared.GetDoubleConstants());
    }
    else if (elementName == "discrete_constant_converter")
    {
        classTag = "discrete_constant_converter";
    }
    // The request was made with the signal converter's tag, so it has to be corrected once the
    // class is known; otherwise the creator would see the wrong tag.
    request.mTag = classTag;
    const ActionCreator* creator = mCreators.FindAction(*FindActionTag(classTag));
    // Unlike the other kinds, a converter without a creator gives null and is not passed to
    // CreatePluginAction.
    if (creator == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<ISmartComponentListener> action = (*creator)(request);
    auto* converter = dynamic_cast<IDiscreteConverter*>(action.get());
    // Covers a creator that returned null and one that made another type; in the second case the
    // object is destroyed on return.
    if (converter == nullptr)
    {
        return nullptr;
    }
    std::string signal;
    std::string src;
    // Without a source the input simply stays unconnected. A source that was found but does not
    // fit is an error: the throw also destroys the new converter, which action still owns.
    if (Signals* signals = mShared.ReadConnectorSource(node, signal, src))
    {
        if (!converter->ConnectInput(*signals, signal))
        {
            KESTAVO_THROW("Cannot connect signal " + signal + " from component (" + src +
                          ") to discrete converter (" + name + ")");
        }
    }
    std::string slot;
    std::string dest;
    // The output follows the same rule: no destination is accepted, a refused one throws.
    if (Slots* slots = mShared.ReadConnectorDestination(node, slot, dest))
    {
        if (!converter->ConnectOutput(*slots, slot))
        {
            KESTAVO_THROW("Cannot connect discrete converter (" + name + ") to slot " + slot +
                          " for component (" + dest + ")");
        }
    }
    return action;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
