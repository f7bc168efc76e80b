// The plug-in bundle hosted in-process by the wrapper's VST3 host: identity, parameters, sound at
// pitch through the loader's one process call per render call, MIDI mapping and repeated loading.
#include "CFakeHostVST3.h"

#include "AllocationCounter.h"
#include "AudioMeasures.h"
#include "Corvenna_Parameters.h"
#include "LockCounter.h"
#include "LogCapture.h"
#include "MirroringParameters.h"
#include "Vst3TestContext.h"
#include "aax/AAX_IViewContainer.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace Kestavo::Corvenna
{
namespace
{
using namespace Steinberg;

// The path names the x86_64 Linux folder of the bundle, so the tests need a bundle built for that
// platform.
std::string ModulePath()
{
    return std::string(VELTRANE_BUNDLE_DIR) + "/Contents/x86_64-linux/veltrane_vst3.so";
}

// Gives each test a newly loaded plug-in. AdoptHostedPlugin takes over the owning pointer, and
// mHost remains as a plain pointer for the tests, not to be used once TearDown has released the
// parameters.
class HostedBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        mParameters = std::make_unique<Vst3Test::MirroringParameters>();
        mParameters->Initialize(&mController);
        auto host = std::make_unique<CFakeHostVST3>(mParameters.get(), ModulePath());
        // Taken before the move below, which leaves `host` null.
        mHost = host.get();
        // A module that could not be loaded has an empty vendor, so a failed load ends the setup
        // here and the test body does not run.
        ASSERT_EQ(mHost->GetVendor(), "Kestavo");
        mHost->Init();
        mHost->Setup();
        mParameters->AdoptHostedPlugin(std::move(host));
        ASSERT_EQ(mParameters->MirrorHostedParameters(), AAX_SUCCESS);
        ASSERT_NE(mHost->GetLoader(), nullptr);
    }

    void TearDown() override
    {
        mParameters->Uninitialize();
        mParameters.reset();
    }

    /** Renders `frames` in render calls of `block` frames; the first brings `packets`. */
    std::vector<float> Render(int32_t frames, int32_t block,
                              const std::vector<AAX_CMidiPacket>& packets, int channel = 0)
    {
        std::vector<float> out;
        Vst3Test::TestContext context(block);
        context.mMidi.mPackets = packets;
        // Renders whole blocks only, so the length is rounded up: 24000 frames in blocks of 512
        // take 47 calls and return 24064 samples. The context is new for each Render but the
        // hosted instance is not, so a note still held at the end sounds on in the next Render.
        for (int32_t done = 0; done < frames; done += block)
        {
            mHost->Process(&context.mContext);
            out.insert(out.end(), context.mOut[static_cast<size_t>(channel)].begin(),
                       context.mOut[static_cast<size_t>(channel)].end());
            // Without this, each later block would bring the same packets again.
            context.mMidi.mPackets.clear();
        }
        return out;
    }

    static AAX_CMidiPacket Packet(uint32_t timestamp, uint8_t status, uint8_t d1, uint8_t d2)
    {
        // The length is fixed at 3, which suits note on, note off and control change. A two-byte
        // message such as a program change would need another length.
        AAX_CMidiPacket packet{};
        packet.mTimestamp = timestamp;
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = d1;
        packet.mData[2] = d2;
        return packet;
    }

    // Declared before mParameters, which is given its address: members are destroyed in reverse
    // order, so the controller outlives the parameters.
    Vst3Test::RecordingController mController;
    std::unique_ptr<Vst3Test::MirroringParameters> mParameters;
    CFakeHostVST3* mHost = nullptr;
};

using TestSupport::Fundamental;
using TestSupport::Rms;

