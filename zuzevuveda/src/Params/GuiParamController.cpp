/*
 * Filters parameter notifications down to one followed id and hands each accepted change to one of
 * two virtual handlers, chosen by its source.
 */
#include "Params/GuiParamController.h"

#include "Params/IParamManager.h"

namespace Kestavo
{
GuiParamController::GuiParamController(IParamManager* manager, ParamId followedId,
                                       int32_t ignoredSource, void* data)
    : mParamManager(manager)
    , mFollowedId(followedId)
    , mIgnoredSource(ignoredSource)
    , mData(data)
{
}

// The followed id is still needed here, as the manager finds the registration by it.
GuiParamController::~GuiParamController()
{
    if (mParamManager != nullptr)
    {
        mParamManager->UnregisterController(mFollowedId, this);
    }
}

void GuiParamController::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                  int32_t source)
{
    // The ignored source is tested before routing, so ignoring kFloatChangeSource silences
    // HandleFloatParamChanged too.
    if (id != mFollowedId || source == mIgnoredSource)
    {
        return;
    }
    if (source == kFloatChangeSource)
    {
        HandleFloatParamChanged(value, source);
    }
    else
    {
        HandleParamChanged(value, source);
    }
}

void GuiParamController::HandleParamChanged(const ParamValue&, int32_t)
{
}

void GuiParamController::HandleFloatParamChanged(const ParamValue&, int32_t)
{
}
} // namespace Kestavo
