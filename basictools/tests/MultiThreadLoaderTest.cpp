/*
 * Checks that MultiThreadLoader runs ReadContent once for a name, shares the result between
 * threads and still lets different names load side by side. The state belongs to the name and
 * outlives the loader object, so each test uses file names of its own. Small subclasses stand in
 * for real loaders and count calls, throw, or wait for each other.
 */
#include "LogCapture.h"
#include "MultiThreadLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace Kestavo;

namespace
{
class CountingLoader : public MultiThreadLoader
{
public:
    // The counter is held by reference, so it can sum the calls of several short-lived loaders and
    // must outlive them.
    explicit CountingLoader(std::atomic<int>& calls, int result = kLoaded, bool throws = false)
        : mCalls(calls)
        , mResult(result)
        , mThrows(throws)
    {
    }

protected:
    int ReadContent() override
    {
        ++mCalls;
        // Keeps the load open for a while, so that the second thread is likely to arrive while the
        // first is still reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (mThrows)
        {
            throw std::runtime_error("bad root");
        }
        return mResult;
    }

private:
    std::atomic<int>& mCalls;
    int mResult;
    bool mThrows;
};

// Throws something that is not a std::exception, so there is no message to log.
class OddThrower : public MultiThreadLoader
{
protected:
    int ReadContent() override { throw 42; }
};
} // namespace

TEST(MultiThreadLoaderTest, TwoThreadsLoadTheSameNameOnce)
{
    std::atomic<int> calls{0};
    int results[2] = {-1, -1};
    std::thread first([&] { results[0] = CountingLoader(calls).Load("concurrent.xml"); });
    std::thread second([&] { results[1] = CountingLoader(calls).Load("concurrent.xml"); });
    first.join();
    second.join();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(results[0], kLoaded);
    EXPECT_EQ(results[1], kLoaded);
    EXPECT_EQ(GetLoadState("concurrent.xml"), kLoaded);
}

TEST(MultiThreadLoaderTest, ThrowingLoaderFailsForEveryLaterLoad)
{
    TestSupport::LogCapture capture;
    std::atomic<int> calls{0};
    EXPECT_EQ(CountingLoader(calls, kLoaded, true).Load("throws.xml"), kLoadFailed);
    // This loader would succeed, but the failure is already recorded for the name, so its
    // ReadContent is not run and the count stays at 1.
    EXPECT_EQ(CountingLoader(calls).Load("throws.xml"), kLoadFailed);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(GetLoadState("throws.xml"), kLoadFailed);
    const auto lines = capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().mCategory, "description");
    EXPECT_EQ(lines.back().mText, "[XML] Error on parse file throws.xml : bad root");

    EXPECT_EQ(OddThrower().Load("odd.xml"), kLoadFailed);
    // Without a message the line ends after the file name, with no " : " part.
    EXPECT_EQ(capture.Lines().back().mText, "[XML] Error on parse file odd.xml");
}

// kNotLoaded is not a final state: the next Load of the name runs ReadContent again, which gives 2
// calls in total.
TEST(MultiThreadLoaderTest, NotLoadedResultLeavesTheNameOpen)
{
    std::atomic<int> calls{0};
    EXPECT_EQ(GetLoadState("open.xml"), kNotLoaded);
    EXPECT_EQ(CountingLoader(calls, kNotLoaded).Load("open.xml"), kNotLoaded);
    EXPECT_EQ(CountingLoader(calls, kLoaded).Load("open.xml"), kLoaded);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(GetLoadState("Open.xml"), kNotLoaded) << "names compare byte for byte";
}

TEST(MultiThreadLoaderTest, DifferentNamesLoadInParallel)
{
    // Each loader waits until the other one has started: serialised loads would time out.
    class MeetingLoader : public MultiThreadLoader
    {
    public:
        explicit MeetingLoader(std::atomic<int>& arrived)
            : mArrived(arrived)
        {
        }

    protected:
        int ReadContent() override
        {
            ++mArrived;
            // The deadline turns a deadlock into a failure. If loads ran one after another, the
            // first would wait alone with the count at 1, and after ten seconds return
            // kLoadFailed.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (mArrived.load() < 2 && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return mArrived.load() == 2 ? kLoaded : kLoadFailed;
        }

    private:
        std::atomic<int>& mArrived;
    };

    std::atomic<int> arrived{0};
    int results[2] = {-1, -1};
    std::thread first([&] { results[0] = MeetingLoader(arrived).Load("parallel_a.xml"); });
    std::thread second([&] { results[1] = MeetingLoader(arrived).Load("parallel_b.xml"); });
    first.join();
    second.join();
    EXPECT_EQ(results[0], kLoaded);
    EXPECT_EQ(results[1], kLoaded);
}
