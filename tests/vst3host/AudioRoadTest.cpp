// The plug-in loaded by JUCE's VST3 hosting, its blocks run by the test through the plug-in's own
// audio processor so that parameter changes carry sample offsets, and setParamNormalized never
// called: what reaches process alone moves the sound. A controller learned in the state (CC 74 on
// the second MIDI channel) moves its target at the change's offset, an automated macro moves its
// targets from the change on, and a Hook takeover lets go of the controller when the transport
// starts again. Last, JUCE's own MIDI road (processBlock with MIDI controllers, which JUCE hands
// to the mapped parameters): a controller's undo and redo buttons step the history on their
// release, while the host's own changes of them move nothing.
#include "Preset/PresetArchive.h"
#include "Vst3HostFixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <sstream>
#include <thread>

using namespace Veltrane::HostTest;

namespace
{
using namespace Steinberg;
namespace PresetArchive = Kestavo::JuceKestavoLib::PresetArchive;

constexpr int32 kBlock = 4096;
constexpr double kRate = 48000.0;
constexpr const char* kMidiConfigKey = "__STATE__RESERVED__MIDICONFIG";

/** A host stream over bytes, read and written. */
class BytesStream : public IBStream
{
public:
    explicit BytesStream(std::string bytes = {})
        : mBytes(std::move(bytes))
    {
    }

    tresult PLUGIN_API read(void* buffer, int32 count, int32* done) override
    {
        const int64 taken = std::max<int64>(
            0, std::min<int64>(count, static_cast<int64>(mBytes.size()) - mPosition));
        std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(taken));
        mPosition += taken;
        if (done != nullptr)
        {
            *done = static_cast<int32>(taken);
        }
        return kResultOk;
    }

    tresult PLUGIN_API write(void* buffer, int32 count, int32* done) override
    {
        const auto end = static_cast<size_t>(mPosition) + static_cast<size_t>(count);
        mBytes.resize(std::max(mBytes.size(), end));
        std::memcpy(mBytes.data() + mPosition, buffer, static_cast<size_t>(count));
        mPosition += count;
        if (done != nullptr)
        {
            *done = count;
        }
        return kResultOk;
    }

    tresult PLUGIN_API seek(int64 position, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekCur   ? mPosition
                           : mode == kIBSeekEnd ? static_cast<int64>(mBytes.size())
                                                : 0;
        if (base + position < 0)
        {
            return kResultFalse;
        }
        mPosition = base + position;
        if (result != nullptr)
        {
            *result = mPosition;
        }
        return kResultOk;
    }

    tresult PLUGIN_API tell(int64* position) override
    {
        *position = mPosition;
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }

    // Lives on the test's stack.
    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
    int64 mPosition = 0;
};

/** One block's parameter changes: points (offset, value) per parameter, in order. */
class BlockChanges : public Vst::IParameterChanges
{
public:
    class Queue : public Vst::IParamValueQueue
    {
    public:
        explicit Queue(Vst::ParamID id)
            : mId(id)
        {
        }

        virtual ~Queue() = default;

        Vst::ParamID PLUGIN_API getParameterId() override { return mId; }

        int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }

        tresult PLUGIN_API getPoint(int32 index, int32& offset, Vst::ParamValue& value) override
        {
            if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
            {
                return kResultFalse;
            }
            offset = mPoints[static_cast<size_t>(index)].first;
            value = mPoints[static_cast<size_t>(index)].second;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override
        {
            return kResultFalse;
        }

        tresult PLUGIN_API queryInterface(const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return 1; }

        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID mId;
        std::vector<std::pair<int32, double>> mPoints;
    };

    virtual ~BlockChanges() = default;

    void Add(Vst::ParamID id, int32 offset, double value)
    {
        for (Queue& queue : mQueues)
        {
            if (queue.mId == id)
            {
                queue.mPoints.emplace_back(offset, value);
                return;
            }
        }
        mQueues.emplace_back(id);
        mQueues.back().mPoints.emplace_back(offset, value);
    }

