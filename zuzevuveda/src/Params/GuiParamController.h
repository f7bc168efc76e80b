#pragma once

#include "Params/IParamListener.h"

#include <cstdint>

namespace Kestavo
{
class IParamManager;

// Base of the editor's parameter controllers: follows one parameter id and routes its changes.
// @thread message
class GuiParamController : public IParamListener
{
public:
    // Changes from this source go to HandleFloatParamChanged.
    static constexpr int32_t kFloatChangeSource = 6;
    static constexpr int32_t kNoIgnoredSource = -1;

    // manager is not owned and must outlive the controller (null for none); data is the caller's
    // opaque pointer, handed back with every edit notification.
    GuiParamController(IParamManager* manager, ParamId followedId,
                       int32_t ignoredSource = kNoIgnoredSource, void* data = nullptr);
    // Unregisters from the manager, then the listener's own registrations go.
    ~GuiParamController() override;

    // Ignored unless id is the followed id and source is not the ignored source.
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    virtual void HandleParamChanged(const ParamValue& value, int32_t source);
    virtual void HandleFloatParamChanged(const ParamValue& value, int32_t source);

    ParamId GetFollowedId() const { return mFollowedId; }

    void SetIgnoredSource(int32_t source) { mIgnoredSource = source; }

    // The token the manager gave at registration (-1 before).
    int32_t GetToken() const { return mToken; }

    void* GetUserData() const { return mData; }

protected:
    IParamManager* mParamManager;
    ParamId mFollowedId;
    int32_t mIgnoredSource;
    int32_t mToken = -1;
    void* mData;
};
} // namespace Kestavo
