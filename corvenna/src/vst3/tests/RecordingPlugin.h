/*
 * Stands in for a loaded VST3 module, so that host code can be run against a plug-in whose answers
 * a test sets and whose calls it can inspect. The test makes the plug-in, wraps it in the factory
 * and hands the factory to the host. Public fields work in two directions: some are filled by the
 * test before the host asks, others are written by the host's calls and read afterwards. Both
 * objects count references but never delete themselves, so the test owns them and must keep them
 * alive until the host has let go.
 */
#pragma once

// An in-process VST3 plug-in of the tests' own, without a module: a factory whose first class is
// a compatibility class and second the audio module, and one object that is processor, component
// and controller and records every call the wrapper's host makes.
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::Corvenna::Vst3Test
{
// Component, processor and controller share one object and one set of fields, so a value set
// through the controller interface and a block sent through the processor land in the same place.
// Calls that matter to the tests are counted or stored; the others give a fixed answer that lets a
// host carry on. Apart from the reference count nothing is atomic or locked, so a test should read
// the records when no host call is running.
class RecordingPlugin : public Steinberg::Vst::IComponent,
                        public Steinberg::Vst::IAudioProcessor,
                        public Steinberg::Vst::IEditController,
                        public Steinberg::Vst::IMidiMapping,
                        public Steinberg::Vst::IConnectionPoint,
                        public Steinberg::Vst::IUnitInfo
{
public:
    // One automation point, taken out of its queue and stored with the queue's parameter id. The
    // offset counts samples from the start of its block, not from the first block.
    struct Point
    {
        Steinberg::Vst::ParamID mId;
        Steinberg::int32 mOffset;
        double mValue;
    };

    // Filled by the test. The position in this vector is the index the host asks with, while the
    // id inside each entry is the key used for values and automation.
    std::vector<Steinberg::Vst::ParameterInfo> mParameters;
    // Normalised values by parameter id, set up by the test or written by setParamNormalized.
    // Automation received in process goes to mPoints and does not change them.
    std::map<Steinberg::Vst::ParamID, double> mValues;
    /** controller number -> parameter id on every channel. */
    std::map<int, Steinberg::Vst::ParamID> mMidiMap;
    bool mEventInput = true;
    // Read at each queryInterface, so it has to be set before the host asks for the interface; a
    // pointer already given out keeps working.
    bool mOffersMidiMapping = true;
    /** Off: process records nothing (and allocates nothing). */
    bool mRecord = true;
    /** Asks for new buses from inside process; the answer lands in mRestartResult. */
    bool mRestartInProcess = false;
    // Keeps the latest answer only. It starts as kResultOk, so a refusal shows as a change, but an
    // accepted restart looks the same as none.
    Steinberg::tresult mRestartResult = Steinberg::kResultOk;

    // Counts and not flags, because component and controller are the same object: a host that
    // initialises both roles brings this to 2, and the terminate count can be compared with it.
    int mInitialised = 0;
    int mTerminated = 0;
    std::string mHostName;
    Steinberg::FUnknown* mContext = nullptr;
    // The peer from the latest connect, held without a reference; null before a connection and
    // after disconnect.
    Steinberg::Vst::IConnectionPoint* mConnectedTo = nullptr;
    int mComponentStates = 0;
    Steinberg::Vst::ProcessSetup mSetup{};
    std::vector<Steinberg::Vst::ProcessContext> mContexts;
    // One entry for each recorded process call, so its size is the number of blocks seen while
    // mRecord was on.
    std::vector<Steinberg::int32> mBlockSizes;
    // Copied by value. An event that points to outside data, such as a data event, still refers to
    // the host's memory, which may be gone after process returns.
    std::vector<Steinberg::Vst::Event> mEvents;
    std::vector<Point> mPoints;
    // Borrowed, with no reference taken. process calls it for a restart, so it must stay valid
    // while mRestartInProcess is on.
    Steinberg::Vst::IComponentHandler* mHandler = nullptr;

    RecordingPlugin();
    virtual ~RecordingPlugin() = default;

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }

    // Reaching zero deletes nothing, since the object belongs to the test. The count starts at 1
    // for the test's own hold, so a host that takes three references and releases three leaves it
    // at 1.
    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID) override
    {
        // With no separate controller class named, a host looks for IEditController on the
        // component, where queryInterface offers it.
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type,
                                            Steinberg::Vst::BusDirection direction) override;
    Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type,
                                             Steinberg::Vst::BusDirection direction,
                                             Steinberg::int32 index,
                                             Steinberg::Vst::BusInfo& bus) override;

    Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo&,
                                                 Steinberg::Vst::RoutingInfo&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType,
                                              Steinberg::Vst::BusDirection, Steinberg::int32,
                                              Steinberg::TBool) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream*) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement*,
                                                     Steinberg::int32,
                                                     Steinberg::Vst::SpeakerArrangement*,
                                                     Steinberg::int32) override
    {
        // Accepts any arrangement without storing it; getBusInfo goes on reporting two channels
        // for audio.
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection, Steinberg::int32,
                                                    Steinberg::Vst::SpeakerArrangement&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    // Fixed and not zero, so a latency that was passed on can be told from a default of 0.
    Steinberg::uint32 PLUGIN_API getLatencySamples() override { return 17; }

    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override
    {
        // A copy, because the caller's struct need not outlive the call. A later setup replaces
        // it.
        mSetup = setup;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    Steinberg::uint32 PLUGIN_API getTailSamples() override { return 0; }

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream*) override
    {
        // Only the hand-over is counted; the stream is not read, so mValues stays as it was.
        ++mComponentStates;
        return Steinberg::kResultOk;
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<Steinberg::int32>(mParameters.size());
    }

    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 index,
                                                   Steinberg::Vst::ParameterInfo& info) override;

    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID,
                                                        Steinberg::Vst::ParamValue,
                                                        Steinberg::Vst::String128) override
    {
        // No text is produced and the buffer is left alone, so a host has to format the value by
        // itself.
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID,
                                                        Steinberg::Vst::TChar*,
                                                        Steinberg::Vst::ParamValue&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::Vst::ParamValue PLUGIN_API
    normalizedParamToPlain(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue value) override
    {
        // Plain and normalised values are the same here: 0.25 comes back as 0.25, whatever range
        // the ParameterInfo describes.
        return value;
    }

    Steinberg::Vst::ParamValue PLUGIN_API
    plainParamToNormalized(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue value) override
    {
        return value;
    }

    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override
    {
        // The index operator adds an entry of 0.0 for an id not seen before, so even this read can
        // change the map and must not overlap another access to it.
        return mValues[id];
    }

    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override
    {
        mValues[id] = value;
        // Counts repeats as well as changes: setting id 7 to 0.5 twice gives a count of 2 and a
        // single value.
        ++mControllerSets[id];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API
    setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override
    {
        mHandler = handler;
        return Steinberg::kResultOk;
    }

    // Null tells the host that there is no editor view.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override { return nullptr; }

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 bus,
                                                              Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber controller,
                                                              Steinberg::Vst::ParamID& id) override;

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override
    {
        mConnectedTo = other;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint*) override
    {
        // Clears the peer without comparing it with the argument.
        mConnectedTo = nullptr;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage*) override
    {
        return Steinberg::kResultOk;
    }

    // IUnitInfo: one unit (id 0) with a program list, on every channel of the event bus.
    Steinberg::int32 PLUGIN_API getUnitCount() override { return 1; }

    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 index,
                                              Steinberg::Vst::UnitInfo& info) override
    {
        info = {};
        info.id = 0;
        // Any id other than kNoProgramListId marks the unit as having a program list.
        info.programListId = 1;
        return index == 0 ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }

    Steinberg::int32 PLUGIN_API getProgramListCount() override { return 0; }

    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32,
                                                     Steinberg::Vst::ProgramListInfo&) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID, Steinberg::int32,
                                                 Steinberg::Vst::String128) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID, Steinberg::int32,
                                                 Steinberg::Vst::CString,
                                                 Steinberg::Vst::String128) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID,
                                                       Steinberg::int32) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID,
                                                      Steinberg::int32, Steinberg::int16,
                                                      Steinberg::Vst::String128) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override { return 0; }

    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType,
                                               Steinberg::Vst::BusDirection, Steinberg::int32,
                                               Steinberg::int32,
                                               Steinberg::Vst::UnitID& unit) override
    {
        // Whatever bus and channel are asked for, the answer is the id that getUnitInfo reports.
        unit = 0;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32, Steinberg::int32,
                                                     Steinberg::IBStream*) override
    {
        return Steinberg::kResultFalse;
    }

    std::map<Steinberg::Vst::ParamID, int> mControllerSets;
    // Public so that a test can check the balance after the host is gone, and atomic because
    // references may be dropped on another thread.
    std::atomic<Steinberg::uint32> mReferences{1};
};

