#pragma once

#include "CHandleMidi.h"
#include "CVST3Loader.h"
#include "DynamicLibrary.h"
#include "IAAXHost.h"
#include "IFakeHost.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <memory>
#include <string>

namespace Kestavo::Corvenna
{
/**
 * The frame the hosted editor view resizes itself through: a resize request becomes the AAX
 * container's SetViewSize. It answers only FUnknown and IPlugFrame, so the plug-in keeps its own
 * message thread.
 */
class CPlugFrame : public Steinberg::IPlugFrame
{
public:
    explicit CPlugFrame(AAX_IViewContainer* container);
    virtual ~CPlugFrame() = default;

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID queried,
                                                 void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    std::atomic<Steinberg::uint32> mReferences{1};
    AAX_IViewContainer* mContainer;
};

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

    /** Detaches and releases the view; reports a view still referenced after its release. */
    void CloseGUI() override;
    /** Opens the plug-in's editor in the container's window (an X11 window id). */
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;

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

    /** The editor's gesture on parameter `parameterId` to the container's mouse handlers. */
    void HandleParameterMouseEvent(int32_t parameterId, int32_t kind) override;

    /** The open editor's view; null while closed. */
    Steinberg::IPlugView* GetView() const { return mView; }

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
    AAX_IViewContainer* mViewContainer = nullptr;
    Steinberg::IPlugView* mView = nullptr;
    CPlugFrame* mPlugFrame = nullptr;
};
} // namespace Kestavo::Corvenna
