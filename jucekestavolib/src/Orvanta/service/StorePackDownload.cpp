/*
 * Turns a checked request for a pack component into files in a destination folder.
 * MakeStorePackJob builds the job from the catalogue and the owned set, Enqueue hands it to a
 * single worker thread, and Run takes jobs from the front of the queue and passes them to
 * Download. Download works in a fixed order: stream to a new file, compare size and SHA-256,
 * extract into a staging folder, check the destination, move the entries over. The mutex guards
 * the queue, the busy set and the stop flag, while the cancel flag is atomic so that a running
 * transfer can see it without the lock.
 */
#include "Orvanta/service/StorePackDownload.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "ConfinedZipExtractor.h"
#include "StringTools.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Lets a unique_ptr free the OpenSSL context on each return path of FileSha256.
struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

/** Closes the descriptor when it goes. */
class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : mDescriptor(descriptor)
    {
    }

    ~Descriptor() { Close(); }

    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return mDescriptor; }

    // Closes early and tells whether that worked, which the destructor cannot report. The number
    // is forgotten even on failure, so the destructor never closes it again after the system may
    // have given it to another open file.
    bool Close()
    {
        const bool ok = mDescriptor < 0 || ::close(mDescriptor) == 0;
        mDescriptor = -1;
        return ok;
    }

private:
    int mDescriptor;
};

// A write may take fewer bytes than asked, so the loop moves on by what was taken: of 1000 bytes
// with 600 written, the next call offers the last 400. A call interrupted by a signal is repeated,
// and a step of zero counts as failure so that the loop cannot spin.
bool WriteAll(int descriptor, const char* data, std::size_t bytes)
{
    while (bytes > 0)
    {
        const ssize_t step = ::write(descriptor, data, bytes);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        data += step;
        bytes -= static_cast<std::size_t>(step);
    }
    return true;
}

/** `base` + suffix + random text: a name that did not exist, created as a file (mode 0600) or
    as a folder (mode 0700). */
bool CreateFresh(const std::string& base, const std::string& suffix, bool folder, fs::path& made,
                 int& descriptor)
{
    // Creation itself is the test for a free name: mkdir and O_EXCL both fail with EEXIST on a
    // taken one, which leaves no gap between looking and making. Only that error earns another
    // attempt; for others errno is left for the caller's message. In the folder case `descriptor`
    // is not touched.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const std::string candidate = base + suffix + FillRandomHex("%%%%%%%%%%%%%%%%");
        if (folder)
        {
            if (::mkdir(candidate.c_str(), 0700) == 0)
            {
                made = candidate;
                return true;
            }
        }
        else
        {
            descriptor = ::open(candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (descriptor >= 0)
            {
                made = candidate;
                return true;
            }
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

/** Every staging entry may be moved: no destination entry on the way is a link, and none has
    the other kind (file against folder). */
bool CheckMerge(const fs::path& from, const fs::path& to, std::string& error)
{
    // Runs over the whole tree before Merge moves anything, so that a conflict deep inside is
    // found while the destination is still unchanged. symlink_status looks at the entry itself,
    // which is how a link is seen as a link.
    std::error_code listing;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, listing))
    {
        const fs::path target = to / entry.path().filename();
        const fs::file_status source = fs::symlink_status(entry.path(), code);
        const fs::file_status existing = fs::symlink_status(target, code);
        if (fs::is_symlink(existing))
        {
            error = target.string() + " is a link";
            return false;
        }
        // Nothing in the way: Merge will move this entry with one rename, so its subtree needs no
        // look.
        if (!fs::exists(existing))
            continue;
        if (fs::is_directory(source) != fs::is_directory(existing))
        {
            error = target.string() + " is of another kind than the pack's entry";
            return false;
        }
        if (fs::is_directory(source) && !CheckMerge(entry.path(), target, error))
            return false;
    }
    // A folder that cannot be opened gives an iterator already at its end, so the loop above would
    // take it for an empty one.
    if (listing)
    {
        error = "cannot read " + from.string() + " (" + listing.message() + ")";
        return false;
    }
    return true;
}

/** Moves the staging entries into the destination: folders merged, files renamed over. */
bool Merge(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code code;
    // The names are gathered first because the renames below take entries out of the folder being
    // listed.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, code))
        entries.push_back(entry.path());
    for (const fs::path& entry : entries)
    {
        const fs::path target = to / entry.filename();
        // Only a folder meeting a folder is merged by recursion. The emptied staging folder stays
        // behind and goes with the rest of the staging tree in Download's clean-up.
        if (fs::is_directory(fs::symlink_status(target, code)) &&
            fs::is_directory(fs::symlink_status(entry, code)))
        {
            if (!Merge(entry, target, error))
                return false;
            continue;
        }
        // Staging lies beside the destination, so a rename is enough and no data is copied. It
        // replaces an existing file in one step.
        fs::rename(entry, target, code);
        if (code)
        {
            error = "cannot move " + entry.string() + " to " + target.string() + " (" +
                    code.message() + ")";
            return false;
        }
    }
    return true;
}
} // namespace