TEST_F(HostedBundle, ANotePlaysAtPitchAndItsReleaseDecaysToSilence)
{
    constexpr double kRate = 48000.0;
    const std::vector<float> held =
        Render(static_cast<int32_t>(kRate), 512, {Packet(10, 0x90, 69, 100)});
    // Note 69 is still held here, so one more block is enough to hear it on the right channel.
    const std::vector<float> right = Render(512, 512, {}, 1);
    EXPECT_GT(Rms(right, 0, right.size()), 1e-4);
    // Only the second half of the rendered second is measured, which leaves out the onset of the
    // note.
    ASSERT_GT(Rms(held, 24000, 48000), 1e-3);
    const double pitch = Fundamental(held, 24000, 12000, kRate);
    // Note 69 is A at 440 Hz in equal temperament. The tolerance of 4.4 Hz is one percent, about
    // 17 cents.
    EXPECT_NEAR(pitch, 440.0, 4.4);

    const std::vector<float> released =
        Render(static_cast<int32_t>(kRate * 8), 512, {Packet(0, 0x80, 69, 0)});
    // Looks at the last 4800 samples, a tenth of a second, of the eight seconds that follow the
    // note off.
    EXPECT_LT(Rms(released, released.size() - 4800, released.size()), 1e-5);
}

TEST_F(HostedBundle, EveryRenderCallIsOneBlockOfItsLength)
{
    // The lengths go from a single frame to 4096, sixteen times the loader's kMaxSamplesPerBlock.
    // If a render call were cut into several process calls, numSamples would hold the length of
    // the last piece and not `frames`.
    for (const int32_t frames : {1, 32, 33, 512, 4096})
    {
        const std::vector<float> out = Render(frames, frames, {Packet(0, 0x90, 60, 100)});
        EXPECT_EQ(mHost->GetLoader()->GetProcessData().numSamples, frames);
        EXPECT_EQ(out.size(), static_cast<size_t>(frames));
        // Releases the note, so that held notes do not pile up from one length to the next.
        Render(frames, frames, {Packet(0, 0x80, 60, 0)});
    }
}

TEST_F(HostedBundle, TheRenderCallNeitherAllocatesNorLocks)
{
    Vst3Test::TestContext context(256);
    // Some blocks run uncounted first, so that work done only on first use does not show up in the
    // counts.
    for (int i = 0; i < 4; ++i)
    {
        mHost->Process(&context.mContext);
    }
    for (int round = 0; round < 4; ++round)
    {
        // The round's input, including the GetNodeBuffer call, is prepared before the counters are
        // made: an allocation or lock in the test's own preparation must not be charged to
        // Process.
        mHost->SetProcessorParameter(1, 0.5);
        context.mMidi.Add(0, 0x90, static_cast<uint8_t>(60 + round), 100);
        context.mMidi.Add(5, 0xB0, 1, 30);
        context.mMidi.GetNodeBuffer();
        TestSupport::AllocationCounter allocations;
        TestSupport::LockCounter locks;
        mHost->Process(&context.mContext);
        EXPECT_EQ(allocations.Count(), 0);
        EXPECT_EQ(locks.Count(), 0);
        context.mMidi.mPackets.clear();
    }
}

TEST_F(HostedBundle, AMappedControllerMovesItsParameter)
{
    CVST3Loader& loader = *mHost->GetLoader();
    const int32_t* table = loader.GetMidiControllerTable(0);
    ASSERT_NE(table, nullptr);
    int32_t controller = -1;
    // Stops at 127 although the table has 130 entries: 128 and 129 stand for channel aftertouch
    // and pitch bend, which cannot be sent as the control change messages used below.
    for (int32_t cc = 0; cc < 128 && controller < 0; ++cc)
    {
        if (table[cc] >= 0)
        {
            controller = cc;
        }
    }
    ASSERT_GE(controller, 0) << "the plug-in maps no controller";
    const auto id = static_cast<Vst::ParamID>(table[controller]);
    // Two changes come before a single OnTimer, and the controller must end on the later one, 0.
    // The lone 127 further down must then read as 127/127, which is 1.0.
    Render(512, 512, {Packet(0, 0xB0, static_cast<uint8_t>(controller), 127)});
    Render(512, 512, {Packet(0, 0xB0, static_cast<uint8_t>(controller), 0)});
    const auto value = [&]
    {
        // Reading the controller off the render thread requires this mutex, since the loader's
        // timer thread runs alongside the test.
        std::lock_guard<std::recursive_mutex> lock(loader.GetControllerMutex());
        return loader.GetEditController()->getParamNormalized(id);
    };
    mHost->OnTimer();
    EXPECT_DOUBLE_EQ(value(), 0.0);
    Render(512, 512, {Packet(0, 0xB0, static_cast<uint8_t>(controller), 127)});
    mHost->OnTimer();
    EXPECT_DOUBLE_EQ(value(), 1.0);
}

