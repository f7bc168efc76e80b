/*
 * Plays the part of a VST3 host without a real-time audio device: it loads an instrument
 * description and its engine, then renders a timeline of events into two float buffers. Open
 * builds the chain of controller, manager, process data and mixer, which the other methods use;
 * before it, they report no engine and Render gives silence. Render cuts time into fixed blocks,
 * turns the events of each block into the VST3 parameter and event lists, and passes them through
 * the block splitter to the mixer. The lists, the transport position and the slot state live in
 * HostLists and outlast a single Render call.
 */
#include "HostRenderer.h"

#include "HostRendererController.h"
#include "KestavoProcessor/HostBlockSplitter.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/PlugInsMixer.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <regex>
#include <sstream>

namespace Veltrane::Render
{

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Base for host objects whose lifetime the renderer owns. The reference count is a constant 1 and
// release deletes nothing, so a receiver must not keep a pointer beyond the owner's life.
template <typename Interface> class Unshared : public Interface
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }
};

// The points of one parameter within a block, as pairs of sample offset and value. The engine may
// only read them: addPoint refuses.
class PointQueue : public Unshared<IParamValueQueue>
{
public:
    ParamID mId = 0;
    std::vector<std::pair<int32, Vst::ParamValue>> mPoints;

    ParamID PLUGIN_API getParameterId() override { return mId; }

    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }

    // A bad index leaves both output arguments as they were.
    tresult PLUGIN_API getPoint(int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
        {
            return kResultFalse;
        }
        offset = mPoints[static_cast<std::size_t>(index)].first;
        value = mPoints[static_cast<std::size_t>(index)].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override { return kResultFalse; }
};

// The parameter changes of one block, with one queue per parameter. Queues are kept from block to
// block and taken again, which saves allocating their point storage each time.
class ChangeList : public Unshared<IParameterChanges>
{
public:
    // Only the count goes back; the old queues keep their stale ids and points until Add takes
    // them over.
    void Clear() { mUsed = 0; }

    // Changes for ids 5, 7, 5 give two queues, the first with two points. Points stay in the order
    // they were added, so the caller has to add them by rising offset.
    void Add(ParamID id, int32 offset, double value)
    {
        for (std::size_t q = 0; q < mUsed; ++q)
        {
            if (mQueues[q].mId == id)
            {
                mQueues[q].mPoints.emplace_back(offset, value);
                return;
            }
        }
        if (mUsed == mQueues.size())
        {
            mQueues.emplace_back();
        }
        PointQueue& queue = mQueues[mUsed++];
        queue.mId = id;
        // Replaces whatever an earlier block left in this queue, while its capacity stays.
        queue.mPoints.assign(1, {offset, value});
    }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mUsed); }

    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && static_cast<std::size_t>(index) < mUsed
                   ? &mQueues[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override
    {
        return nullptr;
    }

private:
    // A deque, because growing at the end does not move its elements: pointers handed out by
    // getParameterData stay valid.
    std::deque<PointQueue> mQueues;
    std::size_t mUsed = 0;
};

// Serves both directions: Render fills one list for the engine, and the engine can add its own
// events to another through addEvent.
class EventList : public Unshared<IEventList>
{
public:
    std::vector<Event> mEvents;

    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }

    tresult PLUGIN_API getEvent(int32 index, Event& event) override
    {
        if (index < 0 || index >= getEventCount())
        {
            return kResultFalse;
        }
        event = mEvents[static_cast<std::size_t>(index)];
        return kResultTrue;
    }

    tresult PLUGIN_API addEvent(Event& event) override
    {
        mEvents.push_back(event);
        return kResultTrue;
    }
};

// An unreadable file and an empty one both give an empty string, so the caller can treat them
// alike.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return file ? text.str() : std::string();
}
} // namespace

// What Render reuses from block to block. The splitter and the slot state carry over between
// blocks, so they cannot be locals of the loop.
class HostRenderer::HostLists
{
public:
    ChangeList mChanges;
    EventList mEvents;
    EventList mOutputEvents;
    ProcessContext mContext{};
    HostBlockSplitter mSplitter;
    SlotTransitionState mState;
};

HostRenderer::HostRenderer()
    : mLists(std::make_unique<HostLists>())
{
}

// The mixer holds plain pointers to the manager and the process data, and the process data was set
// up with the manager, so they go in this order. The folder is removed last, with an error code so
// that a file system failure does not throw out of the destructor.
HostRenderer::~HostRenderer()
{
    mMixer.reset();
    mData.reset();
    mManager.reset();
    if (!mTemporaryFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(mTemporaryFolder, ignored);
    }
}