std::string FileSha256(const fs::path& file)
{
    // With O_NOFOLLOW a link as the last part of the path fails to open and gives the empty
    // result, like other read errors.
    const int raw = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (raw < 0)
        return {};
    Descriptor descriptor(raw);
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    std::array<char, 64 * 1024> buffer{};
    for (;;)
    {
        const ssize_t got = ::read(descriptor.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1)
            return {};
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // Two digits for each byte, high half first: 0xAF gives index 10, 'a', then index 15, 'f'. The
    // 32 bytes of a SHA-256 become 64 characters.
    for (unsigned int index = 0; index < length; ++index)
    {
        hex += kHex[digest[index] >> 4];
        hex += kHex[digest[index] & 0xf];
    }
    return hex;
}

bool MakeStorePackJob(const std::map<std::int32_t, StorePackFiles>& files,
                      const std::set<std::int32_t>& owned, const fs::path& temporaryFolder,
                      std::int32_t productId, const std::string& destination,
                      const std::string& component, StorePackJob& job, std::string& error)
{
    const auto pack = files.find(productId);
    if (pack == files.end())
    {
        error = "pack " + std::to_string(productId) + " is not in the catalogue";
        return false;
    }
    const auto file = pack->second.mComponents.find(component);
    if (file == pack->second.mComponents.end())
    {
        error = "pack " + std::to_string(productId) + " has no component \"" + component + "\"";
        return false;
    }
    // Only the component named "presets" may be fetched without owning the pack; the whole pack,
    // under the empty name, needs ownership as "samples" does.
    if (component != "presets" && owned.count(productId) == 0)
    {
        error = "pack " + std::to_string(productId) + " is not owned";
        return false;
    }
    const fs::path path = fs::u8path(destination);
    std::error_code code;
    const fs::file_status status = fs::symlink_status(path, code);
    // A missing destination is accepted, since Download creates it. A path ending in a slash has
    // an empty filename and is refused: Download appends its suffixes to this text, and "pack/"
    // plus ".part-" would land inside the folder instead of beside it.
    if (temporaryFolder.empty() || !ConfinedLibraryPath::IsBelow(temporaryFolder, path) ||
        path.filename().empty() || fs::is_symlink(status) ||
        (fs::exists(status) && !fs::is_directory(status)))
    {
        error = "the destination is no folder below the temporary folder";
        return false;
    }
    // The job is written only after all checks have passed, so a refused request leaves the
    // caller's object as it was.
    job.mProductId = productId;
    job.mComponent = component;
    job.mDestination = path;
    job.mFile = file->second;
    return true;
}

// The worker starts inside the initializer list and uses the other members at once. This works
// because mWorker is declared last in the class and so is built last; keep it there.
StorePackDownloader::StorePackDownloader(StoreSettings settings, Progress progress,
                                         Finished finished, HttpsLimits limits)
    : mSettings(std::move(settings))
    , mProgress(std::move(progress))
    , mFinished(std::move(finished))
    , mLimits(limits)
    , mWorker([this] { Run(); })
{
}

// The stop flag is set under the mutex so that the worker cannot miss the wake-up between testing
// its condition and going to sleep. The cancel flag is for a download already running, which does
// not look at mStop.
StorePackDownloader::~StorePackDownloader()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mQueue.clear();
    }
    mCancel.store(true);
    mWake.notify_all();
    if (mWorker.joinable())
        mWorker.join();
}

