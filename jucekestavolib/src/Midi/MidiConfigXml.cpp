#include "Midi/MidiConfigXml.h"

#include "Midi/MidiLog.h"
#include "Midi/MidiXmlNodes.h"
#include "StringTools.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMidiXmlCategory = "midi";

constexpr std::array<std::pair<std::string_view, int32_t>, 6> kTakeoverWords = {{
    {"none", kTakeoverNone},
    {"hook", kTakeoverHook},
    {"scale", kTakeoverScale},
    {"legacy_relative", kTakeoverLegacyRelative},
    {"knob", kTakeoverKnob},
    {"global", kTakeoverGlobal},
}};

/** The attribute as C's atoi reads it, or `fallback` when absent. */
int32_t IntAttribute(const XmlNode* node, std::string_view name, int32_t fallback)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? ParseLeadingInt(ValueOf(attribute)) : fallback;
}

/** Every attribute of one "assignment" element, with the reader's defaults. */
struct AssignmentAttributes
{
    float min = 0.0f;
    float max = 1.0f;
    int32_t controller = -1;
    int32_t rpn = -1;
    bool isNrpn = false;
    bool sendByAction = false;
    int32_t channel = -1;
    bool editable = false;
    bool nonExclusive = false;
    int32_t paramId = -1;
    bool hasParamId = false;
    std::optional<std::string> paramName;
    bool relative = false;
    std::string takeoverWord = "none";
    bool ignore = false;
    bool onlyIfChanged = false;
};

AssignmentAttributes ReadAssignmentAttributes(const XmlNode* node)
{
    AssignmentAttributes a;
    if (const XmlAttribute* min = FindAttribute(node, "min"))
    {
        const double value = ParseLeadingDouble(ValueOf(min));
        a.min = value > 0.0 ? static_cast<float>(value) : 0.0f; // NaN reads as 0 too
    }
    if (const XmlAttribute* max = FindAttribute(node, "max"))
    {
        const double value = ParseLeadingDouble(ValueOf(max));
        a.max = value < 1.0 ? static_cast<float>(value) : 1.0f; // NaN reads as 1 too
    }
    a.controller = IntAttribute(node, "controller", -1);
    a.rpn = IntAttribute(node, "rpn", -1);
    if (FindAttribute(node, "nrpn") != nullptr)
    {
        a.rpn = IntAttribute(node, "nrpn", -1);
        a.isNrpn = true;
    }
    a.sendByAction = IntAttribute(node, "sendrpnbyaction", 0) != 0;
    a.channel = IntAttribute(node, "channel", -1);
    a.editable = IntAttribute(node, "editable", 0) != 0;
    a.nonExclusive = IntAttribute(node, "non-exclusive-param-assignment", 0) != 0;
    a.hasParamId = FindAttribute(node, "paramid") != nullptr;
    a.paramId = IntAttribute(node, "paramid", -1);
    if (const XmlAttribute* param = FindAttribute(node, "param"))
    {
        a.paramName = std::string(ValueOf(param));
    }
    a.relative = IntAttribute(node, "isrelative", 0) == 1;
    if (const XmlAttribute* takeover = FindAttribute(node, "takeover"))
    {
        a.takeoverWord = std::string(ValueOf(takeover));
    }
    a.ignore = IntAttribute(node, "ignore", 0) == 1;
    if (const XmlAttribute* onlyIfChanged = FindAttribute(node, "onlyifchanged"))
    {
        a.onlyIfChanged = GetAttributeAsBool(onlyIfChanged, "assignment");
    }
    return a;
}

