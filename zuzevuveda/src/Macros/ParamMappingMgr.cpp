// ParamMappingMgr: construction, start and shutdown, the parameter access helpers and the
// low-level operations on mappings and base values.

#include "Macros/ParamMappingMgr.h"

#include "CLog.h"
#include "Macros/IMacroPanel.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/IMappingWidget.h"
#include "Macros/ParamMappingMgrParts.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The reserved parameters the manager listens to from the start.
constexpr const char* kWatchedNames[] = {"MIDI Assign",     "MidiControllerName",
                                         "MapAssignModeOn", "MapControllerTab",
                                         "Macro Edited",    "CurrentMapAssignTargetParamId"};

} // namespace

ParamMappingMgr::ParamMappingMgr(IMappingController& controller)
    : mController(controller)
{
}

ParamMappingMgr::~ParamMappingMgr() = default;

// Parameter access ------------------------------------------------------------------------------

float ParamMappingMgr::Value(ParamId id) const
{
    // Without a parameter the result is -1 and the controller is not asked.
    return id == kNoTarget ? -1.0f : mController.GetParamValue(id);
}

bool ParamMappingMgr::Write(int32_t source, ParamId id, float value)
{
    return id != kNoTarget && mController.SetParamValue(source, id, ParamValue(value));
}

bool ParamMappingMgr::WriteIfChanged(int32_t source, ParamId id, float value)
{
    return id != kNoTarget && mController.SetParamValueIfChanged(source, id, ParamValue(value));
}

bool ParamMappingMgr::WriteInt(int32_t source, ParamId id, int32_t value)
{
    // The number goes out as its 4 raw bytes, not as a float, and GetMappedTarget copies the same
    // 4 bytes back.
    return id != kNoTarget && mController.SetParamValue(source, id, ParamValue(&value, 4));
}

// Writes text as a data value of the size the parameter's default has. With a default of 8 bytes,
// "Filter" is padded with two zero bytes and a text of 10 characters is cut to 8, then without a
// terminator. If the default is no data or is empty, the text is sent at its own length.
bool ParamMappingMgr::WriteText(ParamId id, const std::string& text)
{
    if (id == kNoTarget)
    {
        return false;
    }
    std::string bytes = text;
    const ParamValue& initial = Descriptor(id).mDefaultValue;
    if (initial.IsData() && initial.GetSize() > 0)
    {
        bytes.resize(initial.GetSize(), '\0'); // fixed-size text: padded, or cut at its size
    }
    return mController.SetParamValue(MappingSource::kInternal, id,
                                     ParamValue(bytes.data(), bytes.size()));
}

const ParameterDescriptors& ParamMappingMgr::Descriptor(ParamId id) const
{
    return mController.GetParamDescriptor(id);
}

std::optional<uint32_t> ParamMappingMgr::SlotOf(ParamId id) const
{
    if (id == kNoTarget)
    {
        return std::nullopt;
    }
    const uint32_t slot = GetSlotOfParamId(id);
    // Callers index mSlots with the result, so an id whose slot lies outside the array must end
    // here and not reach them.
    if (slot >= kSlotCount)
    {
        CLog::Log("internal", LogLevel::Error, "out of range slot id");
        return std::nullopt;
    }
    return slot;
}

std::optional<ParamId> ParamMappingMgr::Reserved(std::string_view name) const
{
    const ParamId id = mController.ResolveParamName(0, name);
    return id == kNoTarget ? std::nullopt : std::optional<ParamId>(id);
}

size_t ParamMappingMgr::ItemCount(std::string_view reservedName) const
{
    const auto id = Reserved(reservedName);
    // An unknown reserved name counts as having no items, so Init can pass the result on without a
    // check of its own.
    return id ? Descriptor(*id).GetItemList().GetCount() : 0;
}

