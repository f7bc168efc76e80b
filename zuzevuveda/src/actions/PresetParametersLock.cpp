/*
 * Holds chosen parameters at kept values while a lock parameter is on. Create reads the names from
 * XML and makes the object a listener of those parameters and of the lock. From then on edits
 * reach the kept values through ParamChangedNotification, as floats or as byte blocks, each kind
 * with a map from id to position. ApplyLock goes the other way and writes the kept values to the
 * controller, so it has to run once the preset's own values are in place.
 */
#include "actions/PresetParametersLock.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Preset/IPresetManager.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

std::unique_ptr<PresetParametersLock> PresetParametersLock::Create(const XmlNode* element,
                                                                   const ParamIdResolver& resolver,
                                                                   IActionController& controller,
                                                                   SShared& shared)
{
    std::unique_ptr<PresetParametersLock> lock(new PresetParametersLock(controller));
    lock->mLockId = ActionFileParsingHelper::ReadParamId(element, "lock", resolver, shared);
    if (lock->mLockId == kNoParamId)
    {
        KESTAVO_THROW("[PresetParametersLock] Lock parameter not found");
    }
    BuildArrayNodes(
        element, shared, "param",
        [&](const XmlNode* child)
        {
            const std::string name = ActionFileParsingHelper::ReadRequired(child, "name", shared);
            const ParamId id = resolver(name);
            if (id == kNoParamId)
            {
                KESTAVO_THROW("[PresetParametersLock] Lockable parameter not found: " + name);
            }
            const ParameterDescriptors& descriptor = controller.GetParamDescriptor(id);
            if (!descriptor.mDefaultValue.IsData())
            {
                // The index is the size before the append, so it is the position the new pair
                // gets: 0 for the first float, 1 for the next. A parameter listed twice fails the
                // emplace and is not added again.
                if (lock->mFloatIndex.emplace(id, lock->mFloats.size()).second)
                {
                    lock->mFloats.emplace_back(id, controller.GetParamValue(id));
                }
            }
            else if (lock->mDataIndex.emplace(id, lock->mData.size()).second)
            {
                // The size of the default value fixes the size of the kept block; later copies are
                // cut to it.
                lock->mData.emplace_back(
                    id, std::vector<uint8_t>(descriptor.mDefaultValue.GetSize(), 0));
            }
        },
        BuildArrayOption::kNumericAsDouble);
    // Listeners are added after the whole element has been read, so a throw above destroys a lock
    // the controller does not point to yet.
    for (const auto& entry : lock->mFloats)
    {
        controller.AddParamListener(entry.first, lock.get());
    }
    for (const auto& entry : lock->mData)
    {
        controller.AddParamListener(entry.first, lock.get());
    }
    controller.AddParamListener(lock->mLockId, lock.get());
    return lock;
}

PresetParametersLock::PresetParametersLock(IActionController& controller)
    : mController(controller)
{
}

void PresetParametersLock::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                    int32_t source)
{
    // Values set by a load are no edits. Taken here, they would replace the kept values before
    // ApplyLock could write those back.
    if (mController.IsPresetLoading() || mController.IsRestoringState() ||
        source == ActionSource::kPresetLock || source == ActionSource::kPresetLike ||
        mController.IsAnySlotBuildingEditor())
    {
        return;
    }
    // Any change of the lock, on or off, takes a new snapshot, so switching it on keeps what is
    // set at that moment.
    if (id == mLockId)
    {
        for (auto& [paramId, kept] : mFloats)
        {
            kept = mController.GetParamValue(paramId);
        }
        for (auto& [paramId, kept] : mData)
        {
            if (const auto current = mController.GetParamDataValue(paramId))
            {
                std::copy_n(current->begin(), std::min(current->size(), kept.size()), kept.begin());
            }
        }
        return;
    }
    if (const auto found = mFloatIndex.find(id); found != mFloatIndex.end())
    {
        mFloats[found->second].second = value.GetFloat();
    }
    else if (const auto data = mDataIndex.find(id); data != mDataIndex.end() && value.IsData())
    {
        std::vector<uint8_t>& kept = mData[data->second].second;
        std::memcpy(kept.data(), value.GetData(), std::min(kept.size(), value.GetSize()));
    }
}

void PresetParametersLock::NotifyModified(ParamId id)
{
    if (JuceKestavoLib::IPresetManager* presets = mController.GetPresetManager())
    {
        // An id outside slots 0 to 2 is reported under slot 0.
        const uint32_t slot = GetSlotOfParamId(id);
        // The descriptors of this plug-in carry no preset part: every parameter is in part 0.
        presets->NotifyParamModified(id, slot < 3 ? slot : 0, 0);
    }
}

bool PresetParametersLock::ApplyLock()
{
    // Written as a negation so that NaN counts as off.
    if (!(mController.GetParamValue(mLockId) > 0.5f))
    {
        return false;
    }
    bool written = false;
    for (const auto& [id, kept] : mFloats)
    {
        if (mController.GetParamValue(id) != kept)
        {
            mController.SetParamValue(ActionSource::kPresetLock, id, ParamValue(kept));
            NotifyModified(id);
            written = true;
        }
    }
    for (const auto& [id, kept] : mData)
    {
        const auto current = mController.GetParamDataValue(id);
        // A block that is absent or shorter than the kept one counts as different; extra bytes
        // after the kept length are ignored.
        const bool same = current && current->size() >= kept.size() &&
                          std::equal(kept.begin(), kept.end(), current->begin());
        if (!same)
        {
            mController.SetParamValue(ActionSource::kPresetLock, id,
                                      ParamValue(kept.data(), kept.size()));
            NotifyModified(id);
            written = true;
        }
    }
    return written;
}
} // namespace Kestavo::ZuzevuvEda