    void Clear() { mQueues.clear(); }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && static_cast<size_t>(index) < mQueues.size()
                   ? &mQueues[static_cast<size_t>(index)]
                   : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32&) override
    {
        return nullptr;
    }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Queue> mQueues;
};

/** One block's note events. */
class BlockEvents : public Vst::IEventList
{
public:
    virtual ~BlockEvents() = default;

    void NoteOn(int16 pitch)
    {
        Vst::Event event{};
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn.pitch = pitch;
        event.noteOn.velocity = 0.8f;
        event.noteOn.noteId = -1;
        mEvents.push_back(event);
    }

    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }

    tresult PLUGIN_API getEvent(int32 index, Vst::Event& event) override
    {
        if (index < 0 || static_cast<size_t>(index) >= mEvents.size())
        {
            return kResultFalse;
        }
        event = mEvents[static_cast<size_t>(index)];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent(Vst::Event&) override { return kResultFalse; }

    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }

    uint32 PLUGIN_API release() override { return 1; }

    std::vector<Vst::Event> mEvents;
};

struct ComponentFinder : juce::ExtensionsVisitor
{
    void visitVST3Client(const VST3Client& client) override
    {
        mComponent = client.getIComponentPtr();
    }

    Vst::IComponent* mComponent = nullptr;
};

/** One hosted instance whose blocks the test runs itself. */
class HostedPlugin
{
public:
    explicit HostedPlugin(std::unique_ptr<juce::AudioPluginInstance> instance)
        : mInstance(std::move(instance))
    {
        ComponentFinder finder;
        mInstance->getExtensions(finder);
        mComponent = finder.mComponent;
        if (mComponent != nullptr)
        {
            mComponent->queryInterface(Vst::IAudioProcessor::iid,
                                       reinterpret_cast<void**>(&mProcessor));
        }
    }

    ~HostedPlugin()
    {
        if (mPrepared)
        {
            mInstance->releaseResources();
        }
        if (mProcessor != nullptr)
        {
            mProcessor->release();
        }
    }

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    bool IsReady() const { return mComponent != nullptr && mProcessor != nullptr; }

    std::string GetState()
    {
        BytesStream stream;
        EXPECT_EQ(mComponent->getState(&stream), kResultOk);
        return stream.Bytes();
    }

    bool SetState(const std::string& bytes)
    {
        BytesStream stream(bytes);
        return mComponent->setState(&stream) == kResultOk;
    }

    /** The parameter the host would send a MIDI controller on (IMidiMapping). */
    Vst::ParamID MidiControllerParameter(int16 channel, Vst::CtrlNumber controller)
    {
        Vst::IMidiMapping* mapping = nullptr;
        Vst::ParamID id = Vst::kNoParamId;
        if (mComponent->queryInterface(Vst::IMidiMapping::iid,
                                       reinterpret_cast<void**>(&mapping)) == kResultOk &&
            mapping != nullptr)
        {
            mapping->getMidiControllerAssignment(0, channel, controller, id);
            mapping->release();
        }
        return id;
    }

