#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "preset_parameters_lock": keeps chosen parameters at their values across preset loads while a
// lock parameter is on. The kept values follow the user's edits; after a preset has been applied
// to the slot, ApplyLock writes them back over the preset's (source id 4, which the lock itself
// ignores). @thread message (ApplyLock on the thread of the preset load step)
class PresetParametersLock : public IParamAction
{
public:
    // Attribute "lock"; "param" children with "name".
    static std::unique_ptr<PresetParametersLock> Create(const XmlNode* element,
                                                        const ParamIdResolver& resolver,
                                                        IActionController& controller,
                                                        SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // Writes the kept values that differ from the current ones when the lock is on (above 0.5)
    // and marks the preset modified for each; true when anything was written.
    bool ApplyLock();

    ParamId GetLockId() const { return mLockId; }

private:
    explicit PresetParametersLock(IActionController& controller);

    void NotifyModified(ParamId id);

    ParamId mLockId = kNoParamId;
    // Kept values in the order the parameters were declared.
    std::vector<std::pair<ParamId, float>> mFloats;
    std::vector<std::pair<ParamId, std::vector<uint8_t>>> mData;
    std::unordered_map<ParamId, size_t> mFloatIndex;
    std::unordered_map<ParamId, size_t> mDataIndex;
    IActionController& mController;
};
} // namespace Kestavo::ZuzevuvEda
