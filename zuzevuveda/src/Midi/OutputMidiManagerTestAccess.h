#pragma once

#include "Midi/OutputMidiManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/** The tests' peer of the manager: what they reach of it that the product never touches. */
class OutputMidiManagerTestAccess
{
public:
    /** The reader's side of the audio thread's queues, as the output worker empties them. */
    static bool PopParameter(OutputMidiManager& manager, Processor::OutputParameterChange& packet)
    {
        return manager.mParameterOutputQueue.Pop(packet);
    }

    static bool PopNote(OutputMidiManager& manager, uint32_t& message)
    {
        return manager.mMidiNotesOutputQueue.Pop(message);
    }

    /** Installs the executors a test records with, in place of the vocabulary's. */
    static void SetExecutorLookup(OutputMidiManager& manager,
                                  OutputActionExecutor (*lookup)(OutputActionType, int32_t))
    {
        manager.mFindExecutor = lookup;
    }

    /** Makes a description current without opening its devices. */
    static void SetCurrentName(OutputMidiManager& manager, const std::string& name)
    {
        manager.mCurrentControllerName = name;
    }

    /** Queues a parameter change for the timer, as a notification would. */
    static void AddPending(OutputMidiManager& manager, int32_t paramId, const ParamValue& value)
    {
        manager.mPending.push_back({paramId, value});
    }

    static size_t PendingCount(const OutputMidiManager& manager) { return manager.mPending.size(); }

    /** Replaces the steady clock the echo window reads. */
    static void SetClock(OutputMidiManager& manager, OutputMidiManager::SteadyClock clock)
    {
        manager.mSteadyNow = std::move(clock);
    }

    /** The pending sends, in order, as (parameter, float value). */
    static std::vector<std::pair<int32_t, float>> Pending(const OutputMidiManager& manager)
    {
        std::vector<std::pair<int32_t, float>> pending;
        for (const auto& send : manager.mPending)
        {
            pending.emplace_back(send.mParamId, send.mValue.GetFloat());
        }
        return pending;
    }

    /** The patch ids a controller change would copy from its description. */
    static void SetPatchIds(OutputMidiManager& manager, int32_t setValues, int32_t global)
    {
        manager.mPatchIdSetValues = setValues;
        manager.mPatchIdGlobal = global;
    }

    static const std::vector<ControllerDescription>&
    GetControllers(const OutputMidiManager& manager)
    {
        return manager.mControllers;
    }

    /** The parameters the manager listens to. */
    static const std::set<int32_t>& GetListenedParams(const OutputMidiManager& manager)
    {
        return manager.mListenedParams;
    }

    static const std::string& GetRequestedOutputName(const OutputMidiManager& manager)
    {
        return manager.mRequestedOutputName;
    }

    /** The factory that opens the ports; never null while the manager lives. */
    static const IMidiOutputPortFactory* GetPortFactory(const OutputMidiManager& manager)
    {
        return manager.mPortFactory.get();
    }

    /** The value last executed for a parameter (key -1: actions without one); none if never. */
    static std::optional<ParamValue> GetLastSentValue(const OutputMidiManager& manager,
                                                      int32_t paramId)
    {
        return manager.GetLastSentValue(paramId);
    }

    /** Replaces where the device names come from (JUCE's outputs by default). */
    static void SetDeviceNameSource(OutputMidiManager& manager,
                                    OutputMidiManager::DeviceNameSource source)
    {
        manager.mDeviceNames = std::move(source);
    }

    /** Whether ports come from JUCE because the shared-port library could not be used. */
    static bool UsesJuceFallback(const OutputMidiManager& manager) { return manager.mJuceFallback; }

    /** Makes the port current without a controller change. */
    static void SetPort(OutputMidiManager& manager, std::unique_ptr<IMidiOutputPort> port)
    {
        manager.TakeSendLock();
        manager.mPort = std::move(port);
        manager.ReleaseSendLock();
    }
};
} // namespace Kestavo::ZuzevuvEda
