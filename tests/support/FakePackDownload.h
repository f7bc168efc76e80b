#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * The store's content download service as the tests need it: a preset manager's
 * StartPackDownload hands its requests here. A started download copies the fixture pack of the
 * product id (a folder holding "Presets", with the preset files and the pack JSON, "Samples" and
 * "Shared") into the destination on a worker thread: "presets" copies "Presets", "samples"
 * copies "Samples" and "Shared", the empty component all three. It then posts each progress
 * fraction and the end to the message thread, where they reach the receiver while its lifetime
 * token lives (later ones are dropped):
 *
 *     FakePackDownload download;
 *     download.SetFixture(12, fixtures / "Alpha");
 *     download.SetReceiver(store.mAlive,
 *         [&](std::int32_t id, float f) { store.SetDownloadProgress(id, f); },
 *         [&](std::int32_t id, bool ok, const std::string& c) { store.OnDownloadFinished(id, ok,
 * c); });
 *     ... the store asks for a download ...
 *     ASSERT_TRUE(download.RunUntilEnds(1));
 *
 * The outcome can be a failure (nothing copied, the end reports false) or a download that does
 * not start (Start answers false, nothing is posted). Hold keeps the workers from copying until
 * Release, so that a test can let the receiver go first.
 */
class FakePackDownload
{
public:
    enum class Outcome
    {
        Succeed,
        Fail,
        NotStart,
    };

    struct Request
    {
        std::int32_t productId = 0;
        std::string folder;
        std::string component;
    };

    using ProgressReport = std::function<void(std::int32_t, float)>;
    using EndReport = std::function<void(std::int32_t, bool, const std::string&)>;

    FakePackDownload() = default;

    ~FakePackDownload()
    {
        Release();
        for (std::thread& worker : mWorkers)
            if (worker.joinable())
                worker.join();
    }

    FakePackDownload(const FakePackDownload&) = delete;
    FakePackDownload& operator=(const FakePackDownload&) = delete;

    /** Where the reports go; dropped once `alive` has expired. */
    void SetReceiver(std::weak_ptr<bool> alive, ProgressReport progress, EndReport end)
    {
        mAlive = std::move(alive);
        mProgress = std::move(progress);
        mEnd = std::move(end);
    }

    /** The pack folder a product id's downloads copy from. */
    void SetFixture(std::int32_t productId, std::filesystem::path folder)
    {
        mFixtures[productId] = std::move(folder);
    }

    /** The preset manager's StartPackDownload: records the request and starts it per the
        outcome. */
    bool Start(std::int32_t productId, const std::string& folder, const std::string& component)
    {
        mRequests.push_back({productId, folder, component});
        if (mOutcome == Outcome::NotStart)
            return false;
        const auto fixture = mFixtures.find(productId);
        const std::filesystem::path source =
            fixture != mFixtures.end() ? fixture->second : std::filesystem::path();
        const bool succeed = mOutcome == Outcome::Succeed && !source.empty();
        mWorkers.emplace_back(
            [this, productId, folder, component, source, succeed, fractions = mFractions,
             alive = mAlive, progress = mProgress, end = mEnd, ended = mEnded]()
            {
                WaitWhileHeld();
                bool ok = succeed;
                if (ok)
                    ok = CopyComponent(source, std::filesystem::u8path(folder), component);
                for (const float fraction : fractions)
                    Post(alive,
                         [progress, productId, fraction]()
                         {
                             if (progress)
                                 progress(productId, fraction);
                         });
                Post(alive,
                     [end, productId, ok, component]()
                     {
                         if (end)
                             end(productId, ok, component);
                     });
                // Counted once the end is on the message thread, delivered or dropped.
                juce::MessageManager::callAsync([ended]() { ++*ended; });
            });
        return true;
    }

    void Hold()
    {
        std::lock_guard<std::mutex> lock(mHoldMutex);
        mHeld = true;
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mHoldMutex);
            mHeld = false;
        }
        mHoldChanged.notify_all();
    }

    /** Ends of started downloads that have reached the message thread. */
    std::size_t EndsArrived() const { return mEnded->load(); }

    /** Runs the message loop until `count` ends have arrived; false when the bound passed. */
    bool RunUntilEnds(std::size_t count,
                      std::chrono::milliseconds bound = std::chrono::milliseconds(30000))
    {
        return RunMessageLoopUntil([this, count]() { return EndsArrived() >= count; }, bound);
    }

    /** Runs the message loop until the condition holds; false when the bound passed first. */
    static bool
    RunMessageLoopUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds bound = std::chrono::milliseconds(30000))
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return true;
    }

    Outcome mOutcome = Outcome::Succeed;
    /** The progress reports of each download, in order, before its end. */
    std::vector<float> mFractions{0.25f, 0.5f, 1.0f};
    std::vector<Request> mRequests;

private:
    static void Post(const std::weak_ptr<bool>& alive, std::function<void()> report)
    {
        juce::MessageManager::callAsync(
            [alive, report = std::move(report)]()
            {
                const std::shared_ptr<bool> token = alive.lock();
                if (token != nullptr && *token)
                    report();
            });
    }

    static bool CopyComponent(const std::filesystem::path& source,
                              const std::filesystem::path& destination,
                              const std::string& component)
    {
        std::vector<std::string> folders;
        if (component == "presets")
            folders = {"Presets"};
        else if (component == "samples")
            folders = {"Samples", "Shared"};
        else
            folders = {"Presets", "Samples", "Shared"};
        std::error_code error;
        for (const std::string& folder : folders)
        {
            if (!std::filesystem::exists(source / folder, error))
                continue;
            std::filesystem::create_directories(destination / folder, error);
            std::filesystem::copy(source / folder, destination / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing,
                                  error);
            if (error)
                return false;
        }
        return true;
    }

    void WaitWhileHeld()
    {
        std::unique_lock<std::mutex> lock(mHoldMutex);
        mHoldChanged.wait(lock, [this]() { return !mHeld; });
    }

    std::map<std::int32_t, std::filesystem::path> mFixtures;
    std::weak_ptr<bool> mAlive;
    ProgressReport mProgress;
    EndReport mEnd;
    std::shared_ptr<std::atomic<std::size_t>> mEnded =
        std::make_shared<std::atomic<std::size_t>>(0);
    std::vector<std::thread> mWorkers;
    std::mutex mHoldMutex;
    std::condition_variable mHoldChanged;
    bool mHeld = false;
};
} // namespace Kestavo::TestSupport