TEST_F(HostedBundle, AnEditGestureReachesAaxAndTheProcessor)
{
    CVST3Loader& loader = *mHost->GetLoader();
    loader.beginEdit(5);
    // Updates from the host are held back from beginEdit until endEdit, so that they do not work
    // against the user's gesture.
    EXPECT_FALSE(mParameters->IsForwardingHostUpdates());
    loader.performEdit(5, 0.25);
    loader.endEdit(5);
    EXPECT_TRUE(mParameters->IsForwardingHostUpdates());
    std::lock_guard<std::mutex> lock(mController.mMutex);
    // The AAX identifier is the VST3 parameter id as decimal text, so 5 becomes "5".
    ASSERT_EQ(mController.mTouched, std::vector<std::string>{"5"});
    ASSERT_EQ(mController.mReleased, std::vector<std::string>{"5"});
    // Has to be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(mController.mValues.empty());
    EXPECT_EQ(mController.mValues.back(), (std::pair<std::string, double>("5", 0.25)));
}

TEST_F(HostedBundle, RestartRequestsAnswerAsTheyShould)
{
    CVST3Loader& loader = *mHost->GetLoader();
    EXPECT_EQ(loader.restartComponent(1), kResultFalse);
    {
        // Empties the record so that the count below covers the next restart request alone. The
        // scope ends the lock before that request adds its values.
        std::lock_guard<std::mutex> lock(mController.mMutex);
        mController.mValues.clear();
    }
    EXPECT_EQ(loader.restartComponent(0x24), kResultOk);
    {
        // Every parameter the AAX side mirrors (all but its own bypass) and no other.
        std::lock_guard<std::mutex> lock(mController.mMutex);
        const AAX_CParameterManager& mirrored = mParameters->GetParameterManager();
        // One value per mirrored parameter, less the AAX side's own bypass: with 200 parameters in
        // the manager, 199 values are expected. A value sent twice would break the count.
        EXPECT_EQ(static_cast<int32_t>(mController.mValues.size()), mirrored.NumParameters() - 1);
        for (const auto& [identifier, value] : mController.mValues)
        {
            EXPECT_NE(mirrored.GetParameterByID(identifier.c_str()), nullptr) << identifier;
        }
    }
    EXPECT_NE(loader.GetMidiControllerTable(0), nullptr);
    EXPECT_EQ(loader.restartComponent(8), kResultOk);
    EXPECT_EQ(loader.restartComponent(16), kResultOk);

    // The buses are prepared again while a render thread plays.
    std::atomic<bool> stop{false};
    std::thread render(
        [&]
        {
            Vst3Test::TestContext context(64);
            while (!stop.load())
            {
                mHost->Process(&context.mContext);
            }
        });
    for (int i = 0; i < 20; ++i)
    {
        // An EXPECT and not an ASSERT: returning early would skip the join below, and destroying a
        // joinable std::thread terminates the program.
        EXPECT_EQ(loader.restartComponent(2), kResultOk);
        mHost->SetupProcessing(i % 2 == 0);
    }
    stop.store(true);
    // The thread uses `stop` and the host by reference, so it must have ended before the test
    // returns and TearDown releases the host.
    render.join();
}