bool StorePackDownloader::Enqueue(StorePackJob job, std::string& error)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The set holds product ids, not components: while "presets" of a pack is queued, its
        // "samples" are refused too. The id stays in the set until Run has finished with the job.
        if (!mBusy.insert(job.mProductId).second)
        {
            error = "a download of pack " + std::to_string(job.mProductId) +
                    " is already queued or running";
            return false;
        }
        mQueue.push_back(std::move(job));
    }
    mWake.notify_all();
    return true;
}

bool StorePackDownloader::IsBusy(std::int32_t productId) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBusy.count(productId) != 0;
}

void StorePackDownloader::Run()
{
    for (;;)
    {
        StorePackJob job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // Stop is tested before the queue is touched, so after the destructor's call no
            // further job begins.
            mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
            if (mStop)
                return;
            job = std::move(mQueue.front());
            mQueue.pop_front();
        }
        std::string error;
        const bool ok = Download(job, error);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // The id is released before the finished callback, so that the callback can already
            // queue the same pack again. When stopping, the worker leaves here without a log line
            // or a report.
            mBusy.erase(job.mProductId);
            if (mStop)
                return;
        }
        if (ok)
            CLog::Log(kStoreServiceCategory, LogLevel::Notice, "[StorePackDownloader] Pack ",
                      job.mProductId, " component \"", job.mComponent, "\" installed into ",
                      job.mDestination.generic_string());
        else
            CLog::Log(kStoreServiceCategory, LogLevel::Error, "[StorePackDownloader] Pack ",
                      job.mProductId, " component \"", job.mComponent, "\" failed: ", error);
        mFinished(job.mProductId, ok, job.mComponent);
    }
}

