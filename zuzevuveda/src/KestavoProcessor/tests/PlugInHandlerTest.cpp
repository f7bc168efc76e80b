/*
 * Exercises the handler that stands between the host and one audio engine, using a probe engine
 * whose record, parameters and answers each test can change. The tests follow the handler's life:
 * copying the engine's info record, initializing from its parameter list, negotiating the block
 * size, then scaling values and building parameter packets. Most refusals are checked twice, by
 * the return value and by the captured log line. Processing set-up and termination are refused
 * until Initialize has succeeded.
 */
#include "KestavoProcessor/PlugInHandler.h"

#include "CException.h"
#include "CLog.h"
#include "LogCapture.h"
#include "ProbeEngine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using Kestavo::HostTest::ProbeEngine;
using Kestavo::HostTest::ProbeFactory;
using Kestavo::TestSupport::LogCapture;

namespace
{
// A handler around a probe engine the test keeps a pointer to (the handler owns it).
struct ProbeHandler
{
    explicit ProbeHandler(ProbeEngine* engine)
        : mEngine(engine)
        , mFactory(engine)
        , mHandler("probe", 1, &mFactory, nullptr)
    {
    }

    ProbeEngine* mEngine;
    // Declared before the handler, which receives its address: members are built in this order and
    // destroyed in reverse, so the factory outlives the handler.
    ProbeFactory mFactory;
    PlugInHandler mHandler;
};

} // namespace

// Bytes of the engine's record that reach the handler's copy, by record version, and where the
// sample-rate bounds come from.
TEST(PlugInHandlerTest, CopiesTheInfoRecordByVersion)
{
    // One record version, the length of the prefix that must be copied for it, and whether the
    // engine's own sample-rate bounds are taken over.
    struct Row
    {
        std::int32_t mVersion;
        std::size_t mBytes;
        bool mRates;
    };

    // The prefix grows with the version up to 36 bytes. Versions outside 1 to 9 (0, 10 and -3
    // here) get the same 12 bytes as version 1, and version 9 alone brings its rates along.
    const Row rows[] = {{0, 12, false}, {1, 12, false}, {2, 24, false},  {3, 24, false},
                        {4, 28, false}, {5, 32, false}, {6, 36, false},  {7, 36, false},
                        {8, 36, false}, {9, 36, true},  {10, 12, false}, {-3, 12, false}};
    for (const Row& row : rows)
    {
        ProbeEngine engine(row.mVersion);
        InfoFields& source = engine.mInfo.Fields();
        auto* bytes = reinterpret_cast<unsigned char*>(&source);
        // Each byte gets a non-zero value, so a byte that was not copied shows up as 0 and cannot
        // be mistaken for a copied one.
        for (std::size_t i = 0; i < 40; ++i)
        {
            bytes[i] = static_cast<unsigned char>(i + 1);
        }
        source.mMinSampleRate = 22050.0f;
        source.mMaxSampleRate = 96000.0f;

        Info_V6 copy;
        // The target is changed before the copy, as its first 36 bytes must end up as source bytes
        // or zeros, not as leftovers.
        copy.mBlockSize = 77;
        PlugInHandler::CopyProcessorInfo(engine, row.mVersion, &copy);
        const auto* copied = reinterpret_cast<const unsigned char*>(&copy.Fields());
        for (std::size_t i = 0; i < 36; ++i)
        {
            // For version 4, bytes 0 to 27 must match the source and bytes 28 to 35 must be 0.
            ASSERT_EQ(copied[i], i < row.mBytes ? bytes[i] : 0)
                << "version " << row.mVersion << " byte " << i;
        }
        // Versions that bring no bounds of their own end up with 44100 and 384000.
        EXPECT_EQ(copy.mMinSampleRate, row.mRates ? 22050.0f : 44100.0f) << row.mVersion;
        EXPECT_EQ(copy.mMaxSampleRate, row.mRates ? 96000.0f : 384000.0f) << row.mVersion;
    }
}

