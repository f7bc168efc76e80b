// The wrapper's VST 2 host over an effect of the tests' own (what the host sends and how it answers
// the callback) and over the built module through its VST 2 entry (identity, sound, parameters,
// state), with a parameters object, a recording AAX controller and contexts built here.
#include "CFakeHostVST2.h"

#include "AudioMeasures.h"
#include "Corvenna_Parameters.h"
#include "LogCapture.h"
#include "TestEffectRecord.h"
#include "Vst3TestContext.h"
#include "aax/AAX_IViewContainer.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
using TestSupport::LogCapture;
using Vst2Test::kCallHost;
using Vst2Test::RecordOf;
using Vst2Test::TestEffectRecord;

/** An output node that keeps what the effect sends. */
struct RecordingOutputNode : AAX_IMIDINode
{
    AAX_CMidiStream* GetNodeBuffer() override { return nullptr; }

    // Keeps a copy rather than the pointer, so a test can read the packet after Process has
    // returned, whatever became of the sender's own.
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override
    {
        mPosted.push_back(*packet);
        return AAX_SUCCESS;
    }

    AAX_ITransport* GetTransport() override { return nullptr; }

    std::vector<AAX_CMidiPacket> mPosted;
};

/** A view container that keeps the sizes it is given. */
struct SizeContainer : AAX_IViewContainer
{
    int32_t GetType() override { return AAX_eViewContainer_Type_X11Window; }

    void* GetPtr() override { return mPtr; }