/** The blob as the AAX chunk's data area holds it, written into a record of its own size. */
std::vector<unsigned char> StateBlob(CFakeHostVST3& host)
{
    int32_t size = 0;
    host.GetState(size, nullptr);
    // The first call, with null data, only asks for the size. That size counts the chunk header
    // while the blob does not: header size plus 104 gives a blob of 104 bytes, 4 for the length
    // and 100 for the state.
    std::vector<unsigned char> blob(static_cast<size_t>(size) - kAAX_PlugInChunkHeaderSize);
    int32_t written = size;
    host.GetState(written, blob.data());
    EXPECT_EQ(written, size) << "the same size with and without data";
    return blob;
}

uint32_t BlobLength(const std::vector<unsigned char>& blob)
{
    // Least significant byte first, whatever the byte order of the machine: 2C 01 00 00 gives 44 +
    // 256 = 300. The blob must hold at least four bytes, which is not checked here.
    return static_cast<uint32_t>(blob[0]) | (static_cast<uint32_t>(blob[1]) << 8) |
           (static_cast<uint32_t>(blob[2]) << 16) | (static_cast<uint32_t>(blob[3]) << 24);
}

TEST_F(HostedBundle, TheStateBlobRoundTripsAndBadBlobsChangeNothing)
{
    const std::vector<unsigned char> original = StateBlob(*mHost);
    ASSERT_GE(original.size(), 4u);
    EXPECT_EQ(BlobLength(original), original.size() - 4) << "N, then the N bytes";
    ASSERT_GT(BlobLength(original), 0u);

    // A record too small for the state is left as it was.
    std::vector<unsigned char> small(original.size(), 0xEE);
    // One byte less than needed. GetState must answer with the full size in `room`, and the 0xEE
    // filling must survive.
    int32_t room = static_cast<int32_t>(original.size() + kAAX_PlugInChunkHeaderSize) - 1;
    mHost->GetState(room, small.data());
    EXPECT_EQ(room, static_cast<int32_t>(original.size() + kAAX_PlugInChunkHeaderSize));
    EXPECT_EQ(small, std::vector<unsigned char>(original.size(), 0xEE));

    const auto size = static_cast<uint32_t>(original.size() + kAAX_PlugInChunkHeaderSize);
    std::vector<unsigned char> beyond = original;
    beyond[0] = static_cast<unsigned char>(beyond[0] + 1);
    std::vector<unsigned char> garbage(original.size(), 0x41);
    const uint32_t length = BlobLength(original);
    // The garbage keeps a correct length field, so it passes the length check and the plug-in
    // itself has to refuse the content. Its log text in the table is empty, which means that no
    // message is checked for it.
    std::memcpy(garbage.data(), &length, 4);

    struct BadBlob
    {
        const char* mName;
        uint32_t mSize;
        const std::vector<unsigned char>* mBlob;
        const char* mLog;
    };

    const BadBlob bad[] = {
        {"shorter than its length field", 3 + kAAX_PlugInChunkHeaderSize, &original,
         "SetState refused"},
        {"a length beyond the chunk", size, &beyond, "SetState refused"},
        {"a state the plug-in refuses", size, &garbage, ""},
    };
    for (const BadBlob& blob : bad)
    {
        SCOPED_TRACE(blob.mName);
        TestSupport::LogCapture capture;
        mHost->SetState(blob.mSize, blob.mBlob->data());
        EXPECT_EQ(StateBlob(*mHost), original) << "nothing applied";
        if (*blob.mLog != '\0')
        {
            EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Error, blob.mLog)) << capture.Dump();
        }
    }
    const std::vector<float> played = Render(24000, 512, {Packet(0, 0x90, 69, 100)});
    EXPECT_GT(Rms(played, 12000, 24000), 1e-3) << "the instance plays on";

    // An empty state reaches the plug-in as an empty stream.
    const std::vector<unsigned char> empty(4, 0);
    mHost->SetState(kAAX_PlugInChunkHeaderSize + 4, empty.data());
    // The empty state need not leave the instance as it was, so the original is loaded again and
    // must come back byte for byte.
    mHost->SetState(size, original.data());
    EXPECT_EQ(StateBlob(*mHost), original);
}