    /** One block through JUCE's own processBlock: its MIDI controllers reach the plug-in as JUCE
        maps them (IMidiMapping, then the mapped parameter's setValueNotifyingHost). */
    void PlayMidi(const std::vector<juce::MidiMessage>& messages)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const juce::MidiMessage& message : messages)
        {
            midi.addEvent(message, 0);
        }
        mInstance->processBlock(buffer, midi);
    }

    /** The host changes one of its parameters (by its index) as an automation would. */
    void Automate(Vst::ParamID id, float value)
    {
        mInstance->getParameters()[static_cast<int>(id)]->setValueNotifyingHost(value);
    }

    juce::AudioProcessorParameter& HostParameter(Vst::ParamID id)
    {
        return *mInstance->getParameters()[static_cast<int>(id)];
    }

    /** The host's own parameter (by its index), as the plug-in's edits told it. */
    float HostValue(Vst::ParamID id)
    {
        return mInstance->getParameters()[static_cast<int>(id)]->getValue();
    }

    /** A parameter as the host reads it from the plug-in's edit controller. */
    double ReadParameter(Vst::ParamID id)
    {
        Vst::IEditController* controller = nullptr;
        double value = -1.0;
        if (mComponent->queryInterface(Vst::IEditController::iid,
                                       reinterpret_cast<void**>(&controller)) == kResultOk &&
            controller != nullptr)
        {
            value = controller->getParamNormalized(id);
            controller->release();
        }
        return value;
    }

    void Prepare()
    {
        mInstance->enableAllBuses();
        mInstance->prepareToPlay(kRate, kBlock);
        mPrepared = true;
    }

    /** One block; `playing` sets the transport of its process context. */
    std::vector<float> Run(BlockChanges& changes, BlockEvents& events, bool playing = true)
    {
        std::vector<float> left(kBlock);
        std::vector<float> right(kBlock);
        float* channels[2] = {left.data(), right.data()};
        Vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        Vst::ProcessContext context{};
        context.sampleRate = kRate;
        context.tempo = 120.0;
        context.projectTimeSamples = mPosition;
        context.state = Vst::ProcessContext::kTempoValid |
                        (playing ? static_cast<uint32>(Vst::ProcessContext::kPlaying) : 0u);
        Vst::ProcessData data{};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = kBlock;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.processContext = &context;
        EXPECT_EQ(mProcessor->process(data), kResultOk);
        mPosition += kBlock;
        return left;
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
    Vst::IComponent* mComponent = nullptr;
    Vst::IAudioProcessor* mProcessor = nullptr;
    bool mPrepared = false;
    int64 mPosition = 0;
};

double Rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
    {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio + 1e-30);
}

