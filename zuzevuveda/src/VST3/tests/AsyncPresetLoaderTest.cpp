// The asynchronous preset loader on real preset files, with a preset manager that records which
// presets reach its load road: coalescing per part, the whole preset superseding parts, the
// synchronous request throwing the queue away, the full ring, and the worker's end.
#include "VST3/AsyncPresetLoader.h"

#include "ControllerFixture.h"
#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "TempFolder.h"
#include "VST3/AsyncPresetLoaderTestAccess.h"
#include "VST3/PresetParamWrapper.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetLoadRequest;

/** Records the presets handed to the load road (name and part), in order. */
class RecordingManager : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool RequestPresetLoad(PresetData& preset, const PresetLoadRequest& request) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The entry reads name, part and mode: preset "A" for part 1 becomes "A@1a" when
        // asynchronous, and "Sync" for part 0 becomes "Sync@0s" when synchronous. The expected
        // lists below are written in this form.
        mLoads.push_back(preset.id.name + "@" + std::to_string(request.mPart) +
                         (request.mAsync != 0 ? "a" : "s"));
        return true;
    }

    void OnPresetLoadResult(std::int32_t code) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mResults.push_back(code);
    }

    // Returns a copy made under the lock, so a test can compare it while the worker may still be
    // adding entries.
    std::vector<std::string> Loads() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLoads;
    }

    std::vector<std::int32_t> Results() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResults;
    }

private:
    // The loader's worker writes the lists while the test thread reads them; mutable lets the
    // const readers lock it.
    mutable std::mutex mMutex;
    std::vector<std::string> mLoads;
    std::vector<std::int32_t> mResults;
};

/** A step of a case: queue an asynchronous request for a preset and part, or a sync one. */
struct LoaderStep
{
    const char* mName;
    std::int32_t mPart;
    bool mAsync = true;
};

struct LoaderCase
{
    const char* mTitle;
    std::vector<LoaderStep> mQueued; // while the worker is held
    std::vector<std::string> mExpected;
};

// The loader is a local of each test and the folder and manager are members of the fixture, so the
// loader and its worker end before the things they use.
class AsyncPresetLoaderTest : public ::testing::TestWithParam<LoaderCase>
{
protected:
    // Writes a real preset file whose name is also the preset's name, which lets the recorded
    // loads be traced back to their requests. Asking for the same name again rewrites the same
    // file.
    std::string PresetFile(const std::string& name)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = "Tests";
        preset.id.instrumentId = 12;
        preset.parameters["Violin"] = 1.0f;
        const std::string path = mFolder.File(name);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    static PresetLoadRequest Request(const std::string& path, std::int32_t part, bool async)
    {
        PresetLoadRequest request;
        request.mPath = path;
        request.mPart = part;
        request.mAsync = async ? 1 : 0;
        return request;
    }

