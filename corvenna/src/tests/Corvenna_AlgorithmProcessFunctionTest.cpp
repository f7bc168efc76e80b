// The render callback over contexts built here, with recording hosted plug-ins: bypass copies,
// skipped instances, batches, exceptions, and no allocation or lock on the render thread.

#include "AllocationCounter.h"
#include "Corvenna_Describe.h"
#include "Corvenna_Parameters.h"
#include "LockCounter.h"
#include "LogCapture.h"
#include "RecordingFakeHost.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
// Fills the outputs before a render. It is exactly representable, so == is reliable, and it lies
// outside the test inputs, which run from -0.267 to 0.089, so a copied sample cannot be mistaken
// for an unwritten one.
constexpr float kSentinel = -7.25f;
constexpr int32_t kFrames = 512;

/** One instance as a host keeps it: parameters object, hosted plug-in, buffers and context. */
struct TestInstance
{
    // Builds the context by hand and without Initialize. The context points into this object's own
    // members, so an instance must stay where it was built and must outlive the render.
    explicit TestInstance(bool withPlugin = true)
    {
        if (withPlugin)
        {
            auto owned = std::make_unique<RecordingFakeHost>(&mParameters);
            mHost = owned.get();
            mParameters.AdoptHostedPlugin(std::move(owned));
        }
        for (size_t channel = 0; channel < 2; ++channel)
        {
            // The buffers are longer than the usual 512 frames, so that a write beyond the frame
            // count stays inside them and can be seen.
            mInputs[channel].resize(4096);
            mOutputs[channel].assign(4096, kSentinel);
            for (size_t frame = 0; frame < mInputs[channel].size(); ++frame)
            {
                // A ramp that repeats after 89 frames: on channel 0 frame 0 is 0.001, frame 88 is
                // 0.089 and frame 89 is 0.001 again. 89 shares no factor with block sizes such as
                // 32, so a copy shifted by a block does not match, and the sign tells the channels
                // apart.
                mInputs[channel][frame] =
                    (channel == 0 ? 0.001f : -0.003f) * static_cast<float>(frame % 89 + 1);
            }
            mInputPointers[channel] = mInputs[channel].data();
            mOutputPointers[channel] = mOutputs[channel].data();
        }
        mPrivateData.mParameters = &mParameters;
        mContext.mBypass = &mBypass;
        mContext.mSampleRate = &mSampleRate;
        mContext.mInputs = mInputPointers.data();
        mContext.mOutputs = mOutputPointers.data();
        mContext.mBufferLength = &mFrames;
        mContext.mPrivateData = &mPrivateData;
    }

    // Compares the first mFrames samples exactly, since a bypass copy may not alter them. A null
    // expectation stands for silence, and with zero frames the result is true.
    bool OutputEquals(size_t channel, const float* expected) const
    {
        for (int32_t frame = 0; frame < mFrames; ++frame)
        {
            const float want = expected != nullptr ? expected[frame] : 0.0f;
            if (mOutputs[channel][static_cast<size_t>(frame)] != want)
            {
                return false;
            }
        }
        return true;
    }

    // Looks at the full 4096 samples and not just at the current block, so a stray write anywhere
    // in the buffer is found.
    bool Untouched(size_t channel) const
    {
        return std::all_of(mOutputs[channel].begin(), mOutputs[channel].end(),
                           [](float x) { return x == kSentinel; });
    }

    Corvenna_Parameters mParameters;
    RecordingFakeHost* mHost = nullptr;
    int32_t mBypass = 0;
    float mSampleRate = 48000.0f;
    int32_t mFrames = kFrames;
    std::array<std::vector<float>, 2> mInputs;
    std::array<std::vector<float>, 2> mOutputs;
    std::array<float*, 2> mInputPointers{};
    std::array<float*, 2> mOutputPointers{};
    Corvenna_PrivateData mPrivateData{};
    // Value-initialised, so the pointers that the constructor does not set, the side chain among
    // them, are null.
    Corvenna_AlgorithmContext mContext{};
};