// Pins the memory layout: the fields begin right behind one pointer, and the upper sample-rate
// bound lies 44 bytes into them. With 8-byte pointers these are offsets 8 and 52. A virtual base,
// a reordered field or other packing would break this.
TEST(PlugInHandlerTest, TheInfoObjectKeepsItsFieldsAfterTheTablePointer)
{
    Info_V6 info;
    const auto* base = reinterpret_cast<const unsigned char*>(&info);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&info.Fields()) - base,
              static_cast<std::ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&info.mMaxSampleRate) - base,
              static_cast<std::ptrdiff_t>(sizeof(void*) + 44));
}

// Normalized values to engine values and back for discrete parameters.
TEST(PlugInHandlerTest, ScalesDiscreteValuesBothWays)
{
    // A normalized host value picks a list item, the item's processor value is divided by the
    // highest engine step, and the way back reverses this. With values 0, 2, 4 and 5 steps, 0.5
    // picks item 1, whose value 2 over 4 gives 0.5 again.
    struct Row
    {
        std::vector<std::int32_t> mProcessorValues; // empty: automatic 0, 1, 2
        std::int32_t mStepCount;
        float mNormalized;
        bool mOk;
        float mEngine;
        float mBack; // ScaleIProcessorValueToParam(mEngine)
    };

    // With three items 0.99 already falls into the last third, so it picks item 2 and gives 1.0.
    // In the last row value 4 exceeds the highest step 2, so the result is held at 1.0 and
    // refused; going back, 1.0 means step 2, which is item 1, hence 0.5.
    const Row rows[] = {
        {{}, 0, 0.0f, true, 0.0f, 0.0f},
        {{}, 0, 0.5f, true, 0.5f, 0.5f},
        {{}, 0, 0.99f, true, 1.0f, 1.0f},
        {{}, 0, 1.0f, true, 1.0f, 1.0f}, // clamped to the last item
        {{0, 2, 4}, 5, 0.5f, true, 0.5f, 0.5f},
        {{0, 2, 4}, 5, 0.0f, true, 0.0f, 0.0f},
        {{0, 2, 4}, 5, 1.0f, true, 1.0f, 1.0f},
        {{0, 2, 4}, 3, 1.0f, false, 1.0f, 0.5f}, // engine value 4 of 3: refused
    };
    ProbeHandler probe(new ProbeEngine());
    for (const Row& row : rows)
    {
        ParamItemList items;
        items.mTexts = {"a", "b", "c"};
        items.mAutoValues = row.mProcessorValues.empty();
        items.mProcessorValues = row.mProcessorValues.empty() ? std::vector<std::int32_t>{0, 1, 2}
                                                              : row.mProcessorValues;
        ParameterDescriptors descriptor;
        descriptor.name = "Choice";
        descriptor.mIsList = true;
        descriptor.mItemList = &items;

        // Starts outside the normalized range, so the comparison below also proves that the output
        // is written when the value is refused.
        float engine = -1.0f;
        LogCapture capture;
        EXPECT_EQ(probe.mHandler.ScaleParamValueToIProcessor(descriptor, row.mNormalized,
                                                             row.mStepCount, &engine),
                  row.mOk);
        EXPECT_FLOAT_EQ(engine, row.mEngine) << row.mNormalized;
        EXPECT_FLOAT_EQ(
            probe.mHandler.ScaleIProcessorValueToParam(descriptor, row.mEngine, row.mStepCount),
            row.mBack)
            << row.mEngine;
        // Lines from the realtime log path have to be flushed before the capture is searched.
        LogCapture::FlushRealtime();
        EXPECT_EQ(capture.Contains("parameters", LogLevel::Error, "wrong value to map"), !row.mOk);
    }

    // A default descriptor is no list: its value passes through unchanged both ways, even when a
    // step count of 4 is given.
    ParameterDescriptors continuous;
    float engine = 0.0f;
    EXPECT_TRUE(probe.mHandler.ScaleParamValueToIProcessor(continuous, 0.37f, 0, &engine));
    EXPECT_EQ(engine, 0.37f);
    EXPECT_EQ(probe.mHandler.ScaleIProcessorValueToParam(continuous, 0.37f, 4), 0.37f);
}