std::string ParamMappingMgr::TextValue(ParamId id) const
{
    const auto data = mController.GetParamDataValue(id);
    if (!data)
    {
        return {};
    }
    std::string text(data->begin(), data->end());
    // Cuts the padding that WriteText adds. A text that fills the whole field has no zero byte and
    // is returned complete.
    const size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Maps a normalised value to an item index by cutting the range into n equal parts. With 5 items,
// 0.5 gives 2.5 and so step 2, while 1.0 gives 5 and is clamped to 4. A parameter without items is
// at step 0.
int32_t ParamMappingMgr::StepOf(ParamId id) const
{
    const auto n = static_cast<int32_t>(Descriptor(id).GetItemList().GetCount());
    if (n == 0)
    {
        return 0;
    }
    const float scaled = static_cast<float>(n) * Value(id);
    // Converting a NaN or infinite float to an integer is undefined, so such a value is turned
    // into 0 first.
    const auto step = static_cast<int32_t>(std::isfinite(scaled) ? scaled : 0.0f);
    return std::clamp(step, 0, n - 1);
}

bool ParamMappingMgr::IsSwitchParam(ParamId id) const
{
    return Descriptor(id).GetItemList().GetCount() == 2;
}

IUndoHistory* ParamMappingMgr::Undo() const
{
    // Null when no preset manager is set, which is the state Shutdown leaves, so callers have to
    // test the result.
    return mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
}

// Shared look-ups -------------------------------------------------------------------------------

const MappableEntry* ParamMappingMgr::FindMappable(ParamId id, uint32_t* slot) const
{
    const auto owner = SlotOf(id);
    if (!owner)
    {
        return nullptr;
    }
    const auto found = mSlots[*owner].mMappables.find(id);
    if (found == mSlots[*owner].mMappables.end())
    {
        return nullptr;
    }
    // Written only when the entry is found; on a null result the caller's variable keeps its old
    // value.
    if (slot != nullptr)
    {
        *slot = *owner;
    }
    return &found->second;
}

// Picks the slot by rising priority: the loading slot, then the entry's own target slot if it is
// not negative, then the slot fixed by the family configuration. With loading slot 2, target slot
// 1 and a configured slot 3 the result is 3; with kCurrentSlot configured it is 1. The
// configuration pointer is used unchecked, which holds because InitMappableParameters stores no
// entry without one.
int32_t ParamMappingMgr::TargetSlotOf(const MappableEntry& entry) const
{
    int32_t slot = static_cast<int32_t>(mLoadingSlot);
    if (entry.targetSlot >= 0)
    {
        slot = entry.targetSlot;
    }
    if (entry.config->mSlot != MappingFamilyConfig::kCurrentSlot)
    {
        slot = entry.config->mSlot;
    }
    return slot;
}

MappingFamily* ParamMappingMgr::FindFamily(uint32_t slot, const std::string& name)
{
    auto& families = mSlots[slot].mFamilies;
    const auto found = families.find(name);
    return found == families.end() ? nullptr : &found->second;
}

const MappingFamily* ParamMappingMgr::FindFamily(uint32_t slot, const std::string& name) const
{
    const auto& families = mSlots[slot].mFamilies;
    const auto found = families.find(name);
    return found == families.end() ? nullptr : &found->second;
}

// Tells whether target already leads back to source through the live mappings of all slots, by a
// depth-first walk along the source and target pairs. If 1 drives 2 and 2 drives 3, asking for 3
// to drive 1 walks 1, 2, 3 and returns true. A parameter mapped to itself is found at the first
// step.
bool ParamMappingMgr::WouldLoop(ParamId source, ParamId target) const
{
    if (source == kNoTarget || target == kNoTarget)
    {
        return false;
    }
    std::vector<ParamId> pending{target};
    std::set<ParamId> seen;
    while (!pending.empty())
    {
        const ParamId id = pending.back();
        pending.pop_back();
        if (id == source)
        {
            return true;
        }
        // An id already visited is not expanded again, which ends the walk even when the mappings
        // contain a cycle. Once more than 4096 ids have been seen nothing further is expanded; the
        // pending ones are still compared with source.
        if (!seen.insert(id).second || seen.size() > 4096)
        {
            continue;
        }
        for (const SlotMapping& slot : mSlots)
        {
            for (const auto& [name, family] : slot.mFamilies)
            {
                // Bounded by the shorter of the two lists, as they are separate vectors that are
                // read pairwise.
                for (size_t i = 0; i < family.sources.size() && i < family.targets.size(); ++i)
                {
                    if (family.sources[i] == id && family.targets[i] != kNoTarget)
                    {
                        pending.push_back(family.targets[i]);
                    }
                }
            }
        }
    }
    return false;
}

// Lifecycle -------------------------------------------------------------------------------------

bool ParamMappingMgr::Init(IMappingPresetSide* presets, int32_t instrumentIndex,
                           const std::string& resourcesFolder)
{
    // A repeated call changes nothing and returns true, whatever the first load returned.
    if (mInitialised)
    {
        return true;
    }
    mPresetManager = presets;
    mSlots[0].mInstrumentIndex = instrumentIndex;
    // The live and the pending records both get their numbers, because SwapSlotState exchanges
    // whole records and each must be complete on either side.
    mPendingSlots[0].mInstrumentIndex = instrumentIndex;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        mSlots[i].mSlotIndex = static_cast<int32_t>(i);
        mPendingSlots[i].mSlotIndex = static_cast<int32_t>(i);
    }
    // Three steps that depend on each other: the macros are collected first because mConfig.Load
    // needs their count, and InitMappableParameters runs last because it looks up the families
    // that Load has read. A count mismatch is only logged here and does not stop the start.
    CollectMacroParameters(mPendingSlots[0], 0, instrumentIndex, ItemCount("Macro Edited"));
    const bool loaded =
        mConfig.Load(resourcesFolder, instrumentIndex, mPendingSlots[mLoadingSlot].mMacroIds.size(),
                     mControllerNames);
    InitMappableParameters(mPendingSlots[0], 0, instrumentIndex);
    const auto listen = [this](std::string_view name)
    {
        if (const auto id = Reserved(name))
        {
            mController.AddParamListener(*id, this);
        }
    };
    for (const char* name : kWatchedNames)
    {
        listen(name);
    }
    if (const auto first = Reserved("ControllerTabSelect1"))
    {
        // The tab parameters are taken as consecutive ids from the first one, and HasParam skips
        // those the controller does not have.
        for (ParamId k = 0; k < kSlotCount; ++k)
        {
            if (mController.HasParam(*first + k))
            {
                mController.AddParamListener(*first + k, this);
            }
        }
    }
    // Set even if the configuration failed to load; the caller learns of that from the result
    // alone.
    mInitialised = true;
    return loaded;
}

