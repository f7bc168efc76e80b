/*
 * One worker thread fetches the pack catalogue, the owned ids and the icons, while the rest of the
 * work stays on the message thread. StoreOpened leaves an instrument id in mPending and wakes Run,
 * which calls Fetch and hands the result to mDeliver; Apply then stores what later calls read. The
 * mutex guards just mPending and mStop, so the owned set, the files and the fetch times need no
 * lock as long as the worker never touches them. StartPackDownload and FilterOwned work from the
 * last applied result.
 */
#include "Orvanta/service/StoreService.h"

#include "CLog.h"

#include <filesystem>
#include <fstream>
#include <openssl/evp.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Lowercase hex of the SHA-256 digest, two characters a byte, high half first: the byte 0xAF gives
// "af".
std::string Sha256Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 15]);
    }
    return hex;
}

// Changes ASCII letters only and ignores the locale, so a digest listed in capitals still equals
// the lowercase output of Sha256Hex.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at)
{
    // Each byte goes through unsigned char first, because a signed char such as 0x80 would extend
    // to 0xFFFFFF80 and spoil the higher bits. The bytes 00 00 04 00 give 1024. The caller
    // guarantees that at + 3 lies inside the string.
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}
} // namespace

bool IsAcceptablePng(const std::string& bytes, std::uint32_t maxSide)
{
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The first 24 bytes hold all that is read: the signature at 0, the chunk length at 8, the
    // chunk name at 12, the width at 16 and the height at 20. The size test must come first, since
    // the compares and BigEndian32 rely on it.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    const std::uint32_t width = BigEndian32(bytes, 16);
    const std::uint32_t height = BigEndian32(bytes, 20);
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide;
}

StoreService::StoreService(StoreSettings settings, const std::string& userDataFolder,
                           Deliver deliver, HttpsLimits limits)
    : mSettings(std::move(settings))
    , mIconsFolder((std::filesystem::path(userDataFolder) / "store" / "icons").string())
    , mDeliver(std::move(deliver))
    , mLimits(limits)
{
    // Started in the body, once every member is constructed, because Run uses the mutex, the
    // condition and the settings at once.
    mWorker = std::thread([this] { Run(); });
}

