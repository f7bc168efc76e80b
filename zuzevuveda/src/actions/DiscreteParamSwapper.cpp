/*
 * Links a target parameter to one of several proxies, chosen by a selector. Create resolves the
 * ids, checks them and registers the swapper as listener of all of them. ParamChangedNotification
 * then copies values between the target and the active proxy in whichever direction the change
 * came. Its own writes carry mSourceId, which keeps the copies from answering each other.
 */
#include "actions/DiscreteParamSwapper.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

std::unique_ptr<DiscreteParamSwapper> DiscreteParamSwapper::Create(const XmlNode* element,
                                                                   std::string_view tag,
                                                                   const ParamIdResolver& resolver,
                                                                   IActionController& controller,
                                                                   SShared& shared)
{
    std::unique_ptr<DiscreteParamSwapper> swapper(new DiscreteParamSwapper(controller));
    const std::string selectorName =
        ActionFileParsingHelper::ReadRequired(element, "selector_param", shared);
    swapper->mSelectorId = resolver(selectorName);
    if (swapper->mSelectorId == kNoParamId)
    {
        KESTAVO_THROW("[DISCRETE PARAM SWAPPER] Selector: Unknown Param ID: " + selectorName);
    }
    swapper->mTargetId =
        ActionFileParsingHelper::ReadParamId(element, "target_param", resolver, shared);
    if (swapper->mTargetId == kNoParamId)
    {
        KESTAVO_THROW("[DISCRETE PARAM SWAPPER] Target: Unknown Param ID: ");
    }
    BuildArrayNodes(
        element, shared, "proxy_param",
        [&](const XmlNode* child)
        {
            const ParamId id =
                ActionFileParsingHelper::ReadParamId(child, "title", resolver, shared);
            if (id == kNoParamId)
            {
                KESTAVO_THROW("[DISCRETE PARAM SWAPPER]  One of the Proxy Params ID undefined");
            }
            swapper->mProxyIds.push_back(id);
        },
        BuildArrayOption::kNumericAsDouble);
    const size_t itemCount =
        controller.GetParamDescriptor(swapper->mSelectorId).GetItemList().GetCount();
    // The selector's item index is used directly as an index into mProxyIds, so the counts must
    // match: a selector with 3 items needs 3 "proxy_param" nodes, in item order.
    if (itemCount != swapper->mProxyIds.size())
    {
        KESTAVO_THROW("[DISCRETE PARAM SWAPPER] You should specify as much proxy_param (" +
                      std::to_string(swapper->mProxyIds.size()) +
                      ") as items number in selector_param (" + std::to_string(itemCount) + ")");
    }
    // Taken before the listeners are added, so the swapper can recognise its own writes from the
    // first notification on.
    swapper->mSourceId = controller.TakeNextSourceId();
    controller.AddParamListener(swapper->mSelectorId, swapper.get());
    controller.AddParamListener(swapper->mTargetId, swapper.get());
    for (const ParamId proxy : swapper->mProxyIds)
    {
        // Only the proxies have to be internal parameters; selector and target are not checked for
        // it.
        if (!IsInternalParamId(proxy))
        {
            KESTAVO_THROW("ParamForcer (" + shared.SubstituteConstants(tag) +
                          ") : Only one param should be vst (usualy the param used by engine), "
                          "others should be internal");
        }
        controller.AddParamListener(proxy, swapper.get());
    }
    return swapper;
}

DiscreteParamSwapper::DiscreteParamSwapper(IActionController& controller)
    : mController(controller)
{
}

void DiscreteParamSwapper::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                    int32_t source)
{
    // Without the source test, a write to the proxy would come back as a proxy change and be
    // written to the target again. The empty test protects the indexing below, as a selector
    // without items passes Create with no proxies.
    if (source == mSourceId || mProxyIds.empty())
    {
        return;
    }
    if (id == mSelectorId)
    {
        mActiveIndex = ActionFileParsingHelper::ItemIndex(value.GetFloat(), mProxyIds.size());
        // The new proxy takes over the target's value, not the reverse. With the target at 0.7,
        // switching from item 0 to item 2 sets proxy 2 to 0.7, while proxy 0 keeps what it had.
        mController.SetParamValue(mSourceId, mProxyIds[mActiveIndex],
                                  ParamValue(mController.GetParamValue(mTargetId)));
    }
    else if (id == mTargetId)
    {
        mController.SetParamValue(mSourceId, mProxyIds[mActiveIndex], value);
    }
    else if (id == mProxyIds[mActiveIndex])
    {
        mController.SetParamValue(mSourceId, mTargetId, value);
    }
}
} // namespace Kestavo::ZuzevuvEda
