#pragma once

#include "Params/ParamItemList.h"
#include "Params/ParamValue.h"
#include "math/mapping/ValueRange.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo
{
// Behaviour bits of ParameterDescriptors::mFlags, named after the description's attributes.
enum class ParamFlag : uint8_t
{
    savedinstate = 0,
    savedinpreset = 1,
    savedinpreffile = 2,
    notsetmodified = 3,
    ignoreonload = 4,
    is_audio_sample_object = 6,
    is_audio_sample_path = 7,
    resetonload = 8,
    variablesize = 9,
    optimizesave = 10,
    optimizeload = 11,
    hide_on_mono = 12,
    historyignorefromUI = 13,
    historyignorefromprocessor = 14,
    savedinpresetifuserchangemacro = 15,
    midiassignable = 16,
    realtimemidi = 17,
    param_transfer_target = 18,
};

// Macro and modulation role bits of ParameterDescriptors::mMappingRoles.
enum class MappingRole : uint8_t
{
    mappable = 0,
    map_assignable = 1,
    is_mapping_param = 2,
    is_mapping_amount_param = 3,
    is_mapping_amount_env_param = 4,
    is_mapping_basevalue_param = 5,
    is_mapping_totalvalue_param = 6,
    is_mapping_minvalue_param = 7,
    is_mapping_maxvalue_param = 8,
    is_macro_name_param = 9,
};

// Where the processor host sends a parameter.
enum class ParamTransmission : int32_t
{
    Processor = 0,
    PreProcessor = 1,
    SharedByPreAndProcessor = 2,
    NotTransmitted = 3,
};

// VST3 parameter flags carried in ParameterDescriptors::mVstFlags.
namespace VstParamFlags
{
inline constexpr uint32_t kCanAutomate = 1;
inline constexpr uint32_t kReadOnly = 2;
inline constexpr uint32_t kMidiHelper = 1024;
inline constexpr uint32_t kMeterValue = 2050; // read-only plus 0x800
inline constexpr uint32_t kProgramChange = 0x8000;
inline constexpr uint32_t kBypass = 0x10001; // bypass with can-automate
} // namespace VstParamFlags

// A description version: major, minor, bugfix.
using ParamVersion = std::array<int32_t, 3>;

// An item list and a value range that apply from a description version on.
struct VersionedEntry
{
    ParamVersion mVersion = {0, 0, 0};
    ParamItemList* mItemList = nullptr; // owned by the descriptor set
    MappingTools::ValueRange mMapping;
};

// The description of one parameter; fields set from the description's "param" attributes bear
// the attribute's name. Copied and moved by value. Filled by the loader, read by everyone else.
struct ParameterDescriptors
{
    ParameterDescriptors();

    std::string name;         // unique within the instrument (block prefix included)
    std::string display_name; // shown to host and user
    std::string short_display_name;
    std::string unit; // "s-ms" and "ms-s" select switching time units
    std::string text_desc;
    std::string group_name;
    std::string parent_group_name;
    std::string midiprefixname;

    ParamValue mDefaultValue{0.5f}; // normalized float, or data for data parameters
    bool resetable = false;
    float resetvalnorm = 0.5f;
    float rpnscalefactor = 1.0f;

    MappingTools::ValueRange mapping; // normalized <-> shown value

    bool mIsList = false;
    ParamItemList* mItemList = nullptr;            // not owned; see GetItemList
    std::vector<VersionedEntry> mVersionedEntries; // ascending version order

    uint32_t mVstFlags = VstParamFlags::kCanAutomate; // internal parameters carry 0
    std::bitset<32> mFlags;        // ParamFlag bits; savedinstate, savedinpreset, midiassignable
    std::bitset<32> mMappingRoles; // MappingRole bits

    std::string mapping_param;
    uint64_t nb_mapping = 1;
    int32_t mapped_slot = -1;
    int32_t mapping_index = -1;
    std::string mappable_param;
    int32_t singleid = -1;
    bool enginelistener = false;
    bool can_lose_message_from_processor = false; // "can-lose-message-from-processor"
    std::optional<int32_t> stream;

    std::string processor_paramname;
    int32_t mProcessorIndex = -1; // index in ProcessorDescriptors
    ParamTransmission mTransmission = ParamTransmission::Processor;
    int32_t mEngineParamIndex = -1;
    std::optional<uint32_t> mPreProcessorParamIndex;
    bool send_to_prepro_during_transition = false;
    bool trigger_transition = false;
    bool updatepresetchangefromengine = false;
    bool mIsMidiChannelParam = false;

    bool HasFlag(ParamFlag flag) const { return mFlags.test(static_cast<size_t>(flag)); }

    void SetFlag(ParamFlag flag, bool value = true)
    {
        mFlags.set(static_cast<size_t>(flag), value);
    }

    bool HasRole(MappingRole role) const { return mMappingRoles.test(static_cast<size_t>(role)); }

    void SetRole(MappingRole role, bool value = true)
    {
        mMappingRoles.set(static_cast<size_t>(role), value);
    }

    // The item list, or the shared empty list when there is none.
    const ParamItemList& GetItemList() const
    {
        return mItemList != nullptr ? *mItemList : ParamItemList::Empty();
    }

    // Inserts an entry after every entry of a lower or equal version.
    void AddVersionedEntry(VersionedEntry entry);

    // The default as a float: 0 for a data parameter.
    float DefaultAsFloat() const
    {
        return mDefaultValue.IsData() ? 0.0f : mDefaultValue.GetFloat();
    }
};
} // namespace Kestavo
