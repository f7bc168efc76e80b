#pragma once

#include "KestavoProcessor/IHardwareOutputQueues.h"
#include "KestavoProcessor/RealtimeLogLine.h"
#include "KestavoProcessorContract.h"
#include "Midi/ControllerDescription.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/IMidiOutputPort.h"
#include "Midi/IMidiOutputPortFactory.h"
#include "Midi/IOutputMidiManager.h"
#include "Midi/MidiAssignmentConfig.h"
#include "Midi/OutputRing.h"
#include "Params/IParamListener.h"
#include "xml_tools.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class MidiConfigManager;
}

namespace Kestavo::ZuzevuvEda
{
/**
 * Drives the hardware MIDI controllers: knows the described controllers (read from the controller
 * descriptions), the current one and its output port.
 *
 * The descriptions are the main file (controllers.prefmidi.xml beside the instrument description),
 * the files its "include" nodes name and the instrument's own "Veltrane V2.xml" in the shared
 * folder. Description errors are thrown as CException (number errors as the standard exceptions)
 * to the caller.
 *
 * Without a port factory of its own it opens ports through the shared-port library, else
 * through JUCE for its whole life. @thread message
 */
class OutputMidiManager : public IOutputMidiManager,
                          public IParamListener,
                          public juce::Timer,
                          public IHardwareOutputQueues
{
public:
    /** A description file larger than this is refused as unreadable. */
    static constexpr uintmax_t kMaxDescriptionBytes = 8u * 1024u * 1024u;
    /** Includes nest at most this deep in the name scan. */
    static constexpr int kMaxIncludeDepth = 16;

    explicit OutputMidiManager(IHardwareControllerHost* controller,
                               std::unique_ptr<IMidiOutputPortFactory> portFactory = nullptr);
    ~OutputMidiManager() override;

    /** Reads the file at `path`, then the three-argument form. */
    bool LoadMIDIControllers(const std::string& path, const ParamNameLookup& lookup);

    /**
     * Rebuilds the described controllers from the main description's root (none when it could not
     * be read), its includes and the instrument's own file, then selects the start-up controller
     * (an owner that cannot follow the change, its preset browser missing, is logged and the
     * controllers stay). False when there is no root or no "controller" node. Throws on a
     * description error; the controllers read before it stay, no controller is current and no
     * port is open.
     */
    bool LoadMIDIControllers(const XmlNode* root, const std::string& path,
                             const ParamNameLookup& lookup);

    /**
     * The names of the described controllers: the default one first (at top level), those of the
     * file, then of its includes at any depth and of the instrument's own file (top level), each
     * included name once. Includes that form a cycle or nest deeper than kMaxIncludeDepth are
     * refused with a logged error. Throws on a description error.
     */
    static std::vector<std::string> ParseControllerNames(const std::string& path, bool topLevel);

    /**
     * Makes the described controller of that name current; false off the message thread (a
     * thread holding the message manager's lock acts as it) and when its port could not be
     * opened.
     */
    bool SelectControllerByName(const std::string& name);

    /** Two operations that do nothing, kept in their place among the virtual ones. */
    virtual void Reserved1() {}

    virtual void Reserved2() {}

    /** How RPN values of the current controller read: 1, unsigned, always. */
    virtual int32_t GetRpnValueMode() const { return mRpnValueMode; }

    /**
     * Re-binds the current description's control actions to the current MIDI configuration
     * of `midiConfigs` (controlNumber -1: every control): an assigned control follows its
     * parameter with the Knob takeover on every channel, a free one follows nothing with None.
     * The key of a control action is used as the configuration's controller number. A newly
     * followed parameter gets the manager as listener. The audio road's snapshot is
     * republished afterwards.
     */
    void SendParamValues(JuceKestavoLib::MidiConfigManager& midiConfigs, int32_t controlNumber);

    /**
     * For every entry of an RPN (or NRPN) table that the hardware is sent by action, an rpn
     * (nrpn) action of its parameter, unless the description already has one for it.
     */
    static void AddRpnFeedbackActions(ControllerDescription& description,
                                      const JuceKestavoLib::MidiAssignmentConfig::RPNTable& table,
                                      bool isNRPN);

    /** Listens to every parameter that some description's parameter actions follow. */
    void ListenToDescribedParams();

    /**
     * Makes the description current: the one left gets its on_close actions, the pending sends
     * and last values are dropped, the port is closed and, when the description opens its
     * output, the device is chosen from deviceNames (given names, else the last device that
     * matches one of its output names) and opened. 1 when a port was opened (its init actions
     * ran), 0 when opening failed, 2 when there was nothing to open. Re-selecting the current
     * description with empty names keeps its devices while they are listed.
     */
    virtual int32_t SetCurrentController(ControllerDescription& description,
                                         const std::vector<std::string>& deviceNames,
                                         std::string& inputName, std::string& outputName);

    /** The system's MIDI output names, in the order the port factory indexes them. */
    using DeviceNameSource = std::function<std::vector<std::string>()>;

    /**
     * Logs "Device found : " per output device, then lists each description once per (output
     * name, device) pair that matches.
     */
    void FindMidiDevices(std::vector<const ControllerDescription*>& found) const;

    const std::string& GetInputDeviceName() const { return mInputDeviceName; }

    /** Forgets every description and the current controller, and closes the port. */
    void ClearControllers();

    /** The first description of that name, else the empty description. */
    ControllerDescription& FindController(const std::string& name);
    using IOutputMidiManager::FindController;

    const ControllerDescription& GetEmptyDescription() const { return mEmptyDescription; }

    /** The open port; null when none. @thread message */
    IMidiOutputPort* GetOpenPort() const { return mPort.get(); }

    /** The plug-in controller that owns the manager; null for a manager of its own. */
    IHardwareControllerHost* GetController() const { return mController; }

    /**
     * A newly connected device: the first description with an input name it matches becomes
     * current with that device. False when none matches.
     */
    bool SelectControllerForDevice(const std::string& inputDeviceName);

    /** A removed device: the current description, when it matches, gets its on_close actions. */
    void OnDeviceRemoved(const std::string& inputDeviceName);

    /** The patch ids of the current description, which the executors put in their messages. */
    int32_t GetPatchIdSetValues() const { return mPatchIdSetValues; }

    int32_t GetPatchIdGlobal() const { return mPatchIdGlobal; }

    /** Whether "rpn" and "nrpn" actions are kept off the wire: always, in this product. */
    bool IsRpnOutputSuppressed() const { return true; }

    /** The instrument's own description: the shared folder's "controllers/Veltrane V2.xml";
        empty when there is no shared folder. */
    static std::string GetInstrumentDescriptionPath();

    /** An entry of the secondary parameter queue (nothing in this system writes it). */
    struct SecondaryParameterEntry
    {
        int32_t mParamId = 0;
        int32_t mReserved = 0;
        float mValue = 0.0f;
    };

    /**
     * The audio thread's queues towards the controller. Each push takes no lock and allocates
     * nothing; a full queue drops the entry, logs on "parameters" at error at most once a second
     * (through the realtime log) and answers false. @thread audio
     */
    bool AddParameterPacketOnAudioMidiOutputQueue(
        const Processor::OutputParameterChange& packet) noexcept override;

    /** A note on (0x90) or off (0x80) on the channel, both data bytes masked to 7 bits; the part
        does not change the channel, since the engine's notes are never forwarded. */
    bool AddMidiNoteOnAudioMidiOutputQueue(uint8_t note, uint8_t velocity, uint8_t isNoteOn,
                                           uint8_t part, uint8_t channel) noexcept override;

    /** Control change 123 (all notes off) with value 0 on the channel. */
    bool SendAllNotesOffOnAudioMidiOutputQueue(uint8_t channel) noexcept override;

    /** 0: the engine's notes are never forwarded in this product. */
    int32_t GetAudioNoteForwarding() const noexcept override;

    /**
     * Runs one action on the open port (nothing without one): "send_current_values" resends all,
     * any other type goes to its executor under the send lock; an unknown version, type or
     * (type, version) pair is logged instead. The value is then the last one sent for the
     * action's parameter (-1 for an action without one).
     */
    void ExecuteAction(const OutputAction& action, const ParamValue& value);

    /** The init actions of a description with 1.0, in order. */
    void RunInitActions(const ControllerDescription& description);

    /** The pending sends first, then the on_close actions of a description with 0.0, in order. */
    void RunOnCloseActions(const ControllerDescription& description);

    /**
     * After an audio block: wakes the output worker when the parameter or the notes queue holds
     * entries. Takes no lock. @thread audio
     */
    void WakeOutputWorkerIfQueued() noexcept override;

    // IOutputMidiManager
    std::string GetCurrentControllerName() const override { return mCurrentControllerName; }

    bool IsConnectedTo(const std::string& name) const override
    {
        return mPort != nullptr && name == mCurrentControllerName;
    }

    std::optional<MidiControllerDescription> FindController(const std::string& name) const override;

    std::string GetConfiguredInputPortName() const override { return mInputDeviceName; }

    std::string GetConfiguredOutputPortName() const override { return mOutputDeviceName; }

    StandaloneMidiSettings GetStandaloneSettings() const override { return mStandalone; }

    std::vector<std::string> GetControllerNames() const override;
    bool SelectControllerByDeviceName(const std::string& deviceName) override;

    /** The removal of that device (OnDeviceRemoved). */
    void CloseController(const std::string& deviceName) override;

    /**
     * Sends the current value of every set_value, set_led, set_value_wide and set_property
     * action of the current description that follows a parameter: paced by the timer when the
     * description sleeps between messages, else at once.
     */
    void ResendAllToCurrentController() override;

    void LockController(const std::string&) override {}

    /**
     * Makes the named description current (SelectControllerByName); when its port could not
     * be opened and `linkDevice` holds, the controller tells the user what the port factory
     * says.
     */
    void SelectForOutput(const std::string& name, bool linkDevice) override;

    IMidiDeviceLink* GetDeviceLink() const override { return nullptr; }

    /**
     * A parameter change: the current description's actions for the parameter (its own, then
     * the first control action bound to it) queue the value for the timer when their transmit
     * flag lets the change's source through (5 a control change, 12 an RPN, other sources),
     * else record it as sent, so the hardware that moved is not echoed. Sources 0 and 6, an
     * edit in progress and a closed port change nothing. A change within 50 ms of a recorded
     * control change is dropped; an async action keeps one pending value per parameter.
     */
    // IParamListener
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    /** Steady-clock nanoseconds, as the echo window reads them. */
    using SteadyClock = std::function<int64_t()>;

    // juce::Timer
    void timerCallback() override;

private:
    friend class OutputMidiManagerTestAccess;

    /** The value last executed for a parameter (key -1: actions without one); none if never. */
    std::optional<ParamValue> GetLastSentValue(int32_t paramId) const;

    void ParseStandaloneNode(const XmlNode* node, const XmlAttribute* openAllInputs);

    /** The shared-port factory, else JUCE's (logged; a found but unusable library noticed). */
    void CreateDefaultPortFactory();

    /** Registers the manager on a parameter once; an unknown parameter is logged. */
    void Listen(int32_t paramId);

    /** The controller change reaches the preset browser (its errors propagate). */
    void TellBrowserControllerName();

    // The output worker "OutputMidiMgr": holds mQueueMutex except while it waits for a wake-up,
    // then empties the secondary and parameter queues (their entries come back as source 6,
    // which sends nothing) and forwards the queued notes to the port. @thread worker
    void WaitAndSendQueueDataToOutput();
    bool ProcessSecondaryParameterQueue();
    bool ProcessParameterOutputQueue();
    void MIDIForward();

    /** The test-and-set lock around one send on the port (or its replacement). @thread any */
    void TakeSendLock() noexcept;
    void ReleaseSendLock() noexcept;

    /** Destroys the open port under the send lock. */
    void ClosePort();

    /** Opens the device of that index for the description; 1, or 0 (logged) when refused. */
    int32_t SetMidiOutput(const ControllerDescription& description, const std::string& inputName,
                          const std::string& outputName, int32_t deviceIndex);
    void ParseControllerNodes(const XmlNode* root, const std::string& path,
                              const ParamNameLookup& lookup);

    std::vector<ControllerDescription> mControllers;
    std::set<int32_t> mListenedParams;
    ControllerDescription mEmptyDescription;
    StandaloneMidiSettings mStandalone;
    std::string mCurrentControllerName;
    IHardwareControllerHost* mController = nullptr; // the owner; may be null
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    std::unique_ptr<IMidiOutputPort> mPort; // goes before its factory
    int32_t mRpnValueMode = 1;
    bool mJuceFallback = false;
    // Expires with the manager: messages posted from the port library's thread check it.
    std::shared_ptr<bool> mAliveToken = std::make_shared<bool>(true);

    /** A parameter change waiting for the timer. */
    struct PendingSend
    {
        int32_t mParamId = -1;
        ParamValue mValue;
    };

    bool IgnoresSource(int32_t source) const;

    DeviceNameSource mDeviceNames;
    SteadyClock mSteadyNow;
    std::string mInputDeviceName;
    std::string mOutputDeviceName;
    std::string mRequestedOutputName;
    int32_t mPatchIdGlobal = 0;
    int32_t mPatchIdSetValues = 0;
    std::vector<PendingSend> mPending;                       // in arrival order
    std::unordered_map<int32_t, ParamValue> mLastSentValues; // by parameter id, -1 for none
    OutputActionExecutor (*mFindExecutor)(OutputActionType, int32_t) = &FindOutputActionExecutor;

    // Filled by the audio thread, emptied by the output worker. A short MIDI message is the
    // status in bits 0-7, the first data byte in bits 8-15 and the second in bits 16-23.
    OutputRing<Processor::OutputParameterChange> mParameterOutputQueue;
    OutputRing<SecondaryParameterEntry> mSecondaryParameterQueue;
    OutputRing<uint32_t> mMidiNotesOutputQueue;
    RealtimeLogLimiter mParameterQueueFullLog;
    RealtimeLogLimiter mNotesQueueFullLog;
    std::condition_variable mWakeCondition;
    std::mutex mQueueMutex;
    std::atomic<int32_t> mSendLock{0}; // 1 while a sender holds the port
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mWake{false};
    std::thread mWorker; // last: started once every member exists
};
} // namespace Kestavo::ZuzevuvEda
