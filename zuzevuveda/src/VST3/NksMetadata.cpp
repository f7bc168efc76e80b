// What an NKS host reads of the instrument's parameters: the attribute rules, the MessagePack
// document of the metadata interface, and the text and menu of the developers' NKS2 viewer.
#include "VST3/NksMetadata.h"

#include "Params/ParameterDescriptors.h"
#include "lookandfeel/JuceText.h"

#include <msgpack.hpp>

namespace Kestavo::ZuzevuvEda::NksMetadata
{
namespace
{
constexpr std::uint8_t kTypeBipolar = 1;
constexpr std::uint8_t kTypeToggle = 2;
constexpr std::uint8_t kTypeDiscrete = 3;
constexpr std::uint8_t kStyleWaveform = 6;

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Tests the ASCII blanks directly, so the result does not depend on the locale and bytes above 127
// are never blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

using Packer = msgpack::packer<msgpack::sbuffer>;

// The header announces the length in bytes and exactly that many bytes must follow, so the two
// calls belong together.
void PackText(Packer& packer, const std::string& text)
{
    packer.pack_str(static_cast<std::uint32_t>(text.size()));
    packer.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
}

// MessagePack containers state their element count up front. Adding a key here means raising the
// pack_map count too, or a reader would take the extra pair for the next element.
void PackSection(Packer& packer, const std::string& name, const std::vector<Entry>& parameters)
{
    packer.pack_map(2);
    PackText(packer, "name");
    PackText(packer, name);
    PackText(packer, "parameters");
    packer.pack_array(static_cast<std::uint32_t>(parameters.size()));
    for (const auto& [id, parameterName] : parameters)
    {
        packer.pack_map(2);
        PackText(packer, "id");
        packer.pack_uint32(id);
        PackText(packer, "name");
        PackText(packer, parameterName);
    }
}

void AppendParameterLines(std::string& text, const char* prefix,
                          const std::vector<Entry>& parameters)
{
    for (const auto& [id, name] : parameters)
    {
        text += prefix;
        text += std::to_string(id);
        text += ' ';
        text += name;
        text += '\n';
    }
}

// `next` is taken by reference so that item ids keep rising from one submenu to the next and stay
// unique in the whole menu.
void AddItems(juce::PopupMenu& menu, const std::vector<Entry>& parameters, int& next)
{
    for (const auto& entry : parameters)
    {
        menu.addItem(next++, JuceKestavoLib::ToJuceString(entry.second));
    }
}
} // namespace

// Changes only the ASCII letters A to Z and leaves other bytes, such as UTF-8 sequences, alone.
// The length never changes, so a position found in the result is also valid in the original text.
std::string LowerBytes(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// Keeps what stands before "on/off", in any case, without surrounding blanks: "Chorus On/Off" is
// found at 7, trimmed to 6 bytes and becomes "Chorus". A name with nothing before those words,
// such as "On/Off", is returned whole rather than empty.
std::string ShortenToggleName(const std::string& name)
{
    const size_t at = LowerBytes(name).find("on/off");
    if (at == std::string::npos)
    {
        return name;
    }
    size_t begin = 0;
    size_t end = at;
    while (begin < end && IsBlank(name[begin]))
    {
        ++begin;
    }
    while (end > begin && IsBlank(name[end - 1]))
    {
        --end;
    }
    return begin == end ? name : name.substr(begin, end - begin);
}

// Maps an item's text to a waveform name by the first word that matches, so the order of the tests
// decides: "Square Noise" gives "noise". An item without a known word gives "default".
std::string WaveformOfItem(const std::string& item)
{
    const std::string text = LowerBytes(item);
    if (Contains(text, "rand"))
    {
        return "Rand";
    }
    if (Contains(text, "noise"))
    {
        return "noise";
    }
    if (Contains(text, "square"))
    {
        return "square";
    }
    // The saw has three results: "Saw Up" gives "saw", "Saw Down" gives "saw2" and a plain "Saw"
    // gives "saw3".
    if (Contains(text, "saw"))
    {
        if (Contains(text, "up"))
        {
            return "saw";
        }
        if (Contains(text, "down"))
        {
            return "saw2";
        }
        return "saw3";
    }
    if (Contains(text, "sine"))
    {
        return "sine";
    }
    if (Contains(text, "tri"))
    {
        return "triangle";
    }
    if (Contains(text, "s & h") || Contains(text, "s&h") || Contains(text, "snh"))
    {
        return "S&H";
    }
    return "default";
}

// A parameter must be saved in the state or in presets, and its VST flags must not equal the MIDI
// helper value.
bool IsNavigable(const ParameterDescriptors& descriptor)
{
    return descriptor.mVstFlags != VstParamFlags::kMidiHelper &&
           (descriptor.HasFlag(ParamFlag::savedinstate) ||
            descriptor.HasFlag(ParamFlag::savedinpreset));
}

// The rules are tried in order: symmetric range, toggle, then waveform list. An empty result means
// the parameter is not navigable or that no rule fits it.
std::optional<Attributes> DescribeParameter(const ParameterDescriptors& descriptor)
{
    if (!IsNavigable(descriptor))
    {
        return std::nullopt;
    }
    const float minimum = descriptor.mapping.GetMin();
    const float maximum = descriptor.mapping.GetMax();
    // Only a range that is negative below and exactly mirrored above passes: -1 to 1 is bipolar,
    // while -12 to 6 and 0 to 0 go on to the next rules.
    if (!(minimum >= 0.0f) && maximum == -minimum)
    {
        return Attributes{kTypeBipolar, 0, 0, {}};
    }
    const ParamItemList& items = descriptor.GetItemList();
    // The toggle supplies its own two texts, so it applies only where the descriptor has no item
    // list.
    if (Contains(LowerBytes(descriptor.display_name), "on/off") && items.GetCount() == 0)
    {
        return Attributes{kTypeToggle, 0, 2, {"Off", "On"}};
    }
    const std::string name = LowerBytes(descriptor.name);
    if (items.GetCount() >= 3 && (Contains(name, "wave") || Contains(name, "shape")))
    {
        std::vector<std::string> values;
        for (const std::string& item : items.mTexts)
        {
            const std::string lowered = LowerBytes(item);
            if (lowered != "off" && lowered != "on")
            {
                values.push_back(WaveformOfItem(item));
            }
        }
        // Display values must line up one to one with the items. A list of "Off", "Sine" and "Saw"
        // yields two values for three items, so it is not described as a waveform.
        if (values.size() == items.GetCount())
        {
            // Braced initialisers are evaluated from left to right, so the size is read before the
            // vector is moved.
            return Attributes{kTypeDiscrete, kStyleWaveform,
                              static_cast<std::int32_t>(values.size()), std::move(values)};
        }
    }
    return std::nullopt;
}

// Writes one map with two keys, the attribute records and the navigation tree. Everything is
// streamed in order into one buffer, so each count packed must equal the entries that follow it.
std::string PackDocument(const AttributeMap& attributes, const Navigation& navigation)
{
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    packer.pack_map(2);

    PackText(packer, "parameter_descriptive_info");
    packer.pack_array(static_cast<std::uint32_t>(attributes.size()));
    for (const auto& [id, record] : attributes)
    {
        // Five key and value pairs follow for each record: id, type, style, value_count and
        // display_values.
        packer.pack_map(5);
        PackText(packer, "id");
        packer.pack_uint32(id);
        PackText(packer, "type");
        packer.pack_uint8(record.mType);
        PackText(packer, "style");
        packer.pack_uint8(record.mStyle);
        PackText(packer, "value_count");
        packer.pack_int32(record.mValueCount);
        PackText(packer, "display_values");
        packer.pack_array(static_cast<std::uint32_t>(record.mDisplayValues.size()));
        for (const std::string& value : record.mDisplayValues)
        {
            PackText(packer, value);
        }
    }

    PackText(packer, "parameter_navigation");
    packer.pack_map(2);
    PackText(packer, "performance_mode");
    packer.pack_map(1);
    PackText(packer, "sections");
    // The performance list is wrapped as a single section named "Main", which gives it the same
    // shape as the sections of a group.
    packer.pack_array(1);
    PackSection(packer, "Main", navigation.mPerformance);
    PackText(packer, "groups");
    packer.pack_array(static_cast<std::uint32_t>(navigation.mGroups.size()));
    for (const Group& group : navigation.mGroups)
    {
        packer.pack_map(2);
        PackText(packer, "name");
        PackText(packer, group.mName);
        PackText(packer, "sections");
        packer.pack_array(static_cast<std::uint32_t>(group.mSections.size()));
        for (const Section& section : group.mSections)
        {
            PackSection(packer, section.mName, section.mParameters);
        }
    }
    // The length is passed explicitly because the packed bytes can include zeros, where a plain C
    // string would end.
    return std::string(buffer.data(), buffer.size());
}

// Writes the performance parameters first, then each group with its sections. A parameter 12 named
// "Cutoff" becomes "--- 12 Cutoff" in the performance part and "----- 12 Cutoff" in a section.
std::string NavigationText(const Navigation& navigation)
{
    std::string text = "# PERFORMANCE\n";
    AppendParameterLines(text, "--- ", navigation.mPerformance);
    text += "# GROUPS\n";
    for (const Group& group : navigation.mGroups)
    {
        text += "# " + group.mName + "\n";
        for (const Section& section : group.mSections)
        {
            text += "=== " + section.mName + "\n";
            AppendParameterLines(text, "----- ", section.mParameters);
        }
    }
    return text;
}

juce::PopupMenu NavigationMenu(const Navigation& navigation)
{
    juce::PopupMenu menu;
    // Ids start at 1 because JUCE reports 0 for a menu dismissed without a choice. They follow the
    // order of the navigation, not the parameter ids: with three performance parameters, these
    // take 1 to 3 and the first group's parameters start at 4.
    int next = 1;
    juce::PopupMenu performance;
    AddItems(performance, navigation.mPerformance, next);
    menu.addSubMenu("Performance", performance);
    for (const Group& group : navigation.mGroups)
    {
        juce::PopupMenu groupMenu;
        // Sections get submenus of their own only when a group has at least two. A single
        // section's parameters go straight into the group's menu, and its name is not shown.
        const bool split = group.mSections.size() >= 2;
        for (const Section& section : group.mSections)
        {
            if (split)
            {
                juce::PopupMenu sectionMenu;
                AddItems(sectionMenu, section.mParameters, next);
                groupMenu.addSubMenu(JuceKestavoLib::ToJuceString(section.mName), sectionMenu);
            }
            else
            {
                AddItems(groupMenu, section.mParameters, next);
            }
        }
        menu.addSubMenu(JuceKestavoLib::ToJuceString(group.mName), groupMenu);
    }
    return menu;
}
} // namespace Kestavo::ZuzevuvEda::NksMetadata
