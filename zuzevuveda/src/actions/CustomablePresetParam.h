#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "customablepresetparam": a discrete selector recalls fixed value lists for a group of
// parameters; its last position stands for the user's own ("custom") values, which a hand edit
// of a grouped parameter captures (moving the selector there). An optional lock parameter
// freezes the recall. @thread message
class CustomablePresetParam : public IParamAction
{
public:
    // Attributes "no-recall", "clear-recall-values-on-preset-loading"; children "preset_param",
    // "param" and "lock_param" (each with "name") and "preset" ("values", or "value" children).
    static std::unique_ptr<CustomablePresetParam> Create(const XmlNode* element,
                                                         const ParamIdResolver& resolver,
                                                         IActionController& controller,
                                                         SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<float>& GetCustomValues() const { return mCustomValues; }

    bool IsLocked() const { return mLocked; }

private:
    explicit CustomablePresetParam(IActionController& controller);

    void UpdateCustomValues();
    uint32_t SelectorPosition() const;

    ParamId mSelectorId = kNoParamId;
    std::vector<ParamId> mGroupedIds;
    size_t mPositionCount = 0; // n: the selector's number of value names
    IActionController& mController;
    std::vector<float> mCustomValues;
    std::vector<std::vector<float>> mPresets;
    bool mNoRecall = false;
    bool mClearOnPresetLoading = false;
    ParamId mLockId = kNoParamId;
    bool mLocked = false;
    bool mRecalling = false;
};
} // namespace Kestavo::ZuzevuvEda
