// The reverb stages' filters shared across engines: one build per segment however many threads ask
// at once, nothing kept of a failed build, and reverbs of one model at one rate on two threads
// share every stage's filter and sound exactly as with filters of their own.

#include "reverb/StageFilterCache.h"

#include "SignalAnalysis.h"
#include "reverb/ConvolutionReverb.h"
#include "reverb/ImpulseResponseBank.h"
#include "reverb/ImpulseResponseSlot.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

using namespace std::chrono_literals;
using Filter = ConvolutionStage::Filter;

// A key no engine of the test program uses: model 1000 does not exist.
StageFilterCache::Key TestKey(int offset)
{
    return StageFilterCache::Key{1000, 12345.0, 4096, 1, offset, 2048, 1024};
}

std::shared_ptr<const Filter> BuildTestFilter()
{
    std::vector<float> response(4096, 0.0f);
    response[3] = 1.0f;
    const float* channels[1] = {response.data()};
    return ConvolutionStage::BuildFilter(channels, 1, 4096, 0, 2048, 1024);
}

TEST(StageFilterCache, ManyThreadsAskingForOneSegmentAtOnceBuildItOnce)
{
    constexpr int kThreads = 8;
    std::atomic<int> builds{0};
    std::vector<std::shared_ptr<const Filter>> got(kThreads);
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                start.arrive_and_wait();
                got[static_cast<std::size_t>(t)] =
                    StageFilterCache::Acquire(TestKey(0),
                                              [&]
                                              {
                                                  builds.fetch_add(1);
                                                  // Long enough for every other thread to ask
                                                  // meanwhile.
                                                  std::this_thread::sleep_for(50ms);
                                                  return BuildTestFilter();
                                              });
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(builds.load(), 1);
    ASSERT_NE(got[0], nullptr);
    for (const auto& filter : got)
    {
        EXPECT_EQ(filter.get(), got[0].get());
    }
    EXPECT_EQ(got[0]->partitions, 4);

    // Freed with its last holder: the next request builds again.
    // Its entry goes with it, so a module unloaded once its engines are gone leaves nothing.
    const std::size_t liveBefore = StageFilterCache::LiveCount();
    const std::size_t entriesBefore = StageFilterCache::EntryCount();
    got.clear();
    EXPECT_EQ(StageFilterCache::LiveCount(), liveBefore - 1);
    EXPECT_EQ(StageFilterCache::EntryCount(), entriesBefore - 1);
    const auto again = StageFilterCache::Acquire(TestKey(0),
                                                 [&]
                                                 {
                                                     builds.fetch_add(1);
                                                     return BuildTestFilter();
                                                 });
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(builds.load(), 2);
}

TEST(StageFilterCache, AFailedBuildKeepsNothingAndTheNextRequestBuildsAgain)
{
    int builds = 0;
    const auto failed = StageFilterCache::Acquire(TestKey(64),
                                                  [&]() -> std::shared_ptr<const Filter>
                                                  {
                                                      ++builds;
                                                      return nullptr; // out of memory
                                                  });
    EXPECT_EQ(failed, nullptr);
    const auto thrown = StageFilterCache::Acquire(TestKey(64),
                                                  [&]() -> std::shared_ptr<const Filter>
                                                  {
                                                      ++builds;
                                                      throw std::bad_alloc();
                                                  });
    EXPECT_EQ(thrown, nullptr);
    const auto built = StageFilterCache::Acquire(TestKey(64),
                                                 [&]
                                                 {
                                                     ++builds;
                                                     return BuildTestFilter();
                                                 });
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(builds, 3);
}

using Testing::Stereo;

Stereo RenderSharedReverb(ConvolutionReverb& reverb, int frames)
{
    std::mt19937 random(11u);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Stereo in{std::vector<float>(static_cast<std::size_t>(frames)),
              std::vector<float>(static_cast<std::size_t>(frames))};
    for (int n = 0; n < frames; ++n)
    {
        in.left[n] = value(random);
        in.right[n] = value(random);
    }
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    for (int at = 0; at < frames; at += 32)
    {
        reverb.Process(in.left.data() + at, in.right.data() + at, 32, out.left.data() + at,
                       out.right.data() + at);
    }
    return out;
}

// As two host threads creating instances at once do: each makes its engine's bank and selects
// the same model at the same rate.
TEST(StageFilterCache, BanksOnTwoThreadsAtOnceShareEveryStageFilter)
{
    constexpr int kModel = 7; // a stereo model
    const std::uint64_t buildsBefore = StageFilterCache::BuildCount();
    std::unique_ptr<ImpulseResponseBank> banks[2];
    std::barrier start(2);
    std::thread threads[2];
    bool ready[2] = {false, false};
    for (int t = 0; t < 2; ++t)
    {
        threads[t] = std::thread(
            [&, t]
            {
                start.arrive_and_wait();
                banks[t] = std::make_unique<ImpulseResponseBank>();
                banks[t]->Load(44100.0);
                banks[t]->Reverb().SetTailWaitBudget(5s);
                banks[t]->SelectModel(kModel);
                ready[t] = banks[t]->Reverb().WaitUntilReady(20s);
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    ASSERT_TRUE(ready[0] && ready[1]);

    const auto stages0 = banks[0]->Reverb().DescribeStages();
    const auto stages1 = banks[1]->Reverb().DescribeStages();
    ASSERT_EQ(stages0.size(), stages1.size());
    ASSERT_GT(stages0.size(), 4u);
    for (std::size_t i = 0; i < stages0.size(); ++i)
    {
        EXPECT_NE(stages0[i].filter, nullptr) << i;
        EXPECT_EQ(stages0[i].filter, stages1[i].filter) << i;
    }
    EXPECT_EQ(StageFilterCache::BuildCount() - buildsBefore, stages0.size());

    // A copy of the model's samples of the slot's own gets filters of its own, and the same
    // sound to the bit.
    const ImpulseResponseSlot& shared = banks[0]->Slot(kModel);
    ASSERT_EQ(shared.SharedModel(), kModel);
    ImpulseResponseSlot own;
    ASSERT_TRUE(own.SetChannelCount(shared.ChannelCount()));
    ASSERT_EQ(own.SetLength(shared.Length(0)), shared.Length(0));
    for (int c = 0; c < shared.ChannelCount(); ++c)
    {
        std::copy(shared.Samples(c), shared.Samples(c) + shared.Length(c), own.OwnSamples(c));
    }
    EXPECT_EQ(own.SharedModel(), -1);
    ConvolutionReverb ownReverb;
    ownReverb.SetTailWaitBudget(5s);
    ownReverb.SelectModel(own);
    ASSERT_TRUE(ownReverb.WaitUntilReady(20s));
    const auto ownStages = ownReverb.DescribeStages();
    ASSERT_EQ(ownStages.size(), stages0.size());
    for (std::size_t i = 0; i < ownStages.size(); ++i)
    {
        EXPECT_NE(ownStages[i].filter, stages0[i].filter) << i;
    }
    const int frames = 32 * 4096; // three seconds, in whole blocks
    const Stereo sharedOut = RenderSharedReverb(banks[1]->Reverb(), frames);
    const Stereo ownOut = RenderSharedReverb(ownReverb, frames);
    EXPECT_EQ(sharedOut.left, ownOut.left);
    EXPECT_EQ(sharedOut.right, ownOut.right);
}

} // namespace
} // namespace Kestavo::Processor
