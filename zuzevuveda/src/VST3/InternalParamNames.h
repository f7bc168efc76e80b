#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
/**
 * The names of the parameters the controller finds by a fixed index in each slot's instrument.
 * The position in a list is the index of every lookup of that family.
 */
namespace InternalParamNames
{
inline constexpr std::size_t kGeneralCount = 69;    // "mandatory" parameters
inline constexpr std::size_t kControllerCount = 34; // "reserved VST" parameters
inline constexpr std::size_t kSystemCount = 25;     // "reserved internal" parameters
inline constexpr std::size_t kMidiControllerCount = 14;
inline constexpr std::size_t kMidiColumnCount = 17; // 0: any channel, n: MIDI channel n

extern const std::array<std::string_view, kGeneralCount> kGeneral;
extern const std::array<std::string_view, kControllerCount> kController;
extern const std::array<std::string_view, kSystemCount> kSystem;
extern const std::array<std::string_view, kMidiControllerCount> kMidiController;

// Indexes other code names.
inline constexpr std::size_t kKeyboardNote1 = 0;
inline constexpr std::size_t kNoteColor1 = 1;
inline constexpr std::size_t kSlotActive1 = 2;
inline constexpr std::size_t kControllerTabSelect1 = 3;
inline constexpr std::size_t kPresetLoading = 4;
inline constexpr std::size_t kPresetMode = 5;
inline constexpr std::size_t kGuiSize = 6;
inline constexpr std::size_t kUrlAudioStreamerPlay = 56;
inline constexpr std::size_t kMono = 9;
inline constexpr std::size_t kMonoInput = 10;
inline constexpr std::size_t kMonoOutput = 11;
inline constexpr std::size_t kMapAssignModeOn = 12;
inline constexpr std::size_t kMacroEdited = 14;
inline constexpr std::size_t kCurrentMapAssignTargetParamId = 15;
inline constexpr std::size_t kFirstPlayableNote = 17;
inline constexpr std::size_t kSplitMode = 21;
inline constexpr std::size_t kSplitPoint = 22;
inline constexpr std::size_t kBassOnOff = 23;
inline constexpr std::size_t kGreyKeys = 24;
inline constexpr std::size_t kLowerSplit = 25;
inline constexpr std::size_t kUpperSplit = 26;
inline constexpr std::size_t kMidiMode = 27;
inline constexpr std::size_t kProgramChange0 = 3; // reserved VST "VST_ProgramChange_0"
inline constexpr std::size_t kBrowsePreset = 5;
inline constexpr std::size_t kBrowseFilter = 7;
inline constexpr std::size_t kSystemMidiAssign = 2;
inline constexpr std::size_t kSystemSelectedForMidiLearn = 3;
inline constexpr std::size_t kSystemMidiAssignmentChanged = 4;
inline constexpr std::size_t kSystemMidiChannel = 5;
inline constexpr std::size_t kSystemGuiVisible = 14;
inline constexpr std::size_t kSystemMidiController = 7;
inline constexpr std::size_t kSystemMidiControllerName = 8;
inline constexpr std::size_t kSystemPluginHostType = 15;
inline constexpr std::size_t kSystemEnableAccessibility = 20;
inline constexpr std::size_t kSystemGlobalInputMidiChannel = 24;
inline constexpr std::size_t kMidiPitchBend = 0;
inline constexpr std::size_t kMidiModWheel = 6;
inline constexpr std::size_t kMidiAllSoundsOff = 9;
} // namespace InternalParamNames
} // namespace Kestavo::ZuzevuvEda
