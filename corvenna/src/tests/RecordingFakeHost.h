/*
 * Replaces the hosted plug-in in tests by answering from public fields and writing down what it is
 * asked to do. A test fills the fields first, lets the code under test make its calls, then reads
 * the counters and lists. Some calls feed later answers: SetState can change parameter values and
 * ArrangeMonoInput changes the reported layout.
 */
#pragma once

#include "IFakeHost.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::Corvenna
{
/** A hosted plug-in that records the calls the AAX side makes and answers as set. */
class RecordingFakeHost : public IFakeHost
{
public:
    // What Process throws: the project's own exception, a standard one, or a plain int that a
    // handler for std::exception would miss.
    enum class Throw
    {
        kNothing,
        kCException,
        kStdException,
        kUnknown,
    };

    // onQuit runs inside Quit, which lets a test look at the state of things at that moment; left
    // empty, it is skipped.
    explicit RecordingFakeHost(Corvenna_Parameters* parameters, std::function<void()> onQuit = {})
        : IFakeHost(parameters)
        , mOnQuit(std::move(onQuit))
    {
    }

    /** A parameter as the hosted plug-in reports it; an unreadable one fails GetParameterInfo. */
    struct Parameter
    {
        std::string mName;
        float mValue = 0.0f;
        bool mAutomatable = true;
        bool mReadable = true;
    };

    bool Init() override
    {
        ++mInitCalls;
        return true;
    }

    void Setup() override { ++mSetupCalls; }

    void Quit() override
    {
        ++mQuitCalls;
        if (mOnQuit)
        {
            mOnQuit();
        }
    }

    std::string GetVendor() override { return mVendor; }

    std::string GetVersion() override { return "V1"; }

    int32_t GetUniqueId() override { return mUniqueId; }

    int32_t GetParameterCount() override { return static_cast<int32_t>(mHostedParameters.size()); }

    bool GetParameterInfo(int32_t index, std::string& name, float& value,
                          bool& automatable) override
    {
        // The index is checked before the cast to size_t, which would turn -1 into a huge number.
        if (index < 0 || index >= GetParameterCount())
        {
            return false;
        }
        const Parameter& parameter = mHostedParameters[static_cast<size_t>(index)];
        name = parameter.mName;
        value = parameter.mValue;
        automatable = parameter.mAutomatable;
        // The outputs are filled even for an unreadable parameter, so a caller has to go by the
        // result and not by whether the name changed.
        return parameter.mReadable;
    }

    void Process(Corvenna_AlgorithmContext* context) override;

    void SetupProcessing(bool offline) override { mOfflineCalls.push_back(offline); }

    // Recorded apart from the controller's sets, so a test can tell which side received a value.
    // Neither call changes mHostedParameters.
    void SetProcessorParameter(int32_t index, double value) override
    {
        mProcessorSets.emplace_back(index, value);
    }

    void SetControllerParameter(int32_t index, double value) override
    {
        mControllerSets.emplace_back(index, value);
    }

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

    /** As the VST3 host writes it: N, then the N bytes of mState. */
    void GetState(int32_t& size, void* data) override;

    void SetState(uint32_t size, const void* data) override
    {
        const auto* bytes = static_cast<const char*>(data);
        // A null or short state is recorded too, with its size and an empty text, so refused input
        // still shows up in the list.
        mSetStates.emplace_back(size, data != nullptr && size >= 60
                                          ? std::string(bytes + 4, size - 60)
                                          : std::string());
        // A state moves the plug-in's values without telling its host.
        for (const auto& [index, value] : mValuesOfState)
        {
            // Entries beyond the parameter list are skipped, so mValuesOfState may name more
            // parameters than the test has set up.
            if (index < mHostedParameters.size())
            {
                mHostedParameters[index].mValue = value;
            }
        }
    }

    int32_t GetInputLayout() override { return mLayout; }

    int32_t GetBypassParameterIndex() override { return mBypassIndex; }

    std::string GetBypassParameterId() override { return mBypassId; }

    bool ArrangeMonoInput(bool stereoOutput) override
    {
        mArrangements.push_back(stereoOutput);
        // GetInputLayout reports this arrangement from now on, in place of the stereo default.
        mLayout = stereoOutput ? kMonoInStereoOut : kMonoInMonoOut;
        return true;
    }

    std::string mVendor = "Kestavo";
    int32_t mUniqueId = 0;
    std::vector<Parameter> mHostedParameters;
    std::string mBypassId;
    /** The hosted state; grows by mStateGrowth bytes after each size query. */
    std::string mState;
    // At zero, the size query and the fill that follows agree; above zero, a caller has to cope
    // with a state that grew in between.
    size_t mStateGrowth = 0;
    int32_t mInitCalls = 0;
    int32_t mSetupCalls = 0;
    std::vector<bool> mOfflineCalls;
    std::vector<bool> mArrangements;
    std::vector<std::pair<int32_t, double>> mControllerSets;
    std::vector<std::pair<int32_t, double>> mProcessorSets;
    std::vector<std::pair<uint32_t, std::string>> mSetStates;
    /** The values (by index) a restored state gives the plug-in. */
    std::vector<std::pair<size_t, float>> mValuesOfState;
    // Atomic, unlike the other counters, so a test may read it while another thread renders. The
    // rest need their own synchronisation if threads are involved.
    std::atomic<int32_t> mProcessCalls{0};
    int32_t mQuitCalls = 0;
    int32_t mCreateGuiCalls = 0;
    int32_t mCloseGuiCalls = 0;
    int32_t mTimerCalls = 0;
    AAX_IViewContainer* mContainer = nullptr;
    int32_t mLayout = kStereoInStereoOut;
    int32_t mBypassIndex = -1;
    // Stays in force until it is changed, so each further Process call throws as well.
    Throw mThrow = Throw::kNothing;
    /** Written to output channel 0 by Process, one value for the whole block. */
    float mRenderValue = 0.5f;

private:
    std::function<void()> mOnQuit;
};
} // namespace Kestavo::Corvenna