// Unloads the slots first, then removes the listeners that Init added, by the same names and the
// same run of tab ids. A name added to one side has to be handled on the other too.
void ParamMappingMgr::Shutdown()
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        UnloadSlot(i, false);
    }
    for (const char* name : kWatchedNames)
    {
        if (const auto id = Reserved(name))
        {
            mController.UnregisterController(*id, this);
        }
    }
    if (const auto first = Reserved("ControllerTabSelect1"))
    {
        for (ParamId k = 0; k < kSlotCount; ++k)
        {
            if (mController.HasParam(*first + k))
            {
                mController.UnregisterController(*first + k, this);
            }
        }
    }
    mPresetManager = nullptr;
}

void ParamMappingMgr::SwapSlotState(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // The former live record becomes the pending one and nothing is freed. The audio table is
    // published afterwards because it has to follow the record that is now live.
    std::swap(mSlots[slot], mPendingSlots[slot]);
    SetMappingChanged();
    PublishAudioTable();
}

// Rebuilds the macro lists of a record from the instrument's descriptors. A macro is a mappable
// parameter with more than one mapping. After the call mMacroIds, mMacroNameIds and mMacroNames
// have equal length, whatever the result, so one index serves all three.
bool ParamMappingMgr::CollectMacroParameters(SlotMapping& record, uint32_t slot, int32_t instrument,
                                             size_t expectedCount)
{
    record.mMacroIds.clear();
    record.mMacroNameIds.clear();
    record.mMacroNames.clear();
    if (const InstrumentParamDesc* set = mController.GetInstrumentDescriptors(instrument))
    {
        for (const ParamRef& ref : set->GetMappingRoleParams())
        {
            // Descriptor ids are relative to the instrument; the slot's stride moves them to its
            // id range. In slot 0 they stay as they are.
            const ParamId id = ref.mId + slot * kParamSlotStride;
            const ParameterDescriptors& d = *ref.mDescriptor;
            if (d.HasRole(MappingRole::mappable) && d.nb_mapping > 1)
            {
                record.mMacroIds.push_back(id);
            }
            if (d.HasRole(MappingRole::is_macro_name_param))
            {
                record.mMacroNameIds.push_back(id);
            }
        }
    }
    bool result = true;
    const size_t macros = record.mMacroIds.size();
    // No name parameters at all is a valid setup: every macro gets kNoTarget. Only a number that
    // is neither zero nor the macro count is an error.
    if (record.mMacroNameIds.empty())
    {
        record.mMacroNameIds.assign(macros, kNoTarget);
    }
    else if (record.mMacroNameIds.size() != macros)
    {
        CLog::Log("parameters", LogLevel::Error, "There is ", macros,
                  " macro parameters, but there is ", record.mMacroNameIds.size(),
                  " parameters to give the name of these macros. These numbers should be equal.");
        // Pads or cuts to the macro count: with 8 macros and 6 name parameters the last two get
        // kNoTarget, with 10 the last two are dropped.
        record.mMacroNameIds.resize(macros, kNoTarget);
        result = false;
    }
    record.mMacroNames.resize(macros);
    if (expectedCount != macros)
    {
        CLog::Log("parameters", LogLevel::Error, "The parameter ", "Macro Edited", " has ",
                  expectedCount, " macros, but there are actually ", macros,
                  " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with "
                  "mappable=\"1\" and nb_mapping=\"X\", X > 1)");
        return false;
    }
    return result;
}

