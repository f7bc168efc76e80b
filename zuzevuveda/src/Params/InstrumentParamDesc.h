#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"
#include "math/mapping/TablePotardMapping.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo
{
// The two descriptor lists of an instrument.
enum class ParamListKind
{
    Vst,      // host-exposed
    Internal, // seen by the plug-in only
};

// The save lists are kept per kind.
enum class ParamSaveKind
{
    Vst = 0,
    InternalFloat = 1,
    InternalData = 2,
};

// A local id with its descriptor. Descriptors never move once added, so the pointer stays valid
// for the life of the set.
struct ParamRef
{
    uint32_t mId = 0;
    const ParameterDescriptors* mDescriptor = nullptr;
};

// The descriptor set of one instrument: the host-exposed and internal lists and the indexes the
// rest of the system needs. Filled by the description loader on one thread before any parameter
// exists; read without locks (UI and audio threads) afterwards.
class InstrumentParamDesc
{
public:
    // Channel-independent controller parameter, then its copies for MIDI channels 1 to 16.
    using ControllerEntries = std::vector<std::optional<uint32_t>>;
    // Channel -1 means any channel.
    using ChannelController = std::pair<int32_t, int32_t>;

    InstrumentParamDesc();
    ~InstrumentParamDesc();
    InstrumentParamDesc(const InstrumentParamDesc&) = delete;
    InstrumentParamDesc& operator=(const InstrumentParamDesc&) = delete;

    // Adds the record to its list under localId (its position: the host-exposed index, or
    // 0x80000000 | internal index) and fills the derived lists. Throws CException with
    // name + ": duplicate parameter name." for a name already present in either list, and for a
    // local id that is not the record's position.
    void AddDescriptor(ParamListKind list, ParameterDescriptors descriptor, uint32_t localId);

    // The local id the next record of that list gets.
    uint32_t GetNextLocalId(ParamListKind list) const;

    // Out of range: logs and returns the set's default descriptor. @thread any
    const ParameterDescriptors& GetDescriptor(uint32_t localId) const;

    // For the loader only, before any parameter exists: changes made here update the derived
    // lists only once RebuildDerivedLists runs. Null when out of range.
    ParameterDescriptors* GetMutableDescriptor(uint32_t localId);

    // Derives every list below again from the descriptors' current flags, in the order the
    // descriptors were added; the loader calls it after changing flags.
    void RebuildDerivedLists();

    // Throws CException("GetDescriptorForKestavoMandatoryParameter") when out of range.
    const ParameterDescriptors& GetDescriptorForKestavoMandatoryParameter(uint32_t localId) const;

    std::optional<uint32_t> GetValueIndexByName(std::string_view name) const;

    // Binds a controller parameter and its "Channel<n>_<name>" copies (n = 1 to 16).
    void BindMidiControllerParams(const std::string& name, int32_t controller);
    void BindChannelControllerParam(const std::string& name, int32_t channel, int32_t controller);

    // Stores the engine indexes of a parameter; false (logged) when localId is out of range.
    bool SetDescriptorPlugInsBinding(uint32_t localId, std::optional<uint32_t> preProcessorIndex,
                                     int32_t engineIndex);

    // Marks the parameter NotTransmitted; false (logged) when localId is out of range.
    bool SetShouldBeSentToEngine(uint32_t localId);

    // Logs when unset and returns the unset value (all ones).
    uint32_t GetFirstMIDICCHelperVstIndex() const;

    void SetFirstMIDICCHelperVstIndex(uint32_t index) { mFirstMIDIHelper = index; }

    bool HasFirstMIDICCHelperVstIndex() const { return mFirstMIDIHelper != kUnsetIndex; }

    // A new empty list (autoValues true) owned by this set.
    ParamItemList* CreateItemList();
    // Creates a list and stores it in the descriptor's mItemList.
    ParamItemList* AttachNewItemList(ParameterDescriptors& descriptor);

    // Named table curves of the description; value ranges refer to them without owning them.
    // Returns null (and keeps the first) when the name is registered already.
    const MappingTools::TablePotardMapping*
    AddCustomMapping(const std::string& name,
                     std::unique_ptr<MappingTools::TablePotardMapping> table);
    const MappingTools::TablePotardMapping* FindCustomMapping(std::string_view name) const;

    void SetDescriptionVersion(uint8_t major, uint8_t minor, uint8_t bugfix);

    std::array<uint8_t, 3> GetDescriptionVersion() const { return mVersion; }

    void SetGeneratedVersion(std::string text) { mGeneratedVersion = std::move(text); }

    const std::string& GetGeneratedVersion() const { return mGeneratedVersion; }

    size_t GetVstParamCount() const { return mVstParamDescriptors.size(); }

    size_t GetInternalParamCount() const { return mInternalParamDescriptors.size(); }

    const std::deque<ParameterDescriptors>& GetVstDescriptors() const
    {
        return mVstParamDescriptors;
    }

    const std::deque<ParameterDescriptors>& GetInternalDescriptors() const
    {
        return mInternalParamDescriptors;
    }

    const ParameterDescriptors& GetDefaultDescriptor() const { return mDefaultDescriptor; }

    const std::map<int32_t, ControllerEntries>& GetControllerTable() const
    {
        return mControllerTable;
    }

    const std::map<ChannelController, uint32_t>& GetChannelControllerTable() const
    {
        return mChannelControllerTable;
    }

    const std::map<int32_t, uint32_t>& GetEngineMap() const { return mEngineMap; }

    // Derived lists (local ids; see AddDescriptor).
    const std::vector<ParamRef>& GetMappingRoleParams() const { return mMappingRoleParams; }

    const std::vector<ParamRef>& GetPrefFileParams() const { return mPrefFileParams; }

    const std::vector<uint32_t>& GetStateOnlyParams() const { return mStateOnlyParams; }

    const std::vector<uint32_t>& GetUnsavedParams() const { return mUnsavedParams; }

    const std::vector<uint32_t>& GetOptimizedLoadParams() const { return mOptimizedLoadParams; }

    const std::vector<const ParameterDescriptors*>& GetVersionedParams() const
    {
        return mVersionedParams;
    }

    const std::vector<ParamRef>& GetEngineListeners() const { return mEngineListeners; }

    const std::set<uint32_t>& GetStreamIds() const { return mStreamIds; }

    // Save lists: entries hold the list index (without the internal bit) and the descriptor.
    const std::vector<ParamRef>& GetStateSaveList(ParamSaveKind kind) const
    {
        return mStateSaveLists[static_cast<size_t>(kind)];
    }

    const std::vector<ParamRef>& GetPresetSaveList(ParamSaveKind kind) const
    {
        return mPresetSaveLists[static_cast<size_t>(kind)];
    }

private:
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };

    struct NameEqual
    {
        using is_transparent = void;

        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    // The record of a local id, or null when out of range (logs in the given form).
    const ParameterDescriptors* FindForBinding(uint32_t localId) const;
    void AddToDerivedLists(ParamListKind list, const ParameterDescriptors& stored,
                           uint32_t localId);
    void MarkAsMidiChannelParam(uint32_t localId);

    std::deque<ParameterDescriptors> mVstParamDescriptors;
    std::deque<ParameterDescriptors> mInternalParamDescriptors;
    std::vector<uint32_t> mAdditionOrder; // local ids across both lists
    std::unordered_map<std::string, uint32_t, NameHash, NameEqual> mNameIndex;
    std::map<int32_t, ControllerEntries> mControllerTable;
    std::map<ChannelController, uint32_t> mChannelControllerTable;
    std::map<int32_t, uint32_t> mEngineMap;
    std::vector<std::unique_ptr<ParamItemList>> mItemLists;
    std::map<std::string, std::unique_ptr<MappingTools::TablePotardMapping>, std::less<>>
        mCustomMappings;
    uint32_t mFirstMIDIHelper = kUnsetIndex;
    std::array<uint8_t, 3> mVersion = {0, 0, 0};
    std::string mGeneratedVersion;
    ParameterDescriptors mDefaultDescriptor;

    std::vector<ParamRef> mMappingRoleParams;
    std::vector<ParamRef> mPrefFileParams;
    std::vector<uint32_t> mStateOnlyParams;
    std::vector<uint32_t> mUnsavedParams;
    std::vector<uint32_t> mOptimizedLoadParams;
    std::vector<const ParameterDescriptors*> mVersionedParams;
    std::vector<ParamRef> mEngineListeners;
    std::set<uint32_t> mStreamIds;
    std::array<std::vector<ParamRef>, 3> mStateSaveLists;
    std::array<std::vector<ParamRef>, 3> mPresetSaveLists;
};
} // namespace Kestavo