/** The factory: class 0 "Plugin Compatibility Class", class 1 "Audio Module Class". */
class RecordingFactory : public Steinberg::IPluginFactory2
{
public:
    // Keeps a reference to the plug-in and not a copy, so the plug-in must outlive the factory and
    // any host using it.
    explicit RecordingFactory(RecordingPlugin& plugin)
        : mPlugin(plugin)
    {
    }

    virtual ~RecordingFactory() = default;

    // The two ids differ, which is what lets createInstance tell the classes apart.
    static const Steinberg::TUID& CompatibilityId();
    static const Steinberg::TUID& ModuleId();

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }

    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;

    // Has to agree with the class info methods, which describe index 0 and index 1.
    Steinberg::int32 PLUGIN_API countClasses() override { return 2; }

    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index,
                                               Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index,
                                                Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid,
                                                 Steinberg::FIDString interfaceId,
                                                 void** obj) override;

    // One entry for each createInstance call, in order: 1 when the audio module was accepted, 0
    // when the request was refused.
    std::vector<int> mCreated;
    /** On: the audio module class cannot be created either. */
    bool mRefuse = false;
    std::atomic<Steinberg::uint32> mReferences{1};

private:
    RecordingPlugin& mPlugin;
};
} // namespace Kestavo::Corvenna::Vst3Test
