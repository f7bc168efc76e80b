/*
 * Builds and indexes the descriptor set of one instrument. AddDescriptor stores a record in one of
 * two lists, enters its name in a shared index and sorts it into the derived lists by its flags.
 * The binding methods then look parameters up by name or local id and fill the controller and
 * engine tables. Local ids carry the list in their top bit and the position in the rest, so
 * records are appended and never removed or reordered. Flag changes made after a record was added
 * reach the derived lists only through RebuildDerivedLists.
 */
#include "Params/InstrumentParamDesc.h"

#include "CException.h"
#include "Params/ParamLog.h"

namespace Kestavo
{
namespace
{
constexpr int32_t kMidiChannelCount = 16;

// The result indexes the save list arrays. Internal parameters are split by the type of their
// default value, while host-exposed ones share one list whatever their default holds.
ParamSaveKind SaveKindOf(ParamListKind list, const ParameterDescriptors& descriptor)
{
    if (list == ParamListKind::Vst)
    {
        return ParamSaveKind::Vst;
    }
    return descriptor.mDefaultValue.IsData() ? ParamSaveKind::InternalData
                                             : ParamSaveKind::InternalFloat;
}
} // namespace

size_t InstrumentParamDesc::NameHash::operator()(std::string_view name) const
{
    // FNV-1a, 64 bits.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name)
    {
        // The cast matters where char is signed: the byte 0xC3 would otherwise widen to a negative
        // number and flip the upper bits of the hash as well.
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<size_t>(hash);
}

InstrumentParamDesc::InstrumentParamDesc() = default;

InstrumentParamDesc::~InstrumentParamDesc() = default;

// With three records in each list, the next ids are 3 for Vst and 0x80000003 for Internal.
uint32_t InstrumentParamDesc::GetNextLocalId(ParamListKind list) const
{
    if (list == ParamListKind::Vst)
    {
        return static_cast<uint32_t>(mVstParamDescriptors.size());
    }
    return kInternalParamBit | static_cast<uint32_t>(mInternalParamDescriptors.size());
}

void InstrumentParamDesc::AddDescriptor(ParamListKind list, ParameterDescriptors descriptor,
                                        uint32_t localId)
{
    // The lists are addressed by position: a local id elsewhere would make the name index and
    // every derived list point at another record.
    if (localId != GetNextLocalId(list))
    {
        KESTAVO_THROW(descriptor.name + ": local id " + std::to_string(localId) +
                      " is not the position of the parameter in its list.");
    }
    // Both lists share this index, so a name can't appear once in each. The checks run before the
    // record is stored, so a refused one leaves the lists as they were.
    if (!mNameIndex.emplace(descriptor.name, localId).second)
    {
        KESTAVO_THROW(descriptor.name + ": duplicate parameter name.");
    }

    auto& storage = list == ParamListKind::Vst ? mVstParamDescriptors : mInternalParamDescriptors;
    // A deque keeps its elements in place when it grows at the end, which is what lets the derived
    // lists hold pointers to the stored record.
    const ParameterDescriptors& stored = storage.emplace_back(std::move(descriptor));
    mAdditionOrder.push_back(localId);
    AddToDerivedLists(list, stored, localId);
}

// Needs the stored record, not the caller's copy, because its address is kept. One record can land
// in several lists, and calling this twice for the same record without clearing would enter it
// twice in the vectors.
void InstrumentParamDesc::AddToDerivedLists(ParamListKind list, const ParameterDescriptors& stored,
                                            uint32_t localId)
{
    const ParamRef ref{localId, &stored};

    const bool inPreset = stored.HasFlag(ParamFlag::savedinpreset);
    const bool inState = stored.HasFlag(ParamFlag::savedinstate);
    if (stored.mMappingRoles.any())
    {
        mMappingRoleParams.push_back(ref);
    }
    if (stored.HasFlag(ParamFlag::savedinpreffile))
    {
        mPrefFileParams.push_back(ref);
    }
    // A parameter saved in both the preset and the state is left out here, since the preset flag
    // alone rules it out.
    if (!inPreset && inState)
    {
        mStateOnlyParams.push_back(localId);
    }
    // Parameters that neither save form covers and that are not reset on load either.
    if (!inPreset && !inState && !stored.HasFlag(ParamFlag::resetonload))
    {
        mUnsavedParams.push_back(localId);
    }
    if (stored.HasFlag(ParamFlag::optimizeload))
    {
        mOptimizedLoadParams.push_back(localId);
    }
    if (!stored.mVersionedEntries.empty())
    {
        mVersionedParams.push_back(&stored);
    }
    // Both conditions count: a listener whose value is not transmitted stays out of the list.
    if (stored.mTransmission != ParamTransmission::NotTransmitted && stored.enginelistener)
    {
        mEngineListeners.push_back(ref);
    }
    if (stored.stream.has_value())
    {
        mStreamIds.insert(localId);
    }

    // A sample path goes into both save lists whatever its save flags say, and even when
    // ignoreonload is set. Other parameters need the matching save flag and no ignoreonload.
    const bool isSamplePath = stored.HasFlag(ParamFlag::is_audio_sample_path);
    if (isSamplePath || !stored.HasFlag(ParamFlag::ignoreonload))
    {
        const auto kind = static_cast<size_t>(SaveKindOf(list, stored));
        // Save lists use the bare position, unlike the lists above. An internal parameter
        // 0x80000005 with a float default and savedinstate becomes entry 5 in mStateSaveLists[1].
        const ParamRef indexRef{GetParamListIndex(localId), &stored};
        if (isSamplePath || inState)
        {
            mStateSaveLists[kind].push_back(indexRef);
        }
        if (isSamplePath || inPreset)
        {
            mPresetSaveLists[kind].push_back(indexRef);
        }
    }
}

// Clears each derived list before refilling it, since AddToDerivedLists just appends. The name
// index, controller tables and engine map don't depend on flags and are left alone. References to
// the lists stay valid, but iterators and element pointers into them do not.
void InstrumentParamDesc::RebuildDerivedLists()
{
    mMappingRoleParams.clear();
    mPrefFileParams.clear();
    mStateOnlyParams.clear();
    mUnsavedParams.clear();
    mOptimizedLoadParams.clear();
    mVersionedParams.clear();
    mEngineListeners.clear();
    mStreamIds.clear();
    for (auto& saveList : mStateSaveLists)
    {
        saveList.clear();
    }
    for (auto& saveList : mPresetSaveLists)
    {
        saveList.clear();
    }
    // The order of addition, as AddDescriptor built them.
    for (const uint32_t localId : mAdditionOrder)
    {
        // The two lists alone can't tell how their records were interleaved, so the order comes
        // from mAdditionOrder, and the top bit of each id says which list to read.
        const bool internal = IsInternalParamId(localId);
        const auto& storage = internal ? mInternalParamDescriptors : mVstParamDescriptors;
        AddToDerivedLists(internal ? ParamListKind::Internal : ParamListKind::Vst,
                          storage[GetParamListIndex(localId)], localId);
    }
}

// The fallback is a member of the set, so the returned reference is valid for as long as the set
// lives, even for a bad id. Callers that must tell a bad id from a good one need another lookup.
const ParameterDescriptors& InstrumentParamDesc::GetDescriptor(uint32_t localId) const
{
    const uint32_t index = GetParamListIndex(localId);
    if (IsInternalParamId(localId))
    {
        if (index < mInternalParamDescriptors.size())
        {
            return mInternalParamDescriptors[index];
        }
        KESTAVO_PARAM_LOG(
            "internal", LogLevel::Error, "out of range internal param idx ",
            DumpLine("param_idx", index),
            DumpLine("mInternalParamDescriptors.size()", mInternalParamDescriptors.size()));
        return mDefaultDescriptor;
    }
    if (index < mVstParamDescriptors.size())
    {
        return mVstParamDescriptors[index];
    }
    KESTAVO_PARAM_LOG("internal", LogLevel::Error, "out of range vst param id ",
                      DumpLine("inId", localId),
                      DumpLine("mVstParamDescriptors.size()", mVstParamDescriptors.size()));
    return mDefaultDescriptor;
}

// Unlike GetDescriptor, this reports a bad id by null and logs nothing.
ParameterDescriptors* InstrumentParamDesc::GetMutableDescriptor(uint32_t localId)
{
    const uint32_t index = GetParamListIndex(localId);
    auto& storage = IsInternalParamId(localId) ? mInternalParamDescriptors : mVstParamDescriptors;
    return index < storage.size() ? &storage[index] : nullptr;
}

const ParameterDescriptors&
InstrumentParamDesc::GetDescriptorForKestavoMandatoryParameter(uint32_t localId) const
{
    const uint32_t index = GetParamListIndex(localId);
    const auto& storage =
        IsInternalParamId(localId) ? mInternalParamDescriptors : mVstParamDescriptors;
    if (index >= storage.size())
    {
        KESTAVO_THROW("GetDescriptorForKestavoMandatoryParameter");
    }
    return storage[index];
}

// The id found carries the internal bit when the name belongs to an internal parameter, so it can
// be passed straight to GetDescriptor.
std::optional<uint32_t> InstrumentParamDesc::GetValueIndexByName(std::string_view name) const
{
    const auto found = mNameIndex.find(name);
    if (found == mNameIndex.end())
    {
        return std::nullopt;
    }
    return found->second;
}

// Changes no flag that AddToDerivedLists reads, so no rebuild is needed afterwards.
void InstrumentParamDesc::MarkAsMidiChannelParam(uint32_t localId)
{
    if (ParameterDescriptors* descriptor = GetMutableDescriptor(localId))
    {
        descriptor->mVstFlags = 0;
        descriptor->SetFlag(ParamFlag::midiassignable, false);
        descriptor->mIsMidiChannelParam = true;
    }
}

// Fills the entries so that the position equals the channel: entry 0 is the parameter itself and
// entry n its copy for channel n. An unknown name returns before the table is touched, so an
// earlier binding of that controller stays.
void InstrumentParamDesc::BindMidiControllerParams(const std::string& name, int32_t controller)
{
    const auto localId = GetValueIndexByName(name);
    if (!localId)
    {
        return;
    }
    // A controller bound again takes its new parameter (the list is rebuilt, never appended to).
    ControllerEntries& entries = mControllerTable[controller];
    entries.clear();
    entries.emplace_back(*localId);

    for (int32_t channel = 1; channel <= kMidiChannelCount; ++channel)
    {
        const std::string channelName = "Channel" + std::to_string(channel) + "_" + name;
        const auto channelId = GetValueIndexByName(channelName);
        if (!channelId)
        {
            // A missing channel 1 means the parameter has no channel copies, which is normal and
            // not logged. A later gap is an error: with channels 1 to 3 present and 4 missing, the
            // entries stop at four and channels 5 to 16 are not looked up.
            if (channel > 1)
            {
                KESTAVO_PARAM_LOG("parameters", LogLevel::Error,
                                  "A MIDI channel VST3 param is missing: ", channelName);
            }
            break;
        }
        entries.emplace_back(*channelId);
        MarkAsMidiChannelParam(*channelId);
    }
    // Reached after an early break too, so the parameter is marked even when it has no channel
    // copies.
    MarkAsMidiChannelParam(*localId);
}

void InstrumentParamDesc::BindChannelControllerParam(const std::string& name, int32_t channel,
                                                     int32_t controller)
{
    if (const auto localId = GetValueIndexByName(name))
    {
        // Binding the same channel and controller again replaces the earlier parameter; an unknown
        // name is skipped without a log.
        mChannelControllerTable[{channel, controller}] = *localId;
    }
}

const ParameterDescriptors* InstrumentParamDesc::FindForBinding(uint32_t localId) const
{
    const uint32_t index = GetParamListIndex(localId);
    if (IsInternalParamId(localId))
    {
        if (index < mInternalParamDescriptors.size())
        {
            return &mInternalParamDescriptors[index];
        }
        KESTAVO_PARAM_LOG("parameters", LogLevel::Error, "out of range internal param index ",
                          DumpLine("param_index", index));
        return nullptr;
    }
    if (index < mVstParamDescriptors.size())
    {
        return &mVstParamDescriptors[index];
    }
    KESTAVO_PARAM_LOG("parameters", LogLevel::Error, "out of range vst param index ",
                      DumpLine("inParamId", localId));
    return nullptr;
}

// The engine index and the preprocessor index share one map as keys, so either number leads back
// to the local id. Binding 7 and 40 to parameter 3 gives the entries 7 to 3 and 40 to 3. If
// another parameter is later bound to 7, it takes over that entry.
bool InstrumentParamDesc::SetDescriptorPlugInsBinding(uint32_t localId,
                                                      std::optional<uint32_t> preProcessorIndex,
                                                      int32_t engineIndex)
{
    // Checks the range and logs, so the mutable lookup below can't return null.
    if (FindForBinding(localId) == nullptr)
    {
        return false;
    }
    ParameterDescriptors* descriptor = GetMutableDescriptor(localId);
    descriptor->mEngineParamIndex = engineIndex;
    mEngineMap[engineIndex] = localId;
    if (preProcessorIndex)
    {
        descriptor->mPreProcessorParamIndex = preProcessorIndex;
        mEngineMap[static_cast<int32_t>(*preProcessorIndex)] = localId;
    }
    return true;
}

bool InstrumentParamDesc::SetShouldBeSentToEngine(uint32_t localId)
{
    if (FindForBinding(localId) == nullptr)
    {
        return false;
    }
    // The engine listener list was filled from the earlier transmission value and still holds the
    // parameter until RebuildDerivedLists runs.
    GetMutableDescriptor(localId)->mTransmission = ParamTransmission::NotTransmitted;
    return true;
}

// An unset index is logged but still returned, so callers have to test for it;
// HasFirstMIDICCHelperVstIndex does so without logging.
uint32_t InstrumentParamDesc::GetFirstMIDICCHelperVstIndex() const
{
    if (mFirstMIDIHelper == kUnsetIndex)
    {
        CLog::CheckCondition("mFirstMIDIHelper != static_cast<uint32_t>(~0)", __LINE__,
                             __FILE_NAME__, "internal");
        KESTAVO_PARAM_LOG("internal", LogLevel::Error,
                          "First midi helper index is not initialized ");
    }
    return mFirstMIDIHelper;
}

ParamItemList* InstrumentParamDesc::CreateItemList()
{
    // The vector holds owning pointers, so the returned list keeps its address as more are
    // created.
    return mItemLists.emplace_back(std::make_unique<ParamItemList>()).get();
}

ParamItemList* InstrumentParamDesc::AttachNewItemList(ParameterDescriptors& descriptor)
{
    // A list attached earlier stays owned by the set, so pointers to it remain valid.
    descriptor.mItemList = CreateItemList();
    return descriptor.mItemList;
}

const MappingTools::TablePotardMapping*
InstrumentParamDesc::AddCustomMapping(const std::string& name,
                                      std::unique_ptr<MappingTools::TablePotardMapping> table)
{
    // Tested before the table is moved into the map. A refused table is destroyed on return, so
    // the caller must not keep a raw pointer to it.
    if (table == nullptr || mCustomMappings.count(name) != 0)
    {
        return nullptr;
    }
    return mCustomMappings.emplace(name, std::move(table)).first->second.get();
}

const MappingTools::TablePotardMapping*
InstrumentParamDesc::FindCustomMapping(std::string_view name) const
{
    const auto found = mCustomMappings.find(name);
    return found != mCustomMappings.end() ? found->second.get() : nullptr;
}

void InstrumentParamDesc::SetDescriptionVersion(uint8_t major, uint8_t minor, uint8_t bugfix)
{
    mVersion = {major, minor, bugfix};
}
} // namespace Kestavo