// Rebuilds the mappable entries of a record and gives each an empty widget list. Widgets
// registered before are forgotten, and mConfig must already hold its families, or every parameter
// is logged and left out.
void ParamMappingMgr::InitMappableParameters(SlotMapping& record, uint32_t slot, int32_t instrument)
{
    record.mMappables.clear();
    record.mWidgets.clear();
    if (const InstrumentParamDesc* set = mController.GetInstrumentDescriptors(instrument))
    {
        for (const ParamRef& ref : set->GetMappingRoleParams())
        {
            const ParameterDescriptors& d = *ref.mDescriptor;
            if (!d.HasRole(MappingRole::mappable))
            {
                continue;
            }
            const ParamId id = ref.mId + slot * kParamSlotStride;
            const std::string family = CutTrailingDigits(d.mapping_param);
            const MappingFamilyConfig* config = mConfig.FindFamily(family);
            // Leaving the parameter out keeps the rule that each stored entry has a configuration,
            // which TargetSlotOf depends on.
            if (config == nullptr)
            {
                const std::string shown =
                    instrument >= 0 && instrument < static_cast<int32_t>(kInstrumentTableSize)
                        ? JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrument), true)
                        : std::string();
                CLog::Log("parameters", LogLevel::Error, "Couldn't find parameter ", family,
                          " in the list of mapped parameters for instrument ", shown, ".");
                continue;
            }
            // In a slot other than 0 the target slot is the slot itself. In slot 0 the descriptor
            // decides, and a negative mapped_slot there lets TargetSlotOf fall back to the loading
            // slot.
            record.mMappables[id] = {config, d.name, d.mapping_param, d.nb_mapping,
                                     slot != 0 ? static_cast<int32_t>(slot) : d.mapped_slot};
            record.mWidgets[id] = {};
        }
    }
    // Effects may have no mappable parameters, so only other categories are logged. A negative
    // instrument is looked up as row 0 to avoid a wrapped unsigned index.
    if (record.mMappables.empty() &&
        JuceKestavoLib::GetInstrumentCategory(static_cast<uint32_t>(std::max(instrument, 0))) !=
            JuceKestavoLib::ProductTable::kEffectCategory)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "InitMappableParameters : Couldn't find any mappable parameters.");
    }
}

