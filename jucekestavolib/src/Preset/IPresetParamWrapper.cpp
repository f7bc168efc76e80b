/*
 * Moves values between a PresetData and the live parameters of a slot, and keeps the identities
 * and version texts that go with them. Applying goes from ApplyPresetToParameters, which picks the
 * ids, into ApplyPresetDataToParams, which runs the hooks, stamps the versions and then writes;
 * CopyPartParameters ends there too. Stamping overwrites the saved version texts that
 * IsPresetVersionSupported compares, so that check belongs before an apply.
 */
#include "Preset/IPresetParamWrapper.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetVersions.h"
#include "Vocabulary/ProductTable.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Decides both whether slot 0's keys can stand in for a slot's and whether the edited part may be
// one of the preset's children.
bool IsMultiHost(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == ProductTable::kHostProductId;
}

/** Two-number comparison of a saved version against an installed one. */
bool IsNewer(const std::string& saved, const std::string& installed)
{
    return VersionAStrictlyGreaterThanVersionB(saved, installed);
}
} // namespace

IPresetParamWrapper::IPresetParamWrapper(IPresetManager* manager)
    : mPresetManager(manager)
{
}

bool IPresetParamWrapper::ApplyPresetToParameters(PresetData& preset, std::int32_t slot,
                                                  std::int32_t useAlternateSet)
{
    // A multi-host preset that holds a single preset keeps it under slot 0's keys.
    const bool singleInHost =
        IsMultiHost(preset.id.instrumentId) && preset.id.mode != PresetDataId::eMode_Multi;
    // Only the ids fall back to slot 0. With slot 2 and a multi-host preset not in multi mode, the
    // ids are those of slot 0, while 2 still goes on to ApplyPresetDataToParams, which looks up
    // the part with it.
    const std::vector<std::uint32_t> ids =
        GetParameterIds(singleInHost ? 0 : slot, useAlternateSet);
    return ApplyPresetDataToParams(ids, preset, slot, useAlternateSet);
}

std::string IPresetParamWrapper::GetInstrumentVersion(std::int32_t instrumentId) const
{
    if (instrumentId == ProductTable::kThisInstrumentId)
    {
        return kPluginVersionText;
    }
    // Tested before the cast below, which would turn -1 into 4294967295.
    if (instrumentId < 0)
    {
        return "0";
    }
    const ProductRow* row = ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    return row != nullptr ? std::to_string(row->version) : "0";
}

PresetData IPresetParamWrapper::CollectPresetData(std::int32_t slot)
{
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    // Works on a copy, so collecting leaves the manager's current preset as it was.
    PresetData copy = current != nullptr ? *current : PresetData();
    BeginCollect(copy, slot, 0);
    for (const std::uint32_t id : GetParameterIds(slot, 0))
    {
        StoreParameter(copy, id, 0);
    }
    return copy;
}

PresetData IPresetParamWrapper::CollectPartPresetData(std::int32_t part, std::int32_t slot)
{
    PresetData collected;
    for (const std::uint32_t id : GetPartParamIds(part, slot))
    {
        StoreParameter(collected, id, 0);
    }
    return collected;
}

std::vector<std::uint32_t> IPresetParamWrapper::GetPartParamIds(std::int32_t part,
                                                                std::int32_t slot) const
{
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : GetParameterIds(slot, 0))
    {
        if (GetParameterPart(id) == part)
        {
            ids.push_back(id);
        }
    }
    return ids;
}

bool IPresetParamWrapper::ApplyPresetDataToParams(const std::vector<std::uint32_t>& ids,
                                                  PresetData& preset, std::int32_t slot,
                                                  std::int32_t flag)
{
    // Slots count parts from 1: slot 1 is children[0], slot 2 is children[1]. Slot 0, or a slot
    // past the children, takes the path with hooks and stamping.
    if (slot > 0 && static_cast<std::size_t>(slot) <= preset.children.size())
    {
        const PresetDataId& part = preset.children[static_cast<std::size_t>(slot) - 1];
        if (part.name.empty() || part.pack.empty())
        {
            // A part that no preset file named: its values are taken as they are.
            for (const std::uint32_t id : ids)
            {
                ApplyParameter(preset, id, flag);
            }
            return true;
        }
    }
    // The hooks get the preset by mutable reference and finish for every id before the first value
    // is written, so a change one of them makes reaches all the writes below. They also run before
    // stamping, while the saved versions can still be read.
    for (const std::uint32_t id : ids)
    {
        BeforeApplyParam(preset, id, flag);
    }
    BeforeApplyPreset(preset, slot, flag);
    StampInstrumentVersions(preset);
    for (const std::uint32_t id : ids)
    {
        ApplyParameter(preset, id, flag);
    }
    return true;
}

