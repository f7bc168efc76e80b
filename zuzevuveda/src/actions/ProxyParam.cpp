/*
 * Links a set of parameters so that a change of one is written to the others. Create reads the
 * ids, subscribes to each and takes a source id. ParamChangedNotification writes under that id and
 * ignores notifications that carry it, which keeps one edit from echoing through the set.
 */
#include "actions/ProxyParam.h"

#include "CException.h"
#include "actions/ParamForcer.h"

#include <cmath>

namespace Kestavo::ZuzevuvEda
{
std::unique_ptr<ProxyParam> ProxyParam::Create(const XmlNode* element,
                                               const ParamIdResolver& resolver,
                                               IActionController& controller, SShared& shared)
{
    std::unique_ptr<ProxyParam> proxy(
        new ProxyParam(ParamForcer::ReadParams(element, resolver, shared), controller));
    bool hostVisibleSeen = false;
    for (const ParamId id : proxy->mParamIds)
    {
        if (!IsInternalParamId(id))
        {
            if (hostVisibleSeen)
            {
                KESTAVO_THROW("ParamForcer: Only one param should be vst(usualy the param used by "
                              "engine) , others should be internal ");
            }
            hostVisibleSeen = true;
        }
        controller.AddParamListener(id, proxy.get());
    }
    proxy->mSourceId = controller.TakeNextSourceId();
    return proxy;
}

ProxyParam::ProxyParam(std::vector<ParamId> ids, IActionController& controller)
    : mController(controller)
    , mParamIds(std::move(ids))
{
}

void ProxyParam::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    if (source == mSourceId)
    {
        return;
    }
    const float x = value.GetFloat();
    for (const ParamId other : mParamIds)
    {
        if (other == id)
        {
            continue;
        }
        const float current = mController.GetParamValue(other);
        // NaN never compares equal, so it is skipped explicitly on either side. If one parameter
        // moves to 0.7, another at 0.2 is written and a third already at 0.7 is left alone.
        if (current == x || std::isnan(current) || std::isnan(x))
        {
            continue;
        }
        mController.SetParamValue(mSourceId, other, value);
    }
}
} // namespace Kestavo::ZuzevuvEda
