#pragma once

#include "IFakeHost.h"
#include "PluginDiscovery.h"
#include "aax/AAX_CEffectParameters.h"

#include <atomic>
#include <memory>
#include <string>

namespace Kestavo::Corvenna
{
class CWrapperGUI;

/**
 * The AAX parameters object of one instance of the effect: made by the procedure the description
 * registers, owned by the host. Its construction finds the plug-in module in the trusted places,
 * has the module's host made, checks the maker and the identifier and starts the plug-in; it owns
 * that host. The AAX parameters mirror the hosted plug-in's, plus the master bypass; two chunks
 * keep an instance: the controls ('elck') and the hosted plug-in's state ('Vel2').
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

    /** The base's initialisation, then a mono input adapted for a VST3-hosted plug-in. */
    AAX_Result Initialize(AAX_IController* controller) override;
    AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
    /** A value the host confirms: forwarded to the hosted plug-in, coupled with its bypass,
        stored and sent into the algorithm context. */
    AAX_Result UpdateParameterNormalizedValue(const char* parameterID, double value,
                                              AAX_EUpdateSource source) override;
    /** Field 10 receives this object; every other field's block is zero-filled. */
    AAX_Result ResetFieldData(AAX_CFieldIndex field, void* block, uint32_t size) const override;
    AAX_Result GetNumberOfChunks(int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;

    /** Null when no plug-in is hosted. @thread any */
    IFakeHost* GetHostedPlugin() const { return mHostedPlugin.get(); }

    /** The editor object that shows this instance; told when this object goes first. */
    void SetEditor(CWrapperGUI* editor) { mEditor = editor; }

    void ForgetEditor(const CWrapperGUI* editor)
    {
        if (mEditor == editor)
        {
            mEditor = nullptr;
        }
    }

    /** Takes a started host as the hosted plug-in (what discovery does once it has one). */
    void AdoptHostedPlugin(std::unique_ptr<IFakeHost> host) { mHostedPlugin = std::move(host); }

    /** Raised while the hosted plug-in's state loads: the render callback skips the instance. */
    bool IsBusy() const { return mBusy.load(std::memory_order_acquire); }

    void SetBusy(bool busy) { mBusy.store(busy, std::memory_order_release); }

    /** False while the hosted editor edits a parameter: host updates are not passed on. */
    bool IsForwardingHostUpdates() const { return mForwardHostUpdates.load(); }

    void SetForwardingHostUpdates(bool forward) { mForwardHostUpdates.store(forward); }

    /** Renames the AAX parameters after the hosted plug-in's titles; their automatable flags
        cannot change. Always 0. */
    int32_t UpdateParameterInfos();

    /** Asks the host for each mirrored parameter whose hosted value differs from the one the
        host holds; returns how many. Run after every restore, whoever tells the host else. */
    int32_t MirrorChangedValues();

    /** The hosted index an AAX identifier names: decimal digits only, within int32; -1 else. */
    static int32_t IndexFromIdentifier(const char* identifier);

    static constexpr const char* kMasterBypassID = "MasterBypassID";

    /** Makes the host of a kind ("vst3", "vst") for the plug-in module at a path; null for a
        kind it has no host for. The module sets it, tests their own. */
    using HostMaker = std::unique_ptr<IFakeHost> (*)(Corvenna_Parameters* parameters,
                                                     const std::string& kind,
                                                     const std::string& modulePath);
    static void SetHostMaker(HostMaker maker);
    static HostMaker GetHostMaker();

protected:
    AAX_Result EffectInit() override;

private:
    /** Discovery, host creation and the maker and identifier checks. */
    void FindAndStartPlugin();

    /** The module file the hosted plug-in was loaded from; outlives the host. */
    std::unique_ptr<TrustedModule> mModuleFile;
    CWrapperGUI* mEditor = nullptr;
    std::unique_ptr<IFakeHost> mHostedPlugin;
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mForwardHostUpdates{true};
};

static_assert(sizeof(std::atomic<bool>) == 1);
} // namespace Kestavo::Corvenna