/** Reads one "assignment" into the configuration, or logs why it is skipped. */
void ReadAssignment(const XmlNode* node, MidiAssignmentConfig& config,
                    const ParamNameResolver& resolver)
{
    AssignmentAttributes a = ReadAssignmentAttributes(node);
    if (a.paramName && a.hasParamId)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error,
                         " Can't have both 'param' and 'paramid' attributes.");
        return;
    }
    if (a.paramName)
    {
        if (!resolver)
        {
            KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error,
                             "Can't use a param name in that context. Please use paramid instead.");
            return;
        }
        a.paramId = resolver(*a.paramName);
        if (a.paramId == -1)
        {
            KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error, "Can't load param name ",
                             *a.paramName);
            return;
        }
    }
    const std::optional<int32_t> takeover = TakeoverModeFromWord(a.takeoverWord);
    if (!takeover)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error,
                         " Unknown takeover mode : ", a.takeoverWord);
        return;
    }
    if (a.controller >= 0 && a.rpn >= 0)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error,
                         " Error : We cannot have CC and RPN/NRPN assigned to the same param");
        return;
    }
    // Numbers outside MIDI's ranges would make keys that stand for other controllers.
    if (a.controller < -1 || a.controller >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error, " Error : CC ", a.controller,
                         " is out of range (0 to 129); the assignment is skipped.");
        return;
    }
    if (a.channel < -1 || a.channel >= MidiAssignmentConfig::kNbChannels)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error, " Error : channel ", a.channel,
                         " is out of range (0 to 15); the assignment is skipped.");
        return;
    }
    if (a.rpn < -1 || a.rpn >= MidiAssignmentConfig::kNbRpnNumbers)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error, " Error : RPN/NRPN ", a.rpn,
                         " is out of range (0 to 16383); the assignment is skipped.");
        return;
    }
    if (a.controller == 0 || a.controller == 32)
    {
        KESTAVO_MIDI_LOG(kMidiXmlCategory, LogLevel::Error, " Error : CC ", a.controller,
                         " is used internally for playlist/song selection. Please use another CC");
    }
    if (a.controller >= 120)
    {
        KESTAVO_MIDI_LOG(
            kMidiXmlCategory, LogLevel::Error,
            " Error : CC >= 120 are used internally for VST3 Program Changes. Please use another "
            "CC.");
    }
    if (a.rpn >= 0 && a.controller < 0)
    {
        config.AddRPNAssignment(a.rpn, a.channel, a.paramId, a.sendByAction, a.isNrpn);
        config.SetRPNMinMax(a.rpn, a.channel, a.min, a.max, a.isNrpn);
        config.SetRPNEditable(a.rpn, a.channel, a.editable, a.isNrpn);
        config.SetRPNNonExclusive(a.rpn, a.channel, a.nonExclusive, a.isNrpn);
        return;
    }
    config.AddCCAssignment(a.controller, a.channel, a.paramId, a.ignore, a.onlyIfChanged);
    config.SetCCMinMax(a.controller, a.channel, a.min, a.max);
    config.SetCCRelative(a.controller, a.channel, a.relative ? 1 : 0);
    config.SetCCTakeover(a.controller, a.channel, *takeover);
    config.SetCCEditable(a.controller, a.channel, a.editable);
    config.SetCCNonExclusive(a.controller, a.channel, a.nonExclusive);
}

std::string FloatText(float value)
{
    return FormatFixed(static_cast<double>(value), 6);
}

std::string IntText(int32_t value)
{
    return std::to_string(value);
}
} // namespace

std::optional<int32_t> TakeoverModeFromWord(std::string_view word)
{
    for (const auto& [text, mode] : kTakeoverWords)
    {
        if (text == word)
        {
            return mode;
        }
    }
    return std::nullopt;
}