/** Mean power (dB) from 800 Hz to 4 kHz over [from, to): Goertzel powers 5 % apart. */
double UpperBandDb(const std::vector<float>& x, size_t from, size_t to)
{
    double total = 0.0;
    int count = 0;
    for (double frequency = 800.0; frequency < 4000.0; frequency *= 1.05)
    {
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / kRate);
        double s1 = 0.0;
        double s2 = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            const double s0 = x[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const auto n = static_cast<double>(to - from);
        total += (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (n * n);
        ++count;
    }
    return 10.0 * std::log10(total / count + 1e-30);
}

class AudioRoadTest : public Vst3HostTest
{
protected:
    /**
     * A hosted instance, prepared to play, whose state has no reverb (its tail would blur the
     * levels) and, when `midiConfig` is not empty, that MIDI configuration (an XML "midiconfig"
     * element).
     */
    std::unique_ptr<HostedPlugin> MakePlugin(const std::string& midiConfig = {})
    {
        auto plugin = std::make_unique<HostedPlugin>(CreateInstance(FindPlugin()));
        EXPECT_TRUE(plugin->IsReady());
        if (!plugin->IsReady())
        {
            return nullptr;
        }
        Kestavo::JuceKestavoLib::PresetData state;
        std::istringstream in(plugin->GetState());
        PresetArchive::Read(in, state);
        state.parameters["VerbMix"] = 0.0f;
        if (!midiConfig.empty())
        {
            state.stringParameters[kMidiConfigKey] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode>" + midiConfig +
                "</rootnode>\n";
        }
        std::ostringstream out;
        PresetArchive::Write(out, state);
        EXPECT_TRUE(plugin->SetState(out.str()));
        plugin->Prepare();
        return plugin;
    }

    /**
     * Renders `blocks` blocks of a chord with `settings` (host id, value) from the first frame
     * on; `change` adds a block's parameter changes.
     */
    static std::vector<std::vector<float>>
    Play(HostedPlugin& plugin, int blocks,
         const std::function<void(int block, BlockChanges&)>& change = {},
         const std::vector<int16>& keys = {48, 55, 60, 64, 67},
         const std::vector<std::pair<Vst::ParamID, double>>& settings = {})
    {
        std::vector<std::vector<float>> rendered;
        BlockChanges changes;
        BlockEvents events;
        for (int block = 0; block < blocks; ++block)
        {
            changes.Clear();
            events.mEvents.clear();
            if (block == 0)
            {
                for (const int16 key : keys)
                {
                    events.NoteOn(key);
                }
                for (const auto& [id, value] : settings)
                {
                    changes.Add(id, 0, value);
                }
            }
            if (change)
            {
                change(block, changes);
            }
            rendered.push_back(plugin.Run(changes, events));
        }
        return rendered;
    }
};

// Blocks of 4096 frames: the windows before and after a change in one block hold whole periods of
// the notes, so their levels compare.
constexpr int kChangeBlock = 6;
constexpr int32 kChangeOffset = 1200;
constexpr size_t kHeard = kChangeOffset + 32; // one engine block of latency
constexpr size_t kRamp = 512;                 // the engine's 3.3 ms glides, with room

/** Levels of one render around a change: the end of the block before, and the changed block
 * before and after the change is heard. */
struct AroundChange
{
    explicit AroundChange(const std::vector<std::vector<float>>& played)
        : mBefore(Db(Rms(played[kChangeBlock - 1], kBlock - kHeard, kBlock)))
        , mHead(Db(Rms(played[kChangeBlock], 0, kHeard)))
        , mTail(Db(Rms(played[kChangeBlock], kHeard + kRamp, kBlock)))
        , mAfter(Db(Rms(played[kChangeBlock + 1], 0, kBlock)))
    {
    }

    double mBefore;
    double mHead;
    double mTail;
    double mAfter;
};

std::ostream& operator<<(std::ostream& out, const AroundChange& levels)
{
    return out << "before " << levels.mBefore << " dB, head " << levels.mHead << " dB, tail "
               << levels.mTail << " dB, after " << levels.mAfter << " dB";
}

TEST_F(AudioRoadTest, ALearnedControllerMovesItsTargetAtTheChangesOffset)
{
    std::unique_ptr<HostedPlugin> plugin =
        MakePlugin("<midiconfig name=\"Learned\" factory=\"0\"><assignment controller=\"74\" "
                   "paramid=\"" +
                   std::to_string(HostId("Master Volume")) + "\" channel=\"1\"/></midiconfig>");
    ASSERT_NE(plugin, nullptr);
    const Vst::ParamID helper = plugin->MidiControllerParameter(1, 74);
    ASSERT_NE(helper, Vst::kNoParamId);
    const double volume = ReadExpectedParameters()[HostId("Master Volume")].defaultValue;
    const auto played = Play(*plugin, kChangeBlock + 2,
                             [helper, volume](int block, BlockChanges& changes)
                             {
                                 if (block == kChangeBlock)
                                 {
                                     // A step: the old value up to the offset.
                                     changes.Add(helper, kChangeOffset - 1, volume);
                                     changes.Add(helper, kChangeOffset, 0.0);
                                 }
                             });
    // The block plays on unchanged up to the change's offset, and is silent soon after it.
    const AroundChange levels(played);
    EXPECT_NEAR(levels.mHead, levels.mBefore, 3.0) << levels;
    EXPECT_GT(levels.mHead, -40.0) << levels;
    EXPECT_LT(levels.mTail, levels.mHead - 30.0) << levels;
    EXPECT_LT(levels.mAfter, levels.mHead - 60.0) << levels;
}

TEST_F(AudioRoadTest, AnAutomatedMacroMovesItsTargetsFromTheChangeOn)
{
    // The first macro drives the filter, which is the bass section's: one bass note plays alone,
    // in two instances that both turn the macro up; one turns it down again at the change.
    std::unique_ptr<HostedPlugin> still = MakePlugin();
    std::unique_ptr<HostedPlugin> moved = MakePlugin();
    ASSERT_NE(still, nullptr);
    ASSERT_NE(moved, nullptr);
    const Vst::ParamID macro = HostId("Macro 1");
    const auto automate = [macro](bool down)
    {
        return [macro, down](int block, BlockChanges& changes)
        {
            if (block == kChangeBlock - 2)
            {
                changes.Add(macro, 0, 1.0);
            }
            else if (block == kChangeBlock && down)
            {
                changes.Add(macro, kChangeOffset - 1, 1.0);
                changes.Add(macro, kChangeOffset, 0.0);
            }
        };
    };
    const std::vector<std::pair<Vst::ParamID, double>> bassAlone = {{HostId("Upper Volume"), 0.0}};
    const auto reference = Play(*still, kChangeBlock + 3, automate(false), {36}, bassAlone);
    const auto played = Play(*moved, kChangeBlock + 3, automate(true), {36}, bassAlone);
    // The filter closes from the change on (its cutoff glides, for some tens of milliseconds, as
    // after any cutoff change): the upper harmonics of the bass fall well below the other
    // instance's, which they matched up to the change. How far below depends on the clock's
    // second, which seeds the bass section's phases and steps: over many seeds each block after
    // the change stays more than 6 dB darker.
    const auto darker = [&](int block, size_t from, size_t to)
    {
        return UpperBandDb(reference[static_cast<size_t>(block)], from, to) -
               UpperBandDb(played[static_cast<size_t>(block)], from, to);
    };
    EXPECT_LT(std::fabs(darker(kChangeBlock - 1, 0, kBlock)), 3.0);
    EXPECT_LT(std::fabs(darker(kChangeBlock, 0, kHeard)), 3.0);
    EXPECT_GT(darker(kChangeBlock + 1, 0, kBlock), 5.0);
    EXPECT_GT(darker(kChangeBlock + 2, 0, kBlock), 5.0);
}

// What the host shows of a target a macro drives is the value that plays, read again as the host
// reads any value; the plug-in makes no edit of the target, which a host writing automation would
// record as automation it never made.
TEST_F(AudioRoadTest, TheHostSeesTheValueAMacroDrivesWithoutAnEditOfIt)
{
    std::unique_ptr<HostedPlugin> plugin = MakePlugin();
    ASSERT_NE(plugin, nullptr);
    const Vst::ParamID macro = HostId("Macro 1");
    const Vst::ParamID cutoff = HostId("Cutoff");

    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override {}

        void parameterGestureChanged(int, bool) override { ++mGestures; }

        int mGestures = 0;
    } heard;

    plugin->HostParameter(cutoff).addListener(&heard);
    const float before = plugin->HostValue(cutoff);
    for (const float value : {1.0f, 0.0f})
    {
        SCOPED_TRACE(value);
        plugin->Automate(macro, value);
        const double driven = plugin->ReadParameter(cutoff);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::abs(plugin->HostValue(cutoff) - driven) > 1e-6 &&
               std::chrono::steady_clock::now() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        EXPECT_NEAR(plugin->HostValue(cutoff), driven, 1e-6) << "the host shows what plays";
    }
    EXPECT_NE(plugin->ReadParameter(cutoff), before) << "the macro drives the cutoff";
    EXPECT_EQ(heard.mGestures, 0) << "no edit of the target reached the host";
    plugin->HostParameter(cutoff).removeListener(&heard);
}

