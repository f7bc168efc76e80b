/*
 * Interleaves two channels into a temporary file beside the target and renames it over the target
 * once libsndfile has closed it without error. The `ok` flag carries the first failure through the
 * later steps, so the handle is still closed, the temporary file is removed and the earliest
 * message survives.
 */
#include "WavFileWriter.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <unistd.h>

namespace Veltrane::Render
{

bool WavFileWriter::Write(const std::string& path, const std::vector<float>& left,
                          const std::vector<float>& right, int sampleRate, std::string& error)
{
    std::filesystem::path temporary;
    const int fd = Kestavo::CreateTemporaryBeside(path, temporary, error);
    if (fd < 0)
    {
        return false;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // The file closes with the handle.
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
    {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }

    // Channels of unequal length are cut to the shorter one.
    const std::size_t frames = std::min(left.size(), right.size());
    std::vector<float> interleaved(2 * 4096);
    bool ok = true;
    for (std::size_t first = 0; first < frames && ok; first += 4096)
    {
        // 10000 frames go out as 4096, 4096 and 1808.
        const std::size_t count = std::min<std::size_t>(4096, frames - first);
        for (std::size_t i = 0; i < count; ++i)
        {
            interleaved[2 * i] = left[first + i];
            interleaved[2 * i + 1] = right[first + i];
        }
        ok = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(count)) ==
             static_cast<sf_count_t>(count);
    }
    if (!ok)
    {
        // The message must be read before sf_close, which frees the handle.
        error = "cannot write " + path + ": " + sf_strerror(file);
    }
    // Closing can fail too, as the header is completed there. An earlier write error keeps its own
    // message.
    if (sf_close(file) != 0 && ok)
    {
        ok = false;
        error = "cannot finish " + path;
    }
    std::error_code ec;
    if (ok)
    {
        // Only a closed, complete file takes the requested name, replacing a file already there.
        std::filesystem::rename(temporary, path, ec);
        if (ec)
        {
            ok = false;
            error = "cannot rename to " + path + ": " + ec.message();
        }
    }
    if (!ok)
    {
        std::filesystem::remove(temporary, ec);
    }
    return ok;
}

} // namespace Veltrane::Render