bool StorePackDownloader::Download(const StorePackJob& job, std::string& error)
{
    const StoreFileRef& file = job.mFile;
    // Zero is refused as well as too much. The cap itself is allowed: 4294967296 bytes pass, one
    // more does not.
    if (file.mSize == 0 || file.mSize > kPackArchiveMaxBytes)
    {
        error = "the declared size " + std::to_string(file.mSize) + " is out of bounds";
        return false;
    }
    const std::string base = job.mDestination.string();
    fs::path archive;
    fs::path staging;
    std::error_code code;
    // CreateFresh fills a path only once the entry exists, so an empty path means there is nothing
    // to remove. Errors are ignored here to keep the message of the failure that led to the
    // clean-up.
    const auto cleanUp = [&archive, &staging, &code]
    {
        if (!archive.empty())
            fs::remove(archive, code);
        if (!staging.empty())
            fs::remove_all(staging, code);
    };

    int raw = -1;
    if (!CreateFresh(base, ".part-", false, archive, raw))
    {
        error = "cannot create the archive beside " + base + " (" + std::strerror(errno) + ")";
        return false;
    }
    Descriptor descriptor(raw);
    std::uint64_t received = 0;
    // Set one interval back so that the first piece can be reported at once.
    auto lastReport = std::chrono::steady_clock::now() - kProgressInterval;
    const HttpsClient::Sink sink = [&](const char* data, std::size_t bytes)
    {
        if (!WriteAll(descriptor.Get(), data, bytes))
            return false;
        // Counts only what has been written to the file in full, which is what the size check
        // after the transfer relies on.
        received += bytes;
        const auto now = std::chrono::steady_clock::now();
        // The whole body is reported once, after the transfer: a last piece that came at a
        // report's time would report it twice.
        if (received < file.mSize && now - lastReport >= kProgressInterval)
        {
            lastReport = now;
            mProgress(job.mProductId, static_cast<float>(static_cast<double>(received) /
                                                         static_cast<double>(file.mSize)));
        }
        return true;
    };
    HttpsClient client(mSettings.mCaPem, mSettings.mOrigin, mSettings.mToken, mCancel, mLimits);
    if (!client.Stream(file.mUrl, file.mSize, sink, error))
    {
        cleanUp();
        return false;
    }
    // Some write errors show up only at close, so its result is checked before the file is opened
    // again by name for hashing.
    if (!descriptor.Close())
    {
        error = "cannot write " + archive.string();
        cleanUp();
        return false;
    }
    if (received != file.mSize)
    {
        error = CutUrl(file.mUrl) + ": " + std::to_string(received) + " bytes instead of " +
                std::to_string(file.mSize);
        cleanUp();
        return false;
    }
    mProgress(job.mProductId, 1.0f);
    std::string sha = file.mSha256;
    std::transform(sha.begin(), sha.end(), sha.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string actual = FileSha256(archive);
    // The empty test matters: a failed read gives an empty text, which would otherwise match an
    // empty checksum in the job.
    if (actual.empty() || actual != sha)
    {
        error = CutUrl(file.mUrl) + ": the SHA-256 differs from the catalogue's";
        cleanUp();
        return false;
    }

    if (!CreateFresh(base, ".staging-", true, staging, raw))
    {
        error = "cannot create the staging folder beside " + base;
        cleanUp();
        return false;
    }
    ConfinedZipExtractor::Options options;
    // A declared size of zero means no declaration and gives our cap; otherwise the smaller value
    // counts. A declared 3 GiB stays 3 GiB, a declared 20 GiB becomes 16 GiB. The same limit holds
    // for a single file and for the total.
    const std::uint64_t unpacked = file.mUnpackedSize == 0
                                       ? kPackUnpackedMaxBytes
                                       : std::min(file.mUnpackedSize, kPackUnpackedMaxBytes);
    options.mMaxEntries = kPackMaxEntries;
    options.mMaxFileBytes = unpacked;
    options.mMaxTotalBytes = unpacked;
    options.mRefuseLinks = true;
    options.mRefuseSpecialFiles = true;
    options.mCancel = &mCancel;
    options.mTopFolders = {"Presets", "Samples", "Shared"};
    std::vector<std::string> names;
    if (!ConfinedZipExtractor::Extract(archive, staging, options, error, names))
    {
        cleanUp();
        return false;
    }
    // The archive is dropped before the merge to give its space back, and the path is cleared so
    // that the clean-up skips it.
    fs::remove(archive, code);
    archive.clear();
    // Last point at which a cancel has an effect: the merge below does not look at the flag and
    // runs to its end.
    if (mCancel.load())
    {
        error = "cancelled";
        cleanUp();
        return false;
    }

    // Checked again because the job may have waited in the queue since MakeStorePackJob looked at
    // the destination.
    const fs::file_status status = fs::symlink_status(job.mDestination, code);
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status)))
    {
        error = base + " is no folder";
        cleanUp();
        return false;
    }
    // mkdir makes one level only, so the parent must exist. The staging folder's private mode does
    // not carry over to the destination, as only the entries inside it are moved.
    if (!fs::exists(status) && ::mkdir(base.c_str(), 0755) != 0)
    {
        error = "cannot create " + base + " (" + std::strerror(errno) + ")";
        cleanUp();
        return false;
    }
    if (!CheckMerge(staging, job.mDestination, error) || !Merge(staging, job.mDestination, error))
    {
        cleanUp();
        return false;
    }
    cleanUp();
    return true;
}
} // namespace Kestavo::JuceKestavoLib
