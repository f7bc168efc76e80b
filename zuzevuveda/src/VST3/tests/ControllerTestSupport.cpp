/*
 * Plays the host's side of a VST3 block and holds the process-wide set-up that the controller
 * tests share. A global test environment, registered before any test runs, points the data root at
 * a temp folder and starts logging. A test fills a block's parameter changes and events, then
 * takes the process data, whose pointers lead into the block's own members, so the block must
 * outlive the call that uses them. The fake interfaces answer release with a constant 1, so
 * reference counts never free them.
 */
#include "ControllerTestSupport.h"

#include "CLog.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestXDisplay.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <juce_events/juce_events.h>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{

/**
 * One process-wide set-up for the controller tests: the per-user data root in a temp folder, the
 * built bundle's description (with its engine beside it) found first, and the logger kept alive
 * between controllers so that log captures survive the last controller of a test.
 */
class ControllerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The folder comes first because the variable takes its path. The last argument of setenv
        // replaces a value inherited from the shell.
        mDataRoot = std::make_unique<Kestavo::TestSupport::TempFolder>();
        ::setenv(kDataRootVariable, mDataRoot->Path().c_str(), 1);
        StartLogging();
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BUNDLE_DIR) +
                                                     "/Contents/Resources");
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: logging ends while the data root still exists.
        StopLogging();
        mDataRoot.reset();
    }

private:
    std::unique_ptr<Kestavo::TestSupport::TempFolder> mDataRoot;
};

// Registration runs during static initialisation, and the test framework then owns and deletes the
// environment. The pointer exists only to force that call.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ControllerEnvironment);
} // namespace

// Keeps one parameter's points in the order they were added. Nothing sorts them, so a test that
// needs rising offsets must add them that way.
class TestParameterChanges::Queue : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit Queue(Steinberg::Vst::ParamID id)
        : mId(id)
    {
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }

    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32>(mPoints.size());
    }

    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // With two points, indexes 0 and 1 pass while -1 and 2 fail, leaving offset and value
        // untouched.
        if (index < 0 || index >= getPointCount())
        {
            return Steinberg::kResultFalse;
        }
        offset = mPoints[static_cast<size_t>(index)].first;
        value = mPoints[static_cast<size_t>(index)].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset,
                                           Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        // The count before the append is the new point's index: 0 for the first, 1 for the second.
        index = getPointCount();
        mPoints.emplace_back(offset, value);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID mId;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> mPoints;
};

// Constructor and destructor are defined here, after Queue, because the header only declares that
// class and unique_ptr needs it complete to delete it.
TestParameterChanges::TestParameterChanges() = default;

TestParameterChanges::~TestParameterChanges() = default;

void TestParameterChanges::Clear()
{
    // Destroys the queues, so pointers taken earlier from getParameterData must not be used
    // afterwards.
    mQueues.clear();
}

// Finds the id's queue by linear search and makes one only if there is none. Adding id 7, id 9,
// then id 7 again gives two queues, the first with two points.
void TestParameterChanges::Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value)
{
    for (const auto& queue : mQueues)
    {
        if (queue->getParameterId() == id)
        {
            Steinberg::int32 index = 0;
            queue->addPoint(offset, value, index);
            return;
        }
    }
    mQueues.push_back(std::make_unique<Queue>(id));
    Steinberg::int32 index = 0;
    mQueues.back()->addPoint(offset, value, index);
}

