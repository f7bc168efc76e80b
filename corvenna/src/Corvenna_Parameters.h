#pragma once

#include "IFakeHost.h"
#include "aax/AAX_CEffectParameters.h"

#include <atomic>
#include <memory>
#include <string>

namespace Kestavo::Corvenna
{
/**
 * The AAX parameters object of one instance of the effect: made by the procedure the description
 * registers, owned by the host. It owns the hosted plug-in; until discovery of the plug-in module
 * is built, every instance is one without sound, editor or hosted state.
 * @thread host's non-real-time side, but for the flags and the hosted-plug-in pointer, which the
 * render callback reads
 */
class Corvenna_Parameters : public AAX_CEffectParameters
{
public:
    /** Logs "Corvenna_Parameters::Create"; null when the object cannot be made. */
    static AAX_IEffectParameters* Create();

    Corvenna_Parameters();
    /** Quits and deletes the hosted plug-in. */
    ~Corvenna_Parameters() override;

    /** Field 10 receives this object; every other field's block is zero-filled. */
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* block, uint32_t size) const override;

    /** Null when no plug-in is hosted. @thread any */
    IFakeHost* GetHostedPlugin() const { return mHostedPlugin.get(); }

    /** Takes a started host as the hosted plug-in (what discovery does once it has one). */
    void AdoptHostedPlugin(std::unique_ptr<IFakeHost> host) { mHostedPlugin = std::move(host); }

    /** Raised while the hosted plug-in's state loads: the render callback skips the instance. */
    bool IsBusy() const { return mBusy.load(std::memory_order_acquire); }

    void SetBusy(bool busy) { mBusy.store(busy, std::memory_order_release); }

    /** False while the hosted editor edits a parameter: host updates are not passed on. */
    bool IsForwardingHostUpdates() const { return mForwardHostUpdates.load(); }

    void SetForwardingHostUpdates(bool forward) { mForwardHostUpdates.store(forward); }

    /** Reads the hosted plug-in's parameter titles again; 0 while there is nothing to read. */
    int32_t UpdateParameterInfos() { return 0; }

    /** Makes the host of the plug-in module at a path; the module sets it, tests their own. */
    using HostMaker = std::unique_ptr<IFakeHost> (*)(Corvenna_Parameters* parameters,
                                                     const std::string& modulePath);
    static void SetHostMaker(HostMaker maker);
    static HostMaker GetHostMaker();

private:
    std::unique_ptr<IFakeHost> mHostedPlugin;
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mForwardHostUpdates{true};
};

static_assert(sizeof(std::atomic<bool>) == 1);
} // namespace Kestavo::Corvenna
