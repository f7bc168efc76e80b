#include "Midi/ControllerActionsReader.h"

#include "CException.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/MidiXmlReading.h"
#include "Midi/OutputMidiManager.h"
#include "Params/ParamInterface.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <limits>
#include <stdexcept>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

bool Has(const XmlNode* node, const char* attribute)
{
    return FindAttribute(node, attribute) != nullptr;
}

std::string Keyword(OutputActionType type)
{
    return std::string(GetOutputActionTypeRow(type).mKeyword);
}

bool IsLcdOrSoftConnect(OutputActionType type)
{
    return type == OutputActionType::Lcd || type == OutputActionType::SoftConnect;
}

/** Every child element of that name, in document order. */
template <typename Visit> void ForEachChild(const XmlNode* node, const char* name, Visit visit)
{
    for (const XmlNode* child = node->first_node(name); child != nullptr;
         child = child->next_sibling(name))
    {
        if (child->type() == rapidxml::node_element)
        {
            visit(child);
        }
    }
}

/** The live parameter when the plug-in controller is known and has one. */
const ParamInterface* FindParameter(const IHardwareControllerHost* host,
                                    const ControllerDescription& description, int32_t paramId)
{
    if (host == nullptr || paramId == -1)
    {
        return nullptr;
    }
    try
    {
        return &host->GetParamInterface(static_cast<ParamId>(paramId));
    }
    catch (const std::out_of_range& error)
    {
        KESTAVO_THROW(description.mName + ": " + error.what());
    }
}

/** Reads an optional boolean attribute into value; false when absent. */
bool ReadBool(const XmlNode* node, const char* name, bool& value)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        return false;
    }
    value = GetAttributeAsBool(attribute, std::string_view(node->name(), node->name_size()));
    return true;
}

void ReadOnValue(const XmlNode* node, OutputAction& action, const std::string& name)
{
    const XmlAttribute* onValue = FindAttribute(node, "onvalue");
    if (onValue == nullptr)
    {
        action.mOnValue = -1;
        return;
    }
    if (!GetOutputActionTypeRow(action.mType).mTakesValue)
    {
        KESTAVO_THROW(name + ": " + Keyword(action.mType) + ": can't have 'onvalue' attribute.");
    }
    action.mOnValue = ReadAutoBaseInt(Text(onValue));
    if (action.mOnValue < 0 || action.mOnValue > 127)
    {
        KESTAVO_THROW(name + ": onvalue must be between 0 and 127.");
    }
}

void ReadDiscreteValues(const IHardwareControllerHost* host, const XmlNode* node,
                        OutputAction& action, const ControllerDescription& description)
{
    const std::string& name = description.mName;
    bool sendDiscrete = false;
    if (!ReadBool(node, "senddiscreteval", sendDiscrete) || !sendDiscrete)
    {
        return;
    }
    if (!GetOutputActionTypeRow(action.mType).mTakesValue)
    {
        KESTAVO_THROW(name + ": " + Keyword(action.mType) +
                      ": can't have 'senddiscreteval' attribute.");
    }
    if (action.mOnValue != -1)
    {
        KESTAVO_THROW(name + ": can't have both 'onvalue' and 'senddiscreteval'.");
    }
    if (action.mParamId == -1)
    {
        KESTAVO_THROW(name + ": 'senddiscreteval' needs a param.");
    }
    if (host == nullptr)
    {
        return;
    }
    const size_t count =
        host->GetParamDescriptor(static_cast<ParamId>(action.mParamId)).GetItemList().GetCount();
    if (count == 0)
    {
        KESTAVO_THROW(name + ": 'senddiscreteval' needs a param with items.");
    }
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        KESTAVO_THROW(name + ": 'senddiscreteval' param has too many items.");
    }
    action.mDiscreteValueCount = static_cast<int32_t>(count);
}