// Empties the live record of a slot and then removes what other slots still hold that points into
// it: mappings, listeners and base values. The mappable entries and widget lists stay until
// InitMappableParameters rebuilds them. A slot out of range is no error. With releaseMacros, the
// macros of slot 0 give up all their targets, not just those in this slot.
bool ParamMappingMgr::UnloadSlot(uint32_t slot, bool releaseMacros)
{
    if (slot >= kSlotCount)
    {
        return true;
    }
    if (mMacroPanel != nullptr)
    {
        // Told first, while the record still has its families and macros.
        mMacroPanel->OnSlotUnloaded(slot);
    }
    SlotMapping& record = mSlots[slot];
    for (auto& [id, widgets] : record.mWidgets)
    {
        for (IMappingWidget* widget : widgets)
        {
            widget->SetMappingText({});
            widget->Repaint();
        }
    }
    // The base value goes together with the listener, so that GetOrAddBaseValue starts afresh if
    // the same id is mapped again.
    for (const ParamId id : record.mListened)
    {
        mController.UnregisterController(id, this);
        mBaseValues.Erase(id);
    }
    for (const auto& [id, place] : record.mMappingParamIndex)
    {
        mController.UnregisterController(id, this);
    }
    record.mMappingParamIndex.clear();
    record.mListened.clear();
    // Cleared before the loop over all slots, so that loop finds none of this slot's own families
    // and deals with those of the others.
    record.mFamilies.clear();
    record.mMacroIds.clear();
    record.mMacroNameIds.clear();
    record.mMacroNames.clear();

    for (uint32_t r = 0; r < kSlotCount; ++r)
    {
        for (auto& [name, family] : mSlots[r].mFamilies)
        {
            for (size_t k = 0; k < family.mappingParamIds.size(); ++k)
            {
                // A negative slot makes GetMappedTarget return the number as stored, without
                // adding a stride.
                const ParamId stored = GetMappedTarget(family.mappingParamIds[k], -2);
                if (stored == kNoTarget || GetSlotOfParamId(stored) >= kSlotCount)
                {
                    continue;
                }
                const ParamId driver = k < family.sources.size() ? family.sources[k] : kNoTarget;
                const bool macroDriver = driver != kNoTarget && Descriptor(driver).nb_mapping > 1;
                // Releases a mapping if its target lies in the unloaded slot. The second part goes
                // further: for macro drivers of slot 0 it releases targets in other slots as well.
                if (GetSlotOfParamId(stored) == slot || (releaseMacros && r == 0 && macroDriver))
                {
                    // The index is passed so that SetMapping need not search for it. Clearing also
                    // skips its slot check, which applies to real targets only.
                    SetMapping(family.mappingParamIds[k], -2, kNoTarget, family, k);
                    if (macroDriver && releaseMacros)
                    {
                        // Runs after the mapping is cleared, so the parameter keeps its present
                        // value but is no longer treated as driven by this macro.
                        ApplyDrivenValue(MappingSource::kInternal, stored, Value(stored));
                    }
                }
            }
        }
    }
    for (SlotMapping& live : mSlots)
    {
        // erase returns the next position, so the iterator is advanced by hand only when nothing
        // was removed.
        for (auto it = live.mListened.begin(); it != live.mListened.end();)
        {
            if (GetSlotOfParamId(*it) == slot)
            {
                mController.UnregisterController(*it, this);
                mBaseValues.Erase(*it);
                it = live.mListened.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    PublishAudioTable();
    return true;
}

// Reads the target held by a mapping parameter. Missing data, fewer than 4 bytes or a stored -1
// all mean no target. For a real slot the stored number is relative: 12 read for slot 2 gives 12
// plus two strides. For kAnySlot or a negative slot it is returned unchanged.
ParamId ParamMappingMgr::GetMappedTarget(ParamId mappingParam, int32_t slot) const
{
    int32_t stored = -1;
    if (const auto data = mController.GetParamDataValue(mappingParam);
        data && data->size() >= sizeof(stored))
    {
        std::memcpy(&stored, data->data(), sizeof(stored));
    }
    if (stored == -1)
    {
        return kNoTarget;
    }
    const auto value = static_cast<ParamId>(stored);
    return slot == MappingFamilyConfig::kAnySlot || slot < 0
               ? value
               : value + static_cast<ParamId>(slot) * kParamSlotStride;
}

// Stores a target in the mapping parameter and in the family, where kNoTarget clears both. The
// family keeps the full id, the parameter the slot-relative one that GetMappedTarget expands
// again. A target from a wrong slot is refused and leaves both as they were, though the change
// flag is already set.
void ParamMappingMgr::SetMapping(ParamId mappingParam, int32_t slot, ParamId target,
                                 MappingFamily& family, std::optional<size_t> index)
{
    mMappingChanged.exchange(true);
    ParamId stored = target;
    if (target != kNoTarget && slot != MappingFamilyConfig::kAnySlot && slot != 0)
    {
        const auto targetSlot = SlotOf(target);
        if (!targetSlot || (static_cast<int32_t>(*targetSlot) != slot && *targetSlot != 0))
        {
            CLog::Log("parameters", LogLevel::Error, "Can't set mapping: paramid ",
                      static_cast<int32_t>(target), " doesn't belong to slot ", slot);
            return;
        }
        // Takes the target's slot offset off: for slot 2, an id of 12 plus two strides is stored
        // as 12. A target given in slot 0 form passes the check above and is stored unchanged.
        stored = target - *targetSlot * kParamSlotStride;
    }
    // Without an index the position is searched by the mapping parameter. If it is not in the
    // family, only the parameter is written, with no loop check and no change to the targets.
    if (!index)
    {
        const auto found =
            std::find(family.mappingParamIds.begin(), family.mappingParamIds.end(), mappingParam);
        if (found != family.mappingParamIds.end())
        {
            index = static_cast<size_t>(found - family.mappingParamIds.begin());
        }
    }
    if (index && *index < family.targets.size())
    {
        const ParamId driver = *index < family.sources.size() ? family.sources[*index] : kNoTarget;
        // Asked before the new target is entered in the family. The driver's old target is still
        // listed, but cannot distort the answer, since the walk ends as soon as it reaches the
        // driver.
        if (WouldLoop(driver, target))
        {
            CLog::Log("parameters", LogLevel::Error, "Can't set mapping: paramid ",
                      static_cast<int32_t>(target), " drives ", static_cast<int32_t>(driver),
                      " already; the mapping would loop");
            // A mapping that would loop is replaced by no mapping; the previous target does not
            // come back.
            target = kNoTarget;
            stored = kNoTarget;
        }
        family.targets[*index] = target;
    }
    WriteInt(MappingSource::kInternal, mappingParam, static_cast<int32_t>(stored));
    // Published last, after the family and the parameter both hold the new target.
    PublishAudioTable();
}

// The first fallback wins: asked with 0.25 and later with 0.75, it returns 0.25 both times, until
// SetBaseValue changes the value or UnloadSlot erases it.
float ParamMappingMgr::GetOrAddBaseValue(ParamId id, float fallback)
{
    if (const auto found = mBaseValues.Find(id))
    {
        return *found;
    }
    mBaseValues.Set(id, fallback);
    return fallback;
}

void ParamMappingMgr::SetBaseValue(ParamId id, float value)
{
    mBaseValues.Set(id, value);
}

void ParamMappingMgr::MarkEdited(ParamId id)
{
    // Without a preset manager there is nobody to tell and the call does nothing.
    if (mPresetManager != nullptr)
    {
        // The descriptors carry no sub-part number: every parameter belongs to sub-part 0.
        mPresetManager->MarkParameterEdited(id, static_cast<int32_t>(id / kParamSlotStride), 0);
    }
}
} // namespace Kestavo::ZuzevuvEda
