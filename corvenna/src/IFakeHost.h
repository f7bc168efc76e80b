#pragma once

#include "Corvenna_AlgorithmContext.h"

#include <cstdint>
#include <string>

class AAX_IViewContainer;

namespace Kestavo::Corvenna
{
class Corvenna_Parameters;

/**
 * The wrapped plug-in module as the AAX side sees it: one host per instance, made, owned and
 * deleted by its Corvenna_Parameters. Construction only loads; everything but the identity
 * operations is valid from Init to Quit. Process, GetBypassParameterIndex and GetInputLayout run
 * on the render thread and must not block; everything else on the host's non-real-time side,
 * the editor operations and OnTimer on its user-interface thread.
 */
class IFakeHost
{
public:
    /** Channel layouts of GetInputLayout. */
    enum Layout : int32_t
    {
        kMonoInMonoOut = 0,
        kStereoInStereoOut = 1,
        kMonoInStereoOut = 2,
    };

    /** `parameters` owns this host. */
    explicit IFakeHost(Corvenna_Parameters* parameters);
    virtual ~IFakeHost();

    IFakeHost(const IFakeHost&) = delete;
    IFakeHost& operator=(const IFakeHost&) = delete;

    /** Starts the plug-in; the answer is not consulted by the parameters object. */
    virtual bool Init() = 0;
    virtual void Setup() = 0;
    virtual void Quit() = 0;
    virtual std::string GetVendor() = 0;
    virtual std::string GetVersion() = 0;
    virtual int32_t GetUniqueId() = 0;
    /** -1 without a plug-in. */
    virtual int32_t GetParameterCount() = 0;
    /** The current normalized value, not the default; false: not shown to the AAX host. */
    virtual bool GetParameterInfo(int32_t index, std::string& name, float& value,
                                  bool& automatable) = 0;
    /** @thread audio */
    virtual void Process(Corvenna_AlgorithmContext* context) = 0;
    virtual void SetupProcessing(bool offline);
    virtual void SetProcessorParameter(int32_t index, double value) = 0;
    virtual void SetControllerParameter(int32_t index, double value);
    virtual void CloseGUI() = 0;
    virtual void CreateGUI(AAX_IViewContainer* container) = 0;
    virtual void GetViewSize(float& width, float& height) = 0;
    /** Always 0. */
    virtual int32_t OnTimer();
    /**
     * Without `data` only the size: the state bytes plus the 56-byte chunk header and 4. With
     * `data`, `size` comes in as the room the chunk record has: the state is written only when
     * it fits, and `size` goes out as what it needs.
     */
    virtual void GetState(int32_t& size, void* data) = 0;
    virtual void SetState(uint32_t size, const void* data) = 0;
    /** @thread audio */
    virtual int32_t GetInputLayout();
    /** -1 when the plug-in has no bypass parameter of its own. @thread audio */
    virtual int32_t GetBypassParameterIndex();
    virtual std::string GetBypassParameterId();
    /**
     * A host with one mono input: gives the wrapped processor one mono input bus and a mono or a
     * stereo output bus, and reports the layout from then on. False when this host cannot (only
     * the VST3 host can).
     */
    virtual bool ArrangeMonoInput(bool stereoOutput);

    Corvenna_Parameters* GetParameters() const { return mParameters; }

protected:
    Corvenna_Parameters* const mParameters;
    std::string mBypassParameterId;
};
} // namespace Kestavo::Corvenna