TEST_F(AudioRoadTest, AHookTakeoverLetsGoOfTheControllerWhenTheTransportStartsAgain)
{
    const std::string hook = "<midiconfig name=\"Hooked\" factory=\"0\"><assignment "
                             "controller=\"74\" paramid=\"" +
                             std::to_string(HostId("Master Volume")) +
                             "\" channel=\"1\" takeover=\"hook\"/></midiconfig>";
    std::unique_ptr<HostedPlugin> plugin = MakePlugin(hook);
    ASSERT_NE(plugin, nullptr);
    const Vst::ParamID helper = plugin->MidiControllerParameter(1, 74);
    ASSERT_NE(helper, Vst::kNoParamId);

    BlockChanges changes;
    BlockEvents events;
    // Blocks with the transport as given; the level of the last one.
    const auto run = [&](int blocks, bool playing, std::optional<double> controller = {})
    {
        std::vector<float> last;
        for (int block = 0; block < blocks; ++block)
        {
            changes.Clear();
            if (block == 0 && controller)
            {
                changes.Add(helper, 0, *controller);
            }
            last = plugin->Run(changes, events, playing);
            events.mEvents.clear();
        }
        return Db(Rms(last, 0, kBlock));
    };
    // The plug-in's 20 ms tick serves the reset the transport start asks for.
    const auto waitForTick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };

    for (const int16 key : {48, 55, 60, 64, 67})
    {
        events.NoteOn(key);
    }
    run(6, true);
    waitForTick();
    const double start = run(2, true);
    // Master volume stands at its default (0.5). A controller above it does not move it; coming
    // down across it picks it up at 0.3 (some 20 dB lower).
    EXPECT_NEAR(run(2, true, 0.6), start, 3.0);
    const double picked = run(2, true, 0.3);
    EXPECT_LT(picked, start - 12.0);

    // Stopped and started again: the controller must meet the parameter anew. At 0.2 (picked up,
    // it would pull the volume down by some 15 dB) nothing moves ...
    run(2, false);
    run(1, true);
    waitForTick();
    EXPECT_GT(run(2, true, 0.2), picked - 5.0);
    // ... and crossing the parameter's value picks it up again (0.4: some 11 dB higher).
    EXPECT_GT(run(2, true, 0.4), picked + 6.0);
}

