#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "discrete_param_swapper": a target parameter stands for the internal proxy that a discrete
// selector chooses; target and active proxy are kept equal, and switching the selector hands the
// target's value to the newly active proxy. @thread message
class DiscreteParamSwapper : public IParamAction
{
public:
    // Attributes "selector_param", "target_param"; children "proxy_param" with "title".
    static std::unique_ptr<DiscreteParamSwapper>
    Create(const XmlNode* element, std::string_view tag, const ParamIdResolver& resolver,
           IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    uint32_t GetActiveIndex() const { return mActiveIndex; }

private:
    explicit DiscreteParamSwapper(IActionController& controller);

    uint32_t mActiveIndex = 0;
    ParamId mSelectorId = kNoParamId;
    ParamId mTargetId = kNoParamId;
    std::vector<ParamId> mProxyIds;
    IActionController& mController;
    int32_t mSourceId = 0;
};
} // namespace Kestavo::ZuzevuvEda