    // Reports that no modifier key is held; the output is written so that the caller never reads
    // an unset value.
    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return AAX_SUCCESS;
    }

    // AAX_Point is vertical first, and the pairs keep that order: a view 400 wide and 300 high is
    // recorded as {300, 400}.
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        mSizes.emplace_back(size.vert, size.horz);
        return AAX_SUCCESS;
    }

    AAX_Result HandleParameterMouseDown(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDrag(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseUp(const char*, uint32_t) override { return AAX_SUCCESS; }

    // Not the address of any object: it is there to be compared with the parent the effect
    // receives, and must never be dereferenced.
    void* mPtr = reinterpret_cast<void*>(uintptr_t{0x1234});
    std::vector<std::pair<float, float>> mSizes;
};

// Gives each test a host over the test effect, made but not yet initialised. The tests call Init
// themselves, so that a log capture can be in place first and the callback can be tried before it.
class TestEffectHost : public testing::Test
{
protected:
    void SetUp() override
    {
        mParameters.Initialize(&mController);
        mHost = std::make_unique<CFakeHostVST2>(&mParameters, VELTRANE_TEST_EFFECT);
        // A fatal failure here skips the test body but not TearDown, which therefore runs on a
        // host without an effect; Quit has to cope with that.
        ASSERT_NE(mHost->GetEffect(), nullptr);
    }

    // The host was given a raw pointer to the parameters object, so it quits and is destroyed
    // before that object is uninitialised.
    void TearDown() override
    {
        mHost->Quit();
        mHost.reset();
        mParameters.Uninitialize();
    }

    TestEffectRecord& Record() { return RecordOf(mHost->GetEffect()); }

    /** The effect calls its host with `opcode`. */
    VstIntPtr CallHost(int opcode, VstIntPtr value = 0, void* pointer = nullptr,
                       float option = 0.0f, int index = 0)
    {
        // The effect passes the host opcode as the index of its own vendor call.
        AEffect* effect = mHost->GetEffect();
        // Calls straight through the callback pointer kept in the effect's record. The index comes
        // last in this helper but second in the callback: CallHost(audioMasterSizeWindow, 480,
        // nullptr, 0.0f, 640) passes index 640, the width, and value 480, the height.
        return Record().mHost(effect, opcode, index, value, pointer, option);
    }

    // Members are destroyed in reverse order, so the controller, declared first, outlives the
    // parameters object that was initialised with it, and both outlive the host.
    Vst3Test::RecordingController mController;
    Corvenna_Parameters mParameters;
    std::unique_ptr<CFakeHostVST2> mHost;
};

TEST_F(TestEffectHost, WithBundleDebugTheCheckSequenceRunsAndProgramZeroEndsSelected)
{
    // Must exist before Init, because the lines looked for below are logged while Init runs.
    LogCapture capture;
    ASSERT_TRUE(mHost->Init());
    // Checks that the lines are present, not their order. The starting values follow the index:
    // parameter 0 is at 0.1 and parameter 3 at 0.4, which fits the 0.3 another test reads for
    // parameter 2.
    for (const char* line : {"*** This is a 64 Bit Build! ***",
                             "HOST> Init check sequence...",
                             "Name = Test Effect",
                             "Vendor = Kestavo",
                             "Product = Test Product",
                             "numPrograms = 3",
                             "numParams = 4",
                             "numInputs = 0",
                             "numOutputs = 2",
                             "Program 0: Program 0",
                             "Program 1: Current 1",
                             "Program 2: Program 2",
                             "Iterate Program OK",
                             "Param 0: Param 0[0.50,dB] normalized = 0.1",
                             "Param 3: Param 3[0.50,dB] normalized = 0.4",
                             "Iterate parameters OK",
                             "Can do receiveVstEvents",
                             "yes",
                             "definitely not!",
                             "?????",
                             "Can-Do OK",
                             "HOST> Resume effect...",
                             "HOST> Suspend effect...",
                             "HOST> Done..."})
    {
        EXPECT_TRUE(capture.Contains("init", LogLevel::Debug, line)) << line;
    }
    EXPECT_EQ(capture.Count("HOST> Process Replacing..."), 5u);
    // The count kept by the effect confirms that the five log lines stand for five real process
    // calls.
    EXPECT_EQ(Record().mProcessCalls, 5);
    // The sequence steps through programs 0 to 2, so it has to select 0 again, or the effect would
    // start on the last program tried.
    EXPECT_EQ(Record().mProgram, 0) << "program 0 at the end of Init";
    EXPECT_TRUE(capture.Contains("bundle", LogLevel::Debug, "HOST> Create effect done"));
}

TEST_F(TestEffectHost, WithoutBundleDebugNoCheckSequenceRuns)
{
    // Capturing at Info leaves Debug off, and Debug is what switches the check sequence on. The
    // process count below shows that the calls themselves are skipped, not just their log lines.
    LogCapture capture(LogLevel::Info);
    ASSERT_TRUE(mHost->Init());
    EXPECT_EQ(Record().mProcessCalls, 0);
    EXPECT_EQ(Record().mProgram, 0);
    EXPECT_EQ(Record().Count(effOpen), 1);
    EXPECT_FALSE(capture.Contains("HOST> Init check sequence..."));
}

TEST_F(TestEffectHost, IdentityAndParametersComeFromTheEffect)
{
    ASSERT_TRUE(mHost->Init());
    EXPECT_EQ(mHost->GetVendor(), "Kestavo");
    EXPECT_EQ(mHost->GetVersion(), "V2.13.4");
    EXPECT_EQ(mHost->GetUniqueId(), 1449487410);
    ASSERT_EQ(mHost->GetParameterCount(), 4);
    std::string name;
    float value = 0.0f;
    bool automatable = false;
    ASSERT_TRUE(mHost->GetParameterInfo(2, name, value, automatable));
    EXPECT_EQ(name, "Param 2");
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_TRUE(automatable);
    LogCapture capture;
    // With four parameters the valid indices are 0 to 3, so 4 is the first one past the end. Each
    // refusal logs once, which gives the count of 3.
    for (const int32_t outside : {-1, 4, 1000})
    {
        EXPECT_FALSE(mHost->GetParameterInfo(outside, name, value, automatable)) << outside;
    }
    EXPECT_EQ(capture.Count("Bad access to parameters info"), 3u);
    mHost->SetProcessorParameter(1, 0.75);
    EXPECT_FLOAT_EQ(Record().mParameters[1], 0.75f) << "at once";
    // Changing the record after an earlier read shows that the version is asked of the effect
    // again at each call and not remembered from Init.
    Record().mVendorVersion = 0;
    EXPECT_EQ(mHost->GetVersion(), "");

    struct Version
    {
        VstIntPtr mValue;
        const char* mText;
    };

    // Leading zero bytes are dropped but inner and final ones are kept: 0x020D04 gives 2, 13, 4,
    // while 0x02000D04 gives 2, 0, 13, 4. Plain numbers are split in the same way: 1000 is 0x03E8,
    // hence 3 and 232, and 256 is 0x0100, hence 1 and 0.
    for (const Version& v :
         {Version{0, ""}, Version{0x020D04, "V2.13.4"}, Version{0x02000D04, "V2.0.13.4"},
          Version{1000, "V3.232"}, Version{255, "V255"}, Version{256, "V1.0"}})
    {
        EXPECT_EQ(CFakeHostVST2::VersionText(v.mValue), v.mText) << v.mValue;
    }
}

TEST_F(TestEffectHost, EachPacketIsOneEventCallAndTheTimeIsTheTransports)
{
    ASSERT_TRUE(mHost->Init());
    mHost->Setup();
    EXPECT_FLOAT_EQ(Record().mSampleRate, 48000.0f);
    // 256 frames, so index 255 in the output check further down is the last frame of the block.
    Vst3Test::TestContext context(256);
    context.mMidi.mTransport.mPlaying = true;
    context.mMidi.Add(0, 0x90, 60, 100, true);
    context.mMidi.Add(17, 0x80, 60, 0, false);
    mHost->Process(&context.mContext);
    // Two packets make two dispatcher calls with one event in each, rather than one call with a
    // block of two. The packet added with true carries the realtime flag, the other carries none,
    // and the offset 17 arrives as the event's delta.
    ASSERT_EQ(Record().mEventCalls, 2);
    EXPECT_EQ(Record().mEventCounts[0], 1);
    EXPECT_EQ(Record().mEventFlags[0], CFakeHostVST2::kMidiEventIsRealtime);
    EXPECT_EQ(Record().mEventFlags[1], 0);
    EXPECT_EQ(Record().mEventDelta[1], 17);
    EXPECT_EQ(Record().mEventData[0][0], 0x90);
    EXPECT_EQ(Record().mEventData[1][1], 60);
    ASSERT_TRUE(Record().mTimeAnswered);
    const VstTimeInfo& time = Record().mTimeSeen;
    // Bit 2 follows the transport's playing state: the second Process below, with the transport
    // stopped, leaves 0x2600 alone.
    EXPECT_EQ(time.flags, 0x2600 | 2);
    // At 120 beats per minute and 48000 Hz, 4800 samples last 0.1 s, or 0.2 quarter notes. A
    // position of 2.0 therefore cannot have been worked out from the sample position; the two are
    // reported independently.
    EXPECT_DOUBLE_EQ(time.ppqPos, 2.0);
    EXPECT_DOUBLE_EQ(time.tempo, 120.0);
    EXPECT_DOUBLE_EQ(time.samplePos, 4800.0);
    EXPECT_DOUBLE_EQ(time.sampleRate, 48000.0);
    EXPECT_EQ(time.timeSigNumerator, 3);
    EXPECT_EQ(context.mOut[1][255], 0.25f);

    // The context keeps its packets between calls. Without this the second Process would send both
    // again and the event count would not stay at 2.
    context.mMidi.mPackets.clear();
    context.mMidi.mTransport.mPlaying = false;
    mHost->Process(&context.mContext);
    EXPECT_EQ(Record().mTimeSeen.flags, 0x2600);
    EXPECT_EQ(Record().mEventCalls, 2);
}

TEST_F(TestEffectHost, TheCallbackAnswersItsTable)
{
    // Before Init the effect carries no host: only the host's own answers.
    char vendor[64] = {};
    EXPECT_EQ(CallHost(audioMasterVersion), 2400);
    EXPECT_EQ(CallHost(audioMasterGetVendorString, 0, vendor), 1);
    EXPECT_STREQ(vendor, "Kestavo AAX Wrapper");
    EXPECT_EQ(CallHost(audioMasterIdle), 1);
    EXPECT_EQ(CallHost(audioMasterGetTime), 0);
    // A null effect leads to no host, so the callback must answer 0 without looking anything up
    // through it.
    EXPECT_EQ(CFakeHostVST2::HostCallback(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0), 0);

    ASSERT_TRUE(mHost->Init());
    mHost->Setup();
    LogCapture capture;
    EXPECT_NE(CallHost(audioMasterGetTime), 0);
    // The effect's parameter index becomes the text identifier on the AAX side, so index 4 is
    // recorded as "4". The value 0.25 is exact as a float and as a double, which lets the pair be
    // compared with ==.
    EXPECT_EQ(CallHost(audioMasterAutomate, 0, nullptr, 0.25f, 4), 0);
    {
        // The inner block releases the lock before the next callbacks, which may reach the
        // controller again; a std::mutex cannot be locked twice by the same thread.
        std::lock_guard<std::mutex> lock(mController.mMutex);
        ASSERT_FALSE(mController.mValues.empty());
        EXPECT_EQ(mController.mValues.back(), (std::pair<std::string, double>("4", 0.25)));
    }
    EXPECT_EQ(CallHost(audioMasterGetSampleRate), 48000);
    EXPECT_EQ(CallHost(audioMasterBeginEdit), 0);
    EXPECT_EQ(CallHost(99), 0);
    EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Debug,
                                 "VST2 - staticHostCallback - .. opcode = 99"));

    SizeContainer container;
    // The answer is 1 whether or not a resize takes place, so the return value alone proves
    // nothing; the container's recorded sizes do.
    EXPECT_EQ(CallHost(audioMasterSizeWindow, 480, nullptr, 0.0f, 640), 1) << "no container";
    mHost->CreateGUI(&container);
    EXPECT_EQ(CallHost(audioMasterSizeWindow, 480, nullptr, 0.0f, 0), 1);
    EXPECT_TRUE(container.mSizes.empty()) << "a width of 0 resizes nothing";
    EXPECT_EQ(CallHost(audioMasterSizeWindow, 480, nullptr, 0.0f, 640), 1);
    // One entry after three calls: the one without a container and the one with width 0 left no
    // trace. Height comes first, as in AAX_Point.
    EXPECT_EQ(container.mSizes, (std::vector<std::pair<float, float>>{{480.0f, 640.0f}}));
    EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Info,
                                 "VST2 - staticHostCallback - audioMasterSizeWindow "));
    // The container is a local of this test and is gone before TearDown runs, so the host has to
    // let go of it here.
    mHost->CloseGUI();
}