/** Runs the callback over the contexts on a thread of its own, counting allocations and locks. */
struct RenderCount
{
    // Starts at -1 so that a count which was not taken cannot be confused with the expected zero.
    long mAllocations = -1;
    long mLocks = -1;
};

RenderCount RenderOnThread(std::vector<void*> batch)
{
    RenderCount count;
    std::thread render(
        [&]
        {
            // The counters start inside the thread, after it has been created, so the cost of
            // starting the thread stays out of the result.
            TestSupport::AllocationCounter allocations;
            TestSupport::LockCounter locks;
            // The callback takes a begin and an end pointer, the end being one past the last
            // context.
            Corvenna_AlgorithmProcessFunction(batch.data(), batch.data() + batch.size());
            // Read before the lambda returns and the counters are destroyed.
            count.mAllocations = allocations.Count();
            count.mLocks = locks.Count();
        });
    // The lambda refers to batch and count in this frame, so the thread has to finish before the
    // function returns; the join also makes the counts visible here.
    render.join();
    return count;
}

RenderCount Render(TestInstance& instance)
{
    return RenderOnThread({&instance.mContext});
}

// What one output channel should hold afterwards. The input values name the source channel, since
// a mono input may be copied to both outputs.
enum class Expect
{
    kUntouched,
    kInput0,
    kInput1,
    kZeros,
    kRendered,
};

struct CallbackCase
{
    const char* mName;
    int32_t mBypass;
    int32_t mLayout;
    // -1 stands for a plug-in without a bypass parameter of its own.
    int32_t mBypassIndex;
    bool mNullInputs;
    bool mBusy;
    bool mProcessCalled;
    Expect mOutput0;
    Expect mOutput1;
};

// With the bypass on, the callback copies the inputs unless the plug-in has its own bypass; then
// it is called as usual and handles the bypass itself. A mono input with stereo outputs puts input
// 0 on both sides, and mono out leaves channel 1 alone. Busy wins over both paths: neither a copy
// nor a render happens. The recording plug-in writes just its first output, so channel 1 stays
// untouched in the rendered rows.
const CallbackCase kCallbackCases[] = {
    {"BypassStereoCopies", 1, 1, -1, false, false, false, Expect::kInput0, Expect::kInput1},
    {"BypassMonoInStereoOut", 1, 2, -1, false, false, false, Expect::kInput0, Expect::kInput0},
    {"BypassMono", 1, 0, -1, false, false, false, Expect::kInput0, Expect::kUntouched},
    {"BypassNullInputsGivesZeros", 1, 1, -1, true, false, false, Expect::kZeros, Expect::kZeros},
    {"BypassWithHostedBypass", 1, 1, 3, false, false, true, Expect::kRendered, Expect::kUntouched},
    {"NoBypassRenders", 0, 1, -1, false, false, true, Expect::kRendered, Expect::kUntouched},
    {"BusySkips", 0, 1, -1, false, true, false, Expect::kUntouched, Expect::kUntouched},
    {"BusyBypassSkips", 1, 1, -1, false, true, false, Expect::kUntouched, Expect::kUntouched},
};

class CallbackTest : public ::testing::TestWithParam<CallbackCase>
{
};

