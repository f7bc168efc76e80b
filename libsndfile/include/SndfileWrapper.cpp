/*
 * Opens sample files through libsndfile and reads them as floats, split into one vector per
 * channel. The library is reached through a table of entry points that SndfileLibrary::Current()
 * looks up at the time of the call, so an installed override also affects wrappers that already
 * exist. An open first closes the previous file, then sets the handle, the file information and
 * the header-only flag; the reads depend on these three. Refusals made here keep their own text,
 * which last_error() prefers to the library's.
 */
#include "SndfileWrapper.h"

#include "CLog.h"
#include "RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace Kestavo
{
namespace
{
constexpr const char* kAudioEngine = "audio_engine";
constexpr int kReadMode = SFM_READ; // 0x10
constexpr int64_t kStereoBlock = 512;

// Null means that the linked table is used. The pointer doesn't own its table, so an installed
// table must outlive its ScopedOverride.
std::atomic<const SndfileLibrary*> gOverride{nullptr};

/** The entry point, or std::bad_function_call when the table lacks it. */
template <class Function> Function Entry(Function function)
{
    if (function == nullptr)
    {
        throw std::bad_function_call();
    }
    return function;
}
} // namespace

const SndfileLibrary& SndfileLibrary::Linked()
{
    static const SndfileLibrary table = []
    {
        SndfileLibrary t;
        t.sf_open = &::sf_open;
        t.sf_open_fd = &::sf_open_fd;
        t.sf_close = &::sf_close;
        t.sf_readf_float = &::sf_readf_float;
        t.sf_seek = &::sf_seek;
        t.sf_strerror = &::sf_strerror;
        t.sf_write_sync = &::sf_write_sync;
        t.sf_writef_float = &::sf_writef_float;
        t.sf_get_chunk_iterator = &::sf_get_chunk_iterator;
        t.sf_get_chunk_size = &::sf_get_chunk_size;
        t.sf_get_chunk_data = &::sf_get_chunk_data;
        t.sf_open_virtual = &::sf_open_virtual;
        t.sf_command = &::sf_command;
        t.sf_readf_short = &::sf_readf_short;
        return t;
    }();
    return table;
}

const SndfileLibrary& SndfileLibrary::Current()
{
    const SndfileLibrary* installed = gOverride.load();
    return installed != nullptr ? *installed : Linked();
}

// Exchanging keeps the table that was installed before, so nested overrides unwind correctly when
// they are destroyed in reverse order.
SndfileLibrary::ScopedOverride::ScopedOverride(const SndfileLibrary& library)
    : mPrevious(gOverride.exchange(&library))
{
}

SndfileLibrary::ScopedOverride::~ScopedOverride()
{
    gOverride.store(mPrevious);
}

SndfileWrapper::~SndfileWrapper()
{
    // close() throws when the installed table has no sf_close, and an exception leaving a
    // destructor would end the program.
    try
    {
        close();
    }
    catch (const std::exception&)
    {
        mHandle = nullptr;
    }
}

bool SndfileWrapper::open(const std::string& path)
{
    return OpenFile(path, false);
}

bool SndfileWrapper::OpenHeader(const std::string& path)
{
    return OpenFile(path, true);
}

bool SndfileWrapper::OpenFile(const std::string& path, bool headerOnly)
{
    close();
    mOwnError.clear();
    mReadCount = 0;
    mHeaderOnly = headerOnly;
    // Returns before any entry point is looked up, so an empty path succeeds even with a table
    // that has no sf_open_fd.
    if (path.empty() || path[0] == '\0')
    {
        return true;
    }
    const SndfileLibrary& library = SndfileLibrary::Current();
    // Looked up before the file is opened: if the entry is missing, the exception leaves no
    // descriptor behind.
    auto openFd = Entry(library.sf_open_fd);
    // libsndfile expects a zero format when it opens for reading, and mInfo may still describe the
    // previous file.
    std::memset(&mInfo, 0, sizeof(mInfo));
    RegularFileStatus status = RegularFileStatus::Ok;
    const int fd = OpenRegularFile(path, &status);
    if (fd < 0)
    {
        mOwnError = DescribeFileStatus(status, path);
    }
    else
    {
        // libsndfile closes the descriptor, also when the open fails.
        mHandle = openFd(fd, kReadMode, &mInfo, SF_TRUE);
        // The limit is 2^27 = 134217728 frames. A header-only open skips it, but a negative count
        // is refused either way, which read_channels relies on when it casts the count to
        // unsigned.
        if (mHandle != nullptr && (mInfo.frames < 0 || (!headerOnly && mInfo.frames > kMaxFrames)))
        {
            mOwnError = "the file claims " + std::to_string(mInfo.frames) + " frames (at most " +
                        std::to_string(kMaxFrames) + ")";
            // close() nulls the handle, which leads into the failure branch below, and leaves
            // mOwnError alone, so the log shows the refusal.
            close();
            std::memset(&mInfo, 0, sizeof(mInfo));
        }
    }
    if (mHandle == nullptr)
    {
        CLog::Log(kAudioEngine, LogLevel::Error, "libsndfile error: ", last_error(), " (", __FILE__,
                  ":", __LINE__, " open_impl)");
        return false;
    }
    CLog::Log(kAudioEngine, LogLevel::Notice, "libsndfile: Opened sample file ", path);
    return true;
}

void SndfileWrapper::close()
{
    if (mHandle == nullptr)
    {
        return;
    }
    SNDFILE* handle = mHandle;
    // Cleared before the library call, so that a close that throws or fails can't be repeated on
    // the same handle.
    mHandle = nullptr;
    if (Entry(SndfileLibrary::Current().sf_close)(handle) != 0)
    {
        CLog::Log(kAudioEngine, LogLevel::Error, "libsndfile: error while closing sample file");
    }
}

int64_t SndfileWrapper::readf_float(float* buffer, int64_t frames)
{
    auto read = Entry(SndfileLibrary::Current().sf_readf_float);
    // Counts calls, not successful reads: one without a file or after OpenHeader counts too.
    ++mReadCount;
    return mHandle != nullptr && !mHeaderOnly ? read(mHandle, buffer, frames) : 0;
}

bool SndfileWrapper::read_channels(std::vector<float>& left, std::vector<float>& right,
                                   uint32_t limitMs)
{
    if (mHandle == nullptr || mHeaderOnly || (mInfo.channels != 1 && mInfo.channels != 2))
    {
        return false;
    }
    uint64_t n = static_cast<uint64_t>(mInfo.frames);
    if (limitMs != 0)
    {
        // Computed in 64 bits, since 100000 ms at 48000 Hz already gives a product of 4.8e9,
        // beyond 32 bits. 500 ms at 48000 Hz gives 24000 frames.
        n = std::min<uint64_t>(n,
                               uint64_t{limitMs} * static_cast<uint64_t>(mInfo.samplerate) / 1000u);
    }
    if (mInfo.channels == 1)
    {
        left.assign(n, 0.0f);
        const int64_t got = n > 0 ? readf_float(left.data(), static_cast<int64_t>(n)) : 0;
        return static_cast<uint64_t>(got) == left.size();
    }
    left.assign(n, 0.0f);
    right.assign(n, 0.0f);
    float block[kStereoBlock * 2];
    uint64_t c = 0;
    while (c < n)
    {
        const auto want = static_cast<int64_t>(std::min<uint64_t>(n, c + kStereoBlock) - c);
        const int64_t got = readf_float(block, want);
        // End of file or an error ends the loop; the frames not reached keep the zeros from
        // assign, and the comparison at the end then gives false.
        if (got <= 0)
        {
            break;
        }
        for (int64_t i = 0; i < got; ++i)
        {
            left[c + static_cast<uint64_t>(i)] = block[2 * i];
            // Written after the left sample, which is why the right one survives when both
            // references name the same vector.
            right[c + static_cast<uint64_t>(i)] = block[2 * i + 1];
        }
        c += static_cast<uint64_t>(got);
    }
    return c == left.size();
}

std::string SndfileWrapper::last_error() const
{
    if (!mOwnError.empty())
    {
        return mOwnError;
    }
    const char* text = Entry(SndfileLibrary::Current().sf_strerror)(nullptr);
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace Kestavo