TEST_F(TestEffectHost, OnlyWellFormedMidiEventsReachTheOutputNode)
{
    ASSERT_TRUE(mHost->Init());
    Vst3Test::TestContext context(64);
    RecordingOutputNode output;
    context.mContext.mMidiOutput = &output;

    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.deltaFrames = 12;
    note.midiData[0] = 0x90;
    note.midiData[1] = 64;
    note.midiData[2] = 90;
    // The three bad entries each fail in one way only: this copy is a valid note apart from a
    // byteSize too small for a VstMidiEvent, the next has another type, and the third slot is
    // null. The good note sits between them, so a bad entry must be skipped without ending the
    // loop.
    VstMidiEvent small = note;
    small.byteSize = 8;
    VstMidiEvent sysex = note;
    sysex.type = static_cast<t_fstEventType>(6);
    // VstEvents ends in an array of pointers, so the block needs extra room for four of them, and
    // the alignment of the struct because it is laid over raw bytes.
    alignas(VstEvents) unsigned char storage[sizeof(VstEvents) + 4 * sizeof(VstEvent*)] = {};
    auto* block = reinterpret_cast<VstEvents*>(storage);
    block->numEvents = 4;
    block->events[0] = reinterpret_cast<VstEvent*>(&small);
    block->events[1] = reinterpret_cast<VstEvent*>(&note);
    block->events[2] = nullptr;
    block->events[3] = reinterpret_cast<VstEvent*>(&sysex);

    EXPECT_EQ(CallHost(audioMasterProcessEvents, 0, block), 0) << "no render context yet";
    // Hands the block to the effect to send from inside its process call, when the host has a
    // render context and so an output node to post to.
    Record().mOutputEvents = block;
    mHost->Process(&context.mContext);
    ASSERT_EQ(output.mPosted.size(), 1u);
    EXPECT_EQ(output.mPosted[0].mTimestamp, 12u);
    EXPECT_EQ(output.mPosted[0].mData[1], 64);
    EXPECT_LE(output.mPosted[0].mLength, 4u);

    // A negative count has to be treated as no events; taken as unsigned it would run far past the
    // block.
    block->numEvents = -3;
    EXPECT_EQ(CallHost(audioMasterProcessEvents, 0, block), 0);
    EXPECT_EQ(CallHost(audioMasterProcessEvents, 0, nullptr), 0);
    EXPECT_EQ(output.mPosted.size(), 1u);
}