TEST_F(AudioRoadTest, AControllersUndoAndRedoButtonsStepOnTheirReleaseAndTheHostsMoveNothing)
{
    const Vst::ParamID volume = HostId("Master Volume");
    const Vst::ParamID undo = HostId("Undo the last action");
    const Vst::ParamID redo = HostId("Redo the last action");
    const auto assign = [](int controller, Vst::ParamID id)
    {
        return "<assignment controller=\"" + std::to_string(controller) + "\" paramid=\"" +
               std::to_string(id) + "\" channel=\"1\"/>";
    };
    std::unique_ptr<HostedPlugin> plugin =
        MakePlugin("<midiconfig name=\"Buttons\" factory=\"0\">" + assign(74, volume) +
                   assign(75, undo) + assign(76, redo) + "</midiconfig>");
    const auto loaded = std::chrono::steady_clock::now();
    ASSERT_NE(plugin, nullptr);
    // The history keeps nothing for three seconds after it is cleared, as the start-up and the
    // state's load did before this moment.
    std::this_thread::sleep_until(loaded + std::chrono::milliseconds(3100));
    // JUCE numbers MIDI channels from 1: the second one.
    const auto controller = [](int number, int value)
    { return juce::MidiMessage::controllerEvent(2, number, value); };
    const double before = plugin->ReadParameter(volume);
    ASSERT_GT(before, 0.1);

    plugin->PlayMidi({controller(74, 0)});
    ASSERT_NEAR(plugin->ReadParameter(volume), 0.0, 1e-6);
    // The host's press and release of the button only set its light.
    plugin->Automate(undo, 1.0f);
    plugin->Automate(undo, 0.0f);
    EXPECT_NEAR(plugin->ReadParameter(volume), 0.0, 1e-6);

    // The controller's press lights the button; its release undoes the move.
    plugin->PlayMidi({controller(75, 127)});
    EXPECT_NEAR(plugin->ReadParameter(volume), 0.0, 1e-6);
    plugin->PlayMidi({controller(75, 0)});
    EXPECT_NEAR(plugin->ReadParameter(volume), before, 1e-6);
    EXPECT_NEAR(plugin->HostValue(volume), before, 1e-6) << "the host is told of the step";

    plugin->Automate(redo, 1.0f);
    plugin->Automate(redo, 0.0f);
    EXPECT_NEAR(plugin->ReadParameter(volume), before, 1e-6);
    plugin->PlayMidi({controller(76, 127)});
    plugin->PlayMidi({controller(76, 0)});
    EXPECT_NEAR(plugin->ReadParameter(volume), 0.0, 1e-6);
    EXPECT_NEAR(plugin->HostValue(volume), 0.0, 1e-6);
}
} // namespace
