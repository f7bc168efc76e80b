#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo
{
struct ParameterDescriptors;
}

namespace Kestavo::ZuzevuvEda::NksMetadata
{
/** A parameter on an NKS page: its host id and the name shown. */
using Entry = std::pair<std::uint32_t, std::string>;

struct Section
{
    std::string mName;
    std::vector<Entry> mParameters;
};

struct Group
{
    std::string mName;
    std::vector<Section> mSections;
};

/** The two pages: the performance section "Main" and the groups of sections. */
struct Navigation
{
    std::vector<Entry> mPerformance;
    std::vector<Group> mGroups;
};

/** What an NKS host is told of one parameter. */
struct Attributes
{
    std::uint8_t mType = 0;  // 1 bipolar, 2 toggle, 3 discrete with named values
    std::uint8_t mStyle = 0; // 6: the values are waveforms
    std::int32_t mValueCount = 0;
    std::vector<std::string> mDisplayValues;

    bool operator==(const Attributes&) const = default;
};

/** By ascending host id. */
using AttributeMap = std::map<std::uint32_t, Attributes>;

/** ASCII letters lowered, every other byte kept (the C locale, whatever the host set). */
std::string LowerBytes(const std::string& text);

/** The text before "on/off" (any case), trimmed, when something is left; else the whole name. */
std::string ShortenToggleName(const std::string& name);

/** The waveform name of an item text ("Saw Up" gives "saw", "S & H" gives "S&H"). */
std::string WaveformOfItem(const std::string& item);

/** Whether the parameter is on the pages at all: not a MIDI helper, saved somewhere. */
bool IsNavigable(const ParameterDescriptors& descriptor);

/** The first rule that holds (bipolar, toggle, waveform), or none. */
std::optional<Attributes> DescribeParameter(const ParameterDescriptors& descriptor);

/**
 * The MessagePack document: a map of "parameter_descriptive_info" (one map per attributed
 * parameter, ascending id) and "parameter_navigation" ("performance_mode" with its one section
 * "Main", and "groups"). Names are written as they are, bytes and all.
 */
std::string PackDocument(const AttributeMap& attributes, const Navigation& navigation);

/** The text export: "# PERFORMANCE", "--- id name" lines, "# GROUPS", "# group",
    "=== section", "----- id name" lines, each ending with a line feed. */
std::string NavigationText(const Navigation& navigation);

/**
 * The menu of the text export: "Performance" first, then one submenu per group (a submenu per
 * section when the group has two or more); items numbered from 1 across the whole menu.
 * @thread message
 */
juce::PopupMenu NavigationMenu(const Navigation& navigation);
} // namespace Kestavo::ZuzevuvEda::NksMetadata