Steinberg::int32 PLUGIN_API TestParameterChanges::getParameterCount()
{
    return static_cast<Steinberg::int32>(mQueues.size());
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API
TestParameterChanges::getParameterData(Steinberg::int32 index)
{
    // The queue stays owned by mQueues; an index outside the range gives null.
    return index >= 0 && index < getParameterCount() ? mQueues[static_cast<size_t>(index)].get()
                                                     : nullptr;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API
TestParameterChanges::addParameterData(const Steinberg::Vst::ParamID&, Steinberg::int32&)
{
    // Queues come only from Add, so a caller of this method gets none.
    return nullptr;
}

Steinberg::tresult PLUGIN_API TestParameterChanges::queryInterface(const Steinberg::TUID,
                                                                   void** obj)
{
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

void TestEventList::NoteOn(int16_t pitch, Steinberg::int32 offset, float velocity)
{
    Steinberg::Vst::Event event{};
    event.type = Steinberg::Vst::Event::kNoteOnEvent;
    event.sampleOffset = offset;
    // The fields are channel, pitch, tuning, velocity, length and note id; -1 means that the note
    // has no id.
    event.noteOn = {0, pitch, 0.0f, velocity, 0, -1};
    mEvents.push_back(event);
}

void TestEventList::NoteOff(int16_t pitch, Steinberg::int32 offset)
{
    Steinberg::Vst::Event event{};
    event.type = Steinberg::Vst::Event::kNoteOffEvent;
    event.sampleOffset = offset;
    // The order differs from note-on: velocity and note id come before tuning.
    event.noteOff = {0, pitch, 0.0f, -1, 0.0f};
    mEvents.push_back(event);
}

Steinberg::int32 PLUGIN_API TestEventList::getEventCount()
{
    return static_cast<Steinberg::int32>(mEvents.size());
}

Steinberg::tresult PLUGIN_API TestEventList::getEvent(Steinberg::int32 index,
                                                      Steinberg::Vst::Event& event)
{
    if (index < 0 || index >= getEventCount())
    {
        return Steinberg::kResultFalse;
    }
    event = mEvents[static_cast<size_t>(index)];
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API TestEventList::addEvent(Steinberg::Vst::Event& event)
{
    mEvents.push_back(event);
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API TestEventList::queryInterface(const Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

StereoBlock::StereoBlock(Steinberg::int32 frames, bool inPlace)
    : mLeft(static_cast<size_t>(frames), 0.0f)
    , mRight(static_cast<size_t>(frames), 0.0f)
    , mInPlace(inPlace)
{
}

// Rebuilds every pointer on each call but clears neither samples, changes nor events, so these
// carry over from the block before. `frames` must not exceed the size given to the constructor.
Steinberg::Vst::ProcessData& StereoBlock::Data(Steinberg::int32 frames)
{
    mChannels = {mLeft.data(), mRight.data()};
    mOutput.numChannels = 2;
    mOutput.channelBuffers32 = mChannels.data();
    // Copied once the output is complete, so both buses point at the same two channel buffers.
    mInput = mOutput;
    mData = {};
    mData.processMode = Steinberg::Vst::kRealtime;
    mData.symbolicSampleSize = Steinberg::Vst::kSample32;
    mData.numSamples = frames;
    mData.numOutputs = 1;
    mData.outputs = &mOutput;
    // Otherwise the reset above leaves zero input buses and a null input pointer.
    if (mInPlace)
    {
        mData.numInputs = 1;
        mData.inputs = &mInput;
    }
    mData.inputParameterChanges = &mChanges;
    mData.inputEvents = &mEvents;
    return mData;
}

double Rms(const std::vector<float>& samples, size_t from, size_t to)
{
    // Summed in double to limit rounding over long ranges. Samples 3 and 4 give sqrt(25 / 2),
    // about 3.54; an empty range gives 0 instead of dividing by zero.
    double sum = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

bool KilledBeforeRename(const std::function<void()>& write)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Set after the fork, so the hook exists only in the child. SIGKILL cannot be handled, so
        // no destructor or clean-up runs and the files stay as they were at that moment.
        JuceKestavoLib::SafeFileWrite::SetBeforeRenameHook([] { ::raise(SIGKILL); });
        write();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
    {
        return false;
    }
    // A child whose write never reached the hook leaves through _exit(0) and gives false here.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void DrainMessageThread()
{
    // A message posted now runs after everything posted before it.
    juce::WaitableEvent done;
    // Call this from another thread than the message thread: there the wait would block the very
    // callback it waits for.
    juce::MessageManager::callAsync([&done] { done.signal(); });
    EXPECT_TRUE(done.wait(10000));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
void TestController::LoadPresetFromBrowser(const std::string& path,
                                           const std::optional<std::string>& currentPath)
{
    // Recorded before either path is taken, so a load that throws below is still listed.
    mBrowserLoads.push_back(path);
    mBrowserLoadCurrentPaths.push_back(currentPath.value_or("<none>"));
    // The qualified call skips this class's override, which only reports mBrowser, and asks
    // whether a real browser controller exists.
    if (BaseController::HasPresetBrowserController())
    {
        // A real browser controller loads as it does in a host.
        BaseController::LoadPresetFromBrowser(path, currentPath);
        return;
    }
    JuceKestavoLib::PresetData data;
    if (!JuceKestavoLib::PresetData::ReadPresetFile(path, data, 0))
    {
        throw std::runtime_error("the browser could not read " + path);
    }
    GetPresetManager()->RequestPresetLoad(data);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