TEST_F(HostedBundle, AMonoInputHostKeepsItsChannelsAndTheInstrumentPlays)
{
    // The instrument has no audio input and only stereo outputs: it keeps its buses, and the
    // host's channels are mapped onto them.
    TestSupport::LogCapture capture;
    // The argument selects the host's output side: true gives stereo out, false gives mono out,
    // with a mono input in both cases.
    ASSERT_TRUE(mHost->ArrangeMonoInput(true));
    EXPECT_EQ(mHost->GetInputLayout(), IFakeHost::kMonoInStereoOut);
    EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Info, "The plug-in keeps its bus"));
    const std::vector<float> left = Render(24000, 512, {Packet(0, 0x90, 69, 100)});
    const std::vector<float> right = Render(512, 512, {}, 1);
    EXPECT_GT(Rms(left, 12000, 24000), 1e-3);
    EXPECT_GT(Rms(right, 0, right.size()), 1e-4) << "both outputs of a stereo host";
    ASSERT_TRUE(mHost->ArrangeMonoInput(false));
    EXPECT_EQ(mHost->GetInputLayout(), IFakeHost::kMonoInMonoOut);
    // The mono case only has to render without failing; its output is not measured.
    Render(2048, 512, {});
}

TEST_F(HostedBundle, OfflineNotificationsSwitchTheProcessMode)
{
    // Sent through the AAX parameters object and not to the host directly, so the test covers the
    // whole way to the loader: AXof puts it in offline mode and AXox returns it to real time.
    ASSERT_EQ(mParameters->NotificationReceived(AAX_FourCC("AXof"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(mHost->GetLoader()->GetProcessMode(), Vst::kOffline);
    const std::vector<float> played = Render(24000, 512, {Packet(0, 0x90, 69, 100)});
    EXPECT_GT(Rms(played, 12000, 24000), 1e-3);
    ASSERT_EQ(mParameters->NotificationReceived(AAX_FourCC("AXox"), nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(mHost->GetLoader()->GetProcessMode(), Vst::kRealtime);
}

/** A container that records the gestures it is handed. */
struct GestureContainer : AAX_IViewContainer
{
    int32_t GetType() override { return AAX_eViewContainer_Type_X11Window; }

    void* GetPtr() override { return nullptr; }

    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 3;
        return AAX_SUCCESS;
    }

    AAX_Result SetViewSize(AAX_Point&) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDown(const char* id, uint32_t keys) override
    {
        mCalls.push_back("down " + std::string(id) + " " + std::to_string(keys));
        // An error answer must not stop the gestures that follow: the test still expects the later
        // calls after this one.
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }

    AAX_Result HandleParameterMouseDrag(const char* id, uint32_t keys) override
    {
        mCalls.push_back("drag " + std::string(id) + " " + std::to_string(keys));
        return AAX_SUCCESS;
    }

    AAX_Result HandleParameterMouseUp(const char* id, uint32_t keys) override
    {
        mCalls.push_back("up " + std::string(id) + " " + std::to_string(keys));
        return AAX_SUCCESS;
    }

    std::vector<std::string> mCalls;
};

TEST_F(HostedBundle, GesturesReachTheContainerAsTheirKindAndIdentifier)
{
    mHost->HandleParameterMouseEvent(12, 2); // no container yet: nothing
    GestureContainer container;
    mHost->CreateGUI(&container); // no window: no view is attached, the container is kept
    // Kinds 0, 1 and 2 arrive as down, up and drag, and the index arrives as decimal text. Kind 7
    // is dropped, so five events make four calls. The trailing 3 is the modifier value that
    // GetModifiers returns.
    for (const auto& [index, kind] :
         std::vector<std::pair<int32_t, int32_t>>{{12, 2}, {12, 0}, {99999, 0}, {12, 1}, {12, 7}})
    {
        mHost->HandleParameterMouseEvent(index, kind);
    }
    EXPECT_EQ(container.mCalls,
              (std::vector<std::string>{"drag 12 3", "down 12 3", "down 99999 3", "up 12 3"}));
    // The host must let go of the container here, since the container lives on this test's stack
    // and the host lives on until TearDown.
    mHost->CloseGUI();
    mHost->HandleParameterMouseEvent(12, 0);
    EXPECT_EQ(container.mCalls.size(), 4u) << "closed: no container";
}

TEST(HostedBundleLoading, LoadsAndUnloadsTenTimes)
{
    for (int i = 0; i < 10; ++i)
    {
        Vst3Test::RecordingController controller;
        auto parameters = std::make_unique<Corvenna_Parameters>();
        parameters->Initialize(&controller);
        auto host = std::make_unique<CFakeHostVST3>(parameters.get(), ModulePath());
        ASSERT_EQ(host->GetVendor(), "Kestavo");
        host->Init();
        host->Setup();
        Vst3Test::TestContext context(256);
        // No note off follows, so the plug-in is shut down with the note still held.
        context.mMidi.Add(0, 0x90, 60, 100);
        host->Process(&context.mContext);
        // Here the test owns the host, as nothing adopts it. It is quit and destroyed before the
        // parameters, because it was given a plain pointer to them.
        host->Quit();
        host.reset();
        parameters->Uninitialize();
    }
}

// Needs a process in which no earlier test has loaded the module: a load keeps libasound resident,
// and the first assertion would then fail.
TEST(HostedBundleLoading, ALoadKeepsTheSoundLibraryForTheNextOne)
{
    // This program links no ALSA of its own: libasound comes with the module. Its configuration
    // cache, filled when the plug-in lists the MIDI ports, would be lost at each unload.
    ASSERT_EQ(dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD), nullptr)
        << "libasound was loaded before the module";
    {
        Vst3Test::RecordingController controller;
        Corvenna_Parameters parameters;
        parameters.Initialize(&controller);
        auto host = std::make_unique<CFakeHostVST3>(&parameters, ModulePath());
        ASSERT_EQ(host->GetVendor(), "Kestavo");
        host->Init();
        host->Quit();
        host.reset();
        parameters.Uninitialize();
    }
    // With RTLD_NOLOAD, dlopen loads nothing and returns a handle only if the library is already
    // resident. That handle adds a reference, which dlclose drops again.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(alsa, nullptr) << "unloaded with the module";
    if (alsa != nullptr)
    {
        dlclose(alsa);
    }
}

TEST(HostedBundleLoading, AModuleThatCannotBeLoadedLeavesAnEmptyHost)
{
    Vst3Test::RecordingController controller;
    Corvenna_Parameters parameters;
    parameters.Initialize(&controller);
    // This file exists and can be read but is not a shared object, so the load fails on its
    // content and not on a missing path.
    CFakeHostVST3 host(&parameters, "/proc/self/status");
    EXPECT_EQ(host.GetVendor(), "");
    EXPECT_EQ(host.GetVersion(), "");
    EXPECT_FALSE(host.Init());
    // The count is -1 without a plug-in, which keeps this case apart from a plug-in with 0
    // parameters.
    EXPECT_EQ(host.GetParameterCount(), -1);
    Vst3Test::TestContext context(64);
    // From here on each call runs without a plug-in behind it and must simply return, Quit after a
    // failed Init included.
    host.Process(&context.mContext);
    host.SetProcessorParameter(1, 0.5);
    host.SetControllerParameter(1, 0.5);
    EXPECT_EQ(host.OnTimer(), 0);
    host.Quit();
    parameters.Uninitialize();
}
} // namespace
} // namespace Kestavo::Corvenna