void ReadTransmitFlags(const XmlNode* node, OutputAction& action, const std::string& name)
{
    bool onlyFromCC = false;
    if (ReadBool(node, "onlyfromcc", onlyFromCC) && onlyFromCC)
    {
        if (Has(node, "transmitfromcc") || Has(node, "transmitfromrpn") ||
            Has(node, "transmitfromother"))
        {
            KESTAVO_THROW(name + ": onlyfromcc can't be used with transmitfromcc, transmitfromrpn "
                                 "or transmitfromother.");
        }
        action.mTransmitFromCC = true;
        action.mTransmitFromRPN = false;
        action.mTransmitFromOther = false;
        return;
    }
    ReadBool(node, "transmitfromcc", action.mTransmitFromCC);
    ReadBool(node, "transmitfromrpn", action.mTransmitFromRPN);
    ReadBool(node, "transmitfromother", action.mTransmitFromOther);
}

/** A decimal unsigned item number that an int32_t field holds (not -1, which means none). */
int32_t ReadItemId(const XmlAttribute* attribute, const std::string& name)
{
    const uint32_t value = ReadUnsigned32(Text(attribute), 10);
    if (value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        KESTAVO_THROW(name + ": itemid must be between 0 and 2147483647.");
    }
    return static_cast<int32_t>(value);
}

/** The number of value names of a discrete parameter; none when it cannot be told. */
std::optional<size_t> DiscreteItemCount(const IHardwareControllerHost* host,
                                        const ControllerDescription& description, int32_t paramId)
{
    const ParamInterface* parameter = FindParameter(host, description, paramId);
    if (parameter == nullptr || !parameter->IsList())
    {
        return std::nullopt;
    }
    return parameter->GetItemCount();
}

void ReadItems(const IHardwareControllerHost* host, const XmlNode* node, OutputAction& action,
               const ControllerDescription& description)
{
    const std::string& name = description.mName;
    const XmlAttribute* itemId = FindAttribute(node, "itemid");
    const bool hasItems = HasChild(node, "item");
    const bool hasMultipleItems = HasChild(node, "multiple_item");
    if (!GetOutputActionTypeRow(action.mType).mTakesItems)
    {
        if (itemId != nullptr || hasItems || hasMultipleItems)
        {
            KESTAVO_THROW(name + ": " + Keyword(action.mType) +
                          " action can't have an itemid attribute or a list of items.'");
        }
        return;
    }
    const XmlAttribute* param = FindAttribute(node, "param");
    const std::string where =
        param != nullptr ? name + ": action on param " + Text(param) : name + ": action on init ";
    if (itemId != nullptr)
    {
        if (hasItems || hasMultipleItems)
        {
            KESTAVO_THROW(where + ": can't have an itemid attribute and a list of items'");
        }
        action.mItemId = ReadItemId(itemId, name);
    }
    else if (hasItems)
    {
        ForEachChild(node, "item",
                     [&](const XmlNode* item) { ParseActionItem(description, action, item); });
        if (const auto count = DiscreteItemCount(host, description, action.mParamId);
            count && *count != action.mItemIds.size())
        {
            KESTAVO_THROW(name + ": nb items (" + std::to_string(action.mItemIds.size()) +
                          ") MUST BE EQUAL to param nb items (" + std::to_string(*count) + ")");
        }
    }
    else if (hasMultipleItems)
    {
        action.mUseMultipleItems = true;
        ForEachChild(node, "multiple_item",
                     [&](const XmlNode* item) { ParseActionItem(description, action, item); });
    }
    else
    {
        KESTAVO_THROW(where + ": must have either an itemid attribute or a list of items'");
    }
    // The parameter number goes out as two 7-bit controller values.
    if ((action.mType == OutputActionType::Rpn || action.mType == OutputActionType::Nrpn) &&
        (action.mItemId < 0 || action.mItemId > 16383))
    {
        KESTAVO_THROW(name + ": rpn/nrpn parameter number must be between 0 and 16383.");
    }
}

