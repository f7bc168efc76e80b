#pragma once

#include "Midi/IOutputMidiManager.h"
#include "Midi/OutputAction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/** Bits of ControllerDescription::mFlags, one per attribute of a "flags" node. */
enum ControllerFlag : uint32_t
{
    kFlagDisplayValues = 0x1,                      // "display_values"
    kFlagCanSelectFilteringMode = 0x2,             // "can_select_filtering_mode"
    kFlagFixBrowsingParams = 0x4,                  // "fix_browsing_params"
    kFlagLockInCategory = 0x8,                     // "lock_in_category"
    kFlagAddBackButtonInCategory = 0x10,           // "add_back_button_in_category"
    kFlagSelectFirstPresetOnCategoryChange = 0x20, // "select_first_preset_on_category_change"
    kFlagDontDisplayLikeAnimation = 0x40,          // "dont_display_like_animation"
    kFlagIncludeAllTypeSubtype = 0x80,             // "include_all_type_subtype"
    kFlagIncludeAllTypeSubtypeOnlyOnController =
        0x100,                       // "include_all_type_subtype_only_on_controller"
    kFlagSingleInstanceLink = 0x200, // "singleinstance_link"
};

/** The attribute names of the flag bits, in bit order. */
struct ControllerFlagName
{
    const char* mAttribute;
    ControllerFlag mFlag;
};

extern const ControllerFlagName kControllerFlagNames[10];

/** What a controller's port forwards of the MIDI the plug-in receives ("midiforward"). */
enum class MidiForwardMode : int32_t
{
    None = 0,
    All = 1,
    Parts = 2,
};

/** The parameter id of a parameter name; -1 when the name is unknown. */
using ParamNameLookup = std::function<int32_t(const std::string&)>;

/**
 * One hardware controller as a "controller" node of the controller descriptions declares it: its
 * MIDI devices (entry i of the inputs pairs with entry i of the outputs), what it is sent and how.
 * A value type; the output manager finds the current one by its name.
 */
struct ControllerDescription
{
    std::string mName;
    std::vector<std::string> mOutputNames;
    std::vector<std::string> mInputNames;
    std::unordered_map<int32_t, OutputAction> mParamActions;   // by parameter id
    std::unordered_map<int32_t, OutputAction> mControlActions; // by control (CC) number
    std::vector<OutputAction> mInitActions;
    std::vector<OutputAction> mOnCloseActions;
    bool mOpenOutput = true;
    bool mSynth = false;
    MidiForwardMode mMidiForward = MidiForwardMode::None;
    bool mSubstr = false;
    int32_t mPatchIdSetValues = 0;
    int32_t mPatchIdGlobal = 0;
    uint32_t mFlags = 0;
    bool mSleepBetweenMessages = true;

    bool Has(ControllerFlag flag) const { return (mFlags & flag) != 0; }

    /** The part of the description the plug-in controller reads (name, flags, devices). */
    MidiControllerDescription ToMidiControllerDescription() const;
};

/**
 * The number readers of the descriptions. They throw the standard exceptions with fixed texts:
 * std::invalid_argument "invalid stoi argument" / "invalid stoul argument" for a text that does
 * not start with a number, std::out_of_range "stoi argument out of range" / "stoul argument out of
 * range" for one outside the type (an unsigned value above 4294967295 or written negative).
 */
/** Signed 32-bit with the base taken from the prefix: "0x10" is 16, "010" is 8, "10" is 10. */
int32_t ReadAutoBaseInt(const std::string& text);
/** Signed 32-bit, base 10. */
int32_t ReadDecimalInt(const std::string& text);
/** Unsigned 32-bit with the base taken from the prefix. */
uint32_t ReadUnsigned32(const std::string& text, int base = 0);
} // namespace Kestavo::ZuzevuvEda