TEST_P(CallbackTest, RendersCopiesOrSkips)
{
    const CallbackCase& row = GetParam();
    TestInstance instance;
    instance.mBypass = row.mBypass;
    instance.mHost->mLayout = row.mLayout;
    instance.mHost->mBypassIndex = row.mBypassIndex;
    instance.mParameters.SetBusy(row.mBusy);
    // The array exists but both channel pointers in it are null, which is a different case from a
    // missing array.
    std::array<float*, 2> nullInputs{};
    if (row.mNullInputs)
    {
        instance.mContext.mInputs = nullInputs.data();
    }

    const RenderCount count = Render(instance);
    EXPECT_EQ(count.mAllocations, 0);
    EXPECT_EQ(count.mLocks, 0);
    EXPECT_EQ(instance.mHost->mProcessCalls.load(), row.mProcessCalled ? 1 : 0);

    // The plug-in fills its output with one constant, so a whole block of it is the expected
    // picture.
    const std::vector<float> rendered(kFrames, instance.mHost->mRenderValue);
    const auto check = [&](size_t channel, Expect expect)
    {
        switch (expect)
        {
            case Expect::kUntouched:
                return instance.Untouched(channel);
            case Expect::kInput0:
                return instance.OutputEquals(channel, instance.mInputs[0].data());
            case Expect::kInput1:
                return instance.OutputEquals(channel, instance.mInputs[1].data());
            case Expect::kZeros:
                return instance.OutputEquals(channel, nullptr);
            case Expect::kRendered:
                return instance.OutputEquals(channel, rendered.data());
        }
        // Reached just for a value outside the enum, which then fails the check.
        return false;
    };
    EXPECT_TRUE(check(0, row.mOutput0));
    EXPECT_TRUE(check(1, row.mOutput1));
    // Nothing past the frame count is written.
    EXPECT_EQ(instance.mOutputs[0][kFrames], kSentinel);
}

// The row names become test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Corvenna, CallbackTest, ::testing::ValuesIn(kCallbackCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.mName); });

TEST(CallbackTest, BypassCopiesEveryBlockSizeWithoutAllocating)
{
    TestInstance instance;
    instance.mBypass = 1;
    // Covers an empty block, the sizes around 32, and the full buffer. The sizes grow, so although
    // the instance is reused, each larger block reaches frames that still hold the sentinel and
    // must be written to pass.
    for (int32_t frames : {0, 1, 31, 32, 33, 512, 4096})
    {
        instance.mFrames = frames;
        const RenderCount count = Render(instance);
        EXPECT_EQ(count.mAllocations, 0) << frames;
        EXPECT_EQ(count.mLocks, 0) << frames;
        EXPECT_TRUE(instance.OutputEquals(0, instance.mInputs[0].data())) << frames;
        EXPECT_TRUE(instance.OutputEquals(1, instance.mInputs[1].data())) << frames;
    }
}

/** Breaks one context the way a faulty host might. */
struct BadContextCase
{
    const char* mName;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*mBreak)(TestInstance&);
};

// "NullFirstOutput" changes the pointer array that the context already refers to, and leaves the
// second output valid; channel 1 must still stay untouched.
const BadContextCase kBadContextCases[] = {
    {"NullFrameCount", [](TestInstance& i) { i.mContext.mBufferLength = nullptr; }},
    {"NullBypass", [](TestInstance& i) { i.mContext.mBypass = nullptr; }},
    {"NullOutputArray", [](TestInstance& i) { i.mContext.mOutputs = nullptr; }},
    {"NullFirstOutput", [](TestInstance& i) { i.mOutputPointers[0] = nullptr; }},
    {"NullPrivateData", [](TestInstance& i) { i.mContext.mPrivateData = nullptr; }},
    {"PrivateDataWithoutParameters", [](TestInstance& i) { i.mPrivateData.mParameters = nullptr; }},
};

class BadContextTest : public ::testing::TestWithParam<BadContextCase>
{
};