void ReadIndex(const XmlNode* node, OutputAction& action, const std::string& name)
{
    const XmlAttribute* index = FindAttribute(node, "index");
    if (index == nullptr)
    {
        return;
    }
    if (action.mType != OutputActionType::SetProperty)
    {
        KESTAVO_THROW(name + ": action " + Keyword(action.mType) +
                      " does not support 'index' attribute");
    }
    action.mIndex = static_cast<uint8_t>(ReadDecimalInt(Text(index)));
}

void ReadValueTexts(const IHardwareControllerHost* host, const XmlNode* node, OutputAction& action,
                    const ControllerDescription& description)
{
    if (!HasChild(node, "value"))
    {
        return;
    }
    const std::string& name = description.mName;
    const std::string type = Keyword(action.mType);
    if (!Has(node, "param"))
    {
        KESTAVO_THROW(name + ": action " + type + " on param - missing parameter attribute.");
    }
    if (action.mType != OutputActionType::SetLedColorString)
    {
        KESTAVO_THROW(name + ": action " + type + " don't support group values.");
    }
    ForEachChild(node, "value",
                 [&](const XmlNode* value)
                 {
                     const XmlAttribute* text = FindAttribute(value, "string");
                     if (text == nullptr)
                     {
                         KESTAVO_THROW(name + ": action " + type +
                                       "value node only support string values for now.'");
                     }
                     const std::string written = Text(text);
                     action.mValueTexts.push_back(written.rfind("0x", 0) == 0
                                                      ? HexStringToBytes(written.substr(2))
                                                      : written);
                 });
    if (const auto count = DiscreteItemCount(host, description, action.mParamId);
        count && *count != action.mValueTexts.size())
    {
        KESTAVO_THROW(name + ": Param values nb items (" +
                      std::to_string(action.mValueTexts.size()) +
                      ") MUST BE EQUAL to param (id=" + std::to_string(action.mParamId) +
                      ", itemid=" + std::to_string(action.mItemId) + ") nb items (" +
                      std::to_string(*count) + ")");
    }
}

void ReadFlags(const XmlNode* node, ControllerDescription& description)
{
    ForEachChild(node, "flags",
                 [&](const XmlNode* flags)
                 {
                     for (const auto& entry : kControllerFlagNames)
                     {
                         if (const XmlAttribute* attribute = FindAttribute(flags, entry.mAttribute))
                         {
                             if (GetAttributeAsBool(attribute, "flags"))
                             {
                                 description.mFlags |= entry.mFlag;
                             }
                             else
                             {
                                 description.mFlags &= ~static_cast<uint32_t>(entry.mFlag);
                             }
                         }
                     }
                 });
}
} // namespace

ParsedActionType ParseActionType(const XmlNode* node, const ControllerDescription& description)
{
    const std::string keyword = KESTAVO_REQUIRE_ATTRIBUTE(node, "type");
    const auto type = FindOutputActionType(keyword);
    if (!type)
    {
        KESTAVO_THROW(description.mName + ": Unknown midi message type '" + keyword + "'");
    }
    ParsedActionType parsed;
    parsed.mType = *type;
    if (const XmlAttribute* subCommand = FindAttribute(node, "subcommandid"))
    {
        parsed.mSubCommandId = ReadAutoBaseInt(Text(subCommand));
    }
    return parsed;
}

int32_t ParseActionVersion(const XmlNode* node, OutputActionType type,
                           const ControllerDescription& description)
{
    const std::string written = KESTAVO_REQUIRE_ATTRIBUTE(node, "version");
    const std::string bad = description.mName + ": Bad version for action node: '" + written + "'";
    uint32_t version = 0;
    try
    {
        version = ReadUnsigned32(written, 10);
    }
    catch (const std::logic_error&)
    {
        KESTAVO_THROW(bad);
    }
    if (version < 1 || version > static_cast<uint32_t>(kMaxProtocolVersion))
    {
        KESTAVO_THROW(bad + ". Max version is " + std::to_string(kMaxProtocolVersion));
    }
    const auto checked = static_cast<int32_t>(version);
    if (!IsOutputActionSupported(type, checked))
    {
        KESTAVO_THROW(description.mName + ": Action '" + Keyword(type) +
                      "' not supported by protocol version " + std::to_string(checked));
    }
    return checked;
}

