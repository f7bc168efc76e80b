#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "param_forcer": pins its parameters to one normalized value; a change by anybody else is set
// back at once. @thread message
class ParamForcer : public IParamAction
{
public:
    // Attributes: "val" (0 to 1, read as written); children "multiple_params" with "param".
    static std::unique_ptr<ParamForcer> Create(const XmlNode* element,
                                               const ParamIdResolver& resolver,
                                               IActionController& controller, SShared& shared);

    // The ids of the "multiple_params" children, in document order (shared with "proxy_param").
    static std::vector<ParamId> ReadParams(const XmlNode* element, const ParamIdResolver& resolver,
                                           SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    float GetForcedValue() const { return mForcedValue; }

    const std::vector<ParamId>& GetParamIds() const { return mParamIds; }

private:
    ParamForcer(float forcedValue, std::vector<ParamId> ids, IActionController& controller);

    float mForcedValue;
    std::vector<ParamId> mParamIds;
    IActionController& mController;
    int32_t mSourceId = 0;
};
} // namespace Kestavo::ZuzevuvEda