TEST_F(TestEffectHost, TheStateIsTheEffectsChunkAndShortStatesAreRefused)
{
    ASSERT_TRUE(mHost->Init());
    int32_t size = 0;
    mHost->GetState(size, nullptr);
    // The chunk's 1000 bytes plus the 60 counted for the header. Calling with null data asks for
    // the length alone.
    EXPECT_EQ(size, 1060);
    std::vector<unsigned char> data(1004, 0xEE);
    // One byte less than the 1060 needed, the closest case that must be refused.
    int32_t room = 1059;
    mHost->GetState(room, data.data());
    EXPECT_EQ(data[0], 0xEE) << "a record too small is left as it was";
    room = 1060;
    // The room covers the header as well, but no header is written: the chunk starts at data[0]
    // and fills 1000 bytes, which is why a buffer of 1004 is enough.
    mHost->GetState(room, data.data());
    EXPECT_EQ(room, 1060);
    EXPECT_EQ(std::memcmp(data.data(), Record().mChunk, 1000), 0);
    EXPECT_EQ(data[1000], 0xEE) << "the four last bytes are not written";

    data[0] = 0x5A;
    // Of 1060 the effect receives 1060 - 60 = 1000 bytes, starting at data[0]; the header is
    // counted in the size but is not in the buffer.
    mHost->SetState(1060, data.data());
    EXPECT_EQ(Record().mSetChunkSize, 1000);
    EXPECT_EQ(Record().mSetChunkFirst, 0x5A);
    LogCapture capture;
    // A value no real call could leave behind, so any chunk that got through would show.
    Record().mSetChunkSize = -1;
    // 59 is the largest length that is refused for its size. With the null pointer below, that
    // makes three refusals and three log lines.
    for (const uint32_t shortSize : {0u, 59u})
    {
        mHost->SetState(shortSize, data.data());
    }
    mHost->SetState(1060, nullptr);
    EXPECT_EQ(Record().mSetChunkSize, -1) << "nothing reached the effect";
    EXPECT_EQ(capture.Count("SetState refused"), 3u);
}