// Loads a rewritten copy of the description, so the file the user named is never altered.
bool HostRenderer::LoadDescription(const Options& options, std::string& error)
{
    std::string text = ReadText(options.mDescriptionPath);
    if (text.empty())
    {
        error = "cannot read the instrument description '" + options.mDescriptionPath + "'";
        return false;
    }
    // The description names its processor beside the plug-in; here it is the given module.
    const std::filesystem::path engine(options.mEnginePath);
    // For the engine "/opt/engines/Kite.so" the copy says libpath64="/opt/engines" and
    // libname="Kite". The pattern stops at the closing quote, so neighbouring attributes are
    // untouched.
    text = std::regex_replace(text, std::regex(R"(libpath64="[^"]*")"),
                              "libpath64=\"" + engine.parent_path().string() + "\"");
    text = std::regex_replace(text, std::regex(R"(libname="[^"]*")"),
                              "libname=\"" + engine.stem().string() + "\"");
    std::string folder =
        (std::filesystem::temp_directory_path() / "veltrane-render-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards the string holds the real folder
    // name.
    if (mkdtemp(folder.data()) == nullptr)
    {
        error = "cannot make a temporary folder";
        return false;
    }
    // Recorded before anything else can fail, so the destructor also removes the folder after a
    // failed load.
    mTemporaryFolder = folder;
    const std::string path =
        folder + "/" + std::filesystem::path(options.mDescriptionPath).filename().string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader reads it.
    std::ofstream(path, std::ios::binary) << text;

    ProcessorDescriptors::ReleaseInstance();
    ContentLoader loader(options.mInstrumentId, true, HostType::Unknown);
    if (loader.Load(path) != kLoaded)
    {
        error = "cannot load the instrument description '" + options.mDescriptionPath + "'";
        return false;
    }
    return true;
}

// On failure it returns false with a reason in `error`, and the members built so far remain. A
// missing engine is not a failure: Open succeeds and HasEngine tells the difference.
bool HostRenderer::Open(const Options& options, std::string& error)
{
    mOptions = options;
    const std::filesystem::path engine(options.mEnginePath);
    if (InstrumentParamDescArray::Contains(options.mInstrumentId))
    {
        // Descriptions load once per process: the earlier one is used again, if it names the
        // same module.
        const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
        // Only the engine path is normalised here: "/opt/./e/Kite.so" matches a stored
        // "/opt/e/Kite.so", but a relative path does not match an absolute one.
        if (processors.GetCount() == 0 ||
            std::filesystem::path(processors.GetByIndex(0).mLibraryPath) !=
                engine.lexically_normal())
        {
            error = "instrument id " + std::to_string(options.mInstrumentId) +
                    " was loaded with another engine";
            return false;
        }
    }
    else if (!LoadDescription(options, error))
    {
        return false;
    }
    mController = std::make_unique<HostRendererController>(options.mInstrumentId);
    // Comes before the preset and the settings, so whatever they do not mention has its default.
    mController->ResetToDefaults();
    mManager = std::make_unique<PlugInsManager>();
    if (!mManager->Init(mController.get(), nullptr))
    {
        error = "the description's processors are not usable";
        return false;
    }
    mManager->SetMainInstrumentId(options.mInstrumentId);
    mManager->LoadPlugInsFactories(); // a missing module leaves the slot empty: silence
    // In manual mode Render calls timerCallback itself, once after each block.
    mData = std::make_unique<ProcessDataManager>(ProcessDataManager::TimerMode::Manual);
    mMixer = std::make_unique<PlugInsMixer>(mManager.get(), mData.get());
    mMixer->SetSampleRate(static_cast<float>(options.mSampleRate), std::nullopt);

    // Without a handler the whole step is skipped, so preset values and settings are not checked
    // and an unknown name raises no error.
    if (PlugInHandler* handler = mManager->GetPlayingHandler(0))
    {
        mController->ApplyPreset(options.mPresetValues);
        // The engine's own values are taken over only when there is no preset; otherwise they
        // would overwrite what ApplyPreset has just set.
        if (options.mStartFromEngineValues && options.mPresetValues.empty())
        {
            for (const auto& [index, info] : handler->GetParameterInfoMap(0))
            {
                float value = 0.0f;
                if (handler->GetParameter(static_cast<std::uint32_t>(index), &value))
                {
                    mController->SetEngineValue(info.mName, value, info.mStepCount);
                }
            }
        }
        // Applied last, so an explicit setting wins over both the preset and the engine's values.
        for (const auto& [name, value] : options.mSettings)
        {
            const auto index = handler->FindParamIdByName(name);
            if (!index.has_value())
            {
                error = "unknown engine parameter '" + name + "'";
                return false;
            }
            const std::int32_t steps = handler->GetParameterInfoMap(0).at(*index).mStepCount;
            if (!mController->SetEngineValue(name, value, steps))
            {
                error = "no parameter of the description drives '" + name + "'";
                return false;
            }
        }
        mManager->BindVst3AndEngineParameters(mManager->GetPlugInSlot(0), false, 0,
                                              options.mInstrumentId);
    }
    mData->SetUp(mController.get(), mManager.get());
    mData->SetUpSlot(0);
    return true;
}

// Translates engine settings into host parameter ids and values. The controller takes on the
// settings as it goes, and pairs are appended to `hostValues`; after a failure the pairs of
// earlier settings are still there.
bool HostRenderer::ResolveHostSettings(const std::vector<std::pair<std::string, float>>& settings,
                                       std::vector<std::pair<std::uint32_t, float>>& hostValues,
                                       std::string& error)
{
    PlugInHandler* handler = mManager != nullptr ? mManager->GetPlayingHandler(0) : nullptr;
    if (handler == nullptr)
    {
        error = "no engine to resolve the settings with";
        return false;
    }
    for (const auto& [name, value] : settings)
    {
        const auto index = handler->FindParamIdByName(name);
        if (!index.has_value())
        {
            error = "unknown engine parameter '" + name + "'";
            return false;
        }
        const std::int32_t steps = handler->GetParameterInfoMap(0).at(*index).mStepCount;
        std::vector<ParamId> changed;
        // The return value is not needed: the ids in `changed` decide the outcome. One setting may
        // give several pairs.
        mController->SetEngineValue(name, value, steps, &changed);
        bool found = false;
        for (const ParamId id : changed)
        {
            if (!IsInternalParamId(id))
            {
                // The value is read back from the controller, since the parameter's value need not
                // equal the engine's; the engine value is the fallback.
                hostValues.emplace_back(id, mController->GetParamFloatValue(id).value_or(value));
                found = true;
            }
        }
        // Reached with nothing found when no parameter changed or only internal ones did.
        if (!found)
        {
            error = "no host parameter drives '" + name + "'";
            return false;
        }
    }
    return true;
}

// Gives -1 for an unknown name and for an internal parameter. The 64-bit result keeps -1 apart
// from every 32-bit id.
std::int64_t HostRenderer::FindHostParameter(const std::string& name) const
{
    const auto id = GetParamIdByName(mOptions.mInstrumentId, 0, name);
    return id.has_value() && !IsInternalParamId(*id) ? static_cast<std::int64_t>(*id) : -1;
}

bool HostRenderer::HasEngine() const
{
    return mManager != nullptr && mManager->GetPlayingHandler(0) != nullptr;
}

std::optional<std::pair<double, double>> HostRenderer::SupportedSampleRates() const
{
    PlugInHandler* handler = mManager != nullptr ? mManager->GetPlayingHandler(0) : nullptr;
    if (handler == nullptr)
    {
        return std::nullopt;
    }
    const Kestavo::Processor::Info_V6& info = handler->GetInfo();
    return std::make_pair(static_cast<double>(info.mMinSampleRate),
                          static_cast<double>(info.mMaxSampleRate));
}

// Both buffers are replaced and get the same length, a whole number of blocks. Events that fall
// after the last block are not delivered.
void HostRenderer::Render(const EventTimeline& timeline, double seconds, std::vector<float>& left,
                          std::vector<float>& right)
{
    const double rate = mOptions.mSampleRate;
    const std::int32_t block = std::max(mOptions.mBlockFrames, 1);
    // Rounds up: 1 second at 44100 Hz in blocks of 512 is 86.13 blocks, so 87 are rendered and the
    // buffers hold 44544 frames.
    const long long blocks = static_cast<long long>(std::ceil(seconds * rate / block));
    left.assign(static_cast<std::size_t>(blocks * block), 0.0f);
    right.assign(left.size(), 0.0f);
    // The buffers are already zeroed at full length, so the caller gets silence.
    if (mMixer == nullptr)
    {
        return;
    }

    const std::int32_t instrument = mOptions.mInstrumentId;
    const auto idOf = [instrument](const char* name)
    {
        const auto id = GetParamIdByName(instrument, 0, name);
        return id.has_value() ? static_cast<std::int64_t>(*id) : -1;
    };
    // Indexed by the numeric value of ControllerTarget, so the entries must follow the order of
    // that enumeration, and a new target needs an entry here. A name the instrument lacks gives
    // -1, and its events are dropped.
    const std::int64_t targets[] = {-1, idOf("VST3_CtrlModWheel"), idOf("VST3_CtrlSustainOnOff"),
                                    idOf("VST3_PitchBend"), idOf("VST3_AfterTouch")};

    HostLists& lists = *mLists;
    lists.mContext.sampleRate = rate;
    lists.mContext.tempo = 120.0;
    lists.mContext.state = ProcessContext::kTempoValid | ProcessContext::kPlaying;
    const std::vector<TimedEvent> events = timeline.Sorted();
    // Runs on through all blocks and never goes back, so each event is delivered at most once.
    // This relies on the events being in order of time.
    std::size_t next = 0;
    for (long long b = 0; b < blocks; ++b)
    {
        const long long first = b * block;
        lists.mChanges.Clear();
        lists.mEvents.mEvents.clear();
        lists.mOutputEvents.mEvents.clear();
        for (; next < events.size(); ++next)
        {
            const TimedEvent& e = events[next];
            // At 48000 Hz an event at 0.02 s is frame 960; with blocks of 512 it falls in the
            // second block, at offset 448.
            const long long frame = std::llround(e.mTime * rate);
            if (frame >= first + block)
            {
                // `next` stays on this event, which is the first one looked at in the next block.
                break;
            }
            // An event before time zero is moved to the start of the first block.
            const auto offset = static_cast<int32>(std::max(0LL, frame - first));
            if (e.mTarget != ControllerTarget::None)
            {
                const std::int64_t id = targets[static_cast<int>(e.mTarget)];
                if (id >= 0)
                {
                    lists.mChanges.Add(static_cast<ParamID>(id), offset, e.mValue);
                }
                continue;
            }
            Event event{};
            event.sampleOffset = offset;
            const int16 channel = static_cast<int16>(e.mStatus & 0x0F);
            const int16 pitch = static_cast<int16>(e.mData1 & 0x7F);
            // By MIDI convention a note-on with velocity 0 is a note-off. Every other status also
            // ends up as a note-off, so controllers must arrive with a target set, not as raw
            // status bytes.
            const bool on = (e.mStatus & 0xF0) == 0x90 && e.mData2 != 0;
            if (on)
            {
                event.type = Event::kNoteOnEvent;
                // Status 0x93 with data 60 and 100 becomes channel 3, pitch 60, velocity 0.787.
                // The note id -1 means none is given, so a note-off is matched by channel and
                // pitch.
                event.noteOn = {channel, pitch, 0.0f, static_cast<float>(e.mData2) / 127.0f, 0, -1};
            }
            else
            {
                event.type = Event::kNoteOffEvent;
                // The field order differs from noteOn: here velocity and note id come before the
                // tuning.
                event.noteOff = {channel, pitch, 0.0f, -1, 0.0f};
            }
            lists.mEvents.mEvents.push_back(event);
        }

        // The engine writes straight into the result, so the vectors must not be resized while the
        // loop runs.
        float* channels[2] = {left.data() + first, right.data() + first};
        AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        ProcessData host{};
        host.processMode = kOffline;
        host.numSamples = block;
        host.numOutputs = 1;
        host.outputs = &output;
        host.inputParameterChanges = &lists.mChanges;
        host.inputEvents = &lists.mEvents;
        host.outputEvents = &lists.mOutputEvents;
        host.processContext = &lists.mContext;
        // The callback may run several times per block, each time on a chunk with its own sample
        // count.
        lists.mSplitter.Process(host,
                                [this, &lists](ProcessData& chunk)
                                {
                                    if (mMixer->Process(chunk, lists.mState))
                                    {
                                        return true;
                                    }
                                    // No engine ran: the block is silent.
                                    for (int32 c = 0; c < chunk.outputs[0].numChannels; ++c)
                                    {
                                        std::fill_n(chunk.outputs[0].channelBuffers32[c],
                                                    chunk.numSamples, 0.0f);
                                    }
                                    return false;
                                });
        // The position moves only after the block is done. Render never sets it back, so a second
        // call carries on where the first one ended.
        lists.mContext.projectTimeSamples += block;
        // The factor 2.0 is the 120 beats per minute set above, as quarter notes per second; the
        // two have to change together. A block of 512 at 48000 Hz adds about 0.0213.
        lists.mContext.projectTimeMusic += block / rate * 2.0;
        mData->timerCallback(); // what the engine reported goes back to the controller
    }
}

} // namespace Veltrane::Render
