#pragma once

#include "IFakeHost.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace Kestavo::Corvenna
{
/** A hosted plug-in that records the calls the AAX side makes and answers as set. */
class RecordingFakeHost : public IFakeHost
{
public:
    enum class Throw
    {
        kNothing,
        kCException,
        kStdException,
        kUnknown,
    };

    explicit RecordingFakeHost(Corvenna_Parameters* parameters, std::function<void()> onQuit = {})
        : IFakeHost(parameters)
        , mOnQuit(std::move(onQuit))
    {
    }

    bool Init() override { return true; }

    void Setup() override {}

    void Quit() override
    {
        ++mQuitCalls;
        if (mOnQuit)
        {
            mOnQuit();
        }
    }

    std::string GetVendor() override { return "Kestavo"; }

    std::string GetVersion() override { return "V1"; }

    int32_t GetUniqueId() override { return 0; }

    int32_t GetParameterCount() override { return 0; }

    bool GetParameterInfo(int32_t, std::string&, float&, bool&) override { return false; }

    void Process(Corvenna_AlgorithmContext* context) override;

    void SetProcessorParameter(int32_t, double) override {}

    void CloseGUI() override { ++mCloseGuiCalls; }

    void CreateGUI(AAX_IViewContainer* container) override
    {
        ++mCreateGuiCalls;
        mContainer = container;
    }

    void GetViewSize(float& width, float& height) override
    {
        width = 640.0f;
        height = 480.0f;
    }

    int32_t OnTimer() override
    {
        ++mTimerCalls;
        return 0;
    }

    void GetState(int32_t& size, void*) override { size = 60; }

    void SetState(uint32_t, const void*) override {}

    int32_t GetInputLayout() override { return mLayout; }

    int32_t GetBypassParameterIndex() override { return mBypassIndex; }

    std::atomic<int32_t> mProcessCalls{0};
    int32_t mQuitCalls = 0;
    int32_t mCreateGuiCalls = 0;
    int32_t mCloseGuiCalls = 0;
    int32_t mTimerCalls = 0;
    AAX_IViewContainer* mContainer = nullptr;
    int32_t mLayout = kStereoInStereoOut;
    int32_t mBypassIndex = -1;
    Throw mThrow = Throw::kNothing;
    /** Written to output channel 0 by Process, one value for the whole block. */
    float mRenderValue = 0.5f;

private:
    std::function<void()> mOnQuit;
};
} // namespace Kestavo::Corvenna
