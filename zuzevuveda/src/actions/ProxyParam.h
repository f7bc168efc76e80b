#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <memory>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "proxy_param": keeps a set of parameters equal; a change of one is copied to every other that
// does not hold the value already. At most one host-visible parameter (the one the engine uses);
// the others are internal. @thread message
class ProxyParam : public IParamAction
{
public:
    // Children "multiple_params" with "param", as "param_forcer" reads them.
    static std::unique_ptr<ProxyParam> Create(const XmlNode* element,
                                              const ParamIdResolver& resolver,
                                              IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<ParamId>& GetParamIds() const { return mParamIds; }

private:
    ProxyParam(std::vector<ParamId> ids, IActionController& controller);

    IActionController& mController;
    std::vector<ParamId> mParamIds;
    int32_t mSourceId = 0;
};
} // namespace Kestavo::ZuzevuvEda