void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& configs, const XmlNode* root,
                                   const ParamNameResolver& resolver)
{
    if (root == nullptr)
    {
        return;
    }
    for (const XmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (!IsElement(node, "midiconfig"))
        {
            continue;
        }
        const XmlAttribute* name = FindAttribute(node, "name");
        if (name == nullptr)
        {
            continue;
        }
        MidiAssignmentConfig& config = configs.emplace_back();
        config.SetName(ValueOf(name));
        config.mFactory = IntAttribute(node, "factory", 0) > 0;
        config.mReadOnly = IntAttribute(node, "readonly", 0) > 0;

        size_t ccCount = 0;
        size_t rpnCount = 0;
        size_t nrpnCount = 0;
        for (const XmlNode* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (!IsElement(child, "assignment"))
            {
                continue;
            }
            if (FindAttribute(child, "controller") != nullptr)
            {
                ++ccCount;
            }
            else if (FindAttribute(child, "rpn") != nullptr)
            {
                ++rpnCount;
            }
            else if (FindAttribute(child, "nrpn") != nullptr)
            {
                ++nrpnCount;
            }
        }
        config.Reserve(ccCount, rpnCount, nrpnCount);

        for (const XmlNode* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
        {
            if (IsElement(child, "assignment"))
            {
                ReadAssignment(child, config, resolver);
            }
        }
    }
}

XmlNode* WriteMidiConfigNode(XmlDoc& document, XmlNode* parent, const MidiAssignmentConfig& config,
                             bool layoutMode)
{
    XmlNode* node = AppendXmlChildNode(document, "midiconfig", parent);
    AppendXmlAttribute(document, node, "name", config.GetName());
    AppendXmlAttribute(document, node, "factory", config.mFactory ? "1" : "0");
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
    {
        for (int32_t cc = 0; cc < MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
        {
            const int32_t paramId = config.GetParamIdForCC(cc, channel);
            const bool written = layoutMode ? config.IsCCEditable(cc, channel) : paramId != -1;
            if (written)
            {
                WriteAssignmentNode(document, node, config, cc, channel, layoutMode);
            }
        }
    }
    if (layoutMode)
    {
        WriteRPNAssignmentNodes(document, node, config, true);
        WriteRPNAssignmentNodes(document, node, config, false);
    }
    return node;
}

void WriteAssignmentNode(XmlDoc& document, XmlNode* configNode, const MidiAssignmentConfig& config,
                         int32_t cc, int32_t channel, bool layoutMode)
{
    XmlNode* node = AppendXmlChildNode(document, "assignment", configNode);
    AppendXmlAttribute(document, node, "controller", IntText(cc));
    AppendXmlAttribute(document, node, "paramid", IntText(config.GetParamIdForCC(cc, channel)));
    if (config.IsCCRelative(cc, channel))
    {
        AppendXmlAttribute(document, node, "isrelative", "1");
    }
    const float min = config.GetCCMin(cc, channel);
    const float max = config.GetCCMax(cc, channel);
    if (min != 0.0f)
    {
        AppendXmlAttribute(document, node, "min", FloatText(min));
    }
    if (max != 1.0f)
    {
        AppendXmlAttribute(document, node, "max", FloatText(max));
    }
    AppendXmlAttribute(document, node, "channel", IntText(channel));
    if (layoutMode)
    {
        AppendXmlAttribute(document, node, "editable", "1");
    }
}

void WriteRPNAssignmentNodes(XmlDoc& document, XmlNode* configNode,
                             const MidiAssignmentConfig& config, bool isNrpn)
{
    std::vector<int32_t> keys;
    for (const auto& [key, entry] : config.GetRPNTable(isNrpn))
    {
        if (entry.editable)
        {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    for (const int32_t key : keys)
    {
        int32_t number = 0;
        int32_t channel = 0;
        MidiAssignmentConfig::DecodeRPNKey(key, number, channel);
        const RPNAssignment& entry = config.GetRPNTable(isNrpn).at(key);
        const auto [min, max] = config.GetRPNMinMax(number, channel, isNrpn);
        XmlNode* node = AppendXmlChildNode(document, "assignment", configNode);
        AppendXmlAttribute(document, node, isNrpn ? "nrpn" : "rpn", IntText(number));
        AppendXmlAttribute(document, node, "paramid", IntText(entry.paramId));
        if (min != 0.0f)
        {
            AppendXmlAttribute(document, node, "min", FloatText(min));
        }
        if (max != 1.0f)
        {
            AppendXmlAttribute(document, node, "max", FloatText(max));
        }
        AppendXmlAttribute(document, node, "channel", IntText(channel));
        AppendXmlAttribute(document, node, "editable", "1");
    }
}
} // namespace Kestavo::JuceKestavoLib