int32_t GetActionParamId(const XmlNode* node, const ControllerDescription& description,
                         const ParamNameLookup& lookup)
{
    const std::string name = KESTAVO_REQUIRE_ATTRIBUTE(node, "param");
    const int32_t id = lookup ? lookup(name) : -1;
    if (id == -1)
    {
        KESTAVO_THROW(description.mName + ": bad parameter name: " + name);
    }
    return id;
}

void ParseActionAttributes(const OutputMidiManager& manager, const XmlNode* node,
                           OutputAction& action, OutputActionType type, int32_t subCommandId,
                           int32_t version, const ControllerDescription& description,
                           const ParamNameLookup& /*lookup*/)
{
    const IHardwareControllerHost* host = manager.GetController();
    action.mType = type;
    action.mSubCommandId = subCommandId;
    action.mVersion = version;
    ReadOnValue(node, action, description.mName);
    ReadDiscreteValues(host, node, action, description);
    ReadTransmitFlags(node, action, description.mName);
    ReadBool(node, "onlyifchanged", action.mOnlyIfChanged);
    ReadBool(node, "async", action.mAsync);
    ReadItems(host, node, action, description);
    ReadIndex(node, action, description.mName);
    ReadValueTexts(host, node, action, description);
}

void ParseActionItem(const ControllerDescription& description, OutputAction& action,
                     const XmlNode* itemNode)
{
    const std::string& name = description.mName;
    const XmlAttribute* itemId = FindAttribute(itemNode, "itemid");
    const XmlAttribute* allOff = FindAttribute(itemNode, "all_items_off");
    if ((itemId == nullptr) == (allOff == nullptr))
    {
        KESTAVO_THROW(name +
                      ": must have EITHER an itemid=Item HW or all_items_off='1' (all others "
                      "items are off)");
    }
    if (allOff != nullptr)
    {
        if (Text(allOff) != "1")
        {
            KESTAVO_THROW(name +
                          ": noitem=1 is the only syntax enabled with attribute all_items_off");
        }
        action.mItemIds.push_back(0);
        return;
    }
    const uint32_t value = ReadUnsigned32(Text(itemId), 10);
    if (value == 0)
    {
        KESTAVO_THROW(name + ": cannot have itemid=0. You must use all_items_off='1' (all others "
                             "items are off)");
    }
    action.mItemIds.push_back(value);
}