TEST_F(TestEffectHost, TheFirstTimerTickSizesTheContainerAndAMissingRectangleIsReported)
{
    ASSERT_TRUE(mHost->Init());
    SizeContainer container;
    mHost->CreateGUI(&container);
    EXPECT_EQ(Record().mEditParent, container.mPtr);
    EXPECT_EQ(Record().Count(effEditGetRect), 1);
    // Starting from -1 shows that both outputs are really written here, and later that the width
    // is left alone when the effect gives no rectangle.
    float width = -1.0f;
    float height = -1.0f;
    mHost->GetViewSize(width, height);
    EXPECT_EQ(width, 400.0f);
    EXPECT_EQ(height, 300.0f);
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_EQ(mHost->OnTimer(), 0);
    }
    EXPECT_EQ(Record().mEditIdles, 3) << "idle at every tick";
    // Height first: the rectangle 400 wide and 300 high is recorded as {300, 400}.
    EXPECT_EQ(container.mSizes, (std::vector<std::pair<float, float>>{{300.0f, 400.0f}}))
        << "only the first tick sizes the container";

    mHost->CloseGUI();
    EXPECT_EQ(Record().mEditParent, nullptr);
    // After CloseGUI a tick may still arrive; it must not touch the container that was let go.
    mHost->OnTimer();
    EXPECT_EQ(container.mSizes.size(), 1u);

    LogCapture capture;
    Record().mNoRect = true;
    SizeContainer second;
    mHost->CreateGUI(&second);
    width = -1.0f;
    mHost->GetViewSize(width, height);
    EXPECT_EQ(width, -1.0f) << "nothing written without a rectangle";
    mHost->OnTimer();
    EXPECT_TRUE(second.mSizes.empty());
    // A lower bound, since the rectangle is asked for in more than one place and the exact number
    // of reports does not matter.
    EXPECT_GE(capture.Count("eRect != 0"), 2u) << capture.Dump();
    mHost->CloseGUI();
}

// One way for loading to fail: the module to open, whether the test effect is told to make
// nothing, and the log text that must result.
struct BadModule
{
    const char* mName;
    std::string mPath;
    bool mNoEffect;
    const char* mLog;
};

