#pragma once

#include "Orvanta/service/HttpsClient.h"
#include "Orvanta/service/StoreCatalogueReader.h"
#include "Orvanta/service/StoreSettings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace Kestavo::JuceKestavoLib
{
/** Our own caps over every pack archive, whatever the catalogue declares. */
inline constexpr std::uint64_t kPackArchiveMaxBytes = 4ull << 30;
inline constexpr std::uint64_t kPackUnpackedMaxBytes = 16ull << 30;
inline constexpr std::size_t kPackMaxEntries = 100000;

/** One accepted pack download: the component's file into the destination. */
struct StorePackJob
{
    std::int32_t mProductId = 0;
    std::string mComponent;
    std::filesystem::path mDestination;
    StoreFileRef mFile;
};

/**
 * Checks a download request against the last catalogue and the owned set: the pack and its
 * component are in the catalogue, "samples" and "" only for an owned pack, and the destination
 * a folder below `temporaryFolder`. The job on success; false with `error` otherwise.
 * @thread any
 */
bool MakeStorePackJob(const std::map<std::int32_t, StorePackFiles>& files,
                      const std::set<std::int32_t>& owned,
                      const std::filesystem::path& temporaryFolder, std::int32_t productId,
                      const std::string& destination, const std::string& component,
                      StorePackJob& job, std::string& error);

/**
 * The pack downloads: one worker runs the accepted jobs one at a time, in order. Each one
 * streams the component's file over verified HTTPS into a new private file beside the
 * destination (stopped past the declared size, failed when shorter), checks its SHA-256, unpacks
 * it into a staging folder beside the destination with the confined extractor (only "Presets/",
 * "Samples/" and "Shared/", no links, devices or FIFOs, inflated bytes capped at the declared
 * unpacked size), then moves the staging tree into the destination entry by entry (folders
 * merged, files renamed over, a destination link refused). Archive and staging are removed
 * whatever happens; a failure leaves the destination's earlier entries as they were.
 * `progress` (at most ten times a second) and `finished` are called on the worker; the owner
 * moves them to the message thread. The destructor cancels the transfer, removes its files and
 * joins the worker; no report follows.
 */
class StorePackDownloader
{
public:
    using Progress = std::function<void(std::int32_t, float)>;
    using Finished = std::function<void(std::int32_t, bool, const std::string&)>;

    StorePackDownloader(StoreSettings settings, Progress progress, Finished finished,
                        HttpsLimits limits = {});
    ~StorePackDownloader();

    StorePackDownloader(const StorePackDownloader&) = delete;
    StorePackDownloader& operator=(const StorePackDownloader&) = delete;

    /** Queues the job; false with `error` when a download of that pack is queued or running. */
    bool Enqueue(StorePackJob job, std::string& error);

    /** Whether a download of the pack is queued or running. */
    bool IsBusy(std::int32_t productId) const;

private:
    void Run();
    bool Download(const StorePackJob& job, std::string& error);

    const StoreSettings mSettings;
    const Progress mProgress;
    const Finished mFinished;
    const HttpsLimits mLimits;

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<StorePackJob> mQueue;
    std::set<std::int32_t> mBusy;
    bool mStop = false;
    std::atomic<bool> mCancel{false};
    std::thread mWorker;
};

/** The lower-case hexadecimal SHA-256 of the file; empty when it cannot be read. @thread any */
std::string FileSha256(const std::filesystem::path& file);
} // namespace Kestavo::JuceKestavoLib