bool IPresetParamWrapper::CopyPartParameters(std::int32_t source, std::int32_t target,
                                             std::int32_t slot)
{
    // The collected values pass through up to three conversions: slot keys to a single preset,
    // source part to target part, and back to slot keys. Copying part 1 to part 2 in slot 0 runs
    // only the middle one, then writes the ids of part 2.
    PresetData copied = CollectPartPresetData(source, slot);
    if (slot != 0)
    {
        // The values sit under the slot's keys: take them out as a single preset of this
        // instrument, which the slot conversion below puts back under the same keys.
        copied.id = PresetDataId();
        copied.id.instrumentId = ProductTable::kHostProductId;
        copied.id.mode = PresetDataId::eMode_Multi;
        copied.children.assign(2, PresetDataId());
        copied.childParts.assign(2, {});
        // Two children were assigned above, so only slots 1 and 2 have an entry to mark.
        if (slot == 1 || slot == 2)
        {
            copied.children[static_cast<std::size_t>(slot) - 1].instrumentId =
                ProductTable::kThisInstrumentId;
        }
        copied.ConvertCalvenorSlotToPluginSingle(static_cast<unsigned>(slot), false);
        copied.children.clear();
        copied.childParts.clear();
    }
    // Set only after the slot conversion, which needed the temporary host identity.
    copied.id = mPresetManager != nullptr ? GetEditedIdentity(*mPresetManager) : PresetDataId();
    copied.ConvertPresetChildXToChildY(source, target);
    if (slot != 0)
    {
        // Slot 0 is no slot of a multi: the conversion would only refuse it.
        copied.ConvertPresetToCalvenorSlot(static_cast<unsigned>(slot), 2);
    }
    return ApplyPresetDataToParams(GetPartParamIds(target, slot), copied, slot, 0);
}

void IPresetParamWrapper::StampInstrumentVersions(PresetData& preset) const
{
    preset.id.instrumentVersion = GetInstrumentVersion(preset.id.instrumentId);
    for (std::size_t i = 0; i < preset.children.size(); ++i)
    {
        PresetDataId& part = preset.children[i];
        part.instrumentVersion = GetInstrumentVersion(part.instrumentId);
        // The identity repeats the versions of its first two parts; later children are stamped
        // only in place.
        if (i == 0)
        {
            preset.id.instrumentVersionPart1 = part.instrumentVersion;
        }
        else if (i == 1)
        {
            preset.id.instrumentVersionPart2 = part.instrumentVersion;
        }
    }
    // A preset whose parts are named only in its identity keeps those versions current too.
    if (preset.children.empty() && preset.id.instrumentPart1 != 0)
    {
        preset.id.instrumentVersionPart1 = GetInstrumentVersion(preset.id.instrumentPart1);
    }
    // With exactly one child, the loop has already set the version of part 1, and only part 2
    // still takes its version from the identity.
    if (preset.children.size() < 2 && preset.id.instrumentPart2 != 0)
    {
        preset.id.instrumentVersionPart2 = GetInstrumentVersion(preset.id.instrumentPart2);
    }
    for (std::vector<PresetDataId>& subSlots : preset.childParts)
    {
        for (PresetDataId& identity : subSlots)
        {
            identity.instrumentVersion = GetInstrumentVersion(identity.instrumentId);
        }
    }
}

bool IsPresetVersionSupported(const PresetData& preset, std::int32_t productId,
                              const IPresetParamWrapper& wrapper)
{
    if (productId == ProductTable::kHostProductId)
    {
        for (const PresetDataId& part : preset.children)
        {
            // A part with instrument id 0 sets no version requirement; the parts after it are
            // still checked.
            if (part.instrumentId == 0)
            {
                continue;
            }
            const std::string installed = wrapper.GetInstrumentVersion(part.instrumentId);
            if (installed.empty())
            {
                return true;
            }
            // One part saved by a newer version refuses the whole preset. The comparison is
            // strict, so an equal version passes.
            if (IsNewer(part.instrumentVersion, installed))
            {
                return false;
            }
        }
        return true;
    }
    if (productId == 0)
    {
        return true;
    }
    const std::string installed = wrapper.GetInstrumentVersion(preset.id.instrumentId);
    if (installed.empty())
    {
        return true;
    }
    return !IsNewer(preset.id.instrumentVersion, installed);
}

PresetDataId GetEditedIdentity(const IPresetManager& manager)
{
    const PresetData* current = manager.GetCurrentPreset();
    if (current == nullptr)
    {
        return PresetDataId();
    }
    const std::int32_t part = manager.GetCurrentPart();
    // Parts count from 1, so part 2 reads children[1]; the bounds are tested before the
    // subtraction.
    if (IsMultiHost(current->id.instrumentId) && part >= 1 &&
        static_cast<std::size_t>(part) <= current->children.size())
    {
        return current->children[static_cast<std::size_t>(part) - 1];
    }
    return current->id;
}
} // namespace Kestavo::JuceKestavoLib