TEST(CFakeHostVST2Loading, AModuleWithoutEffectLeavesAnEmptyHost)
{
    // The cases stop at successive stages: the library does not open, it opens but has no plug-in
    // entry point (the C maths library), or the entry point runs and returns no effect.
    const BadModule cases[] = {
        {"missing", "/nonexistent/veltrane_vst3.so", false, "Library not found - Path = "},
        {"no entry point", "libm.so.6", false, "VST Plugin main entry not found (libm.so.6)"},
        {"no effect made", VELTRANE_TEST_EFFECT, true, "Failed to create effect instance ("},
    };
    for (const BadModule& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The variable has to be set before the constructor, where the effect is made, and is
        // removed right after it so that later tests in this process still get an effect.
        if (c.mNoEffect)
        {
            ::setenv("VELTRANE_TEST_EFFECT_NONE", "1", 1);
        }
        LogCapture capture;
        Corvenna_Parameters parameters;
        CFakeHostVST2 host(&parameters, c.mPath);
        ::unsetenv("VELTRANE_TEST_EFFECT_NONE");
        EXPECT_TRUE(capture.Contains(c.mLog)) << capture.Dump();
        EXPECT_EQ(host.GetVendor(), "");
        EXPECT_EQ(host.GetVersion(), "");
        EXPECT_EQ(host.GetUniqueId(), -1);
        EXPECT_EQ(host.GetParameterCount(), -1);
        EXPECT_FALSE(host.Init());
        // An arbitrary starting value: without an effect GetState leaves size as it was, so a
        // caller cannot take an unchanged size for a length.
        int32_t size = 7;
        host.GetState(size, nullptr);
        EXPECT_EQ(size, 7);
        Vst3Test::TestContext context(64);
        host.Process(&context.mContext);
        host.Quit();
    }
}

// The built module through its VST 2 entry.
class HostedVst2Module : public testing::Test
{
protected:
    // Stands in for the usual host maker and ignores both strings, so the module under test is the
    // same whatever path the parameters object passes.
    static std::unique_ptr<IFakeHost> Make(Corvenna_Parameters* parameters, const std::string&,
                                           const std::string&)
    {
        return std::make_unique<CFakeHostVST2>(parameters, VELTRANE_VST3_MODULE);
    }

    void SetUp() override
    {
        // The maker is static and so shared by all parameters objects. It is set for this one
        // construction and cleared at once, which keeps it from objects made later, such as the
        // second one in the chunk test.
        Corvenna_Parameters::SetHostMaker(&Make);
        mParameters = std::make_unique<Corvenna_Parameters>();
        Corvenna_Parameters::SetHostMaker(nullptr);
        // Borrowed from the parameters object and never deleted here. The cast also gives null
        // when the hosted plug-in is of another kind.
        mHost = dynamic_cast<CFakeHostVST2*>(mParameters->GetHostedPlugin());
        ASSERT_NE(mHost, nullptr) << "the maker and identifier checks refused the module";
        mParameters->Initialize(&mController);
    }

    void TearDown() override
    {
        mParameters->Uninitialize();
        mParameters.reset();
    }

    // Renders in whole blocks of 512, so the result is rounded up: 48000 frames take 94 blocks and
    // return 48128 samples. The packets go with the first block alone. The effect keeps its state
    // between calls, so a held note sounds on into the next Render.
    std::vector<float> Render(int32_t frames, const std::vector<AAX_CMidiPacket>& packets,
                              size_t channel = 0)
    {
        std::vector<float> out;
        Vst3Test::TestContext context(512);
        context.mMidi.mPackets = packets;
        for (int32_t done = 0; done < frames; done += 512)
        {
            mHost->Process(&context.mContext);
            out.insert(out.end(), context.mOut[channel].begin(), context.mOut[channel].end());
            context.mMidi.mPackets.clear();
        }
        return out;
    }

    // Zeroing the packet first puts its timestamp at 0, the start of the block.
    static AAX_CMidiPacket Note(uint8_t status, uint8_t note, uint8_t velocity)
    {
        AAX_CMidiPacket packet{};
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = note;
        packet.mData[2] = velocity;
        return packet;
    }

    // Returns the first index whose name matches exactly, or -1, which callers must rule out
    // before using it as an index.
    int32_t FindParameter(const std::string& wanted)
    {
        for (int32_t i = 0; i < mHost->GetParameterCount(); ++i)
        {
            std::string name;
            float value = 0.0f;
            bool automatable = false;
            if (mHost->GetParameterInfo(i, name, value, automatable) && name == wanted)
            {
                return i;
            }
        }
        return -1;
    }