StoreService::~StoreService()
{
    mDownloader.reset();
    {
        // Set under the mutex so that the worker cannot test its wait condition, miss the change
        // and then sleep through the notification.
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    // mStop ends an idle worker; mCancel is what the HTTPS client and FetchIcons see during a
    // fetch, so the join need not wait for all remaining icons.
    mCancel = true;
    mWake.notify_all();
    mWorker.join();
}

bool StoreService::StoreOpened(const void* key, std::int32_t instrumentId)
{
    const auto now = std::chrono::steady_clock::now();
    // With the same key, a good fetch 9 minutes old is fresh and one 11 minutes old is stale. A
    // steady clock keeps changes of the system time out of this.
    const bool stale = key != mLastKey || !mLastFetch || now - *mLastFetch > kStoreRefetchAge;
    // A refusal while a fetch is under way leaves mLastKey alone, so a new key still counts as
    // stale at its next opening.
    if (!stale || mInFlight)
        return false;
    mLastKey = key;
    mInFlight = true;
    {
        std::lock_guard lock(mMutex);
        mPending = instrumentId;
    }
    mWake.notify_all();
    return true;
}

bool StoreService::Apply(const StoreFetchResult& result)
{
    // Cleared for good and failed results alike; until a result is applied here, StoreOpened
    // starts no other fetch.
    mInFlight = false;
    if (!result.mOk)
    {
        CLog::Log(kStoreServiceCategory, LogLevel::Error,
                  "[Orvanta] The store keeps its catalogue: ", result.mError);
        return false;
    }
    mLastFetch = std::chrono::steady_clock::now();
    mOwned = result.mOwned;
    mFiles = result.mCatalogue.mFiles;
    return true;
}

void StoreService::SetDownloadReports(StorePackDownloader::Progress progress,
                                      StorePackDownloader::Finished finished)
{
    mDownloader = std::make_unique<StorePackDownloader>(mSettings, std::move(progress),
                                                        std::move(finished), mLimits);
}

bool StoreService::StartPackDownload(std::int32_t productId, const std::string& destination,
                                     const std::string& component,
                                     const std::filesystem::path& temporaryFolder)
{
    StorePackJob job;
    std::string error;
    // The order matters: the job is built from the last applied catalogue and owned set, and moved
    // into the queue only if that succeeded. Without a downloader neither step runs and error
    // stays empty, hence the separate text in the log call.
    const bool accepted = mDownloader != nullptr &&
                          MakeStorePackJob(mFiles, mOwned, temporaryFolder, productId, destination,
                                           component, job, error) &&
                          mDownloader->Enqueue(std::move(job), error);
    if (!accepted)
        CLog::Log(kStoreServiceCategory, LogLevel::Error, "[Orvanta] Pack download refused: ",
                  mDownloader == nullptr ? std::string("no download reports") : error);
    return accepted;
}

void StoreService::FilterOwned(std::set<std::int32_t>& productIds) const
{
    std::erase_if(productIds, [this](std::int32_t id) { return mOwned.count(id) == 0; });
}

void StoreService::Run()
{
    for (;;)
    {
        std::int32_t instrumentId = 0;
        {
            std::unique_lock lock(mMutex);
            // The condition is tested before sleeping, so a request made before the worker got
            // here is not lost. mStop is looked at first, so shutdown wins over a pending request.
            mWake.wait(lock, [this] { return mStop || mPending.has_value(); });
            if (mStop)
                return;
            instrumentId = *mPending;
            mPending.reset();
        }
        // Runs without the lock, so StoreOpened never waits for the network.
        auto result = Fetch(instrumentId);
        if (mCancel)
            return;
        mDeliver(std::move(result));
    }
}

std::shared_ptr<StoreFetchResult> StoreService::Fetch(std::int32_t instrumentId)
{
    auto result = std::make_shared<StoreFetchResult>();
    // A weak reference: the result does not keep the service's lifetime marker alive while it
    // travels to the message thread.
    result->mLifetime = mLifetime;
    HttpsClient client(mSettings.mCaPem, mSettings.mOrigin, mSettings.mToken, mCancel, mLimits);
    const std::string catalogueUrl =
        mSettings.mServiceUrl + "/v1/catalogue?instrument=" + std::to_string(instrumentId);
    CLog::Log(kStoreServiceCategory, LogLevel::Info, "[Orvanta] Fetching ", CutUrl(catalogueUrl));
    std::string body;
    std::string error;
    if (!client.Get(catalogueUrl, kStoreCatalogueMaxBytes, body, error) ||
        !ReadStoreCatalogue(body, mIconsFolder, result->mCatalogue, error))
    {
        // An error that already starts with a URL is kept as it is; any other gets the requested
        // URL in front, so the log line names the source once.
        result->mError =
            error.rfind("https://", 0) == 0 ? error : CutUrl(catalogueUrl) + ": " + error;
        result->mInsecure = client.LastFailureWasInsecure();
        return result;
    }
    // Without a token the owned list is not requested, and mOwned stays empty: every pack is then
    // marked as not owned.
    if (!mSettings.mToken.empty())
    {
        const std::string ownedUrl = mSettings.mServiceUrl + "/v1/owned";
        CLog::Log(kStoreServiceCategory, LogLevel::Info, "[Orvanta] Fetching ", CutUrl(ownedUrl));
        if (!client.Get(ownedUrl, kStoreOwnedMaxBytes, body, error) ||
            !ReadOwnedPacks(body, result->mOwned, error))
        {
            result->mError =
                error.rfind("https://", 0) == 0 ? error : CutUrl(ownedUrl) + ": " + error;
            result->mInsecure = client.LastFailureWasInsecure();
            return result;
        }
    }
    for (PresetPackInfo& pack : result->mCatalogue.mPacks)
        pack.mOwned = result->mOwned.count(pack.mProductId) != 0;
    // Icon failures are logged or skipped inside and do not fail the fetch.
    FetchIcons(client, *result);
    result->mOk = true;
    return result;
}

void StoreService::FetchIcons(HttpsClient& client, StoreFetchResult& result)
{
    std::error_code failed;
    for (const auto& [productId, files] : result.mCatalogue.mFiles)
    {
        if (mCancel)
            return;
        if (!files.mIcon)
            continue;
        const StoreFileRef& icon = *files.mIcon;
        const std::filesystem::path target =
            std::filesystem::path(mIconsFolder) / (std::to_string(productId) + ".png");
        // Checked before the request because the listed size becomes the transfer's byte limit.
        if (icon.mSize == 0 || icon.mSize > kStoreIconMaxBytes)
        {
            CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The icon of the pack ",
                      productId, " is refused: its size is out of bounds");
            continue;
        }
        std::string bytes;
        std::string error;
        if (!client.Get(icon.mUrl, static_cast<std::size_t>(icon.mSize), bytes, error))
        {
            CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The icon of the pack ",
                      productId, " is refused: ", error);
            continue;
        }
        // The exact size and digest tie the bytes to the catalogue entry, and the image header is
        // tested before anything reaches the disk.
        if (bytes.size() != icon.mSize || Sha256Hex(bytes) != Lower(icon.mSha256) ||
            !IsAcceptablePng(bytes, kStoreIconMaxSide))
        {
            CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The icon of the pack ",
                      productId, " is refused: its size, digest or image does not match");
            continue;
        }
        // The error code is not examined here: if the folder cannot be made, opening the temporary
        // file fails and the flush test below catches it.
        std::filesystem::create_directories(mIconsFolder, failed);
        // Written beside the target and renamed over it, so a reader sees the old icon or the
        // complete new one, never half a file. The inner block closes the stream before the
        // rename.
        const std::filesystem::path temporary = target.string() + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush())
            {
                std::filesystem::remove(temporary, failed);
                continue;
            }
        }
        std::filesystem::rename(temporary, target, failed);
        if (failed)
        {
            std::filesystem::remove(temporary, failed);
            CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The icon of the pack ",
                      productId, " could not be written");
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