void ParseControllerActions(const OutputMidiManager& manager, const XmlNode* controllerNode,
                            ControllerDescription& description, const ParamNameLookup& lookup)
{
    const std::string& name = description.mName;
    const auto readTypeAndVersion = [&](const XmlNode* node)
    {
        const ParsedActionType parsed = ParseActionType(node, description);
        const int32_t version =
            HasFixedVersion(parsed.mType) ? 1 : ParseActionVersion(node, parsed.mType, description);
        return std::make_pair(parsed, version);
    };
    // Each action is filled in a copy and filed once read whole.
    const auto fill = [&](const XmlNode* node, OutputAction action, const ParsedActionType& parsed,
                          int32_t version)
    {
        ParseActionAttributes(manager, node, action, parsed.mType, parsed.mSubCommandId, version,
                              description, lookup);
        return action;
    };

    ForEachChild(
        controllerNode, "action",
        [&](const XmlNode* node)
        {
            const auto [parsed, version] = readTypeAndVersion(node);
            if (Has(node, "init"))
            {
                if (IsLcdOrSoftConnect(parsed.mType))
                {
                    KESTAVO_THROW(name + ": lcd or soft_connect action can't be done at init.");
                }
                description.mInitActions.push_back(fill(node, OutputAction(), parsed, version));
            }
            else if (Has(node, "on_close"))
            {
                description.mOnCloseActions.push_back(fill(node, OutputAction(), parsed, version));
            }
            else if (const XmlAttribute* param = FindAttribute(node, "param"))
            {
                const int32_t id = GetActionParamId(node, description, lookup);
                if (description.mParamActions.count(id) != 0)
                {
                    KESTAVO_THROW(name + ": param " + Text(param) + " has been assigned twice.");
                }
                OutputAction action;
                action.mParamId = id;
                description.mParamActions.emplace(id, fill(node, action, parsed, version));
            }
            else
            {
                KESTAVO_THROW("  " + name +
                              ": single action node requires \"init\" \"on_close\" or \"param\" "
                              "attribute.\n  Did you mean \"actions\" instead of \"action\" ?\n");
            }
        });

    ForEachChild(
        controllerNode, "actions",
        [&](const XmlNode* group)
        {
            // Named, not bound: the nested readers below capture both.
            const auto typeAndVersion = readTypeAndVersion(group);
            const ParsedActionType& parsed = typeAndVersion.first;
            const int32_t version = typeAndVersion.second;
            uint8_t index = 255;
            if (const XmlAttribute* written = FindAttribute(group, "index"))
            {
                index = static_cast<uint8_t>(ReadDecimalInt(Text(written)));
            }
            if (Has(group, "init") || Has(group, "param") || Has(group, "on_close"))
            {
                KESTAVO_THROW("  " + name +
                              ": actions node can't have \"init\" \"on_close\" or \"param\" "
                              "attribute (must be child nodes).\n  Did you mean \"action\" "
                              "instead of \"actions\" ?\n");
            }
            ForEachChild(group, "param",
                         [&](const XmlNode* node)
                         {
                             const int32_t id = GetActionParamId(node, description, lookup);
                             if (description.mParamActions.count(id) != 0)
                             {
                                 KESTAVO_THROW(name + ": paramid " + std::to_string(id) +
                                               " have been assigned two times.");
                             }
                             OutputAction action;
                             action.mParamId = id;
                             action.mIndex = index;
                             description.mParamActions.emplace(id,
                                                               fill(node, action, parsed, version));
                         });
            ForEachChild(group, "control",
                         [&](const XmlNode* node)
                         {
                             if (!Has(node, "control"))
                             {
                                 JuceKestavoLib::ThrowRequiredAttribute("control", "");
                             }
                             const int32_t control = JuceKestavoLib::GetIntAttributeInRange(
                                 "control", node, nullptr, 0, std::numeric_limits<int32_t>::max());
                             if (description.mControlActions.count(control) != 0)
                             {
                                 KESTAVO_THROW(name + ": cc " + std::to_string(control) +
                                               " has been assigned twice.");
                             }
                             OutputAction action;
                             action.mControlNumber = control;
                             action.mIndex = index;
                             action.mOnlyIfChanged = true;
                             description.mControlActions.emplace(
                                 control, fill(node, action, parsed, version));
                         });
            ForEachChild(group, "init",
                         [&](const XmlNode* node)
                         {
                             if (IsLcdOrSoftConnect(parsed.mType))
                             {
                                 KESTAVO_THROW(name + ": lcd, display_value or soft_connect action "
                                                      "can't be done at init.");
                             }
                             description.mInitActions.push_back(
                                 fill(node, OutputAction(), parsed, version));
                         });
            ForEachChild(group, "on_close",
                         [&](const XmlNode* node) {
                             description.mOnCloseActions.push_back(
                                 fill(node, OutputAction(), parsed, version));
                         });
        });

    ReadFlags(controllerNode, description);
}
} // namespace Kestavo::ZuzevuvEda