// Names and ids are treated differently: a name used twice makes Initialize throw, an id used
// twice is only logged. An empty parameter list is also logged as an error but does not fail.
TEST(PlugInHandlerTest, DuplicateNamesThrowAfterTheLoopAndDuplicateIdsAreLogged)
{
    {
        auto* engine = new ProbeEngine();
        engine->mParameters[2].mName = "Gain";
        ProbeHandler probe(engine);
        LogCapture capture;
        EXPECT_THROW(probe.mHandler.Initialize(false), CException);
        EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                     "Duplicate param name: Gain, idx: 2, paramId:2"));
        // The first parameter of that name keeps it, and the lookup works even though Initialize
        // threw.
        EXPECT_EQ(probe.mHandler.FindParamIdByName("Gain"), 0);
        EXPECT_FALSE(probe.mHandler.IsInitialized());
    }
    {
        auto* engine = new ProbeEngine();
        engine->mParameters[2].mId = 1; // same id as "Mode"
        ProbeHandler probe(engine);
        LogCapture capture;
        ASSERT_TRUE(probe.mHandler.Initialize(false));
        EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                     "Duplicate param id: 1 for param: Level, idx: 2"));
        const auto& map = probe.mHandler.GetParameterInfoMap(0);
        // Three parameters with two distinct ids leave two entries. Unlike with names the later
        // one wins, so id 1 now belongs to "Level" and "Mode" is gone from the map.
        EXPECT_EQ(map.size(), 2u);
        EXPECT_STREQ(map.at(1).mName, "Level");
        EXPECT_EQ(map.at(1).mHostField260, 1.0f);
        EXPECT_EQ(map.at(1).mHostField272, 1);
    }
    {
        auto* engine = new ProbeEngine();
        engine->mParameters.clear();
        engine->mInfo.mParameterNumber = 0;
        ProbeHandler probe(engine);
        LogCapture capture;
        EXPECT_TRUE(probe.mHandler.Initialize(false));
        EXPECT_TRUE(capture.Contains("process", LogLevel::Error,
                                     "ERROR : inProcessor.GetInfo().mParameterNumber empty !"));
    }
}

// The engine's block size at processing set-up: accepted sizes reach the engine's record, refused
// ones (0 would never advance, 4096 and up do not fit) leave it as it was.
TEST(PlugInHandlerTest, NegotiatesTheEngineBlockSize)
{
    // The block size the engine answers with, whether the handler takes it, and the line it logs.
    struct Row
    {
        std::uint32_t mAnswer;
        bool mOk;
        const char* mMessage;
    };

    // The upper bound is exclusive: 4095 is the largest size taken, and 4096 is already refused.
    const Row rows[] = {
        {32, true, "Changed rebufferized buffer size to 32 samples"},
        {4095, true, "Changed rebufferized buffer size to 4095 samples"},
        {4096, false, "New buffer size (4096) is bigger than max allowed (4096)"},
        {0, false, "New buffer size (0) is smaller than min allowed (1)"},
    };
    for (const Row& row : rows)
    {
        // A version-5 engine that starts with blocks of 64 samples, the size that must survive a
        // refusal.
        auto* engine = new ProbeEngine(5, 64);
        engine->mBlockSizeAnswer = row.mAnswer;
        ProbeHandler probe(engine);
        ASSERT_TRUE(probe.mHandler.Initialize(false));
        LogCapture capture;
        const float rate = 48000.0f;
        EXPECT_EQ(probe.mHandler.SetUpProcessing(&rate), row.mOk) << row.mAnswer;
        EXPECT_TRUE(capture.Contains(row.mMessage)) << capture.Dump();
        const std::int32_t expected = row.mOk ? static_cast<std::int32_t>(row.mAnswer) : 64;
        EXPECT_EQ(engine->mInfo.mBlockSize, expected);
        // The engine's record and the handler's copy must agree after either outcome.
        EXPECT_EQ(probe.mHandler.GetInfo().mBlockSize, expected);
        // A refused block size ends the set-up before the engine is told the rate, so its rate
        // stays 0.
        EXPECT_EQ(engine->mSampleRate, row.mOk ? 48000.0f : 0.0f);
    }
}

