#pragma once

#include <cstdint>
#include <sndfile.h>
#include <string>
#include <vector>

namespace Kestavo
{
/**
 * The libsndfile entry points the sample readers call, filled from the linked library. Every
 * one of the fourteen is bound; only open, close, the float read and the error text are called.
 * A test may install a table with an entry point missing (ScopedOverride): calling that entry
 * then throws std::bad_function_call, as a library without it would.
 * @thread any (read-only once installed)
 */
struct SndfileLibrary
{
    SNDFILE* (*sf_open)(const char* path, int mode, SF_INFO* info) = nullptr;
    // Linux has no wide-path open: paths are UTF-8 and a file is opened by descriptor.
    SNDFILE* (*sf_open_fd)(int fd, int mode, SF_INFO* info, int closeDescriptor) = nullptr;
    int (*sf_close)(SNDFILE* file) = nullptr;
    sf_count_t (*sf_readf_float)(SNDFILE* file, float* buffer, sf_count_t frames) = nullptr;
    sf_count_t (*sf_seek)(SNDFILE* file, sf_count_t frames, int whence) = nullptr;
    const char* (*sf_strerror)(SNDFILE* file) = nullptr;
    void (*sf_write_sync)(SNDFILE* file) = nullptr;
    sf_count_t (*sf_writef_float)(SNDFILE* file, const float* buffer, sf_count_t frames) = nullptr;
    SF_CHUNK_ITERATOR* (*sf_get_chunk_iterator)(SNDFILE* file, const SF_CHUNK_INFO* info) = nullptr;
    int (*sf_get_chunk_size)(const SF_CHUNK_ITERATOR* iterator, SF_CHUNK_INFO* info) = nullptr;
    int (*sf_get_chunk_data)(const SF_CHUNK_ITERATOR* iterator, SF_CHUNK_INFO* info) = nullptr;
    SNDFILE* (*sf_open_virtual)(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* user) = nullptr;
    int (*sf_command)(SNDFILE* file, int command, void* data, int size) = nullptr;
    sf_count_t (*sf_readf_short)(SNDFILE* file, short* buffer, sf_count_t frames) = nullptr;

    /** The table of the libsndfile this program links. */
    static const SndfileLibrary& Linked();

    /** The table in use: Linked() unless a test installed another. */
    static const SndfileLibrary& Current();

    /** Installs a table for the lifetime of this object (tests only). */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride(const SndfileLibrary& library);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        const SndfileLibrary* mPrevious;
    };
};

/**
 * One sample file open for reading, reopened by its owner for each new file; no cache.
 * @thread message (one owner; no lock)
 */
class SndfileWrapper
{
public:
    /** Frames above this are refused at open: one float per frame must fit in memory. */
    static constexpr int64_t kMaxFrames = int64_t{1} << 27;

    SndfileWrapper() = default;
    ~SndfileWrapper();
    SndfileWrapper(const SndfileWrapper&) = delete;
    SndfileWrapper& operator=(const SndfileWrapper&) = delete;

    /**
     * Closes the current file, then opens the UTF-8 path in read mode. An empty path gives true
     * with no file open (the information keeps its previous values). A path that is no regular
     * file (a folder, FIFO or device) is refused without blocking; a header that claims more than
     * kMaxFrames frames, or a negative count, is refused before anything is read. Failures are
     * logged on "audio_engine" as "libsndfile error: " + last_error().
     */
    bool open(const std::string& path);

    /**
     * open() for a caller that wants the header only (length checks): a frame count above
     * kMaxFrames is kept, since nothing is read; a negative one is still refused. Until the next
     * open, readf_float reads nothing and read_channels answers false.
     */
    bool OpenHeader(const std::string& path);

    /** Closes the file when one is open; a failing close is logged and the handle dropped. */
    void close();

    /** Frames read into buffer (count x channels floats, interleaved). */
    int64_t readf_float(float* buffer, int64_t frames);

    /**
     * One vector per channel, de-interleaved (the same vector for both keeps the right channel);
     * limitMs 0 reads the whole file, else at most limitMs x samplerate / 1000 frames. False on a
     * short read (the missing frames stay 0) and, without touching the vectors, for more than two
     * channels or without an open file.
     */
    bool read_channels(std::vector<float>& left, std::vector<float>& right, uint32_t limitMs);

    /** libsndfile's text for the last error outside an open file, or this wrapper's own refusal
        (not a regular file, too many frames). */
    std::string last_error() const;

    bool IsOpen() const { return mHandle != nullptr; }

    const SF_INFO& GetInfo() const { return mInfo; }

    /** The number of readf_float calls since the last open (what a test reads). */
    int32_t GetReadCount() const { return mReadCount; }

private:
    bool OpenFile(const std::string& path, bool headerOnly);

    SNDFILE* mHandle = nullptr;
    bool mHeaderOnly = false;
    SF_INFO mInfo{};
    std::string mOwnError;
    int32_t mReadCount = 0;
};
} // namespace Kestavo
