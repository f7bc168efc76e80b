#pragma once

#include "Orvanta/service/HttpsClient.h"
#include "Orvanta/service/StoreCatalogueReader.h"
#include "Orvanta/service/StorePackDownload.h"
#include "Orvanta/service/StoreSettings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Kestavo::JuceKestavoLib
{
/** One fetch's outcome, handed from the worker. `mLifetime` expires with the service: the owner
    applies a result only while it locks. */
struct StoreFetchResult
{
    std::weak_ptr<void> mLifetime;
    bool mOk = false;
    std::string mError;
    /** The failure was one of trust: a certificate that does not verify, no secure channel. */
    bool mInsecure = false;
    StoreCatalogue mCatalogue;
    std::set<std::int32_t> mOwned;
};

inline constexpr std::size_t kStoreCatalogueMaxBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kStoreOwnedMaxBytes = 1024 * 1024;
inline constexpr std::size_t kStoreIconMaxBytes = 2 * 1024 * 1024;
inline constexpr std::uint32_t kStoreIconMaxSide = 1024;
inline constexpr std::chrono::minutes kStoreRefetchAge{10};

/** The pack store's content service. */
class IStoreService
{
public:
    virtual ~IStoreService() = default;

    /** The store opened for the controller `key`: fetches when this key has not fetched yet or
        the last fetch is older than 10 minutes, and none is under way. Whether a fetch started.
        @thread message */
    virtual bool StoreOpened(const void* key, std::int32_t instrumentId) = 0;
    /** Applies a result on the message thread: a good one replaces the owned set; a failed one
        keeps it and logs one line. Whether it was good. @thread message */
    virtual bool Apply(const StoreFetchResult& result) = 0;
    /** Leaves in the set only the owned ids, without I/O. @thread message */
    virtual void FilterOwned(std::set<std::int32_t>& productIds) const = 0;
    /** The folder of the packs' icons. */
    virtual std::string IconsFolder() const = 0;
};

/**
 * The content service of the user's settings: one worker thread fetches the catalogue, the owned
 * list (with the token) and the icons into `<userDataFolder>/store/icons/<id>.png`, then hands the
 * result to `deliver` on the worker; the owner moves it to the message thread. The destructor
 * cancels the transfer and joins the worker.
 */
class StoreService : public IStoreService
{
public:
    using Deliver = std::function<void(std::shared_ptr<StoreFetchResult>)>;

    StoreService(StoreSettings settings, const std::string& userDataFolder, Deliver deliver,
                 HttpsLimits limits = {});
    ~StoreService() override;

    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    bool StoreOpened(const void* key, std::int32_t instrumentId) override;
    bool Apply(const StoreFetchResult& result) override;
    void FilterOwned(std::set<std::int32_t>& productIds) const override;

    std::string IconsFolder() const override { return mIconsFolder; }

    /** Makes the pack downloader, whose reports come on its worker. Before the first
        StartPackDownload. @thread message */
    void SetDownloadReports(StorePackDownloader::Progress progress,
                            StorePackDownloader::Finished finished);
    /** Queues the download of the pack's component into `destination` when the last catalogue
        and owned set allow it (MakeStorePackJob) and no download of the pack is queued or
        running; else false with one logged line. @thread message */
    bool StartPackDownload(std::int32_t productId, const std::string& destination,
                           const std::string& component,
                           const std::filesystem::path& temporaryFolder);

    const std::set<std::int32_t>& Owned() const { return mOwned; }

private:
    void Run();
    std::shared_ptr<StoreFetchResult> Fetch(std::int32_t instrumentId);
    void FetchIcons(HttpsClient& client, StoreFetchResult& result);

    const StoreSettings mSettings;
    const std::string mIconsFolder;
    const Deliver mDeliver;
    const HttpsLimits mLimits;
    std::shared_ptr<int> mLifetime = std::make_shared<int>(0);

    // Message thread.
    std::set<std::int32_t> mOwned;
    const void* mLastKey = nullptr;
    std::optional<std::chrono::steady_clock::time_point> mLastFetch;
    bool mInFlight = false;

    std::mutex mMutex;
    std::condition_variable mWake;
    std::optional<std::int32_t> mPending;
    bool mStop = false;
    std::atomic<bool> mCancel{false};
    std::thread mWorker;

    // Message thread: the last good catalogue's files; the downloads, which go first.
    std::map<std::int32_t, StorePackFiles> mFiles;
    std::unique_ptr<StorePackDownloader> mDownloader;
};

/** Whether the bytes are a PNG whose header gives a width and height of 1 to `maxSide`. */
bool IsAcceptablePng(const std::string& bytes, std::uint32_t maxSide);
} // namespace Kestavo::JuceKestavoLib