TEST_P(BadContextTest, SkipsTheInstance)
{
    // Run with the bypass off and on, because copying and rendering use the context differently
    // and both have to refuse it.
    for (int32_t bypass : {0, 1})
    {
        TestInstance instance;
        instance.mBypass = bypass;
        GetParam().mBreak(instance);
        const RenderCount count = Render(instance);
        EXPECT_EQ(count.mAllocations, 0);
        EXPECT_EQ(instance.mHost->mProcessCalls.load(), 0);
        EXPECT_TRUE(instance.Untouched(0));
        EXPECT_TRUE(instance.Untouched(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Corvenna, BadContextTest, ::testing::ValuesIn(kBadContextCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.mName); });

// The instance without a plug-in sits in the middle, so the third one shows that a skip goes on
// with the batch, whereas an exception ends it.
TEST(CallbackTest, ABatchSkipsTheInstanceWithoutAPlugin)
{
    TestInstance first;
    TestInstance second(false);
    TestInstance third;
    const RenderCount count = RenderOnThread({&first.mContext, &second.mContext, &third.mContext});
    EXPECT_EQ(count.mAllocations, 0);
    EXPECT_EQ(count.mLocks, 0);
    EXPECT_EQ(first.mHost->mProcessCalls.load(), 1);
    EXPECT_EQ(third.mHost->mProcessCalls.load(), 1);
    EXPECT_FALSE(first.Untouched(0));
    EXPECT_TRUE(second.Untouched(0));
    EXPECT_TRUE(second.Untouched(1));
    EXPECT_FALSE(third.Untouched(0));
}

TEST(CallbackTest, ClearsTheSideChainField)
{
    TestInstance instance;
    int32_t sideChain = 1;
    instance.mContext.mSideChain = &sideChain;
    Render(instance);
    // The callback resets the field in the context itself, and the instance is still rendered
    // afterwards.
    EXPECT_EQ(instance.mContext.mSideChain, nullptr);
    EXPECT_EQ(instance.mHost->mProcessCalls.load(), 1);
}

struct ExceptionCase
{
    const char* mName;
    RecordingFakeHost::Throw mThrow;
    // Compared as the beginning of the line; for the C exception, text follows the opening
    // bracket.
    const char* mLineStart;
};

const ExceptionCase kExceptionCases[] = {
    {"CException", RecordingFakeHost::Throw::kCException,
     "Exception in Process - hosted render failed("},
    {"StandardException", RecordingFakeHost::Throw::kStdException,
     "Exception in Process - hosted render overran"},
    {"Unknown", RecordingFakeHost::Throw::kUnknown, "Exception in Process - unknown"},
};

class ExceptionTest : public ::testing::TestWithParam<ExceptionCase>
{
};

TEST_P(ExceptionTest, EndsTheBatchWithOneLine)
{
    TestSupport::LogCapture capture;
    TestInstance first;
    TestInstance second;
    TestInstance third;
    // Just the first plug-in throws, so the other two show whether the batch went on.
    first.mHost->mThrow = GetParam().mThrow;
    // The counts are ignored here, since throwing an exception normally allocates.
    RenderOnThread({&first.mContext, &second.mContext, &third.mContext});
    // The line is logged on the render thread, so it is flushed to the log before the capture is
    // read.
    CLog::GetInstance().FlushRealtime();

    EXPECT_EQ(first.mHost->mProcessCalls.load(), 1);
    EXPECT_EQ(second.mHost->mProcessCalls.load(), 0);
    EXPECT_EQ(third.mHost->mProcessCalls.load(), 0);
    EXPECT_TRUE(second.Untouched(0));
    EXPECT_TRUE(third.Untouched(0));
    EXPECT_TRUE(capture.Contains("process", LogLevel::Error, GetParam().mLineStart))
        << capture.Dump();
    // One line for the batch, not one for each of the three contexts.
    EXPECT_EQ(capture.Count("Exception in Process - "), 1u);
}

INSTANTIATE_TEST_SUITE_P(Corvenna, ExceptionTest, ::testing::ValuesIn(kExceptionCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.mName); });

TEST(CallbackTest, AnEmptyOrNullBatchDoesNothing)
{
    // An empty range and a range holding one null context. There is no output to compare;
    // returning without a crash is the result.
    Corvenna_AlgorithmProcessFunction(nullptr, nullptr);
    void* none[1] = {nullptr};
    Corvenna_AlgorithmProcessFunction(none, none + 1);
    SUCCEED();
}
} // namespace
} // namespace Kestavo::Corvenna