    static void WaitIdle(AsyncPresetLoader& loader)
    {
        // The wait is bounded at 400 rounds of 5 ms, about two seconds, so a loader that never
        // becomes idle ends in a failed expectation instead of a hanging test.
        for (int i = 0; i < 400 && (AsyncPresetLoaderTestAccess::GetQueuedCount(loader) != 0 ||
                                    loader.IsLoading());
             ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The queue count and the loading flag are read one after the other, so a sample could
        // fall between them; the extra pause gives the worker time to finish such a request.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    Kestavo::TestSupport::TempFolder mFolder;
    RecordingManager mManager;
};

TEST_P(AsyncPresetLoaderTest, LoadsTheNewestRequestOfEachPart)
{
    const LoaderCase& c = GetParam();
    AsyncPresetLoader loader(mManager, nullptr);
    // With the worker held, all requests of a case are queued before one is taken, so the outcome
    // depends on the queue's rules and not on timing.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, true);
    for (const LoaderStep& step : c.mQueued)
    {
        loader.RequestLoad(Request(PresetFile(step.mName), step.mPart, step.mAsync));
    }
    AsyncPresetLoaderTestAccess::HoldWorker(loader, false);
    WaitIdle(loader);
    EXPECT_EQ(mManager.Loads(), c.mExpected) << c.mTitle;
}

// For each part the newest request wins, a whole preset (part 0) removes the part requests queued
// before it, and what remains loads in part order. The ring holds ten. In the full ring case "Old"
// and nine requests for part 2 fill it; "Newest" is the eleventh, so part 1 gives "Newest" and
// part 2 gives "P2i". In the last case W11 replaces the ten before it, W12 then removes W11 and
// "One", and "Two" stays because it came later.
const LoaderCase kLoaderCases[] = {
    {"three requests for part 1 load only the last", {{"A", 1}, {"B", 1}, {"C", 1}}, {"C@1a"}},
    {"part 0 after parts 1 and 2 leaves only part 0",
     {{"A", 1}, {"B", 2}, {"Whole", 0}},
     {"Whole@0a"}},
    {"parts after part 0 stay and load after it, in part order",
     {{"Whole", 0}, {"Two", 2}, {"One", 1}},
     {"Whole@0a", "One@1a", "Two@2a"}},
    {"a request for part 3 is never loaded", {{"Three", 3}, {"One", 1}}, {"One@1a"}},
    {"a synchronous request throws the waiting ones away",
     {{"A", 1}, {"B", 2}, {"Sync", 0, false}},
     {"Sync@0s"}},
    {"the newest request wins over a full ring",
     {{"Old", 1},
      {"P2a", 2},
      {"P2b", 2},
      {"P2c", 2},
      {"P2d", 2},
      {"P2e", 2},
      {"P2f", 2},
      {"P2g", 2},
      {"P2h", 2},
      {"P2i", 2},
      {"Newest", 1}},
     {"Newest@1a", "P2i@2a"}},
    {"an eleventh whole preset after ten loads",
     {{"W1", 0},
      {"W2", 0},
      {"W3", 0},
      {"W4", 0},
      {"W5", 0},
      {"W6", 0},
      {"W7", 0},
      {"W8", 0},
      {"W9", 0},
      {"W10", 0},
      {"W11", 0}},
     {"W11@0a"}},
    {"an eleventh request for part 1 after ten loads",
     {{"P1", 1},
      {"P2", 1},
      {"P3", 1},
      {"P4", 1},
      {"P5", 1},
      {"P6", 1},
      {"P7", 1},
      {"P8", 1},
      {"P9", 1},
      {"P10", 1},
      {"P11", 1}},
     {"P11@1a"}},
    {"an eleventh request for a part none of the ten asked for",
     {{"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"Two", 2},
      {"One", 1}},
     {"One@1a", "Two@2a"}},
    {"a whole preset after ten part requests",
     {{"A", 1},
      {"B", 2},
      {"A", 1},
      {"B", 2},
      {"A", 1},
      {"B", 2},
      {"A", 1},
      {"B", 2},
      {"A", 1},
      {"B", 2},
      {"Whole", 0}},
     {"Whole@0a"}},
    {"the ring takes more once coalesced",
     {{"W1", 0},
      {"W2", 0},
      {"W3", 0},
      {"W4", 0},
      {"W5", 0},
      {"W6", 0},
      {"W7", 0},
      {"W8", 0},
      {"W9", 0},
      {"W10", 0},
      {"W11", 0},
      {"One", 1},
      {"W12", 0},
      {"Two", 2}},
     {"W12@0a", "Two@2a"}},
};

// The generated test names carry just an index, which is why the expectation above prints the
// case's title.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncPresetLoaderTest, ::testing::ValuesIn(kLoaderCases));

TEST_F(AsyncPresetLoaderTest, AFullRingKeepsOnlyTheRequestsThatCanStillWin)
{
    AsyncPresetLoader loader(mManager, nullptr);
    AsyncPresetLoaderTestAccess::HoldWorker(loader, true);
    const std::string two = PresetFile("Two");
    for (int i = 0; i < 10; ++i)
    {
        loader.RequestLoad(Request(two, 2, true));
    }
    // Requests for the same part are not merged while there is room: ten identical ones take ten
    // places.
    EXPECT_EQ(AsyncPresetLoaderTestAccess::GetQueuedCount(loader), 10u);
    loader.RequestLoad(Request(PresetFile("One"), 1, true));
    // The eleventh request makes the full ring shrink to what can still win: the newest request
    // for part 2 and the new one for part 1.
    EXPECT_EQ(AsyncPresetLoaderTestAccess::GetQueuedCount(loader), 2u);
    AsyncPresetLoaderTestAccess::HoldWorker(loader, false);
    WaitIdle(loader);
    EXPECT_EQ(mManager.Loads(), (std::vector<std::string>{"One@1a", "Two@2a"}));
}

TEST_F(AsyncPresetLoaderTest, AMissingFileIsHandedBackAsNotFound)
{
    AsyncPresetLoader loader(mManager, nullptr);
    // No file is written under this name, so the worker finds nothing to read. The failure must
    // arrive as result code 1, without the load road being entered.
    loader.RequestLoad(Request(mFolder.File("nothing here"), 0, true));
    WaitIdle(loader);
    EXPECT_TRUE(mManager.Loads().empty());
    EXPECT_EQ(mManager.Results(), std::vector<std::int32_t>{1});
}

/** The names of this process's threads. */
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    // Linux lists a process's threads as folders here, each with its name in a file called comm. A
    // thread that ends during the walk can give an empty name, which the count below does not
    // match.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

TEST_F(AsyncPresetLoaderTest, TheWorkerIsNamedWithinLinuxsLimitAndEndsWithTheLoader)
{
    const auto count = []
    {
        const std::vector<std::string> names = ThreadNames();
        // Linux limits a thread name to 15 characters plus the terminating null, and this name has
        // exactly 15. The comparison is exact, so a shortened or missing name would not be
        // counted.
        return std::count(names.begin(), names.end(), "AsyncPresetLoad");
    };
    // A joined thread can stay listed in /proc for a moment after the join returns: both counts
    // are read once they have settled.
    const auto settled = [&count](long wanted)
    {
        // Polls for at most 100 rounds of 2 ms and then returns the last count, so a wrong number
        // shows up in the expectation instead of blocking the test.
        for (int i = 0; i < 100 && count() != wanted; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return count();
    };
    const auto before = count();
    {
        AsyncPresetLoader loader(mManager, nullptr);
        // Polling gives the new worker time to start and take its name. The counts are compared
        // with the one taken beforehand, so the test does not assume that it starts from zero.
        EXPECT_EQ(settled(before + 1), before + 1);
    }
    EXPECT_EQ(settled(before), before);
}

TEST_F(AsyncPresetLoaderTest, TheDestructorJoinsTheWorker)
{
    const std::string path = PresetFile("A");
    // The rounds go through parts 0, 1 and 2, and destroy the loader straight after the request,
    // when the worker may not have taken it yet or may be in the middle of it.
    for (int round = 0; round < 20; ++round)
    {
        auto loader = std::make_unique<AsyncPresetLoader>(mManager, nullptr);
        loader->RequestLoad(Request(path, round % 3, true));
        loader.reset(); // returns only once the worker has ended
    }
    // How many of the 20 requests were loaded depends on timing and is not checked. What matters
    // is that the number no longer grows once the last loader is gone, which would betray a worker
    // still running.
    const size_t loads = mManager.Loads().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mManager.Loads().size(), loads);
}

TEST_F(AsyncPresetLoaderTest, IsLoadingOnlyWhileARequestIsHandled)
{
    // The recording manager blocks the worker inside one request until released.
    class BlockingManager : public RecordingManager
    {
    public:
        bool RequestPresetLoad(PresetData& preset, const PresetLoadRequest& request) override
        {
            // Set before the wait, so the test knows that the worker is inside the request and
            // will stay there until it is released.
            mInside.store(true);
            while (!mRelease.load())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return RecordingManager::RequestPresetLoad(preset, request);
        }

        std::atomic<bool> mInside{false};
        std::atomic<bool> mRelease{false};
    } manager;

    AsyncPresetLoader loader(manager, nullptr);
    EXPECT_FALSE(loader.IsLoading());
    loader.RequestLoad(Request(PresetFile("A"), 0, true));
    while (!manager.mInside.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The worker cannot leave the request before the release below, so this check does not depend
    // on timing.
    EXPECT_TRUE(loader.IsLoading());
    manager.mRelease.store(true);
    WaitIdle(loader);
    EXPECT_FALSE(loader.IsLoading());
}

TEST_F(AsyncPresetLoaderTest, ACancelWaitsForTheRunningLoadDropsTheWaitingOnesAndLeavesItReady)
{
    class BlockingManager : public RecordingManager
    {
    public:
        bool RequestPresetLoad(PresetData& preset, const PresetLoadRequest& request) override
        {
            mInside.store(true);
            while (!mRelease.load())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Notes whether the cancel had already returned when the running load was let go; the
            // test expects that it had not.
            mCancelReturnedFirst = mCancelReturned.load();
            return RecordingManager::RequestPresetLoad(preset, request);
        }

        std::atomic<bool> mInside{false};
        std::atomic<bool> mRelease{false};
        std::atomic<bool> mCancelReturned{false};
        bool mCancelReturnedFirst = false;
    } manager;

    AsyncPresetLoader loader(manager, nullptr);
    // Idle, nothing waiting: the cancel has nothing to wait for, and leaves the loader ready.
    loader.CancelQueued();
    // Cancelling twice in a row shows that the first call leaves nothing behind that would block
    // the second.
    loader.CancelQueued();

    loader.RequestLoad(Request(PresetFile("A"), 0, true));
    while (!manager.mInside.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // This request waits behind "A", which is still inside the manager, so it is the one the
    // cancel has to drop.
    loader.RequestLoad(Request(PresetFile("B"), 1, true));
    // The cancel blocks until the running load has ended, so it needs a thread of its own; called
    // here, it would wait for a release that this thread could no longer give.
    std::thread canceller(
        [&]
        {
            loader.CancelQueued();
            manager.mCancelReturned.store(true);
        });
    // Gives the cancel time to return too early if it did not wait for the running load.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(manager.mCancelReturned.load()) << "returned while the worker was loading";
    manager.mRelease.store(true);
    canceller.join();
    EXPECT_FALSE(manager.mCancelReturnedFirst);
    EXPECT_EQ(AsyncPresetLoaderTestAccess::GetQueuedCount(loader), 0u);

    // A later request must still be loaded, which shows that a cancel does not end the worker. "B"
    // is missing from the expected list because it was dropped while waiting.
    loader.RequestLoad(Request(PresetFile("C"), 0, true));
    WaitIdle(loader);
    EXPECT_EQ(manager.Loads(), (std::vector<std::string>{"A@0a", "C@0a"}));
}

// Takes its controller from the shared fixture, because the load steps are run against a real one
// here.
class AsyncLoadStepTest : public TestSupport::ControllerFixture
{
};

TEST_F(AsyncLoadStepTest, AStepForAPartWithANewerRequestWaitingIsAbandoned)
{
    RecordingManager manager;
    AsyncPresetLoader loader(manager, mController);
    PresetParamWrapper wrapper(&manager, mController);
    Kestavo::TestSupport::TempFolder folder;
    // The held worker leaves the request for part 2 in the queue, which is what the step below has
    // to notice.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, true);
    PresetLoadRequest queued;
    queued.mPath = folder.File("later");
    queued.mPart = 2;
    queued.mAsync = 1;
    loader.RequestLoad(queued);

    PresetData preset;
    preset.id.name = "Strings";
    preset.id.pack = "Tests";
    preset.id.instrumentId = 12;
    PresetLoadRequest running = queued;
    // A step returns 2 when it is abandoned and 0 when the load may go on. This one is for part 2,
    // the part with a newer request waiting.
    EXPECT_EQ(loader.LoadStep(preset, running, &wrapper), 2);
    running.mPart = 1;
    // The waiting request is for part 2, so a step for part 1 is not affected by it.
    EXPECT_EQ(loader.LoadStep(preset, running, &wrapper), 0);
    EXPECT_EQ(AsyncPresetLoaderTestAccess::GetLastStepLabel(loader), "Load 'Strings' Step 1 Async");
    running.mAsync = 0;
    EXPECT_EQ(loader.LoadStep(preset, running, &wrapper), 0);
    EXPECT_EQ(AsyncPresetLoaderTestAccess::GetLastStepLabel(loader), "Load 'Strings' Step 1 Sync");
    loader.StopLoading();
    // After StopLoading even the step that went through just before, for a part with nothing
    // waiting, is abandoned.
    EXPECT_EQ(loader.LoadStep(preset, running, &wrapper), 2);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
