#pragma once

#include "VST3/BaseController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
/** The tests' peer of the controller: what they reach of it that the product never reads. */
class BaseControllerTestAccess
{
public:
    /** Off: every block runs the engines, those that bring nothing while they rest too. */
    static void SetRestingBlocksSkipped(BaseController& c, bool skipped)
    {
        c.mRestingBlocksSkipped = skipped;
    }

    // The description files the start-up found.
    static const std::string& GetParamXmlPath(const BaseController& c) { return c.mParamXML; }

    static const std::string& GetActionsXmlPath(const BaseController& c) { return c.mActionsXML; }

    static const std::string& GetControllersMidiPrefsPath(const BaseController& c)
    {
        return c.mControllersPrefMidi;
    }

    static const std::string& GetGuiXmlPath(const BaseController& c) { return c.mGUIXML; }

    static const std::string& GetAccessibilityStatePath(const BaseController& c)
    {
        return c.mAccessibilityState;
    }

    static const std::string& GetResourcesVersion(const BaseController& c)
    {
        return c.mResourcesVersion;
    }

    /** The module's file name without its extension ("veltrane_vst3"). */
    static const std::string& GetModuleStem(const BaseController& c) { return c.mModuleStem; }

    // The services the controller made.
    /** The preview player, null unless the controller offers previews. */
    static PreviewStreamPlayer* GetPreviewPlayer(const BaseController& c)
    {
        return c.mPreviewPlayer.get();
    }

    /** The manager of the hardware MIDI controllers and the MIDI output; null without one. */
    static IOutputMidiManager* GetOutputMidiManager(const BaseController& c)
    {
        return c.mOutputMidiManager.get();
    }

    static IRemoteConsole* GetRemoteConsole(const BaseController& c)
    {
        return c.mRemoteConsole.get();
    }

    static BaseControllerMessageListener* GetMessageListener(const BaseController& c)
    {
        return c.mMessageListener.get();
    }

    static ParameterNotifier& GetParameterNotifier(BaseController& c) { return c.mNotifier; }

    /** How many host parameters slot 0's main set holds. */
    static size_t GetHostParameterCount(BaseController& c)
    {
        return c.Record(0, false).mVstParameters.size();
    }

    static UndoSystem& GetUndoHistory(BaseController& c) { return c.mUndoSystem; }

    /** The processor host's queues and slots; the queues are owned from here on. */
    static void SetProcessorHost(BaseController& c, std::unique_ptr<ProcessDataManager> processData,
                                 IProcessorSlotHost* slots)
    {
        c.SetProcessorHost(std::move(processData), slots);
    }

    // The processing set-up.
    /** False while the last set-up's rate lies outside the engine's range. */
    static bool IsSampleRateSupported(const BaseController& c)
    {
        return c.mSampleRateSupported.load();
    }

    static float GetMinimumSampleRate(const BaseController& c) { return c.mSampleRateMinimum; }

    static float GetMaximumSampleRate(const BaseController& c) { return c.mSampleRateMaximum; }

    // The editor.
    /** The editor view the last createView made, while it lives. */
    static Steinberg::IPlugView* GetPlugView(const BaseController& c) { return c.mPlugView; }

    static const std::string& GetSelectedGuiResolution(const BaseController& c)
    {
        return c.mSelectedGuiResolution;
    }

    // The slots' records.
    static void SetCarryOverLists(BaseController& c, int32_t instrumentId,
                                  BaseController::CarryOverLists lists)
    {
        c.SetCarryOverLists(instrumentId, std::move(lists));
    }

    /** The instrument id of a slot's main (false) or shadow (true) record; 0 past slot 2. */
    static int32_t GetRecordInstrumentId(const BaseController& c, uint32_t slot, bool shadow)
    {
        return c.GetRecordInstrumentId(slot, shadow);
    }

    static void SetSlotEngineChanged(BaseController& c, uint32_t slot, bool changed,
                                     int32_t set = 0)
    {
        c.SetSlotEngineChanged(slot, changed, set);
    }

    /** The instrument whose view the slot shows ("" when none). */
    static const std::string& GetSlotLoadedInstrument(const BaseController& c, uint32_t slot)
    {
        return c.GetSlotLoadedInstrument(slot);
    }

    // Hardware browsing.
    /** The last load was asked by the keyboard's screens (LoadBrowsedPreset with stop). */
    static bool IsLoadedFromHardware(const BaseController& c)
    {
        return c.mHardwareBrowsing.mLoadedFromHardware;
    }
};
} // namespace Kestavo::ZuzevuvEda