    Vst3Test::RecordingController mController;
    std::unique_ptr<Corvenna_Parameters> mParameters;
    CFakeHostVST2* mHost = nullptr;
};

TEST_F(HostedVst2Module, TheMakersEffectIsAcceptedWithItsIdentityAndParameters)
{
    EXPECT_EQ(mHost->GetVendor(), "Kestavo");
    EXPECT_EQ(mHost->GetUniqueId(), 1449487410);
    EXPECT_EQ(mHost->GetVersion(), "V2.13.4");
    ASSERT_EQ(mHost->GetParameterCount(), mHost->GetEffect()->numParams);
    // Keeps the loop below from passing with little or nothing to check.
    ASSERT_GT(mHost->GetParameterCount(), 10);
    for (int32_t i = 0; i < mHost->GetParameterCount(); ++i)
    {
        std::string name;
        float value = -1.0f;
        bool automatable = false;
        ASSERT_TRUE(mHost->GetParameterInfo(i, name, value, automatable));
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_FLOAT_EQ(value, mHost->GetEffect()->getParameter(mHost->GetEffect(), i));
        EXPECT_TRUE(automatable);
    }
    const AAX_CParameterManager& manager = mParameters->GetParameterManager();
    EXPECT_EQ(manager.NumParameters(), mHost->GetParameterCount() + 1)
        << "every effect parameter mirrored, and the master bypass";
}

TEST_F(HostedVst2Module, ANotePlaysAtPitchAndTheVolumeTakesAtOnce)
{
    constexpr double kRate = 48000.0;
    const std::vector<float> held = Render(48000, {Note(0x90, 69, 100)});
    // Measures the second half of the render, leaving the first half second for the note's onset.
    // Note 69 is the A at 440 Hz, and the tolerance of 4.4 is one per cent.
    ASSERT_GT(TestSupport::Rms(held, 24000, 48000), 1e-3);
    EXPECT_NEAR(TestSupport::Fundamental(held, 24000, 12000, kRate), 440.0, 4.4);
    const std::vector<float> right = Render(512, {}, 1);
    EXPECT_GT(TestSupport::Rms(right, 0, right.size()), 1e-4) << "stereo";

    const int32_t volume = FindParameter("Master Volume");
    ASSERT_GE(volume, 0);
    // No note-off has been sent, so the note from the first render is still sounding and serves as
    // the reference for the quieter one.
    const double loud = TestSupport::Rms(Render(24000, {}), 0, 24000);
    mHost->SetProcessorParameter(volume, 0.1);
    const std::vector<float> quiet = Render(24000, {});
    // Skips the first 12000 samples, a quarter of a second, so that sound from before the change
    // does not count. The factor 0.7 asks for a clear drop without assuming a volume curve.
    EXPECT_LT(TestSupport::Rms(quiet, 12000, 24000), loud * 0.7);
}

TEST_F(HostedVst2Module, TheSavedChunkRestoresTheParametersIntoAFreshHost)
{
    const int32_t volume = FindParameter("Master Volume");
    ASSERT_GE(volume, 0);
    mHost->SetProcessorParameter(volume, 0.2);
    int32_t size = 0;
    // Two calls are needed: the first, with null data, gives the size to allocate, and the second
    // passes that size back as the room.
    mHost->GetState(size, nullptr);
    ASSERT_GT(size, 60);
    std::vector<unsigned char> data(static_cast<size_t>(size));
    int32_t room = size;
    mHost->GetState(room, data.data());

    Corvenna_Parameters parameters;
    parameters.Initialize(&mController);
    CFakeHostVST2 fresh(&parameters, VELTRANE_VST3_MODULE);
    ASSERT_TRUE(fresh.Init());
    // Takes the full size, header included, just as GetState gave it; passing the chunk's length
    // alone would cut off its last 60 bytes.
    fresh.SetState(static_cast<uint32_t>(size), data.data());
    for (int32_t i = 0; i < mHost->GetParameterCount(); ++i)
    {
        EXPECT_NEAR(fresh.GetEffect()->getParameter(fresh.GetEffect(), i),
                    mHost->GetEffect()->getParameter(mHost->GetEffect(), i), 1e-6)
            << i;
    }
    // Quits while the parameters object it points to is still initialised, the same order as in
    // the fixtures.
    fresh.Quit();
    parameters.Uninitialize();
}
} // namespace
} // namespace Kestavo::Corvenna
