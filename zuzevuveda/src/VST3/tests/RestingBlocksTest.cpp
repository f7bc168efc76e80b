// Blocks that bring nothing while the engine rests: the controller writes silence over whatever
// the host left in its buffers, flags it and runs no engine; a note, a host parameter change, a
// state, a transport start or another tempo is processed in its own block. That the engine then
// plays the same bits as if every block had run is shown where two engines can be compared bit
// for bit, in the processor host's tests (RestingEngineTest).
#include "ControllerFixture.h"
#include "VST3/BaseControllerTestAccess.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;

class RestingBlocksTest : public TestSupport::ControllerFixture,
                          public ::testing::WithParamInterface<int32>
{
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ProcessSetup setup{kRealtime, kSample32, Frames(), kRate};
        ASSERT_EQ(mController->setupProcessing(setup), kResultOk);
        mController->setActive(true);
        mContext.sampleRate = kRate;
        mContext.tempo = 120.0;
        mContext.state = ProcessContext::kTempoValid;
    }

    void TearDown() override
    {
        mController->setActive(false);
        ControllerFixture::TearDown();
    }

    static int32 Frames() { return GetParam(); }

    TestSupport::TestController& Controller() { return *mController; }

    /** One block; true when it came back flagged silent. */
    bool Run(const std::vector<int16_t>& notesOn = {}, const std::vector<int16_t>& notesOff = {},
             const std::vector<std::pair<ParamID, double>>& changes = {})
    {
        mBlock.mEvents.mEvents.clear();
        mBlock.mChanges.Clear();
        for (const int16_t pitch : notesOn)
        {
            mBlock.mEvents.NoteOn(pitch);
        }
        for (const int16_t pitch : notesOff)
        {
            mBlock.mEvents.NoteOff(pitch);
        }
        for (const auto& [id, value] : changes)
        {
            mBlock.mChanges.Add(id, 0, value);
        }
        // What the host left in its buffers must never come back.
        std::fill(mBlock.mLeft.begin(), mBlock.mLeft.end(), 0.25f);
        std::fill(mBlock.mRight.begin(), mBlock.mRight.end(), -0.25f);
        ProcessData& data = mBlock.Data(Frames());
        data.processContext = &mContext;
        mBlock.mOutput.silenceFlags = 0;
        EXPECT_EQ(mController->process(data), kResultOk);
        mContext.projectTimeSamples += Frames();
        const bool flagged = mBlock.mOutput.silenceFlags == 3;
        for (int32 i = 0; flagged && i < Frames(); ++i)
        {
            const auto at = static_cast<size_t>(i);
            if (mBlock.mLeft[at] != 0.0f || mBlock.mRight[at] != 0.0f)
            {
                ADD_FAILURE() << "a block flagged silent holds a sample at " << i;
                break;
            }
        }
        return flagged;
    }

    /** Silence until a block comes back flagged (at most 30 s); whether one did. */
    bool RestUntilFlagged()
    {
        const int limit = static_cast<int>(30.0 * kRate / Frames());
        for (int i = 0; i < limit; ++i)
        {
            if (Run())
            {
                return true;
            }
        }
        return false;
    }

    /** Energy of the left channel over `blocks` blocks that must all be processed. */
    double Sound(int blocks)
    {
        double energy = 0.0;
        for (int i = 0; i < blocks; ++i)
        {
            EXPECT_FALSE(Run()) << "a sounding block is processed";
            for (const float sample : mBlock.mLeft)
            {
                energy += static_cast<double>(sample) * sample;
            }
        }
        return energy;
    }

    ProcessContext mContext{};
    TestSupport::StereoBlock mBlock{Frames()};
};
} // namespace

TEST_P(RestingBlocksTest, ARestingEngineIsLeftOutAndANoteWakesItAtOnce)
{
    EXPECT_FALSE(Run({48, 60, 64}));
    EXPECT_GT(Sound(20), 0.0);
    EXPECT_FALSE(Run({}, {48, 60, 64}));
    if (Frames() % 32 != 0)
    {
        // A block that does not end on an engine block always runs the engine.
        EXPECT_FALSE(RestUntilFlagged());
        return;
    }
    ASSERT_TRUE(RestUntilFlagged()) << "silent past its longest tail, the engine rests";
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(Run()) << "every block that brings nothing is left out";
    }
    EXPECT_FALSE(Run({67})) << "the note's block runs the engine";
    EXPECT_GT(Sound(10), 0.0);
}

TEST_P(RestingBlocksTest, ChangesWakeTheEngineInTheirOwnBlock)
{
    if (Frames() % 32 != 0)
    {
        GTEST_SKIP() << "no block of this size is left out";
    }
    const auto volume = static_cast<ParamID>(Id("MasterVol"));

    struct Row
    {
        const char* what;
        std::function<bool(RestingBlocksTest&)> block;
    };

    const std::vector<Row> rows = {
        {"a host parameter change",
         [volume](RestingBlocksTest& t) {
             return t.Run({}, {}, {{volume, 0.4}});
         }},
        {"a state",
         [](RestingBlocksTest& t)
         {
             auto state = owned(new MemoryStream());
             EXPECT_EQ(t.Controller().getState(state), kResultOk);
             state->seek(0, IBStream::kIBSeekSet, nullptr);
             EXPECT_EQ(t.Controller().setState(state), kResultOk);
             return t.Run();
         }},
        {"a transport start",
         [](RestingBlocksTest& t)
         {
             t.mContext.state |= ProcessContext::kPlaying;
             return t.Run();
         }},
        {"another tempo",
         [](RestingBlocksTest& t)
         {
             t.mContext.tempo = 96.0;
             return t.Run();
         }},
        {"a transport stop",
         [](RestingBlocksTest& t)
         {
             t.mContext.state &= ~ProcessContext::kPlaying;
             return t.Run();
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(RestUntilFlagged());
        EXPECT_FALSE(row.block(*this)) << "the block runs the engine";
    }
    ASSERT_TRUE(RestUntilFlagged()) << "and it rests again";
}

TEST_P(RestingBlocksTest, WithTheShortCutOffEveryBlockRunsTheEngine)
{
    BaseControllerTestAccess::SetRestingBlocksSkipped(*mController, false);
    EXPECT_FALSE(Run({60}));
    EXPECT_FALSE(Run({}, {60}));
    EXPECT_FALSE(RestUntilFlagged());
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, RestingBlocksTest, ::testing::Values(512, 128, 500));
} // namespace Kestavo::ZuzevuvEda