// A refused size does not leave the former one in force: after 4096 the earlier 256 is gone too.
// Passing no size at all is a valid request and succeeds.
TEST(PlugInHandlerTest, StandaloneBlockSizeOf4096IsRefused)
{
    ProbeHandler probe(new ProbeEngine());
    ASSERT_TRUE(probe.mHandler.Initialize(false));
    EXPECT_TRUE(probe.mHandler.SetStandaloneBlockSize(256));
    EXPECT_EQ(probe.mHandler.GetRebufferizer().GetStandaloneBlockSize(), 256u);
    EXPECT_FALSE(probe.mHandler.SetStandaloneBlockSize(4096));
    EXPECT_FALSE(probe.mHandler.GetRebufferizer().GetStandaloneBlockSize().has_value());
    EXPECT_TRUE(probe.mHandler.SetStandaloneBlockSize(std::nullopt));
}

TEST(PlugInHandlerTest, PacketForAnUndeclaredIdNamesTheMapSize)
{
    ProbeHandler probe(new ProbeEngine());
    ASSERT_TRUE(probe.mHandler.Initialize(false));
    ParameterDescriptors descriptor;
    descriptor.name = "Ghost";
    // The probe engine declares three parameters, and 7 is not among their ids.
    descriptor.mEngineParamIndex = 7;
    ParameterChange packet{};
    LogCapture capture;
    EXPECT_FALSE(probe.mHandler.CreateParameterPacket(descriptor, 0.5f, &packet));
    LogCapture::FlushRealtime();
    EXPECT_TRUE(capture.Contains(
        "internal", LogLevel::Error,
        "processor param id 7 (Ghost) not found on audio engine (map size is 3) 'probe'"))
        << capture.Dump();

    descriptor.mEngineParamIndex = 1;
    descriptor.mIsList = true;
    ParamItemList items;
    items.mTexts = {"a", "b", "c"};
    items.mProcessorValues = {0, 1, 2};
    descriptor.mItemList = &items;
    // Three items turn 0.7 into 2.1, so item 2 is picked; its value 2 over the highest step 2
    // gives 1.0.
    ASSERT_TRUE(probe.mHandler.CreateParameterPacket(descriptor, 0.7f, &packet));
    EXPECT_EQ(packet.mParameterId, 1u);
    EXPECT_EQ(packet.mSampleOffset, 0);
    EXPECT_EQ(packet.mValue, 1.0f); // "Mode" has 3 engine steps: item 2 of 3
}

TEST(PlugInHandlerTest, EngineLogLevelsAndLifecycleMessages)
{
    ProbeHandler probe(new ProbeEngine());
    {
        LogCapture capture;
        // Both calls come before Initialize, so they must be refused, each with its own message.
        EXPECT_FALSE(probe.mHandler.Terminate());
        EXPECT_TRUE(
            capture.Contains("process", LogLevel::Error,
                             "ERROR : Handler is not initialized, always call initialize first"));
        const float rate = 48000.0f;
        EXPECT_FALSE(probe.mHandler.SetUpProcessing(&rate));
        EXPECT_TRUE(capture.Contains("init", LogLevel::Error,
                                     "PlugInHandler : audio engine not yet initialized"));
    }
    // Levels 0 to 2 have their own counterpart; an unknown level such as 3 is logged as a notice.
    const std::pair<std::int32_t, LogLevel> levels[] = {
        {0, LogLevel::Notice}, {1, LogLevel::Warning}, {2, LogLevel::Error}, {3, LogLevel::Notice}};
    for (const auto& [engineLevel, level] : levels)
    {
        LogCapture capture;
        probe.mHandler.LogMessage("engine says hello", engineLevel);
        LogCapture::FlushRealtime();
        EXPECT_TRUE(capture.Contains("external", level, "engine says hello")) << engineLevel;
    }

    // A version-5 engine never reports loading.
    probe.mEngine->mIsLoading = true;
    ASSERT_TRUE(probe.mHandler.Initialize(false));
    // The engine says it is loading, yet the handler answers false because of the record version.
    EXPECT_FALSE(probe.mHandler.UpdateLoadingState());
    EXPECT_TRUE(probe.mHandler.Terminate());
    // Counts over the whole test, so it also shows that the Terminate refused at the start never
    // reached the engine.
    EXPECT_EQ(probe.mEngine->mTerminateCalls, 1);
}
