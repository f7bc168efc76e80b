#pragma once

#include "CHandleMidi.h"
#include "CVST3Loader.h"
#include "DynamicLibrary.h"
#include "IAAXHost.h"
#include "IFakeHost.h"
#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

namespace Kestavo::Corvenna
{
/**
 * The hosted plug-in as a VST3 module: loads the module file (ModuleEntry before the factory,
 * ModuleExit before it is freed), picks the class of category "Audio Module Class" and leaves the
 * objects to its loader; turns each AAX render call into one process call. Never fails toward its
 * caller: what it could not load is absent, and every operation tests for it.
 */
class CFakeHostVST3 : public IFakeHost, public ZuzevuvEda::IAAXHost
{
public:
    CFakeHostVST3(Corvenna_Parameters* parameters, const std::string& modulePath);
    /** Hosts a factory that lives in this process (no module); takes one reference. */
    CFakeHostVST3(Corvenna_Parameters* parameters, Steinberg::IPluginFactory* factory);
    ~CFakeHostVST3() override;

    bool Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;

    int32_t GetUniqueId() override { return 0; }

    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& name, float& value,
                          bool& automatable) override;
    void Process(Corvenna_AlgorithmContext* context) override;
    void SetupProcessing(bool offline) override;
    void SetProcessorParameter(int32_t index, double value) override;
    void SetControllerParameter(int32_t index, double value) override;

    void CloseGUI() override {}

    void CreateGUI(AAX_IViewContainer*) override {}

    void GetViewSize(float&, float&) override {}

    int32_t OnTimer() override;

    /** The blob: the controller state's length N (32-bit little-endian), then its N bytes;
        `size` is N + 60. */
    void GetState(int32_t& size, void* data) override;
    /** `size` is the chunk's: N must fit in size - 60; a blob that does not is refused. */
    void SetState(uint32_t size, const void* data) override;
    bool ArrangeMonoInput(bool stereoOutput) override;

    int32_t GetInputLayout() override;
    int32_t GetBypassParameterIndex() override;
    std::string GetBypassParameterId() override;

    void HandleParameterMouseEvent(int32_t, int32_t) override {}

    CVST3Loader* GetLoader() const { return mVst3Loader.get(); }

    CHandleMidi& GetMidi() { return mMidi; }

    const Steinberg::PClassInfo& GetClassInfo() const { return mClassInfo; }

private:
    using ModuleExitFunction = bool (*)();

    /** Picks the class of category "Audio Module Class" and keeps a reference for the loader. */
    void TakeFactory(Steinberg::IPluginFactory* factory);

    std::unique_ptr<DynamicLibrary> mModule;
    ModuleExitFunction mModuleExit = nullptr;
    Steinberg::IPluginFactory* mFactory = nullptr;
    std::unique_ptr<CVST3Loader> mVst3Loader;
    Steinberg::PClassInfo mClassInfo{};
    Steinberg::PClassInfo2 mClassInfo2{};
    bool mOffline = false;
    CHandleMidi mMidi;
};
} // namespace Kestavo::Corvenna
